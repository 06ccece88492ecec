// The page's own words for what the core says: each board's label, each refusal reason by its
// name, a cell's place, a day.

const capital = (s) => s[0].toUpperCase() + s.slice(1);

// A board's label on the page, from the core's title ("HEXAGON" is the hexagon's screen title):
// "4x4", "Hexagon".
export const labelOf = (shape) => capital(shape.title.toLowerCase());

// A cell as a player reads it: "row 2, column 3".
export const where = (cell) => `row ${cell.row}, column ${cell.column}`;

// A day as the core keeps it (YYYYMMDD) and as the page writes it (YYYY-MM-DD, UTC).
export const dayText = (day) => `${String(Math.floor(day / 10000)).padStart(4, '0')}-` +
  `${String(Math.floor(day / 100) % 100).padStart(2, '0')}-${String(day % 100).padStart(2, '0')}`;

// The day of YYYY-MM-DD (a date of the calendar from 1970, as the terminal takes one), or null.
export function dayOf(text) {
  const found = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text ?? '');
  if (!found) return null;
  const [year, month, day] = found.slice(1).map(Number);
  if (year < 1970) return null;
  const date = new Date(Date.UTC(year, month - 1, day));
  if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return null;
  return year * 10000 + month * 100 + day;
}

// Today in UTC, as the core keeps a day.
export function today() {
  const now = new Date();
  return now.getUTCFullYear() * 10000 + (now.getUTCMonth() + 1) * 100 + now.getUTCDate();
}

// What the page says when the core refuses an action; context: { direction, cell }.
const refusalWords = {
  unchanged: ({ direction }) => `${capital(direction.name)}: nothing moves.`,
  nothing_to_undo: () => 'Nothing to undo.',
  no_bombs_left: () => 'No bombs left.',
  no_magic_left: () => 'No magic left.',
  off_the_board: () => 'That cell is not on the board.',
  cell_empty: ({ cell }) => `Nothing to clear on ${where(cell)}: it is empty.`,
  cell_taken: ({ cell }) => `Magic needs an empty cell; ${where(cell)} holds a tile.`,
  value_not_allowed: () => 'That value is not one magic may place.',
  not_on_this_board: () => 'This board has no such move or power-up.',
  game_over: () => 'Game over: start a new game to play on.',
};

export function refusalText(why, context = {}) {
  return (refusalWords[why] ?? (() => `Refused (${why}).`))(context);
}

export { capital };
