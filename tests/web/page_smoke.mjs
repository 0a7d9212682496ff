// The page in headless Chromium at a phone's size, played by touch: tap PLAY, drag to walk through the
// hall's soap (the pack is felt through navigator.vibrate), wait for the save to reach IndexedDB,
// reload, and find the carried soap restored; then the canvas follows a change of screen size, a
// second tab of the page is refused the save, and a browser without IndexedDB still plays, told so.
//
//   node tests/web/page_smoke.mjs SITE_DIR [--screenshot FILE] [--stats FILE]
//
// Chromium is driven over its DevTools pipe (file descriptors 3 and 4), so nothing beyond node and
// Debian's chromium is needed. --stats writes the page's frame times as JSON (docs/web.md); DPR=1 in
// the environment plays a phone of one pixel a point instead of three.
import {spawn} from 'node:child_process';
import {createServer} from 'node:http';
import {mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {inflateSync} from 'node:zlib';
import {extname, join, resolve} from 'node:path';

const argv = process.argv.slice(2);
const site = resolve(argv[0] || 'build/web/site');
const option = name => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : null; };
const screenshotFile = option('--screenshot');
const statsFile = option('--stats');

// A phone in portrait: 360 x 640 points at 3 pixels a point (the page draws at 2). The start panel and
// the walk are those of tests/fixtures/world/first_station.txt, written for 1080 x 1920 pixels.
const PHONE = {width: 360, height: 640, deviceScaleFactor: Number(process.env.DPR || 3), mobile: true};
const fromScript = (x, y) => ({x: x * PHONE.width / 1080, y: PHONE.height - y * PHONE.height / 1920});
const CARRIED = 'Inventory_43001';  // the player's stack: "kind_count" pairs
const SAVE_SETTLE_MS = 600;  // one more look at the save's files after the last sync

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
               '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.data': 'application/octet-stream'};

function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
    try {
      const body = readFileSync(file);
      res.writeHead(200, {'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Content-Length': body.length});
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise(ok => server.listen(0, '127.0.0.1', () => ok(server)));
}

class Browser {
  constructor(profile) {
    this.proc = spawn('chromium', [
      '--headless=new', '--remote-debugging-pipe', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--enable-webgl',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', `--user-data-dir=${profile}`,
      '--window-size=360,640', 'about:blank'],
      {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    this.log = '';
    this.proc.stderr.on('data', d => { this.log += d; });
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    this.proc.stdio[4].on('data', chunk => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0;) {
        const msg = JSON.parse(buffer.subarray(0, end).toString());
        buffer = buffer.subarray(end + 1);
        if (msg.id && this.waiting.has(msg.id)) {
          const {ok, fail} = this.waiting.get(msg.id);
          this.waiting.delete(msg.id);
          if (msg.error) fail(new Error(`${msg.error.message} (${msg.error.code})`));
          else ok(msg.result);
        } else if (msg.method) {
          for (const l of this.listeners) l(msg);
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const msg = {id, method, params};
    if (sessionId) msg.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    return new Promise((ok, fail) => this.waiting.set(id, {ok, fail}));
  }
  // Asked to quit first, so its helper processes are done with the profile folder before it is
  // removed; killed if it has not gone within a few seconds.
  close() {
    if (this.proc.exitCode !== null || this.proc.signalCode !== null) return Promise.resolve();
    const gone = new Promise(ok => this.proc.once('exit', ok));
    this.send('Browser.close').catch(() => {});
    const stuck = setTimeout(() => this.proc.kill('SIGKILL'), 5000);
    return gone.then(() => clearTimeout(stuck));
  }
}

const sleep = ms => new Promise(ok => setTimeout(ok, ms));

// The RGB(A) pixels of a PNG as Chromium writes it (8 bits a channel, not interlaced).
function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8), body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = {2: 3, 6: 4}[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('a screenshot PNG of a kind this test does not read');
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0, b = y ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predict = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (row[x] + predict) & 255;
    }
  }
  return {width, height, channels, pixels};
}

// Whether the 3D scene was drawn: the middle of the screen (below the HUD's top row, above the start
// panel) holds many colours, not a cleared or black picture.
function sceneDrawn(png) {
  const {width, height, channels, pixels} = decodePng(png);
  const colours = new Set();
  let light = 0, n = 0;
  for (let y = Math.floor(height * 0.3); y < height * 0.6; y += 3)
    for (let x = 0; x < width; x += 3) {
      const i = (y * width + x) * channels, r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
      colours.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      light += (r + g + b) / 3;
      ++n;
    }
  return {colours: colours.size, brightness: light / n};
}

async function main() {
  statSync(join(site, 'cellblock.wasm'));
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = mkdtempSync(join(tmpdir(), 'cellblock-chromium-'));
  const browser = new Browser(profile);
  const pageLog = [];
  let session = null;
  try {
    const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
    ({sessionId: session} = await browser.send('Target.attachToTarget', {targetId, flatten: true}));
    const page = (method, params) => browser.send(method, params, session);
    browser.listeners.push(msg => {
      if (msg.method === 'Runtime.consoleAPICalled' && msg.sessionId === session)
        pageLog.push(msg.params.args.map(a => a.value ?? a.description).join(' '));
      if (msg.method === 'Runtime.exceptionThrown' && msg.sessionId === session)
        pageLog.push(`exception: ${msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text}`);
    });
    await page('Runtime.enable');
    await page('Page.enable');
    await page('Emulation.setDeviceMetricsOverride', PHONE);
    await page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});

