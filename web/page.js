// The page around the game: loads cellblock.wasm and its data with a progress bar, keeps the save in
// IndexedDB, caps the pixel density and starts `cellblock play` on the canvas. Query options:
// ?fresh plays without touching the save, ?stats shows the frame statistics.
'use strict';

const SAVE_DIR = '/save';
const MAX_DENSITY = 2;      // a 3x phone draws at 2x: sharper buys little and costs a third of the frame
const SAVE_QUIET_MS = 400;  // a burst of writes is over once the save has been still this long...
const SAVE_MAX_WAIT_MS = 3000;  // ...or, in a long burst, at the latest this long after its first write
const SAVE_POLL_MS = 200;

const loading = document.getElementById('loading');
const fill = document.getElementById('fill');
const statusLine = document.getElementById('status');
const canvas = document.getElementById('canvas');
const query = new URLSearchParams(location.search);

// What the page's tests and a curious player can ask of the running game (see docs/web.md).
const cellblock = window.cellblock = {
  started: false,
  failed: null,
  save: {syncs: 0, pending: false, lastSync: 0},
  frames: {work: new Float64Array(1200), interval: new Float64Array(1200), count: 0},
  // The store as the game holds it, as `cellblock run --dump-store` prints it.
  store() { return JSON.parse(Module.UTF8ToString(Module._cb_page_store_json())); },
  // Frame statistics over the last frames (at most 1200): the game's own work and the time between frames.
  frameStats() {
    const f = this.frames, n = Math.min(f.count, f.work.length);
    const sorted = a => Array.from(a.subarray(0, n)).sort((x, y) => x - y);
    const pick = (s, p) => s.length ? s[Math.min(s.length - 1, Math.ceil(p * s.length) - 1)] : 0;
    const w = sorted(f.work), iv = sorted(f.interval);
    const mean = s => s.reduce((a, b) => a + b, 0) / Math.max(1, s.length);
    return {frames: n, workMean: mean(w), workP50: pick(w, 0.5), workP95: pick(w, 0.95), workMax: pick(w, 1),
            intervalMean: mean(iv), intervalP95: pick(iv, 0.95),
            canvas: [canvas.width, canvas.height], css: [canvas.clientWidth, canvas.clientHeight]};
  },
  flushSave() { return flushSave(); },
};

function showStatus(text, fraction) {
  statusLine.textContent = text;
  if (fraction !== undefined) fill.style.width = `${Math.round(Math.min(1, Math.max(0, fraction)) * 100)}%`;
}

// Told once per problem, for a few seconds, over the game.
const told = new Set();
function notice(text) {
  if (told.has(text)) return;
  told.add(text);
  const box = document.getElementById('notice');
  box.textContent = text;
  box.classList.add('shown');
  setTimeout(() => box.classList.remove('shown'), 7000);
}

function fail(text) {
  cellblock.failed = text;
  loading.classList.remove('gone');
  showStatus(text);
  console.error(text);
}

// Pixel density capped, read live: a window dragged to another screen still gets its own.
(() => {
  const own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
  const inherited = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(window), 'devicePixelRatio') ||
                    Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
  const real = (own && own.get) || (inherited && inherited.get);
  if (!real) return;
  Object.defineProperty(window, 'devicePixelRatio', {
    configurable: true,
    get() { return Math.min(MAX_DENSITY, real.call(window) || 1); },
  });
})();

// A touch is the game's alone: no scrolling, no zoom, no mouse events made up from it.
for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
  canvas.addEventListener(type, e => e.preventDefault(), {passive: false});
}
document.addEventListener('gesturestart', e => e.preventDefault());
document.addEventListener('dblclick', e => e.preventDefault());

// Download progress: the wasm (fetched here) and the data package (emscripten reports it).
const progress = {wasm: 0, wasmTotal: 3.5e6, data: 0, dataTotal: 1e6};
function showProgress() {
  const total = progress.wasmTotal + progress.dataTotal;
  const mb = (progress.wasm + progress.data) / 1e6;
  showStatus(`Loading… ${mb.toFixed(1)} of ${(total / 1e6).toFixed(1)} MB`, (progress.wasm + progress.data) / total);
}

async function fetchWithProgress(url, onBytes) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  const length = Number(response.headers.get('Content-Length')) || 0;
  if (!response.body || !response.body.getReader) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const parts = [];
  let received = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    parts.push(value);
    received += value.length;
    onBytes(received, length);
  }
  const bytes = new Uint8Array(received);
  let at = 0;
  for (const p of parts) { bytes.set(p, at); at += p.length; }
  return bytes;
}

// The save: a folder of IndexedDB, read back before the game starts, written back soon after each
// burst of the game's writes and whenever the page is hidden (switching apps, locking the phone).
let keepsSave = !query.has('fresh');  // false: nothing to write back to
let saveSignature = '';
let dirtySince = 0, lastChange = 0, syncing = null, syncAgain = false;

function readSaveSignature() {
  let s = '';
  for (const name of Module.FS.readdir(SAVE_DIR)) {
    if (name === '.' || name === '..') continue;
    const st = Module.FS.stat(`${SAVE_DIR}/${name}`);
    s += `${name}:${st.size}:${st.mtime.getTime()};`;
  }
  return s;
}

