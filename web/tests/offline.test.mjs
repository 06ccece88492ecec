// The page as an app: its manifest and icons, one visit that leaves it playable with the network
// gone (every board and the engine's hint), and a new build that replaces the old one's cache.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve, launch, buildDir } from './support.mjs';

let chromium;

before(async () => {
  chromium = await launch();
});

after(async () => {
  await chromium?.close();
});

const cellsOf = (page, board) => page.$$eval(`#g-${board}-board [role=gridcell]`,
  (cells) => cells.map((c) => Number(c.textContent) || 0));

// A page in a context of its own (its own service workers and caches); page errors are kept for
// the test to check.
async function open(origin, context) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(`${origin}/?seed=5`);
  await page.waitForSelector('html[data-ready]');
  return page;
}

const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null);

// Presses the keys in turn until one changes the board; says whether one did.
async function moves(page, board, keys) {
  const before = await cellsOf(page, board);
  for (const key of keys) {
    await page.keyboard.press(key);
    if (JSON.stringify(await cellsOf(page, board)) !== JSON.stringify(before)) return true;
  }
  return false;
}

test('the page installs as an app (manifest, icons, favicon) and, its cache cleared, loads from the network', async () => {
  const server = await serve();
  const context = await chromium.browser.createBrowserContext();
  try {
    const page = await open(server.origin, context);
    const found = await page.evaluate(async () => {
      const href = document.querySelector('link[rel=manifest]').href;
      const manifest = await (await fetch(href)).json();
      const size = (src) => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}`);
        image.onerror = () => resolve('unreadable');
        image.src = new URL(src, href).href;
      });
      const icons = [];
      for (const icon of manifest.icons) icons.push({ ...icon, loaded: await size(icon.src) });
      const favicon = document.querySelector('link[rel=icon]').href;
      return { manifest, icons, favicon: await size(favicon) };
    });
    const { manifest, icons } = found;
    assert.equal(manifest.name, 'Quon');
    assert.equal(manifest.display, 'standalone');
    // Relative, so that the page works from whatever folder serves it.
    assert.equal(manifest.start_url, './');
    assert.equal(manifest.scope, './');
    assert.ok(icons.some((icon) => icon.purpose === 'maskable'));
    assert.ok(icons.some((icon) => icon.sizes === '512x512' && icon.purpose === undefined));
    for (const icon of icons) {
      assert.notEqual(icon.loaded, 'unreadable', icon.src);
      if (icon.sizes !== 'any') assert.equal(icon.loaded, icon.sizes, icon.src);
    }
    assert.notEqual(found.favicon, 'unreadable');

    // As Chromium judges an app it can install (but for the test's own private window).
    await controlled(page);
    const devtools = await page.createCDPSession();
    assert.deepEqual((await devtools.send('Page.getAppManifest')).errors, []);
    const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);

    // Its cache cleared under the service worker (as a browser may when short of space), the
    // page still loads, from the network.
    await page.evaluate(async () => {
      for (const name of await caches.keys()) await caches.delete(name);
    });
    await page.reload();
    await page.waitForSelector('html[data-ready]');
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
    server.close();
  }
});

test('after one visit the page loads and plays with the network gone: every board, and a hint', async () => {
  const server = await serve();
  const context = await chromium.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    await page.goto(`${server.origin}/?seed=5`);
    await page.waitForSelector('html[data-ready]');
    await controlled(page);
    assert.deepEqual(requested.filter((url) => !url.startsWith(`${server.origin}/`)), [],
      'requests outside the page\'s origin');

    // The engine was never asked for on this visit: it must have been kept at install.
    server.close();
    await page.setOfflineMode(true);
    const fromNetwork = [];
    const failed = [];
    page.on('response', (response) => {
      if (!response.fromServiceWorker()) fromNetwork.push(response.url());
    });
    page.on('requestfailed', (request) => failed.push(request.url()));
    await page.reload();
    await page.waitForSelector('html[data-ready]');
    assert.deepEqual(fromNetwork, []);
    assert.deepEqual(failed, []);

    assert.ok(await moves(page, '4x4', ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']),
      'no key moved the 4x4 board');
    await page.click('#g-4x4-hint-button');
    await page.waitForFunction(() => document.querySelector('.game:not([hidden]) .announce').textContent.startsWith('Hint'));
    assert.match(await page.$eval('.game:not([hidden]) .announce', (e) => e.textContent), /^Hint: (left|right|up|down)\.$/);

    // Every other board, made as it is first shown, offline too.
    for (const tab of await page.$$eval('[role=tab]', (tabs) => tabs.map((t) => t.id))) {
      await page.click(`#${tab}`);
      const board = await page.$eval('.game:not([hidden])', (e) => e.dataset.board);
      assert.ok(await moves(page, board, ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'a', 'd', 'w', 'e', 'z', 'x']),
        `no key moved the ${board} board`);
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
    server.close();
  }
});

// The build's own step that writes the service worker, run over a copy of the page.
const listFile = path.join(buildDir, 'web', 'offline_files.txt');
const pageFiles = () => readFileSync(listFile, 'utf8').split('\n').filter(Boolean);
function writeServiceWorker(dir) {
  execFileSync('cmake', [`-DPAGE_DIR=${dir}`, `-DFILES=${listFile}`,
    `-DTEMPLATE=${new URL('../service_worker.js', import.meta.url).pathname}`,
    `-DOUTPUT=${path.join(dir, 'service_worker.js')}`,
    '-P', new URL('../offline_version.cmake', import.meta.url).pathname]);
  return readFileSync(path.join(dir, 'service_worker.js'), 'utf8').match(/const version = '([0-9a-f]{16})'/)[1];
}

test('a new build gets a new version, takes over once no tab runs the old one, and deletes the old cache', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'quon-page-'));
  for (const file of [...pageFiles(), 'service_worker.js']) copyFileSync(path.join(buildDir, file), path.join(dir, file));
  const server = await serve(dir);
  const context = await chromium.browser.createBrowserContext();
  const cacheNames = (page) => page.evaluate(() => caches.keys());
  const style = (page) => page.evaluate(async () => (await fetch('style.css')).text());
  try {
    const built = readFileSync(path.join(dir, 'service_worker.js'), 'utf8');
    const first = writeServiceWorker(dir);
    assert.equal(readFileSync(path.join(dir, 'service_worker.js'), 'utf8'), built, 'the same files, the same script');

    const old = await open(server.origin, context);
    await controlled(old);
    assert.deepEqual(await cacheNames(old), [`quon-${first}`]);

    appendFileSync(path.join(dir, 'style.css'), '\n/* the second build */\n');
    const second = writeServiceWorker(dir);
    assert.notEqual(second, first);

    // The browser installs the new version beside the old, which goes on serving its own files.
    await old.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await old.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null);
    assert.deepEqual((await cacheNames(old)).sort(), [`quon-${first}`, `quon-${second}`].sort());
    assert.ok(!(await style(old)).includes('the second build'));
    await old.close();

    // Once the old page is gone the new version activates; a page opened before that still ran
    // the old one, so look again until the new one serves.
    let page;
    for (let attempt = 0; attempt < 20; ++attempt) {
      page = await open(server.origin, context);
      if ((await style(page)).includes('the second build')) break;
      await page.close();
      page = null;
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    assert.ok(page, 'the new version never took over');
    assert.deepEqual(await cacheNames(page), [`quon-${second}`]);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
    server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
