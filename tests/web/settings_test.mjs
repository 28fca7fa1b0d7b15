// The page's settings in Debian's chromium: the panel (labelled, reached and left by the keyboard), each
// palette drawn as the runner's --palette draws it and kept over a reload, a whole game played with the
// vi keys (the name's letters and a fight's B, L and H unchanged) whose recording holds the game's keys and
// replays headless to the same record, faulty lines of the keys said with their reason, untimed questions
// that wait, and a recording watched under those settings that keeps its own keys and time-outs.
//
// Usage: node settings_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS SOURCE_DIR
import { harness, keyName, VIEWPORT, waitsOf } from './harness.mjs';

const h = await harness(process.argv.slice(2));
const { check, openPage, canvasDifference, endText, recordingNow, replayHeadless, browser } = h;

// Types each key once the recording shows the wait before it taken (again if it came while a message
// showed), and checks the wait took the game's key it stands for.
async function play(page, typed, game) {
  const before = waitsOf((await recordingNow(page))?.text || '').length;
  for (let n = before + 1; n <= before + typed.length; n++) {
    const started = Date.now();
    let sent = 0;
    for (;;) {
      const now = await recordingNow(page);
      if (now && waitsOf(now.text).length >= n) break;
      if (Date.now() - started > 30000) throw new Error(`the game did not take wait ${n} ('${typed[n - before - 1]}')`);
      if (Date.now() - started >= sent * 800) {
        await page.keyboard.press(keyName(typed[n - before - 1]));
        sent++;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const took = waitsOf((await recordingNow(page)).text)[n - 1], want = game[n - before - 1];
    if (took !== `key ${want}`) throw new Error(`'${typed[n - before - 1]}' at wait ${n} gave '${took}', not key ${want}`);
  }
}

async function openSettings(page) {
  await page.click('#settings-toggle');
  await page.waitForSelector('#settings:not([hidden])');
}

// The vi keys in the panel, used; resolves once the game has said how many are bound.
async function useViKeys(page) {
  await openSettings(page);
  await page.click('#keys-vi');
  await page.click('#keys-use');
  await page.waitForFunction(() => /9 keys are bound/.test(document.getElementById('keys-said').textContent));
}

await h.group('the panel', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  await h.pinTimeOfDay(context);
  const page = await openPage(context, { recordFrames: false });
  await h.awaitTitle(page);
  check(await page.isHidden('#settings'), 'the settings start closed');
  await page.keyboard.press('F9');
  check(await page.evaluate(() => document.activeElement.id) === 'palette', 'F9 opens them at the palette');
  const unlabelled = await page.evaluate(() => [...document.querySelectorAll('#settings select, #settings textarea')]
    .filter((control) => control.labels.length === 0 || !control.labels[0].textContent.trim()).map((c) => c.id));
  check(unlabelled.length === 0, `every control has its label${unlabelled.length ? ': not ' + unlabelled : ''}`);
  const reached = [];
  for (let i = 0; i < 4; i++) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => document.activeElement.id));
  }
  check(reached.join(' ') === 'more-time keys-text keys-use keys-vi', `Tab goes through them: ${reached.join(' ')}`);
  await page.keyboard.press('Enter'); // on "Fill in the vi keys"
  check(/^h = 4$/m.test(await page.inputValue('#keys-text')), 'Enter on the button fills in the vi keys');
  await page.keyboard.type('q'); // in the text area, not the game's
  await page.keyboard.press('Escape');
  check(await page.isHidden('#settings'), 'Esc closes them');
  await page.keyboard.press('Space');
  check(await canvasDifference(page, h.expectedPicture('SPACE').png) === 0,
        'the keys are the game\'s again after Esc, and none typed in the panel reached it');
  await context.close();
});

await h.group('the palettes', async () => {
  // Room for the picture at a whole factor under the open panel too.
  const context = await browser.newContext({ viewport: { width: 1400, height: 1500 } });
  await h.pinTimeOfDay(context);
  const page = await openPage(context, { recordFrames: false });
  await h.awaitTitle(page);
  const title = h.expectedPicture('SPACE N f r e d ENTER 4');
  for (const key of 'SPACE n f r e d ENTER 4'.split(' ')) await page.keyboard.press(keyName(key));
  check(await canvasDifference(page, title.png) === 0, 'the map in the game\'s own colours');
  for (const palette of ['high-contrast', 'deuteranopia']) {
    await openSettings(page);
    await page.selectOption('#palette', palette);
    const want = h.expectedPicture('SPACE N f r e d ENTER 4', { args: ['--palette', palette] }).png;
    check(!want.equals(title.png), `the runner draws ${palette} otherwise`);
    check(await canvasDifference(page, want) === 0, `${palette}: the map drawn again at once, as the runner draws it`);
    check(await page.evaluate(() => localStorage.getItem('durnak-palette')) === palette, `${palette}: kept`);
    await page.keyboard.press('Escape');
  }
  await page.reload();
  check(await canvasDifference(page, h.expectedPicture('', { args: ['--palette', 'deuteranopia'] }).png, 10000) === 0,
        'after a reload the title in the palette kept');
  await openSettings(page);
  await page.selectOption('#palette', 'default');
  check(await canvasDifference(page, h.expectedPicture('').png) === 0, 'the default again');
  check(await page.evaluate(() => localStorage.getItem('durnak-palette')) === null, 'and nothing kept for it');
  await context.close();
});