function watchSave() {
  const signature = readSaveSignature();
  const now = performance.now();
  if (signature !== saveSignature) {
    saveSignature = signature;
    lastChange = now;
    if (!dirtySince) dirtySince = now;
    cellblock.save.pending = true;
  }
  if (dirtySince && (now - lastChange >= SAVE_QUIET_MS || now - dirtySince >= SAVE_MAX_WAIT_MS)) flushSave();
}

function flushSave() {
  if (!keepsSave || !cellblock.started) return Promise.resolve();
  if (syncing) {
    syncAgain = true;
    return syncing;
  }
  dirtySince = 0;
  syncing = new Promise(resolve => {
    Module.FS.syncfs(false, err => {
      if (err) {
        console.warn('cellblock: the save could not be written to IndexedDB', err);
        notice('This browser does not let the game keep your progress (private browsing?): it is lost when the page closes.');
      }
      cellblock.save.syncs += 1;
      cellblock.save.lastSync = performance.now();
      cellblock.save.pending = dirtySince !== 0;
      syncing = null;
      resolve();
      if (syncAgain) {
        syncAgain = false;
        flushSave();
      }
    });
  });
  return syncing;
}

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden' && cellblock.started && keepsSave) {
    saveSignature = '';  // whatever changed since the last look goes too
    watchSave();
    flushSave();
  }
});
window.addEventListener('pagehide', () => { if (cellblock.started) flushSave(); });

const args = ['play', '--data', '/data'];
if (query.has('fresh')) args.push('--fresh');
else args.push('--save', `${SAVE_DIR}/save.db`);
if (query.has('stats')) args.push('--stats');

let frameStart = 0, lastFrameStart = 0;
var Module = {
  canvas,
  arguments: args,
  print: text => console.log(text),
  printErr: text => {
    console.warn(text);
    if (!cellblock.started && /^cellblock/.test(text)) fail(text);  // the game's own reason it could not start
  },
  setStatus: text => {
    // The data package reports "Downloading data... (loaded/total)".
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) {
      progress.data = Number(m[1]);
      progress.dataTotal = Number(m[2]) || progress.dataTotal;
      showProgress();
    }
  },
  instantiateWasm(imports, done) {
    fetchWithProgress('cellblock.wasm', (n, total) => {
      progress.wasm = n;
      if (total) progress.wasmTotal = total;
      showProgress();
    })
      .then(bytes => WebAssembly.instantiate(bytes, imports))
      .then(result => done(result.instance, result.module))
      .catch(e => fail(`The game could not be loaded: ${e.message || e}`));
    return {};
  },
  preRun: [() => {
    Module.FS.mkdir(SAVE_DIR);
    if (query.has('fresh')) return;
    // Without IndexedDB (some private windows) the game is still played, on a save in memory.
    let hasIndexedDB = false;
    try { hasIndexedDB = typeof indexedDB !== 'undefined' && indexedDB !== null; } catch { hasIndexedDB = false; }
    if (!hasIndexedDB) {
      keepsSave = false;
      notice('This browser does not let the game keep your progress (private browsing?): it is lost when the page closes.');
      return;
    }
    Module.FS.mount(Module.FS.filesystems.IDBFS, {}, SAVE_DIR);
    Module.addRunDependency('cellblock-save');
    Module.FS.syncfs(true, err => {
      if (err) {
        console.warn('cellblock: no save could be read from IndexedDB; a new game starts', err);
        notice('Your saved progress could not be read in this browser: a new game starts.');
      }
      saveSignature = readSaveSignature();
      Module.removeRunDependency('cellblock-save');
    });
    showStatus('Starting…', 1);
  }],
  onGameStarted() {
    cellblock.started = true;
    loading.classList.add('gone');
    canvas.focus();
    if (keepsSave) setInterval(watchSave, SAVE_POLL_MS);
  },
  // Frame timing around every animation frame the game takes.
  preMainLoop() {
    const now = performance.now();
    if (lastFrameStart) cellblock.frames.interval[cellblock.frames.count % 1200] = now - lastFrameStart;
    lastFrameStart = frameStart = now;
  },
  postMainLoop() {
    const f = cellblock.frames;
    f.work[f.count % 1200] = performance.now() - frameStart;
    f.count += 1;
  },
  onAbort: what => fail(`The game stopped: ${what}`),
  onExit: code => { if (code) fail(`The game ended (status ${code}); reload the page to play again.`); },
};

window.addEventListener('error', e => { if (!cellblock.started) fail(`The game could not start: ${e.message}`); });

function startGame() {
  showProgress();
  const script = document.createElement('script');
  script.src = 'cellblock.js';
  script.onerror = () => fail('The game could not be loaded: cellblock.js is missing');
  document.body.appendChild(script);
}

// One game per save: a second tab of the same page waits for the first instead of overwriting its save.
if (navigator.locks && !query.has('fresh')) {
  navigator.locks.request('cellblock-save', {ifAvailable: true}, lock => {
    if (!lock) {
      fail('Cellblock is already open in another tab or window: play there, or close it and reload.');
      return undefined;
    }
    startGame();
    return new Promise(() => {});  // held as long as the page lives
  });
} else {
  startGame();
}
