#!/usr/bin/env python3
"""The cashier's whole actions on the real program, timed on a real screen.

Runs build/src/app/terminal-pdv on a virtual X screen with a window manager
(tests/ventana_real/bajo_x.sh), signs in as DEMO, and drives the sales window by
X key events (xdotool), on each shop given, one after the other:
  - a typed article code, Enter        -> the grid's paint that shows the new line
  - a scanned barcode (typed fast), Enter -> the same
  - F2                                 -> the totals screen painted
  - Enter, Enter (cash for the total), F2 -> the next empty voucher painted
The times are the program's own (PDV_TIEMPOS_VENTANA: the moment a key reaches
it and the moment a window's paint is flushed to the X server), wall and CPU of
the program's process, medians over the repetitions. The shops are folders grown
by crece_tienda (their DEMO.sqlite); each is measured with the statistics it had
when first measured (kept beside it in estadisticas_viejas.tsv and put back
before each run), as a shop that has sold for years keeps them stale. The
program's opening re-analyses what outgrew them: that time is shown too.

    taskset -c 6,7 python3 bench/ventana_real_bench.py \\
        --tienda chica=/work/tmp-shop-1k:974 --tienda grande=/work/tmp-shop-1m:189974

NAME=FOLDER:ARTICLES, ARTICLES being the articles crece_tienda added (the codes
and barcodes typed are drawn from them). Not a test: budgets are compared and
printed, never asserted.
"""

import argparse
import os
import random
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The design's budgets on a 2-core machine, ms.
PRESUPUESTO = {
    "codigo tipeado -> linea pintada": 50,
    "barra escaneada -> linea pintada": 50,
    "F2 -> pantalla de totales": None,
    "F2 final -> comprobante vacio": None,
    "F2 -> siguiente comprobante": 300,
}
PRIMEROS = ("primer F2 -> pantalla de totales", "primer F2 final -> comprobante vacio", "primer F2 -> siguiente comprobante")


def ean13(doce):
    suma = sum(int(c) * (1 if i % 2 == 0 else 3) for i, c in enumerate(doce))
    return doce + str((10 - suma % 10) % 10)


def codigo_generado(i):
    return str(100000 + i)


def barra_generada(i):
    return ean13("779%09d" % i)


# ---- statistics kept stale

def estadisticas(carpeta):
    base = os.path.join(carpeta, "DEMO.sqlite")
    guardadas = os.path.join(carpeta, "estadisticas_viejas.tsv")
    con = sqlite3.connect(base)
    try:
        if not os.path.exists(guardadas):
            filas = con.execute("SELECT tbl, idx, stat FROM sqlite_stat1").fetchall()
            with open(guardadas, "w") as f:
                for fila in filas:
                    f.write("\t".join("" if v is None else v for v in fila) + "\n")
            return len(filas)
        filas = []
        with open(guardadas) as f:
            for linea in f:
                tbl, idx, stat = linea.rstrip("\n").split("\t")
                filas.append((tbl, idx or None, stat))
        with con:
            con.execute("DELETE FROM sqlite_stat1")
            con.executemany("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)", filas)
        return len(filas)
    finally:
        con.close()


# ---- the program's log

class Registro:
    def __init__(self, ruta):
        self.ruta = ruta
        self.lineas = []
        self._resto = ""
        self._pos = 0

    def lee(self):
        try:
            with open(self.ruta) as f:
                f.seek(self._pos)
                nuevo = f.read()
                self._pos = f.tell()
        except FileNotFoundError:
            return
        texto = self._resto + nuevo
        partes = texto.split("\n")
        self._resto = partes.pop()
        for p in partes:
            c = p.split("\t")
            if c[0] == "tecla":
                self.lineas.append({"que": "tecla", "pared": float(c[1]), "cpu": float(c[2]), "tecla": c[3], "modal": c[4]})
            elif c[0] == "pantalla":
                self.lineas.append({"que": "pantalla", "pared": float(c[1]), "cpu": float(c[2]), "ventana": c[3],
                                    "grilla": c[4] == "1", "lineas": int(c[5]), "numero": c[6], "modal": c[7]})

    def espera(self, desde, condicion, segundos):
        """The first line from `desde` on that meets `condicion`, polled until `segundos` pass."""
        limite = time.monotonic() + segundos
        i = desde
        while True:
            self.lee()
            while i < len(self.lineas):
                if condicion(self.lineas[i]):
                    return i
                i += 1
            if time.monotonic() > limite:
                return None
            time.sleep(0.005)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


