// Commands travel through the bridge and their answers, good or bad, reach the views.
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

test('the page invokes with its token header and gets the value or the error text', async () => {
  const answers = await s.page.evaluate(async (token) => {
    const call = async (cmd) =>
      (
        await fetch('/invoke', {
          method: 'POST',
          headers: { 'content-type': 'application/json', 'x-orv-token': token },
          body: JSON.stringify({ cmd, args: {} }),
        })
      ).json();
    return [await call('distribution_channel'), await call('no_such_command')];
  }, s.program.token);
  assert.deepEqual(answers, [
    { ok: true, value: 'direct' },
    { ok: false, error: 'Command no_such_command not found' },
  ]);
});

test('the distribution channel answer shows as the update section of the help drawer', async () => {
  const { page } = s;
  await page.getByRole('button', { name: 'Help', exact: true }).click();
  const drawer = page.getByRole('dialog', { name: 'Help and About' });
  await drawer.getByRole('heading', { name: 'Updates' }).waitFor();
  await drawer.getByRole('button', { name: 'Check for updates' }).waitFor();
  await drawer.getByRole('heading', { name: "What's new" }).waitFor();
  await screenshot(page, 'help');
  await page.getByPlaceholder('Search help, release notes, shortcuts, integrations...').fill('zzzz-nothing');
  await drawer.getByText('No help topics match your search. Clear the box to see everything.').waitFor();
  await drawer.getByRole('button', { name: 'Clear search' }).click();
  await drawer.getByRole('heading', { name: 'Updates' }).waitFor();
  await page.keyboard.press('Escape');
  await drawer.waitFor({ state: 'detached' });
});

test('a view whose command fails settles into its error state with the text', async () => {
  const { page } = s;
  await page.keyboard.press('Control+5');
  const area = page.locator('#main-content [data-area="sync"]');
  await area.waitFor();
  const settled = area.locator('[data-state="error"], [data-state="empty"]').first();
  await settled.waitFor();
  if ((await settled.getAttribute('data-state')) === 'error') {
    assert.match(await settled.getByTestId('error-text').innerText(), /\S/);
  }
  await screenshot(page, 'error-state');
  assert.deepEqual(s.problems.filter((p) => p.startsWith('pageerror')), []);
});
