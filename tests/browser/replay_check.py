#!/usr/bin/env python3
"""The same replay on the headless backend and in the browser.

Records a session the bot plays on the native program's headless backend
(with a report line per frame), plays the recording in the web build in
headless Chromium, and checks that every frame's score, best score and
picture digest, and the ending's score, state and picture, are the same.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def frame_lines(text):
    return [line for line in text.split('\n') if line.startswith('frame ')]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--native', required=True, help='the native tellarune program')
    parser.add_argument('--site', required=True)
    parser.add_argument('--frames', type=int, default=2400)
    parser.add_argument('--seed', type=int, default=7)
    parser.add_argument('--timeout', type=float, default=240)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix='tellarune_web_replay_')
    try:
        replay = os.path.join(work, 'run.replay')
        native = subprocess.run(
            [args.native, '--headless', '--autoplay', '--report', '--seed', str(args.seed),
             '--frames', str(args.frames), '--record', replay, '--data-dir',
             os.path.join(work, 'store')],
            capture_output=True, text=True, timeout=args.timeout)
        if native.returncode != 0:
            print('the native recording failed (%d): %s' % (native.returncode, native.stderr))
            return 1
        want = frame_lines(native.stdout)
        browser = subprocess.run(
            [sys.executable, os.path.join(HERE, 'browser_run.py'), '--site', args.site,
             '--root', work, '--root', HERE, '--page', 'replay_check.html?replay=run.replay',
             '--timeout', str(args.timeout), '--pass', '.'],
            capture_output=True, text=True, timeout=args.timeout + 30)
        report = browser.stdout
        got = frame_lines(report)
        endings = [line for line in report.split('\n') if line.startswith('replay:')]
        print('native: %d frames; browser: %d frames' % (len(want), len(got)))
        for line in endings:
            print('browser ' + line)
        if browser.returncode != 0:
            print(report[-2000:])
            return 1
        for i, (a, b) in enumerate(zip(want, got)):
            if a != b:
                print('first difference at report line %d:\n  native:  %s\n  browser: %s' %
                      (i + 1, a, b))
                return 1
        if len(got) != len(want):
            print('the browser reported %d frames, the native program %d' % (len(got), len(want)))
            return 1
        if not endings or not re.search(r': as recorded$', endings[0]):
            print('the browser\'s ending is not the recorded one')
            return 1
        print('same %d frames and the same ending' % len(want))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
