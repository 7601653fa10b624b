// Provider failures arrive as "HTTP 429: {json}" texts; the alert turns them into a sentence.

const PROVIDER_RE = /^\s*(?:Error:\s*)?HTTP\s*(\d{3})\s*:\s*([\s\S]*)$/i;

function firstText(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (Array.isArray(value)) {
    return value
      .map(firstText)
      .filter((t) => t !== '')
      .join('\n');
  }
  if (value && typeof value === 'object') {
    const o = value as Record<string, unknown>;
    for (const key of ['message', 'detail', 'error', 'errors']) {
      const t = firstText(o[key]);
      if (t) return t;
    }
  }
  return '';
}

function codeOf(body: unknown): string {
  if (!body || typeof body !== 'object') return '';
  const o = body as Record<string, unknown>;
  for (const key of ['code', 'type']) if (typeof o[key] === 'string' && o[key]) return o[key] as string;
  const err = o.error;
  if (err && typeof err === 'object') {
    const e = err as Record<string, unknown>;
    for (const key of ['code', 'type']) if (typeof e[key] === 'string' && e[key]) return e[key] as string;
  }
  return '';
}

export function providerWording(message: string): string {
  const m = PROVIDER_RE.exec(message);
  if (!m) return message;
  const status = Number(m[1]);
  const rawBody = m[2].trim();
  let detail = rawBody;
  let code = '';
  try {
    const parsed: unknown = JSON.parse(rawBody);
    detail = firstText(parsed);
    code = codeOf(parsed);
  } catch {
    /* a plain-text body is its own detail */
  }
  if (status === 429) {
    const d = detail.toLowerCase();
    if (code.includes('insufficient_quota') || d.includes('current quota') || d.includes('billing details')) {
      return 'The selected provider account has no available API quota. Provider API billing is separate from ChatGPT subscriptions. Open Settings > AI & MCP to use Codex Local with ChatGPT, or add billing to the provider account.';
    }
    return 'The selected AI provider is limiting requests right now. Wait a moment, then try again.';
  }
  if (status === 401 || status === 403) {
    return 'The selected AI provider rejected its saved credentials. Open Settings > AI & MCP, reconnect the provider, then try again.';
  }
  if (status >= 500) return 'The selected AI provider is temporarily unavailable. Try again shortly.';
  return detail
    ? `The selected AI provider could not complete the request: ${detail}`
    : `The selected AI provider returned HTTP ${status}.`;
}
