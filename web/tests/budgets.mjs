// Measures the page's budgets in headless Chromium and prints them; a measurement, not a test
// (times on a shared machine vary, so nothing here fails on a time).
//   size: WebAssembly and JavaScript the page may load, gzipped (budget 250 KB)
//   first board: navigation start to the first board drawn (budget 300 ms)
//   key to board: a key's handler to the board updated, in the same task (within one frame)
//   hint: the computer player's hint as the page calls it (budget 150 ms), on the 4x4 board and
//     on every board of the table
//   autoplay: each decision's time in the worker, by the depth the board chose
import { serve, launch, codeSizes } from './support.mjs';
import { nodeCore } from './pages.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const ms = (x) => `${x.toFixed(1)} ms`;

const sizes = codeSizes();
const loaded = sizes.reduce((sum, [, size]) => sum + size, 0);
console.log(`size: ${(loaded / 1024).toFixed(1)} KB gzipped of 250 KB (${sizes.map(([f, size]) => `${f} ${size} B`).join(', ')})`);

// Injected before the page's scripts: times from a key's press to the move drawn (the page tells
// an observer after drawing, in the same task) and from a hint asked to its answer announced.
function timeThePage() {
  window.timings = { keyToBoard: [], hint: [], worker: [] };
  // Each question to the computer player's worker, posted to answered, with the depth that chose.
  const Page = window.Worker;
  window.Worker = class Timed extends Page {
    constructor(...args) {
      super(...args);
      this.asked = new Map();
      this.addEventListener('message', (event) => {
        const asked = this.asked.get(event.data.id);
        if (asked) {
          window.timings.worker.push({ ask: asked.ask, ms: performance.now() - asked.at, depth: event.data.answer.depth });
        }
      });
    }

    postMessage(message) {
      this.asked.set(message.id, { ask: message.ask, at: performance.now() });
      super.postMessage(message);
    }
  };
  let pressed = null;
  let hintAsked = null;
  addEventListener('keydown', (event) => {
    pressed = performance.now();
    if (event.key === '?') hintAsked = pressed;
  }, { capture: true });
  window.quonObserver = {
    moved: () => {
      if (pressed !== null) window.timings.keyToBoard.push(performance.now() - pressed);
      pressed = null;
    },
  };
  addEventListener('DOMContentLoaded', () => {
    // Each board's message line, wherever the page makes its panel.
    const watcher = new MutationObserver((changes) => {
      const line = changes.map((c) => (c.target.nodeType === Node.TEXT_NODE ? c.target.parentElement : c.target))
        .find((e) => e?.classList?.contains('announce'));
      if (line && hintAsked !== null && /^(Hint|No move|The computer)/.test(line.textContent)) {
        window.timings.hint.push(performance.now() - hintAsked);
        hintAsked = null;
      }
    });
    watcher.observe(document.body, { childList: true, characterData: true, subtree: true });
  });
}

