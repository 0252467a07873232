import type { Role } from '../api';

export interface Roles {
  isAdmin: boolean;
  canDecide: boolean;
  canOperate: boolean;
}

/** What a role may do: admins everything, approvers decide, operators start work; any other role only reads. */
export function rolesOf(role: Role | null | undefined): Roles {
  const isAdmin = role === 'admin';
  const canDecide = isAdmin || role === 'approver';
  return { isAdmin, canDecide, canOperate: canDecide || role === 'operator' };
}
