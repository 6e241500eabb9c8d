// The keyboard as the game's keys. A browser reports where a key sits
// (KeyboardEvent.code), whatever the layout prints on it, so both tables
// are by position. The keypad table is the program's own; the laptop table
// is a second one for keyboards without a keypad, always in force beside it.
// Key names are those of the runner's input script.

export const KeypadKeys = {
  Numpad4: 'NUMPAD4',         // STOP A / BIG
  Numpad5: 'NUMPAD5',         // STOP B / DOUBLE UP
  Numpad6: 'NUMPAD6',         // STOP C / SMALL
  Numpad1: 'NUMPAD1',         // STOP A, latched
  Numpad2: 'NUMPAD2',         // STOP B, latched
  Numpad3: 'NUMPAD3',         // STOP C, latched
  NumpadDecimal: 'DECIMAL',   // ALL STOP
  Numpad0: 'NUMPAD0',         // TAKE SCORE
  NumpadEnter: 'NUMPADENTER', // START
  NumpadAdd: 'ADD',           // BET
  Escape: 'ESCAPE',
  F1: 'F1',
  F2: 'F2',
  F8: 'F8',
  F9: 'F9',
  F12: 'F12',
};

// Rows of the laptop table: the key's place, the key name it stands for, and
// what it does (for the page's key list and the README).
export const LaptopRows = [
  ['KeyZ', 'NUMPAD4', 'STOP A / BIG'],
  ['KeyX', 'NUMPAD5', 'STOP B / DOUBLE UP'],
  ['KeyC', 'NUMPAD6', 'STOP C / SMALL'],
  ['KeyA', 'NUMPAD1', 'STOP A, latched'],
  ['KeyS', 'NUMPAD2', 'STOP B, latched'],
  ['KeyD', 'NUMPAD3', 'STOP C, latched'],
  ['Space', 'DECIMAL', 'ALL STOP'],
  ['KeyT', 'NUMPAD0', 'TAKE SCORE'],
  ['Enter', 'NUMPADENTER', 'START'],
  ['KeyB', 'ADD', 'BET'],
  ['KeyK', 'F8', 'operator key (F8)'],
  ['KeyI', 'F9', 'Key In, with K held (F9)'],
  ['KeyO', 'F12', 'Key Out, with K held (F12)'],
  ['KeyH', 'F1', 'key help (F1)'],
  ['KeyF', 'F2', 'frame picture on or off (F2)'],
];

export const LaptopKeys = Object.fromEntries(LaptopRows.map(([code, name]) => [code, name]));

// Codes of the keys by name: the keyboard scan codes the game's key table uses.
export const KeyCodes = {
  ESCAPE: 0x01, F1: 0x3B, F2: 0x3C, F8: 0x42, F9: 0x43, F12: 0x58,
  NUMPAD7: 0x47, NUMPAD8: 0x48, NUMPAD9: 0x49, SUBTRACT: 0x4A,
  NUMPAD4: 0x4B, NUMPAD5: 0x4C, NUMPAD6: 0x4D, ADD: 0x4E,
  NUMPAD1: 0x4F, NUMPAD2: 0x50, NUMPAD3: 0x51, NUMPAD0: 0x52, DECIMAL: 0x53,
  NUMPADENTER: 0x9C,
};

// The key name a keyboard event stands for, or null when the game does not
// use that key. Keys with Ctrl, Alt or Meta held stay the browser's (a
// player must still be able to reload or close the tab).
export function GameKeyOf(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  return KeypadKeys[event.code] ?? LaptopKeys[event.code] ?? null;
}

// The page's one source of a key name's code, for the names of a script.
export function KeyCodeOf(name) {
  const code = KeyCodes[name.toUpperCase().replace(/^DIK_/, '')];
  return code === undefined ? null : code;
}
