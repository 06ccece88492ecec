// Input: keys, swipes, clicks and the two tabs. A player's own action always comes first: it
// stops autoplay and ends a pick before it is carried out.
import { $, announce } from './dom.js';
import { games, play, undo, startNew } from './game.js';
import { hint, toggleAutoplay, stopAutoplay } from './autoplay.js';
import { picking, beginPick, endPick, pickKey, confirmPick, cancelPick } from './pick.js';

const swipeMinimum = 24;
let active = 'square';

export function showTab(kind, focusTab) {
  if (kind !== active) stopAutoplay();
  endPick();
  active = kind;
  for (const k of ['square', 'hex']) {
    const tab = $(`tab-${k}`);
    tab.setAttribute('aria-selected', String(k === kind));
    tab.tabIndex = k === kind ? 0 : -1;
    $(`panel-${k}`).hidden = k !== kind;
  }
  if (focusTab) $(`tab-${kind}`).focus();
  const hash = `#${kind}`;
  if (location.hash !== hash) history.replaceState(null, '', hash);
}

// The player's move: stops autoplay first.
function playerMove(game, direction) {
  stopAutoplay();
  play(game, direction);
}

function interrupt() {
  stopAutoplay();
  endPick();
}

function onKey(event) {
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  const target = event.target;
  if (target.closest?.('select, input, textarea')) return;
  const key = event.key.toLowerCase();
  if (target.getAttribute?.('role') === 'tab' && (key === 'arrowleft' || key === 'arrowright')) {
    showTab(active === 'square' ? 'hex' : 'square', true);
    event.preventDefault();
    return;
  }
  const onButton = target.closest?.('button') && (key === 'enter' || key === ' ');
  if (onButton) return;
  const game = games[active];
  if (picking(game)) {
    if (pickKey(key)) event.preventDefault();
    return;
  }
  const direction = game.spec.keys[key];
  if (direction !== undefined) {
    event.preventDefault();
    playerMove(game, direction);
    return;
  }
  // New game has no key: one stray press would end a game that undo cannot bring back.
  const actions = { u: () => { interrupt(); undo(game); } };
  if (game.kind === 'square') {
    Object.assign(actions, {
      h: () => hint(game),
      '?': () => hint(game),
      b: () => { stopAutoplay(); beginPick(game, 'bomb'); },
      m: () => { stopAutoplay(); beginPick(game, 'magic'); },
    });
  }
  if (actions[key]) {
    event.preventDefault();
    actions[key]();
  }
}

function nearestDirection(spec, dx, dy) {
  const angle = Math.atan2(dy, dx) * 180 / Math.PI;
  let bestIndex = 0;
  let bestGap = Infinity;
  spec.angles.forEach((a, i) => {
    const gap = Math.abs(((angle - a + 540) % 360) - 180);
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
    playerMove(game, nearestDirection(game.spec, dx, dy));
  });
}

// Wires every control; newSeed() gives a new game's seed.
export function listen(newSeed) {
  document.addEventListener('keydown', onKey);
  $('tab-square').addEventListener('click', () => showTab('square'));
  $('tab-hex').addEventListener('click', () => showTab('hex'));
  for (const game of Object.values(games)) {
    const fresh = () => {
      interrupt();
      startNew(game, newSeed());
      announce(`New ${game.spec.title} game.`);
      game.board.focus();
    };
    $(`${game.kind}-undo`).addEventListener('click', () => { interrupt(); undo(game); });
    $(`${game.kind}-new`).addEventListener('click', fresh);
    $(`${game.kind}-over-new`).addEventListener('click', fresh);
    listenForSwipes(game);
  }
  const square = games.square;
  $('square-hint-button').addEventListener('click', () => hint(square));
  $('square-bomb').addEventListener('click', () => { stopAutoplay(); beginPick(square, 'bomb'); });
  $('square-magic-button').addEventListener('click', () => { stopAutoplay(); beginPick(square, 'magic'); });
  $('square-auto').addEventListener('click', () => { endPick(); toggleAutoplay(); });
  $('square-confirm').addEventListener('click', confirmPick);
  $('square-cancel').addEventListener('click', cancelPick);
  $('square-magic-value').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') confirmPick();
  });
}
