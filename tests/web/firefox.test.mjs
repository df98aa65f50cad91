// The built page in Firefox (Debian's firefox-esr, driven through WebDriver
// BiDi by puppeteer-core with the machine's own browser, never a downloaded
// one) on a laptop screen: the title, Play clicked with the mouse, a run
// with autoplay, the sound decoded and started without an error, and the
// best score kept in IndexedDB across a reload. Screenshots of the title and
// the run land in the test's output folder.
//
// Headless Firefox finds no GL driver on a machine without a GPU ("Exhausted
// GL driver options"), so the page would show its no-WebGL notice; under a
// virtual X display of the test's own Firefox draws WebGL with Mesa's
// software renderer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { outDir, startServer, status } from './harness.mjs';

const SCREEN = { width: 1366, height: 768 };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function findFirefox() {
  if (process.env.FIREFOX) return process.env.FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no firefox on PATH (Debian: apt-get install firefox-esr)');
}

// Starts Xvfb on a display it picks itself; resolves to { display, stop }.
function startDisplay() {
  return new Promise((resolve, reject) => {
    const child = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1400x900x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const timer = setTimeout(() => reject(new Error('Xvfb gave no display within 10 s')), 10000);
    child.on('error', (e) => reject(new Error(`cannot start Xvfb (Debian: apt-get install xvfb): ${e.message}`)));
    child.on('exit', (code) => reject(new Error(`Xvfb stopped with code ${code}`)));
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /^(\d+)\n/.exec(text);
      if (!found) return;
      clearTimeout(timer);
      child.removeAllListeners('exit');
      resolve({
        display: `:${found[1]}`,
        stop: () =>
          new Promise((done) => {
            if (child.exitCode !== null) return done();
            child.on('exit', () => done());
            child.kill('SIGTERM');
          }),
      });
    });
  });
}

// Installed before the page's own scripts: counts the page's audio contexts
// and the outcome of each sound the browser decodes for it.
function watchSound() {
  const seen = { contexts: [], decoded: 0, failed: 0 };
  window.__soundSeen = seen;
  const Original = window.AudioContext;
  if (!Original) return;
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      seen.contexts.push(this);
    }
    decodeAudioData(data, ok, failed) {
      return super.decodeAudioData(
        data,
        (buffer) => {
          seen.decoded++;
          if (ok) ok(buffer);
        },
        (error) => {
          seen.failed++;
          if (failed) failed(error);
        }
      );
    }
  };
}

async function soundSeen(page) {
  return page.evaluate(() => {
    const s = window.__soundSeen;
    return s && { contexts: s.contexts.map((c) => c.state), decoded: s.decoded, failed: s.failed };
  });
}

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await status(page).catch(() => null);
    if (last && test(last)) return last;
    await sleep(100);
  }
  throw new Error(`waited ${seconds} s for ${what}; last status: ${JSON.stringify(last)}`);
}

// Waits until one of the game's buttons is on screen; its rect in CSS pixels.
async function waitForButton(page, name, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const rect = await page.evaluate((n) => window.tellarune.buttonRect(n), name).catch(() => null);
    if (rect && rect.width > 0) return rect;
    if (Date.now() > end) throw new Error(`the ${name} button did not appear within ${seconds} s`);
    await sleep(100);
  }
}

// Clicks a button until the game shows it was pressed (a click during a
// fade is ignored, as it is for a player): up to three clicks.
async function clickButton(page, name, pressed, what) {
  for (let attempt = 1; ; attempt++) {
    const rect = await waitForButton(page, name);
    await page.mouse.click(rect.x + rect.width / 2, rect.y + rect.height / 2);
    try {
      return await waitFor(page, what, pressed, 10);
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

async function screenshot(page, name) {
  mkdirSync(outDir, { recursive: true });
  await page.screenshot({ path: path.join(outDir, `${name}.png`) });
}

test('the page plays in Firefox', async () => {
  const server = await startServer();
  const screen = await startDisplay();
  const profile = mkdtempSync(path.join(os.tmpdir(), 'tellarune-firefox-'));
  const log = [];
  let browser = null;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: findFirefox(),
      headless: false,
      userDataDir: profile,
      env: { ...process.env, DISPLAY: screen.display },
      defaultViewport: SCREEN,
      // A machine without a sound card gives Firefox no audio output, and
      // an audio context then never starts; Firefox's own stand-in output
      // plays instead (as headless Chromium's fake audio device does).
      extraPrefsFirefox: { 'media.cubeb.force_mock_context': true },
    });
    const page = await browser.newPage();
    page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
    await page.evaluateOnNewDocument(watchSound);

    // The title, on the real clock; the bot only jumps and leaves Play to us.
    await page.goto(server.url + '?autoplay=runner&seed=7');
    const title = await waitFor(page, 'the title screen', (s) => s.scene === 'menu', 120);
    assert.deepEqual([title.frameWidth, title.frameHeight], [SCREEN.width, SCREEN.height]);
    assert.equal(title.folder, 'ipad');
    await waitForButton(page, 'play');
    await sleep(1500); // the fade into the title is over
    await screenshot(page, 'firefox-title');

    // The mouse's click is Play, and the page's first gesture starts the sound.
    await clickButton(page, 'play', (s) => s.scene !== 'menu', 'the way into a run');
    const run = await waitFor(page, 'points in the run', (s) => s.scene === 'game' && s.score > 0, 120);
    await sleep(500);
    const later = await status(page);
    assert.ok(later.framesDrawn > run.framesDrawn, `frames are drawn: ${JSON.stringify([run, later])}`);
    await screenshot(page, 'firefox-run');
    const sound = await soundSeen(page);
    assert.ok(sound && sound.contexts.length > 0, `the page made an audio context: ${JSON.stringify(sound)}`);
    assert.ok(sound.contexts.includes('running'), `the sound started: ${JSON.stringify(sound)}`);
    assert.ok(sound.decoded > 0, `the browser decoded the game's sounds: ${JSON.stringify(sound)}`);
    assert.equal(sound.failed, 0, `no sound failed to decode: ${JSON.stringify(sound)}`);

    // The best score in IndexedDB: the bot plays on the flat-out clock until
    // it beats the table's top score, then the page reloads.
    await page.goto(server.url + '?autoplay&seed=7&headless');
    const first = await waitFor(page, 'the first status', (s) => s.best > 0, 60);
    const beaten = await waitFor(page, 'a new best score', (s) => s.best > first.best, 120);
    await page.reload();
    const reloaded = await waitFor(page, 'the game after the reload', (s) => s.best > 0, 60);
    assert.ok(reloaded.best >= beaten.best, `best ${reloaded.best} after the reload, ${beaten.best} before`);

    const errors = log.filter((line) => /^(error|pageerror)/.test(line));
    assert.deepEqual(errors, [], 'no errors on the console');
  } catch (error) {
    error.message += `\n--- the page's last console lines ---\n${log.slice(-40).join('\n')}`;
    throw error;
  } finally {
    if (browser) await browser.close().catch(() => {});
    await screen.stop();
    await server.stop();
    rmSync(profile, { recursive: true, force: true });
  }
});
