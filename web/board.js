// Drawing: the boards' cells (laid out from the core's geometry), the tiles with their motion,
// the scores and the game-over panel. Draws what it is given and decides nothing.
import { part, partId } from './dom.js';
import { actionKeys } from './core.js';
import { offers } from './panel.js';
import { labelOf, where, capital } from './words.js';

const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');
const motionMs = 100;
// A merge: its two tiles slide in as long as any tile slides, then the merged tile pops up.
const slideShare = 0.55;
const mergeMs = Math.round(motionMs / slideShare);

// How a board is drawn, from its geometry: rows that stand in by half a cell, or steps of half a
// cell, make a board of hexagonal cells; any other is a grid of square cells, drawn in its blocks
// (set apart from each other) where it plays in blocks.
function layoutOf(shape) {
  const columns = Math.max(...shape.cells.map((c) => c.x)) / 2 + 1;
  const rows = shape.rows.length;
  const staggered = shape.shifts.some((s) => s % 2 !== 0) || shape.directions.some((d) => d.dx % 2 !== 0);
  if (staggered) return { kind: 'hex', columns, rows, block: 0 };
  return { kind: 'grid', columns, rows, block: shape.block };
}

// Builds the board's cells row by row into its grid, and says its keys; onPick(index) on a
// click. Returns the board and its cells.
export function buildBoard(name, shape, onPick) {
  const board = part(name, 'board');
  const layout = layoutOf(shape);
  board.classList.add(`${layout.kind}-board`);
  const blocksAcross = layout.block ? Math.ceil(layout.columns / layout.block) : 1;
  const blocksDown = layout.block ? Math.ceil(layout.rows / layout.block) : 1;
  for (const [property, value] of [['--columns', layout.columns], ['--rows', layout.rows],
    ['--block', layout.block || 1], ['--block-gaps-x', blocksAcross - 1], ['--block-gaps-y', blocksDown - 1]]) {
    board.style.setProperty(property, value);
  }
  board.classList.toggle('blocks', layout.block > 0);
  // The blocks' backdrops, under the cells.
  for (let by = 0; layout.block && by < blocksDown; ++by) {
    for (let bx = 0; bx < blocksAcross; ++bx) {
      const backdrop = document.createElement('div');
      backdrop.className = 'block';
      backdrop.setAttribute('aria-hidden', 'true');
      backdrop.style.setProperty('--bx', bx);
      backdrop.style.setProperty('--by', by);
      board.append(backdrop);
    }
  }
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
      cell.id = partId(name, `cell-${index}`);
      const column = place.x / 2;
      for (const [property, value] of [['--x', place.x], ['--y', place.y], ['--column', column],
        ['--bx', layout.block ? Math.floor(column / layout.block) : 0], ['--by', layout.block ? Math.floor(place.y / layout.block) : 0]]) {
        cell.style.setProperty(property, value);
      }
      cell.addEventListener('click', () => onPick(index));
      cell.dataset.place = capital(where(place));
      rowEl.append(cell);
      cells.push(cell);
    }
    board.append(rowEl);
    first += length;
  }
  describeKeys(name, shape, layout);
  return { board, cells };
}

const upper = (key) => key.toUpperCase();

// The button of each action that is not a move.
export const actionButtons = { undo: 'undo', hint: 'hint-button', bomb: 'bomb', magic: 'magic-button' };

// The board's rows in words: "4 rows of 4", or each row's length.
function rowsInWords(shape) {
  const { rows } = shape;
  return rows.every((length) => length === rows[0]) ? `${rows.length} rows of ${rows[0]}` : `rows of ${rows.join(', ')}`;
}

// The keys, as the core names them, under the board, on its label and on its buttons; and the
// swipes, which the page tells instead where the device is touch-first (style.css chooses).
function describeKeys(name, shape, layout) {
  const moves = shape.directions.map((d) => `${upper(d.key)} ${d.name}`).join(', ');
  const arrows = arrowDirections(shape) ? ' (or the arrow keys)' : '';
  const actions = Object.entries(actionButtons)
    .filter(([action]) => offers(shape, action))
    .map(([action, id]) => {
      part(name, id).setAttribute('aria-keyshortcuts', actionKeys[action]);
      return `${upper(actionKeys[action])} ${action}`;
    });
  part(name, 'keys-text').textContent = `Keys: ${moves}${arrows}; ${actions.join(', ')}.`;
  const names = shape.directions.map((d) => d.name);
  part(name, 'swipes-text').textContent =
    `Swipe across the board to slide the tiles: ${names.slice(0, -1).join(', ')} or ${names.at(-1)}.`;
  const count = shape.cells.length;
  const blocks = layout.block ? `, played in blocks of ${layout.block} by ${layout.block}` : '';
  part(name, 'board').setAttribute('aria-label', `${labelOf(shape)} board of ${count} cells in ${rowsInWords(shape)}` +
    `${blocks}. Keys ${shape.directions.map((d) => upper(d.key)).join(' ')} move${arrows}; swipe on a touch screen.`);
  // The keys laid out as the directions point, around the board's middle.
  const lines = [-1, 0, 1].map((dy) => {
    const line = Array(9).fill(' ');
    for (const d of shape.directions) {
      if (Math.sign(d.dy) === dy) line[4 + 2 * Math.sign(d.dx) * (d.dy === 0 ? 2 : 1)] = upper(d.key);
    }
    return line.join('').trimEnd();
  });
  part(name, 'keymap').textContent = lines.filter((line) => line !== '').join('\n');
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
  const { view, cells, name } = game;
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
    tile.className = tileClass(value);
    tile.textContent = value;
  }
  part(name, 'score').value = view.score;
  part(name, 'best').value = view.best;
  if (game.shape.bombs > 0) part(name, 'bombs').value = view.bombs;
  if (game.shape.magic > 0) part(name, 'magic').value = view.magic;
  const hintArrow = part(name, 'hint');
  if (hintArrow) hintArrow.hidden = true;
  if (view.over) {
    part(name, 'over-text').textContent = view.score > game.bestAtStart
      ? `Final score ${view.score}: a new best!`
      : `Final score ${view.score}. Best so far: ${view.best}.`;
  } else {
    part(name, 'shared').hidden = true;
  }
  part(name, 'over').hidden = !view.over;
  if (trace && before && !reducedMotion.matches) animate(game, trace, before);
}

// A tile's classes: its colour by the power of two, and a smaller size for more digits.
function tileClass(value) {
  const digits = String(value).length;
  return `tile k${Math.min(exponent(value), 13)}${digits > 2 ? ` d${Math.min(digits, 7)}` : ''}`;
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
  tile.className = `${tileClass(value)} ghost`;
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
