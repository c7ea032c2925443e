"""A fake photo service on 127.0.0.1 for the photo-service tests: signed REST calls, the sign-in
page and the upload, answering as the service does.

Prints "PORT <n>". --token names a token it accepts (more come from the sign-in). Every REST call
and upload is checked against the signature; a wrong one gets code 96. The raw body of each
upload goes to --out/upload-<n>.body, its fields to --out/upload-<n>.fields. --check-code makes
checkToken refuse with that code."""
import argparse
import email
import email.policy
import hashlib
import os
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--key", required=True)
parser.add_argument("--secret", required=True)
parser.add_argument("--out", required=True)
parser.add_argument("--token", action="append", default=[])
parser.add_argument("--check-code", type=int, default=98)
parser.add_argument("--reply", help="a file whose bytes answer every REST call")
args = parser.parse_args()
tokens = set(args.token)
uploads = 0


def signature(params):
    text = args.secret + "".join(k + v for k, v in sorted(params.items()) if k != "api_sig")
    return hashlib.md5(text.encode()).hexdigest()


def fail(code, msg):
    return f'<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="fail">\n\t<err code="{code}" msg="{msg}" />\n</rsp>\n'


def ok(inner):
    return f'<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="ok">\n{inner}\n</rsp>\n'


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def answer(self, text, code=200):
        body = text.encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        params = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        with open(os.path.join(args.out, "requests"), "a") as f:
            f.write(self.path + "\n")
        if url.path == "/services/auth/":
            return self.answer("<html>Signed in</html>")
        if args.reply:
            with open(args.reply, encoding="utf-8") as f:
                return self.answer(f.read())
        if params.get("api_sig") != signature(params) or params.get("api_key") != args.key:
            return self.answer(fail(96, "Invalid signature"))
        method = params.get("method")
        if method == "flickr.auth.getFrob":
            return self.answer(ok("\t<frob>frob-1</frob>"))
        user = '\t\t<user nsid="12@N00" username="bob" fullname="Bob" />'
        if method == "flickr.auth.getToken" and params.get("frob") == "frob-1":
            tokens.add("new-token")
            return self.answer(ok(f"\t<auth>\n\t\t<token>new-token</token>\n\t\t<perms>write</perms>\n{user}\n\t</auth>"))
        if method == "flickr.auth.checkToken":
            if params.get("auth_token") in tokens:
                return self.answer(ok(f"\t<auth>\n\t\t<token>{params['auth_token']}</token>\n\t\t<perms>write</perms>\n{user}\n\t</auth>"))
            return self.answer(fail(args.check_code, "Invalid auth token"))
        return self.answer(fail(112, "Method not found"))

    def do_POST(self):
        global uploads
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        uploads += 1
        with open(os.path.join(args.out, f"upload-{uploads}.body"), "wb") as f:
            f.write(body)
        message = email.message_from_bytes(
            b"Content-Type: " + self.headers["Content-Type"].encode() + b"\r\n\r\n" + body,
            policy=email.policy.HTTP)
        fields = {}
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            if name != "photo":
                fields[name] = part.get_payload(decode=True).decode()
        with open(os.path.join(args.out, f"upload-{uploads}.fields"), "w") as f:
            for k, v in sorted(fields.items()):
                f.write(f"{k}={v}\n")
        if fields.get("api_sig") != signature(fields):
            return self.answer(fail(96, "Invalid signature"))
        if fields.get("auth_token") not in tokens:
            return self.answer(fail(98, "Invalid auth token"))
        return self.answer(ok(f"\t<photoid>{4240 + uploads}</photoid>"))


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
