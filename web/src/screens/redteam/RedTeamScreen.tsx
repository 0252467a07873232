import { ProductAccountPanel } from '../../shared/ProductAccountPanel';
import { RedTeamWorkspace } from './RedTeamWorkspace';
import './redteam.css';

export interface RedTeamScreenProps {
  canOperate: boolean;
  /** Reloads the frame's shared data, so a new approval shows in its counts and on Review. */
  onRequested: () => void;
}

const STEPS: readonly [lead: string, sentence: string][] = [
  ['Engagement.', ' Record who authorised the work, for which domains, which tests and the dates.'],
  ['Prove ownership.', ' Add a DNS TXT record to the domain; Red Team checks it before any test.'],
  ['Approve in ZAVO ONE.', " Starting a test needs an approver's yes, like every other action here."],
  ['Read the findings.', ' Each has a severity and a plain-language fix.'],
  ['Stop at any time.', ' The kill switch blocks every further test at once.'],
];

export function RedTeamScreen({ canOperate, onRequested }: RedTeamScreenProps) {
  return (
    <div className="redteam-page">
      <div className="title-row">
        <div>
          <h1>
            {'Red Team '}
            <span className="badge redteam-beta">Beta</span>
          </h1>
          <p className="subline">
            Authorised security tests for your business. Red Team only tests systems you have proven you own, inside a
            signed engagement with a set scope and dates.
          </p>
        </div>
        <div className="title-actions">
          <span className="badge outline">Read only from ZAVO ONE</span>
        </div>
      </div>
      <p className="notice beta-note">
        Red Team is in beta. It is a development build, not independently security assessed, and must only be used on
        systems you are authorised to test. ZAVO ONE will never start a test on its own.
      </p>
      <RedTeamWorkspace canOperate={canOperate} onRequested={onRequested} />
      <div className="grid">
        <section className="panel span-8" aria-labelledby="rt-how-h">
          <div className="panel-head">
            <h2 id="rt-how-h">How a test works</h2>
          </div>
          <ol className="redteam-steps">
            {STEPS.map(([lead, sentence]) => (
              <li key={lead}>
                <strong>{lead}</strong>
                {sentence}
              </li>
            ))}
          </ol>
        </section>
        <div className="span-4 stack">
          <ProductAccountPanel product="redteam" name="Red Team" />
        </div>
      </div>
    </div>
  );
}
