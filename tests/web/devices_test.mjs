// The page on every screen and device, in Debian's chromium: the canvas has the device's own pixels and
// shows the runner's picture enlarged by the shared scaler (durnak-scale-picture, beside the runner) in
// the view the screen's size asks for; F10 switches the view, is kept, and never reaches the game, also
// at a timed prompt; on a phone in portrait and landscape the touch keys fit beside the picture and play
// a whole game, and a phone turned to and fro has the picture fitted again each time; after one visit the page starts and plays without a network, and a rebuilt page is taken
// up on the next visit, its kept files replaced whole.
//
// Usage: node devices_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS SOURCE_DIR
// Exit status 0 when every check passes, 1 on a failure, 77 without the scaler.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [pageDir, headless, dataDir, serverScript, sourceDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
const scaler = path.join(path.dirname(headless), 'durnak-scale-picture');
if (!fs.existsSync(scaler)) {
  console.log(`SKIPPED: no scaler at ${scaler}`);
  process.exit(77);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'durnak-devices-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
const CHROMIUM = process.env.DURNAK_CHROMIUM || '/usr/bin/chromium';
const SEED = 12345;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// ---- The expected pictures: the runner's, enlarged by the shared scaler ----

let runs = 0;
// The runner's PNG after the tokens, which must end at a prompt.
function runnerPicture(tokens) {
  const dir = path.join(work, `headless-${runs++}`);
  fs.mkdirSync(dir);
  for (const name of ['FONT.PCX', 'GRAPHICS.BIN']) fs.copyFileSync(path.join(dataDir, name), path.join(dir, name));
  const result = spawnSync(headless, ['--clock', String(SEED), '--png', 'shot.png', '-'], { cwd: dir, input: tokens });
  if (result.status !== 3) throw new Error(`the runner ended '${tokens}' with status ${result.status}`);
  return { dir, stdout: result.stdout };
}

function runnerExit(tokens) {
  const dir = path.join(work, `headless-${runs++}`);
  fs.mkdirSync(dir);
  for (const name of ['FONT.PCX', 'GRAPHICS.BIN']) fs.copyFileSync(path.join(dataDir, name), path.join(dir, name));
  return spawnSync(headless, ['--clock', String(SEED), '-'], { cwd: dir, input: tokens, encoding: 'latin1' });
}

// The picture (RGBA) as a space of width x height device pixels shows it in the mode ('default': the
// space's own), with its size and place.
function expected(tokens, width, height, mode = 'default') {
  const { dir } = runnerPicture(tokens);
  const converted = spawnSync('convert', [path.join(dir, 'shot.png'), path.join(dir, 'shot.ppm')]);
  if (converted.status !== 0) throw new Error('convert could not read the runner\'s PNG');
  const scaled = spawnSync(scaler, [mode, String(width), String(height), path.join(dir, 'shot.ppm'),
                                    path.join(dir, 'big.ppm')], { encoding: 'latin1' });
  const place = /^(\d+)x(\d+)\+(\d+)\+(\d+)/.exec(scaled.stdout);
  if (scaled.status !== 0 || !place) throw new Error(`the scaler failed: ${scaled.stderr}`);
  const [w, h, x, y] = place.slice(1).map(Number);
  const ppm = fs.readFileSync(path.join(dir, 'big.ppm'));
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 40).toString('latin1'));
  const data = ppm.subarray(header[0].length);
  const rgba = Buffer.alloc(w * h * 4);
  for (let row = 0; row < h; row++)
    for (let column = 0; column < w; column++) {
      const from = ((row + y) * width + column + x) * 3, to = (row * w + column) * 4;
      rgba[to] = data[from];
      rgba[to + 1] = data[from + 1];
      rgba[to + 2] = data[from + 2];
      rgba[to + 3] = 255;
    }
  return { width: w, height: h, x, y, rgba };
}

// ---- The page ----

function startServer(dir) {
  const server = spawn(process.execPath, [serverScript, dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => server.kill());
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(data.toString());
      if (found) resolve(found[0]);
    });
    server.on('exit', () => reject(new Error('the static server did not start')));
  });
}

const browser = await chromium.launch({
  executablePath: CHROMIUM,
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});

const pageErrors = [];
async function openPage(context, address) {
  const page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(address);
  return page;
}

// The room in device pixels as the page measured it, and the canvas as it stands.
function layout(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen'), box = canvas.getBoundingClientRect();
    const room = document.getElementById('room').getBoundingClientRect();
    return { space: Module.durnak.view.space(), ratio: window.devicePixelRatio, width: canvas.width,
             height: canvas.height, left: box.left - room.left, top: box.top - room.top, cssWidth: box.width,
             roomWidth: room.width, roomHeight: room.height };
  });
}

