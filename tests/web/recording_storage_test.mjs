// The page's recordings in its storage, in Debian's chromium: the newest 50 are the 50 stored last, and
// files uploaded to watch push out no game; a game another tab is playing is never pruned, and once that
// tab is closed it counts as any other; two tabs whose games begin in the same second with the same
// character keep a recording each; a keep the browser fails is tried again at the next, so that
// Download gives the whole game; and a prune that fails costs no game.
//
// Usage: node recording_storage_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS
// Exit status 0 when every check passes, 1 on a failure.
import fs from 'node:fs';
import { harness, VIEWPORT } from './harness.mjs';

const h = await harness(process.argv.slice(2));
const { check, openPage, typeAndCompare, endText, pinTimeOfDay, awaitTitle, browser } = h;

// A game saved at the first castle into slot 3, which ends it.
const FRED = 'SPACE N f r e d ENTER 4 5 Y 3';
const KEEP = 50;

// Runs in the page before its own scripts: window.testStorage = 'abort' makes every write (put) or
// removal (delete) of a recording fail when its transaction ends, as a full disk or a refused quota does;
// once the page has heard of it, the length of the recording whose keep failed is noted in
// testFailedKeeps, the name whose removal failed in testFailedRemoves.
function recordingFaults() {
  window.testStorage = 'works';
  window.testFailedKeeps = [];
  window.testFailedRemoves = [];
  const fault = (method, failed) => {
    const original = IDBObjectStore.prototype[method];
    IDBObjectStore.prototype[method] = function (...args) {
      const request = original.apply(this, args);
      if (window.testStorage === 'abort' && this.name === 'recordings') {
        const transaction = this.transaction;
        request.addEventListener('success', () => transaction.abort());
        transaction.addEventListener('abort', () => failed(args));
      }
      return request;
    };
  };
  fault('put', ([value]) => window.testFailedKeeps.push(value.bytes.length));
  fault('delete', ([key]) => window.testFailedRemoves.push(key));
}

// The name of the recording the game in the page is writing, once the storage holds it whole.
async function keptWhole(page) {
  // The page keeps its recording when it is hidden: a keep now, whenever the last was.
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  const found = await page.waitForFunction(async () => {
    const dir = '/state/durnak/recordings';
    let name;
    try {
      name = Module.FS.readdir(dir).find((n) => /\.durnak-rec$/.test(n));
    } catch (error) {
      return false;
    }
    if (!name) return false;
    const value = await DurnakStorage.read('recordings', name);
    return value && value.bytes.length === Module.FS.readFile(`${dir}/${name}`).length ? name : false;
  }, null, { polling: 100, timeout: 20000 });
  return found.jsonValue();
}

// A tab of the page's address that is no page of the game; it writes the storage as another tab of the
// game would, and tells the game's tabs so.
async function otherTab(context) {
  const tab = await context.newPage();
  await tab.goto(`${h.address}nothing-here`);
  return tab;
}

// Stores recordings ({ name, saved }) of a few bytes each, and tells the game's tabs.
function storeRecordings(tab, records) {
  return tab.evaluate((records) => new Promise((resolve, reject) => {
    const request = indexedDB.open('durnak');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction('recordings', 'readwrite');
      const bytes = new TextEncoder().encode('durnak-recording 1\n');
      for (const { name, saved } of records) transaction.objectStore('recordings').put({ bytes, saved }, name);
      transaction.oncomplete = () => {
        db.close();
        window.told = window.told || new BroadcastChannel('durnak-storage');
        window.told.postMessage({ store: 'recordings', key: records.length ? records[0].name : '' });
        resolve();
      };
      transaction.onerror = transaction.onabort = () => reject(transaction.error);
    };
  }), records);
}

function storedNames(tab) {
  return tab.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('durnak');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const keys = request.result.transaction('recordings').objectStore('recordings').getAllKeys();
      keys.onsuccess = () => { request.result.close(); resolve(keys.result); };
      keys.onerror = () => reject(keys.error);
    };
  }));
}

