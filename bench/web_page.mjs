#!/usr/bin/env node
// The browser build's figures, measured on the loopback in headless Chromium (make bench runs it
// after garrison_bench when both builds are there):
//   - bytes transferred for a first visit (gzip, as web-serve sends them; every byte the server
//     wrote, headers included), goal <= 10 MB;
//   - time from navigation to the menu shown (window.garrison.ready), goal <= 3 s, in a browser
//     that is already running (a person's is, when they open the link: its GPU process has
//     started), and in one launched just before, as a second figure;
//   - the war zone's frame at 1280x720 under SwiftShader against the desktop build's frame under
//     llvmpipe (garrison_bench's BM_RenderLevel/0, run here in the same run), goal <= 2x.
// The page's frame is made as garrison_bench makes the desktop's: the game's step and the draw,
// then waiting for the GPU (a one-pixel read), one after the other with no display in between.
// The pace the page plays at (the time between two of the game's frames, which Chromium holds
// to 60 a second) is printed beside it. Figures only: nothing here fails on a missed goal.
//
//   bench/web_page.mjs [--web DIR] [--bench BINARY] [--seconds S]
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Browser, sleep, waitFor } from '../tests/web/browser.mjs';
import { serve } from '../scripts/web-serve.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
function option(name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] !== undefined ? args[i + 1] : fallback;
}
const web = path.resolve(option('--web', path.join(repo, 'build/web')));
const benchBinary = path.resolve(option('--bench', path.join(repo, 'build/release/garrison_bench')));
const seconds = Number(option('--seconds', '5'));

const MB = 1e6;
const kSettleMs = 2000; // a browser just launched is still starting its GPU process
const fmt = (v, digits = 1) => v.toFixed(digits);

async function openMenu(page, url) {
  await page.goto(url);
  await waitFor(() => page.evaluate('!!(garrisonPage.ready || garrisonPage.failure)'),
                { timeout: 60000, what: 'the menu', seen: () => page.evaluate('JSON.stringify(garrisonPage)') });
  const failure = await page.evaluate('garrisonPage.failure');
  if (failure) throw new Error(`the page failed: ${failure}`);
}

