// The engine, searched here so that the page never waits on it: the page posts the board it
// shows and what it wants (a hint within a time budget, or a decision at a fixed depth), and gets
// the direction back (-1 no move, -2 a tile the engine cannot read).
'use strict';

importScripts('quon_engine.js');

const ready = createQuonEngine();

onmessage = async (event) => {
  const engine = await ready;
  const { id, cells, ask, value } = event.data;
  engine.HEAP32.set(cells, engine._engine_io() >> 2);
  const answer = ask === 'hint' ? engine._engine_hint(value) : engine._engine_decide(value);
  postMessage({ id, answer });
};
