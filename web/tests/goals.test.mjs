// A game people keep playing, on the page: the goal's moment, game over and what may follow it,
// the question before a game in progress is thrown away, the statistics of the games played, the
// daily game and the text to share, the last two the terminal's own for the same game.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  setUp, env, artefacts, open, finish, address, withStored, reload, sel, cellsOf, numberOf, textOf,
  isHidden, announced, logged, storedGame, storedRecord, stuckSquare, nativeBoards, nativeFinish, inView, phone,
} from './pages.mjs';

const { checkNatively } = setUp('goals');
const focused = (page) => page.evaluate(() => document.activeElement.id);
const today = () => new Date().toISOString().slice(0, 10);

// A page whose clipboard the test reads, and whose share sheet, where the system has one, says
// what it was given.
async function openSharing(query, options) {
  const context = await env.chromium.browser.createBrowserContext();
  await context.overridePermissions(env.server.origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  return open(query, {
    ...options,
    context,
    injected: () => {
      Object.defineProperty(Navigator.prototype, 'share', {
        configurable: true,
        value: async (data) => { window.sheet = data; },
      });
    },
  });
}

// The board's figures as the statistics show them, by label.
const figures = (page, who = 'player') => page.$$eval(`#figures-${who} div`, (rows) =>
  Object.fromEntries(rows.map((row) => [row.querySelector('dt').textContent, Number(row.querySelector('dd').textContent)])));
const bestListed = (page, who = 'player') => page.$$eval(`#top-${who} li`, (items) => items.map((li) => li.innerText.replace(/\s+/g, ' ').trim()));

// Two 1024s side by side: left makes the 4x4 board's goal tile.
const nearTheGoal = [1024, 1024, 0, 0, 2, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0];

test('the goal: said over the board once a game, Keep going (or any move key) goes on, New game asks first', async () => {
  const page = await open('', { viewport: phone });
  await withStored(page, [['quon.game.4x4', storedGame('4x4', nearTheGoal, { score: 9000 })]]);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await isHidden(page, sel('4x4', 'goal')), false);
  assert.equal(await textOf(page, sel('4x4', 'goal-tile')), '2048');
  assert.match(await textOf(page, sel('4x4', 'goal-text')), /^Goal reached: 2048, the goal tile of the 4x4 board\./);
  assert.match(await announced(page), /^Goal reached: 2048/);
  assert.equal(await focused(page), 'g-4x4-goal-keep', 'Keep going is the default');
  assert.ok(await inView(page, sel('4x4', 'goal-keep')));
  await page.screenshot({ path: path.join(artefacts, 'goal-390x844.png') });
  // Any move key goes on, and is played.
  const before = await logged(page);
  await page.keyboard.press('ArrowDown');
  assert.equal(await isHidden(page, sel('4x4', 'goal')), true);
  assert.equal(await logged(page), before + 1);
  // Undone past the goal and made again, it is no news; nor in the game taken up again.
  await page.keyboard.press('u');
  await page.keyboard.press('u');
  assert.deepEqual((await cellsOf(page, '4x4')).slice(0, 2), [1024, 1024]);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await isHidden(page, sel('4x4', 'goal')), true, 'after undo');
  assert.doesNotMatch(await announced(page), /Goal/);
  await page.keyboard.press('u');
  await reload(page);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await isHidden(page, sel('4x4', 'goal')), true, 'in the game taken up');
  // A stored game that holds the goal tile already: a second one is no news either.
  await withStored(page, [['quon.game.4x4', storedGame('4x4', nearTheGoal.with(15, 2048), { score: 30000 })]]);
  await page.keyboard.press('ArrowLeft');
  assert.equal(await isHidden(page, sel('4x4', 'goal')), true, 'a game that held it');
  // Enter presses Keep going; Escape keeps going too.
  for (const key of ['Enter', 'Escape']) {
    await withStored(page, [['quon.game.4x4', storedGame('4x4', nearTheGoal, { score: 9000 })]]);
    await page.keyboard.press('ArrowLeft');
    assert.equal(await isHidden(page, sel('4x4', 'goal')), false, key);
    await page.keyboard.press(key);
    assert.equal(await isHidden(page, sel('4x4', 'goal')), true, key);
    assert.equal(await focused(page), 'g-4x4-board', key);
    assert.equal(await cellsOf(page, '4x4').then((c) => c[0]), 2048, key);
  }
  // New game: the game has moves, so the page asks; kept, the game goes on as it was.
  await withStored(page, [['quon.game.4x4', storedGame('4x4', nearTheGoal, { score: 9000 })]]);
  await page.keyboard.press('ArrowLeft');
  const won = await cellsOf(page, '4x4');
  await page.click(sel('4x4', 'goal-new'));
  assert.equal(await isHidden(page, sel('4x4', 'goal')), true);
  assert.equal(await isHidden(page, sel('4x4', 'ask')), false);
  await page.click(sel('4x4', 'ask-no'));
  assert.deepEqual(await cellsOf(page, '4x4'), won);
  // Made by autoplay (every move here makes it): a word on the message line, and play goes on
  // with no panel over the board.
  const block = [1024, 1024, 0, 0, 1024, 1024, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4];
  await withStored(page, [['quon.game.4x4', storedGame('4x4', block, { score: 40000 })]]);
  await page.select(sel('4x4', 'speed'), '600');
  await page.click(sel('4x4', 'auto'));
  await page.waitForFunction(() => window.quonLog.length > 0);
  assert.equal(await announced(page), 'Goal reached: 2048, the goal tile of the 4x4 board.');
  assert.equal(await isHidden(page, sel('4x4', 'goal')), true, 'autoplay');
  await page.click(sel('4x4', 'auto'));
  await finish(page);
});

