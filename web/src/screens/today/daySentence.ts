import type { TodayReply } from '../../api';
import { countOf } from '../../shared/plural';

type PipelineStage = TodayReply['pipeline'][number];

/** The count of one named stage; a stage the server left out counts 0. */
export function stageCount(pipeline: readonly PipelineStage[] | null | undefined, stage: string): number {
  return pipeline?.find((entry) => entry.stage === stage)?.count ?? 0;
}

/**
 * The hero line of Today: how many calls, then what most needs the user. `waiting` is everything
 * waiting for a decision, the number the Approvals badge shows.
 */
export function daySentence(pipeline: readonly PipelineStage[] | null | undefined, waiting: number): string {
  const calls = stageCount(pipeline, 'calls');
  if (calls === 0) return 'Ready for your first call.';
  const needs = stageCount(pipeline, 'needs');
  let rest = 'All handled.';
  if (waiting > 0) rest = `${waiting} waiting for you.`;
  else if (needs > 0) rest = `${needs} need a follow-up.`;
  return `${countOf(calls, 'call')}. ${rest}`;
}