// Pixels of the canvas that differ from the picture (or its whole count where the sizes differ), as soon
// as none do or after ms.
async function canvasDifference(page, want, ms = 5000) {
  return page.evaluate(async ({ base64, width, height, ms }) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const wanted = new Uint32Array(bytes.buffer);
    const canvas = document.getElementById('screen');
    const started = performance.now();
    for (;;) {
      let differing = wanted.length;
      if (canvas.width === width && canvas.height === height) {
        const got = new Uint32Array(canvas.getContext('2d').getImageData(0, 0, width, height).data.buffer);
        differing = 0;
        for (let i = 0; i < wanted.length; i++) if (wanted[i] !== got[i]) differing++;
      }
      if (differing === 0 || performance.now() - started > ms) return differing;
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
  }, { base64: want.rgba.toString('base64'), width: want.width, height: want.height, ms });
}

// Until the game has started and the page has fitted the picture to the room's device pixels.
async function settle(page) {
  await page.waitForFunction(() => {
    const room = document.getElementById('room').getBoundingClientRect(), space = Module.durnak.view.space();
    return Module.calledRun && space.width === Math.floor(room.width * devicePixelRatio + 0.001) &&
      space.height === Math.floor(room.height * devicePixelRatio + 0.001);
  }, null, { timeout: 30000 }); // a bound for a page that never settles, not for a busy machine
}

// Types the runner's tokens on the keyboard.
async function press(page, tokens) {
  for (const token of tokens.split(' '))
    await page.keyboard.press(token.length === 1 ? token.toLowerCase() : token === 'SPACE' ? 'Space' : 'Enter');
}

// The space is the room in the device's pixels, and the canvas shown at one of its pixels a device
// pixel, centred.
async function checkFit(page, what, dpr) {
  const shown = await layout(page);
  check(shown.ratio === dpr && Math.abs(shown.space.width - shown.roomWidth * dpr) < 1 &&
        Math.abs(shown.space.height - shown.roomHeight * dpr) < 1,
        `${what}: the space is the room's ${shown.roomWidth}x${shown.roomHeight} CSS pixels in device` +
        ` pixels (${shown.space.width}x${shown.space.height})`);
  check(Math.abs(shown.cssWidth * dpr - shown.width) < 0.5 &&
        Math.abs((shown.left * dpr) - (shown.space.width - shown.width) / 2) <= 1,
        `${what}: the canvas is shown at one canvas pixel a device pixel, centred`);
  return shown;
}

// The canvas against the runner's picture for the tokens, in the page's space and mode.
async function expectPicture(page, tokens, what, mode = 'default', ms = 5000) {
  await settle(page);
  const { space } = await layout(page);
  const want = expected(tokens, space.width, space.height, mode);
  const differing = await canvasDifference(page, want, ms);
  check(differing === 0, `${what}: the canvas (${want.width}x${want.height}) equals the runner's picture` +
                         ` enlarged for ${space.width}x${space.height}` + (differing ? ` (${differing} differ)` : ''));
  return differing === 0;
}

