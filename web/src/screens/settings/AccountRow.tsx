import type { Profile, Role } from '../../api';
import { rolesOf } from '../../frame/roles';
import './business-form.css';

/** What someone with this role may do here, as the account row says it. */
export function roleLine(role: Role): string {
  const { isAdmin, canDecide, canOperate } = rolesOf(role);
  if (isAdmin) return 'Admin: can change everything here.';
  if (canDecide) return 'Approver: can approve and reject.';
  if (canOperate) return 'Operator: can prepare work, not approve it.';
  return 'Viewer: can read.';
}

export interface AccountRowProps {
  me: Profile;
  onTour?: () => void;
  onSignOut?: () => void;
}

/** Who is signed in and what they may do, with the tour and sign-out buttons. */
export function AccountRow({ me, onTour, onSignOut }: AccountRowProps) {
  return (
    <div className="settings-account-row">
      <p>
        <strong>{me.display_name}</strong>
      </p>
      <p className="muted">{roleLine(me.role)}</p>
      {(onTour || onSignOut) && (
        <div className="settings-account-actions">
          {onTour && (
            <button type="button" onClick={onTour}>
              Take the tour again
            </button>
          )}
          {onSignOut && (
            <button type="button" onClick={onSignOut}>
              Sign out
            </button>
          )}
        </div>
      )}
    </div>
  );
}
