// The web build's page in headless Chromium, against the native headless
// runner:
//   - the demo's scripted sessions, played in the page's stepped mode with
//     the script's keys typed through the browser's own keyboard input (and
//     the mouse session's motion and button as mouse events on the
//     picture), give the memory and the pictures the runner gives for the
//     same scripts;
//   - the book-keeping survives a reload of the page (IndexedDB), and the
//     next session played on it matches the runner's on its saved file;
//   - a key tapped between two frames still counts;
//   - the browser's language (and the page's switch) chooses the texts and
//     the game's frame picture;
//   - on a phone the cabinet's buttons are page buttons under the picture,
//     and tapping Key In and START credits and spins;
//   - a game pad plays by the native programs' pad layout: its buttons
//     give what their keypad keys give (a session on the pad matching the
//     runner's on the keypad), Back with a shoulder credits, Back with
//     Start ends, and its stick and A are the mouse (the mouse session
//     again, matching the runner's);
//   - a bad game image dropped on the page is refused with the runner's
//     message, naming the dropped file, and the game that ran goes on as
//     if nothing happened;
//   - the sound reaches the AudioWorklet, starts from a gesture, stays
//     under 100 ms of latency, stops while the tab is hidden and comes
//     back as close as before.
//
//   node tests/web/page_test.mjs WEB_DIR RUNNER SCRIPTS_DIR
//
// Exit status 0 when every case passed, 1 when one failed, 77 (skipped)
// when Chromium cannot run here, with a line saying why.

import { execFile } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { Serve } from '../../scripts/serve-web.mjs';
import { LaunchChromium } from './browser.mjs';
import { DecodePng } from './png.mjs';

const run = promisify(execFile);
const [webDir, runner, scriptsDir] = process.argv.slice(2);
if (!webDir || !runner || !scriptsDir) {
  console.error('usage: node tests/web/page_test.mjs WEB_DIR RUNNER SCRIPTS_DIR');
  process.exit(2);
}
for (const file of ['index.html', 'selvarinth.js', 'selvarinth.wasm', 'SLVR52_F.EXP']) {
  if (!fs.existsSync(path.join(webDir, file))) {
    console.error(`page_test: ${path.join(webDir, file)} is missing: the web build did not make it`);
    process.exit(1);
  }
}
const image = fs.readFileSync(path.join(webDir, 'SLVR52_F.EXP'));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'selvarinth-web-test-'));

// The scripted sessions, as the headless sessions of the ROM tests play
// them: frames to run, frames whose picture is compared, the operation
// method and the language. Each starts from a blank book-keeping, but for
// `after`, which plays on the one `after` left (in the page: after a reload).
const Sessions = [
  { name: 'session1', frames: 900, pictures: [120, 230, 250, 280, 380, 410, 480, 540, 645, 720, 780, 890] },
  { name: 'session2', frames: 240, pictures: [230], after: 'session1' },
  { name: 'session3', frames: 3220, pictures: [2904, 3200] },
  { name: 'session3-zh', script: 'session3', frames: 2900, pictures: [2900], lang: 'zh' },
  { name: 'frame-mouse-en', script: 'frame-mouse-press', frames: 250, pictures: [250], method: 'mouse' },
  { name: 'frame-mouse-zh', script: 'frame-mouse-press', frames: 250, pictures: [250], method: 'mouse', lang: 'zh' },
  { name: 'frame-plain', frames: 300, pictures: [60, 300] },
  // These end with the key help screen up. The runner's end takes the game
  // out of it (the machine goes on to its NMI first), the page stays in it:
  // their pictures are compared, not the memory at the end.
  { name: 'frame-help-en', script: 'frame-help', frames: 120, pictures: [100, 120], memory: false },
  { name: 'frame-help-zh', script: 'frame-help', frames: 120, pictures: [100, 120], lang: 'zh', memory: false },
];

