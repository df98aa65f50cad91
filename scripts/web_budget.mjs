#!/usr/bin/env node
// Measures the web build's budgets and writes them into README.md's web
// performance block (between its marker comments):
//   - what the page downloads before the title screen shows, gzip: the
//     module (wasm and script) and the art folder, for each folder, from the
//     files themselves and as the browser counted it on 127.0.0.1;
//   - the first frame's time after the page's start, on a first and on a
//     second (offline-cached) visit;
//   - the frame's CPU time in headless chromium at 1366x768 from the
//     browser's own trace, beside the desktop program's for the same screen.
//
//   node scripts/web_budget.mjs --site DIR --desktop PROGRAM [--runs N] [--no-readme]
//
// scripts/web_budget.sh builds what it needs and calls this.
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  SCREENS,
  newProfile,
  openBrowser,
  removeProfile,
  repo,
  startServer,
  waitForStatus,
} from '../tests/web/harness.mjs';

const MB = 1e6; // budgets in megabytes of 1,000,000 bytes
const GOALS = { iphone: 4 * MB, ipadhd: 6 * MB };
const FIRST_FRAME_GOAL_MS = 1500;

function parseArgs(argv) {
  const options = { site: path.join(repo, 'build/web/site'), desktop: '', runs: 5, readme: true };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    if (name === '--no-readme') options.readme = false;
    else if (name === '--site') options.site = argv[++i];
    else if (name === '--desktop') options.desktop = argv[++i];
    else if (name === '--runs') options.runs = Number(argv[++i]);
    else throw new Error(`unknown option ${name}`);
  }
  return options;
}

const log = (text) => process.stderr.write(`web_budget: ${text}\n`);
const mb = (bytes) => `${(bytes / MB).toFixed(2)} MB`;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};

// ---- Download sizes from the files -----------------------------------------

function gzipSize(file) {
  return gzipSync(readFileSync(file), { level: 6 }).length; // the server's level
}

function listFiles(dir) {
  const out = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...listFiles(full));
    else out.push(full);
  }
  return out;
}

function fileSizes(site) {
  const module = {
    wasm: gzipSize(path.join(site, 'tellarune.wasm')),
    script: gzipSize(path.join(site, 'tellarune.js')),
  };
  const folders = {};
  for (const folder of ['iphone', 'ipad', 'ipadhd']) {
    const files = listFiles(path.join(site, 'assets', folder));
    let art = 0;
    let music = 0;
    let raw = 0;
    for (const file of files) {
      const size = gzipSize(file);
      raw += statSync(file).size;
      if (file.endsWith('.mp3')) music += size;
      else art += size;
    }
    folders[folder] = { art, music, raw, files: files.length };
  }
  return { module, folders };
}

// ---- In the browser ------------------------------------------------------------

// Loads the page once on a fresh profile (and again, for the second visit,
// on the same one); returns the first frame's time and what went over the
// wire before the title screen.
async function visit(server, screen, query = '') {
  const profile = newProfile();
  const result = {};
  try {
    for (const which of ['first', 'second']) {
      const browser = await openBrowser(profile, screen);
      try {
        await browser.page.goto(server.url + query);
        const title = await waitForStatus(browser.page, 'the title screen', (s) => s.scene === 'menu', 90);
        const timing = await browser.page.evaluate(() => {
          const mark = performance.getEntriesByName('tellarune-first-frame')[0];
          const titleAt = performance.now();
          const resources = performance.getEntriesByType('resource').filter((r) => r.startTime <= titleAt);
          return {
            firstFrame: mark ? mark.startTime : NaN,
            transferred: resources.reduce((sum, r) => sum + r.transferSize, 0),
            encoded: resources.reduce((sum, r) => sum + r.encodedBodySize, 0),
            requests: resources.length,
            music: resources.filter((r) => r.name.endsWith('.mp3')).reduce((sum, r) => sum + r.encodedBodySize, 0),
          };
        });
        result[which] = { ...timing, folder: title.folder };
        if (which === 'first') {
          // Let the worker keep the folder before the second visit.
          await browser.page.waitForTimeout(3000);
        }
      } finally {
        await browser.context.close();
      }
    }
  } finally {
    removeProfile(profile);
  }
  return result;
}

