import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { api, type Api } from './endpoints';
import { setAccessToken, setOrganization } from './session';
import { chunkedReply, countAnnouncements, imageReply, jsonReply, stubFetch, type SentRequest } from './testReplies';
import type { DesignDocument } from './types';

type Route = 'json' | 'upload' | 'dataUrl' | 'stream';

interface Row {
  call: (client: Api) => Promise<unknown>;
  method: 'GET' | 'POST' | 'PUT' | 'DELETE';
  path: string;
  /** The exact body text; undefined when no body is sent; a Blob when the file itself is sent. */
  body?: string | Blob;
  headers?: Record<string, string>;
  route?: Route;
}

// An id with characters that would change the path if they went in as they are.
const ID = 'a b/../c?d#é';
const ENC = 'a%20b%2F..%2Fc%3Fd%23%C3%A9';
const json = (value: unknown) => JSON.stringify(value);
const onStep = () => undefined;
const file = new File(['png bytes'], 'Tāmaki shopfront.png', { type: 'image/png' });
const untypedBlob = new Blob(['raw']);
const doc: DesignDocument = { v: 1, format: 'post', width: 1080, height: 1080, pages: [{ ground: '#000000', layers: [] }] };
const Q = '/v1/products/quen/businesses/biz%201';
const T = '/v1/products/tesh/organizations/org%2F1';

