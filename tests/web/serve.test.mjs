// scripts/web-serve.mjs as a static host: MIME types, gzip, and nothing outside its folder.
import { after, before, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { serve } from '../../scripts/web-serve.mjs';

let top, server;
const wasm = Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...Array(4000).fill(7)]);

before(async () => {
  top = mkdtempSync(path.join(tmpdir(), 'garrison-serve-'));
  mkdirSync(path.join(top, 'site', 'shots'), { recursive: true });
  writeFileSync(path.join(top, 'site', 'index.html'), '<!doctype html><title>t</title>');
  writeFileSync(path.join(top, 'site', 'garrison.wasm'), wasm);
  writeFileSync(path.join(top, 'site', 'shots', 'a.png'), 'png');
  writeFileSync(path.join(top, 'site', '.hidden'), 'hidden');
  writeFileSync(path.join(top, 'secret.txt'), 'secret');
  server = await serve({ root: path.join(top, 'site'), port: 0 });
});

after(async () => {
  await server.close();
  rmSync(top, { recursive: true, force: true });
});

function get(urlPath, { method = 'GET', gzip = false } = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: server.port, path: urlPath, method,
                          headers: gzip ? { 'Accept-Encoding': 'gzip, br' } : {} }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

it('sends each file with its type, compressed when the browser accepts it', async () => {
  const plain = await get('/garrison.wasm');
  assert.equal(plain.status, 200);
  assert.equal(plain.headers['content-type'], 'application/wasm');
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.deepEqual(plain.body, wasm);

  const packed = await get('/garrison.wasm', { gzip: true });
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.ok(packed.body.length < wasm.length / 4, `gzip sent ${packed.body.length} bytes`);
  assert.deepEqual(zlib.gunzipSync(packed.body), wasm);

  const page = await get('/');
  assert.equal(page.status, 200);
  assert.match(page.headers['content-type'], /^text\/html/);
  assert.equal((await get('/shots/a.png', { gzip: true })).headers['content-encoding'], undefined, 'a PNG is sent as it is');

  const head = await get('/garrison.wasm', { method: 'HEAD' });
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal((await get('/garrison.wasm', { method: 'POST' })).status, 405);
  assert.equal((await get('/missing.js')).status, 404);
});

it('serves nothing outside its folder', async () => {
  for (const urlPath of ['/../secret.txt', '/%2e%2e/secret.txt', '/shots/..%2f..%2fsecret.txt',
                         '/..%5csecret.txt', '/.hidden', '/%00', '/%E0%A4%A']) {
    const res = await get(urlPath);
    assert.notEqual(res.status, 200, `${urlPath} answered 200`);
    assert.ok(!res.body.toString().includes('secret') && !res.body.toString().includes('hidden'),
              `${urlPath} gave away ${res.body}`);
  }
});
