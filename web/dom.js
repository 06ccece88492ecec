// What every part of the page shares on screen: element lookup, the live region that tells a
// screen reader what just happened, and the quiet note for what this browser could not do.

export const $ = (id) => document.getElementById(id);

// Replaces what the live region says; a screen reader reads it out politely.
export function announce(text) {
  $('announce').textContent = text;
}

const notes = new Set();

// Adds a lasting note above the boards; the same note twice shows once.
export function note(text) {
  notes.add(text);
  const el = $('note');
  el.textContent = [...notes].join(' ');
  el.hidden = false;
}
