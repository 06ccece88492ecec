// The page in headless Chromium, played as a person plays it: real key presses and touches,
// clicks on the board, reloads. Every move the page makes is recorded and, at the end, replayed
// through the native rules library (replay_check), so the page's boards are the library's.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import path from 'node:path';
import { serve, launch, buildDir, codeSizes } from './support.mjs';

const artefacts = path.join(buildDir, 'artefacts');
let server;
let chromium;
const recorded = [];

before(async () => {
  mkdirSync(artefacts, { recursive: true });
  server = await serve();
  chromium = await launch();
});

after(async () => {
  await chromium?.close();
  server?.close();
});

// Injected before the page's own scripts: the page tells an observer, when there is one, of each
// move it shows; the tests keep them in window.quonLog.
function observeMoves() {
  window.quonLog = [];
  window.quonObserver = { moved: (move) => window.quonLog.push(move) };
}

// A page in a context of its own (its own localStorage), recording its moves; page errors fail
// the test that made them.
async function open(query = '', { viewport = { width: 800, height: 900 }, context } = {}) {
  const ctx = context ?? await chromium.browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.evaluateOnNewDocument(observeMoves);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport(viewport);
  await page.goto(address(query));
  await page.waitForSelector('html[data-ready]');
  page.ctx = ctx;
  return page;
}

function address(query) {
  return new URL(query, `${server.origin}/`).href;
}

async function finish(page) {
  recorded.push(...await page.evaluate(() => window.quonLog ?? []));
  assert.deepEqual(page.errors, []);
  await page.ctx.close();
}

const cellsOf = (page, kind) => page.$$eval(`#${kind}-board [role=gridcell]`,
  (cells) => cells.map((c) => Number(c.textContent) || 0));
const numberOf = async (page, id) => Number(await page.$eval(`#${id}`, (e) => e.value));
// The message line of the board shown.
const announced = (page) => page.$eval('.game:not([hidden]) .announce', (e) => e.textContent);
const lastMove = (page) => page.evaluate(() => window.quonLog.at(-1));

// A stored game as the core writes it: square is version, seed, spawns, score, bombs, magic,
// 16 cells, undo steps; hex is version, seed, spawns, score, 19 cells, undo steps.
const squareGame = (cells, { score = 0, bombs = 5, magic = 1, seed = 9 } = {}) =>
  JSON.stringify({ v: 1, data: [1, seed, 0, score, bombs, magic, ...cells, 0] });
const hexGame = (cells, { score = 0, seed = 9 } = {}) =>
  JSON.stringify({ v: 1, data: [1, seed, 0, score, ...cells, 0] });

// Full boards on which no two neighbours share one of three values, so no move is left.
const stuckSquare = Array.from({ length: 16 }, (_, k) => [2, 4, 8][(Math.floor(k / 4) + 2 * (k % 4)) % 3]);
const stuckHex = [3, 4, 5, 4, 3].flatMap((length, r) => Array.from({ length }, (_, i) => {
  const x = Math.abs(2 - r) + 2 * i;
  return [2, 4, 8][((x + 3 * (r + 1) - 1) / 2) % 3];
}));

// Replaces the origin's storage with entries and opens the page on it. The page is left first
// (it stores its games as it goes) and the storage set from a page of the same origin that is not
// the game's, so that the page then reads exactly entries, even for an address that differs only
// after '#'.
async function withStored(page, entries, query = '') {
  await page.goto(`${server.origin}/style.css`);
  await page.evaluate((items) => {
    localStorage.clear();
    for (const [key, value] of items) localStorage.setItem(key, value);
  }, entries);
  await page.goto(address(query));
  await page.waitForSelector('html[data-ready]');
}

// A game of the board kept as the list of best games keeps one, with its record: the game the
// page plays from seed with keys, stored when the page is left.
async function keptGame(seed, keys, kind = 'square') {
  const page = await open(`?seed=${seed}#${kind}`);
  for (const key of keys) await page.keyboard.press(key);
  const score = await numberOf(page, `${kind}-score`);
  await page.goto(`${server.origin}/style.css`);
  const { data } = JSON.parse(await page.evaluate((k) => localStorage.getItem(`quon.game.${k}`), kind));
  await page.ctx.close();
  return { score, date: '2025-03-01T10:00:00.000Z', record: data };
}

async function swipe(page, kind, dx, dy) {
  const box = await (await page.$(`#${kind}-board`)).boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.touchscreen.touchStart(x, y);
  await page.touchscreen.touchMove(x + dx / 2, y + dy / 2);
  await page.touchscreen.touchMove(x + dx, y + dy);
  await page.touchscreen.touchEnd();
}

test('square: arrow keys, w a s d and a swipe move the board as the keys say', async () => {
  const page = await open('?seed=11', { viewport: { width: 390, height: 844, hasTouch: true, isMobile: true } });
  const keys = [['ArrowLeft', 0], ['ArrowRight', 1], ['ArrowUp', 2], ['ArrowDown', 3],
    ['a', 0], ['d', 1], ['w', 2], ['s', 3]];
  let moves = 0;
  for (let round = 0; round < 3; ++round) {
    for (const [key, direction] of keys) {
      const logged = await page.evaluate(() => window.quonLog.length);
      await page.keyboard.press(key);
      if (await page.evaluate(() => window.quonLog.length) > logged) {
        assert.equal((await lastMove(page)).direction, direction, key);
        assert.deepEqual(await cellsOf(page, 'square'), (await lastMove(page)).after);
        ++moves;
      } else {
        assert.match(await announced(page), /nothing moves/);
      }
    }
  }
  assert.ok(moves >= 8, `only ${moves} moves changed the board`);
  // Swipes: whichever of the four changes the board is the one recorded.
  const swipes = [[-120, 10, 0], [120, -10, 1], [8, -120, 2], [-8, 120, 3]];
  let swiped = 0;
  for (const [dx, dy, direction] of swipes) {
    const logged = await page.evaluate(() => window.quonLog.length);
    await swipe(page, 'square', dx, dy);
    if (await page.evaluate(() => window.quonLog.length) > logged) {
      assert.equal((await lastMove(page)).direction, direction);
      ++swiped;
    }
  }
  assert.ok(swiped > 0, 'no swipe moved the board');
  await finish(page);
});

