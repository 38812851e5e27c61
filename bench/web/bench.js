// The web build's figures (run by hand, after bash scripts/build-web, the
// optimised build for the native figures and npm ci --prefix tests/web):
//   - the download: every file of build/web, raw and gzip;
//   - in Chromium, Firefox ESR and WebKitGTK: the time from navigation to the
//     first drawn frame (fresh profiles), and the computer's move time at
//     levels 4 and 5 on the positions of tests/ai/GamePositions.h and at
//     level 5 on the slow positions of bench/ai/SearchBench.cpp, beside the
//     native figures of build/release/bench/ai/ai_search_bench --table-only
//     in the same run;
//   - in Chromium with the processor slowed 4x (a mid-range phone): the first
//     frame, the game's own work per animation frame on the board and during
//     a slide, a tap to the first frame that shows the selection (measured in
//     the page, from the input event's time stamp to the end of that frame's
//     work; beside it, the part of that the browser takes to hand the
//     release to the page, and the same for a mouse click), the frames a second during a slide at pixel
//     ratio 1, and the level-5 move median.
//
//   node bench/web/bench.js [--engines chromium,firefox,webkit] [--no-native]
//                           [--positions N] [--loads N] [--no-slow]
//                           [--slow-only] [--ratios 3,1]
// (--slow-only: only the slowed Chromium, at the pixel ratios of --ratios.)
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const lib = require('../../tests/web/lib');
const { launch, WEBKIT_LOG_HOOK } = require('../../tests/web/driver');
const { Game, isHome, onBoard, sleep } = require('../../tests/web/flow');
const { startStaticServer } = require('../../tests/web/server');

const args = process.argv.slice(2);
const opt = (name, dflt) => (args.includes(name) ? args[args.indexOf(name) + 1] : dflt);
const ENGINES = opt('--engines', 'chromium,firefox,webkit').split(',');
const NATIVE = !args.includes('--no-native');
const SLOW_ONLY = args.includes('--slow-only');
const SLOWED = !args.includes('--no-slow');
const RATIOS = opt('--ratios', '3,1').split(',').map(Number);
const nPos = Number(opt('--positions', Infinity));
const LOADS = Number(opt('--loads', 5));
const THROTTLE = 4;

const median = (v) => { const s = [...v].sort((a, b) => a - b); const n = s.length;
  return n ? (n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2) : NaN; };
const pct = (v, p) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(p * s.length))] : NaN; };
const kB = (n) => (n / 1024).toFixed(0).padStart(7) + ' kB';
const f1 = (x) => (Number.isFinite(x) ? x.toFixed(1) : '-');
const f2 = (x) => (Number.isFinite(x) ? x.toFixed(2) : '-');

function sizes() {
  const rows = [];
  let raw = 0, gz = 0;
  for (const f of fs.readdirSync(lib.WEB_DIR).sort()) {
    const p = path.join(lib.WEB_DIR, f);
    if (!fs.statSync(p).isFile()) continue;
    const data = fs.readFileSync(p);
    const g = zlib.gzipSync(data, { level: 9 }).length;
    rows.push([f, data.length, g]);
    raw += data.length; gz += g;
  }
  console.log('\n## Download (build/web)\n');
  console.log('| file | size | gzip |\n| --- | ---: | ---: |');
  for (const [f, r, g] of rows) console.log(`| ${f} | ${kB(r)} | ${kB(g)} |`);
  console.log(`| all | ${kB(raw)} | ${kB(gz)} (${(gz / 1048576).toFixed(2)} MB) |`);
}

// The FENs quoted in a source file of the native benchmark.
function fensOf(file) {
  const text = fs.readFileSync(path.join(lib.ROOT, file), 'utf8');
  return [...text.matchAll(/"([1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+)"/g)].map((m) => m[1]);
}
const RUNS = [[4, fensOf('tests/ai/GamePositions.h').slice(0, nPos), 'game positions'],
              [5, fensOf('tests/ai/GamePositions.h').slice(0, nPos), 'game positions'],
              [5, fensOf('bench/ai/SearchBench.cpp'), 'slow positions']];

