// The browser page in Debian's chromium against the headless runner: the same keys must give the same
// pictures, saves must outlive a reload, timed prompts must keep real time and an idle page must cost
// next to nothing.
//
// Usage: node web_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS
// Exit status 0 when every check passes, 1 on a failure.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [pageDir, headless, dataDir, serverScript] = process.argv.slice(2).map((arg) => path.resolve(arg));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'durnak-web-'));
const CHROMIUM = process.env.DURNAK_CHROMIUM || '/usr/bin/chromium';
// The world of every seed-dependent check: the runner's --clock and the page's pinned time of day.
const SEED = 12345;
const VIEWPORT = { width: 1400, height: 1040 }; // room for a factor of 2 above the page's bar

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// ---- The headless runner: the expected pictures, records and exit texts ----

let runs = 0;
// Runs the tokens in a fresh directory holding the data files and the given slot files.
function runHeadless(tokens, { slots = {}, clock = SEED } = {}) {
  const dir = path.join(work, `headless-${runs++}`);
  fs.mkdirSync(dir);
  for (const name of ['FONT.PCX', 'GRAPHICS.BIN']) fs.copyFileSync(path.join(dataDir, name), path.join(dir, name));
  for (const [name, bytes] of Object.entries(slots)) fs.writeFileSync(path.join(dir, name), bytes);
  const result = spawnSync(headless, ['--clock', String(clock), '--png', 'shot.png', '--screen', 'screen.txt', '-'],
                           { cwd: dir, input: tokens, encoding: 'latin1' });
  const read = (name) => (fs.existsSync(path.join(dir, name)) ? fs.readFileSync(path.join(dir, name)) : null);
  return { status: result.status, stdout: result.stdout, png: read('shot.png'), screen: read('screen.txt'), read };
}

// The text of a row of the runner's screen grid.
function screenRow(screen, row) {
  const cells = screen.toString('latin1').split('\n')[row].split(' ');
  return cells.map((cell) => {
    const glyph = Number(cell.split('/')[0]) & 255;
    return glyph >= 32 && glyph < 127 ? String.fromCharCode(glyph) : '.';
  }).join('').trimEnd();
}

// The picture the runner leaves when the tokens have run out at a prompt.
function expectedPicture(tokens, options) {
  const run = runHeadless(tokens, options);
  if (run.status !== 3) throw new Error(`the runner ended '${tokens}' with status ${run.status}, not at a prompt`);
  return run;
}

// ---- The page ----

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
const servers = [];
// However the test ends, no server outlives it.
process.on('exit', () => servers.forEach((server) => server.kill()));
function startServer(dir) {
  const server = spawn(process.execPath, [serverScript, dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  servers.push(server);
  return serverAddress(server);
}
const address = await startServer(pageDir);

const browser = await chromium.launch({
  executablePath: CHROMIUM,
  // Chromium's sandbox cannot start as root.
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});

const consoleErrors = [];
// recordFrames: every animation frame notes when the picture, and the message row, changed.
async function openPage(context, { recordFrames = true } = {}) {
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(error.message));
  if (recordFrames) await page.addInitScript(recordFramesInPage);
  await page.goto(address);
  return page;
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
    const data = context.getImageData(0, 0, 640, 480).data;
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

// The number of pixels where the canvas differs from the PNG, as soon as they agree or after ms.
async function canvasDifference(page, png, ms = 5000) {
  return page.evaluate(async ({ base64, ms }) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const scratch = new OffscreenCanvas(640, 480).getContext('2d');
    scratch.drawImage(bitmap, 0, 0);
    const want = new Uint32Array(scratch.getImageData(0, 0, 640, 480).data.buffer);
    const canvas = document.getElementById('screen').getContext('2d');
    const started = performance.now();
    for (;;) {
      const got = new Uint32Array(canvas.getImageData(0, 0, 640, 480).data.buffer);
      let differing = 0;
      for (let i = 0; i < want.length; i++) if (want[i] !== got[i]) differing++;
      if (differing === 0 || performance.now() - started > ms) return differing;
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
  }, { base64: png.toString('base64'), ms });
}

// Hashes of a PNG in the page's way: the whole picture and its message row.
async function pictureHashes(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const scratch = new OffscreenCanvas(640, 480).getContext('2d');
    scratch.drawImage(bitmap, 0, 0);
    const data = scratch.getImageData(0, 0, 640, 480).data;
    return { whole: window.testHash(data, 0, 480), row: window.testHash(data, 384, 400) };
  }, png.toString('base64'));
}

