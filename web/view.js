// The canvas: as many pixels as the device shows in the picture's room, fitted again whenever the room,
// the zoom or the orientation changes; the picture enlarged for it by the game's own scaler (the
// windows' sharp fit or whole factor), and F10 to switch between the two, the choice kept in the page's
// storage. F10 is the page's: it never reaches the game.
(function () {
  'use strict';
  var room = document.getElementById('room');
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var STORE_KEY = 'durnak-view';
  var space = { width: 640, height: 480 };
  var started = false;
  var sharpAsked = false; // what the view in use asks for, for F10 to turn to the other
  var ratio = window.devicePixelRatio || 1;

  // 1 sharp fit, 0 the whole factor, -1 none chosen (the space's default).
  function choice() {
    var kept = null;
    try {
      kept = window.localStorage.getItem(STORE_KEY);
    } catch (error) {
      // No storage for this page: the default each time.
    }
    return kept === 'sharp' ? 1 : kept === 'whole' ? 0 : -1;
  }

  function apply() {
    if (started) sharpAsked = Module._web_view_set(space.width, space.height, choice()) === 1;
  }

  // The room's size in whole device pixels, never beyond its edges: from its CSS size, or as the browser
  // counts them where it tells and agrees with devicePixelRatio within the pixel its rounding may take.
  // The canvas is shown through that ratio (present), so a count in other units is no size for it: an
  // emulated phone's device-pixel box, say, counts the host's pixels, a third of the phone's.
  function measure(entry) {
    ratio = window.devicePixelRatio || 1;
    var rect = room.getBoundingClientRect();
    var width = Math.floor(rect.width * ratio + 0.001), height = Math.floor(rect.height * ratio + 0.001);
    var box = entry && entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1) {
      width = Math.min(width, box.inlineSize);
      height = Math.min(height, box.blockSize);
    }
    if (width < 1 || height < 1 || (width === space.width && height === space.height)) return;
    space = { width: width, height: height };
    apply();
  }
  if (window.ResizeObserver) {
    var observer = new ResizeObserver(function (entries) { measure(entries[entries.length - 1]); });
    try {
      observer.observe(room, { box: 'device-pixel-content-box' });
    } catch (error) {
      observer.observe(room);
    }
  }
  window.addEventListener('resize', function () { measure(null); });
  // A zoom, or a move to a screen of another density, changes the device pixels of the same room.
  function watchRatio() {
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function () {
      measure(null);
      watchRatio();
    }, { once: true });
  }
  watchRatio();
  measure(null);

  function toggle() {
    try {
      window.localStorage.setItem(STORE_KEY, sharpAsked ? 'whole' : 'sharp');
    } catch (error) {
      // Not kept: it holds for this page only.
      sharpAsked = !sharpAsked;
      if (started) Module._web_view_set(space.width, space.height, sharpAsked ? 1 : 0);
      return;
    }
    apply();
  }
  // Taken before the page's own key handler sees it.
  window.addEventListener('keydown', function (event) {
    if (event.key !== 'F10') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    toggle();
  }, true);

  // The enlarged picture (width x height pixels of RGBA in the game's memory) at (x, y) of the room, in
  // device pixels; the rectangle x1..x2, y1..y2 of it has changed.
  function present(heap, pixels, width, height, x, y, x1, y1, x2, y2) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    canvas.style.left = x / ratio + 'px';
    canvas.style.top = y / ratio + 'px';
    var bytes = new Uint8ClampedArray(heap.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
  }

  // Before the game's main: the view for the room as it is.
  Module.durnak.atStart(function () {
    started = true;
    measure(null);
    apply();
  });
  Module.durnak.view = {
    present: present, toggle: toggle,
    // The room in device pixels, as the picture was last fitted to it.
    space: function () { return { width: space.width, height: space.height }; },
  };
})();
