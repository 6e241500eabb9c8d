// The page's inputs on their way to the machine: keys held by the keyboard
// and the touch buttons, the mouse's motion and button, and timed key
// sequences (a touch button's Key In is the operator key held, then F9).
//
// Everything waits here until the next frame's start, so a key pressed and
// released between two frames still reaches one frame's input step: its
// release is held back until a frame has seen it down.

import { KeyCodeOf } from './keys.js';

export class InputQueue {
  constructor() {
    this.down = new Map();      // key code -> holders (keyboard codes, touch pointers) of the key
    this.seen = new Map();      // key code -> whether a frame has seen it down
    this.sent = new Set();      // key codes the machine has down
    this.motionX = 0;
    this.motionY = 0;
    this.button = false;
    this.buttonSent = false;
    this.buttonSeen = true;
    this.sequences = [];        // { frame, name, down } due at a frame start
  }

  // A holder (a keyboard key's place, a pointer) takes or lets go of a key.
  Press(name, holder) {
    const code = KeyCodeOf(name);
    let holders = this.down.get(code);
    if (!holders) {
      holders = new Set();
      this.down.set(code, holders);
      this.seen.set(code, this.sent.has(code));
    }
    holders.add(holder);
  }

  Release(name, holder) {
    const code = KeyCodeOf(name);
    const holders = this.down.get(code);
    if (!holders) return;
    holders.delete(holder);
    if (holders.size === 0) this.down.delete(code);
  }

  // Lets go of every key and the button: the page lost the focus.
  ReleaseAll() {
    this.down.clear();
    this.button = false;
  }

  Move(dx, dy) {
    this.motionX += dx;
    this.motionY += dy;
  }

  Button(down) {
    if (down && !this.button) this.buttonSeen = false;
    this.button = down;
  }

  // Key events at frames from now: [frames later, name, down].
  Schedule(frame, steps) {
    for (const [after, name, down] of steps) this.sequences.push({ frame: frame + after, name, down });
  }

  // Hands what is due to the machine before frame `frame` runs.
  Apply(frame, engine) {
    for (const s of this.sequences.filter((s) => s.frame <= frame)) {
      if (s.down) this.Press(s.name, 'sequence'); else this.Release(s.name, 'sequence');
    }
    this.sequences = this.sequences.filter((s) => s.frame > frame);
    for (const code of this.down.keys()) {
      if (!this.sent.has(code)) {
        engine.Key(code, true);
        this.sent.add(code);
      }
    }
    for (const code of [...this.sent]) {
      if (this.down.has(code) || !this.seen.get(code)) continue;
      engine.Key(code, false);
      this.sent.delete(code);
    }
    if (this.motionX || this.motionY) {
      engine.Move(Math.round(this.motionX), Math.round(this.motionY));
      this.motionX -= Math.round(this.motionX);
      this.motionY -= Math.round(this.motionY);
    }
    const button = this.button || !this.buttonSeen;
    if (button !== this.buttonSent) {
      engine.Button(button);
      this.buttonSent = button;
    }
  }

  // A frame has run: what was down at its start has been seen.
  Ran() {
    for (const code of this.sent) this.seen.set(code, true);
    if (this.buttonSent) this.buttonSeen = true;
  }
}