// Where the script's keys are on a keyboard (KeyboardEvent.code).
const KeyPlaces = {
  ESCAPE: 'Escape', F1: 'F1', F2: 'F2', F8: 'F8', F9: 'F9', F12: 'F12',
  NUMPAD0: 'Numpad0', NUMPAD1: 'Numpad1', NUMPAD2: 'Numpad2', NUMPAD3: 'Numpad3', NUMPAD4: 'Numpad4',
  NUMPAD5: 'Numpad5', NUMPAD6: 'Numpad6', NUMPAD7: 'Numpad7', NUMPAD8: 'Numpad8', NUMPAD9: 'Numpad9',
  SUBTRACT: 'NumpadSubtract', ADD: 'NumpadAdd', DECIMAL: 'NumpadDecimal', NUMPADENTER: 'NumpadEnter',
};

// The runner's input script as events { frame, kind, ... }, in line order.
function ReadScript(name) {
  const file = path.join(scriptsDir, `${name}.txt`);
  const events = [];
  fs.readFileSync(file, 'utf8').split(/\r?\n/).forEach((line, index) => {
    const words = line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (words.length === 0) return;
    const frame = Number(words[0]);
    const where = `${file}:${index + 1}`;
    if (words[1] === 'down' || words[1] === 'up') {
      const key = KeyPlaces[words[2].toUpperCase().replace(/^DIK_/, '')];
      if (!key) throw new Error(`${where}: no keyboard place for the key ${words[2]}`);
      events.push({ frame, kind: words[1], key });
    } else if (words[1] === 'move') {
      events.push({ frame, kind: 'move', dx: Number(words[2]), dy: Number(words[3]) });
    } else if (words[1] === 'button') {
      events.push({ frame, kind: `button ${words[2]}`, button: Number(words[3] ?? 0) });
    } else {
      throw new Error(`${where}: not understood: ${line}`);
    }
  });
  return events;
}

function Sha256(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex');
}

// --- the native runner ---------------------------------------------------------

// Runs the headless runner in `dir` (holding the image and maybe a
// book-keeping) and returns the hashes of its memory and pictures.
async function Native(session, dir) {
  const script = session.scriptFile ?? path.join(scriptsDir, `${session.script ?? session.name}.txt`);
  const args = ['--dir', dir, '--frames', String(session.frames), '--input', script,
    '--dump-memory', path.join(dir, `${session.name}.mem`)];
  if (session.method === 'mouse') args.push('--mode', 'mouse');
  if (session.lang === 'zh') args.push('--lang', '1028');
  for (const frame of session.pictures) args.push('--png', `${frame}:${path.join(dir, `${session.name}-${frame}.png`)}`);
  await run(runner, args);
  const pictures = {};
  for (const frame of session.pictures) {
    const png = DecodePng(fs.readFileSync(path.join(dir, `${session.name}-${frame}.png`)));
    pictures[frame] = { picture: Sha256(png.rgba), width: png.width, height: png.height };
  }
  const nvram = path.join(dir, 'SLVR52_F.DAT');
  return {
    memory: Sha256(fs.readFileSync(path.join(dir, `${session.name}.mem`))),
    pictures,
    nvram: fs.existsSync(nvram) ? fs.readFileSync(nvram).toString('hex') : null,
  };
}

function FreshDir(name) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'SLVR52_F.EXP'), image);
  return dir;
}

// Every session natively, the one played on another's book-keeping after it.
async function NativeSessions() {
  const results = {};
  await Promise.all(Sessions.filter((s) => !s.after).map(async (session) => {
    const dir = FreshDir(session.name);
    results[session.name] = await Native(session, dir);
    for (const next of Sessions.filter((s) => s.after === session.name)) {
      results[next.name] = await Native(next, dir);
    }
  }));
  return results;
}

// --- the page ------------------------------------------------------------------------

let baseUrl = '';

async function OpenPage(context, query) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.errors = errors;
  await page.goto(`${baseUrl}?${query}`);
  await WaitReady(page);
  return page;
}

async function WaitReady(page) {
  await page.waitForFunction(() => document.body.dataset.ready, null, { timeout: 60000 });
  const ready = await page.evaluate(() => document.body.dataset.ready);
  if (ready !== 'true') throw new Error(`the page did not start: ${await page.evaluate(() => document.getElementById('notice-text').textContent)}`);
}

function Query(session) {
  return `mode=step&method=${session.method ?? 'keyboard'}&lang=${session.lang ?? 'en'}`;
}

