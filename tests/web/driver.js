// The three browser engines behind one small interface, so that a flow through
// the game is written once:
//   const engine = await launch('chromium' | 'firefox' | 'webkit');
//   const page = await engine.newPage({ viewport, lang });
//   await page.open(url); await page.eval(fn, ...args); await page.tap(x, y);
//   await page.screenshot(file); await page.lines(); await page.close();
//   await engine.close();
// Chromium and Firefox go through puppeteer-core (CDP and WebDriver BiDi);
// WebKitGTK through WebKitWebDriver and its MiniBrowser with plain WebDriver
// HTTP calls, under an Xvfb display of its own when none is set.
// Taps are touches where the engine emulates touch (Chromium), mouse clicks
// elsewhere. Every page keeps what it logged (console, uncaught errors) for the
// failure reports.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { freePort, launchBrowser, PHONE } = require('./lib');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// The error of a browser or tool that is not installed.
const missing = (what) => Object.assign(new Error(what + ' (bash scripts/install-deps web installs it)'), { missing: true });
const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || 'WebKitWebDriver';
const MINIBROWSER = process.env.MINIBROWSER ||
  ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
   '/usr/libexec/webkit2gtk-4.1/MiniBrowser'].find((p) => fs.existsSync(p));

// WebDriver classic has no console: the test server puts this at the top of
// every page it serves to WebKit, and the page's lines are read back from it.
const WEBKIT_LOG_HOOK = `<script>(function () {
  var lines = window.__testLog = [];
  function text(a) { try { return a instanceof Error ? (a.stack || String(a)) : typeof a === 'object' ? JSON.stringify(a) : String(a); }
                     catch (e) { return String(a); } }
  ['log', 'info', 'warn', 'error', 'debug'].forEach(function (k) {
    var original = console[k];
    console[k] = function () { lines.push('[page ' + k + '] ' + Array.prototype.map.call(arguments, text).join(' '));
                               return original.apply(console, arguments); };
  });
  addEventListener('error', function (e) { lines.push('[page error] ' + (e.message || e) + (e.filename ? ' (' + e.filename + ':' + e.lineno + ')' : '')); }, true);
  addEventListener('unhandledrejection', function (e) { lines.push('[page rejection] ' + text(e.reason)); });
})();</script>`;

// ---------------------------------------------------------------- puppeteer --

