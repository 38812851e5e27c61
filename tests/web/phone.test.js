// The web build in a real browser, as a phone: Chromium headless, 390 x 844
// CSS pixels at pixel ratio 3 with touch, the page served from 127.0.0.1 by
// scripts/serve-web. Every tap and drag is a touch event at the screen place
// of the button or cell; the game's state is read back through the page's
// dump hook. Screenshots of each step go to build/web-test/screenshots.
//
//   node tests/web/phone.test.js      (after bash scripts/build-web)
'use strict';
const fs = require('fs');
const path = require('path');
const { ROOT, WEB_DIR, startServer, launchBrowser, phonePage } = require('./lib');

const SHOTS = process.env.WEB_SHOTS || path.join(ROOT, 'build', 'web-test', 'screenshots');
const TOTAL_SECONDS = Number(process.env.WEB_TEST_TIMEOUT || 900);
const VERBOSE = !!process.env.VERBOSE;
const GOOD_FEN = '7k/8/6K1/8/8/8/8/R7 w - - 0 1';

const pageLog = [];
function log(line) { pageLog.push(line); if (VERBOSE) console.log(line); }
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Every wait below polls the page's own state (the dump, its animations,
// its frames); no verdict depends on how long something took.

class Phone {
  constructor(page, name) { this.page = page; this.name = name; }

  async dump() {
    const text = await this.page.evaluate(() =>
      (window.Module && typeof Module.chessDump === 'function') ? Module.chessDump() : null).catch(() => null);
    return text ? JSON.parse(text) : null;
  }

  // Polls the dump until `pred` holds; the error names what it waited for and the last state.
  async until(what, pred, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    let last = null;
    while (Date.now() < end) {
      last = await this.dump();
      if (last && pred(last)) return last;
      await sleep(100);
    }
    const brief = last ? JSON.stringify({ scene: last.scene, panels: last.panels, fen: last.fen,
                                          buttons: last.buttons, log: last.log }) : 'no dump from the page';
    throw new Error(`waited ${seconds} s for ${what}; last state: ${brief}`);
  }

  // Until no computer turn, search, hint or take-back is under way and no
  // slide, fade or panel is still moving: what a player sees as "done".
  async settled(what = 'the game to settle', seconds = 30) {
    await this.until(what + ' (nothing under way)', (d) => !d.busy, seconds);
    await this.page.waitForFunction(() => !Module.chessAnimating(), { timeout: seconds * 1000, polling: 50 })
      .catch(() => { throw new Error(`waited ${seconds} s for ${what}: an animation never ended`); });
  }

  // Resolves after the page's next animation frame (the game reads touches once a frame).
  nextFrame() {
    return this.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(true))));
  }

  async locate(what) {
    const at = await this.page.evaluate((w) => Module.chessLocate(w), what);
    if (!at) throw new Error(`${what} is not on the screen`);
    return { x: at[0], y: at[1] };
  }

  async tap(what) {
    const { x, y } = await this.locate(what);
    await this.page.touchscreen.tap(x, y);
  }

  async drag(from, to) {
    const a = await this.locate(from);
    const b = await this.locate(to);
    const t = this.page.touchscreen;
    await t.touchStart(a.x, a.y);
    await this.nextFrame();
    const steps = 12;
    for (let i = 1; i <= steps; i++) {
      await t.touchMove(a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps);
      await this.nextFrame();
    }
    await t.touchEnd();
  }

  // A screenshot once what moves has come to rest.
  async shot(name) {
    await this.settled('the screen to settle for ' + name);
    fs.mkdirSync(SHOTS, { recursive: true });
    // A tab in the background draws no frame to capture.
    await this.page.bringToFront();
    await this.page.screenshot({ path: path.join(SHOTS, name + '.png') });
  }

  async open(url) {
    await this.page.goto(url, { waitUntil: 'load', timeout: 60000 });
    await this.page.waitForFunction(() => window.Module && Module.chessReady === true, { timeout: 60000 })
      .catch(async () => {
        const status = await this.page.evaluate(() => document.getElementById('status')?.textContent).catch(() => '');
        throw new Error(`the game did not draw its first frame within 60 s at ${url} (page says: ${status || 'nothing'})`);
      });
  }
}

