// The page's saved games in Debian's chromium: a save is reported done only when the browser kept it,
// storage that is denied, deleted or held by another tab never costs a game nor leaves the page black,
// every tab sees the slots as they are stored now, the slot list and the upload check, and the keyboard
// comes back to the game after the page's controls are used.
//
// Usage: node storage_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS
// Exit status 0 when every check passes, 1 on a failure.
import fs from 'node:fs';
import { harness, screenRow, VIEWPORT } from './harness.mjs';

const h = await harness(process.argv.slice(2));
const { check, runHeadless, expectedPicture, openPage, canvasDifference, typeAndCompare, endText,
        pinTimeOfDay, awaitTitle, uploadSlot, browser } = h;

// Two games of one world, each saved at the first castle into slot 3: Fred the Warrior, Bob the Wizard.
const FRED = 'SPACE N f r e d ENTER 4 5 Y 3';
const BOB = 'SPACE N b o b ENTER 1 5 Y 3';
const fredSlot = runHeadless(FRED).read('DURNAK3.DAT');
const bobSlot = runHeadless(BOB).read('DURNAK3.DAT');
if (!fredSlot || !bobSlot) throw new Error('the runner made no slots to play from');
// Where a slot is a directory the runner's save fails as the page's must when the browser keeps nothing.
const SAVE_FAILS = { slots: { 'DURNAK3.DAT': null } };

// Runs in the page before its own scripts: window.testStorage = 'abort' makes every write of the
// browser's database fail as a full disk or a refused quota does, when the transaction ends; 'error'
// makes the write itself fail (as an add of a key that is there), which ends its transaction at once.
function storageFaults() {
  window.testStorage = 'works';
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (window.testStorage === 'error') return this.add(...args);
    const request = put.apply(this, args);
    if (window.testStorage === 'abort') this.transaction.abort();
    return request;
  };
}

// A browser that denies this page its storage.
function storageDenied() {
  IDBFactory.prototype.open = function () {
    throw new DOMException('The user denied permission to access the database.', 'SecurityError');
  };
}

// The bytes the page offers for the slot, or null when it offers none (and then its note says why).
async function downloadSlot(page, slot) {
  await page.selectOption('#slot', String(slot));
  const downloaded = page.waitForEvent('download', { timeout: 3000 }).catch(() => null);
  await page.click('#download');
  const download = await downloaded;
  return download ? fs.readFileSync(await download.path()) : null;
}

const same = (a, b) => a !== null && b !== null && Buffer.compare(a, b) === 0;
const note = (page) => page.textContent('#note');
// Waits for the note to match, and gives its text either way.
async function noteMatching(page, pattern, ms = 8000) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('note').textContent),
                             pattern.source, { timeout: ms }).catch(() => {});
  return note(page);
}

// A tab of the page's address that is no page of the game: another program of the same site.
async function otherTab(context) {
  const tab = await context.newPage();
  await tab.goto(`${h.address}nothing-here`);
  return tab;
}

await h.group('A save the browser does not keep is no save: the slot keeps its old game everywhere', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
  await pinTimeOfDay(context);
  await context.addInitScript(storageFaults);
  const page = await openPage(context);
  await awaitTitle(page);
  await uploadSlot(page, 3, 'DURNAK3.DAT', fredSlot);
  await page.evaluate(() => { window.testStorage = 'abort'; });
  await typeAndCompare(page, '', BOB, 'a save the browser does not keep', SAVE_FAILS);
  check(same(await downloadSlot(page, 3), fredSlot), 'after the failed save slot 3 downloads as its old game');
  // A write the browser refuses at once fails the save as well, and the page goes on.
  await page.evaluate(() => { window.testStorage = 'error'; });
  const refused = `${BOB} 5 Y 3`;
  await typeAndCompare(page, BOB, '5 Y 3', 'a save whose write the browser refuses', SAVE_FAILS);
  check(same(await downloadSlot(page, 3), fredSlot), 'after the refused write slot 3 downloads as its old game');

  // Saved again, where the browser keeps it: now the game ends, and the slot is the game saved.
  await page.evaluate(() => { window.testStorage = 'works'; });
  const second = `${refused} 5 Y 4`;
  await typeAndCompare(page, refused, '5 Y', 'saved again', SAVE_FAILS);
  await page.keyboard.press('4');
  check(/Thank you for playing/.test(await endText(page)), 'a save that was kept ends the game');
  const kept = runHeadless(second, SAVE_FAILS).read('DURNAK4.DAT');
  check(same(await downloadSlot(page, 4), kept), 'slot 4 downloads as the game saved there');
  check(same(await downloadSlot(page, 3), fredSlot), 'slot 3 still downloads as its old game');

  await page.reload();
  await awaitTitle(page);
  await typeAndCompare(page, '', 'SPACE Y 3', 'after a reload slot 3 loads its old game',
                       { slots: { 'DURNAK3.DAT': fredSlot } });
  await context.close();
});

