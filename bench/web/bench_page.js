// The web module's stepping speed under node beside the native headless
// runner's, in the same run, on the same frames: the demo game from a
// blank book-keeping with session3's script (attract, credits, games,
// 7-7-7), frames run back to back as fast as they go. Prints frames per
// second and times real time for both, and their ratio. Printed, never a
// pass or fail.
//
//   node --no-experimental-fetch bench_page.js MODULE.js RUNNER IMAGE SCRIPT [FRAMES] [RUNS]
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [modulePath, runner, imagePath, scriptPath, framesText, runsText] = process.argv.slice(2);
if (!scriptPath) {
  console.error('usage: bench_page.js MODULE.js RUNNER IMAGE SCRIPT [FRAMES] [RUNS]');
  process.exit(2);
}
const frames = Number(framesText || 3220);
const runs = Number(runsText || 5);
const realMs = (n) => (n * 1000) / 60;

const CodeOfKey = {
  ESCAPE: 'Escape', F1: 'F1', F2: 'F2', F8: 'F8', F9: 'F9', F12: 'F12', NUMPAD0: 'Numpad0',
  NUMPAD1: 'Numpad1', NUMPAD2: 'Numpad2', NUMPAD3: 'Numpad3', NUMPAD4: 'Numpad4', NUMPAD5: 'Numpad5',
  NUMPAD6: 'Numpad6', NUMPAD7: 'Numpad7', NUMPAD8: 'Numpad8', NUMPAD9: 'Numpad9', SUBTRACT: 'NumpadSubtract',
  ADD: 'NumpadAdd', DECIMAL: 'NumpadDecimal', NUMPADENTER: 'NumpadEnter',
};
const events = fs.readFileSync(scriptPath, 'latin1').split('\n')
  .map((line) => line.replace(/#.*/, '').trim().split(/\s+/)).filter((w) => w.length >= 3)
  .map(([frame, what, key]) => ({frame: Number(frame), what, code: CodeOfKey[key.toUpperCase()]}))
  .filter((e) => e.code && (e.what === 'down' || e.what === 'up'))
  .sort((a, b) => a.frame - b.frame);

function native() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bench-page-'));
  fs.copyFileSync(imagePath, path.join(dir, 'SLVR52_F.EXP'));
  const result = childProcess.spawnSync(runner, ['--dir', dir, '--frames', String(frames), '--input', scriptPath],
                                        {encoding: 'utf8'});
  fs.rmSync(dir, {recursive: true, force: true});
  const m = /frames 1 to (\d+) took ([\d.]+) ms of host time/.exec(result.stderr);
  if (!m) throw new Error(`the runner said:\n${result.stderr}`);
  return {frames: Number(m[1]) - 1, ms: Number(m[2])};
}

async function main() {
  const m = await require(path.resolve(modulePath))();
  const image = fs.readFileSync(imagePath);
  const at = m._selvarinth_alloc(image.length);
  m.HEAPU8.set(image, at);
  const name = m._selvarinth_alloc(32);
  function page(withPicture) {
    if (m._selvarinth_start(at, image.length, 0, 0, 0, 0) !== 1) throw new Error(m.UTF8ToString(m._selvarinth_error_text()));
    let next = 0;
    const started = process.hrtime.bigint();
    for (let frame = 1; frame <= frames; ++frame) {
      for (; next < events.length && events[next].frame <= frame; ++next) {
        m.stringToUTF8(events[next].code, name, 32);
        (events[next].what === 'down' ? m._selvarinth_key_down : m._selvarinth_key_up)(name);
      }
      m._selvarinth_frame();
      if (withPicture) m._selvarinth_picture();
    }
    return {frames, ms: Number(process.hrtime.bigint() - started) / 1e6};
  }
  page(false);  // the engine compiles the module's hot code fully only after a first run
  const results = {native: [], page: [], pageWithPicture: []};
  for (let r = 0; r < runs; ++r) {
    results.native.push(native());
    results.page.push(page(false));
    results.pageWithPicture.push(page(true));
  }
  const median = (list) => list.map((x) => x.ms / x.frames).sort((a, b) => a - b)[list.length >> 1];
  const n = median(results.native), p = median(results.page), q = median(results.pageWithPicture);
  const line = (what, msPerFrame) =>
    console.log(`${what.padEnd(34)} ${(1000 / msPerFrame).toFixed(0).padStart(7)} frames/s  ` +
                `${(realMs(1) / msPerFrame).toFixed(0).padStart(5)}x real time  ${(msPerFrame * 1000).toFixed(1)} us/frame`);
  console.log(`${frames} frames of ${path.basename(scriptPath)}, median of ${runs} runs`);
  line('native headless runner', n);
  line('web module under node', p);
  line('web module, picture every frame', q);
  console.log(`web / native: ${(100 * n / p).toFixed(0)} % (${(100 * n / q).toFixed(0)} % with the picture every frame)`);
  const wasm = fs.readFileSync(path.join(path.dirname(path.resolve(modulePath)), 'selvarinth.wasm'));
  console.log(`selvarinth.wasm: ${wasm.length} bytes, ${require('zlib').gzipSync(wasm, {level: 9}).length} gzipped`);
}

main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