class Fallo(Exception):
    pass


def mide(reg, tecla, resultado, segundos=60):
    """Presses `tecla` and times it to the first screen that meets `resultado`."""
    reg.lee()
    n = len(reg.lineas)
    xdotool("key", tecla)
    k = reg.espera(n, lambda l: l["que"] == "tecla" and l["tecla"] == tecla, segundos)
    if k is None:
        raise Fallo("the program never received " + tecla)
    p = reg.espera(k + 1, lambda l: l["que"] == "pantalla" and resultado(l), segundos)
    if p is None:
        raise Fallo("no screen showed the result of " + tecla)
    a, b = reg.lineas[k], reg.lineas[p]
    return b["pared"] - a["pared"], b["cpu"] - a["cpu"], b


def ultima_pantalla(reg, ventana="FrmMvVentas"):
    reg.lee()
    for l in reversed(reg.lineas):
        if l["que"] == "pantalla" and l["ventana"] == ventana:
            return l
    return None


def sesion(programa, carpeta, generados, comprobantes, lineas, semilla, salida):
    """One run of the program on the shop in `carpeta`: {action: [(wall, cpu), ...]}."""
    datos = tempfile.mkdtemp(prefix="ventana-real-datos-")
    with open(os.path.join(datos, "QT582xb.INI"), "w") as f:
        f.write("[BaseDeDatos]\nServidor=sqlite:%s\nDbName=DEMO\n\n[ProgramasSuite]\nPORVELLI=true\n" % carpeta)
    ruta = os.path.join(salida, "tiempos.tsv")
    if os.path.exists(ruta):
        os.remove(ruta)
    entorno = dict(os.environ, PDV_DATA_DIR=datos, PDV_TIEMPOS_VENTANA=ruta)
    with open(os.path.join(salida, "programa.log"), "w") as log:
        prog = subprocess.Popen([programa], env=entorno, stdout=log, stderr=subprocess.STDOUT)
    medidas = {}
    azar = random.Random(semilla)
    reg = Registro(ruta)
    try:
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(prog.pid)], check=True,
                       stdout=subprocess.DEVNULL, timeout=120)
        time.sleep(1.0)
        xdotool("key", "ctrl+a")
        xdotool("type", "DEMO")
        xdotool("key", "Return")
        xdotool("type", "demo")
        inicio = time.monotonic()
        xdotool("key", "Return")
        if reg.espera(0, lambda l: l["que"] == "pantalla" and l["ventana"] == "FrmMvVentas", 900) is None:
            raise Fallo("the sales window did not open")
        medidas["apertura (clave -> ventana de ventas)"] = [((time.monotonic() - inicio) * 1000, None)]
        time.sleep(2.0)
        tipos = ["codigo", "barra"]
        for v in range(comprobantes):
            numero = ultima_pantalla(reg)["numero"]
            for j in range(lineas):
                tipo = tipos[j % 2]
                i = azar.randint(1, generados)
                if tipo == "codigo":
                    xdotool("type", "--delay", "30", codigo_generado(i))
                    accion = "codigo tipeado -> linea pintada"
                else:
                    xdotool("type", "--delay", "3", barra_generada(i))
                    accion = "barra escaneada -> linea pintada"
                time.sleep(0.15)
                pared, cpu, _ = mide(reg, "Return", lambda l, n=j + 1: l["ventana"] == "FrmMvVentas" and l["grilla"]
                                     and l["lineas"] == n)
                medidas.setdefault(accion, []).append((pared, cpu))
                time.sleep(0.3)
            pared1, cpu1, _ = mide(reg, "F2", lambda l: l["ventana"].endswith("FrmMvVentasTotales"))
            time.sleep(0.5)
            xdotool("key", "Return")
            time.sleep(0.5)
            xdotool("key", "Return")
            time.sleep(0.5)
            pared2, cpu2, fin = mide(reg, "F2", lambda l: l["ventana"] == "FrmMvVentas" and l["grilla"] and l["lineas"] == 0
                                     and l["numero"] != numero and l["modal"] == "-")
            if v == 0:
                nombres = PRIMEROS
            else:
                nombres = ("F2 -> pantalla de totales", "F2 final -> comprobante vacio", "F2 -> siguiente comprobante")
            medidas.setdefault(nombres[0], []).append((pared1, cpu1))
            medidas.setdefault(nombres[1], []).append((pared2, cpu2))
            medidas.setdefault(nombres[2], []).append((pared1 + pared2, cpu1 + cpu2))
            time.sleep(0.5)
    except Fallo:
        # What the screen showed instead, for the one who reads the failure.
        subprocess.run(["import", "-window", "root", os.path.join(salida, "fallo.png")])
        raise
    finally:
        prog.terminate()
        try:
            prog.wait(20)
        except subprocess.TimeoutExpired:
            prog.kill()
            prog.wait()
        shutil.rmtree(datos, ignore_errors=True)
    return medidas