// Plays a session's script in a stepped page: between steps the keys go
// down and up through the browser's keyboard, the mouse's motion and
// button as events on the picture. An event of frame F is in force at
// frame F's input step: it is given after F - 1 frames have run.
async function PlayInPage(page, session) {
  // Events after the last frame never take effect.
  const events = ReadScript(session.script ?? session.name).filter((e) => Math.max(e.frame - 1, 0) < session.frames);
  const points = [...new Set([...events.map((e) => Math.max(e.frame - 1, 0)), ...session.pictures, session.frames])]
    .sort((a, b) => a - b);
  const pictures = {};
  for (const point of points) {
    const frame = await page.evaluate((n) => window.selvarinthPage.Step(n - window.selvarinthPage.frameCount), point);
    if (frame !== point) throw new Error(`stepping to frame ${point} stopped at ${frame}`);
    if (session.pictures.includes(point)) pictures[point] = await page.evaluate(() => window.selvarinthPage.Hashes());
    for (const event of events.filter((e) => Math.max(e.frame - 1, 0) === point)) {
      if (event.kind === 'down') await page.keyboard.down(event.key);
      else if (event.kind === 'up') await page.keyboard.up(event.key);
      else await page.evaluate(MouseEventOnPicture, event);
    }
  }
  const end = await page.evaluate(() => window.selvarinthPage.Hashes());
  return { memory: end.memory, pictures };
}

// In the page: the mouse as the browser reports it to the picture.
function MouseEventOnPicture(event) {
  const canvas = document.getElementById('picture');
  const init = { bubbles: true, cancelable: true, view: window };
  if (event.kind === 'move') {
    canvas.dispatchEvent(new MouseEvent('mousemove', { ...init, movementX: event.dx, movementY: event.dy }));
  } else {
    const button = [0, 2, 1][event.button];
    canvas.dispatchEvent(new MouseEvent(event.kind === 'button down' ? 'mousedown' : 'mouseup', { ...init, button }));
  }
}

function Compare(what, session, page, native, failures) {
  if (session.memory !== false && page.memory !== native.memory) failures.push(`${what}: the memory differs from the runner's`);
  for (const [frame, expected] of Object.entries(native.pictures)) {
    const got = page.pictures[frame];
    if (!got) failures.push(`${what}: no picture at frame ${frame}`);
    else if (got.width !== expected.width || got.height !== expected.height) {
      failures.push(`${what}: the picture at frame ${frame} is ${got.width} x ${got.height}, the runner's ${expected.width} x ${expected.height}`);
    } else if (got.picture !== expected.picture) failures.push(`${what}: the picture at frame ${frame} differs from the runner's`);
  }
}

// --- the cases -----------------------------------------------------------------------

async function ScriptedSessions(browser, native) {
  const failures = [];
  for (const session of Sessions.filter((s) => !s.after)) {
    const context = await browser.newContext();
    try {
      const page = await OpenPage(context, Query(session));
      Compare(session.name, session, await PlayInPage(page, session), native[session.name], failures);
      for (const next of Sessions.filter((s) => s.after === session.name)) {
        // The page writes what waits as it is left (pagehide), and starts
        // on it again after the reload; what the store holds then is the
        // file the runner saved.
        await page.evaluate(() => {
          window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
          return window.selvarinthPage.BooksWritten();
        });
        await page.goto(`${baseUrl}?${Query(next)}`);
        await WaitReady(page);
        const stored = await page.evaluate(() => window.selvarinthPage.StoredBooks());
        if (stored !== native[session.name].nvram) failures.push(`${session.name}: the stored book-keeping differs from the runner's SLVR52_F.DAT`);
        Compare(`${next.name} after a reload`, next, await PlayInPage(page, next), native[next.name], failures);
      }
      if (page.errors.length) failures.push(`${session.name}: the page reported ${page.errors.join('; ')}`);
    } finally {
      await context.close();
    }
  }
  return failures;
}

function Counter(bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24);
}

// The book-keeping's counters, from the page's memory.
async function Books(page) {
  const bytes = await page.evaluate(() => window.selvarinthPage.Memory(0x8000, 0x20));
  return { totalIn: Counter(bytes.slice(8, 12)), games: Counter(bytes.slice(0x18, 0x1C)) };
}