await h.group('A slot kept by an older page is read after the upgrade', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  // The first version of the storage, a store of slots each its bytes alone, held open by a tab of
  // that time, which knows nothing of letting go.
  const older = await otherTab(context);
  const made = await older.evaluate((data) => new Promise((resolve) => {
    const request = indexedDB.open('durnak', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('slots');
    request.onsuccess = () => {
      window.held = request.result;
      const transaction = window.held.transaction('slots', 'readwrite');
      transaction.objectStore('slots').put(Uint8Array.from(data), 'DURNAK6.DAT');
      transaction.oncomplete = () => resolve('made');
    };
    request.onerror = () => resolve(String(request.error));
  }), [...fredSlot]);
  check(made === 'made', `an older page's storage holds slot 6 (${made})`);
  const page = await openPage(context);
  check(await awaitTitle(page).then(() => true, () => false), 'a page opened while the older one holds it shows the title');
  check(/another tab/i.test(await noteMatching(page, /another tab/i)), `and says what is wrong: ${JSON.stringify(await note(page))}`);
  await older.evaluate(() => window.held.close());
  await page.waitForFunction(() => /Fred/.test(document.querySelector('#slot option[value="6"]').textContent),
                             null, { timeout: 5000 }).catch(() => {});
  const listed = await page.textContent('#slot option[value="6"]');
  check(/Fred the Warrior/.test(listed) && !/saved/.test(listed), `the list shows it, with no time saved: ${JSON.stringify(listed)}`);
  await typeAndCompare(page, '', 'SPACE Y 6', 'the older slot loads', { slots: { 'DURNAK6.DAT': fredSlot } });
  await context.close();
});

await h.group('Storage denied: every save fails, and no slot appears', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
  await pinTimeOfDay(context);
  await context.addInitScript(storageDenied);
  const page = await openPage(context);
  await awaitTitle(page);
  check(/denied permission/.test(await noteMatching(page, /denied/)), `without storage the note says why: ${JSON.stringify(await note(page))}`);
  await typeAndCompare(page, '', FRED, 'a save without storage', SAVE_FAILS);
  check(await downloadSlot(page, 3) === null, 'after it slot 3 offers nothing to download');
  check(/could not|no saved game/.test(await note(page)), `and the note says why: ${JSON.stringify(await note(page))}`);
  await context.close();
});

