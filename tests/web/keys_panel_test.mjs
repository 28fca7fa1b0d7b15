// The page's keys panel in Debian's chromium: the keys the game's --help lists (data/help.txt), in a
// panel that starts closed, opens and closes, and never lies over the picture, open or closed.
//
// Usage: node keys_panel_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS SOURCE_DIR
// Exit status 0 when every check passes, 1 on a failure.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [pageDir, , , serverScript, sourceDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
};

const server = spawn(process.execPath, [serverScript, pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
process.on('exit', () => server.kill());
const address = await new Promise((resolve, reject) => {
  server.stdout.on('data', (data) => {
    const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(data.toString());
    if (found) resolve(found[0]);
  });
  server.on('exit', () => reject(new Error('the static server did not start')));
});
const browser = await chromium.launch({
  executablePath: process.env.DURNAK_CHROMIUM || '/usr/bin/chromium',
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});

const help = fs.readFileSync(path.join(sourceDir, 'data/help.txt'), 'latin1');
const keys = help.slice(help.search(/^keys$/m) + 5).trim();

// Whether two boxes share any pixel.
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// Screens with room for the picture at its own size under the open panel.
for (const viewport of [{ width: 1400, height: 1040 }, { width: 800, height: 900 }]) {
  const size = `${viewport.width}x${viewport.height}`;
  const page = await browser.newPage({ viewport });
  await page.goto(address);
  const panel = page.locator('#keys');
  await panel.waitFor({ state: 'attached' });
  check(await panel.evaluate((node) => node.tagName === 'DETAILS' && !node.open), `${size}: the panel starts closed`);
  await page.waitForFunction(() => document.querySelector('#keys pre').textContent.length > 0);
  check((await page.textContent('#keys pre')).trim() === keys, `${size}: it lists the keys of data/help.txt`);
  for (const state of ['closed', 'open']) {
    if (state === 'open') await page.click('#keys summary');
    check(await panel.evaluate((node) => node.open) === (state === 'open'), `${size}: a click opens it`);
    const canvas = await page.locator('#screen').boundingBox();
    const box = await panel.boundingBox();
    check(canvas && box && !overlap(canvas, box), `${size}: ${state}, it lies beside the picture, not over it`);
  }
  await page.close();
}
await browser.close();
console.log(`${failures === 0 ? 'PASSED' : 'FAILED'}: the keys panel`);
process.exit(failures === 0 ? 0 : 1);
