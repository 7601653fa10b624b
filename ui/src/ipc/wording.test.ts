import { describe, expect, it } from 'vitest';
import { providerWording } from './providerError';
import { scrubError } from './scrub';
import { isValidAction } from './telemetry';

describe('provider wording', () => {
  it.each([
    ['HTTP 429: {"error":{"code":"insufficient_quota","message":"x"}}', 'The selected provider account has no available API quota.'],
    ['Error: HTTP 429: {"message":"slow down"}', 'The selected AI provider is limiting requests right now.'],
    ['HTTP 502: Bad Gateway', 'The selected AI provider is temporarily unavailable. Try again shortly.'],
    ['HTTP 401: {}', 'The selected AI provider rejected its saved credentials.'],
    ['HTTP 400: {"errors":[{"detail":"bad model"}]}', 'The selected AI provider could not complete the request: bad model'],
    ['HTTP 404: {}', 'The selected AI provider returned HTTP 404.'],
    ['Command load_config not found', 'Command load_config not found'],
  ])('%s', (message, start) => {
    expect(providerWording(message).startsWith(start)).toBe(true);
  });
});

describe('error scrubber', () => {
  it.each([
    ['error sending request for url (https://api.example.test/v1/x)', 'The request could not be completed.'],
    ['token 0123456789abcdef0123456789abcdef rejected by server', 'token rejected by server'],
    ['-- failed at /api/v4/projects: timeout --', 'failed at timeout'],
    ['id 123e4567-e89b-12d3-a456-426614174000 not found in catalog', 'id not found in catalog'],
  ])('%s', (raw, clean) => expect(scrubError(new Error(raw))).toBe(clean));
});

describe('usage actions', () => {
  it.each([
    ['nav.home', true],
    ['dash.repos', true],
    ['Nav.home', false],
    [`a${'b'.repeat(63)}`, true],
    [`a${'b'.repeat(64)}`, false],
    ['9lives', false],
  ])('%s -> %s', (action, ok) => expect(isValidAction(action)).toBe(ok));
});
