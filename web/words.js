// The page's own words for what the core says: each board's title, each refusal reason by its
// name, and a cell's place.

export const titles = { square: 'square', hex: 'hexagon' };

// A cell as a player reads it: "row 2, column 3".
export const where = (cell) => `row ${cell.row}, column ${cell.column}`;

const capital = (s) => s[0].toUpperCase() + s.slice(1);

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