test('square: undo takes moves back; a hint shows a direction and changes nothing', async () => {
  const page = await open('?seed=3');
  const start = await cellsOf(page, 'square');
  await page.keyboard.press('u');
  assert.equal(await announced(page), 'Nothing to undo.');
  const history = [];
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) {
    history.push({ cells: await cellsOf(page, 'square'), score: await numberOf(page, 'square-score') });
    await page.keyboard.press(key);
  }
  while (history.length > 0) {
    const last = history.pop();
    if (JSON.stringify(last.cells) === JSON.stringify(await cellsOf(page, 'square'))) continue;
    await page.click('#square-undo');
    assert.deepEqual(await cellsOf(page, 'square'), last.cells);
    assert.equal(await numberOf(page, 'square-score'), last.score);
  }
  assert.deepEqual(await cellsOf(page, 'square'), start);

  // h means nothing on the page; ? asks for the hint, which names the move and its key and
  // changes nothing; that key then plays the move of that name.
  const board = await cellsOf(page, 'square');
  const said = await announced(page);
  await page.keyboard.press('h');
  assert.equal(await announced(page), said);
  await page.keyboard.press('?');
  await page.waitForFunction(() => document.querySelector('.game:not([hidden]) .announce').textContent.startsWith('Hint'));
  const [, name] = (await announced(page)).match(/^Hint: (left|right|up|down)\.$/);
  const arrow = await page.$eval('#square-hint', (e) => ({ hidden: e.hidden, glyph: e.children[0].textContent,
    words: e.children[1].textContent, title: e.title }));
  assert.equal(arrow.hidden, false);
  assert.equal(arrow.glyph, { left: '\u2190', up: '\u2191', right: '\u2192', down: '\u2193' }[name]);
  const key = { left: 'A', right: 'D', up: 'W', down: 'S' }[name];
  assert.equal(arrow.words, `${name[0].toUpperCase()}${name.slice(1)} (${key})`);
  assert.equal(arrow.title, `${name} (${key})`);
  assert.deepEqual(await cellsOf(page, 'square'), board);
  assert.equal(await page.evaluate(() => window.quonLog.length), 6);
  await page.keyboard.press(key.toLowerCase());
  assert.equal(['left', 'right', 'up', 'down'][(await lastMove(page)).direction], name);
  await finish(page);
});

test('a hint on a full board is drawn above the tiles and says its direction in words', async () => {
  // One move left on each: the square's first two tiles are equal, the hexagon has one gap.
  const boards = [
    ['square', squareGame([8, ...stuckSquare.slice(1)], { score: 500 }), ''],
    ['hex', hexGame([0, ...stuckHex.slice(1)], { score: 300 }), '#hex'],
  ];
  for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844, hasTouch: true, isMobile: true }]) {
    const page = await open('', { viewport });
    for (const [kind, stored, hash] of boards) {
      await withStored(page, [[`quon.game.${kind}`, stored]], hash);
      await page.click(`#${kind}-hint-button`);
      await page.waitForFunction(() => /^Hint: /.test(document.querySelector('.game:not([hidden]) .announce').textContent));
      const [, name] = (await announced(page)).match(/^Hint: ([a-z-]+)\.$/);
      // What a player sees at points all over the hint: the hint itself, never a tile over it.
      const covered = await page.$eval(`#${kind}-hint`, (hint) => {
        hint.style.pointerEvents = 'auto';  // for elementFromPoint, which skips what ignores the pointer
        const box = hint.getBoundingClientRect();
        const hidden = [];
        for (let i = 1; i < 6; ++i) {
          for (let j = 1; j < 6; ++j) {
            const [x, y] = [box.left + box.width * i / 6, box.top + box.height * j / 6];
            const seen = document.elementFromPoint(x, y);
            if (!hint.contains(seen)) hidden.push(`${Math.round(x)},${Math.round(y)}: ${seen?.className}`);
          }
        }
        hint.style.pointerEvents = '';
        return hidden;
      });
      const size = `${viewport.width}x${viewport.height}`;
      assert.deepEqual(covered, [], `${kind} at ${size}`);
      // Named with its key (as its title gives it) where there is a keyboard.
      const { words, title } = await page.$eval(`#${kind}-hint`, (e) => ({ words: e.children[1].textContent, title: e.title }));
      const named = `${name[0].toUpperCase()}${name.slice(1)}`;
      assert.equal(words, viewport.hasTouch ? named : `${named}${title.slice(name.length)}`, `${kind} at ${size}`);
      await page.screenshot({ path: path.join(artefacts, `${kind}-hint-${size}.png`) });
    }
    await finish(page);
  }
});

// Plays a game by autoplay, flat out, to its end, from a stored late position (the computer at its
// default strength takes minutes over a whole game), and returns the final board and score.
const crowded = [1024, 2, 512, 4, 8, 256, 16, 128, 2048, 32, 64, 2, 0, 0, 0, 0];
async function autoplayToTheEnd(screenshot, { keep = false } = {}) {
  const page = await open('', { viewport: { width: 390, height: 844 } });
  await withStored(page, [['quon.game.square', squareGame(crowded, { score: 20000, seed: 2026 })]]);
  await page.select('#square-speed', '0');
  await page.click('#square-auto');
  await page.waitForSelector('#square-over:not([hidden])', { timeout: 240_000 });
  const result = {
    cells: await cellsOf(page, 'square'),
    score: await numberOf(page, 'square-score'),
    moves: await page.evaluate(() => window.quonLog.length),
    focused: await page.evaluate(() => document.activeElement.id),
    text: await page.$eval('#square-over-text', (e) => e.textContent),
    top: await page.$$eval('#top-square li', (items) => items.map((i) => i.textContent)),
    pressed: await page.$eval('#square-auto', (e) => e.getAttribute('aria-pressed')),
    announced: await announced(page),
  };
  if (screenshot) await page.screenshot({ path: path.join(artefacts, screenshot), fullPage: true });
  if (keep) return { ...result, page };
  await finish(page);
  return result;
}

test('square: a hint on a tile past the computer\'s reach says which tile and how far it reads', async () => {
  const page = await open();
  const cells = [65536, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4];
  await withStored(page, [['quon.game.square', squareGame(cells, { score: 900000 })]]);
  await page.click('#square-hint-button');
  await page.waitForFunction(() => document.querySelector('.game:not([hidden]) .announce').textContent.startsWith('The computer'));
  assert.equal(await announced(page),
    'The computer reads tiles up to 32768 only: row 1, column 1 holds a larger one.');
  assert.equal(await page.$eval('#square-hint', (e) => e.hidden), true);
  await finish(page);
});

test('square: autoplay plays to game over, and the same game replays the same way', async () => {
  const first = await autoplayToTheEnd('square-game-over-390x844-light.png');
  assert.ok(first.moves > 0 && first.score > 20000);
  assert.equal(first.focused, 'square-over-new');
  assert.match(first.text, new RegExp(`^Final score ${first.score}: a new best!$`));
  assert.equal(first.top.length, 1);
  assert.match(first.top[0], new RegExp(`^${first.score}`));
  assert.equal(first.pressed, 'false');
  assert.match(first.announced, /^Game over\. Final score \d+, a new best\.$/);
  assert.ok(first.cells.every((v) => v > 0), 'a finished board is full');
  const again = await autoplayToTheEnd();
  assert.deepEqual([again.cells, again.score, again.moves], [first.cells, first.score, first.moves]);
});