// The renderer's main-thread CPU time of each animation frame, from the
// browser's trace ("devtools.timeline": FireAnimationFrame, tdur in us).
async function traceFrames(server, query, seconds, ready) {
  const profile = newProfile();
  const browser = await openBrowser(profile, SCREENS.laptop);
  try {
    const page = browser.page;
    await page.goto(server.url + query);
    await waitForStatus(page, 'the screen to measure', ready, 120);
    await page.waitForTimeout(2000);
    const cdp = await browser.context.newCDPSession(page);
    const events = [];
    cdp.on('Tracing.dataCollected', (data) => events.push(...data.value));
    const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.start', {
      traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] },
      transferMode: 'ReportEvents',
    });
    await page.waitForTimeout(seconds * 1000);
    const status = await page.evaluate(() => window.tellarune.status());
    await cdp.send('Tracing.end');
    await done;
    const frames = events.filter((e) => e.name === 'FireAnimationFrame' && e.ph === 'X' && e.tdur !== undefined);
    const cpu = frames.map((e) => e.tdur / 1000);
    const wall = frames.map((e) => e.dur / 1000);
    return {
      count: frames.length,
      seconds,
      cpuMean: cpu.reduce((a, b) => a + b, 0) / Math.max(1, cpu.length),
      cpuP95: percentile(cpu, 0.95),
      wallMean: wall.reduce((a, b) => a + b, 0) / Math.max(1, wall.length),
      state: status.state,
      scene: status.scene,
    };
  } finally {
    await browser.context.close();
    removeProfile(profile);
  }
}

// ---- The desktop program ---------------------------------------------------------

// CPU time (user + system) of the desktop program for a number of frames.
function desktopCpuSeconds(program, args) {
  const run = spawnSync('/usr/bin/time', ['-f', '%U %S', program, ...args], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`${program} ${args.join(' ')} failed: ${run.stderr}`);
  const last = run.stderr.trim().split('\n').pop().split(' ').map(Number);
  return last[0] + last[1];
}

// Per-frame CPU time of the steady frames: two runs that differ only in
// their number of frames, so that start-up and loading cancel out.
function desktopFrameCpu(program, backendArgs, sceneArgs, shortFrames, longFrames) {
  const base = [...backendArgs, '--window', '1366x768', '--seed', '7', ...sceneArgs];
  const short = [];
  const long = [];
  for (let i = 0; i < 3; i++) {
    short.push(desktopCpuSeconds(program, [...base, '--frames', String(shortFrames)]));
    long.push(desktopCpuSeconds(program, [...base, '--frames', String(longFrames)]));
  }
  return ((median(long) - median(short)) / (longFrames - shortFrames)) * 1000;
}

// ---- README -----------------------------------------------------------------------

const BEGIN = '<!-- web-performance:begin (written by scripts/web_budget.sh; edits here are replaced) -->';
const END = '<!-- web-performance:end -->';

function writeReadme(block) {
  const file = path.join(repo, 'README.md');
  const text = readFileSync(file, 'utf8');
  const start = text.indexOf(BEGIN);
  const end = text.indexOf(END);
  let next;
  if (start >= 0 && end > start) {
    next = text.slice(0, start) + block + text.slice(end + END.length);
  } else {
    // First time: right after the main Performance section.
    const anchor = '<!-- performance:end -->';
    const at = text.indexOf(anchor);
    if (at < 0) throw new Error('README.md has no Performance section to follow');
    next = `${text.slice(0, at + anchor.length)}\n\n${block}${text.slice(at + anchor.length)}`;
  }
  writeFileSync(file, next);
}

