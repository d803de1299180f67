#!/usr/bin/env python3
"""A stand-in for the stamping provider's SOAP service, for tests and for
trying the invoicing screen by hand. Serves HTTPS on loopback with the given
certificate; prints the port it listens on as its first line.

How it answers depends on the account (position 1 of datosUsuario):
  exito       a stamped invoice (folio from a counter, starting at --folio)
  falla       "False" with an error text at position 1
  fault       a SOAP fault (HTTP 500)
  basura      a body that is not XML
  cuelga      no answer until the client gives up
  foliomalo   a stamped invoice whose folio is not a whole number
  sincodigo   a stamped invoice, but the bar-code call gets a SOAP fault
  codigotexto a stamped invoice, but the bar-code call answers text that is
              not a picture
  pierde      a stamped invoice whose reply is lost: the connection is closed
              without an answer
A stamping request may carry its own id in the SOAP header
(ReferenciaSolicitud); consultarCFDI(datosUsuario, ReferenciaSolicitud) then
answers the stamping reply of that request, or "False" when it was never
stamped, whatever the account.
Each request is appended to --log as one JSON line: action, operation and
every argument with its items. Each stamp made is appended to --issued as
one JSON line: UUID, folio, request id and the line descriptions.
"""
import argparse
import base64
import json
import socket
import ssl
import sys
import threading
import time
import uuid
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SOAP = "http://schemas.xmlsoap.org/soap/envelope/"


def envelope(ns, operation, items):
    strings = "".join(
        "<string>%s</string>" % (i.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;"))
        for i in items)
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="%s" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
            '<soap:Body><%sResponse xmlns="%s"><%sResult>%s</%sResult></%sResponse>'
            '</soap:Body></soap:Envelope>' % (SOAP, operation, ns, operation, strings, operation,
                                              operation)).encode("utf-8")


def fault(text):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="%s"><soap:Body><soap:Fault>'
            '<faultcode>soap:Server</faultcode><faultstring>%s</faultstring>'
            '</soap:Fault></soap:Body></soap:Envelope>' % (SOAP, text)).encode("utf-8")


class Provider:
    def __init__(self, args):
        self.ns = args.namespace
        self.log = args.log
        self.folio = args.folio
        self.qr = open(args.qr, "rb").read() if args.qr else b"\xff\xd8\xff\xd9"
        self.issued = args.issued
        self.lock = threading.Lock()
        self.accounts = {}
        self.by_request = {}

    def record(self, entry):
        if self.log:
            with self.lock, open(self.log, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")


def make_handler(provider):
    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def reply(self, status, body):
            self.send_response(status)
            self.send_header("Content-Type", "text/xml; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            raw = self.rfile.read(length)
            action = self.headers.get("SOAPAction", "").strip('"')
            try:
                root = ET.fromstring(raw)
            except ET.ParseError as e:
                return self.reply(500, fault("XML mal formado: %s" % e))
            reference = ""
            header = root.find("{%s}Header" % SOAP)
            if header is not None:
                ref_el = header.find("{%s}ReferenciaSolicitud" % provider.ns)
                if ref_el is not None:
                    reference = ref_el.text or ""
            body = root.find("{%s}Body" % SOAP)
            if body is None or len(body) != 1:
                return self.reply(500, fault("sin cuerpo SOAP"))
            op_el = body[0]
            ns, _, operation = op_el.tag[1:].partition("}")
            if ns != provider.ns or action != ns + "/" + operation:
                return self.reply(500, fault("acción desconocida %s" % action))
            args = []
            for arg in op_el:
                name = arg.tag.partition("}")[2]
                if name in ("UUID", "ReferenciaSolicitud"):
                    args.append([name, arg.text or ""])
                else:
                    args.append([name, [s.text or "" for s in arg.findall("{%s}string" % ns)]])
            provider.record({"action": action, "operation": operation, "args": args,
                             "reference": reference})
            named = {n: v for n, v in args}
            user = named.get("datosUsuario", ["", ""])
            account = user[1] if len(user) > 1 else ""
            if operation == "consultarCFDI":
                with provider.lock:
                    items = provider.by_request.get(named.get("ReferenciaSolicitud", ""))
                if items is None:
                    items = ["False", "No existe la solicitud"]
                return self.reply(200, envelope(provider.ns, operation, items))
            if account == "fault":
                return self.reply(500, fault("Servidor no disponible"))
            if account == "basura":
                return self.reply(200, b"esto no es XML <<<")
            if account == "cuelga":
                time.sleep(30)
                return self.reply(200, b"")
            if operation in ("generarCFDI", "generarCFDIPrueba"):
                if account not in ("exito", "foliomalo", "sincodigo", "codigotexto", "pierde"):
                    return self.reply(200, envelope(provider.ns, operation, [
                        "False", "Usuario o contraseña inválidos (%s)" % account]))
                with provider.lock:
                    folio = provider.folio
                    provider.folio += 1
                uid = str(uuid.uuid4()).upper()
                cfdi = named.get("datosCFDI", [])
                xml = ('<?xml version="1.0" encoding="UTF-8"?>'
                       '<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" '
                       'folio="%d" total="%s"><cfdi:Complemento UUID="%s"/></cfdi:Comprobante>'
                       % (folio, cfdi[14] if len(cfdi) > 14 else "", uid))
                items = ["True", "", "A", "12X" if account == "foliomalo" else str(folio),
                         "2026-12-17T10:00:00", "Este documento es una representación impresa de un CFDI",
                         "97", xml, "1.0", uid, "2026-12-17T10:00:05", "SelloCFD" + uid[:8],
                         "00001000000104886227", "SelloSAT" + uid[:8], "||1.0|%s||" % uid]
                if operation == "generarCFDIPrueba":
                    items[5] = "PRUEBA SIN VALOR FISCAL"
                with provider.lock:
                    provider.accounts[uid] = account
                    if reference:
                        provider.by_request[reference] = items
                    if provider.issued:
                        with open(provider.issued, "a", encoding="utf-8") as f:
                            f.write(json.dumps({"uuid": uid, "folio": items[3],
                                                "reference": reference,
                                                "descripcion": named.get("descripcion", [])},
                                               ensure_ascii=False) + "\n")
                            f.flush()
                if account == "pierde":
                    self.close_connection = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return None
                return self.reply(200, envelope(provider.ns, operation, items))
            if operation == "generarCodigoBidimensional":
                if account == "sincodigo":
                    return self.reply(500, fault("Sin código"))
                if account == "codigotexto":
                    return self.reply(200, envelope(provider.ns, operation,
                                                    ["True", "", "no hay imagen por ahora"]))
                encoded = base64.encodebytes(provider.qr).decode("ascii").replace("\n", "\r\n")
                return self.reply(200, envelope(provider.ns, operation, ["True", "", encoded]))
            return self.reply(500, fault("operación desconocida %s" % operation))

    return Handler


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--namespace", required=True)
    p.add_argument("--log")
    p.add_argument("--qr")
    p.add_argument("--issued")
    p.add_argument("--folio", type=int, default=101)
    p.add_argument("--port", type=int, default=0)
    args = p.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(Provider(args)))
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
