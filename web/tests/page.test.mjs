// The page in headless Chromium, played as a person plays it: real key presses and touches,
// clicks on the board, reloads. Every move the page makes, and every game it keeps, is checked at
// the end against the native game core (replay_check), so the page's boards are the terminal's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { codeSizes, buildDir } from './support.mjs';
import {
  setUp, env, artefacts, nodeCore, open, finish, keepRecorded, address, withStored, storedAfterLeaving, reload, swipe,
  sel, cellsOf, numberOf, textOf, isHidden, announced, lastMove, logged, shown,
  storedGame, storedRecord, stuckSquare, stuckHex, keptStatistics, nativeRecord, nativeBoards, shapes,
  phone, phoneOnItsSide, laptop, sizeOf, inView,
} from './pages.mjs';

const { checkNatively } = setUp('page');

// The best games the page kept before it kept statistics, under the 4x4 board's old name.
const oldTop = (games) => ['quon.top', JSON.stringify({ square: games })];

test('4x4: undo takes moves back; a hint shows a direction and changes nothing', async () => {
  const page = await open('?seed=3');
  const start = await cellsOf(page, '4x4');
  await page.keyboard.press('u');
  assert.equal(await announced(page), 'Nothing to undo.');
  const history = [];
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) {
    history.push({ cells: await cellsOf(page, '4x4'), score: await numberOf(page, '4x4', 'score') });
    await page.keyboard.press(key);
  }
  while (history.length > 0) {
    const last = history.pop();
    if (JSON.stringify(last.cells) === JSON.stringify(await cellsOf(page, '4x4'))) continue;
    await page.click(sel('4x4', 'undo'));
    assert.deepEqual(await cellsOf(page, '4x4'), last.cells);
    assert.equal(await numberOf(page, '4x4', 'score'), last.score);
  }
  assert.deepEqual(await cellsOf(page, '4x4'), start);

  // h means nothing on the page; ? asks for the hint, which names the move and its key and
  // changes nothing; that key then plays the move of that name.
  const board = await cellsOf(page, '4x4');
  const said = await announced(page);
  await page.keyboard.press('h');
  assert.equal(await announced(page), said);
  await page.keyboard.press('?');
  await page.waitForFunction(() => document.querySelector('.game:not([hidden]) .announce').textContent.startsWith('Hint'));
  const [, name] = (await announced(page)).match(/^Hint: (left|right|up|down)\.$/);
  const arrow = await page.$eval(sel('4x4', 'hint'), (e) => ({ hidden: e.hidden, glyph: e.children[0].textContent,
    words: e.children[1].textContent, title: e.title }));
  assert.equal(arrow.hidden, false);
  assert.equal(arrow.glyph, { left: '\u2190', up: '\u2191', right: '\u2192', down: '\u2193' }[name]);
  const key = { left: 'A', right: 'D', up: 'W', down: 'S' }[name];
  assert.equal(arrow.words, `${name[0].toUpperCase()}${name.slice(1)} (${key})`);
  assert.equal(arrow.title, `${name} (${key})`);
  assert.deepEqual(await cellsOf(page, '4x4'), board);
  assert.equal(await logged(page), 6);
  await page.keyboard.press(key.toLowerCase());
  assert.equal(['left', 'right', 'up', 'down'][(await lastMove(page)).direction], name);
  await finish(page);
});

test('4x4: a move is said on the message line: its direction, the tiles it merged with its points and the score, or the game\'s end', async () => {
  const page = await open();
  const empty = Array(16).fill(0);
  // Left makes the top row's 16 and the board is full and stuck, whichever tile comes.
  const lastMoveLeft = [8, 8, 64, 128, ...stuckSquare.slice(4).map((v) => 8 * v)];
  // Each row: the stored cells, score and best, the key, what the message line says after it.
  const rows = [
    ['a move without a merge', empty.with(3, 2), 0, 0, 'ArrowLeft', 'Left.'],
    ['merges in two rows', [2, 2, 0, 0, 4, 4, 4, 0, ...empty.slice(8)], 100, 0, 'ArrowLeft',
      'Left: merged 4, 8, 12 points. Score 112.'],
    ['the last move, past the best', lastMoveLeft, 500, 400, 'ArrowLeft', 'Game over. Final score 516, a new best.'],
    ['the last move, to the best', lastMoveLeft, 500, 516, 'ArrowLeft', 'Game over. Final score 516.'],
  ];
  for (const [what, cells, score, best, key, said] of rows) {
    await withStored(page, [['quon.game.4x4', storedGame('4x4', cells, { score })], ['quon.best', JSON.stringify({ square: best })]]);
    await page.keyboard.press(key);
    assert.equal(await announced(page), said, what);
  }
  await finish(page);
});

