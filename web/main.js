// The page: loads the game and its book-keeping, asks how the player wants
// to play, runs one emulated frame per 1/60 s of real time from
// requestAnimationFrame, and carries the keyboard, the mouse, the touch
// buttons, the sound and the book-keeping between the browser and the game.
//
// Address options (all optional):
//   method=keyboard|mouse|touch   skips the question, as the program's -k / -m do
//   lang=en|zh                    the language, else the browser's (or the player's last choice)
//   mode=play|step|bench          play (default); step: frames run only when
//                                 window.selvarinthPage.Step asks (for tests);
//                                 bench: frames as fast as possible, then at 60 fps,
//                                 and the figures printed
//   frames=N                      frames of the bench's fast run (default 6000)

import { Engine } from './engine.js';
import { BookKeeper } from './books.js';
import { SoundOutput } from './sound.js';
import { Texts, BrowserLanguage } from './texts.js';
import { GamepadInput } from './gamepad.js';

const FramePeriodMs = 1000 / 60;
// A gap longer than this between two animation frames (a hidden tab, a
// stalled machine) is not made up: the game goes on from now.
const LongestGapMs = 200;
// Frames run at most for one animation frame.
const MostFramesPerTick = 4;
const ImageName = 'SLVR52_F.EXP';
// The bench runs frames for this long before it measures: the browser
// compiles the module's hot code again, optimised, while it runs, which
// takes it about a second.
const BenchWarmupMs = 2000;

const params = new URLSearchParams(location.search);
const mode = ['step', 'bench'].includes(params.get('mode')) ? params.get('mode') : 'play';
const $ = (id) => document.getElementById(id);

// The player's choices kept by the browser, where it lets the page keep any.
function Remembered(name) {
  try {
    return localStorage.getItem(`selvarinth.${name}`);
  } catch {
    return null;
  }
}

function Remember(name, value) {
  try {
    localStorage.setItem(`selvarinth.${name}`, value);
  } catch {
    // not kept: the choice holds for this visit
  }
}
const canvas = $('picture');
const context = canvas.getContext('2d', { alpha: false });

const page = {
  engine: null,
  books: null,          // null where the browser keeps nothing
  sound: new SoundOutput(),
  pads: new GamepadInput(),
  image: null,          // bytes of the game image that runs
  imageName: ImageName,
  method: null,
  language: [params.get('lang'), Remembered('language')].find((l) => l === 'en' || l === 'zh')
    ?? BrowserLanguage(navigator.languages ?? [navigator.language]),
  running: false,
  pictureSerial: -1,
  nvramChanges: -1,
  warnings: 0,
  nvram: null,          // the book-keeping as last seen (for a new start when no game runs)
  tick: 0,              // the animation frame asked for
  last: undefined,      // time of the last animation frame
  owed: 0,              // ms of game time not yet run
  work: { ms: 0, frames: 0, ticks: 0 },
};

function T() {
  return Texts[page.language];
}

// --- texts and layout ------------------------------------------------------

function ApplyTexts() {
  const t = T();
  document.documentElement.lang = page.language === 'zh' ? 'zh-Hant' : 'en';
  for (const element of document.querySelectorAll('[data-text]')) {
    const text = t[element.dataset.text];
    if (typeof text === 'string') element.textContent = text;
  }
  $('language').lang = page.language === 'zh' ? 'en' : 'zh-Hant';
  $('language').setAttribute('aria-label', t.languageLabel);
  for (const button of document.querySelectorAll('#touch button')) {
    button.textContent = t.button[button.dataset.button];
    button.setAttribute('aria-label', t.button[button.dataset.button].replace('\n', ' / '));
  }
  $('key-table').replaceChildren(...t.keyTable.map(([keys, what]) => {
    const row = document.createElement('tr');
    for (const text of [keys, what]) row.append(Object.assign(document.createElement('td'), { textContent: text }));
    return row;
  }));
  $('hint').textContent = page.method ? t[`${page.method}Hint`] : '';
}

// The picture at the largest whole multiple of its size, in the screen's
// own pixels, that fits and is at least its size in page pixels, so every
// game pixel is the same square of screen pixels. Where none fits (a
// phone, whose page pixel is 2 or 3 screen pixels and narrower than the
// picture), it is as large as fits, its shape kept.
function Layout() {
  const box = $('screen').getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const fit = Math.min((box.width * ratio) / canvas.width, (box.height * ratio) / canvas.height);
  const whole = Math.floor(fit);
  const scale = whole >= Math.max(1, ratio) ? whole / ratio : fit / ratio;
  canvas.style.width = `${canvas.width * scale}px`;
  canvas.style.height = `${canvas.height * scale}px`;
}

