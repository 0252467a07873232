import { useState } from 'react';
import { api, type Lead, type LeadsReply } from '../../api';
import { formatDateTime } from '../../shared/format';
import { LoadNote } from '../../shared/LoadNote';
import { useChange } from '../../shared/useChange';
import { useLoad } from '../../shared/useLoad';
import { useWindowedRows, windowRow } from '../../shared/useWindowedRows';
import { WindowBlank } from '../../shared/WindowBlank';
import { leadStage, stageLabel } from './quenLabels';

export function leadsInStage(leads: Lead[], choice: string): Lead[] {
  return choice === 'all' ? leads : leads.filter((lead) => leadStage(lead.stage) === choice);
}

interface LeadsTableProps {
  leads: Lead[];
  stages: string[];
  canOperate: boolean;
  working: boolean;
  onStage: (lead: Lead, stage: string) => void;
}

/** The leads in the chosen stage; a long list renders only the rows near the page's view. */
function LeadsTable({ leads, stages, canOperate, working, onStage }: LeadsTableProps) {
  const rows = useWindowedRows<HTMLTableSectionElement>({ count: leads.length, estimate: 72, scroller: 'page' });
  return (
    <table className="receptionist-calls" aria-rowcount={leads.length + 1}>
      <thead>
        <tr aria-rowindex={1}>
          <th>Captured</th>
          <th>Who</th>
          <th>What they need</th>
          <th>Stage</th>
        </tr>
      </thead>
      <tbody ref={rows.listRef} {...rows.focusHandlers}>
        {rows.pieces.map((piece) => {
          if (piece.kind === 'blank') return <WindowBlank key={piece.key} as="tr" columns={4} height={rows.blankHeight(piece)} />;
          const lead = leads[piece.index];
          const contact = [lead.business, lead.phone, lead.email].filter(Boolean).join(', ');
          return (
            <tr key={lead.id} aria-rowindex={piece.index + 2} {...windowRow(piece.index)}>
              <td className="receptionist-when">{formatDateTime(lead.created)}</td>
              <td>
                <strong>{lead.name || 'No name given'}</strong>
                {contact && <div className="receptionist-sub">{contact}</div>}
              </td>
              <td>
                {lead.need}
                {lead.urgency && <div className="receptionist-sub">{`Urgency: ${lead.urgency}`}</div>}
              </td>
              <td className="receptionist-nowrap">
                {canOperate ? (
                  <select
                    aria-label={`Stage for ${lead.name || 'this lead'}`}
                    value={leadStage(lead.stage)}
                    disabled={working}
                    onChange={(event) => onStage(lead, event.target.value)}
                  >
                    {stages.map((stage) => (
                      <option key={stage} value={stage}>
                        {stageLabel(stage)}
                      </option>
                    ))}
                  </select>
                ) : (
                  stageLabel(lead.stage)
                )}
                {lead.open_tasks > 0 && (
                  <div className="receptionist-sub">{`${lead.open_tasks} open task${lead.open_tasks > 1 ? 's' : ''}`}</div>
                )}
                {!lead.consent_to_call && <div className="receptionist-sub">No consent to call</div>}
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

export function QuenLeadsTab({ business, canOperate }: { business: string; canOperate: boolean }) {
  const { data, error, setData } = useLoad(() => api.quenLeads(business), `leads:${business}`);
  const { working, error: changeError, change } = useChange();
  const [choice, setChoice] = useState('all');
  if (!data) return <LoadNote error={error} />;

  const setStage = (lead: Lead, stage: string) =>
    void change(async () => {
      const result = await api.quenLeadStage(business, lead.id, stage);
      setData((loaded: LeadsReply | null) =>
        loaded && {
          ...loaded,
          leads: loaded.leads.map((entry) => (entry.id === lead.id ? { ...entry, stage: result.stage } : entry)),
        },
      );
    });

  const shown = leadsInStage(data.leads, choice);
  return (
    <div className="quen-leads">
      <div className="receptionist-toolbar">
        <label className="small muted">
          Stage{' '}
          <select value={choice} onChange={(event) => setChoice(event.target.value)}>
            <option value="all">{`All (${data.leads.length})`}</option>
            {data.stages.map((stage) => (
              <option key={stage} value={stage}>
                {stageLabel(stage)}
              </option>
            ))}
          </select>
        </label>
        <span className="muted small">{canOperate ? 'Changes apply straight away, as you.' : 'Read only for your role.'}</span>
      </div>
      {changeError && (
        <p className="error small" role="alert">
          {changeError}
        </p>
      )}
      {shown.length === 0 ? (
        <p className="empty">No leads here yet.</p>
      ) : (
        <div className="receptionist-table-scroll">
          <LeadsTable leads={shown} stages={data.stages} canOperate={canOperate} working={working} onStage={setStage} />
        </div>
      )}
    </div>
  );
}
