// Bombs and magic: pick a cell (click it, or move a cursor with the arrow keys and press Enter),
// for magic choose a value, then confirm. The core checks and applies; its refusals are said in
// the page's words and the player picks again.
import * as core from './core.js';
import { announce, part, touchFirst } from './dom.js';
import { bomb, magic } from './game.js';
import { refusalText, where, capital } from './words.js';

let pick = null;  // { game, mode: 'bomb' | 'magic', cursor, picked }

export const picking = (game) => pick !== null && (game === undefined || pick.game === game);

const byKeys = ' (click it, or move with the arrow keys and press Enter)';
const text = {
  bomb: (how) => `Bomb: ${how} the tile to clear${how === 'pick' ? byKeys : ''}.`,
  magic: (how) => `Magic: ${how} an empty cell for a new tile${how === 'pick' ? byKeys : ''}.`,
};

function showCursor() {
  for (const [k, cell] of pick.game.cells.entries()) {
    cell.classList.toggle('cursor', k === pick.cursor);
    cell.classList.toggle('picked', k === pick.picked);
  }
  pick.game.board.setAttribute('aria-activedescendant', pick.game.cells[pick.cursor].id);
}

export function beginPick(game, mode) {
  const refused = core.refusalBefore(game.name, mode);
  if (refused) {
    announce(game.name, refusalText(refused));
    return;
  }
  endPick();
  pick = { game, mode, cursor: 0, picked: null };
  game.board.classList.add('picking');
  part(game.name, 'pick').hidden = false;
  part(game.name, 'magic-label').hidden = true;
  part(game.name, 'confirm').disabled = true;
  const said = text[mode](touchFirst() ? 'tap' : 'pick');
  part(game.name, 'pick-text').textContent = said;
  announce(game.name, said);
  showCursor();
  game.board.focus();
}

// Ends any pick without a word.
export function endPick() {
  if (!pick) return;
  const { game } = pick;
  for (const cell of game.cells) cell.classList.remove('cursor', 'picked');
  game.board.classList.remove('picking');
  game.board.removeAttribute('aria-activedescendant');
  part(game.name, 'pick').hidden = true;
  pick = null;
}

export function pickCell(game, index) {
  if (!picking(game)) return;
  pick.cursor = index;
  pick.picked = index;
  showCursor();
  const place = where(game.shape.cells[index]);
  const { name } = game;
  if (pick.mode === 'bomb') {
    part(name, 'pick-text').textContent = `Clear the tile on ${place}?`;
  } else {
    part(name, 'magic-value').replaceChildren(
      ...core.magicValues(name).map((v) => new Option(String(v), String(v))));
    part(name, 'magic-label').hidden = false;
    part(name, 'pick-text').textContent = `Put a tile on ${place}: choose its value.`;
  }
  part(name, 'confirm').disabled = false;
  announce(name, part(name, 'pick-text').textContent);
  part(name, pick.mode === 'magic' ? 'magic-value' : 'confirm').focus();
}

export function confirmPick() {
  if (!pick || pick.picked === null) return;
  const { game, mode, picked } = pick;
  const { name } = game;
  const cell = game.shape.cells[picked];
  const value = Number(part(name, 'magic-value').value);
  const refused = mode === 'bomb' ? bomb(game, cell) : magic(game, value, cell);
  if (refused) {
    part(name, 'pick-text').textContent = `${refusalText(refused, { cell })} Pick another cell, or cancel.`;
    pick.picked = null;
    part(name, 'magic-label').hidden = true;
    part(name, 'confirm').disabled = true;
    showCursor();
    game.board.focus();
    return;
  }
  endPick();
  if (game.view.over) return;  // game over is said and focused instead
  announce(name, mode === 'bomb' ? `Bomb dropped: ${where(cell)} cleared.` : `Magic put a ${value} on ${where(cell)}.`);
  game.board.focus();
}

export function cancelPick() {
  if (!pick) return;
  const { game } = pick;
  endPick();
  announce(game.name, 'Cancelled.');
  game.board.focus();
}

// The cell one step from index along (sx, sy) on the screen, or index at the board's edge.
function neighbour(shape, index, sx, sy) {
  const from = shape.cells[index];
  const step = shape.directions.find((d) => Math.sign(d.dx) === sx && Math.sign(d.dy) === sy);
  const [dx, dy] = step ? [step.dx, step.dy] : [sx, sy];
  const next = shape.cells.findIndex((c) => c.x === from.x + dx && c.y === from.y + dy);
  return next < 0 ? index : next;
}

// Handles a key while picking; true when it was the pick's.
export function pickKey(key) {
  const arrows = { arrowleft: [-1, 0], arrowright: [1, 0], arrowup: [0, -1], arrowdown: [0, 1] };
  if (key in arrows) {
    const { shape, view } = pick.game;
    pick.cursor = neighbour(shape, pick.cursor, ...arrows[key]);
    showCursor();
    announce(pick.game.name, `${capital(where(shape.cells[pick.cursor]))}: ${view.cells[pick.cursor] || 'empty'}`);
    return true;
  }
  if (key === 'enter' || key === ' ') {
    pickCell(pick.game, pick.cursor);
    return true;
  }
  if (key === 'escape') {
    cancelPick();
    return true;
  }
  return false;
}