test('a merge slides both tiles into the cell, then shows the merged tile', async () => {
  const page = await open();
  // Motion a hundred times slower, to be seen under way.
  const cdp = await page.createCDPSession();
  await cdp.send('Animation.enable');
  await cdp.send('Animation.setPlaybackRate', { playbackRate: 0.01 });
  const square = Array(16).fill(0);
  [square[1], square[3], square[15]] = [2, 2, 4];
  const hex = Array(19).fill(0);
  [hex[0], hex[9], hex[12]] = [2, 2, 8];  // 0 and 9 stand on the down-right line that ends at 18
  // Each row: the board, the key, the cell the merge lands on and the two cells its tiles leave.
  const rows = [
    ['square', squareGame(square), 'ArrowLeft', 0, [1, 3]],
    ['hex', hexGame(hex), 'x', 18, [0, 9]],
  ];
  for (const [kind, stored, key, into, from] of rows) {
    await withStored(page, [[`quon.game.${kind}`, stored]], `#${kind}`);
    await page.keyboard.press(key);
    const motion = await page.evaluate((k, into) => {
      const cells = [...document.querySelectorAll(`#${k}-board [role=gridcell]`)];
      const place = (e) => [e.offsetLeft, e.offsetTop];
      return {
        moved: document.getAnimations().map((a) => ({
          text: a.effect.target.textContent,
          first: a.effect.getKeyframes()[0],
          inTarget: cells[into].contains(a.effect.target),
        })),
        offsets: cells.map(place),
      };
    }, kind, into);
    const shift = (cell) => motion.offsets[cell].map((v, i) => v - motion.offsets[into][i]);
    // The tiles of 2 that slide (a spawned 2 grows in place).
    const slides = motion.moved.map((m) => m.text === '2' && (m.first.transform ?? '').match(/translate\((-?[\d.]+)px, (-?[\d.]+)px\)/))
      .filter(Boolean).map(([, dx, dy]) => [Math.round(dx), Math.round(dy)]).sort();
    assert.deepEqual(slides, from.map(shift).map(([x, y]) => [Math.round(x), Math.round(y)]).sort(), kind);
    const merged = motion.moved.filter((m) => m.inTarget && m.text === '4');
    assert.equal(merged.length, 1, kind);
    assert.equal(Number(merged[0].first.opacity), 0, `${kind}: the merged tile shows once both have arrived`);
    await page.screenshot({ path: path.join(artefacts, `${kind}-merging.png`) });
  }
  await cdp.send('Animation.setPlaybackRate', { playbackRate: 1 });
  await finish(page);
});

test('square: bombs and magic pick a cell and confirm, and say why they refuse', async () => {
  const page = await open();
  const cells = [2, 4, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16];
  await withStored(page, [['quon.game.square', squareGame(cells, { bombs: 1 })]]);
  assert.deepEqual(await cellsOf(page, 'square'), cells);

  // Bomb: an empty cell is refused, a tile is cleared, then none is left.
  await page.keyboard.press('b');
  await page.click('#square-cell-2');
  await page.click('#square-confirm');
  assert.equal(await announced(page), 'Nothing to clear on row 1, column 3: it is empty.');
  assert.equal(await numberOf(page, 'square-bombs'), 1);
  await page.click('#square-cell-15');
  await page.click('#square-confirm');
  assert.equal(await announced(page), 'Bomb dropped: row 4, column 4 cleared.');
  assert.equal((await cellsOf(page, 'square'))[15], 0);
  assert.equal(await numberOf(page, 'square-bombs'), 0);
  await page.click('#square-bomb');
  assert.equal(await announced(page), 'No bombs left.');
  assert.equal(await page.$eval('#square-pick', (e) => e.hidden), true);

  // Magic by keyboard alone: the cursor moves with the arrows, Enter picks, the value is chosen
  // from the powers of two up to the largest tile.
  await page.keyboard.press('m');
  await page.keyboard.press('Enter');  // row 1, column 1 holds a 2
  await page.click('#square-confirm');
  assert.equal(await announced(page), 'Magic needs an empty cell; row 1, column 1 holds a tile.');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  const offered = await page.$$eval('#square-magic-value option', (o) => o.map((e) => e.value));
  // Every power of two up to the largest tile, the largest included.
  assert.deepEqual(offered, ['2', '4', '8']);
  await page.select('#square-magic-value', '8');
  await page.click('#square-confirm');
  assert.equal(await announced(page), 'Magic put a 8 on row 2, column 2.');
  assert.equal((await cellsOf(page, 'square'))[5], 8);
  assert.equal(await numberOf(page, 'square-magic'), 0);
  await page.keyboard.press('m');
  assert.equal(await announced(page), 'No magic left.');

  // Undo brings back the power-up with the board.
  await page.keyboard.press('u');
  assert.equal((await cellsOf(page, 'square'))[5], 0);
  assert.equal(await numberOf(page, 'square-magic'), 1);
  await page.keyboard.press('u');
  assert.equal(await numberOf(page, 'square-bombs'), 1);
  assert.deepEqual(await cellsOf(page, 'square'), cells);
  await finish(page);
});

test('square: undo goes back to the start of the game, across a reload, and no further', async () => {
  const page = await open('?seed=31');
  const start = await cellsOf(page, 'square');
  const keys = ['ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowDown'];
  for (let i = 0; (await page.evaluate(() => window.quonLog.length)) < 110 && i < 400; ++i) {
    await page.keyboard.press(keys[i % 4]);
    if (await page.$eval('#square-over', (e) => !e.hidden)) break;
  }
  const moves = await page.evaluate(() => window.quonLog.length);
  assert.ok(moves > 100, `${moves} moves`);
  recorded.push(...await page.evaluate(() => window.quonLog));
  await page.reload();
  await page.waitForSelector('html[data-ready]');
  let undone = 0;
  for (;;) {
    await page.keyboard.press('u');
    if (await announced(page) === 'Nothing to undo.') break;
    undone += 1;
  }
  assert.equal(undone, moves);
  assert.deepEqual(await cellsOf(page, 'square'), start);
  assert.equal(await numberOf(page, 'square-score'), 0);
  await finish(page);
});

