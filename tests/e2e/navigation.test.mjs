// Moving between the areas by the rail and by Ctrl+1..9.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { screenshot, session } from './support/harness.mjs';

const ROUTES = ['home', 'fleet', 'workbench', 'inbox', 'sync', 'insights', 'studio', 'extensions', 'settings'];
const LABELS = ['Home', 'Fleet', 'Workbench', 'Inbox', 'Sync', 'Insights', 'Studio', 'Extensions', 'Settings'];

let s;
before(async () => {
  s = await session();
});
after(async () => {
  await s?.close();
});

const currentArea = (page) => page.locator('#main-content [data-area]').first().getAttribute('data-area');

test('every rail button opens its area, which settles into content, empty or error', async () => {
  const { page } = s;
  for (const [i, route] of ROUTES.entries()) {
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: LABELS[i], exact: true }).click();
    await page.locator(`#main-content [data-area="${route}"]`).waitFor();
    assert.equal(
      await page.getByRole('navigation', { name: 'Main' }).locator('[aria-current="page"]').getAttribute('data-route'),
      route,
    );
    // No view stays blank: each one ends in content, an empty state or an error state.
    await page.waitForFunction(() => !document.querySelector('#main-content [data-state="loading"]'));
    assert.ok((await page.locator('#main-content').innerText()).trim().length > 0, `${route} is blank`);
    await screenshot(page, `area-${route}`);
  }
  assert.deepEqual(s.problems.filter((p) => p.startsWith('pageerror')), []);
});

test('Ctrl+1..9 reach the nine routes in order', async () => {
  const { page } = s;
  await page.locator('#main-content').click({ position: { x: 5, y: 5 } });
  for (let n = 9; n >= 1; n--) {
    await page.keyboard.press(`Control+${n}`);
    await page.locator(`#main-content [data-area="${ROUTES[n - 1]}"]`).waitFor();
    assert.equal(await currentArea(page), ROUTES[n - 1]);
  }
});

test('Ctrl+digits typed into the filter box leave the route alone', async () => {
  const { page } = s;
  await page.keyboard.press('Control+2');
  await page.locator('#main-content [data-area="fleet"]').waitFor();
  await page.getByRole('textbox', { name: 'Filter repositories' }).click();
  await page.keyboard.press('Control+5');
  assert.equal(await currentArea(page), 'fleet');
});

test('the Workbench without a repository offers the way to Fleet', async () => {
  const { page } = s;
  await page.locator('#main-content').click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('Control+3');
  await page.getByText('No repo open').waitFor();
  await page.getByRole('button', { name: 'Open Fleet' }).click();
  await page.locator('#main-content [data-area="fleet"]').waitFor();
});
