// The browser's search worker against the desktop's search: the worker's
// WebAssembly module (build/web/chess-search.js and .wasm, run in node) and
// the native ai_search_bench search the positions of bench/ai at levels 4
// and 5; every move, score and node count must be the same.
//
//   node tests/searchworker/worker-vs-native.js [WEB_DIR] [AI_SEARCH_BENCH]
//     defaults: build/web and build/release/bench/ai/ai_search_bench
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const ROOT = path.resolve(__dirname, '..', '..');
const webDir = path.resolve(process.argv[2] || path.join(ROOT, 'build', 'web'));
const bench = path.resolve(process.argv[3] || path.join(ROOT, 'build', 'release', 'bench', 'ai', 'ai_search_bench'));

// "nodes ms cpu-ms nodes/s move score fen" lines of ai_search_bench --levelN.
function native(level) {
  const out = execFileSync(bench, ['--level' + level], { encoding: 'utf8', maxBuffer: 1 << 24 });
  const rows = [];
  for (const line of out.split('\n')) {
    const m = /^\s*(\d+)\s+\S+\s+\S+\s+\S+\s+(\S+)\s+(-?\d+)\s+(.+\S)\s*$/.exec(line);
    if (m && !m[4].startsWith('all')) rows.push({ nodes: Number(m[1]), move: m[2], score: Number(m[3]), fen: m[4] });
  }
  if (rows.length < 10) throw new Error(`ai_search_bench --level${level} gave ${rows.length} positions:\n${out}`);
  return rows;
}

async function main() {
  for (const f of [path.join(webDir, 'chess-search.js'), path.join(webDir, 'chess-search.wasm'), bench]) {
    if (!fs.existsSync(f)) throw new Error(`${f} is missing (bash scripts/build-web; the release build)`);
  }
  const factory = require(path.join(webDir, 'chess-search.js'));
  const wasm = fs.readFileSync(path.join(webDir, 'chess-search.wasm'));
  const mod = await factory({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(wasm, imports).then((r) => done(r.instance, r.module));
      return {};
    },
    printErr: (t) => console.error('worker: ' + t),
  });
  let differ = 0, count = 0;
  for (const level of [4, 5]) {
    let nodes = 0, workerMs = 0;
    for (const want of native(level)) {
      const started = process.hrtime.bigint();
      const text = mod.ccall('chess_search_check', 'string', ['string', 'number'], [want.fen, level]);
      workerMs += Number(process.hrtime.bigint() - started) / 1e6;
      const [move, n, score, failed] = text.split(' ');
      const got = { nodes: Number(n), move, score: Number(score) };
      count++;
      nodes += got.nodes;
      if (failed !== '0' || got.nodes !== want.nodes || got.move !== want.move || got.score !== want.score) {
        differ++;
        console.log(`DIFFERENT level ${level} ${want.fen}: worker ${text}, native ${want.move} ${want.nodes} ${want.score}`);
      }
    }
    console.log(`level ${level}: ${nodes} nodes in the worker's module, ${workerMs.toFixed(0)} ms in node`);
  }
  console.log(`worker against native: ${count - differ} of ${count} searches with the same move, score and nodes`);
  if (differ) process.exit(1);
}

main().catch((e) => { console.error(e.message); process.exit(1); });
