#!/usr/bin/env python3
"""Loopback HTTP(S) server for the transport tests; every reply is described by its query.

  status=N             reply status (default 200)
  header=Name:Value    a reply header, sent exactly as written (repeatable)
  body=TEXT            reply body as UTF-8; bodyhex=HEX raw bytes; size=N N pattern bytes
  grouplist=N          a group list reply of about N bytes, made piece by piece as it is sent
  echo=1               reply body: JSON of the request (request line, headers in order, body)
  stall=MS             wait before answering
  cut=N                announce the whole body but send only N bytes, then close
  trickle=MS           send the body one byte every MS milliseconds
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


def group_list(size):
    """(length, pieces) of a group list reply of at least `size` bytes, every item as long."""
    head = b'{"returnCode":0,"returnValue":{"tcount":0,"groups":['
    tail = b']}}'

    def item(i):
        return (b'{"groupid":"G%010d","groupname":"Group %010d","groupremark":"%s","grouplogo":"",'
                b'"groupno":"%010d","memlevel":%2d,"grouptype":0,"createname":"Owner","memcount":12,"contactcount":0}'
                % (i, i, b"remark " * 12, i, 10 if i % 2 else 0))

    count = max(1, -(-(size - len(head) - len(tail)) // (len(item(0)) + 1)))
    length = len(head) + len(tail) + count * (len(item(0)) + 1) - 1

    def pieces():
        yield head
        for start in range(0, count, 1000):
            yield b",".join(item(i) for i in range(start, min(count, start + 1000))) + (
                b"," if start + 1000 < count else b"")
        yield tail

    return length, pieces()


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
        elif one("grouplist") is not None:
            return self.send_pieces(*group_list(int(one("grouplist"))), announce=not one("nolength"))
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
        if one("trickle") is not None:
            try:
                for i in range(len(body)):
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    time.sleep(int(one("trickle")) / 1000)
            except OSError:
                self.close_connection = True  # the client gave up
            return
        self.wfile.write(body)

    def send_pieces(self, length, pieces, announce):
        self.send_response_only(200)
        if announce:
            self.send_header("Content-Length", str(length))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        try:
            for piece in pieces:
                self.wfile.write(piece)
        except OSError:
            self.close_connection = True  # the client refused the rest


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