async function measurePage() {
  const server = await serve({ root: web, port: 0 });
  try {
    // a first visit as a person makes it: a fresh profile folder, nothing cached or stored, in
    // a browser that has been running for a moment
    let firstVisit, served, startedMs, readyMs, coldReadyMs;
    const visitor = await Browser.launch();
    try {
      const page = await visitor.newPage({ width: 1280, height: 720 });
      await sleep(kSettleMs);
      await openMenu(page, server.url);
      [startedMs, readyMs] = await page.evaluate('[garrisonPage.startedAt, garrisonPage.readyAt]');
      await sleep(500); // anything the menu fetches after its first frame counts too
      firstVisit = server.transferredBytes();
      served = server.sentBytes();
    } finally {
      await visitor.close();
    }
    // the same in a browser launched just before: its own start overlaps the page's
    const launched = await Browser.launch();
    try {
      const page = await launched.newPage({ width: 1280, height: 720 });
      await openMenu(page, server.url);
      coldReadyMs = await page.evaluate('garrisonPage.readyAt');
    } finally {
      await launched.close();
    }

    // the war zone as garrison_bench draws it (every enemy group in play, the player in god
    // mode). Chromium's frames are held to 60 a second, so a figure under 16.7 ms reads 16.7;
    // unthrottled (--disable-frame-rate-limit), a frame took seconds here and so did the
    // page's own timers, a figure of nothing.
    const browser = await Browser.launch();
    try {
      const page = await browser.newPage({ width: 1280, height: 720 });
      // how long each animation frame's callback (the game's step and its GL calls) holds the
      // page's thread; the rest of a frame is the GPU process drawing it
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
        window.frameCallbackMs = [];
        const ask = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) => ask((t) => {
          const start = performance.now();
          callback(t);
          frameCallbackMs.push(performance.now() - start);
          if (frameCallbackMs.length > 1000) frameCallbackMs.shift();
        });` });
      await openMenu(page, server.url);
      await page.command('load VovOvo');
      await waitFor(async () => (await page.command('scene')) === 'VovOvo 2', { timeout: 30000, what: 'the war zone' });
      for (let k = 0; k < 5; ++k) await page.command(`activate WaveEnemy${k}`);
      await page.command('kit god on');
      await sleep(1500); // models uploaded, buffers grown
      // the frames and the time read together, in the page, at both ends
      const [frames, ms, callbackMs] = await page.evaluate(`(async () => {
        const frame = async () => Number((await garrison.command('clock')).split(' ')[0]);
        frameCallbackMs.length = 0;
        const f0 = await frame(), t0 = performance.now();
        await new Promise((resolve) => setTimeout(resolve, ${seconds * 1000}));
        const f1 = await frame(), t1 = performance.now();
        const sorted = frameCallbackMs.slice().sort((a, b) => a - b);
        return [f1 - f0, t1 - t0, sorted[Math.floor(sorted.length / 2)] || 0];
      })()`);
      if (frames <= 0) throw new Error('no frame of the war zone ran');
      // frames made back to back as the desktop benchmark makes them: the step and the draw
      // (`frames 1` runs both), then a read of one pixel, which waits until the GPU process has
      // drawn it; 10 of warm-up, then the median of 60
      const madeMs = await page.evaluate(`(async () => {
        const gl = document.getElementById('canvas').getContext('webgl2');
        const pixel = new Uint8Array(4), times = [];
        for (let k = 0; k < 70; ++k) {
          const start = performance.now();
          await garrison.command('frames 1');
          gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
          if (k >= 10) times.push(performance.now() - start);
        }
        times.sort((a, b) => a - b);
        return times[times.length >> 1];
      })()`);
      return { firstVisit, served, startedMs, readyMs, coldReadyMs, frameMs: ms / frames, frames, ms,
               callbackMs, madeMs };
    } finally {
      await browser.close();
    }
  } finally {
    await server.close();
  }
}

function measureDesktop() {
  if (!existsSync(benchBinary)) return null;
  const out = execFileSync(benchBinary, ['--benchmark_filter=BM_RenderLevel/0/', '--benchmark_format=json'],
                           { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], cwd: repo });
  const run = JSON.parse(out).benchmarks.find((b) => b.name.startsWith('BM_RenderLevel/0'));
  if (!run || run.error_occurred) return null;
  return run.median_ms ?? run.real_time;
}

for (const file of ['index.html', 'garrison.js', 'garrison.wasm', 'garrison.data'])
  if (!existsSync(path.join(web, file))) {
    console.log(`web_page: ${path.join(web, file)} is missing: no browser figures (make web first)`);
    process.exit(0);
  }

const pageFigures = await measurePage();
const desktopMs = measureDesktop();
console.log('The browser build, on the loopback in headless Chromium (SwiftShader):');
console.log(`  machine: ${os.cpus().length} cores, load average ${os.loadavg().map((l) => fmt(l)).join(' ')}`);
console.log(`  first visit: ${fmt(pageFigures.firstVisit / MB, 2)} MB transferred, headers included (${fmt(pageFigures.served / MB, 2)} MB of gzip bodies; goal <= 10 MB)`);
console.log(`  navigation to the menu shown: ${fmt(pageFigures.readyMs / 1000, 2)} s (goal <= 3 s); the module ran from ${fmt(pageFigures.startedMs / 1000, 2)} s, the splash's 2 s of game time between`);
console.log(`  the same in a browser launched just before the navigation: ${fmt(pageFigures.coldReadyMs / 1000, 2)} s`);
console.log(`  the war zone's frame at 1280x720, made back to back (step, draw, wait): ${fmt(pageFigures.madeMs)} ms, median of 60`);
console.log(`  the pace it plays at: ${fmt(pageFigures.frameMs)} ms a frame (${pageFigures.frames} frames in ${fmt(pageFigures.ms / 1000)} s; the page's thread ${fmt(pageFigures.callbackMs)} ms of it, median)`);
if (desktopMs === null) {
  console.log(`  the desktop's frame: no ${benchBinary} with the window's benchmarks, no ratio`);
} else {
  console.log(`  the desktop's frame (BM_RenderLevel/0, llvmpipe, made the same way): ${fmt(desktopMs)} ms`);
  console.log(`  ratio page / desktop: ${fmt(pageFigures.madeMs / desktopMs, 2)} (goal <= 2); at the page's pace ${fmt(pageFigures.frameMs / desktopMs, 2)}`);
}
