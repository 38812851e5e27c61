// The web build's browser tests, run by tests/web/run.js (one launch per
// engine). In Chromium, Firefox ESR and WebKitGTK: the game's whole flow from
// a plain static server (flow.js), and the canvas drawn again only where it
// changed against the frame drawn whole. In Chromium also: the flow under a
// sub-path, the phone and tablet shapes with a screenshot each, and the
// page's behaviour as a phone (canvas, touch, language, clipboard, links).
//
//   node tests/web/phone.test.js       (the Chromium tests alone; = node tests/web/run.js chromium)
'use strict';
const { Game, playFlow, isHome, onBoard } = require('./flow');
const { PHONE } = require('./lib');

const GOOD_FEN = '7k/8/6K1/8/8/8/8/R7 w - - 0 1';
const DESKTOP_UA = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36';

// The shapes a phone's or a tablet's browser gives the page, and the desktop window's default.
const SHAPES = [
  { name: 'phone-390x844', viewport: PHONE.viewport },
  { name: 'phone-412x915', viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true } },
  { name: 'landscape-844x390', viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true } },
  // A tablet's board need not span the page, but is not small.
  { name: 'tablet-820x1180', viewport: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true }, board: 0.6 },
  { name: 'desktop-450x800', viewport: { width: 450, height: 800, deviceScaleFactor: 1 }, userAgent: DESKTOP_UA },
];

// In the page: the canvas as the frames left it, drawing again only what
// changed, beside the same frame drawn whole (the screenshot command draws the
// whole frame and shows it): how many pixels differ and their box. The canvas
// is WebGL's, or a 2D one where the browser has no WebGL (SDL's software
// renderer, which keeps its pixels in any case).
function keptAgainstWhole() {
  const canvas = Module.canvas;
  const gl = canvas.getContext('webgl');
  const w = gl ? gl.drawingBufferWidth : canvas.width, h = gl ? gl.drawingBufferHeight : canvas.height;
  const read = () => {
    if (!gl) return canvas.getContext('2d').getImageData(0, 0, w, h).data;
    const p = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, p);
    return p;
  };
  const kept = read();
  const error = Module.chessRun('screenshot /tmp/whole.png');
  const whole = read();
  let n = 0, x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (let i = 0; i < w * h; i++) {
    const o = i * 4;
    if (kept[o] === whole[o] && kept[o + 1] === whole[o + 1] && kept[o + 2] === whole[o + 2]) continue;
    const x = i % w, y = gl ? h - 1 - Math.floor(i / w) : Math.floor(i / w);
    n++; x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
  }
  return { error, n, box: [x0, y0, x1, y1], kept: gl ? gl.getContextAttributes().preserveDrawingBuffer : true };
}

