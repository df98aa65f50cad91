// The page around the game: its messages when the browser lacks what the
// game needs or the address asks for the test's clock, the rotate notice in portrait, the offline second visit, and
// the home-screen manifest with its icons.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { newProfile, openBrowser, outDir, removeProfile, startServer, status, waitForStatus } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server?.stop();
});

// One browser on a fresh profile for the length of `body`.
async function withBrowser(screen, body) {
  const profile = newProfile();
  const browser = await openBrowser(profile, screen);
  try {
    return await body(browser.page, browser.context);
  } finally {
    await browser.context.close().catch(() => {});
    removeProfile(profile);
  }
}

const LAPTOP = { viewport: { width: 1366, height: 768 } };

test('a browser without WebAssembly or WebGL gets a message, not a blank page', async () => {
  const cases = [
    { lacks: 'WebAssembly', script: () => delete window.WebAssembly },
    {
      lacks: 'WebGL',
      script: () => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
        };
      },
    },
  ];
  for (const { lacks, script } of cases) {
    await withBrowser(LAPTOP, async (page) => {
      await page.addInitScript(script);
      await page.goto(server.url);
      await page.waitForSelector('body[data-phase="stopped"]', { timeout: 10000 });
      const text = await page.locator('#message').innerText();
      assert.match(text, new RegExp(lacks), lacks);
      assert.equal(await page.locator('#message').isVisible(), true, lacks);
      assert.equal(await page.locator('#loading').isVisible(), false, lacks);
      // The game was never started.
      assert.equal(await page.evaluate(() => typeof window.tellarune), 'undefined', lacks);
    });
  }
});

test("the test's steady clock is refused outside the bot's play", async () => {
  const cases = [
    { query: '?clock=steady', says: /only with \?autoplay/ },
    { query: '?clock=fast&autoplay', says: /takes only steady/ },
    { query: '?clock=steady&autoplay&headless', says: /cannot be combined/ },
  ];
  for (const { query, says } of cases) {
    await withBrowser(LAPTOP, async (page) => {
      await page.goto(server.url + query);
      await page.waitForSelector('body[data-phase="stopped"]', { timeout: 60000 });
      assert.match(await page.locator('#message').innerText(), says, query);
    });
  }
});

test('held upright, a phone is asked to rotate; turned, it plays', async () => {
  const phoneUpright = { viewport: { width: 360, height: 800 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
  await withBrowser(phoneUpright, async (page) => {
    await page.goto(server.url);
    const upright = await waitForStatus(page, 'the title screen', (s) => s.scene === 'menu', 240);
    // Launched upright, the game still takes the landscape frame of this screen.
    assert.deepEqual([upright.frameWidth, upright.frameHeight], [2400, 1080]);
    assert.equal(await page.locator('#rotate').isVisible(), true);
    assert.match(await page.locator('#rotate').innerText(), /Rotate your phone/);
    mkdirSync(outDir, { recursive: true });
    await page.screenshot({ path: path.join(outDir, 'phone-portrait.png') });
    const hasBackground = await page.evaluate(() => typeof window.tellarune.setBackground === 'function');
    if (hasBackground) assert.equal(upright.background, true, 'the game waits behind the notice');

    await page.setViewportSize({ width: 800, height: 360 });
    await page.waitForTimeout(300);
    assert.equal(await page.locator('#rotate').isVisible(), false);
    if (hasBackground) await waitForStatus(page, 'the return from the notice', (s) => !s.background, 5);
  });
});

test('a second visit plays offline from the service worker', async () => {
  const small = { viewport: { width: 683, height: 384 } }; // the iphone art, the smallest
  await withBrowser(small, async (page, context) => {
    await page.goto(server.url);
    const first = await waitForStatus(page, 'the title screen', (s) => s.scene === 'menu', 240);
    assert.equal(first.folder, 'iphone');
    // The worker keeps the shell and every file of the folder in use.
    const expected = await page.evaluate(async (folder) => {
      const list = await (await fetch('assets/manifest.json')).json();
      return list[folder].files.length;
    }, first.folder);
    const end = Date.now() + 30000;
    let kept = { art: 0, total: 0 };
    while (Date.now() < end) {
      kept = await page.evaluate(async (folder) => {
        const names = (await caches.keys()).filter((n) => n.startsWith('tellarune-'));
        if (names.length !== 1) return { art: -names.length, total: 0 };
        const keys = await (await caches.open(names[0])).keys();
        return { art: keys.filter((r) => r.url.includes(`/assets/${folder}/`)).length, total: keys.length };
      }, first.folder);
      if (kept.art === expected) break;
      await page.waitForTimeout(250);
    }
    assert.equal(kept.art, expected, `art files kept for offline play: ${JSON.stringify(kept)}`);

    await context.setOffline(true);
    await page.reload();
    const offline = await waitForStatus(page, 'the title screen offline', (s) => s.scene === 'menu', 240);
    assert.equal(offline.folder, 'iphone');
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    assert.equal(await page.locator('#message').isVisible(), false);
    const drawn = (await status(page)).framesDrawn;
    await page.waitForTimeout(500);
    assert.ok((await status(page)).framesDrawn > drawn, 'the title screen goes on drawing offline');
  });
});

// Width and height from a PNG's header.
function pngSize(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (!signature.every((b, i) => bytes[i] === b)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset);
  return `${view.getUint32(16)}x${view.getUint32(20)}`;
}

test('the manifest starts the game full screen in landscape, with icons that exist', async () => {
  const manifest = await (await fetch(new URL('manifest.webmanifest', server.url))).json();
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512'));
  assert.ok(manifest.icons.some((i) => i.sizes === '192x192'));
  const html = await (await fetch(server.url)).text();
  const appleIcon = /rel="apple-touch-icon" href="([^"]+)"/.exec(html)[1];
  const icons = [...manifest.icons, { src: appleIcon, sizes: '180x180' }];
  for (const icon of icons) {
    const res = await fetch(new URL(icon.src, server.url));
    assert.equal(res.status, 200, icon.src);
    assert.equal(res.headers.get('content-type'), 'image/png', icon.src);
    assert.equal(pngSize(new Uint8Array(await res.arrayBuffer())), icon.sizes, icon.src);
  }
  const worker = await fetch(new URL('sw.js', server.url));
  assert.equal(worker.status, 200);
  assert.doesNotMatch(await worker.text(), /@TELLARUNE_WEB_VERSION@/, 'the worker carries the build version');
});
