#!/usr/bin/env python3
"""The house advert's file server for tests, on 127.0.0.1 only.

Usage: house_ad_server.py CERT KEY LOGO LOG

Serves HTTPS with CERT and KEY, and a plain-HTTP twin that a redirect may
point to. Prints "HTTPS_PORT HTTP_PORT" on one line once both listen, appends
every request it gets to LOG ("https /ok/ad_logo.png"), and runs until it is
terminated. The first part of a path picks how it answers:

  ok         the logo file and "Tile Party_com.keyrain.party"
  newline    as ok, the text ending in a line break
  nounder    as ok, the text without "_"
  nologo     404 for the logo (the text as ok)
  slow       as ok, each body sent in pieces with pauses
  stall      the status and headers, then nothing
  big        1 MiB with its length announced
  bigstream  1 MiB with no length announced
  redirect   302 to the same file under ok on the plain-HTTP twin
"""
import http.server
import os
import signal
import ssl
import sys
import threading
import time

CERT, KEY, LOGO, LOG = sys.argv[1:5]
with open(LOGO, "rb") as f:
    LOGO_BYTES = f.read()
TEXT = b"Tile Party_com.keyrain.party"
BIG = b"x" * (1 << 20)
log_lock = threading.Lock()
stop = threading.Event()
plain_port = 0


def note(kind, path):
    with log_lock, open(LOG, "a") as f:
        f.write(f"{kind} {path}\n")


class Handler(http.server.BaseHTTPRequestHandler):
    kind = "https"

    def log_message(self, *args):
        pass

    def send_body(self, body, status=200, length=True, pieces=1, pause=0.0):
        self.send_response(status)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        step = max(1, len(body) // pieces)
        for at in range(0, len(body), step):
            self.wfile.write(body[at:at + step])
            self.wfile.flush()
            if pause:
                time.sleep(pause)

    def do_GET(self):
        note(self.kind, self.path)
        parts = self.path.strip("/").split("/")
        mode, name = (parts + [""])[:2]
        file = LOGO_BYTES if name == "ad_logo.png" else None
        text = {"newline": TEXT + b"\n", "nounder": b"Tile Party"}.get(mode, TEXT)
        body = file if file is not None else text
        if name not in ("ad_logo.png", "ad_content.txt"):
            self.send_body(b"not here", status=404)
        elif mode in ("ok", "newline", "nounder"):
            self.send_body(body)
        elif mode == "nologo":
            self.send_body(b"no logo", status=404) if file is not None else self.send_body(body)
        elif mode == "slow":
            self.send_body(body, pieces=4, pause=0.15)
        elif mode == "stall":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.flush()
            stop.wait(30)
        elif mode == "big":
            self.send_body(BIG)
        elif mode == "bigstream":
            self.send_body(BIG, length=False, pieces=64)
        elif mode == "redirect" and self.kind == "https":
            self.send_response(302)
            self.send_header("Location", f"http://127.0.0.1:{plain_port}/ok/{name}")
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_body(b"unknown", status=404)


class PlainHandler(Handler):
    kind = "http"


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up early (a size cap, a time-out) are the point


def main():
    global plain_port
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(CERT, KEY)
    secure = Server(("127.0.0.1", 0), Handler)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    plain = Server(("127.0.0.1", 0), PlainHandler)
    plain_port = plain.server_address[1]
    for server in (secure, plain):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(secure.server_address[1], plain_port, flush=True)
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    parent = os.getppid()
    # A test that dies without stopping the server leaves no server behind.
    while not stop.wait(0.2) and os.getppid() == parent:
        pass


main()
