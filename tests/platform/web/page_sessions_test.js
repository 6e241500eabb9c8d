// Plays the scripted sessions of docs/screens through the page's interface
// of the web module, frame by frame under node, and compares the memory,
// the pictures and the book-keeping with the native headless runner's on
// the same scripts: the browser build must play exactly the same game.
//
//   node --no-experimental-fetch page_sessions_test.js MODULE.js RUNNER IMAGE SCRIPTS OUT
//
// The script's keys go in by their KeyboardEvent.code names, as the page
// hands them in, one frame's events before that frame runs.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [modulePath, runner, imagePath, scripts, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: page_sessions_test.js MODULE.js RUNNER IMAGE SCRIPTS OUT');
  process.exit(2);
}

// The runner's key names (and key codes) as KeyboardEvent.code names them.
const CodeOfKey = {
  ESCAPE: 'Escape', ESC: 'Escape', F1: 'F1', F2: 'F2', F8: 'F8', F9: 'F9', F12: 'F12',
  NUMPAD0: 'Numpad0', NUMPAD1: 'Numpad1', NUMPAD2: 'Numpad2', NUMPAD3: 'Numpad3', NUMPAD4: 'Numpad4',
  NUMPAD5: 'Numpad5', NUMPAD6: 'Numpad6', NUMPAD7: 'Numpad7', NUMPAD8: 'Numpad8', NUMPAD9: 'Numpad9',
  SUBTRACT: 'NumpadSubtract', ADD: 'NumpadAdd', DECIMAL: 'NumpadDecimal', NUMPADENTER: 'NumpadEnter',
};
const KeyOfScanCode = {
  0x01: 'ESCAPE', 0x3B: 'F1', 0x3C: 'F2', 0x42: 'F8', 0x43: 'F9', 0x58: 'F12', 0x47: 'NUMPAD7',
  0x48: 'NUMPAD8', 0x49: 'NUMPAD9', 0x4A: 'SUBTRACT', 0x4B: 'NUMPAD4', 0x4C: 'NUMPAD5', 0x4D: 'NUMPAD6',
  0x4E: 'ADD', 0x4F: 'NUMPAD1', 0x50: 'NUMPAD2', 0x51: 'NUMPAD3', 0x52: 'NUMPAD0', 0x53: 'DECIMAL',
  0x9C: 'NUMPADENTER',
};

function codeOf(word) {
  let key = word.toUpperCase().replace(/^DIK_/, '');
  if (/^0X[0-9A-F]+$/.test(key)) key = KeyOfScanCode[parseInt(key, 16)];
  const code = CodeOfKey[key];
  if (!code) throw new Error(`no page key for ${word}`);
  return code;
}

// The script's events by frame: [{frame, apply(module)}].
function readScript(file) {
  const events = [];
  for (const raw of fs.readFileSync(file, 'latin1').split('\n')) {
    const words = raw.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (words.length === 0) continue;
    const frame = Number(words[0]);
    const [what, a, b] = words.slice(1);
    if (what === 'down' || what === 'up') {
      events.push({frame, what, code: codeOf(a)});
    } else if (what === 'move') {
      events.push({frame, what, dx: Number(a), dy: Number(b)});
    } else if (what === 'button') {
      events.push({frame, what: `button ${a}`, button: b === undefined ? 0 : Number(b)});
    } else {
      throw new Error(`${file}: cannot read "${raw}"`);
    }
  }
  return events.sort((x, y) => x.frame - y.frame);
}

// An 8-bit indexed PNG as the runner writes it, as RGBA.
function readPng(file) {
  const bytes = fs.readFileSync(file);
  let offset = 8, width = 0, height = 0, palette = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.strictEqual(body[8], 8, `${file}: not 8 bits`);
      assert.strictEqual(body[9], 3, `${file}: not indexed`);
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const row = Buffer.from(raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1)));
    for (let x = 0; x < width; ++x) {
      const left = x > 0 ? row[x - 1] : 0, up = previous[x], upLeft = x > 0 ? previous[x - 1] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[x] = (row[x] + add) & 0xFF;
      const i = row[x] * 3, o = (y * width + x) * 4;
      rgba[o] = palette[i];
      rgba[o + 1] = palette[i + 1];
      rgba[o + 2] = palette[i + 2];
      rgba[o + 3] = 255;
    }
    previous = row;
  }
  return {width, height, rgba};
}

// Whether F1 is still down after frame `frames` in keyboard mode, four
// frames or more: the runner's last frame is then a poll of the help screen.
function endsInHelp(events, frames) {
  let since = null;
  for (const e of events) {
    if (e.frame > frames || e.code !== 'F1') continue;
    since = e.what === 'down' ? (since === null ? Math.max(e.frame, 1) : since) : null;
  }
  return since !== null && frames - since + 1 >= 4;
}

function runNative(dir, name, script, frames, options, pngFrames) {
  const args = ['--dir', dir, '--frames', String(frames), '--input', path.join(scripts, `${script}.txt`),
                '--dump-memory', path.join(out, `${name}.mem`), ...options];
  for (const f of pngFrames) args.push('--png', `${f}:${path.join(out, `${name}-${f}.png`)}`);
  childProcess.execFileSync(runner, args, {stdio: ['ignore', 'ignore', 'pipe']});
}

