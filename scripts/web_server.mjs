#!/usr/bin/env node
// A small static file server for the web build, on the loopback address only.
//
//   node scripts/web_server.mjs --root DIR [--port N] [--host 127.0.0.1]
//
// It serves GET and HEAD from DIR with the MIME types the page needs
// (application/wasm above all, which the browser's streaming compiler
// insists on), gzip when the browser accepts it, and no-cache headers so that
// a rebuilt game is picked up at the next load while the service worker keeps
// the copy for offline visits. --port 0 takes a free port. Once listening it
// prints one line, "serving DIR at http://HOST:PORT/", which the browser test
// and the budget script wait for.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { pipeline } from 'node:stream';
import zlib from 'node:zlib';

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.mp3': 'audio/mpeg',
  '.wav': 'audio/wav',
  '.plist': 'application/xml',
  '.xml': 'application/xml',
  '.fnt': 'text/plain; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.replay': 'text/plain; charset=utf-8',
  '.stamp': 'text/plain; charset=utf-8',
};
// Already compressed formats gain nothing from gzip.
const STORED = new Set(['.png', '.mp3', '.ico']);

function parseArgs(argv) {
  const options = { root: '', port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`${name} needs a value`);
    if (name === '--root') options.root = value;
    else if (name === '--port') options.port = Number(value);
    else if (name === '--host') options.host = value;
    else throw new Error(`unknown option ${name}`);
  }
  if (!options.root) throw new Error('--root DIR is needed');
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
    throw new Error('--port must be a number from 0 to 65535');
  }
  return options;
}

// The file a URL path names under root, or null when the path leaves root,
// is malformed or names a dot file.
export function resolveUnder(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const parts = decoded.split('/').filter((p) => p.length > 0);
  if (parts.some((p) => p === '..' || p.startsWith('.') || p.includes('\\'))) return null;
  const file = path.join(root, ...parts);
  const relative = path.relative(root, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return null;
  return file;
}

export function mimeType(file) {
  return MIME[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

function acceptsGzip(request) {
  return /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
}

function fail(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(`${text}\n`);
}

async function serve(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.setHeader('Allow', 'GET, HEAD');
    return fail(response, 405, 'method not allowed');
  }
  const url = new URL(request.url, 'http://localhost');
  let file = resolveUnder(root, url.pathname);
  if (file === null) return fail(response, 404, 'not found');
  let stat;
  try {
    stat = await fs.stat(file);
    if (stat.isDirectory()) {
      file = path.join(file, 'index.html');
      stat = await fs.stat(file);
    }
  } catch {
    return fail(response, 404, 'not found');
  }
  if (!stat.isFile()) return fail(response, 404, 'not found');
  // The resolved file must still lie under root once links are followed.
  const real = await fs.realpath(file);
  const realRoot = await fs.realpath(root);
  if (path.relative(realRoot, real).startsWith('..')) return fail(response, 404, 'not found');

  const extension = path.extname(file).toLowerCase();
  const gzip = acceptsGzip(request) && !STORED.has(extension);
  const headers = {
    'Content-Type': mimeType(file),
    'Cache-Control': 'no-cache',
    'Last-Modified': stat.mtime.toUTCString(),
    'X-Content-Type-Options': 'nosniff',
    Vary: 'Accept-Encoding',
  };
  const since = request.headers['if-modified-since'];
  if (since && Math.floor(stat.mtimeMs / 1000) <= Math.floor(Date.parse(since) / 1000)) {
    response.writeHead(304, headers);
    return response.end();
  }
  if (gzip) headers['Content-Encoding'] = 'gzip';
  else headers['Content-Length'] = stat.size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') return response.end();
  const source = createReadStream(file);
  const done = (error) => {
    if (error) response.destroy(error);
  };
  if (gzip) pipeline(source, zlib.createGzip({ level: 6 }), response, done);
  else pipeline(source, response, done);
}

function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (error) {
    console.error(`web_server: ${error.message}`);
    process.exit(2);
  }
  const root = path.resolve(options.root);
  const server = createServer((request, response) => {
    serve(root, request, response).catch((error) => {
      if (!response.headersSent) fail(response, 500, 'server error');
      console.error(`web_server: ${request.url}: ${error.message}`);
    });
  });
  server.on('error', (error) => {
    console.error(`web_server: ${error.message}`);
    process.exit(1);
  });
  server.listen(options.port, options.host, () => {
    const { port } = server.address();
    console.log(`serving ${root} at http://${options.host}:${port}/`);
  });
  const stop = () => server.close(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (import.meta.url === `file://${process.argv[1]}` || process.argv[1]?.endsWith('web_server.mjs')) {
  main();
}