const address = await startServer(pageDir);
try {
  // ---- Screens: a laptop's browser in sharp fit, a large one at a whole factor, phones at 3x ----
  const screens = [
    { name: '1280x800', options: { viewport: { width: 1280, height: 800 } }, mode: 'sharp' },
    { name: '1920x1080', options: { viewport: { width: 1920, height: 1080 } }, mode: 'whole' },
    { name: 'a phone in portrait', touch: true, mode: 'sharp',
      options: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true } },
    // High enough for the whole factor however many lines the bar's text wraps to in the host's fonts.
    { name: 'a phone in landscape', touch: true, mode: 'whole',
      options: { viewport: { width: 932, height: 430 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true } },
  ];
  for (const screen of screens) {
    const context = await browser.newContext(screen.options);
    await context.addInitScript(`Date.now = () => ${SEED};`);
    const page = await openPage(context, address);
    await expectPicture(page, '', `${screen.name}, the title`, 'default', 10000);
    const shown = await checkFit(page, screen.name, screen.options.deviceScaleFactor || 1);
    const mode = spawnSync(scaler, ['--mode', String(shown.space.width), String(shown.space.height)],
                           { encoding: 'latin1' }).stdout.trim();
    check(mode === screen.mode, `${screen.name}: the default there is ${mode}, as wanted (${screen.mode})`);

    const boxes = await page.evaluate(() => {
      const box = (node) => node && !node.hidden && node.getBoundingClientRect();
      const canvas = box(document.getElementById('screen')), touch = box(document.getElementById('touch'));
      const keys = [...document.querySelectorAll('#touch button, #touch input')].map((node) => node.getBoundingClientRect());
      return { canvas, touch, keys, scrollWidth: document.documentElement.scrollWidth,
               scrollHeight: document.documentElement.scrollHeight,
               width: window.innerWidth, height: window.innerHeight };
    });
    check(Boolean(boxes.touch) === Boolean(screen.touch), `${screen.name}: touch keys ${screen.touch ? 'shown' : 'not shown'}`);
    if (screen.touch) {
      const apart = (a, b) => a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      check(boxes.keys.every((key) => apart(key, boxes.canvas)), `${screen.name}: no touch key lies over the picture`);
      check(boxes.keys.every((key) => key.left >= 0 && key.top >= 0 && key.right <= boxes.width &&
                                      key.bottom <= boxes.height) &&
            boxes.scrollWidth <= boxes.width && boxes.scrollHeight <= boxes.height,
            `${screen.name}: the page fits the screen, every touch key on it`);
    }
    await context.close();
  }

  // ---- A phone turned both ways, twice, by its viewport and by its screen (its size and orientation
  // type): each time the picture fits the room again, in the device's pixels, and shows the game ----
  {
    const portrait = { width: 390, height: 844 }, landscape = { width: 844, height: 390 };
    const context = await browser.newContext({ viewport: portrait, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await context.addInitScript(`Date.now = () => ${SEED};`);
    const page = await openPage(context, address);
    const cdp = await context.newCDPSession(page);
    await expectPicture(page, '', 'a phone before it turns, the title', 'default', 10000);
    const typed = 'SPACE N f r e d ENTER 4';
    await press(page, typed);
    const turns = [
      ['its viewport', (size) => page.setViewportSize(size)],
      ['its screen', (size) => cdp.send('Emulation.setDeviceMetricsOverride', {
        ...size, deviceScaleFactor: 3, mobile: true, screenWidth: size.width, screenHeight: size.height,
        screenOrientation: size.width > size.height ? { type: 'landscapePrimary', angle: 90 }
                                                    : { type: 'portraitPrimary', angle: 0 } })],
    ];
    let fits = true;
    for (const [how, turn] of turns)
      for (const time of ['once', 'twice'])
        for (const [name, size] of [['landscape', landscape], ['portrait', portrait]]) {
          if (!fits) break;
          await turn(size);
          const what = `a phone turned by ${how} to ${name}, ${time}`;
          const turned = await page.evaluate(() => ({ width: innerWidth, height: innerHeight,
                                                      type: screen.orientation.type }));
          check(turned.width === size.width && turned.height === size.height && turned.type.startsWith(name),
                `${what}: the page is ${turned.width}x${turned.height}, ${turned.type}`);
          fits = await expectPicture(page, typed, what);
          await checkFit(page, what, 3);
        }
    await context.close();
  }

  // ---- F10: the other view, kept by the page, never a key of the game's ----
  {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript(`Date.now = () => ${SEED};`);
    const page = await openPage(context, address);
    await expectPicture(page, '', 'before F10, sharp fit');
    await page.keyboard.press('F10');
    await expectPicture(page, '', 'after F10, the whole factor', 'whole');
    check(await page.evaluate(() => localStorage.getItem('durnak-view')) === 'whole', 'the page keeps the choice');
    await page.reload();
    await expectPicture(page, '', 'after a reload, still the whole factor', 'whole', 10000);
    await page.keyboard.press('F10');
    await expectPicture(page, '', 'F10 again: sharp fit', 'sharp');

    // At the Strike prompt: F10 and a resize change the view and leave its 1.5 s alone.
    const typed = 'SPACE N f r e d ENTER 4 6';
    await press(page, typed);
    const { space } = await layout(page);
    const strike = expected(typed, space.width, space.height, 'sharp');
    check(await canvasDifference(page, strike) === 0, 'the Strike prompt of a fixed world');
    const started = await page.evaluate(() => performance.now());
    await page.keyboard.press('F10');
    await page.setViewportSize({ width: 1200, height: 760 });
    const bigger = await layout(page);
    const timedOut = expected(`${typed} TIMEOUT`, bigger.space.width, bigger.space.height, 'whole');
    check(await canvasDifference(page, timedOut, 8000) === 0, 'after F10 and a resize the prompt still times out');
    const prompt = await page.evaluate(() => performance.now());
    check(prompt - started >= 1400, `the monster's turn came ${Math.round(prompt - started)} ms after F10, not sooner`);
    await context.close();
  }

  // ---- A whole game by touch on a phone: a name, a class, a step into a fight, a castle save ----
  {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                               hasTouch: true, isMobile: true });
    await context.addInitScript(`Date.now = () => ${SEED};`);
    const page = await openPage(context, address);
    await settle(page);
    const { space } = await layout(page);
    // Worked out first: the Strike prompt does not wait for the runner.
    const tokens = 'SPACE N f r e d ENTER 4 6 H H H 4 Y'.split(' ');
    const wanted = tokens.map((token, i) => expected(tokens.slice(0, i + 1).join(' '), space.width, space.height));
    check(await canvasDifference(page, expected('', space.width, space.height), 10000) === 0, 'by touch: the title');
    let ok = true;
    for (let i = 0; i < tokens.length && ok; i++) {
      const token = tokens[i];
      if (/^[a-z]$/.test(token)) {
        await page.tap('#type-keys');
        await page.keyboard.type(token);
      } else if (token === 'ENTER' && tokens[i - 1] === 'd') {
        await page.keyboard.press('Enter'); // the device's keyboard, in the name field
      } else {
        await page.tap(`#touch button[data-key="${token === 'SPACE' ? 'Space' : token}"]`);
      }
      const differing = await canvasDifference(page, wanted[i]);
      ok = differing === 0;
      check(ok, `by touch: after '${tokens.slice(0, i + 1).join(' ')}' the canvas equals the runner's` +
                (ok ? '' : ` (${differing} differ)`));
    }
    await page.tap('#touch button[data-key="3"]');
    await page.waitForSelector('#end.shown', { timeout: 5000 });
    const text = (await page.textContent('#end-text')).trim();
    const exit = runnerExit(`${tokens.join(' ')} 3`);
    // The end panel tells the game's end first, then the exit text.
    check(exit.status === 0 && text.endsWith(exit.stdout.trim()) && /Saved into slot 3\./.test(text),
          'by touch: the castle save ends the game with its summary and its exit text');
    await context.close();
  }

  // ---- Without a network after one visit; a rebuilt page taken up on the next ----
  {
    const copy = path.join(work, 'page');
    fs.cpSync(pageDir, copy, { recursive: true });
    const copyAddress = await startServer(copy);
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addInitScript(`Date.now = () => ${SEED};`);
    let page = await openPage(context, copyAddress);
    const kept = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = (await caches.keys()).filter((name) => name.startsWith('durnak-'));
      const sizes = await Promise.all(names.map(async (name) => (await (await caches.open(name)).keys()).length));
      return { names, sizes, controlled: Boolean(navigator.serviceWorker.controller) };
    });
    const build = (dir) => /var BUILD = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'service_worker.js'), 'latin1'))[1];
    const files = fs.readdirSync(copy).filter((name) => name !== 'service_worker.js').length;
    let cache = await kept();
    check(cache.names.length === 1 && cache.names[0] === `durnak-${build(copy)}` && cache.sizes[0] === files,
          `after one visit the page's ${files} files are kept in ${cache.names.join(', ')}`);
    await context.setOffline(true);
    await page.reload();
    await expectPicture(page, '', 'offline: the title after a reload', 'default', 10000);
    const typed = 'SPACE N f r e d ENTER 4';
    await press(page, typed);
    await expectPicture(page, typed, 'offline: a new game');
    await context.setOffline(false);
    await page.close();

    // A new build: another title, its worker made again by the build's own script.
    const html = path.join(copy, 'index.html');
    fs.writeFileSync(html, fs.readFileSync(html, 'latin1').replace('<title>The Durnak</title>', '<title>The Durnak, rebuilt</title>'));
    const made = spawnSync('cmake', [`-DPAGE_DIR=${copy}`, `-DTEMPLATE=${path.join(sourceDir, 'web/service_worker.js')}`,
                                     '-P', path.join(sourceDir, 'web/offline.cmake')], { encoding: 'latin1' });
    check(made.status === 0, `the worker is made again for the new build ${build(copy)}`);
    page = await openPage(context, copyAddress);
    check(await page.title() === 'The Durnak, rebuilt', 'the next visit shows the new build');
    // The new worker fills its cache and then takes over, dropping the old one.
    await page.evaluate(async (name) => {
      for (let tries = 0; tries < 200; tries++) {
        const names = await caches.keys();
        if (names.length === 1 && names[0] === name) return;
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    }, `durnak-${build(copy)}`);
    cache = await kept();
    check(cache.names.length === 1 && cache.names[0] === `durnak-${build(copy)}` && cache.sizes[0] === files,
          `the new build's files replace the old ones whole (${cache.names.join(', ')})`);
    await context.setOffline(true);
    await page.reload();
    check(await page.title() === 'The Durnak, rebuilt', 'offline, the new build');
    await expectPicture(page, '', 'offline, the new build\'s title', 'default', 10000);
    await context.close();
  }
  check(pageErrors.length === 0, `no errors in the pages${pageErrors.length ? `: ${pageErrors.join('; ')}` : ''}`);
} catch (error) {
  check(false, `the test could not go on: ${error.stack}`);
} finally {
  await browser.close();
}
console.log(`${failures === 0 ? 'PASSED' : 'FAILED'}: the page on every screen and device`);
process.exit(failures === 0 ? 0 : 1);
