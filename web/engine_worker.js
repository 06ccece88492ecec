// The computer player, searched here so that the page never waits on it: the page posts the
// board it shows (its number in the core's table of boards, and its cells) and what it wants (a hint, or autoplay's
// decision), and gets back the outcome, the direction, the cell of a tile the player cannot
// read with the largest it reads, and the depth that chose the move.
'use strict';

importScripts('quon_engine.js');

const ready = createQuonEngine();
// The engine binding's outcome numbers, in its order.
const outcomes = ['move', 'no_move', 'unreadable'];

onmessage = async (event) => {
  const engine = await ready;
  const { id, ask, board, cells } = event.data;
  engine.HEAP32.set(cells, engine._engine_cells() >> 2);
  if (ask === 'hint') {
    engine._engine_hint(board);
  } else {
    engine._engine_decide(board);
  }
  const base = engine._engine_answer() >> 2;
  const [outcome, direction, row, column, depth, largest] = engine.HEAP32.subarray(base, base + 6);
  postMessage({ id, answer: { outcome: outcomes[outcome], direction, row, column, depth, largest } });
};