const isHome = (d) => (d.panels || []).includes('HomePanel') && d.buttons.includes('HomePanel/Click1playerGame');
const plies = (d) => (d.log || []).length;
// The game page, with no screen over it.
const onBoard = (d) => d.gameState === 'Playing' && d.panels.length === 0 && d.buttons.includes('GamePageMng/ClickHint');

const tests = [];
function test(name, fn, opts = {}) { tests.push({ name, fn, opts }); }

// One browser profile for the game's flow, so that saved data and the service worker carry across reloads.
test('home, one-player game by touch, the computer answers, resume after a reload, offline start', async (ctx) => {
  const phone = new Phone(await phonePage(ctx.browser, { log }), 'en');
  await phone.open(ctx.server.url);
  const iso = await phone.page.evaluate(() => window.crossOriginIsolated);
  if (!iso) throw new Error('the page is not cross-origin isolated (COOP/COEP headers missing)');
  // The display paces the frames (requestAnimationFrame), never back-to-back timeouts.
  const timing = await phone.page.evaluate(() => Browser.mainLoop.timingMode);
  if (timing !== 1) throw new Error(`the game's frames are not animation frames (timing mode ${timing})`);
  const home = await phone.until('the home screen', isHome, 30);
  if (!home.texts.some((t) => t.text === 'One Player')) throw new Error('the home screen shows no "One Player"');
  await phone.shot('01-home');

  await phone.tap('HomePanel/Click1playerGame');
  await phone.until('the one-player start panel', (d) => d.buttons.includes('PvEstartPanel/ClickPvEStart'));
  await phone.shot('02-start-panel');
  await phone.tap('PvEstartPanel/ClickPvEStart');
  await phone.until('the board', onBoard);
  await phone.settled('the board to come in');

  // e2-e4 by two taps.
  await phone.tap('e2');
  await phone.until('e2 selected', (d) => d.selected === 'e2' || (d.targets || []).includes('e4'), 10);
  await phone.shot('03-e2-selected');
  await phone.tap('e4');
  let d = await phone.until('the computer\'s answer to 1.e4', (s) => plies(s) >= 2 && !s.busy, 60);
  if (d.log[0].text !== 'e2-e4') throw new Error('the first move is ' + d.log[0].text + ', not e2-e4');
  await phone.shot('04-tapped-e4-answered');

  // Undo takes back both moves; then e2-e4 by a drag.
  await phone.tap('GamePageMng/ClickUndo');
  await phone.until('the start position after Undo', (s) => plies(s) === 0 && s.fen.startsWith('rnbqkbnr/pppppppp/8/8/8/8/'), 15);
  await phone.settled('the take-back');
  await phone.drag('e2', 'e4');
  d = await phone.until('the computer\'s answer to the dragged 1.e4', (s) => plies(s) >= 2 && !s.busy, 60);
  if (d.log[0].text !== 'e2-e4') throw new Error('the dragged move is ' + d.log[0].text + ', not e2-e4');
  await phone.shot('05-dragged-e4-answered');
  const fen = d.fen;

  // The page going hidden is the pause notice: the game is saved and written to IndexedDB at once.
  const setHidden = (hidden) => phone.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
    return Module.chessSyncCount || 0;
  }, hidden);
  const writes = await setHidden(true);
  await phone.page.waitForFunction((n) => (Module.chessSyncCount || 0) > n, { timeout: 15000 }, writes)
    .catch(() => { throw new Error('hiding the page did not write the saved game to IndexedDB'); });
  d = await phone.until('the pause notice', (s) => s.logLines.includes('info: application paused'), 15);
  await setHidden(false);
  await phone.until('the resume notice', (s) => s.logLines.includes('info: application resumed'), 15);

  // Reload: the game was saved when the page went away; Resume brings the same position back.
  await phone.open(ctx.server.url);
  await phone.until('Resume on the home screen', (s) => isHome(s) && s.buttons.includes('HomePanel/ClickResumeGame'), 30);
  await phone.shot('06-reloaded-home-resume');
  await phone.tap('HomePanel/ClickResumeGame');
  d = await phone.until('the resumed game', onBoard, 20);
  if (d.fen !== fen) throw new Error(`Resume gave ${d.fen}, the game was at ${fen}`);
  await phone.shot('07-resumed');

  // The service worker has every file: with the server stopped, a reload still starts the game.
  await phone.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await phone.page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000 });
  await ctx.server.stop();
  await phone.open(ctx.server.url);
  await phone.until('the home screen with the server stopped', isHome, 30);
  const offlineIso = await phone.page.evaluate(() => window.crossOriginIsolated);
  if (!offlineIso) throw new Error('offline, the page from the service worker is not cross-origin isolated');
  await phone.shot('08-offline-home');
  await phone.page.close();
}, { ownServer: true });

