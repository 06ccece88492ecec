// Input: keys, swipes, clicks and the choice of board. A player's own action always comes first:
// it stops autoplay, ends a pick, answers "keep playing" to a question and "keep going" to the
// goal before it is carried out. Tabs and the size change the board by a click, a tap, or Enter
// or Space on a focused tab, never by an arrow key: a move key is always the shown board's. Which
// key does what is the core's (each direction's key, the actions' keys); the arrow keys play a
// board's four straight directions where it has them; what a board offers is the core's too.
import { $, announce, part } from './dom.js';
import { actionKeys, shareText } from './core.js';
import { games, play, undo, startNew, startDaily, inProgress, goalShown, hideGoal } from './game.js';
import { hint, toggleAutoplay, stopAutoplay, offerSpeeds } from './autoplay.js';
import { picking, beginPick, endPick, pickKey, confirmPick, cancelPick } from './pick.js';
import { arrowDirections, screenAngle, actionButtons } from './board.js';
import { offers } from './panel.js';
import { stopWatching } from './watch.js';
import { buildChooser, showChosen } from './chooser.js';
import { renderStatistics } from './statistics.js';
import { share } from './share.js';
import { dayText, today } from './words.js';

const swipeMinimum = 24;
let active = null;
let opening = null;  // (name) => the board's game, made when first shown
let newSeed = null;

// The game of the board shown.
export const shownGame = () => games[active];

// Shows the board, making its game when it is first shown.
export function showBoard(name) {
  stopWatching();
  if (name !== active) stopAutoplay();
  endPick();
  endQuestion();
  const game = opening(name);
  active = name;
  for (const other of Object.values(games)) other.panel.hidden = other !== game;
  showChosen(name);
  renderStatistics(name);
  return game;
}

let question = null;  // { game, then }: what a yes starts

function endQuestion() {
  if (!question) return;
  part(question.game.name, 'ask').hidden = true;
  question = null;
}

// The goal's word goes, and any question, once the player does something else.
function moveOn() {
  endQuestion();
  const game = shownGame();
  if (game && goalShown(game)) hideGoal(game);
}

// What comes before any action of the player's own.
export function interrupt() {
  stopWatching();
  stopAutoplay();
  endPick();
  moveOn();
}

// Starts what then() starts, at once where no play would be lost, else once the player says so
// (the answer ready to hand is to keep playing).
function startAnew(game, what, then) {
  interrupt();
  if (!inProgress(game)) {
    then();
    return;
  }
  part(game.name, 'ask-text').textContent =
    `Start ${what}? This game (score ${game.view.score}) ends here, unfinished, and is not counted.`;
  part(game.name, 'ask-yes').textContent = `Start ${what}`;
  part(game.name, 'ask').hidden = false;
  question = { game, then };
  part(game.name, 'ask-no').focus();
}

function answer(yes) {
  const { game, then } = question;
  endQuestion();
  if (yes) {
    then();
  } else {
    announce(game.name, 'Playing on.');
    game.board.focus();
  }
}

function newGame(game) {
  startAnew(game, 'a new game', () => {
    startNew(game, newSeed());
    announce(game.name, `New game on ${game.called}.`);
    game.board.focus();
  });
}

function dailyGame(game) {
  const day = today();
  startAnew(game, 'today\u2019s daily game', () => {
    startDaily(game, day);
    announce(game.name, `The daily game of ${dayText(day)} on ${game.called}.`);
    game.board.focus();
  });
}

// What each action does on a board, when the board offers it.
const actions = {
  undo: (game) => { interrupt(); undo(game); },
  hint: (game) => { stopWatching(); moveOn(); hint(game); },
  bomb: (game) => { interrupt(); beginPick(game, 'bomb'); },
  magic: (game) => { interrupt(); beginPick(game, 'magic'); },
};

// Each board's keys: its directions' keys and the arrows, then the actions it offers.
function keyMap(game) {
  const map = {};
  game.shape.directions.forEach((d, index) => { map[d.key] = { direction: index }; });
  for (const [key, index] of Object.entries(arrowDirections(game.shape) ?? {})) map[key] = { direction: index };
  for (const action of Object.keys(actions)) {
    if (offers(game.shape, action)) map[actionKeys[action]] = { action };
  }
  return map;
}

