// The functions that the web back end (src/platform/backend_web.cpp) imports. They hand over to the page's own
// code, Module.durnak (web/page.js); the ones that suspend the game are Asyncify imports (web/page.cmake).
mergeInto(LibraryManager.library, {
  web_wait: function (ms, wakeOnKey) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.durnak.wait(ms, wakeOnKey !== 0, wakeUp);
    });
  },
  web_keep_slot: function (path, slot) {
    var from = UTF8ToString(path), name = UTF8ToString(slot);
    return Asyncify.handleSleep(function (wakeUp) {
      Module.durnak.keepSlot(from, name).then(function () { wakeUp(0); }, function () { wakeUp(1); });
    });
  },
  web_fetch_slot: function (path) {
    var name = UTF8ToString(path);
    return Asyncify.handleSleep(function (wakeUp) {
      Module.durnak.fetchSlot(name).then(function () { wakeUp(0); }, function () { wakeUp(1); });
    });
  },
  web_poll_key: function () {
    return Module.durnak.pollKey();
  },
  web_clock: function () {
    return Module.durnak.clock();
  },
  web_present: function (pixels, width, height, x, y, x1, y1, x2, y2) {
    Module.durnak.view.present(HEAPU8, pixels, width, height, x, y, x1, y1, x2, y2);
  },
  web_say: function (text, urgent) {
    Module.durnak.say(UTF8ToString(text), urgent !== 0);
  },
  web_failed: function () {
    Module.durnak.gameOver(1);
  },
  web_game_over: function (status) {
    Module.durnak.gameOver(status);
  },
});
