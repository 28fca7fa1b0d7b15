// Play without a network: the service worker (service_worker.js, made with the build) keeps the page's
// files once the page has been visited. Registered once the game has started and its first picture is
// up, so that the worker's own fetching of the files never holds up the title.
(function () {
  'use strict';
  if (!('serviceWorker' in navigator)) return;
  function register() {
    navigator.serviceWorker.register('service_worker.js').catch(function () {
      // A browser that keeps nothing for this page (a private window, say): it still plays online.
    });
  }
  Module.durnak.atStart(function () {
    // The game's main runs right after this; its title is on the canvas by the next frames.
    requestAnimationFrame(function () { requestAnimationFrame(register); });
  });
})();
