// What every page test needs: the checks and their tally, the headless runner for the expected pictures,
// the static server, Chromium, and the page's canvas compared with the runner's picture.
//
// A test file starts with `const h = await harness(process.argv.slice(2))` (PAGE_DIR DURNAK_HEADLESS
// DATA_DIR SERVER_JS, as tests/web/run.sh passes them) and ends with `await h.finish()`.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const CHROMIUM = process.env.DURNAK_CHROMIUM || '/usr/bin/chromium';
// The world of every seed-dependent check: the runner's --clock and the page's pinned time of day.
export const SEED = 12345;
export const VIEWPORT = { width: 1400, height: 1040 }; // room for a factor of 2 above the page's bar

const KEY_NAMES = { SPACE: 'Space', ENTER: 'Enter', BACKSPACE: 'Backspace', ESC: 'Escape', EXT: 'Insert',
                    UP: 'ArrowUp', DOWN: 'ArrowDown', LEFT: 'ArrowLeft', RIGHT: 'ArrowRight' };
// A token typed as a player types it: letters in lower case, the keys by their names.
export function keyName(token) {
  return KEY_NAMES[token] || (token.length === 1 ? token.toLowerCase() : token);
}

// The waits of a recording's text: 'key NAME' or 'timeout', in order.
export function waitsOf(text) {
  return text.split('\n').filter((line) => /^(key \S+|timeout) \d+$/.test(line))
    .map((line) => line.replace(/ \d+$/, ''));
}

// The text of a row of the runner's screen grid.
export function screenRow(screen, row) {
  const cells = screen.toString('latin1').split('\n')[row].split(' ');
  return cells.map((cell) => {
    const glyph = Number(cell.split('/')[0]) & 255;
    return glyph >= 32 && glyph < 127 ? String.fromCharCode(glyph) : '.';
  }).join('').trimEnd();
}

// The address the static server prints once it takes connections.
function serverAddress(server) {
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(data.toString());
      if (found) resolve(found[0]);
    });
    server.on('exit', () => reject(new Error('the static server did not start')));
  });
}

// Runs in the page before its own scripts. testPicture: the game's 640x480 picture as the canvas shows
// it at a whole factor (a pixel of each block: the canvas is the device's pixels), as ImageData's bytes;
// null when the canvas holds no whole multiple of it.
function pictureOfCanvas() {
  const scratch = new OffscreenCanvas(640, 480).getContext('2d', { willReadFrequently: true });
  scratch.imageSmoothingEnabled = false;
  window.testPicture = function (canvas = document.getElementById('screen')) {
    const factor = canvas.width / 640;
    if (!Number.isInteger(factor) || canvas.height !== 480 * factor) return null;
    scratch.drawImage(canvas, 0, 0, 640, 480);
    return scratch.getImageData(0, 0, 640, 480).data;
  };
}

// Runs in the page before its own scripts. testFrames: a hash of the canvas (whole, and the message row,
// row 24 of 16-pixel cells) at every animation frame where it changed; testPuts: the same at every
// change of the canvas, when it is made; testKeys: the time of every key.
function recordFramesInPage() {
  window.testFrames = [];
  window.testPuts = [];
  window.testKeys = [];
  window.testHash = function (data, y1, y2) {
    let hash = 2166136261;
    const words = new Uint32Array(data.buffer);
    for (let i = y1 * 640; i < y2 * 640; i++) hash = Math.imul(hash ^ words[i], 16777619);
    return hash >>> 0;
  };
  function note(list, context) {
    const data = window.testPicture(context.canvas);
    if (!data) return;
    const whole = window.testHash(data, 0, 480), row = window.testHash(data, 384, 400);
    const last = list[list.length - 1];
    if (!last || last.whole !== whole || last.row !== row) list.push({ time: performance.now(), whole, row });
  }
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    note(window.testPuts, this);
  };
  window.addEventListener('keydown', () => window.testKeys.push(performance.now()), true);
  function frame() {
    const canvas = document.getElementById('screen');
    if (canvas) note(window.testFrames, canvas.getContext('2d'));
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
}