test('the canvas fills the phone screen at its pixel ratio; a swipe scrolls nothing and a long press opens no menu', async (ctx) => {
  const phone = new Phone(await phonePage(ctx.browser, { log }), 'page');
  await phone.open(ctx.server.url);
  await phone.until('the home screen', isHome, 30);
  const size = await phone.page.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height,
                                                  cssW: Module.canvas.clientWidth, cssH: Module.canvas.clientHeight }));
  const { width, height, deviceScaleFactor } = require('./lib').PHONE.viewport;
  if (size.cssW !== width || size.cssH !== height || size.w !== width * deviceScaleFactor ||
      size.h !== height * deviceScaleFactor) {
    throw new Error('the canvas does not fill the screen at the pixel ratio: ' + JSON.stringify(size));
  }
  // A swipe up across the whole screen: the page stays where it is.
  const t = phone.page.touchscreen;
  await t.touchStart(width / 2, height - 20);
  for (let i = 1; i <= 10; i++) { await t.touchMove(width / 2, height - 20 - (height - 40) * i / 10); await phone.nextFrame(); }
  await t.touchEnd();
  await phone.nextFrame();
  const scrolled = await phone.page.evaluate(() => [window.scrollX, window.scrollY, document.scrollingElement.scrollTop,
                                                    window.visualViewport.scale]);
  if (scrolled[0] || scrolled[1] || scrolled[2] || scrolled[3] !== 1) throw new Error('the page moved: ' + scrolled);
  // The browser's long-press menu is a contextmenu event: the page cancels it.
  const menu = await phone.page.evaluate(() => {
    const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 100, clientY: 400 });
    return Module.canvas.dispatchEvent(e) === false && e.defaultPrevented;
  });
  if (!menu) throw new Error('a long press would open the browser\'s menu');
  await phone.until('the home screen after the swipe', isHome, 15);
  await phone.page.close();
});

test('a browser language of zh-CN shows the Chinese home screen', async (ctx) => {
  const phone = new Phone(await phonePage(ctx.browser, { lang: 'zh-CN', log }), 'zh');
  await phone.open(ctx.server.url);
  const home = await phone.until('the home screen', isHome, 30);
  if (!home.texts.some((t) => /[\u4e00-\u9fff]/.test(t.text))) {
    throw new Error('no Chinese text on the home screen: ' + JSON.stringify(home.texts.map((t) => t.text)));
  }
  if (home.texts.some((t) => t.text === 'One Player')) throw new Error('the home screen is still in English');
  await phone.shot('09-home-zh-CN');
  await phone.page.close();
}, { lang: 'zh-CN' });

