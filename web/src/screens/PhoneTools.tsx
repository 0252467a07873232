/*
 * The phone tools' on-demand module: bookings, practice calls and call-summary settings. The
 * safety-check sentence is re-exported for convenience; the office screen imports it from its own
 * file so that it does not load this module.
 */
import './phone/phone-tools.css';
import type { BookingsScreenProps } from './phone/BookingsScreen';
import type { PracticeScreenProps } from './phone/PracticeScreen';

export { BookingsScreen } from './phone/BookingsScreen';
export { PracticeScreen } from './phone/PracticeScreen';
export { SummarySettingsPanel } from './phone/SummarySettingsPanel';
export { safetyWords } from './phone/safetyWords';

/** What the frame gives both phone tool pages. */
export type PhoneToolProps = BookingsScreenProps & PracticeScreenProps;