await h.group('Another tab deletes the storage while this one plays: new tabs still start', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT });
  const playing = await openPage(context);
  await awaitTitle(playing);
  const deleter = await otherTab(context);
  const deleted = await deleter.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.deleteDatabase('durnak');
    request.onsuccess = () => resolve('deleted');
    request.onerror = () => resolve('failed');
    setTimeout(() => resolve('still blocked after 5 s'), 5000);
  }));
  check(deleted === 'deleted', `the playing tab lets another delete the saved games (${deleted})`);
  check(/deleted/.test(await noteMatching(playing, /deleted/)), `and says so: ${JSON.stringify(await note(playing))}`);
  const fresh = await openPage(context);
  const started = await awaitTitle(fresh).then(() => true, () => false);
  check(started, 'a tab opened after the deletion shows the title');

  // A tab that holds the storage and never lets go (a page of an older make, say) blocks the deletion:
  // a new tab still starts and says what is wrong.
  const holder = await otherTab(context);
  const holding = await holder.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('durnak');
    request.onsuccess = () => { window.held = request.result; resolve('held'); };
    setTimeout(() => resolve('not opened within 5 s'), 5000);
  }));
  check(holding === 'held', `another tab holds the saved games open (${holding})`);
  await holder.evaluate(() => { window.deletion = indexedDB.deleteDatabase('durnak'); });
  const blocked = await openPage(context);
  check(await awaitTitle(blocked).then(() => true, () => false), 'a tab opened while a deletion is blocked shows the title');
  check(/another tab/i.test(await noteMatching(blocked, /another tab/i)),
        `and says what is wrong: ${JSON.stringify(await note(blocked))}`);
  await context.close();
});

await h.group('A file chosen before the game has loaded waits for it', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
  const page = await openPage(context, { go: false });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/durnak.wasm', async (route) => { await held; await route.continue(); });
  await page.goto(h.address);
  check(await downloadSlot(page, 4) === null && /slot 4/i.test(await note(page)),
        `a download before the game has loaded says why it gives nothing: ${JSON.stringify(await note(page))}`);
  await uploadSlot(page, 4, 'DURNAK4.DAT', fredSlot);
  check(!(await page.isVisible('#end.shown')), `an upload before the game has loaded does not end the page (${JSON.stringify(await note(page))})`);
  release();
  await awaitTitle(page);
  check(/is now in slot 4/.test(await noteMatching(page, /is now in slot 4/)), `once the game has loaded the file is in the slot: ${JSON.stringify(await note(page))}`);
  await typeAndCompare(page, '', 'SPACE Y 4', 'the file uploaded while the game was loading', { slots: { 'DURNAK4.DAT': fredSlot } });
  await context.close();
});

await h.group('Two tabs: each reads the slots as they are stored now', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
  await pinTimeOfDay(context);
  const saving = await openPage(context);
  const other = await openPage(context);
  await awaitTitle(saving);
  await awaitTitle(other);
  await typeAndCompare(saving, '', FRED.replace(/ 3$/, ''), 'a save in the first tab');
  await saving.keyboard.press('3');
  await endText(saving);
  check(same(await downloadSlot(other, 3), fredSlot), 'the second tab downloads the game the first saved');
  await other.bringToFront();
  await typeAndCompare(other, '', 'SPACE Y 3', 'the second tab loads it', { slots: { 'DURNAK3.DAT': fredSlot } });
  await context.close();
});

await h.group('After the page\'s controls are used, the next key goes to the game', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
  const page = await openPage(context);
  await awaitTitle(page);
  await uploadSlot(page, 4, 'DURNAK4.DAT', fredSlot);
  const uploaded = { slots: { 'DURNAK4.DAT': fredSlot } };
  await typeAndCompare(page, '', 'SPACE', 'the load question', uploaded);
  await page.click('#download');
  await typeAndCompare(page, 'SPACE', 'Y 4 RIGHT', 'keys after the Download button', uploaded);
  check(screenRow(expectedPicture('SPACE Y 4 RIGHT', uploaded).screen, 24) === '**** Strike Quickly ****',
        'the runner is at a Strike prompt');
  // The slot chosen from the keyboard, as a player does, and the strike at once.
  await page.focus('#slot');
  await page.selectOption('#slot', '2');
  await typeAndCompare(page, 'SPACE Y 4 RIGHT', 'H', 'a strike after the slot selector', uploaded);
  await context.close();
});

