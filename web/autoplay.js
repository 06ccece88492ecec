// The computer player on the page: a hint names the move it would play, and autoplay plays one
// decision after another at the chosen speed until the game ends or the player steps in.
import { $, announce } from './dom.js';
import { askEngine } from './engine_client.js';
import { games, play } from './game.js';

const autoplayDepth = 3;
const hintBudgetMs = 40;
const arrows = ['\u2190', '\u2192', '\u2191', '\u2193'];

// Shows the engine's move for the board as it is; a hint that comes back after the board has
// changed is dropped.
export async function hint(game) {
  const cells = game.view.cells;
  const answer = await askEngine('hint', hintBudgetMs, cells);
  if (answer === null || game.view.cells !== cells) return;
  const arrow = $('square-hint');
  if (answer >= 0) {
    const name = game.spec.names[answer].toLowerCase();
    arrow.textContent = arrows[answer];
    arrow.hidden = false;
    arrow.dataset.direction = name;
    announce(`Hint: ${name}.`);
  } else {
    arrow.hidden = true;
    announce(answer === -1 ? 'No move changes the board.'
      : 'The computer reads tiles up to 32768 only.');
  }
}

let autoplaying = false;
let run = 0;  // a reply from a run that has since stopped is dropped
let timer = null;

function setAutoplay(on) {
  autoplaying = on;
  run += 1;
  clearTimeout(timer);
  timer = null;
  $('square-auto').setAttribute('aria-pressed', String(on));
}

// Stops autoplay, saying so, if it is on.
export function stopAutoplay() {
  if (!autoplaying) return;
  setAutoplay(false);
  announce('Autoplay stopped.');
}

async function step(current) {
  const game = games.square;
  const answer = await askEngine('decide', autoplayDepth, game.view.cells);
  if (current !== run) return;
  if (answer === null || answer < 0) {
    setAutoplay(false);
    if (answer !== null) announce('Autoplay: no move left to play.');
    return;
  }
  const delay = Number($('square-speed').value);
  play(game, answer, { quiet: true, animate: delay > 0 });
  if (game.view.over) {
    setAutoplay(false);  // the game's own announcement stands
    return;
  }
  if (delay > 0) {
    timer = setTimeout(() => step(current), delay);
  } else {
    step(current);
  }
}

export function toggleAutoplay() {
  if (autoplaying) {
    stopAutoplay();
    return;
  }
  const game = games.square;
  if (game.view.over) {
    announce('Game over: start a new game for autoplay.');
    return;
  }
  setAutoplay(true);
  announce('Autoplay on.');
  step(run);
}
