// What the page's tests share: a static server on 127.0.0.1 over the build folder (QUON_WEB_DIR,
// else build-web/) that lives only as long as the tests, and a headless Chromium from the
// system's package.
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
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

// Serves root (buildDir unless given); files outside it are never served.
export async function serve(root = buildDir) {
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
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
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
