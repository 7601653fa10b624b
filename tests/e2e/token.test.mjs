// The launch token stays with the interface's own page: another server on 127.0.0.1 that the
// same browser visits gets nothing of it, and a reload of the page still works.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';
import { session } from './support/harness.mjs';

let s;
before(async () => {
  s = await session();
});
after(async () => {
  await s?.close();
});

// A local server on a port of its own that records the headers of every request it gets.
async function recordingServer() {
  const seen = [];
  const server = createServer((req, res) => {
    seen.push(req.headers);
    res.setHeader('content-type', 'text/html');
    res.end('<!doctype html><title>elsewhere</title>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    seen,
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        // The browser keeps its connection for later; the test is done with it.
        server.closeAllConnections();
      }),
  };
}

test('another local server visited by the same browser receives no token', async () => {
  const { page, program } = s;
  // The interface is up and has used its token.
  await page.waitForFunction(() => document.documentElement.dataset.orvEvents === 'open');
  const other = await recordingServer();
  const tab = await page.context().newPage();
  try {
    await tab.goto(other.url);
    await tab.evaluate(async (url) => (await fetch(url, { credentials: 'include' })).status, `${other.url}probe`);
  } finally {
    await tab.close();
    await other.close();
  }
  assert.ok(other.seen.length >= 2, `only ${other.seen.length} requests reached the other server`);
  for (const headers of other.seen) {
    const sent = JSON.stringify(headers);
    assert.ok(!sent.includes('orv_token'), sent);
    assert.ok(!sent.includes(program.token), sent);
  }
  assert.deepEqual(await page.context().cookies(program.origin), []);
});

test('a reload of the page keeps its commands and its event stream', async () => {
  const { page } = s;
  // The reload's URL has no token any more: the tab's own copy must carry the page's commands.
  assert.equal(new URL(page.url()).search, '');
  const invoked = page.waitForResponse((r) => new URL(r.url()).pathname === '/invoke');
  await page.reload();
  assert.equal((await invoked).status(), 200);
  await page.getByRole('navigation', { name: 'Main' }).waitFor();
  await page.waitForFunction(() => document.documentElement.dataset.orvEvents === 'open');
});
