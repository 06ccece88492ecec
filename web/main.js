// Start-up: the core first, then the board chooser and the controls, then the board the address
// asks for (?board=NAME, else the core's first), resumed from storage or begun anew, then the
// computer player's worker in the background. Every other board's game is made when the board is
// first shown. ?seed=N and ?daily=YYYY-MM-DD ask the board opened for that game.
import { $, note, announce } from './dom.js';
import * as core from './core.js';
import { makeGame, resume, startNew, startDaily, keepAll, games, inProgress } from './game.js';
import { pickCell } from './pick.js';
import { listen, wire, showBoard, interrupt } from './input.js';
import { watch } from './watch.js';
import { startEngine } from './engine_client.js';
import { storeWhenLeaving } from './storage.js';
import { boardInAddress, tabOf } from './chooser.js';
import { onListedGames } from './statistics.js';
import { share } from './share.js';
import { dayOf, dayText } from './words.js';

const address = new URLSearchParams(location.search);

// A seed from the address: a whole number from 0 to 4294967295, or nothing.
function seedInAddress() {
  const text = address.get('seed');
  if (text === null || !/^\d{1,10}$/.test(text)) return null;
  const n = Number(text);
  return n <= 0xffffffff ? n : null;
}

// The day of the daily game the address asks for, or nothing (said when it is no date).
function dayInAddress() {
  const text = address.get('daily');
  if (text === null) return null;
  const day = dayOf(text);
  if (day === null) note(`The address asks for the daily game of "${text}", which is no date (YYYY-MM-DD).`);
  return day;
}

function randomSeed() {
  const one = new Uint32Array(1);
  crypto.getRandomValues(one);
  return one[0];
}

// What the address asks of the board it opens ({ day } or { seed }, or null), and that board.
let asked = null;
let opened = null;

const askedText = ({ day, seed }) => (day ? `the daily game of ${dayText(day)}` : `a game from seed ${seed}`);
const isAsked = (game, { day, seed }) => (day ? game.view.day === day : game.view.day === 0 && core.seedOf(game.name) === seed);

function begin(game, wanted) {
  if (wanted?.day && startDaily(game, wanted.day)) return;
  startNew(game, wanted?.seed ?? randomSeed());
}

// The address asks for another game while the player's game there is in progress: it stays
// until the player chooses.
function offerAsked(game, wanted) {
  $('seed-offer-text').textContent = `This address starts ${askedText(wanted)} on ${game.called}. ` +
    `Your game there (score ${game.view.score}) is kept until you choose.`;
  $('seed-offer-play').textContent = `Play ${askedText(wanted)}`;
  const done = () => {
    $('seed-offer').hidden = true;
    game.board.focus();
  };
  $('seed-offer-play').onclick = () => {
    begin(game, wanted);
    announce(game.name, `New game: ${askedText(wanted)}.`);
    done();
  };
  $('seed-offer-keep').onclick = done;
  $('seed-offer').hidden = false;
}

// The board's game, made the first time it is shown: its stored game resumed, else a new one
// (the address's, on the board it opened).
function open(name) {
  if (games[name]) return games[name];
  const game = makeGame(name, pickCell);
  game.panel.setAttribute('aria-labelledby', tabOf(name));
  wire(game);
  const wanted = name === opened ? asked : null;
  if (!resume(game)) {
    begin(game, wanted);
  } else if (wanted && !isAsked(game, wanted)) {
    if (inProgress(game)) offerAsked(game, wanted);
    else begin(game, wanted);
  }
  return game;
}

async function start() {
  performance.mark('app-start');
  try {
    await core.loadCore();
  } catch {
    note('The game could not start in this browser (it needs WebAssembly).');
    return;
  }
  performance.mark('core-ready');
  const day = dayInAddress();
  const seed = seedInAddress();
  asked = day !== null ? { day } : seed !== null ? { seed } : null;
  opened = boardInAddress() ?? core.firstBoard;
  if (address.has('board') && address.get('board') !== opened) {
    note(`The address asks for the board "${address.get('board')}", which is none of the page's: here is ${core.shapes[opened].called}.`);
  }
  listen(open, randomSeed);
  onListedGames({
    watch: (name, kept) => {
      interrupt();
      showBoard(name);
      watch(name, kept);
    },
    share: (name, record) => {
      const text = core.recordShareText(name, record);
      if (text) share(text, { box: $('statistics-shared'), words: $('statistics-shared-text'), picture: $('statistics-shared-picture') });
    },
  });
  storeWhenLeaving(keepAll);
  showBoard(opened);
  performance.mark('first-board');
  setTimeout(startEngine, 0);
  document.documentElement.dataset.ready = 'true';
}

start();
