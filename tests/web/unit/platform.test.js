// The decisions of the page's side of the game (src/engine/web/platform.js),
// without a page: which copy of the saved data opens the game, the save
// journal, the lease of tabs without Web Locks, and what the support screen
// says of the browser.
//
//   node --test tests/web/unit/*.test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadLibrary } = require('./library');

const L = loadLibrary('src/engine/web/platform.js').$ChessWebLogic;

test('the copy that opens the game', async (t) => {
  const local = (o) => ({ name: 'local', valid: true, ...o });
  const idb = (o) => ({ name: 'idb', valid: true, ...o });
  const cases = [
    { what: 'the higher counter wins although its clock was set back',
      copies: [local({ counter: 5, stamp: 9000 }), idb({ counter: 6, stamp: 1000 })], winner: 'idb', aside: [], next: 6 },
    { what: 'the local copy of the last save before the page went away',
      copies: [local({ counter: 8, stamp: 1000 }), idb({ counter: 7, stamp: 2000 })], winner: 'local', aside: [], next: 8 },
    { what: 'a damaged copy never wins, whatever its counter and stamp',
      copies: [local({ counter: 1e9, stamp: 9e12, valid: false }), idb({ counter: 3, stamp: 1 })],
      winner: 'idb', aside: ['local'], next: 3 },
    { what: 'a damaged IndexedDB copy gives way to the local one',
      copies: [local({ counter: 2 }), idb({ counter: 9, valid: false })], winner: 'local', aside: ['idb'], next: 2 },
    { what: 'two damaged copies: none wins, both are kept aside',
      copies: [local({ counter: 2, valid: false }), idb({ counter: 1, valid: false })],
      winner: null, aside: ['local', 'idb'], next: 0 },
    { what: 'the same save in both: the one listed first',
      copies: [local({ counter: 4 }), idb({ counter: 4 })], winner: 'local', aside: [], next: 4 },
    { what: 'copies from before counters go by their stamps',
      copies: [local({ stamp: 1000 }), idb({ stamp: 2000 })], winner: 'idb', aside: [], next: 0 },
    { what: 'a copy with a counter is newer than one from before counters',
      copies: [local({ stamp: 9e12 }), idb({ counter: 1, stamp: 5 })], winner: 'idb', aside: [], next: 1 },
    { what: 'counters that are not whole numbers of at least 0 count as none',
      copies: [local({ counter: -5, stamp: 3 }), idb({ counter: '9', stamp: 2 }), { name: 'x', valid: true, counter: NaN, stamp: 1 }],
      winner: 'local', aside: [], next: 0 },
    { what: 'no copy at all', copies: [], winner: null, aside: [], next: 0 },
  ];
  for (const c of cases) {
    await t.test(c.what, () => {
      const pick = L.pickCopy(c.copies);
      assert.deepEqual({ ...pick }, { winner: c.winner, aside: c.aside, next: c.next });
    });
  }
});

test('the save journal: one notice when writing fails, a fresh connection after, one when it works again', () => {
  const j = L.newJournal();
  const step = (counter, error) => {
    const reopen = L.journalBegin(j, counter);
    const notice = L.journalEnd(j, counter, error);
    return [reopen, notice && { ...notice }, j.failing];
  };
  assert.deepEqual(step(1, ''), [false, null, '']);
  assert.deepEqual(step(2, 'QuotaExceededError'), [false, { failed: 'QuotaExceededError' }, 'QuotaExceededError']);
  assert.deepEqual(step(3, 'InvalidStateError'), [true, null, 'InvalidStateError']);
  assert.deepEqual(step(4, ''), [true, { recovered: true }, '']);
  assert.deepEqual(step(5, ''), [false, null, '']);
});

test('the save journal: a write that ends after a later one says nothing', () => {
  const j = L.newJournal();
  L.journalBegin(j, 7);
  L.journalBegin(j, 8);
  assert.equal(L.journalEnd(j, 8, ''), null);
  assert.equal(L.journalEnd(j, 7, 'AbortError'), null);
  assert.equal(j.failing, '');
  // Failing, then an older write's success does not count as working again.
  L.journalBegin(j, 9);
  L.journalBegin(j, 10);
  assert.deepEqual({ ...L.journalEnd(j, 10, 'QuotaExceededError') }, { failed: 'QuotaExceededError' });
  assert.equal(L.journalEnd(j, 9, ''), null);
  assert.equal(j.failing, 'QuotaExceededError');
});