new ResizeObserver(Layout).observe($('screen'));
window.addEventListener('resize', Layout);  // also a zoom, which changes the screen pixels per page pixel

function ShowNotice(text) {
  $('notice-text').textContent = text;
  $('notice').hidden = false;
}

$('notice-close').addEventListener('click', () => { $('notice').hidden = true; });

function ShowStatus(text) {
  $('status-text').textContent = text;
  $('status').hidden = text === null;
}

// --- the game --------------------------------------------------------------

function Present() {
  const serial = page.engine.pictureSerial;
  if (serial === page.pictureSerial) return;
  page.pictureSerial = serial;
  const picture = page.engine.Picture();
  if (!picture) return;
  if (canvas.width !== picture.width || canvas.height !== picture.height) {
    canvas.width = picture.width;
    canvas.height = picture.height;
    Layout();
  }
  context.putImageData(new ImageData(picture.pixels, picture.width, picture.height), 0, 0);
}

function KeepBooks() {
  const changes = page.engine.nvramChanges;
  if (changes === page.nvramChanges) return;
  page.nvramChanges = changes;
  const nvram = page.engine.Nvram();
  if (!nvram) return;
  page.nvram = nvram;
  page.books?.Observe(nvram);
}

function TakeSound() {
  if (!page.sound.running) return;
  page.sound.Play(page.engine.TakeSamples());
}

function TakeWarnings() {
  const count = page.engine.warningCount;
  if (count === page.warnings) return;
  page.warnings = count;
  ShowNotice(page.engine.latestWarning);
}

// After frames ran: picture, sound, book-keeping, reports.
function AfterFrames() {
  Present();
  TakeSound();
  KeepBooks();
  TakeWarnings();
}

function Ended() {
  page.running = false;
  AfterFrames();
  page.books?.Flush();
  page.engine.ReleaseAll();
  $('ended').hidden = false;
}

// Starts (or starts again) the game on the image that runs, with the
// book-keeping as it now is.
function StartGame(nvram, name = page.imageName) {
  const engine = page.engine;
  cancelAnimationFrame(page.tick);
  page.nvram = nvram;
  if (!engine.Start(page.image, nvram, page.method, page.language, name)) {
    page.running = false;
    ShowNotice(engine.errorText);
    return false;
  }
  page.running = true;
  page.pads.Forget();
  page.pictureSerial = -1;
  page.nvramChanges = engine.nvramChanges;
  page.warnings = engine.warningCount;
  page.last = undefined;
  page.owed = 0;
  $('ended').hidden = true;
  document.body.classList.toggle('mouse', page.method === 'mouse');
  $('touch').hidden = page.method !== 'touch';
  $('method').value = page.method;
  ApplyTexts();
  Layout();
  if (page.sound.running) DropSoundBacklog();
  AfterFrames();
  if (mode === 'play') page.tick = requestAnimationFrame(Tick);
  return true;
}

// A new start with what the book-keeping holds now: the method or the
// language changed, or the player starts again after an end.
function Restart() {
  page.books?.Flush();
  StartGame(page.engine.Nvram() ?? page.nvram);
}

function Tick(now) {
  if (!page.running || mode !== 'play') return;
  page.tick = requestAnimationFrame(Tick);
  const gap = page.last === undefined ? FramePeriodMs : now - page.last;
  page.last = now;
  page.owed = gap > LongestGapMs ? FramePeriodMs : page.owed + gap;
  const start = performance.now();
  // Half a period of slack keeps a 60 Hz display at one frame per tick
  // whatever the jitter of its timestamps; the average rate stays exact.
  let frames = 0;
  while (page.owed > FramePeriodMs / 2 && frames < MostFramesPerTick) {
    page.owed -= FramePeriodMs;
    frames++;
  }
  if (frames > 0) page.pads.Poll(page.engine);
  for (let i = 0; i < frames; i++) {
    if (!page.engine.Frame()) {
      Ended();
      return;
    }
  }
  if (page.owed > FramePeriodMs * MostFramesPerTick) page.owed = 0;
  if (frames > 0) AfterFrames();
  page.work.ms += performance.now() - start;
  page.work.frames += frames;
  page.work.ticks++;
}

// --- sound -----------------------------------------------------------------

function DropSoundBacklog() {
  page.sound.Flush();
  page.engine.DropSoundBacklog();
}

page.sound.onPlayed = (count) => page.engine?.SoundConsumed(count);

