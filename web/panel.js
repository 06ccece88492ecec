// A board's panel, made from the page's template and what the core says the board offers: its
// scores and power-ups, its board, the goal's announcement, the game-over panel, the question
// before a game is thrown away, its controls, its message line and its keys.
import { $, partId } from './dom.js';

// What the board offers: undo always, a hint and autoplay where it has a computer player, bombs
// and magic where it has some per game.
export function offers(shape, action) {
  switch (action) {
    case 'bomb': return shape.bombs > 0;
    case 'magic': return shape.magic > 0;
    case 'hint': return shape.player;
    default: return true;
  }
}

// Makes the board's panel, hidden, among the others; each part gets the id partId gives it.
export function buildPanel(shape) {
  const panel = $('panel').content.firstElementChild.cloneNode(true);
  panel.id = partId(shape.name);
  panel.dataset.board = shape.name;
  for (const element of panel.querySelectorAll('[data-offer]')) {
    if (!element.dataset.offer.split(' ').some((action) => offers(shape, action))) element.remove();
  }
  for (const element of panel.querySelectorAll('[data-part]')) element.id = partId(shape.name, element.dataset.part);
  const board = panel.querySelector('[data-part=board]');
  board.setAttribute('aria-describedby', partId(shape.name, 'keys'));
  const goal = panel.querySelector('[data-part=goal]');
  goal.setAttribute('aria-labelledby', partId(shape.name, 'goal-tile'));
  goal.setAttribute('aria-describedby', partId(shape.name, 'goal-text'));
  panel.querySelector('[data-part=over]').setAttribute('aria-label', 'Game over');
  panel.querySelector('[data-part=ask]').setAttribute('aria-labelledby', partId(shape.name, 'ask-text'));
  $('boards').append(panel);
  return panel;
}