const KEY_NAMES = { SPACE: 'Space', ENTER: 'Enter', BACKSPACE: 'Backspace', ESC: 'Escape', EXT: 'Insert',
                    UP: 'ArrowUp', DOWN: 'ArrowDown', LEFT: 'ArrowLeft', RIGHT: 'ArrowRight' };
// A token typed as a player types it: letters in lower case, the keys by their names.
function keyName(token) {
  return KEY_NAMES[token] || (token.length === 1 ? token.toLowerCase() : token);
}

// Types each token and checks that the canvas then shows the runner's picture for the tokens so far.
async function typeAndCompare(page, before, tokens, what, options) {
  let typed = before;
  for (const token of tokens.split(' ')) {
    typed = `${typed} ${token}`.trim();
    await page.keyboard.press(keyName(token));
    const differing = await canvasDifference(page, expectedPicture(typed, options).png);
    check(differing === 0, `${what}: after '${typed}' the canvas equals the runner's picture` +
                           (differing ? ` (${differing} pixels differ)` : ''));
    if (differing) return typed;
  }
  return typed;
}

// The exit text the page shows at the end.
async function endText(page) {
  await page.waitForSelector('#end.shown', { timeout: 5000 });
  return page.textContent('#end-text');
}

// The world of a fixed seed: the time of day is pinned where the seed clock reads it.
async function pinTimeOfDay(context) {
  await context.addInitScript(`Date.now = () => ${SEED};`);
}

// A slot made by the runner: a Warrior who rested at the first castle and saved in slot 3.
const madeSlot = runHeadless('SPACE N f r e d ENTER 4 5 Y 3').read('DURNAK3.DAT');
if (!madeSlot || madeSlot.length !== 932) throw new Error('the runner made no slot to play from');

// Keys typed before the title's prompt waits are dropped, as on the desktop: wait for its picture.
const titlePicture = expectedPicture('').png;
async function awaitTitle(page) {
  if (await canvasDifference(page, titlePicture, 10000) !== 0) throw new Error('the page shows no title');
}

async function uploadSlot(page, slot, name, bytes) {
  await page.selectOption('#slot', String(slot));
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#upload')]);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: bytes });
  await page.waitForFunction((n) => document.getElementById('note').textContent.includes(`slot ${n}`), slot);
}

