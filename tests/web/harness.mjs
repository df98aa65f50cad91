// What the browser tests share: the local server, Debian's chromium driven
// through playwright-core (never a downloaded browser), and the page's
// window.tellarune read-outs.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '..', '..');

// The built site (cmake --build --preset web) and where the test writes its
// screenshots; the CTest entry passes both.
export const siteDir = path.resolve(process.env.TELLARUNE_WEB_SITE ?? path.join(repo, 'build/web/site'));
export const outDir = path.resolve(process.env.TELLARUNE_WEB_OUT ?? path.join(repo, 'build/web/test-output'));

export function findChromium() {
  if (process.env.CHROMIUM && existsSync(process.env.CHROMIUM)) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

// Starts scripts/web_server.mjs on a free port; resolves to { url, stop }.
export function startServer(root = siteDir) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'scripts/web_server.mjs'), '--root', root, '--port', '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let text = '';
    const timer = setTimeout(() => reject(new Error('the web server did not start within 10 s')), 10000);
    child.on('exit', (code) => reject(new Error(`the web server stopped with code ${code}`)));
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /at (http:\/\/[^\s]+)/.exec(text);
      if (found) {
        clearTimeout(timer);
        resolve({
          url: found[1],
          stop: () =>
            new Promise((done) => {
              if (child.exitCode !== null) return done();
              child.removeAllListeners('exit');
              child.on('exit', () => done());
              child.kill('SIGTERM');
            }),
        });
      }
    });
  });
}

// Headless chromium with swiftshader's WebGL and none of the background
// connections this closed network refuses, on a profile folder of the
// caller's (so that a test can close the browser and start it again on the
// same storage). Resolves to a browser context with one page.
export function browserArgs() {
  const args = [
    '--headless=new',
    '--use-gl=swiftshader',
    '--enable-unsafe-swiftshader',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // A run must not slow down because a headless window counts as covered.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

export function newProfile() {
  return mkdtempSync(path.join(os.tmpdir(), 'tellarune-chromium-'));
}

export function removeProfile(profile) {
  rmSync(profile, { recursive: true, force: true });
}

export async function openBrowser(profile, screen) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: browserArgs(),
    ...screen,
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return { context, page };
}

// The two screens the test plays on: a laptop and a 19.5:9-ish phone of
// 2400x1080 device pixels (800x360 CSS pixels at 3x), both with touch.
export const SCREENS = {
  laptop: { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1, hasTouch: true, isMobile: false },
  phone: { viewport: { width: 800, height: 360 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
};

export async function status(page) {
  return page.evaluate(() => (window.tellarune ? window.tellarune.status() : null));
}

// Polls the game's status until `test` holds; fails with the last status.
export async function waitForStatus(page, what, test, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await status(page).catch(() => null);
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`waited ${seconds} s for ${what}; last status: ${JSON.stringify(last)}`);
}

// Waits until one of the game's buttons is on screen; its rect in CSS pixels.
export async function waitForButton(page, name, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const rect = await page.evaluate((n) => window.tellarune.buttonRect(n), name).catch(() => null);
    if (rect && rect.width > 0) return rect;
    if (Date.now() > end) {
      const last = await status(page).catch(() => null);
      throw new Error(`the ${name} button did not appear within ${seconds} s; last status: ${JSON.stringify(last)}`);
    }
    await page.waitForTimeout(100);
  }
}

// A finger's tap at the middle of one of the game's buttons.
export async function tapButton(page, name) {
  const rect = await page.evaluate((n) => window.tellarune.buttonRect(n), name);
  if (!rect || !(rect.width > 0)) throw new Error(`the ${name} button is not on screen: ${JSON.stringify(rect)}`);
  await page.touchscreen.tap(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// Taps a button until the game shows it was pressed (a tap during a fade
// between screens is ignored, as it is for a player): up to three taps.
export async function pressButton(page, name, pressed, what) {
  for (let attempt = 1; ; attempt++) {
    await waitForButton(page, name);
    await tapButton(page, name);
    try {
      return await waitForStatus(page, what, pressed, 15);
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

// Shakes the phone: device-motion samples swinging one g to each side, as
// a hand does, one every `interval` ms.
export async function shake(page, samples = 14, interval = 30) {
  await page.evaluate(
    async ([count, gap]) => {
      const g = 9.80665;
      for (let i = 0; i < count; i++) {
        const x = i % 2 === 0 ? g : -g;
        window.dispatchEvent(
          new DeviceMotionEvent('devicemotion', {
            acceleration: { x, y: 0, z: 0 },
            accelerationIncludingGravity: { x, y: 0, z: g },
            rotationRate: { alpha: 0, beta: 0, gamma: 0 },
            interval: gap,
          })
        );
        await new Promise((r) => setTimeout(r, gap));
      }
    },
    [samples, interval]
  );
}

// Headless chromium never hides a page (no tab switch, no minimised
// window), so the test does what the browser does then: the document
// reports itself hidden and the events go out.
export async function setPageHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    if (h) window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
    document.dispatchEvent(new Event('visibilitychange'));
    if (!h) window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true }));
  }, hidden);
}

// Console lines of the page, kept for a failure's message.
export function collectConsole(page) {
  const lines = [];
  page.on('console', (m) => lines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  return lines;
}
