// The page around the game: the canvas and its scale, the keyboard, the save slots kept in the browser,
// their download and upload, and the end of the game. Loaded before durnak.js, which it configures
// through Module; the back end reaches it as Module.durnak (web/library.js).
'use strict';

var Module = (function () {
  var WIDTH = 640, HEIGHT = 480;
  // As the window's key buffer: keys beyond it are dropped until the game reads some.
  var KEY_QUEUE_SIZE = 64;
  // A slot is 932 bytes and a longer file still loads; anything this big is no saved game.
  var UPLOAD_LIMIT = 65536;
  var SLOT_NAME = /^DURNAK[0-9]\.DAT$/;

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(WIDTH, HEIGHT);
  var pixels = new Uint32Array(image.data.buffer);
  var palette = new Uint32Array(256);
  var note = document.getElementById('note');

  // ---- The picture: the game's 640x480 scaled by the largest whole factor that fits, on black ----
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var room = document.getElementById('room');
    var factor = Math.floor(Math.min(room.clientWidth * ratio / WIDTH, room.clientHeight * ratio / HEIGHT));
    if (factor < 1) factor = 1;
    var width = WIDTH * factor / ratio, height = HEIGHT * factor / ratio;
    // Whole pixels from the corner, or the blocks would straddle the screen's pixels.
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.left = Math.max(0, Math.floor((room.clientWidth - width) / 2)) + 'px';
    canvas.style.top = Math.max(0, Math.floor((room.clientHeight - height) / 2)) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  function setPalette(rgb) {
    for (var i = 0; i < 256; i++)
      palette[i] = (0xff000000 | rgb[i * 3 + 2] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3]) >>> 0;
  }

  function present(heap, frame, x1, y1, x2, y2) {
    for (var y = y1; y <= y2; y++)
      for (var x = x1, at = y * WIDTH + x1; x <= x2; x++, at++) pixels[at] = palette[heap[frame + at]];
    context.putImageData(image, 0, 0, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
  }

  // ---- Keys, as the window delivers them ----
  var keys = [];
  var keyWaiter = null;
  var NAMED = { Enter: 13, Backspace: 8, Escape: 27, Tab: 9 };
  // The cursor keys' codes of their own (src/platform/codes.h): moves at the turn prompt, extended keys
  // elsewhere; and F1, the help key.
  var CURSOR = { ArrowUp: 256, ArrowDown: 257, ArrowLeft: 258, ArrowRight: 259,
                 Home: 260, End: 261, PageUp: 262, PageDown: 263, F1: 264 };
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

  function onKeyDown(event) {
    if (over) return;
    var target = event.target && event.target.tagName;
    if (target === 'INPUT' || target === 'SELECT' || target === 'TEXTAREA') return;
    // Browser shortcuts stay the browser's; AltGr's characters are ordinary keys.
    if ((event.ctrlKey || event.altKey || event.metaKey) && !event.getModifierState('AltGraph')) return;
    var code = gameKey(event);
    if (code === null) return;
    if (!BROWSER_KEYS.test(event.key)) event.preventDefault();
    if (keys.length >= KEY_QUEUE_SIZE) return;
    keys.push(code);
    if (keyWaiter) keyWaiter();
  }
  window.addEventListener('keydown', onKeyDown);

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

  // ---- Save slots: files in /saves for the game, each kept whole in the browser's IndexedDB ----
  var slotStore = new Promise(function (resolve, reject) {
    if (!window.indexedDB) return reject(new Error('this browser keeps no data for pages'));
    var request = indexedDB.open('durnak', 1);
    request.onupgradeneeded = function () { request.result.createObjectStore('slots'); };
    request.onsuccess = function () { resolve(request.result); };
    request.onerror = function () { reject(request.error); };
  });
  slotStore.catch(function (error) {
    tell('Saved games will not outlast this page (' + error.message + '); download them to keep them.');
  });

  // One transaction per slot: the stored slot is the old record or the new one, whole.
  function storeSlot(name, bytes) {
    return slotStore.then(function (db) {
      return new Promise(function (resolve, reject) {
        var transaction = db.transaction('slots', 'readwrite');
        transaction.objectStore('slots').put(bytes, name);
        transaction.oncomplete = function () { resolve(); };
        transaction.onerror = transaction.onabort = function () { reject(transaction.error); };
      });
    });
  }

  function keepSlot(path) {
    var name = path.replace(/^.*\//, '');
    if (!SLOT_NAME.test(name)) return Promise.reject(new Error('not a slot: ' + name));
    var bytes;
    try {
      bytes = Module.FS.readFile('/saves/' + name);
    } catch (error) {
      return Promise.reject(error);
    }
    return storeSlot(name, bytes);
  }

  // Before the game starts: every kept slot back into /saves.
  function restoreSlots() {
    Module.FS.mkdir('/saves');
    Module.addRunDependency('saves');
    slotStore.then(function (db) {
      return new Promise(function (resolve, reject) {
        var request = db.transaction('slots', 'readonly').objectStore('slots').openCursor();
        request.onsuccess = function () {
          var cursor = request.result;
          if (!cursor) return resolve();
          if (SLOT_NAME.test(cursor.key)) Module.FS.writeFile('/saves/' + cursor.key, cursor.value);
          cursor.continue();
        };
        request.onerror = function () { reject(request.error); };
      });
    }).catch(function () {}).then(function () { Module.removeRunDependency('saves'); });
  }

  var slotChoice = document.getElementById('slot');

  function slotPath() {
    return '/saves/DURNAK' + slotChoice.value + '.DAT';
  }

  function tell(text) {
    note.textContent = text;
  }

  document.getElementById('download').addEventListener('click', function (event) {
    event.currentTarget.blur();
    var bytes;
    try {
      bytes = Module.FS.readFile(slotPath());
    } catch (error) {
      return tell('Slot ' + slotChoice.value + ' holds no saved game.');
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'DURNAK' + slotChoice.value + '.DAT';
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    tell('Slot ' + slotChoice.value + ' downloaded as ' + link.download + '.');
  });

  var upload = document.getElementById('file');
  document.getElementById('upload').addEventListener('click', function (event) {
    event.currentTarget.blur();
    upload.click();
  });
  // The file goes into the slot as it is: the game's own check decides, when it is loaded.
  upload.addEventListener('change', function () {
    var file = upload.files[0];
    upload.value = '';
    if (!file) return;
    var slot = slotChoice.value;
    if (file.size > UPLOAD_LIMIT) return tell(file.name + ' is too large to be a saved game; nothing was changed.');
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      Module.FS.writeFile('/saves/DURNAK' + slot + '.DAT', bytes);
      tell(file.name + ' is now in slot ' + slot + ': answer Y to "Load a game" and pick ' + slot + '.');
      return storeSlot('DURNAK' + slot + '.DAT', bytes).catch(function () {
        tell(file.name + ' is in slot ' + slot + ' for this page only: the browser could not keep it.');
      });
    });
  });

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

  return {
    canvas: canvas,
    print: function (line) { output.push(line); },
    printErr: function (line) { errors.push(line); },
    preRun: [restoreSlots],
    onAbort: function (what) { fail('The game could not go on: ' + what); },
    durnak: {
      wait: wait, pollKey: pollKey, clock: clock, setPalette: setPalette, present: present,
      keepSlot: keepSlot, gameOver: gameOver, fail: fail,
    },
  };
})();
