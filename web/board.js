// Drawing: the boards' cells, the tiles with their motion, the scores, the game-over panel and
// the lists of best games. Draws what it is given and decides nothing.
import { $ } from './dom.js';
import { bestGames } from './storage.js';
import { actionKeys, shapes } from './core.js';
import { titles, where, capital } from './words.js';

const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');
const motionMs = 100;
// A merge: its two tiles slide in as long as any tile slides, then the merged tile pops up.
const slideShare = 0.55;
const mergeMs = Math.round(motionMs / slideShare);

// Builds the board's cells row by row into its grid, and says its keys; onPick(index) on a
// click. Returns the board and its cells.
export function buildBoard(kind, shape, onPick) {
  const board = $(`${kind}-board`);
  const cells = [];
  let first = 0;
  for (const length of shape.rows) {
    const rowEl = document.createElement('div');
    rowEl.setAttribute('role', 'row');
    for (const place of shape.cells.slice(first, first + length)) {
      const cell = document.createElement('div');
      const index = cells.length;
      cell.className = 'cell';
      cell.setAttribute('role', 'gridcell');
      cell.id = `${kind}-cell-${index}`;
      cell.style.setProperty('--x', place.x);
      cell.style.setProperty('--y', place.y);
      cell.addEventListener('click', () => onPick(index));
      cell.dataset.place = capital(where(place));
      rowEl.append(cell);
      cells.push(cell);
    }
    board.append(rowEl);
    first += length;
  }
  describeKeys(kind, shape);
  return { board, cells };
}

const upper = (key) => key.toUpperCase();

// The button of each action that is not a move, where the board's panel has one.
export const actionButtons = { undo: 'undo', hint: 'hint-button', bomb: 'bomb', magic: 'magic-button' };

// The keys, as the core names them, under the board, on its label and on its buttons; and the
// swipes, which the page tells instead where the device is touch-first (style.css chooses).
function describeKeys(kind, shape) {
  const moves = shape.directions.map((d) => `${upper(d.key)} ${d.name}`).join(', ');
  const arrows = arrowDirections(shape) ? ' (or the arrow keys)' : '';
  const actions = Object.entries(actionButtons)
    .filter(([, id]) => $(`${kind}-${id}`))
    .map(([action, id]) => {
      $(`${kind}-${id}`).setAttribute('aria-keyshortcuts', actionKeys[action]);
      return `${upper(actionKeys[action])} ${action}`;
    });
  $(`${kind}-keys-text`).textContent = `Keys: ${moves}${arrows}; ${actions.join(', ')}.`;
  const names = shape.directions.map((d) => d.name);
  $(`${kind}-swipes-text`).textContent =
    `Swipe across the board to slide the tiles: ${names.slice(0, -1).join(', ')} or ${names.at(-1)}.`;
  const count = shape.cells.length;
  $(`${kind}-board`).setAttribute('aria-label', `${capital(titles[kind])} board of ${count} cells in rows of ` +
    `${shape.rows.join(', ')}. Keys ${shape.directions.map((d) => upper(d.key)).join(' ')} move` +
    `${arrows}; swipe on a touch screen.`);
  // The keys laid out as the directions point, around the board's middle.
  const lines = [-1, 0, 1].map((dy) => {
    const line = Array(9).fill(' ');
    for (const d of shape.directions) {
      if (Math.sign(d.dy) === dy) line[4 + 2 * Math.sign(d.dx) * (d.dy === 0 ? 2 : 1)] = upper(d.key);
    }
    return line.join('').trimEnd();
  });
  $(`${kind}-keymap`).textContent = lines.filter((line) => line !== '').join('\n');
}

// The board's directions for the four arrow keys ({ arrowleft: index, ... }) when it has a
// straight direction for each, else null.
export function arrowDirections(shape) {
  const want = { arrowleft: [-1, 0], arrowright: [1, 0], arrowup: [0, -1], arrowdown: [0, 1] };
  const found = {};
  for (const [key, [sx, sy]] of Object.entries(want)) {
    const index = shape.directions.findIndex((d) => Math.sign(d.dx) === sx && Math.sign(d.dy) === sy);
    if (index < 0) return null;
    found[key] = index;
  }
  return found;
}

// Ends the game's motion at once, every tile where it belongs.
export function finishAnimations(game) {
  for (const a of game.animations) a.finish();
  game.animations = [];
  for (const ghost of game.ghosts) ghost.remove();
  game.ghosts = [];
}

const exponent = (value) => Math.round(Math.log2(value));

// Draws the game's view; with a move's trace, its tiles slide, merge and grow into place.
export function render(game, trace) {
  finishAnimations(game);
  const { view, cells, kind } = game;
  const before = game.drawn;
  game.drawn = view.cells;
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
  $(`${kind}-score`).value = view.score;
  $(`${kind}-best`).value = view.best;
  if (game.shape.bombs > 0) $(`${kind}-bombs`).value = view.bombs;
  if (game.shape.magic > 0) $(`${kind}-magic`).value = view.magic;
  const hintArrow = $(`${kind}-hint`);
  if (hintArrow) hintArrow.hidden = true;
  if (view.over) {
    $(`${kind}-over-text`).textContent = view.score > game.bestAtStart
      ? `Final score ${view.score}: a new best!`
      : `Final score ${view.score}. Best so far: ${view.best}.`;
  }
  $(`${kind}-over`).hidden = !view.over;
  if (trace && before && !reducedMotion.matches) animate(game, trace, before);
}

