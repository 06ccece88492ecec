// Every board of the core's table on the page, the boards the table gains included: each one's
// keys and swipes, its drawing at a phone's and a laptop's size, its motion, what a screen reader
// is told of it, and its seeded games and daily game, which must be the terminal's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  setUp, artefacts, open, finish, address, withStored, swipe, sel, cellsOf, numberOf, textOf,
  announced, lastMove, logged, shapes, storedGame, nativeBoards, phone, phoneOnItsSide, laptop, sizeOf,
  inView,
} from './pages.mjs';

const { checkNatively } = setUp('family');
const boards = () => Object.keys(shapes);

async function openBoard(page, board, query = '') {
  await page.goto(address(`?board=${board}${query}`));
  await page.waitForSelector('html[data-ready]');
}

// The direction's step on screen, between two cells of the board as the page draws them.
async function stepOnScreen(page, board, direction) {
  const { cells } = shapes[board];
  const { dx, dy } = shapes[board].directions[direction];
  const from = cells.findIndex((c) => cells.some((n) => n.x === c.x + dx && n.y === c.y + dy));
  const to = cells.findIndex((n) => n.x === cells[from].x + dx && n.y === cells[from].y + dy);
  const place = async (k) => (await page.$(sel(board, `cell-${k}`))).boundingBox();
  const [a, b] = [await place(from), await place(to)];
  return [b.x - a.x, b.y - a.y];
}

test('every board: its keys, the arrows where it has straight moves, and a swipe each way move it as they say', async () => {
  const page = await open('', { viewport: phone });
  for (const board of boards()) {
    await openBoard(page, board, '&seed=11');
    const { directions } = shapes[board];
    const keys = directions.map((d, index) => [d.key, index]);
    // The arrows, where the board has a straight move for each of the four.
    const arrows = Object.entries({ ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] })
      .map(([key, [sx, sy]]) => [key, directions.findIndex((d) => Math.sign(d.dx) === sx && Math.sign(d.dy) === sy)]);
    if (arrows.every(([, index]) => index >= 0)) keys.push(...arrows);
    let moves = 0;
    for (let round = 0; round < 2; ++round) {
      for (const [key, direction] of keys) {
        const from = await logged(page);
        await page.keyboard.press(key);
        if (await logged(page) > from) {
          assert.equal((await lastMove(page)).direction, direction, `${board}: ${key}`);
          assert.deepEqual(await cellsOf(page, board), (await lastMove(page)).after, `${board}: ${key}`);
          ++moves;
        } else {
          assert.match(await announced(page), /nothing moves|^Game over/, `${board}: ${key}`);
        }
      }
    }
    assert.ok(moves >= 3, `${board}: only ${moves} moves changed the board`);
    // A swipe along each direction, as long as two cells and more: the one recorded, if any.
    let swiped = 0;
    for (let direction = 0; direction < directions.length; ++direction) {
      const [dx, dy] = await stepOnScreen(page, board, direction);
      const scale = 2.2;
      const from = await logged(page);
      await swipe(page, board, dx * scale, dy * scale);
      if (await logged(page) > from) {
        assert.equal((await lastMove(page)).direction, direction, `${board}: swipe ${directions[direction].name}`);
        ++swiped;
      }
    }
    assert.ok(swiped > 0, `${board}: no swipe moved the board`);
  }
  await finish(page);
});

