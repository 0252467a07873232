import { describe, expect, test } from 'vitest';
import { ownAppLink, type FollowUpMessage } from './followUpLinks';

const message = (over: Partial<FollowUpMessage>): FollowUpMessage => ({
  subject: 'Your quote & times',
  contact_name: 'Mere Tane',
  content: 'Kia ora Mere,\nWe can come at 2 pm?\nReply YES #1',
  channel: 'email',
  ...over,
});

describe('opening an approved follow-up in the own app', () => {
  test('an e-mail opens with the address, the subject and the words, every separator encoded', () => {
    expect(ownAppLink(message({ contact_email: ' mere+jobs@kowhai.example ' }), true)).toEqual({
      href:
        'mailto:mere%2Bjobs@kowhai.example?subject=Your%20quote%20%26%20times' +
        '&body=Kia%20ora%20Mere%2C%0D%0AWe%20can%20come%20at%202%20pm%3F%0D%0AReply%20YES%20%231',
      text: 'Open in your e-mail app',
    });
  });

  test('a text opens with the number to dial and the words', () => {
    expect(ownAppLink(message({ channel: 'sms', contact_phone: '+64 21 (555) 0199' }), true)).toEqual({
      href: 'sms:+64215550199?body=Kia%20ora%20Mere%2C%0AWe%20can%20come%20at%202%20pm%3F%0AReply%20YES%20%231',
      text: 'Open in your messages app',
    });
  });

  test.each([
    ['an e-mail without an address', message({}), true],
    ['an e-mail whose address is not one', message({ contact_email: 'ring Mere' }), true],
    ['an e-mail given only a number', message({ contact_phone: '021 555 0199' }), true],
    ['a text without a number', message({ channel: 'sms', contact_phone: null }), true],
    ['a text whose number has no digits', message({ channel: 'sms', contact_phone: 'ask at the desk' }), true],
    ['a text given only an address', message({ channel: 'sms', contact_email: 'mere@kowhai.example' }), true],
    ['a text where no messages app can take it', message({ channel: 'sms', contact_phone: '021 555 0199' }), false],
  ])('%s has no link', (_name, follow, canOpenTexts) => {
    expect(ownAppLink(follow, canOpenTexts)).toBeNull();
  });

  test('e-mail opens wherever texts cannot', () => {
    expect(ownAppLink(message({ contact_email: 'mere@kowhai.example' }), false)?.href).toMatch(/^mailto:mere@kowhai\.example\?/);
  });
});