test('game over offers in one panel undo, a new game, the statistics and a text to share', async () => {
  const page = await openSharing('', { viewport: phone });
  const cells = [0, ...stuckSquare.slice(1)];
  await withStored(page, [['quon.game.4x4', storedGame('4x4', cells, { score: 500 })]]);
  const endByMagic = async () => {
    await page.keyboard.press('m');
    await page.click(sel('4x4', 'cell-0'));
    await page.select(sel('4x4', 'magic-value'), '2');
    await page.click(sel('4x4', 'confirm'));
  };
  await endByMagic();
  assert.equal(await isHidden(page, sel('4x4', 'over')), false);
  const offered = await page.$$eval(`${sel('4x4', 'over')} button`, (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(offered, ['New game', 'Undo', 'Statistics', 'Share']);
  assert.ok(await inView(page, sel('4x4', 'over')), 'the panel in view');
  // Share: the core's text, copied, and given to the share sheet.
  await page.click(sel('4x4', 'over-share'));
  await page.waitForFunction(() => window.sheet !== undefined);
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, await textOf(page, sel('4x4', 'shared-picture')));
  assert.equal(await page.evaluate(() => window.sheet.text), copied);
  assert.equal(await textOf(page, sel('4x4', 'shared-text')), 'Copied to the clipboard:');
  const lines = copied.split('\n');
  assert.deepEqual(lines.slice(0, 2), ['Quon 4x4, seed 9', '500 points, best tile 8, 0 moves, no help']);
  assert.equal(lines.length, 7, copied);
  assert.ok(lines.slice(2, 6).every((line) => /^( +([.\d]+k?))+$/.test(line)), copied);
  const [text, panel] = await Promise.all(['shared-picture', 'over'].map((part) =>
    page.$eval(sel('4x4', part), (e) => e.getBoundingClientRect().right)));
  assert.ok(text <= panel, `the text ends at ${text} px, its panel at ${panel} px`);
  await page.screenshot({ path: path.join(artefacts, 'game-over-390x844.png') });
  // Undo: the last action taken back, and the game goes on.
  await page.click(sel('4x4', 'over-undo'));
  assert.equal(await isHidden(page, sel('4x4', 'over')), true);
  assert.deepEqual(await cellsOf(page, '4x4'), cells);
  await endByMagic();
  // Statistics: the game counted once, the panel brought into view.
  await page.click(sel('4x4', 'over-statistics'));
  assert.equal(await focused(page), 'statistics-title');
  assert.ok(await inView(page, '#statistics-title'));
  assert.equal((await figures(page))['Games finished'], 1);
  // New game: a finished game is not in progress, so nothing is asked.
  await page.click(sel('4x4', 'over-new'));
  assert.equal(await isHidden(page, sel('4x4', 'ask')), true);
  assert.equal(await numberOf(page, '4x4', 'score'), 0);
  await finish(page);
});

test('New game and Daily ask before they throw away a game in progress, and keep it unless told', async () => {
  const page = await open('?seed=3');
  assert.equal(await textOf(page, sel('4x4', 'which')), 'Seed 3');
  // Nothing played: a new game at once.
  await page.click(sel('4x4', 'new'));
  assert.equal(await isHidden(page, sel('4x4', 'ask')), true);
  assert.notEqual(await textOf(page, sel('4x4', 'which')), 'Seed 3');
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown']) await page.keyboard.press(key);
  const played = await cellsOf(page, '4x4');
  const score = await numberOf(page, '4x4', 'score');
  // Each row: how the question is answered "keep playing".
  const keeps = [
    ['Keep playing', () => page.click(sel('4x4', 'ask-no'))],
    ['Escape', () => page.keyboard.press('Escape')],
  ];
  for (const [how, keep] of keeps) {
    await page.click(sel('4x4', 'new'));
    assert.equal(await isHidden(page, sel('4x4', 'ask')), false, how);
    assert.equal(await textOf(page, sel('4x4', 'ask-text')),
      `Start a new game? This game (score ${score}) ends here, unfinished, and is not counted.`, how);
    assert.equal(await focused(page), 'g-4x4-ask-no', `${how}: keeping is the default`);
    await keep();
    assert.equal(await isHidden(page, sel('4x4', 'ask')), true, how);
    assert.deepEqual(await cellsOf(page, '4x4'), played, how);
    assert.equal(await announced(page), 'Playing on.', how);
    assert.equal(await focused(page), 'g-4x4-board', how);
  }
  // Escape with nothing to answer is no news.
  await page.keyboard.press('Escape');
  assert.equal(await announced(page), 'Playing on.');
  // A move key plays on.
  await page.click(sel('4x4', 'new'));
  const from = await logged(page);
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown']) await page.keyboard.press(key);
  assert.equal(await isHidden(page, sel('4x4', 'ask')), true);
  assert.ok(await logged(page) > from);
  // Daily asks the same, and once told, starts the day's game: the terminal's game of that day.
  await page.click(sel('4x4', 'daily'));
  assert.match(await textOf(page, sel('4x4', 'ask-text')), /^Start today\u2019s daily game\?/);
  await page.click(sel('4x4', 'ask-yes'));
  assert.equal(await textOf(page, sel('4x4', 'which')), `Daily game of ${today()}`);
  assert.deepEqual(await cellsOf(page, '4x4'), nativeBoards('4x4', today())[0].cells);
  assert.equal(await numberOf(page, '4x4', 'score'), 0);
  // Moves that scored nothing are play to lose all the same.
  await withStored(page, [['quon.game.4x4', storedGame('4x4', Array(16).fill(0).with(3, 2))]]);
  await page.keyboard.press('ArrowLeft');
  await page.click(sel('4x4', 'new'));
  assert.equal(await isHidden(page, sel('4x4', 'ask')), false, 'moves without points');
  await finish(page);
});

test('Statistics: the figures of the games played, the ten best with their help, and those without help', async () => {
  const page = await openSharing('');
  // Each game starts from a stored board, keeping the statistics the page kept so far.
  const playFrom = async (cells, options, play) => {
    await page.evaluate(() => dispatchEvent(new Event('pagehide')));
    const kept = await page.evaluate(() => localStorage.getItem('quon.stats.4x4'));
    await withStored(page, [['quon.game.4x4', storedGame('4x4', cells, options)], ...(kept ? [['quon.stats.4x4', kept]] : [])]);
    await play();
    assert.equal(await isHidden(page, sel('4x4', 'over')), false);
  };
  const magicOn = async (cell) => {
    await page.keyboard.press('m');
    await page.click(sel('4x4', `cell-${cell}`));
    await page.select(sel('4x4', 'magic-value'), '2');
    await page.click(sel('4x4', 'confirm'));
  };
  // Won (the goal tile stands on the board) and without help: filled by magic.
  await playFrom([0, ...stuckSquare.slice(1)].with(5, 2048), { score: 20000 }, () => magicOn(0));
  // With a hint, then one move that leaves no move (the spawn, a 2 or a 4, beside an 8 and a 64).
  const oneMoveLeft = [0, 16, 32, 8, 2, 4, 2, 64, 4, 2, 4, 2, 2, 4, 2, 4];
  await playFrom(oneMoveLeft, { score: 500 }, async () => {
    await page.keyboard.press('?');
    await page.waitForFunction(() => /^Hint/.test(document.querySelector('.game:not([hidden]) .announce').textContent));
    await page.keyboard.press('ArrowLeft');
  });
  // With an undo: a bomb taken back, then filled by magic.
  await playFrom([0, ...stuckSquare.slice(1)], { score: 700 }, async () => {
    await page.keyboard.press('b');
    await page.click(sel('4x4', 'cell-15'));
    await page.click(sel('4x4', 'confirm'));
    await page.keyboard.press('u');
    await magicOn(0);
  });
  assert.deepEqual(await figures(page), {
    'Games finished': 3, 'Games won': 1, 'Best score': 20000, 'Best tile': 2048, 'Average score': 7066,
    'Moves in all': 1, 'Current run of won games': 0, 'Longest run of won games': 1, 'Days played': 0,
  });
  assert.match(await textOf(page, '#statistics-body'), /^Your games on the 4x4 board/);
  const listed = await bestListed(page);
  assert.equal(listed.length, 3);
  for (const [k, pattern] of [/^20000 .* best tile 2048 no help Watch Share$/, /^700 .* best tile 8 1 undo Watch Share$/,
    /^500 .* best tile 64 1 hint Watch Share$/].entries()) {
    assert.match(listed[k], pattern);
  }
  assert.equal(await page.$('#figures-computer'), null, 'no game of the computer\'s');
  // The ten best without help.
  await page.click('#statistics-clean');
  assert.match(await textOf(page, '#statistics-body'), /Ten best games without help/);
  assert.deepEqual((await bestListed(page)).map((text) => text.split(' ')[0]), ['20000']);
  await page.click('#statistics-clean');
  // A listed game shared: its text, with its help in words; until then no shared text is shown.
  assert.equal(await isHidden(page, '#statistics-shared'), true);
  await page.click('#top-player li:nth-child(2) button.share');
  await page.waitForFunction(() => window.sheet !== undefined);
  assert.equal(await isHidden(page, '#statistics-shared'), false);
  assert.match(await textOf(page, '#statistics-shared-picture'), /^Quon 4x4, seed 9\n700 points, best tile 8, 0 moves, 1 undo\n/);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await textOf(page, '#statistics-shared-picture'));
  await page.screenshot({ path: path.join(artefacts, 'statistics-800x900.png'), fullPage: true });
  // Kept across a reload, counted once.
  await reload(page);
  assert.equal((await figures(page))['Games finished'], 3);
  await finish(page);
});

