#!/usr/bin/env python3
"""Local SMTP server for the e-mail tests.

Listens on 127.0.0.1 at a port the system picks and prints "PORT <n>" when ready. Every
message it takes is decoded with Python's own e-mail package and stored in the given
folder as msg-<n>.json: envelope, decoded header fields, body text, attachments (base64),
whether STARTTLS was used and the longest raw line. Every command line it receives is
appended to commands.log in that folder. With --cert/--key it offers STARTTLS; with
--refuse-starttls it offers STARTTLS and answers it "454 TLS not available"; with --stall it
waits that many seconds before answering the message data. It ends when its standard input
closes or after --lifetime seconds, whichever comes first.
"""
import argparse
import asyncio
import base64
import email
import functools
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP


class Handler:
    def __init__(self, folder, stall):
        self.folder = folder
        self.stall = stall
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        if self.stall:
            await asyncio.sleep(self.stall)
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(("plain",))
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "from": str(msg["From"]),
            "to": str(msg["To"]),
            "subject": str(msg["Subject"]),
            "x_mailer": str(msg.get("X-Mailer", "")),
            "from_addresses": [[a.display_name, a.addr_spec] for a in msg["From"].addresses],
            "to_addresses": [[a.display_name, a.addr_spec] for a in msg["To"].addresses],
            # Line ends as the text has them, whatever the wire used.
            "body": body.get_content().replace("\r\n", "\n") if body is not None else None,
            "attachments": [
                {"filename": part.get_filename(),
                 "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii")}
                for part in msg.iter_attachments()
            ],
            "defects": [str(d) for d in msg.defects],
            "max_line": max(len(line) for line in raw.split(b"\r\n")),
        }
        self.count += 1
        path = os.path.join(self.folder, "msg-%d.json" % self.count)
        with open(path + ".part", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(path + ".part", path)
        return "250 Message accepted for delivery"


def recording_server(folder, refuse_starttls):
    """An SMTP server class that notes each command before it answers it."""
    log_path = os.path.join(folder, "commands.log")

    def note(line):
        with open(log_path, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def recorded(name, method):
        @functools.wraps(method)
        async def wrapper(self, arg):
            note(name[len("smtp_"):] + ("" if arg is None else " " + arg))
            return await method(self, arg)
        return wrapper

    members = {name: recorded(name, getattr(SMTP, name)) for name in dir(SMTP) if name.startswith("smtp_")}
    if refuse_starttls:
        async def refuse(self, arg):
            await self.push("454 TLS not available")
        members["smtp_STARTTLS"] = recorded("smtp_STARTTLS", functools.wraps(SMTP.smtp_STARTTLS)(refuse))
    return type("RecordingSMTP", (SMTP,), members)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--refuse-starttls", action="store_true")
    parser.add_argument("--stall", type=float, default=0)
    parser.add_argument("--lifetime", type=float, default=300)
    args = parser.parse_args()

    loop = asyncio.get_running_loop()
    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
    elif args.refuse_starttls:
        # Only there to make the server list STARTTLS; the command itself is refused.
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    handler = Handler(args.folder, args.stall)
    server_class = recording_server(args.folder, args.refuse_starttls)
    server = await loop.create_server(
        lambda: server_class(handler, hostname="localhost", tls_context=context, require_starttls=False, loop=loop),
        host="127.0.0.1", port=0)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    stdin_closed = loop.run_in_executor(None, sys.stdin.buffer.read)
    await asyncio.wait([stdin_closed, asyncio.ensure_future(asyncio.sleep(args.lifetime))],
                       return_when=asyncio.FIRST_COMPLETED)
    server.close()
    os._exit(0)


if __name__ == "__main__":
    asyncio.run(main())
