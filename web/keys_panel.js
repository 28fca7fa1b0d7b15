// The keys panel: the keys of data/help.txt (the list `durnak --help` prints) in a panel that opens and
// closes under the picture, never over it. The page's layout gives it its place: an element with the id
// keys-place, else the end of the page.
(function () {
  'use strict';
  var panel = document.createElement('details');
  panel.id = 'keys';
  panel.style.cssText = 'padding: 0.3em 0.6em; border-top: 1px solid #222; color: #ccc;';
  var summary = document.createElement('summary');
  summary.textContent = 'Keys \u2014 and F1 in the game for help at any question';
  var list = document.createElement('pre');
  list.style.cssText = 'margin: 0.4em 0; font: 13px monospace; white-space: pre-wrap;';
  panel.appendChild(summary);
  panel.appendChild(list);
  (document.getElementById('keys-place') || document.body).appendChild(panel);
  // Opened or closed, it takes room from the picture's: the page fits the picture again.
  panel.addEventListener('toggle', function () {
    window.dispatchEvent(new Event('resize'));
  });

  // The lines after "keys" up to the end of help.txt.
  fetch('help.txt').then(function (response) {
    if (!response.ok) throw new Error(response.statusText);
    return response.text();
  }).then(function (text) {
    var at = text.search(/^keys$/m);
    if (at < 0) throw new Error('no keys in help.txt');
    list.textContent = text.slice(at + 5).replace(/^\n/, '');
  }).catch(function () {
    list.textContent = 'F1 in the game shows the keys of each question.';
  });
})();