function nativeTable() {
  const exe = path.join(lib.ROOT, 'build', 'release', 'bench', 'ai', 'ai_search_bench');
  if (!fs.existsSync(exe)) return `(native: ${exe} missing; build the release tree first)`;
  return execFileSync(exe, ['--table-only'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

// One computer move, no clock, as bench/ai/ai_search_bench --table-only makes
// it. A build whose search runs in a Web Worker of its own (chess-search.js and
// .wasm) is timed there, in a worker the page starts from the same two files
// with a loop of ours that times chess_search_check (the search the game's
// requests run); a build with the search on a thread, through the game's own
// chess_web_bench_move hook.
const WORKER_BUILD = () => fs.existsSync(path.join(lib.WEB_DIR, 'chess-search.wasm'));
function workerMove(fen, level) {
  const loop = `
    self.onmessage = (e) => {
      const m = e.data;
      if (m.wasm) {
        self.benchReady = ChessSearchModule({ instantiateWasm(imports, done) {
          WebAssembly.instantiate(m.wasm, imports).then((r) => done(r.instance, r.module)); return {}; } });
        return;
      }
      self.benchReady.then((mod) => {
        const a = performance.now();
        const text = mod.ccall('chess_search_check', 'string', ['string', 'number'], [m.fen, m.level]);
        self.postMessage({ ms: performance.now() - a, text });
      }, (err) => self.postMessage({ error: String(err) }));
    };`;
  if (!window.benchWorker) {
    window.benchWorker = Promise.all([fetch('chess-search.js').then((r) => r.text()), fetch('chess-search.wasm').then((r) => r.arrayBuffer())])
      .then(([js, wasm]) => {
        const w = new Worker(URL.createObjectURL(new Blob([js + '\n' + loop], { type: 'text/javascript' })));
        w.postMessage({ wasm }, [wasm]);
        return w;
      });
  }
  return window.benchWorker.then((w) => new Promise((resolve) => {
    w.onmessage = (e) => resolve(JSON.stringify(e.data.error ? { error: e.data.error }
      : { ms: e.data.ms, nodes: Number(e.data.text.split(' ')[1]), move: e.data.text.split(' ')[0] }));
    w.postMessage({ fen, level });
  }));
}
// `onPage`: through the game's hook on the page's own thread instead.
async function move(page, fen, level, onPage = !WORKER_BUILD()) {
  const r = JSON.parse(!onPage ? await page.eval(workerMove, fen, level)
    : await page.eval((f, l) => Module.ccall('chess_web_bench_move', 'string', ['string', 'number'], [f, l]), fen, level));
  if (r.error) throw new Error('the benchmark move: ' + r.error);
  return r;
}

async function moveTimes(page) {
  const rows = [];
  for (const [level, fens, what] of RUNS) {
    const ms = [], nodes = [];
    for (const fen of fens) { const r = await move(page, fen, level); ms.push(r.ms); nodes.push(r.nodes); }
    const total = nodes.reduce((a, b) => a + b, 0);
    rows.push({ level, what, n: fens.length, median: median(ms), max: Math.max(...ms), nodes: total,
                nps: total / (ms.reduce((a, b) => a + b, 0) / 1000) });
  }
  return rows;
}

async function firstFrame(game) {
  const ms = await game.waitFor('the first frame', () => (window.Module && Module.firstFrameMs) || null, 90);
  return ms;
}

// In every engine: first frames of fresh profiles, then the move times on one page.
async function engineFigures(name, server) {
  const engine = await launch(name);
  try {
    const first = [];
    for (let i = 0; i < LOADS; i++) {
      const page = await engine.newPage({ fresh: true });
      const game = new Game(page);
      await page.open(server.url);
      first.push(await firstFrame(game));
      await page.close();
    }
    const page = await engine.newPage();
    const game = new Game(page);
    await game.open(server.url);
    await game.until('the home screen', isHome, 60);
    const moves = await moveTimes(page);
    await page.close();
    return { name, first, moves };
  } finally {
    await engine.close();
  }
}

// Installed before the page's scripts: every animation-frame callback timed
// (its start, the work in it, whether something was moving after it), and the
// last press and release with their event time stamps.
function frameProbe() {
  const raf = window.requestAnimationFrame.bind(window);
  window.chessFrames = [];
  window.chessInput = { down: 0, up: 0, upSeen: 0 };
  window.chessWatch = null;
  window.requestAnimationFrame = (cb) => raf((t) => {
    const a = performance.now();
    cb(t);
    const end = performance.now();
    const moving = !!(window.Module && Module.chessAnimating && Module.chessAnimating());
    window.chessFrames.push([a, end - a, moving]);
    // A watched selection: the first frame after which the dump shows it.
    const w = window.chessWatch;
    if (w && !w.end && JSON.parse(Module.chessDump()).selected === w.cell) w.end = end;
  });
  for (const type of ['touchstart', 'mousedown']) addEventListener(type, (e) => { window.chessInput.down = e.timeStamp; }, true);
  // upSeen: when the page got the release (the browser's delivery takes the time before it).
  for (const type of ['touchend', 'mouseup']) {
    addEventListener(type, (e) => { window.chessInput.up = e.timeStamp; window.chessInput.upSeen = performance.now(); }, true);
  }
}

const frameStats = (frames) => {
  const work = frames.map((x) => x[1]);
  return { n: frames.length, work50: median(work), work95: pct(work, 0.95) };
};

// The frames a second of each run of moving frames (a slide, a take-back).
function slideRates(frames) {
  const rates = [];
  let run = [];
  const close = () => { if (run.length >= 5) rates.push((run.length - 1) * 1000 / (run[run.length - 1][0] - run[0][0])); run = []; };
  for (const f of frames) { if (f[2]) run.push(f); else close(); }
  close();
  return rates;
}

// Chromium with the processor slowed: one page of the phone at a pixel ratio.
async function slowedFigures(engine, server, deviceScaleFactor) {
  const viewport = { ...lib.PHONE.viewport, deviceScaleFactor };
  const first = [];
  for (let i = 0; i < LOADS; i++) {
    const page = await engine.newPage({ viewport });
    const cdp = await page.raw.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
    await page.open(server.url);
    first.push(await firstFrame(new Game(page)));
    await page.close();
  }
  const page = await engine.newPage({ viewport });
  await page.raw.evaluateOnNewDocument(frameProbe);
  const cdp = await page.raw.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
  const game = new Game(page);
  await game.open(server.url);
  await game.until('the home screen', isHome, 60);
  await game.settled('the home screen', 60);
  await game.tap('HomePanel/Click1playerGame');
  await game.until('the start panel', (d) => d.buttons.includes('PvEstartPanel/ClickPvEStart'));
  await game.settled('the start panel', 60);
  await game.tap('PvEstartPanel/ClickPvEStart');
  await game.until('the board', onBoard, 60);
  await game.settled('the board', 60);

  // The board idle.
  await page.eval(() => { window.chessFrames = []; });
  await sleep(3000);
  const idle = frameStats(await page.eval(() => window.chessFrames));

  // Nothing asks the page anything while it is measured: every call into a
  // slowed page takes its main thread from the frames.
  // Taps that move the selection between two pawns: touches (the browser
  // holds each synthetic touch for a frame or two before the page gets it),
  // then mouse clicks, which it hands over at once.
  const fromPress = [], fromRelease = [], delivery = [], byClick = [];
  for (let i = 0; i < 20; i++) {
    const cell = i % 2 ? 'd2' : 'e2';
    await page.eval((c) => { window.chessWatch = { cell: c, end: 0 }; }, cell);
    if (i < 10) {
      await game.tap(cell);
    } else {
      const at = await game.locate(cell);
      await page.raw.mouse.move(at.x, at.y);
      await page.raw.mouse.down();
      await page.raw.mouse.up();
    }
    await sleep(1500);
    const r = await game.waitFor(cell + ' selected', () => (window.chessWatch.end ? { end: window.chessWatch.end, ...window.chessInput } : null), 15);
    if (i < 10) {
      fromPress.push(r.end - r.down);
      fromRelease.push(r.end - r.up);
      delivery.push(r.upSeen - r.up);
    } else {
      byClick.push(r.end - r.up);
    }
    await page.eval(() => { window.chessWatch = null; });
    await game.settled('the selection', 60);
  }

  // Slides: e2-e4 and the answer, then Undo, three times; the frames of the quiet spells after each tap.
  const frames = [];
  const quietly = async (ms) => {
    await page.eval(() => { window.chessFrames = []; });
    await sleep(ms);
    frames.push(...await page.eval(() => window.chessFrames), [0, 0, false]);
  };
  for (let i = 0; i < 3; i++) {
    await game.tap('e2');
    await game.until('e2 selected', (d) => d.selected === 'e2', 15);
    await game.settled('the selection', 60);
    await game.tap('e4');
    await quietly(6000);
    await game.until('the answer', (d) => (d.log || []).length >= 2 && !d.busy, 120);
    await game.settled('the answer', 60);
    await game.tap('GamePageMng/ClickUndo');
    await quietly(3000);
    await game.until('the take-back', (d) => (d.log || []).length === 0, 30);
    await game.settled('the take-back', 60);
  }
  const sliding = frameStats(frames.filter((f) => f[2]));
  const rates = slideRates(frames);

  // Level 5 on the game positions, in this page: where the game searches,
  // and on the page's own thread, which the slowing is sure to reach.
  const level5 = [], level5Page = [];
  for (const fen of RUNS[1][1]) level5.push((await move(page, fen, 5)).ms);
  if (WORKER_BUILD()) for (const fen of RUNS[1][1]) level5Page.push((await move(page, fen, 5, true)).ms);
  await page.close();
  return { deviceScaleFactor, first, idle, sliding, rates, fromPress, fromRelease, delivery, byClick, level5, level5Page };
}

async function main() {
  sizes();
  const native = NATIVE && !SLOW_ONLY ? nativeTable() : null;
  const results = [];
  for (const name of SLOW_ONLY ? [] : ENGINES) {
    const server = await startStaticServer(lib.WEB_DIR, { inject: name === 'webkit' ? WEBKIT_LOG_HOOK : '' });
    try {
      results.push(await engineFigures(name, server));
    } catch (e) {
      console.log(`\n(${name}: ${e.message.split('\n')[0]})`);
    } finally {
      await server.stop();
    }
  }
  if (!SLOW_ONLY) console.log(`\n## First frame and the computer's move, WebAssembly in each engine; ` +
              `the search ${WORKER_BUILD() ? 'in a Web Worker of its own (chess-search.wasm)' : 'on a thread of the game (chess_web_bench_move)'}\n`);
  if (results.length) {
    console.log('| engine | first frame, median of fresh loads | level | positions | median ms | max ms | nodes | nodes/s |');
    console.log('| --- | ---: | ---: | --- | ---: | ---: | ---: | ---: |');
  }
  for (const r of results) {
    r.moves.forEach((m, i) => console.log(`| ${i ? '' : r.name} | ${i ? '' : `${median(r.first).toFixed(0)} ms (${r.first.map((x) => x.toFixed(0)).join(', ')})`} | ` +
      `${m.level} | ${m.n} ${m.what} | ${f2(m.median)} | ${f1(m.max)} | ${m.nodes} | ${m.nps.toFixed(0)} |`));
  }
  if (native) {
    console.log('\n## Native, same run (build/release/bench/ai/ai_search_bench --table-only)\n');
    console.log(native);
  }
  if (SLOWED && ENGINES.includes('chromium')) {
    const server = await startStaticServer(lib.WEB_DIR);
    const engine = await launch('chromium');
    try {
      const rows = [];
      for (const dpr of RATIOS) rows.push(await slowedFigures(engine, server, dpr));
      console.log(`\n## Chromium, processor slowed ${THROTTLE}x (Emulation.setCPUThrottlingRate), the phone at 390 x 844\n`);
      console.log('| pixel ratio | first frame | work a frame, board idle: median / p95 | work a frame, sliding: median / p95 | ' +
                  'tap to the selection shown, from the release (the press) [the release reaching the page] {a click, from the release} | slide frames a second: median (lowest) | level 5, game positions: median |');
      console.log('| ---: | ---: | ---: | ---: | ---: | ---: | ---: |');
      for (const r of rows) {
        console.log(`| ${r.deviceScaleFactor} | ${median(r.first).toFixed(0)} ms | ${f2(r.idle.work50)} / ${f2(r.idle.work95)} ms | ` +
                    `${f2(r.sliding.work50)} / ${f2(r.sliding.work95)} ms (${r.sliding.n} frames) | ` +
                    `${f1(median(r.fromRelease))} ms (${f1(median(r.fromPress))} ms) [${f1(median(r.delivery))} ms] {${f1(median(r.byClick))} ms} | ${f1(median(r.rates))} (${f1(Math.min(...r.rates))}) | ` +
                    `${f2(median(r.level5))} ms${r.level5Page.length ? ` (page's thread: ${f2(median(r.level5Page))} ms)` : ''} |`);
      }
    } finally {
      await engine.close();
      await server.stop();
    }
  }
}

// Ends once what was written has gone out (an exit at once cuts off output to a pipe).
const exit = (code) => process.stdout.write('', () => process.exit(code));
main().then(() => exit(0), (e) => { console.error(e.stack || e.message); exit(1); });
