// The page in fresh tabs of Debian's chromium, for bench/run.sh: the time from the start of its load to
// the first frame showing the whole title, and its own task time standing at the title; a line
// "NAME<TAB>VALUE<TAB>UNIT" of each per load.
//
// Usage: node page_title.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS LOADS
import fs from 'node:fs';
import { harness, VIEWPORT } from '../tests/web/harness.mjs';

const loads = Number(process.argv[6] || 5);
const h = await harness(process.argv.slice(2, 6));
try {
  const title = h.expectedPicture('');
  for (let i = 0; i < loads; i++) {
    const context = await h.browser.newContext({ viewport: VIEWPORT });
    const page = await h.openPage(context);
    if (await h.canvasDifference(page, title.png, 20000) !== 0) throw new Error('the page showed no title');
    const { whole } = await h.pictureHashes(page, title.png);
    const shownAt = await page.evaluate(async (hash) => {
      // The canvas may have been read before the recorder's next frame: let it have its turn.
      for (let j = 0; j < 2; j++) await new Promise((resolve) => requestAnimationFrame(resolve));
      const frame = window.testFrames.find((f) => f.whole === hash);
      return frame ? frame.time : null;
    }, whole);
    if (shownAt === null) throw new Error('no frame of the title was recorded');
    console.log(`page: title on the canvas after the load began\t${Math.round(shownAt)}\tms`);
    await context.close();
    // The page's own task time standing at the title, in a tab where no frame is recorded.
    const quiet = await h.browser.newContext({ viewport: VIEWPORT });
    const idle = await h.openPage(quiet, { recordFrames: false });
    await h.awaitTitle(idle);
    const cdp = await quiet.newCDPSession(idle);
    await cdp.send('Performance.enable');
    const taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'TaskDuration').value;
    const before = await taskTime();
    await idle.waitForTimeout(3000);
    console.log(`page at the title, its tasks over 3 s\t${((await taskTime() - before) / 3 * 100).toFixed(2)}\t% of a core`);
    await quiet.close();
  }
} finally {
  await h.browser.close();
  fs.rmSync(h.work, { recursive: true, force: true });
}
process.exit(0);
