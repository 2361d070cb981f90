#!/usr/bin/env python3
"""Serves the built site on 127.0.0.1: on --port with the two headers that
make the page cross-origin isolated (the engine's shared input ring needs
them), and on --plain-port, when given, without them (the page then runs the
other engine build). Port 0 picks a free one; the chosen ports are printed."""
import argparse
import functools
import http.server
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    isolated = True
    quiet = False
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.js': 'text/javascript', '.wasm': 'application/wasm',
                      '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml'}

    def end_headers(self):
        if self.isolated:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


def server(root, port, isolated, quiet):
    handler = type('H', (Handler,), {'isolated': isolated, 'quiet': quiet})
    return http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(handler, directory=root))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('root')
    ap.add_argument('--port', type=int, default=8000)
    ap.add_argument('--plain-port', type=int)
    ap.add_argument('--quiet', action='store_true', help='no request log')
    args = ap.parse_args()
    servers = [(server(args.root, args.port, True, args.quiet), 'with the isolation headers')]
    if args.plain_port is not None:
        servers.append((server(args.root, args.plain_port, False, args.quiet), 'without them'))
    for s, what in servers:
        print(f'http://127.0.0.1:{s.server_address[1]}/ {what}', flush=True)
    for s, _ in servers[1:]:
        threading.Thread(target=s.serve_forever, daemon=True).start()
    try:
        servers[0][0].serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
