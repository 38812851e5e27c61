// A plain static file server for the browser tests: the files of a folder under
// a path prefix ('/' or '/some/path/'), with the content types a static host
// sends and no other header (no cross-origin isolation, as most hosts);
// `inject` is text put right after <head> in every HTML file (a test's hook).
// stop() closes every open connection too, so the next request fails at once
// the way it does when a host goes away.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.css': 'text/css',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
};

function startStaticServer(dir, { prefix = '/', port = 0, inject = '' } = {}) {
  if (!prefix.startsWith('/') || !prefix.endsWith('/')) throw new Error('the prefix must start and end with /: ' + prefix);
  const root = path.resolve(dir);
  const sockets = new Set();
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    requests.push(url.pathname);
    const send = (status, body, headers = {}) => {
      res.writeHead(status, headers);
      res.end(body);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'method not allowed');
    if (url.pathname + '/' === prefix) return send(301, '', { Location: prefix });
    if (!url.pathname.startsWith(prefix)) return send(404, 'not found');
    let rel = decodeURIComponent(url.pathname.slice(prefix.length));
    if (rel === '' || rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(root, rel);
    if (file !== root && !file.startsWith(root + path.sep)) return send(404, 'not found');
    fs.readFile(file, (err, data) => {
      if (err) return send(404, 'not found');
      if (inject && path.extname(file) === '.html') data = Buffer.from(String(data).replace(/<head>/i, (h) => h + inject));
      send(200, req.method === 'HEAD' ? '' : data, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': data.length,
        // What most static hosts send; the service worker decides what is kept.
        'Cache-Control': 'no-cache',
      });
    });
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const base = `http://127.0.0.1:${server.address().port}`;
      let stopped = false;
      resolve({
        port: server.address().port, origin: base, url: base + prefix, prefix, requests,
        stop: () => new Promise((done) => {
          if (stopped) return done();
          stopped = true;
          server.close(() => done());
          for (const s of sockets) s.destroy();
        }),
      });
    });
  });
}

module.exports = { startStaticServer };