await h.group('The slot list and the upload check: no upload costs a game', async () => {
  const context = await browser.newContext({ viewport: VIEWPORT, acceptDownloads: true });
  const page = await openPage(context);
  await awaitTitle(page);
  const questions = [];
  let answer = false;
  page.on('dialog', async (dialog) => {
    questions.push(dialog.message());
    await (answer ? dialog.accept() : dialog.dismiss());
  });
  const slotText = (slot) => page.textContent(`#slot option[value="${slot}"]`);

  await uploadSlot(page, 2, 'fred.DAT', fredSlot);
  check(questions.length === 0 && /fred\.DAT is now in slot 2/.test(await note(page)),
        `a saved game goes into an empty slot without a question: ${JSON.stringify(await note(page))}`);
  // The fields as the game's own panel shows them for the loaded game.
  const panel = expectedPicture('SPACE Y 2', { slots: { 'DURNAK2.DAT': fredSlot } }).screen;
  const field = (row) => /\s(\d+)/.exec(screenRow(panel, row))[1];
  const listed = await slotText(2);
  const wanted = ['Fred', 'Warrior', `experience ${field(21)}`, `treasure ${field(20)}`, `turns ${field(22)}`, 'saved '];
  check(wanted.every((part) => listed.includes(part)), `the slot list shows slot 2 as ${JSON.stringify(listed)}`);
  check(/empty/.test(await slotText(5)), `and slot 5 as ${JSON.stringify(await slotText(5))}`);

  // The game's own list of the slots, in its help at the load question, gives the time each was saved.
  const saved = new Date(2026, 0, 2, 3, 4).getTime();
  await h.storeSlot(page, 7, fredSlot, saved);
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForFunction(() => /Fred/.test(document.querySelector('#slot option[value="7"]').textContent));
  check(/saved 2026-01-02 03:04/.test(await slotText(7)), `a slot saved at a known time is listed so: ${JSON.stringify(await slotText(7))}`);
  const inHelp = { slots: { 'DURNAK2.DAT': fredSlot, 'DURNAK7.DAT': fredSlot }, saved: { 'DURNAK7.DAT': saved } };
  const uploadedAt = await page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('durnak');
    request.onsuccess = () => {
      const get = request.result.transaction('slots').objectStore('slots').get('DURNAK2.DAT');
      get.onsuccess = () => { request.result.close(); resolve(get.result.saved); };
    };
  }));
  inHelp.saved['DURNAK2.DAT'] = uploadedAt;
  await typeAndCompare(page, '', 'SPACE F1', 'the help\'s list of the slots', inHelp);
  await page.keyboard.press('Escape');
  await page.keyboard.press('n');
  await page.reload();
  await awaitTitle(page);

  // Files the load check refuses: the slot keeps its game, and the note says why.
  const inFight = Buffer.from(fredSlot);
  inFight.writeInt32LE(1, 892);
  const refused = [
    ['junk.DAT', Buffer.from('sixteen bytes!!\n'), /16 bytes/],
    ['cut.DAT', fredSlot.subarray(0, 600), /600 bytes/],
    ['fight.DAT', inFight, /load check/],
  ];
  for (const [name, bytes, reason] of refused) {
    await uploadSlot(page, 2, name, bytes);
    const text = await note(page);
    check(reason.test(text) && /slot 2/.test(text) && questions.length === 0,
          `${name} is refused with the reason: ${JSON.stringify(text)}`);
    check(same(await downloadSlot(page, 2), fredSlot), `after ${name} slot 2 still holds Fred's game`);
  }

  // Another game over a game: asked first, naming both; declined, the old game stays.
  await uploadSlot(page, 2, 'bob.DAT', bobSlot);
  const question = questions.shift() || '';
  check(/Fred the Warrior/.test(question) && /Bob the Wizard/.test(question), `the question names both games: ${JSON.stringify(question)}`);
  check(same(await downloadSlot(page, 2), fredSlot), 'declined, slot 2 still holds Fred\'s game');
  answer = true;
  await uploadSlot(page, 2, 'bob.DAT', bobSlot);
  await noteMatching(page, /bob\.DAT is now in slot 2/);
  check(questions.length === 1 && same(await downloadSlot(page, 2), bobSlot), 'accepted, slot 2 holds Bob\'s game');
  check(/Bob the Wizard/.test(await slotText(2)), `and the list shows it: ${JSON.stringify(await slotText(2))}`);
  await context.close();
});

await h.finish();
