// What every part of the page shares on screen: element lookup, each board's message line (a live
// region that tells a screen reader what just happened there), and the quiet note for what this
// browser could not do.

export const $ = (id) => document.getElementById(id);

// Replaces what the board's message line says; a screen reader reads it out politely while the
// board is shown. Each board keeps its own line, so news of one never shows under the other.
export function announce(kind, text) {
  $(`${kind}-announce`).textContent = text;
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
