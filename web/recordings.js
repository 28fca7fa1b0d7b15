// The page's recordings: every game recorded (src/app/web_recording.cpp writes it into the page's file
// system as it is played) and kept in the page's storage (web/storage.js), the newest 50, and apart from
// them the newest 50 files uploaded to watch; the last ones offered for download; a recording watched again, from the storage or from a file of the player's.
// Before the game starts it replays the player's own games (src/app/web_past_games.cpp): each entry says
// how its game ended, and the list of past games and the best stands beside them.
// A file the replay would refuse is refused where it is offered; watching asks before it ends a game in play.
// ?seed=N gives the world of seed N. Loaded after page.js, storage.js and options.js, before durnak.js.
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
  // The options the address gives, from the programs' table (options.js, which the build writes).
  DURNAK_ADDRESS_OPTIONS.forEach(function (option) {
    var value = params.get(option.parameter);
    if (value === null) return;
    var fine = !option.number || /^(0x[0-9a-fA-F]{1,8}|[0-9]{1,10})$/.test(value) && Number(value) <= 0xffffffff;
    if (fine) args.push(option.option, value);
    else tell(option.refused);
  });
  var watching = params.get('replay');
  var watchingLine = 'Watching ' + watching + ': Space pauses, + and - go faster and slower, Enter goes to the end, Esc stops.';
  if (watching !== null) {
    args.push('--replay', REPLAY_PATH);
    // The game starts once the recording stands in its file system.
    Module.preRun = (Module.preRun || []).concat(function () {
      Module.addRunDependency('recording');
      DurnakStorage.read(STORE, watching).then(function (value) {
        if (!value) throw new Error('this browser keeps no recording named ' + watching);
        Module.FS.writeFile(REPLAY_PATH, value.bytes);
        Module.removeRunDependency('recording');
        tell(watchingLine);
      }).catch(function (error) {
        Module.durnak.fail('The recording cannot be watched: ' + error.message);
      });
    });
  }
  Module.arguments = args;

  // ---- Keeping the recording of the game under way ----
  // Each file the game writes is stored under a name this tab has claimed: its own, or where another tab
  // (a game begun in the same second by a character of the same name) or an earlier page has it, the
  // next of NAME.2, NAME.3, ... Two tabs never keep their games under one name.
  var kept = {}; // the game's file names: { as: the name stored under, length: the length committed }
  var lastKept = 0;

  // While this tab lives it holds a lock named after each recording it stores, so that no other tab
  // claims that name, and other tabs' pruning spares a game still being played here, however long it
  // has waited at a prompt.
  var LOCK = 'durnak recording ';
  var locks = {}; // stored name: release
  // Resolves true once this tab holds the name's lock, false where another tab holds it.
  function lock(name) {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise(function (answer) {
      try {
        navigator.locks.request(LOCK + name, { ifAvailable: true }, function (granted) {
          answer(!!granted);
          if (granted) return new Promise(function (release) { locks[name] = release; });
        }).catch(function () { answer(true); });
      } catch (error) {
        answer(true);
      }
    });
  }
  function letGo(name) {
    if (locks[name]) locks[name]();
    delete locks[name];
  }

  var claims = {}; // the game's file names: a promise of the name claimed for it
  function claim(file) {
    if (!claims[file]) {
      var stem = file.replace(/\.durnak-rec$/, '');
      var tryName = function (n) {
        var name = n > 1 ? stem + '.' + n + '.durnak-rec' : file;
        if (n > 99) return Promise.reject(new Error('no free name for ' + file));
        return lock(name).then(function (granted) {
          if (!granted) return tryName(n + 1);
          // Left by a tab that is gone, or an earlier page: its recording stays its own.
          return DurnakStorage.read(STORE, name).then(function (value) {
            if (!value) return name;
            letGo(name);
            return tryName(n + 1);
          }, function (error) {
            letGo(name);
            throw error;
          });
        });
      };
      claims[file] = tryName(1);
      claims[file].catch(function () { delete claims[file]; });
    }
    return claims[file];
  }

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
    names.forEach(function (file) {
      var bytes = Module.FS.readFile(DIR + '/' + file);
      if (kept[file] && kept[file].length === bytes.length) return;
      // Noted only once committed: a keep that fails is tried again at the next.
      work.push(claim(file).then(function (name) {
        return DurnakStorage.write(STORE, name, { bytes: bytes, saved: Date.now() }).then(function () {
          kept[file] = { as: name, length: bytes.length };
        });
      }));
    });
    // Renamed after its character: the name it was stored under goes.
    Object.keys(kept).forEach(function (file) {
      if (names.indexOf(file) >= 0) return;
      var name = kept[file].as;
      work.push(DurnakStorage.remove(STORE, name).then(function () {
        delete kept[file];
        delete claims[file];
        letGo(name);
      }));
    });
    // Where the storage cannot be had the page has said so already (web/storage.js): the game plays on.
    return Promise.all(work).then(showList, function () {});
  }
  function isKept(name) {
    return Object.keys(kept).some(function (file) { return kept[file].as === name; });
  }

  var wait = Module.durnak.wait;
  Module.durnak.wait = function (ms, wakeOnKey, wakeUp) {
    if (Date.now() - lastKept >= KEEP_EVERY_MS) keepRecordings();
    return wait(ms, wakeOnKey, wakeUp);
  };
  var gameOver = Module.durnak.gameOver;
  Module.durnak.gameOver = function (status) {
    keepRecordings();
    // The replay's keys are no more.
    if (watching !== null && note.textContent === watchingLine) tell('The replay of ' + watching + ' has ended.');
    return gameOver(status);
  };
  window.addEventListener('pagehide', keepRecordings);

  // ---- The list: the newest first, by the time each was stored; the oldest beyond KEEP go ----
  // Files uploaded to watch are counted apart from the games played here: watching never pushes out a game.
  var UPLOADED = /^uploaded /;

  // The names of the recordings that tabs of this page are writing now.
  function beingWritten() {
    if (!navigator.locks) return Promise.resolve([]);
    return navigator.locks.query().then(function (state) {
      return state.held.filter(function (lock) { return lock.name.indexOf(LOCK) === 0; })
        .map(function (lock) { return lock.name.slice(LOCK.length); });
    }, function () { return []; });
  }

  function newestFirst(stored) {
    function storedAt(name) { return (stored[name] && stored[name].saved) || 0; }
    return Object.keys(stored).sort(function (a, b) {
      return storedAt(b) - storedAt(a) || (a < b ? 1 : a > b ? -1 : 0);
    });
  }

  function showList() {
    return Promise.all([DurnakStorage.readAll(STORE), beingWritten()]).then(function (found) {
      var stored = found[0], writing = found[1];
      var names = newestFirst(stored);
      var games = names.filter(function (name) { return !UPLOADED.test(name); });
      var uploads = names.filter(function (name) { return UPLOADED.test(name); });
      var old = games.slice(KEEP).concat(uploads.slice(KEEP)).filter(function (name) {
        return !isKept(name) && writing.indexOf(name) < 0;
      });
      // Best effort: what cannot be removed now goes at a later refresh.
      old.forEach(function (name) { DurnakStorage.remove(STORE, name).catch(function () {}); });
      names = names.filter(function (name) { return old.indexOf(name) < 0; });
      var before = choice.value;
      choice.textContent = '';
      names.forEach(function (name) {
        var option = document.createElement('option');
        option.value = name;
        option.textContent = name.replace(/\.durnak-rec$/, '') + (name in endings ? ': ' + endings[name] : '');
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

  // ---- The past games: the newest KEEP games played here, replayed by the game before it starts ----
  // Their stored bytes go into a folder of the game's file system, which the game reads and removes; it
  // tells how each ended (a damaged one "cannot be read"), then the list as `durnak --games` gives it.
  var PAST_DIR = '/past';
  var endings = Object.create(null); // stored name: how its game ended
  var pastHeading = document.getElementById('past-games-heading');
  var pastList = document.getElementById('past-games-list');
  Module.preRun = (Module.preRun || []).concat(function () {
    Module.addRunDependency('past games');
    pastHeading.textContent = 'Your past games: looking for them\u2026';
    DurnakStorage.readAll(STORE).then(function (stored) {
      var own = newestFirst(stored).filter(function (name) {
        return !UPLOADED.test(name) && /^[^./][^/]*$/.test(name);
      }).slice(0, KEEP);
      Module.FS.mkdir(PAST_DIR);
      own.forEach(function (name) {
        var bytes = stored[name] && stored[name].bytes;
        Module.FS.writeFile(PAST_DIR + '/' + name, bytes instanceof Uint8Array ? bytes : new Uint8Array(0));
      });
    }).catch(function () {
      // Where the storage cannot be had the page has said so already (web/storage.js).
      pastHeading.textContent = 'Your past games: not to be had in this browser';
    }).then(function () { Module.removeRunDependency('past games'); });
  });
  Module.durnak.pastGamesProgress = function (done, count) {
    pastHeading.textContent = 'Your past games: replaying ' + (done + 1) + ' of ' + count + '\u2026';
  };
  Module.durnak.pastGame = function (name, ended) {
    endings[name] = ended;
  };
  Module.durnak.pastGames = function (text) {
    var count = Object.keys(endings).length;
    pastHeading.textContent = count ? 'Your past games (' + count + ') and the best' : 'Your past games: none yet';
    pastList.textContent = text || 'No game has been played in this browser yet.';
    showList();
  };
  document.getElementById('past-games').addEventListener('toggle', function () {
    window.dispatchEvent(new Event('resize'));
  });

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

  // Watching loads the page anew: a game in play ends, and only once the player has said so.
  function mayLeave(shown) {
    if (watching !== null || !Module.durnak.inPlay()) return true;
    if (window.confirm('Watching ' + shown + ' ends the game in play: what it has not saved is lost (its ' +
                       'recording is kept).\n\nWatch ' + shown + '?'))
      return true;
    tell('The game goes on; ' + shown + ' was not watched.');
    return false;
  }

  function watch(name) {
    keepRecordings().then(function () {
      location.search = '?replay=' + encodeURIComponent(name);
    });
  }
  document.getElementById('recording-watch').addEventListener('click', function () {
    var name = chosen();
    if (name && mayLeave(name.replace(/\.durnak-rec$/, ''))) watch(name);
  });

  // The replay's own reading of the bytes (src/app/web_recording.cpp), once the game's runtime is there:
  // "" when it would take them, else why not. The game may be suspended in a wait meanwhile: the bytes go
  // to a buffer of their own, freed at once.
  var whenGameReady = Module.durnak.whenStarted;
  function refusal(bytes) {
    var buffer = Module._malloc(Math.max(1, bytes.length));
    if (!buffer) return 'there is no memory to read it';
    try {
      Module.HEAPU8.set(bytes, buffer);
      return Module.UTF8ToString(Module._web_recording_check(buffer, bytes.length));
    } finally {
      Module._free(buffer);
    }
  }

  var upload = document.getElementById('recording-file');
  document.getElementById('recording-upload').addEventListener('click', function () { upload.click(); });
  upload.addEventListener('change', function () {
    var file = upload.files[0];
    upload.value = '';
    if (!file) return;
    if (file.size > UPLOAD_LIMIT) return tell(file.name + ' is too large to be a recording.');
    // Kept under a name of its own, apart from the page's own recordings and the slots; a file the replay
    // would refuse is refused here, neither kept nor loaded.
    var name = 'uploaded ' + file.name.replace(/[^A-Za-z0-9._-]/g, '_');
    if (!Module.durnak.started()) tell('Waiting for the game to load before reading ' + file.name + '.');
    Promise.all([file.arrayBuffer(), whenGameReady]).then(function (results) {
      var bytes = new Uint8Array(results[0]), why = refusal(bytes);
      if (why) return tell(file.name + ' cannot be watched: ' + why + '.');
      if (!mayLeave(file.name)) return;
      return DurnakStorage.write(STORE, name, { bytes: bytes, saved: Date.now() }).then(function () { watch(name); });
    }).catch(function (error) {
      tell(file.name + ' could not be kept for watching: ' + error.message + '.');
    });
  });
})();