test('a hint on a full board is drawn above the tiles and says its direction in words', async () => {
  // One move left on each: the square's first two tiles are equal, the hexagon has one gap.
  const boards = [
    ['4x4', storedGame('4x4', [8, ...stuckSquare.slice(1)], { score: 500 })],
    ['hexagon', storedGame('hexagon', [0, ...stuckHex.slice(1)], { score: 300 })],
  ];
  for (const viewport of [laptop, phone]) {
    const page = await open('', { viewport });
    for (const [board, stored] of boards) {
      await withStored(page, [[`quon.game.${board}`, stored]], `?board=${board}`);
      await page.click(sel(board, 'hint-button'));
      await page.waitForFunction(() => /^Hint: /.test(document.querySelector('.game:not([hidden]) .announce').textContent));
      const [, name] = (await announced(page)).match(/^Hint: ([a-z-]+)\.$/);
      // What a player sees at points all over the hint: the hint itself, never a tile over it.
      const covered = await page.$eval(sel(board, 'hint'), (hint) => {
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
      const size = sizeOf(viewport);
      assert.deepEqual(covered, [], `${board} at ${size}`);
      // Named with its key (as its title gives it) where there is a keyboard.
      const { words, title } = await page.$eval(sel(board, 'hint'), (e) => ({ words: e.children[1].textContent, title: e.title }));
      const named = `${name[0].toUpperCase()}${name.slice(1)}`;
      assert.equal(words, viewport.hasTouch ? named : `${named}${title.slice(name.length)}`, `${board} at ${size}`);
      await page.screenshot({ path: path.join(artefacts, `${board}-hint-${size}.png`) });
    }
    await finish(page);
  }
});

// Plays a game by autoplay, flat out, to its end, from a stored late position (the computer at its
// default strength takes minutes over a whole game), and returns the final board and score.
const crowded = [1024, 2, 512, 4, 8, 256, 16, 128, 2048, 32, 64, 2, 0, 0, 0, 0];
async function autoplayToTheEnd(screenshot, { keep = false } = {}) {
  const page = await open('', { viewport: { width: 390, height: 844 } });
  await withStored(page, [['quon.game.4x4', storedGame('4x4', crowded, { score: 20000, seed: 2026 })]]);
  await page.select(sel('4x4', 'speed'), '0');
  await page.click(sel('4x4', 'auto'));
  await page.waitForSelector(`${sel('4x4', 'over')}:not([hidden])`, { timeout: 240_000 });
  const result = {
    cells: await cellsOf(page, '4x4'),
    score: await numberOf(page, '4x4', 'score'),
    moves: await logged(page),
    focused: await page.evaluate(() => document.activeElement.id),
    text: await textOf(page, sel('4x4', 'over-text')),
    computer: await page.$$eval('#top-computer li', (items) => items.map((i) => i.textContent)),
    player: await page.$$eval('#top-player li', (items) => items.map((i) => i.textContent)),
    pressed: await page.$eval(sel('4x4', 'auto'), (e) => e.getAttribute('aria-pressed')),
    announced: await announced(page),
  };
  if (screenshot) await page.screenshot({ path: path.join(artefacts, screenshot), fullPage: true });
  if (keep) return { ...result, page };
  await finish(page);
  return result;
}

test('4x4: a hint on a tile past the computer\'s reach says which tile and how far it reads', async () => {
  const page = await open();
  const cells = [65536, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4];
  await withStored(page, [['quon.game.4x4', storedGame('4x4', cells, { score: 900000 })]]);
  await page.click(sel('4x4', 'hint-button'));
  await page.waitForFunction(() => document.querySelector('.game:not([hidden]) .announce').textContent.startsWith('The computer'));
  assert.equal(await announced(page),
    'The computer reads tiles up to 32768 only: row 1, column 1 holds a larger one.');
  assert.equal(await isHidden(page, sel('4x4', 'hint')), true);
  await finish(page);
});

test('4x4: autoplay plays to game over, counted as the computer\'s, and the same game replays the same way', async () => {
  const first = await autoplayToTheEnd('4x4-game-over-390x844-light.png');
  assert.ok(first.moves > 0 && first.score > 20000);
  assert.equal(first.focused, 'g-4x4-over-new');
  assert.match(first.text, new RegExp(`^Final score ${first.score}: a new best!`));
  assert.equal(first.computer.length, 1);
  assert.match(first.computer[0], new RegExp(`^${first.score}`));
  assert.deepEqual(first.player, ['No finished games yet.']);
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
    ['4x4', storedGame('4x4', square), 'ArrowLeft', 0, [1, 3]],
    ['hexagon', storedGame('hexagon', hex), 'x', 18, [0, 9]],
  ];
  for (const [board, stored, key, into, from] of rows) {
    await withStored(page, [[`quon.game.${board}`, stored]], `?board=${board}`);
    await page.keyboard.press(key);
    const motion = await page.evaluate((selector, target) => {
      const cells = [...document.querySelectorAll(selector)];
      const place = (e) => [e.offsetLeft, e.offsetTop];
      return {
        moved: document.getAnimations().map((a) => ({
          text: a.effect.target.textContent,
          first: a.effect.getKeyframes()[0],
          inTarget: cells[target].contains(a.effect.target),
        })),
        offsets: cells.map(place),
      };
    }, `${sel(board, 'board')} [role=gridcell]`, into);
    const shift = (cell) => motion.offsets[cell].map((v, i) => v - motion.offsets[into][i]);
    // The tiles of 2 that slide (a spawned 2 grows in place).
    const slides = motion.moved.map((m) => m.text === '2' && (m.first.transform ?? '').match(/translate\((-?[\d.]+)px, (-?[\d.]+)px\)/))
      .filter(Boolean).map(([, dx, dy]) => [Math.round(dx), Math.round(dy)]).sort();
    assert.deepEqual(slides, from.map(shift).map(([x, y]) => [Math.round(x), Math.round(y)]).sort(), board);
    const merged = motion.moved.filter((m) => m.inTarget && m.text === '4');
    assert.equal(merged.length, 1, board);
    assert.equal(Number(merged[0].first.opacity), 0, `${board}: the merged tile shows once both have arrived`);
    await page.screenshot({ path: path.join(artefacts, `${board}-merging.png`) });
  }
  await cdp.send('Animation.setPlaybackRate', { playbackRate: 1 });
  await finish(page);
});

test('4x4: bombs and magic pick a cell and confirm, and say why they refuse', async () => {
  const page = await open();
  const cells = [2, 4, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16];
  await withStored(page, [['quon.game.4x4', storedGame('4x4', cells, { bombs: 1 })]]);
  assert.deepEqual(await cellsOf(page, '4x4'), cells);

  // The cells marked as the cursor and as picked, and where the focus is.
  const marked = (mark) => page.$$eval(`${sel('4x4', 'board')} .${mark}`, (c) => c.map((e) => e.id.replace(/^g-4x4-/, '')));
  const focused = () => page.evaluate(() => document.activeElement.id.replace(/^g-4x4-/, ''));
  const offering = async () => ({ label: !await isHidden(page, sel('4x4', 'magic-label')),
    confirm: !await page.$eval(sel('4x4', 'confirm'), (e) => e.disabled) });

  // Out of a pick a click on a cell does nothing.
  await page.click(sel('4x4', 'cell-1'));
  assert.deepEqual(await cellsOf(page, '4x4'), cells);

  // Bomb: Enter picks the cursor's cell and asks, it does not drop the bomb yet; an empty cell is
  // refused, a tile is cleared, then none is left.
  await page.keyboard.press('b');
  await page.keyboard.press('Enter');
  assert.equal(await textOf(page, sel('4x4', 'pick-text')), 'Clear the tile on row 1, column 1?');
  assert.equal((await cellsOf(page, '4x4'))[0], 2);
  await page.click(sel('4x4', 'cell-2'));
  await page.click(sel('4x4', 'confirm'));
  assert.equal(await announced(page), 'Nothing to clear on row 1, column 3: it is empty.');
  assert.deepEqual(await offering(), { label: false, confirm: false });
  assert.deepEqual(await marked('picked'), []);
  assert.equal(await numberOf(page, '4x4', 'bombs'), 1);
  await page.click(sel('4x4', 'cell-15'));
  assert.equal(await announced(page), 'Clear the tile on row 4, column 4?');
  assert.deepEqual([await marked('cursor'), await marked('picked'), await focused()], [['cell-15'], ['cell-15'], 'confirm']);
  assert.deepEqual(await offering(), { label: false, confirm: true });
  await page.click(sel('4x4', 'confirm'));
  assert.equal(await announced(page), 'Bomb dropped: row 4, column 4 cleared.');
  assert.equal((await cellsOf(page, '4x4'))[15], 0);
  assert.equal(await numberOf(page, '4x4', 'bombs'), 0);
  await page.click(sel('4x4', 'bomb'));
  assert.equal(await announced(page), 'No bombs left.');
  assert.equal(await isHidden(page, sel('4x4', 'pick')), true);

  // Enter or Space on Cancel cancels the pick, picking nothing.
  for (const key of ['Enter', ' ']) {
    await page.keyboard.press('m');
    await page.focus(sel('4x4', 'cancel'));
    await page.keyboard.press(key);
    assert.equal(await isHidden(page, sel('4x4', 'pick')), true, `${key} on Cancel`);
    assert.deepEqual(await cellsOf(page, '4x4'), cells.with(15, 0), `${key} on Cancel`);
  }

  // Magic by keyboard alone: the cursor moves with the arrows, Enter picks, the value is chosen
  // from the powers of two up to the largest tile.
  // Escape cancels, and the next pick starts with nothing offered; Space picks as Enter does.
  await page.keyboard.press('m');
  await page.keyboard.press('Enter');
  assert.deepEqual([await offering(), await focused()], [{ label: true, confirm: true }, 'magic-value']);
  await page.focus(sel('4x4', 'board'));
  await page.keyboard.press('Escape');
  assert.equal(await announced(page), 'Cancelled.');
  assert.equal(await isHidden(page, sel('4x4', 'pick')), true);
  await page.keyboard.press('m');
  assert.deepEqual(await offering(), { label: false, confirm: false });
  await page.keyboard.press(' ');  // row 1, column 1 holds a 2
  assert.equal(await announced(page), 'Put a tile on row 1, column 1: choose its value.');
  await page.click(sel('4x4', 'confirm'));
  assert.equal(await announced(page), 'Magic needs an empty cell; row 1, column 1 holds a tile.');
  assert.deepEqual(await offering(), { label: false, confirm: false });
  // Other keys are left to the page: Tab moves the focus on and the pick stays open.
  await page.keyboard.press('Tab');
  assert.notEqual(await focused(), 'board');
  assert.equal(await isHidden(page, sel('4x4', 'pick')), false);
  await page.focus(sel('4x4', 'board'));
  // The arrows move the cursor one cell, and stay at the board's edge, saying the cell.
  const scrolled = await page.evaluate(() => scrollY);
  for (const [key, cell, said] of [['ArrowDown', 4, 'Row 2, column 1: 8'], ['ArrowRight', 5, 'Row 2, column 2: empty'],
    ['ArrowLeft', 4, 'Row 2, column 1: 8'], ['ArrowUp', 0, 'Row 1, column 1: 2'], ['ArrowUp', 0, 'Row 1, column 1: 2'],
    ['ArrowLeft', 0, 'Row 1, column 1: 2'], ['ArrowDown', 4, 'Row 2, column 1: 8'], ['ArrowRight', 5, 'Row 2, column 2: empty']]) {
    await page.keyboard.press(key);
    assert.equal(await announced(page), said, key);
    assert.deepEqual(await marked('cursor'), [`cell-${cell}`], key);
    assert.equal(await page.$eval(sel('4x4', 'board'), (e) => e.getAttribute('aria-activedescendant')), `g-4x4-cell-${cell}`);
  }
  assert.equal(await page.evaluate(() => scrollY), scrolled, 'the arrows do not scroll the page');
  await page.keyboard.press('Enter');
  const offered = await page.$$eval(`${sel('4x4', 'magic-value')} option`, (o) => o.map((e) => e.value));
  // Every power of two up to the largest tile, the largest included.
  assert.deepEqual(offered, ['2', '4', '8']);
  // The value's list is the keyboard's too: its arrows choose, Enter confirms.
  await page.select(sel('4x4', 'magic-value'), '4');
  await page.focus(sel('4x4', 'magic-value'));
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  assert.equal(await announced(page), 'Magic put a 8 on row 2, column 2.');
  assert.equal((await cellsOf(page, '4x4'))[5], 8);
  assert.equal(await numberOf(page, '4x4', 'magic'), 0);
  await page.keyboard.press('m');
  assert.equal(await announced(page), 'No magic left.');

  // Undo brings back the power-up with the board.
  await page.keyboard.press('u');
  assert.equal((await cellsOf(page, '4x4'))[5], 0);
  assert.equal(await numberOf(page, '4x4', 'magic'), 1);
  await page.keyboard.press('u');
  assert.equal(await numberOf(page, '4x4', 'bombs'), 1);
  assert.deepEqual(await cellsOf(page, '4x4'), cells);
  await finish(page);
});

test('4x4: undo goes back to the start of the game, across a reload, and no further', async () => {
  const page = await open('?seed=31');
  const start = await cellsOf(page, '4x4');
  const keys = ['ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowDown'];
  for (let i = 0; (await logged(page)) < 110 && i < 400; ++i) {
    await page.keyboard.press(keys[i % 4]);
    if (!await isHidden(page, sel('4x4', 'over'))) break;
  }
  const moves = await logged(page);
  assert.ok(moves > 100, `${moves} moves`);
  await reload(page);
  let undone = 0;
  for (;;) {
    await page.keyboard.press('u');
    if (await announced(page) === 'Nothing to undo.') break;
    undone += 1;
  }
  assert.equal(undone, moves);
  assert.deepEqual(await cellsOf(page, '4x4'), start);
  assert.equal(await numberOf(page, '4x4', 'score'), 0);
  await finish(page);
});

test('4x4: magic that fills the last empty cell ends the game, announced and ranked once among the ten best', async () => {
  const page = await open();
  // The 2 magic puts on the empty corner has no equal neighbour.
  const cells = [0, ...stuckSquare.slice(1)];
  const endByMagic = async () => {
    await page.keyboard.press('m');
    await page.click(sel('4x4', 'cell-0'));
    await page.select(sel('4x4', 'magic-value'), '2');
    await page.click(sel('4x4', 'confirm'));
    assert.equal(await isHidden(page, sel('4x4', 'over')), false);
  };
  const listed = () => page.$$eval('#top-player li', (items) => items.map((li) =>
    `${li.firstChild.textContent} ${li.querySelector('time').dateTime.slice(0, 10)}`));
  const today = new Date().toISOString().slice(0, 10);
  // The best games as the page kept them before statistics, counted as the games it knows of.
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
    await withStored(page, [['quon.game.4x4', storedGame('4x4', cells, { score: 500 })],
      oldTop(top), ['quon.best', JSON.stringify({ square: best })]]);
    await endByMagic();
    assert.equal(await announced(page), said, what);
    assert.deepEqual(await listed(), after, what);
    const entry = await page.$$eval('#top-player li', (items, day) => items.filter((e) => e.querySelector('time').dateTime.startsWith(day))
      .map((e) => ({ text: e.textContent, watch: e.querySelector('button')?.textContent }))[0], today);
    assert.doesNotMatch(entry.text, /computer/);
    assert.equal(entry.watch, 'Watch');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'g-4x4-over-new');
    // Undone and ended again, here or after a reload, the game is not ranked again.
    for (const again of [false, true]) {
      if (again) await reload(page);
      await page.keyboard.press('u');
      await endByMagic();
      const how = `${what}, undone and ended again${again ? ' after a reload' : ''}`;
      assert.equal(await announced(page), said, how);
      assert.deepEqual(await listed(), after, how);
    }
  }
  await finish(page);
});

