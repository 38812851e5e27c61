// The page's side of the analysis engine: the npm build of Stockfish (lite,
// single-threaded) in a Web Worker of its own, loaded from the site's folder
// only when an analysis is asked for. Lines go to it with postMessage; the
// lines it posts back wait in a queue that the game reads once a frame.
mergeInto(LibraryManager.library, {
  $ChessAnalysis: {worker: null, lines: [], ended: true},

  chess_analysis_start__deps: ['$ChessAnalysis'],
  chess_analysis_start: function () {
    var a = ChessAnalysis;
    if (a.worker) a.worker.terminate();
    a.worker = null;
    a.lines = [];
    a.ended = false;
    try {
      var w = new Worker('stockfish-19-lite-single.js');
      w.onmessage = function (e) {
        if (typeof e.data !== 'string') return;
        var parts = e.data.split('\n');
        for (var i = 0; i < parts.length; i++) if (parts[i].length) a.lines.push(parts[i]);
      };
      // A script that is missing or fails to load, or an engine that
      // aborts: the worker is over.
      w.onerror = function (e) {
        a.ended = true;
        if (e && e.preventDefault) e.preventDefault();
      };
      a.worker = w;
      return 1;
    } catch (err) {
      a.ended = true;
      return 0;
    }
  },

  chess_analysis_send__deps: ['$ChessAnalysis'],
  chess_analysis_send: function (text) {
    var a = ChessAnalysis;
    if (a.worker && !a.ended) a.worker.postMessage(UTF8ToString(text));
  },

  // The next line into buffer (size bytes): its length, or -1 when none.
  chess_analysis_receive__deps: ['$ChessAnalysis'],
  chess_analysis_receive: function (buffer, size) {
    var a = ChessAnalysis;
    if (!a.lines.length) return -1;
    var line = a.lines.shift();
    stringToUTF8(line, buffer, size);
    return Math.min(lengthBytesUTF8(line), size - 1);
  },

  chess_analysis_ended__deps: ['$ChessAnalysis'],
  chess_analysis_ended: function () {
    var a = ChessAnalysis;
    return a.ended && !a.lines.length ? 1 : 0;
  },

  chess_analysis_quit__deps: ['$ChessAnalysis'],
  chess_analysis_quit: function () {
    var a = ChessAnalysis;
    if (a.worker) a.worker.terminate();
    a.worker = null;
    a.lines = [];
    a.ended = true;
  },
});