class PuppeteerPage {
  constructor(engine, page, touch) {
    this.engine = engine;
    this.raw = page;
    this.touch = touch;
    this.log = [];
    page.on('console', (m) => this.log.push(`[page ${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => this.log.push(`[page error] ${e.message}`));
  }
  async open(url) { await this.raw.goto(url, { waitUntil: 'load', timeout: 60000 }); }
  eval(fn, ...args) { return this.raw.evaluate(fn, ...args); }
  async tap(x, y) {
    if (this.touch) return this.raw.touchscreen.tap(x, y);
    // The pointer comes from beside the place: a click where the pointer
    // already is would come without the move that a real one has.
    const m = this.raw.mouse;
    await m.move(x + 3, y + 3);
    await m.move(x, y);
    await m.down();
    await m.up();
  }
  // A press, moves along the way (each after `between()`, the page's next frame), a release.
  async drag(a, b, between, steps = 12) {
    const t = this.touch ? this.raw.touchscreen : null;
    const m = this.raw.mouse;
    if (t) await t.touchStart(a.x, a.y); else { await m.move(a.x, a.y); await m.down(); }
    await between();
    for (let i = 1; i <= steps; i++) {
      const x = a.x + (b.x - a.x) * i / steps, y = a.y + (b.y - a.y) * i / steps;
      if (t) await t.touchMove(x, y); else await m.move(x, y);
      await between();
    }
    if (t) await t.touchEnd(); else await m.up();
  }
  async screenshot(file) {
    // A tab in the background draws no frame to capture.
    await this.raw.bringToFront();
    await this.raw.screenshot({ path: file });
  }
  async lines() { return this.log; }
  async close() { this.closed = true; await this.raw.close().catch(() => {}); }
}

async function launchChromium() {
  const { browser, close } = await launchBrowser();
  return {
    name: 'chromium', browser, touch: true,
    // Each page gets a context of its own (its own storage and service worker) unless one is given.
    async newPage({ viewport = PHONE.viewport, userAgent = PHONE.userAgent, lang, context } = {}) {
      const ctx = context || await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.emulate({ viewport, userAgent });
      if (lang) {
        await page.setExtraHTTPHeaders({ 'Accept-Language': lang });
        await page.evaluateOnNewDocument((l) => {
          Object.defineProperty(navigator, 'language', { get: () => l });
          Object.defineProperty(navigator, 'languages', { get: () => [l] });
        }, lang);
      }
      const p = new PuppeteerPage('chromium', page, true);
      if (!context) {
        const close = p.close.bind(p);
        p.close = async () => { await close(); await ctx.close().catch(() => {}); };
      }
      p.context = ctx;
      return p;
    },
    close,
  };
}

async function launchFirefox() {
  if (!fs.existsSync(FIREFOX)) throw missing(`${FIREFOX} is missing`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chess-web-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: FIREFOX, headless: true, userDataDir: profile,
    extraPrefsFirefox: { 'intl.accept_languages': 'en-US', 'dom.serviceWorkers.testing.enabled': true },
    env: { ...process.env, LANG: 'C.UTF-8', MOZ_CRASHREPORTER_DISABLE: '1' },
    protocolTimeout: 120000, timeout: 90000,
  });
  return {
    name: 'firefox', browser, touch: false,
    // One profile: pages share storage and the service worker, as tabs do;
    // `fresh` gives a page a context of its own (nothing stored, nothing cached).
    async newPage({ viewport = { width: 390, height: 844, deviceScaleFactor: 1 }, fresh = false } = {}) {
      const ctx = fresh ? await browser.createBrowserContext() : null;
      const page = await (ctx || browser).newPage();
      await page.setViewport({ width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.deviceScaleFactor || 1 });
      const p = new PuppeteerPage('firefox', page, false);
      if (ctx) {
        const close = p.close.bind(p);
        p.close = async () => { await close(); await ctx.close().catch(() => {}); };
      }
      return p;
    },
    async close() {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// ------------------------------------------------------------------ WebKit --

async function startXvfb() {
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                  { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let err = '';
  x.stderr.on('data', (d) => { err += d; });
  const display = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('Xvfb gave no display within 20 s: ' + err)), 20000);
    x.on('error', (e) => { clearTimeout(timer); reject(e.code === 'ENOENT' ? missing('Xvfb is missing') : e); });
    x.on('exit', (c) => { clearTimeout(timer); reject(new Error(`Xvfb exited with ${c}: ${err}`)); });
    x.stdio[3].on('data', (d) => { clearTimeout(timer); resolve(':' + String(d).trim()); });
  });
  x.removeAllListeners('exit');
  return { display, stop: () => { if (x.exitCode === null) x.kill('SIGTERM'); } };
}

class WebDriverSession {
  constructor(base) { this.base = base; this.id = null; }
  async call(method, route, body) {
    const url = this.base + (this.id ? `/session/${this.id}${route}` : route);
    const res = await fetch(url, { method, headers: { 'Content-Type': 'application/json; charset=utf-8' },
                                   body: body === undefined ? undefined : JSON.stringify(body) });
    const answer = await res.json().catch(() => ({}));
    if (!res.ok || (answer.value && answer.value.error)) {
      const v = answer.value || {};
      throw new Error(`WebDriver ${method} ${route}: ${v.error || res.status} ${v.message || ''}`.trim());
    }
    return answer.value;
  }
}

class WebKitPage {
  constructor(session) {
    this.engine = 'webkit';
    this.s = session;
    this.touch = false;
    this.log = [];
  }
  // The lines the page logged since it was opened, moved into this.log.
  async collect() {
    const fresh = await this.s.call('POST', '/execute/sync', {
      script: 'var l = window.__testLog || []; window.__testLog = []; return l;', args: [] }).catch(() => []);
    this.log.push(...(fresh || []));
  }
  async open(url) {
    await this.collect();
    await this.s.call('POST', '/url', { url });
  }
  async eval(fn, ...args) {
    const script = `var done = arguments[arguments.length - 1];
      var args = JSON.parse(arguments[0]);
      Promise.resolve().then(function () { return (${fn.toString()}).apply(null, args); })
        .then(function (v) { done({ ok: v === undefined ? null : v }); },
              function (e) { done({ err: String(e && e.stack || e) }); });`;
    const r = await this.s.call('POST', '/execute/async', { script, args: [JSON.stringify(args)] });
    if (r && 'err' in r) throw new Error('in the page: ' + r.err);
    return r ? r.ok : r;
  }
  async pointer(steps) {
    await this.s.call('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
                                                        actions: steps }] });
  }
  async tap(x, y) {
    await this.pointer([{ type: 'pointerMove', duration: 0, x: Math.round(x), y: Math.round(y), origin: 'viewport' },
                        { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 30 }, { type: 'pointerUp', button: 0 }]);
  }
  async drag(a, b, between, steps = 12) {
    const moves = [];
    for (let i = 1; i <= steps; i++) {
      moves.push({ type: 'pointerMove', duration: 16, origin: 'viewport',
                   x: Math.round(a.x + (b.x - a.x) * i / steps), y: Math.round(a.y + (b.y - a.y) * i / steps) });
    }
    await this.pointer([{ type: 'pointerMove', duration: 0, x: Math.round(a.x), y: Math.round(a.y), origin: 'viewport' },
                        { type: 'pointerDown', button: 0 }, ...moves, { type: 'pointerUp', button: 0 }]);
  }
  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.s.call('GET', '/screenshot'), 'base64'));
  }
  async lines() { await this.collect(); return this.log; }
  async close() { this.closed = true; await this.s.call('DELETE', '').catch(() => {}); }
}

async function launchWebKit() {
  if (!MINIBROWSER) throw missing('the MiniBrowser of WebKitGTK (webkit2gtk-driver) is missing');
  const x = process.env.DISPLAY ? null : await startXvfb();
  const port = await freePort();
  const out = [];
  // The browser's language follows the system locale.
  const env = { ...process.env, LANG: 'C.UTF-8', LANGUAGE: 'en_US', LC_ALL: '' };
  if (x) env.DISPLAY = x.display;
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let spawnError = null;
  driver.on('error', (e) => { spawnError = e; });
  driver.stdout.on('data', (d) => out.push(String(d)));
  driver.stderr.on('data', (d) => out.push(String(d)));
  const stopAll = () => { if (driver.exitCode === null) driver.kill('SIGTERM'); if (x) x.stop(); };
  // A run cut short (its time limit) leaves no driver or display behind.
  process.on('exit', stopAll);
  const base = `http://127.0.0.1:${port}`;
  const sessions = [];
  try {
    const end = Date.now() + 20000;
    for (;;) {
      const up = await fetch(base + '/status').then((r) => r.ok, () => false);
      if (up) break;
      if (spawnError) throw spawnError.code === 'ENOENT' ? missing(WEBKIT_DRIVER + ' is missing') : spawnError;
      if (driver.exitCode !== null || Date.now() > end) throw new Error('WebKitWebDriver did not start: ' + out.join(''));
      await sleep(100);
    }
  } catch (e) { stopAll(); throw e; }
  return {
    name: 'webkit', touch: false,
    // Each page is a MiniBrowser session of its own (its own profile); the window is sized to the viewport.
    async newPage({ viewport = { width: 390, height: 844 } } = {}) {
      const s = new WebDriverSession(base);
      const v = await s.call('POST', '/session', { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {
        binary: MINIBROWSER, args: ['--automation'] } } } });
      s.id = v.sessionId;
      sessions.push(s);
      await s.call('POST', '/timeouts', { script: 180000, pageLoad: 60000 });
      // The window's frame takes some of the size asked for: grow it until the page has the viewport.
      let inner = null;
      for (let i = 0; i < 3; i++) {
        inner = await s.call('POST', '/execute/sync', { script: 'return [innerWidth, innerHeight]', args: [] });
        if (inner[0] === viewport.width && inner[1] === viewport.height) break;
        const rect = await s.call('GET', '/window/rect');
        await s.call('POST', '/window/rect', { width: rect.width + viewport.width - inner[0],
                                               height: rect.height + viewport.height - inner[1] });
      }
      return new WebKitPage(s);
    },
    driverOutput: () => out.join(''),
    async close() {
      for (const s of sessions) await s.call('DELETE', '').catch(() => {});
      stopAll();
    },
  };
}

const LAUNCHERS = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };
function launch(name) {
  if (!LAUNCHERS[name]) throw new Error('no such engine: ' + name);
  return LAUNCHERS[name]();
}

module.exports = { launch, ENGINES: Object.keys(LAUNCHERS), WEBKIT_LOG_HOOK };