function register(test) {
  // The computer's answer takes longer in WebKit's JavaScript engine.
  test(['firefox', 'webkit'], 'plain static server: home, one player by taps, the answer, resume after a reload, offline start',
       async (ctx) => {
         const server = await ctx.serve();
         const page = await ctx.newPage();
         await playFlow(page, server, { shots: ctx.shots, answerSeconds: ctx.engine.name === 'webkit' ? 180 : 90 });
       });

  test('chromium', 'under /some/path/: home, one player by taps and by a drag, the answer, resume after a reload, offline start',
       async (ctx) => {
         const server = await ctx.serve({ prefix: '/some/path/' });
         const page = await ctx.newPage();
         await playFlow(page, server, { shots: ctx.shots, drag: true });
       });

  test('chromium', 'phone, landscape, tablet and desktop shapes: the canvas fills the page, the whole board is on it',
       async (ctx) => {
         const server = await ctx.serve();
         const problems = [];
         // One browser context: after the first page, the files come from the service worker's cache.
         const context = await ctx.engine.browser.createBrowserContext();
         for (const shape of SHAPES) {
           const { width, height, deviceScaleFactor } = shape.viewport;
           const page = await ctx.newPage({ viewport: shape.viewport, userAgent: shape.userAgent || PHONE.userAgent, context });
           const game = new Game(page, { shots: ctx.shots, prefix: 'shape-' + shape.name + '-' });
           await game.open(server.url);
           await game.until('the home screen', isHome, 30);
           const size = await page.eval(() => ({ w: Module.canvas.width, h: Module.canvas.height,
                                                 cssW: Module.canvas.clientWidth, cssH: Module.canvas.clientHeight }));
           // The backing store is the CSS size times the pixel ratio, to the pixel.
           if (size.cssW !== width || size.cssH !== height || Math.abs(size.w - width * deviceScaleFactor) > 1 ||
               Math.abs(size.h - height * deviceScaleFactor) > 1) {
             problems.push(`${shape.name}: the canvas does not fill the page at its pixel ratio: ${JSON.stringify(size)}`);
           }
           const home = await game.until('the home screen, settled', (d) => isHome(d) && !d.busy, 30);
           await game.shot('1-home');
           // A phone on its side is asked to be turned upright, over the game.
           const turn = await page.eval(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
           if (turn !== (shape.viewport.isLandscape === true)) {
             problems.push(`${shape.name}: the request to turn the phone is ${turn ? 'shown' : 'not shown'}`);
           }
           if (turn) {
             await page.close();
             continue;
           }
           // The first shape starts a game; the others resume it.
           if (home.buttons.includes('HomePanel/ClickResumeGame')) {
             await game.tap('HomePanel/ClickResumeGame');
           } else {
             await game.tap('HomePanel/Click1playerGame');
             await game.until('the one-player start panel', (d) => d.buttons.includes('PvEstartPanel/ClickPvEStart'));
             await game.tap('PvEstartPanel/ClickPvEStart');
           }
           await game.until('the board', onBoard);
           await game.shot('2-board');
           const cells = await Promise.all(['a1', 'h1', 'a8', 'h8'].map((c) => game.locate(c)));
           const off = cells.filter((c) => c.x < 0 || c.y < 0 || c.x > width || c.y > height);
           if (off.length) problems.push(`${shape.name}: board corners off the page: ${JSON.stringify(cells)}`);
           // Upright, the board is as wide as a phone's page (no narrow column in the middle of a tall phone).
           const boardWidth = (cells[1].x - cells[0].x) * 8 / 7;
           if (boardWidth < (shape.board || 0.9) * width) problems.push(`${shape.name}: the board is ${boardWidth.toFixed(0)} of ${width} px wide`);
           await page.close();
         }
         await context.close();
         if (problems.length) throw new Error(problems.join('\n     '));
       });

  test(['chromium', 'firefox', 'webkit'], 'a frame draws again only what changed, and the canvas always equals the frame drawn whole',
       async (ctx) => {
         const server = await ctx.serve();
         // A pixel ratio that scales the canvas by a fraction: edges of what moves fall between pixels.
         const page = await ctx.newPage({ viewport: SHAPES[1].viewport });
         const game = new Game(page, { shots: ctx.shots });
         await game.open(server.url);
         const problems = [];
         let samples = 0;
         // At rest, then now and then while something still moves.
         const check = async (when) => {
           for (let i = 0; i < 6; i++) {
             const r = await page.eval(keptAgainstWhole);
             samples++;
             if (r.error) throw new Error(`${when}: the whole frame was not drawn: ${r.error}`);
             if (!r.kept) throw new Error('the canvas does not keep its pixels between frames');
             if (r.n) problems.push(`${when}: ${r.n} pixels differ from the frame drawn whole, within ${r.box.join(', ')}`);
             if (!(await page.eval(() => Module.chessAnimating()))) return;
             await new Promise((resolve) => setTimeout(resolve, 40 + 30 * i));
           }
         };
         await game.until('the home screen', isHome, 30);
         await game.settled('the home screen');
         await check('the home screen');
         await game.tap('HomePanel/Click1playerGame');
         await check('the start panel coming in');
         await game.until('the one-player start panel', (d) => d.buttons.includes('PvEstartPanel/ClickPvEStart'));
         await game.settled('the start panel');
         await game.tap('PvEstartPanel/ClickPvEStart');
         await check('the board coming in');
         await game.until('the board', onBoard);
         await game.settled('the board');
         await game.tap('e2');
         await game.until('e2 selected', (d) => d.selected === 'e2');
         await check('e2 selected');
         await game.tap('e4');
         await check('e2-e4 sliding');
         await game.until('the answer', (d) => (d.log || []).length >= 2 && !d.busy, 90);
         await check('after the answer');
         await game.settled('the answer');
         await game.tap('GamePageMng/ClickUndo');
         await check('the take-back sliding');
         await game.until('the take-back', (d) => (d.log || []).length === 0, 30);
         await game.settled('the take-back');
         await check('after the take-back');
         // The page changes size (the phone turned, the browser's bars shown or hidden) where the engine can say so.
         if (page.raw && typeof page.raw.setViewport === 'function') {
           const { width, deviceScaleFactor } = SHAPES[0].viewport;
           // (Touch and mobile as they were: a change of those would reload the page.)
           await page.raw.setViewport({ ...page.raw.viewport(), width, height: 760, deviceScaleFactor });
           await game.waitFor('the canvas at the new size', (w) => Module.canvas.width === w, 15, Math.round(width * deviceScaleFactor));
           await game.settled('the new size');
           await check('after the page changed size');
           await game.tap('d2');
           await game.until('d2 selected', (d) => d.selected === 'd2');
           await check('d2 selected at the new size');
         }
         if (problems.length) throw new Error(`${problems.length} of ${samples} frames differ:\n     ` + problems.join('\n     '));
       });

  test('chromium', 'the canvas fills the phone screen at its pixel ratio; a swipe scrolls nothing and a long press opens no menu',
       async (ctx) => {
         const server = await ctx.serve();
         const page = await ctx.newPage();
         const game = new Game(page, { shots: ctx.shots });
         await game.open(server.url);
         await game.until('the home screen', isHome, 30);
         const { width, height } = PHONE.viewport;
         // A swipe up across the whole screen: the page stays where it is.
         const t = page.raw.touchscreen;
         await t.touchStart(width / 2, height - 20);
         for (let i = 1; i <= 10; i++) { await t.touchMove(width / 2, height - 20 - (height - 40) * i / 10); await game.nextFrame(); }
         await t.touchEnd();
         await game.nextFrame();
         const scrolled = await page.eval(() => [window.scrollX, window.scrollY, document.scrollingElement.scrollTop,
                                                 window.visualViewport.scale]);
         if (scrolled[0] || scrolled[1] || scrolled[2] || scrolled[3] !== 1) throw new Error('the page moved: ' + scrolled);
         // The browser's long-press menu is a contextmenu event: the page cancels it.
         const menu = await page.eval(() => {
           const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 100, clientY: 400 });
           return Module.canvas.dispatchEvent(e) === false && e.defaultPrevented;
         });
         if (!menu) throw new Error('a long press would open the browser\'s menu');
         await game.until('the home screen after the swipe', isHome, 15);
       });

  test('chromium', 'a browser language of zh-CN shows the Chinese home screen, with no font missing', async (ctx) => {
    const server = await ctx.serve();
    const page = await ctx.newPage({ lang: 'zh-CN' });
    const game = new Game(page, { shots: ctx.shots });
    await game.open(server.url);
    const home = await game.until('the home screen', isHome, 30);
    if (!home.texts.some((t) => /[\u4e00-\u9fff]/.test(t.text))) {
      throw new Error('no Chinese text on the home screen: ' + JSON.stringify(home.texts.map((t) => t.text)));
    }
    // The site ships the faces the texts need and looks for no other.
    const fonts = home.logLines.concat(page.log).filter((l) => /font/i.test(l));
    if (fonts.length) throw new Error('the game logged about its fonts: ' + fonts.join(' | '));
    if (home.texts.some((t) => t.text === 'One Player')) throw new Error('the home screen is still in English');
    await game.shot('10-home-zh-CN');
  });

  test('chromium', 'Game from Clipboard: a FEN starts a custom game; an empty, refused or bad clipboard shows the alert',
       async (ctx) => {
         const server = await ctx.serve();
         const page = await ctx.newPage();
         const origin = server.origin;
         const browserSession = await ctx.engine.browser.target().createCDPSession();
         await page.context.overridePermissions(origin, ['clipboard-write', 'clipboard-sanitized-write']);
         const allowRead = (read) => browserSession.send('Browser.setPermission',
           { origin, browserContextId: page.context.id, permission: { name: 'clipboard-read' },
             setting: read ? 'granted' : 'denied' });
         await allowRead(true);
         const game = new Game(page, { shots: ctx.shots });
         await game.open(server.url);
         await game.until('the home screen', isHome, 30);
         const put = (text) => page.eval((t) => navigator.clipboard.writeText(t).then(() => true), text);
         const alertText = (s) => s.texts.filter((t) => t.node !== 'Title').map((t) => t.text).join(' | ');

         // Taps Game from Clipboard and answers the alert's texts (and closes it).
         const alertFor = async (what, shot) => {
           await game.tap('HomePanel/ClickCustomizedGame');
           const a = await game.until('the alert for ' + what, (s) => s.panels.includes('AlertPanel'), 15);
           if (shot) await game.shot(shot);
           await game.tap('AlertPanel/Hide');
           await game.until('the alert closed', (s) => !s.panels.includes('AlertPanel') && isHome(s), 15);
           await game.settled('the alert to close');
           return a;
         };

         await put('');
         const empty = await alertFor('an empty clipboard', '11-clipboard-empty-alert');
         if (!empty.texts.some((t) => /empty/i.test(t.text))) throw new Error('the alert does not say the clipboard is empty: ' + alertText(empty));

         await put('this is not a position');
         const bad = await alertFor('a bad FEN', '12-clipboard-bad-fen-alert');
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
         await game.tap('HomePanel/ClickCustomizedGame');
         await game.until('the custom game', (s) => s.fen === GOOD_FEN && onBoard(s), 15);
         await game.shot('13-clipboard-custom-game');
       });

  test('chromium', 'the privacy link opens in a new tab; the advertising stand-in writes to the console', async (ctx) => {
    const server = await ctx.serve();
    const page = await ctx.newPage();
    const game = new Game(page, { shots: ctx.shots });
    await game.open(server.url);
    await game.until('the home screen', isHome, 30);
    if (!page.log.some((l) => /ads: /.test(l))) throw new Error('the advertising stand-in wrote nothing to the console');
    await game.tap('HomePanel/ClickSetting');
    await game.until('the settings', (s) => s.buttons.includes('SettingPanel/ClickPrivacyBtn'), 15);
    await game.settled('the settings to come in');
    await game.shot('14-settings');
    const opened = ctx.engine.browser.waitForTarget((t) => /\/privacy/.test(t.url()), { timeout: 15000 });
    await game.tap('SettingPanel/ClickPrivacyBtn');
    const tab = await opened.catch(() => { throw new Error('no new tab opened for the privacy policy'); });
    const d = await game.dump();
    if (!d.logLines.some((l) => /open page https:\/\/.*privacy/.test(l))) throw new Error('the game did not log the page it opened');
    if (tab.type() !== 'page') throw new Error('the privacy policy opened as ' + tab.type() + ', not a tab');
    // The game's tab is in the background now; bring it back as a player would.
    const privacy = await tab.page();
    if (privacy) await privacy.close();
    await page.raw.bringToFront();
    await game.until('the settings still open', (s) => s.buttons.includes('SettingPanel/ClickPrivacyBtn'), 15);
  });
}

module.exports = { register };

if (require.main === module) {
  process.argv.splice(2, 0, 'chromium');
  require('./run');
}
