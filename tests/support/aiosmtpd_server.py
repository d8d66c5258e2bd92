"""A real SMTP server for the tests: Debian's aiosmtpd on 127.0.0.1.

Every message it accepts is stored as <n>.eml (the data as received, after the
server's own removal of the dot-stuffing) beside <n>.json (envelope sender,
recipients and the user who signed in). The port it listens on is written to
the port file once it is ready, so the test knows when to connect.
"""
import argparse
import asyncio
import json
import os
import signal
import socket
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


def free_port():
    # The controller cannot bind port 0 itself: it connects to its own port
    # to see that it started. So pick a free port first and hand it over.
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Store:
    def __init__(self, directory, refuse, defer):
        self.directory = directory
        self.refuse = {r.lower() for r in refuse}
        self.defer = {d.lower() for d in defer}   # answered 451 once, then taken
        self.count = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refuse:
            return "550 5.1.1 Mailbox unavailable"
        if address.lower() in self.defer:
            self.defer.discard(address.lower())
            return "451 4.7.1 Greylisted, try again later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            n = self.count
        base = os.path.join(self.directory, str(n))
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content or b"")
        user = getattr(session, "lw_login", None)
        meta = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": user.decode("latin-1") if isinstance(user, bytes) else None,
        }
        with open(base + ".json", "w") as f:
            json.dump(meta, f)
        os.rename(base + ".eml.tmp", base + ".eml")
        # A queue id, as real servers give one, naming the stored file.
        return f"250 2.0.0 OK: queued as {n}"


def tls10_context(side):
    # An old server: TLS 1.0 only, with the ciphers and signatures of its day.
    ctx = ssl.SSLContext(side)
    ctx.set_ciphers("DEFAULT:@SECLEVEL=0")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        ctx.minimum_version = ssl.TLSVersion.TLSv1
        ctx.maximum_version = ssl.TLSVersion.TLSv1
    return ctx


def serve_old_tls(ctx, listener, stop):
    # An old server needs no SMTP: a client of today gives up during the
    # handshake. A blocking socket sends the TLS alert before it closes
    # (asyncio's transport drops it), as a real old server does.
    listener.settimeout(0.2)
    while not stop.is_set():
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        conn.settimeout(2)
        try:
            with ctx.wrap_socket(conn, server_side=True) as t:
                t.recv(1024)
        except (ssl.SSLError, OSError):
            pass
        finally:
            conn.close()
    listener.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--store", required=True)
    parser.add_argument("--login", help="user:password that AUTH LOGIN accepts")
    parser.add_argument("--no-auth", action="append", default=[],
                        help="mechanism AUTH does not offer")
    parser.add_argument("--refuse", action="append", default=[],
                        help="recipient address answered with 550")
    parser.add_argument("--defer", action="append", default=[],
                        help="recipient address answered with 451 the first time")
    parser.add_argument("--tls", choices=["starttls", "implicit"],
                        help="STARTTLS required before mail, or TLS from the first byte")
    parser.add_argument("--cert", help="PEM certificate chain for TLS")
    parser.add_argument("--key", help="PEM private key for TLS")
    parser.add_argument("--require-auth", action="store_true",
                        help="with --login: MAIL only after AUTH (530 5.7.0 before)")
    parser.add_argument("--tls10", action="store_true",
                        help="speak nothing newer than TLS 1.0")
    parser.add_argument("--no-smtputf8", action="store_true",
                        help="EHLO does not offer SMTPUTF8 (the controller offers it by default)")
    args = parser.parse_args()

    kwargs = {}
    if args.no_smtputf8:
        kwargs.update(enable_SMTPUTF8=False)
    if args.login:
        user, password = args.login.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (auth_data.login == user.encode("latin-1")
                  and auth_data.password == password.encode("latin-1"))
            if ok:
                session.lw_login = auth_data.login
            # handled=False: aiosmtpd then sends the 535 itself; with the
            # default (True) a refused login would get no reply at all.
            return AuthResult(success=ok, handled=False)

        kwargs.update(authenticator=authenticator, auth_require_tls=False,
                      auth_required=args.require_auth, auth_exclude_mechanism=args.no_auth)

    if args.tls:
        if args.tls10:
            ctx = tls10_context(ssl.PROTOCOL_TLS_SERVER)
        else:
            ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(args.cert, args.key)
        if args.tls == "starttls":
            kwargs.update(tls_context=ctx, require_starttls=True)
        else:
            kwargs.update(ssl_context=ctx)

    port = free_port()
    stop = threading.Event()
    if args.tls10:
        server = threading.Thread(target=serve_old_tls, args=(ctx, socket.create_server(("127.0.0.1", port)), stop),
                                  daemon=True)
        server.start()
        controller = None
    else:
        controller = Controller(Store(args.store, args.refuse, args.defer), hostname="127.0.0.1",
                                port=port, **kwargs)
        controller.start()
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.rename(tmp, args.port_file)

    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    # Never outlive a test that crashed: stop when the parent goes away.
    parent = os.getppid()
    while not stop.wait(0.2):
        if os.getppid() != parent:
            break
    if controller:
        controller.stop()


if __name__ == "__main__":
    sys.exit(main())
