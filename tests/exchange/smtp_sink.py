#!/usr/bin/python3
"""A real SMTP server on loopback for the mail tests (python3-aiosmtpd).

usage: smtp_sink.py FOLDER [--auth]
Prints the port it listens on, then writes each message it receives to
FOLDER as NNNNN.eml (the message as sent), NNNNN.json (envelope sender,
recipients and the client's address and port, which tells connections
apart) and NNNNN.parsed.json (subject, the content type and decoded text
of the body part a mail program shows). Runs until its standard input
closes. With --auth it offers AUTH without TLS (as a careless server
does) and writes every sign-in it receives to FOLDER/auth.json.
"""
import email
import email.policy
import json
import os
import socket
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%05d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "peer": list(session.peer)}, f)
        # Read back by Python's own mail parser, as a mail program would.
        parsed = email.message_from_bytes(envelope.original_content or envelope.content,
                                          policy=email.policy.default)
        body = parsed.get_body(preferencelist=("html", "plain"))
        with open(base + ".parsed.json", "w") as f:
            json.dump({"subject": str(parsed["subject"]), "to": str(parsed["to"]),
                       "from": str(parsed["from"]),
                       "content_type": body.get_content_type() if body else "",
                       "body": body.get_content() if body else ""}, f)
        return "250 OK"


class Recorder:
    """Accepts any sign-in and writes down what the client sent."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "auth.json")
        self.seen = []

    def __call__(self, server, session, envelope, mechanism, auth_data):
        self.seen.append({"mechanism": mechanism,
                          "login": auth_data.login.decode(errors="replace"),
                          "password": auth_data.password.decode(errors="replace")})
        with open(self.path, "w") as f:
            json.dump(self.seen, f)
        return AuthResult(success=True)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    port = free_port()
    if "--auth" in sys.argv[2:]:
        controller = Controller(Sink(sys.argv[1]), hostname="127.0.0.1", port=port,
                                authenticator=Recorder(sys.argv[1]), auth_require_tls=False)
    else:
        controller = Controller(Sink(sys.argv[1]), hostname="127.0.0.1", port=port)
    controller.start()
    print(port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
