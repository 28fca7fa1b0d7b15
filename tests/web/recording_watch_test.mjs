// Watching a recording in the page, in Debian's chromium, beside a game in play: Watch asks before it
// ends that game, which goes on when the answer is no and is watched whole when it is yes; the line on
// how to steer a replay goes once the replay has ended. Junk offered again and again to both file inputs
// is refused where it was offered: no page loaded, nothing kept, no listener or document piled up, and
// the game in play goes on.
//
// Usage: node recording_watch_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS
// Exit status 0 when every check passes, 1 on a failure.
import { harness, VIEWPORT } from './harness.mjs';

const h = await harness(process.argv.slice(2));
const { check, openPage, typeAndCompare, canvasDifference, expectedPicture, endText, pinTimeOfDay, awaitTitle,
        browser } = h;

// A new character and two steps on the map, at the direction prompt.
const GAME = 'SPACE N f r e d ENTER 4 4';
// Entries of the recordings list chosen in turn, with a junk file offered to both inputs after each.
const ROUNDS = 10;
const JUNK = Buffer.from('0123456789abcdef');
// Room for a factor of 2 with the recordings panel open too, for the runner's pictures.
const TALL = { width: VIEWPORT.width, height: VIEWPORT.height + 60 };

// A page with a game in play; every question it asks is noted and answered as answer() says.
async function gameInPlay() {
  const context = await browser.newContext({ viewport: TALL });
  await pinTimeOfDay(context);
  const page = await openPage(context, { recordFrames: false });
  const questions = [];
  let answer = false;
  page.on('dialog', async (dialog) => {
    questions.push(dialog.message());
    await (answer ? dialog.accept() : dialog.dismiss());
  });
  await awaitTitle(page);
  const typed = await typeAndCompare(page, '', GAME, 'the game in play');
  if (typed !== GAME) throw new Error('the game in play is not the runner\'s');
  // The page keeps its recording when it is hidden: the game in play is in the list.
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  await page.waitForFunction(() => document.getElementById('recording').value !== '');
  await page.click('#recordings-toggle');
  return { context, page, questions, answerYes: (yes) => { answer = yes; } };
}

// Until the page's note says what the pattern matches; its text.
async function noteSaying(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('note').textContent),
                             pattern.source, { timeout: 20000 }); // a bound for a page that never says it
  return page.textContent('#note');
}

async function offer(page, button, name, bytes) {
  await page.evaluate(() => { document.getElementById('note').textContent = ''; });
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click(button)]);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: bytes });
}

const uploadsKept = (page) => page.evaluate(() => DurnakStorage.readAll('recordings')
  .then((all) => Object.keys(all).filter((name) => /^uploaded /.test(name))));

await h.group('watching asks before it ends a game in play', async () => {
  const { context, page, questions, answerYes } = await gameInPlay();
  await page.click('#recording-watch');
  const declined = await noteSaying(page, /was not watched/);
  check(questions.length === 1 && /ends the game in play/.test(questions[0]),
        `Watch asks before it ends the game in play: ${JSON.stringify(questions)}`);
  check(!/replay=/.test(page.url()), `answered no, the page stays as it is (${declined})`);
  const more = `${GAME} 4`;
  check(await typeAndCompare(page, GAME, '4', 'answered no, the game goes on') === more, 'the game took the next step');

  answerYes(true);
  await Promise.all([page.waitForURL(/\?replay=/), page.click('#recording-watch')]);
  check(questions.length === 2, 'asked again, and watched once answered yes');
  const line = await noteSaying(page, /^Watching .*Space pauses/);
  await page.keyboard.press('Enter'); // the rest at once
  const differing = await canvasDifference(page, expectedPicture(more).png, 20000);
  check(differing === 0, `the replay shows the game that was in play, to its last step (${differing} pixels differ)`);
  await page.keyboard.press('q');
  const end = await endText(page);
  check(/replay ends here/.test(end), `after a key the page says the replay has ended: ${JSON.stringify(end)}`);
  const after = await page.textContent('#note');
  check(after !== line && !/Space pauses/.test(after), `the line on the replay's keys goes at its end: ${JSON.stringify(after)}`);
  await context.close();
});

await h.group('junk offered again and again to both file inputs', async () => {
  const { context, page, questions } = await gameInPlay();
  // Entries to choose from beside the game's own.
  await page.evaluate(async () => {
    for (let n = 0; n < 4; n++) await DurnakStorage.write('recordings', `entry ${n}.durnak-rec`, { bytes: new Uint8Array(1), saved: n });
    window.dispatchEvent(new Event('pagehide'));
  });
  await page.waitForFunction(() => document.getElementById('recording').options.length >= 5);
  let loads = 0;
  page.on('load', () => loads++);
  const cdp = await context.newCDPSession(page);
  const counters = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return (await cdp.send('Memory.getDOMCounters'));
  };
  const before = await counters();
  let refused = 0;
  for (let round = 0; round < ROUNDS; round++) {
    const entries = await page.evaluate(() => [...document.getElementById('recording').options].map((o) => o.value));
    await page.selectOption('#recording', entries[round % entries.length]);
    await offer(page, '#upload', `junk${round}.DAT`, JUNK);
    const slotNote = await noteSaying(page, /slot/);
    await new Promise((resolve) => setTimeout(resolve, 300));
    await offer(page, '#recording-upload', `junk${round}.durnak-rec`, JUNK);
    const recordingNote = await noteSaying(page, /durnak-rec/);
    if (/16 bytes long/.test(slotNote) && /junk\d+\.durnak-rec cannot be watched: line 1/.test(recordingNote)) refused++;
    else check(false, `round ${round}: ${JSON.stringify(slotNote)}, ${JSON.stringify(recordingNote)}`);
  }
  check(refused === ROUNDS, `each of the ${2 * ROUNDS} junk files is refused with the reason`);
  check(loads === 0, `no page is loaded for a file refused (${loads} loaded)`);
  const kept = await uploadsKept(page);
  check(kept.length === 0, `no junk is kept among the recordings (${kept.join(', ')})`);
  const after = await counters();
  check(after.documents === before.documents && after.jsEventListeners === before.jsEventListeners,
        `nothing piles up: documents ${before.documents} then ${after.documents}, listeners` +
        ` ${before.jsEventListeners} then ${after.jsEventListeners}`);
  check(questions.length === 0, 'junk asks nothing');
  const more = await typeAndCompare(page, GAME, '4', 'after the junk, the game in play goes on');

  // A recording the replay takes: asked about, and declined, nothing is lost nor kept.
  const recording = await page.evaluate(() => {
    const dir = '/state/durnak/recordings';
    const name = Module.FS.readdir(dir).find((n) => /\.durnak-rec$/.test(n));
    return [...Module.FS.readFile(`${dir}/${name}`)];
  });
  await offer(page, '#recording-upload', 'mine.durnak-rec', Buffer.from(recording));
  await noteSaying(page, /mine\.durnak-rec was not watched/);
  check(questions.length === 1 && /ends the game in play/.test(questions[0]),
        `a recording offered asks before it ends the game in play: ${JSON.stringify(questions)}`);
  check(loads === 0 && (await uploadsKept(page)).length === 0, 'declined, it is neither watched nor kept');
  await typeAndCompare(page, more, '4', 'declined, the game goes on');
  await context.close();
});

await h.finish();
