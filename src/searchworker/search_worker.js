// The search worker's loop, appended to the module's script (chess-search.js).
// The page (search_worker_library.js) makes the worker from that script as a
// Blob and hands it the module's bytes, so the worker fetches nothing itself:
//   {type: 'init', wasm: ArrayBuffer or WebAssembly.Module}
//   {type: 'search', id, request: Uint8Array}  ->  {type: 'answer', id, answer: Uint8Array}
//   a module that cannot start                 ->  {type: 'error', message}
// Requests wait until the module has started, and are answered in order.
/* global ChessSearchModule, WorkerGlobalScope */
(function () {
  'use strict';
  if (typeof WorkerGlobalScope === 'undefined' || !(self instanceof WorkerGlobalScope)) return;
  let ready = null;

  function start(wasm) {
    return ChessSearchModule({
      instantiateWasm: function (imports, done) {
        WebAssembly.instantiate(wasm, imports).then(function (result) {
          // Bytes give {instance, module}; a compiled module gives the instance.
          if (result instanceof WebAssembly.Instance) done(result, wasm);
          else done(result.instance, result.module);
        }, function (e) { self.postMessage({ type: 'error', message: 'WebAssembly refused: ' + e }); });
        return {};
      },
      print: function (text) { console.log('search worker: ' + text); },
      printErr: function (text) { console.warn('search worker: ' + text); },
    });
  }

  function search(mod, id, request) {
    // The request, then (aligned) the place for the answer's length.
    const padded = (request.length + 3) & ~3;
    const at = mod._malloc(padded + 4);
    try {
      mod.HEAPU8.set(request, at);
      const lengthAt = at + padded;
      const answerAt = mod._chess_search_run(at, request.length, lengthAt);
      const n = mod.HEAP32[lengthAt >> 2];
      const answer = mod.HEAPU8.slice(answerAt, answerAt + n);
      self.postMessage({ type: 'answer', id: id, answer: answer }, [answer.buffer]);
    } finally {
      mod._free(at);
    }
  }

  self.onmessage = function (event) {
    const m = event.data;
    if (m.type === 'init') {
      ready = start(m.wasm);
      ready.catch(function (e) { self.postMessage({ type: 'error', message: 'the search module did not start: ' + e }); });
    } else if (m.type === 'search' && ready) {
      ready.then(function (mod) {
        try {
          search(mod, m.id, m.request);
        } catch (e) {
          self.postMessage({ type: 'error', id: m.id, message: 'the search failed: ' + e });
        }
      });
    }
  };
})();
