// Drawing: the boards' cells, the tiles with their motion, the scores, the game-over panel and
// the lists of best games. Draws what it is given and decides nothing.
import { $ } from './dom.js';
import { bestScore, bestGames } from './storage.js';

const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');
const motionMs = 100;

// Builds the board's cells row by row into its grid; onPick(index) on a click.
export function buildCells(kind, rows, onPick) {
  const board = $(`${kind}-board`);
  const cells = [];
  for (const row of rows) {
    const rowEl = document.createElement('div');
    rowEl.setAttribute('role', 'row');
    for (const place of row) {
      const cell = document.createElement('div');
      const index = cells.length;
      cell.className = 'cell';
      cell.setAttribute('role', 'gridcell');
      cell.id = `${kind}-cell-${index}`;
      if (place.x !== undefined) {
        cell.style.setProperty('--x', place.x);
        cell.style.setProperty('--y', place.y);
      }
      cell.addEventListener('click', () => onPick(index));
      cell.dataset.place = place.label;
      rowEl.append(cell);
      cells.push(cell);
    }
    board.append(rowEl);
  }
  return { board, cells };
}

function finishAnimations(game) {
  for (const a of game.animations) a.finish();
  game.animations = [];
}

const exponent = (value) => Math.round(Math.log2(value));

// Draws the game's view; with a move's trace, its tiles slide, merge and grow into place.
export function render(game, trace) {
  finishAnimations(game);
  const { view, cells, kind } = game;
  for (let k = 0; k < cells.length; ++k) {
    const value = view.cells[k];
    const cell = cells[k];
    cell.setAttribute('aria-label', `${cell.dataset.place}: ${value === 0 ? 'empty' : value}`);
    let tile = cell.firstElementChild;
    if (value === 0) {
      if (tile) tile.remove();
      continue;
    }
    if (!tile) {
      tile = document.createElement('span');
      tile.setAttribute('aria-hidden', 'true');
      cell.append(tile);
    }
    const digits = String(value).length;
    tile.className = `tile k${Math.min(exponent(value), 13)}${digits > 2 ? ` d${Math.min(digits, 6)}` : ''}`;
    tile.textContent = value;
  }
  const best = Math.max(bestScore(kind), view.score);
  $(`${kind}-score`).value = view.score;
  $(`${kind}-best`).value = best;
  if (kind === 'square') {
    $('square-bombs').value = view.bombs;
    $('square-magic').value = view.magic;
    $('square-hint').hidden = true;
  }
  if (view.over) {
    $(`${kind}-over-text`).textContent = view.score > game.bestAtStart
      ? `Final score ${view.score}: a new best!`
      : `Final score ${view.score}. Best so far: ${best}.`;
  }
  $(`${kind}-over`).hidden = !view.over;
  if (trace && !reducedMotion.matches) animate(game, trace);
}

// Tiles slide from where the core says they came from; merged tiles pop, new ones grow. A new
// key finishes these at once (render calls finishAnimations first), so motion never delays play.
function animate(game, trace) {
  const { cells } = game;
  for (let k = 0; k < cells.length; ++k) {
    const tile = cells[k].firstElementChild;
    if (!tile) continue;
    const source = trace.sources[k];
    let keyframes = null;
    if (trace.spawned[k]) {
      keyframes = [{ transform: 'scale(0.2)', opacity: 0 }, { transform: 'none', opacity: 1 }];
    } else if (source >= 0 && source !== k) {
      const dx = cells[source].offsetLeft - cells[k].offsetLeft;
      const dy = cells[source].offsetTop - cells[k].offsetTop;
      keyframes = trace.merged[k]
        ? [{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'scale(1.14)', offset: 0.7 },
          { transform: 'none' }]
        : [{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'none' }];
    } else if (trace.merged[k]) {
      keyframes = [{ transform: 'none' }, { transform: 'scale(1.14)' }, { transform: 'none' }];
    }
    if (keyframes) {
      game.animations.push(tile.animate(keyframes, { duration: motionMs, easing: 'ease-out' }));
    }
  }
}

// The ten best games of each board, as storage keeps them.
export function renderBestGames() {
  for (const kind of ['square', 'hex']) {
    const list = $(`top-${kind}`);
    list.replaceChildren();
    const records = bestGames(kind);
    if (records.length === 0) {
      const li = document.createElement('li');
      li.className = 'empty';
      li.textContent = 'No finished games yet.';
      list.append(li);
    }
    for (const record of records) {
      const li = document.createElement('li');
      const time = document.createElement('time');
      time.dateTime = record.date;
      time.textContent = new Date(record.date).toLocaleDateString(undefined,
        { year: 'numeric', month: 'short', day: 'numeric' });
      li.append(`${record.score}`, time);
      list.append(li);
    }
  }
}
