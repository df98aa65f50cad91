// The local server: the MIME types the browser insists on, gzip, and no
// file outside the served folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { gunzipSync } from 'node:zlib';
import { startServer } from './harness.mjs';

let root, outside, server;

before(async () => {
  const base = mkdtempSync(path.join(os.tmpdir(), 'tellarune-server-'));
  root = path.join(base, 'site');
  outside = path.join(base, 'secret.txt');
  mkdirSync(path.join(root, 'assets', 'iphone'), { recursive: true });
  writeFileSync(outside, 'not for the web');
  writeFileSync(path.join(root, 'index.html'), '<!doctype html><title>t</title>');
  writeFileSync(path.join(root, 'tellarune.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(path.join(root, 'tellarune.js'), 'var a = 1;\n'.repeat(200));
  writeFileSync(path.join(root, 'manifest.webmanifest'), '{}');
  writeFileSync(path.join(root, 'assets', 'iphone', 'balance.plist'), '<plist/>');
  writeFileSync(path.join(root, '.hidden'), 'dot file');
  symlinkSync(outside, path.join(root, 'link.txt'));
  server = await startServer(root);
});

after(async () => {
  await server?.stop();
  rmSync(path.dirname(root), { recursive: true, force: true });
});

// A raw request (fetch would normalise the paths the test means to send).
function get(rawPath, { method = 'GET', headers = {} } = {}) {
  const url = new URL(server.url);
  return new Promise((resolve, reject) => {
    const req = request({ host: url.hostname, port: url.port, path: rawPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('files are served with the types the page needs', async () => {
  const cases = [
    ['/', 'text/html; charset=utf-8'],
    ['/tellarune.wasm', 'application/wasm'],
    ['/tellarune.js', 'text/javascript; charset=utf-8'],
    ['/manifest.webmanifest', 'application/manifest+json'],
    ['/assets/iphone/balance.plist', 'application/xml'],
  ];
  for (const [p, type] of cases) {
    const res = await get(p);
    assert.equal(res.status, 200, p);
    assert.equal(res.headers['content-type'], type, p);
    assert.equal(res.headers['cache-control'], 'no-cache', p);
  }
});

test('gzip when asked for it, the same bytes unpacked', async () => {
  const plain = await get('/tellarune.js');
  const packed = await get('/tellarune.js', { headers: { 'accept-encoding': 'gzip, br' } });
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.ok(packed.body.length < plain.body.length / 4);
  assert.deepEqual(gunzipSync(packed.body), plain.body);
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.equal(Number(plain.headers['content-length']), plain.body.length);
});

test('nothing outside the folder, no dot files, only GET and HEAD', async () => {
  for (const p of ['/../secret.txt', '/%2e%2e/secret.txt', '/assets/..%2f..%2fsecret.txt', '/.hidden', '/link.txt', '/%00', '/%zz', '/missing.png']) {
    const res = await get(p);
    assert.equal(res.status, 404, p);
    assert.ok(!res.body.toString().includes('not for the web'), p);
  }
  assert.equal((await get('/index.html', { method: 'POST' })).status, 405);
  const head = await get('/tellarune.wasm', { method: 'HEAD' });
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(head.headers['content-length'], '8');
});
