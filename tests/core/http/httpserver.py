#!/usr/bin/env python3
"""Loopback HTTP(S) server for the transport tests; every reply is described by its query.

  status=N             reply status (default 200)
  header=Name:Value    a reply header, sent exactly as written (repeatable)
  body=TEXT            reply body as UTF-8; bodyhex=HEX raw bytes; size=N N pattern bytes
  echo=1               reply body: JSON of the request (request line, headers in order, body)
  stall=MS             wait before answering
  cut=N                announce the whole body but send only N bytes, then close
  nolength=1           no Content-Length: the body ends when the connection closes
  saverequest=PATH     store the JSON of echo=1 in PATH (for requests whose reply is dropped)
  hangup=PATH          add a line to PATH, then close the connection without any answer

Prints "PORT <n>" once listening on 127.0.0.1. --cert/--key serve TLS.
"""
import argparse
import base64
import json
import ssl
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer()

    def do_POST(self):
        self.answer()

    def answer(self):
        length = int(self.headers.get("Content-Length", "0"))
        request_body = self.rfile.read(length) if length > 0 else b""
        query = parse_qs(urlsplit(self.path).query, keep_blank_values=True)

        def one(name, default=None):
            return query.get(name, [default])[0]

        echo = json.dumps({
            "requestline": self.requestline,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": base64.b64encode(request_body).decode(),
        }).encode()
        if one("saverequest"):
            with open(one("saverequest"), "wb") as f:
                f.write(echo)
        if one("hangup"):
            with open(one("hangup"), "a") as f:
                f.write("request\n")
            self.close_connection = True
            return
        if one("stall"):
            time.sleep(int(one("stall")) / 1000)

        if one("echo"):
            body = echo
        elif one("bodyhex") is not None:
            body = bytes.fromhex(one("bodyhex"))
        elif one("size") is not None:
            body = bytes(i % 251 for i in range(int(one("size"))))
        else:
            body = one("body", "").encode()

        status = int(one("status", "200"))
        self.send_response_only(status)
        for h in query.get("header", []):
            name, _, value = h.partition(":")
            self.send_header(name, value)
        if one("nolength"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if one("cut") is not None:
            self.wfile.write(body[:int(one("cut"))])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT", server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
