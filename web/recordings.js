// The page's recordings: every game recorded (src/web_recording.cpp writes it into the page's file
// system as it is played) and kept in the page's storage (web/storage.js), the newest 50; the last ones
// offered for download; a recording watched again, from the storage or from a file of the player's.
// ?seed=N gives the world of seed N. Loaded after page.js and storage.js, before durnak.js.
'use strict';

(function () {
  var STORE = 'recordings';
  var KEEP = 50;
  // Where the game writes its recording (XDG_STATE_HOME is /state in the page).
  var DIR = '/state/durnak/recordings';
  var REPLAY_PATH = '/replay.durnak-rec';
  // A recording is a few bytes a key: anything beyond this is no recording.
  var UPLOAD_LIMIT = 64 * 1024 * 1024;
  // How often, at most, the recording of the game under way is kept while the game waits.
  var KEEP_EVERY_MS = 1000;

  var choice = document.getElementById('recording');
  var note = document.getElementById('note');
  function tell(text) {
    note.textContent = text;
  }

  // ---- The game's arguments: the world's seed, or the recording to watch ----
  var params = new URLSearchParams(location.search);
  var args = [];
  var seed = params.get('seed');
  if (seed !== null) {
    if (/^(0x[0-9a-fA-F]{1,8}|[0-9]{1,10})$/.test(seed) && Number(seed) <= 0xffffffff) args.push('--seed', seed);
    else tell('?seed= takes a number of 0 to 4294967295; this world has a seed of its own.');
  }
  var watching = params.get('replay');
  if (watching !== null) {
    args.push('--replay', REPLAY_PATH);
    // The game starts once the recording stands in its file system.
    Module.preRun = (Module.preRun || []).concat(function () {
      Module.addRunDependency('recording');
      DurnakStorage.read(STORE, watching).then(function (value) {
        if (!value) throw new Error('this browser keeps no recording named ' + watching);
        Module.FS.writeFile(REPLAY_PATH, value.bytes);
        Module.removeRunDependency('recording');
        tell('Watching ' + watching + ': Space pauses, + and - go faster and slower, Enter goes to the end, Esc stops.');
      }).catch(function (error) {
        Module.durnak.fail('The recording cannot be watched: ' + error.message);
      });
    });
  }
  Module.arguments = args;

  // ---- Keeping the recording of the game under way ----
  var kept = {}; // the names kept by this page, with the length kept
  var lastKept = 0;

  function keepRecordings() {
    lastKept = Date.now();
    if (watching !== null || !Module.FS) return Promise.resolve();
    var names;
    try {
      names = Module.FS.readdir(DIR).filter(function (name) { return /\.durnak-rec$/.test(name); });
    } catch (error) {
      return Promise.resolve(); // no recording begun yet
    }
    var work = [];
    names.forEach(function (name) {
      var bytes = Module.FS.readFile(DIR + '/' + name);
      if (kept[name] === bytes.length) return;
      kept[name] = bytes.length;
      work.push(DurnakStorage.write(STORE, name, { bytes: bytes, saved: Date.now() }));
    });
    // Renamed after its character: the name it had goes.
    Object.keys(kept).forEach(function (name) {
      if (names.indexOf(name) >= 0) return;
      delete kept[name];
      work.push(DurnakStorage.remove(STORE, name));
    });
    // Where the storage cannot be had the page has said so already (web/storage.js): the game plays on.
    return Promise.all(work).then(showList, function () {});
  }

  var wait = Module.durnak.wait;
  Module.durnak.wait = function (ms, wakeOnKey, wakeUp) {
    if (Date.now() - lastKept >= KEEP_EVERY_MS) keepRecordings();
    return wait(ms, wakeOnKey, wakeUp);
  };
  var gameOver = Module.durnak.gameOver;
  Module.durnak.gameOver = function (status) {
    keepRecordings();
    return gameOver(status);
  };
  window.addEventListener('pagehide', keepRecordings);

  // ---- The list: the newest first; the oldest beyond KEEP go ----
  function showList() {
    return DurnakStorage.readAll(STORE).then(function (stored) {
      var names = Object.keys(stored).sort().reverse();
      var old = names.slice(KEEP).filter(function (name) { return !(name in kept); });
      old.forEach(function (name) { DurnakStorage.remove(STORE, name); });
      names = names.slice(0, KEEP);
      var before = choice.value;
      choice.textContent = '';
      names.forEach(function (name) {
        var option = document.createElement('option');
        option.value = name;
        option.textContent = name.replace(/\.durnak-rec$/, '');
        choice.appendChild(option);
      });
      if (!names.length) {
        var none = document.createElement('option');
        none.value = '';
        none.textContent = 'none yet';
        choice.appendChild(none);
      } else if (names.indexOf(before) >= 0) {
        choice.value = before;
      }
    }, function () {});
  }
  DurnakStorage.onChange(showList);
  showList();

  // ---- The panel, opened and closed by the bar's button; it takes its room from the picture's ----
  var panel = document.getElementById('recordings');
  var toggle = document.getElementById('recordings-toggle');
  function showPanel(shown) {
    panel.hidden = !shown;
    toggle.setAttribute('aria-expanded', String(shown));
    window.dispatchEvent(new Event('resize'));
  }
  toggle.addEventListener('click', function () { showPanel(panel.hidden); });
  document.getElementById('end-recordings').addEventListener('click', function () { showPanel(true); });

  // ---- Download, watch, and watch a file ----
  function chosen() {
    if (!choice.value) tell('No game has been recorded in this browser yet.');
    return choice.value;
  }

  document.getElementById('recording-download').addEventListener('click', function () {
    var name = chosen();
    if (!name) return;
    keepRecordings().then(function () { return DurnakStorage.read(STORE, name); }).then(function (value) {
      if (!value) return tell('The recording ' + name + ' is no longer kept.');
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([value.bytes], { type: 'text/plain' }));
      link.download = name;
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
      tell('The recording downloads as ' + name + '.');
    }, function (error) {
      tell('The recording ' + name + ' could not be read: ' + error.message + '.');
    });
  });

  function watch(name) {
    keepRecordings().then(function () {
      location.search = '?replay=' + encodeURIComponent(name);
    });
  }
  document.getElementById('recording-watch').addEventListener('click', function () {
    var name = chosen();
    if (name) watch(name);
  });

  var upload = document.getElementById('recording-file');
  document.getElementById('recording-upload').addEventListener('click', function () { upload.click(); });
  upload.addEventListener('change', function () {
    var file = upload.files[0];
    upload.value = '';
    if (!file) return;
    if (file.size > UPLOAD_LIMIT) return tell(file.name + ' is too large to be a recording.');
    // Kept under a name of its own, apart from the page's own recordings and the slots.
    var name = 'uploaded ' + file.name.replace(/[^A-Za-z0-9._-]/g, '_');
    file.arrayBuffer().then(function (buffer) {
      return DurnakStorage.write(STORE, name, { bytes: new Uint8Array(buffer), saved: Date.now() });
    }).then(function () { watch(name); }, function (error) {
      tell(file.name + ' could not be kept for watching: ' + error.message + '.');
    });
  });
})();
