// By hand, after bash scripts/build-web and npm ci --prefix tests/web: the
// browser's analysis engine (build/web/stockfish-19-lite-single.js in a Web
// Worker, as the page starts it) over the 80-ply game of the desktop
// benchmark, every position at NODES nodes, in Chromium as it is and with the
// processor slowed 4 times. Prints the time of each run and the nodes per
// position.
//
//   node bench/analysis/web.js [NODES] [RUNS]
'use strict';
const lib = require('../../tests/web/lib');

const NODES = Number(process.argv[2] || 150000);
const RUNS = Number(process.argv[3] || 3);
// The game build/release/bench/analysis/analysis_bench plays (Debian's stockfish at 3000 nodes a move).
const GAME = ('d2d4 d7d5 c2c4 e7e6 g1f3 g8f6 g2g3 c7c5 c4d5 e6d5 f1g2 f8e7 b1c3 h7h6 c1e3 c5c4 b2b3 c4b3 d1b3 ' +
  'b8c6 f3e5 e8g8 c3d5 c6e5 d4e5 f6d5 g2d5 d8a5 e3d2 a5c7 f2f4 c8f5 a1c1 c7d7 e2e4 f5e6 d2e3 b7b5 d5e6 d7e6 ' +
  'b3e6 f7e6 e1e2 f8c8 h1d1 a7a5 d1d7 c8c1 e3c1 g8f8 c1d2 b5b4 d7b7 a8a6 b7b8 f8f7 b8b7 h6h5 f4f5 f7e8 b7b8 ' +
  'e8f7 b8b7 f7e8 h2h4 e7c5 d2e3 a6c6 b7g7 a5a4 g7b7 b4b3 a2b3 a4a3 b7b8 e8f7 b8a8 c5b4 e3d4 c6c2').split(' ');

// In the page: the whole game through one worker, as the game's analyser
// drives it; answers the seconds it took and the positions.
function analyse(moves, nodes) {
  return new Promise((resolve, reject) => {
    const w = new Worker('stockfish-19-lite-single.js');
    const start = performance.now();
    let ply = 0;
    const next = () => {
      w.postMessage('position startpos' + (ply ? ' moves ' + moves.slice(0, ply).join(' ') : ''));
      w.postMessage('go nodes ' + nodes);
    };
    w.onerror = (e) => reject(new Error('worker: ' + (e.message || e)));
    w.onmessage = (e) => {
      const line = String(e.data);
      if (line === 'uciok') { w.postMessage('ucinewgame'); w.postMessage('isready'); }
      else if (line === 'readyok') next();
      else if (line.startsWith('bestmove')) {
        if (++ply > moves.length) { w.terminate(); resolve({ seconds: (performance.now() - start) / 1000, positions: ply }); }
        else next();
      }
    };
    w.postMessage('uci');
  });
}

(async () => {
  const server = await lib.startServer();
  const { browser, close } = await lib.launchBrowser();
  try {
    for (const slow of [1, 4]) {
      const page = await browser.newPage();
      await page.goto(server.url, { waitUntil: 'load' });
      if (slow > 1) {
        const cdp = await page.target().createCDPSession();
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: slow });
      }
      const times = [];
      for (let run = 0; run < RUNS; ++run) {
        const r = await page.evaluate(analyse, GAME, NODES);
        times.push(r.seconds);
        console.log(`cpu x${slow} run ${run + 1}: ${r.positions} positions at ${NODES} nodes: ${r.seconds.toFixed(2)} s`);
      }
      times.sort((a, b) => a - b);
      console.log(`cpu x${slow} median: ${times[Math.floor(times.length / 2)].toFixed(2)} s`);
      await page.close();
    }
  } finally {
    await close();
    await server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
