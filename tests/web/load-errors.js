// What the page says when it cannot start: a copy of build/web with one file
// spoiled per case, served by a plain static server and opened in Chromium.
// Each case must show its sentence instead of a loading text, and say in the
// console what it was; refused storage lets the game start and says for a
// while that nothing will be kept.
//
//   node tests/web/load-errors.js      (after bash scripts/build-web)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { WEB_DIR, chromiumPath } = require('./lib');
const { startStaticServer } = require('./server');

const NETWORK = /A file of the game could not be loaded/;
const cases = [
  { name: 'the game script is missing', spoil: (d) => fs.rmSync(path.join(d, 'chess.js')), says: NETWORK, log: /chess\.js/ },
  { name: 'the assets are missing', spoil: (d) => fs.rmSync(path.join(d, 'chess.data')), says: NETWORK, log: /chess\.data/ },
  // The game may have drawn its first frame by then: the sentence comes over it.
  { name: 'the search worker\'s module is missing', spoil: (d) => fs.rmSync(path.join(d, 'chess-search.wasm')),
    says: NETWORK, log: /chess-search\.wasm/ },
  { name: 'the WebAssembly is refused', spoil: (d) => fs.writeFileSync(path.join(d, 'chess.wasm'), 'not a module'),
    says: /refused to run the game/, log: /CompileError|WebAssembly/ },
  { name: 'the game script throws', spoil: (d) => fs.writeFileSync(path.join(d, 'chess.js'), 'throw new Error("broken on load");'),
    says: /could not start because of an error/, log: /broken on load/ },
  { name: 'the browser refuses storage', refuseStorage: true, starts: true,
    note: /will not be saved/, log: /storage refused/ },
];

async function check(browser, c) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'chess-load-errors-'));
  fs.cpSync(WEB_DIR, dir, { recursive: true });
  if (c.spoil) c.spoil(dir);
  const server = await startStaticServer(dir);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    if (c.refuseStorage) {
      await page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = () => { throw new DOMException('storage is turned off', 'SecurityError'); };
      });
    }
    await page.goto(server.url, { waitUntil: 'load' });
    const state = () => page.evaluate(() => ({
      status: document.getElementById('status').textContent,
      note: document.getElementById('note').style.display === 'block' ? document.getElementById('note').textContent : '',
      ready: !!(window.Module && Module.chessReady),
    }));
    const end = Date.now() + 30000;
    let s = await state();
    const done = (x) => (c.starts ? x.ready && c.note.test(x.note) : c.says.test(x.status));
    while (!done(s) && Date.now() < end) {
      await new Promise((r) => setTimeout(r, 200));
      s = await state();
    }
    if (!done(s)) throw new Error(`the page shows "${s.status}" (note "${s.note}", started ${s.ready})`);
    if (!errors.some((e) => c.log.test(e))) throw new Error('the console does not say what it was: ' + errors.join(' | '));
  } finally {
    await context.close();
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function main() {
  if (!fs.existsSync(path.join(WEB_DIR, 'index.html'))) throw new Error(`${WEB_DIR} has no build: bash scripts/build-web`);
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true,
                                           args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader'] });
  let failed = 0;
  try {
    for (const c of cases) {
      try {
        await check(browser, c);
        console.log(`ok   load error: ${c.name}`);
      } catch (e) {
        failed++;
        console.log(`FAIL load error: ${c.name}\n     ${e.message}`);
      }
    }
  } finally {
    await browser.close();
  }
  if (failed) process.exit(1);
}

main().catch((e) => { console.error(e.message); process.exit(1); });
