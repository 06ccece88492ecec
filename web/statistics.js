// How the player is doing, per board: the core's figures of the finished games (the player's and
// the computer's apart: a game is the computer's once autoplay has played a move of it), kept in
// storage with the records of the games they list, so that any of the ten best can be watched or
// shared again. A game is counted once, as it stood when it first reached game over; the ten best
// the page kept before it kept statistics are counted as the games it knows of, their help
// unknown.
import * as core from './core.js';
import { $, note } from './dom.js';
import { storedStatistics, storeStatistics, oldBestGames, forgetOldBestGames } from './storage.js';
import { labelOf, dayText } from './words.js';

const kept = {};  // by board: { player, computer, records }
const players = ['player', 'computer'];
const nowInSeconds = () => Math.floor(Date.now() / 1000);

// Only the records the figures list are kept.
function prune(value, name) {
  const listed = new Set();
  for (const who of players) {
    const figures = core.figuresOf(value[who]);
    for (const game of [...figures.best, ...figures.bestClean]) listed.add(game.key);
  }
  for (const key of Object.keys(value.records)) {
    if (!listed.has(key)) delete value.records[key];
  }
  return storeStatistics(name, value);
}

// The figures of the games the page kept before it kept statistics, oldest first.
function fromOldBestGames(name) {
  const value = { player: [], computer: [], records: {} };
  const old = [...oldBestGames(name)].sort((p, q) => Date.parse(p.date) - Date.parse(q.date));
  for (const game of old) {
    const endedAt = Math.floor(Date.parse(game.date) / 1000);
    const played = game.record ? core.recordSummary(name, game.record, endedAt) : null;
    const summary = played ?? core.summaryOfScore(game.score, endedAt);
    const who = game.computer ? 'computer' : 'player';
    value[who] = core.addToFigures(value[who], summary);
    if (played) value.records[core.keyOf(summary)] = game.record;
  }
  if (old.length > 0 && prune(value, name)) forgetOldBestGames(name);
  return value;
}

function keptOf(name) {
  if (!kept[name]) {
    const what = `statistics of ${core.shapes[name].called}`;
    const stored = storedStatistics(name, what);
    const sound = stored && players.every((who) => core.figuresOf(stored[who]) !== null);
    if (stored && !sound) note(`The stored ${what} could not be read and were set aside.`);
    kept[name] = sound ? stored : fromOldBestGames(name);
  }
  return kept[name];
}

// Counts the board's game, just over, among its finished games.
export function rankFinished(game) {
  const value = keptOf(game.name);
  const summary = core.summary(game.name, nowInSeconds());
  const who = game.computer ? 'computer' : 'player';
  value[who] = core.addToFigures(value[who], summary);
  value.records[core.keyOf(summary)] = core.save(game.name);
  prune(value, game.name);
  if (shownBoard === game.name) renderStatistics(game.name);
}

// The page's labels of the core's figures, in the terminal's order.
const figureLabels = [['finished', 'Games finished'], ['won', 'Games won'], ['bestScore', 'Best score'],
  ['bestTile', 'Best tile'], ['average', 'Average score'], ['moves', 'Moves in all'],
  ['currentRun', 'Current run of won games'], ['longestRun', 'Longest run of won games'], ['days', 'Days played']];

const element = (tag, className, text) => {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
};

let shownBoard = null;
let actions = { watch: () => {}, share: () => {} };

// What the buttons of a listed game do: watch(name, { record, score, computer }) and
// share(name, record).
export function onListedGames(given) {
  actions = given;
}

function listOf(name, who, games, value) {
  const list = element('ol', 'top');
  list.id = `top-${who}`;
  if (games.length === 0) list.append(element('li', 'empty', 'No finished games yet.'));
  for (const game of games) {
    const item = element('li');
    item.append(element('span', 'top-score', String(game.score)));
    const time = element('time');
    if (game.endedAt > 0) {
      const date = new Date(game.endedAt * 1000);
      time.dateTime = date.toISOString();
      time.textContent = date.toLocaleDateString(undefined, { year: 'numeric', month: 'short', day: 'numeric' });
    } else {
      time.textContent = 'date unknown';
    }
    // Each part a word apart, as a screen reader reads them.
    item.append(' ', time, ' ',
      element('span', 'top-tile', game.bestTile > 0 ? `best tile ${game.bestTile}` : 'best tile unknown'), ' ',
      element('span', 'top-help', core.helpWords(game.undos, game.hints)));
    if (game.day !== 0) item.append(' ', element('span', 'top-day', `daily game of ${dayText(game.day)}`));
    const record = value.records[game.key];
    if (record) {
      const about = `the ${who === 'computer' ? 'computer\u2019s ' : ''}game of ${game.score}`;
      for (const [what, act] of [['Watch', () => actions.watch(name, { record, score: game.score, computer: who === 'computer' })],
        ['Share', () => actions.share(name, record)]]) {
        const button = element('button', `button ${what.toLowerCase()}`, what);
        button.type = 'button';
        button.setAttribute('aria-label', `${what} ${about}`);
        button.addEventListener('click', act);
        item.append(' ', button);
      }
    }
    list.append(item);
  }
  return list;
}

// Draws the statistics of the board: its figures, then its ten best games (without help when the
// toggle asks), the player's and, when there are any, the computer's.
export function renderStatistics(name) {
  shownBoard = name;
  const value = keptOf(name);
  const clean = $('statistics-clean').checked;
  const shape = core.shapes[name];
  $('statistics-title').textContent = `Statistics: ${labelOf(shape)}`;
  const parts = [];
  for (const who of players) {
    const figures = core.figuresOf(value[who]);
    if (who === 'computer' && figures.finished === 0) continue;
    const section = element('div', 'figures');
    section.append(element('h3', null, who === 'player' ? `Your games on ${shape.called}` : `The computer\u2019s games on ${shape.called}`));
    const list = element('dl');
    list.id = `figures-${who}`;
    for (const [key, label] of figureLabels) {
      const row = element('div');
      row.dataset.figure = key;
      row.append(element('dt', null, label), element('dd', null, String(figures[key])));
      list.append(row);
    }
    section.append(list);
    section.append(element('h4', null, clean ? 'Ten best games without help' : 'Ten best games'));
    section.append(listOf(name, who, clean ? figures.bestClean : figures.best, value));
    parts.push(section);
  }
  $('statistics-body').replaceChildren(...parts);
  $('statistics-shared').hidden = true;
}
