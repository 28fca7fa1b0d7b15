// The past games beside the page's recordings, in Debian's chromium: two games typed into the page, one
// quit and one saved, a damaged recording and an uploaded one put into its storage; on the next load the
// game replays the player's own recordings before it starts, telling how far it is, and the Recordings
// panel lists them as `durnak --games` does, each entry with how its game ended, the damaged one as
// "cannot be read" and the uploaded one not among the games; the replays leave the live game as it is:
// its screens are the runner's, and its recording replays headless to its end.
//
// Usage: node past_games_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS SOURCE_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { harness, keyName, VIEWPORT } from './harness.mjs';

const h = await harness(process.argv.slice(2));
const { check, openPage, typeAndCompare, endText, pinTimeOfDay, awaitTitle, browser, work } = h;
const [, headless, dataDir] = process.argv.slice(2).map((arg) => path.resolve(arg));

// Two games of the pinned world that end differently.
const BOB = 'SPACE N b o b ENTER 4 Q Y'; // quit at the first prompt
const FRED = 'SPACE N f r e d ENTER 4 5 Y 3'; // saved at the first castle into slot 3
const DIR = '/state/durnak/recordings';
const DAMAGED = '2000-01-01_00-00-00_Broken.durnak-rec';
const UPLOADED = 'uploaded bob.durnak-rec';

// Runs in the page before its own scripts: every text the past games' heading shows, in turn.
function noteHeadings() {
  window.testHeadings = [];
  document.addEventListener('DOMContentLoaded', () => {
    const heading = document.getElementById('past-games-heading');
    window.testHeadings.push(heading.textContent);
    new MutationObserver(() => window.testHeadings.push(heading.textContent))
      .observe(heading, { childList: true, characterData: true, subtree: true });
  });
}