const verdict = (ok) => (ok ? 'met' : 'missed');

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const site = path.resolve(options.site);
  const commit = spawnSync('git', ['-C', repo, 'rev-parse', '--short', 'HEAD'], { encoding: 'utf8' }).stdout.trim();

  log('gzip sizes of the module and the art');
  const sizes = fileSizes(site);
  const server = await startServer(site);
  const rows = [];
  try {
    const screens = {
      iphone: { viewport: { width: 683, height: 384 } },
      ipad: { viewport: { width: 1366, height: 768 } },
      ipadhd: SCREENS.phone,
    };
    const visits = {};
    for (const [folder, screen] of Object.entries(screens)) {
      log(`first and second visits, ${folder} art (${options.runs} runs)`);
      const runs = [];
      for (let i = 0; i < options.runs; i++) runs.push(await visit(server, screen));
      visits[folder] = runs;
    }

    for (const folder of ['iphone', 'ipad', 'ipadhd']) {
      const s = sizes.folders[folder];
      const total = sizes.module.wasm + sizes.module.script + s.art;
      const goal = GOALS[folder];
      const runs = visits[folder];
      const wire = median(runs.map((r) => r.first.encoded));
      rows.push([
        `download before the title screen, ${folder} art (gzip: wasm ${mb(sizes.module.wasm)}, script ${mb(sizes.module.script)}, art ${mb(s.art)} in ${s.files} files; music ${mb(s.music)} besides; as the browser received it: ${mb(wire)} in ${runs[0].first.requests} requests)`,
        mb(total),
        goal ? `under ${goal / MB} MB` : '',
        goal ? verdict(total < goal && wire < goal) : '',
      ]);
    }
    for (const folder of ['iphone', 'ipad', 'ipadhd']) {
      const runs = visits[folder];
      const first = runs.map((r) => r.first.firstFrame);
      const second = runs.map((r) => r.second.firstFrame);
      rows.push([
        `first frame after the page's start, ${folder} art, 127.0.0.1 (first visit, ${runs.length} runs; a second visit from the offline copy: ${median(second).toFixed(0)} ms)`,
        `${median(first).toFixed(0)} ms median (${Math.min(...first).toFixed(0)} to ${Math.max(...first).toFixed(0)})`,
        'within 1.5 s',
        verdict(Math.max(...first) <= FIRST_FRAME_GOAL_MS),
      ]);
    }

    log('frame CPU time in headless chromium (trace)');
    const title = await traceFrames(server, '?seed=7', 10, (s) => s.scene === 'menu');
    const run = await traceFrames(server, '?autoplay&seed=7&scene=game', 10, (s) => s.state === 'playing');
    // The desktop program drawing with SDL's software renderer
    // (--offscreen), and without drawing at all (--headless).
    const desktop = { title: {}, run: {} };
    if (options.desktop) {
      log('frame CPU time of the desktop program (--offscreen and --headless)');
      // Headless frames take microseconds: many more of them, for the
      // clock's 10 ms resolution.
      const modes = [
        ['offscreen', ['--offscreen'], 1],
        ['headless', ['--headless'], 1000],
      ];
      for (const [mode, args, more] of modes) {
        desktop.title[mode] = desktopFrameCpu(options.desktop, args, ['--scene', 'menu'], 400, 400 + 600 * more);
        desktop.run[mode] = desktopFrameCpu(options.desktop, args, ['--scene', 'game', '--autoplay'], 700, 700 + 800 * more);
      }
    }
    const ms = (v) =>
      !Number.isFinite(v) ? 'not measured' : v < 0.1 ? `${(v * 1000).toFixed(1)} us` : `${v.toFixed(2)} ms`;
    const desk = (d) => `desktop: ${ms(d.offscreen)} drawing with SDL's software renderer, ${ms(d.headless)} headless`;
    rows.push([
      `frame CPU time, title screen, 1366x768: headless chromium's main thread per animation frame (its own trace: FireAnimationFrame's thread time, ${title.count} frames in ${title.seconds} s; the WebGL drawing itself happens in the GPU process, swiftshader here, and is not counted) beside the desktop program's (user + system time per frame over frames 400 to 1000, headless 400 to 600400)`,
      `${title.cpuMean.toFixed(2)} ms mean, ${title.cpuP95.toFixed(2)} ms 95th percentile (${desk(desktop.title)})`,
      '',
      '',
    ]);
    rows.push([
      `frame CPU time, a run played by the bot, 1366x768 (as above; ${run.count} frames in ${run.seconds} s; the desktop's over frames 700 to 1500, headless 700 to 800700)`,
      `${run.cpuMean.toFixed(2)} ms mean, ${run.cpuP95.toFixed(2)} ms 95th percentile (${desk(desktop.run)})`,
      '',
      '',
    ]);
  } finally {
    await server.stop();
  }

  const load = os.loadavg().map((v) => v.toFixed(2)).join(' ');
  const cpu = os.cpus()[0]?.model.replace(/\s+/g, ' ').trim() ?? 'unknown CPU';
  const date = new Date().toISOString().slice(0, 10);
  const table = rows.map((r) => `| ${r.join(' | ')} |`).join('\n');
  const block = `${BEGIN}
### In a web browser

Measured by \`scripts/web_budget.sh\` on ${date} at commit \`${commit}\`, the web build served by \`scripts/web_server.mjs\` (gzip) on 127.0.0.1 to headless chromium on ${cpu} (${os.cpus().length} threads, load average ${load}); the desktop figures from \`${options.desktop ? path.relative(repo, path.resolve(options.desktop)) : 'none'}\`. MB are 1,000,000 bytes. Times move with the machine's load.

| figure | measured | goal | |
|---|---|---|---|
${table}
${END}`;
  if (options.readme) {
    writeReadme(block);
    log('README.md updated');
  }
  process.stdout.write(`${block}\n`);
}

main().catch((error) => {
  console.error(`web_budget: ${error.stack ?? error}`);
  process.exit(1);
});
