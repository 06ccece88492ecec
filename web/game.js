// The two games on the page: starting, resuming, playing and undoing through the core, drawing
// the result, and keeping each game in storage at the moments that matter (a new game, game
// over, the page going away) rather than on every key.
import * as core from './core.js';
import { $, announce, note } from './dom.js';
import { buildCells, render, renderBestGames } from './board.js';
import { bestScore, raiseBest, rankFinished, storedGame, storeGame, isCount, isInt32 } from './storage.js';

export const games = {};

// Builds the board of kind on the page; onPick(game, index) when one of its cells is clicked.
export function makeGame(kind, onPick) {
  const spec = core.kinds[kind];
  const game = {
    kind, spec, view: null, bestAtStart: 0, recorded: false, animations: [], unsaved: false,
  };
  Object.assign(game, buildCells(kind, spec.layout(), (index) => onPick(game, index)));
  games[kind] = game;
  return game;
}

function refresh(game, trace) {
  game.view = core.view(game.kind);
  render(game, trace);
  game.unsaved = true;
}

// Stores the game if it changed since it was last stored.
export function keep(game) {
  if (!game.unsaved) return;
  game.unsaved = false;
  storeGame(game.kind, {
    v: 1, data: core.save(game.kind), bestAtStart: game.bestAtStart, recorded: game.recorded,
  });
  raiseBest(game.kind, game.view.score);
}

export function keepAll() {
  for (const game of Object.values(games)) keep(game);
}

export function startNew(game, seed) {
  core.start(game.kind, seed);
  game.bestAtStart = bestScore(game.kind);
  game.recorded = false;
  refresh(game);
  keep(game);
}

// Resumes the stored game when there is a sound one (and, with a fixed seed, when it is that
// seed's game); true when it did.
export function resume(game, fixedSeed) {
  const stored = storedGame(game.kind, game.spec.title,
    (v) => v.v === 1 && Array.isArray(v.data) && v.data.length <= 65536 && v.data.every(isInt32));
  if (!stored) return false;
  if (fixedSeed !== null && (stored.data[1] >>> 0) !== fixedSeed) return false;
  if (!core.restore(game.kind, stored.data)) {
    note(`The stored ${game.spec.title} game could not be read and was set aside.`);
    return false;
  }
  game.bestAtStart = isCount(stored.bestAtStart) ? stored.bestAtStart : bestScore(game.kind);
  game.recorded = stored.recorded === true;
  refresh(game);
  game.unsaved = false;
  return true;
}

// Plays a move; false when the game is over or the move changes nothing. Quiet: no
// announcement (autoplay); animate false: no motion.
export function play(game, direction, { quiet = false, animate = true } = {}) {
  if (game.view.over) {
    if (!quiet) announce('Game over: start a new game to play on.');
    return false;
  }
  const name = game.spec.names[direction];
  const before = game.view.cells;
  const trace = core.move(game.kind, direction);
  if (!trace) {
    if (!quiet) announce(`${name}: nothing moves.`);
    return false;
  }
  refresh(game, animate ? trace : null);
  globalThis.quonObserver?.moved?.({
    kind: game.kind, before, direction, after: game.view.cells, spawned: trace.spawned, gain: trace.gain,
  });
  if (!quiet) {
    const merged = game.view.cells.filter((_, k) => trace.merged[k] === 1);
    announce(merged.length
      ? `${name}: merged ${merged.join(', ')}, ${trace.gain} points. Score ${game.view.score}.`
      : `${name}.`);
  }
  if (game.view.over) gameOver(game);
  return true;
}

// After a bomb or magic the core has already applied.
export function changed(game) {
  refresh(game);
  if (game.view.over) gameOver(game);
}

function gameOver(game) {
  if (!game.recorded) {
    game.recorded = true;
    rankFinished(game.kind, game.view.score);
    renderBestGames();
  }
  keep(game);
  const isNewBest = game.view.score > game.bestAtStart;
  announce(`Game over. Final score ${game.view.score}${isNewBest ? ', a new best' : ''}.`);
  $(`${game.kind}-over-new`).focus();
}

export function undo(game) {
  if (!core.undo(game.kind)) {
    announce('Nothing to undo.');
    return;
  }
  refresh(game);
  announce(`Undone. Score ${game.view.score}.`);
}
