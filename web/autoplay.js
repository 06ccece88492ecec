// The computer player on the page: a hint names the move it would play, and autoplay plays one
// decision after another at the chosen speed until the game ends or the player steps in. Both
// ask the worker, which decides as the terminal's computer player does.
import { announce, part, touchFirst } from './dom.js';
import { askEngine } from './engine_client.js';
import { boardNumber, noteHint } from './core.js';
import { play } from './game.js';
import { arrowGlyph } from './board.js';
import { capital } from './words.js';

// What the page says when the computer player has no move to name.
function noMoveText(answer) {
  if (answer.outcome === 'no_move') return 'No move changes the board.';
  return `The computer reads tiles up to ${answer.largest} only: row ${answer.row}, column ` +
    `${answer.column} holds a larger one.`;
}

// Shows the computer's move for the board as it is; a hint that comes back after the board has
// changed is dropped. Every hint asked is help the game's record keeps.
export async function hint(game) {
  const view = game.view;
  noteHint(game.name);
  game.unsaved = true;
  const answer = await askEngine('hint', boardNumber(game.name), view.cells);
  if (answer === null || game.view !== view) return;
  const arrow = part(game.name, 'hint');
  if (answer.outcome === 'move') {
    const { name, key } = game.shape.directions[answer.direction];
    part(game.name, 'hint-glyph').textContent = arrowGlyph(game, answer.direction);
    part(game.name, 'hint-words').textContent = touchFirst() ? capital(name) : `${capital(name)} (${key.toUpperCase()})`;
    arrow.title = `${name} (${key.toUpperCase()})`;
    arrow.hidden = false;
    arrow.dataset.direction = name;
    announce(game.name, `Hint: ${name}.`);
  } else {
    arrow.hidden = true;
    announce(game.name, noMoveText(answer));
  }
}

// The pause between autoplay's moves, in ms, by name; Steady at first.
const speeds = [['Slow', 600], ['Steady', 250], ['Quick', 80], ['Flat out', 0]];

// Fills the board's speed control, which watching a kept game uses too.
export function offerSpeeds(name) {
  part(name, 'speed').replaceChildren(...speeds.map(([label, ms]) => new Option(label, String(ms), false, label === 'Steady')));
}

let playing = null;  // the game autoplay plays, or null
let run = 0;  // a reply from a run that has since stopped is dropped
let timer = null;

function setAutoplay(game) {
  if (playing) part(playing.name, 'auto').setAttribute('aria-pressed', 'false');
  playing = game;
  run += 1;
  clearTimeout(timer);
  timer = null;
  if (game) part(game.name, 'auto').setAttribute('aria-pressed', 'true');
}

// Stops autoplay, saying so, if it is on.
export function stopAutoplay() {
  if (!playing) return;
  const { name } = playing;
  setAutoplay(null);
  announce(name, 'Autoplay stopped.');
}

async function step(game, current) {
  const answer = await askEngine('decide', boardNumber(game.name), game.view.cells);
  if (current !== run) return;
  if (answer === null || answer.outcome !== 'move') {
    setAutoplay(null);
    if (answer !== null) announce(game.name, `Autoplay stopped. ${noMoveText(answer)}`);
    return;
  }
  const delay = Number(part(game.name, 'speed').value);
  play(game, answer.direction, { quiet: true, animate: delay > 0, computer: true });
  if (game.view.over) {
    setAutoplay(null);  // the game's own announcement stands
    return;
  }
  if (delay > 0) {
    timer = setTimeout(() => step(game, current), delay);
  } else {
    step(game, current);
  }
}

export function toggleAutoplay(game) {
  if (playing) {
    stopAutoplay();
    return;
  }
  if (game.view.over) {
    announce(game.name, 'Game over: start a new game for autoplay.');
    return;
  }
  setAutoplay(game);
  announce(game.name, 'Autoplay on.');
  step(game, run);
}