async function TouchButtons(browser) {
  const failures = [];
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  try {
    const page = await OpenPage(context, 'mode=step&method=touch&lang=en');
    const step = (n) => page.evaluate((k) => window.selvarinthPage.Step(k), n);
    const labels = await page.$$eval('#touch button', (buttons) => buttons.map((b) => b.textContent.replace(/\s+/g, ' ').trim()));
    const expected = ['STOP A BIG', 'STOP B DOUBLE UP', 'STOP C SMALL', 'ALL STOP', 'TAKE SCORE', 'START', 'BET', 'Key In', 'Key Out'];
    if (JSON.stringify(labels) !== JSON.stringify(expected)) failures.push(`the touch buttons read ${JSON.stringify(labels)}`);
    for (const [width, height] of [[390, 844], [844, 390]]) {
      await page.setViewportSize({ width, height });
      await page.waitForTimeout(100);
      const layout = await page.evaluate(() => {
        const box = (e) => e.getBoundingClientRect().toJSON();
        const buttons = [...document.querySelectorAll('#touch button')].map(box);
        return {
          picture: box(document.getElementById('picture')), screen: box(document.getElementById('screen')),
          buttons, width: innerWidth, height: innerHeight,
        };
      });
      const p = layout.picture;
      // No whole multiple of 640 x 480 fits a phone: the picture fills its box's width or height.
      const filled = Math.abs(p.width - layout.screen.width) < 1 || Math.abs(p.height - layout.screen.height) < 1;
      if (!filled) failures.push(`${width} x ${height}: the picture (${p.width} x ${p.height}) does not fill its room (${layout.screen.width} x ${layout.screen.height})`);
      if (p.width < 100 || p.right > layout.width + 0.5 || p.left < -0.5) failures.push(`${width} x ${height}: the picture is at ${JSON.stringify(p)}`);
      if (Math.abs(p.width / p.height - 4 / 3) > 0.01) failures.push(`${width} x ${height}: the picture's shape is ${p.width} x ${p.height}`);
      for (const b of layout.buttons) {
        if (b.top < p.bottom - 0.5 || b.bottom > layout.height + 0.5) failures.push(`${width} x ${height}: a button is not under the picture on the screen: ${JSON.stringify(b)}`);
        if (b.height < 40) failures.push(`${width} x ${height}: a button is only ${b.height} px high`);
      }
    }
    await page.setViewportSize({ width: 390, height: 844 });
    await step(150);
    await page.tap('[data-button="keyIn"]');
    await step(60);
    const credited = await Books(page);
    if (credited.totalIn <= 0) failures.push('a tap on Key In gave no credits');
    // The credits are in the store a second later, with no frame run since.
    await page.waitForTimeout(1000);
    const [stored, nvram] = await page.evaluate(async () => [await window.selvarinthPage.StoredBooks(), window.selvarinthPage.Nvram()]);
    if (stored !== nvram) failures.push('the book-keeping was not stored within a second of its change');
    await page.tap('[data-button="start"]');
    await step(300);
    const played = await Books(page);
    if (played.games !== 1) failures.push(`a tap on START: ${played.games} games played, not 1`);
    if (page.errors.length) failures.push(`the page reported ${page.errors.join('; ')}`);
  } finally {
    await context.close();
  }
  return failures;
}

// A game pad the page reads through navigator.getGamepads, set by the test.
function FakePad() {
  const pad = {
    id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    axes: [0, 0, 0, 0],
  };
  window.testPad = pad;
  navigator.getGamepads = () => [pad];
}

// Sets the test pad's buttons (by number) and axes in the page.
function SetPad(page, buttons, axes = [0, 0]) {
  return page.evaluate(({ buttons, axes }) => {
    window.testPad.buttons.forEach((b, i) => {
      b.pressed = buttons.includes(i);
      b.value = b.pressed ? 1 : 0;
    });
    window.testPad.axes.splice(0, 2, ...axes);
  }, { buttons, axes });
}

// The keys of a script played again with the pad: the standard layout's
// button for each keypad key, by the native programs' pad layout.
const PadFor = { NUMPAD4: 2, NUMPAD5: 3, NUMPAD6: 1, DECIMAL: 5, NUMPAD0: 0, NUMPADENTER: 9, ADD: 4 };

