// The page's side of the computer player's search worker (linked into the
// game with --js-library; the C++ side is src/ai/ChessAIMngWorker.cpp).
//
// The worker's script (chess-search.js) and module (chess-search.wasm) are
// fetched once, through the service worker like every file of the site; the
// page's loader starts that early (Module.chessSearchSources) so that a
// missing file is reported while the page loads. The worker is made from the
// script as a Blob and handed the module's bytes, so it needs no network of
// its own (WebKit's workers would fetch past the service worker). One worker
// runs one search at a time; stopping a search ends the worker and starts a
// fresh one.
mergeInto(LibraryManager.library, {
  $ChessSearchWorker__deps: ['malloc', 'free'],
  $ChessSearchWorker: {
    // A promise of the worker in use, and the worker once it is made.
    worker: null,
    current: null,
    sources: null,
    // The search the worker is running (its id), or 0.
    running: 0,

    Sources: function () {
      if (!ChessSearchWorker.sources) {
        ChessSearchWorker.sources = Module['chessSearchSources'] || ChessSearchWorker.Fetch();
      }
      return ChessSearchWorker.sources;
    },

    // The same as the page's loader does (index.html), for a page without one.
    Fetch: function () {
      var get = function (name) {
        var url = Module['locateFile'] ? Module['locateFile'](name, '') : name;
        return fetch(url).then(function (r) {
          if (!r.ok) throw new Error(name + ': ' + r.status + ' ' + r.statusText);
          return r.arrayBuffer();
        });
      };
      return Promise.all([get('chess-search.js'), get('chess-search.wasm')]).then(function (parts) {
        return { url: URL.createObjectURL(new Blob([parts[0]], { type: 'text/javascript' })), wasm: parts[1] };
      });
    },

    Start: function () {
      if (ChessSearchWorker.worker) return ChessSearchWorker.worker;
      var made = ChessSearchWorker.Sources().then(function (sources) {
        var worker = new Worker(sources.url);
        if (ChessSearchWorker.worker === made) ChessSearchWorker.current = worker;
        worker.onmessage = function (event) { ChessSearchWorker.Message(worker, event.data); };
        worker.onerror = function (event) {
          event.preventDefault();
          ChessSearchWorker.Fail(worker, 'the search worker stopped: ' + (event.message || 'an error'));
        };
        worker.postMessage({ type: 'init', wasm: sources.wasm });
        return worker;
      });
      ChessSearchWorker.worker = made;
      made.catch(function (e) { ChessSearchWorker.Fail(made, 'the search worker could not be made: ' + e); });
      return made;
    },

    Post: function (bytes, id) {
      ChessSearchWorker.running = id;
      var made = ChessSearchWorker.Start();
      made.then(function (worker) {
        if (ChessSearchWorker.worker !== made || ChessSearchWorker.running !== id) return;  // stopped meanwhile
        worker.postMessage({ type: 'search', id: id, request: bytes }, [bytes.buffer]);
      }, function () {});
    },

    Message: function (worker, m) {
      if (m.type === 'answer') {
        if (m.id === ChessSearchWorker.running) ChessSearchWorker.Answer(m.id, m.answer);
      } else if (m.type === 'error') {
        ChessSearchWorker.Fail(worker, m.message);
      }
    },

    // The search under way gets no answer (the player logs it and plays on);
    // the next search starts a fresh worker.
    Fail: function (which, why) {
      console.error('search worker: ' + why);
      if (which !== ChessSearchWorker.current && which !== ChessSearchWorker.worker) return;  // one ended before
      var id = ChessSearchWorker.running;
      ChessSearchWorker.Stop();
      if (id) ChessSearchWorker.Answer(id, null);
    },

    Answer: function (id, answer) {
      ChessSearchWorker.running = 0;
      var n = answer ? answer.length : 0;
      var at = n ? _malloc(n) : 0;
      if (n) HEAPU8.set(answer, at);
      try {
        Module['_chess_search_worker_answer'](at, n, id);
      } finally {
        if (at) _free(at);
      }
    },

    Stop: function () {
      var made = ChessSearchWorker.worker;
      ChessSearchWorker.worker = null;
      ChessSearchWorker.current = null;
      ChessSearchWorker.running = 0;
      if (made) made.then(function (worker) { worker.terminate(); }, function () {});
    },
  },

  chess_search_worker_start__deps: ['$ChessSearchWorker'],
  chess_search_worker_start: function (request, length, id) {
    ChessSearchWorker.Post(HEAPU8.slice(request, request + length), id);
  },

  chess_search_worker_stop__deps: ['$ChessSearchWorker'],
  chess_search_worker_stop: function () {
    ChessSearchWorker.Stop();
    // A fresh worker, ready for the next search.
    ChessSearchWorker.Start();
  },
});
