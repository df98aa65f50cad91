// The built page played in headless chromium with touch, on a laptop screen
// and on a phone: title, a run to its crash (paused while the page is hidden,
// its television repaired by shaking), Replay, and the best score kept
// across a reload and a browser restart. The phone's run also leaves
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
  pressButton,
  waitForButton,
  waitForStatus,
} from './harness.mjs';

// The runner-only bot: it jumps, but leaves every button and every shake to
// the test. The steady clock steps the game in 1/60 s frames at the wall
// clock's pace whatever the browser's frame rate, so that the phone's slow
// software drawing plays the same game as the laptop's; on this seed the
// bot's first run lasts past the television's breakdown (40 s into a run),
// so that one run shows the crash and the repair.
const QUERY = '?autoplay=runner&seed=31&clock=steady';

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

// What the game did over `ms` of wall time: frames stepped, frames drawn,
// and animation frames that stepped the game.
async function framesAdvance(page, ms) {
  const before = await status(page);
  await page.waitForTimeout(ms);
  const after = await status(page);
  return {
    stepped: after.frame - before.frame,
    drawn: after.framesDrawn - before.framesDrawn,
    animationFrames: after.steadyFrames - before.steadyFrames,
  };
}

// A hidden page pauses the run in play; shown again, the pause menu waits
// until Resume.
async function checkHiddenPause(page) {
  const playing = await waitForStatus(page, 'play', (s) => s.state === 'playing' && !s.paused, 60);
  assert.equal(playing.scene, 'game');
  await setPageHidden(page, true);
  const hidden = await waitForStatus(page, 'the pause while hidden', (s) => s.background && s.paused, 15);
  await page.waitForTimeout(1000);
  const later = await status(page);
  assert.equal(later.framesDrawn, hidden.framesDrawn, 'nothing is drawn while hidden');
  assert.equal(later.score, hidden.score, 'the run stands still while hidden');
  await setPageHidden(page, false);
  const back = await waitForStatus(page, 'the return', (s) => !s.background, 15);
  assert.equal(back.paused, true, 'the run stays paused until Resume');
  assert.equal(back.state, 'playing');
  await pressButton(page, 'resume', (s) => !s.paused, 'the resumed run');
}

// Waits for the television to break in the run in play and shakes the phone
// (it stays broken, its static flickering on and off, until shaken). True
// when it was repaired; false when the run ended first.
async function repairTelevision(page) {
  const broken = await waitForStatus(
    page,
    'the television breaking or a crash',
    (s) => (s.tvBroken && s.state === 'playing') || s.state === 'game_over',
    300
  );
  if (broken.state !== 'playing') return false;
  assert.equal(broken.paused, false);
  await page.waitForTimeout(300);
  const unshaken = await status(page);
  if (unshaken.state !== 'playing') return false;
  assert.equal(unshaken.tvBroken, true, 'it stays broken until shaken');
  await shake(page);
  const after = await waitForStatus(page, 'the repair', (s) => !s.tvBroken || s.state !== 'playing', 10);
  return after.state === 'playing' && !after.tvBroken;
}

async function playOn(server, { name, screen, frame, folder, shots }) {
  const profile = newProfile();
  let browser = await openBrowser(profile, screen);
  let page = browser.page;
  const log = collectConsole(page);
  try {
    await page.goto(server.url + QUERY);
    const title = await waitForStatus(page, 'the title screen', (s) => s.scene === 'menu', 240);
    assert.deepEqual([title.frameWidth, title.frameHeight], frame, 'launch frame in device pixels');
    assert.equal(title.folder, folder);
    await waitForButton(page, 'play');
    await page.waitForTimeout(1000); // the fade into the title is over
    if (shots) await screenshot(page, `${name}-title`);

    // Play; the bot plays the run to its crash, the test hides the page
    // early in it and shakes the phone when the television breaks.
    await pressButton(page, 'play', (s) => s.scene !== 'menu', 'the way into a run');
    await waitForStatus(page, 'the run', (s) => s.scene === 'game' && s.state === 'playing', 120);
    if (shots) {
      // Past the countdown's "GO!", with the score shown.
      await waitForStatus(page, 'points in the run', (s) => s.score > 0 || s.state !== 'playing', 120);
      await page.waitForTimeout(1000);
      await screenshot(page, `${name}-run`);
    }
    await checkHiddenPause(page);
    let repaired = await repairTelevision(page);
    const crash = await waitForStatus(page, 'a crash', (s) => s.state === 'game_over', 600);
    assert.ok(crash.score > 0, `the run scored: ${JSON.stringify(crash)}`);
    assert.equal(crash.best, Math.max(title.best, crash.score), "the run's last points are in the best score");
    await waitForButton(page, 'replay'); // the panel comes up 2 s after the crash
    await page.waitForTimeout(1000); // its particles have spread
    if (shots) await screenshot(page, `${name}-game-over`);
    const drawing = await framesAdvance(page, 2000);
    // A busy machine's swiftshader may draw only a few frames a second;
    // each animation frame that steps the game draws once.
    assert.ok(drawing.drawn >= 2, `frames are drawn on the game-over panel: ${JSON.stringify(drawing)}`);
    assert.equal(drawing.drawn, drawing.animationFrames, `one picture per animation frame: ${JSON.stringify(drawing)}`);
    assert.ok(drawing.stepped >= drawing.drawn, `every drawn frame was stepped: ${JSON.stringify(drawing)}`);

    // Replay: a new countdown in the same scene, the best score kept.
    const beforeReplay = await status(page);
    const replay = await pressButton(page, 'replay', (s) => s.state === 'countdown', 'the countdown after Replay');
    assert.equal(replay.score, 0);
    assert.equal(replay.best, crash.best);
    assert.ok(replay.framesDrawn > beforeReplay.framesDrawn);

    // The best score survives a reload and a restart of the browser.
    await page.reload();
    const reloaded = await waitForStatus(page, 'the title screen after a reload', (s) => s.scene === 'menu', 240);
    assert.equal(reloaded.best, crash.best, 'best score after a reload');
    await browser.context.close();
    browser = await openBrowser(profile, screen);
    page = browser.page;
    page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
    await page.goto(server.url + QUERY);
    const restarted = await waitForStatus(page, 'the title screen after a restart', (s) => s.scene === 'menu', 240);
    assert.equal(restarted.best, crash.best, 'best score after the browser restarted');

    // When the first run ended before its television broke, further runs
    // until one does (each run it lasts into breaks it at 40 s).
    if (!repaired) {
      console.log(`# ${name}: the first run ended before its television broke; playing on`);
      await pressButton(page, 'play', (s) => s.scene !== 'menu', 'the way into a run');
      for (let attempt = 1; !repaired; attempt++) {
        assert.ok(attempt <= 10, 'ten runs ended before their television broke');
        repaired = await repairTelevision(page);
        if (!repaired) {
          await waitForStatus(page, 'the crash', (s) => s.state === 'game_over', 600);
          await pressButton(page, 'replay', (s) => s.state === 'countdown', 'a new countdown');
        }
      }
    }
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
    // TELLARUNE_WEB_SCREENS=phone plays one screen only (while working on it).
    const only = process.env.TELLARUNE_WEB_SCREENS?.split(',');
    for (const c of CASES.filter((x) => !only || only.includes(x.name))) {
      await t.test(c.name, () => playOn(server, c));
    }
  } finally {
    await server.stop();
  }
});
