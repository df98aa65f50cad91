#!/usr/bin/env python3
"""Opens one page in headless Chromium and prints what the page reports.

Serves the web build's site folder and this test folder on 127.0.0.1 (a
free port), starts Chromium on the page, and waits until the page POSTs its
report to /report (or the time runs out). Prints the report and exits 0 when
its last line matches --pass, 1 otherwise. Stops Chromium and the server.
"""
import argparse
import http.server
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

TYPES = {
    '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.json': 'application/json', '.png': 'image/png', '.mp3': 'audio/mpeg',
    '.wav': 'audio/wav', '.css': 'text/css', '.webmanifest': 'application/manifest+json',
}


def find_chromium():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    return None


def make_handler(roots, done):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            path = self.path.split('?', 1)[0].lstrip('/') or 'index.html'
            if '..' in path.split('/'):
                self.send_error(403)
                return
            for root in roots:
                full = os.path.join(root, path)
                if os.path.isfile(full):
                    with open(full, 'rb') as f:
                        body = f.read()
                    self.send_response(200)
                    ext = os.path.splitext(full)[1]
                    self.send_header('Content-Type', TYPES.get(ext, 'application/octet-stream'))
                    self.send_header('Content-Length', str(len(body)))
                    self.send_header('Cache-Control', 'no-store')
                    self.end_headers()
                    self.wfile.write(body)
                    return
            self.send_error(404)

        def do_POST(self):
            length = int(self.headers.get('Content-Length', '0'))
            body = self.rfile.read(length).decode('utf-8', 'replace')
            self.send_response(204)
            self.end_headers()
            if self.path.startswith('/report'):
                done['report'] = body
                done['event'].set()

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True, help='the web build\'s site folder')
    parser.add_argument('--root', action='append', default=[], help='more folders to serve first')
    parser.add_argument('--page', required=True, help='path and query of the page to open')
    parser.add_argument('--window', default='1366,768')
    parser.add_argument('--timeout', type=float, default=120)
    parser.add_argument('--pass', dest='passing', required=True,
                        help='regular expression the report\'s last line must match')
    args = parser.parse_args()

    chromium = find_chromium()
    if not chromium:
        print('no chromium on this machine (scripts/setup.sh installs it)')
        return 1
    done = {'event': threading.Event(), 'report': None}
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                             make_handler(args.root + [args.site], done))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = 'http://127.0.0.1:%d/%s' % (server.server_address[1], args.page.lstrip('/'))
    profile = tempfile.mkdtemp(prefix='tellarune_chromium_')
    command = [chromium, '--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
               '--no-sandbox', '--no-first-run', '--no-default-browser-check',
               '--autoplay-policy=no-user-gesture-required', '--user-data-dir=' + profile,
               '--window-size=' + args.window, url]
    browser = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        finished = done['event'].wait(args.timeout)
    finally:
        try:
            os.killpg(browser.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(browser.pid, signal.SIGKILL)
            browser.wait()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    if not finished:
        print('no report from %s within %g s' % (url, args.timeout))
        return 1
    report = done['report'].rstrip('\n')
    print(report)
    last = report.split('\n')[-1] if report else ''
    return 0 if re.search(args.passing, last) else 1


if __name__ == '__main__':
    sys.exit(main())
