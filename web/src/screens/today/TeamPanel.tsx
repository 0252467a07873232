import type { TodayReply } from '../../api';
import { formatTime } from '../../shared/format';
import { Icon } from '../../shared/Icon';
import { countOf } from '../../shared/plural';
import { stageCount } from './daySentence';

interface Member {
  name: string;
  role: string;
  icon: string;
  status: string;
  highlight: boolean;
}

export function teamMembers(today: Pick<TodayReply, 'strip' | 'pipeline'>): Member[] {
  const strip = today.strip ?? [];
  const last = strip[strip.length - 1];
  const drafted = stageCount(today.pipeline, 'drafted');
  const waiting = stageCount(today.pipeline, 'waiting');
  return [
    {
      name: 'Front desk',
      role: 'Receptionist',
      icon: 'quen',
      status: last ? `${countOf(strip.length, 'call')}, last at ${formatTime(last.at)}` : 'Waiting for the first call',
      highlight: false,
    },
    {
      name: 'Follow-up writer',
      role: 'Your team',
      icon: 'tesh',
      status: `${countOf(drafted, 'follow-up')} drafted`,
      highlight: false,
    },
    {
      name: 'You',
      role: 'Approvals',
      icon: 'review',
      status: waiting > 0 ? `${waiting} waiting for your OK` : 'Nothing waiting',
      highlight: waiting > 0,
    },
  ];
}

/** Who worked on the day: the receptionist, the follow-up writer and the user. */
export function TeamPanel({ today }: { today: Pick<TodayReply, 'strip' | 'pipeline'> }) {
  return (
    <section className="panel team-panel" aria-labelledby="team-title">
      <div className="panel-head">
        <h2 id="team-title">Your team</h2>
      </div>
      <ul className="today-team-rows">
        {teamMembers(today).map((member) => (
          <li key={member.name}>
            <span className="today-avatar-icon" aria-hidden="true">
              <Icon name={member.icon} />
            </span>
            <span className="today-team-who">
              <span className="today-team-name">{member.name}</span>
              <span className="small faint">{member.role}</span>
            </span>
            <span className={member.highlight ? 'today-team-status today-highlight' : 'today-team-status muted'}>{member.status}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
