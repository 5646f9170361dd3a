"""A hostile FTP server for tests: pyftpdlib on 127.0.0.1 at a free port, serving
a folder to one user, that answers SIZE with a file's whole size but sends only
the first half of it and then reports the transfer complete, as a server whose
data connection was cut would. Prints "starting FTP server on 127.0.0.1:<n>".
"""
import argparse
import io
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class MitadFS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        if "r" not in mode:
            return f
        datos = f.read()
        f.close()
        corto = io.BytesIO(datos[: len(datos) // 2])
        corto.name = filename
        return corto


def main():
    logging.basicConfig(level=logging.ERROR)
    p = argparse.ArgumentParser()
    p.add_argument("--carpeta", required=True)
    p.add_argument("--usuario", required=True)
    p.add_argument("--clave", required=True)
    a = p.parse_args()
    autorizador = DummyAuthorizer()
    autorizador.add_user(a.usuario, a.clave, a.carpeta, perm="elr")
    FTPHandler.authorizer = autorizador
    FTPHandler.abstracted_fs = MitadFS
    FTPHandler.use_sendfile = False
    servidor = FTPServer(("127.0.0.1", 0), FTPHandler)
    print("starting FTP server on 127.0.0.1:%d" % servidor.address[1], flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    main()
