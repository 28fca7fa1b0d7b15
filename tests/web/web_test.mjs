// The browser page in Debian's chromium against the headless runner: the same keys must give the same
// pictures, saves must outlive a reload, timed prompts must keep real time and an idle page must not
// wake.
//
// Usage: node web_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS
// Exit status 0 when every check passes, 1 on a failure.
import fs from 'node:fs';
import path from 'node:path';
import { harness, screenRow, VIEWPORT } from './harness.mjs';

const h = await harness(process.argv.slice(2));
const { check, runHeadless, expectedPicture, openPage, canvasDifference, pictureHashes, typeAndCompare,
        endText, pinTimeOfDay, awaitTitle, uploadSlot, storeSlot, startServer } = h;
const { browser, pageDir, work } = h;

// A slot made by the runner: a Warrior who rested at the first castle and saved in slot 3.
const madeSlot = runHeadless('SPACE N f r e d ENTER 4 5 Y 3').read('DURNAK3.DAT');
if (!madeSlot || madeSlot.length !== 932) throw new Error('the runner made no slot to play from');

// Runs in the page before its own scripts: testWakes counts every callback of a timer or an animation
// frame, and every message posted, by which a page could poll.
function countWakes() {
  window.testWakes = 0;
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
    const original = window[name];
    window[name] = function (callback, ...rest) {
      if (typeof callback !== 'function') return original.call(this, callback, ...rest);
      return original.call(this, function (...args) {
        window.testWakes++;
        return callback.apply(this, args);
      }, ...rest);
    };
  }
  const post = window.postMessage, portPost = MessagePort.prototype.postMessage;
  window.postMessage = function (...args) {
    window.testWakes++;
    return post.apply(this, args);
  };
  MessagePort.prototype.postMessage = function (...args) {
    window.testWakes++;
    return portPost.apply(this, args);
  };
}

// A wait of the game against the page's clock: never short by more than a tick and a frame, and late by
// at most what a busy machine makes of a timer (a wrong unit of time is late by far more).
const inTime = (ms, wanted) => ms >= wanted - 40 && ms <= wanted + 200;

try {
  // ---- Loading: the title, then a new character typed as a player would ----
  {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await openPage(context);
    const title = expectedPicture('');
    check(await canvasDifference(page, title.png) === 0, 'the title on the canvas equals the runner\'s');
    const { whole } = await pictureHashes(page, title.png);
    const shownAt = await page.evaluate(async (hash) => {
      // The canvas may have been read before the recorder's next frame: let it have its turn.
      for (let i = 0; i < 2; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
      const frame = window.testFrames.find((f) => f.whole === hash);
      return frame ? frame.time : null;
    }, whole);
    // How soon is a figure of bench/run.sh: on a busy machine any bound here would be a guess.
    check(shownAt !== null,
          `the title is on the canvas ${shownAt === null ? 'in no frame' : Math.round(shownAt) + ' ms'} after the page began to load`);

    // The page's size: everything it fetched.
    const bytes = fs.readdirSync(pageDir)
      .reduce((sum, name) => sum + fs.statSync(path.join(pageDir, name)).size, 0);
    check(bytes <= 1024 * 1024, `the page is ${bytes} bytes to download (at most 1 MB)`);

    // Crisp scaling: the viewport leaves room for twice the size, which fills most of it; the canvas has
    // the screen's own pixels, shown as they are, every game pixel a 2x2 block of them.
    const shot = await page.locator('#screen').screenshot();
    const blocks = await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      if (bitmap.width !== 1280 || bitmap.height !== 960) return `a ${bitmap.width}x${bitmap.height} picture`;
      const scratch = new OffscreenCanvas(1280, 960).getContext('2d');
      scratch.drawImage(bitmap, 0, 0);
      const big = new Uint32Array(scratch.getImageData(0, 0, 1280, 960).data.buffer);
      const canvas = document.getElementById('screen');
      if (canvas.width !== 1280 || canvas.height !== 960) return `a canvas of ${canvas.width}x${canvas.height}`;
      const shown = new Uint32Array(canvas.getContext('2d').getImageData(0, 0, 1280, 960).data.buffer);
      let differing = 0;
      for (let y = 0; y < 960; y++)
        for (let x = 0; x < 1280; x++) {
          const pixel = big[y * 1280 + x];
          if (pixel !== shown[y * 1280 + x] || pixel !== shown[(y & ~1) * 1280 + (x & ~1)]) differing++;
        }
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
    // The end of the game told first (the rest of its summary is the native summary's, tested there).
    check(text.trim().endsWith(expected.stdout.trim()) && /^[^\n]+ the [A-Za-z]+\nQuit without saving\.\n/.test(text.trim()),
          `the page shows the game's summary and the exit text: ${JSON.stringify(text)}`);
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
    check(timing !== null && inTime(timing.prompt, 1500),
          `the Strike prompt left alone gives way after ${timing ? Math.round(timing.prompt) : '?'} ms (1500 wanted)`);
    // "Too slow" is the message that stands for 150 units of 5 ms.
    check(timing !== null && inTime(timing.message, 750),
          `to a message that stands ${timing ? Math.round(timing.message) : '?'} ms (750 wanted)`);

    // A damaged slot is refused by the game's load check, with its message, and the question comes again.
    await page.reload();
    // Cut short, as by a write that broke off; no upload puts such a file in a slot.
    const damaged = madeSlot.subarray(0, 600);
    await awaitTitle(page);
    await storeSlot(page, 5, damaged);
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
    check(refusal !== null && inTime(refusal, 1400), `the refusal stood ${refusal === null ? '?' : Math.round(refusal)} ms before the question came again (1400 wanted)`);
    await context.close();
  }

  // ---- An idle prompt costs next to nothing: the page's code wakes for no timer, frame or message
  // over three seconds at the title (its share of the time is a row of bench/run.sh) ----
  {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await openPage(context, { recordFrames: false, go: false });
    await page.addInitScript(countWakes);
    await page.goto(h.address);
    await awaitTitle(page);
    const before = await page.evaluate(() => window.testWakes);
    await page.waitForTimeout(3000);
    const wakes = await page.evaluate(() => window.testWakes) - before;
    // A page that polled its 10 ms clock would wake 300 times.
    check(wakes <= 3, `at the title the page wakes ${wakes} times in 3 s (at most once a second)`);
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
} catch (error) {
  check(false, `the test could not go on: ${error.stack || error}`);
}
await h.finish();
