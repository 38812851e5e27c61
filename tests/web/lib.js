// Shared by the browser tests and the browser benchmark: serves build/web with
// scripts/serve-web, starts the installed Chromium headless through
// puppeteer-core; the phone it plays (390 x 844 CSS pixels, pixel ratio 3, touch).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB_DIR = process.env.WEB_DIR || path.join(ROOT, 'build', 'web');

const PHONE = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
             'Chrome/120.0.0.0 Mobile Safari/537.36',
};

function chromiumPath() {
  const candidates = [process.env.CHROMIUM, '/usr/lib/chromium/chromium', '/usr/bin/chromium',
                      '/usr/bin/chromium-browser'].filter(Boolean);
  const found = candidates.find((p) => fs.existsSync(p));
  if (!found) throw Object.assign(new Error('Chromium not found (bash scripts/install-deps web installs it)'), { missing: true });
  return found;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.unref();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// Starts scripts/serve-web on a free port; resolves once it answers.
async function startServer(port) {
  port = port || await freePort();
  const child = spawn('bash', [path.join(ROOT, 'scripts', 'serve-web'), String(port)],
                      { env: { ...process.env, WEB_DIR }, stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('serve-web did not start within 20 s')), 20000);
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error('serve-web exited with ' + code)); });
    child.stdout.on('data', (d) => { if (String(d).includes('serving')) { clearTimeout(timer); resolve(); } });
  });
  child.removeAllListeners('exit');
  return {
    port, url: `http://127.0.0.1:${port}/`,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode) return resolve();
      child.on('exit', () => resolve());
      child.kill('SIGTERM');
    }),
  };
}

async function launchBrowser({ lang } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chess-web-profile-'));
  const args = ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                '--no-first-run', '--no-default-browser-check', '--disable-background-timer-throttling',
                '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
                '--autoplay-policy=no-user-gesture-required'];
  if (lang) args.push('--lang=' + lang, '--accept-lang=' + lang);
  const options = {
    executablePath: chromiumPath(), headless: true, args, userDataDir: profile,
    env: { ...process.env, LANGUAGE: lang || 'en-US', LANG: lang ? lang.replace('-', '_') + '.UTF-8' : 'C.UTF-8' },
    protocolTimeout: 120000, timeout: 90000,
  };
  // A browser that fails to start says nothing of the game: one more try, then the error.
  let browser;
  try {
    browser = await puppeteer.launch(options);
  } catch (e) {
    console.log(`Chromium did not start (${e.message.split('\n')[0]}); trying once more`);
    browser = await puppeteer.launch(options);
  }
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

module.exports = { ROOT, WEB_DIR, PHONE, chromiumPath, freePort, startServer, launchBrowser };
