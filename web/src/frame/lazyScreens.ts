import { lazy } from 'react';

// Each screen's code is fetched the first time its page is shown; the module names are the build's chunk names.
export const ApprovalsScreen = lazy(() => import('../screens/ApprovalsScreen').then((m) => ({ default: m.ApprovalsScreen })));
export const ReviewScreen = lazy(() => import('../screens/ReviewScreen').then((m) => ({ default: m.ReviewScreen })));
export const QuenScreen = lazy(() => import('../screens/ProductScreens').then((m) => ({ default: m.QuenScreen })));
export const TeshScreen = lazy(() => import('../screens/ProductScreens').then((m) => ({ default: m.TeshScreen })));
export const RedTeamScreen = lazy(() => import('../screens/ProductScreens').then((m) => ({ default: m.RedTeamScreen })));
export const BookingsScreen = lazy(() => import('../screens/PhoneTools').then((m) => ({ default: m.BookingsScreen })));
export const PracticeScreen = lazy(() => import('../screens/PhoneTools').then((m) => ({ default: m.PracticeScreen })));
export const OfficeScreen = lazy(() => import('../screens/OfficeScreen').then((m) => ({ default: m.OfficeScreen })));
export const SettingsScreen = lazy(() => import('../screens/SettingsScreen').then((m) => ({ default: m.SettingsScreen })));
export const CoreScreen = lazy(() => import('../screens/CoreScreen').then((m) => ({ default: m.CoreScreen })));
export const AuditTimeline = lazy(() => import('../screens/AuditTimeline').then((m) => ({ default: m.AuditTimeline })));
export const CommandBox = lazy(() => import('../screens/CommandBox').then((m) => ({ default: m.CommandBox })));
export const ShortcutsDialog = lazy(() => import('../screens/CommandBox').then((m) => ({ default: m.ShortcutsDialog })));
export const Tour = lazy(() => import('../screens/Tour').then((m) => ({ default: m.Tour })));
