// The browser's storage: every read is checked, anything damaged is set aside with a quiet note,
// and a storage that refuses writes is said once and otherwise ignored (the game goes on). Boards
// are stored under the core's names; what the page stored under its own earlier names (square,
// hex) is taken over once, at load.
import { note } from './dom.js';

const keys = {
  game: (name) => `quon.game.${name}`,
  statistics: (name) => `quon.stats.${name}`,
  best: 'quon.best',
  // The ten best games of each board, kept before the statistics were (under the old names).
  top: 'quon.top',
};

// The page's names of the boards before it took the core's.
const oldNames = { square: '4x4', hex: 'hexagon' };

function readStored(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

let storageWarned = false;
// True when the value was kept.
function writeStored(key, value) {
  try {
    localStorage.setItem(key, value);
    return true;
  } catch {
    if (!storageWarned) {
      storageWarned = true;
      note('This browser does not keep the game: it will be gone after a reload.');
    }
    return false;
  }
}

function removeStored(key) {
  try {
    localStorage.removeItem(key);
  } catch {
    // a storage that refuses removals keeps the old value: it is never read again
  }
}

// The parsed value under key when isSound accepts it; undefined when there is none or it is
// damaged (then with a note naming what, and what it "was" or "were").
function parseStored(key, isSound, what, was = 'was') {
  const raw = readStored(key);
  if (raw === null) return undefined;
  try {
    const value = JSON.parse(raw);
    if (isSound(value)) return value;
  } catch {
    // falls through to the note
  }
  note(`The stored ${what} could not be read and ${was} set aside.`);
  return undefined;
}

export const isCount = (n) => Number.isSafeInteger(n) && n >= 0;
export const isInt32 = (n) => Number.isInteger(n) && n >= -0x80000000 && n <= 0x7fffffff;
export const isInts = (v, most = 1 << 22) => Array.isArray(v) && v.length <= most && v.every(isInt32);
const isObject = (v) => v && typeof v === 'object' && !Array.isArray(v);

// A stored game under an old name moves to the core's name, unless the core's name has one.
for (const [old, name] of Object.entries(oldNames)) {
  const stored = readStored(keys.game(old));
  if (stored !== null && readStored(keys.game(name)) === null && writeStored(keys.game(name), stored)) {
    removeStored(keys.game(old));
  }
}

// A best score goes to the core, whose scores are 32-bit.
const isScore = (n) => isCount(n) && isInt32(n);
const bestScores = parseStored(keys.best,
  (v) => isObject(v) && Object.values(v).every(isScore), 'best scores') ?? {};
// Best scores under an old name count for the board of the core's name.
if (Object.keys(oldNames).some((old) => old in bestScores)) {
  for (const [old, name] of Object.entries(oldNames)) {
    if (old in bestScores) bestScores[name] = Math.max(bestScores[name] ?? 0, bestScores[old]);
    delete bestScores[old];
  }
  writeStored(keys.best, JSON.stringify(bestScores));
}

export function bestScore(name) {
  return bestScores[name] ?? 0;
}

// Keeps score as the board's best when it is higher.
export function raiseBest(name, score) {
  if (score <= bestScore(name)) return;
  bestScores[name] = score;
  writeStored(keys.best, JSON.stringify(bestScores));
}

// A finished game as the page kept it before statistics: its score, its date, and (later) its
// record and whether the page's autoplay finished it.
const isOldBest = (r) => isObject(r) && isCount(r.score) &&
  typeof r.date === 'string' && !Number.isNaN(Date.parse(r.date)) &&
  (r.record === undefined || isInts(r.record)) &&
  (r.computer === undefined || typeof r.computer === 'boolean');
const oldTop = parseStored(keys.top,
  (v) => isObject(v) && Object.values(v).every((list) => Array.isArray(list) && list.length <= 10 && list.every(isOldBest)),
  'list of best games') ?? {};

// The ten best games the page kept of the board before statistics, under its old name.
export function oldBestGames(name) {
  const old = Object.keys(oldNames).find((k) => oldNames[k] === name);
  return oldTop[old] ?? [];
}

// Forgets the old list of the board, once the statistics count its games.
export function forgetOldBestGames(name) {
  const old = Object.keys(oldNames).find((k) => oldNames[k] === name);
  if (!(old in oldTop)) return;
  delete oldTop[old];
  if (Object.keys(oldTop).length === 0) removeStored(keys.top);
  else writeStored(keys.top, JSON.stringify(oldTop));
}

// The board's kept statistics: { player, computer } figures as the core keeps them (ints), and
// the records of the games they list, by key; undefined when there are none (or they are
// damaged, then with a note naming what).
export function storedStatistics(name, what) {
  return parseStored(keys.statistics(name), (v) => isObject(v) && v.v === 1 &&
    isInts(v.player, 1 << 20) && isInts(v.computer, 1 << 20) && isObject(v.records) &&
    Object.values(v.records).every((r) => isInts(r)), what, 'were');
}

export function storeStatistics(name, value) {
  return writeStored(keys.statistics(name), JSON.stringify({ v: 1, ...value }));
}

// The stored game of the board, if isSound accepts it (what names it in a note).
export function storedGame(name, what, isSound) {
  return parseStored(keys.game(name), (v) => isObject(v) && isSound(v), what);
}

export function storeGame(name, value) {
  writeStored(keys.game(name), JSON.stringify(value));
}

// Calls store whenever the page may be going away: the tab closed or reloaded, the browser
// sent to the background (where a phone may end it without another word).
export function storeWhenLeaving(store) {
  addEventListener('pagehide', store);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') store();
  });
}
