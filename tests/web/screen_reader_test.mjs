// The page for a screen reader, in Chromium's accessibility tree: the game's lines in a live region as
// they come (a timed question in an assertive one), the canvas hidden from it, a name on every control,
// and the game played from the keyboard alone with the focus where a player expects it.
//
// Usage: node screen_reader_test.mjs PAGE_DIR DURNAK_HEADLESS DATA_DIR SERVER_JS SOURCE_DIR
// Exit status 0 when every check passes, 1 on a failure.
import { harness, VIEWPORT } from './harness.mjs';

const h = await harness(process.argv.slice(2));

// The lines of a live region as the accessibility tree holds them.
async function spoken(page, id) {
  const snapshot = await page.locator(`#${id}`).ariaSnapshot();
  return snapshot.split('\n').map((line) => line.replace(/^\s*- (paragraph: |text: )?/, '').replace(/^"|"$/g, ''))
    .filter((line) => line && !/^log\b/.test(line));
}

// Waits until the region holds a line with the text, after its first `after` lines; returns its lines then.
async function awaitLine(page, id, text, ms = 10000, after = 0) {
  const started = Date.now();
  for (;;) {
    const lines = await spoken(page, id);
    if (lines.slice(after).some((line) => line.includes(text))) return lines;
    if (Date.now() - started > ms) throw new Error(`no line "${text}" in #${id}; it holds:\n${lines.join('\n')}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

await h.group('the lines as they come', async () => {
  const context = await h.browser.newContext({ viewport: VIEWPORT });
  await h.pinTimeOfDay(context);
  const page = await h.openPage(context, { recordFrames: false });
  await h.awaitTitle(page);
  const region = page.getByRole('log', { name: 'The game' });
  h.check(await region.getAttribute('aria-live') === 'polite', 'the game\'s lines are a polite log');
  h.check(await page.getByRole('log', { name: 'Quick' }).getAttribute('aria-live') === 'assertive',
          'the timed questions\' lines are an assertive log');
  let lines = await awaitLine(page, 'lines', 'Keys: Space');
  h.check(lines[0] === 'The Durnak' && lines.includes('Press SPACE to start'), 'the title is there, line by line');
  const whole = await page.locator('body').ariaSnapshot();
  h.check(await page.getAttribute('#screen', 'aria-hidden') === 'true' && !/canvas|img/i.test(whole),
          'the canvas is hidden from the accessibility tree');

  // A character made from the keyboard alone: each key at its question, as the lines ask.
  const steps = [['Space', 'Do you want to Load a game ?'], ['n', 'Please enter a name for your character'],
                 ['z', 'Z-------'], ['e', 'Ze------'], ['d', 'Zed-----'], ['Enter', 'Please select a character class'],
                 ['4', 'Zed the Warrior']];
  for (const [key, line] of steps) {
    await page.keyboard.press(key);
    lines = await awaitLine(page, 'lines', line);
  }
  lines = await awaitLine(page, 'lines', 'Keys: moves 1 to 9');
  h.check(lines.some((line) => /^Stamina \d+$/.test(line)) && lines.some((line) => /^Combat Str \d+$/.test(line)),
          'the status panel\'s values are said by name');
  h.check(lines[lines.length - 2] === 'Which direction.... ?' && /, 5, E, Q, F1 help/.test(lines[lines.length - 1]),
          'the turn prompt\'s question, then its keys');

  // An overlay as its lines: the look where the game has it, else the help.
  const look = lines[lines.length - 1].includes('F3 look');
  await page.keyboard.press(look ? 'F3' : 'F1');
  lines = await awaitLine(page, 'lines', look ? 'Keys: F3 the next page' : 'Keys: F1 the next page');
  h.check(look ? lines.some((line) => line.startsWith('castle:')) : lines.includes('Moving on the map'),
          `${look ? 'F3' : 'F1'} says its page as lines`);
  await page.keyboard.press('x');

  // Tab goes to the page's controls, not to the game; Enter there works the control; the game's keys
  // still reach the game, and a control once used gives the keyboard back to it.
  await page.keyboard.press('Tab');
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.tagName);
  h.check(['BUTTON', 'SELECT', 'SUMMARY', 'INPUT'].includes(focused), `Tab moves the focus to a control (${focused})`);
  await page.focus('#touch-toggle');
  const before = (await spoken(page, 'lines')).length;
  await page.keyboard.press('Enter');
  h.check(await page.getAttribute('#touch-toggle', 'aria-pressed') === 'true', 'Enter on a focused button works it');
  // The turn prompt would have asked again.
  await new Promise((resolve) => setTimeout(resolve, 300));
  h.check((await spoken(page, 'lines')).length === before, 'that Enter did not reach the game');

  // A fight: the strike's question and keys in the assertive log as soon as it is asked, answered in its
  // time.
  let said = (await spoken(page, 'lines')).length;
  await page.keyboard.press('2');
  const urgent = await awaitLine(page, 'lines-urgent', 'Quick, keys: H, B, L, S.', 20000);
  h.check(urgent[urgent.length - 2] === '**** Strike Quickly ****', 'the timed question, then its keys');
  h.check(!(await spoken(page, 'lines')).includes('**** Strike Quickly ****'), 'said once, in the assertive log only');
  // Each strike answered as it is asked, up to the next turn prompt.
  let strikes = 0;
  for (const started = Date.now(); ;) {
    if (Date.now() - started > 60000) throw new Error('the fight never came back to the turn prompt');
    const asked = (await spoken(page, 'lines-urgent')).filter((line) => line.startsWith('Quick, keys: H')).length;
    if (asked > strikes) {
      strikes = asked;
      await page.keyboard.press('h');
    }
    if ((await spoken(page, 'lines')).slice(said).some((line) => line.includes('Keys: moves 1 to 9'))) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  h.check(strikes > 0, `every strike answered from its lines (${strikes})`);
  said = (await spoken(page, 'lines')).length;

  // Quitting: the end panel's button takes the focus, described by the exit text.
  await page.keyboard.press('q');
  await awaitLine(page, 'lines', 'Are you sure you want to quit ?', 10000, said);
  await page.keyboard.press('y');
  await h.endText(page);
  h.check(await page.evaluate(() => document.activeElement.id) === 'again', 'at the end the focus is on Play again');
  const end = await page.locator('#end').ariaSnapshot();
  h.check(/dialog "The game is over"/.test(end) && /Thank you for playing/.test(end), 'the end is a dialog with its text');
  await context.close();
});

await h.group('a name on every control', async () => {
  const context = await h.browser.newContext({ viewport: VIEWPORT });
  const page = await h.openPage(context, { recordFrames: false });
  await h.awaitTitle(page);
  await page.click('#touch-toggle');
  await page.click('#recordings-toggle');
  const snapshot = await page.locator('body').ariaSnapshot();
  const unnamed = snapshot.split('\n').filter((line) => /- (button|combobox|textbox)( \[|:|$)/.test(line.trim()));
  h.check(unnamed.length === 0, `every button, list and field has a name${unnamed.length ? ': ' + unnamed.join(' | ') : ''}`);
  for (const name of ['Slot', 'Recording']) h.check((await page.getByRole('combobox', { name }).count()) === 1, `the ${name.toLowerCase()} list is named`);
  for (const name of ['7 up-left', '5 wait', 'F3 look', 'Backspace', 'Type a name'])
    h.check((await page.getByRole(name === 'Type a name' ? 'textbox' : 'button', { name, exact: true }).count()) === 1,
            `the touch key "${name}" is named`);
  // A touch key pressed from the keyboard types its key.
  await page.getByRole('button', { name: 'Space', exact: true }).focus();
  await page.keyboard.press('Enter');
  await awaitLine(page, 'lines', 'Do you want to Load a game ?');
  h.check(true, 'a touch key works from the keyboard');
  await context.close();
});

await h.finish();