// Credits with the keypad, then a spin stopped reel by reel, a bet raised
// and a spin stopped at once: every cabinet button of the pad once.
const PadScript = `# the cabinet's buttons, keypad keys
150 down F8
156 down F9
160 up F9
162 up F8
200 down NUMPADENTER
206 up NUMPADENTER
240 down NUMPAD4
246 up NUMPAD4
260 down NUMPAD5
266 up NUMPAD5
280 down NUMPAD6
286 up NUMPAD6
330 down ADD
336 up ADD
360 down NUMPADENTER
366 up NUMPADENTER
400 down DECIMAL
406 up DECIMAL
480 down NUMPAD0
486 up NUMPAD0
`;

async function GamePad(browser, native) {
  const failures = [];
  // The runner plays the script on the keypad; the page plays its keys on
  // the pad (the operator keys on the keyboard) and must land on the same
  // memory and picture: each pad button reached its keypad key's latch.
  const scriptFile = path.join(work, 'pad-keys.txt');
  fs.writeFileSync(scriptFile, PadScript);
  // A picture after each press, where the buttons' effects differ (which
  // reel stopped first, the bet) even where the memory at the end would not.
  const pictures = [250, 270, 290, 340, 410, 490, 600];
  const keys = await Native({ name: 'pad-keys', scriptFile, frames: 600, pictures }, FreshDir('pad-keys'));
  const context = await browser.newContext();
  await context.addInitScript(FakePad);
  try {
    const page = await OpenPage(context, 'mode=step&method=keyboard&lang=en');
    const go = (frame) => page.evaluate((f) => window.selvarinthPage.Step(f - window.selvarinthPage.frameCount), frame);
    const lines = PadScript.split('\n').filter((l) => /^\d/.test(l)).map((l) => l.split(' '));
    const events = [...lines.map(([frame, what, key]) => ({ at: Number(frame) - 1, what, key })),
      ...pictures.map((at) => ({ at, what: 'picture' }))].sort((a, b) => a.at - b.at);
    for (const { at, what, key } of events) {
      await go(at);
      if (what === 'picture') {
        const shown = (await page.evaluate(() => window.selvarinthPage.Hashes())).picture;
        if (shown !== keys.pictures[at].picture) failures.push(`the pad's buttons: the picture of frame ${at} differs from the runner's on the keypad keys`);
      } else if (key in PadFor) {
        await SetPad(page, what === 'down' ? [PadFor[key]] : []);
      } else if (what === 'down') {
        await page.keyboard.down(KeyPlaces[key]);
      } else {
        await page.keyboard.up(KeyPlaces[key]);
      }
    }
    const hashes = await page.evaluate(() => window.selvarinthPage.Hashes());
    if (hashes.memory !== keys.memory) failures.push('the pad\'s buttons: the memory differs from the runner\'s on the keypad keys');
    if ((await Books(page)).games < 1) failures.push('the pad\'s Start played no game');
    // Back held with the left shoulder: Key In, as F8 held and then F9.
    const before = (await Books(page)).totalIn;
    await SetPad(page, [8, 4]);
    await go(610);
    await SetPad(page, []);
    await go(670);
    if ((await Books(page)).totalIn <= before) failures.push('Back with the left shoulder gave no credits');
    await SetPad(page, [8, 9]);  // Start and Back held end the game (after its fade-out)
    await go(790);
    if (await page.evaluate(() => window.selvarinthPage.running)) failures.push('Start and Back held did not end the game');
    if (page.errors.length) failures.push(`the page reported ${page.errors.join('; ')}`);
  } finally {
    await context.close();
  }
  const fresh = await browser.newContext();
  await fresh.addInitScript(FakePad);
  try {
    // The mouse session again with the pad's stick and A for the mouse's
    // motion and button: the stick moves the hand up to 12 pixels a frame
    // past its dead zone, as on the native programs, to the same place by
    // the same frame, so the same memory and picture as the runner's.
    const mouse = await OpenPage(fresh, 'mode=step&method=mouse&lang=en');
    const go = (frame) => mouse.evaluate((f) => window.selvarinthPage.Step(f - window.selvarinthPage.frameCount), frame);
    await go(149);
    await mouse.keyboard.down('F8');
    await go(155);
    await mouse.keyboard.down('F9');
    await go(159);
    await mouse.keyboard.up('F9');
    await go(161);
    await mouse.keyboard.up('F8');
    await go(206);
    await SetPad(mouse, [], [1, 1]);      // 2 frames of 12 pixels right and down,
    await go(208);
    await SetPad(mouse, [], [1, 0]);      // 13 of 12 right,
    await go(221);
    await SetPad(mouse, [], [0.467, 0]);  // and one of 4: 184 right, 24 down
    await go(222);
    await SetPad(mouse, []);
    await go(239);
    await SetPad(mouse, [0]);
    await go(250);
    const hashes = await mouse.evaluate(() => window.selvarinthPage.Hashes());
    const expected = native['frame-mouse-en'];
    if (hashes.memory !== expected.memory) failures.push('the pad in the mouse method: the memory differs from the runner\'s mouse session');
    if (hashes.picture !== expected.pictures[250].picture) failures.push('the pad in the mouse method: the picture differs from the runner\'s mouse session');
  } finally {
    await fresh.close();
  }
  return failures;
}