// The cell that held the nearer of a merge's two tiles: the core names the farther one, which
// travelled from `from` to `into`, and the nearer is the first tile it met on its way (the board
// before the move, read along the step from `from` towards `into`).
function partnerOf(shape, before, from, into) {
  const [a, b] = [shape.cells[from], shape.cells[into]];
  const [gx, gy] = [b.x - a.x, b.y - a.y];
  const step = shape.directions.find((d) =>
    Math.sign(d.dx) === Math.sign(gx) && Math.sign(d.dy) === Math.sign(gy) && gx * d.dy === gy * d.dx);
  let k = from;
  while (step && k >= 0 && k !== into) {
    const [x, y] = [shape.cells[k].x + step.dx, shape.cells[k].y + step.dy];
    k = shape.cells.findIndex((c) => c.x === x && c.y === y);
    if (before[k] > 0) return k;
  }
  return into;
}

// A tile of value drawn over the cell, apart from the grid, that slides in from (dx, dy) and
// fades as the merged tile appears; gone when the motion ends or the next key finishes it.
function ghost(game, cell, value, dx, dy) {
  const tile = document.createElement('span');
  tile.className = `tile ghost k${Math.min(exponent(value), 13)}`;
  tile.setAttribute('aria-hidden', 'true');
  tile.textContent = value;
  Object.assign(tile.style, {
    left: `${cell.offsetLeft}px`, top: `${cell.offsetTop}px`,
    width: `${cell.offsetWidth}px`, height: `${cell.offsetHeight}px`,
  });
  game.board.append(tile);
  game.ghosts.push(tile);
  const motion = tile.animate([
    { transform: `translate(${dx}px, ${dy}px)`, opacity: 1 }, { transform: 'none', opacity: 1, offset: slideShare },
    { transform: 'none', opacity: 0, offset: 0.8 }, { transform: 'none', opacity: 0 }],
  { duration: mergeMs, easing: 'ease-out' });
  motion.onfinish = () => tile.remove();
  game.animations.push(motion);
}

// Tiles slide from where the core says they came from; new ones grow. The two tiles of a merge
// both slide into their cell, and the merged tile pops up there once they have arrived. A new
// key finishes all this at once (render calls finishAnimations first), so motion never delays
// play.
function animate(game, trace, before) {
  const { cells, shape } = game;
  const offset = (from, to) => [cells[from].offsetLeft - cells[to].offsetLeft, cells[from].offsetTop - cells[to].offsetTop];
  for (let k = 0; k < cells.length; ++k) {
    const tile = cells[k].firstElementChild;
    if (!tile) continue;
    const source = trace.sources[k];
    let keyframes = null;
    let duration = motionMs;
    if (trace.spawned[k]) {
      keyframes = [{ transform: 'scale(0.2)', opacity: 0 }, { transform: 'none', opacity: 1 }];
    } else if (trace.merged[k] && source >= 0) {
      for (const from of [source, partnerOf(shape, before, source, k)]) ghost(game, cells[k], before[from], ...offset(from, k));
      keyframes = [{ transform: 'scale(0.6)', opacity: 0 }, { transform: 'scale(0.6)', opacity: 0, offset: slideShare },
        { transform: 'scale(1.14)', opacity: 1, offset: 0.8 }, { transform: 'none', opacity: 1 }];
      duration = mergeMs;
    } else if (source >= 0 && source !== k) {
      const [dx, dy] = offset(source, k);
      keyframes = [{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'none' }];
    }
    if (keyframes) {
      game.animations.push(tile.animate(keyframes, { duration, easing: 'ease-out' }));
    }
  }
}

// The ten best games of each board, as storage keeps them; those kept with their record have a
// Watch button that calls onWatch(kind, game) (the one given before, when none is given).
let watcher = () => {};
export function renderBestGames(onWatch = watcher) {
  watcher = onWatch;
  for (const kind of Object.keys(shapes)) {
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
      if (record.computer) {
        const who = document.createElement('span');
        who.className = 'who';
        who.textContent = 'computer';
        li.append(who);
      }
      if (record.record) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'button watch';
        button.textContent = 'Watch';
        button.setAttribute('aria-label', `Watch the ${titles[kind]} game of ${record.score}`);
        button.addEventListener('click', () => onWatch(kind, record));
        li.append(button);
      }
      list.append(li);
    }
  }
}

// The angle on screen, in degrees clockwise from the right, of one step along the direction,
// measured between two cells as the board draws them.
export function screenAngle(game, direction) {
  const { dx, dy } = game.shape.directions[direction];
  const places = game.shape.cells;
  for (let k = 0; k < places.length; ++k) {
    const n = places.findIndex((c) => c.x === places[k].x + dx && c.y === places[k].y + dy);
    if (n >= 0) {
      const [from, to] = [game.cells[k], game.cells[n]];
      return Math.atan2(to.offsetTop - from.offsetTop, to.offsetLeft - from.offsetLeft) * 180 / Math.PI;
    }
  }
  return Math.atan2(dy, dx) * 180 / Math.PI;
}

// An arrow pointing along the direction, from the eight the fonts have.
export function arrowGlyph(game, direction) {
  const glyphs = { 0: '\u2192', 45: '\u2198', 90: '\u2193', 135: '\u2199', 180: '\u2190', '-135': '\u2196', '-90': '\u2191', '-45': '\u2197' };
  let eighth = Math.round(screenAngle(game, direction) / 45) * 45;
  if (eighth === -180) eighth = 180;
  return glyphs[eighth];
}