test('square: magic that fills the last empty cell ends the game, announced and ranked once among the ten best', async () => {
  const page = await open();
  // The 2 magic puts on the empty corner has no equal neighbour.
  const cells = [0, ...stuckSquare.slice(1)];
  const endByMagic = async () => {
    await page.keyboard.press('m');
    await page.click('#square-cell-0');
    await page.select('#square-magic-value', '2');
    await page.click('#square-confirm');
    assert.equal(await page.$eval('#square-over', (e) => e.hidden), false);
  };
  const listed = () => page.$$eval('#top-square li', (items) => items.map((li) =>
    `${li.firstChild.textContent} ${li.querySelector('time').dateTime.slice(0, 10)}`));
  const today = new Date().toISOString().slice(0, 10);
  const ten = Array.from({ length: 10 }, (_, i) => ({ score: 1000 - 100 * i, date: `2025-01-${10 + i}T12:00:00.000Z` }));
  // Each row: the best games and best score stored before, what game over says, the list after
  // (of equal scores the earlier first, and ten at most).
  const rows = [
    ['the first finished game', [], 0, 'Game over. Final score 500, a new best.', [`500 ${today}`]],
    ['ten finished games before', ten, 1000, 'Game over. Final score 500.',
      ['1000 2025-01-10', '900 2025-01-11', '800 2025-01-12', '700 2025-01-13', '600 2025-01-14',
        '500 2025-01-15', `500 ${today}`, '400 2025-01-16', '300 2025-01-17', '200 2025-01-18']],
  ];
  for (const [what, top, best, said, after] of rows) {
    await withStored(page, [['quon.game.square', squareGame(cells, { score: 500 })],
      ['quon.top', JSON.stringify({ square: top })], ['quon.best', JSON.stringify({ square: best })]]);
    await endByMagic();
    assert.equal(await announced(page), said, what);
    assert.deepEqual(await listed(), after, what);
    const entry = await page.$$eval('#top-square li', (items, day) => items.filter((e) => e.querySelector('time').dateTime.startsWith(day))
      .map((e) => ({ text: e.textContent, watch: e.querySelector('button')?.textContent }))[0], today);
    assert.doesNotMatch(entry.text, /computer/);
    assert.equal(entry.watch, 'Watch');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'square-over-new');
    // Undone and ended again, here or after a reload, the game is not ranked again.
    for (const reload of [false, true]) {
      if (reload) {
        await page.reload();
        await page.waitForSelector('html[data-ready]');
      }
      await page.keyboard.press('u');
      await endByMagic();
      const again = `${what}, undone and ended again${reload ? ' after a reload' : ''}`;
      assert.equal(await announced(page), said, again);
      assert.deepEqual(await listed(), after, again);
    }
  }
  await finish(page);
});

test('Best is the best score the board has reached, undone play included, through a new game or a lost stored game', async () => {
  const keys = { square: ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown'], hex: ['a', 'w', 'e', 'd', 'z', 'x'] };
  const leave = (page) => page.goto(`${server.origin}/style.css`);
  // Each row: the board, and what follows once its game has scored and been undone to its start.
  const rows = [
    ['square', 'a new game', (page) => page.click('#square-new')],
    ['hex', 'a new game', (page) => page.click('#hex-new')],
    ['square', 'its stored game lost', async (page) => {
      await leave(page);
      await page.evaluate(() => localStorage.removeItem('quon.game.square'));
      await page.goto(address(''));
      await page.waitForSelector('html[data-ready]');
    }],
  ];
  for (const [kind, then, act] of rows) {
    const what = `${kind}, then ${then}`;
    const page = await open(`?seed=14#${kind}`);
    for (let round = 0; round < 3; ++round) for (const key of keys[kind]) await page.keyboard.press(key);
    const peak = await numberOf(page, `${kind}-score`);
    assert.ok(peak > 0, what);
    for (let n = 0; n < 40 && await announced(page) !== 'Nothing to undo.'; ++n) await page.keyboard.press('u');
    assert.deepEqual([await numberOf(page, `${kind}-score`), await numberOf(page, `${kind}-best`)], [0, peak], what);
    await act(page);
    assert.equal(await numberOf(page, `${kind}-best`), peak, what);
    await leave(page);
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('quon.best')))[kind], peak, `${what}: stored`);
    await page.goto(address(''));
    await finish(page);
  }
});

test('?seed=N keeps a stored game of another seed until the player chooses', async () => {
  const page = await open();
  const cells = [2, 4, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16];
  await withStored(page, [['quon.game.square', squareGame(cells, { score: 12, seed: 9 })]], '?seed=5');
  const offer = () => page.$eval('#seed-offer', (e) => ({ hidden: e.hidden, text: e.textContent }));
  assert.equal((await offer()).hidden, false);
  assert.match((await offer()).text, /seed 5\. Your square game \(score 12\) is kept until you choose/);
  assert.deepEqual(await cellsOf(page, 'square'), cells);
  await page.click('#seed-offer-keep');
  assert.equal((await offer()).hidden, true);
  await page.reload();
  await page.waitForSelector('html[data-ready]');
  assert.deepEqual(await cellsOf(page, 'square'), cells, 'kept across a reload');
  await page.click('#seed-offer-play');
  const fresh = await open('?seed=5');
  assert.deepEqual(await cellsOf(page, 'square'), await cellsOf(fresh, 'square'));
  assert.equal(await numberOf(page, 'square-score'), 0);
  await finish(fresh);
  await finish(page);
});

test('hexagon: the six keys and a swipe move a lone tile to the edge they point to', async () => {
  const page = await open('#hex', { viewport: { width: 390, height: 844, hasTouch: true, isMobile: true } });
  const lone = Array(19).fill(0);
  lone[9] = 8;  // the middle of row 3
  await withStored(page, [['quon.game.hex', hexGame(lone)]], '#hex');
  assert.deepEqual(await cellsOf(page, 'hex'), lone);
  // Where the 8 ends up: the far cell of its line in each direction.
  const ends = [['a', 0, 7], ['d', 1, 11], ['w', 2, 0], ['e', 3, 2], ['z', 4, 16], ['x', 5, 18]];
  for (const [key, direction, cell] of ends) {
    await page.keyboard.press(key);
    const move = await lastMove(page);
    assert.equal(move.direction, direction, key);
    assert.equal(move.after[cell], 8, key);
    assert.equal(move.after.filter((v, k) => v !== 0 && !move.spawned[k]).length, 1, key);
    await page.keyboard.press('u');
    assert.deepEqual(await cellsOf(page, 'hex'), lone, `undo after ${key}`);
  }
  // Down-right, a swipe along 60 degrees below the horizontal.
  await swipe(page, 'hex', 60, 104);
  const move = await lastMove(page);
  assert.equal(move.direction, 5);
  assert.equal(move.after[18], 8);
  // Arrows are not hexagon moves.
  const before = await cellsOf(page, 'hex');
  await page.keyboard.press('ArrowLeft');
  assert.deepEqual(await cellsOf(page, 'hex'), before);
  await finish(page);
});

