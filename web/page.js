// The page around the game: the keyboard and the end of the game (the canvas is web/view.js's, the touch
// keys web/touch.js's, the save slots web/slots.js's). Loaded before durnak.js, which it configures
// through Module; the back end reaches it as Module.durnak (web/library.js).
'use strict';

var Module = (function () {
  // As the window's key buffer: keys beyond it are dropped until the game reads some.
  var KEY_QUEUE_SIZE = 64;

  // ---- Keys, as the window delivers them ----
  var keys = [];
  var keyWaiter = null;
  // Tab is left to the browser, to move among the page's controls.
  var NAMED = { Enter: 13, Backspace: 8, Escape: 27 };
  // The cursor keys' codes of their own (src/platform/codes.h): moves at the turn prompt, extended keys
  // elsewhere; and F1, the help key.
  var CURSOR = { ArrowUp: 256, ArrowDown: 257, ArrowLeft: 258, ArrowRight: 259,
                 Home: 260, End: 261, PageUp: 262, PageDown: 263, F1: 264, F2: 265, F3: 266 };
  // Keys the game takes as extended keys (read as 0); the browser keeps reload, full screen and its tools.
  var EXTENDED = /^(F[0-9]+|Insert|Delete)$/;
  var BROWSER_KEYS = /^F(5|11|12)$/;

  // The code the game gets for a key, or null for one it never sees (Shift alone, say).
  function gameKey(event) {
    var pad = /^Numpad([0-9])$/.exec(event.code);
    if (pad) return 48 + Number(pad[1]);
    if (event.code === 'NumpadEnter') return 13;
    if (event.key in CURSOR) return CURSOR[event.key];
    if (event.key in NAMED) return NAMED[event.key];
    if (EXTENDED.test(event.key)) return 0;
    if (event.key.length !== 1) return null;
    var code = event.key.charCodeAt(0);
    if (code >= 97 && code <= 122) code -= 32;
    return code < 256 ? code : null;
  }

  // A panel of the page's own that keeps its keys and its focus (data-page-keys: web/settings.js) until it
  // gives them back.
  function inOwnPanel(node) {
    return Boolean(node && node.closest && node.closest('[data-page-keys]'));
  }

  function onKeyDown(event) {
    if (over) return;
    var target = event.target && event.target.tagName;
    if (target === 'INPUT' || target === 'SELECT' || target === 'TEXTAREA' || inOwnPanel(event.target)) return;
    // A button, a link or a panel's summary reached with Tab takes Enter and Space itself.
    if ((target === 'BUTTON' || target === 'SUMMARY' || target === 'A') && (event.key === 'Enter' || event.key === ' '))
      return;
    // Browser shortcuts stay the browser's; AltGr's characters are ordinary keys.
    if ((event.ctrlKey || event.altKey || event.metaKey) && !event.getModifierState('AltGraph')) return;
    var code = gameKey(event);
    if (code === null) return;
    if (!BROWSER_KEYS.test(event.key)) event.preventDefault();
    typeKey(code);
  }

  // A key for the game, from the keyboard or a touch key. Once one has been typed the game is the
  // player's: leaving it for another asks first (web/recordings.js).
  var typed = false;
  function typeKey(code) {
    if (over || keys.length >= KEY_QUEUE_SIZE) return;
    typed = true;
    keys.push(code);
    if (keyWaiter) keyWaiter();
  }
  window.addEventListener('keydown', onKeyDown);
  // A control of the page, once used, gives the keyboard back to the game.
  document.addEventListener('change', function (event) {
    if (event.target.tagName === 'SELECT' && !inOwnPanel(event.target)) event.target.blur();
  });
  document.addEventListener('click', function (event) {
    var button = event.target.closest && event.target.closest('button, summary');
    if (button && !inOwnPanel(button)) button.blur();
  });

  function pollKey() {
    return keys.length ? keys.shift() : 0;
  }

  // ---- Time: the page's monotonic clock in 10 ms steps; waits measured from the step last read ----
  var clockTime = 0;

  function clock() {
    clockTime = Math.floor(performance.now() / 10) * 10;
    return clockTime | 0;
  }

  function wait(ms, wakeOnKey, wakeUp) {
    if (wakeOnKey && keys.length) return wakeUp();
    var timer = null;
    function done() {
      if (timer !== null) clearTimeout(timer);
      keyWaiter = null;
      wakeUp();
    }
    if (ms >= 0) timer = setTimeout(done, Math.max(0, clockTime + ms - performance.now()));
    if (wakeOnKey) keyWaiter = done;
  }

  // ---- The game in words (src/platform/narration.cpp) for a screen reader: lines in a live region ----
  // Enough lines to read back a fight; older ones go, so that a long game keeps the page small.
  var LINES_KEPT = 200;
  var lines = document.getElementById('lines'), urgentLines = document.getElementById('lines-urgent');

  function say(text, urgent) {
    var region = urgent ? urgentLines : lines;
    var line = document.createElement('p');
    line.textContent = text;
    region.appendChild(line);
    while (region.childNodes.length > LINES_KEPT) region.removeChild(region.firstChild);
  }

  // ---- The end: the exit text, or what went wrong, with a way to play again ----
  var output = [], errors = [];
  var over = false;

  function gameOver(status) {
    if (over) return;
    over = true;
    var text = status === 0 ? output.join('\n') : errors.join('\n') || 'The game stopped on an error.';
    document.getElementById('end-text').textContent = text;
    document.getElementById('end').className = status === 0 ? 'shown' : 'shown failed';
    document.getElementById('again').focus();
  }

  // What the page itself noticed goes first; the game's own lines, if any, follow.
  function fail(text) {
    errors.unshift(text);
    gameOver(1);
  }
  document.getElementById('again').addEventListener('click', function () { location.reload(); });
  window.addEventListener('error', function (event) { fail('The page stopped: ' + event.message); });
  window.addEventListener('unhandledrejection', function (event) { fail('The page stopped: ' + event.reason); });

  // ---- The game's runtime started, before its main runs: each page script's set-up, in the order given ----
  var startUps = [], runtimeStarted = false, startedResolve = null;
  var whenStarted = new Promise(function (resolve) { startedResolve = resolve; });
  function atStart(startUp) {
    if (runtimeStarted) startUp();
    else startUps.push(startUp);
  }
  function onRuntimeInitialized() {
    runtimeStarted = true;
    startUps.forEach(function (startUp) { startUp(); });
    startedResolve();
  }

  return {
    canvas: document.getElementById('screen'),
    print: function (line) { output.push(line); },
    printErr: function (line) { errors.push(line); },
    onAbort: function (what) { fail('The game could not go on: ' + what); },
    onRuntimeInitialized: onRuntimeInitialized,
    durnak: {
      atStart: atStart, whenStarted: whenStarted, started: function () { return runtimeStarted; },
      wait: wait, pollKey: pollKey, clock: clock, typeKey: typeKey, say: say,
      gameOver: gameOver, fail: fail,
      inPlay: function () { return typed && !over; },
    },
  };
})();
