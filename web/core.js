// The WebAssembly game core's calls, and nothing else: every rule (moves, spawns, undo, game
// over, power-ups, the best score, which stored games are accepted) is decided there, and what
// the page must know of the boards (cells, rows, directions with their names and keys, the
// actions' keys, the reasons an action is refused) is read from the core once, at start.

let core = null;
let refusals = [];
const boardIndex = {};

// Per board ('square', 'hex'): cells [{ x, y, row, column }] (x in half-cells, row and column
// from 1), rows, directions [{ name, key, dx, dy }] in the engine's order, bombs and magic per
// game.
export const shapes = {};
// The keys of the actions that are not moves: { undo, hint, bomb, magic }.
export const actionKeys = {};

function text(pointer) {
  const bytes = core.HEAPU8;
  let end = pointer;
  while (bytes[end] !== 0) end += 1;
  return new TextDecoder().decode(bytes.subarray(pointer, end));
}

// The boards this page has panels for, by the core's names, as the page names them (its panels'
// ids and its storage).
const panels = { '4x4': 'square', hexagon: 'hex' };

// Resolves once the core is compiled and has described the boards.
export async function loadCore() {
  core = await createQuon();  // eslint-disable-line no-undef
  const described = JSON.parse(text(core._game_describe()));
  described.boards.forEach((entry, index) => {
    const kind = panels[entry.name];
    if (kind === undefined) return;
    const board = { ...entry, name: kind };
    boardIndex[board.name] = index;
    let first = 0;
    const cells = [];
    board.rows.forEach((length, row) => {
      for (let i = 0; i < length; ++i) {
        const [x, y] = board.cells[first + i];
        cells.push({ x, y, row: row + 1, column: i + 1 });
      }
      first += length;
    });
    shapes[board.name] = { ...board, cells };
  });
  refusals = described.refusals;
  Object.assign(actionKeys, described.keys);
}

// The view the core left: why (a refusal's name, null when carried out), changed, gain, over,
// score, best, bombs, magic, undo (steps), cells, and the trace of a move: sources, merged,
// spawned per cell.
function readView() {
  const base = core._game_view() >> 2;
  const h = core.HEAP32;
  const n = h[base + 9];
  const list = (i) => Array.from(h.subarray(base + 10 + i * n, base + 10 + (i + 1) * n));
  return {
    why: h[base] === 0 ? null : refusals[h[base]],
    changed: h[base + 1] === 1,
    gain: h[base + 2],
    over: h[base + 3] === 1,
    score: h[base + 4],
    best: h[base + 5],
    bombs: h[base + 6],
    magic: h[base + 7],
    undo: h[base + 8],
    cells: list(0),
    trace: { sources: list(1), merged: list(2), spawned: list(3) },
  };
}

// Each action answers with the game's view after it (why says when it was refused):
// start(kind, seed), show(kind), move(kind, direction), undo(kind), bomb(kind, row, column),
// magic(kind, value, row, column).
const viewAfter = (call) => (kind, ...args) => {
  core[`_game_${call}`](boardIndex[kind], ...args);
  return readView();
};
export const start = viewAfter('start');
export const show = viewAfter('show');
export const move = viewAfter('move');
export const undo = viewAfter('undo');
export const bomb = viewAfter('bomb');
export const magic = viewAfter('magic');

// Why a bomb or magic would be refused before a cell is picked, or null.
export function refusalBefore(kind, mode) {
  const why = mode === 'bomb' ? core._game_bomb_refusal(boardIndex[kind])
    : core._game_magic_refusal(boardIndex[kind]);
  return why === 0 ? null : refusals[why];
}

export function magicValues(kind) {
  const count = core._game_magic_values(boardIndex[kind]);
  const base = core._game_view() >> 2;
  return Array.from(core.HEAP32.subarray(base, base + count));
}

export function setBest(kind, best) {
  core._game_set_best(boardIndex[kind], best);
}

export function seedOf(kind) {
  return core._game_seed(boardIndex[kind]) >>> 0;
}

// The game's record, as ints, to store.
export function save(kind) {
  const length = core._game_save(boardIndex[kind]);
  const base = core._game_data(length) >> 2;
  return Array.from(core.HEAP32.subarray(base, base + length));
}

// Takes up a stored game (a record, or the page's earlier format); its view, or null when the
// core refuses it (the current game unchanged).
export function restore(kind, data) {
  const pointer = core._game_data(data.length);
  if (pointer === 0) return null;
  core.HEAP32.set(data, pointer >> 2);
  return core._game_restore(boardIndex[kind], data.length) === 1 ? readView() : null;
}

// The board's number in the core's list, as the computer player's worker takes it.
export const boardNumber = (kind) => boardIndex[kind];

// Sets up a stored record to be watched from its start: { actions, view }, or null when the core
// refuses it (damaged, of another board, or not leading to the score it names).
export function watch(kind, data) {
  const pointer = core._game_data(data.length);
  if (pointer === 0) return null;
  core.HEAP32.set(data, pointer >> 2);
  const actions = core._game_watch(boardIndex[kind], data.length);
  return actions < 0 ? null : { actions, view: readView() };
}

// The watched game after its next action, or null when none is left.
export function watchStep() {
  return core._game_watch_step() < 0 ? null : readView();
}