// A key pressed and released between two frames still reaches the next
// frame: F2 tapped before frame 60 switches the picture as the runner's F2
// held over frames 60 to 62 does (the switch takes the press, not the hold).
async function ShortPress(browser, native) {
  const failures = [];
  const context = await browser.newContext();
  try {
    const page = await OpenPage(context, 'mode=step&method=keyboard&lang=en');
    await page.evaluate(() => window.selvarinthPage.Step(59));
    await page.keyboard.press('F2');
    await page.evaluate(() => window.selvarinthPage.Step(241));
    const hashes = await page.evaluate(() => window.selvarinthPage.Hashes());
    const expected = native['frame-plain'];
    if (hashes.width !== 512) failures.push(`the tapped F2 left the picture at ${hashes.width} x ${hashes.height}`);
    if (hashes.picture !== expected.pictures[300].picture) failures.push('after the tapped F2 the picture differs from the runner\'s');
    if (hashes.memory !== expected.memory) failures.push('after the tapped F2 the memory differs from the runner\'s');
  } finally {
    await context.close();
  }
  return failures;
}

// The browser's language chooses the page's texts and the game's: the
// frame picture as the runner draws it for that language.
async function Languages(browser, native) {
  const failures = [];
  const cases = [
    ['zh-TW', 'zh'], ['zh-HK', 'zh'], ['zh-Hant', 'zh'], ['zh-CN', 'en'], ['en-US', 'en'], ['fr-FR', 'en'],
  ];
  for (const [locale, language] of cases) {
    const context = await browser.newContext({ locale });
    try {
      const page = await OpenPage(context, 'mode=step&method=keyboard');
      await page.evaluate(() => window.selvarinthPage.Step(100));
      const hashes = await page.evaluate(() => window.selvarinthPage.Hashes());
      const expected = native[`frame-help-${language}`].pictures[100].picture;
      if (hashes.picture !== expected) failures.push(`${locale}: the game's picture is not the runner's in ${language}`);
      const shown = await page.evaluate(() => [document.documentElement.lang, document.getElementById('method').options[0].textContent]);
      const want = language === 'zh' ? ['zh-Hant', '鍵盤'] : ['en', 'Keyboard'];
      if (JSON.stringify(shown) !== JSON.stringify(want)) failures.push(`${locale}: the page's texts are ${JSON.stringify(shown)}`);
      if (locale === 'en-US') {
        // The switch starts the game again in the other language, and is kept.
        await page.click('#language');
        await page.evaluate(() => window.selvarinthPage.Step(100));
        const switched = await page.evaluate(() => window.selvarinthPage.Hashes());
        if (switched.picture !== native['frame-help-zh'].pictures[100].picture) failures.push('the language switch did not start the game in Chinese');
        await page.reload();
        await WaitReady(page);
        if (await page.evaluate(() => document.documentElement.lang) !== 'zh-Hant') failures.push('the chosen language was not kept');
      }
    } finally {
      await context.close();
    }
  }
  return failures;
}

