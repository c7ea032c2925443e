"""FTP server on 127.0.0.1 for the FTP output's tests.

Prints "PORT <n>" once it listens. Every command it receives goes to the log file, one per line,
so a test sees the order (AUTH before USER). Files named by --refuse get "553"; --no-mlsd makes it a
server that lists only with LIST; --stall names folders whose listing is never answered."""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--user", action="append", default=[], help="name:password")
parser.add_argument("--anonymous", action="store_true", help="take anonymous logons too")
parser.add_argument("--log", required=True)
parser.add_argument("--refuse", action="append", default=[])
parser.add_argument("--no-mlsd", action="store_true", help="answer MLSD as an unknown command")
parser.add_argument("--stall", help="never answer a listing of folders of this name")
parser.add_argument("--cert")
parser.add_argument("--key")
args = parser.parse_args()

logging.disable(logging.CRITICAL)
authorizer = DummyAuthorizer()
for entry in args.user:
    name, password = entry.rsplit(":", 1)
    authorizer.add_user(name, password, args.root, perm="elradfmwMT")
if args.anonymous:
    authorizer.add_anonymous(args.root, perm="elradfmwMT")

base = TLS_FTPHandler if args.cert else FTPHandler


class Handler(base):
    def pre_process_command(self, line, cmd, arg):
        with open(args.log, "a") as log:
            log.write((cmd + " " + (arg or "") if cmd != "PASS" else "PASS ***") + "\n")
        if cmd in ("MLSD", "LIST") and args.stall and self.fs.cwd.rstrip("/").endswith(
                "/" + args.stall):
            return
        if cmd == "MLSD" and args.no_mlsd:
            self.respond('500 Command "MLSD" not understood.')
            return
        if cmd == "STOR" and arg and arg.split("/")[-1] in args.refuse:
            self.respond("553 Refused by the test server.")
            return
        super().pre_process_command(line, cmd, arg)


Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0  # a refused logon is answered at once
Handler.permit_foreign_addresses = False
if args.cert:
    Handler.certfile = args.cert
    Handler.keyfile = args.key
    Handler.tls_control_required = False
    Handler.tls_data_required = False
    # Clients resume the control connection's TLS session on the data connection; without a
    # session id context the server refuses that handshake.
    Handler.get_ssl_context().set_session_id(b"quorvex-test")

    class DataHandler(TLS_DTPHandler):
        # A client may start the data connection's TLS handshake before it sends STOR; pyftpdlib
        # would take that early data for a hang-up and close the connection.
        def readable(self):
            if self._ssl_accepting or self._ssl_want_read:
                return True
            if not self.receive and not self._initialized:
                return False
            return self.receive

        # Records already decrypted wait inside the TLS object, where select() does not see
        # them; read them before the client's close ends the transfer.
        def handle_read_event(self):
            super().handle_read_event()
            from OpenSSL import SSL
            while (not self._closed and self.receive and isinstance(self.socket, SSL.Connection)
                   and self.socket.pending()):
                super().handle_read_event()

    Handler.dtp_handler = DataHandler

server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.socket.getsockname()[1], flush=True)
server.serve_forever()