test('Game from Clipboard: a FEN starts a custom game; an empty, refused or bad clipboard shows the alert', async (ctx) => {
  const context = ctx.browser.defaultBrowserContext();
  const origin = ctx.server.url.replace(/\/$/, '');
  const browserSession = await ctx.browser.target().createCDPSession();
  await context.overridePermissions(origin, ['clipboard-write', 'clipboard-sanitized-write']);
  const allowRead = (read) => browserSession.send('Browser.setPermission',
    { origin, permission: { name: 'clipboard-read' }, setting: read ? 'granted' : 'denied' });
  await allowRead(true);
  const phone = new Phone(await phonePage(ctx.browser, { log }), 'clip');
  await phone.open(ctx.server.url);
  await phone.until('the home screen', isHome, 30);
  const put = (text) => phone.page.evaluate((t) => navigator.clipboard.writeText(t).then(() => true), text);
  const alertText = (s) => s.texts.filter((t) => t.node !== 'Title').map((t) => t.text).join(' | ');

  // Taps Game from Clipboard and answers the alert's texts (and closes it).
  const alertFor = async (what, shot) => {
    await phone.tap('HomePanel/ClickCustomizedGame');
    const a = await phone.until('the alert for ' + what, (s) => s.panels.includes('AlertPanel'), 15);
    if (shot) await phone.shot(shot);
    await phone.tap('AlertPanel/Hide');
    await phone.until('the alert closed', (s) => !s.panels.includes('AlertPanel') && isHome(s), 15);
    await phone.settled('the alert to close');
    return a;
  };

  await put('');
  const empty = await alertFor('an empty clipboard', '10-clipboard-empty-alert');
  if (!empty.texts.some((t) => /empty/i.test(t.text))) throw new Error('the alert does not say the clipboard is empty: ' + alertText(empty));

  await put('this is not a position');
  const bad = await alertFor('a bad FEN', '11-clipboard-bad-fen-alert');
  if (!bad.texts.some((t) => /playable position/.test(t.text))) throw new Error('the alert does not say what is wrong: ' + alertText(bad));

  // A refused permission reads as an empty clipboard, with a warning in the log.
  await put(GOOD_FEN);
  await allowRead(false);
  const refused = await alertFor('a refused clipboard');
  const texts = (a) => a.texts.map((t) => t.text).join('\n');
  if (texts(refused) !== texts(empty)) throw new Error('a refused clipboard shows another alert: ' + alertText(refused));
  if (!refused.logLines.some((l) => /did not let the game read the clipboard/.test(l))) {
    throw new Error('no log line for the refused clipboard');
  }

  await allowRead(true);
  await phone.tap('HomePanel/ClickCustomizedGame');
  await phone.until('the custom game', (s) => s.fen === GOOD_FEN && onBoard(s), 15);
  await phone.shot('12-clipboard-custom-game');
  await phone.page.close();
});

test('the privacy link opens in a new tab; the advertising stand-in writes to the console', async (ctx) => {
  const consoleLines = [];
  const phone = new Phone(await phonePage(ctx.browser, { log: (l) => { consoleLines.push(l); log(l); } }), 'links');
  await phone.open(ctx.server.url);
  await phone.until('the home screen', isHome, 30);
  if (!consoleLines.some((l) => /ads: /.test(l))) throw new Error('the advertising stand-in wrote nothing to the console');
  await phone.tap('HomePanel/ClickSetting');
  await phone.until('the settings', (s) => s.buttons.includes('SettingPanel/ClickPrivacyBtn'), 15);
  await phone.settled('the settings to come in');
  await phone.shot('13-settings');
  const opened = ctx.browser.waitForTarget((t) => /\/privacy/.test(t.url()), { timeout: 15000 });
  await phone.tap('SettingPanel/ClickPrivacyBtn');
  const tab = await opened.catch(() => { throw new Error('no new tab opened for the privacy policy'); });
  const d = await phone.dump();
  if (!d.logLines.some((l) => /open page https:\/\/.*privacy/.test(l))) throw new Error('the game did not log the page it opened');
  if (tab.type() !== 'page') throw new Error('the privacy policy opened as ' + tab.type() + ', not a tab');
  // The game's tab is in the background now; bring it back as a player would.
  const privacy = await tab.page();
  if (privacy) await privacy.close();
  await phone.page.bringToFront();
  await phone.until('the settings still open', (s) => s.buttons.includes('SettingPanel/ClickPrivacyBtn'), 15);
  await phone.page.close();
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
    const { browser, close } = await launchBrowser({ lang: t.opts.lang });
    try {
      await t.fn({ server, browser });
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