test('the daily game: the terminal\'s game of the day, counted among the days played, shared as the terminal shares it', async () => {
  const day = '2025-06-01';
  const terminal = nativeFinish('4x4', day);
  const page = await openSharing('');
  // The terminal's record of the day's game, one move before its end, taken up and finished here.
  await withStored(page, [['quon.game.4x4', storedRecord(terminal.record)]]);
  assert.equal(await textOf(page, sel('4x4', 'which')), `Daily game of ${day}`);
  await page.keyboard.press(['a', 'd', 'w', 's'][terminal.last]);
  assert.equal(await isHidden(page, sel('4x4', 'over')), false);
  assert.deepEqual(await cellsOf(page, '4x4'), terminal.end.cells);
  assert.equal(await numberOf(page, '4x4', 'score'), terminal.end.score);
  assert.equal((await figures(page))['Days played'], 1);
  assert.match((await bestListed(page))[0], new RegExp(`daily game of ${day}`));
  await page.click(sel('4x4', 'over-share'));
  await page.waitForFunction(() => window.sheet !== undefined);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), terminal.shared);
  // ?daily=D opens the day's game; a day that is no date is said, and a game begins all the same.
  await withStored(page, [], `?daily=${day}`);
  assert.deepEqual(await cellsOf(page, '4x4'), nativeBoards('4x4', day)[0].cells);
  await withStored(page, [], '?daily=2025-02-30');
  assert.match(await textOf(page, '#note'), /the daily game of "2025-02-30", which is no date/);
  assert.match(await textOf(page, sel('4x4', 'which')), /^Seed \d+$/);
  await withStored(page, [], '?daily=June 1');
  assert.match(await textOf(page, '#note'), /the daily game of "June 1", which is no date/);
  // The first day a record keeps is a day; one before it is no date either, as at the terminal.
  await withStored(page, [], '?daily=1970-01-01');
  assert.equal(await textOf(page, sel('4x4', 'which')), 'Daily game of 1970-01-01');
  await withStored(page, [], '?daily=1969-12-31');
  assert.match(await textOf(page, '#note'), /the daily game of "1969-12-31", which is no date/);
  assert.match(await textOf(page, sel('4x4', 'which')), /^Seed \d+$/);
  assert.ok((await cellsOf(page, '4x4')).filter((v) => v > 0).length >= 2);
  // So is a board the page does not have.
  await withStored(page, [], '?board=9x9');
  assert.match(await textOf(page, '#note'), /the board "9x9", which is none of the page's: here is the 4x4 board/);
  await finish(page);
});

test('?daily=D keeps a game in progress of another day until the player chooses', async () => {
  const page = await open('?daily=2025-06-01');
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight']) await page.keyboard.press(key);
  const played = await cellsOf(page, '4x4');
  await page.goto(address('?daily=2025-06-02'));
  await page.waitForSelector('html[data-ready]');
  assert.equal(await isHidden(page, '#seed-offer'), false);
  assert.match(await textOf(page, '#seed-offer-text'), /starts the daily game of 2025-06-02 on the 4x4 board/);
  assert.deepEqual(await cellsOf(page, '4x4'), played);
  await page.click('#seed-offer-play');
  assert.equal(await textOf(page, sel('4x4', 'which')), 'Daily game of 2025-06-02');
  assert.deepEqual(await cellsOf(page, '4x4'), nativeBoards('4x4', '2025-06-02')[0].cells);
  await finish(page);
});

checkNatively();