function onKey(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  const target = event.target;
  if (target.closest?.('select, input, textarea')) return;
  const key = event.key.toLowerCase();
  // Enter and Space press the focused button (a tab among them); every other key is the board's,
  // arrows included, wherever the focus is.
  if (target.closest?.('button') && (key === 'enter' || key === ' ')) return;
  const game = shownGame();
  if (!game) return;
  if (picking(game)) {
    if (pickKey(key)) event.preventDefault();
    return;
  }
  if (key === 'escape' && (question || goalShown(game))) {
    event.preventDefault();
    if (question) answer(false);
    else keepGoing(game);
    return;
  }
  const meaning = game.keys[key];
  if (!meaning) return;
  event.preventDefault();
  if (meaning.action) {
    actions[meaning.action](game);
  } else {
    interrupt();
    play(game, meaning.direction);
  }
}

function keepGoing(game) {
  hideGoal(game);
  announce(game.name, 'Keep going.');
  game.board.focus();
}

// The direction whose step on screen is nearest the swipe's angle.
function nearestDirection(game, dx, dy) {
  const angle = Math.atan2(dy, dx) * 180 / Math.PI;
  let bestIndex = 0;
  let bestGap = Infinity;
  game.shape.directions.forEach((_, i) => {
    const gap = Math.abs(((angle - screenAngle(game, i) + 540) % 360) - 180);
    if (gap < bestGap) {
      bestGap = gap;
      bestIndex = i;
    }
  });
  return bestIndex;
}

function listenForSwipes(game) {
  let start = null;
  game.board.addEventListener('touchstart', (e) => {
    start = e.touches.length === 1 ? { x: e.touches[0].clientX, y: e.touches[0].clientY } : null;
  }, { passive: true });
  game.board.addEventListener('touchmove', (e) => {
    if (start) e.preventDefault();
  }, { passive: false });
  game.board.addEventListener('touchend', (e) => {
    if (!start || e.changedTouches.length !== 1) return;
    const dx = e.changedTouches[0].clientX - start.x;
    const dy = e.changedTouches[0].clientY - start.y;
    start = null;
    if (Math.hypot(dx, dy) < swipeMinimum || picking()) return;
    interrupt();
    play(game, nearestDirection(game, dx, dy));
  });
}

// Shows a text to share in the box of the board's game-over panel.
export const sharedIn = (name) => ({ box: part(name, 'shared'), words: part(name, 'shared-text'), picture: part(name, 'shared-picture') });

// Wires the controls of a game just made.
export function wire(game) {
  const { name } = game;
  game.keys = keyMap(game);
  const on = (which, act) => part(name, which)?.addEventListener('click', act);
  on('new', () => newGame(game));
  on('over-new', () => newGame(game));
  on('goal-new', () => newGame(game));
  on('daily', () => dailyGame(game));
  on('goal-keep', () => keepGoing(game));
  on('ask-yes', () => answer(true));
  on('ask-no', () => answer(false));
  on('over-undo', () => actions.undo(game));
  on('over-statistics', () => {
    $('statistics').scrollIntoView({ block: 'start' });
    $('statistics-title').focus({ preventScroll: true });
  });
  on('over-share', () => share(shareText(name), sharedIn(name)));
  for (const action of Object.keys(actions)) {
    if (offers(game.shape, action)) on(actionButtons[action], () => actions[action](game));
  }
  offerSpeeds(name);
  on('auto', () => { stopWatching(); endPick(); moveOn(); toggleAutoplay(game); });
  on('confirm', confirmPick);
  on('cancel', cancelPick);
  part(name, 'magic-value')?.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') confirmPick();
  });
  listenForSwipes(game);
}

// Wires what every board shares; open(name) makes a board's game when it is first shown,
// newSeedOf() gives a new game's seed.
export function listen(open, newSeedOf) {
  opening = open;
  newSeed = newSeedOf;
  document.addEventListener('keydown', onKey);
  $('watch-stop').addEventListener('click', stopWatching);
  // A tab keeps the focus (a move key pressed on it plays the board shown); the size's list gives
  // it to the board, whose arrow keys it would otherwise take as a size.
  buildChooser((name, fromList) => {
    showBoard(name);
    if (fromList) shownGame().board.focus({ preventScroll: true });
  });
  $('statistics-clean').addEventListener('change', () => renderStatistics(active));
}
