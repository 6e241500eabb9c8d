// Game pads (the browser's Gamepad API) as the cabinet's buttons, read once
// per animation frame before the frames run. One layout for every pad, by
// the places of the standard mapping:
//
//   X (left face button)   STOP A / BIG        Y (top)          ALL STOP
//   A (bottom)             STOP B / DOUBLE UP  left shoulder    TAKE SCORE
//   B (right)              STOP C / SMALL      right shoulder   BET
//   Start                  START
//   Back / Select held with the left shoulder: Key In; with the right: Key Out
//   Start and Back held together: ends the game, as Escape held does
//
// In the mouse method the left stick (or the pad's arrows) moves the hand
// and A is the mouse button; the other buttons do as above.

// Button numbers of the standard mapping.
const A = 0, B = 1, X = 2, Y = 3, LeftShoulder = 4, RightShoulder = 5, Back = 8, Start = 9;
const Up = 12, Down = 13, Left = 14, Right = 15;
const DeadZone = 0.2;
const StickSpeed = 8;   // screen pixels a frame at full tilt
const ArrowSpeed = 4;   // screen pixels a frame while an arrow is held

function Pressed(pad, index) {
  const button = pad.buttons[index];
  return !!button && (button.pressed || button.value > 0.5);
}

// What the pads ask for now: the cabinet buttons held, Escape, the mouse
// button and the motion.
export function ReadPads(pads, method) {
  const held = new Set();
  let escape = false, mouseButton = false, dx = 0, dy = 0;
  for (const pad of pads) {
    if (!pad || !pad.connected) continue;
    const down = (i) => Pressed(pad, i);
    const back = down(Back);
    if (back && down(Start)) escape = true;
    if (back) {
      if (down(LeftShoulder)) held.add('keyIn');
      if (down(RightShoulder)) held.add('keyOut');
    } else {
      if (down(LeftShoulder)) held.add('takeScore');
      if (down(RightShoulder)) held.add('bet');
      if (down(Start)) held.add('start');
    }
    if (down(X)) held.add('stopA');
    if (down(B)) held.add('stopC');
    if (down(Y)) held.add('allStop');
    if (method === 'mouse') {
      if (down(A)) mouseButton = true;
      const x = pad.axes[0] ?? 0, y = pad.axes[1] ?? 0;
      if (Math.abs(x) > DeadZone) dx += x * StickSpeed;
      if (Math.abs(y) > DeadZone) dy += y * StickSpeed;
      dx += (down(Right) - down(Left)) * ArrowSpeed;
      dy += (down(Down) - down(Up)) * ArrowSpeed;
    } else if (down(A)) {
      held.add('stopB');
    }
  }
  return { held, escape, mouseButton, dx, dy };
}

// Hands the changes of the pads' state to the game.
export class GamepadInput {
  constructor() {
    this.held = new Set();
    this.escape = false;
    this.mouseButton = false;
    this.restX = 0;
    this.restY = 0;
  }

  // Before `frames` frames run (the motion is for all of them).
  Poll(engine, method, frames) {
    const pads = navigator.getGamepads?.() ?? [];
    if (pads.length === 0 && this.held.size === 0 && !this.escape && !this.mouseButton) return;
    const now = ReadPads(pads, method);
    for (const name of this.held) if (!now.held.has(name)) engine.Button(name, false);
    for (const name of now.held) if (!this.held.has(name)) engine.Button(name, true);
    this.held = now.held;
    if (now.escape !== this.escape) {
      if (now.escape) engine.KeyDown('Escape'); else engine.KeyUp('Escape');
      this.escape = now.escape;
    }
    if (now.mouseButton !== this.mouseButton) {
      engine.MouseButton(0, now.mouseButton);
      this.mouseButton = now.mouseButton;
    }
    this.restX += now.dx * frames;
    this.restY += now.dy * frames;
    const dx = Math.trunc(this.restX), dy = Math.trunc(this.restY);
    this.restX -= dx;
    this.restY -= dy;
    if (dx || dy) engine.MouseMove(dx, dy);
  }

  // Everything let go (a new start, the tab hidden).
  Forget() {
    this.held.clear();
    this.escape = false;
    this.mouseButton = false;
    this.restX = this.restY = 0;
  }
}
