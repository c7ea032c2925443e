"""SMTP server on 127.0.0.1 for the mail output's tests (aiosmtpd).

Prints "PORT <n>" once it listens. Each message received goes to --out/<n>/: "envelope" (sender
and recipients, one a line), "subject" (decoded), and the attachments in order as
"<i>-<file name>". The log gets "EHLO", "STARTTLS", "AUTH tls=<0|1>", "RCPT <address>" lines.
--cert/--key offer STARTTLS; --auth name:password offers AUTH (only after STARTTLS);
--reject refuses that recipient with 550."""
import argparse
import asyncio
import email
import email.policy
import os
import socket
import ssl
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

parser = argparse.ArgumentParser()
parser.add_argument("--out", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--auth")
parser.add_argument("--reject", action="append", default=[])
parser.add_argument("--data-answer", help="answers the message with this line instead of taking it")
args = parser.parse_args()


def log(line):
    with open(args.log, "a") as f:
        f.write(line + "\n")


class Handler:
    count = 0

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        log("EHLO")
        session.host_name = hostname
        return responses

    async def handle_STARTTLS(self, server, session, envelope):
        log("STARTTLS")
        return True

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        log("RCPT " + address)
        if address in args.reject:
            return "550 No such mailbox here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if args.data_answer:
            return args.data_answer
        Handler.count += 1
        folder = os.path.join(args.out, str(Handler.count))
        os.makedirs(folder)
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        with open(os.path.join(folder, "envelope"), "w") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        with open(os.path.join(folder, "subject"), "w", encoding="utf-8") as f:
            f.write(str(message["subject"]))
        with open(os.path.join(folder, "body"), "w", encoding="utf-8") as f:
            f.write(message.get_body(("plain",)).get_content())
        for i, part in enumerate(message.iter_attachments(), 1):
            with open(os.path.join(folder, f"{i}-{part.get_filename()}"), "wb") as f:
                f.write(part.get_payload(decode=True))
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    log(f"AUTH tls={1 if session.ssl else 0}")
    name, password = args.auth.split(":", 1)
    ok = auth_data.login.decode() == name and auth_data.password.decode() == password
    return AuthResult(success=ok)


with socket.socket() as probe:
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]

kwargs = {}
if args.cert:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    kwargs["tls_context"] = context
if args.auth:
    kwargs["authenticator"] = authenticator
    kwargs["auth_require_tls"] = True
controller = Controller(Handler(), hostname="127.0.0.1", port=port, **kwargs)
controller.start()
print("PORT", port, flush=True)
while True:
    time.sleep(3600)