test('a move key always plays the board shown: tabs change by a click or Enter and Space, never by an arrow', async () => {
  const page = await open('?seed=4');
  const shown = () => page.$eval('.game:not([hidden])', (e) => e.dataset.kind);
  const ways = [
    ['a click on Hexagon', 'hex', () => page.click('#tab-hex')],
    ['a click on Square', 'square', () => page.click('#tab-square')],
    ['Tab to Hexagon, then Enter', 'hex', async () => {
      await page.focus('#tab-square');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
    }],
    ['Shift-Tab to Square, then Space', 'square', async () => {
      await page.focus('#tab-hex');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      await page.keyboard.press(' ');
    }],
  ];
  const played = new Set();
  for (const [how, kind, choose] of ways) {
    await choose();
    assert.equal(await shown(), kind, how);
    const other = kind === 'square' ? 'hex' : 'square';
    const untouched = await cellsOf(page, other);
    // The tab keeps the focus, so each key below is pressed on it.
    for (const key of ['ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp', 'd', 'a', 'w']) {
      const logged = await page.evaluate(() => window.quonLog.length);
      await page.keyboard.press(key);
      assert.equal(await shown(), kind, `${how}, then ${key}`);
      const moved = await page.evaluate((n) => window.quonLog.slice(n).map((m) => m.kind), logged);
      assert.ok(moved.every((k) => k === kind), `${how}, then ${key}: a move on ${moved}`);
      moved.forEach((k) => played.add(k));
    }
    assert.deepEqual(await cellsOf(page, other), untouched, how);
  }
  assert.deepEqual([...played].sort(), ['hex', 'square']);
  await finish(page);
});

test('each board has its own message line: news of one never shows under the other', async () => {
  const kept = await keptGame(31, ['ArrowLeft', 'ArrowUp', 'ArrowRight']);
  const page = await open('?seed=6');
  await withStored(page, [['quon.top', JSON.stringify({ square: [kept] })]], '?seed=6');
  const lineOf = (kind) => page.$eval(`#${kind}-announce`, (e) => e.textContent);
  const onScreen = () => page.$eval('main', (e) => e.innerText);
  // Each row: what happens on the square, what its line says, then the hexagon is shown.
  const rows = [
    ['a refusal', () => page.keyboard.press('u'), 'Nothing to undo.'],
    ['a new game', () => page.click('#square-new'), 'New square game.'],
    ['watching, stopped by the tab', () => page.click('#top-square li button'), 'Back to your square game.'],
  ];
  for (const [what, act, said] of rows) {
    await page.click('#tab-square');
    await act();
    await page.click('#tab-hex');
    assert.ok(!(await onScreen()).includes(said), `${what}: "${said}" under the hexagon`);
    assert.equal(await lineOf('square'), said, what);
  }
  await page.keyboard.press('u');
  assert.equal(await announced(page), 'Nothing to undo.');
  await finish(page);
});

test('a touch-first device is told how to swipe and tap, a keyboard its keys', async () => {
  const sizes = [[{ width: 1280, height: 800 }, false], [{ width: 390, height: 844, hasTouch: true, isMobile: true }, true],
    [{ width: 844, height: 390, hasTouch: true, isMobile: true }, true]];
  for (const [viewport, touch] of sizes) {
    const page = await open('', { viewport });
    const size = `${viewport.width}x${viewport.height}`;
    for (const kind of ['square', 'hex']) {
      await page.click(`#tab-${kind}`);
      const told = await page.$eval(`#${kind}-keys`, (e) => e.innerText);
      const names = kind === 'square' ? ['left', 'right', 'up', 'down']
        : ['left', 'right', 'up-left', 'up-right', 'down-left', 'down-right'];
      if (touch) {
        assert.match(told, /^Swipe across the board/, `${kind} at ${size}`);
        for (const name of names) assert.match(told, new RegExp(`\\b${name}\\b`), `${kind} at ${size}`);
        assert.doesNotMatch(told, /Keys|\bkey/, `${kind} at ${size}`);
      } else {
        assert.match(told, /^Keys: A left, D right/, `${kind} at ${size}`);
        assert.doesNotMatch(told, /Swipe/, `${kind} at ${size}`);
      }
    }
    // Picking a cell for a bomb or magic: a tap, or a click and the arrow keys.
    await page.click('#tab-square');
    for (const power of ['bomb', 'magic-button']) {
      await page.click(`#square-${power}`);
      const text = await page.$eval('#square-pick-text', (e) => e.textContent);
      if (touch) assert.match(text, /tap (the tile|an empty cell)[^,()]*\.$/, `${power} at ${size}`);
      else assert.match(text, /click it, or move with the arrow keys/, `${power} at ${size}`);
      await page.click('#square-cancel');
    }
    await finish(page);
  }
});

test('hexagon: a hint names a move and changes nothing; autoplay plays in the worker and stops when asked', async () => {
  const page = await open('?seed=12#hex', { viewport: { width: 800, height: 900, hasTouch: true } });
  const board = await cellsOf(page, 'hex');
  await page.keyboard.press('?');
  await page.waitForFunction(() => document.querySelector('.game:not([hidden]) .announce').textContent.startsWith('Hint'));
  const [, name] = (await announced(page)).match(/^Hint: (left|right|up-left|up-right|down-left|down-right)\.$/);
  assert.equal(await page.$eval('#hex-hint', (e) => e.hidden), false);
  assert.deepEqual(await cellsOf(page, 'hex'), board);
  const names = ['left', 'right', 'up-left', 'up-right', 'down-left', 'down-right'];
  await page.keyboard.press('adwezx'[names.indexOf(name)]);
  assert.equal(names[(await lastMove(page)).direction], name);

  // Autoplay stops for each of these, and plays no further move of its own.
  await page.select('#hex-speed', '0');
  const stops = [
    ['its button', () => page.click('#hex-auto'), 'Autoplay stopped.'],
    ['the other tab', () => page.click('#tab-square'), 'Autoplay stopped.'],
    ['a move key', () => page.keyboard.press('a'), null],  // then the line tells of the move
    ['a swipe', () => swipe(page, 'hex', -120, 0), null],
  ];
  for (const [how, stop, said] of stops) {
    await page.click('#tab-hex');
    const from = await page.evaluate(() => window.quonLog.length);
    await page.click('#hex-auto');
    await page.waitForFunction((n) => window.quonLog.length > n + 20, { timeout: 120_000 }, from);
    // The page answers while the worker searches.
    assert.equal(await page.evaluate(() => document.getElementById('hex-score').value > 0), true);
    await stop();
    assert.equal(await page.$eval('#hex-auto', (e) => e.getAttribute('aria-pressed')), 'false', how);
    if (said) assert.equal(await page.$eval('#hex-announce', (e) => e.textContent), said, how);
    const stopped = await page.evaluate(() => window.quonLog.length);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => window.quonLog.length), stopped, how);
  }
  await finish(page);
});

