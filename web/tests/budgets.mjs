// Measures the page's budgets in headless Chromium and prints them; a measurement, not a test
// (times on a shared machine vary, so nothing here fails on a time).
//   size: WebAssembly and JavaScript the page loads, gzipped (budget 250 KB)
//   first board: navigation start to the first board drawn (budget 300 ms)
//   key to board: a key's handler to the board updated, in the same task (within one frame)
//   hint: the engine's hint as the page calls it (budget 150 ms)
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { serve, launch, buildDir } from './support.mjs';

const gz = (file) => gzipSync(readFileSync(path.join(buildDir, file)), { level: 9 }).length;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const ms = (x) => `${x.toFixed(1)} ms`;

const code = ['quon.wasm', 'quon.js', 'app.js', 'quon_engine.wasm', 'quon_engine.js', 'engine_worker.js'];
const sizes = Object.fromEntries([...code, 'style.css', 'index.html'].map((f) => [f, gz(f)]));
const loaded = code.reduce((sum, f) => sum + sizes[f], 0);
console.log(`size: ${(loaded / 1024).toFixed(1)} KB gzipped of 250 KB (${code.map((f) => `${f} ${sizes[f]} B`).join(', ')}; ` +
  `besides, style.css ${sizes['style.css']} B, index.html ${sizes['index.html']} B)`);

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
      first: window.quonStats.firstBoardMs,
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
  await page.goto(`${server.origin}/?seed=1`);
  await page.waitForSelector('html[data-ready]');
  for (let i = 0; i < 200; ++i) {
    await page.keyboard.press(['ArrowLeft', 'ArrowDown', 'ArrowRight', 'ArrowDown'][i % 4]);
    if (i % 10 === 0) {
      const asked = await page.evaluate(() => window.quonStats.hintMs.length);
      await page.keyboard.press('h');
      await page.waitForFunction((n) => window.quonStats.hintMs.length > n, {}, asked);
    }
    if (await page.$eval('#square-over', (e) => !e.hidden)) await page.click('#square-over-new');
  }
  const stats = await page.evaluate(() => window.quonStats);
  console.log(`key to board: median ${ms(median(stats.keyToBoardMs))}, max ` +
    `${ms(max(stats.keyToBoardMs))} over ${stats.keyToBoardMs.length} keys (one frame: 16.7 ms)`);
  console.log(`hint, asked to shown (searched in the worker): median ${ms(median(stats.hintMs))}, max ${ms(max(stats.hintMs))} over ` +
    `${stats.hintMs.length} hints (budget 150 ms)`);
  await context.close();
} finally {
  await chromium.close();
  server.close();
}
