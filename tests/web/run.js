// The browser tests: the web build (build/web, made by bash scripts/build-web)
// in Chromium, Firefox ESR and WebKitGTK, each launched once, its tests run one
// after the other on pages of their own. Every test ends in one line,
// `ok ENGINE: NAME (s)` or `FAIL ENGINE: NAME` followed by the error and the
// last lines the test's pages logged; the same lines go to
// build/web-test/phone.log. Screenshots: build/web-test/screenshots/ENGINE/.
// tests/web/store.test.js, when there, runs after the engines as a script of
// its own and its lines are passed on.
//
//   node tests/web/run.js [chromium|firefox|webkit|store ...] [--only TEXT]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launch, ENGINES, WEBKIT_LOG_HOOK } = require('./driver');
const { ROOT, WEB_DIR } = require('./lib');
const { startStaticServer } = require('./server');

const OUT = process.env.WEB_TEST_DIR || path.join(ROOT, 'build', 'web-test');
const LOG = path.join(OUT, 'phone.log');
const TOTAL_SECONDS = Number(process.env.WEB_TEST_TIMEOUT || 1800);

const logStream = (() => { fs.mkdirSync(OUT, { recursive: true }); return fs.createWriteStream(LOG); })();
function say(text) { console.log(text); logStream.write(text + '\n'); }

// engine name -> [{ name, fn(ctx) }]; each suite file adds its tests.
const suites = Object.fromEntries(ENGINES.map((e) => [e, []]));
function test(engines, name, fn) { for (const e of [].concat(engines)) suites[e].push({ name, fn }); }

require('./phone.test').register(test);

async function runEngine(name, only) {
  const tests = suites[name].filter((t) => !only || t.name.includes(only));
  if (!tests.length) return 0;
  const shots = path.join(OUT, 'screenshots', name);
  fs.rmSync(shots, { recursive: true, force: true });
  let engine;
  try {
    engine = await launch(name);
  } catch (e) {
    // A browser that is not installed skips its tests, except under CI, where every test must run.
    if (e.missing && !process.env.CI) {
      say(`skipped ${name}: ${tests.length} test(s): ${e.message}`);
      return 0;
    }
    for (const t of tests) say(`FAIL ${name}: ${t.name}\n     ${name} did not start: ${e.message}`);
    return tests.length;
  }
  let failed = 0;
  try {
    for (const t of tests) {
      const pages = [], servers = [];
      const ctx = {
        engine, shots, web: WEB_DIR,
        newPage: async (opts) => { const p = await engine.newPage(opts); pages.push(p); return p; },
        // build/web from a plain static server, stopped when the test ends.
        serve: async (opts = {}) => {
          const s = await startStaticServer(WEB_DIR, { ...opts, inject: name === 'webkit' ? WEBKIT_LOG_HOOK : '' });
          servers.push(s);
          return s;
        },
      };
      const started = Date.now();
      try {
        await t.fn(ctx);
        say(`ok ${name}: ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (e) {
        failed++;
        say(`FAIL ${name}: ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)\n     ${e.message}`);
        // The pages still open: a test closes those it is done with.
        for (const p of pages.filter((q) => !q.closed)) {
          const lines = await Promise.race([p.lines(), new Promise((r) => setTimeout(() => r(['(the page gave no log)']), 10000))]);
          say(`     the page logged (last 40 lines):\n` + lines.slice(-40).map((l) => '       ' + l).join('\n'));
        }
        if (engine.driverOutput) say('     WebKitWebDriver said:\n' + engine.driverOutput().slice(-3000));
      } finally {
        for (const p of pages) await p.close();
        for (const s of servers) await s.stop();
      }
    }
  } finally {
    await engine.close();
  }
  return failed;
}

// A test script of its own: its lines passed on; an exit without a FAIL line of its own gets one.
function runScript(file) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [file], { stdio: ['ignore', 'pipe', 'pipe'] });
    let failLine = false, rest = '';
    const onData = (d) => {
      rest += d;
      const lines = rest.split('\n');
      rest = lines.pop();
      for (const l of lines) { if (/^FAIL /.test(l)) failLine = true; say(l); }
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    child.on('exit', (code, signal) => {
      if (rest) say(rest);
      if (code !== 0 && !failLine) say(`FAIL ${path.basename(file)} (exit status ${code === null ? signal : code})`);
      resolve(code === 0 ? 0 : 1);
    });
  });
}

async function main() {
  if (!fs.existsSync(path.join(WEB_DIR, 'index.html'))) {
    throw new Error(`${WEB_DIR}/index.html is missing: run bash scripts/build-web first`);
  }
  const args = process.argv.slice(2);
  const onlyAt = args.indexOf('--only');
  const only = onlyAt >= 0 ? args.splice(onlyAt, 2)[1] : null;
  const engines = args.length ? args : [...ENGINES, 'store'];
  let failed = 0;
  for (const e of engines) {
    if (e === 'store') {
      const store = path.join(__dirname, 'store.test.js');
      if (fs.existsSync(store) && !only) failed += await runScript(store);
      continue;
    }
    if (!suites[e]) throw new Error(`no such engine: ${e} (${ENGINES.join(', ')}, store)`);
    const started = Date.now();
    failed += await runEngine(e, only);
    console.log(`-- ${e}: ${((Date.now() - started) / 1000).toFixed(0)} s`);
  }
  console.log(`screenshots: ${path.join(OUT, 'screenshots')}; this log: ${LOG}`);
  if (failed) throw new Error(`${failed} browser test(s) failed`);
}

const timer = setTimeout(() => {
  say(`FAIL the browser tests did not finish within ${TOTAL_SECONDS} s`);
  process.exit(1);
}, TOTAL_SECONDS * 1000);
// Ends once the log and what was written to a pipe have gone out.
const exit = (code) => logStream.end(() => process.stdout.write('', () => process.exit(code)));
main().then(() => { clearTimeout(timer); exit(0); }, (e) => {
  clearTimeout(timer);
  console.error(e.message);
  exit(1);
});
