// Input: keys, swipes, clicks and the two tabs. A player's own action always comes first: it
// stops autoplay and ends a pick before it is carried out. The tabs change by a click, a tap, or
// Enter or Space on a focused tab (each tab is in the Tab order), never by an arrow key: a move
// key is always the shown board's. Which key does what is the core's (each direction's key, the
// actions' keys); the arrow keys play a board's four straight directions where it has them.
import { $, announce } from './dom.js';
import { actionKeys } from './core.js';
import { games, play, undo, startNew } from './game.js';
import { hint, toggleAutoplay, stopAutoplay, offerSpeeds } from './autoplay.js';
import { picking, beginPick, endPick, pickKey, confirmPick, cancelPick } from './pick.js';
import { arrowDirections, screenAngle, actionButtons } from './board.js';
import { stopWatching } from './watch.js';

const swipeMinimum = 24;
let active = 'square';

export function showTab(kind) {
  stopWatching();
  if (kind !== active) stopAutoplay();
  endPick();
  active = kind;
  for (const k of Object.keys(games)) {
    const tab = $(`tab-${k}`);
    tab.setAttribute('aria-selected', String(k === kind));
    $(`panel-${k}`).hidden = k !== kind;
  }
  const hash = `#${kind}`;
  if (location.hash !== hash) history.replaceState(null, '', hash);
}

// What comes before any action of the player's own.
export function interrupt() {
  stopWatching();
  stopAutoplay();
  endPick();
}

// What each action does on a board, when the board's panel offers it.
const actions = {
  undo: (game) => { interrupt(); undo(game); },
  hint: (game) => { stopWatching(); hint(game); },
  bomb: (game) => { interrupt(); beginPick(game, 'bomb'); },
  magic: (game) => { interrupt(); beginPick(game, 'magic'); },
};
const buttons = actionButtons;
const offers = (game, action) => $(`${game.kind}-${buttons[action]}`) !== null;

// Each board's keys: its directions' keys and the arrows, then the actions it offers.
function keyMap(game) {
  const map = {};
  game.shape.directions.forEach((d, index) => { map[d.key] = { direction: index }; });
  for (const [key, index] of Object.entries(arrowDirections(game.shape) ?? {})) map[key] = { direction: index };
  for (const action of Object.keys(actions)) {
    if (offers(game, action)) map[actionKeys[action]] = { action };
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
  const game = games[active];
  if (picking(game)) {
    if (pickKey(key)) event.preventDefault();
    return;
  }
  const meaning = game.keys[key];
  if (!meaning) return;
  event.preventDefault();
  if (meaning.action) {
    actions[meaning.action](game);
  } else {
    stopAutoplay();
    play(game, meaning.direction);
  }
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

// Wires every control; newSeed() gives a new game's seed.
export function listen(newSeed) {
  document.addEventListener('keydown', onKey);
  $('watch-stop').addEventListener('click', stopWatching);
  for (const game of Object.values(games)) {
    const { kind } = game;
    game.keys = keyMap(game);
    $(`tab-${kind}`).addEventListener('click', () => showTab(kind));
    const fresh = () => {
      interrupt();
      startNew(game, newSeed());
      announce(kind, `New ${game.title} game.`);
      game.board.focus();
    };
    $(`${kind}-new`).addEventListener('click', fresh);
    $(`${kind}-over-new`).addEventListener('click', fresh);
    for (const action of Object.keys(actions)) {
      if (offers(game, action)) $(`${kind}-${buttons[action]}`).addEventListener('click', () => actions[action](game));
    }
    if ($(`${kind}-auto`)) {
      offerSpeeds(kind);
      $(`${kind}-auto`).addEventListener('click', () => { stopWatching(); endPick(); toggleAutoplay(game); });
    }
    $(`${kind}-confirm`)?.addEventListener('click', confirmPick);
    $(`${kind}-cancel`)?.addEventListener('click', cancelPick);
    $(`${kind}-magic-value`)?.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') confirmPick();
    });
    listenForSwipes(game);
  }
}