test('Best is the best score the board has reached, undone play included, through a new game or a lost stored game', async () => {
  const keys = { '4x4': ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown'], hexagon: ['a', 'w', 'e', 'd', 'z', 'x'] };
  const leave = (page) => page.goto(`${env.server.origin}/style.css`);
  // A new game after play undone to the start: nothing to lose, so nothing is asked.
  const startAnew = (board) => (page) => page.click(sel(board, 'new'));
  // Each row: the board, and what follows once its game has scored and been undone to its start.
  const rows = [
    ['4x4', 'a new game', startAnew('4x4')],
    ['hexagon', 'a new game', startAnew('hexagon')],
    ['4x4', 'its stored game lost', async (page) => {
      await leave(page);
      await page.evaluate(() => localStorage.removeItem('quon.game.4x4'));
      await page.goto(address(''));
      await page.waitForSelector('html[data-ready]');
    }],
  ];
  for (const [board, then, act] of rows) {
    const what = `${board}, then ${then}`;
    const page = await open(`?seed=14&board=${board}`);
    for (let round = 0; round < 3; ++round) for (const key of keys[board]) await page.keyboard.press(key);
    const peak = await numberOf(page, board, 'score');
    assert.ok(peak > 0, what);
    for (let n = 0; n < 40 && await announced(page) !== 'Nothing to undo.'; ++n) await page.keyboard.press('u');
    assert.deepEqual([await numberOf(page, board, 'score'), await numberOf(page, board, 'best')], [0, peak], what);
    await act(page);
    assert.equal(await isHidden(page, sel(board, 'ask')), true, what);
    assert.equal(await numberOf(page, board, 'best'), peak, what);
    await leave(page);
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('quon.best')))[board], peak, `${what}: stored`);
    await page.goto(address(''));
    await finish(page);
  }
});

test('?seed=N keeps a stored game in progress of another seed until the player chooses', async () => {
  const page = await open();
  const cells = [2, 4, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16];
  await withStored(page, [['quon.game.4x4', storedGame('4x4', cells, { score: 12, seed: 9 })]], '?seed=5');
  const offer = () => page.$eval('#seed-offer', (e) => ({ hidden: e.hidden, text: e.textContent }));
  assert.equal((await offer()).hidden, false);
  assert.match((await offer()).text,
    /starts a game from seed 5 on the 4x4 board\. Your game there \(score 12\) is kept until you choose/);
  assert.deepEqual(await cellsOf(page, '4x4'), cells);
  await page.click('#seed-offer-keep');
  assert.equal((await offer()).hidden, true);
  await reload(page);
  assert.deepEqual(await cellsOf(page, '4x4'), cells, 'kept across a reload');
  await page.click('#seed-offer-play');
  const fresh = await open('?seed=5');
  assert.deepEqual(await cellsOf(page, '4x4'), await cellsOf(fresh, '4x4'));
  assert.equal(await numberOf(page, '4x4', 'score'), 0);
  await finish(fresh);
  await finish(page);
});

test('hexagon: the six keys and a swipe move a lone tile to the edge they point to', async () => {
  const page = await open('?board=hexagon', { viewport: phone });
  // No power-up of the square's is offered: neither its count, its button nor its picking.
  for (const part of ['bombs', 'magic', 'bomb', 'magic-button', 'pick']) {
    assert.equal(await page.$(sel('hexagon', part)), null, part);
  }
  const lone = Array(19).fill(0);
  lone[9] = 8;  // the middle of row 3
  await withStored(page, [['quon.game.hexagon', storedGame('hexagon', lone)]], '?board=hexagon');
  assert.deepEqual(await cellsOf(page, 'hexagon'), lone);
  // Where the 8 ends up: the far cell of its line in each direction.
  const ends = [['a', 0, 7], ['d', 1, 11], ['w', 2, 0], ['e', 3, 2], ['z', 4, 16], ['x', 5, 18]];
  for (const [key, direction, cell] of ends) {
    await page.keyboard.press(key);
    const move = await lastMove(page);
    assert.equal(move.direction, direction, key);
    assert.equal(move.after[cell], 8, key);
    assert.equal(move.after.filter((v, k) => v !== 0 && !move.spawned[k]).length, 1, key);
    await page.keyboard.press('u');
    assert.deepEqual(await cellsOf(page, 'hexagon'), lone, `undo after ${key}`);
  }
  // Down-right, a swipe along 60 degrees below the horizontal.
  await swipe(page, 'hexagon', 60, 104);
  const move = await lastMove(page);
  assert.equal(move.direction, 5);
  assert.equal(move.after[18], 8);
  // The board keeps a one-finger slide from scrolling the page, but not a pinch, which plays
  // nothing; a tap is no move either, a slide of 24 pixels is.
  await page.evaluate(() => {
    window.kept = [];
    document.addEventListener('touchmove', (e) => window.kept.push([e.touches.length, e.defaultPrevented]));
  });
  const box = await (await page.$(sel('hexagon', 'board'))).boundingBox();
  const [x, y] = [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
  const touch = await page.createCDPSession();
  const fingers = (...points) => points.map(([px, py], id) => ({ x: px, y: py, id }));
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers([x, y], [x, y + 40]) });
  await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers([x - 60, y], [x, y + 100]) });
  await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers([x - 120, y]) });
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const slid = await logged(page);
  await swipe(page, 'hexagon', 0, 0);
  assert.equal(await logged(page), slid, 'a pinch or a tap');
  await swipe(page, 'hexagon', -24, 0);
  assert.equal(await logged(page), slid + 1, 'a slide of 24 pixels');
  const kept = await page.evaluate(() => window.kept);
  assert.deepEqual(new Set(kept.map(([fingerCount, prevented]) => `${fingerCount} ${prevented}`)), new Set(['2 false', '1 true']));
  // Arrows are not hexagon moves, nor are the keys of the bombs and magic it does not have.
  const before = await cellsOf(page, 'hexagon');
  const line = await announced(page);
  for (const key of ['ArrowLeft', 'b', 'm']) await page.keyboard.press(key);
  assert.deepEqual(await cellsOf(page, 'hexagon'), before);
  assert.equal(await announced(page), line);
  await finish(page);
});

