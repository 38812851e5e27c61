// The game as a player sees it, on a page of any engine (driver.js): its
// state read back through the page's dump hook, taps at the screen places of
// buttons and cells, waits that poll the page's own state (no verdict depends
// on how long something took), screenshots. And the one flow every engine
// plays: home screen, a one-player game, e2-e4 by two taps, the computer's
// answer, the game saved and resumed after a reload, and a start with the
// server gone.
'use strict';
const fs = require('fs');
const path = require('path');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const isHome = (d) => (d.panels || []).includes('HomePanel') && d.buttons.includes('HomePanel/Click1playerGame');
const plies = (d) => (d.log || []).length;
// The game page, with no screen over it.
const onBoard = (d) => d.gameState === 'Playing' && d.panels.length === 0 && d.buttons.includes('GamePageMng/ClickHint');

class Game {
  // `shots`: the folder for screenshots; `prefix`: put before every screenshot's name.
  constructor(page, { shots, prefix = '' } = {}) { this.page = page; this.shots = shots; this.prefix = prefix; }

  async dump() {
    const text = await this.page.eval(() =>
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

  // Polls a function of the page until it returns something true.
  async waitFor(what, fn, seconds = 30, ...args) {
    const end = Date.now() + seconds * 1000;
    let last;
    while (Date.now() < end) {
      last = await this.page.eval(fn, ...args).catch((e) => ({ error: e.message }));
      if (last && !last.error) return last;
      await sleep(100);
    }
    throw new Error(`waited ${seconds} s for ${what}` + (last && last.error ? ` (${last.error})` : ''));
  }

  // Until no computer turn, search, hint or take-back is under way and no
  // slide, fade or panel is still moving: what a player sees as "done".
  async settled(what = 'the game to settle', seconds = 30) {
    await this.until(what + ' (nothing under way)', (d) => !d.busy, seconds);
    await this.waitFor(what + ': an animation never ended', () => !Module.chessAnimating(), seconds);
  }

  // Resolves after the page's next animation frame (the game reads touches once a frame).
  nextFrame() {
    return this.page.eval(() => new Promise((r) => requestAnimationFrame(() => r(true))));
  }

  async locate(what) {
    const at = await this.page.eval((w) => Module.chessLocate(w), what);
    if (!at) throw new Error(`${what} is not on the screen`);
    return { x: at[0], y: at[1] };
  }

  async tap(what) {
    const { x, y } = await this.locate(what);
    await this.page.tap(x, y);
  }

  async drag(from, to) {
    await this.page.drag(await this.locate(from), await this.locate(to), () => this.nextFrame());
  }

  // A screenshot once what moves has come to rest.
  async shot(name) {
    await this.settled('the screen to settle for ' + name);
    fs.mkdirSync(this.shots, { recursive: true });
    await this.page.screenshot(path.join(this.shots, this.prefix + name + '.png'));
  }

  // Opens the game and waits for its first frame; the error tells what the page shows instead.
  async open(url) {
    await this.page.open(url);
    const end = Date.now() + 60000;
    while (Date.now() < end) {
      const ready = await this.page.eval(() => !!(window.Module && Module.chessReady === true)).catch(() => false);
      if (ready) return;
      await sleep(100);
    }
    const status = await this.page.eval(() => document.getElementById('status')?.textContent).catch(() => '');
    throw new Error(`the game did not draw its first frame within 60 s at ${url} (page says: ${status || 'nothing'})`);
  }

  // The player's move by two taps, then the computer's answer; `shot` names a
  // screenshot of the selection. Resolves with the state after the answer.
  async move(from, to, answerSeconds, shot) {
    const before = plies(await this.until('a state to move in', () => true));
    await this.tap(from);
    await this.until(from + ' selected', (d) => d.selected === from || (d.targets || []).includes(to), 10);
    if (shot) await this.shot(shot);
    await this.tap(to);
    return this.until(`the computer's answer to ${from}-${to}`, (d) => plies(d) >= before + 2 && !d.busy, answerSeconds);
  }

  // The page going hidden is the pause notice: the game is saved and written to IndexedDB at once.
  async hideAndShow() {
    const setHidden = (hidden) => this.page.eval((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
      return Module.chessSyncCount || 0;
    }, hidden);
    const writes = await setHidden(true);
    await this.waitFor('hiding the page to write the saved game to IndexedDB',
                       (n) => (Module.chessSyncCount || 0) > n, 15, writes);
    await this.until('the pause notice', (s) => s.logLines.includes('info: application paused'), 15);
    await setHidden(false);
    await this.until('the resume notice', (s) => s.logLines.includes('info: application resumed'), 15);
  }
}

// The whole flow on one page. `server` is a static server (server.js) whose
// stop() takes the site away; `drag` also plays the first move again by a drag
// after Undo (engines with touch). `answerSeconds` bounds each computer move.
async function playFlow(page, server, { shots, prefix = '', drag = false, answerSeconds = 90 } = {}) {
  const game = new Game(page, { shots, prefix });
  await game.open(server.url);
  // The game needs no cross-origin isolation (no SharedArrayBuffer, no threads).
  if (await page.eval(() => window.crossOriginIsolated === true)) throw new Error('the page is cross-origin isolated: the server sent COOP/COEP');
  // Emscripten 3.1.6 keeps the main loop's state in Browser.mainLoop, later
  // releases (Debian 13's 3.1.69) in MainLoop.
  const timing = await page.eval(() => (typeof MainLoop !== 'undefined' ? MainLoop : Browser.mainLoop).timingMode);
  // The display paces the frames (requestAnimationFrame), never back-to-back timeouts.
  if (timing !== 1) throw new Error(`the game's frames are not animation frames (timing mode ${timing})`);
  const home = await game.until('the home screen', isHome, 30);
  if (!home.texts.some((t) => t.text === 'One Player')) throw new Error('the home screen shows no "One Player"');
  await game.shot('01-home');

  await game.tap('HomePanel/Click1playerGame');
  await game.until('the one-player start panel', (d) => d.buttons.includes('PvEstartPanel/ClickPvEStart'));
  await game.shot('02-start-panel');
  await game.tap('PvEstartPanel/ClickPvEStart');
  await game.until('the board', onBoard);
  await game.settled('the board to come in');

  // e2-e4 by two taps.
  let d = await game.move('e2', 'e4', answerSeconds, '03-e2-selected');
  if (d.log[0].text !== 'e2-e4') throw new Error('the first move is ' + d.log[0].text + ', not e2-e4');
  await game.shot('04-tapped-e4-answered');

  if (drag) {
    // Undo takes back both moves; then e2-e4 by a drag.
    await game.tap('GamePageMng/ClickUndo');
    await game.until('the start position after Undo', (s) => plies(s) === 0 && s.fen.startsWith('rnbqkbnr/pppppppp/8/8/8/8/'), 15);
    await game.settled('the take-back');
    await game.drag('e2', 'e4');
    d = await game.until('the computer\'s answer to the dragged 1.e4', (s) => plies(s) >= 2 && !s.busy, answerSeconds);
    if (d.log[0].text !== 'e2-e4') throw new Error('the dragged move is ' + d.log[0].text + ', not e2-e4');
    await game.shot('05-dragged-e4-answered');
  }
  const fen = d.fen;
  await game.hideAndShow();

  // Reloads, then Resume on the home screen must bring back the same position.
  const reloadAndResume = async (when, shots) => {
    await game.open(server.url);
    await game.until(`Resume on the home screen ${when}`, (s) => isHome(s) && s.buttons.includes('HomePanel/ClickResumeGame'), 30);
    await game.shot(shots[0]);
    await game.tap('HomePanel/ClickResumeGame');
    const r = await game.until(`the resumed game ${when}`, onBoard, 20);
    if (r.fen !== fen) throw new Error(`Resume ${when} gave ${r.fen}, the game was at ${fen}`);
    await game.shot(shots[1]);
  };
  // The game was saved when the page went away.
  await reloadAndResume('after a reload', ['06-reloaded-home-resume', '07-resumed']);

  // The service worker has every file: with the server gone, a fresh start
  // still comes up and the computer still answers (its search included).
  await game.waitFor('the service worker to control the page',
                     () => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller), 30);
  await server.stop();
  await reloadAndResume('with the server stopped', ['08-offline-home', '09-offline-resumed']);
  // g1-f3 is legal whatever the first answer was.
  d = await game.move('g1', 'f3', answerSeconds);
  if (!/g1-?f3/.test(d.log[2].text)) throw new Error('the third move is ' + d.log[2].text + ', not g1-f3');
  await game.shot('10-offline-answered');
  return game;
}

module.exports = { Game, playFlow, isHome, onBoard, plies, sleep };
