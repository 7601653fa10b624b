import { errorText } from './invoke';

const FALLBACK = 'The request could not be completed.';

// Strips addresses and identifiers from an error before a view shows it to the user.
export function scrubError(e: unknown): string {
  let t = errorText(e);
  t = t.replace(/error sending request for url/gi, ' ');
  t = t.replace(/for url\s*\([^)]*\)/gi, ' ');
  t = t.replace(/\b[a-z][a-z0-9+.-]*:\/\/\S+/gi, ' ');
  t = t.replace(/(?:^|\s)(?:[A-Za-z]:)?[\\/](?:[^\s\\/]+[\\/])+[^\s\\/]*/g, ' ');
  t = t.replace(/\/api\/v\d+\S*/gi, ' ');
  t = t.replace(/\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\b/gi, ' ');
  t = t.replace(/\b[0-9a-f]{32,}\b/gi, ' ');
  t = t.replace(/\s+/g, ' ');
  t = t.replace(/^[\s:(),-]+|[\s:(),-]+$/g, '');
  if (t.length < 8 || t.includes('://') || t.includes('/api/')) return FALLBACK;
  return t;
}