test('every board fits the window whole, score and all, on a phone either way and a laptop; screenshots', async () => {
  for (const viewport of [phone, phoneOnItsSide, laptop]) {
    const page = await open('', { viewport });
    const size = sizeOf(viewport);
    for (const scheme of viewport === phone ? ['light', 'dark'] : ['light']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme },
        { name: 'prefers-reduced-motion', value: 'reduce' }]);
      for (const board of boards()) {
        await openBoard(page, board, '&seed=8');
        for (const direction of [0, 2, 1, 3, 0, 2]) await page.keyboard.press(shapes[board].directions[direction % shapes[board].directions.length].key);
        const what = `${board} at ${size}, ${scheme}`;
        assert.equal(await page.evaluate(() => scrollY), 0, what);
        assert.ok(await inView(page, sel(board, 'board')), `${what}: the board`);
        assert.ok(await inView(page, sel(board, 'score')), `${what}: the score`);
        // Every cell inside the board, none over another: each centre far from every other.
        const overlaps = await page.$$eval(`${sel(board, 'board')} [role=gridcell]`, (cells) => {
          const boxes = cells.map((c) => c.getBoundingClientRect());
          const outer = cells[0].closest('[role=grid]').getBoundingClientRect();
          const found = [];
          boxes.forEach((a, i) => {
            if (a.left < outer.left - 1 || a.right > outer.right + 1 || a.top < outer.top - 1 || a.bottom > outer.bottom + 1) found.push(`${i} outside`);
            boxes.forEach((b, j) => {
              const apart = Math.hypot(a.x + a.width / 2 - b.x - b.width / 2, a.y + a.height / 2 - b.y - b.height / 2);
              if (j > i && apart < 0.8 * Math.min(a.width, a.height)) found.push(`${i} over ${j}`);
            });
          });
          return found;
        });
        assert.deepEqual(overlaps, [], what);
        // The page fits the width: nothing scrolls sideways.
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), what);
        await page.screenshot({ path: path.join(artefacts, `${board}-${size}-${scheme}.png`) });
      }
    }
    // Down to 320 pixels.
    await page.setViewport({ width: 320, height: 640 });
    for (const board of boards()) {
      await openBoard(page, board);
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), `${board} at 320 px`);
    }
    await finish(page);
  }
});

test('every board\'s moves animate, and the quadrant\'s blocks stand visibly apart', async () => {
  const page = await open();
  const cdp = await page.createCDPSession();
  await cdp.send('Animation.enable');
  await cdp.send('Animation.setPlaybackRate', { playbackRate: 0.01 });
  for (const board of boards()) {
    const shape = shapes[board];
    // A lone 2 at the end of the first row, moved towards its front.
    const cells = Array(shape.cells.length).fill(0);
    cells[shape.rows[0] - 1] = 2;
    await withStored(page, [[`quon.game.${board}`, storedGame(board, cells)]], `?board=${board}`);
    await page.keyboard.press(shape.directions[0].key);
    const motion = await page.evaluate(() => document.getAnimations().map((a) => a.effect.getKeyframes()[0].transform ?? ''));
    assert.ok(motion.some((t) => /translate\(-?[1-9]/.test(t)), `${board}: no tile slid (${motion})`);
    assert.ok(motion.some((t) => /scale/.test(t)), `${board}: no tile grew (${motion})`);
  }
  await cdp.send('Animation.setPlaybackRate', { playbackRate: 1 });
  // Boards played in blocks: the gap between two blocks is far wider than a gap inside one.
  for (const board of boards().filter((name) => shapes[name].block > 0)) {
    await openBoard(page, board);
    const { block } = shapes[board];
    const [inside, between] = await page.evaluate((selector, b) => {
      const cells = [...document.querySelectorAll(selector)].map((c) => c.getBoundingClientRect());
      return [cells[1].left - cells[0].right, cells[b].left - cells[b - 1].right];
    }, `${sel(board, 'board')} [role=gridcell]`, block);
    assert.ok(between > 2.5 * inside, `${board}: ${between} px between blocks, ${inside} px inside one`);
  }
  await finish(page);
});

test('accessibility: every board\'s cells and controls named, focus drawn, polite news, no motion when asked', async () => {
  const page = await open('?seed=5');
  for (const board of boards()) {
    await openBoard(page, board);
    const labels = await page.$$eval(`${sel(board, 'board')} [role=gridcell]`, (cells) => cells.map((c) => c.getAttribute('aria-label')));
    assert.equal(labels.length, shapes[board].cells.length, board);
    const values = await cellsOf(page, board);
    labels.forEach((label, k) => assert.match(label, values[k] ? new RegExp(`^Row \\d, column \\d: ${values[k]}$`) : /: empty$/, board));
    const grid = await page.$eval(sel(board, 'board'), (e) => ({ role: e.getAttribute('role'), label: e.getAttribute('aria-label') }));
    assert.equal(grid.role, 'grid', board);
    assert.match(grid.label, new RegExp(`board of ${shapes[board].cells.length} cells`), board);
    if (shapes[board].block > 0) assert.match(grid.label, /played in blocks of 2 by 2/, board);
    // Every control has a name a screen reader reads.
    const unnamed = await page.evaluate(() => [...document.querySelectorAll('button, select, [role=tab], [tabindex], input')]
      .filter((e) => !e.closest('[hidden]'))
      .filter((e) => !(e.getAttribute('aria-label') || e.textContent.trim() || e.closest('label')))
      .map((e) => e.outerHTML.slice(0, 80)));
    assert.deepEqual(unnamed, [], board);
    const tree = await page.accessibility.snapshot({ interestingOnly: true });
    const nameless = [];
    (function walk(node) {
      if (['button', 'combobox', 'tab', 'gridcell', 'checkbox'].includes(node.role) && !node.name) nameless.push(node.role);
      for (const child of node.children ?? []) walk(child);
    })(tree);
    assert.deepEqual(nameless, [], board);
  }
  // Focus by keyboard is drawn.
  await openBoard(page, '4x4');
  await page.focus(sel('4x4', 'board'));
  await page.keyboard.press('Tab');
  const outline = await page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return { style: style.outlineStyle, width: parseFloat(style.outlineWidth) };
  });
  assert.notEqual(outline.style, 'none');
  assert.ok(outline.width >= 2);
  assert.ok((await page.$$eval('.announce', (lines) => lines.map((e) => e.getAttribute('aria-live')))).every((v) => v === 'polite'));
  // Reduced motion: a move starts no animation.
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => document.getAnimations().length), 0);
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
  await finish(page);
});

