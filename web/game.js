// The games on the page, one per board, each made when its board is first shown: starting,
// resuming, playing and undoing through the core, drawing the result, the goal's moment, game
// over, and keeping each game in storage at the moments that matter (a new game, game over, the
// page going away) rather than on every key. Best is the best score any game of the board has
// reached, scores later undone included (the core's rule, as at the terminal): the core raises it
// as a game scores, and storage keeps it past the game.
import * as core from './core.js';
import { announce, note, part } from './dom.js';
import { buildBoard, render } from './board.js';
import { buildPanel } from './panel.js';
import { bestScore, raiseBest, storedGame, storeGame, isCount, isInts } from './storage.js';
import { rankFinished } from './statistics.js';
import { labelOf, refusalText, capital, dayText } from './words.js';

export const games = {};

// Builds the board's panel on the page; onPick(game, index) when one of its cells is clicked.
export function makeGame(name, onPick) {
  const shape = core.shapes[name];
  const panel = buildPanel(shape);
  const game = {
    name, shape, panel, label: labelOf(shape), called: shape.called,
    view: null, bestAtStart: 0, recorded: false, computer: false, animations: [], ghosts: [], unsaved: false,
  };
  Object.assign(game, buildBoard(name, shape, (index) => onPick(game, index)));
  games[name] = game;
  return game;
}

// Which game this is, above its scores: the day's game, or its seed.
function sayWhich(game) {
  const { day } = game.view;
  part(game.name, 'which').textContent = day !== 0
    ? `Daily game of ${dayText(day)}` : `Seed ${core.seedOf(game.name)}`;
}

function show(game, view, trace) {
  game.view = view;
  render(game, trace);
}

// Stores the game if it changed since it was last stored: its record, replayed on restore.
export function keep(game) {
  if (!game.unsaved) return;
  game.unsaved = false;
  storeGame(game.name, {
    v: 2, data: core.save(game.name), bestAtStart: game.bestAtStart, recorded: game.recorded, computer: game.computer,
  });
  raiseBest(game.name, game.view.best);
}

export function keepAll() {
  for (const game of Object.values(games)) keep(game);
}

// A game the core has just started: nothing ranked, nothing of the computer's.
function begun(game) {
  // The game given up may have reached a best that was never stored.
  if (game.view) raiseBest(game.name, game.view.best);
  core.setBest(game.name, bestScore(game.name));
  game.bestAtStart = bestScore(game.name);
  game.recorded = false;
  game.computer = false;
  hideGoal(game);
  show(game, core.show(game.name));
  sayWhich(game);
  game.unsaved = true;
  keep(game);
}

export function startNew(game, seed) {
  core.start(game.name, seed);
  begun(game);
}

// The game of day (YYYYMMDD) on the board; false, the game unchanged, for a day the core
// refuses.
export function startDaily(game, day) {
  if (core.startDaily(game.name, day) === null) return false;
  begun(game);
  return true;
}

// Resumes the stored game when the core accepts it; true when it did.
export function resume(game) {
  const stored = storedGame(game.name, `game of ${game.called}`,
    (v) => (v.v === 1 || v.v === 2) && isInts(v.data));
  if (!stored) return false;
  if (!core.restore(game.name, stored.data)) {
    note(`The stored game of ${game.called} could not be read and was set aside.`);
    return false;
  }
  core.setBest(game.name, bestScore(game.name));
  game.bestAtStart = isCount(stored.bestAtStart) ? stored.bestAtStart : bestScore(game.name);
  game.recorded = stored.recorded === true;
  game.computer = stored.computer === true;
  show(game, core.show(game.name));
  sayWhich(game);
  // A game stored before records were kept is stored again as one.
  game.unsaved = stored.v !== 2;
  return true;
}

// Whether a new game would throw away play: the game is not over and has moves (or a score).
export const inProgress = (game) => !game.view.over && (game.view.undo > 0 || game.view.score > 0);

// The result of an action the core carried out, or its refusal said; true when carried out.
function acted(game, view, { quiet = false, animate = false, context = {}, computer = false } = {}) {
  if (view.why) {
    if (!quiet) announce(game.name, refusalText(view.why, context));
    return false;
  }
  const before = game.view;
  show(game, view, animate ? view.trace : null);
  game.unsaved = true;
  if (computer) game.computer = true;
  if (view.over && !before.over) {
    gameOver(game);
  } else if (view.goal) {
    goalReached(game, computer);
  }
  return true;
}

// Plays a move; false when it is refused. Quiet: no announcement; animate false: no motion;
// computer: autoplay's move.
export function play(game, direction, { quiet = false, animate = true, computer = false } = {}) {
  const before = game.view.cells;
  const named = game.shape.directions[direction];
  const view = core.move(game.name, direction);
  if (!acted(game, view, { quiet, animate, computer, context: { direction: named } })) return false;
  globalThis.quonObserver?.moved?.({
    board: game.name, before, direction, after: view.cells, spawned: view.trace.spawned, gain: view.gain,
  });
  if (!quiet && !view.over && !view.goal) {
    const merged = view.cells.filter((_, k) => view.trace.merged[k] === 1);
    announce(game.name, merged.length
      ? `${capital(named.name)}: merged ${merged.join(', ')}, ${view.gain} points. Score ${view.score}.`
      : `${capital(named.name)}.`);
  }
  return true;
}

export function undo(game) {
  if (acted(game, core.undo(game.name))) announce(game.name, `Undone. Score ${game.view.score}.`);
}

// A bomb or magic on the cell: null when carried out (the caller says so), else the refusal's
// name (already said).
export function bomb(game, cell) {
  const view = core.bomb(game.name, cell.row, cell.column);
  acted(game, view, { context: { cell } });
  return view.why;
}

export function magic(game, value, cell) {
  const view = core.magic(game.name, value, cell.row, cell.column);
  acted(game, view, { context: { cell } });
  return view.why;
}

// The move that first made the board's goal tile this game (the core says when: never again
// after an undo, nor in a resumed game that holds it): a word over the board with Keep going
// and New game, or for autoplay's move a word on the message line only.
function goalReached(game, computer) {
  const { goal } = game.shape;
  const said = `Goal reached: ${goal}, the goal tile of ${game.called}.`;
  if (computer) {
    announce(game.name, said);
    return;
  }
  part(game.name, 'goal-tile').textContent = String(goal);
  part(game.name, 'goal-text').textContent = `${said} Keep going for a higher score, or start anew.`;
  part(game.name, 'goal').hidden = false;
  announce(game.name, `${said} Keep going, or start a new game.`);
  part(game.name, 'goal-keep').focus();
}

export const goalShown = (game) => !part(game.name, 'goal').hidden;

export function hideGoal(game) {
  part(game.name, 'goal').hidden = true;
}

// Ranked once, as the game stood when it first reached game over: undone and ended again, it
// is the same game.
function gameOver(game) {
  hideGoal(game);
  if (!game.recorded) {
    game.recorded = true;
    rankFinished(game);
  }
  keep(game);
  const isNewBest = game.view.score > game.bestAtStart;
  announce(game.name, `Game over. Final score ${game.view.score}${isNewBest ? ', a new best' : ''}.`);
  part(game.name, 'over-new').focus();
}
