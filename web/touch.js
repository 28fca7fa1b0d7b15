// The touch keys, for a phone or a tablet (shown where the device has touch, or when asked for with the
// bar's button): a pad of the eight moves and "wait" (the turn prompt's digits), the keys the questions
// need, and a field that brings up the device's own keyboard for typing a name. A touch reaches the game
// as the key does, at the moment of the touch. They take their own place in the layout, never the
// picture's.
(function () {
  'use strict';
  var STORE_KEY = 'durnak-touch';
  var layout = document.getElementById('layout');
  var panel = document.getElementById('touch');
  var toggle = document.getElementById('touch-toggle');

  // The pad: the digits in the numeric pad's places, with their moves.
  var PAD = [['7', '\u2196', 'up-left'], ['8', '\u2191', 'up'], ['9', '\u2197', 'up-right'],
             ['4', '\u2190', 'left'], ['5', 'wait', 'wait'], ['6', '\u2192', 'right'],
             ['1', '\u2199', 'down-left'], ['2', '\u2193', 'down'], ['3', '\u2198', 'down-right']];
  // Every other key a question asks for: yes and no, the rating, quitting, the digit 0 (the others are
  // the pad's), surprise's attack and retreat, the fight's strikes and spell, the stairway's up and down,
  // the help; the keys of the name.
  var KEYS = [['Y', 89], ['N', 78], ['E', 69], ['Q', 81], ['0', 48],
              ['A', 65], ['R', 82], ['H', 72], ['B', 66], ['L', 76],
              ['S', 83], ['U', 85], ['D', 68], ['F1', 264, 'F1', '', 'F1 help'], ['F2', 265, 'F2', '', 'F2 message log'],
              ['F3', 266, 'F3', '', 'F3 look'], ['Esc', 27, 'Esc', '', 'Escape'],
              ['\u232b', 8, 'Backspace', '', 'Backspace'], ['Enter', 13, 'Enter', 'wide'], ['Space', 32, 'Space', 'wide']];

  // spoken: what a screen reader calls the key, where its label is a symbol.
  function key(label, code, name, wide, spoken) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    if (spoken) button.setAttribute('aria-label', spoken);
    button.dataset.key = name || label;
    if (wide) button.className = 'wide';
    // At the touch itself, not at its end: the Strike prompt keeps its 1.5 s.
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      Module.durnak.typeKey(code);
    });
    // Pressed from the keyboard or by a screen reader, which give a click with no pointer before it.
    button.addEventListener('click', function (event) {
      if (event.detail === 0) Module.durnak.typeKey(code);
    });
    return button;
  }

  var pad = document.createElement('div');
  pad.className = 'pad';
  pad.setAttribute('role', 'group');
  pad.setAttribute('aria-label', 'Moves');
  PAD.forEach(function (entry) {
    var button = key(entry[1], entry[0].charCodeAt(0), entry[0], '', entry[0] + ' ' + entry[2]);
    button.title = entry[0];
    var digit = document.createElement('small');
    digit.textContent = entry[0];
    button.appendChild(digit);
    pad.appendChild(button);
  });
  var keys = document.createElement('div');
  keys.className = 'keys';
  keys.setAttribute('role', 'group');
  keys.setAttribute('aria-label', 'Keys');
  KEYS.forEach(function (entry) { keys.appendChild(key(entry[0], entry[1], entry[2], entry[3], entry[4])); });

  // The name with the device's keyboard: each character typed goes to the game, and the field stays empty.
  var typing = document.createElement('input');
  typing.id = 'type-keys';
  typing.autocomplete = 'off';
  typing.autocapitalize = 'characters';
  typing.spellcheck = false;
  typing.setAttribute('enterkeyhint', 'done');
  typing.placeholder = 'Type a name\u2026';
  typing.setAttribute('aria-label', 'Type a name');
  typing.addEventListener('input', function () {
    for (var i = 0; i < typing.value.length; i++) {
      var code = typing.value.toUpperCase().charCodeAt(i);
      if (code >= 32 && code < 127) Module.durnak.typeKey(code);
    }
    typing.value = '';
  });
  typing.addEventListener('keydown', function (event) {
    var code = { Enter: 13, Backspace: 8, Escape: 27 }[event.key];
    if (code === undefined || typing.value !== '') return;
    event.preventDefault();
    Module.durnak.typeKey(code);
  });
  keys.appendChild(typing);
  panel.appendChild(pad);
  panel.appendChild(keys);

  function shown() {
    var kept = null;
    try {
      kept = window.localStorage.getItem(STORE_KEY);
    } catch (error) {
      // No storage: the device decides.
    }
    if (kept) return kept === 'on';
    return window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  }
  function show(on) {
    panel.hidden = !on;
    layout.classList.toggle('touching', on);
    toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
  }
  toggle.addEventListener('click', function () {
    var on = panel.hidden;
    try {
      window.localStorage.setItem(STORE_KEY, on ? 'on' : 'off');
    } catch (error) {
      // Not kept: for this page only.
    }
    show(on);
    toggle.blur();
  });
  show(shown());
})();