export async function harness(args) {
  const [pageDir, headless, dataDir, serverScript] = args.map((arg) => path.resolve(arg));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'durnak-web-'));
  const h = { pageDir, work, failures: 0, consoleErrors: [] };

  h.check = function (ok, what) {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) h.failures++;
  };

  // ---- The headless runner: the expected pictures, records and exit texts ----
  let runs = 0;
  // Runs the tokens in a fresh directory holding the data files and the given slot files (a slot given
  // as null is a directory, where no save can go), each written at the time of saved[name] (ms) if given;
  // args: more of the runner's options (--palette NAME, --recording-out FILE).
  h.runHeadless = function (tokens, { slots = {}, clock = SEED, saved = {}, args = [] } = {}) {
    const dir = path.join(work, `headless-${runs++}`);
    fs.mkdirSync(dir);
    for (const name of ['FONT.PCX', 'GRAPHICS.BIN']) fs.copyFileSync(path.join(dataDir, name), path.join(dir, name));
    for (const [name, bytes] of Object.entries(slots)) {
      if (bytes === null) fs.mkdirSync(path.join(dir, name));
      else fs.writeFileSync(path.join(dir, name), bytes);
      if (name in saved) fs.utimesSync(path.join(dir, name), saved[name] / 1000, saved[name] / 1000);
    }
    // The page's help lists what works in the page.
    const result = spawnSync(headless, ['--help-of', 'page', ...args, '--clock', String(clock), '--png', 'shot.png',
                                        '--screen', 'screen.txt', '-'], { cwd: dir, input: tokens, encoding: 'latin1' });
    const read = (name) => (fs.existsSync(path.join(dir, name)) ? fs.readFileSync(path.join(dir, name)) : null);
    return { status: result.status, stdout: result.stdout, png: read('shot.png'), screen: read('screen.txt'), read };
  };

  // The headless replay of a recording's text in a fresh directory holding the data files: its status,
  // outputs, picture and record (null where the runner wrote none), and the slots it wrote.
  let replays = 0;
  h.replayHeadless = function (text) {
    const dir = path.join(work, `replay-${replays++}`);
    fs.mkdirSync(dir);
    for (const name of ['FONT.PCX', 'GRAPHICS.BIN']) fs.copyFileSync(path.join(dataDir, name), path.join(dir, name));
    fs.writeFileSync(path.join(dir, 'game.rec'), text, 'latin1');
    const result = spawnSync(headless, ['--png', 'shot.png', '--record', 'record.bin', '--replay', 'game.rec'],
                             { cwd: dir, encoding: 'latin1' });
    const read = (name) => (fs.existsSync(path.join(dir, name)) ? fs.readFileSync(path.join(dir, name)) : null);
    return { status: result.status, stdout: result.stdout, stderr: result.stderr, png: read('shot.png'),
             record: read('record.bin'), slots: fs.readdirSync(dir).filter((name) => /^DURNAK/.test(name)) };
  };

  // The picture the runner leaves when the tokens have run out at a prompt.
  h.expectedPicture = function (tokens, options) {
    const run = h.runHeadless(tokens, options);
    if (run.status !== 3) throw new Error(`the runner ended '${tokens}' with status ${run.status}, not at a prompt`);
    return run;
  };

  // ---- The page ----
  const servers = [];
  // However the test ends, no server outlives it.
  process.on('exit', () => servers.forEach((server) => server.kill()));
  h.startServer = function (dir) {
    const server = spawn(process.execPath, [serverScript, dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    servers.push(server);
    return serverAddress(server);
  };
  h.address = await h.startServer(pageDir);

  h.browser = await chromium.launch({
    executablePath: CHROMIUM,
    // Chromium's sandbox cannot start as root.
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  });

  // A new tab at the page. recordFrames: every animation frame notes when the picture, and the message
  // row, changed; go: false opens the tab without loading the page yet.
  h.openPage = async function (context, { recordFrames = true, go = true } = {}) {
    const page = await context.newPage();
    page.on('console', (message) => {
      if (message.type() === 'error') h.consoleErrors.push(message.text());
    });
    page.on('pageerror', (error) => h.consoleErrors.push(error.message));
    await page.addInitScript(pictureOfCanvas);
    if (recordFrames) await page.addInitScript(recordFramesInPage);
    if (go) await page.goto(h.address);
    return page;
  };

  // The number of pixels where the canvas differs from the PNG, as soon as they agree or after ms.
  h.canvasDifference = async function (page, png, ms = 5000) {
    return page.evaluate(async ({ base64, ms }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const scratch = new OffscreenCanvas(640, 480).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      const want = new Uint32Array(scratch.getImageData(0, 0, 640, 480).data.buffer);
      const started = performance.now();
      for (;;) {
        const picture = window.testPicture();
        const got = picture ? new Uint32Array(picture.buffer) : new Uint32Array(want.length);
        let differing = 0;
        for (let i = 0; i < want.length; i++) if (want[i] !== got[i]) differing++;
        if (differing === 0 || performance.now() - started > ms) return differing;
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
    }, { base64: png.toString('base64'), ms });
  };

  // Hashes of a PNG in the page's way: the whole picture and its message row.
  h.pictureHashes = async function (page, png) {
    return page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const scratch = new OffscreenCanvas(640, 480).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      const data = scratch.getImageData(0, 0, 640, 480).data;
      return { whole: window.testHash(data, 0, 480), row: window.testHash(data, 384, 400) };
    }, png.toString('base64'));
  };

  // Types each token and checks that the canvas then shows the runner's picture for the tokens so far.
  h.typeAndCompare = async function (page, before, tokens, what, options) {
    let typed = before;
    for (const token of tokens.split(' ')) {
      typed = `${typed} ${token}`.trim();
      await page.keyboard.press(keyName(token));
      const differing = await h.canvasDifference(page, h.expectedPicture(typed, options).png);
      h.check(differing === 0, `${what}: after '${typed}' the canvas equals the runner's picture` +
                               (differing ? ` (${differing} pixels differ)` : ''));
      if (differing) return typed;
    }
    return typed;
  };

  // The exit text the page shows at the end.
  h.endText = async function (page) {
    await page.waitForSelector('#end.shown', { timeout: 5000 });
    return page.textContent('#end-text');
  };

  // The world of a fixed seed: the time of day is pinned where the seed clock reads it.
  h.pinTimeOfDay = async function (context) {
    await context.addInitScript(`Date.now = () => ${SEED};`);
  };

  // Keys typed before the title's prompt waits are dropped, as on the desktop: wait for its picture.
  const titlePicture = h.expectedPicture('').png;
  h.awaitTitle = async function (page, ms = 10000) {
    if (await h.canvasDifference(page, titlePicture, ms) !== 0) throw new Error('the page shows no title');
  };

  // A file chosen for upload into the slot; resolves once the page's note speaks of that slot.
  h.uploadSlot = async function (page, slot, name, bytes) {
    await page.selectOption('#slot', String(slot));
    await page.evaluate(() => { document.getElementById('note').textContent = ''; });
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#upload')]);
    await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: bytes });
    await page.waitForFunction((n) => document.getElementById('note').textContent.toLowerCase().includes(`slot ${n}`),
                             slot);
  };

  // The recording the game in the page is writing now, as the page's file system holds it: its name and
  // text, null while there is none.
  h.recordingNow = function (page) {
    return page.evaluate(() => {
      const dir = '/state/durnak/recordings';
      try {
        const name = Module.FS.readdir(dir).find((n) => /\.durnak-rec$/.test(n));
        return name ? { name, text: Module.FS.readFile(`${dir}/${name}`, { encoding: 'utf8' }) } : null;
      } catch (error) {
        return null;
      }
    });
  };

  // A recording's text uploaded in the panel of past games and watched in the page loaded for it, from
  // half a second in to its end at once (Enter).
  h.watchUploadedRecording = async function (page, name, text) {
    await page.click('#recordings-toggle');
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#recording-upload')]);
    await Promise.all([page.waitForURL(/\?replay=/),
                       chooser.setFiles({ name, mimeType: 'text/plain', buffer: Buffer.from(text, 'latin1') })]);
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.FS);
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.keyboard.press('Enter');
  };

  // Puts the bytes straight into the page's storage as the slot, saved at that time (ms) or at a time
  // unknown: a slot damaged there, say.
  h.storeSlot = async function (page, slot, bytes, saved = null) {
    await page.evaluate(({ slot, data, saved }) => new Promise((resolve, reject) => {
      const request = indexedDB.open('durnak');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const transaction = db.transaction('slots', 'readwrite');
        transaction.objectStore('slots').put({ bytes: Uint8Array.from(data), saved }, `DURNAK${slot}.DAT`);
        transaction.oncomplete = () => { db.close(); resolve(); };
        transaction.onerror = transaction.onabort = () => reject(transaction.error);
      };
    }), { slot, data: [...bytes], saved });
  };

  // Runs a group of checks; one that cannot go on is a failure, and the next group runs all the same.
  h.group = async function (what, body) {
    try {
      await body();
    } catch (error) {
      h.check(false, `${what}: the test could not go on: ${error.stack || error}`);
    }
  };

  h.finish = async function () {
    h.check(h.consoleErrors.length === 0,
            `no error in the console${h.consoleErrors.length ? ': ' + h.consoleErrors.join(' | ') : ''}`);
    await h.browser.close();
    fs.rmSync(work, { recursive: true, force: true });
    console.log(h.failures ? `${h.failures} checks failed` : 'all checks passed');
    process.exit(h.failures ? 1 : 0);
  };
  return h;
}
