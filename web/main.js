// Start-up: the core first, then each board resumed from storage or begun anew, then the
// controls, then the computer player's worker in the background.
import { note } from './dom.js';
import { loadCore } from './core.js';
import { renderBestGames } from './board.js';
import { makeGame, resume, startNew, keepAll } from './game.js';
import { pickCell } from './pick.js';
import { listen, showTab } from './input.js';
import { startEngine } from './engine_client.js';
import { storeWhenLeaving } from './storage.js';

// A seed from the address: a whole number from 0 to 4294967295, or nothing.
function seedInAddress() {
  const text = new URLSearchParams(location.search).get('seed');
  if (text === null || !/^\d{1,10}$/.test(text)) return null;
  const n = Number(text);
  return n <= 0xffffffff ? n : null;
}

function randomSeed() {
  const one = new Uint32Array(1);
  crypto.getRandomValues(one);
  return one[0];
}

async function begin() {
  performance.mark('app-start');
  try {
    await loadCore();
  } catch {
    note('The game could not start in this browser (it needs WebAssembly).');
    return;
  }
  performance.mark('core-ready');
  const fixedSeed = seedInAddress();
  for (const kind of ['square', 'hex']) {
    const game = makeGame(kind, pickCell);
    if (!resume(game, fixedSeed)) startNew(game, fixedSeed ?? randomSeed());
  }
  renderBestGames();
  listen(randomSeed);
  storeWhenLeaving(keepAll);
  showTab(location.hash === '#hex' ? 'hex' : 'square');
  performance.mark('first-board');
  setTimeout(startEngine, 0);
  document.documentElement.dataset.ready = 'true';
}

begin();