// From a gesture: browsers let sound start only there.
function StartSound() {
  if (page.sound.starting || mode === 'bench') return;
  page.sound.Start().then(() => {
    if (page.sound.running && page.engine) DropSoundBacklog();
  });
}

// --- keyboard, mouse, touch --------------------------------------------------

function IsFormField(target) {
  return target instanceof HTMLSelectElement || target instanceof HTMLInputElement;
}

// Keys with Ctrl, Alt or Meta stay the browser's (a player must still be
// able to reload or close the tab); their releases always reach the game.
window.addEventListener('keydown', (e) => {
  StartSound();
  if (!page.running || IsFormField(e.target) || e.ctrlKey || e.altKey || e.metaKey) return;
  if (page.engine.KeyDown(e.code)) e.preventDefault();
});

window.addEventListener('keyup', (e) => {
  if (!page.running || IsFormField(e.target)) return;
  if (page.engine.KeyUp(e.code)) e.preventDefault();
});

// A key held while the page loses the focus would never see its release.
window.addEventListener('blur', () => {
  page.engine?.ReleaseAll();
  page.pads.Forget();
});

// Mouse: the game moves its own hand by the mouse's motion; the pointer is
// locked to the picture on the first press, so the hand reaches every
// button whatever the window's size. Escape gives the pointer back.
const MouseButtons = [0, 2, 1];  // the browser's left, middle, right -> the game's 0 left, 1 right, 2 middle

canvas.addEventListener('mousedown', (e) => {
  StartSound();
  if (!page.running || page.method !== 'mouse') return;
  e.preventDefault();
  if (document.pointerLockElement !== canvas && e.isTrusted) canvas.requestPointerLock?.()?.catch?.(() => {});
  if (MouseButtons[e.button] !== undefined) page.engine.MouseButton(MouseButtons[e.button], true);
});

window.addEventListener('mouseup', (e) => {
  if (!page.running || page.method !== 'mouse') return;
  if (MouseButtons[e.button] !== undefined) page.engine.MouseButton(MouseButtons[e.button], false);
});

// Motion counts while the pointer is locked, and over the picture before it is.
let restX = 0;
let restY = 0;
window.addEventListener('mousemove', (e) => {
  if (!page.running || page.method !== 'mouse') return;
  if (document.pointerLockElement !== canvas && e.target !== canvas) return;
  restX += e.movementX;
  restY += e.movementY;
  const dx = Math.trunc(restX);
  const dy = Math.trunc(restY);
  restX -= dx;
  restY -= dy;
  if (dx || dy) page.engine.MouseMove(dx, dy);
});

canvas.addEventListener('contextmenu', (e) => e.preventDefault());

// Touch: each button holds its cabinet button while a finger (or the
// mouse) is on it. A press too short for a frame still counts: the game
// holds every button for a few frames.
for (const button of document.querySelectorAll('#touch button')) {
  const name = button.dataset.button;
  const fingers = new Set();
  const down = (e) => {
    StartSound();
    e.preventDefault();
    if (!page.running) return;
    fingers.add(e.pointerId);
    button.setPointerCapture?.(e.pointerId);
    button.classList.add('held');
    page.engine.Button(name, true);
  };
  const up = (e) => {
    if (!fingers.delete(e.pointerId) || fingers.size) return;
    button.classList.remove('held');
    if (page.running) page.engine.Button(name, false);
  };
  button.addEventListener('pointerdown', down);
  button.addEventListener('pointerup', up);
  button.addEventListener('pointercancel', up);
  button.addEventListener('lostpointercapture', up);
  button.addEventListener('contextmenu', (e) => e.preventDefault());
  // A press from the keyboard or a screen reader: a click with no pointer.
  button.addEventListener('click', (e) => {
    if (e.detail !== 0 || !page.running) return;
    page.engine.Button(name, true);
    page.engine.Button(name, false);
  });
}

// --- the page's own controls -------------------------------------------------

$('method').addEventListener('change', (e) => {
  page.method = e.target.value;
  Restart();
});

$('language').addEventListener('click', () => {
  page.language = page.language === 'zh' ? 'en' : 'zh';
  Remember('language', page.language);
  ApplyTexts();
  if (page.running) Restart();
});

$('full-screen').addEventListener('click', () => {
  StartSound();
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen?.({ navigationUI: 'hide' }).catch(() => {});
});

$('play-again').addEventListener('click', () => {
  StartSound();
  Restart();
});