// Waits until the page's list shows the name shown and none of gone (its refresh has run and asked for
// their removal), then for that page's removals to be done; gives what is stored then.
async function afterRefresh(page, shown, gone) {
  await page.waitForFunction(({ shown, gone }) => {
    const listed = [...document.getElementById('recording').options].map((option) => option.value);
    return listed.includes(shown) && gone.every((name) => !listed.includes(name));
  }, { shown, gone }, { timeout: 20000 });
  // A read begun after them waits for the removals this page has begun.
  return page.evaluate(() => DurnakStorage.readAll('recordings').then((all) => Object.keys(all)));
}

const game = (n) => `2000-01-01_00-00-${String(n).padStart(2, '0')}_G.durnak-rec`;
const uploaded = (n) => `uploaded u${String(n).padStart(2, '0')}.durnak-rec`;

await h.group('The newest 50 by the time stored, uploads apart; a game another tab plays stays', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  const first = await openPage(context, { recordFrames: false });
  await awaitTitle(first);
  const firstName = await keptWhole(first);
  // Recordings are named to the second when their game starts: the second tab's game starts later.
  const second0 = Math.floor(Date.now() / 1000);
  while (Math.floor(Date.now() / 1000) === second0) await new Promise((resolve) => setTimeout(resolve, 50));
  const second = await openPage(context, { recordFrames: false });
  await awaitTitle(second);
  const secondName = await keptWhole(second);
  if (firstName === secondName) throw new Error(`both tabs record as ${firstName}`);

  // Stored after both games: 50 games of this browser and 51 files uploaded; and a game of a later date
  // that was stored before all of these.
  const now = Date.now();
  const fixture = [{ name: '2099-12-31_23-59-59_Late.durnak-rec', saved: 1 }];
  for (let n = 0; n < KEEP; n++) fixture.push({ name: game(n), saved: now + 1000 + n });
  for (let n = 0; n <= KEEP; n++) fixture.push({ name: uploaded(n), saved: now + 2000 + n });
  const tab = await otherTab(context);
  await storeRecordings(tab, fixture);
  const gone = ['2099-12-31_23-59-59_Late.durnak-rec', uploaded(0)];
  await afterRefresh(first, uploaded(KEEP), gone);
  await afterRefresh(second, uploaded(KEEP), gone);
  const stored = await storedNames(tab);
  const has = (name) => stored.includes(name);
  check(!has(uploaded(0)) && [...Array(KEEP).keys()].every((n) => has(uploaded(n + 1))),
        'of 51 files uploaded the 50 stored last are kept');
  const games = [...Array(KEEP).keys()].filter((n) => has(game(n))).length;
  check(games === KEEP, `50 files uploaded push out none of the 50 games stored after the tabs' (${games} kept)`);
  check(!has('2099-12-31_23-59-59_Late.durnak-rec'), 'a game stored before 50 others goes, whatever its name');
  check(has(firstName) && has(secondName),
        `each tab's game under way is kept by the other, though 50 were stored since (${has(firstName)}, ${has(secondName)})`);

  // Closed, the first tab's game is an old one as any other: the next refresh removes it.
  await first.close();
  let removed = false;
  for (const started = Date.now(); !removed && Date.now() - started < 20000;) {
    await storeRecordings(tab, []);
    await new Promise((resolve) => setTimeout(resolve, 200));
    removed = !(await storedNames(tab)).includes(firstName);
  }
  check(removed, 'once its tab is closed, a game stored before 50 others goes');
  check((await storedNames(tab)).includes(secondName), 'the game of the tab still open stays');
  await context.close();
});

