"""A local SMTP server for tests: aiosmtpd on 127.0.0.1 at a free port.

Modes: "implicito" (TLS from the first byte), "starttls" (STARTTLS offered and
required before anything else), "ofrecido" (STARTTLS offered, not required;
logging in still needs it), "plano" (no TLS at all). With a user, the login
is required and checked. Each message received is written to the folder as
N.json: envelope, whether the session was on TLS and logged in, the headers,
and every leaf part with its headers and its bytes in base64. Each connection
adds a line to conexiones.log in the folder.
Prints "PUERTO <n>" once it listens.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import ssl
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--modo", default="plano")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--usuario", default="")
    p.add_argument("--clave", default="")
    p.add_argument("--carpeta", required=True)
    return p.parse_args()


class Guardar:
    def __init__(self, carpeta):
        self.carpeta = carpeta
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        msg = email.message_from_bytes(envelope.content, policy=email.policy.compat32)
        partes = []
        for parte in msg.walk():
            if parte.is_multipart():
                partes.append({"tipo": parte.get_content_type(), "multipart": True})
                continue
            partes.append({
                "tipo": parte.get_content_type(),
                "content_id": parte.get("Content-ID", ""),
                "disposicion": parte.get("Content-Disposition", ""),
                "nombre": parte.get_filename() or "",
                "datos": base64.b64encode(parte.get_payload(decode=True) or b"").decode(),
            })
        datos = {
            "de": envelope.mail_from,
            "para": envelope.rcpt_tos,
            "tls": session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None,
            "autenticado": bool(session.authenticated),
            "encabezados": {k: str(v) for k, v in msg.items()},
            "partes": partes,
        }
        ruta = os.path.join(self.carpeta, "%d.json" % self.n)
        with open(ruta + ".tmp", "w") as f:
            json.dump(datos, f)
        os.replace(ruta + ".tmp", ruta)
        return "250 OK"


def main():
    # The plain mode logs in without TLS on purpose; its warnings only add noise.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    a = parse_args()
    contexto = None
    if a.modo != "plano":
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(a.cert, a.key)

    def autenticar(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode() == a.usuario and auth_data.password.decode() == a.clave)
        return AuthResult(success=ok, handled=False)

    guardar = Guardar(a.carpeta)

    def fabrica():
        # Every connection is counted, so a test can tell that nothing reached the server.
        with open(os.path.join(a.carpeta, "conexiones.log"), "a") as f:
            f.write("1\n")
        kw = dict(hostname="prueba.local", auth_require_tls=a.modo in ("starttls", "ofrecido"),
                  auth_required=bool(a.usuario), authenticator=autenticar if a.usuario else None)
        if a.modo in ("starttls", "ofrecido"):
            kw["tls_context"] = contexto
            kw["require_starttls"] = a.modo == "starttls"
        return SMTP(guardar, **kw)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    servidor = loop.run_until_complete(loop.create_server(
        fabrica, "127.0.0.1", 0, ssl=contexto if a.modo == "implicito" else None))
    print("PUERTO %d" % servidor.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    finally:
        servidor.close()


if __name__ == "__main__":
    main()
