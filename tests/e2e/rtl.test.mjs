// The interface languages: Arabic and Hebrew turn the page right to left.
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

const root = (page) => page.evaluate(() => ({ lang: document.documentElement.lang, dir: document.documentElement.dir }));

test('choosing Arabic turns the page right to left and translates the appearance texts', async () => {
  const { page } = s;
  await page.keyboard.press('Control+9');
  const card = page.getByTestId('appearance-card');
  await card.waitFor();
  await card.getByTestId('locale-select').selectOption('ar');
  await page.waitForFunction(() => document.documentElement.dir === 'rtl');
  assert.deepEqual(await root(page), { lang: 'ar', dir: 'rtl' });
  await card.getByRole('heading', { name: 'المظهر' }).waitFor();
  // The rail now sits on the right-hand side of the window.
  const rail = await page.getByRole('navigation', { name: 'Main' }).boundingBox();
  assert.ok(rail.x > 700, `rail at x=${rail.x}`);
  assert.equal(await page.locator('a.skip-to-content').innerText(), 'انتقل إلى المحتوى الرئيسي');
  await screenshot(page, 'settings-ar');
});

test('back to English restores left to right', async () => {
  const { page } = s;
  await page.getByTestId('locale-select').selectOption('en');
  await page.waitForFunction(() => document.documentElement.dir === 'ltr');
  assert.deepEqual(await root(page), { lang: 'en', dir: 'ltr' });
  await page.getByTestId('appearance-card').getByRole('heading', { name: 'Appearance' }).waitFor();
});
