// The browser's storage: every read is checked, anything damaged is set aside with a quiet note,
// and a storage that refuses writes is said once and otherwise ignored (the game goes on).
import { note } from './dom.js';

const keys = {
  game: (kind) => `quon.game.${kind}`,
  best: 'quon.best',
  top: 'quon.top',
};

function readStored(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

let storageWarned = false;
function writeStored(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    if (!storageWarned) {
      storageWarned = true;
      note('This browser does not keep the game: it will be gone after a reload.');
    }
  }
}

// The parsed value under key when isSound accepts it; undefined when there is none or it is
// damaged (then with a note naming what).
function parseStored(key, isSound, what) {
  const raw = readStored(key);
  if (raw === null) return undefined;
  try {
    const value = JSON.parse(raw);
    if (isSound(value)) return value;
  } catch {
    // falls through to the note
  }
  note(`The stored ${what} could not be read and was set aside.`);
  return undefined;
}

export const isCount = (n) => Number.isSafeInteger(n) && n >= 0;
export const isInt32 = (n) => Number.isInteger(n) && n >= -0x80000000 && n <= 0x7fffffff;
const isObject = (v) => v && typeof v === 'object' && !Array.isArray(v);

const bestScores = parseStored(keys.best,
  (v) => isObject(v) && isCount(v.square ?? 0) && isCount(v.hex ?? 0), 'best scores') ?? {};

// A finished game: its score, its date, and (since games are kept to watch) its record and
// whether the page's autoplay finished it.
const isRecord = (r) => isObject(r) && isCount(r.score) &&
  typeof r.date === 'string' && !Number.isNaN(Date.parse(r.date)) &&
  (r.record === undefined || (Array.isArray(r.record) && r.record.length <= 1 << 22 && r.record.every(isInt32))) &&
  (r.computer === undefined || typeof r.computer === 'boolean');
const topGames = parseStored(keys.top,
  (v) => isObject(v) && ['square', 'hex'].every((k) => v[k] === undefined ||
    (Array.isArray(v[k]) && v[k].length <= 10 && v[k].every(isRecord))),
  'list of best games') ?? {};

export function bestScore(kind) {
  return bestScores[kind] ?? 0;
}

// Keeps score as the board's best when it is higher.
export function raiseBest(kind, score) {
  if (score <= bestScore(kind)) return;
  bestScores[kind] = score;
  writeStored(keys.best, JSON.stringify(bestScores));
}

// The ten best finished games of the board, best first.
export function bestGames(kind) {
  return topGames[kind] ?? [];
}

// Ranks a finished game, with its record, among the ten best; computer: the page's autoplay
// finished it.
export function rankFinished(kind, score, record, computer) {
  const list = bestGames(kind);
  list.push({ score, date: new Date().toISOString(), record, computer });
  list.sort((p, q) => q.score - p.score);
  topGames[kind] = list.slice(0, 10);
  writeStored(keys.top, JSON.stringify(topGames));
}

// The stored game of the board, if isSound accepts it.
export function storedGame(kind, title, isSound) {
  return parseStored(keys.game(kind), (v) => isObject(v) && isSound(v), `${title} game`);
}

export function storeGame(kind, value) {
  writeStored(keys.game(kind), JSON.stringify(value));
}

// Calls store whenever the page may be going away: the tab closed or reloaded, the browser
// sent to the background (where a phone may end it without another word).
export function storeWhenLeaving(store) {
  addEventListener('pagehide', store);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') store();
  });
}