const ROWS: Record<keyof Api, Row> = {
  authConfig: { call: (c) => c.authConfig(), method: 'GET', path: '/v1/auth/config' },
  devAccounts: { call: (c) => c.devAccounts(), method: 'GET', path: '/v1/dev/accounts' },
  devLogin: {
    call: (c) => c.devLogin('u1', 'o1'),
    method: 'POST',
    path: '/v1/dev/login',
    body: json({ user_id: 'u1', organization_id: 'o1' }),
  },
  devSignUp: {
    call: (c) => c.devSignUp('Kiwi Plumbing', 'Owner'),
    method: 'POST',
    path: '/v1/dev/signup',
    body: json({ business_name: 'Kiwi Plumbing', your_name: 'Owner' }),
  },
  me: { call: (c) => c.me(), method: 'GET', path: '/v1/me' },
  myOrganizations: { call: (c) => c.myOrganizations(), method: 'GET', path: '/v1/me/organizations' },
  signUp: {
    call: (c) => c.signUp('Kiwi Plumbing', 'Aroha'),
    method: 'POST',
    path: '/v1/signup',
    body: json({ business_name: 'Kiwi Plumbing', your_name: 'Aroha' }),
  },
  plan: { call: (c) => c.plan(), method: 'GET', path: '/v1/billing' },
  checkout: { call: (c) => c.checkout('growth'), method: 'POST', path: '/v1/billing/checkout', body: json({ plan: 'growth' }) },
  billingPortal: { call: (c) => c.billingPortal(), method: 'POST', path: '/v1/billing/portal' },
  tour: { call: (c) => c.tour(), method: 'GET', path: '/v1/tour' },
  tourDone: { call: (c) => c.tourDone('skipped'), method: 'POST', path: '/v1/tour', body: json({ how: 'skipped' }) },
  onboarding: { call: (c) => c.onboarding(), method: 'GET', path: '/v1/onboarding' },
  features: { call: (c) => c.features(), method: 'GET', path: '/v1/features' },
  chooseFeature: {
    call: (c) => c.chooseFeature('after hours', true),
    method: 'PUT',
    path: '/v1/features/after%20hours',
    body: json({ on: true }),
  },
  business: { call: (c) => c.business(), method: 'GET', path: '/v1/business' },
  saveBusiness: {
    call: (c) =>
      c.saveBusiness({
        trade: 'plumber',
        area: 'Ōtautahi',
        hours: { mon: ['08:00', '17:00'], tue: null, wed: null, thu: null, fri: null, sat: null, sun: null },
        holiday_region: 'canterbury',
        closed_on_holidays: true,
        gst_registered: false,
        gst_number: '',
      }),
    method: 'PUT',
    path: '/v1/business',
    body: json({
      trade: 'plumber',
      area: 'Ōtautahi',
      hours: { mon: ['08:00', '17:00'], tue: null, wed: null, thu: null, fri: null, sat: null, sun: null },
      holiday_region: 'canterbury',
      closed_on_holidays: true,
      gst_registered: false,
      gst_number: '',
    }),
  },

  today: { call: (c) => c.today(), method: 'GET', path: '/v1/today' },
  calls: { call: (c) => c.calls('lead_captured'), method: 'GET', path: '/v1/quen/calls?outcome=lead_captured' },
  syncQuen: { call: (c) => c.syncQuen(), method: 'POST', path: '/v1/quen/sync' },
  draftFollowUps: {
    call: (c) => c.draftFollowUps('key-1'),
    method: 'POST',
    path: '/v1/workflows/follow-up-drafts',
    body: '{}',
    headers: { 'Idempotency-Key': 'key-1' },
  },
  workflows: { call: (c) => c.workflows(), method: 'GET', path: '/v1/workflows?limit=5' },
  resumeWorkflow: { call: (c) => c.resumeWorkflow(ID, true), method: 'POST', path: `/v1/workflows/${ENC}/resume?force=true` },
  approvals: { call: (c) => c.approvals(), method: 'GET', path: '/v1/approvals' },
  approve: {
    call: (c) => c.approve(ID, 'digest-1'),
    method: 'POST',
    path: `/v1/approvals/${ENC}/approve`,
    body: json({ action_digest: 'digest-1' }),
  },
  reject: { call: (c) => c.reject(ID), method: 'POST', path: `/v1/approvals/${ENC}/reject`, body: '{}' },
  execute: { call: (c) => c.execute(ID), method: 'POST', path: `/v1/approvals/${ENC}/execute` },
  audit: {
    call: (c) => c.audit({ category: 'approval', correlation_id: 'c 1&x' }),
    method: 'GET',
    path: '/v1/audit-events?category=approval&correlation_id=c+1%26x',
  },

  policy: { call: (c) => c.policy(), method: 'GET', path: '/v1/policy' },
  adminStatus: { call: (c) => c.adminStatus(), method: 'GET', path: '/v1/admin/status' },
  pause: { call: (c) => c.pause('Storm day'), method: 'POST', path: '/v1/admin/pause', body: json({ reason: 'Storm day' }) },
  resume: { call: (c) => c.resume(), method: 'POST', path: '/v1/admin/resume' },
  connections: { call: (c) => c.connections(), method: 'GET', path: '/v1/connections' },
  testConnection: { call: (c) => c.testConnection('quen'), method: 'POST', path: '/v1/connections/quen/test' },
  revokeConnection: { call: (c) => c.revokeConnection('tesh'), method: 'POST', path: '/v1/connections/tesh/revoke' },
  reactivateConnection: {
    call: (c) => c.reactivateConnection('tesh'),
    method: 'POST',
    path: '/v1/connections/tesh/reactivate',
  },

  productAccount: { call: (c) => c.productAccount('redteam'), method: 'GET', path: '/v1/products/redteam/account' },
  linkProduct: { call: (c) => c.linkProduct('quen'), method: 'POST', path: '/v1/products/quen/link' },
  setUpProduct: { call: (c) => c.setUpProduct('quen'), method: 'POST', path: '/v1/products/quen/setup', body: '{}' },
  unlinkProduct: { call: (c) => c.unlinkProduct('tesh'), method: 'POST', path: '/v1/products/tesh/unlink' },

  practice: {
    call: (c) => c.practice('', null),
    method: 'POST',
    path: '/v1/phone/practice',
    body: json({ said: '', business: null }),
  },
  bookings: { call: (c) => c.bookings(), method: 'GET', path: '/v1/phone/bookings' },
  confirmBooking: {
    call: (c) => c.confirmBooking(ID, '2025-03-10T09:30:00+13:00', 90),
    method: 'POST',
    path: `/v1/phone/bookings/${ENC}/confirm`,
    body: json({ starts_at: '2025-03-10T09:30:00+13:00', duration_minutes: 90 }),
  },
  cancelBooking: {
    call: (c) => c.cancelBooking(ID, ''),
    method: 'POST',
    path: `/v1/phone/bookings/${ENC}/cancel`,
    body: json({ reason: '' }),
  },
  summarySettings: { call: (c) => c.summarySettings(), method: 'GET', path: '/v1/phone/summary-settings' },
  saveSummarySettings: {
    call: (c) => c.saveSummarySettings(['a@example.nz'], 'follow_up_only'),
    method: 'POST',
    path: '/v1/phone/summary-settings',
    body: json({ recipients: ['a@example.nz'], when: 'follow_up_only' }),
  },

  officeDrafts: { call: (c) => c.officeDrafts(), method: 'GET', path: '/v1/office/drafts' },
  officeFeatures: { call: (c) => c.officeFeatures(), method: 'GET', path: '/v1/office/features' },
  officeCreate: {
    call: (c) => c.officeCreate({ kind: 'email', customer_name: 'Mere', about: 'Leaking tap' }),
    method: 'POST',
    path: '/v1/office/drafts',
    body: json({ kind: 'email', customer_name: 'Mere', about: 'Leaking tap' }),
  },
  officeCreateLive: {
    call: (c) => c.officeCreateLive({ kind: 'email', customer_name: 'Mere', about: 'Leaking tap' }, onStep),
    method: 'POST',
    path: '/v1/office/drafts',
    body: json({ kind: 'email', customer_name: 'Mere', about: 'Leaking tap' }),
    route: 'stream',
  },
  officeEdit: {
    call: (c) => c.officeEdit(ID, { subject: 'Quote', body: 'Kia ora' }),
    method: 'POST',
    path: `/v1/office/drafts/${ENC}/edit`,
    body: json({ subject: 'Quote', body: 'Kia ora' }),
  },
  officeApprove: {
    call: (c) => c.officeApprove(ID, 'content-1'),
    method: 'POST',
    path: `/v1/office/drafts/${ENC}/approve`,
    body: json({ content_digest: 'content-1' }),
  },
  officeReject: { call: (c) => c.officeReject(ID), method: 'POST', path: `/v1/office/drafts/${ENC}/reject` },
  officeMarkPaid: {
    call: (c) => c.officeMarkPaid(ID, false),
    method: 'POST',
    path: `/v1/office/drafts/${ENC}/paid`,
    body: json({ paid: false }),
  },
  officePost: {
    call: (c) => c.officePost('Winter specials'),
    method: 'POST',
    path: '/v1/office/posts',
    body: json({ topic: 'Winter specials', platform: 'facebook' }),
  },
  officePostLive: {
    call: (c) => c.officePostLive('Winter specials', 'linkedin', onStep),
    method: 'POST',
    path: '/v1/office/posts',
    body: json({ topic: 'Winter specials', platform: 'linkedin' }),
    route: 'stream',
  },
  officeOverdue: { call: (c) => c.officeOverdue(), method: 'GET', path: '/v1/office/overdue' },
  officeReminders: { call: (c) => c.officeReminders(), method: 'POST', path: '/v1/office/reminders' },
  officeWeeklySummary: { call: (c) => c.officeWeeklySummary(), method: 'POST', path: '/v1/office/weekly-summary' },

  design: { call: (c) => c.design(ID), method: 'GET', path: `/v1/office/designs/${ENC}` },
  designVersion: { call: (c) => c.designVersion(ID, 3), method: 'GET', path: `/v1/office/designs/${ENC}/versions/3` },
  designCreate: {
    call: (c) => c.designCreate({ format: 'slide', brief: '', headline: 'Hi', details: '', action: '', points: ['Title: a'] }),
    method: 'POST',
    path: '/v1/office/designs',
    body: json({ format: 'slide', brief: '', headline: 'Hi', details: '', action: '', points: ['Title: a'] }),
  },
  designCreateLive: {
    call: (c) =>
      c.designCreateLive({ format: 'post', brief: 'b', headline: '', details: '', action: '', points: [] }, onStep),
    method: 'POST',
    path: '/v1/office/designs',
    body: json({ format: 'post', brief: 'b', headline: '', details: '', action: '', points: [] }),
    route: 'stream',
  },
  designSave: {
    call: (c) => c.designSave(ID, doc, 4),
    method: 'POST',
    path: `/v1/office/designs/${ENC}/versions`,
    body: json({ doc, base_version: 4 }),
  },
  designRestore: {
    call: (c) => c.designRestore(ID, 2),
    method: 'POST',
    path: `/v1/office/designs/${ENC}/restore`,
    body: json({ version: 2 }),
  },
  designTeam: { call: (c) => c.designTeam(ID), method: 'POST', path: `/v1/office/designs/${ENC}/team` },
  designTeamLive: {
    call: (c) => c.designTeamLive(ID, onStep),
    method: 'POST',
    path: `/v1/office/designs/${ENC}/team`,
    body: '{}',
    route: 'stream',
  },
  designImages: { call: (c) => c.designImages(), method: 'GET', path: '/v1/office/designs/images' },
  designImageUpload: {
    call: (c) => c.designImageUpload(file),
    method: 'POST',
    path: '/v1/office/designs/images',
    body: file,
    headers: { 'Content-Type': 'image/png', 'X-Photo-Label': 'T%C4%81maki%20shopfront.png' },
    route: 'upload',
  },
  designImageUrl: { call: (c) => c.designImageUrl(ID), method: 'GET', path: `/v1/office/designs/images/${ENC}`, route: 'dataUrl' },

  brand: { call: (c) => c.brand(), method: 'GET', path: '/v1/brand' },
  saveBrand: {
    call: (c) =>
      c.saveBrand({ primary_colour: '#14532D', accent_colour: '#C6F24E', heading_font: '', body_font: '', tone: 'Warm' }),
    method: 'PUT',
    path: '/v1/brand',
    body: json({ primary_colour: '#14532D', accent_colour: '#C6F24E', heading_font: '', body_font: '', tone: 'Warm' }),
  },
  saveLogo: {
    call: (c) => c.saveLogo(untypedBlob),
    method: 'PUT',
    path: '/v1/brand/logo',
    body: untypedBlob,
    headers: { 'Content-Type': 'application/octet-stream' },
    route: 'upload',
  },
  removeLogo: { call: (c) => c.removeLogo(), method: 'DELETE', path: '/v1/brand/logo' },
  logoUrl: { call: (c) => c.logoUrl(), method: 'GET', path: '/v1/brand/logo', route: 'dataUrl' },
  addPhoto: {
    call: (c) => c.addPhoto(file, 'Van'),
    method: 'POST',
    path: '/v1/brand/photos',
    body: file,
    headers: { 'Content-Type': 'image/png', 'X-Photo-Label': 'Van' },
    route: 'upload',
  },
  removePhoto: { call: (c) => c.removePhoto(ID), method: 'DELETE', path: `/v1/brand/photos/${ENC}` },
  photoUrl: { call: (c) => c.photoUrl(ID), method: 'GET', path: `/v1/brand/photos/${ENC}`, route: 'dataUrl' },

  quenOverview: { call: (c) => c.quenOverview('biz 1'), method: 'GET', path: `${Q}/overview` },
  quenLeads: { call: (c) => c.quenLeads('biz 1'), method: 'GET', path: `${Q}/leads` },
  quenLeadStage: {
    call: (c) => c.quenLeadStage('biz 1', ID, 'won'),
    method: 'POST',
    path: `${Q}/leads/${ENC}/stage`,
    body: json({ stage: 'won' }),
  },
  quenTask: {
    call: (c) => c.quenTask('biz 1', ID, 'done'),
    method: 'POST',
    path: `${Q}/tasks/${ENC}`,
    body: json({ status: 'done' }),
  },
  quenCalls: { call: (c) => c.quenCalls('biz 1'), method: 'GET', path: `${Q}/calls` },
  quenCall: { call: (c) => c.quenCall('biz 1', ID), method: 'GET', path: `${Q}/calls/${ENC}` },
  quenCampaigns: { call: (c) => c.quenCampaigns('biz 1'), method: 'GET', path: `${Q}/campaigns` },
  quenStopCampaign: {
    call: (c) => c.quenStopCampaign('biz 1', ID),
    method: 'POST',
    path: `${Q}/campaigns/${ENC}/stop`,
  },
  quenRequestStart: {
    call: (c) => c.quenRequestStart('biz 1', ID),
    method: 'POST',
    path: `${Q}/campaigns/${ENC}/request-start`,
  },
  quenFrontDesk: { call: (c) => c.quenFrontDesk('biz 1'), method: 'GET', path: `${Q}/frontdesk` },
  quenVoices: { call: (c) => c.quenVoices('biz 1'), method: 'GET', path: `${Q}/voices` },
  quenChooseVoice: {
    call: (c) => c.quenChooseVoice('biz 1', 'v1'),
    method: 'POST',
    path: `${Q}/frontdesk/voice`,
    body: json({ voice_id: 'v1' }),
  },
  quenLearn: {
    call: (c) => c.quenLearn('biz 1', 'https://kiwi.example.nz'),
    method: 'POST',
    path: `${Q}/frontdesk/learn`,
    body: json({ url: 'https://kiwi.example.nz' }),
  },
  quenLearnText: {
    call: (c) => c.quenLearnText('biz 1', 'We fix taps and hot water cylinders.'),
    method: 'POST',
    path: `${Q}/frontdesk/learn`,
    body: json({ text: 'We fix taps and hot water cylinders.' }),
  },
  quenEditFacts: { call: (c) => c.quenEditFacts('biz 1'), method: 'POST', path: `${Q}/frontdesk/edit` },
  quenSaveFacts: {
    call: (c) => c.quenSaveFacts('biz 1', { about: 'Plumbers', hours_note: '', offerings: [], faq: [{ q: 'Q', a: 'A' }] }),
    method: 'POST',
    path: `${Q}/frontdesk/facts`,
    body: json({ about: 'Plumbers', hours_note: '', offerings: [], faq: [{ q: 'Q', a: 'A' }] }),
  },
  quenApproveFacts: { call: (c) => c.quenApproveFacts('biz 1'), method: 'POST', path: `${Q}/frontdesk/approve` },
  quenDiscardDraft: { call: (c) => c.quenDiscardDraft('biz 1'), method: 'POST', path: `${Q}/frontdesk/discard` },
  quenSetCaller: {
    call: (c) => c.quenSetCaller('biz 1', { answering: false }),
    method: 'POST',
    path: `${Q}/frontdesk/caller`,
    body: json({ answering: false }),
  },
  quenPhone: { call: (c) => c.quenPhone('biz 1'), method: 'GET', path: `${Q}/phone` },
  quenConnectTwilio: {
    call: (c) => c.quenConnectTwilio('biz 1', 'AC1', 'secret'),
    method: 'PUT',
    path: `${Q}/phone/twilio`,
    body: json({ account_sid: 'AC1', auth_token: 'secret' }),
  },
  quenDisconnectTwilio: { call: (c) => c.quenDisconnectTwilio('biz 1'), method: 'DELETE', path: `${Q}/phone/twilio` },
  quenPhoneNumbers: { call: (c) => c.quenPhoneNumbers('biz 1'), method: 'GET', path: `${Q}/phone/numbers` },
  quenChooseNumber: {
    call: (c) => c.quenChooseNumber('biz 1', '+6491234567'),
    method: 'POST',
    path: `${Q}/phone/number`,
    body: json({ number: '+6491234567' }),
  },

  teshRoles: { call: (c) => c.teshRoles('org/1'), method: 'GET', path: `${T}/roles` },
  teshHire: {
    call: (c) => c.teshHire('org/1', 'office manager', ''),
    method: 'POST',
    path: `${T}/roles/office%20manager/hire`,
    body: json({ name: '' }),
  },
  teshEmployees: { call: (c) => c.teshEmployees('org/1'), method: 'GET', path: `${T}/employees` },
  teshChat: {
    call: (c) => c.teshChat('org/1', 'e1', 'Hello', null),
    method: 'POST',
    path: `${T}/chat`,
    body: json({ employee_id: 'e1', message: 'Hello', conversation_id: null }),
  },
  teshConversations: { call: (c) => c.teshConversations('org/1'), method: 'GET', path: `${T}/conversations` },
  teshMessages: {
    call: (c) => c.teshMessages('org/1', ID),
    method: 'GET',
    path: `${T}/conversations/${ENC}/messages`,
  },
  teshMissions: { call: (c) => c.teshMissions('org/1'), method: 'GET', path: `${T}/missions` },
  teshMission: { call: (c) => c.teshMission('org/1', ID), method: 'GET', path: `${T}/missions/${ENC}` },
  teshAnswer: {
    call: (c) => c.teshAnswer('org/1', 'm 1', 't/2', 'Yes'),
    method: 'POST',
    path: `${T}/missions/m%201/tasks/t%2F2/answer`,
    body: json({ answer: 'Yes' }),
  },
  teshCancelMission: { call: (c) => c.teshCancelMission('org/1', ID), method: 'POST', path: `${T}/missions/${ENC}/cancel` },
  teshRequestStart: {
    call: (c) => c.teshRequestStart('org/1', ID),
    method: 'POST',
    path: `${T}/missions/${ENC}/request-start`,
  },

  redteamEngagements: { call: (c) => c.redteamEngagements(), method: 'GET', path: '/v1/products/redteam/engagements' },
  redteamEngagement: {
    call: (c) => c.redteamEngagement(ID),
    method: 'GET',
    path: `/v1/products/redteam/engagements/${ENC}`,
  },
  redteamScans: { call: (c) => c.redteamScans(), method: 'GET', path: '/v1/products/redteam/scans' },
  redteamScan: { call: (c) => c.redteamScan(ID), method: 'GET', path: `/v1/products/redteam/scans/${ENC}` },
  redteamRequestScan: {
    call: (c) => c.redteamRequestScan('e 1', 'shop.example.nz/x', 'tls_config'),
    method: 'POST',
    path: '/v1/products/redteam/engagements/e%201/targets/shop.example.nz%2Fx/request-scan',
    body: json({ test_type: 'tls_config' }),
  },

  coreStatus: { call: (c) => c.coreStatus(), method: 'GET', path: '/v1/core/status' },
  coreConversation: { call: (c) => c.coreConversation(), method: 'GET', path: '/v1/core/conversation' },
  coreAsk: {
    call: (c) => c.coreAsk('Who should I call first?', null),
    method: 'POST',
    path: '/v1/core/ask',
    body: json({ question: 'Who should I call first?', conversation_id: null }),
  },
  rateCoreAnswer: {
    call: (c) => c.rateCoreAnswer(ID, 'up'),
    method: 'POST',
    path: `/v1/core/messages/${ENC}/feedback`,
    body: json({ rating: 'up' }),
  },
  coreNotes: { call: (c) => c.coreNotes(), method: 'GET', path: '/v1/core/notes' },
  addCoreNote: {
    call: (c) => c.addCoreNote('We close at 4 on Fridays'),
    method: 'POST',
    path: '/v1/core/notes',
    body: json({ text: 'We close at 4 on Fridays' }),
  },
  forgetCoreNote: { call: (c) => c.forgetCoreNote(ID), method: 'POST', path: `/v1/core/notes/${ENC}/forget` },

  push: { call: (c) => c.push(), method: 'GET', path: '/v1/push' },
  pushSubscribe: {
    call: (c) => c.pushSubscribe({ endpoint: 'https://push.example/1', keys: { p256dh: 'k', auth: 'a' }, kinds: ['approvals'] }),
    method: 'POST',
    path: '/v1/push/subscriptions',
    body: json({ endpoint: 'https://push.example/1', keys: { p256dh: 'k', auth: 'a' }, kinds: ['approvals'] }),
  },
  pushUnsubscribe: {
    call: (c) => c.pushUnsubscribe('https://push.example/1'),
    method: 'POST',
    path: '/v1/push/unsubscribe',
    body: json({ endpoint: 'https://push.example/1' }),
  },
  pushTest: {
    call: (c) => c.pushTest('https://push.example/1'),
    method: 'POST',
    path: '/v1/push/test',
    body: json({ endpoint: 'https://push.example/1' }),
  },
};

