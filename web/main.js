// Start-up: the core first, then each board resumed from storage or begun anew, then the
// controls, then the computer player's worker in the background.
import { $, note, announce } from './dom.js';
import { loadCore, seedOf, shapes } from './core.js';
import { renderBestGames } from './board.js';
import { makeGame, resume, startNew, keepAll } from './game.js';
import { pickCell } from './pick.js';
import { listen, showTab, interrupt } from './input.js';
import { watch } from './watch.js';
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

// The address asks for games from seed while the player has stored games of other seeds: they
// stay until the player chooses.
function offerSeed(seed, kept) {
  const titles = kept.map((game) => `${game.title} game (score ${game.view.score})`).join(' and ');
  $('seed-offer-text').textContent =
    `This address starts new games from seed ${seed}. Your ${titles} ${kept.length > 1 ? 'are' : 'is'} kept until you choose.`;
  $('seed-offer-play').textContent = `Play seed ${seed}`;
  const done = () => {
    $('seed-offer').hidden = true;
    kept[0].board.focus();
  };
  $('seed-offer-play').onclick = () => {
    for (const game of kept) {
      startNew(game, seed);
      announce(game.kind, `New game from seed ${seed}.`);
    }
    done();
  };
  $('seed-offer-keep').onclick = done;
  $('seed-offer').hidden = false;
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
  const seed = seedInAddress();
  const kept = [];
  for (const kind of Object.keys(shapes)) {
    const game = makeGame(kind, pickCell);
    if (!resume(game)) {
      startNew(game, seed ?? randomSeed());
    } else if (seed !== null && seedOf(kind) !== seed) {
      kept.push(game);
    }
  }
  renderBestGames((kind, kept) => {
    interrupt();
    showTab(kind);
    watch(kind, kept);
  });
  listen(randomSeed);
  storeWhenLeaving(keepAll);
  showTab(location.hash === '#hex' ? 'hex' : 'square');
  if (kept.length > 0) offerSeed(seed, kept);
  performance.mark('first-board');
  setTimeout(startEngine, 0);
  document.documentElement.dataset.ready = 'true';
}

begin();
