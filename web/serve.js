#!/usr/bin/env node
// A static server for the browser build's folder, with the headers the page needs to be cross-origin
// isolated (its threads share memory). Any static server that sends these two headers will do; the
// page's service worker adds them itself after the first visit.
//
//   node web/serve.js [FOLDER] [--host 127.0.0.1] [--port 8080]
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.json': 'application/json',
};

// Serves `root` on host:port; resolves with the server once it listens (port 0 picks a free one).
// `isolation: false` leaves the isolation headers out, as a plain static host would.
function startServer(root, host, port, { isolation = true } = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const headers = isolation ? {
      'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin', 'Cache-Control': 'no-cache',
    } : { 'Cache-Control': 'no-cache' };
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400, headers).end('bad address');
      return;
    }
    if (name === '/') name = '/tumbo.html';
    const file = path.resolve(base, '.' + name);
    // Nothing outside the folder, whatever the address says.
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403, headers).end('outside the site');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, headers).end('not found');
        return;
      }
      headers['Content-Type'] = TYPES[path.extname(file)] || 'application/octet-stream';
      headers['Content-Length'] = st.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { startServer };

if (require.main === module) {
  const args = process.argv.slice(2);
  let root = path.join(__dirname, '..', 'build', 'web', 'site'), host = '127.0.0.1', port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else root = args[i];
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('serve.js: --port must be a whole number from 0 to 65535');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, 'tumbo.html'))) {
    console.error(`serve.js: ${root} has no tumbo.html (build it: cmake --build --preset web)`);
    process.exit(2);
  }
  startServer(root, host, port).then((server) => {
    const a = server.address();
    console.log(`Serving ${root} on http://${a.address}:${a.port}/ (Ctrl-C ends)`);
  }, (err) => {
    console.error(`serve.js: cannot listen on ${host}:${port}: ${err.message}`);
    process.exit(1);
  });
}