const server = await serve();
const chromium = await launch();
try {
  const firsts = [];
  for (let run = 0; run < 12; ++run) {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`${server.origin}/?seed=${run}`);
    await page.waitForSelector('html[data-ready]');
    firsts.push(await page.evaluate(() => ({
      first: performance.getEntriesByName('first-board')[0].startTime,
      scripts: performance.getEntriesByName('app-start')[0].startTime,
      core: performance.getEntriesByName('core-ready')[0].startTime,
    })));
    await context.close();
  }
  // The first is the browser's very first page: a cold start of everything, reported apart.
  const warm = firsts.slice(1);
  const field = (name) => warm.map((f) => f[name]);
  console.log(`first board: cold ${ms(firsts[0].first)}; then median ${ms(median(field('first')))}, ` +
    `max ${ms(max(field('first')))} over ${warm.length} fresh contexts (budget 300 ms); of which ` +
    `page and scripts loaded at ${ms(median(field('scripts')))}, core ready at ` +
    `${ms(median(field('core')))} (medians)`);

  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(timeThePage);
  await page.goto(`${server.origin}/?seed=1`);
  await page.waitForSelector('html[data-ready]');
  for (let i = 0; i < 200; ++i) {
    await page.keyboard.press(['ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowDown'][i % 4]);
    if (i % 10 === 0) {
      const asked = await page.evaluate(() => window.timings.hint.length);
      await page.keyboard.press('?');
      await page.waitForFunction((n) => window.timings.hint.length > n, {}, asked);
    }
    if (await page.$eval('#g-4x4-over', (e) => !e.hidden)) await page.click('#g-4x4-over-new');
  }
  const timings = await page.evaluate(() => window.timings);
  console.log(`key to board: median ${ms(median(timings.keyToBoard))}, max ` +
    `${ms(max(timings.keyToBoard))} over ${timings.keyToBoard.length} moves (one frame: 16.7 ms)`);
  console.log(`hint, asked to shown (searched in the worker): median ${ms(median(timings.hint))}, max ${ms(max(timings.hint))} over ` +
    `${timings.hint.length} hints (budget 150 ms)`);
  await context.close();

  // The hint on every board of the table, each from a game a few moves in: asked to shown.
  const perBoard = [];
  for (const board of Object.keys((await nodeCore()).shapes)) {
    const hinted = await chromium.browser.createBrowserContext();
    const asking = await hinted.newPage();
    await asking.evaluateOnNewDocument(timeThePage);
    await asking.goto(`${server.origin}/?seed=7&board=${board}`);
    await asking.waitForSelector('html[data-ready]');
    for (let i = 0; i < 12; ++i) {
      const keys = await asking.$eval(`#g-${board}-keys-text`, (e) => [...e.textContent.matchAll(/(\S) (?:left|right|up|down)\b/g)].map((m) => m[1].toLowerCase()));
      await asking.keyboard.press(keys[i % keys.length]);
      const asked = await asking.evaluate(() => window.timings.hint.length);
      await asking.keyboard.press('?');
      await asking.waitForFunction((n) => window.timings.hint.length > n, {}, asked);
    }
    const { hint } = await asking.evaluate(() => window.timings);
    perBoard.push(`${board} median ${ms(median(hint))}, max ${ms(max(hint))}`);
    await hinted.close();
  }
  console.log(`hint on each board, over 12 hints each (budget 150 ms): ${perBoard.join('; ')}`);

  // Autoplay flat out for a minute from a new game on each board: each decision, posted to the
  // worker to its answer, at the default strength (the depth follows the board, as at the
  // terminal).
  for (const board of ['4x4', 'hexagon']) {
    const auto = await chromium.browser.createBrowserContext();
    const played = await auto.newPage();
    await played.evaluateOnNewDocument(timeThePage);
    await played.goto(`${server.origin}/?seed=99&board=${board}`);
    await played.waitForSelector('html[data-ready]');
    await played.select(`#g-${board}-speed`, '0');
    await played.click(`#g-${board}-auto`);
    await new Promise((resolve) => setTimeout(resolve, 60_000));
    await played.click(`#g-${board}-auto`);
    const asked = (await played.evaluate(() => window.timings.worker)).filter((t) => t.ask === 'decide');
    const byDepth = {};
    for (const t of asked) (byDepth[t.depth] ??= []).push(t.ms);
    console.log(`${board} autoplay decisions in the worker: median ${ms(median(asked.map((t) => t.ms)))}, max ` +
      `${ms(max(asked.map((t) => t.ms)))} over ${asked.length} moves in 60 s (score ` +
      `${await played.$eval(`#g-${board}-score`, (e) => e.value)}); by depth: ` +
      Object.entries(byDepth).map(([depth, times]) => `${depth}: ${times.length} moves, median ${ms(median(times))}`).join('; '));
    await auto.close();
  }
} finally {
  await chromium.close();
  server.close();
}