function answerFor(route: Route): Response {
  if (route === 'stream') return chunkedReply(['{"type":"step","label":"Writing"}\n', '{"type":"done","draft":{"id":"d1"}}\n']);
  if (route === 'dataUrl') return imageReply([137, 80, 78, 71]);
  return jsonReply({ ok: true });
}

const HEADERS_BY_ROUTE: Record<Route, Record<string, string>> = {
  json: { 'content-type': 'application/json' },
  upload: {},
  dataUrl: {},
  stream: { 'content-type': 'application/json', accept: 'application/x-ndjson' },
};

describe('the endpoint table', () => {
  let sent: SentRequest[];
  let announcements: ReturnType<typeof countAnnouncements>;

  beforeEach(() => {
    setAccessToken('token-1');
    setOrganization('org-9');
    announcements = countAnnouncements();
  });

  afterEach(() => {
    setAccessToken(null);
    setOrganization(null);
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  test('has a row for every method of the client, and there are 129', () => {
    expect(Object.keys(ROWS).sort()).toEqual(Object.keys(api).sort());
    expect(Object.keys(api)).toHaveLength(129);
  });

  test.each(Object.entries(ROWS))('%s sends the right request', async (_name, row) => {
    const route = row.route ?? 'json';
    ({ sent } = stubFetch(() => answerFor(route)));
    await row.call(api);

    expect(sent).toHaveLength(1);
    const [request] = sent;
    expect(request.url).toBe(`http://api.test${row.path}`);
    expect(request.init.method).toBe(row.method);
    if (row.body instanceof Blob) expect(request.init.body).toBe(row.body);
    else expect(request.init.body).toBe(row.body);

    const expectedHeaders = {
      ...HEADERS_BY_ROUTE[route],
      ...Object.fromEntries(Object.entries(row.headers ?? {}).map(([name, value]) => [name.toLowerCase(), value])),
      authorization: 'Bearer token-1',
      'x-darnu-organization': 'org-9',
    };
    expect(Object.fromEntries(request.headers.entries())).toEqual(expectedHeaders);

    const changes = (route === 'json' && row.method !== 'GET') || route === 'stream' ? 1 : 0;
    expect(announcements).toHaveBeenCalledTimes(changes);
    if (changes) expect(announcements).toHaveBeenCalledWith({ type: 'changed', at: expect.any(Number) });
  });
});

describe('optional arguments and queries', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  test.each<[string, (client: Api) => Promise<unknown>, string, string | undefined]>([
    ['calls without an outcome', (c) => c.calls(), '/v1/quen/calls', undefined],
    ['calls with an empty outcome', (c) => c.calls(''), '/v1/quen/calls', undefined],
    ['audit with an empty category', (c) => c.audit({ category: '', correlation_id: 'run-7' }), '/v1/audit-events?correlation_id=run-7', undefined],
    ['audit without filters', (c) => c.audit({}), '/v1/audit-events', undefined],
    ['audit with no argument', (c) => c.audit(), '/v1/audit-events', undefined],
    ['resumeWorkflow without force', (c) => c.resumeWorkflow('w1'), '/v1/workflows/w1/resume', undefined],
    ['resumeWorkflow with force false', (c) => c.resumeWorkflow('w1', false), '/v1/workflows/w1/resume', undefined],
    ['signUp without a name', (c) => c.signUp('Kiwi Plumbing'), '/v1/signup', json({ business_name: 'Kiwi Plumbing' })],
    ['signUp with an empty name', (c) => c.signUp('Kiwi Plumbing', ''), '/v1/signup', json({ business_name: 'Kiwi Plumbing' })],
    ['officePost on Instagram', (c) => c.officePost('Tips', 'instagram'), '/v1/office/posts', json({ topic: 'Tips', platform: 'instagram' })],
  ])('%s', async (_name, call, path, body) => {
    const { sent } = stubFetch(() => jsonReply({}));
    await call(api);
    expect(sent[0].url).toBe(`http://api.test${path}`);
    expect(sent[0].init.body).toBe(body);
  });

  test.each<[string, (client: Api, keepalive?: boolean) => Promise<unknown>]>([
    ['approve', (c, k) => c.approve('a1', 'd1', k)],
    ['reject', (c, k) => c.reject('a1', k)],
    ['officeApprove', (c, k) => c.officeApprove('o1', 'c1', k)],
    ['officeReject', (c, k) => c.officeReject('o1', k)],
  ])('%s outlives the page only when asked', async (_name, call) => {
    const { sent } = stubFetch(() => jsonReply({}));
    await call(api);
    await call(api, true);
    expect(sent.map((request) => request.init.keepalive)).toEqual([false, true]);
  });

  test('before sign-in a request carries neither the token nor the business', async () => {
    const { sent } = stubFetch(() => jsonReply({ self_signup: false, development_sign_in: true }));
    await api.authConfig();
    expect(Object.fromEntries(sent[0].headers.entries())).toEqual({ 'content-type': 'application/json' });
  });

  test('after a development login only the token is sent', async () => {
    const { sent } = stubFetch(() => jsonReply({}));
    setAccessToken('dev-token');
    setOrganization(null);
    try {
      await api.me();
    } finally {
      setAccessToken(null);
    }
    expect(sent[0].headers.get('Authorization')).toBe('Bearer dev-token');
    expect(sent[0].headers.has('X-Darnu-Organization')).toBe(false);
  });
});
