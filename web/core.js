// The WebAssembly game core's calls, and nothing else: every rule (moves, spawns, undo, game
// over, the goal, power-ups, the best score, which stored games are accepted, the statistics, the
// share text, the day's seed) is decided there, and what the page must know of the boards (their
// names and titles, cells, rows, blocks, directions with their names and keys, what each offers,
// the actions' keys, the reasons an action is refused) is read from the core once, at start.

let core = null;
let refusals = [];
const boardIndex = {};

// Per board, by the core's name ('4x4', 'hexagon', ...), in the core's order: name, title, called
// (how a sentence names it), cells [{ x, y, row, column }] (x in half-cells, row and column from
// 1), rows, shifts, block (cells play in blocks of this many rows and columns; 0 none),
// directions [{ name, key, dx, dy }] in the engine's order, bombs and magic per game, player
// (whether it has a computer player), goal (its goal tile).
export const shapes = {};
// The board a player gets without asking.
export let firstBoard = null;
// The keys of the actions that are not moves: { undo, hint, bomb, magic }.
export const actionKeys = {};

function text(pointer) {
  const bytes = core.HEAPU8;
  let end = pointer;
  while (bytes[end] !== 0) end += 1;
  return new TextDecoder().decode(bytes.subarray(pointer, end));
}