test('Watch replays a game the page finished, marked as the computer\'s, and any key stops it', async () => {
  const finished = await autoplayToTheEnd(null, { keep: true });
  const { page } = finished;
  const entry = await page.$eval('#top-square li', (e) => e.textContent);
  assert.match(entry, /computer/);
  // A new game in play; watching shows the finished one and comes back to it.
  await page.click('#square-over-new');
  const live = await cellsOf(page, 'square');
  await page.select('#square-speed', '0');
  await page.click('#top-square li button');
  await page.waitForFunction(() => document.getElementById('watch-text').textContent.startsWith('The game ends here'),
    { timeout: 60_000 });
  assert.equal(await page.$eval('#watch-text', (e) => e.textContent),
    `The game ends here, at ${finished.score}. Any key goes back to your game.`);
  assert.deepEqual(await cellsOf(page, 'square'), finished.cells);
  assert.equal(await numberOf(page, 'square-score'), finished.score);
  const moves = await page.evaluate(() => window.quonLog.length);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await page.$eval('#watch', (e) => e.hidden), true);
  assert.deepEqual(await cellsOf(page, 'square'), live);
  assert.equal(await page.evaluate(() => window.quonLog.length), moves, 'the key that stops is not a move');
  // Slowly, stopped at once by a key.
  await page.select('#square-speed', '600');
  await page.click('#top-square li button');
  assert.equal(await page.$eval('#watch', (e) => e.hidden), false);
  await page.keyboard.press('x');
  assert.equal(await page.$eval('#watch', (e) => e.hidden), true);
  assert.deepEqual(await cellsOf(page, 'square'), live);
  // Past the time of its next step, nothing more of it is drawn.
  await new Promise((resolve) => setTimeout(resolve, 700));
  assert.deepEqual(await cellsOf(page, 'square'), live);
  await finish(page);
});

test('Watch brings the board into view, says how to stop on this device, and every key plays again after it', async () => {
  const kept = await keptGame(31, ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown']);
  const tapBoard = async (page) => {
    const box = await (await page.$('#square-board')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  // Each row: the window, how watching is stopped there, and what the banner says of it.
  const rows = [
    [phone, 'a tap on the board', tapBoard, 'Tap to stop.'],
    [phoneOnItsSide, 'a tap on the banner', (page) => page.tap('#watch-text'), 'Tap to stop.'],
    [phone, 'Back to my game', (page) => page.tap('#watch-stop'), 'Tap to stop.'],
    [laptop, 'a key', (page) => page.keyboard.press('x'), 'Any key stops.'],
    [laptop, 'Back to my game', (page) => page.click('#watch-stop'), 'Any key stops.'],
    [laptop, 'the other tab', (page) => page.click('#tab-hex'), 'Any key stops.'],
  ];
  for (const [viewport, how, stop, words] of rows) {
    const what = `${sizeOf(viewport)}, stopped by ${how}`;
    const page = await open('?seed=3', { viewport });
    await withStored(page, [['quon.top', JSON.stringify({ square: [kept] })]], '?seed=3');
    const live = await cellsOf(page, 'square');
    await page.select('#square-speed', '600');
    await page.$eval('#top-square li button', (e) => e.scrollIntoView());
    await (viewport.hasTouch ? page.tap('#top-square li button') : page.click('#top-square li button'));
    assert.match(await page.$eval('#watch-text', (e) => e.textContent), new RegExp(`${words}$`), what);
    assert.ok(await inView(page, '#square-board'), `${what}: the board in view`);
    assert.ok(await inView(page, '#watch-text'), `${what}: the banner in view`);
    if (viewport === phone) assert.ok(await inView(page, '#watch-stop'), `${what}: its button in view`);
    await page.screenshot({ path: path.join(artefacts, `watch-${sizeOf(viewport)}.png`) });
    const logged = await page.evaluate(() => window.quonLog.length);
    await stop(page);
    assert.equal(await page.$eval('#watch', (e) => e.hidden), true, what);
    assert.deepEqual(await cellsOf(page, 'square'), live, what);
    assert.equal(await page.evaluate(() => window.quonLog.length), logged, `${what}: the stop is no move`);
    // Then every key is the board's again.
    await page.click('#tab-square');
    for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']) await page.keyboard.press(key);
    assert.ok(await page.evaluate((n) => window.quonLog.length > n, logged), `${what}: a key after it moves`);
    await finish(page);
  }
});

test('Watch refuses a kept record of the other board, or one whose actions do not lead to its end', async () => {
  const square = await keptGame(31, ['ArrowLeft', 'ArrowUp', 'ArrowRight']);
  const hex = await keptGame(31, ['a', 'w', 'e'], 'hex');
  // The square record's head: 9 ints, then its start and its end, each 16 cells, score, bombs, magic.
  const endScore = 9 + 19 + 16;
  const rows = [
    ['a record of the other board', hex],
    ['a record whose end says another score', { ...square, record: square.record.with(endScore, square.record[endScore] + 4) }],
  ];
  const page = await open('?seed=3');
  for (const [what, kept] of rows) {
    await withStored(page, [['quon.top', JSON.stringify({ square: [kept] })]], '?seed=3');
    const live = await cellsOf(page, 'square');
    await page.click('#top-square li button');
    assert.equal(await page.$eval('#watch', (e) => e.hidden), true, what);
    assert.equal(await announced(page), 'That game cannot be played again: its record does not lead to its score.', what);
    assert.deepEqual(await cellsOf(page, 'square'), live, what);
  }
  await finish(page);
});

test('hexagon: a stored finished game opens at game over, refuses moves and starts anew', async () => {
  const page = await open();
  const full = stuckHex;
  await withStored(page, [['quon.game.hex', hexGame(full, { score: 300 })]], '#hex');
  assert.equal(await page.$eval('#hex-over', (e) => e.hidden), false);
  assert.match(await page.$eval('#hex-over-text', (e) => e.textContent), /^Final score 300/);
  await page.keyboard.press('a');
  assert.equal(await announced(page), 'Game over: start a new game to play on.');
  assert.deepEqual(await cellsOf(page, 'hex'), full);
  await page.click('#hex-over-new');
  assert.equal(await page.$eval('#hex-over', (e) => e.hidden), true);
  assert.equal(await numberOf(page, 'hex-score'), 0);
  assert.ok((await cellsOf(page, 'hex')).filter((v) => v > 0).length >= 2);
  await finish(page);
});

test('a reload resumes both games exactly, spawns to come included', async () => {
  const page = await open('?seed=77');
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'ArrowLeft']) await page.keyboard.press(key);
  await page.click('#tab-hex');
  for (const key of ['a', 'w', 'e', 'd']) await page.keyboard.press(key);
  const state = async () => ({
    square: await cellsOf(page, 'square'),
    hex: await cellsOf(page, 'hex'),
    scores: [await numberOf(page, 'square-score'), await numberOf(page, 'hex-score')],
  });
  const saved = await state();
  const reload = async () => {
    await page.reload();
    await page.waitForSelector('html[data-ready]');
  };
  await reload();
  assert.equal(await page.$eval('#panel-hex', (e) => e.hidden), false, 'the hexagon tab stays open');
  assert.deepEqual(await state(), saved);
  const stored = await page.evaluate(() => Object.entries(localStorage));
  // The next moves bring the same tiles after a reload from the same stored games.
  const goOn = async () => {
    await page.click('#tab-square');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    await page.click('#tab-hex');
    await page.keyboard.press('z');
    return state();
  };
  const onward = await goOn();
  await withStored(page, stored, '?seed=77#hex');
  assert.deepEqual(await state(), saved);
  assert.deepEqual(await goOn(), onward);
  // Undo reaches back across the reload.
  await reload();
  await page.keyboard.press('u');
  assert.match(await announced(page), /^Undone\./);
  await finish(page);
});

test('the games are stored when the page goes away, not on every key, and closing the tab loses no move', async () => {
  const context = await chromium.browser.createBrowserContext();
  const page = await open('?seed=21', { context });
  await page.evaluate(() => {
    window.storeWrites = 0;
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function counted(...args) {
      window.storeWrites += 1;
      return setItem.apply(this, args);
    };
  });
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) await page.keyboard.press(key);
  await page.click('#tab-hex');
  for (const key of ['a', 'w', 'e', 'd']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => window.storeWrites), 0, 'stored on a key');
  const shown = { square: await cellsOf(page, 'square'), hex: await cellsOf(page, 'hex') };
  recorded.push(...await page.evaluate(() => window.quonLog));
  assert.deepEqual(page.errors, []);
  await page.close();
  const again = await open('', { context });
  assert.deepEqual({ square: await cellsOf(again, 'square'), hex: await cellsOf(again, 'hex') }, shown);
  await finish(again);
});

