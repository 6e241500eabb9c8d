// The web build against the native headless runner, in one run: frames per
// second when frames are run as fast as they go (the page's bench mode in
// headless Chromium, one call a frame from JavaScript; the runner on the
// same frames of the same game with no input), their ratio, the page's
// main-thread time per frame when it plays at 60 fps from
// requestAnimationFrame, and the sizes of the module.
//
//   node bench/web/bench_browser.mjs [FRAMES]     (default 12000; after scripts/build-web.sh)
//
// Prints the figures; times nothing as a test would.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { Serve } from '../../scripts/serve-web.mjs';
import { LaunchChromium } from '../../tests/web/browser.mjs';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = path.join(top, 'build/web');
const runner = path.join(top, 'build/release/bin/selvarinth-headless');
const frames = Number(process.argv[2] ?? 12000);
// Frames the runner runs before the measured ones (taken off its time).
// The page runs frames for two seconds first, until the browser has
// compiled the module's hot code optimised.
const Warmup = 120;

for (const file of [path.join(webDir, 'selvarinth.wasm'), runner]) {
  if (!fs.existsSync(file)) {
    console.error(`bench_browser: ${file} is missing: run bash scripts/build-web.sh first`);
    process.exit(1);
  }
}

// The runner's time for `count` frames, start-up and end included, in ms.
function RunnerMs(dir, count) {
  const start = process.hrtime.bigint();
  execFileSync(runner, ['--dir', dir, '--frames', String(count)], { stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// The runner's frames per second: the time of the warm-up frames alone is
// taken off the time of the warm-up and the measured frames; best of three.
function NativeFps() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'selvarinth-web-bench-'));
  try {
    fs.copyFileSync(path.join(webDir, 'SLVR52_F.EXP'), path.join(dir, 'SLVR52_F.EXP'));
    let best = 0;
    for (let i = 0; i < 3; i++) {
      fs.rmSync(path.join(dir, 'SLVR52_F.DAT'), { force: true });
      const short = RunnerMs(dir, Warmup);
      fs.rmSync(path.join(dir, 'SLVR52_F.DAT'), { force: true });
      const long = RunnerMs(dir, Warmup + frames);
      best = Math.max(best, frames / ((long - short) / 1000));
    }
    return best;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const launched = await LaunchChromium();
if (launched.skip) {
  console.error(`bench_browser: ${launched.skip}`);
  process.exit(77);
}
const { server, url } = await Serve(webDir);
let page;
try {
  const native = NativeFps();
  const context = await launched.browser.newContext();
  const tab = await context.newPage();
  await tab.goto(`${url}?mode=bench&method=keyboard&lang=en&frames=${frames}`);
  await tab.waitForFunction(() => window.selvarinthBench || document.body.dataset.ready === 'failed', null, { timeout: 600000 });
  page = await tab.evaluate(() => window.selvarinthBench ?? document.getElementById('notice-text').textContent);
  if (typeof page === 'string') throw new Error(`the page's bench did not run: ${page}`);
  const nativeAfter = NativeFps();
  const nativeFps = Math.max(native, nativeAfter);

  const wasm = fs.readFileSync(path.join(webDir, 'selvarinth.wasm'));
  const js = fs.readFileSync(path.join(webDir, 'selvarinth.js'));
  const gzip = (b) => zlib.gzipSync(b, { level: 9 }).length;
  const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
  const line = (name, value) => console.log(`${name.padEnd(46)} ${value}`);
  line(`frames, as fast as they go (${frames}, after ${page.warmup} in the page, ${Warmup} native):`, '');
  line('  Chromium, the page (one call a frame)', `${page.stepFps.toFixed(0)} frames/s (${(page.stepFps / 60).toFixed(0)}x real time)`);
  line('  native runner (selvarinth-headless)', `${nativeFps.toFixed(0)} frames/s (${(nativeFps / 60).toFixed(0)}x real time)`);
  line('  Chromium / native', `${((page.stepFps / nativeFps) * 100).toFixed(1)} %`);
  line(`at 60 fps from requestAnimationFrame (${page.sixtyFpsFrames} frames, ${page.sixtyFpsRate} fps):`, '');
  line('  main-thread ms per frame: mean / median / 95th', `${page.msPerFrameMean} / ${page.msPerFrameMedian} / ${page.msPerFrame95}`);
  line('module sizes:', '');
  line('  selvarinth.wasm', `${kb(wasm.length)}, ${kb(gzip(wasm))} gzipped`);
  line('  selvarinth.js', `${kb(js.length)}, ${kb(gzip(js))} gzipped`);
  await context.close();
} finally {
  server.close();
  await launched.close();
}