def mediana(valores):
    return statistics.median(valores) if valores else float("nan")


def dentro(args):
    tiendas = []
    for t in args.tienda:
        nombre, resto = t.split("=", 1)
        carpeta, generados = resto.rsplit(":", 1)
        tiendas.append((nombre, os.path.abspath(carpeta), int(generados)))
    resultados = {}
    for nombre, carpeta, generados in tiendas:
        if args.estadisticas_viejas:
            n = estadisticas(carpeta)
            print("%s: %d statistics rows as first measured" % (nombre, n), flush=True)
        salida = os.path.join(args.salida, nombre)
        os.makedirs(salida, exist_ok=True)
        resultados[nombre] = sesion(args.programa, carpeta, generados, args.comprobantes, args.lineas, args.semilla,
                                    salida)
        print("%s: done (log in %s)" % (nombre, salida), flush=True)

    nombres = [t[0] for t in tiendas]
    acciones = []
    for r in resultados.values():
        for a in r:
            if a not in acciones:
                acciones.append(a)
    cab = "%-40s" % "accion ms (mediana; n)"
    for n in nombres:
        cab += " %14s %14s %10s" % (n + " pared", n + " cpu", n + " max")
    if len(nombres) == 2:
        cab += " %7s" % "razon"
    cab += " %12s" % "presupuesto"
    print(cab)
    for a in acciones:
        fila = "%-40s" % a
        paredes = []
        for n in nombres:
            m = resultados[n].get(a, [])
            pared = mediana([x[0] for x in m])
            cpus = [x[1] for x in m if x[1] is not None]
            paredes.append(pared)
            fila += " %14s %14s %10.1f" % ("%.1f (%d)" % (pared, len(m)), "%.1f" % mediana(cpus) if cpus else "-",
                                           max(x[0] for x in m) if m else float("nan"))
        if len(nombres) == 2:
            fila += " %7.2f" % (paredes[1] / paredes[0] if paredes[0] else float("nan"))
        b = PRESUPUESTO.get(a.replace("primer ", ""))
        fila += " %12s" % (b if b else "-")
        print(fila)
    sys.stdout.flush()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--tienda", action="append", required=True, help="NAME=FOLDER:ARTICLES (repeatable)")
    p.add_argument("--programa", default=os.path.join(RAIZ, "build", "src", "app", "terminal-pdv"))
    p.add_argument("--comprobantes", type=int, default=6, help="vouchers per shop (default 6)")
    p.add_argument("--lineas", type=int, default=5, help="lines per voucher (default 5)")
    p.add_argument("--semilla", type=int, default=103)
    p.add_argument("--salida", default=None, help="where the program's logs go (default a temporary folder)")
    p.add_argument("--estadisticas-tal-cual", dest="estadisticas_viejas", action="store_false",
                   help="measure each shop with the statistics it has now")
    p.add_argument("--solo-estadisticas", action="store_true",
                   help="only keep (first time) or put back each shop's first statistics, then end: "
                        "for another bench (tamano_tienda_bench) on the same stale shop")
    p.add_argument("--dentro", action="store_true", help=argparse.SUPPRESS)
    args = p.parse_args()
    if args.solo_estadisticas:
        for t in args.tienda:
            nombre, resto = t.split("=", 1)
            print("%s: %d statistics rows" % (nombre, estadisticas(os.path.abspath(resto.rsplit(":", 1)[0]))))
        return 0
    if args.salida is None:
        args.salida = tempfile.mkdtemp(prefix="ventana-real-bench-")
    print("seed %d; logs in %s" % (args.semilla, args.salida), flush=True)
    if args.dentro:
        dentro(args)
        return 0
    # On a virtual screen of its own with the real-window test's window manager.
    orden = ["bash", os.path.join(RAIZ, "tests", "ventana_real", "bajo_x.sh"), "1366x768", sys.executable,
             os.path.abspath(__file__), "--dentro"] + sys.argv[1:] + ["--salida", args.salida]
    return subprocess.run(orden).returncode


if __name__ == "__main__":
    sys.exit(main())
