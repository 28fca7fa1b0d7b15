// Play without a network: the service worker (service_worker.js, made with the build) keeps the page's
// files once the page has been visited. Registered once the page has loaded, so that the first visit's
// title is not held up.
(function () {
  'use strict';
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service_worker.js').catch(function () {
      // A browser that keeps nothing for this page (a private window, say): it still plays online.
    });
  });
})();
