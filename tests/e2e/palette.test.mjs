// The command palette opens from the keyboard and runs what is chosen.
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

test('Ctrl+K opens the palette, a query narrows it and Enter runs the entry', async () => {
  const { page } = s;
  await page.keyboard.press('Control+k');
  const palette = page.getByRole('dialog', { name: 'Command palette' });
  await palette.waitFor();
  assert.equal(await palette.getByRole('combobox').evaluate((el) => el === document.activeElement), true);
  await screenshot(page, 'palette');
  await page.keyboard.type('insights');
  assert.deepEqual(await palette.getByRole('option').allInnerTexts(), ['Open Insights\nCtrl+6']);
  await page.keyboard.press('Enter');
  await palette.waitFor({ state: 'detached' });
  await page.locator('#main-content [data-area="insights"]').waitFor();
});

test('the arrows move the highlight and Escape closes without running anything', async () => {
  const { page } = s;
  await page.getByRole('button', { name: 'Command palette (Ctrl+K)' }).click();
  const palette = page.getByRole('dialog', { name: 'Command palette' });
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await palette.locator('[aria-selected="true"]').innerText(), 'Open Workbench\nCtrl+3');
  await page.keyboard.press('Escape');
  await palette.waitFor({ state: 'detached' });
  await page.locator('#main-content [data-area="insights"]').waitFor();
});
