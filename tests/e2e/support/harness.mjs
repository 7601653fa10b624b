// Drives the real program: `orvane --headless` on a temporary home, and Debian's chromium
// through playwright-core, with a fresh profile per test file.
import { spawn } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const sourceRoot = resolve(here, '../../..');
// playwright-core is a dependency of the interface's own packages.
const require = createRequire(join(sourceRoot, 'ui', 'package.json'));
const { chromium } = require('playwright-core');

export const PROGRAM = process.env.ORV_PROGRAM || join(sourceRoot, 'build', 'app', 'orvane');
export const SCREENSHOTS = process.env.ORV_SCREENSHOT_DIR || join(sourceRoot, 'build', 'screenshots');
const CHROMIUM = process.env.ORV_CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--no-first-run',
];
// How long to wait for the program to come up; a limit on waiting, not a measurement.
const START_LIMIT_MS = 60_000;

function testHome() {
  const root = mkdtempSync(join(tmpdir(), 'orv-e2e-'));
  const env = {
    ...process.env,
    ORV_HOME: root,
    HOME: join(root, 'home'),
    XDG_CONFIG_HOME: join(root, 'config'),
    XDG_DATA_HOME: join(root, 'data'),
    XDG_CACHE_HOME: join(root, 'cache'),
    XDG_RUNTIME_DIR: join(root, 'run'),
    // No test asks the real update service.
    ORV_UPDATER_ENDPOINTS: '',
  };
  for (const d of ['home', 'config', 'data', 'cache', 'run']) mkdirSync(join(root, d), { recursive: true });
  chmodSync(join(root, 'run'), 0o700);
  return { root, env };
}

function waitForUrl(child) {
  return new Promise((resolvePromise, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => reject(new Error(`no URL line within the start limit\nstdout: ${out}\nstderr: ${err}`)), START_LIMIT_MS);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /Orvane is serving its interface at (\S+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolvePromise(m[1]);
      }
    });
    child.stderr.on('data', (chunk) => (err += chunk));
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the program ended (${code}) before serving\nstdout: ${out}\nstderr: ${err}`));
    });
  });
}

export async function startProgram() {
  const { root, env } = testHome();
  const child = spawn(PROGRAM, ['--headless'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const url = await waitForUrl(child);
  const exited = new Promise((r) => child.on('exit', r));
  return {
    url,
    origin: new URL(url).origin,
    token: new URL(url).searchParams.get('token'),
    env,
    // A second start with the same home hands its arguments to this one and ends.
    secondStart(args) {
      return new Promise((resolvePromise, reject) => {
        const second = spawn(PROGRAM, args, { env, stdio: 'ignore' });
        second.on('error', reject);
        second.on('exit', (code) => resolvePromise(code));
      });
    },
    async stop() {
      if (child.exitCode === null) child.kill('SIGTERM');
      await exited;
      rmSync(root, { recursive: true, force: true });
    },
  };
}

export async function openBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'orv-e2e-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 1400, height: 900 },
  });
  const page = context.pages()[0] ?? (await context.newPage());
  // Transitions cut to nothing, so screenshots show settled states.
  await page.emulateMedia({ reducedMotion: 'reduce' });
  const problems = [];
  page.on('pageerror', (e) => problems.push(`pageerror: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' && !/Failed to load resource: the server responded with a status of (4|5)\d\d/.test(m.text()))
      problems.push(`console: ${m.text()}`);
  });
  return {
    page,
    problems,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Program, browser and page opened on the program's URL with the frame (or the first-run
// wizard, skipped) on screen.
export async function session() {
  const program = await startProgram();
  let browser;
  try {
    browser = await openBrowser();
    const response = await browser.page.goto(program.url);
    await enterFrame(browser.page);
    return {
      program,
      page: browser.page,
      problems: browser.problems,
      response,
      async close() {
        await browser.close();
        await program.stop();
      },
    };
  } catch (e) {
    await browser?.close();
    await program.stop();
    throw e;
  }
}

export async function enterFrame(page) {
  const rail = page.getByRole('navigation', { name: 'Main' });
  const skip = page.getByRole('button', { name: 'Skip for now' });
  await rail.or(skip).first().waitFor();
  if (await skip.isVisible()) {
    await skip.click();
    await rail.waitFor();
  }
}

export async function screenshot(page, name) {
  mkdirSync(SCREENSHOTS, { recursive: true });
  await page.screenshot({ path: join(SCREENSHOTS, `${name}.png`) });
}