// What the board's chooser shows: each tab's name, whether it is selected and the panel it
// controls, and the tab that names the panel shown; the sizes offered, in order, with the one
// chosen; the page's address.
const chooserShown = (page) => page.evaluate(() => ({
  tabs: [...document.querySelectorAll('#tabs [role=tab]')]
    .map((t) => [t.textContent, t.getAttribute('aria-selected'), t.getAttribute('aria-controls')]),
  namedBy: document.querySelector('.game:not([hidden])').getAttribute('aria-labelledby'),
  sizes: document.getElementById('size-label').hidden ? null
    : [...document.querySelectorAll('#size option')].map((o) => (o.selected ? `[${o.textContent}]` : o.textContent)),
  address: location.search,
}));

test('a move key always plays the board shown: tabs and the size change it by a click or Enter and Space, never by an arrow', async () => {
  const page = await open('?seed=4');
  const ways = [
    ['a click on Hexagon', 'hexagon', () => page.click('#tab-hexagon')],
    ['a click on Square', '4x4', () => page.click('#tab-square')],
    ['Tab to the next tab, then Enter', null, async () => {
      await page.focus('#tab-square');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
    }],
    ['Shift-Tab to Square, then Space', '4x4', async () => {
      await page.focus('#tab-hexagon');
      for (let k = 0; k < 10 && await page.evaluate(() => document.activeElement.id) !== 'tab-square'; ++k) {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      }
      await page.keyboard.press(' ');
    }],
  ];
  const played = new Set();
  for (const [how, expected, choose] of ways) {
    await choose();
    const board = await shown(page);
    if (expected) assert.equal(board, expected, how);
    else assert.notEqual(board, '4x4', how);
    const others = (await page.$$eval('.game[hidden]', (panels) => panels.map((e) => e.dataset.board)));
    const untouched = await Promise.all(others.map((other) => cellsOf(page, other)));
    // The tab keeps the focus, so each key below is pressed on it.
    assert.match(await page.evaluate(() => document.activeElement.id), /^tab-/, how);
    for (const key of ['ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp', 'd', 'a', 'w']) {
      const from = await logged(page);
      await page.keyboard.press(key);
      assert.equal(await shown(page), board, `${how}, then ${key}`);
      const moved = await page.evaluate((n) => window.quonLog.slice(n).map((m) => m.board), from);
      assert.ok(moved.every((k) => k === board), `${how}, then ${key}: a move on ${moved}`);
      moved.forEach((k) => played.add(k));
    }
    assert.deepEqual(await Promise.all(others.map((other) => cellsOf(page, other))), untouched, how);
  }
  assert.ok(played.has('4x4') && played.has('hexagon'), [...played].join(' '));
  // The square boards of every size are one tab, each other board one of its own; the size list
  // offers the square's sizes smallest first; a board left behind takes the address's seed along.
  assert.deepEqual(await chooserShown(page), {
    tabs: [['Square', 'true', 'g-4x4'], ['Quadrant', 'false', 'g-quadrant'], ['Hexagon', 'false', 'g-hexagon']],
    namedBy: 'tab-square',
    sizes: ['3x3', '[4x4]', '5x5', '6x6', '7x7', '8x8'],
    address: '?board=4x4',
  });
  await page.select('#size', '6x6');
  assert.deepEqual((await chooserShown(page)).tabs[0], ['Square', 'true', 'g-6x6']);
  await page.click('#tab-hexagon');
  assert.deepEqual(await chooserShown(page), {
    tabs: [['Square', 'false', 'g-6x6'], ['Quadrant', 'false', 'g-quadrant'], ['Hexagon', 'true', 'g-hexagon']],
    namedBy: 'tab-hexagon',
    sizes: null,
    address: '?board=hexagon',
  });
  // The square's tab shows the size last played there.
  await page.click('#tab-square');
  assert.equal(await shown(page), '6x6');
  // The size's list gives the focus to the board, whose arrows then play it.
  await page.select('#size', '4x4');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'g-4x4-board');
  // A key held with Ctrl, Alt or Meta is the browser's, and one typed in the size's list the list's.
  const from = await logged(page);
  for (const modifier of ['Control', 'Alt', 'Meta']) {
    await page.keyboard.down(modifier);
    await page.keyboard.press('a');
    await page.keyboard.up(modifier);
  }
  await page.focus('#size');
  await page.keyboard.press('d');
  assert.equal(await logged(page), from);
  await finish(page);
});

test('each board has its own message line: news of one never shows under another', async () => {
  const kept = await keptGame(31, ['ArrowLeft', 'ArrowUp', 'ArrowRight']);
  const page = await open('?seed=6');
  await withStored(page, [oldTop([kept])], '?seed=6');
  const lineOf = (board) => textOf(page, sel(board, 'announce'));
  const onScreen = () => page.$eval('main', (e) => e.innerText);
  // Each row: what happens on the square, what its line says, then the hexagon is shown.
  const rows = [
    ['a refusal', () => page.keyboard.press('u'), 'Nothing to undo.'],
    ['a new game', () => page.click(sel('4x4', 'new')), 'New game on the 4x4 board.'],
    ['watching, stopped by the tab', () => page.click('#top-player li button.watch'), 'Back to your game on the 4x4 board.'],
  ];
  for (const [what, act, said] of rows) {
    await page.click('#tab-square');
    await act();
    await page.click('#tab-hexagon');
    assert.ok(!(await onScreen()).includes(said), `${what}: "${said}" under the hexagon`);
    assert.equal(await lineOf('4x4'), said, what);
  }
  await page.keyboard.press('u');
  assert.equal(await announced(page), 'Nothing to undo.');
  await finish(page);
});

test('a touch-first device is told how to swipe and tap, a keyboard its keys', async () => {
  for (const [viewport, touch] of [[laptop, false], [phone, true], [phoneOnItsSide, true]]) {
    const page = await open('', { viewport });
    const size = sizeOf(viewport);
    for (const [board, names] of [['4x4', ['left', 'right', 'up', 'down']],
      ['hexagon', ['left', 'right', 'up-left', 'up-right', 'down-left', 'down-right']]]) {
      await page.goto(address(`?board=${board}`));
      await page.waitForSelector('html[data-ready]');
      const told = await page.$eval(sel(board, 'keys'), (e) => e.innerText);
      if (touch) {
        assert.match(told, /^Swipe across the board/, `${board} at ${size}`);
        for (const name of names) assert.match(told, new RegExp(`\\b${name}\\b`), `${board} at ${size}`);
        assert.doesNotMatch(told, /Keys|\bkey/, `${board} at ${size}`);
      } else {
        assert.match(told, /^Keys: A left, D right/, `${board} at ${size}`);
        assert.doesNotMatch(told, /Swipe/, `${board} at ${size}`);
      }
    }
    // Picking a cell for a bomb or magic: a tap, or a click and the arrow keys.
    await page.click('#tab-square');
    for (const power of ['bomb', 'magic-button']) {
      await page.click(sel('4x4', power));
      const text = await textOf(page, sel('4x4', 'pick-text'));
      if (touch) {
        assert.match(text, /tap (the tile|an empty cell)[^,()]*\.$/, `${power} at ${size}`);
        // A swipe while picking plays no move.
        const moves = await logged(page);
        await swipe(page, '4x4', -120, 0);
        await swipe(page, '4x4', 120, 0);
        assert.equal(await logged(page), moves, `${power} at ${size}: a swipe while picking`);
      } else {
        assert.match(text, /click it, or move with the arrow keys/, `${power} at ${size}`);
      }
      await page.click(sel('4x4', 'cancel'));
    }
    await finish(page);
  }
});