// Another game image, chosen or dropped. A bad one is refused with the
// program's own message, and the game that ran goes on.
async function TakeImage(file) {
  if (!file || !page.engine) return;
  const bytes = new Uint8Array(await file.arrayBuffer());
  const t = T();
  if (!page.running) {
    const old = page.image;
    page.image = bytes;
    if (StartGame(page.engine.Nvram() ?? page.nvram, file.name)) {
      page.imageName = file.name;
      ShowNotice(t.imageTaken.replace('{name}', file.name));
    } else {
      page.image = old;
    }
    return;
  }
  page.books?.Flush();
  if (page.engine.LoadImage(bytes, file.name)) {
    page.image = bytes;
    page.imageName = file.name;
    page.pictureSerial = -1;
    $('notice').hidden = true;
    AfterFrames();
  } else {
    ShowNotice(`${page.engine.errorText.trim()}\n\n${t.imageRefused}`);
  }
}

$('image-file').addEventListener('change', (e) => {
  TakeImage(e.target.files[0]);
  e.target.value = '';
});

let dragDepth = 0;
window.addEventListener('dragenter', (e) => {
  if (!e.dataTransfer?.types.includes('Files')) return;
  dragDepth++;
  $('drop').hidden = false;
});
window.addEventListener('dragleave', () => {
  if (--dragDepth <= 0) {
    dragDepth = 0;
    $('drop').hidden = true;
  }
});
window.addEventListener('dragover', (e) => e.preventDefault());
window.addEventListener('drop', (e) => {
  e.preventDefault();
  dragDepth = 0;
  $('drop').hidden = true;
  TakeImage(e.dataTransfer?.files[0]);
});

// --- the tab's life -------------------------------------------------------------

// The page may be closed at any moment after it is hidden: the book-keeping
// is written now. Coming back, the game goes on from the present moment and
// the sound starts afresh instead of replaying what piled up.
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') {
    page.books?.Flush();
    page.engine?.ReleaseAll();
    page.pads.Forget();
    page.sound.Suspend();
  } else {
    page.last = undefined;
    page.owed = 0;
    page.sound.Resume().then(() => {
      if (page.sound.running && page.engine) DropSoundBacklog();
    }, () => {});
  }
});
window.addEventListener('pagehide', () => page.books?.Flush());

// --- tests and benchmarks ----------------------------------------------------------

