import { lazy } from 'react';

// Each screen's code is fetched the first time its page is shown. A screen's file names its chunk, except for
// the screens vite.config.ts gathers into one chunk (the product screens, the phone tools, the command box).
export const ApprovalsScreen = lazy(() => import('../screens/approvals/ApprovalsScreen').then((m) => ({ default: m.ApprovalsScreen })));
export const ReviewScreen = lazy(() => import('../screens/review/ReviewScreen').then((m) => ({ default: m.ReviewScreen })));
export const QuenScreen = lazy(() => import('../screens/receptionist/QuenScreen').then((m) => ({ default: m.QuenScreen })));
export const TeshScreen = lazy(() => import('../screens/team/TeshScreen').then((m) => ({ default: m.TeshScreen })));
export const RedTeamScreen = lazy(() => import('../screens/redteam/RedTeamScreen').then((m) => ({ default: m.RedTeamScreen })));
export const BookingsScreen = lazy(() => import('../screens/bookings/BookingsScreen').then((m) => ({ default: m.BookingsScreen })));
export const PracticeScreen = lazy(() => import('../screens/practice/PracticeScreen').then((m) => ({ default: m.PracticeScreen })));
export const OfficeScreen = lazy(() => import('../screens/office/OfficeScreen').then((m) => ({ default: m.OfficeScreen })));
export const SettingsScreen = lazy(() => import('../screens/settings/SettingsScreen').then((m) => ({ default: m.SettingsScreen })));
export const CoreScreen = lazy(() => import('../screens/ask/CoreScreen').then((m) => ({ default: m.CoreScreen })));
export const AuditTimeline = lazy(() => import('../screens/activity/AuditTimeline').then((m) => ({ default: m.AuditTimeline })));
export const CommandBox = lazy(() => import('../screens/command/CommandBox').then((m) => ({ default: m.CommandBox })));
export const ShortcutsDialog = lazy(() => import('../screens/command/ShortcutsDialog').then((m) => ({ default: m.ShortcutsDialog })));
export const Tour = lazy(() => import('../screens/tour/Tour').then((m) => ({ default: m.Tour })));
