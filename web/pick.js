// Bombs and magic: pick a cell (click it, or move a cursor with the arrow keys and press Enter),
// for magic choose a value, then confirm. The core checks and applies; its refusals are said in
// the page's words and the player picks again.
import * as core from './core.js';
import { $, announce } from './dom.js';
import { changed } from './game.js';

let pick = null;  // { game, mode: 'bomb' | 'magic', cursor, picked }

export const picking = (game) => pick !== null && (game === undefined || pick.game === game);

function describeCell(index) {
  return `row ${Math.floor(index / 4) + 1}, column ${(index % 4) + 1}`;
}

function showCursor() {
  for (const [k, cell] of pick.game.cells.entries()) {
    cell.classList.toggle('cursor', k === pick.cursor);
    cell.classList.toggle('picked', k === pick.picked);
  }
  pick.game.board.setAttribute('aria-activedescendant', pick.game.cells[pick.cursor].id);
}

export function beginPick(game, mode) {
  if (game.view.over) {
    announce('Game over: start a new game.');
    return;
  }
  if (mode === 'bomb' && game.view.bombs <= 0) {
    announce('No bombs left.');
    return;
  }
  if (mode === 'magic' && game.view.magic <= 0) {
    announce('No magic left.');
    return;
  }
  endPick();
  pick = { game, mode, cursor: 0, picked: null };
  game.board.classList.add('picking');
  $('square-pick').hidden = false;
  $('square-magic-label').hidden = true;
  $('square-confirm').disabled = true;
  const text = mode === 'bomb'
    ? 'Bomb: pick the tile to clear (click it, or move with the arrow keys and press Enter).'
    : 'Magic: pick an empty cell for a new tile (click it, or move with the arrow keys and press Enter).';
  $('square-pick-text').textContent = text;
  announce(text);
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
  $('square-pick').hidden = true;
  pick = null;
}

export function pickCell(game, index) {
  if (!picking(game)) return;
  pick.cursor = index;
  pick.picked = index;
  showCursor();
  const where = describeCell(index);
  if (pick.mode === 'bomb') {
    $('square-pick-text').textContent = `Clear the tile on ${where}?`;
  } else {
    const select = $('square-magic-value');
    select.replaceChildren(...core.magicValues().map((v) => new Option(String(v), String(v))));
    $('square-magic-label').hidden = false;
    $('square-pick-text').textContent = `Put a tile on ${where}: choose its value.`;
  }
  $('square-confirm').disabled = false;
  announce($('square-pick-text').textContent);
  (pick.mode === 'magic' ? $('square-magic-value') : $('square-confirm')).focus();
}

const bombRefusals = {
  1: () => 'No bombs left.',
  2: (where) => `Nothing to clear on ${where}: it is empty.`,
  3: () => 'Rows and columns go from 1 to 4.',
};
const magicRefusals = {
  1: () => 'No magic left.',
  2: (where) => `Magic needs an empty cell; ${where} holds a tile.`,
  3: () => 'That value is not one magic may place.',
  4: () => 'Rows and columns go from 1 to 4.',
};

export function confirmPick() {
  if (!pick || pick.picked === null) return;
  const { game, mode, picked } = pick;
  const row = Math.floor(picked / 4) + 1;
  const column = (picked % 4) + 1;
  const where = describeCell(picked);
  const value = mode === 'magic' ? Number($('square-magic-value').value) : 0;
  const result = mode === 'bomb' ? core.bomb(row, column) : core.magic(value, row, column);
  if (result !== 0) {
    const refusal = (mode === 'bomb' ? bombRefusals : magicRefusals)[result](where);
    $('square-pick-text').textContent = `${refusal} Pick another cell, or cancel.`;
    announce(refusal);
    pick.picked = null;
    $('square-magic-label').hidden = true;
    $('square-confirm').disabled = true;
    showCursor();
    game.board.focus();
    return;
  }
  endPick();
  announce(mode === 'bomb' ? `Bomb dropped: ${where} cleared.` : `Magic put a ${value} on ${where}.`);
  changed(game);
  if (!game.view.over) game.board.focus();
}

export function cancelPick() {
  if (!pick) return;
  const { game } = pick;
  endPick();
  announce('Cancelled.');
  game.board.focus();
}

// Handles a key while picking; true when it was the pick's.
export function pickKey(key) {
  const steps = { arrowleft: -1, arrowright: 1, arrowup: -4, arrowdown: 4 };
  if (key in steps) {
    const c = pick.cursor;
    const next = c + steps[key];
    const sameRow = Math.floor(next / 4) === Math.floor(c / 4);
    if (next >= 0 && next < 16 && (Math.abs(steps[key]) === 4 || sameRow)) pick.cursor = next;
    showCursor();
    announce(`${describeCell(pick.cursor)}: ${pick.game.view.cells[pick.cursor] || 'empty'}`);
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