try {
  // ---- Loading: the title within a second, then a new character typed as a player would ----
  {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await openPage(context);
    const title = expectedPicture('');
    check(await canvasDifference(page, title.png) === 0, 'the title on the canvas equals the runner\'s');
    const { whole } = await pictureHashes(page, title.png);
    const shownAt = await page.evaluate((hash) => {
      const frame = window.testFrames.find((f) => f.whole === hash);
      return frame ? frame.time : null;
    }, whole);
    check(shownAt !== null && shownAt < 1000, `the title is on the canvas ${Math.round(shownAt)} ms after the page began to load`);

    // The page's size: everything it fetched.
    const bytes = fs.readdirSync(pageDir)
      .reduce((sum, name) => sum + fs.statSync(path.join(pageDir, name)).size, 0);
    check(bytes <= 1024 * 1024, `the page is ${bytes} bytes to download (at most 1 MB)`);

    // Crisp scaling: the viewport leaves room for twice the size; every game pixel a 2x2 block.
    const shot = await page.locator('#screen').screenshot();
    const blocks = await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      if (bitmap.width !== 1280 || bitmap.height !== 960) return `a ${bitmap.width}x${bitmap.height} picture`;
      const scratch = new OffscreenCanvas(1280, 960).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      const big = new Uint32Array(scratch.getImageData(0, 0, 1280, 960).data.buffer);
      const small = new Uint32Array(document.getElementById('screen').getContext('2d')
        .getImageData(0, 0, 640, 480).data.buffer);
      let differing = 0;
      for (let y = 0; y < 960; y++)
        for (let x = 0; x < 1280; x++) if (big[y * 1280 + x] !== small[(y >> 1) * 640 + (x >> 1)]) differing++;
      return differing === 0 ? 'ok' : `${differing} screen pixels off their blocks`;
    }, shot.toString('base64'));
    check(blocks === 'ok', `the canvas is shown at twice the size, each pixel a 2x2 block (${blocks})`);

    // A key's picture by the next animation frame.
    await page.keyboard.press('Space');
    const loadQuestion = expectedPicture('SPACE');
    check(await canvasDifference(page, loadQuestion.png) === 0, 'after SPACE the load question');
    const { whole: questionHash } = await pictureHashes(page, loadQuestion.png);
    const latency = await page.evaluate(async (hash) => {
      // The recorder's frames come in their own turn: let one more pass first.
      for (let i = 0; i < 2; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
      const key = window.testKeys[window.testKeys.length - 1];
      const next = window.testFrames.find((f) => f.time > key);
      return next && next.whole === hash ? 'ok' : 'the first frame after the key shows something else';
    }, questionHash);
    check(latency === 'ok', `the key's picture is on the canvas at the next animation frame (${latency})`);

    let typed = await typeAndCompare(page, 'SPACE', 'n f r x BACKSPACE EXT e d ENTER', 'a new character');
    // An arrow at the class menu chooses nothing.
    typed = await typeAndCompare(page, typed, 'RIGHT', 'the class menu');
    await context.close();
  }

  // ---- A whole short game in a fixed world: the map, a move by arrow, the rating, quitting ----
  {
    const context = await browser.newContext({ viewport: VIEWPORT });
    await pinTimeOfDay(context);
    const page = await openPage(context);
    await awaitTitle(page);
    await typeAndCompare(page, '', 'SPACE N f r e d ENTER 4', 'a game of a fixed world');
    // The numeric pad's 3 is the digit 3: a step down and right along the path.
    await page.keyboard.press('Numpad3');
    check(await canvasDifference(page, expectedPicture('SPACE N f r e d ENTER 4 3').png) === 0,
          'the numeric pad\'s 3 moves as 3 does');
    // F1 shows the help over the map, F1 turns its page, any other key takes it away: the map as it was.
    await typeAndCompare(page, 'SPACE N f r e d ENTER 4 3', 'F1 F1 Z', 'the help over the map');
    await typeAndCompare(page, 'SPACE N f r e d ENTER 4 3', 'E', 'the rating');
    await page.keyboard.press('Space');
    await typeAndCompare(page, 'SPACE N f r e d ENTER 4 3 E SPACE', 'Q', 'quitting');
    await page.keyboard.press('y');
    const expected = runHeadless('SPACE N f r e d ENTER 4 3 E SPACE Q Y');
    check(expected.status === 0, 'the runner ends the game after Q Y');
    const text = await endText(page);
    check(text.trim() === expected.stdout.trim(), `the page shows the exit text: ${JSON.stringify(text)}`);
    await context.close();
  }

  // ---- Saves: a castle save kept through a reload, a prepared slot, a damaged one, a download ----
  {
    const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
    await pinTimeOfDay(context);
    const page = await openPage(context);
    await awaitTitle(page);
    await typeAndCompare(page, '', 'SPACE N f r e d ENTER 4 5 Y', 'a castle save');
    await page.keyboard.press('3');
    const text = await endText(page);
    check(/Thank you for playing/.test(text), 'a castle save ends the game with its exit text');

    // The slot, as the page offers it for download.
    await page.selectOption('#slot', '3');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const savedBytes = fs.readFileSync(await download.path());
    check(savedBytes.length === 932 && download.suggestedFilename() === 'DURNAK3.DAT',
          `slot 3 downloads as ${download.suggestedFilename()}, ${savedBytes.length} bytes`);

    await page.reload();
    await awaitTitle(page);
    await typeAndCompare(page, '', 'SPACE Y 3', 'the saved game after a reload',
                         { slots: { 'DURNAK3.DAT': savedBytes } });

    // A slot made by the runner, uploaded: the same map; the Right arrow moves as 6 into a fight.
    await page.reload();
    await awaitTitle(page);
    await uploadSlot(page, 4, 'DURNAK4.DAT', madeSlot);
    const uploaded = { slots: { 'DURNAK4.DAT': madeSlot } };
    await typeAndCompare(page, '', 'SPACE Y 4', 'the uploaded slot', uploaded);
    const fight = runHeadless('SPACE Y 4 6', uploaded);
    check(fight.status === 3 && screenRow(fight.screen, 24) === '**** Strike Quickly ****',
          'the runner meets a monster one step right of the castle');
    await typeAndCompare(page, 'SPACE Y 4', 'RIGHT', 'an arrow at the turn prompt', uploaded);

    // Left alone, the Strike prompt gives way to "Too slow" after 1.5 s of real time.
    const strikeRow = (await pictureHashes(page, fight.png)).row;
    // The monster's turn, then the next Strike prompt: answered at once, the fight is won in two blows.
    const again = expectedPicture('SPACE Y 4 RIGHT TIMEOUT', uploaded).png;
    const differing = await canvasDifference(page, again, 8000);
    check(differing === 0, `after the time-out the monster's turn and the next Strike prompt equal the runner's` +
                           (differing ? ` (${differing} pixels differ)` : ''));
    await typeAndCompare(page, 'SPACE Y 4 RIGHT TIMEOUT', 'H H', 'the fight', uploaded);
    const timing = await page.evaluate((row) => {
      const frames = window.testPuts;
      const start = frames.findIndex((f) => f.row === row);
      if (start < 0) return null;
      let end = start;
      while (end < frames.length && frames[end].row === row) end++;
      if (end + 1 >= frames.length) return null;
      return { prompt: frames[end].time - frames[start].time, message: frames[end + 1].time - frames[end].time };
    }, strikeRow);
    check(timing !== null && Math.abs(timing.prompt - 1500) <= 40,
          `the Strike prompt left alone gives way after ${timing ? Math.round(timing.prompt) : '?'} ms (1500 wanted)`);
    // "Too slow" is the message that stands for 150 units of 5 ms.
    check(timing !== null && Math.abs(timing.message - 750) <= 40,
          `to a message that stands ${timing ? Math.round(timing.message) : '?'} ms (750 wanted)`);

    // A damaged slot is refused by the game's load check, with its message, and the question comes again.
    await page.reload();
    // Cut short, as by a download that broke off.
    const damaged = madeSlot.subarray(0, 600);
    await awaitTitle(page);
    await uploadSlot(page, 5, 'DURNAK5.DAT', damaged);
    const refused = { slots: { 'DURNAK5.DAT': damaged } };
    const before = await page.evaluate(() => window.testPuts.length);
    await typeAndCompare(page, '', 'SPACE Y 5', 'the damaged slot', refused);
    const question = (await pictureHashes(page, expectedPicture('SPACE', refused).png)).whole;
    const afterSlot = (await pictureHashes(page, expectedPicture('SPACE Y 5', refused).png)).whole;
    check(afterSlot === question, 'the runner refuses the damaged slot and asks again');
    const refusal = await page.evaluate(({ before, question }) => {
      const frames = window.testPuts.slice(before);
      const at = frames.findLastIndex((f, i) => i > 0 && f.whole === question && frames[i - 1].whole !== question);
      return at > 0 ? frames[at].time - frames[at - 1].time : null;
    }, { before, question });
    check(refusal !== null && Math.abs(refusal - 1400) <= 40, `the refusal stood ${refusal === null ? '?' : Math.round(refusal)} ms before the question came again (1400 wanted)`);
    await context.close();
  }

  // ---- An idle prompt costs next to nothing: the page's own task time over three seconds ----
  {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await openPage(context, { recordFrames: false });
    await awaitTitle(page);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'TaskDuration').value;
    const before = await taskTime();
    await page.waitForTimeout(3000);
    const share = (await taskTime() - before) / 3;
    check(share < 0.02, `at the title the page is busy ${(share * 100).toFixed(2)} % of the time`);
    await context.close();
  }

  // ---- A page that cannot start shows why, as text ----
  {
    const broken = path.join(work, 'broken');
    fs.mkdirSync(broken);
    for (const name of fs.readdirSync(pageDir))
      if (name !== 'durnak.wasm') fs.copyFileSync(path.join(pageDir, name), path.join(broken, name));
    const brokenAddress = await startServer(broken);
    // Its errors in the console are the point here: this page is not listened to.
    const page = await browser.newPage();
    await page.goto(brokenAddress);
    await page.waitForSelector('#end.shown.failed', { timeout: 5000 }).catch(() => {});
    const text = (await page.textContent('#end-text')) || '';
    check(await page.isVisible('#end.failed') && /^The game could not/.test(text),
          `without its WebAssembly the page says so: ${JSON.stringify(text.slice(0, 120))}`);
    await page.close();
  }

  check(consoleErrors.length === 0, `no error in the console${consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''}`);
} catch (error) {
  check(false, `the test could not go on: ${error.stack || error}`);
} finally {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failures ? `${failures} checks failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