// Resolves once the core is compiled and has described the boards.
export async function loadCore() {
  core = await createQuon();  // eslint-disable-line no-undef
  const described = JSON.parse(text(core._game_describe()));
  described.boards.forEach((board, index) => {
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
  firstBoard = described.first;
  refusals = described.refusals;
  Object.assign(actionKeys, described.keys);
}

const heap = () => core.HEAP32;
const viewBase = () => core._game_view() >> 2;

// The view the core left: why (a refusal's name, null when carried out), changed, gain, over,
// score, best, bombs, magic, undo (steps), goal (this action first made the goal tile), won (the
// goal tile has stood on the board this game), day (the day's game as YYYYMMDD, 0 none), best
// tile, cells, and the trace of a move: sources, merged, spawned per cell.
function readView() {
  const base = viewBase();
  const h = heap();
  const n = h[base + 13];
  const list = (i) => Array.from(h.subarray(base + 14 + i * n, base + 14 + (i + 1) * n));
  return {
    why: h[base] === 0 ? null : refusals[h[base]],
    gain: h[base + 2],
    over: h[base + 3] === 1,
    score: h[base + 4],
    best: h[base + 5],
    bombs: h[base + 6],
    magic: h[base + 7],
    undo: h[base + 8],
    goal: h[base + 9] === 1,
    won: h[base + 10] === 1,
    day: h[base + 11],
    bestTile: h[base + 12],
    cells: list(0),
    trace: { sources: list(1), merged: list(2), spawned: list(3) },
  };
}

// Each action answers with the game's view after it (why says when it was refused):
// start(name, seed), show(name), move(name, direction), undo(name), bomb(name, row, column),
// magic(name, value, row, column).
const viewAfter = (call) => (name, ...args) => {
  core[`_game_${call}`](boardIndex[name], ...args);
  return readView();
};
export const start = viewAfter('start');
export const show = viewAfter('show');
export const move = viewAfter('move');
export const undo = viewAfter('undo');
export const bomb = viewAfter('bomb');
export const magic = viewAfter('magic');

// The game of day (YYYYMMDD) on the board: its view, or null for a day the core refuses.
export function startDaily(name, day) {
  return core._game_start_daily(boardIndex[name], day) === 1 ? readView() : null;
}

// A hint was asked on the board's game: help its record keeps.
export function noteHint(name) {
  core._game_note_hint(boardIndex[name]);
}

// Why a bomb or magic would be refused before a cell is picked, or null.
export function refusalBefore(name, mode) {
  const why = mode === 'bomb' ? core._game_bomb_refusal(boardIndex[name])
    : core._game_magic_refusal(boardIndex[name]);
  return why === 0 ? null : refusals[why];
}

export function magicValues(name) {
  const count = core._game_magic_values(boardIndex[name]);
  return Array.from(heap().subarray(viewBase(), viewBase() + count));
}

export function setBest(name, best) {
  core._game_set_best(boardIndex[name], best);
}

export function seedOf(name) {
  return core._game_seed(boardIndex[name]) >>> 0;
}

function dataOut(length) {
  const base = core._game_data(length) >> 2;
  return Array.from(heap().subarray(base, base + length));
}

// Puts ints into the core's data buffer; false when they are too many.
function dataIn(ints) {
  const pointer = core._game_data(ints.length);
  if (pointer === 0) return false;
  heap().set(ints, pointer >> 2);
  return true;
}

// The game's record, as ints, to store.
export function save(name) {
  return dataOut(core._game_save(boardIndex[name]));
}

// Takes up a stored game (a record, the page's or the terminal's, or the page's earlier format);
// its view, or null when the core refuses it (the current game unchanged).
export function restore(name, data) {
  if (!dataIn(data)) return null;
  return core._game_restore(boardIndex[name], data.length) === 1 ? readView() : null;
}

// The board's number in the core's list, as the computer player's worker takes it.
export const boardNumber = (name) => boardIndex[name];

// Sets up a stored record to be watched from its start: { actions, view }, or null when the core
// refuses it (damaged, of another board, or not leading to the score it names).
export function watch(name, data) {
  if (!dataIn(data)) return null;
  const actions = core._game_watch(boardIndex[name], data.length);
  return actions < 0 ? null : { actions, view: readView() };
}

// The watched game after its next action, or null when none is left.
export function watchStep() {
  return core._game_watch_step() < 0 ? null : readView();
}

// A game's summary as the statistics count it: ints, as the figures keep them.
const summaryInts = 10;
function readSummary(ints) {
  const [score, bestReached, bestTile, won, moves, undos, hints, day, seed, endedAt] = ints;
  return { score, bestReached, bestTile, won: won === 1, moves, undos, hints, day, seed: seed >>> 0,
    endedAt: endedAt >>> 0 };
}
const summaryOut = (count) => (count === summaryInts ? Array.from(heap().subarray(viewBase(), viewBase() + count)) : null);

// The summary of the board's game, ended at endedAt (seconds since 1970), as ints.
export function summary(name, endedAt) {
  return summaryOut(core._game_summary(boardIndex[name], endedAt));
}

// The summary of a stored record of the board, ended at endedAt, or null when the core refuses
// the record.
export function recordSummary(name, data, endedAt) {
  return dataIn(data) ? summaryOut(core._record_summary(boardIndex[name], data.length, endedAt)) : null;
}

// A game known only by its score and when it ended (as the page kept its best games before it
// kept records): nothing else of it known, its help unknown.
export function summaryOfScore(score, endedAt) {
  return [score, score, 0, 0, 0, 0, -1, 0, 0, endedAt | 0];
}

// The kept figures (ints, [] for no game yet) with one more finished game (a summary's ints)
// counted: the new figures' ints, or null when the kept ones are damaged.
export function addToFigures(figures, summaryOfGame) {
  if (!dataIn([...figures, ...summaryOfGame])) return null;
  const length = core._statistics_add(figures.length);
  return length < 0 ? null : dataOut(length);
}

// The kept figures as the page shows them, or null when they are damaged: finished, won,
// bestScore, bestTile, average, moves, currentRun, longestRun, days, and best and bestClean, the
// ten best games with and without help as summaries ({ score, bestTile, moves, undos, hints, day,
// seed, endedAt, key }), best first.
export function figuresOf(figures) {
  if (!dataIn(figures)) return null;
  const count = core._statistics_show(figures.length);
  if (count < 0) return null;
  const h = Array.from(heap().subarray(viewBase(), viewBase() + count));
  const [finished, won, bestScore, bestTile, average, movesHigh, movesLow, currentRun, longestRun,
    days, bestCount, cleanCount] = h;
  const summaries = [];
  for (let k = 12; k < count; k += summaryInts) {
    const game = readSummary(h.slice(k, k + summaryInts));
    summaries.push({ ...game, key: keyOf(h.slice(k, k + summaryInts)) });
  }
  return {
    finished, won, bestScore, bestTile, average, moves: movesHigh * 2 ** 30 + movesLow, currentRun,
    longestRun, days, best: summaries.slice(0, bestCount), bestClean: summaries.slice(bestCount, bestCount + cleanCount),
  };
}

// What names one finished game among the kept ones: its seed, when it ended and its score.
export function keyOf(summaryOfGame) {
  const { seed, endedAt, score } = readSummary(summaryOfGame);
  return `${seed}:${endedAt}:${score}`;
}

// The help a game took, in the core's words: "no help", "3 undos", "help unknown".
export function helpWords(undos, hints) {
  return text(core._help_text(undos, hints));
}

// The text to share of the board's game as it stands.
export function shareText(name) {
  return text(core._game_share(boardIndex[name]));
}

// The text to share of a stored record of the board, or null when the core refuses it.
export function recordShareText(name, data) {
  if (!dataIn(data)) return null;
  const pointer = core._record_share(boardIndex[name], data.length);
  return pointer === 0 ? null : text(pointer);
}