async function main() {
  fs.rmSync(out, {recursive: true, force: true});
  fs.mkdirSync(out, {recursive: true});
  const nativeDir = path.join(out, 'native');
  fs.mkdirSync(nativeDir);
  fs.copyFileSync(imagePath, path.join(nativeDir, 'SLVR52_F.EXP'));
  const image = fs.readFileSync(imagePath);
  const m = await require(path.resolve(modulePath))();

  const nameBuffer = m._selvarinth_alloc(64);
  const key = (fn, code) => {
    m.stringToUTF8(code, nameBuffer, 64);
    assert.strictEqual(fn(nameBuffer), 1, `${code} is not a game key`);
  };
  const bytesIn = (bytes) => {
    const p = m._selvarinth_alloc(bytes.length);
    m.HEAPU8.set(bytes, p);
    return p;
  };

  // Plays one session in the module; returns its book-keeping file.
  function runPage(name, script, frames, method, language, nvram, pngFrames) {
    const imageAt = bytesIn(image), nvramAt = nvram ? bytesIn(nvram) : 0;
    const started = m._selvarinth_start(imageAt, image.length, nvramAt, nvram ? nvram.length : 0, method, language);
    m._selvarinth_free(imageAt);
    if (nvramAt) m._selvarinth_free(nvramAt);
    assert.strictEqual(started, 1, `${name}: ${m.UTF8ToString(m._selvarinth_error_text())}`);
    const events = readScript(path.join(scripts, `${script}.txt`));
    let next = 0;
    for (let frame = 1; frame <= frames; ++frame) {
      // The runner applies a frame's events (frame 0's with frame 1's) at its input step.
      for (; next < events.length && events[next].frame <= frame; ++next) {
        const e = events[next];
        if (e.what === 'down') key(m._selvarinth_key_down, e.code);
        else if (e.what === 'up') key(m._selvarinth_key_up, e.code);
        else if (e.what === 'move') m._selvarinth_mouse_move(e.dx, e.dy);
        else m._selvarinth_mouse_button(e.button, e.what === 'button down' ? 1 : 0);
      }
      assert.strictEqual(m._selvarinth_frame(), 1, `${name}: the game ended at frame ${frame}`);
      assert.strictEqual(m._selvarinth_frame_count(), frame, `${name}: frames counted`);
      if (pngFrames.includes(frame)) {
        const native = readPng(path.join(out, `${name}-${frame}.png`));
        const at = m._selvarinth_picture();
        const width = m._selvarinth_picture_width(), height = m._selvarinth_picture_height();
        assert.deepStrictEqual([width, height], [native.width, native.height], `${name}: picture size at ${frame}`);
        const page = Buffer.from(m.HEAPU8.subarray(at, at + width * height * 4));
        if (!page.equals(native.rgba)) {
          let first = 0;
          while (page[first] === native.rgba[first]) ++first;
          assert.fail(`${name}: the picture of frame ${frame} differs from the runner's, first at pixel ` +
                      `(${(first >> 2) % width}, ${Math.floor((first >> 2) / width)})`);
        }
      }
    }
    if (endsInHelp(events, frames)) {
      // The runner ends a run during the key help screen as a lost focus
      // does: the screen closes and the frame end that opened it goes on
      // (its NMI, its picture). A page's player lets go of F1 for that.
      key(m._selvarinth_key_up, 'F1');
      assert.strictEqual(m._selvarinth_frame(), 1, `${name}: the frame after the key help`);
    }
    const memory = Buffer.from(m.HEAPU8.subarray(m._selvarinth_memory(), m._selvarinth_memory() + 65536));
    assert(memory.equals(fs.readFileSync(path.join(out, `${name}.mem`))),
           `${name}: the memory after frame ${frames} differs from the runner's`);
    const at = m._selvarinth_nvram();
    return Buffer.from(m.HEAPU8.subarray(at, at + m._selvarinth_nvram_size()));
  }

  const Keyboard = 0, Mouse = 1, English = 0, Chinese = 1;
  const sessions = [
    // name, script, frames, method, language, runner options, pictures
    ['session1', 'session1', 900, Keyboard, English, [], [120, 250, 410, 645, 890, 900]],
    ['session2', 'session2', 240, Keyboard, English, [], [230, 240]],
    ['session3', 'session3', 3220, Keyboard, English, [], [2900, 2904, 3220]],
    ['session3-zh', 'session3', 2900, Keyboard, Chinese, ['--lang', '1028'], [2900]],
    ['frame-mouse-en', 'frame-mouse-press', 250, Mouse, English, ['--mode', 'mouse'], [235, 250]],
    ['frame-mouse-zh', 'frame-mouse-press', 250, Mouse, Chinese, ['--mode', 'mouse', '--lang', '1028'], [250]],
    ['frame-plain', 'frame-plain', 300, Keyboard, English, [], [150, 300]],
    ['frame-help-en', 'frame-help', 120, Keyboard, English, [], [103, 104, 120]],
    ['frame-help-opens', 'frame-help', 103, Keyboard, English, [], [102, 103]],
    ['frame-help-zh', 'frame-help', 120, Keyboard, Chinese, ['--lang', '1028'], [120]],
  ];
  let pageNvram = null;
  for (const [name, script, frames, method, language, options, pngFrames] of sessions) {
    // session2 is the restart on the book-keeping session1 left; every other starts blank.
    const restart = name === 'session2';
    if (!restart) fs.rmSync(path.join(nativeDir, 'SLVR52_F.DAT'), {force: true});
    runNative(nativeDir, name, script, frames, options, pngFrames);
    const started = Date.now();
    const nvram = runPage(name, script, frames, method, language, restart ? pageNvram : null, pngFrames);
    const nativeNvram = fs.readFileSync(path.join(nativeDir, 'SLVR52_F.DAT'));
    assert(nvram.equals(nativeNvram), `${name}: the book-keeping differs from the runner's SLVR52_F.DAT`);
    pageNvram = nvram;
    console.log(`${name}: ${frames} frames as the runner plays them (${Date.now() - started} ms)`);
  }
}

main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
