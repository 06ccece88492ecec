// The engine's hints, searched here so that the page never waits on them: the page posts the
// board it shows and a time budget, and gets the direction back (-1 no move, -2 a tile the
// engine cannot read) with the time the search took.
'use strict';

importScripts('quon.js');

const ready = createQuon();

onmessage = async (event) => {
  const core = await ready;
  const { id, cells, budget } = event.data;
  core.HEAP32.set(cells, core._quon_io() >> 2);
  const started = performance.now();
  const answer = core._board_hint(budget);
  postMessage({ id, answer, searchMs: performance.now() - started });
};
