// Quon's page: drawing, input and storage. Every rule (moves, spawns, game over, power-ups,
// whether a stored game is sound) is the WebAssembly core's; this file only shows what the core
// says and keeps it in localStorage.
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const recording = params.has('record');
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');

  // A seed from the address: a whole number from 0 to 4294967295, or nothing.
  const fixedSeed = (() => {
    const text = params.get('seed');
    if (text === null || !/^\d{1,10}$/.test(text)) return null;
    const n = Number(text);
    return n <= 0xffffffff ? n : null;
  })();

  const autoplayDepth = 3;
  const hintBudgetMs = 40;
  const swipeMinimum = 24;
  const motionMs = 100;

  // Budgets the tests measure: navigation to the first board, a key's handling to the board
  // drawn (a frame has 16 ms), the engine's hint.
  const stats = { firstBoardMs: null, keyToBoardMs: [], hintMs: [] };
  window.quonStats = stats;
  const moveLog = [];
  if (recording) window.quonLog = moveLog;

  const $ = (id) => document.getElementById(id);

  // ----- storage: every read is checked; anything damaged is set aside with a quiet note -----

  const keys = {
    game: (kind) => `quon.game.${kind}`,
    best: 'quon.best',
    top: 'quon.top',
  };

  const notes = new Set();
  function note(text) {
    notes.add(text);
    const el = $('note');
    el.textContent = [...notes].join(' ');
    el.hidden = false;
  }

  function readStored(key) {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  }

  let storageWarned = false;
  function writeStored(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch {
      if (!storageWarned) {
        storageWarned = true;
        note('This browser does not keep the game: it will be gone after a reload.');
      }
    }
  }

  function parseStored(key, isSound, what) {
    const raw = readStored(key);
    if (raw === null) return undefined;
    try {
      const value = JSON.parse(raw);
      if (isSound(value)) return value;
    } catch {
      // falls through to the note
    }
    note(`The stored ${what} could not be read and was set aside.`);
    return undefined;
  }

  const isCount = (n) => Number.isSafeInteger(n) && n >= 0;
  const isInt32 = (n) => Number.isInteger(n) && n >= -0x80000000 && n <= 0x7fffffff;

  const bestScores = parseStored(keys.best,
    (v) => v && typeof v === 'object' && !Array.isArray(v) && isCount(v.square ?? 0) && isCount(v.hex ?? 0),
    'best scores') ?? {};

  const isRecord = (r) => r && typeof r === 'object' && isCount(r.score) &&
    typeof r.date === 'string' && !Number.isNaN(Date.parse(r.date));
  const topGames = parseStored(keys.top,
    (v) => v && typeof v === 'object' && !Array.isArray(v) &&
      ['square', 'hex'].every((k) => v[k] === undefined ||
        (Array.isArray(v[k]) && v[k].length <= 10 && v[k].every(isRecord))),
    'list of best games') ?? {};

  // ----- the core -----

  let core = null;
  const ioBase = () => core._quon_io() >> 2;
  const readInts = (count, from = 0) => {
    const base = ioBase() + from;
    return Array.from(core.HEAP32.subarray(base, base + count));
  };

  function randomSeed() {
    const one = new Uint32Array(1);
    crypto.getRandomValues(one);
    return one[0];
  }

  // ----- the two boards -----

  const kinds = {
    square: {
      title: 'square',
      cells: 16,
      names: ['Left', 'Right', 'Up', 'Down'],
      keys: { arrowleft: 0, a: 0, arrowright: 1, d: 1, arrowup: 2, w: 2, arrowdown: 3, s: 3 },
      // Screen angle of each direction, for swipes.
      angles: [180, 0, -90, 90],
      layout: () => {
        const rows = [];
        for (let r = 0; r < 4; ++r) {
          rows.push(Array.from({ length: 4 }, (_, c) => ({ label: `Row ${r + 1}, column ${c + 1}` })));
        }
        return rows;
      },
    },
    hex: {
      title: 'hexagon',
      cells: 19,
      names: ['Left', 'Right', 'Up-left', 'Up-right', 'Down-left', 'Down-right'],
      keys: { a: 0, d: 1, w: 2, e: 3, z: 4, x: 5 },
      angles: [180, 0, -120, -60, 120, 60],
      layout: () => [3, 4, 5, 4, 3].map((length, r) => Array.from({ length }, (_, i) => ({
        label: `Row ${r + 1}, cell ${i + 1}`,
        x: Math.abs(2 - r) + 2 * i,
        y: r,
      }))),
    },
  };

  const games = {};

  function makeGame(kind) {
    const spec = kinds[kind];
    const call = (name, ...args) => core[`_${kind}_${name}`](...args);
    const board = $(`${kind}-board`);
    const cells = [];
    for (const row of spec.layout()) {
      const rowEl = document.createElement('div');
      rowEl.setAttribute('role', 'row');
      for (const place of row) {
        const cell = document.createElement('div');
        cell.className = 'cell';
        cell.setAttribute('role', 'gridcell');
        cell.id = `${kind}-cell-${cells.length}`;
        if (place.x !== undefined) {
          cell.style.setProperty('--x', place.x);
          cell.style.setProperty('--y', place.y);
        }
        const index = cells.length;
        cell.addEventListener('click', () => pickCell(game, index));
        cell.dataset.place = place.label;
        rowEl.append(cell);
        cells.push(cell);
      }
      board.append(rowEl);
    }
    const game = {
      kind, spec, call, board, cells,
      view: null,
      bestAtStart: 0,
      recorded: false,
      animations: [],
    };
    return game;
  }

  // score, bombs, magic, over, undo steps, then the cells.
  function readView(game) {
    game.call('view');
    const v = readInts(5 + game.spec.cells);
    game.view = {
      score: v[0], bombs: v[1], magic: v[2], over: v[3] === 1, undo: v[4], cells: v.slice(5),
    };
  }

  function best(kind) {
    return bestScores[kind] ?? 0;
  }

  function save(game) {
    const length = game.call('save');
    const data = readInts(length);
    writeStored(keys.game(game.kind), JSON.stringify({
      v: 1, data, bestAtStart: game.bestAtStart, recorded: game.recorded,
    }));
    if (game.view.score > best(game.kind)) {
      bestScores[game.kind] = game.view.score;
      writeStored(keys.best, JSON.stringify(bestScores));
    }
  }

  // Resumes the stored game when there is a sound one (and, with ?seed=N, when it is that
  // seed's game); true when it did.
  function resume(game) {
    const stored = parseStored(keys.game(game.kind),
      (v) => v && typeof v === 'object' && v.v === 1 && Array.isArray(v.data) &&
        v.data.length <= 65536 && v.data.every(isInt32),
      `${game.spec.title} game`);
    if (!stored) return false;
    if (fixedSeed !== null && (stored.data[1] >>> 0) !== fixedSeed) return false;
    core.HEAP32.set(stored.data, ioBase());
    if (game.call('load', stored.data.length) !== 1) {
      note(`The stored ${game.spec.title} game could not be read and was set aside.`);
      return false;
    }
    game.bestAtStart = isCount(stored.bestAtStart) ? stored.bestAtStart : best(game.kind);
    game.recorded = stored.recorded === true;
    return true;
  }

  function startNew(game, seed) {
    stopAutoplay();
    endPick(game);
    game.call('start', seed);
    game.bestAtStart = best(game.kind);
    game.recorded = false;
    readView(game);
    render(game);
    save(game);
  }

  // ----- drawing -----

  function exponent(value) {
    return Math.round(Math.log2(value));
  }

  function finishAnimations(game) {
    for (const a of game.animations) a.finish();
    game.animations = [];
  }

  function render(game, trace) {
    finishAnimations(game);
    const { view, cells } = game;
    for (let k = 0; k < cells.length; ++k) {
      const value = view.cells[k];
      const cell = cells[k];
      cell.setAttribute('aria-label', `${cell.dataset.place}: ${value === 0 ? 'empty' : value}`);
      let tile = cell.firstElementChild;
      if (value === 0) {
        if (tile) tile.remove();
        continue;
      }
      if (!tile) {
        tile = document.createElement('span');
        tile.setAttribute('aria-hidden', 'true');
        cell.append(tile);
      }
      const digits = String(value).length;
      tile.className = `tile k${Math.min(exponent(value), 13)}${digits > 2 ? ` d${Math.min(digits, 6)}` : ''}`;
      tile.textContent = value;
    }
    const kind = game.kind;
    $(`${kind}-score`).value = view.score;
    $(`${kind}-best`).value = Math.max(best(kind), view.score);
    if (kind === 'square') {
      $('square-bombs').value = view.bombs;
      $('square-magic').value = view.magic;
      $('square-hint').hidden = true;
    }
    const over = $(`${kind}-over`);
    if (view.over) {
      const isNewBest = view.score > game.bestAtStart;
      $(`${kind}-over-text`).textContent = isNewBest
        ? `Final score ${view.score}: a new best!`
        : `Final score ${view.score}. Best so far: ${Math.max(best(kind), view.score)}.`;
    }
    over.hidden = !view.over;
    if (trace && !reducedMotion.matches) animate(game, trace);
  }

  // Tiles slide from where the core says they came from; merged tiles pop, new ones grow. A new
  // key finishes these at once (render calls finishAnimations first), so motion never delays play.
  function animate(game, trace) {
    const n = game.spec.cells;
    const { cells } = game;
    for (let k = 0; k < n; ++k) {
      const tile = cells[k].firstElementChild;
      if (!tile) continue;
      const source = trace.sources[k];
      let keyframes = null;
      if (trace.spawned[k]) {
        keyframes = [{ transform: 'scale(0.2)', opacity: 0 }, { transform: 'none', opacity: 1 }];
      } else if (source >= 0 && source !== k) {
        const dx = cells[source].offsetLeft - cells[k].offsetLeft;
        const dy = cells[source].offsetTop - cells[k].offsetTop;
        keyframes = trace.merged[k]
          ? [{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'scale(1.14)', offset: 0.7 },
            { transform: 'none' }]
          : [{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'none' }];
      } else if (trace.merged[k]) {
        keyframes = [{ transform: 'none' }, { transform: 'scale(1.14)' }, { transform: 'none' }];
      }
      if (keyframes) {
        game.animations.push(tile.animate(keyframes, { duration: motionMs, easing: 'ease-out' }));
      }
    }
  }

  function announce(text) {
    $('announce').textContent = text;
  }

  function renderTop() {
    for (const kind of ['square', 'hex']) {
      const list = $(`top-${kind}`);
      list.replaceChildren();
      const records = topGames[kind] ?? [];
      if (records.length === 0) {
        const li = document.createElement('li');
        li.className = 'empty';
        li.textContent = 'No finished games yet.';
        list.append(li);
      }
      for (const record of records) {
        const li = document.createElement('li');
        const time = document.createElement('time');
        time.dateTime = record.date;
        time.textContent = new Date(record.date).toLocaleDateString(undefined,
          { year: 'numeric', month: 'short', day: 'numeric' });
        li.append(`${record.score}`, time);
        list.append(li);
      }
    }
  }

  // ----- playing -----

  function play(game, direction, options = {}) {
    if (game.view.over) {
      if (!options.quiet) announce('Game over: start a new game to play on.');
      return false;
    }
    const before = game.view.cells;
    const gain = game.call('move', direction);
    const name = game.spec.names[direction];
    if (gain < 0) {
      if (!options.quiet) announce(`${name}: nothing moves.`);
      return false;
    }
    const n = game.spec.cells;
    const t = readInts(3 * n);
    const trace = { sources: t.slice(0, n), merged: t.slice(n, 2 * n), spawned: t.slice(2 * n) };
    readView(game);
    if (recording) {
      moveLog.push({ kind: game.kind, before, direction, after: game.view.cells, spawned: trace.spawned, gain });
    }
    render(game, options.animate === false ? null : trace);
    save(game);
    if (!options.quiet) {
      const merged = game.view.cells.filter((_, k) => trace.merged[k] === 1);
      announce(merged.length
        ? `${name}: merged ${merged.join(', ')}, ${gain} points. Score ${game.view.score}.`
        : `${name}.`);
    }
    if (game.view.over) gameOver(game);
    return true;
  }

  function gameOver(game) {
    stopAutoplay();
    if (!game.recorded) {
      game.recorded = true;
      const list = topGames[game.kind] ?? [];
      list.push({ score: game.view.score, date: new Date().toISOString() });
      list.sort((p, q) => q.score - p.score);
      topGames[game.kind] = list.slice(0, 10);
      writeStored(keys.top, JSON.stringify(topGames));
      save(game);
      renderTop();
    }
    const isNewBest = game.view.score > game.bestAtStart;
    announce(`Game over. Final score ${game.view.score}${isNewBest ? ', a new best' : ''}.`);
    $(`${game.kind}-over-new`).focus();
  }

  function undo(game) {
    stopAutoplay();
    endPick(game);
    if (game.call('undo') !== 1) {
      announce('Nothing to undo.');
      return;
    }
    readView(game);
    render(game);
    save(game);
    announce(`Undone. Score ${game.view.score}.`);
  }

  // ----- the computer player, in a worker so that no search holds up a key -----

  let engineWorker = null;
  let engineFailed = false;
  let engineAsked = 0;
  const engineWaiting = new Map();

  function engineLost() {
    engineFailed = true;
    engineWorker = null;
    for (const resolve of engineWaiting.values()) resolve(null);
    engineWaiting.clear();
    note('The computer player could not start in this browser: no hints or autoplay.');
  }

  // Started once the first board is drawn, or at the first question, whichever comes first.
  function startEngineWorker() {
    if (engineWorker || engineFailed) return;
    try {
      engineWorker = new Worker('engine_worker.js');
    } catch {
      engineLost();
      return;
    }
    engineWorker.onmessage = (event) => {
      const resolve = engineWaiting.get(event.data.id);
      engineWaiting.delete(event.data.id);
      if (resolve) resolve(event.data.answer);
    };
    engineWorker.onerror = engineLost;
  }

  // The engine's direction for the cells (-1 no move, -2 unreadable), or null without an engine.
  function askEngine(ask, value, cells) {
    startEngineWorker();
    if (!engineWorker) return Promise.resolve(null);
    return new Promise((resolve) => {
      engineAsked += 1;
      engineWaiting.set(engineAsked, resolve);
      engineWorker.postMessage({ id: engineAsked, cells, ask, value });
    });
  }

  const arrows = ['\u2190', '\u2192', '\u2191', '\u2193'];

  // A hint that comes back after the board has changed is dropped.
  async function hint(game) {
    const cells = game.view.cells;
    const started = performance.now();
    const answer = await askEngine('hint', hintBudgetMs, cells);
    stats.hintMs.push(performance.now() - started);
    if (answer === null || game.view.cells !== cells) return;
    const arrow = $('square-hint');
    if (answer >= 0) {
      arrow.textContent = arrows[answer];
      arrow.hidden = false;
      arrow.dataset.direction = game.spec.names[answer].toLowerCase();
      announce(`Hint: ${game.spec.names[answer].toLowerCase()}.`);
    } else {
      arrow.hidden = true;
      announce(answer === -1 ? 'No move changes the board.'
        : 'The computer reads tiles up to 32768 only.');
    }
  }

  // ----- autoplay: one decision at a fixed depth per move, so a seed replays the same game -----

  let autoplaying = false;
  let autoplayRun = 0;  // a reply from a run that has since stopped is dropped
  let autoplayTimer = null;

  function setAutoplay(on) {
    autoplaying = on;
    autoplayRun += 1;
    clearTimeout(autoplayTimer);
    autoplayTimer = null;
    $('square-auto').setAttribute('aria-pressed', String(on));
  }

  function stopAutoplay() {
    if (!autoplaying) return;
    setAutoplay(false);
    announce('Autoplay stopped.');
  }

  async function autoStep(run) {
    const game = games.square;
    const cells = game.view.cells;
    const answer = await askEngine('decide', autoplayDepth, cells);
    if (run !== autoplayRun) return;
    if (answer === null || answer < 0) {
      setAutoplay(false);
      if (answer !== null) announce('Autoplay: no move left to play.');
      return;
    }
    const delay = Number($('square-speed').value);
    play(game, answer, { quiet: true, animate: delay > 0 });
    if (!autoplaying || run !== autoplayRun) return;  // the game ended
    if (delay > 0) {
      autoplayTimer = setTimeout(() => autoStep(run), delay);
    } else {
      autoStep(run);
    }
  }

  function toggleAutoplay() {
    const game = games.square;
    if (autoplaying) {
      stopAutoplay();
      return;
    }
    endPick(game);
    if (game.view.over) {
      announce('Game over: start a new game for autoplay.');
      return;
    }
    setAutoplay(true);
    announce('Autoplay on.');
    autoStep(autoplayRun);
  }

  // ----- bombs and magic: pick a cell, then confirm -----

  let pick = null;  // { game, mode: 'bomb' | 'magic', cursor, picked }

  function describeCell(index) {
    return `row ${Math.floor(index / 4) + 1}, column ${(index % 4) + 1}`;
  }

  function beginPick(game, mode) {
    stopAutoplay();
    if (game.view.over) {
      announce('Game over: start a new game.');
      return;
    }
    if (mode === 'bomb' && game.view.bombs <= 0) {
      announce('No bombs left.');
      return;
    }
    if (mode === 'magic' && game.view.magic <= 0) {
      announce('No magic left.');
      return;
    }
    endPick(game);
    pick = { game, mode, cursor: 0, picked: null };
    game.board.classList.add('picking');
    $('square-pick').hidden = false;
    $('square-magic-label').hidden = true;
    $('square-confirm').disabled = true;
    const text = mode === 'bomb'
      ? 'Bomb: pick the tile to clear (click it, or move with the arrow keys and press Enter).'
      : 'Magic: pick an empty cell for a new tile (click it, or move with the arrow keys and press Enter).';
    $('square-pick-text').textContent = text;
    announce(text);
    showCursor();
    game.board.focus();
  }

  function showCursor() {
    for (const [k, cell] of pick.game.cells.entries()) {
      cell.classList.toggle('cursor', k === pick.cursor);
      cell.classList.toggle('picked', k === pick.picked);
    }
    pick.game.board.setAttribute('aria-activedescendant', pick.game.cells[pick.cursor].id);
  }

  function endPick(game) {
    if (!pick || pick.game !== game) return;
    for (const cell of game.cells) cell.classList.remove('cursor', 'picked');
    game.board.classList.remove('picking');
    game.board.removeAttribute('aria-activedescendant');
    $('square-pick').hidden = true;
    pick = null;
  }

  function pickCell(game, index) {
    if (!pick || pick.game !== game) return;
    pick.cursor = index;
    pick.picked = index;
    showCursor();
    const where = describeCell(index);
    if (pick.mode === 'bomb') {
      $('square-pick-text').textContent = `Clear the tile on ${where}?`;
    } else {
      const count = core._square_magic_values();
      const values = readInts(count);
      const select = $('square-magic-value');
      select.replaceChildren(...values.map((v) => new Option(String(v), String(v))));
      $('square-magic-label').hidden = false;
      $('square-pick-text').textContent = `Put a tile on ${where}: choose its value.`;
    }
    $('square-confirm').disabled = false;
    announce($('square-pick-text').textContent);
    (pick.mode === 'magic' ? $('square-magic-value') : $('square-confirm')).focus();
  }

  const bombRefusals = {
    1: () => 'No bombs left.',
    2: (where) => `Nothing to clear on ${where}: it is empty.`,
    3: () => 'Rows and columns go from 1 to 4.',
  };
  const magicRefusals = {
    1: () => 'No magic left.',
    2: (where) => `Magic needs an empty cell; ${where} holds a tile.`,
    3: () => 'That value is not one magic may place.',
    4: () => 'Rows and columns go from 1 to 4.',
  };

  function confirmPick() {
    if (!pick || pick.picked === null) return;
    const { game, mode, picked } = pick;
    const row = Math.floor(picked / 4) + 1;
    const column = (picked % 4) + 1;
    const where = describeCell(picked);
    let result;
    let value = 0;
    if (mode === 'bomb') {
      result = core._square_bomb(row, column);
    } else {
      value = Number($('square-magic-value').value);
      result = core._square_magic(value, row, column);
    }
    if (result !== 0) {
      const refusal = (mode === 'bomb' ? bombRefusals : magicRefusals)[result](where);
      $('square-pick-text').textContent = `${refusal} Pick another cell, or cancel.`;
      announce(refusal);
      pick.picked = null;
      $('square-magic-label').hidden = true;
      $('square-confirm').disabled = true;
      showCursor();
      game.board.focus();
      return;
    }
    endPick(game);
    readView(game);
    render(game);
    save(game);
    announce(mode === 'bomb' ? `Bomb dropped: ${where} cleared.` : `Magic put a ${value} on ${where}.`);
    game.board.focus();
  }

  function cancelPick() {
    if (!pick) return;
    const { game } = pick;
    endPick(game);
    announce('Cancelled.');
    game.board.focus();
  }

  function pickKey(key) {
    const steps = { arrowleft: -1, arrowright: 1, arrowup: -4, arrowdown: 4 };
    if (key in steps) {
      const c = pick.cursor;
      const next = c + steps[key];
      const sameRow = Math.floor(next / 4) === Math.floor(c / 4);
      if (next >= 0 && next < 16 && (Math.abs(steps[key]) === 4 || sameRow)) pick.cursor = next;
      showCursor();
      announce(`${describeCell(pick.cursor)}: ${pick.game.view.cells[pick.cursor] || 'empty'}`);
      return true;
    }
    if (key === 'enter' || key === ' ') {
      pickCell(pick.game, pick.cursor);
      return true;
    }
    if (key === 'escape') {
      cancelPick();
      return true;
    }
    return false;
  }

  // ----- tabs -----

  let active = 'square';

  function showTab(kind, focusTab) {
    if (kind !== active) stopAutoplay();
    if (pick) endPick(pick.game);
    active = kind;
    for (const k of ['square', 'hex']) {
      const tab = $(`tab-${k}`);
      tab.setAttribute('aria-selected', String(k === kind));
      tab.tabIndex = k === kind ? 0 : -1;
      $(`panel-${k}`).hidden = k !== kind;
    }
    if (focusTab) $(`tab-${kind}`).focus();
    const hash = kind === 'hex' ? '#hex' : '#square';
    if (location.hash !== hash) history.replaceState(null, '', hash);
  }

  // ----- input -----

  function onKey(event) {
    if (event.ctrlKey || event.metaKey || event.altKey || !core) return;
    const target = event.target;
    if (target.closest && target.closest('select, input, textarea')) return;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key.toLowerCase();
    if (target.getAttribute && target.getAttribute('role') === 'tab' &&
        (key === 'arrowleft' || key === 'arrowright')) {
      showTab(active === 'square' ? 'hex' : 'square', true);
      event.preventDefault();
      return;
    }
    const game = games[active];
    if (pick && pick.game === game) {
      if (target.closest && target.closest('button') && (key === 'enter' || key === ' ')) return;
      if (pickKey(key)) event.preventDefault();
      return;
    }
    if (target.closest && target.closest('button') && (key === 'enter' || key === ' ')) return;
    const direction = game.spec.keys[key];
    if (direction !== undefined) {
      event.preventDefault();
      stopAutoplay();
      const started = performance.now();
      play(game, direction);
      stats.keyToBoardMs.push(performance.now() - started);
      return;
    }
    // New game has no key: one stray press would end a game that undo cannot bring back.
    const actions = {
      u: () => undo(game),
    };
    if (game.kind === 'square') {
      Object.assign(actions, {
        h: () => hint(game),
        '?': () => hint(game),
        b: () => beginPick(game, 'bomb'),
        m: () => beginPick(game, 'magic'),
      });
    }
    if (actions[key]) {
      event.preventDefault();
      actions[key]();
    }
  }

  function nearestDirection(spec, dx, dy) {
    const angle = Math.atan2(dy, dx) * 180 / Math.PI;
    let bestIndex = 0;
    let bestGap = Infinity;
    spec.angles.forEach((a, i) => {
      const gap = Math.abs(((angle - a + 540) % 360) - 180);
      if (gap < bestGap) {
        bestGap = gap;
        bestIndex = i;
      }
    });
    return bestIndex;
  }

  function listenForSwipes(game) {
    let start = null;
    game.board.addEventListener('touchstart', (e) => {
      start = e.touches.length === 1 ? { x: e.touches[0].clientX, y: e.touches[0].clientY } : null;
    }, { passive: true });
    game.board.addEventListener('touchmove', (e) => {
      if (start) e.preventDefault();
    }, { passive: false });
    game.board.addEventListener('touchend', (e) => {
      if (!start || e.changedTouches.length !== 1) return;
      const dx = e.changedTouches[0].clientX - start.x;
      const dy = e.changedTouches[0].clientY - start.y;
      start = null;
      if (Math.hypot(dx, dy) < swipeMinimum || pick) return;
      stopAutoplay();
      play(game, nearestDirection(game.spec, dx, dy));
    });
  }

  function wire() {
    document.addEventListener('keydown', onKey);
    $('tab-square').addEventListener('click', () => showTab('square'));
    $('tab-hex').addEventListener('click', () => showTab('hex'));
    for (const kind of ['square', 'hex']) {
      const game = games[kind];
      $(`${kind}-undo`).addEventListener('click', () => undo(game));
      const fresh = () => {
        startNew(game, randomSeed());
        announce(`New ${game.spec.title} game.`);
        game.board.focus();
      };
      $(`${kind}-new`).addEventListener('click', fresh);
      $(`${kind}-over-new`).addEventListener('click', fresh);
      listenForSwipes(game);
    }
    const square = games.square;
    $('square-hint-button').addEventListener('click', () => hint(square));
    $('square-bomb').addEventListener('click', () => beginPick(square, 'bomb'));
    $('square-magic-button').addEventListener('click', () => beginPick(square, 'magic'));
    $('square-auto').addEventListener('click', toggleAutoplay);
    $('square-confirm').addEventListener('click', confirmPick);
    $('square-cancel').addEventListener('click', cancelPick);
    $('square-magic-value').addEventListener('keydown', (e) => {
      if (e.key === 'Enter') confirmPick();
    });
  }

  function begin(module) {
    performance.mark('core-ready');
    core = module;
    for (const kind of ['square', 'hex']) {
      const game = makeGame(kind);
      games[kind] = game;
      if (resume(game)) {
        readView(game);
        render(game);
      } else {
        startNew(game, fixedSeed ?? randomSeed());
      }
    }
    renderTop();
    wire();
    showTab(location.hash === '#hex' ? 'hex' : 'square');
    stats.firstBoardMs = performance.now();
    setTimeout(startEngineWorker, 0);
    document.documentElement.dataset.ready = 'true';
  }

  performance.mark('app-start');
  createQuon().then(begin, () => {
    note('The game could not start in this browser (it needs WebAssembly).');
  });
})();
