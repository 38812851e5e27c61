// The web build's figures, in the installed Chromium as a phone (run by hand,
// after bash scripts/build-web and npm ci --prefix tests/web):
//   - the download: every file of build/web, raw and gzip;
//   - the time from navigation to the first drawn frame (median of 5 loads);
//   - the main loop's time a frame while idle on the home screen and on the board,
//     and during a move's animation;
//   - the computer's move time at levels 4 and 5 on the positions of
//     tests/ai/GamePositions.h and at level 5 on the slow positions of
//     bench/ai/SearchBench.cpp, beside the native figures of
//     build/release/bench/ai/ai_search_bench --table-only in the same run.
//
//   node bench/web/bench.js [--no-native] [--positions N]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const lib = require('../../tests/web/lib');

const args = process.argv.slice(2);
const NATIVE = !args.includes('--no-native');
const nPos = args.includes('--positions') ? Number(args[args.indexOf('--positions') + 1]) : Infinity;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => { const s = [...v].sort((a, b) => a - b); const n = s.length;
  return n ? (n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2) : NaN; };
const pct = (v, p) => { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(p * s.length))] : NaN; };
const kB = (n) => (n / 1024).toFixed(0).padStart(7) + ' kB';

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

// Wraps every animation-frame callback to time the work the page does in it.
function frameProbe() {
  const raf = window.requestAnimationFrame.bind(window);
  window.chessFrames = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const a = performance.now();
    cb(t);
    window.chessFrames.push([a, performance.now() - a]);
  });
}

async function frames(page, ms) {
  await page.evaluate(() => { window.chessFrames = []; });
  await sleep(ms);
  const f = await page.evaluate(() => window.chessFrames);
  const work = f.map((x) => x[1]);
  const gaps = f.slice(1).map((x, i) => x[0] - f[i][0]);
  return { n: f.length, work50: median(work), work95: pct(work, 0.95), gap50: median(gaps), gap95: pct(gaps, 0.95) };
}

async function dump(page) { return JSON.parse(await page.evaluate(() => Module.chessDump())); }
async function until(page, pred, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) { const d = await dump(page).catch(() => null); if (d && pred(d)) return d; await sleep(50); }
  throw new Error('timed out');
}
// Until nothing that ends is still moving (slides, fades, panels coming in).
const settled = (page) => page.waitForFunction(() => !Module.chessAnimating(), { timeout: 30000, polling: 50 });
async function tap(page, what) {
  const at = await page.evaluate((w) => Module.chessLocate(w), what);
  await page.touchscreen.tap(at[0], at[1]);
}

// The FENs quoted in a source file of the native benchmark.
function fensOf(file) {
  const text = fs.readFileSync(path.join(lib.ROOT, file), 'utf8');
  return [...text.matchAll(/"([1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+)"/g)].map((m) => m[1]);
}
const positions = () => fensOf('tests/ai/GamePositions.h').slice(0, nPos);
const slowPositions = () => fensOf('bench/ai/SearchBench.cpp');

function nativeTable() {
  const exe = path.join(lib.ROOT, 'build', 'release', 'bench', 'ai', 'ai_search_bench');
  if (!fs.existsSync(exe)) return `(native: ${exe} missing; build the release tree first)`;
  return execFileSync(exe, ['--table-only'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
}

async function main() {
  sizes();
  const server = await lib.startServer();
  const { browser, close } = await lib.launchBrowser();
  try {
    // First frame: fresh loads, the service worker's cache bypassed by a new page of a new context each time.
    const first = [];
    for (let i = 0; i < 5; i++) {
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.emulate(lib.PHONE);
      await page.evaluateOnNewDocument(frameProbe);
      await page.goto(server.url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.Module && Module.firstFrameMs, { timeout: 60000 });
      first.push(await page.evaluate(() => Module.firstFrameMs));
      await ctx.close();
    }
    console.log('\n## First frame\n');
    console.log(`navigation to the first drawn frame: median ${median(first).toFixed(0)} ms ` +
                `(${first.map((x) => x.toFixed(0)).join(', ')} ms)`);

    const page = await browser.newPage();
    await page.emulate(lib.PHONE);
    await page.evaluateOnNewDocument(frameProbe);
    await page.goto(server.url, { waitUntil: 'load' });
    await until(page, (d) => (d.panels || []).includes('HomePanel') && d.buttons.includes('HomePanel/Click1playerGame'));
    await settled(page);
    const rows = [['home screen, idle', await frames(page, 3000)]];
    await tap(page, 'HomePanel/Click1playerGame');
    await until(page, (d) => d.buttons.includes('PvEstartPanel/ClickPvEStart'));
    await settled(page);
    await tap(page, 'PvEstartPanel/ClickPvEStart');
    await until(page, (d) => d.gameState === 'Playing' && d.panels.length === 0 && d.buttons.includes('GamePageMng/ClickHint'));
    await settled(page);
    rows.push(['board, idle', await frames(page, 3000)]);
    await tap(page, 'e2');
    await until(page, (d) => d.selected === 'e2');
    await settled(page);
    await page.evaluate(() => { window.chessFrames = []; });
    await tap(page, 'e4');
    rows.push(['move animation and the answer (1.5 s)', await frames(page, 1500)]);
    console.log('\n## Frames (main loop work per animation frame; gap = time between frames)\n');
    console.log('| state | frames | work median | work p95 | gap median | gap p95 |\n| --- | ---: | ---: | ---: | ---: | ---: |');
    for (const [name, r] of rows) {
      console.log(`| ${name} | ${r.n} | ${r.work50.toFixed(2)} ms | ${r.work95.toFixed(2)} ms | ` +
                  `${r.gap50.toFixed(1)} ms | ${r.gap95.toFixed(1)} ms |`);
    }

    // One move each, no clock, as bench/ai/ai_search_bench --table-only: its
    // game positions at levels 4 and 5, then its slow positions at level 5.
    const move = async (fen, level) => {
      const r = JSON.parse(await page.evaluate((f, l) =>
        Module.ccall('chess_web_bench_move', 'string', ['string', 'number'], [f, l]), fen, level));
      if (r.error) throw new Error('chess_web_bench_move: ' + r.error);
      return r;
    };
    const runs = [[4, positions(), 'game positions'], [5, positions(), 'game positions'],
                  [5, slowPositions(), 'slow positions']];
    console.log('\n## Computer move time (WebAssembly in Chromium)\n');
    console.log('| level | positions | median ms | max ms | nodes | nodes/s |\n| ---: | --- | ---: | ---: | ---: | ---: |');
    for (const [level, fens, what] of runs) {
      const ms = [], nodes = [];
      for (const fen of fens) { const r = await move(fen, level); ms.push(r.ms); nodes.push(r.nodes); }
      const total = nodes.reduce((a, b) => a + b, 0);
      const nps = total / (ms.reduce((a, b) => a + b, 0) / 1000);
      console.log(`| ${level} | ${fens.length} ${what} | ${median(ms).toFixed(2)} | ${Math.max(...ms).toFixed(1)} | ` +
                  `${total} | ${nps.toFixed(0)} |`);
    }
    if (NATIVE) {
      console.log('\n## Native, same run (build/release/bench/ai/ai_search_bench --table-only)\n');
      console.log(nativeTable());
    }
  } finally {
    await close();
    await server.stop();
  }
}

main().then(() => process.exit(0), (e) => { console.error(e.stack || e.message); process.exit(1); });