// The game's recording as the page's file system holds it, once the storage holds it whole.
async function keptWhole(page) {
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  // Polled here: waitForFunction would take the promise of an async check for a truthy answer.
  for (const started = Date.now(); Date.now() - started < 20000;) {
    const found = await page.evaluate(async (dir) => {
      const name = Module.FS.readdir(dir).find((n) => /\.durnak-rec$/.test(n));
      const text = name && Module.FS.readFile(`${dir}/${name}`, { encoding: 'utf8' });
      const value = name && await DurnakStorage.read('recordings', name);
      return value && value.bytes.length === text.length ? { name, text } : null;
    }, DIR);
    if (found) return found;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('the game\'s recording was not kept');
}

// A game typed from the title to its end, each picture up to the last key the runner's; its recording
// once kept.
async function play(page, tokens, what) {
  await awaitTitle(page);
  const last = tokens.lastIndexOf(' ');
  await typeAndCompare(page, '', tokens.slice(0, last), what);
  await page.keyboard.press(keyName(tokens.slice(last + 1)));
  check(/Thank you for playing/.test(await endText(page)), `${what} ends on the exit text`);
  return keptWhole(page);
}

// Loads the page anew and waits for its past games to be listed; opens the list.
async function reloadAndList(page) {
  await page.reload();
  await page.waitForFunction(() => window.testHeadings && window.testHeadings.some((t) => /\(\d+\)/.test(t)),
                             null, { timeout: 30000 });
  await page.click('#recordings-toggle');
  await page.click('#past-games-heading');
  return {
    list: (await page.textContent('#past-games-list')).split('\n'),
    entries: await page.evaluate(() => Object.fromEntries([...document.getElementById('recording').options]
      .map((option) => [option.value, option.textContent]))),
    headings: await page.evaluate(() => window.testHeadings),
  };
}

function replayHeadless(text) {
  const dir = fs.mkdtempSync(path.join(work, 'replay-'));
  for (const name of ['FONT.PCX', 'GRAPHICS.BIN']) fs.copyFileSync(path.join(dataDir, name), path.join(dir, name));
  fs.writeFileSync(path.join(dir, 'game.rec'), text, 'latin1');
  return spawnSync(headless, ['--replay', 'game.rec'], { cwd: dir, encoding: 'latin1' });
}

await h.group('two games, a damaged and an uploaded recording, listed after a reload', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  await pinTimeOfDay(context);
  await context.addInitScript(noteHeadings);
  const page = await openPage(context);
  await page.waitForFunction(() => /none yet/.test(document.getElementById('past-games-heading').textContent));
  check(true, 'a browser with no recording says it has no past games yet');
  const bob = await play(page, BOB, 'a game quit');
  await page.reload();
  const fred = await play(page, FRED, 'a game saved');
  await page.evaluate(({ damaged, uploaded, bob }) => Promise.all([
    DurnakStorage.write('recordings', damaged, { bytes: new TextEncoder().encode('durnak-recording 1\nkey ??? 0\n'),
                                                 saved: Date.now() }),
    DurnakStorage.write('recordings', uploaded, { bytes: new TextEncoder().encode(bob), saved: Date.now() }),
  ]), { damaged: DAMAGED, uploaded: UPLOADED, bob: bob.text });

  const { list, entries, headings } = await reloadAndList(page);
  const line = (name) => list.find((l) => l.includes(name)) || '';
  check(/Bob the Warrior, quit without saving; turns \d+, treasure \d+, rating \d+$/.test(line('Bob the')),
        `the quit game is listed with its ending and figures: ${JSON.stringify(line('Bob the'))}`);
  check(/Fred the Warrior, saved into slot 3; turns 1, /.test(line('Fred the')),
        `the saved game is listed with its ending and figures: ${JSON.stringify(line('Fred the'))}`);
  check(/^2000-01-01 00:00  2000-01-01_00-00-00_Broken\.durnak-rec: cannot be read$/.test(line('Broken')),
        `the damaged recording is listed as one that cannot be read: ${JSON.stringify(line('Broken'))}`);
  const games = list.slice(0, list.indexOf(''));
  check(games.length === 3 && games.join('\n') === [line('Broken'), line('Fred the'), line('Bob the')].join('\n'),
        `the player's three recordings are listed, the uploaded one not, by their dated names: ${JSON.stringify(games)}`);
  const best = list.slice(list.indexOf('The five best by rating:') + 1).filter((l) => l);
  check(best.length === 2 && best.every((l) => /^\d\. rating \d+  (Bob|Fred) the Warrior, /.test(l)),
        `the best by rating are the two games read: ${JSON.stringify(best)}`);
  const entry = (name) => entries[name] || '';
  check(entry(bob.name).endsWith(': quit without saving') && entry(fred.name).endsWith(': saved into slot 3') &&
        entry(DAMAGED).endsWith(': cannot be read'),
        `each recording's entry tells how its game ended: ${JSON.stringify(entries)}`);
  check(!entry(UPLOADED).includes(':'), `an uploaded recording's entry tells no ending: ${entry(UPLOADED)}`);
  check(headings.some((t) => /replaying [123] of 3/.test(t)),
        `the heading told how far the replays were: ${JSON.stringify(headings)}`);
  check(await page.evaluate(() => !Module.FS.analyzePath('/past').exists), 'the folder of the replays is removed');

  // The live game after the replays: the runner's pictures (the panel closed, for the picture's room), and
  // a recording that replays to its end.
  await page.click('#recordings-toggle');
  const again = await play(page, 'SPACE N a m y ENTER 4 5 Y 4', 'the game played after the replays');
  const replayed = replayHeadless(again.text);
  check(replayed.status === 0, `its recording replays headless to its end (status ${replayed.status}: ${replayed.stderr.trim()})`);
  check(await page.evaluate(() => DurnakStorage.read('slots', 'DURNAK4.DAT').then((value) => !!value)),
        'its save is kept in the page\'s storage');
  await context.close();
});

await h.finish();
