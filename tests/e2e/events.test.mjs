// An event the back end pushes reaches the interface: a second start hands over an orv://
// link, the running program emits it, and the page routes it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { session } from './support/harness.mjs';

let s;
before(async () => {
  s = await session();
});
after(async () => {
  await s?.close();
});

test('a deep link handed to a second start opens the settings screen', async () => {
  const { page, program } = s;
  await page.locator('#main-content [data-area="home"]').waitFor();
  // The page's event stream is open, so nothing the program emits from here on is missed.
  await page.waitForFunction(() => document.documentElement.dataset.orvEvents === 'open');
  assert.equal(await program.secondStart(['orv://settings']), 0);
  await page.locator('#main-content [data-area="settings"]').waitFor();
  assert.equal(
    await page.getByRole('navigation', { name: 'Main' }).locator('[aria-current="page"]').getAttribute('data-route'),
    'settings',
  );
});

test('a deep link to help opens the help drawer over the current area', async () => {
  const { page, program } = s;
  assert.equal(await program.secondStart(['orv://help']), 0);
  await page.getByRole('dialog', { name: 'Help and About' }).waitFor();
  await page.locator('#main-content [data-area="settings"]').waitFor();
});
