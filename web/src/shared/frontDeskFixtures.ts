import type { Facts, FrontDesk, PhoneNumber, PhoneRecord, Voice } from '../api';

// Small front desk records for the Set up tab's tests: a plumber with approved facts and a few voices.

export const FACTS: Facts = {
  about: 'Plumbing and gas fitting around Wellington.',
  hours_note: 'Mon to Fri, 7am to 5pm',
  offerings: [
    { name: 'Blocked drains', description: 'Cleared the same day.', price: 'from $180' },
    { name: 'Hot water cylinders', description: 'Repairs and swaps.', price: '' },
  ],
  faq: [{ q: 'Do you work weekends?', a: 'Only for emergencies.' }],
};

export function desk(over: Partial<FrontDesk> = {}): FrontDesk {
  return {
    steps: [
      { key: 'facts', title: 'Approve what your receptionist may say', text: 'Read the draft first.', done: true },
      { key: 'voice', title: 'Choose a voice', done: false },
      { key: 'line', title: 'Connect your phone line', done: false },
    ],
    caller: {
      assistant_name: 'Kiri',
      greeting: 'Kia ora, Harbourside Plumbing.',
      transfer_phone: '021 555 0199',
      answering: false,
      voice_id: 'v_aroha',
    },
    facts_approved: true,
    facts: FACTS,
    plan: { active: false, name: '' },
    phone_features: [],
    ...over,
  };
}

export function withDraft(source: string, facts: Facts, questions: string[] = []): Partial<FrontDesk> {
  return { draft: { source, facts: { ...facts, questions_for_owner: questions } } };
}

export const VOICES: Voice[] = [
  { voice_id: 'v_aroha', name: 'Aroha', accent: 'New Zealand', gender: 'female', preview_url: 'https://voices.test/aroha.mp3' },
  { voice_id: 'v_sam', name: 'Sam', accent: '', gender: 'male', preview_url: '' },
];

export function phone(over: Partial<PhoneRecord> = {}): PhoneRecord {
  return { zavo_line: false, ready: true, ...over };
}

export const TWILIO = { name: 'Harbourside', account: 'AC0123456789abcdef0123456789abcdef', last_error: null };

export const NUMBERS: PhoneNumber[] = [
  { phone_number: '+6498870001', name: 'Main line', voice: true },
  { phone_number: '+6498870002', name: 'Texts only', voice: false },
  { phone_number: '+6498870003', name: 'After hours', voice: true },
];

/** A promise the test settles by hand, to look at a request while it is still running. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((settle, fail) => {
    resolve = settle;
    reject = fail;
  });
  return { promise, resolve, reject };
}