// The bad images, and what the runner says when it is given each.
async function BadImages() {
  const half = image.subarray(0, image.length >> 1);
  const garbage = Buffer.alloc(4096);
  for (let i = 0; i < garbage.length; i++) garbage[i] = (i * 131 + 7) & 0xFF;
  const damaged = Buffer.from(image);
  damaged[damaged.length >> 1] ^= 0x5A;
  const cases = [
    { name: 'empty.exp', bytes: Buffer.alloc(0) },
    { name: 'garbage.exp', bytes: garbage },
    { name: 'half.exp', bytes: half },
    { name: 'damaged.exp', bytes: damaged },
  ];
  for (const c of cases) {
    const dir = path.join(work, `bad-${c.name}`);
    fs.mkdirSync(dir);
    fs.writeFileSync(path.join(dir, 'SLVR52_F.EXP'), c.bytes);
    const result = await run(runner, ['--dir', dir, '--frames', '1']).then(() => null, (error) => error);
    if (!result) throw new Error(`the runner took the bad image ${c.name}`);
    c.native = result.stderr;
  }
  return cases;
}

// The words of a message, for comparing the page's text with the runner's
// stderr (which may add its name or line breaks).
function Words(text) {
  return text.split(/\s+/).filter(Boolean).join(' ');
}

async function BadImage(browser) {
  const failures = [];
  const cases = await BadImages();
  // The runner's run of 300 frames with no input.
  const emptyScript = path.join(work, 'nothing.txt');
  fs.writeFileSync(emptyScript, '# no input\n');
  const dir = FreshDir('untouched');
  await run(runner, ['--dir', dir, '--frames', '300', '--input', emptyScript, '--dump-memory', path.join(dir, 'm.mem')]);
  const expected = Sha256(fs.readFileSync(path.join(dir, 'm.mem')));
  const context = await browser.newContext();
  try {
    const page = await OpenPage(context, 'mode=step&method=keyboard&lang=en');
    await page.evaluate(() => window.selvarinthPage.Step(100));
    for (const c of cases) {
      await page.evaluate(({ name, bytes }) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(bytes)], name));
        document.body.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
      }, { name: c.name, bytes: [...c.bytes] });
      await page.waitForFunction(() => window.selvarinthPage.notice !== null, null, { timeout: 10000 });
      const notice = await page.evaluate(() => window.selvarinthPage.notice);
      // Every box the runner reports (its "WARNING: " lines) is in the page's message.
      const boxes = c.native.split('\n').filter((line) => line.startsWith('WARNING: ')).map((line) => Words(line.slice(9)));
      if (boxes.length === 0 || !boxes.every((box) => Words(notice).includes(box))) {
        failures.push(`${c.name}: the page says ${JSON.stringify(notice)}, the runner ${JSON.stringify(c.native)}`);
      }
      if (!/goes on/.test(notice)) failures.push(`${c.name}: the page does not say the game goes on: ${JSON.stringify(notice)}`);
      // The game data is named by the player's file, not by the module's own place for it.
      if (!Words(notice).includes(`Can Not Load The Game Data From ${c.name}`) || notice.includes('/selvarinth/')) {
        failures.push(`${c.name}: the page does not name the dropped file: ${JSON.stringify(notice)}`);
      }
      await page.click('#notice-close');
    }
    const frame = await page.evaluate(() => window.selvarinthPage.Step(200));
    const hashes = await page.evaluate(() => window.selvarinthPage.Hashes());
    if (frame !== 300 || hashes.memory !== expected) failures.push(`after the refusals the game did not run on as before (frame ${frame})`);
    // A good image chosen with the file button is taken.
    await page.setInputFiles('#image-file', { name: 'other.exp', mimeType: 'application/octet-stream', buffer: image });
    await page.waitForFunction(() => window.selvarinthPage.imageName === 'other.exp', null, { timeout: 10000 });
    if (await page.evaluate(() => window.selvarinthPage.notice) !== null) failures.push('a good image was refused');
    if (await page.evaluate(() => window.selvarinthPage.Step(60)) < 60) failures.push('the game did not run on the chosen image');
  } finally {
    await context.close();
  }
  return failures;
}

