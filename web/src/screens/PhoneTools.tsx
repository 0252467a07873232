import { NotAvailableYet } from './NotAvailableYet';

export interface PhoneToolProps {
  canOperate: boolean;
}

export function BookingsScreen(_props: PhoneToolProps) {
  return <NotAvailableYet title="Bookings" />;
}

export function PracticeScreen(_props: PhoneToolProps) {
  return <NotAvailableYet title="Practice call" />;
}
