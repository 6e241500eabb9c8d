// The game as the page sees it: the WebAssembly build (selvarinth.js and
// selvarinth.wasm beside this page) behind a few plain methods over its
// C interface (page_api.h). Pointers the module hands out are read at once:
// its memory may grow, and a view is made again for every read.

const Method = { keyboard: 0, mouse: 1, touch: 2 };
const Language = { en: 0, zh: 1 };
// Cabinet buttons of the touch panel, by their number in the interface.
export const CabinetButtons = ['stopA', 'stopB', 'stopC', 'allStop', 'takeScore', 'start', 'bet', 'keyIn', 'keyOut'];

// Loads the module script (a classic script that defines the factory
// createSelvarinth) and makes the module, its .wasm found beside it.
async function LoadModule(url) {
  await new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = url;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${url} could not be loaded`));
    document.head.append(script);
  });
  if (typeof globalThis.createSelvarinth !== 'function') throw new Error(`${url} does not define the game's module`);
  return globalThis.createSelvarinth({ locateFile: (name) => new URL(name, url).href });
}

export class Engine {
  constructor(module) {
    this.m = module;
    this.big5 = new TextDecoder('big5');
    this.utf8 = new TextDecoder();
  }

  static async Load(url) {
    return new Engine(await LoadModule(url));
  }

  get heap() {
    return this.m.HEAPU8;
  }

  // Copies `bytes` into the module's memory for one call.
  WithBytes(bytes, call) {
    if (!bytes || bytes.length === 0) return call(0, 0);
    const at = this.m._selvarinth_alloc(bytes.length);
    if (!at) throw new Error('The game has no memory left for the file.');
    try {
      this.heap.set(bytes, at);
      return call(at, bytes.length);
    } finally {
      this.m._selvarinth_free(at);
    }
  }

  WithText(text, call) {
    const bytes = new TextEncoder().encode(text + '\0');
    return this.WithBytes(bytes, (at) => call(at));
  }

  Text(at, chinese) {
    if (!at) return '';
    const heap = this.heap;
    let end = at;
    while (heap[end]) end++;
    return (chinese ? this.big5 : this.utf8).decode(heap.subarray(at, end));
  }

  // True when the game runs; otherwise the failure's text is in
  // errorText, which names the image by `name` (the player's file).
  Start(image, nvram, method, language, name) {
    this.language = language;
    this.imageName = name;
    return this.WithBytes(image, (imageAt, imageSize) =>
      this.WithBytes(nvram, (nvramAt, nvramSize) =>
        this.m._selvarinth_start(imageAt, imageSize, nvramAt, nvramSize, Method[method], Language[language]) === 1));
  }

  LoadImage(image, name) {
    this.imageName = name;
    return this.WithBytes(image, (at, size) => this.m._selvarinth_load_image(at, size) === 1);
  }

  // The module's messages name the image by where the module keeps it; the
  // player knows it by the name of their file.
  get errorText() {
    const text = this.Text(this.m._selvarinth_error_text(), this.language === 'zh');
    const kept = this.Text(this.m._selvarinth_image_path(), false);
    return this.imageName && kept ? text.split(kept).join(this.imageName) : text;
  }

  get warningCount() {
    return this.m._selvarinth_warning_count() >>> 0;
  }

  get latestWarning() {
    return this.Text(this.m._selvarinth_latest_warning(), this.language === 'zh');
  }

  Frame() {
    return this.m._selvarinth_frame() === 1;
  }

  RunFrames(count) {
    return this.m._selvarinth_run_frames(count) >>> 0;
  }

  get running() {
    return this.m._selvarinth_running() === 1;
  }

  get frameCount() {
    return this.m._selvarinth_frame_count() >>> 0;
  }

  get pictureSerial() {
    return this.m._selvarinth_picture_serial() >>> 0;
  }

  // The picture as RGBA bytes (a view into the module: use at once), its size.
  Picture() {
    const width = this.m._selvarinth_picture_width();
    const height = this.m._selvarinth_picture_height();
    const at = this.m._selvarinth_picture();
    if (!at || width <= 0 || height <= 0) return null;
    return { width, height, pixels: new Uint8ClampedArray(this.heap.buffer, at, width * height * 4) };
  }

  // True when `code` (a KeyboardEvent.code) is one of the game's keys.
  KeyDown(code) {
    return this.WithText(code, (at) => this.m._selvarinth_key_down(at) === 1);
  }

  KeyUp(code) {
    return this.WithText(code, (at) => this.m._selvarinth_key_up(at) === 1);
  }

  ReleaseAll() {
    this.m._selvarinth_release_all();
  }

  MouseMove(dx, dy) {
    this.m._selvarinth_mouse_move(dx, dy);
  }

  MouseButton(button, down) {
    this.m._selvarinth_mouse_button(button, down ? 1 : 0);
  }

  Button(name, down) {
    this.m._selvarinth_button(CabinetButtons.indexOf(name), down ? 1 : 0);
  }

  // The game pad's raw state ({ buttons, axes, triggers }, gamepad.js), or
  // null when no pad is connected.
  GamePad(pad) {
    if (!pad) {
      this.m._selvarinth_gamepad(0, 0, 0, 0, 0, 0, 0, 0);
      return;
    }
    const [lx, ly, rx, ry] = pad.axes;
    this.m._selvarinth_gamepad(1, pad.buttons, lx, ly, rx, ry, pad.triggers[0], pad.triggers[1]);
  }

  // The samples waiting for the player, copied out and taken.
  TakeSamples() {
    const count = this.m._selvarinth_sound_available() >>> 0;
    if (count === 0) return null;
    const at = this.m._selvarinth_sound_samples();
    const samples = new Int16Array(this.heap.buffer, at, count).slice();
    this.m._selvarinth_sound_taken(count);
    return samples;
  }

  SoundConsumed(count) {
    if (count > 0) this.m._selvarinth_sound_consumed(count);
  }

  DropSoundBacklog() {
    this.m._selvarinth_sound_drop_backlog();
  }

  get nvramChanges() {
    return this.m._selvarinth_nvram_changes() >>> 0;
  }

  // A copy of the 2048 bytes of the battery-backed RAM, or null.
  Nvram() {
    const at = this.m._selvarinth_nvram();
    if (!at) return null;
    return this.heap.slice(at, at + this.m._selvarinth_nvram_size());
  }

  // A copy of the 64 KB address space.
  Memory() {
    const at = this.m._selvarinth_memory();
    return this.heap.slice(at, at + 65536);
  }
}