test('hexagon: a hint names a move and changes nothing; autoplay plays in the worker and stops when asked', async () => {
  const page = await open('?seed=12&board=hexagon', { viewport: { width: 800, height: 900, hasTouch: true } });
  const board = await cellsOf(page, 'hexagon');
  await page.keyboard.press('?');
  await page.waitForFunction(() => document.querySelector('.game:not([hidden]) .announce').textContent.startsWith('Hint'));
  const [, name] = (await announced(page)).match(/^Hint: (left|right|up-left|up-right|down-left|down-right)\.$/);
  assert.equal(await isHidden(page, sel('hexagon', 'hint')), false);
  assert.deepEqual(await cellsOf(page, 'hexagon'), board);
  const names = ['left', 'right', 'up-left', 'up-right', 'down-left', 'down-right'];
  await page.keyboard.press('adwezx'[names.indexOf(name)]);
  assert.equal(names[(await lastMove(page)).direction], name);

  // Autoplay stops for each of these, and plays no further move of its own.
  await page.select(sel('hexagon', 'speed'), '0');
  const stops = [
    ['its button', () => page.click(sel('hexagon', 'auto')), 'Autoplay stopped.'],
    ['the other tab', () => page.click('#tab-square'), 'Autoplay stopped.'],
    ['a move key', () => page.keyboard.press('a'), null],  // then the line tells of the move
    ['a swipe', () => swipe(page, 'hexagon', -120, 0), null],
  ];
  for (const [how, stop, said] of stops) {
    await page.click('#tab-hexagon');
    const from = await logged(page);
    await page.click(sel('hexagon', 'auto'));
    await page.waitForFunction((n) => window.quonLog.length > n + 20, { timeout: 120_000 }, from);
    // The page answers while the worker searches.
    assert.ok(await numberOf(page, 'hexagon', 'score') > 0);
    // The tab of the board shown changes nothing.
    await page.click('#tab-hexagon');
    assert.equal(await page.$eval(sel('hexagon', 'auto'), (e) => e.getAttribute('aria-pressed')), 'true', how);
    await stop();
    assert.equal(await page.$eval(sel('hexagon', 'auto'), (e) => e.getAttribute('aria-pressed')), 'false', how);
    if (said) assert.equal(await textOf(page, sel('hexagon', 'announce')), said, how);
    const stopped = await logged(page);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await logged(page), stopped, how);
  }
  await finish(page);
});

test('Watch replays a game the page finished, marked as the computer\'s, and any key stops it', async () => {
  const finished = await autoplayToTheEnd(null, { keep: true });
  const { page } = finished;
  assert.match(await textOf(page, '#statistics-body'), /The computer\u2019s games on the 4x4 board/);
  // A new game in play; watching shows the finished one and comes back to it.
  await page.click(sel('4x4', 'over-new'));
  const live = await cellsOf(page, '4x4');
  await page.select(sel('4x4', 'speed'), '0');
  // Flat out, as autoplay flat out, each step is drawn without motion.
  await page.evaluate(() => {
    window.animated = 0;
    const animate = Element.prototype.animate;
    Element.prototype.animate = function counted(...args) {
      window.animated += 1;
      return animate.apply(this, args);
    };
  });
  await page.click('#top-computer li button.watch');
  await page.waitForFunction(() => document.getElementById('watch-text').textContent.startsWith('The game ends here'),
    { timeout: 60_000 });
  assert.equal(await page.evaluate(() => window.animated), 0, 'a step drawn flat out moved');
  assert.equal(await textOf(page, '#watch-text'),
    `The game ends here, at ${finished.score}. Any key goes back to your game.`);
  assert.deepEqual(await cellsOf(page, '4x4'), finished.cells);
  assert.equal(await numberOf(page, '4x4', 'score'), finished.score);
  const moves = await logged(page);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await isHidden(page, '#watch'), true);
  assert.deepEqual(await cellsOf(page, '4x4'), live);
  assert.equal(await logged(page), moves, 'the key that stops is not a move');
  // Slowly, stopped at once by a key.
  await page.select(sel('4x4', 'speed'), '600');
  // The buttons and the banner name whose game it is, for the ear as for the eye.
  assert.deepEqual(await page.$$eval('#top-computer li button', (buttons) => buttons.map((e) => e.getAttribute('aria-label'))),
    ['Watch', 'Share'].map((what) => `${what} the computer\u2019s game of ${finished.score}`));
  await page.click('#top-computer li button.watch');
  assert.equal(await isHidden(page, '#watch'), false);
  assert.match(await textOf(page, '#watch-text'), new RegExp(`^Watching the computer\u2019s game of ${finished.score} on `));
  await page.keyboard.press('x');
  assert.equal(await isHidden(page, '#watch'), true);
  assert.deepEqual(await cellsOf(page, '4x4'), live);
  // Past the time of its next step, nothing more of it is drawn.
  await new Promise((resolve) => setTimeout(resolve, 700));
  assert.deepEqual(await cellsOf(page, '4x4'), live);
  // Not flat out, its moves slide as moves in play do.
  await page.select(sel('4x4', 'speed'), '80');
  await page.click('#top-computer li button.watch');
  await page.waitForFunction(() => document.getAnimations().some((a) => /translate\(-?[1-9]/.test(a.effect.getKeyframes()[0].transform)),
    { timeout: 5000 });
  await page.keyboard.press('x');
  await finish(page);
});

// A game of the board kept as the best games kept one before statistics, with its record: the
// game the page plays from seed with keys, stored when the page is left.
async function keptGame(seed, keys, board = '4x4') {
  const page = await open(`?seed=${seed}&board=${board}`);
  for (const key of keys) await page.keyboard.press(key);
  const score = await numberOf(page, board, 'score');
  const { data } = await storedAfterLeaving(page, `quon.game.${board}`);
  await page.ctx.close();
  return { score, date: '2025-03-01T10:00:00.000Z', record: data };
}