await h.group('Two tabs whose games begin in the same second with the same name keep a recording each', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  await pinTimeOfDay(context);
  const tabs = [await openPage(context, { recordFrames: false }), await openPage(context, { recordFrames: false })];
  // The same second and the same Fred; a Warrior in one tab, a Wizard in the other.
  const classes = ['4', '1'];
  for (const [n, tab] of tabs.entries()) {
    await awaitTitle(tab);
    await typeAndCompare(tab, '', `SPACE N f r e d ENTER ${classes[n]}`, `Fred in tab ${n + 1}`);
  }
  const files = [];
  for (const tab of tabs) {
    files.push(await tab.evaluate(() => {
      const dir = '/state/durnak/recordings';
      const name = Module.FS.readdir(dir).find((n) => /\.durnak-rec$/.test(n));
      return { name, text: Module.FS.readFile(`${dir}/${name}`, { encoding: 'utf8' }) };
    }));
  }
  check(files[0].name === files[1].name && files[0].text !== files[1].text,
        `both games write ${files[0].name}, each its own game (${files[1].name})`);
  let stored = {};
  for (const started = Date.now(); Date.now() - started < 20000;) {
    for (const tab of tabs) await tab.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    await new Promise((resolve) => setTimeout(resolve, 300));
    stored = await tabs[0].evaluate(() => DurnakStorage.readAll('recordings').then((all) => {
      const texts = {};
      for (const [name, value] of Object.entries(all)) texts[name] = new TextDecoder().decode(value.bytes);
      return texts;
    }));
    if (files.every((file) => Object.values(stored).includes(file.text))) break;
  }
  const under = files.map((file) => Object.keys(stored).find((name) => stored[name] === file.text));
  check(under[0] && under[1] && under[0] !== under[1],
        `each tab's game is kept under a name of its own (${under[0]}, ${under[1]}; stored: ${Object.keys(stored)})`);
  check(under.includes(files[0].name) && under.includes(files[0].name.replace(/\.durnak-rec$/, '.2.durnak-rec')),
        `the second is NAME.2 (${under})`);
  await context.close();
});

await h.group('A keep the browser fails is tried again: Download gives the whole game', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
  await pinTimeOfDay(context);
  await context.addInitScript(recordingFaults);
  const page = await openPage(context);
  await awaitTitle(page);
  // Kept at the castle's question; the keep at the game's end fails.
  await typeAndCompare(page, '', FRED.replace(/ 3$/, ''), 'a game whose last keep the browser fails');
  const name = await keptWhole(page);
  await page.evaluate(() => { window.testStorage = 'abort'; });
  await page.keyboard.press('3');
  check(/Thank you for playing/.test(await endText(page)), 'the castle save ends the game');
  const whole = await page.evaluate((name) => Module.FS.readFile(`/state/durnak/recordings/${name}`,
                                                                { encoding: 'utf8' }), name);
  await page.waitForFunction((length) => window.testFailedKeeps.includes(length), whole.length, { timeout: 20000 });
  await page.evaluate(() => { window.testStorage = 'works'; });
  await page.click('#recordings-toggle');
  await page.selectOption('#recording', name);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#recording-download')]);
  const downloaded = fs.readFileSync(await download.path(), 'utf8');
  check(downloaded === whole, `after the failed keep at the end, Download gives the whole game (${downloaded.length} of ${whole.length} bytes)`);
  const stored = await page.evaluate((name) => DurnakStorage.read('recordings', name).then((v) => v.bytes.length), name);
  check(stored === whole.length, `and the storage holds it whole (${stored} of ${whole.length} bytes)`);
  await context.close();
});

await h.group('A prune that fails costs no game, and is done at a later refresh', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  await pinTimeOfDay(context);
  await context.addInitScript(recordingFaults);
  const page = await openPage(context);
  await awaitTitle(page);
  const name = await keptWhole(page);
  await page.evaluate(() => { window.testStorage = 'abort'; });
  const tab = await otherTab(context);
  // Stored before the game in the page: with it, two too many.
  const fixture = [...Array(KEEP + 1).keys()].map((n) => ({ name: game(n), saved: n }));
  await storeRecordings(tab, fixture);
  await page.waitForFunction(() => window.testFailedRemoves.length > 0, null, { timeout: 20000 });
  const ended = await page.isVisible('#end.shown');
  check(!ended, `the game goes on after a prune that failed (${JSON.stringify(await page.textContent('#end-text'))})`);
  if (!ended) await typeAndCompare(page, '', 'SPACE N', 'after a prune that failed');

  await page.evaluate(() => { window.testStorage = 'works'; });
  let stored = [];
  for (const started = Date.now(); Date.now() - started < 20000;) {
    await storeRecordings(tab, []);
    await new Promise((resolve) => setTimeout(resolve, 200));
    stored = await storedNames(tab);
    if (!stored.includes(game(0)) && !stored.includes(game(1))) break;
  }
  check(!stored.includes(game(0)) && !stored.includes(game(1)) && stored.includes(game(2)) && stored.includes(name),
        `a later refresh removes the two stored first (${stored.length} kept)`);
  await context.close();
});

await h.finish();
