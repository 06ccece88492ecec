// Choosing a board: a tab for each family of the core's table (the square boards of every size
// are one family, with a size to choose; any other board is a family of its own), so that a
// board added to the table is offered with no change here. The board shown is in the address as
// ?board=NAME.
import { $, partId } from './dom.js';
import { shapes, firstBoard } from './core.js';
import { labelOf } from './words.js';

// A plain square board: as many rows as cells in a row, none standing in, played as one.
const isSquare = (shape) => shape.block === 0 && shape.shifts.every((s) => s === 0) &&
  shape.rows.every((length) => length === shape.rows.length);

// The families in the order of the core's table: { key, label, boards: [names] }.
export function families() {
  const found = [];
  for (const shape of Object.values(shapes)) {
    const key = isSquare(shape) ? 'square' : shape.name;
    let family = found.find((f) => f.key === key);
    if (!family) {
      family = { key, label: key === 'square' ? 'Square' : labelOf(shape), boards: [] };
      found.push(family);
    }
    family.boards.push(shape.name);
  }
  // A family's sizes, smallest first.
  for (const family of found) family.boards.sort((p, q) => shapes[p].cells.length - shapes[q].cells.length);
  return found;
}

const familyOf = (name) => families().find((f) => f.boards.includes(name));
// The board each family shows when its tab is chosen: the one last shown there.
const chosen = {};
// The board the page opened on.
let opened = null;

// Makes the tabs and the size chooser; choose(name, fromList) when the player picks a board
// (fromList: by the size's list).
export function buildChooser(choose) {
  for (const family of families()) {
    const tab = document.createElement('button');
    Object.assign(tab, { type: 'button', id: `tab-${family.key}`, textContent: family.label });
    tab.setAttribute('role', 'tab');
    tab.setAttribute('aria-selected', 'false');
    tab.addEventListener('click', () => choose(chosen[family.key] ??
      (family.boards.includes(firstBoard) ? firstBoard : family.boards[0])));
    $('tabs').append(tab);
  }
  $('size').addEventListener('change', () => choose($('size').value, true));
}

// Marks name's family and the board as shown, and puts the board in the address (the first board
// shown is the one the page opened on).
export function showChosen(name) {
  opened ??= name;
  const family = familyOf(name);
  chosen[family.key] = name;
  for (const f of families()) {
    const tab = $(`tab-${f.key}`);
    tab.setAttribute('aria-selected', String(f.key === family.key));
    if (f.key === family.key) tab.setAttribute('aria-controls', partId(name));
  }
  const label = $('size-label');
  label.hidden = family.boards.length < 2;
  $('size').replaceChildren(...family.boards.map((board) =>
    new Option(labelOf(shapes[board]), board, false, board === name)));
  $('skip').href = `#${partId(name, 'board')}`;
  const address = new URL(location.href);
  // The address's seed or day was for the board it opened; another board's game is its own.
  if (name !== opened) {
    for (const asked of ['seed', 'daily']) address.searchParams.delete(asked);
  }
  address.searchParams.set('board', name);
  if (address.href !== location.href) history.replaceState(null, '', address);
}

// The board the address opens (?board=NAME, the core's name), else the core's first board.
export function boardInAddress() {
  const asked = new URL(location.href).searchParams.get('board');
  return asked in shapes ? asked : null;
}

// The id of the tab of name's family.
export const tabOf = (name) => `tab-${familyOf(name).key}`;
