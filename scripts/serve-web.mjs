// A plain static file server for the web build, on this machine only
// (127.0.0.1). Serves the files under one folder, GET and HEAD, nothing
// else: no listings, no paths outside the folder (also none through a
// link that leads out of it), no special headers.
//
//   node scripts/serve-web.mjs [FOLDER] [PORT]    (default build/web, 8080; PORT 0: any free one)
//
// Prints the address it serves on. Also imported by the browser tests.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

// Resolves with { server, url } once it listens.
export function Serve(folder, port = 0) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    const fail = (status, text) => {
      response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end(request.method === 'HEAD' ? undefined : `${text}\n`);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') return fail(405, 'Method Not Allowed');
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      return fail(400, 'Bad Request');
    }
    if (name.includes('\0')) return fail(400, 'Bad Request');
    if (name.endsWith('/')) name += 'index.html';
    let file;
    try {
      file = fs.realpathSync(path.join(root, path.normalize(name)));
    } catch {
      return fail(404, 'Not Found');
    }
    if (file !== root && !file.startsWith(root + path.sep)) return fail(404, 'Not Found');
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      return fail(404, 'Not Found');
    }
    if (!stat.isFile()) return fail(404, 'Not Found');
    response.writeHead(200, {
      'Content-Type': Types[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') return response.end();
    fs.createReadStream(file).on('error', () => response.destroy()).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === fs.realpathSync(process.argv[1])) {
  const folder = process.argv[2] ?? 'build/web';
  const port = Number(process.argv[3] ?? 8080);
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    console.error(`serve-web: ${folder}/index.html does not exist: build the web version first (bash scripts/build-web.sh)`);
    process.exit(1);
  }
  Serve(folder, port).then(({ url }) => {
    console.log(`The game is served on ${url} (this machine only). Open it in a browser; Ctrl+C ends the server.`);
  }, (error) => {
    console.error(`serve-web: cannot listen on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
}
