// The settings panel: the palette, more time to answer the timed questions, and the player's own keys in
// keys.conf's form, in a panel under the picture, never over it, that the bar's Settings button (on a
// phone, the one at the end of a game) and F9 open at its first control and close (Esc in it closes it
// too, and gives the keyboard back to the game). Each setting is kept in the page's storage,
// localStorage, as F10's view is, and handed to the game (web_main.cpp and backend_web.cpp): the palette
// and the keys at once, the more time from the next game, since a game keeps the time it began with and
// its end says so. A recording watched takes its own keys and time-outs: neither the keys nor the time
// is handed over then. Loaded after page.js, before durnak.js.
(function () {
  'use strict';
  var STORE = { palette: 'durnak-palette', moreTime: 'durnak-more-time', keys: 'durnak-keys' };
  var PALETTES = [
    ['default', 'the game\u2019s own'],
    ['high-contrast', 'high contrast: every colour 7:1 or more against black'],
    ['deuteranopia', 'deuteranopia: for red-green colour blindness'],
  ];
  // The values of durnak's --more-time, and the game's own time; the factors the game is given.
  var MORE_TIME = [
    ['', 'as the game has it: 1.5 s'], ['2', '2 times as long: 3 s'], ['3', '3 times as long: 4.5 s'],
    ['5', '5 times as long: 7.5 s'], ['untimed', 'untimed: no time limit'],
  ];
  var FACTORS = { '': 1, 2: 2, 3: 3, 5: 5, untimed: 0 };
  // The vi keys, as the README gives them: moves at the turn prompt only.
  var VI_KEYS = '# The vi keys: moves at the turn prompt; everywhere else each stays itself.\n' +
    'h = 4\nj = 2\nk = 8\nl = 6\ny = 7\nu = 9\nb = 1\nn = 3\n. = 5\n';
  // Far more than a file of bindings holds, as the game's own limit for keys.conf.
  var KEYS_LIMIT = 64 * 1024;

  function kept(name) {
    try {
      return window.localStorage.getItem(name);
    } catch (error) {
      return null; // no storage for this page: the defaults
    }
  }
  // False when the page cannot keep it: it holds for this page only.
  function keep(name, value) {
    try {
      if (value === '') window.localStorage.removeItem(name);
      else window.localStorage.setItem(name, value);
      return true;
    } catch (error) {
      return false;
    }
  }

  // ---- The panel ----
  function element(tag, properties, children) {
    var node = document.createElement(tag);
    Object.keys(properties || {}).forEach(function (key) { node[key] = properties[key]; });
    (children || []).forEach(function (child) { node.appendChild(child); });
    return node;
  }
  function choices(id, list) {
    return element('select', { id: id }, list.map(function (entry) {
      return element('option', { value: entry[0], textContent: entry[1] });
    }));
  }
  function field(text, control, after) {
    return element('div', { className: 'setting' },
                   [element('label', { htmlFor: control.id, textContent: text }), control].concat(after || []));
  }

  var palette = choices('palette', PALETTES);
  var moreTime = choices('more-time', MORE_TIME);
  var timeSaid = element('span', { id: 'more-time-said', className: 'said' });
  moreTime.setAttribute('aria-describedby', timeSaid.id);
  var keysText = element('textarea', { id: 'keys-text', rows: 6, cols: 36, spellcheck: false });
  keysText.setAttribute('aria-describedby', 'keys-said');
  var useKeys = element('button', { type: 'button', id: 'keys-use', textContent: 'Use these keys' });
  var viKeys = element('button', { type: 'button', id: 'keys-vi', textContent: 'Fill in the vi keys' });
  var keysSaid = element('div', { id: 'keys-said', className: 'said' });
  keysSaid.setAttribute('role', 'status');
  var panel = element('div', { id: 'settings', hidden: true }, [
    field('Colours ', palette),
    field('Time to answer the strike, the surprise and the spell ', moreTime, [timeSaid]),
    field('Your keys, one a line as KEY = GAME_KEY (such as h = 4); moves apply at the turn prompt only, ' +
          'F1, F2 and F3 at the questions without a time limit', keysText),
    element('div', { className: 'setting' }, [useKeys, viKeys]),
    keysSaid,
  ]);
  panel.setAttribute('role', 'region');
  panel.setAttribute('aria-label', 'Settings');
  // Its keys are its controls', never the game's (web/page.js).
  panel.setAttribute('data-page-keys', '');
  (document.getElementById('settings-place') || document.body).appendChild(panel);
  // The bar's button opens and closes it, as F9 does.
  var toggle = document.getElementById('settings-toggle');

  // Opened or closed, it takes room from the picture's: the page fits the picture again.
  function show(shown) {
    panel.hidden = !shown;
    if (toggle) toggle.setAttribute('aria-expanded', String(shown));
    if (!shown && panel.contains(document.activeElement)) document.activeElement.blur();
    window.dispatchEvent(new Event('resize'));
    if (shown) palette.focus();
  }
  if (toggle) toggle.addEventListener('click', function () { show(panel.hidden); });
  // A phone's bar has no room for the button: there the end of a game opens the settings.
  var atEnd = document.getElementById('end-settings');
  if (atEnd) atEnd.addEventListener('click', function () { show(true); });
  // F9 opens it at its first control and closes it again, before the game's key handler sees the key;
  // Esc in it closes it too.
  window.addEventListener('keydown', function (event) {
    if (event.key === 'F9' || (event.key === 'Escape' && panel.contains(event.target))) {
      event.preventDefault();
      event.stopImmediatePropagation();
      show(event.key === 'F9' && panel.hidden);
    }
  }, true);

  palette.value = kept(STORE.palette) || 'default';
  if (palette.selectedIndex < 0) palette.value = 'default';
  moreTime.value = kept(STORE.moreTime) || '';
  if (moreTime.selectedIndex < 0) moreTime.value = '';
  keysText.value = kept(STORE.keys) || '';

  // ---- Handed to the game ----
  var ready = false; // the game's functions can be called
  var watching = false; // the game is a recording watched

  function withText(text, call) {
    var size = Module.lengthBytesUTF8(text) + 1, at = Module._malloc(size);
    Module.stringToUTF8(text, at, size);
    try {
      return call(at);
    } finally {
      Module._free(at);
    }
  }

  function usePalette() {
    if (ready) withText(palette.value, Module._web_palette_set);
  }

  // The game reads the keys and says which lines it ignores, and why.
  function applyKeys() {
    var text = keysText.value.slice(0, KEYS_LIMIT);
    var bindings = text.split('\n').filter(function (line) { return /\S/.test(line) && !/^\s*#/.test(line); });
    if (!ready) return;
    if (watching) {
      keysSaid.textContent = 'A recording watched keeps its own keys: these apply to the games you play.';
      return;
    }
    var faults = Module.UTF8ToString(withText(text, Module._web_keys_set)).split('\n').filter(Boolean);
    var bound = bindings.length - faults.length;
    keysSaid.textContent = '';
    keysSaid.appendChild(element('p', {
      textContent: bound === 0 ? 'No key is bound: every key is itself.'
        : bound === 1 ? 'One key is bound.' : bound + ' keys are bound.',
    }));
    if (faults.length) {
      keysSaid.appendChild(element('p', { textContent: 'These lines are ignored:' }));
      keysSaid.appendChild(element('ul', {}, faults.map(function (why) {
        return element('li', { textContent: why.charAt(0).toUpperCase() + why.slice(1) + '.' });
      })));
    }
  }

  function sayTime(changed) {
    var value = moreTime.value;
    timeSaid.textContent = watching ? ' A recording watched keeps its own time-outs.'
      : changed ? ' From the next game (Play again, or a reload).'
        : value ? ' This game has it, and its end says so.' : '';
  }

  palette.addEventListener('change', function () {
    keep(STORE.palette, palette.value === 'default' ? '' : palette.value);
    usePalette();
  });
  moreTime.addEventListener('change', function () {
    keep(STORE.moreTime, moreTime.value);
    sayTime(true);
  });
  useKeys.addEventListener('click', function () {
    keep(STORE.keys, keysText.value.slice(0, KEYS_LIMIT));
    applyKeys();
  });
  viKeys.addEventListener('click', function () {
    keysText.value = VI_KEYS;
    keysText.focus();
  });

  // Before the game's main: the palette it draws in, and for a game played, its keys and time.
  Module.durnak.atStart(function () {
    ready = true;
    watching = (Module.arguments || []).indexOf('--replay') >= 0;
    if (palette.value !== 'default') usePalette();
    if (!watching && moreTime.value) Module._web_more_time_set(FACTORS[moreTime.value]);
    if (keysText.value) applyKeys();
    sayTime(false);
  });
})();