// A whole game (a name, a class, a step into a fight, a step to the castle, a save) typed with the vi keys:
// the moves l and h at the turn prompt, the name's letters, the fight's B, L and H, the castle's Y as
// themselves.
const viTyped = 'SPACE n b u h j k l ENTER 4 l b l h h y 3'.split(' ');
const viGame = 'SPACE N B U H J K L ENTER 4 6 B L H 4 Y 3'.split(' ');
const viExit = h.runHeadless(viGame.join(' '));

await h.group('a whole game with the vi keys', async () => {
  check(viExit.status === 0, `the runner ends the game's keys (status ${viExit.status})`);
  const context = await browser.newContext({ viewport: VIEWPORT });
  await h.pinTimeOfDay(context);
  const page = await openPage(context, { recordFrames: false });
  await h.awaitTitle(page);
  await useViKeys(page);
  check(/^l = 6$/m.test(await page.evaluate(() => localStorage.getItem('durnak-keys'))), 'the keys are kept');
  await page.keyboard.press('Escape');
  await play(page, viTyped, viGame);
  const text = await endText(page);
  // The end panel tells the game's end first, then the exit text.
  check(text.trim().endsWith(viExit.stdout.trim()) && /Saved into slot 3\./.test(text) && !/more time/.test(text),
        `the game ends as the runner ends the game's keys: ${JSON.stringify(text)}`);
  const recorded = (await recordingNow(page)).text;
  const replayed = replayHeadless(recorded);
  check(replayed.status === 0, `its recording replays headless to the end (status ${replayed.status}: ${replayed.stderr.trim()})`);
  const scripted = h.runHeadless(viGame.join(' '), { args: ['--record', 'record.bin'] });
  check(replayed.record.equals(scripted.read('record.bin')), 'with the record the runner ends the game\'s keys with');
  await context.close();
});

await h.group('faulty key lines', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await openPage(context, { recordFrames: false });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.FS);
  await openSettings(page);
  await page.fill('#keys-text', '# mine\nh = 4\nzz = 4\nq = 10\n');
  await page.click('#keys-use');
  await page.waitForFunction(() => /ignored/.test(document.getElementById('keys-said').textContent));
  const said = await page.evaluate(() => [...document.querySelectorAll('#keys-said p, #keys-said li')]
    .map((node) => node.textContent));
  check(said[0] === 'One key is bound.', `the good line is used: ${said[0]}`);
  check(said.length === 4 && /^Line 3: no key is called "zz"\.$/.test(said[2]) && /^Line 4: "10" is none of the game's keys/.test(said[3]),
        `each faulty line is named once with its reason: ${JSON.stringify(said.slice(1))}`);
  await context.close();
});

const strike = 'SPACE N f r e d ENTER 4 6';
await h.group('untimed questions', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  await h.pinTimeOfDay(context);
  const page = await openPage(context, { recordFrames: false });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.FS);
  await openSettings(page);
  await page.selectOption('#more-time', 'untimed');
  check(/next game/.test(await page.textContent('#more-time-said')), 'more time is said to come with the next game');
  await page.reload();
  await h.awaitTitle(page);
  for (const key of strike.split(' ')) await page.keyboard.press(keyName(key));
  check(await canvasDifference(page, h.expectedPicture(strike).png) === 0, 'the Strike prompt');
  await new Promise((resolve) => setTimeout(resolve, 2500));
  check(await canvasDifference(page, h.expectedPicture(strike).png, 0) === 0, '2.5 s later it still waits');
  await page.keyboard.press('h');
  check(await canvasDifference(page, h.expectedPicture(`${strike} H`).png) === 0, 'and takes the strike');
  check(waitsOf((await recordingNow(page)).text).pop() === 'key H', 'which the recording holds');
  // To the castle and a save: the end says the game had more time.
  await play(page, 'h h 4 y 3'.split(' '), 'H H 4 Y 3'.split(' '));
  const text = await endText(page);
  check(/Played with more time to answer:\s+untimed\./.test(text), `the end says so: ${JSON.stringify(text)}`);
  await context.close();
});

await h.group('a recording watched keeps its own keys and time-outs', async () => {
  // A strike let time out, and a key (E) that a binding would make a move at the turn prompt.
  const made = h.runHeadless(`${strike} TIMEOUT H H E`, { args: ['--recording-out', 'game.rec'] });
  const text = made.read('game.rec').toString('latin1');
  check(made.status === 3 && /^timeout /m.test(text), 'the runner recorded a time-out');
  const context = await browser.newContext({ viewport: VIEWPORT });
  const page = await openPage(context, { recordFrames: false });
  await page.evaluate(() => {
    localStorage.setItem('durnak-keys', 'e = 6\n');
    localStorage.setItem('durnak-more-time', 'untimed');
  });
  await page.goto(h.address);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.FS);
  await h.watchUploadedRecording(page, 'timed.durnak-rec', text);
  const expected = replayHeadless(text);
  const differing = await canvasDifference(page, expected.png, 20000);
  check(differing === 0, `the page's replay ends where the headless one does (${differing} pixels differ)`);
  await page.keyboard.press('q');
  check(/replay ends here/.test(await endText(page)), 'and then ends');
  await context.close();
});

await h.finish();
