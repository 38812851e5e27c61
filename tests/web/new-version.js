// A new build published over an old one: the service worker takes it only at
// a start of the page, and a page never runs files of two builds. Chromium,
// a copy of build/web served by a plain static server, one browser profile:
//   1. the first start installs the offline copy (version A);
//   2. the folder on the server is replaced by version B; a start still runs
//      A whole (every file from A's copy) while B is fetched in the background;
//   3. the next start (the game closed and opened again) runs B whole, and
//      A's copy is gone; a request to take over that comes too late is left;
//   4. version C on the server while B plays: a start in a second tab asks
//      the waiting C to take over and runs C whole (or, when C cannot be put
//      in place in time, B whole with C still waiting).
//
//   node tests/web/new-version.js      (after bash scripts/build-web)
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { ROOT, WEB_DIR, chromiumPath } = require('./lib');
const { startStaticServer } = require('./server');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A build that differs from the first in its page (marked) and so in its version.
function makeVersion(dir, mark) {
  const index = path.join(dir, 'index.html');
  const text = fs.readFileSync(index, 'utf8').replace(/<!-- build \w+ -->\n/, '');
  fs.writeFileSync(index, text.replace('</body>', `<!-- build ${mark} -->\n</body>`));
  execFileSync('python3', [path.join(ROOT, 'packaging', 'web', 'make_sw.py'), dir], { stdio: 'ignore' });
  return /const VERSION = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
}

// What the page runs: its own build's mark, the marks of index.html and
// chess.js as the page fetches them now, the offline copies kept.
async function running(page, started = true) {
  if (started) await page.waitForFunction(() => window.Module && Module.chessReady === true, { timeout: 60000 });
  return page.evaluate(async () => {
    const mark = (t) => (/<!-- build (\w+) -->/.exec(t) || [])[1] || '?';
    const index = await (await fetch('index.html')).text();
    const script = await (await fetch('chess.js')).text();
    return {
      page: mark(document.documentElement.outerHTML), index: mark(index), scriptLength: script.length,
      caches: (await caches.keys()).filter((k) => k.startsWith('chess-')).sort(),
      controlled: !!navigator.serviceWorker.controller,
    };
  });
}

async function main() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'chess-new-version-'));
  const site = path.join(root, 'site');
  fs.cpSync(WEB_DIR, site, { recursive: true });
  const a = makeVersion(site, 'A');
  // In characters, as the page reads it (the script holds letters of more than one byte).
  const scriptA = fs.readFileSync(path.join(site, 'chess.js'), 'utf8').length;
  const server = await startStaticServer(site, { prefix: '/chess/' });
  const url = server.url;
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true,
                                           userDataDir: path.join(root, 'profile'),
                                           args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader'] });
  if (process.env.SWLOG) require(process.env.SWLOG)(browser);
  try {
    const page = await browser.newPage();
    if (process.env.VERBOSE) page.on('console', (m) => console.log('[page] ' + m.text()));
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 60000 });
    let r = await running(page);
    if (r.page !== 'A' || r.caches.join() !== 'chess-' + a) throw new Error('first start: ' + JSON.stringify(r));

    // Version B on the server: its page and its script both differ from A's.
    fs.appendFileSync(path.join(site, 'chess.js'), '\n// build B\n');
    const b = makeVersion(site, 'B');
    await page.reload({ waitUntil: 'load' });
    r = await running(page);
    if (r.page !== 'A' || r.index !== 'A' || r.scriptLength !== scriptA) {
      throw new Error('the start after the update mixes or takes B before its time: ' + JSON.stringify(r));
    }
    // B is fetched meanwhile and waits for the next start.
    const end = Date.now() + 60000;
    while (!(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting))) {
      if (Date.now() > end) throw new Error('version B never got ready to take over');
      await sleep(200);
    }
    // A request to take over heard after the moment it names (a worker woken
    // late, while A already plays) is left alone: B keeps waiting and the page
    // keeps running A without a reload.
    const late = await page.evaluate(async () => {
      window.chessStillHere = true;
      const reg = await navigator.serviceWorker.getRegistration();
      reg.waiting.postMessage({ type: 'take-new-version', until: Date.now() - 1 });
      await new Promise((resolve) => setTimeout(resolve, 2000));
      const now = await navigator.serviceWorker.getRegistration();
      return { waiting: !!now.waiting, stillHere: window.chessStillHere === true,
               page: (/<!-- build (\w+) -->/.exec(document.documentElement.outerHTML) || [])[1] };
    });
    if (!late.waiting || !late.stillHere || late.page !== 'A') {
      throw new Error('a late request to take over was obeyed: ' + JSON.stringify(late));
    }
    // The game closed (a phone's app closed, the last tab of it) and started again.
    await page.close();
    const next = await browser.newPage();
    await next.goto(url, { waitUntil: 'load' });
    // (The page may first take the new version and start once more.)
    await next.waitForFunction(() => /<!-- build B -->/.test(document.documentElement.outerHTML), { timeout: 30000 })
      .catch(() => { throw new Error('the next start still shows version A'); });
    r = await running(next);
    if (r.page !== 'B' || r.index !== 'B' || r.scriptLength === scriptA || r.caches.join() !== 'chess-' + b) {
      throw new Error('the next start does not run B whole: ' + JSON.stringify(r));
    }
    // Version C comes while B plays in one tab; a start in a second tab asks
    // the waiting C to take over in time, and starts afresh under it.
    fs.appendFileSync(path.join(site, 'chess.js'), '\n// build C\n');
    const c = makeVersion(site, 'C');
    await next.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const until = Date.now() + 60000;
    while (!(await next.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting))) {
      if (Date.now() > until) throw new Error('version C never got ready to take over');
      await sleep(200);
    }
    // Chromium activates C only once B's worker has no event in hand for the
    // playing tab, which on a crowded processor can take longer than the page
    // waits: then the second tab must run B whole, C still waiting for a later
    // start. Either way no page mixes two versions.
    const second = await browser.newPage();
    await second.goto(url, { waitUntil: 'load' });
    const tookC = await second.waitForFunction(() => /<!-- build C -->/.test(document.documentElement.outerHTML), { timeout: 30000 })
      .then(() => true, () => false);
    // (The game itself waits there: the saved data is the first tab's.)
    r = await running(second, false);
    if (tookC && (r.page !== 'C' || r.index !== 'C' || r.caches.join() !== 'chess-' + c)) {
      throw new Error('the second tab does not run C whole: ' + JSON.stringify(r));
    }
    if (!tookC) {
      const waitingC = await second.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting);
      if (r.page !== 'B' || r.index !== 'B' || !waitingC || !r.caches.includes('chess-' + b)) {
        throw new Error('a start beside a tab of B neither took C nor ran B whole with C waiting: ' + JSON.stringify(r));
      }
    }
    console.log(`ok   new version: A (${a}) kept until the next start, then B (${b}) whole; ` +
                (tookC ? `C (${c}) taken by a start beside a tab of B`
                       : `a start beside a tab of B ran B whole, C (${c}) not in place in time and waiting`));
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

main().catch((e) => { console.log('FAIL new version: ' + e.message); process.exit(1); });