test('damaged or foreign stored values are set aside with a quiet note', async () => {
  const page = await open();
  const good = [2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2];
  // A new game is stored at once, as a record.
  const hexRecord = await page.evaluate(() => localStorage.getItem('quon.game.hex'));
  assert.equal(JSON.parse(hexRecord).v, 2);
  // The same game as the terminal's records keep it, its spawns from one generator seeded once
  // (the third int names the source): the page's spawns could not go on from it.
  await withStored(page, [['quon.game.square', squareGame(good)]]);
  await page.goto(`${server.origin}/style.css`);
  const resumed = JSON.parse(await page.evaluate(() => localStorage.getItem('quon.game.square')));
  assert.equal(resumed.data[2], 1);
  const terminalRecord = JSON.stringify({ ...resumed, data: resumed.data.with(2, 0) });
  const damaged = [
    ['not JSON', 'quon.game.square', '{"v":1,"data":[1,'],
    ['a foreign value', 'quon.game.square', '"hello"'],
    ['a tile that is no power of two', 'quon.game.square', squareGame([3, ...good.slice(1)])],
    ['six bombs', 'quon.game.square', squareGame(good, { bombs: 6 })],
    ['a negative score', 'quon.game.square', squareGame(good, { score: -4 })],
    ['a short game', 'quon.game.square', JSON.stringify({ v: 1, data: [1, 2, 3] })],
    ['a later version', 'quon.game.square', JSON.stringify({ v: 3, data: JSON.parse(squareGame(good)).data })],
    ['a board with no tile', 'quon.game.square', squareGame(Array(16).fill(0))],
    ['a record of the other board', 'quon.game.square', hexRecord],
    ['a record of the terminal\'s spawn source', 'quon.game.square', terminalRecord],
    ['a hex tile too large', 'quon.game.hex', hexGame([1 << 22, ...Array(18).fill(0)])],
    ['a hex undo count past the data', 'quon.game.hex', JSON.stringify({ v: 1, data: [1, 1, 0, 0, ...Array(19).fill(0), 3] })],
    ['best scores of another kind', 'quon.best', '[1,2,3]'],
    ['best games without dates', 'quon.top', '{"square":[{"score":5}]}'],
  ];
  for (const [what, key, value] of damaged) {
    await withStored(page, [[key, value]]);
    const note = await page.$eval('#note', (e) => ({ hidden: e.hidden, text: e.textContent }));
    assert.equal(note.hidden, false, what);
    assert.match(note.text, /could not be read and was set aside/, what);
    const kind = key === 'quon.game.hex' ? 'hex' : 'square';
    const tiles = (await cellsOf(page, kind)).filter((v) => v > 0);
    assert.ok(tiles.length >= 2 && tiles.every((v) => v === 2 || v === 4), `${what}: a new game`);
  }
  // A sound one is taken as it is, without a note: a game the page stored before it kept records
  // (version 1, with its undo steps) resumes where it stood, undo reaching back no further, and
  // is stored again as a record.
  const step = [...good.slice(0, 15), 0, 36, 5, 1];
  const older = JSON.stringify({ v: 1, data: [...JSON.parse(squareGame(good, { score: 40 })).data.slice(0, -1), 1, ...step] });
  await withStored(page, [['quon.game.square', older]]);
  assert.equal(await page.$eval('#note', (e) => e.hidden), true);
  assert.deepEqual(await cellsOf(page, 'square'), good);
  assert.equal(await numberOf(page, 'square-score'), 40);
  await page.keyboard.press('u');
  assert.equal(await announced(page), 'Nothing to undo.');
  await page.goto(`${server.origin}/style.css`);
  assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('quon.game.square'))).v, 2);
  await page.goto(address(''));
  await page.waitForSelector('html[data-ready]');
  assert.deepEqual(await cellsOf(page, 'square'), good);
  await finish(page);
});