async function Sha256(bytes) {
  const digest = await crypto.subtle.digest('SHA-256', bytes);
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

// Stepped mode's handle for a test: frames run only when it asks; its
// keys and clicks go to the page as events between the steps.
function SteppedInterface() {
  return {
    Step(count) {
      for (let i = 0; i < count && page.running; i++) {
        page.pads.Poll(page.engine);
        if (!page.engine.Frame()) {
          Ended();
          break;
        }
      }
      if (page.running) AfterFrames();
      return page.engine.frameCount;
    },
    get frameCount() { return page.engine.frameCount; },
    get running() { return page.running; },
    // The address space and the picture shown in the canvas, hashed.
    async Hashes() {
      const shown = context.getImageData(0, 0, canvas.width, canvas.height);
      return {
        memory: await Sha256(page.engine.Memory()),
        picture: await Sha256(shown.data),
        width: canvas.width,
        height: canvas.height,
      };
    },
    Memory(address, length) {
      return [...page.engine.Memory().subarray(address, address + length)];
    },
    // The book-keeping as the store holds it now (hex), without writing
    // what waits first.
    async StoredBooks() {
      const bytes = await page.books?.Load();
      return bytes ? [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('') : null;
    },
    Nvram() {
      return [...page.engine.Nvram()].map((b) => b.toString(16).padStart(2, '0')).join('');
    },
    get bookWrites() { return page.books?.writes ?? 0; },
    // Resolves when the writes begun so far have finished.
    BooksWritten() {
      return page.books?.latest.then(() => page.books.writes);
    },
    get notice() { return $('notice').hidden ? null : $('notice-text').textContent; },
    get imageName() { return page.imageName; },
    get sound() {
      const s = page.sound;
      return {
        running: s.running, state: s.context?.state ?? null, total: s.total, queued: s.queued, underruns: s.underruns, dropped: s.dropped,
        loudest: s.loudest, latencyMs: s.latencyMs,
        baseLatencyMs: (s.context?.baseLatency ?? 0) * 1000, outputLatencyMs: (s.context?.outputLatency ?? 0) * 1000,
      };
    },
  };
}

function Percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// Bench mode: frames one call each as fast as the machine goes, then the
// page's own loop at 60 fps for a few seconds, measuring its main-thread
// time per frame (frames, picture, book-keeping).
async function RunBench() {
  const frames = Math.max(1, Number(params.get('frames')) || 6000);
  const engine = page.engine;
  let warmup = 0;
  for (const until = performance.now() + BenchWarmupMs; performance.now() < until; warmup += 100) {
    for (let i = 0; i < 100; i++) engine.Frame();
  }
  let start = performance.now();
  for (let i = 0; i < frames && engine.Frame(); i++);
  const stepMs = performance.now() - start;
  AfterFrames();
  const perFrame = [];
  await new Promise((resolve) => {
    let last;
    let owed = 0;
    const tick = (now) => {
      const gap = last === undefined ? FramePeriodMs : now - last;
      last = now;
      owed = gap > LongestGapMs ? FramePeriodMs : owed + gap;
      const t0 = performance.now();
      let n = 0;
      while (owed > FramePeriodMs / 2 && n < MostFramesPerTick) {
        owed -= FramePeriodMs;
        n++;
        engine.Frame();
      }
      if (n > 0) AfterFrames();
      if (n > 0) perFrame.push((performance.now() - t0) / n);
      if (perFrame.length < 240) requestAnimationFrame(tick); else resolve();
    };
    start = performance.now();
    requestAnimationFrame(tick);
  });
  const seconds = (performance.now() - start) / 1000;
  const mean = perFrame.reduce((a, b) => a + b, 0) / perFrame.length;
  const result = {
    warmup,
    frames,
    stepMs: Math.round(stepMs),
    stepFps: Math.round(frames / (stepMs / 1000)),
    sixtyFpsFrames: perFrame.length,
    sixtyFpsRate: Math.round((perFrame.length / seconds) * 10) / 10,
    msPerFrameMean: Math.round(mean * 1000) / 1000,
    msPerFrameMedian: Math.round(Percentile(perFrame, 0.5) * 1000) / 1000,
    msPerFrame95: Math.round(Percentile(perFrame, 0.95) * 1000) / 1000,
  };
  $('bench').hidden = false;
  $('bench').textContent = JSON.stringify(result, null, 1);
  console.log('selvarinth-bench', JSON.stringify(result));
  window.selvarinthBench = result;
}

// --- start ---------------------------------------------------------------------------

async function Main() {
  ApplyTexts();
  ShowStatus(T().loading);
  const imageUrl = new URL(ImageName, location.href);
  const [engine, image, books] = await Promise.all([
    Engine.Load(new URL('selvarinth.js', location.href).href),
    fetch(imageUrl).then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(`${ImageName}: ${r.status} ${r.statusText}`))))
      .then((b) => new Uint8Array(b), (e) => e),
    BookKeeper.Open(),
  ]);
  page.engine = engine;
  page.books = books;
  let toldFailure = false;
  if (books) {
    books.onFailure = (error) => {
      if (!toldFailure) ShowNotice(T().booksFailed.replace('{error}', error?.message ?? String(error)));
      toldFailure = true;
    };
  }
  else ShowNotice(T().booksNotKept);
  const nvram = books ? await books.Load().catch(() => null) : null;
  ShowStatus(null);
  if (image instanceof Error) {
    // As the program does without its image file: its message, and no game.
    page.image = new Uint8Array(0);
  } else {
    page.image = image;
  }

  const chosen = params.get('method');
  if (['keyboard', 'mouse', 'touch'].includes(chosen) || mode !== 'play') {
    page.method = ['keyboard', 'mouse', 'touch'].includes(chosen) ? chosen : 'keyboard';
    StartGame(nvram);
  } else {
    await new Promise((resolve) => {
      const suggested = matchMedia('(pointer: coarse)').matches ? 'touch' : 'keyboard';
      for (const button of document.querySelectorAll('#choose button')) {
        button.classList.toggle('suggested', button.dataset.method === suggested);
        button.onclick = () => {
          page.method = button.dataset.method;
          $('choose').hidden = true;
          StartSound();
          resolve();
        };
      }
      $('choose').hidden = false;
      document.querySelector(`#choose button[data-method="${suggested}"]`).focus();
    });
    StartGame(nvram);
  }
  if (mode === 'step') window.selvarinthPage = SteppedInterface();
  if (mode === 'bench' && page.running) await RunBench();
  window.selvarinthPage ??= SteppedInterface();
  document.body.dataset.ready = 'true';
}

Main().catch((error) => {
  ShowStatus(null);
  ShowNotice(String(error?.message ?? error));
  document.body.dataset.ready = 'failed';
});
