// What the page keeps in the browser: one IndexedDB database of object stores. It is opened on first use
// and let go whenever another tab deletes or upgrades it; an operation that cannot have it fails with the
// reason instead of waiting for ever, and a write is done only once its transaction has committed.
// Other tabs of the page hear of every committed write.
'use strict';

var DurnakStorage = (function () {
  var NAME = 'durnak';
  // One step per version of the database, run in order from the version a browser holds up to the
  // newest: a new store (or a new shape of a value) is a new step at the end, never an edit of one.
  var UPGRADES = [
    // 1: the save slots, each the bytes of its file under its file name.
    function (db) { db.createObjectStore('slots'); },
    // 2: each slot's bytes with the time it was saved beside them ({ bytes, saved }, saved in ms or null).
    function (db, transaction) {
      transaction.objectStore('slots').openCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (!cursor) return;
        if (cursor.value instanceof Uint8Array) cursor.update({ bytes: cursor.value, saved: null });
        cursor.continue();
      };
    },
    // 3: the recordings of games ({ bytes, saved }), each under its file name (web/recordings.js).
    function (db) { db.createObjectStore('recordings'); },
  ];
  // How long an operation waits for the database (held by another tab, say) before it gives up.
  var PATIENCE = 4000;

  var opening = null; // the promise of the open database, while it is open or being opened
  var troubleListeners = [], changeListeners = [];
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('durnak-storage') : null;

  function trouble(text) {
    troubleListeners.forEach(function (listener) { listener(text); });
  }

  function fromRequest(request) {
    return new Promise(function (resolve, reject) {
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      if (!window.indexedDB) throw new Error('this browser keeps no data for pages');
      var request = indexedDB.open(NAME, UPGRADES.length);
      request.onupgradeneeded = function (event) {
        for (var version = event.oldVersion; version < UPGRADES.length; version++)
          UPGRADES[version](request.result, request.transaction);
      };
      request.onblocked = function () {
        trouble('Another tab of The Durnak, opened before this page was updated, holds the saved games: close or reload it.');
      };
      request.onerror = function () { reject(request.error); };
      request.onsuccess = function () {
        var db = request.result;
        // Another tab deletes or upgrades the database: this tab lets go, and opens it anew when next used.
        db.onversionchange = function (event) {
          db.close();
          opening = null;
          trouble(event.newVersion === null ? 'The saved games were deleted in another tab.'
                                            : 'A newer page of The Durnak was opened in another tab: reload this one.');
        };
        db.onclose = function () { opening = null; };
        resolve(db);
        changed();
      };
    });
  }

  // The open database, or the reason it cannot be had within PATIENCE.
  function database() {
    if (!opening) {
      opening = openDatabase();
      opening.catch(function () { opening = null; });
    }
    var wanted = opening;
    return new Promise(function (resolve, reject) {
      var timer = setTimeout(function () {
        reject(new Error('another tab of this site holds the saved games'));
        trouble('The saved games cannot be reached: another tab of this site holds them. Close it or reload it.');
      }, PATIENCE);
      wanted.then(function (db) { clearTimeout(timer); resolve(db); },
                  function (error) { clearTimeout(timer); reject(error); });
    });
  }

  // Runs work(objectStore) in one transaction; resolves with what work returns once the transaction has
  // committed. A database that came too late is not written: the caller has been told it failed.
  function transact(store, mode, work) {
    return database().then(function (db) {
      return new Promise(function (resolve, reject) {
        var transaction = db.transaction(store, mode);
        var result;
        transaction.oncomplete = function () { resolve(result); };
        transaction.onerror = transaction.onabort = function () {
          reject(transaction.error || new Error('the browser did not keep it'));
        };
        Promise.resolve(work(transaction.objectStore(store))).then(function (value) { result = value; },
          function (error) {
            // A transaction the browser has already ended cannot be aborted again: the failure stands.
            try { transaction.abort(); } catch (ended) { /* already over */ }
            reject(error);
          });
      });
    });
  }

  function announce(store, key) {
    if (channel) channel.postMessage({ store: store, key: key });
  }
  function changed() {
    changeListeners.forEach(function (listener) { listener(); });
  }
  if (channel) channel.onmessage = changed;

  return {
    // The value under the key, or undefined.
    read: function (store, key) {
      return transact(store, 'readonly', function (objects) { return fromRequest(objects.get(key)); });
    },
    // Every key and value of the store, as an object.
    readAll: function (store) {
      return transact(store, 'readonly', function (objects) {
        return new Promise(function (resolve, reject) {
          var all = {};
          var request = objects.openCursor();
          request.onsuccess = function () {
            var cursor = request.result;
            if (!cursor) return resolve(all);
            all[cursor.key] = cursor.value;
            cursor.continue();
          };
          request.onerror = function () { reject(request.error); };
        });
      });
    },
    // change(old value) gives the new value, in the transaction that read the old one; it throws to
    // leave the value as it is. Resolves with the new value once it is committed.
    update: function (store, key, change) {
      return transact(store, 'readwrite', function (objects) {
        return fromRequest(objects.get(key)).then(function (old) {
          var value = change(old);
          objects.put(value, key);
          return value;
        });
      }).then(function (value) {
        announce(store, key);
        return value;
      });
    },
    write: function (store, key, value) {
      return this.update(store, key, function () { return value; });
    },
    // Deletes the key and its value; resolves once that is committed.
    remove: function (store, key) {
      return transact(store, 'readwrite', function (objects) { return fromRequest(objects.delete(key)); })
        .then(function () { announce(store, key); });
    },
    // Opens the database now, so that trouble is told at once.
    open: function () { return database().then(function () {}); },
    // listener(text): something keeps the storage from this tab.
    onTrouble: function (listener) { troubleListeners.push(listener); },
    // listener(): what is stored may have changed (another tab committed a write, or the database has
    // just been opened, after this tab had to wait for it, say).
    onChange: function (listener) { changeListeners.push(listener); },
  };
})();
