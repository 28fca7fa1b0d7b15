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
  // The past games replayed before the game starts (src/app/web_past_games.cpp, web/recordings.js): between
  // two replays the page is told how far they are, and the browser may draw.
  web_past_games_progress: function (done, count) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.durnak.pastGamesProgress(done, count);
      setTimeout(wakeUp, 0);
    });
  },
  web_past_game: function (file, ended) {
    Module.durnak.pastGame(UTF8ToString(file), UTF8ToString(ended));
  },
  web_past_games_list: function (lines) {
    Module.durnak.pastGames(UTF8ToString(lines));
  },
  web_failed: function () {
    Module.durnak.gameOver(1);
  },
  web_game_over: function (status) {
    Module.durnak.gameOver(status);
  },
});