test('every board: a hint names one of its moves and changes nothing; autoplay plays its moves until stopped', async () => {
  const page = await open();
  for (const board of boards()) {
    await openBoard(page, board, '&seed=41');
    const before = await cellsOf(page, board);
    await page.click(sel(board, 'hint-button'));
    await page.waitForFunction(() => /^(Hint|No move|The computer)/.test(document.querySelector('.game:not([hidden]) .announce').textContent),
      { timeout: 30_000 });
    const names = shapes[board].directions.map((d) => d.name);
    const [, named] = (await announced(page)).match(/^Hint: ([a-z-]+)\.$/) ?? [];
    assert.ok(names.includes(named), `${board}: ${await announced(page)}`);
    assert.deepEqual(await cellsOf(page, board), before, board);
    await page.select(sel(board, 'speed'), '0');
    const from = await logged(page);
    await page.click(sel(board, 'auto'));
    await page.waitForFunction((n) => window.quonLog.length > n + 5, { timeout: 60_000 }, from);
    await page.click(sel(board, 'auto'));
    const moves = await page.evaluate((n) => window.quonLog.slice(n), from);
    assert.ok(moves.every((m) => m.board === board && m.direction >= 0 && m.direction < names.length), board);
    assert.equal(await page.$eval(sel(board, 'auto'), (e) => e.getAttribute('aria-pressed')), 'false', board);
  }
  await finish(page);
});

test('a seed, or a day, is the same game as the terminal\'s: the same first board and the same spawns', async () => {
  const page = await open();
  // Each row: what the address asks, and the native game's name for it.
  const rows = [['&seed=2024', 2024], ['&seed=4294967295', 4294967295], ['&daily=2026-02-28', '2026-02-28']];
  for (const board of boards()) {
    for (const [query, which] of rows) {
      const what = `${board}${query}`;
      await withStored(page, [], `?board=${board}${query}`);
      const directions = [0, 2, 1, 3, 0, 3, 1, 2].map((d) => d % shapes[board].directions.length);
      const terminal = nativeBoards(board, which, directions);
      assert.deepEqual(await cellsOf(page, board), terminal[0].cells, `${what}: the first board`);
      for (const direction of directions) await page.keyboard.press(shapes[board].directions[direction].key);
      assert.deepEqual(await cellsOf(page, board), terminal.at(-1).cells, `${what}: after the moves`);
      assert.equal(await numberOf(page, board, 'score'), terminal.at(-1).score, what);
      assert.equal(await textOf(page, sel(board, 'which')), typeof which === 'string' ? `Daily game of ${which}` : `Seed ${which}`, what);
    }
  }
  // Two boards played in turn on one page draw each from its own game's numbers.
  await withStored(page, [], '?board=4x4&seed=2024');
  await page.keyboard.press('a');
  await page.click('#tab-hexagon');
  for (const key of ['a', 'd', 'w']) await page.keyboard.press(key);
  await page.click('#tab-square');
  await page.keyboard.press('w');
  assert.deepEqual(await cellsOf(page, '4x4'), nativeBoards('4x4', 2024, [0, 2]).at(-1).cells);
  await finish(page);
});

checkNatively();
