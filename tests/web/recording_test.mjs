// The page's recordings in Debian's chromium: a real game typed into the page opened with ?seed=N (a new
// character, strikes answered in time, a surprise let time out, the woods, a save at the castle), each
// key once the game's recording shows the one before taken; the recording the page keeps and offers for
// download replays headless to the game's end, with the slot the page saved; the picture before the
// last key is the headless replay's at that point; a recording uploaded is watched in the page to the
// picture the headless replay of it ends with; a damaged one is refused with the reason, where it was
// offered.
//
// Usage: node recording_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS SOURCE_DIR
import fs from 'node:fs';
import path from 'node:path';
import { harness, keyName, VIEWPORT, waitsOf } from './harness.mjs';

const h = await harness(process.argv.slice(2));
const { check, openPage, canvasDifference, endText, recordingNow, replayHeadless, browser, work } = h;
const [, , , , source] = process.argv.slice(2).map((arg) => path.resolve(arg));
const plan = fs.readFileSync(path.join(source, 'tests/recordings/woods-castle-save-new.rec'), 'latin1');

function storedSlot(page, name) {
  return page.evaluate((key) => DurnakStorage.read('slots', key).then((value) => (value ? [...value.bytes] : null)),
                       name);
}

await h.group('a real game recorded', async () => {
  const seed = /^clock (\d+)$/m.exec(plan)[1];
  const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
  const page = await openPage(context, { go: false });
  await page.goto(`${h.address}?seed=${seed}`);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.FS);
  const waits = waitsOf(plan);
  let beforeLast = null;
  for (let n = 1; n <= waits.length; n++) {
    const [kind, name] = waits[n - 1].split(' ');
    if (n === waits.length) {
      beforeLast = (await recordingNow(page)).text;
      const differing = await canvasDifference(page, replayHeadless(beforeLast).png);
      check(differing === 0, `before the last key the canvas is the headless replay's picture (${differing} pixels differ)`);
    }
    const started = Date.now();
    let sent = 0;
    for (;;) {
      const now = await recordingNow(page);
      if (now && waitsOf(now.text).length >= n) break;
      if (Date.now() - started > 30000) throw new Error(`the game did not take wait ${n} (${waits[n - 1]})`);
      // A key typed while the game shows a message does not answer the prompt after it: type it again.
      if (kind === 'key' && Date.now() - started >= sent * 800) {
        await page.keyboard.press(keyName(name));
        sent++;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const took = waitsOf((await recordingNow(page)).text)[n - 1];
    if (took !== waits[n - 1]) throw new Error(`wait ${n} took '${took}', the bot's game '${waits[n - 1]}'`);
  }
  const text = await endText(page);
  check(/Thank you for playing/.test(text), 'the castle save ends the game with its exit text');
  const recorded = await recordingNow(page);
  check(/_B\.durnak-rec$/.test(recorded.name), `the recording is named by its character: ${recorded.name}`);
  check(new RegExp(`^clock ${seed}$`, 'm').test(recorded.text), 'the recording shows the seed given by ?seed=');
  check(/^timeout /m.test(recorded.text) && /^key [HBL] /m.test(recorded.text) && /^save 0 kept$/m.test(recorded.text),
        'the recording holds the strikes, the time-out and the save');

  // Kept in the page's storage and offered for download, whole.
  await page.waitForFunction((name) => [...document.getElementById('recording').options].some((o) => o.value === name),
                             recorded.name);
  await page.click('#recordings-toggle');
  await page.selectOption('#recording', recorded.name);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recording-download')]);
  const downloaded = fs.readFileSync(await download.path(), 'latin1');
  check(downloaded === recorded.text && download.suggestedFilename() === recorded.name,
        `the recording downloads whole as ${download.suggestedFilename()}`);

  // Replayed headless: the game's end, its exit text, and the slot the page saved.
  const replayed = replayHeadless(downloaded);
  check(replayed.status === 0, `the downloaded recording replays headless to the game's end (status ${replayed.status}: ${replayed.stderr.trim()})`);
  // The page tells the game's end before the exit text; the runner prints the exit text alone.
  check(replayed.stdout.trim() !== '' && text.trim().endsWith(replayed.stdout.trim()),
        'the headless replay prints the exit text the page showed');
  check(replayed.slots.length === 0, 'the replay writes no slot');
  const tokens = waitsOf(plan).map((w) => (w === 'timeout' ? 'TIMEOUT' : w.slice(4))).join(' ');
  const scripted = h.runHeadless(tokens, { clock: Number(seed) });
  const saved = await storedSlot(page, 'DURNAK0.DAT');
  check(saved !== null && Buffer.from(saved).equals(scripted.read('DURNAK0.DAT')),
        'the slot the page saved is the one the runner saves for the same keys and --clock');
  await context.close();
  fs.writeFileSync(path.join(work, 'page-game.rec'), downloaded, 'latin1');
});

await h.group('a recording uploaded and watched', async () => {
  const full = fs.readFileSync(path.join(work, 'page-game.rec'), 'latin1').split('\n');
  // Cut before a key about the middle, where the game waits.
  let cut = Math.floor(full.length / 2);
  while (!/^key /.test(full[cut])) cut++;
  const text = full.slice(0, cut).join('\n') + '\n';
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await openPage(context, { recordFrames: false });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.FS);
  await h.watchUploadedRecording(page, 'cut.durnak-rec', text);
  const expected = replayHeadless(text);
  check(expected.status === 3, 'the headless replay of the cut stops at a wait');
  const differing = await canvasDifference(page, expected.png, 20000);
  check(differing === 0, `the page's replay shows the headless replay's picture where the recording ends (${differing} pixels differ)`);
  await page.keyboard.press('q');
  const end = await endText(page);
  check(/replay ends here/.test(end), `after a key the page says the replay has ended: ${JSON.stringify(end)}`);
  const slots = await page.evaluate(() => DurnakStorage.readAll('slots').then((all) => Object.keys(all)));
  check(!slots.includes('DURNAK0.DAT'), 'the replay saved nothing');
  await context.close();
});

await h.group('a damaged recording is refused', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await openPage(context, { recordFrames: false });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.FS);
  await page.click('#recordings-toggle');
  await page.evaluate(() => { document.getElementById('note').textContent = ''; });
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#recording-upload')]);
  await chooser.setFiles({ name: 'bad.durnak-rec', mimeType: 'text/plain', buffer: Buffer.from('durnak-recording 9\n') });
  await page.waitForFunction(() => /bad\.durnak-rec/.test(document.getElementById('note').textContent));
  const note = await page.textContent('#note');
  check(/cannot be watched: .*version/.test(note), `the page says why the recording cannot be watched: ${JSON.stringify(note)}`);
  // Refused where it was offered: neither kept nor watched in a page loaded for it.
  const kept = await page.evaluate(() => DurnakStorage.readAll('recordings').then((all) => Object.keys(all)));
  check(!kept.some((name) => /^uploaded /.test(name)) && !/replay=/.test(page.url()),
        `the damaged recording is not kept, nor a page loaded for it (${kept.join(', ')}; ${page.url()})`);
  await context.close();
});

// A damaged recording's refusal is the page's own message, not an error of the page.
h.consoleErrors = h.consoleErrors.filter((text) => !/recording/.test(text));
await h.finish();
