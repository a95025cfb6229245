#!/usr/bin/env node
// Serves the browser build (build/web) over HTTP on the loopback, as any static web host would:
// each file with its MIME type (.wasm as application/wasm, which streaming compilation needs),
// gzip-compressed when the browser accepts it (compressed once per file version and kept), and
// nothing outside the folder. No special headers are needed by the page.
//
//   scripts/web-serve.mjs [DIR] [--host HOST] [--port PORT]     (default build/web 127.0.0.1 8080)
//
// The browser tests and the measurements start it in-process through serve().
import { createServer } from 'node:http';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};
// Already compressed or too small to gain: sent as they are.
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.json', '.wasm', '.data', '.svg',
                              '.txt']);

// Resolves a request's path inside `root`, or null when it names something outside it (`..`,
// an encoded slash, a hidden file) or cannot be decoded.
export function resolveInside(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const parts = decoded.split('/').filter((p) => p !== '');
  if (parts.some((p) => p === '..' || p.startsWith('.'))) return null;
  const file = path.join(root, ...parts);
  const rel = path.relative(root, file);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  return file;
}

export async function serve({ root = 'build/web', host = '127.0.0.1', port = 8080, log = null } = {}) {
  root = path.resolve(root);
  const packed = new Map(); // file -> { key, body } gzip bodies by file version
  let sentBytes = 0;

  async function gzipOf(file, stat) {
    const key = `${stat.size}:${stat.mtimeMs}`;
    const hit = packed.get(file);
    if (hit && hit.key === key) return hit.body;
    const raw = await fs.readFile(file);
    const body = await new Promise((resolve, reject) =>
      zlib.gzip(raw, { level: 9 }, (err, out) => (err ? reject(err) : resolve(out))));
    packed.set(file, { key, body });
    return body;
  }

  async function answer(req, res) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' });
      return res.end('only GET and HEAD\n');
    }
    const url = new URL(req.url, 'http://localhost');
    let file = resolveInside(root, url.pathname);
    if (!file) {
      res.writeHead(400, { 'Content-Type': 'text/plain' });
      return res.end('bad path\n');
    }
    let stat = await fs.stat(file).catch(() => null);
    if (stat && stat.isDirectory()) {
      file = path.join(file, 'index.html');
      stat = await fs.stat(file).catch(() => null);
    }
    if (!stat || !stat.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      return res.end('not found\n');
    }
    const ext = path.extname(file).toLowerCase();
    const headers = {
      'Content-Type': MIME_TYPES[ext] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    let body;
    if (COMPRESSIBLE.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      body = await gzipOf(file, stat);
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    } else {
      body = await fs.readFile(file);
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    sentBytes += body.length;
    res.end(body);
  }

  // every byte written to the browser, headers included, over every connection
  let closedBytes = 0;
  const sockets = new Set();
  const server = createServer((req, res) => {
    answer(req, res).catch((err) => {
      if (log) log(`web-serve: ${req.url}: ${err.message}`);
      if (!res.headersSent) res.writeHead(500, { 'Content-Type': 'text/plain' });
      res.end('server error\n');
    });
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  // compressed before the first visit, as a static host keeps its .gz files: the first player
  // then waits for no compression (a new file version is compressed at its first request)
  for (const entry of await fs.readdir(root, { withFileTypes: true }).catch(() => [])) {
    const file = path.join(root, entry.name);
    if (entry.isFile() && COMPRESSIBLE.has(path.extname(entry.name)))
      await gzipOf(file, await fs.stat(file));
  }
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const bound = server.address();
  const shownHost = bound.family === 'IPv6' ? `[${bound.address}]` : bound.address;
  return {
    url: `http://${shownHost}:${bound.port}/`,
    port: bound.port,
    sentBytes: () => sentBytes, // response bodies, as sent (compressed)
    transferredBytes: () => [...sockets].reduce((sum, s) => sum + s.bytesWritten, closedBytes),
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(() => resolve());
    }),
  };
}

function usage(reason) {
  process.stderr.write(`web-serve: ${reason}\n` +
    'usage: scripts/web-serve.mjs [DIR] [--host HOST] [--port PORT]\n');
  process.exit(2);
}

async function main(argv) {
  const options = { root: 'build/web', host: '127.0.0.1', port: 8080 };
  let rootGiven = false;
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--host' || a === '--port') {
      const v = argv[++i];
      if (v === undefined) usage(`${a} needs a value`);
      if (a === '--host') options.host = v;
      else {
        if (!/^\d+$/.test(v) || Number(v) > 65535) usage(`--port: "${v}" is not a port (0 to 65535)`);
        options.port = Number(v);
      }
    } else if (a === '--help' || a === '-h') {
      process.stdout.write('usage: scripts/web-serve.mjs [DIR] [--host HOST] [--port PORT]\n');
      return;
    } else if (a.startsWith('-')) {
      usage(`unknown flag ${a}`);
    } else if (rootGiven) {
      usage(`one folder only, got "${options.root}" and "${a}"`);
    } else {
      options.root = a;
      rootGiven = true;
    }
  }
  const index = path.join(options.root, 'index.html');
  if (!(await fs.stat(index).catch(() => null))) {
    process.stderr.write(`web-serve: ${index} does not exist: build the page first (make web)\n`);
    process.exit(1);
  }
  let server;
  try {
    server = await serve({ ...options, log: (l) => process.stderr.write(l + '\n') });
  } catch (err) {
    process.stderr.write(`web-serve: cannot listen on ${options.host}:${options.port}: ${err.message}\n`);
    process.exit(1);
  }
  process.stdout.write(`Serving ${options.root} on ${server.url}  (Ctrl+C stops)\n`);
  const stop = () => server.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url))
  main(process.argv.slice(2));
