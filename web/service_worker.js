// The page's files kept for play without a network. Every file of one build goes into a cache named by
// the build's hash, filled whole before this worker takes over; the caches of other builds are then
// dropped, so the files kept are one build's, never a mix. With a network the files come from it, so a
// new build is taken up on the next visit; without one, from the cache. Made from web/service_worker.js
// by web/offline.cmake, which puts in the build's hash and its files.
'use strict';
var BUILD = '@DURNAK_BUILD@';
var FILES = '@DURNAK_FILES@'.split(' ');
var CACHE = 'durnak-' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's own cache: the files as the server has them now.
    return cache.addAll(FILES.map(function (name) { return new Request(name, { cache: 'reload' }); }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('durnak-') === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).catch(function () {
    return caches.open(CACHE).then(function (cache) {
      return cache.match(request.mode === 'navigate' ? 'index.html' : request, { ignoreSearch: true });
    }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
