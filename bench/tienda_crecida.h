#pragma once
// A shop grown from the demo as one that has sold for years: the demo's model
// sales saved through the sale, then copied by crece_tienda with every row a
// save writes. For the benchmarks that link crece_tienda.

#include "entorno_comun.h"

#include "crece_tienda.h"
#include "venta_modelo.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace bench {

// The shop of the folder `carpeta` grown to `articulos` articles, `cuentas`
// accounts and `copias` copies of the model sales; how many articles it added.
// What each copy leaves its customer owing goes to `adeudado`.
inline int CreceDesdeDemo(const QString& carpeta, int articulos, int cuentas, int copias,
                          platform::Currency* adeudado = nullptr)
{
    creaDemo(carpeta);
    Session& s = abreDemo(carpeta);
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MedioDePagoContado'"));
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MedioDePagoContado', 'EF')"));
    crece_tienda::Marca marca;
    QString error;
    if (!crece_tienda::VentasModelo(s, marca, error, adeudado)) {
        std::fprintf(stderr, "model sale: %s\n", qPrintable(error));
        std::exit(1);
    }
    s.gDB().gCnn.Close();
    Session::instalar(nullptr);
    crece_tienda::Opciones o;
    o.modelo = &marca;
    const auto g = crece_tienda::CreceTienda(QDir(carpeta).filePath(QStringLiteral("DEMO.sqlite")),
                                             {articulos, cuentas, copias}, o);
    if (!g.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(g.error));
        std::exit(1);
    }
    std::fprintf(stderr, "%s: grown in %.1f s (%lld voucher rows)\n", qPrintable(carpeta), g.segundos, g.filasAgregadas);
    return g.articulosAgregados;
}

} // namespace bench
