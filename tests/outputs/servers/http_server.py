"""HTTP server on 127.0.0.1 for the HTTP upload and photo-service tests.

Prints "PORT <n>" once it listens. The first path segment chooses the behaviour of a PUT:
  /store/NAME       stores the body under --root as NAME, answers 201
  /status-CODE/NAME reads the body, answers CODE (302 points elsewhere)
  /discard/NAME     reads and drops the body, answers 200 with the byte count
  /basic/NAME       wants Basic logon (--user name:password), /digest/NAME wants Digest
  /big/NAME         answers 200 with 10 MB
  /headers/NAME     answers 200 with a header line of 1 MB
  /empty/NAME       closes without an answer
  /slow/NAME        takes nothing more and answers nothing for a minute
  /reset/NAME       reads 64 KiB, then resets the connection
Every request line goes to the log file."""
import argparse
import hashlib
import os
import socket
import struct
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--user", default="alice:secret")
args = parser.parse_args()
USER, PASSWORD = args.user.split(":", 1)
REALM = "quorvex-test"
NONCE = "0123456789abcdef"


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def answer(self, code, body=b"", headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        left = int(self.headers.get("Content-Length", "0"))
        total = 0
        while left > 0:
            chunk = self.rfile.read(min(left, 1 << 20))
            if not chunk:
                break
            total += len(chunk)
            left -= len(chunk)
            yield chunk

    def authorised(self, scheme):
        auth = self.headers.get("Authorization", "")
        if scheme == "basic":
            import base64
            good = "Basic " + base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode()
            return auth == good
        if not auth.startswith("Digest "):
            return False
        fields = {}
        for part in auth[7:].split(","):
            k, _, v = part.strip().partition("=")
            fields[k] = v.strip('"')
        ha1 = md5(f"{USER}:{REALM}:{PASSWORD}")
        ha2 = md5(f"{self.command}:{fields.get('uri', '')}")
        expected = md5(f"{ha1}:{NONCE}:{fields.get('nc')}:{fields.get('cnonce')}:{fields.get('qop')}:{ha2}")
        return fields.get("username") == USER and fields.get("response") == expected

    def do_PUT(self):
        with open(args.log, "a") as log:
            log.write(f"{self.command} {self.path} {self.headers.get('Authorization', '-').split(' ')[0]} {self.headers.get('User-Agent', '')}\n")
        parts = self.path.lstrip("/").split("/", 1)
        mode, name = parts[0], urllib.parse.unquote(parts[1] if len(parts) > 1 else "")
        if mode == "store":
            with open(os.path.join(args.root, name), "wb") as f:
                for chunk in self.read_body():
                    f.write(chunk)
            return self.answer(201)
        if mode.startswith("status-"):
            for _ in self.read_body():
                pass
            code = int(mode[7:])
            if code == 302:
                return self.answer(302, b"", [("Location", "/store/" + parts[1])])
            return self.answer(code, b"<html><body><h1>Server trouble</h1></body></html>" if code >= 400 else b"")
        if mode == "discard":
            total = sum(len(c) for c in self.read_body())
            return self.answer(200, str(total).encode())
        if mode in ("basic", "digest"):
            if not self.authorised(mode):
                for _ in self.read_body():
                    pass
                challenge = (f'Basic realm="{REALM}"' if mode == "basic" else
                             f'Digest realm="{REALM}", nonce="{NONCE}", qop="auth", algorithm=MD5')
                return self.answer(401, b"logon needed", [("WWW-Authenticate", challenge)])
            with open(os.path.join(args.root, name), "wb") as f:
                for chunk in self.read_body():
                    f.write(chunk)
            return self.answer(201)
        if mode == "big":
            for _ in self.read_body():
                pass
            return self.answer(200, b"x" * (10 << 20))
        if mode == "headers":
            for _ in self.read_body():
                pass
            self.close_connection = True
            try:
                self.send_response(200)
                self.send_header("X-Flood", "y" * (1 << 20))
                self.end_headers()
            except OSError:
                pass  # the client gave up reading it
            return
        if mode == "empty":
            for _ in self.read_body():
                pass
            self.close_connection = True
            return
        if mode == "slow":
            time.sleep(60)
            return
        if mode == "reset":
            self.rfile.read(65536)
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
            self.close_connection = True
            return
        self.answer(404)

    do_POST = do_PUT


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