test('Watch brings the board into view, says how to stop on this device, and every key plays again after it', async () => {
  const kept = await keptGame(31, ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown']);
  const tapBoard = async (page) => {
    const box = await (await page.$(sel('4x4', 'board'))).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  const watchButton = '#top-player li button.watch';
  const start = nativeBoards('4x4', 31)[0].cells;
  // Each row: the window, how watching is stopped there, what the banner says of it, and the
  // board shown after (a tap only stops; a click goes on to what it clicked).
  const rows = [
    [phone, 'a tap on the board', tapBoard, 'Tap to stop.', '4x4'],
    [phoneOnItsSide, 'a tap on the banner', (page) => page.tap('#watch-text'), 'Tap to stop.', '4x4'],
    [phone, 'Back to my game', (page) => page.tap('#watch-stop'), 'Tap to stop.', '4x4'],
    [phone, 'a tap on the other tab', (page) => page.tap('#tab-hexagon'), 'Tap to stop.', '4x4'],
    [laptop, 'a key', (page) => page.keyboard.press('x'), 'Any key stops.', '4x4'],
    [laptop, 'Back to my game', (page) => page.click('#watch-stop'), 'Any key stops.', '4x4'],
    [laptop, 'the other tab', (page) => page.click('#tab-hexagon'), 'Any key stops.', 'hexagon'],
  ];
  for (const [viewport, how, stop, words, after] of rows) {
    const what = `${sizeOf(viewport)}, stopped by ${how}`;
    const page = await open('?seed=3', { viewport });
    await withStored(page, [oldTop([kept])], '?seed=3');
    const live = await cellsOf(page, '4x4');
    await page.select(sel('4x4', 'speed'), '600');
    await page.$eval(watchButton, (e) => e.scrollIntoView());
    await (viewport.hasTouch ? page.tap(watchButton) : page.click(watchButton));
    assert.deepEqual(await cellsOf(page, '4x4'), start, `${what}: the kept game's start shown`);
    assert.match(await textOf(page, '#watch-text'), new RegExp(`^Watching your game of ${kept.score} on .*${words}$`), what);
    assert.equal(await page.$eval(watchButton, (e) => e.getAttribute('aria-label')), `Watch the game of ${kept.score}`, what);
    assert.ok(await inView(page, sel('4x4', 'board')), `${what}: the board in view`);
    assert.ok(await inView(page, '#watch-text'), `${what}: the banner in view`);
    if (viewport === phone) assert.ok(await inView(page, '#watch-stop'), `${what}: its button in view`);
    await page.screenshot({ path: path.join(artefacts, `watch-${sizeOf(viewport)}.png`) });
    const from = await logged(page);
    await stop(page);
    assert.equal(await isHidden(page, '#watch'), true, what);
    assert.deepEqual(await cellsOf(page, '4x4'), live, what);
    assert.equal(await logged(page), from, `${what}: the stop is no move`);
    assert.equal(await shown(page), after, what);
    // Then every key is the board's again.
    await page.click('#tab-square');
    for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']) await page.keyboard.press(key);
    assert.ok(await logged(page) > from, `${what}: a key after it moves`);
    await finish(page);
  }
});

test('Watch refuses a kept record of another board, or one whose actions do not lead to its end', async () => {
  const square = await keptGame(31, ['ArrowLeft', 'ArrowUp', 'ArrowRight']);
  const hex = await keptGame(31, ['a', 'w', 'e'], 'hexagon');
  // The record's head: 9 ints and 6 of its facts, then its start and its end, each 16 cells,
  // score, bombs, magic. A 2 of the end made a 4 still reads, but is not where the game ends.
  const endCells = 15 + 19;
  const two = square.record.slice(endCells, endCells + 16).indexOf(2);
  assert.ok(two >= 0);
  const rows = [
    ['a record of the hexagon', hex.record],
    ['a record whose end is not where its actions lead', square.record.with(endCells + two, 4)],
  ];
  const page = await open('?seed=3');
  for (const [what, record] of rows) {
    await withStored(page, [['quon.stats.4x4', await keptStatistics([{ record, endedAt: 1740000000 }])]], '?seed=3');
    const live = await cellsOf(page, '4x4');
    await page.click('#top-player li button.watch');
    assert.equal(await isHidden(page, '#watch'), true, what);
    assert.equal(await announced(page), 'That game cannot be played again: its record does not lead to its score.', what);
    assert.deepEqual(await cellsOf(page, '4x4'), live, what);
  }
  await finish(page);
});

test('the best games kept before statistics are counted oldest first, dated, and only the listed ones keep their records', async () => {
  const kept = await keptGame(31, ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown']);
  // Ten of the same game, stored in no order of date: of equal scores the earlier is listed first.
  const days = [5, 2, 9, 1, 7, 3, 10, 4, 8, 6];
  const dated = (d) => `2025-03-${String(d).padStart(2, '0')}`;
  const page = await open('?seed=3');
  await withStored(page, [oldTop(days.map((d) => ({ ...kept, date: `${dated(d)}T10:00:00.000Z` }))),
    ['quon.game.4x4', storedGame('4x4', [0, ...stuckSquare.slice(1)], { score: 5000 })]]);
  const listed = () => page.$$eval('#top-player li time', (times) => times.map((t) => [t.dateTime.slice(0, 10), t.textContent]));
  const shown = await listed();
  assert.deepEqual(shown.map(([day]) => day), days.toSorted((p, q) => p - q).map(dated));
  assert.equal(shown[0][1], 'Mar 1, 2025');
  // A better game finished pushes the latest out of the ten best, and its record with it.
  await page.keyboard.press('m');
  await page.click(sel('4x4', 'cell-0'));
  await page.select(sel('4x4', 'magic-value'), '2');
  await page.click(sel('4x4', 'confirm'));
  assert.equal((await listed()).at(-1)[0], dated(9));
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('quon.stats.4x4')));
  assert.equal(Object.keys(stored.records).length, 10);
  // A game whose end has no date says so.
  await withStored(page, [['quon.stats.4x4', await keptStatistics([{ record: kept.record, endedAt: 0 }])]], '?seed=3');
  assert.deepEqual(await listed(), [['', 'date unknown']]);
  await finish(page);
});

test('hexagon: a stored finished game opens at game over, refuses moves and starts anew', async () => {
  const page = await open();
  const full = stuckHex;
  // Finished by autoplay and ranked already: taken up, it stays both; a new game is neither.
  const finished = JSON.stringify({ ...JSON.parse(storedGame('hexagon', full, { score: 300 })), recorded: true, computer: true });
  await withStored(page, [['quon.game.hexagon', finished]], '?board=hexagon');
  const flags = async () => {
    const { recorded, computer } = await storedAfterLeaving(page, 'quon.game.hexagon');
    await page.goto(address('?board=hexagon'));
    await page.waitForSelector('html[data-ready]');
    return { recorded, computer };
  };
  assert.deepEqual(await flags(), { recorded: true, computer: true }, 'the game taken up');
  assert.equal(await isHidden(page, sel('hexagon', 'over')), false);
  assert.match(await textOf(page, sel('hexagon', 'over-text')), /^Final score 300/);
  await page.keyboard.press('a');
  assert.equal(await announced(page), 'Game over: start a new game to play on.');
  assert.deepEqual(await cellsOf(page, 'hexagon'), full);
  await page.click(sel('hexagon', 'over-new'));
  assert.equal(await isHidden(page, sel('hexagon', 'over')), true);
  assert.equal(await numberOf(page, 'hexagon', 'score'), 0);
  assert.ok((await cellsOf(page, 'hexagon')).filter((v) => v > 0).length >= 2);
  assert.deepEqual(await flags(), { recorded: false, computer: false }, 'the new game');
  await finish(page);
});

test('a reload resumes both games exactly, spawns to come included, and the board shown', async () => {
  const page = await open('?seed=77');
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'ArrowLeft']) await page.keyboard.press(key);
  await page.click('#tab-hexagon');
  for (const key of ['a', 'w', 'e', 'd']) await page.keyboard.press(key);
  const state = async () => ({
    square: await cellsOf(page, '4x4'),
    hex: await cellsOf(page, 'hexagon'),
    scores: [await numberOf(page, '4x4', 'score'), await numberOf(page, 'hexagon', 'score')],
  });
  const goOn = async () => {
    await page.click('#tab-square');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    await page.click('#tab-hexagon');
    await page.keyboard.press('z');
    return state();
  };
  // Both panels are made once shown; a reload shows the hexagon, the other is made as it is shown.
  const saved = await state();
  await reload(page);
  assert.equal(await shown(page), 'hexagon', 'the hexagon stays shown');
  await page.click('#tab-square');
  await page.click('#tab-hexagon');
  assert.deepEqual(await state(), saved);
  const stored = await page.evaluate(() => Object.entries(localStorage));
  // The next moves bring the same tiles after a reload from the same stored games.
  const onward = await goOn();
  await withStored(page, stored, '?board=hexagon');
  await page.click('#tab-square');
  await page.click('#tab-hexagon');
  assert.deepEqual(await state(), saved);
  assert.deepEqual(await goOn(), onward);
  // Undo reaches back across the reload.
  await reload(page);
  await page.keyboard.press('u');
  assert.match(await announced(page), /^Undone\./);
  await finish(page);
});

test('the games are stored when the page goes away, not on every key, and closing the tab loses no move', async () => {
  const context = await env.chromium.browser.createBrowserContext();
  const page = await open('?seed=21', { context });
  await page.click('#tab-hexagon');
  await page.click('#tab-square');
  // Nor are statistics stored before a game has finished.
  assert.deepEqual(await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('quon.stats.'))), []);
  await page.evaluate(() => {
    window.storeWrites = 0;
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function counted(...args) {
      window.storeWrites += 1;
      return setItem.apply(this, args);
    };
  });
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) await page.keyboard.press(key);
  await page.click('#tab-hexagon');
  for (const key of ['a', 'w', 'e', 'd']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => window.storeWrites), 0, 'stored on a key');
  // Sent to the background (where a phone may end it without a word), it stores them at once.
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  assert.ok(await page.evaluate(() => window.storeWrites) > 0, 'not stored when hidden');
  const before = { square: await cellsOf(page, '4x4'), hex: await cellsOf(page, 'hexagon') };
  await page.close();
  const again = await open('?board=4x4', { context });
  await again.click('#tab-hexagon');
  assert.deepEqual({ square: await cellsOf(again, '4x4'), hex: await cellsOf(again, 'hexagon') }, before);
  // A tab stores only what it changed since it last stored: left again after another tab has
  // played on, it overwrites neither the game it played and stored nor the one it only took up.
  const leave = (tab) => tab.evaluate(() => {
    dispatchEvent(new Event('pagehide'));
    return [localStorage.getItem('quon.game.4x4'), localStorage.getItem('quon.game.hexagon')];
  });
  await again.click('#tab-square');
  await again.keyboard.press('ArrowDown');
  await again.keyboard.press('ArrowRight');
  await leave(again);
  const late = await open('?board=4x4', { context, window: true });
  const other = await open('?board=4x4', { context, window: true });
  for (const key of ['ArrowLeft', 'ArrowUp']) await other.keyboard.press(key);
  await other.click('#tab-hexagon');
  for (const key of ['z', 'x']) await other.keyboard.press(key);
  const played = await leave(other);
  for (const [what, tab] of [['the tab that played and stored', again], ['the tab that took the game up', late]]) {
    // Another tab's writes reach this one a moment later.
    await tab.waitForFunction((games) => localStorage.getItem('quon.game.4x4') === games[0]
      && localStorage.getItem('quon.game.hexagon') === games[1], {}, played);
    assert.deepEqual(await leave(tab), played, what);
  }
  for (const tab of [other, late]) {
    await keepRecorded(tab);
    assert.deepEqual(tab.errors, []);
  }
  await finish(again);
});

