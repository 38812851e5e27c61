// The page's side of the game in a browser, linked with --js-library: the
// saved data's two copies (IndexedDB and local storage), one tab at a time on
// them, the clipboard, the page's notices and what the support screen says of
// the browser.
//
// ChessWebLogic holds the decisions and needs no page and no Module, so that
// node tests them as they are linked (tests/web/unit). ChessWeb does the
// page's work. The linker copies each member function on its own, as text:
// members reach each other through the object's name, never through a
// closure, and are written `name: function (...)`, not as shorthand methods.
//
// The copies: every save writes the store's file to IndexedDB (the lasting
// copy, written in one transaction whose requests are made before the save
// returns) and to local storage (synchronous, so that a save in the page's
// last moments is not lost when the browser drops IndexedDB writes begun
// while the page goes away). Each write carries a counter one above the last;
// at the next start the copy with the higher counter wins, among the copies
// that open as a database. A copy that does not is kept aside under another
// name and never opens the game.

var ChessWebLibrary = {
  $ChessWebLogic: {
    // A copy's counter as read back: a whole number of at least 0, else null
    // (a copy written before there were counters, or damaged).
    counterOf: function (value) {
      return (typeof value === 'number' && Number.isSafeInteger(value) && value >= 0) ? value : null;
    },

    // Whether copy a was written after copy b. A copy with a counter is
    // newer than one without; two without (both from before counters) go by
    // the moments they were written.
    newer: function (a, b) {
      var ca = ChessWebLogic.counterOf(a.counter);
      var cb = ChessWebLogic.counterOf(b.counter);
      if (ca !== null || cb !== null) return (ca === null ? -1 : ca) > (cb === null ? -1 : cb);
      return (Number(a.stamp) || 0) > (Number(b.stamp) || 0);
    },

    // copies: [{name, counter, stamp, valid}], valid when the copy opens as a
    // database and passes its check. On a tie the copy listed first wins.
    // Answers the winner's name (null when no copy is valid), the names of
    // the copies to keep aside, and the counter the next write goes above.
    pickCopy: function (copies) {
      var best = null;
      var aside = [];
      copies.forEach(function (c) {
        if (!c.valid) aside.push(c.name);
        else if (!best || ChessWebLogic.newer(c, best)) best = c;
      });
      var next = 0;
      copies.forEach(function (c) {
        var n = ChessWebLogic.counterOf(c.counter);
        if (c.valid && n !== null && n > next) next = n;
      });
      return { winner: best ? best.name : null, aside: aside, next: next };
    },

    // The save journal: which write of the lasting copy ended last and
    // whether the writes are failing. A connection that failed is opened
    // afresh for the next write; the player hears once when writing fails
    // and once when it works again.
    newJournal: function () {
      return { started: 0, ended: 0, failing: '', reopen: false };
    },
    // The write numbered `counter` begins: true when the connection must be
    // opened afresh first.
    journalBegin: function (journal, counter) {
      journal.started = Math.max(journal.started, counter);
      var reopen = journal.reopen;
      journal.reopen = false;
      return reopen;
    },
    // The write numbered `counter` ended (error empty: written). Answers the
    // notice for the player, {failed: reason} or {recovered: true}, or null.
    // A write that ends after a later one has ended says nothing.
    journalEnd: function (journal, counter, error) {
      if (counter < journal.ended) return null;
      journal.ended = counter;
      if (error) {
        journal.reopen = true;
        var first = !journal.failing;
        journal.failing = String(error);
        return first ? { failed: journal.failing } : null;
      }
      if (!journal.failing) return null;
      journal.failing = '';
      return { recovered: true };
    },

    // Who holds the lease kept in local storage where the browser has no Web
    // Locks: 'mine', 'other' or 'free' (none, unreadable, or not renewed for
    // staleMs).
    leaseHolder: function (text, id, now, staleMs) {
      var lease = null;
      try { lease = JSON.parse(text); } catch (e) { lease = null; }
      if (!lease || typeof lease.id !== 'string' || typeof lease.beat !== 'number') return 'free';
      if (lease.id === id) return 'mine';
      return (now - lease.beat > staleMs || lease.beat - now > staleMs) ? 'free' : 'other';
    },

    // Bytes to base64 text and back (local storage holds text).
    toBase64: function (bytes) {
      var text = '';
      for (var i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      return btoa(text);
    },
    fromBase64: function (text) {
      var binary = atob(text);
      var bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
      return bytes;
    },

    // What the support screen says of the browser, from what the page knows:
    // the user agent text, the client hints when the browser gave them
    // ({platform, platformVersion, model, mobile}), the touch points, the
    // cores and the memory in GB (0 or undefined when unknown). Answers
    // {system: "Chrome 131 on Android 14", type: "Phone" | "Tablet" |
    // "Desktop", model: "Pixel 8 8-core 4 GB"}.
    describeBrowser: function (ua, hints, touchPoints, cores, memoryGB) {
      ua = String(ua || '');
      hints = hints || {};
      var major = function (re) { var m = re.exec(ua); return m ? m[1] : ''; };
      var firstInt = function (v) { var m = /^(\d+)/.exec(String(v || '')); return m ? Number(m[1]) : 0; };

      // The browser: the most specific token first (Edge and Opera also say Chrome, Chrome also says Safari).
      var browsers = [
        ['Edge', /\bEdg(?:e|A|iOS)?\/(\d+)/], ['Opera', /\b(?:OPR|OPiOS)\/(\d+)/],
        ['Samsung Internet', /\bSamsungBrowser\/(\d+)/], ['Firefox', /\b(?:Firefox|FxiOS)\/(\d+)/],
        ['Chrome', /\b(?:Chrome|CriOS)\/(\d+)/], ['Safari', /\bVersion\/(\d+)[\d.]*(?: Mobile\/\S+)? Safari\//],
      ];
      var browser = '';
      for (var i = 0; i < browsers.length && !browser; ++i) {
        var version = major(browsers[i][1]);
        if (version) browser = browsers[i][0] + ' ' + version;
      }
      if (browser.indexOf('Chrome') === 0 && /; wv\)/.test(ua)) browser = 'Android WebView ' + browser.slice(7);
      if (!browser) browser = /AppleWebKit\//.test(ua) ? 'WebKit' : 'a browser';

      // The system. Browsers freeze parts of the user agent (Chrome says
      // "Android 10" and Windows 10 on newer systems): the client hints,
      // where given for the same system, tell the real version.
      var platform = String(hints.platform || '');
      var hinted = firstInt(hints.platformVersion);
      var iosVersion = major(/\b(?:iPhone|iPad|iPod)\b.*? OS (\d+)[_\d]* like Mac OS X/);
      var macWithTouch = /Macintosh/.test(ua) && (touchPoints || 0) > 1;
      var system;
      var type = 'Desktop';
      if (/\biPad\b/.test(ua) || macWithTouch) {
        system = iosVersion ? 'iPadOS ' + iosVersion : 'iPadOS';
        type = 'Tablet';
      } else if (/\b(?:iPhone|iPod)\b/.test(ua)) {
        system = iosVersion ? 'iOS ' + iosVersion : 'iOS';
        type = 'Phone';
      } else if (/\bAndroid\b/.test(ua)) {
        var android = platform === 'Android' && hinted ? String(hinted) : major(/\bAndroid (\d+)/);
        system = android ? 'Android ' + android : 'Android';
        var mobile = platform === 'Android' && typeof hints.mobile === 'boolean' ? hints.mobile : /\bMobile\b/.test(ua);
        type = mobile ? 'Phone' : 'Tablet';
      } else if (/\bCrOS\b/.test(ua)) {
        system = 'ChromeOS';
      } else if (/\bWindows\b/.test(ua)) {
        var nt = /Windows NT (\d+\.\d+)/.exec(ua);
        // Windows 11 still says NT 10.0: only the hints tell it from 10.
        var names = { '6.3': '8.1', '6.2': '8', '6.1': '7' };
        system = 'Windows';
        if (platform === 'Windows' && hinted) system += hinted >= 13 ? ' 11' : ' 10';
        else if (nt && names[nt[1]]) system += ' ' + names[nt[1]];
      } else if (/\bMac OS X\b|\bMacintosh\b/.test(ua)) {
        system = platform === 'macOS' && hinted ? 'macOS ' + hinted : 'macOS';
      } else if (/\bLinux\b|\bX11\b/.test(ua)) {
        system = 'Linux';
      } else {
        system = 'an unknown system';
      }

      // The model: the phone's name where the browser tells it (Chrome's
      // frozen user agent says "K"), then the cores and the memory when known.
      var model = '';
      if (/\bAndroid\b/.test(ua)) {
        model = platform === 'Android' && hints.model ? String(hints.model) : major(/\bAndroid [^;)]*; (?:[a-z]{2}[-_][A-Za-z]{2}; )?([^;)]+?)(?: Build\/[^;)]*)?[;)]/);
        if (model === 'K' || model === 'wv') model = '';
      } else if (/\biPhone\b/.test(ua)) {
        model = 'iPhone';
      } else if (type === 'Tablet') {
        model = 'iPad';
      }
      var parts = model ? [model] : [];
      if (cores > 0) parts.push(cores + '-core');
      if (memoryGB > 0) parts.push(memoryGB + ' GB');
      return { system: browser + ' on ' + system, type: type, model: parts.length ? parts.join(' ') : 'unknown' };
    },

    // The tab notices in the page's language: the game open in another tab
    // (this tab waits), and this tab's game taken over by another.
    tabTexts: function (language) {
      var l = String(language || '').toLowerCase();
      if (/^zh[-_](hant|tw|hk|mo)/.test(l)) {
        return { other: '遊戲已在另一個分頁中開啟。', lost: '遊戲已在另一個分頁中開啟，這個分頁不再儲存。', button: '在這裡玩' };
      }
      if (/^zh/.test(l)) {
        return { other: '游戏已在另一个标签页中打开。', lost: '游戏已在另一个标签页中打开，这个标签页不再保存。', button: '在这里玩' };
      }
      return { other: 'The game is open in another tab.',
               lost: 'The game is now open in another tab. This tab no longer saves.', button: 'Play here' };
    },
  },

  // ---- the page

  $ChessWeb__deps: ['$ChessWebLogic', '$FS'],
  $ChessWeb: {
    folder: '',       // the saved data's folder, also the IndexedDB database's name
    path: '',         // the store's file in it
    db: null,         // the open IndexedDB connection, or null
    journal: null,
    counter: 0,       // of the last write
    owner: false,     // this tab holds the saved data
    lost: false,      // another tab took it over
    leaseId: '',      // the local-storage lease's id of this tab, where there are no Web Locks
    hints: null,      // the browser's client hints, once it answered
    aside: '',        // where the damaged copies went when none could be used

    lockName: function () { return 'chess-store:' + ChessWeb.path; },
    localKey: function () { return 'chess:' + ChessWeb.path; },
    leaseKey: function () { return 'chess-owner:' + ChessWeb.path; },

    // The saved data for the folder: this tab takes it (waiting while
    // another tab has it), reads both copies, puts the winner in the folder
    // and then calls chess_web_mounted.
    open: function (folder, file) {
      var W = ChessWeb;
      W.folder = folder;
      W.path = folder + '/' + file;
      W.journal = ChessWebLogic.newJournal();
      Module.chessStorePath = W.path;
      W.askHints();
      W.own(function () {
        W.readCopies(function (copies) {
          W.choose(copies);
          Module.ccall('chess_web_mounted', null, [], []);
        });
      });
    },

    // ---- one tab at a time

    own: function (then) {
      var W = ChessWeb;
      var takeOver = false;
      try {
        takeOver = sessionStorage.getItem('chess:take-over') === '1';
        sessionStorage.removeItem('chess:take-over');
      } catch (e) { /* no session storage: no take-over carried across the reload */ }
      var started = false;
      var start = function () {
        if (started) return;
        started = true;
        W.owner = true;
        W.hideNotice();
        then();
      };
      if (navigator.locks && navigator.locks.request) W.ownByLock(takeOver, start);
      else W.ownByLease(takeOver, start);
    },

    // Web Locks: the lock is held as long as the page lives; a tab that
    // takes it over steals it, and this tab's request then fails.
    ownByLock: function (takeOver, start) {
      var W = ChessWeb;
      // A request that got the lock fails when another tab steals it.
      var request = function (options, onHeldElsewhere) {
        var granted = false;
        navigator.locks.request(W.lockName(), options, function (lock) {
          if (!lock) {
            onHeldElsewhere();
            return null;
          }
          granted = true;
          start();
          return new Promise(function () {});
        }).then(null, function () { if (granted) W.lose(); });
      };
      if (takeOver) {
        request({ steal: true });
        return;
      }
      request({ ifAvailable: true }, function () {
        // Held by another tab: wait for it to close, or take it over.
        var waiting = typeof AbortController === 'function' ? new AbortController() : null;
        request(waiting ? { signal: waiting.signal } : {});
        W.showNotice('other', function () {
          if (waiting) waiting.abort();
          request({ steal: true });
        });
      });
    },

    // Without Web Locks: a lease in local storage that its tab renews every
    // second; one not renewed for 5 s is free. Every write checks it first.
    ownByLease: function (takeOver, start) {
      var W = ChessWeb;
      W.leaseId = Math.random().toString(36).slice(2) + Date.now().toString(36);
      var holder = function () {
        try { return ChessWebLogic.leaseHolder(localStorage.getItem(W.leaseKey()), W.leaseId, Date.now(), 5000); }
        catch (e) { return 'mine'; }  // no local storage: nothing to share with another tab
      };
      var claim = function () {
        try { localStorage.setItem(W.leaseKey(), JSON.stringify({ id: W.leaseId, beat: Date.now() })); } catch (e) { /* see holder */ }
      };
      var begin = function () {
        claim();
        start();
        var beat = setInterval(function () {
          if (!W.owner) { clearInterval(beat); return; }
          if (holder() === 'other') W.lose();
          else claim();
        }, 1000);
        window.addEventListener('storage', function (e) {
          if (W.owner && e.key === W.leaseKey() && holder() === 'other') W.lose();
        });
        window.addEventListener('pagehide', function () {
          try { if (W.owner && holder() === 'mine') localStorage.removeItem(W.leaseKey()); } catch (e) { /* gone anyway */ }
        });
      };
      if (takeOver || holder() !== 'other') { begin(); return; }
      var poll = setInterval(function () {
        if (holder() !== 'other') { clearInterval(poll); begin(); }
      }, 1000);
      W.showNotice('other', function () { clearInterval(poll); begin(); });
    },

    // Whether this tab may write now (the lease is checked at every write).
    mayWrite: function () {
      var W = ChessWeb;
      if (!W.owner) return false;
      if (W.leaseId) {
        var text = null;
        try { text = localStorage.getItem(W.leaseKey()); } catch (e) { return true; }
        if (ChessWebLogic.leaseHolder(text, W.leaseId, Date.now(), 5000) === 'other') {
          W.lose();
          return false;
        }
      }
      return true;
    },

    // Another tab took the saved data over: this tab writes no more, stops
    // its frames and says so, with a button that takes the game back.
    lose: function () {
      var W = ChessWeb;
      if (!W.owner) return;
      W.owner = false;
      W.lost = true;
      console.warn('chess: the game was opened in another tab; this tab no longer saves');
      Module.ccall('chess_web_store_lost', null, [], []);
      W.showNotice('lost', function () {
        try { sessionStorage.setItem('chess:take-over', '1'); } catch (e) { /* the reload then waits its turn */ }
        location.reload();
      });
    },

    showNotice: function (kind, onButton) {
      var texts = ChessWebLogic.tabTexts(navigator.language);
      var box = document.getElementById('chess-tab-notice');
      if (!box) {
        box = document.createElement('div');
        box.id = 'chess-tab-notice';
        box.style.cssText = 'position:fixed;inset:0;z-index:10;display:flex;flex-direction:column;' +
          'align-items:center;justify-content:center;gap:24px;padding:32px;box-sizing:border-box;' +
          'background:#1F2430;color:#E6E8EE;font:18px/1.4 sans-serif;text-align:center;';
        document.body.appendChild(box);
      }
      box.textContent = '';
      var text = document.createElement('p');
      text.id = 'chess-tab-notice-text';
      text.style.margin = '0';
      text.textContent = texts[kind];
      var button = document.createElement('button');
      button.id = 'chess-take-over';
      button.textContent = texts.button;
      button.style.cssText = 'font:18px sans-serif;padding:12px 28px;border:0;border-radius:24px;' +
        'background:#E0B060;color:#1F2430;';
      button.addEventListener('click', function () { button.disabled = true; onButton(); });
      box.appendChild(text);
      box.appendChild(button);
      box.style.display = 'flex';
      Module.chessTabNotice = kind;
    },
    hideNotice: function () {
      var box = document.getElementById('chess-tab-notice');
      if (box) box.style.display = 'none';
      Module.chessTabNotice = '';
    },

    // ---- the copies

    openDb: function (then) {
      var W = ChessWeb;
      var request;
      try {
        // The database, its version and its object store are those of the
        // earlier builds' file-system mirror, so that their saves are read.
        request = indexedDB.open(W.folder, 21);
      } catch (e) {
        then(null, e);
        return;
      }
      request.onupgradeneeded = function () {
        var db = request.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) db.createObjectStore('FILE_DATA');
      };
      request.onsuccess = function () {
        var db = request.result;
        // A deletion of the database (or a newer version) waits for this
        // connection: it is let go, and the next write opens a new one.
        db.onversionchange = function () { db.close(); if (W.db === db) W.db = null; };
        db.onclose = function () { if (W.db === db) W.db = null; };
        W.db = db;
        then(db, null);
      };
      request.onerror = function () { then(null, request.error || 'cannot open the database'); };
    },
    dropDb: function () {
      var W = ChessWeb;
      if (W.db) { try { W.db.close(); } catch (e) { /* closing a closed connection */ } }
      W.db = null;
    },

    // Both copies as [{name, counter, stamp, bytes}], the local one first
    // (on a tie it holds the same save or a later one).
    readCopies: function (then) {
      var W = ChessWeb;
      var copies = [];
      var text = null;
      try { text = localStorage.getItem(W.localKey()); } catch (e) { console.warn('chess: no local storage: ' + e); }
      if (text !== null) {
        var copy = { name: 'local', counter: null, stamp: 0, bytes: null, text: text };
        try {
          var saved = JSON.parse(text);
          copy.counter = saved.counter;
          copy.stamp = saved.stamp;
          copy.bytes = ChessWebLogic.fromBase64(saved.data);
        } catch (e) { copy.bytes = null; }
        copies.push(copy);
      }
      W.openDb(function (db, error) {
        if (!db) {
          console.error('chess: cannot read the saved data from IndexedDB: ' + error);
          then(copies);
          return;
        }
        var done = false;
        var finish = function () { if (!done) { done = true; then(copies); } };
        try {
          var request = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(W.path);
          request.onsuccess = function () {
            var r = request.result;
            if (r) {
              var stamp = r.timestamp instanceof Date ? r.timestamp.getTime() : Number(r.timestamp) || 0;
              var bytes = null;
              try { bytes = r.contents ? new Uint8Array(r.contents) : null; } catch (e) { bytes = null; }
              copies.push({ name: 'idb', counter: r.counter, stamp: stamp, bytes: bytes, record: r });
            }
            finish();
          };
          request.onerror = function () {
            console.error('chess: cannot read the saved data from IndexedDB: ' + request.error);
            finish();
          };
        } catch (e) {
          console.error('chess: cannot read the saved data from IndexedDB: ' + e);
          finish();
        }
      });
    },

    // Checks each copy (the game opens it as a database and checks it),
    // writes the winner into the folder and keeps the damaged ones aside.
    choose: function (copies) {
      var W = ChessWeb;
      try { FS.mkdirTree(W.folder); } catch (e) { /* it exists */ }
      var probe = W.path + '.probe';
      copies.forEach(function (c) {
        c.valid = false;
        if (!c.bytes || !c.bytes.length) return;
        try {
          FS.writeFile(probe, c.bytes);
          c.valid = Module.ccall('chess_web_copy_opens', 'number', ['string'], [probe]) === 1;
        } catch (e) {
          c.valid = false;
        }
        try { FS.unlink(probe); } catch (e) { /* not written */ }
      });
      var pick = ChessWebLogic.pickCopy(copies);
      W.counter = pick.next;
      copies.forEach(function (c) {
        if (c.name === pick.winner) FS.writeFile(W.path, c.bytes);
      });
      var kept = pick.aside.map(function (name) {
        return W.keepAside(copies.filter(function (x) { return x.name === name; })[0]);
      });
      // Only when no copy could be used has the player lost anything to hear about.
      W.aside = pick.winner ? '' : kept.join(', ');
      Module.chessStoreCopy = pick.winner || '';
    },

    // A damaged copy leaves its place for <name>.damaged (one kept per
    // place: a later one replaces it), so that it never opens the game and
    // can still be looked at. Answers where it went, in words.
    keepAside: function (c) {
      var W = ChessWeb;
      if (c.name === 'local') {
        var key = W.localKey() + '.damaged';
        console.warn('chess: the copy of the saved data in local storage is damaged; it is kept as ' + key);
        try { localStorage.removeItem(W.localKey()); } catch (e) { /* nothing to remove */ }
        try { localStorage.setItem(key, c.text); } catch (e) { /* no room: let it go */ }
        return key + ' (local storage)';
      }
      var name = W.path + '.damaged';
      console.warn('chess: the copy of the saved data in IndexedDB is damaged; it is kept as ' + name);
      try {
        var store = W.db.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
        store.put(c.record, name);
        store.delete(W.path);
      } catch (e) {
        console.warn('chess: cannot keep the damaged copy aside: ' + e);
      }
      return name + ' (IndexedDB)';
    },

    // After each save of the store: both copies of its file, with the next
    // counter. Answers why the save is not kept ('' when nothing is known
    // to be wrong; the IndexedDB write ends later and reports through
    // chess_web_store_notice).
    write: function () {
      var W = ChessWeb;
      if (!W.mayWrite()) return W.lost ? 'the game is open in another tab' : 'the saved data is not open yet';
      var bytes;
      try { bytes = FS.readFile(W.path); } catch (e) { return 'the store file cannot be read: ' + e; }
      var counter = ++W.counter;
      W.writeLocal(bytes, counter);
      W.writeDb(bytes, counter);
      return W.journal.failing;
    },

    writeLocal: function (bytes, counter) {
      var W = ChessWeb;
      try {
        localStorage.setItem(W.localKey(), JSON.stringify({ counter: counter, stamp: Date.now(),
                                                            data: ChessWebLogic.toBase64(bytes) }));
      } catch (e) {
        try { localStorage.removeItem(W.localKey()); } catch (e2) { /* no local storage */ }
        console.warn('chess: no copy of the saved data in local storage: ' + e);
      }
    },

    writeDb: function (bytes, counter) {
      var W = ChessWeb;
      var ended = false;
      var end = function (error) {
        if (ended) return;
        ended = true;
        Module.chessSyncCount = (Module.chessSyncCount || 0) + 1;
        if (error) {
          console.error('chess: cannot write the saved data to IndexedDB: ' + error);
          W.dropDb();
        }
        var notice = ChessWebLogic.journalEnd(W.journal, counter, error ? String(error) : '');
        if (notice) Module.ccall('chess_web_store_notice', null, ['string'], [notice.failed || '']);
      };
      var put = function (db) {
        try {
          var tx = db.transaction(['FILE_DATA'], 'readwrite');
          tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: bytes, counter: counter }, W.path);
          tx.oncomplete = function () { end(''); };
          tx.onabort = function () { end(tx.error || 'the write was aborted'); };
        } catch (e) {
          end(e);
        }
      };
      if (ChessWebLogic.journalBegin(W.journal, counter)) W.dropDb();
      if (W.db) put(W.db);
      else W.openDb(function (db, error) { if (db) put(db); else end(error || 'cannot open the database'); });
    },

    // ---- the support screen

    askHints: function () {
      var data = navigator.userAgentData;
      if (!data) return;
      ChessWeb.hints = { platform: data.platform, mobile: data.mobile };
      if (typeof data.getHighEntropyValues !== 'function') return;
      data.getHighEntropyValues(['platformVersion', 'model']).then(function (v) {
        ChessWeb.hints = { platform: v.platform || data.platform, mobile: data.mobile,
                           platformVersion: v.platformVersion, model: v.model };
      }, function () { /* the low-entropy hints stay */ });
    },
  },

  chess_web_store_open__deps: ['$ChessWeb'],
  chess_web_store_open: function (folder, file) {
    ChessWeb.open(UTF8ToString(folder).replace(/\/+$/, '') || '/', UTF8ToString(file));
  },

  // '' (a null pointer) or why the save is not kept, in memory the caller frees.
  chess_web_store_write__deps: ['$ChessWeb', '$stringToNewUTF8'],
  chess_web_store_write: function () {
    var why = ChessWeb.write();
    return why ? stringToNewUTF8(why) : 0;
  },

  // Where the damaged copies of the saved data went when none could be used
  // (null when a copy opened the game or there was none), in memory the caller frees.
  chess_web_store_aside__deps: ['$ChessWeb', '$stringToNewUTF8'],
  chess_web_store_aside: function () {
    return ChessWeb.aside ? stringToNewUTF8(ChessWeb.aside) : 0;
  },

  // The canvas's WebGL context, made before SDL's GLES2 renderer asks the
  // canvas for one (the canvas then hands it the same context): its drawing
  // buffer is kept between frames, so that a frame draws again only the
  // rectangles that changed and a frame that changed nothing is not drawn
  // at all; opaque, with no depth or stencil buffer (the game's 2D drawing
  // uses neither). 1 when the context keeps its buffer.
  chess_web_prepare_canvas: function () {
    var canvas = Module.canvas;
    if (!canvas || typeof canvas.getContext !== 'function') return 0;
    try {
      var gl = canvas.getContext('webgl', { alpha: false, depth: false, stencil: false, antialias: false,
                                            preserveDrawingBuffer: true });
      var attributes = gl && gl.getContextAttributes();
      return attributes && attributes.preserveDrawingBuffer ? 1 : 0;
    } catch (e) {
      console.warn('chess: no WebGL context of our own: ' + e);
      return 0;
    }
  },

  chess_web_first_frame: function () {
    Module.chessReady = true;
    console.log('chess: first frame drawn');
    if (typeof Module.onChessReady === 'function') Module.onChessReady();
  },

  chess_web_install_page_hooks: function () {
    document.addEventListener('visibilitychange', function () {
      Module.ccall('chess_web_visibility', null, ['number'], [document.hidden ? 1 : 0]);
    });
    window.addEventListener('pagehide', function () { Module.ccall('chess_web_pagehide', null, [], []); });
    // A page brought back from the back-forward cache has had its quit
    // notice: start it afresh (the saved game is offered).
    window.addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });
    // No long-press menu on the canvas.
    if (Module.canvas) Module.canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    Module.chessRun = function (line) { return Module.ccall('chess_web_run_line', 'string', ['string'], [String(line)]); };
    Module.chessDump = function () { return Module.ccall('chess_web_dump', 'string', [], []); };
    Module.chessLocate = function (what) {
      return JSON.parse(Module.ccall('chess_web_locate', 'string', ['string'], [String(what)]));
    };
    Module.chessAnimating = function () { return Module.ccall('chess_web_animating', 'number', [], []) !== 0; };
  },

  // The page's language tag, in memory the caller frees.
  chess_web_language__deps: ['$stringToNewUTF8'],
  chess_web_language: function () {
    return stringToNewUTF8(String(navigator.language || ''));
  },

  chess_web_clipboard_write: function (text) {
    var value = UTF8ToString(text);
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      console.warn('chess: this browser cannot write the clipboard');
      return;
    }
    navigator.clipboard.writeText(value).then(null, function (e) { console.warn('chess: clipboard write refused: ' + e); });
  },

  // Answers through chess_web_clipboard_read(id, text, refused).
  chess_web_clipboard_ask: function (id) {
    var answer = function (text, refused) {
      Module.ccall('chess_web_clipboard_read', null, ['number', 'string', 'number'], [id, text, refused]);
    };
    if (!navigator.clipboard || !navigator.clipboard.readText) {
      answer('', 1);
      return;
    }
    navigator.clipboard.readText().then(function (text) { answer(text || '', 0); }, function () { answer('', 1); });
  },

  // "system\ntype\nmodel" for the support screen, in memory the caller frees.
  chess_web_system_info__deps: ['$ChessWeb', '$ChessWebLogic', '$stringToNewUTF8'],
  chess_web_system_info: function () {
    var d = ChessWebLogic.describeBrowser(navigator.userAgent, ChessWeb.hints, navigator.maxTouchPoints,
                                          navigator.hardwareConcurrency, navigator.deviceMemory);
    return stringToNewUTF8(d.system + '\n' + d.type + '\n' + d.model);
  },
};

(typeof addToLibrary === 'function' ? addToLibrary : function (lib) { mergeInto(LibraryManager.library, lib); })(ChessWebLibrary);
