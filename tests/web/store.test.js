// The saved data in the browser, and the page's other answers that arrive
// late: Chromium headless as a phone, served by scripts/serve-web. Two tabs
// on one browser profile, a refused or broken IndexedDB, damaged and older
// copies of the saved data, a clipboard that answers after the player went
// on, and the support screen's words for the browser.
//
//   node tests/web/store.test.js [part of a test's name]   (after bash scripts/build-web)
'use strict';
const fs = require('fs');
const path = require('path');
const { ROOT, WEB_DIR, PHONE, startServer, launchBrowser } = require('./lib');

const SHOTS = process.env.WEB_SHOTS || path.join(ROOT, 'build', 'web-test', 'screenshots-store');
const TOTAL_SECONDS = Number(process.env.WEB_TEST_TIMEOUT || 900);
const VERBOSE = !!process.env.VERBOSE;
const GOOD_FEN = '7k/8/6K1/8/8/8/8/R7 w - - 0 1';
const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

const pageLog = [];
function log(line) { pageLog.push(line); if (VERBOSE) console.log(line); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const isHome = (d) => (d.panels || []).includes('HomePanel') && d.buttons.includes('HomePanel/Click1playerGame');
const plies = (d) => (d.log || []).length;
const onBoard = (d) => d.gameState === 'Playing' && d.panels.length === 0 && d.buttons.includes('GamePageMng/ClickHint');
const alertText = (d) => (d.texts || []).map((t) => t.text).join(' | ');

class Tab {
  constructor(page) { this.page = page; }

  async dump() {
    const text = await this.page.evaluate(() =>
      (window.Module && Module.chessReady && typeof Module.chessDump === 'function') ? Module.chessDump() : null)
      .catch(() => null);
    return text ? JSON.parse(text) : null;
  }

  async until(what, pred, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    let last = null;
    while (Date.now() < end) {
      last = await this.dump();
      if (last && pred(last)) return last;
      await sleep(100);
    }
    const brief = last ? JSON.stringify({ panels: last.panels, fen: last.fen, texts: alertText(last),
                                          log: (last.logLines || []).slice(-8) }) : 'no dump from the page';
    throw new Error(`waited ${seconds} s for ${what}; last state: ${brief}`);
  }

  async settled(what) {
    await this.until(what + ' (nothing under way)', (d) => !d.busy, 30);
    await this.page.waitForFunction(() => !Module.chessAnimating(), { timeout: 30000, polling: 50 });
  }

  async tap(what) {
    const at = await this.page.evaluate((w) => Module.chessLocate(w), what);
    if (!at) throw new Error(`${what} is not on the screen`);
    // A tab in the background draws no frame, so a touch sent to it is never answered.
    await this.page.bringToFront();
    await this.page.touchscreen.tap(at[0], at[1]);
  }

  async bypassServiceWorker(bypass) {
    await this.page.setBypassServiceWorker(bypass);
    this.bypassing = bypass;
  }

  // Loads the page; `ready` false for a tab expected to wait (the game never draws).
  async open(url, ready = true) {
    if (this.bypassing) await this.bypassServiceWorker(false);
    await this.page.goto(url, { waitUntil: 'load', timeout: 60000 });
    if (!ready) return;
    await this.page.waitForFunction(() => window.Module && Module.chessReady === true, { timeout: 60000 })
      .catch(async () => {
        const notice = await this.page.evaluate(() => window.Module && Module.chessTabNotice).catch(() => '');
        throw new Error(`the game did not draw its first frame within 60 s (tab notice: ${notice || 'none'})`);
      });
  }

  // The page going hidden is the pause notice (the game saves); resolves once
  // the write to IndexedDB has ended, and shows the page again.
  async pauseAndSave() {
    const before = await this.setHidden(true);
    await this.page.waitForFunction((n) => (Module.chessSyncCount || 0) > n, { timeout: 15000 }, before)
      .catch(() => { throw new Error('hiding the page wrote nothing to IndexedDB'); });
    await this.setHidden(false);
  }

  setHidden(hidden) {
    // Answers the count of ended writes from before the notice (a write can end at once).
    return this.page.evaluate((h) => {
      const writes = Module.chessSyncCount || 0;
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
      return writes;
    }, hidden);
  }

  // A one-player game with 1.e4 and the computer's answer; answers the FEN.
  async playOpening() {
    await this.until('the home screen', isHome, 30);
    await this.tap('HomePanel/Click1playerGame');
    await this.until('the one-player start panel', (d) => d.buttons.includes('PvEstartPanel/ClickPvEStart'));
    await this.tap('PvEstartPanel/ClickPvEStart');
    await this.until('the board', onBoard);
    await this.settled('the board to come in');
    await this.tap('e2');
    await this.until('e2 selected', (d) => d.selected === 'e2' || (d.targets || []).includes('e4'), 10);
    await this.tap('e4');
    const d = await this.until('the computer\'s answer to 1.e4', (s) => plies(s) >= 2 && !s.busy, 60);
    await this.settled('the answer');
    return d.fen;
  }

  async shot(name) {
    fs.mkdirSync(SHOTS, { recursive: true });
    await this.page.bringToFront();
    await this.page.screenshot({ path: path.join(SHOTS, name + '.png') });
  }

  // Closes the alert on top and answers its text.
  async closeAlert(what) {
    const d = await this.until(what, (s) => s.panels.includes('AlertPanel'), 20);
    await this.settled('the alert to come in');
    await this.tap('AlertPanel/Hide');
    await this.until('the alert closed', (s) => !s.panels.includes('AlertPanel'), 15);
    return alertText(d);
  }
}

async function newTab(browser, { noLocks = false } = {}) {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  page.on('console', (m) => log(`[page ${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => log(`[page error] ${e.message}`));
  if (noLocks) {
    // A browser without Web Locks (older ones, and pages not served over HTTPS).
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, 'locks', { configurable: true, get: () => undefined });
    });
  }
  return new Tab(page);
}

// What the page keeps of the saved data, read in a page of the site that is
// not the game (the game's own page would write over it when it goes away).
async function storeKeys(tab) {
  // (Builds before the store's path was told named only its folder.)
  return tab.page.evaluate(() => Module.chessStorePath || Module.chessDataFolder + '/store.sqlite');
}
async function atSiteFile(tab, url, fn, arg) {
  await leaveGame(tab, url);
  return tab.page.evaluate(fn, arg);
}
// Leaves the game for another page of the site and waits for the game
// page's last save (pagehide), which the browser may run after the next page
// has come: it raises the local copy's counter.
async function leaveGame(tab, url) {
  const key = 'chess:' + await storeKeys(tab);
  const counter = (k) => { const t = localStorage.getItem(k); return t === null ? Infinity : JSON.parse(t).counter; };
  const before = await tab.page.evaluate(counter, key);
  // The service worker answers every page of the site with the game: past it.
  await tab.bypassServiceWorker(true);
  await tab.page.goto(url + 'manifest.webmanifest', { waitUntil: 'load' });
  if (await tab.page.evaluate(() => !!window.Module)) throw new Error('the game answered for manifest.webmanifest');
  await tab.page.waitForFunction((k, n) => {
    const t = localStorage.getItem(k);
    return t === null || JSON.parse(t).counter > n;
  }, { timeout: 15000 }, key, before).catch(() => { throw new Error('the game page made no last save when it went away'); });
}
// Run in a page of the site: reads the IndexedDB entry `key` of the saved
// data's database ({counter, size} or null), or with `damage` writes a copy
// there that is not a database, with a high counter.
function idbRecord(storePath, key, damage) {
  const folder = storePath.slice(0, storePath.lastIndexOf('/'));
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(folder, 21);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['FILE_DATA'], damage ? 'readwrite' : 'readonly');
      const store = tx.objectStore('FILE_DATA');
      const req = damage
        ? store.put({ timestamp: new Date(), mode: 33206, counter: 1e6,
                      contents: new TextEncoder().encode('this is not a database either') }, key)
        : store.get(key);
      tx.oncomplete = () => {
        db.close();
        const r = req.result;
        resolve(damage ? true : (r ? { counter: r.counter, size: r.contents ? r.contents.length : 0 } : null));
      };
      tx.onabort = () => reject(tx.error);
    };
  });
}

const tests = [];
function test(name, fn, opts = {}) { tests.push({ name, fn, opts }); }

for (const variant of [{ name: 'Web Locks' }, { name: 'no Web Locks: the lease in local storage', noLocks: true }]) {
  test(`two tabs (${variant.name}): the second waits, takes the game over with what the first saved, the first stops writing and says so`, async (ctx) => {
    const first = await newTab(ctx.browser, variant);
    await first.open(ctx.server.url);
    const fen = await first.playOpening();
    await first.pauseAndSave();

    const second = await newTab(ctx.browser, variant);
    await second.open(ctx.server.url, false);
    await second.page.waitForFunction(() => window.Module && Module.chessTabNotice === 'other', { timeout: 30000 })
      .catch(() => { throw new Error('the second tab did not say that the game is open in another tab'); });
    const said = await second.page.$eval('#chess-tab-notice-text', (e) => e.textContent);
    if (!/The game is open in another tab/.test(said)) throw new Error('the second tab says: ' + said);
    if (await second.page.evaluate(() => Module.chessReady)) throw new Error('the second tab started the game anyway');
    await second.shot(`tabs-${variant.noLocks ? 'lease' : 'locks'}-1-waiting`);

    await second.page.click('#chess-take-over');
    await second.page.waitForFunction(() => Module.chessReady === true, { timeout: 60000 });
    await second.until('Resume in the second tab', (s) => isHome(s) && s.buttons.includes('HomePanel/ClickResumeGame'), 30);

    await first.page.waitForFunction(() => Module.chessTabNotice === 'lost', { timeout: 15000 })
      .catch(() => { throw new Error('the first tab did not notice that the game was taken over'); });
    const lost = await first.page.$eval('#chess-tab-notice-text', (e) => e.textContent);
    if (!/no longer saves/.test(lost)) throw new Error('the first tab says: ' + lost);
    await first.shot(`tabs-${variant.noLocks ? 'lease' : 'locks'}-2-taken-over`);
    // The first tab's pause notice writes nothing now.
    const key = 'chess:' + await storeKeys(second);
    const counterOf = (k) => JSON.parse(localStorage.getItem(k) || '{}').counter;
    const before = await first.page.evaluate(counterOf, key);
    await first.setHidden(true);
    await first.page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
    const after = await first.page.evaluate(counterOf, key);
    if (after !== before) throw new Error(`the first tab still writes (counter ${before} -> ${after})`);

    await second.tap('HomePanel/ClickResumeGame');
    const d = await second.until('the resumed game in the second tab', onBoard, 20);
    if (d.fen !== fen) throw new Error(`the second tab resumed ${d.fen}; the first had saved ${fen}`);
  });
}

// A full quota. Storage.overrideQuotaForOrigin sets it where the browser
// honours it; a Chromium that ignores it (156 here reports and enforces its
// own quota whatever the override) gets the same outcome from the page's
// IndexedDB: each write's transaction aborts with a QuotaExceededError.
async function fillQuota(ctx, tab, cdp) {
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: ctx.origin, quotaSize: 1 });
  const { quota } = await tab.page.evaluate(() => navigator.storage.estimate());
  if (quota <= 1) return;
  log(`this Chromium keeps a quota of ${quota} bytes despite the override; IndexedDB refuses the writes instead`);
  await tab.page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    window.__refusedPut = put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      const tx = this.transaction;
      Object.defineProperty(tx, 'error', { configurable: true,
        value: new DOMException('The current transaction exceeded its quota limitations.', 'QuotaExceededError') });
      tx.abort();
      return request;
    };
  });
}
async function freeQuota(ctx, tab, cdp) {
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: ctx.origin });
  await tab.page.evaluate(() => { if (window.__refusedPut) IDBObjectStore.prototype.put = window.__refusedPut; });
}

const breakages = [
  { name: 'its quota exceeded', mendsItself: false, break: fillQuota, mend: freeQuota },
  { name: 'its connection closed', mendsItself: true,
    break: (ctx, tab) => tab.page.evaluate(() => ChessWeb.db.close()) },
  // The game lets go of its connection when the database is deleted; the next save writes a new one.
  { name: 'its database deleted while the game runs', silent: true,
    break: (ctx, tab) => tab.page.evaluate(() => new Promise((resolve, reject) => {
      const path = Module.chessStorePath;
      const request = indexedDB.deleteDatabase(path.slice(0, path.lastIndexOf('/')));
      request.onsuccess = () => resolve(true);
      request.onerror = () => reject(request.error);
    })) },
];
// A write that failed: the alert once, none while it still fails, "Saving works again" once after.
async function failsThenWorksAgain(ctx, tab, cdp, b) {
  const failed = await tab.closeAlert('the alert that the game could not be saved');
  if (!/could not be saved/.test(failed)) throw new Error('the alert says: ' + failed);
  if (!b.mendsItself && !/QuotaExceededError/.test(failed)) throw new Error('the alert does not say why: ' + failed);
  const d = await tab.dump();
  if (!d.logLines.some((l) => /the game could not be saved/.test(l))) throw new Error('no log line for the failed save');
  if (!b.mendsItself) {
    await tab.pauseAndSave();
    if ((await tab.dump()).panels.includes('AlertPanel')) throw new Error('a second alert for the same failure');
    await b.mend(ctx, tab, cdp);
  }
  await tab.pauseAndSave();
  const again = await tab.closeAlert('the alert that saving works again');
  if (!/Saving works again/.test(again)) throw new Error('the alert says: ' + again);
}
const twoFrames = (tab) => tab.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

for (const b of breakages) {
  const says = b.silent ? 'the game is written to a new database at the next save, with no alert'
    : 'says the game could not be saved, once; the next save opens the database again and says saving works';
  test(`IndexedDB with ${b.name}: ${says}`, async (ctx) => {
    const tab = await newTab(ctx.browser);
    await tab.open(ctx.server.url);
    const cdp = await tab.page.target().createCDPSession();
    const fen = await tab.playOpening();
    await b.break(ctx, tab, cdp);
    await tab.pauseAndSave();
    if (!b.silent) await failsThenWorksAgain(ctx, tab, cdp, b);
    await tab.pauseAndSave();
    await twoFrames(tab);
    const d = await tab.dump();
    if (d.panels.includes('AlertPanel')) throw new Error('an alert after saving works: ' + alertText(d));
    // IndexedDB holds the game: without the local copy, a reload resumes it.
    const storePath = await storeKeys(tab);
    await atSiteFile(tab, ctx.server.url, (k) => localStorage.removeItem(k), 'chess:' + storePath);
    await tab.open(ctx.server.url);
    await tab.until('Resume after the reload', (s) => isHome(s) && s.buttons.includes('HomePanel/ClickResumeGame'), 30);
    await tab.tap('HomePanel/ClickResumeGame');
    const resumed = await tab.until('the resumed game', onBoard, 20);
    if (resumed.fen !== fen) throw new Error(`resumed ${resumed.fen}, saved ${fen}`);
  });
}

const damages = [
  { name: 'a damaged local copy with a higher counter and a later stamp', winner: 'idb',
    damage: (p) => localStorage.setItem('chess:' + p, JSON.stringify({ counter: 1e6, stamp: Date.now() + 1e9,
                                                                        data: btoa('this is not a database') })),
    kept: (p) => localStorage.getItem('chess:' + p + '.damaged') !== null },
  { name: 'a damaged IndexedDB copy with a higher counter', winner: 'local', idb: true },
  { name: 'an older local copy stamped later (the clock set back since)', winner: 'idb', older: true },
  { name: 'both copies damaged', winner: '', idb: true,
    damage: (p) => localStorage.setItem('chess:' + p, JSON.stringify({ counter: 3, stamp: 1, data: btoa('no database') })) },
];
for (const c of damages) {
  test(`the copy that opens the game: ${c.name}${c.winner ? ' does not win' : ': the game starts afresh and says where they went'}`, async (ctx) => {
    const tab = await newTab(ctx.browser);
    await tab.open(ctx.server.url);
    const fen1 = await tab.playOpening();
    await tab.pauseAndSave();
    const storePath = await storeKeys(tab);
    let fen = fen1;
    let older = null;
    if (c.older) {
      older = await tab.page.evaluate((k) => localStorage.getItem(k), 'chess:' + storePath);
      await tab.tap('d2');
      await tab.until('d2 selected', (d) => d.selected === 'd2' || (d.targets || []).includes('d4'), 10);
      await tab.tap('d4');
      fen = (await tab.until('the computer\'s answer to 2.d4', (s) => plies(s) >= 4 && !s.busy, 60)).fen;
      await tab.settled('the answer');
      await tab.pauseAndSave();
    }
    if (c.idb) {
      await leaveGame(tab, ctx.server.url);
      await tab.page.evaluate(idbRecord, storePath, storePath, true);
      if (c.damage) await tab.page.evaluate(c.damage, storePath);
    } else if (c.older) {
      await atSiteFile(tab, ctx.server.url, ([k, text]) => {
        const copy = JSON.parse(text);
        copy.stamp = Date.now() + 1e9;
        localStorage.setItem(k, JSON.stringify(copy));
      }, ['chess:' + storePath, older]);
    } else {
      await atSiteFile(tab, ctx.server.url, c.damage, storePath);
    }
    await tab.open(ctx.server.url);
    if (!c.winner) {
      // Nothing could be used: a fresh start that says where the damaged copies went.
      const told = await tab.closeAlert('the alert that the saved data could not be read');
      if (!/could not be read/.test(told) || !/damaged \(local storage\)/.test(told) || !/damaged \(IndexedDB\)/.test(told)) {
        throw new Error('the alert says: ' + told);
      }
      await tab.until('the home screen without Resume', (s) => isHome(s) && !s.buttons.includes('HomePanel/ClickResumeGame'), 15);
      await tab.pauseAndSave();
      if ((await tab.dump()).panels.includes('AlertPanel')) throw new Error('the save after the fresh start failed');
      return;
    }
    await tab.until('Resume', (s) => isHome(s) && s.buttons.includes('HomePanel/ClickResumeGame'), 30);
    await tab.tap('HomePanel/ClickResumeGame');
    const d = await tab.until('the resumed game', onBoard, 20);
    if (d.fen !== fen) throw new Error(`resumed ${d.fen}, saved ${fen}`);
    const chosen = await tab.page.evaluate(() => Module.chessStoreCopy);
    if (chosen !== c.winner) throw new Error(`the game opened the ${chosen || 'no'} copy, not the ${c.winner} one`);
    if (c.kept && !(await tab.page.evaluate(c.kept, storePath))) throw new Error('the damaged copy was not kept aside');
    if (c.idb) {
      const aside = await tab.page.evaluate(idbRecord, storePath, storePath + '.damaged', false);
      if (!aside || aside.counter !== 1e6) throw new Error('the damaged IndexedDB copy was not kept aside: ' + JSON.stringify(aside));
    }
    // Saving goes on (the damaged copy's counter is not the one raised).
    await tab.pauseAndSave();
    if ((await tab.dump()).panels.includes('AlertPanel')) throw new Error('the save after the start failed');
  });
}

for (const c of [{ name: 'after a game started meanwhile, is dropped', late: true },
                 { name: 'while the home screen is still there, starts the game', late: false }]) {
  test(`a clipboard answer that comes late, ${c.name}`, async (ctx) => {
    const tab = await newTab(ctx.browser);
    // The page's clipboard answers when the test says (a permission prompt).
    await tab.page.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, 'clipboard', { configurable: true, get: () => ({
        writeText: () => Promise.resolve(),
        readText: () => new Promise((resolve) => { window.__answerClipboard = resolve; }),
      }) });
    });
    await tab.open(ctx.server.url);
    await tab.until('the home screen', isHome, 30);
    await tab.tap('HomePanel/ClickCustomizedGame');
    await tab.page.waitForFunction(() => typeof window.__answerClipboard === 'function', { timeout: 10000 });
    if (c.late) {
      await tab.tap('HomePanel/Click1playerGame');
      await tab.until('the one-player start panel', (d) => d.buttons.includes('PvEstartPanel/ClickPvEStart'));
      await tab.tap('PvEstartPanel/ClickPvEStart');
      await tab.until('the board', onBoard);
      await tab.settled('the board to come in');
    }
    await tab.page.evaluate((fen) => window.__answerClipboard(fen), GOOD_FEN);
    if (c.late) {
      const d = await tab.until('the late answer dropped', (s) => s.logLines.some((l) => /clipboard answered after/.test(l)), 15);
      if (d.fen !== START || !onBoard(d)) throw new Error(`the late answer changed the game: ${d.fen}`);
    } else {
      await tab.until('the game from the clipboard', (s) => s.fen === GOOD_FEN && onBoard(s), 15);
    }
  });
}

test('Settings → Support names the browser, its system and the phone', async (ctx) => {
  const tab = await newTab(ctx.browser);
  await tab.open(ctx.server.url);
  await tab.until('the home screen', isHome, 30);
  await tab.tap('HomePanel/ClickSetting');
  await tab.until('the settings', (s) => s.buttons.includes('SettingPanel/ClickSupport'), 15);
  await tab.settled('the settings to come in');
  await tab.tap('SettingPanel/ClickSupport');
  const d = await tab.until('the support text', (s) => s.panels.includes('AlertPanel'), 15);
  await tab.settled('the support text to come in');
  await tab.shot('support');
  const text = alertText(d);
  // lib.js's phone: Chrome 120 on a Pixel 8 with Android 14.
  for (const want of ['Chrome 120 on Android 14', 'Phone', 'Pixel 8']) {
    if (!text.includes(want)) throw new Error(`the support text lacks "${want}": ${text}`);
  }
  if (/Emscripten|\b0 MB/.test(text)) throw new Error('the support text says: ' + text);
});

async function main() {
  if (!fs.existsSync(path.join(WEB_DIR, 'index.html'))) {
    throw new Error(`${WEB_DIR}/index.html is missing: run bash scripts/build-web first`);
  }
  fs.rmSync(SHOTS, { recursive: true, force: true });
  const only = process.argv[2];
  let failed = 0;
  for (const t of tests) {
    if (only && !t.name.includes(only)) continue;
    const started = Date.now();
    const server = await startServer();
    const { browser, close } = await launchBrowser();
    try {
      await t.fn({ server, browser, origin: server.url.replace(/\/$/, '') });
      console.log(`ok   ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${t.name}\n     ${e.message}`);
      if (!VERBOSE) console.log(pageLog.slice(-40).map((l) => '     ' + l).join('\n'));
    } finally {
      pageLog.length = 0;
      await close();
      await server.stop();
    }
  }
  console.log(`screenshots: ${SHOTS}`);
  if (failed) throw new Error(`${failed} browser test(s) failed`);
}

const timer = setTimeout(() => {
  console.error(`the browser tests did not finish within ${TOTAL_SECONDS} s`);
  process.exit(1);
}, TOTAL_SECONDS * 1000);
main().then(() => { clearTimeout(timer); process.exit(0); }, (e) => {
  clearTimeout(timer);
  console.error(e.message);
  process.exit(1);
});
