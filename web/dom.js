// What every part of the page shares on screen: element lookup, the parts of each board's panel,
// each board's message line (a live region that tells a screen reader what just happened there),
// and the quiet note for what this browser could not do.

export const $ = (id) => document.getElementById(id);

// The id of a part of the board's panel ('score', 'board', 'undo', ...); the panel's own id
// without a part. A board's name may begin with a digit, which an id's selector may not.
export const partId = (name, part) => (part ? `g-${name}-${part}` : `g-${name}`);
export const part = (name, which) => $(partId(name, which));

// Replaces what the board's message line says; a screen reader reads it out politely while the
// board is shown. Each board keeps its own line, so news of one never shows under another.
export function announce(name, text) {
  const line = part(name, 'announce');
  if (line) line.textContent = text;
}

// A device whose main pointer is a finger: it is told of taps and swipes rather than keys.
export const touchFirst = () => matchMedia('(pointer: coarse)').matches;

const notes = new Set();

// Adds a lasting note above the boards; the same note twice shows once.
export function note(text) {
  notes.add(text);
  const el = $('note');
  el.textContent = [...notes].join(' ');
  el.hidden = false;
}
