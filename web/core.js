// The WebAssembly core's calls, and nothing else: every rule (moves, spawns, game over,
// power-ups, whether a stored game is sound) is decided there; this module turns its numbers into
// values the page reads.

let core = null;

const ioBase = () => core._quon_io() >> 2;
const readInts = (count, from = 0) => {
  const base = ioBase() + from;
  return Array.from(core.HEAP32.subarray(base, base + count));
};

// What each board looks like and how it is played.
export const kinds = {
  square: {
    title: 'square',
    cells: 16,
    names: ['Left', 'Right', 'Up', 'Down'],
    keys: { arrowleft: 0, a: 0, arrowright: 1, d: 1, arrowup: 2, w: 2, arrowdown: 3, s: 3 },
    // Screen angle of each direction, for swipes.
    angles: [180, 0, -90, 90],
    layout: () => {
      const rows = [];
      for (let r = 0; r < 4; ++r) {
        rows.push(Array.from({ length: 4 }, (_, c) => ({ label: `Row ${r + 1}, column ${c + 1}` })));
      }
      return rows;
    },
  },
  hex: {
    title: 'hexagon',
    cells: 19,
    names: ['Left', 'Right', 'Up-left', 'Up-right', 'Down-left', 'Down-right'],
    keys: { a: 0, d: 1, w: 2, e: 3, z: 4, x: 5 },
    angles: [180, 0, -120, -60, 120, 60],
    layout: () => [3, 4, 5, 4, 3].map((length, r) => Array.from({ length }, (_, i) => ({
      label: `Row ${r + 1}, cell ${i + 1}`,
      x: Math.abs(2 - r) + 2 * i,
      y: r,
    }))),
  },
};

// Resolves once the core is compiled and ready.
export async function loadCore() {
  core = await createQuon();  // eslint-disable-line no-undef
}

const call = (kind, name, ...args) => core[`_${kind}_${name}`](...args);

export function start(kind, seed) {
  call(kind, 'start', seed);
}

// score, bombs, magic, over, undo steps, then the cells.
export function view(kind) {
  call(kind, 'view');
  const v = readInts(5 + kinds[kind].cells);
  return { score: v[0], bombs: v[1], magic: v[2], over: v[3] === 1, undo: v[4], cells: v.slice(5) };
}

// The move's gain and trace, or null when it changes nothing.
export function move(kind, direction) {
  const gain = call(kind, 'move', direction);
  if (gain < 0) return null;
  const n = kinds[kind].cells;
  const t = readInts(3 * n);
  return { gain, sources: t.slice(0, n), merged: t.slice(n, 2 * n), spawned: t.slice(2 * n) };
}

export function undo(kind) {
  return call(kind, 'undo') === 1;
}

export const bomb = (row, column) => core._square_bomb(row, column);
export const magic = (value, row, column) => core._square_magic(value, row, column);
export const magicValues = () => readInts(core._square_magic_values());

// The game as ints, to store.
export function save(kind) {
  return readInts(call(kind, 'save'));
}

// Takes up a stored game; false (the current game unchanged) when the core refuses it.
export function restore(kind, data) {
  core.HEAP32.set(data, ioBase());
  return call(kind, 'load', data.length) === 1;
}
