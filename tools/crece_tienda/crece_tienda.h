#pragma once
// Grows a copy of a shop database (the demo shop, usually) to the size of a
// shop that has been selling for years: articles with their barcodes, unit
// equivalences and price rows, customer accounts, and stored vouchers. The
// benchmarks and the query-plan test measure the till on such a copy; a user
// runs it from tools/ (crece_tienda) to try the program on a shop of that size.

#include <QString>

namespace crece_tienda {

struct Tamano {
    int articulos = 0;      // articles in the shop afterwards (the ones it has count)
    int cuentas = 0;        // customer accounts added
    int comprobantes = 0;   // stored invoices added, two article lines each
};

struct Resultado {
    bool ok = false;
    QString error;
    int articulosAgregados = 0;
    double segundos = 0;
};

// The barcode and the article code of generated article number i (1-based):
// thirteen-digit EAN barcodes beginning 779, codes from 100001 up, both stored
// right-aligned in 25 characters as the shop stores its numeric codes.
QString BarraGenerada(int i);
QString CodigoGenerado(int i);
// The description of generated article i: words a hardware shop or a grocery
// uses, so that a search by the first letters finds few or many as in a shop.
QString DescripcionGenerada(int i);
// The code of generated account i (1-based): "5" and seven digits, no blanks.
QString CuentaGenerada(int i);

// Grows the SQLite shop file `archivo` in one transaction and refreshes its
// statistics (ANALYZE) at the end.
Resultado CreceTienda(const QString& archivo, const Tamano& tamano);

} // namespace crece_tienda
