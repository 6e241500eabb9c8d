// The game pad (the browser's Gamepad API), read once per animation frame
// before the frames run and handed to the game as it is: the first
// connected pad's buttons and axes in the standard mapping. What they do
// is the game's own pad layout, the one the native programs have.

// Thousandths, as the game takes axes and trigger pulls.
function Thousandths(value) {
  return Number.isFinite(value) ? Math.round(Math.max(-1, Math.min(1, value)) * 1000) : 0;
}

function ButtonValue(button) {
  return button && Number.isFinite(button.value) ? button.value : 0;
}

// The raw state of `pads`' first connected pad, or null for none.
export function ReadPad(pads) {
  for (const pad of pads) {
    if (!pad || !pad.connected) continue;
    let buttons = 0;
    for (let i = 0; i < Math.min(pad.buttons.length, 17); i++) {
      if (pad.buttons[i]?.pressed) buttons |= 1 << i;
    }
    const axes = [0, 1, 2, 3].map((i) => Thousandths(pad.axes[i] ?? 0));
    const triggers = [6, 7].map((i) => Thousandths(ButtonValue(pad.buttons[i])));
    return { buttons: buttons >>> 0, axes, triggers };
  }
  return null;
}

export class GamepadInput {
  constructor() {
    this.connected = false;
  }

  // Before the frames of one animation frame run.
  Poll(engine) {
    const pad = ReadPad(navigator.getGamepads?.() ?? []);
    // Nothing to hand over while no pad is there and none was.
    if (!pad && !this.connected) return;
    this.connected = pad !== null;
    engine.GamePad(pad);
  }

  // A new start, or the page lost the focus: the next poll hands the pad in afresh.
  Forget() {
    this.connected = true;
  }
}
