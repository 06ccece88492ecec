// What the browser tests of the page share: a server and a Chromium for the file's tests, pages
// that record every move they show and every game they keep, the boards of the core's table (read
// in Node from the page's own core module), stored games written as the page stores them, and the
// native game core's side of every comparison (replay_check).
import { before, after, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import path from 'node:path';
import { serve, launch, buildDir, keepNodeCoverage } from './support.mjs';

export const artefacts = path.join(buildDir, 'artefacts');
export const env = { server: null, chromium: null };
const recorded = { moves: [], games: [] };

// The page's own core module in Node, over the same WebAssembly.
export async function nodeCore() {
  keepNodeCoverage();
  const createQuon = createRequire(import.meta.url)(path.join(buildDir, 'quon.js'));
  const wasmBinary = readFileSync(path.join(buildDir, 'quon.wasm'));
  globalThis.createQuon = (options) => createQuon({ wasmBinary, ...options });
  const core = await import(pathToFileURL(path.join(buildDir, 'core.js')).href);
  await core.loadCore();
  return core;
}

// The boards of the core's table, as the page reads them: { name: shape }.
export let shapes = {};

// Sets up the file's server and browser; name: what the file's recorded moves are called.
export function setUp(name) {
  before(async () => {
    mkdirSync(artefacts, { recursive: true });
    env.server = await serve();
    env.chromium = await launch();
    ({ shapes } = await nodeCore());
  });
  after(async () => {
    await env.chromium?.close();
    env.server?.close();
  });
  return {
    // The last test of a file: every move its pages showed is the native core's move of the board
    // before, and every game they kept of the terminal's spawn source plays back natively.
    checkNatively: () => test(`every move and game the page showed (${name}) is the native core's`, () => {
      assert.ok(recorded.moves.length > 0, 'no move recorded');
      const lines = recorded.moves.map((m) => [m.board, m.direction, m.gain, ...m.before, ...m.after, ...m.spawned].join(' '));
      const movesFile = path.join(artefacts, `${name}-moves.txt`);
      writeFileSync(movesFile, `${lines.join('\n')}\n`);
      assert.match(native('moves', movesFile), new RegExp(`^${recorded.moves.length} recorded moves agree`));
      assert.ok(recorded.games.length > 0, 'no game kept');
      const gamesFile = path.join(artefacts, `${name}-games.txt`);
      writeFileSync(gamesFile, `${recorded.games.map(([board, data]) => [board, ...data].join(' ')).join('\n')}\n`);
      assert.match(native('records', gamesFile), new RegExp(`^${recorded.games.length} recorded games play back`));
    }),
  };
}

// What replay_check (the native core) prints for the arguments.
export const native = (...args) => execFileSync(path.join(buildDir, 'replay_check'), args.map(String), { encoding: 'utf8' });

// The native game of the seed or day on the board: the score and cells after the start and after
// each direction that changed it.
export const nativeBoards = (board, which, directions = []) => native('play', board, which, ...directions)
  .trim().split('\n').map((line) => line.split(' ').map(Number)).map(([score, ...cells]) => ({ score, cells }));

// The native game's record after the directions.
export const nativeRecord = (board, which, directions = []) => native('record', board, which, ...directions).trim().split(' ').map(Number);

// The native game played to its end: the record one move before it, that move, the end, the text
// to share.
export function nativeFinish(board, which) {
  const [record, last, end, shared] = native('finish', board, which).trim().split('\n');
  const [score, ...cells] = end.split(' ').map(Number);
  return { record: record.split(' ').map(Number), last: Number(last), end: { score, cells }, shared: JSON.parse(shared) };
}

// Injected before the page's own scripts: the page tells an observer, when there is one, of each
// move it shows; the tests keep them in window.quonLog.
function observeMoves() {
  window.quonLog = [];
  window.quonObserver = { moved: (move) => window.quonLog.push(move) };
}

export const address = (query) => new URL(query, `${env.server.origin}/`).href;

// A page in a context of its own (its own localStorage), recording its moves; page errors fail
// the test that made them. injected: a function run in the page before its own scripts; window:
// the page in a window of its own, shown beside the context's others rather than hiding them.
export async function open(query = '', { viewport = { width: 800, height: 900 }, context, injected, window = false } = {}) {
  const ctx = context ?? await env.chromium.browser.createBrowserContext();
  const page = await ctx.newPage(window ? { type: 'window' } : {});
  await page.evaluateOnNewDocument(observeMoves);
  if (injected) await page.evaluateOnNewDocument(injected);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport(viewport);
  await page.goto(address(query));
  await page.waitForSelector('html[data-ready]');
  page.ctx = ctx;
  return page;
}

// The games the page keeps, as it keeps them when it is left: the records of the terminal's spawn
// source (the page's own since it draws as the terminal does), by board.
async function keptGames(page) {
  await page.evaluate(() => dispatchEvent(new Event('pagehide')));
  return page.evaluate(() => Object.entries(localStorage)
    .filter(([key]) => key.startsWith('quon.game.'))
    .map(([key, value]) => [key.slice('quon.game.'.length), JSON.parse(value).data])
    .filter(([, data]) => data[0] >= 2 && data[2] === 0));
}

// Records what the page showed, for the native check.
export async function keepRecorded(page) {
  recorded.moves.push(...await page.evaluate(() => window.quonLog ?? []));
  if (page.url().startsWith(env.server.origin) && !page.url().endsWith('.css')) {
    recorded.games.push(...await keptGames(page).catch(() => []));
  }
}

export async function finish(page) {
  await keepRecorded(page);
  assert.deepEqual(page.errors, []);
  await page.ctx.close();
}

// The parts of a board's panel, as the page names them.
export const sel = (board, part) => `#g-${board}-${part}`;
export const cellsOf = (page, board) => page.$$eval(`${sel(board, 'board')} [role=gridcell]`,
  (cells) => cells.map((c) => Number(c.textContent) || 0));
export const numberOf = async (page, board, part) => Number(await page.$eval(sel(board, part), (e) => e.value));
export const textOf = (page, selector) => page.$eval(selector, (e) => e.textContent);
export const isHidden = (page, selector) => page.$eval(selector, (e) => e.hidden);
// The message line of the board shown.
export const announced = (page) => page.$eval('.game:not([hidden]) .announce', (e) => e.textContent);
export const lastMove = (page) => page.evaluate(() => window.quonLog.at(-1));
export const logged = (page) => page.evaluate(() => window.quonLog.length);
export const shown = (page) => page.$eval('.game:not([hidden])', (e) => e.dataset.board);

// The board's direction (its index) of the key, and the key of each direction.
export const keyOf = (board, direction) => shapes[board].directions[direction].key;

// A stored game as the page wrote its earliest format (version 1): version, seed, spawns, score,
// bombs and magic where the board has them, the cells, then no undo steps.
export function storedGame(board, cells, { score = 0, seed = 9, bombs, magic } = {}) {
  const shape = shapes[board];
  const powers = shape.bombs > 0 || shape.magic > 0 ? [bombs ?? shape.bombs, magic ?? shape.magic] : [];
  return JSON.stringify({ v: 1, data: [1, seed, 0, score, ...powers, ...cells, 0] });
}

// A stored record, as the page stores its games.
export const storedRecord = (data, extra = {}) => JSON.stringify({ v: 2, data, ...extra });

// Full boards on which no two neighbours share one of three values, so no move is left.
export const stuckSquare = Array.from({ length: 16 }, (_, k) => [2, 4, 8][(Math.floor(k / 4) + 2 * (k % 4)) % 3]);
export const stuckHex = [3, 4, 5, 4, 3].flatMap((length, r) => Array.from({ length }, (_, i) => {
  const x = Math.abs(2 - r) + 2 * i;
  return [2, 4, 8][((x + 3 * (r + 1) - 1) / 2) % 3];
}));

// Replaces the origin's storage with entries and opens the page on it. The page is left first
// (it stores its games as it goes) and the storage set from a page of the same origin that is not
// the game's, so that the page then reads exactly entries.
export async function withStored(page, entries, query = '') {
  await keepRecorded(page);
  await page.goto(`${env.server.origin}/style.css`);
  await page.evaluate((items) => {
    localStorage.clear();
    for (const [key, value] of items) localStorage.setItem(key, value);
  }, entries);
  await page.evaluate(() => { window.quonLog = []; });
  await page.goto(address(query));
  await page.waitForSelector('html[data-ready]');
}

// Leaves the page (so that it stores its games) and reads what it stored under key.
export async function storedAfterLeaving(page, key) {
  await keepRecorded(page);
  await page.goto(`${env.server.origin}/style.css`);
  return page.evaluate((k) => JSON.parse(localStorage.getItem(k)), key);
}

export async function reload(page) {
  await keepRecorded(page);
  await page.reload();
  await page.waitForSelector('html[data-ready]');
}

export async function swipe(page, board, dx, dy) {
  const box = await (await page.$(sel(board, 'board'))).boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.touchscreen.touchStart(x, y);
  await page.touchscreen.touchMove(x + dx / 2, y + dy / 2);
  await page.touchscreen.touchMove(x + dx, y + dy);
  await page.touchscreen.touchEnd();
}

// The phone's sizes with touch, as a phone is held either way, and a laptop's.
export const phone = { width: 390, height: 844, hasTouch: true, isMobile: true };
export const phoneOnItsSide = { width: 844, height: 390, hasTouch: true, isMobile: true };
export const laptop = { width: 1280, height: 800 };
export const sizeOf = (viewport) => `${viewport.width}x${viewport.height}`;

// Whether the element lies wholly inside the window as it is scrolled now.
export const inView = (page, selector) => page.$eval(selector, (e) => {
  const box = e.getBoundingClientRect();
  return box.width > 0 && box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
});

// A board's statistics as the page keeps them, of kept games ({ record, endedAt, computer })
// counted by the page's own core in Node, each record kept for the list whatever board it is of.
export async function keptStatistics(games) {
  const core = await nodeCore();
  const value = { v: 1, player: [], computer: [], records: {} };
  for (const { record, endedAt, computer } of games) {
    const summary = Object.keys(shapes).map((name) => core.recordSummary(name, record, endedAt)).find(Boolean);
    const who = computer ? 'computer' : 'player';
    value[who] = core.addToFigures(value[who], summary);
    value.records[core.keyOf(summary)] = record;
  }
  return JSON.stringify(value);
}