test('a browser that keeps nothing is told so in a note, loses no game it holds, and plays on', async () => {
  const refusing = () => {
    Storage.prototype.setItem = function refused() {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  };
  // A game kept under the board's earlier name, which the page cannot move to the board's own.
  const context = await env.chromium.browser.createBrowserContext();
  const before = await context.newPage();
  await before.goto(`${env.server.origin}/style.css`);
  const old = storedGame('4x4', [2, ...Array(14).fill(0), 2]);
  await before.evaluate((value) => localStorage.setItem('quon.game.square', value), old);
  await before.close();
  const page = await open('', { context, injected: refusing });
  assert.equal(await isHidden(page, '#note'), false);
  assert.equal(await textOf(page, '#note'), 'This browser does not keep the game: it will be gone after a reload.');
  assert.equal(await page.evaluate(() => localStorage.getItem('quon.game.square')), old);
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown']) await page.keyboard.press(key);
  assert.ok(await logged(page) > 0, 'no move after the refusal');
  await finish(page);
  // A browser set to keep no site data refuses the storage itself, reads included: the same
  // one note, and no stored value said to be damaged.
  const blocking = () => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
    });
  };
  const blocked = await open('', { injected: blocking });
  assert.equal(await textOf(blocked, '#note'), 'This browser does not keep the game: it will be gone after a reload.');
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown']) await blocked.keyboard.press(key);
  assert.ok(await logged(blocked) > 0, 'no move in a browser that keeps no site data');
  await finish(blocked);
  // The best games kept before statistics stay stored while the statistics cannot be, and a game
  // finished there is counted among them all the same.
  const other = await env.chromium.browser.createBrowserContext();
  const storing = await other.newPage();
  await storing.goto(`${env.server.origin}/style.css`);
  const top = JSON.stringify({ square: [{ score: 100, date: '2025-01-10T12:00:00.000Z' }] });
  await storing.evaluate((game, list) => {
    localStorage.setItem('quon.game.4x4', game);
    localStorage.setItem('quon.top', list);
  }, storedGame('4x4', [0, ...stuckSquare.slice(1)], { score: 500 }), top);
  await storing.close();
  const refused = await open('', { context: other, injected: refusing });
  await refused.keyboard.press('m');
  await refused.click(sel('4x4', 'cell-0'));
  await refused.select(sel('4x4', 'magic-value'), '2');
  await refused.click(sel('4x4', 'confirm'));
  assert.deepEqual(await refused.$$eval('#top-player li .top-score', (scores) => scores.map((e) => e.textContent)), ['500', '100']);
  assert.equal(await refused.evaluate(() => localStorage.getItem('quon.top')), top);
  await finish(refused);
});

test('a browser where the computer player cannot start says so once, and hints and autoplay do nothing else', async () => {
  const noWorkers = () => {
    window.Worker = function refused() {
      throw new DOMException('Workers are not allowed here.', 'SecurityError');
    };
  };
  const page = await open('?seed=5', { injected: noWorkers });
  const cells = await cellsOf(page, '4x4');
  await page.keyboard.press('?');
  await page.click(sel('4x4', 'auto'));
  assert.equal(await textOf(page, '#note'), 'The computer player could not start in this browser: no hints or autoplay.');
  assert.deepEqual(await cellsOf(page, '4x4'), cells);
  await finish(page);
});

test('damaged or foreign stored values are set aside with a quiet note; a record the terminal made is taken up', async () => {
  const page = await open();
  const good = [2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2];
  // Records the terminal would keep of these games (its C library drawing the spawns): the page
  // takes up a game of the board from one, and nothing else.
  const terminalSquare = nativeRecord('4x4', 7, [0, 2, 1, 3]);
  const terminalHex = nativeRecord('hexagon', 7, [0, 2, 1]);
  const damagedEnd = 15 + 19;
  const dated = (score) => ({ score, date: '2024-05-01T09:00:00.000Z' });
  const damaged = [
    ['not JSON', 'quon.game.4x4', '{"v":1,"data":[1,'],
    ['a foreign value', 'quon.game.4x4', '"hello"'],
    ['a tile that is no power of two', 'quon.game.4x4', storedGame('4x4', [3, ...good.slice(1)])],
    ['six bombs', 'quon.game.4x4', storedGame('4x4', good, { bombs: 6 })],
    ['a negative score', 'quon.game.4x4', storedGame('4x4', good, { score: -4 })],
    ['a short game', 'quon.game.4x4', JSON.stringify({ v: 1, data: [1, 2, 3] })],
    ['a later version', 'quon.game.4x4', JSON.stringify({ v: 3, data: JSON.parse(storedGame('4x4', good)).data })],
    ['a board with no tile', 'quon.game.4x4', storedGame('4x4', Array(16).fill(0))],
    ['a record of another board', 'quon.game.4x4', storedRecord(terminalHex)],
    ['a record of the terminal\'s whose end is not where it leads', 'quon.game.4x4',
      storedRecord(terminalSquare.with(damagedEnd, terminalSquare[damagedEnd] === 0 ? 2 : 0))],
    // Ints past 32 bits, or with a fraction, would reach the core cut to a 2.
    ['a tile past 32 bits', 'quon.game.4x4', storedGame('4x4', [2 ** 32 + 2, ...good.slice(1)])],
    ['a tile below -2^31', 'quon.game.4x4', storedGame('4x4', [2 - 2 ** 32, ...good.slice(1)])],
    ['a tile with a fraction', 'quon.game.4x4', storedGame('4x4', [2.5, ...good.slice(1)])],
    ['a hex tile too large', 'quon.game.hexagon', storedGame('hexagon', [1 << 22, ...Array(18).fill(0)])],
    ['a hex undo count past the data', 'quon.game.hexagon', JSON.stringify({ v: 1, data: [1, 1, 0, 0, ...Array(19).fill(0), 3] })],
    ['best scores of another kind', 'quon.best', '[1,2,3]'],
    ['a best score with a fraction', 'quon.best', '{"4x4":1.5}'],
    ['a best score below 0', 'quon.best', '{"4x4":-1}'],
    ['a best score past 32 bits', 'quon.best', '{"4x4":2147483648}'],
    ['best scores that are a bare number', 'quon.best', '5'],
    ['a best score below 0 beside a sound one', 'quon.best', '{"hexagon":5,"4x4":-1}'],
    ['best games without dates', 'quon.top', '{"square":[{"score":5}]}'],
    ['best games of a board without dates beside a sound list', 'quon.top', '{"hex":[],"square":[{"score":5}]}'],
    ['a best game without a date after a sound one', 'quon.top', oldTop([dated(8), { score: 5 }])[1]],
    ['a best game dated by a bare number', 'quon.top', oldTop([{ score: 5, date: 2024 }])[1]],
    ['a best game without a score', 'quon.top', oldTop([{ date: dated(0).date }])[1]],
    ['a best game whose record is no list', 'quon.top', oldTop([{ ...dated(5), record: 'abc' }])[1]],
    ['a best game whose autoplay flag is no yes or no', 'quon.top', oldTop([{ ...dated(5), computer: 'yes' }])[1]],
    ['eleven best games of a board', 'quon.top', oldTop(Array.from({ length: 11 }, (_, k) => dated(4 * k)))[1]],
    ['statistics of another kind', 'quon.stats.4x4', '{"v":1,"player":[7],"computer":[],"records":{}}'],
    ['statistics of a later version', 'quon.stats.4x4', '{"v":2,"player":[],"computer":[],"records":{}}'],
    ['statistics with a record that is no list', 'quon.stats.4x4', '{"v":1,"player":[],"computer":[],"records":{"a":[2],"b":"x"}}'],
  ];
  for (const [what, key, value] of damaged) {
    const board = key === 'quon.game.hexagon' ? 'hexagon' : '4x4';
    await withStored(page, [[key, value]], `?board=${board}`);
    const note = await page.$eval('#note', (e) => ({ hidden: e.hidden, text: e.textContent }));
    assert.equal(note.hidden, false, what);
    assert.match(note.text, /could not be read and (was|were) set aside/, what);
    const tiles = (await cellsOf(page, board)).filter((v) => v > 0);
    assert.ok(tiles.length >= 2 && tiles.every((v) => v === 2 || v === 4), `${what}: a new game`);
  }
  // A sound one is taken as it is, without a note: a game the page stored before it kept records
  // (version 1, with its undo steps) resumes where it stood, undo reaching back no further, and
  // is stored again as a record.
  const step = [...good.slice(0, 15), 0, 36, 5, 1];
  const older = JSON.stringify({ v: 1, data: [...JSON.parse(storedGame('4x4', good, { score: 40 })).data.slice(0, -1), 1, ...step] });
  // Seeds span all 32 bits.
  for (const seed of [0x7fffffff, -0x80000000]) {
    await withStored(page, [['quon.game.4x4', storedGame('4x4', good, { seed })]]);
    assert.equal(await isHidden(page, '#note'), true, `seed ${seed}`);
    assert.deepEqual(await cellsOf(page, '4x4'), good, `seed ${seed}`);
  }
  await withStored(page, [['quon.game.4x4', older]]);
  assert.equal(await isHidden(page, '#note'), true);
  assert.deepEqual(await cellsOf(page, '4x4'), good);
  assert.equal(await numberOf(page, '4x4', 'score'), 40);
  await page.keyboard.press('u');
  assert.equal(await announced(page), 'Nothing to undo.');
  assert.equal((await storedAfterLeaving(page, 'quon.game.4x4')).v, 2);
  await page.goto(address(''));
  await page.waitForSelector('html[data-ready]');
  assert.deepEqual(await cellsOf(page, '4x4'), good);
  // The terminal's record: taken up where it ended, its moves undone one by one, and the game
  // goes on drawing what the terminal's would.
  await withStored(page, [['quon.game.4x4', storedRecord(terminalSquare)]]);
  assert.equal(await isHidden(page, '#note'), true);
  assert.deepEqual(await cellsOf(page, '4x4'), nativeBoards('4x4', 7, [0, 2, 1, 3]).at(-1).cells);
  for (const key of ['s', 'a', 'w']) await page.keyboard.press(key);
  const terminal = nativeBoards('4x4', 7, [0, 2, 1, 3, 3, 0, 2]).at(-1);
  assert.deepEqual(await cellsOf(page, '4x4'), terminal.cells);
  assert.equal(await numberOf(page, '4x4', 'score'), terminal.score);
  await finish(page);
});

