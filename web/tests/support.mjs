// What the page's tests share: a static server on 127.0.0.1 over the build folder (QUON_WEB_DIR,
// else build-web/) that lives only as long as the tests, and a headless Chromium from the
// system's package.
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { appendFileSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

export const buildDir = path.resolve(process.env.QUON_WEB_DIR ?? new URL('../../build-web', import.meta.url).pathname);

// The WebAssembly and JavaScript the page may load (its modules, the core, the computer player,
// the workers), each with its gzipped size: the build's own list of the page's files, so that a
// file an older build left in the folder is not counted.
export function codeSizes() {
  const list = readFileSync(path.join(buildDir, 'web', 'offline_files.txt'), 'utf8').split('\n');
  return [...list, 'service_worker.js'].filter((f) => /\.(js|wasm)$/.test(f)).sort()
    .map((file) => [file, gzipSync(readFileSync(path.join(buildDir, file)), { level: 9 }).length]);
}

// Where scripts/mutate-web.sh has the tests keep the mutants their run reached (each line some ids),
// in the run with no mutant active; unset otherwise.
const coverageFile = process.env.QUON_MUTANT_COVERAGE;
const keepCoverage = (ids) => {
  if (ids) appendFileSync(coverageFile, `${ids}\n`);
};

// The mutants the tests' own process reached, through the page's modules it imports, kept as it ends.
export function keepNodeCoverage() {
  if (!coverageFile || globalThis.__quonNodeCoverage) return;
  globalThis.__quonNodeCoverage = true;
  process.on('exit', () => keepCoverage(Object.keys(globalThis.__stryker__?.mutantCoverage?.static ?? {}).join(' ')));
}

// The mutants a page and its workers reached, read before the page goes.
async function pullCoverage(pages) {
  for (const page of await pages) {
    for (const realm of [page, ...page.workers()]) {
      keepCoverage(await realm.evaluate(() => globalThis.__quonCoverage?.() ?? '').catch(() => ''));
    }
  }
}

// Every way the tests close pages reads their coverage first.
async function pullBeforeClosing(browser) {
  const contexts = Object.getPrototypeOf(browser.defaultBrowserContext());
  const closeContext = contexts.close;
  contexts.close = async function close(...rest) {
    await pullCoverage(this.pages());
    return closeContext.apply(this, rest);
  };
  const probe = await browser.newPage();
  const pages = Object.getPrototypeOf(probe);
  await probe.close();
  const closePage = pages.close;
  pages.close = async function close(...rest) {
    await pullCoverage([this]);
    return closePage.apply(this, rest);
  };
}

// Serves root (buildDir unless given); files outside it are never served.
export async function serve(root = buildDir) {
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (coverageFile && request.method === 'POST' && url.pathname === '/__coverage') {
      let ids = '';
      request.setEncoding('utf8');
      for await (const chunk of request) ids += chunk;
      keepCoverage(ids);
      response.writeHead(204).end();
      return;
    }
    const name = url.pathname === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    const file = path.resolve(root, `.${name}`);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // Never outlives a stuck test run.
  const limit = setTimeout(() => server.close(), 10 * 60 * 1000);
  limit.unref();
  server.unref();
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

export async function launch() {
  const profile = await mkdtemp(path.join(tmpdir(), 'quon-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`],
  });
  if (coverageFile) await pullBeforeClosing(browser);
  return {
    browser,
    close: async () => {
      if (coverageFile) await pullCoverage(browser.pages());
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
