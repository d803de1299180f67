#!/usr/bin/python3
"""A real SMTP server on loopback for the mail tests (python3-aiosmtpd).

usage: smtp_sink.py FOLDER
Prints the port it listens on, then writes each message it receives to
FOLDER as NNNNN.eml (the message as sent), NNNNN.json (envelope sender,
recipients and the client's address and port, which tells connections
apart) and NNNNN.parsed.json (subject, content type and decoded body). Runs until its standard input closes.
"""
import email
import email.policy
import json
import os
import socket
import sys

from aiosmtpd.controller import Controller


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
        with open(base + ".parsed.json", "w") as f:
            json.dump({"subject": str(parsed["subject"]), "to": str(parsed["to"]),
                       "from": str(parsed["from"]),
                       "content_type": parsed.get_content_type(),
                       "body": parsed.get_content()}, f)
        return "250 OK"


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    port = free_port()
    controller = Controller(Sink(sys.argv[1]), hostname="127.0.0.1", port=port)
    controller.start()
    print(port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
