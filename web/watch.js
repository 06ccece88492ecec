// Watching one of the ten best games again: the core replays its record (refusing one that does
// not lead to its score) action by action on the board, at the autoplay's speed, apart from the
// game in play, which comes back as it was when watching stops. Any key, or a tap anywhere,
// stops it and does nothing else; a touch-first device is told of the tap, others of the key.
import * as core from './core.js';
import { $, announce, part, touchFirst } from './dom.js';
import { render, finishAnimations } from './board.js';
import { games } from './game.js';

let watching = null;  // { game, shown, timer }

function say(text) {
  $('watch-text').textContent = text;
  announce(watching.game.name, text);
}

// Any key or touch while watching stops it and does nothing else (a touch's click and swipe
// never follow).
function onInput(event) {
  event.preventDefault();
  event.stopImmediatePropagation();
  stopWatching();
}
const inputs = ['keydown', 'touchstart'];
const listening = { capture: true, passive: false };

function step() {
  const { game, shown } = watching;
  const score = shown.view.score;
  const view = core.watchStep();
  if (view === null) {
    say(`The game ends here, at ${score}. ${touchFirst() ? 'Tap to go' : 'Any key goes'} back to your game.`);
    return;
  }
  const delay = Number(part(game.name, 'speed').value);
  shown.view = view;
  render(shown, delay > 0 ? view.trace : null);
  watching.timer = setTimeout(step, delay);
}

// Starts watching the kept game on its board; false, with a word, when the core refuses its
// record.
export function watch(name, kept) {
  stopWatching();
  const game = games[name];
  const started = core.watch(name, kept.record);
  if (started === null) {
    announce(name, 'That game cannot be played again: its record does not lead to its score.');
    return false;
  }
  // Drawn like the game in play, with no claim to a new best.
  const shown = Object.assign(Object.create(game), { view: started.view, animations: [], ghosts: [], bestAtStart: Infinity });
  watching = { game, shown, timer: null };
  for (const input of inputs) addEventListener(input, onInput, listening);
  $('watch').hidden = false;
  say(`Watching ${kept.computer ? 'the computer\u2019s' : 'your'} game of ${kept.score} on ${game.called}. ` +
    `${touchFirst() ? 'Tap to stop.' : 'Any key stops.'}`);
  render(shown);
  // The Watch buttons are far down the page: the banner and the board come into view.
  $('watch').scrollIntoView({ block: 'start' });
  game.board.scrollIntoView({ block: 'nearest' });
  watching.timer = setTimeout(step, Number(part(name, 'speed').value));
  return true;
}

// Stops watching, if it is on, and shows the game in play again.
export function stopWatching() {
  if (!watching) return;
  const { game, shown, timer } = watching;
  clearTimeout(timer);
  finishAnimations(shown);
  watching = null;
  for (const input of inputs) removeEventListener(input, onInput, listening);
  $('watch').hidden = true;
  render(game);
  announce(game.name, `Back to your game on ${game.called}.`);
  game.board.focus();
}