test('the page\'s stored games under its earlier names and formats resume exactly, and count for their boards', async () => {
  // Stored by the page before it drew as the terminal does (musl's rand, a seed for each spawn),
  // with what each went on to show: version 1, a record without facts and one with them.
  const fixtures = JSON.parse(readFileSync(new URL('fixtures/per_spawn_games.json', import.meta.url), 'utf8'));
  const oldName = { '4x4': 'square', hexagon: 'hex' };
  const page = await open();
  for (const { board, stored, then } of fixtures) {
    for (const [index, game] of stored.entries()) {
      const what = `${board}, stored as version ${game.data[0]}`;
      // The first under the board's earlier name, the others under its own.
      const key = `quon.game.${index === 0 ? oldName[board] : board}`;
      await withStored(page, [[key, JSON.stringify(game)]], `?board=${board}`);
      assert.equal(await isHidden(page, '#note'), true, what);
      for (const { direction, cells, score } of then) {
        await page.keyboard.press(shapes[board].directions[direction].key);
        assert.deepEqual(await cellsOf(page, board), cells, what);
        assert.equal(await numberOf(page, board, 'score'), score, what);
      }
      if (index === 0) {
        const keys = await page.evaluate(() => Object.keys(localStorage));
        assert.ok(keys.includes(`quon.game.${board}`) && !keys.includes(key), `${what}: ${keys}`);
      }
    }
  }
  // A game under the board's own name stays in play over one under its earlier name.
  const own = [2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2];
  await withStored(page, [['quon.game.square', JSON.stringify(fixtures.find((f) => f.board === '4x4').stored[0])],
    ['quon.game.4x4', storedGame('4x4', own)]]);
  assert.deepEqual(await cellsOf(page, '4x4'), own);
  // Best scores and the best games kept under the earlier names: counted for the 4x4 board and
  // the hexagon, the old games' help unknown; those of the computer's autoplay as its own. Each
  // board's list is forgotten once it is counted, not the other's.
  const hexRecord = fixtures.find((f) => f.board === 'hexagon').stored[1].data;
  await withStored(page, [['quon.best', JSON.stringify({ square: 1234, hex: 5678 })],
    ['quon.top', JSON.stringify({ hex: [{ score: 62, date: '2024-05-01T09:00:00.000Z', record: hexRecord },
      { score: 40, date: '2024-04-01T09:00:00.000Z' }, { score: 30, date: '2024-04-02T09:00:00.000Z', computer: true }],
    square: [{ score: 24, date: '2024-03-01T09:00:00.000Z', computer: false }] })]], '?board=hexagon');
  assert.equal(await isHidden(page, '#note'), true);
  assert.equal(await numberOf(page, 'hexagon', 'best'), 5678);
  assert.deepEqual(Object.keys(await page.evaluate(() => JSON.parse(localStorage.getItem('quon.top') ?? '{}'))), ['square']);
  assert.equal(await page.$$eval('#top-computer li', (items) => items.length), 1);
  const listed = await page.$$eval('#top-player li', (items) => items.map((li) => ({
    text: li.innerText, watch: li.querySelector('button.watch') !== null })));
  assert.equal(listed.length, 2);
  assert.match(listed[0].text, /^180\b.*best tile 32.*help unknown/s);
  assert.equal(listed[0].watch, true);
  assert.match(listed[1].text, /^40\b.*best tile unknown.*help unknown/s);
  assert.equal(listed[1].watch, false);
  await page.click('#tab-square');
  assert.equal(await numberOf(page, '4x4', 'best'), 1234);
  const after = await storedAfterLeaving(page, 'quon.best');
  assert.deepEqual(after, { '4x4': 1234, hexagon: 5678 });
  assert.equal(await page.evaluate(() => localStorage.getItem('quon.top')), null);
  await page.goto(address('?board=hexagon'));
  await page.waitForSelector('html[data-ready]');
  assert.equal((await page.$$eval('#top-player li', (items) => items.length)), 2, 'counted once');
  // A best score under one earlier name only: the other board has none.
  await withStored(page, [['quon.best', JSON.stringify({ square: 1234 })]], '?board=hexagon');
  assert.equal(await numberOf(page, 'hexagon', 'best'), 0);
  assert.deepEqual(await storedAfterLeaving(page, 'quon.best'), { '4x4': 1234 });
  await page.goto(address(''));
  await finish(page);
});

test('a long game is stored with every step under a megabyte, and resumes with undo to its start', async () => {
  const core = await nodeCore();
  let view = core.start('4x4', 7);
  const start = view.cells;
  // Thirty thousand actions: moves, and an undo wherever the game ends.
  for (let n = 0; n < 30000; ++n) {
    if (view.over) {
      view = core.undo('4x4');
      continue;
    }
    for (let d = 0; d < 4; ++d) {
      view = core.move('4x4', (n + d) % 4);
      if (view.why !== 'unchanged') break;
    }
    assert.equal(view.why, null);
  }
  const stored = JSON.stringify({ v: 2, data: core.save('4x4') });
  assert.ok(stored.length < 1 << 20, `${stored.length} bytes`);
  core.start('4x4', 8);
  const resumed = core.restore('4x4', JSON.parse(stored).data);
  assert.deepEqual([resumed.cells, resumed.score, resumed.undo], [view.cells, view.score, view.undo]);
  for (let n = 0; n < view.undo; ++n) assert.equal(core.undo('4x4').why, null);
  const first = core.undo('4x4');
  assert.equal(first.why, 'nothing_to_undo');
  assert.deepEqual([first.cells, first.score], [start, 0]);
});

test('the README names the keys the page takes for its actions', async () => {
  const readme = readFileSync(new URL('../../README.md', import.meta.url), 'utf8');
  const section = readme.slice(readme.indexOf('## Playing in a browser'));
  const page = await open();
  const told = await textOf(page, sel('4x4', 'keys-text'));
  await finish(page);
  const actions = [...told.matchAll(/(\S) (undo|hint|bomb|magic)\b/g)];
  assert.equal(actions.length, 4, told);
  for (const [, key, action] of actions) {
    const named = new RegExp(`\`${key.toLowerCase().replace(/[?*+.]/g, '\\$&')}\` (a )?${action}`);
    assert.ok(named.test(section.slice(0, section.indexOf('\n## '))), `the README's page section lacks ${named}`);
  }
});

// Mutation testing serves modules that carry every mutant beside the code: a size of no page.
const instrumented = readFileSync(path.join(buildDir, 'core.js'), 'utf8').includes('stryNS_9fa48');
test('what the page loads, WebAssembly and JavaScript, is at most 250 KB gzipped', { skip: instrumented }, () => {
  const total = codeSizes().reduce((sum, [, size]) => sum + size, 0);
  assert.ok(total <= 250 * 1024, `${total} bytes`);
});

checkNatively();
