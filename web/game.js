// The two games on the page: starting, resuming, playing and undoing through the core, drawing
// the result, and keeping each game in storage at the moments that matter (a new game, game
// over, the page going away) rather than on every key. Best is the best score any game of the
// board has reached, scores later undone included (the core's rule, as at the terminal): the
// core raises it as a game scores, and storage keeps it past the game.
import * as core from './core.js';
import { $, announce, note } from './dom.js';
import { buildBoard, render, renderBestGames } from './board.js';
import { bestScore, raiseBest, rankFinished, storedGame, storeGame, isCount, isInt32 } from './storage.js';
import { titles, refusalText, capital } from './words.js';

export const games = {};

// Builds the board of kind on the page; onPick(game, index) when one of its cells is clicked.
export function makeGame(kind, onPick) {
  const game = {
    kind, shape: core.shapes[kind], title: titles[kind],
    view: null, bestAtStart: 0, recorded: false, animations: [], ghosts: [], unsaved: false,
  };
  Object.assign(game, buildBoard(kind, game.shape, (index) => onPick(game, index)));
  games[kind] = game;
  return game;
}

function show(game, view, trace) {
  game.view = view;
  render(game, trace);
}

// Stores the game if it changed since it was last stored: its record, replayed on restore.
export function keep(game) {
  if (!game.unsaved) return;
  game.unsaved = false;
  storeGame(game.kind, {
    v: 2, data: core.save(game.kind), bestAtStart: game.bestAtStart, recorded: game.recorded,
  });
  raiseBest(game.kind, game.view.best);
}

export function keepAll() {
  for (const game of Object.values(games)) keep(game);
}

export function startNew(game, seed) {
  // The game given up may have reached a best that was never stored.
  if (game.view) raiseBest(game.kind, game.view.best);
  core.start(game.kind, seed);
  core.setBest(game.kind, bestScore(game.kind));
  game.bestAtStart = bestScore(game.kind);
  game.recorded = false;
  show(game, core.show(game.kind));
  game.unsaved = true;
  keep(game);
}

// Resumes the stored game when the core accepts it; true when it did.
export function resume(game) {
  const stored = storedGame(game.kind, game.title,
    (v) => (v.v === 1 || v.v === 2) && Array.isArray(v.data) && v.data.length <= 1 << 22 &&
      v.data.every(isInt32));
  if (!stored) return false;
  if (!core.restore(game.kind, stored.data)) {
    note(`The stored ${game.title} game could not be read and was set aside.`);
    return false;
  }
  core.setBest(game.kind, bestScore(game.kind));
  game.bestAtStart = isCount(stored.bestAtStart) ? stored.bestAtStart : bestScore(game.kind);
  game.recorded = stored.recorded === true;
  show(game, core.show(game.kind));
  // A game stored before records were kept is stored again as one.
  game.unsaved = stored.v !== 2;
  return true;
}

// The result of an action the core carried out, or its refusal said; true when carried out.
function acted(game, view, { quiet = false, animate = false, context = {}, computer = false } = {}) {
  if (view.why) {
    if (!quiet) announce(game.kind, refusalText(view.why, context));
    return false;
  }
  const before = game.view;
  show(game, view, animate ? view.trace : null);
  game.unsaved = true;
  if (view.over && !before.over) gameOver(game, computer);
  return true;
}

// Plays a move; false when it is refused. Quiet: no announcement; animate false: no motion;
// computer: autoplay's move.
export function play(game, direction, { quiet = false, animate = true, computer = false } = {}) {
  const before = game.view.cells;
  const named = game.shape.directions[direction];
  const view = core.move(game.kind, direction);
  if (!acted(game, view, { quiet, animate, computer, context: { direction: named } })) return false;
  globalThis.quonObserver?.moved?.({
    kind: game.kind, before, direction, after: view.cells, spawned: view.trace.spawned, gain: view.gain,
  });
  if (!quiet && !view.over) {
    const merged = view.cells.filter((_, k) => view.trace.merged[k] === 1);
    announce(game.kind, merged.length
      ? `${capital(named.name)}: merged ${merged.join(', ')}, ${view.gain} points. Score ${view.score}.`
      : `${capital(named.name)}.`);
  }
  return true;
}

export function undo(game) {
  if (acted(game, core.undo(game.kind))) announce(game.kind, `Undone. Score ${game.view.score}.`);
}

// A bomb or magic on the cell: null when carried out (the caller says so), else the refusal's
// name (already said).
export function bomb(game, cell) {
  const view = core.bomb(game.kind, cell.row, cell.column);
  acted(game, view, { context: { cell } });
  return view.why;
}

export function magic(game, value, cell) {
  const view = core.magic(game.kind, value, cell.row, cell.column);
  acted(game, view, { context: { cell } });
  return view.why;
}

function gameOver(game, computer) {
  if (!game.recorded) {
    game.recorded = true;
    rankFinished(game.kind, game.view.score, core.save(game.kind), computer);
    renderBestGames();
  }
  keep(game);
  const isNewBest = game.view.score > game.bestAtStart;
  announce(game.kind, `Game over. Final score ${game.view.score}${isNewBest ? ', a new best' : ''}.`);
  $(`${game.kind}-over-new`).focus();
}