test('accessibility: named cells and controls, visible focus, polite news, no motion when asked', async () => {
  const page = await open('?seed=5');
  for (const kind of ['square', 'hex']) {
    await page.click(`#tab-${kind}`);
    const labels = await page.$$eval(`#${kind}-board [role=gridcell]`, (cells) => cells.map((c) => c.getAttribute('aria-label')));
    assert.equal(labels.length, kind === 'square' ? 16 : 19);
    const values = await cellsOf(page, kind);
    labels.forEach((label, k) => assert.match(label, values[k] ? new RegExp(`: ${values[k]}$`) : /: empty$/));
    assert.equal(await page.$eval(`#${kind}-board`, (e) => e.getAttribute('role')), 'grid');
  }
  // Every control has a name a screen reader reads.
  const unnamed = await page.evaluate(() => [...document.querySelectorAll('button, select, [role=tab], [tabindex]')]
    .filter((e) => !e.closest('[hidden]'))
    .filter((e) => !(e.getAttribute('aria-label') || e.textContent.trim() || e.closest('label')))
    .map((e) => e.outerHTML.slice(0, 80)));
  assert.deepEqual(unnamed, []);
  const tree = await page.accessibility.snapshot({ interestingOnly: true });
  const nameless = [];
  (function walk(node) {
    if (['button', 'combobox', 'tab', 'gridcell'].includes(node.role) && !node.name) nameless.push(node.role);
    for (const child of node.children ?? []) walk(child);
  })(tree);
  assert.deepEqual(nameless, []);
  // Focus by keyboard is drawn.
  await page.click('#tab-square');
  await page.focus('#square-board');
  await page.keyboard.press('Tab');
  const outline = await page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return { style: style.outlineStyle, width: parseFloat(style.outlineWidth) };
  });
  assert.notEqual(outline.style, 'none');
  assert.ok(outline.width >= 2);
  assert.deepEqual(await page.$$eval('.announce', (lines) => lines.map((e) => e.getAttribute('aria-live'))),
    ['polite', 'polite']);
  // Reduced motion: a move starts no animation.
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => document.getAnimations().length), 0);
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
  for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']) await page.keyboard.press(key);
  await finish(page);
});

// The phone's sizes with touch, as a phone is held either way, and a laptop's.
const phone = { width: 390, height: 844, hasTouch: true, isMobile: true };
const phoneOnItsSide = { width: 844, height: 390, hasTouch: true, isMobile: true };
const laptop = { width: 1280, height: 800 };
const sizeOf = (viewport) => `${viewport.width}x${viewport.height}`;

// Whether the element lies wholly inside the window as it is scrolled now.
const inView = (page, selector) => page.$eval(selector, (e) => {
  const box = e.getBoundingClientRect();
  return box.width > 0 && box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
});

test('both boards fit the window whole, score and all, at each size; screenshots light and dark', async () => {
  for (const viewport of [phone, laptop, phoneOnItsSide]) {
    for (const scheme of ['light', 'dark']) {
      const page = await open('?seed=8', { viewport });
      const size = sizeOf(viewport);
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme },
        { name: 'prefers-reduced-motion', value: 'reduce' }]);
      for (const [kind, keys] of [['square', ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowUp', 'ArrowLeft', 'ArrowUp']],
        ['hex', ['a', 'w', 'e', 'd', 'a', 'w']]]) {
        await page.click(`#tab-${kind}`);
        for (const key of keys) await page.keyboard.press(key);
        assert.equal(await page.evaluate(() => scrollY), 0, `${kind} at ${size}`);
        assert.ok(await inView(page, `#${kind}-board`), `${kind} board at ${size}`);
        assert.ok(await inView(page, `#${kind}-score`), `${kind} score at ${size}`);
        await page.screenshot({ path: path.join(artefacts, `${kind}-${size}-${scheme}.png`) });
      }
      // The page fits the width: nothing scrolls sideways, down to 320 pixels.
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth));
      await page.setViewport({ width: 320, height: 640 });
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), '320 px');
      await finish(page);
    }
  }
});

test('a long game is stored with every step under a megabyte, and resumes with undo to its start', async () => {
  // The page's own core module, in Node, over the same WebAssembly.
  const createQuon = createRequire(import.meta.url)(path.join(buildDir, 'quon.js'));
  const wasmBinary = readFileSync(path.join(buildDir, 'quon.wasm'));
  globalThis.createQuon = (options) => createQuon({ wasmBinary, ...options });
  const core = await import(pathToFileURL(path.join(buildDir, 'core.js')).href);
  await core.loadCore();
  let view = core.start('square', 7);
  const start = view.cells;
  // Thirty thousand actions: moves, and an undo wherever the game ends.
  for (let n = 0; n < 30000; ++n) {
    if (view.over) {
      view = core.undo('square');
      continue;
    }
    for (let d = 0; d < 4; ++d) {
      view = core.move('square', (n + d) % 4);
      if (view.why !== 'unchanged') break;
    }
    assert.equal(view.why, null);
  }
  const stored = JSON.stringify({ v: 2, data: core.save('square') });
  assert.ok(stored.length < 1 << 20, `${stored.length} bytes`);
  core.start('square', 8);
  const resumed = core.restore('square', JSON.parse(stored).data);
  assert.deepEqual([resumed.cells, resumed.score, resumed.undo], [view.cells, view.score, view.undo]);
  for (let n = 0; n < view.undo; ++n) assert.equal(core.undo('square').why, null);
  const first = core.undo('square');
  assert.equal(first.why, 'nothing_to_undo');
  assert.deepEqual([first.cells, first.score], [start, 0]);
});

test('the README names the keys the page takes for its actions', async () => {
  const readme = readFileSync(new URL('../../README.md', import.meta.url), 'utf8');
  const section = readme.slice(readme.indexOf('## Playing in a browser'));
  const page = await open();
  const told = await page.$eval('#square-keys-text', (e) => e.textContent);
  await finish(page);
  const actions = [...told.matchAll(/(\S) (undo|hint|bomb|magic)\b/g)];
  assert.equal(actions.length, 4, told);
  for (const [, key, action] of actions) {
    const named = new RegExp(`\`${key.toLowerCase().replace(/[?*+.]/g, '\\$&')}\` (a )?${action}`);
    assert.ok(named.test(section.slice(0, section.indexOf('\n## '))), `the README's page section lacks ${named}`);
  }
});

test('what the page loads, WebAssembly and JavaScript, is at most 250 KB gzipped', () => {
  const total = codeSizes().reduce((sum, [, size]) => sum + size, 0);
  assert.ok(total <= 250 * 1024, `${total} bytes`);
});

test('every board the page showed is the native library\'s move of the board before', () => {
  assert.ok(recorded.length > 200, `${recorded.length} moves recorded`);
  const lines = recorded.map((m) => [m.kind, m.direction, m.gain, ...m.before, ...m.after, ...m.spawned].join(' '));
  const file = path.join(artefacts, 'recorded-moves.txt');
  writeFileSync(file, `${lines.join('\n')}\n`);
  const out = execFileSync(path.join(buildDir, 'replay_check'), [file], { encoding: 'utf8' });
  assert.match(out, new RegExp(`^${recorded.length} recorded moves agree`));
});