test('the lease of tabs without Web Locks', () => {
  const now = 100000;
  const lease = (id, beat) => JSON.stringify({ id, beat });
  const cases = [
    [null, 'free'], ['not json', 'free'], [JSON.stringify({ id: 7, beat: now }), 'free'],
    [lease('me', now - 60000), 'mine'], [lease('other', now - 1000), 'other'],
    [lease('other', now - 6000), 'free'], [lease('other', now + 60000), 'free'],
  ];
  for (const [text, holder] of cases) assert.equal(L.leaseHolder(text, 'me', now, 5000), holder, String(text));
});

test('bytes survive local storage as base64', () => {
  const bytes = new Uint8Array(20000);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * 7 + (i >> 8)) & 255;
  assert.deepEqual(L.fromBase64(L.toBase64(bytes)), bytes);
  assert.equal(L.toBase64(new Uint8Array(0)), '');
});

test('what the support screen says of the browser', async (t) => {
  const chromeAndroid = 'Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Mobile Safari/537.36';
  const iphone = (browser) => `Mozilla/5.0 (iPhone; CPU iPhone OS 18_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ${browser}`;
  const mac = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.6 Safari/605.1.15';
  const cases = [
    { ua: chromeAndroid, hints: { platform: 'Android', platformVersion: '14.0.0', model: 'Pixel 8', mobile: true }, cores: 8, memory: 4,
      want: ['Chrome 131 on Android 14', 'Phone', 'Pixel 8 8-core 4 GB'] },
    { ua: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36',
      hints: { platform: '', mobile: false }, cores: 8,
      want: ['Chrome 120 on Android 14', 'Phone', 'Pixel 8 8-core'] },
    { ua: chromeAndroid, want: ['Chrome 131 on Android 10', 'Phone', 'unknown'] },
    { ua: iphone('Version/18.1 Mobile/15E148 Safari/604.1'), want: ['Safari 18 on iOS 18', 'Phone', 'iPhone'] },
    { ua: iphone('CriOS/131.0.6778.73 Mobile/15E148 Safari/604.1'), want: ['Chrome 131 on iOS 18', 'Phone', 'iPhone'] },
    { ua: iphone('Mobile/15E148'), want: ['WebKit on iOS 18', 'Phone', 'iPhone'] },
    { ua: mac, touch: 5, want: ['Safari 17 on iPadOS', 'Tablet', 'iPad'] },
    { ua: mac, touch: 0, cores: 10, want: ['Safari 17 on macOS', 'Desktop', '10-core'] },
    { ua: 'Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0', cores: 8, memory: 0,
      want: ['Firefox 128 on Linux', 'Desktop', '8-core'] },
    { ua: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36 Edg/131.0.0.0',
      hints: { platform: 'Windows', platformVersion: '15.0.0', mobile: false }, want: ['Edge 131 on Windows 11', 'Desktop', 'unknown'] },
    { ua: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:128.0) Gecko/20100101 Firefox/128.0', want: ['Firefox 128 on Windows', 'Desktop', 'unknown'] },
    { ua: 'Mozilla/5.0 (Linux; Android 13; SM-X700) AppleWebKit/537.36 (KHTML, like Gecko) SamsungBrowser/23.0 Chrome/115.0.0.0 Safari/537.36',
      want: ['Samsung Internet 23 on Android 13', 'Tablet', 'SM-X700'] },
    { ua: 'Mozilla/5.0 (Linux; Android 14; Pixel 8 Build/AP1A.240505.005; wv) AppleWebKit/537.36 (KHTML, like Gecko) Version/4.0 Chrome/131.0.0.0 Mobile Safari/537.36',
      want: ['Android WebView 131 on Android 14', 'Phone', 'Pixel 8'] },
    { ua: 'Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36',
      want: ['Chrome 131 on ChromeOS', 'Desktop', 'unknown'] },
    { ua: '', want: ['a browser on an unknown system', 'Desktop', 'unknown'] },
  ];
  for (const c of cases) {
    await t.test(c.want[0], () => {
      const d = L.describeBrowser(c.ua, c.hints, c.touch, c.cores, c.memory);
      assert.deepEqual([d.system, d.type, d.model], c.want);
    });
  }
});
