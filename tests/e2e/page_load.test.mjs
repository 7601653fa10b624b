// The page comes from the assets inside the program, under the program's page policy.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { screenshot, session } from './support/harness.mjs';

let s;
before(async () => {
  s = await session();
});
after(async () => {
  await s?.close();
});

test('the entry page carries the policy headers and admits exactly its own scripts', async () => {
  const headers = s.response.headers();
  const policy = headers['content-security-policy'] ?? '';
  assert.match(policy, /script-src 'self'( 'sha256-[A-Za-z0-9+/]+=*')+/);
  assert.match(policy, /object-src 'none'/);
  assert.equal(headers['x-content-type-options'], 'nosniff');
  const html = await s.response.text();
  assert.match(html, /<div id="root"><\/div>/);
  assert.match(html, /<html lang="en" class="dark">/);
});

test('the interface renders from the embedded bundle without policy violations', async () => {
  const { page } = s;
  await page.getByRole('navigation', { name: 'Main' }).waitFor();
  assert.equal(await page.evaluate(() => document.documentElement.classList.contains('dark')), true);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.orvChannel), 'orv-frontend-channel:direct');
  // The launch token has left the address bar; the page keeps it to itself.
  assert.equal(new URL(page.url()).search, '');
  const scripts = await page.evaluate(() => [...document.scripts].map((x) => new URL(x.src).pathname));
  assert.ok(scripts.every((p) => p.startsWith('/assets/')), scripts.join(', '));
  const favicon = await page.evaluate(async () => (await fetch('/icon.svg')).status);
  assert.equal(favicon, 200);
  await screenshot(page, 'home');
  assert.deepEqual(
    s.problems.filter((p) => /Content Security Policy|Refused to/.test(p)),
    [],
  );
});

test('the rest of the page refuses a request without the token', async () => {
  const res = await fetch(`${s.program.origin}/invoke`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ cmd: 'distribution_channel', args: {} }),
  });
  assert.equal(res.status, 403);
});