async function Sound(browser) {
  const failures = [];
  const context = await browser.newContext();
  try {
    const page = await OpenPage(context, 'method=keyboard&lang=en');
    const sound = () => page.evaluate(() => window.selvarinthPage.sound);
    await page.waitForTimeout(300);
    if ((await sound()).running) failures.push('the sound ran before any gesture');
    // The first gesture starts it.
    await page.click('#picture');
    await page.waitForFunction(() => window.selvarinthPage.sound.total > 4410, null, { timeout: 10000 });
    // The operator key's bell, near full scale, while F8 is held.
    await page.keyboard.down('F8');
    await page.waitForTimeout(1200);
    await page.keyboard.up('F8');
    const playing = await sound();
    if (playing.loudest < 0.2) failures.push(`the operator key's sound did not reach the player (peak ${playing.loudest})`);
    if (playing.latencyMs >= 100) failures.push(`the sound is ${playing.latencyMs.toFixed(1)} ms late after the start`);
    // A few dry moments may happen on a busy machine; more is a player starved.
    if (playing.underruns > playing.total / 128 / 20) failures.push(`the player ran dry ${playing.underruns} times in ${playing.total} samples`);
    // The tab hidden for a while (no frames run, as in a background tab),
    // then back: the sound stopped meanwhile, and is as close as before.
    const hidden = await page.evaluate(async () => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
      await new Promise((resolve) => setTimeout(resolve, 300));
      const before = window.selvarinthPage.sound.total;
      const until = performance.now() + 1200;
      while (performance.now() < until);
      await new Promise((resolve) => setTimeout(resolve, 100));
      return { state: window.selvarinthPage.sound.state, played: window.selvarinthPage.sound.total - before };
    });
    if (hidden.state !== 'suspended' || hidden.played > 0) failures.push(`the sound went on while the tab was hidden (${JSON.stringify(hidden)})`);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(500);
    const back = await sound();
    if (back.latencyMs >= 100) failures.push(`the sound is ${back.latencyMs.toFixed(1)} ms late after the tab came back`);
    if (back.total <= playing.total) failures.push('the sound stopped after the tab came back');
    console.log(`# sound: latency ${playing.latencyMs.toFixed(1)} ms after the start, ${back.latencyMs.toFixed(1)} ms after the tab came back `
      + `(the player's queue ${back.queued} samples, context ${back.baseLatencyMs.toFixed(1)} + output ${back.outputLatencyMs.toFixed(1)} ms), `
      + `${playing.underruns} underruns of 128 samples while playing, ${back.underruns - playing.underruns} while the tab was away, `
      + `peak ${playing.loudest.toFixed(2)}`);
    if (page.errors.length) failures.push(`the page reported ${page.errors.join('; ')}`);
  } finally {
    await context.close();
  }
  return failures;
}

// --- main --------------------------------------------------------------------------------

const launched = await LaunchChromium();
if (launched.skip) {
  console.log(`page_test: skipped: ${launched.skip}`);
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(77);
}
const { server, url } = await Serve(webDir);
baseUrl = url;
let passed = 0;
let failed = 0;
try {
  const native = NativeSessions();
  native.catch(() => {});
  const cases = [
    ['scripted sessions match the native runner, the book-keeping survives a reload', async (b) => ScriptedSessions(b, await native)],
    ['a key tapped between two frames still counts', async (b) => ShortPress(b, await native)],
    ['the browser\'s language chooses the texts and the game\'s', async (b) => Languages(b, await native)],
    ['touch buttons under the picture credit and spin', TouchButtons],
    ['a game pad plays as the keys and the mouse do', async (b) => GamePad(b, await native)],
    ['a bad dropped image is refused and the game goes on', BadImage],
    ['sound reaches the AudioWorklet, under 100 ms late', Sound],
  ];
  for (const [name, test] of cases) {
    const start = Date.now();
    let failures;
    try {
      failures = await test(launched.browser);
    } catch (error) {
      failures = [error.stack ?? String(error)];
    }
    const seconds = ((Date.now() - start) / 1000).toFixed(1);
    if (failures.length === 0) {
      passed++;
      console.log(`ok - ${name} (${seconds} s)`);
    } else {
      failed++;
      console.log(`FAIL - ${name} (${seconds} s)`);
      for (const failure of failures) console.log(`    ${failure}`);
    }
  }
} finally {
  server.close();
  await launched.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`page_test: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