    const evaluate = async expression => {
      const r = await page('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
      if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
      return r.result.value;
    };
    const waitFor = async (what, expression, seconds) => {
      const until = Date.now() + seconds * 1000;
      for (;;) {
        const v = await evaluate(expression).catch(() => undefined);
        if (v) return v;
        const failed = await evaluate('window.cellblock && window.cellblock.failed').catch(() => null);
        if (failed) throw new Error(`${what}: the page says "${failed}"`);
        if (Date.now() > until) throw new Error(`${what}: not within ${seconds} s`);
        await sleep(100);
      }
    };
    const touch = (type, points) => page('Input.dispatchTouchEvent', {type, touchPoints: points.map(p => ({...p, id: 1}))});
    const carried = () => evaluate(`window.cellblock.store()[${JSON.stringify(CARRIED)}] || ''`);
    const soapIn = stack => { const m = /(?:^|,)0_(\d+)/.exec(stack); return m ? Number(m[1]) : 0; };

    // The phone's vibrator, as the page sees it: every pulse is kept for the test to read.
    await page('Page.addScriptToEvaluateOnNewDocument', {source:
      'window.pulses = []; navigator.vibrate = ms => { window.pulses.push(ms); return true; };'});
    await page('Page.navigate', {url});
    await waitFor('the game starting', 'window.cellblock && window.cellblock.started', 90);
    const density = await evaluate('[window.devicePixelRatio, canvas.width, canvas.height, canvas.clientWidth]');
    const drawn = Math.min(2, PHONE.deviceScaleFactor);  // the page caps the density at 2
    if (density[0] !== drawn || density[1] !== PHONE.width * drawn || density[2] !== PHONE.height * drawn)
      throw new Error(`the canvas should be drawn at ${drawn} pixels a point, not ${JSON.stringify(density)}`);
    await sleep(1500);

    // Tap PLAY, then hold a finger and drag up: the player walks north through the loose soap.
    const play = fromScript(540, 330);
    await touch('touchStart', [play]);
    await sleep(100);
    await touch('touchEnd', []);
    await sleep(400);
    const from = fromScript(540, 800), to = fromScript(540, 950);
    await touch('touchStart', [from]);
    for (let i = 1; i <= 6; ++i) {
      await sleep(16);
      await touch('touchMove', [{x: from.x, y: from.y + (to.y - from.y) * i / 6}]);
    }
    await sleep(1100);
    await touch('touchEnd', []);

    const stack = await waitFor('soap on the player\'s back', `(() => { const s = window.cellblock.store()[${JSON.stringify(CARRIED)}]; return s && /(^|,)0_[1-9]/.test(s) ? s : ''; })()`, 20);
    // Taking the hall's soap pack is felt.
    await waitFor('a vibration as the soap pack is taken', 'window.pulses.length > 0 && window.pulses.every(ms => ms > 0)', 10);
    // Let the last bars land (the stack stays the same for two seconds), then wait until the save has
    // reached IndexedDB after the last change.
    let before = await carried();
    for (let still = Date.now(), until = Date.now() + 30000; Date.now() - still < 2000;) {
      if (Date.now() > until) throw new Error(`the carried stack never settled (last "${before}")`);
      await sleep(250);
      const now = await carried();
      if (now !== before) { before = now; still = Date.now(); }
    }
    await sleep(SAVE_SETTLE_MS);
    await waitFor('the save reaching IndexedDB', '!window.cellblock.save.pending && window.cellblock.save.syncs > 0', 15);

    // The scene itself is on the screen, not only the HUD.
    const look = sceneDrawn(Buffer.from((await page('Page.captureScreenshot', {format: 'png'})).data, 'base64'));
    if (look.colours < 40 || look.brightness < 40)
      throw new Error(`the 3D scene does not show: ${look.colours} colours, brightness ${look.brightness.toFixed(0)}`);
    if (screenshotFile) {
      // At the pixels a point the page draws at.
      const clip = {x: 0, y: 0, width: PHONE.width, height: PHONE.height, scale: Math.min(2, PHONE.deviceScaleFactor) / PHONE.deviceScaleFactor};
      const shot = await page('Page.captureScreenshot', {format: 'png', clip});
      writeFileSync(screenshotFile, Buffer.from(shot.data, 'base64'));
    }
    if (statsFile) {
      await evaluate('window.cellblock.frames.count = 0');
      await sleep(5000);
      const stats = await evaluate('window.cellblock.frameStats()');
      writeFileSync(statsFile, JSON.stringify(stats, null, 2) + '\n');
    }

    await page('Page.reload', {ignoreCache: false});
    await sleep(300);
    await waitFor('the game starting again after the reload', 'window.cellblock && window.cellblock.started', 90);
    await sleep(1000);
    const after = await carried();
    if (after !== before || soapIn(after) < 1)
      throw new Error(`the carried stack was "${before}" before the reload and is "${after}" after it`);
    // Another phone's size (or the same phone's window changing): the canvas follows at once.
    const other = {...PHONE, width: 412, height: 915};
    await page('Emulation.setDeviceMetricsOverride', other);
    const followed = `canvas.width === ${other.width * drawn} && canvas.height === ${other.height * drawn}`;
    await waitFor(`the canvas following the screen to ${other.width} x ${other.height}`, followed, 5);
    // A second tab of the page leaves the first one's save alone and says why.
    const second = await browser.send('Target.createTarget', {url});
    const {sessionId: secondSession} = await browser.send('Target.attachToTarget', {targetId: second.targetId, flatten: true});
    // What a page of another session says; `fallback` while it is still loading (no context yet).
    const ask = async (sessionId, expression, fallback) => {
      try {
        const r = await browser.send('Runtime.evaluate', {expression, returnByValue: true}, sessionId);
        return r.result.value ?? fallback;
      } catch {
        return fallback;
      }
    };
    const secondSays = () => ask(secondSession, 'window.cellblock && window.cellblock.failed', '');
    for (let until = Date.now() + 15000; !/another tab/.test(await secondSays() || '');) {
      if (Date.now() > until) throw new Error(`a second tab should be told the game is open elsewhere, not "${await secondSays()}"`);
      await sleep(200);
    }
    await browser.send('Target.closeTarget', {targetId: second.targetId});

    // A browser that keeps no IndexedDB (some private windows) still plays, and the player is told the
    // progress will not be kept. A context of its own, so the first tab's claim on the save is not met.
    const {browserContextId} = await browser.send('Target.createBrowserContext');
    const plain = await browser.send('Target.createTarget', {url: 'about:blank', browserContextId});
    const {sessionId: plainSession} = await browser.send('Target.attachToTarget', {targetId: plain.targetId, flatten: true});
    await browser.send('Page.enable', {}, plainSession);
    await browser.send('Page.addScriptToEvaluateOnNewDocument',
      {source: 'Object.defineProperty(window, "indexedDB", {value: undefined});'}, plainSession);
    await browser.send('Page.navigate', {url}, plainSession);
    const plainState = () => ask(plainSession,
      '(() => { const n = document.getElementById("notice"); const c = window.cellblock;' +
      ' return [!!(c && c.started), (c && c.failed) || null, n ? n.textContent : ""]; })()', [false, null, '']);
    for (let until = Date.now() + 60000, state; !((state = await plainState())[0] && /progress/.test(state[2]));) {
      if (state[1] || Date.now() > until) throw new Error(`without IndexedDB the game should start and say so: ${JSON.stringify(state)}`);
      await sleep(200);
    }
    await browser.send('Target.disposeBrowserContext', {browserContextId});
    process.stdout.write(`page smoke: PLAY tapped, walked, carried "${stack}" then "${before}"; after a reload "${after}"\n`);
  } catch (e) {
    process.stderr.write(`page smoke: ${e.message}\npage console:\n${pageLog.join('\n')}\n`);
    if (!pageLog.length) process.stderr.write(`chromium:\n${browser.log.slice(-4000)}\n`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.close();
    try {
      rmSync(profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 200});
    } catch (e) {  // a folder left in the temporary directory is no fault of the page
      process.stderr.write(`page smoke: could not remove the browser profile ${profile}: ${e.message}\n`);
    }
  }
}

main();
