// The analysis in the browser: the web build's engine (npm stockfish, lite
// single-threaded, in a Web Worker) on the test games of the desktop's
// tests/analysis/RealEngineTest.cpp, played by taps in Chromium: the plain
// blunder is marked and a better move shown, a quiet game gets no blunder,
// a missed mate in one is marked with the mate; Cancel stops the work and the
// board goes on. Prints `ok NAME` or `FAIL NAME` per test.
//
//   node tests/web/analysis.test.js        (after bash scripts/build-web)
'use strict';
const { launch } = require('./driver');
const { Game, onBoard } = require('./flow');
const { WEB_DIR } = require('./lib');
const { startStaticServer } = require('./server');

const GAMES = {
  blunder: 'e2e4 e7e5 g1f3 d7d6 f1c4 c8g4 b1c3 g7g6 f3e5 g4d1 c4f7 e8e7 c3d5',
  missedMate: 'e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 d2d3 f6h5',
  quiet: 'e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6b8 d2d4 b8d7',
};

async function playTwoPlayers(game, moves) {
  await game.until('the home screen', (d) => d && d.buttons && d.buttons.includes('HomePanel/Click2playerGame'), 60);
  await game.tap('HomePanel/Click2playerGame');
  await game.until('the two-player setup', (d) => d.buttons.includes('PvPstartPanel/ClickPvPStart'));
  if ((await game.dump()).buttons.includes('PvPstartPanel/SetFlip(false)')) await game.tap('PvPstartPanel/SetFlip(false)');
  await game.tap('PvPstartPanel/ClickPvPStart');
  await game.until('the board', onBoard);
  let ply = 0;
  for (const m of moves.split(' ')) {
    await game.until('the board settled', (d) => !d.busy && d.panels.length === 0 && d.log.length === ply, 30);
    await game.tap(m.slice(0, 2));
    await game.tap(m.slice(2, 4));
    ++ply;
  }
}

// Plays the game; one that does not end in a mate is resigned. Then
// "Analyse" on the result.
async function startAnalysis(game, moves, mated) {
  await playTwoPlayers(game, moves);
  if (!mated) {
    await game.until('the last move settled', (d) => !d.busy && d.log.length === moves.split(' ').length, 30);
    await game.tap('GamePageMng/ClickGameMenu');
    await game.until('the game menu', (d) => d.buttons.includes('GameMenuPanel/ClickResign'));
    await game.tap('GameMenuPanel/ClickResign');
    await game.until('the question', (d) => d.buttons.includes('GameMenuPanel/ClickResignConfirm'));
    await game.tap('GameMenuPanel/ClickResignConfirm');
  }
  await game.until('the result', (d) => d.buttons.includes('WinPanel/ClickAnalyse'), 30);
  await game.tap('WinPanel/ClickAnalyse');
  return game.until('the analysis under way', (d) => d.analysis && d.analysis.running, 60);
}

async function finishAndAnalyse(game, moves, mated) {
  await startAnalysis(game, moves, mated);
  const d = await game.until('the analysis done', (x) => x.analysis && !x.analysis.running, 240);
  if (d.analysis.message) throw new Error('the analysis failed: ' + d.analysis.message);
  return d;
}

const tests = [
  ['the plain blunder is marked and the better move shown', async (game) => {
    const d = await finishAndAnalyse(game, GAMES.blunder, true);
    if (d.analysis.marks[9] !== 'Bxd1??') throw new Error('5...Bxd1 not marked a blunder: ' + d.analysis.marks.join(' '));
    await game.tap('AnalysisView/Graph(10)');
    const at = await game.until('the blunder shown', (x) => x.review && x.review.ply === 10);
    const line = at.texts.find((t) => t.node === 'Line');
    if (!line || !/^Better was \S+: /.test(line.text)) throw new Error('no better move: ' + JSON.stringify(line));
    await game.shot('analysis-blunder');
  }],
  ['a missed mate in one is marked', async (game) => {
    const d = await finishAndAnalyse(game, GAMES.missedMate, false);
    if (!/^d3\?\??$/.test(d.analysis.marks[6])) throw new Error('4. d3 not marked: ' + d.analysis.marks.join(' '));
    await game.tap('AnalysisView/Graph(7)');
    const at = await game.until('the move shown', (x) => x.review && x.review.ply === 7);
    const line = at.texts.find((t) => t.node === 'Line');
    if (!line || !line.text.startsWith('Better was Qxf7#: M1')) throw new Error('not the mate: ' + JSON.stringify(line));
  }],
  ['a quiet game has no blunder or mistake', async (game) => {
    const d = await finishAndAnalyse(game, GAMES.quiet, false);
    const bad = d.analysis.marks.filter((m) => /\?$/.test(m) && !/\?!$/.test(m));
    if (bad.length) throw new Error('marked: ' + d.analysis.marks.join(' '));
  }],
  ['Cancel stops the analysis at once and the review goes on', async (game) => {
    await startAnalysis(game, GAMES.quiet, false);
    await game.tap('AnalysisView/ClickCancel');
    await game.until('no analysis', (d) => d.analysis === null, 5);
    await game.tap('GameReview/ClickStart');
    await game.until('the start of the game', (d) => d.review && d.review.ply === 0, 5);
  }],
];

(async () => {
  if (!require('fs').existsSync(require('path').join(WEB_DIR, 'stockfish-19-lite-single.wasm'))) {
    console.log('FAIL analysis: build/web has no analysis engine (bash scripts/build-web copies it from npm)');
    process.exit(1);
  }
  const engine = await launch('chromium');
  let failed = 0;
  try {
    for (const [name, fn] of tests) {
      const server = await startStaticServer(WEB_DIR);
      const page = await engine.newPage();
      const started = Date.now();
      try {
        const game = new Game(page, { shots: require('path').join(require('./lib').ROOT, 'build', 'web-test', 'screenshots', 'chromium'), prefix: 'analysis-' });
        await game.open(server.url);
        await fn(game);
        console.log(`ok chromium: analysis: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (e) {
        failed++;
        console.log(`FAIL chromium: analysis: ${name}\n     ${e.message}`);
        const lines = await page.lines().catch(() => []);
        console.log(lines.slice(-30).map((l) => '       ' + l).join('\n'));
      } finally {
        await page.close();
        await server.stop();
      }
    }
  } finally {
    await engine.close();
  }
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.log('FAIL chromium: analysis: ' + e.message); process.exit(1); });
