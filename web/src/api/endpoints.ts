import { photoLabelHeader } from './photoLabel';
import { fetchDataUrl, requestJson, uploadBody, type HttpMethod } from './request';
import { streamDraft } from './streams';
import type * as T from './types';

// Every argument that goes into a path is percent-encoded, so an id can never reach another route.
const enc = encodeURIComponent;
const EMPTY_OBJECT = '{}';

function get<R>(path: string): Promise<R> {
  return requestJson<R>(path);
}

function send<R>(method: Exclude<HttpMethod, 'GET'>, path: string, body?: unknown, keepalive = false): Promise<R> {
  return requestJson<R>(path, { method, body: body === undefined ? undefined : JSON.stringify(body), keepalive });
}

/** A POST whose body is the text "{}", for routes that expect a JSON object but take no fields. */
function postEmptyObject<R>(path: string, options: { headers?: Record<string, string>; keepalive?: boolean } = {}) {
  return requestJson<R>(path, { method: 'POST', body: EMPTY_OBJECT, ...options });
}

function withQuery(path: string, entries: [string, string][]): string {
  return entries.length === 0 ? path : `${path}?${new URLSearchParams(entries).toString()}`;
}

const quen = (business: string) => `/v1/products/quen/businesses/${enc(business)}`;
const tesh = (organization: string) => `/v1/products/tesh/organizations/${enc(organization)}`;
const REDTEAM = '/v1/products/redteam';

type OnStep = (step: T.DraftStep) => void;

