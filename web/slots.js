// The ten save slots of the page, kept by web/storage.js: the list of what each holds, their download
// and upload, and the game's own saves and loads (web/library.js), each from the slot as stored now.
// An upload is checked with the game's load check before anything is replaced, and replacing a game
// asks first.
'use strict';

(function () {
  var SLOTS = 10;
  // A slot is 932 bytes; a longer file still loads, but anything this big is no saved game.
  var RECORD_SIZE = 932;
  var UPLOAD_LIMIT = 65536;
  var STORE = 'slots';

  var choice = document.getElementById('slot');
  var note = document.getElementById('note');

  function tell(text) {
    note.textContent = text;
  }

  function slotName(slot) {
    return 'DURNAK' + slot + '.DAT';
  }

  // The game's load check (src/app/web_slots.cpp) is there once the game's runtime has started.
  var whenGameReady = Module.durnak.whenStarted;

  // What the load check makes of the bytes: null when it refuses them. The game may be suspended in a
  // wait meanwhile: the bytes go to a buffer of their own, never onto its stack.
  var buffer = 0;
  function summary(bytes) {
    if (!buffer) buffer = Module._malloc(RECORD_SIZE);
    Module.HEAPU8.set(bytes.subarray(0, RECORD_SIZE), buffer);
    // Plain ASCII: the game shows what cannot be printed as '?'.
    var text = Module.UTF8ToString(Module._web_slot_summary(buffer, bytes.length));
    if (!text) return null;
    var fields = text.split('\t');
    return { name: fields[0], className: fields[1], experience: fields[2], treasure: fields[3], turns: fields[4] };
  }

  function refusal(bytes) {
    return bytes.length < RECORD_SIZE ? 'it is ' + bytes.length + ' bytes long, and a saved game is ' + RECORD_SIZE
                                      : 'it does not pass the game\'s load check';
  }

  function title(game) {
    return game.name + ' the ' + game.className;
  }

  function two(number) {
    return (number < 10 ? '0' : '') + number;
  }

  function describe(game, saved) {
    var text = title(game) + ', experience ' + game.experience + ', treasure ' + game.treasure + ', turns ' + game.turns;
    if (saved === null || saved === undefined) return text;
    var at = new Date(saved);
    return text + ', saved ' + at.getFullYear() + '-' + two(at.getMonth() + 1) + '-' + two(at.getDate()) + ' ' +
           two(at.getHours()) + ':' + two(at.getMinutes());
  }

  // ---- The list: each slot of the selector says what it holds ----
  function showList() {
    DurnakStorage.readAll(STORE).then(function (stored) {
      for (var slot = 0; slot < SLOTS; slot++) {
        var value = stored[slotName(slot)];
        var game = value && Module.durnak.started() ? summary(value.bytes) : null;
        var text = !value ? 'empty' : !Module.durnak.started() ? 'a file' : game ? describe(game, value.saved) : 'no game this page can load';
        choice.options[slot].textContent = slot + ': ' + text;
      }
    }, function () {});
  }
  DurnakStorage.onChange(showList);
  window.addEventListener('focus', showList);
  whenGameReady.then(showList);

  DurnakStorage.onTrouble(tell);
  DurnakStorage.open().catch(function (error) {
    tell('Saved games cannot be kept in this browser: ' + error.message);
  });

  // ---- The game's saves and loads ----
  // The finished copy at path becomes the slot once the storage has committed it (src/app/web_slots.cpp).
  function keepSlot(path, name) {
    return new Promise(function (resolve) {
      resolve({ bytes: Module.FS.readFile(path), saved: Date.now() });
    }).then(function (value) {
      return DurnakStorage.write(STORE, name, value);
    }).then(function () { showList(); });
  }

  // The file at path becomes the slot as stored now, written when it was saved (the game's list of the
  // slots shows that time), or goes when the slot is empty.
  function fetchSlot(path) {
    var name = path.replace(/^.*\//, '');
    return DurnakStorage.read(STORE, name).then(function (value) {
      if (value) {
        Module.FS.writeFile(path, value.bytes);
        if (value.saved !== null) Module.FS.utime(path, value.saved, value.saved);
        return;
      }
      try {
        Module.FS.unlink(path);
      } catch (error) {
        // Nothing there: as it should be.
      }
    });
  }

  Module.durnak.keepSlot = keepSlot;
  Module.durnak.fetchSlot = fetchSlot;

  // ---- Download: the slot as stored now ----
  document.getElementById('download').addEventListener('click', function () {
    var slot = choice.value;
    DurnakStorage.read(STORE, slotName(slot)).then(function (value) {
      if (!value) return tell('Slot ' + slot + ' holds no saved game.');
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([value.bytes], { type: 'application/octet-stream' }));
      link.download = slotName(slot);
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
      tell('Slot ' + slot + ' downloaded as ' + link.download + '.');
    }, function (error) {
      tell('Slot ' + slot + ' could not be read: ' + error.message + '.');
    });
  });

  // ---- Upload: checked, and asked about, before the slot changes ----
  var upload = document.getElementById('file');
  document.getElementById('upload').addEventListener('click', function () { upload.click(); });

  // The new value for the slot, or an Error saying why the slot stays as it is.
  function replacement(file, slot, bytes, old) {
    var game = summary(bytes);
    if (!game) return new Error(file.name + ' was not put in slot ' + slot + ': ' + refusal(bytes) + '. The slot is as it was.');
    var oldGame = old ? summary(old.bytes) : null;
    if (oldGame && !window.confirm('Slot ' + slot + ' holds ' + describe(oldGame, old.saved) + '.\n\nReplace it with ' +
                                   describe(game) + ' from ' + file.name + '?'))
      return new Error('Slot ' + slot + ' still holds ' + title(oldGame) + '; ' + file.name + ' was not put in it.');
    return { bytes: bytes, saved: file.lastModified || Date.now() };
  }

  function put(file, slot, bytes) {
    var name = slotName(slot);
    return DurnakStorage.read(STORE, name).then(function (old) {
      var value = replacement(file, slot, bytes, old);
      if (value instanceof Error) return tell(value.message);
      return DurnakStorage.update(STORE, name, function (now) {
        // The question was about the slot as it was then.
        if (!sameValue(now, old))
          throw new Error('slot ' + slot + ' was changed in another tab meanwhile');
        return value;
      }).then(function () {
        showList();
        tell(file.name + ' is now in slot ' + slot + ': answer Y to "Load a game" and pick ' + slot + '.');
      });
    });
  }

  function sameValue(a, b) {
    if (!a || !b) return !a && !b;
    if (a.bytes.length !== b.bytes.length || a.saved !== b.saved) return false;
    for (var i = 0; i < a.bytes.length; i++) if (a.bytes[i] !== b.bytes[i]) return false;
    return true;
  }

  upload.addEventListener('change', function () {
    var file = upload.files[0];
    upload.value = '';
    if (!file) return;
    var slot = choice.value;
    if (file.size > UPLOAD_LIMIT) return tell(file.name + ' is too large to be a saved game; slot ' + slot + ' is as it was.');
    if (!Module.durnak.started()) tell('Waiting for the game to load before checking ' + file.name + ' for slot ' + slot + '.');
    Promise.all([file.arrayBuffer(), whenGameReady]).then(function (results) {
      return put(file, slot, new Uint8Array(results[0]));
    }).catch(function (error) {
      tell(file.name + ' was not put in slot ' + slot + ': ' + error.message + '.');
    });
  });
})();
