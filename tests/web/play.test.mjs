// The built page played in headless chromium with touch, on a laptop screen
// and on a phone: title, a run to its crash, Replay, the best score kept
// across a reload and a browser restart, the television repaired by shaking,
// and a run paused while the page is hidden. The phone's run also leaves
// screenshots of the title, the run and the game-over panel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import {
  SCREENS,
  collectConsole,
  newProfile,
  openBrowser,
  outDir,
  removeProfile,
  setPageHidden,
  shake,
  startServer,
  status,
  tapButton,
  waitForStatus,
} from './harness.mjs';

// The runner-only bot: it jumps, but leaves every button and every shake to
// the test.
const QUERY = '?autoplay=runner&seed=7';

// Each screen: its launch frame in device pixels and the art folder that
// frame's height picks.
const CASES = [
  { name: 'laptop', screen: SCREENS.laptop, frame: [1366, 768], folder: 'ipad', shots: false },
  { name: 'phone', screen: SCREENS.phone, frame: [2400, 1080], folder: 'ipadhd', shots: true },
];

async function screenshot(page, name) {
  mkdirSync(outDir, { recursive: true });
  await page.screenshot({ path: path.join(outDir, `${name}.png`) });
}

async function framesAdvance(page) {
  const before = await status(page);
  await page.waitForTimeout(500);
  const after = await status(page);
  return { stepped: after.frame - before.frame, drawn: after.framesDrawn - before.framesDrawn };
}

// Plays from the title screen into a run of play (Replay when the bot
// crashes before `until` holds).
async function playUntil(page, what, until, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await waitForStatus(page, what, (x) => until(x) || x.state === 'game_over', (end - Date.now()) / 1000);
    if (until(s)) return s;
    await page.waitForTimeout(2500); // the panel comes up 2 s after the crash
    await tapButton(page, 'replay');
    await waitForStatus(page, 'a new countdown', (x) => x.state === 'countdown', 10);
  }
}

async function playOn(server, { name, screen, frame, folder, shots }) {
  const profile = newProfile();
  let browser = await openBrowser(profile, screen);
  let page = browser.page;
  const log = collectConsole(page);
  try {
    await page.goto(server.url + QUERY);
    const title = await waitForStatus(page, 'the title screen', (s) => s.scene === 'menu', 90);
    assert.deepEqual([title.frameWidth, title.frameHeight], frame, 'launch frame in device pixels');
    assert.equal(title.folder, folder);
    await page.waitForTimeout(1500); // the fade into the title is over
    if (shots) await screenshot(page, `${name}-title`);

    // Play, and the bot plays the run to its crash.
    await tapButton(page, 'play');
    await waitForStatus(page, 'the run', (s) => s.scene === 'game' && s.state === 'playing', 30);
    if (shots) {
      await page.waitForTimeout(3000);
      await screenshot(page, `${name}-run`);
    }
    const crash = await waitForStatus(page, 'a crash', (s) => s.state === 'game_over', 300);
    assert.ok(crash.score > 0, `the run scored: ${JSON.stringify(crash)}`);
    assert.equal(crash.best, Math.max(title.best, crash.score), 'the best score after the run');
    await page.waitForTimeout(2500); // the panel comes up 2 s after the crash
    if (shots) await screenshot(page, `${name}-game-over`);
    const drawing = await framesAdvance(page);
    assert.ok(drawing.drawn >= 10, `frames are drawn on the game-over panel: ${JSON.stringify(drawing)}`);

    // Replay: a new countdown in the same scene, the best score kept.
    const beforeReplay = await status(page);
    await tapButton(page, 'replay');
    const replay = await waitForStatus(page, 'the countdown after Replay', (s) => s.state === 'countdown', 10);
    assert.equal(replay.score, 0);
    assert.equal(replay.best, crash.best);
    assert.ok(replay.framesDrawn > beforeReplay.framesDrawn);
    assert.ok(replay.framesDrawn >= replay.frame * 0.9, `most stepped frames are drawn: ${JSON.stringify(replay)}`);

    // The best score survives a reload and a restart of the browser.
    await page.reload();
    const reloaded = await waitForStatus(page, 'the title screen after a reload', (s) => s.scene === 'menu', 90);
    assert.equal(reloaded.best, crash.best, 'best score after a reload');
    await browser.context.close();
    browser = await openBrowser(profile, screen);
    page = browser.page;
    page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
    await page.goto(server.url + QUERY);
    const restarted = await waitForStatus(page, 'the title screen after a restart', (s) => s.scene === 'menu', 90);
    assert.equal(restarted.best, crash.best, 'best score after the browser restarted');

    // The television breaks 40 s into a run; shaking the phone repairs it.
    await page.waitForTimeout(1500);
    await tapButton(page, 'play');
    const broken = await playUntil(page, 'the television breaking', (s) => s.malfunction && s.state === 'playing', 120);
    assert.equal(broken.paused, false);
    await shake(page);
    const repaired = await waitForStatus(page, 'the repair', (s) => !s.malfunction, 3);
    assert.equal(repaired.scene, 'game');

    // A hidden page pauses the run; shown again, the pause menu waits.
    const playing = await playUntil(page, 'play after the repair', (s) => s.state === 'playing' && !s.paused, 30);
    assert.equal(playing.paused, false);
    await setPageHidden(page, true);
    const hidden = await waitForStatus(page, 'the pause while hidden', (s) => s.background && s.paused, 5);
    await page.waitForTimeout(500);
    assert.equal((await status(page)).frame, hidden.frame, 'no frame is stepped while hidden');
    await setPageHidden(page, false);
    const back = await waitForStatus(page, 'the return', (s) => !s.background, 5);
    assert.equal(back.paused, true, 'the run stays paused until Resume');
    assert.equal(back.state, 'playing');
    await tapButton(page, 'resume');
    await waitForStatus(page, 'the resumed run', (s) => !s.paused, 5);
  } catch (error) {
    error.message += `\n--- ${name}: the page's last console lines ---\n${log.slice(-40).join('\n')}`;
    throw error;
  } finally {
    await browser.context.close().catch(() => {});
    removeProfile(profile);
  }
}

test('the page plays on a laptop screen and on a phone', async (t) => {
  const server = await startServer();
  try {
    for (const c of CASES) {
      await t.test(c.name, () => playOn(server, c));
    }
  } finally {
    await server.stop();
  }
});
