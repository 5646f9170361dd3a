#pragma once
// Grows a copy of a shop database (the demo shop, usually) to the size of a
// shop that has been selling for years: articles copied whole from the shop's
// own (every column it fills) with their barcodes, further barcodes, unit
// equivalences and several price lists; customers copied whole with a credit
// limit; and stored vouchers made by the engine's own save: every row a model
// sale wrote (header, lines, stock, entries, receipts, applications, action log)
// copied with new keys, customers and dates spread over years; the model's
// sales on account and paid in part leave each customer owing for each copy. The benchmarks and the query-plan test
// measure the till on such a copy; a user runs it from tools/ (crece_tienda).

#include <QString>
#include <functional>
#include <map>

struct sqlite3;

namespace crece_tienda {

// What the planner's statistics say once the shop has grown.
enum class Estadisticas {
    Viejas,   // those the shop had, or else taken before it grows: a young shop's
    Ninguna,  // none at all
    Frescas,  // taken again on the grown shop
};

// The highest row id of every table: what a model sale writes after it is its rows.
using Marca = std::map<QString, long long>;

struct Tamano {
    int articulos = 0;      // articles in the shop afterwards (the ones it has count)
    int cuentas = 0;        // customer accounts added
    int comprobantes = 0;   // copies of the model vouchers added
};

struct Opciones {
    Estadisticas estadisticas = Estadisticas::Viejas;
    // The model sale: the rows written after this mark are copied. Without it no
    // voucher is added.
    const Marca* modelo = nullptr;
    int anios = 3;          // the copies' dates go back this many years
    // Told a line of progress now and then ("comprobantes: 40000 de 500000 …"):
    // a million vouchers take minutes.
    std::function<void(const QString&)> avance;
    // Copies of the model written per transaction.
    int copiasPorLote = 20000;
};

struct Resultado {
    bool ok = false;
    QString error;
    int articulosAgregados = 0;
    int comprobantesModelo = 0;   // vouchers in the model
    int filasModelo = 0;          // rows in the model, all tables
    long long filasAgregadas = 0; // voucher rows added
    long long filasOmitidas = 0;  // model rows a copy could not repeat (a key of their own)
    double segundos = 0;
};

// The barcode and the article code of generated article number i (1-based):
// thirteen-digit EAN barcodes beginning 779, codes from 100001 up, both stored
// right-aligned in 25 characters as the shop stores its numeric codes.
QString BarraGenerada(int i);
QString CodigoGenerado(int i);
// The further barcode (CODIGOBARRA1) of generated article i, which every
// twentieth article carries (i a multiple of 20), and the dispatch-unit barcode
// (CODIGOBARRADUN, a box of 12) every fiftieth carries.
QString AlternativoGenerado(int i);
QString DunGenerado(int i);
// The description of generated article i: words a hardware shop or a grocery
// uses, so that a search by the first letters finds few or many as in a shop.
QString DescripcionGenerada(int i);
// The code of generated account i (1-based): "5" and seven digits, no blanks.
QString CuentaGenerada(int i);
// The copies of the model sales that generated account i of a shop grown to
// `tamano` holds: it owes that many times what the model sales left owed.
long long CopiasDeLaCuenta(int i, const Tamano& tamano);

// The mark of the shop as it is now, on an open connection or a file.
Marca MarcaTablas(sqlite3* db);
Marca MarcaTablas(const QString& archivo);

// Grows the SQLite shop file `archivo`, set by set: articles, customers and
// each batch of voucher copies one INSERT … SELECT per table, a transaction per
// batch (so a failure part-way leaves a part-grown shop, to be made again); the
// indexes end as the schema has them and the statistics as `opciones` says.
Resultado CreceTienda(const QString& archivo, const Tamano& tamano, const Opciones& opciones = {});

} // namespace crece_tienda