/** One method per API operation. Screens reach the server only through this object and `streamTeamChat`. */
export const api = {
  // Account, sign-in, plan and set-up
  authConfig: () => get<T.AuthConfig>('/v1/auth/config'),
  devAccounts: () => get<T.DevAccountsReply>('/v1/dev/accounts'),
  devLogin: (user_id: string, organization_id: string) =>
    send<T.TokenReply>('POST', '/v1/dev/login', { user_id, organization_id }),
  devSignUp: (business_name: string, your_name: string) =>
    send<T.TokenReply>('POST', '/v1/dev/signup', { business_name, your_name }),
  me: () => get<T.Profile>('/v1/me'),
  myOrganizations: () => get<T.OrganizationsReply>('/v1/me/organizations'),
  signUp: (business_name: string, your_name?: string) =>
    send<T.SignUpReply>('POST', '/v1/signup', your_name ? { business_name, your_name } : { business_name }),
  plan: () => get<T.PlanReply>('/v1/billing'),
  checkout: (plan: string) => send<T.UrlReply>('POST', '/v1/billing/checkout', { plan }),
  billingPortal: () => send<T.UrlReply>('POST', '/v1/billing/portal'),
  tour: () => get<T.TourState>('/v1/tour'),
  tourDone: (how: T.TourHow) => send<T.Unread>('POST', '/v1/tour', { how }),
  onboarding: () => get<T.Onboarding>('/v1/onboarding'),
  features: () => get<T.FeaturesReply>('/v1/features'),
  chooseFeature: (key: string, on: boolean) => send<T.Feature>('PUT', `/v1/features/${enc(key)}`, { on }),
  business: () => get<T.BusinessDetails>('/v1/business'),
  saveBusiness: (business: T.BusinessChanges) => send<Partial<T.BusinessDetails>>('PUT', '/v1/business', business),

  // Today, calls, follow-up workflows, approvals and the audit log
  today: () => get<T.TodayReply>('/v1/today'),
  calls: (outcome?: string) => get<T.CallsReply>(withQuery('/v1/quen/calls', outcome ? [['outcome', outcome]] : [])),
  syncQuen: () => send<T.ImportResult>('POST', '/v1/quen/sync'),
  draftFollowUps: (key: string) =>
    postEmptyObject<T.Workflow>('/v1/workflows/follow-up-drafts', { headers: { 'Idempotency-Key': key } }),
  workflows: () => get<T.WorkflowsReply>('/v1/workflows?limit=5'),
  resumeWorkflow: (id: string, force = false) =>
    send<T.Workflow>('POST', withQuery(`/v1/workflows/${enc(id)}/resume`, force ? [['force', 'true']] : [])),
  approvals: () => get<T.ApprovalsReply>('/v1/approvals'),
  approve: (id: string, action_digest: string, keepalive = false) =>
    send<T.Unread>('POST', `/v1/approvals/${enc(id)}/approve`, { action_digest }, keepalive),
  reject: (id: string, keepalive = false) => postEmptyObject<T.Unread>(`/v1/approvals/${enc(id)}/reject`, { keepalive }),
  execute: (id: string) => send<T.ExecuteReply>('POST', `/v1/approvals/${enc(id)}/execute`),
  audit: (filters: T.AuditFilters = {}) =>
    get<T.AuditReply>(
      withQuery(
        '/v1/audit-events',
        Object.entries(filters).filter((entry): entry is [string, string] => typeof entry[1] === 'string' && entry[1] !== ''),
      ),
    ),

  // Safety switch and connections
  policy: () => get<T.Policy>('/v1/policy'),
  adminStatus: () => get<T.AdminStatus>('/v1/admin/status'),
  pause: (reason: string) => send<T.Unread>('POST', '/v1/admin/pause', { reason }),
  resume: () => send<T.Unread>('POST', '/v1/admin/resume'),
  connections: () => get<T.ConnectionsReply>('/v1/connections'),
  testConnection: (provider: T.Provider) => send<T.ConnectionTest>('POST', `/v1/connections/${enc(provider)}/test`),
  revokeConnection: (provider: T.Provider) => send<T.Unread>('POST', `/v1/connections/${enc(provider)}/revoke`),
  reactivateConnection: (provider: T.Provider) =>
    send<T.Unread>('POST', `/v1/connections/${enc(provider)}/reactivate`),

  // Product accounts
  productAccount: (product: T.Product) => get<T.ProductAccount>(`/v1/products/${enc(product)}/account`),
  linkProduct: (product: T.Product) => send<T.LinkResult>('POST', `/v1/products/${enc(product)}/link`),
  setUpProduct: (product: T.Product) => postEmptyObject<T.Unread>(`/v1/products/${enc(product)}/setup`),
  unlinkProduct: (product: T.Product) => send<T.Unread>('POST', `/v1/products/${enc(product)}/unlink`),

  // Phone tools
  practice: (said: string, business: string | null) =>
    send<T.PracticeAnswer>('POST', '/v1/phone/practice', { said, business }),
  bookings: () => get<T.BookingsReply>('/v1/phone/bookings'),
  confirmBooking: (id: string, starts_at: string, duration_minutes: number) =>
    send<T.Booking>('POST', `/v1/phone/bookings/${enc(id)}/confirm`, { starts_at, duration_minutes }),
  cancelBooking: (id: string, reason: string) =>
    send<T.Booking>('POST', `/v1/phone/bookings/${enc(id)}/cancel`, { reason }),
  summarySettings: () => get<T.SummarySettings>('/v1/phone/summary-settings'),
  saveSummarySettings: (recipients: string[], when: T.SummaryWhen) =>
    send<T.SummarySettings>('POST', '/v1/phone/summary-settings', { recipients, when }),

  // Office drafts, posts and reminders
  officeDrafts: () => get<T.OfficeDraftsReply>('/v1/office/drafts'),
  officeFeatures: () => get<T.OfficeFeatures>('/v1/office/features'),
  officeCreate: (request: T.OfficeRequest) => send<T.OfficeDraft>('POST', '/v1/office/drafts', request),
  officeCreateLive: (request: T.OfficeRequest, onStep: OnStep) =>
    streamDraft<T.OfficeDraft>('/v1/office/drafts', request, onStep),
  officeEdit: (id: string, changes: T.DraftEdit) =>
    send<T.OfficeDraft>('POST', `/v1/office/drafts/${enc(id)}/edit`, changes),
  officeApprove: (id: string, content_digest: string, keepalive = false) =>
    send<T.OfficeDraft>('POST', `/v1/office/drafts/${enc(id)}/approve`, { content_digest }, keepalive),
  officeReject: (id: string, keepalive = false) =>
    send<T.OfficeDraft>('POST', `/v1/office/drafts/${enc(id)}/reject`, undefined, keepalive),
  officeMarkPaid: (id: string, paid: boolean) =>
    send<T.OfficeDraft>('POST', `/v1/office/drafts/${enc(id)}/paid`, { paid }),
  officePost: (topic: string, platform: T.Platform = 'facebook') =>
    send<T.OfficeDraft>('POST', '/v1/office/posts', { topic, platform }),
  officePostLive: (topic: string, platform: T.Platform, onStep: OnStep) =>
    streamDraft<T.OfficeDraft>('/v1/office/posts', { topic, platform }, onStep),
  officeOverdue: () => get<T.OverdueReply>('/v1/office/overdue'),
  officeReminders: () => send<T.RemindersReply>('POST', '/v1/office/reminders'),
  officeWeeklySummary: () => send<T.WeeklySummaryReply>('POST', '/v1/office/weekly-summary'),

  // Designs
  design: (id: string) => get<T.DesignRecord>(`/v1/office/designs/${enc(id)}`),
  designVersion: (id: string, version: number | string) =>
    get<T.Unread>(`/v1/office/designs/${enc(id)}/versions/${enc(String(version))}`),
  designCreate: (request: T.DesignRequest) => send<T.OfficeDraft>('POST', '/v1/office/designs', request),
  designCreateLive: (request: T.DesignRequest, onStep: OnStep) =>
    streamDraft<T.DesignRecord>('/v1/office/designs', request, onStep),
  designSave: (id: string, doc: T.DesignDocument, base_version: number) =>
    send<T.DesignRecord>('POST', `/v1/office/designs/${enc(id)}/versions`, { doc, base_version }),
  designRestore: (id: string, version: number) =>
    send<T.DesignRecord>('POST', `/v1/office/designs/${enc(id)}/restore`, { version }),
  designTeam: (id: string) => send<T.DesignRecord>('POST', `/v1/office/designs/${enc(id)}/team`),
  designTeamLive: (id: string, onStep: OnStep) =>
    streamDraft<T.DesignRecord>(`/v1/office/designs/${enc(id)}/team`, {}, onStep),
  designImages: () => get<T.DesignImagesReply>('/v1/office/designs/images'),
  designImageUpload: (file: File) =>
    uploadBody<T.DesignImage>('/v1/office/designs/images', 'POST', file, { 'X-Photo-Label': photoLabelHeader(file.name) }),
  designImageUrl: (id: string) => fetchDataUrl(`/v1/office/designs/images/${enc(id)}`),

  // Brand kit
  brand: () => get<T.BrandKit>('/v1/brand'),
  saveBrand: (brand: T.BrandChanges) => send<T.BrandKit>('PUT', '/v1/brand', brand),
  saveLogo: (file: Blob) => uploadBody<T.BrandKit>('/v1/brand/logo', 'PUT', file),
  removeLogo: () => send<T.BrandKit>('DELETE', '/v1/brand/logo'),
  logoUrl: () => fetchDataUrl('/v1/brand/logo'),
  addPhoto: (file: Blob, label: string) =>
    uploadBody<T.BrandKit>('/v1/brand/photos', 'POST', file, { 'X-Photo-Label': photoLabelHeader(label) }),
  removePhoto: (id: string) => send<T.BrandKit>('DELETE', `/v1/brand/photos/${enc(id)}`),
  photoUrl: (id: string) => fetchDataUrl(`/v1/brand/photos/${enc(id)}`),

  // The receptionist product
  quenOverview: (business: string) => get<T.QuenOverview>(`${quen(business)}/overview`),
  quenLeads: (business: string) => get<T.LeadsReply>(`${quen(business)}/leads`),
  quenLeadStage: (business: string, lead: string, stage: string) =>
    send<T.StageReply>('POST', `${quen(business)}/leads/${enc(lead)}/stage`, { stage }),
  quenTask: (business: string, task: string, status: string) =>
    send<T.Unread>('POST', `${quen(business)}/tasks/${enc(task)}`, { status }),
  quenCalls: (business: string) => get<T.QuenCallsReply>(`${quen(business)}/calls`),
  quenCall: (business: string, call: string) => get<T.QuenCallDetail>(`${quen(business)}/calls/${enc(call)}`),
  quenCampaigns: (business: string) => get<T.CampaignsReply>(`${quen(business)}/campaigns`),
  quenStopCampaign: (business: string, campaign: string) =>
    send<T.CampaignRunning>('POST', `${quen(business)}/campaigns/${enc(campaign)}/stop`),
  quenRequestStart: (business: string, campaign: string) =>
    send<T.Unread>('POST', `${quen(business)}/campaigns/${enc(campaign)}/request-start`),
  quenFrontDesk: (business: string) => get<T.FrontDesk>(`${quen(business)}/frontdesk`),
  quenVoices: (business: string) => get<T.VoicesReply>(`${quen(business)}/voices`),
  quenChooseVoice: (business: string, voice_id: string) =>
    send<T.FrontDesk>('POST', `${quen(business)}/frontdesk/voice`, { voice_id }),
  quenLearn: (business: string, url: string) => send<T.FrontDesk>('POST', `${quen(business)}/frontdesk/learn`, { url }),
  quenLearnText: (business: string, text: string) =>
    send<T.FrontDesk>('POST', `${quen(business)}/frontdesk/learn`, { text }),
  quenEditFacts: (business: string) => send<T.FrontDesk>('POST', `${quen(business)}/frontdesk/edit`),
  quenSaveFacts: (business: string, facts: T.Facts) =>
    send<T.FrontDesk>('POST', `${quen(business)}/frontdesk/facts`, facts),
  quenApproveFacts: (business: string) => send<T.FrontDesk>('POST', `${quen(business)}/frontdesk/approve`),
  quenDiscardDraft: (business: string) => send<T.FrontDesk>('POST', `${quen(business)}/frontdesk/discard`),
  quenSetCaller: (business: string, settings: T.CallerChanges) =>
    send<T.FrontDesk>('POST', `${quen(business)}/frontdesk/caller`, settings),
  quenPhone: (business: string) => get<T.PhoneRecord>(`${quen(business)}/phone`),
  quenConnectTwilio: (business: string, account_sid: string, auth_token: string) =>
    send<T.PhoneRecord>('PUT', `${quen(business)}/phone/twilio`, { account_sid, auth_token }),
  quenDisconnectTwilio: (business: string) => send<T.PhoneRecord>('DELETE', `${quen(business)}/phone/twilio`),
  quenPhoneNumbers: (business: string) => get<T.PhoneNumbersReply>(`${quen(business)}/phone/numbers`),
  quenChooseNumber: (business: string, number: string) =>
    send<T.PhoneRecord>('POST', `${quen(business)}/phone/number`, { number }),

  // Team members
  teshRoles: (organization: string) => get<T.TeshRolesReply>(`${tesh(organization)}/roles`),
  teshHire: (organization: string, role: string, name: string) =>
    send<T.HireResult>('POST', `${tesh(organization)}/roles/${enc(role)}/hire`, { name }),
  teshEmployees: (organization: string) => get<T.EmployeesReply>(`${tesh(organization)}/employees`),
  teshChat: (organization: string, employee_id: string, message: string, conversation_id: string | null) =>
    send<T.Unread>('POST', `${tesh(organization)}/chat`, { employee_id, message, conversation_id }),
  teshConversations: (organization: string) => get<T.TeamConversationsReply>(`${tesh(organization)}/conversations`),
  teshMessages: (organization: string, conversation: string) =>
    get<T.TeamMessagesReply>(`${tesh(organization)}/conversations/${enc(conversation)}/messages`),
  teshMissions: (organization: string) => get<T.MissionsReply>(`${tesh(organization)}/missions`),
  teshMission: (organization: string, mission: string) =>
    get<T.MissionDetail>(`${tesh(organization)}/missions/${enc(mission)}`),
  teshAnswer: (organization: string, mission: string, task: string, answer: string) =>
    send<T.Unread>('POST', `${tesh(organization)}/missions/${enc(mission)}/tasks/${enc(task)}/answer`, { answer }),
  teshCancelMission: (organization: string, mission: string) =>
    send<T.Unread>('POST', `${tesh(organization)}/missions/${enc(mission)}/cancel`),
  teshRequestStart: (organization: string, mission: string) =>
    send<T.Unread>('POST', `${tesh(organization)}/missions/${enc(mission)}/request-start`),

  // Red Team security tests
  redteamEngagements: () => get<T.EngagementsReply>(`${REDTEAM}/engagements`),
  redteamEngagement: (engagement: string) => get<T.EngagementDetail>(`${REDTEAM}/engagements/${enc(engagement)}`),
  redteamScans: () => get<T.ScansReply>(`${REDTEAM}/scans`),
  redteamScan: (scan: string) => get<T.ScanDetail>(`${REDTEAM}/scans/${enc(scan)}`),
  redteamRequestScan: (engagement: string, target: string, test_type: string) =>
    send<T.Unread>('POST', `${REDTEAM}/engagements/${enc(engagement)}/targets/${enc(target)}/request-scan`, {
      test_type,
    }),

  // Ask ZAVO
  coreStatus: () => get<T.CoreStatus>('/v1/core/status'),
  coreConversation: () => get<T.CoreConversation>('/v1/core/conversation'),
  coreAsk: (question: string, conversation_id: string | null) =>
    send<T.CoreAskReply>('POST', '/v1/core/ask', { question, conversation_id }),
  rateCoreAnswer: (message: string, rating: T.Rating) =>
    send<T.FeedbackReply>('POST', `/v1/core/messages/${enc(message)}/feedback`, { rating }),
  coreNotes: () => get<T.CoreNotesReply>('/v1/core/notes'),
  addCoreNote: (text: string) => send<T.CoreNotesReply>('POST', '/v1/core/notes', { text }),
  forgetCoreNote: (note: string) => send<T.CoreNotesReply>('POST', `/v1/core/notes/${enc(note)}/forget`),

  // Phone notifications
  push: () => get<T.PushState>('/v1/push'),
  pushSubscribe: (subscription: T.PushSubscriptionBody) =>
    send<T.Unread>('POST', '/v1/push/subscriptions', subscription),
  pushUnsubscribe: (endpoint: string) => send<T.Unread>('POST', '/v1/push/unsubscribe', { endpoint }),
  pushTest: (endpoint: string) => send<T.PushTestReply>('POST', '/v1/push/test', { endpoint }),
};

export type Api = typeof api;
