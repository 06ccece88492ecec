// The computer player runs in a worker, so that no search holds up a key. This module starts
// the worker and turns its replies into promises.
import { note } from './dom.js';

let worker = null;
let failed = false;
let asked = 0;
const waiting = new Map();

function lost() {
  failed = true;
  worker = null;
  for (const resolve of waiting.values()) resolve(null);
  waiting.clear();
  note('The computer player could not start in this browser: no hints or autoplay.');
}

// Starts the worker once; the page calls it when the first board is drawn, and every question
// calls it too, whichever comes first.
export function startEngine() {
  if (worker || failed) return;
  try {
    worker = new Worker('engine_worker.js');
  } catch {
    lost();
    return;
  }
  worker.onmessage = (event) => {
    const resolve = waiting.get(event.data.id);
    waiting.delete(event.data.id);
    if (resolve) resolve(event.data.answer);
  };
  worker.onerror = lost;
}

// The computer player's answer for the board's cells, { outcome ('move', 'no_move',
// 'unreadable'), direction, row, column, depth, largest }, or null when there is no worker.
// ask is 'hint' (the deepest search within the hint's budget) or 'decide' (autoplay's move).
export function askEngine(ask, board, cells) {
  startEngine();
  if (!worker) return Promise.resolve(null);
  return new Promise((resolve) => {
    asked += 1;
    waiting.set(asked, resolve);
    worker.postMessage({ id: asked, ask, board, cells });
  });
}
