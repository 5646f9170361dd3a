// Vouchers sold at random through the sale's front door, as a shop sells
// them, each read back from the books and checked whole: what the cashier
// saw is what is stored, posted and received, and net plus VAT add up to it.
//
// The paths: B, A and C invoices typed line by line (with the header's
// surcharge now and then, and other concepts), tickets on the simulated
// printer (with discounted lines and, one in two, a line at each of the three
// VAT rates), invoices loaded from a delivery note (F8), a quote, an order
// note or several delivery notes consolidated, a delivery note billed in two
// parts under partial deliveries (part of its quantities by F8, the rest by F8
// or the consolidation), and invoices on the customer's current account,
// now and then paid in part. B and A invoices take tasks now and then. Every
// other batch runs on a shop that answered No to final prices ("PreciosFinales"
// "NO"), which the terminal sells at final prices all the same. The
// lines come at three VAT rates (one article is set at 27 %), exempt (one
// article is set exempt) and with internal taxes (one article carries them),
// discounted now and then; the notes, orders and quotes hold one, two or
// three rates as well.
//
// Invoices of letters A and B are printed by the save on the fiscal printer
// too, on either of its interfaces (the maker's control, and the vendor's
// library, which issues them as ticket-invoices), their lines leaning to the
// article with internal taxes, the one at 27 % and weights, with the header's
// surcharge, tasks and other concepts now and then; now and then one
// sells an article at 5 %, which the control prints and the library, which
// has no code for it, refuses before anything is stored, printed or collected.
//
// What is checked beyond the stored voucher's own rules (support/
// comprobante_guardado.h: header = lines = net + VAT of each rate = entry =
// receipt = stock; a printed document's total = the TOTAL shown = the stored
// `Importe` = what was collected, its VAT per rate = the VAT book's, and its
// payments; a printed document carries no discount of a line the cashier
// did not discount): a
// loaded line shows and stores what the same line typed on an invoice of the
// customer charges (its price and its total), the rest of a partly billed note
// loads exactly what the first invoice left, a sale on account raises the
// balance the sale reads (`Ve_SaldosCta`) by what it leaves unpaid, and a sale
// that would take the balance beyond the customer's credit limit is refused and
// stores nothing; a whole note, order or quote loads for what it stored and a
// consolidation for the sum of its notes; a task of a letter-A invoice is
// charged what the same task charges on a B invoice, its VAT included.
//
// The run is seeded and prints its seed; a failure names the seed, the
// voucher's number in the run and what was sold, so it can be made again.
// The vouchers are sold in six batches, each on a fresh copy of the demo shop
// and with its own seed (the base seed plus the batch's number), so each
// batch is a test of its own and a few seconds long; each batch prints what it
// sold: vouchers stored, loads, sales on account and the ones the credit
// check refused.
// PDV_VENTAS_AL_AZAR sets how many vouchers the six batches sell together
// (240 by default, e.g. 10000 for a long run) and PDV_SEMILLA_VENTAS the base seed:
//   PDV_VENTAS_AL_AZAR=10000 build/tests/test_sales_venta --gtest_filter='Lotes/VentasAlAzar.*'

#include "venta_fixture.h"

#include "lista_de_remitos.h"
#include "lookup/cuentas.h"
#include "lookup/ventana_consulta.h"
#include "printing/auxiliar_comprobantes.h"
#include "session/configuracion.h"
#include "support/azar.h"
#include "support/comprobante_guardado.h"
#include "voucher/consultas_comprobantes.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

using ventatest::ConsultaQueElige;

int entero(const char* variable, int siFalta)
{
    bool ok = false;
    const int v = qEnvironmentVariable(variable).toInt(&ok);
    return ok && v > 0 ? v : siFalta;
}

constexpr int kLotes = 6;


// The customer on account and its sale condition on the current account.
const QString kCliente = QStringLiteral("1103010");

// A quantity as the lines take it: "2", "0,941".
QString texto(const Currency& c) { return c.toString().replace(u'.', u','); }

enum class Camino {
    FacturaB,
    FacturaA,
    Tique,
    Remito,           // a delivery note billed by F8
    FacturaC,
    Presupuesto,      // F12
    Pedido,           // F9
    Consolidados,
    OtrosConceptos,
    EntregaParcial,   // a note billed in two parts
    ACuenta,
    FacturaFiscal,    // an A or B invoice printed by the save on the fiscal printer
};

Camino eligeCamino(pdv::test::Azar& azar)
{
    const std::uint32_t n = azar(23);
    if (n <= 2)
        return Camino::FacturaB;
    if (n <= 5)
        return Camino::FacturaA;
    if (n <= 8)
        return Camino::Tique;
    if (n == 9)
        return Camino::Remito;
    if (n <= 11)
        return Camino::FacturaC;
    if (n == 12)
        return Camino::Presupuesto;
    if (n == 13)
        return Camino::Pedido;
    if (n == 14)
        return Camino::Consolidados;
    if (n <= 16)
        return Camino::OtrosConceptos;
    if (n == 17)
        return Camino::EntregaParcial;
    if (n <= 19)
        return Camino::ACuenta;
    return Camino::FacturaFiscal;
}

// How a run of lines is typed.
struct ComoLineas {
    bool conPrecios = false;   // prices typed over the list's now and then
    bool tique = false;        // a ticket's small quantities, below the printer's largest ticket
    bool tresTasas = false;    // a line at each of the three rates first
    bool fiscal = false;       // an invoice's, below the largest the printer takes
    bool dosTasas = false;     // at 21 % and 10,5 % only, a third rate to come
};

// What a batch did, told at its end.
struct Cuenta {
    int grabados = 0, cargas = 0, parciales = 0, aCuenta = 0, pagadasEnParte = 0, rechazados = 0, tareas = 0;
    int facturasFiscales[2][2] = {};   // [library][letter A]
    int descuentosNoDados = 0;         // printed documents with a discount the cashier did not give
    int fiscalesFallidas = 0;          // printed invoices that failed a check
    int rechazosDeTasa = 0;            // invoices at a rate the library cannot print, refused
    int facturasAImpresas = 0;         // letter-A invoices staged for printing and read as printed
};

// The two interfaces to the fiscal printer: the maker's control, and the
// vendor's library (which issues ticket-invoices for invoices).
const char* const kControl = "EPSON TM-U220 AF";
const char* const kBiblioteca = "Epson TM - T900FA";

// Whether some unit price the printer's price slot can hold gives an item of
// exactly the line's amount, the quantity as its slot holds it (the control:
// three decimals of quantity, two of price; the library: four of each), the
// internal taxes a unit added beside the price as the printer adds them.
// Where none does, the printer's own discount of the item is how the line is
// carried; where one does, a discount after an undiscounted line is one the
// cashier did not give.
bool UnPrecioDelItemLlevaLaLinea(const Currency& cantidad, const Currency& total, const Currency& impuestosUnidad,
                                 bool biblioteca)
{
    const auto aCentavos = [](__int128 diezMilesimasAlCuadrado) {
        // Ten-thousandths times ten-thousandths, to the cent, halves to even.
        const __int128 d = 1000000;
        __int128 q = diezMilesimasAlCuadrado / d;
        const __int128 r = diezMilesimasAlCuadrado % d;
        if (r * 2 > d || (r * 2 == d && q % 2 == 1))
            ++q;
        return static_cast<std::int64_t>(q);
    };
    const std::int64_t paso = biblioteca ? 1 : 100;
    const std::int64_t q = cantidad.abs().roundHalfEven(biblioteca ? 4 : 3).raw();
    if (q == 0)
        return true;
    const std::int64_t objetivo =
        total.abs().roundHalfEven(2).raw() / 100 - aCentavos(static_cast<__int128>(q) * impuestosUnidad.raw());
    const std::int64_t centro = static_cast<std::int64_t>(static_cast<__int128>(objetivo) * 1000000 / q) / paso * paso;
    for (std::int64_t p = centro - 3 * paso; p <= centro + 3 * paso; p += paso)
        if (p > 0 && aCentavos(static_cast<__int128>(q) * p) == objetivo)
            return true;
    return false;
}

// The internal taxes a unit of the crackers (111) carries in these sales,
// as the fixture writes them.
const Currency kImpuestos111 = Currency::fromRaw(255000);

// The printer's discounts of one document, by the item they follow (0 the
// first item sent), read from the printer's journal of calls: on the control
// a ticket's or invoice's "D" line with an amount, on the library an
// adjustment or the discount command.
std::map<int, QStringList> descuentosPorItem(const QJsonArray& diario)
{
    std::map<int, QStringList> r;
    int item = -1;
    for (const auto& e : diario) {
        const QJsonObject o = e.toObject();
        if (o.value(QStringLiteral("r")).toInt() != 0)
            continue;
        const QString f = o.value(QStringLiteral("f")).toString();
        const QJsonArray a = o.value(QStringLiteral("a")).toArray();
        if (f == QLatin1String("TicketItem") || f == QLatin1String("InvoiceItem") || f == QLatin1String("ImprimirItem")) {
            ++item;
            continue;
        }
        QString monto;
        if (f == QLatin1String("CargarAjuste"))
            monto = a.at(2).toString();
        else if (f == QLatin1String("EnviarComando")) {
            const QStringList campos = a.at(0).toString().split(u'|');
            if (campos.value(0) == QLatin1String("0A04") || campos.value(0) == QLatin1String("0D04")
                || campos.value(0) == QLatin1String("0B04"))
                monto = campos.value(3);
        } else if ((f == QLatin1String("TicketPayment") || f == QLatin1String("InvoicePayment"))
                   && a.at(2).toString().trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0) {
            const QString importe = a.at(1).toString();
            if (std::any_of(importe.cbegin(), importe.cend(), [](QChar c) { return c.isDigit() && c != u'0'; }))
                monto = importe;
        }
        if (!monto.isEmpty())
            r[item] << monto.trimmed();
    }
    return r;
}

class VentasAlAzar : public VentaPorLaPuerta, public ::testing::WithParamInterface<int> {
protected:
    VentasAlAzar()
    {
        // Any price and any discount up to 99 % is the cashier's to give here.
        sesion->configuracion().gMaxDto = Currency::fromInt(100);
        const auto articulo = [](const char* id) { return QString::fromLatin1(id).rightJustified(25, u' '); };
        // An internal tax on one article (the lists read it from the master).
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Impuestos = 25.5 WHERE IdArticulo = '%1'").arg(articulo("111")));
        // An exempt article.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Exento = 1 WHERE IdArticulo = '%1'").arg(articulo("108")));
        // List prices with three and four decimals.
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 2740.125 WHERE IDARTICULO = '%1'").arg(articulo("103")));
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 980.3333 WHERE IDARTICULO = '%1'").arg(articulo("105")));
        // A third VAT rate.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TasaIVA = 27 WHERE IdArticulo = '%1'").arg(articulo("110")));
        condivaTienda = ModGlobal::Cfg(*sesion, QStringLiteral("CONDIVA"));
        // Invoices of letter C, for the vouchers sold as a small taxpayer.
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET Letras = 'ABCE', C_SUC_DEFAULT = 1, C_NRO_DESDE = 1, "
                               "C_NRO_HASTA = 99999999, C_ULTIMO_NRO = 0 WHERE CODIGO = 'FC' AND Sistema = 'VENTAS'"));
        limite = importe(QStringLiteral("SELECT LIMITE_CREDITO FROM MA_CUENTASADIC WHERE CODIGO = '%1'").arg(kCliente));
        tasa102 = valor(QStringLiteral("SELECT TasaIVA FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'")
                            .arg(articulo("102")));
        // The library's largest ticket-invoice above every fiscal invoice of
        // the run: lines up to 50 000, two tasks and other concepts.
        configura(QStringLiteral("ImporteMaxTKFCFis"), QStringLiteral("250000"));
    }

    // Invoices and ticket-invoices of letters A and B go to the fiscal printer
    // of the model `modelo` (the sale opened next reads it), or, with no model,
    // to no printer, as the run's other invoices do, the workstation's printer
    // the control again.
    void facturasAlImpresor(const char* modelo)
    {
        facturasAlImpresorFiscal(modelo != nullptr);
        registroImpresoraFiscal(QString::fromLatin1(modelo ? modelo : kControl));
    }

    std::uint32_t semilla = 0;
    int numero = 0;   // the voucher's number in the run
    Cuenta cuenta;

    std::string donde(const QString& que) const
    {
        return "semilla " + std::to_string(semilla) + ", comprobante " + std::to_string(numero) + ": " + que.toStdString();
    }

    // A note of the customer (a delivery note "RM", a quote "PR" or an order
    // note "NP") sold and stored; its key, empty when it failed.
    QString nota(const char* tipo, pdv::test::Azar& azar, QStringList& hecho)
    {
        auto n = abreVenta();
        const char* paso = "tipo";
        bool ok = bool(n->eligeTipo(QString::fromLatin1(tipo)));
        if (ok && (paso = "cliente"))
            ok = bool(n->ponCliente(kCliente));
        ComoLineas como;
        como.tresTasas = azar(3) == 0;
        if (ok && (paso = "líneas"))
            ok = lineas(*n, azar, hecho, como);
        // The stored note is what it showed and keeps each rate with its VAT,
        // as every voucher does; it is neither paid nor posted.
        pdv::test::LoMostrado visto;
        visto.conRecibo = false;
        visto.conAsiento = false;
        visto.mueveStock = false;
        if (ok) {
            visto.total = n->totales().total;
            visto.lineas = lineasMostradas(*n);
        }
        if (ok && (paso = "grabación"))
            ok = bool(n->graba());
        if (!ok) {
            ADD_FAILURE() << tipo << ": " << paso << " | " << hecho.join(u',').toStdString() << " | " << vistos();
            return {};
        }
        const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, n->ultimoTipo(), n->ultimoComprobante());
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        if (!faltas.isEmpty()) {
            ADD_FAILURE() << tipo << " " << hecho.join(u',').toStdString() << "\n " << faltas.join(QStringLiteral("\n ")).toStdString()
                          << "\n" << pdv::test::Describe(c).toStdString();
            return {};
        }
        // A new order note asks about today's other orders of its articles:
        // the notes of the run are dated the day before.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Fecha = '20261220' WHERE TC = '%1' AND IDCOMPROBANTE = '%2'")
                    .arg(QString::fromLatin1(tipo), n->ultimoComprobante()));
        return n->ultimoComprobante();
    }
    // An invoice of the letter-A customer loaded by the load button `boton`
    // from the note `clave`.
    bool cargaNota(ventas::Venta& v, int boton, const QString& clave)
    {
        if (!v.eligeTipo(QStringLiteral("FC")) || !v.ponCliente(kCliente))
            return false;
        consultaComprobantes = [clave]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaQueElige>(clave);
        };
        const bool ok = bool(v.cargaPendiente(boton)) && v.finCarga() == ventas::FinCarga::Cargado;
        consultaComprobantes = nullptr;
        return ok;
    }
    // An invoice of the customer consolidating the delivery notes `claves`.
    std::unique_ptr<ventas::Venta> consolida(const QStringList& claves)
    {
        configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("SI"));
        sesion->objeto<FabricaVentanasConsulta>().Lista = [claves]() -> std::unique_ptr<VentanaConsulta> {
            return std::make_unique<ventatest::ListaDeRemitos>(claves);
        };
        auto v = abreVenta();
        configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("NO"));
        const bool ok = v->eligeTipo(QStringLiteral("FC")) && v->ponCliente(kCliente) && v->cargaPendiente(3)
                        && v->finCarga() == ventas::FinCarga::Cargado;
        sesion->objeto<FabricaVentanasConsulta>().Lista = nullptr;
        return ok ? std::move(v) : nullptr;
    }

    // Each loaded line shows what the same line typed on an invoice of the
    // customer shows: its price (the note's, the list's here) and its total
    // for the quantity loaded, with its discount and its internal taxes.
    bool comoTecleadas(const ventas::Venta& v, const QString& que)
    {
        ++cuenta.cargas;
        auto t = abreVenta();
        if (!t->eligeTipo(QStringLiteral("FC")) || !t->ponCliente(kCliente)) {
            ADD_FAILURE() << donde(que) << "\n la factura de comparación no se abrió: " << vistos();
            return false;
        }
        QStringList faltas;
        int fila = 0;
        for (const ventas::LineaVenta& l : v.lineas()) {
            if (l.codigo.trimmed().isEmpty())
                continue;
            ++fila;
            if (!t->agregaArticulo(l.codigo.trimmed(), texto(l.cantidad))
                || (!l.descuento.isZero() && !t->cambiaDescuento(fila, texto(l.descuento)))) {
                ADD_FAILURE() << donde(que) << "\n la línea " << fila << " no se tecleó: " << vistos();
                return false;
            }
            const ventas::LineaVenta tecleada = t->lineas()[std::size_t(fila - 1)];
            if (tecleada.precio != l.precio || tecleada.total != l.total)
                faltas << QStringLiteral("línea %1 cargada: %2 %3 x %4 -%5 % = %6; tecleada: x %7 = %8")
                              .arg(fila)
                              .arg(l.codigo.trimmed(), texto(l.cantidad), l.precio.toString(), l.descuento.toString(),
                                   l.total.toString(), tecleada.precio.toString(), tecleada.total.toString());
        }
        if (!faltas.isEmpty()) {
            ADD_FAILURE() << donde(que) << "\n " << faltas.join(QStringLiteral("\n ")).toStdString();
            return false;
        }
        return true;
    }

    QString condivaTienda;
    QString tasa102;   // the VAT rate of an article a printed invoice now and then sells at 5 %
    Currency limite;

    // What the documents `claves` of type `tc` stored, together.
    Currency guardado(const char* tc, const QStringList& claves)
    {
        Currency suma;
        for (const QString& clave : claves)
            suma += importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = '%1' AND IDCOMPROBANTE = '%2'")
                                .arg(QString::fromLatin1(tc), clave));
        return suma;
    }
    // A load of whole documents shows, before anything is typed over it, what
    // they stored.
    bool cargaLoGuardado(ventas::Venta& v, const char* tc, const QStringList& claves, const QString& que)
    {
        const Currency esperado = guardado(tc, claves);
        if (v.totales().total == esperado)
            return true;
        ADD_FAILURE() << donde(que) << "\n TOTAL de la carga " << v.totales().total.toString().toStdString()
                      << " <> lo guardado en " << claves.join(u',').toStdString() << ": " << esperado.toString().toStdString();
        return false;
    }

    // One or two tasks typed on the invoice, each with a duration and now and
    // then an hourly rate of the cashier's. On a letter-A invoice, which shows a
    // task's net, the TOTAL rises by what the same task charges on a B invoice,
    // to the cent: its VAT is charged too.
    bool tareas(ventas::Venta& v, pdv::test::Azar& azar, QStringList& hecho, bool letraA)
    {
        // A task is taken once a voucher: a second one is the other task.
        const bool primeraLa71 = azar(2) == 0;
        for (int k = 0, n = 1 + int(azar(2)); k < n; ++k) {
            const QString codigo = (k == 0) == primeraLa71 ? QStringLiteral("71") : QStringLiteral("72");
            const QString duracion = QString::number(azar(4)) + u':' + QString::number(1 + azar(59)).rightJustified(2, u'0');
            const QString valorHora = azar(2) == 0 ? QString() : precio(azar);
            const Currency antes = v.totales().total;
            if (!v.agregaTarea(codigo, duracion, valorHora)) {
                ADD_FAILURE() << donde(hecho.join(u',')) << "\n la tarea " << codigo.toStdString() << " no se aceptó: " << vistos();
                return false;
            }
            hecho << QStringLiteral("tarea %1 %2%3").arg(codigo, duracion, valorHora.isEmpty() ? QString() : QStringLiteral(" a ") + valorHora);
            ++cuenta.tareas;
            if (!letraA)
                continue;
            auto b = abreVenta();
            if (!b->eligeTipo(QStringLiteral("FC-C")) || !b->ponCliente(QStringLiteral("1103000"))
                || !b->agregaTarea(codigo, duracion, valorHora) || b->tareas().size() != 1) {
                ADD_FAILURE() << donde(hecho.join(u',')) << "\n la factura B de comparación no tomó la tarea: " << vistos();
                return false;
            }
            const Currency enB = b->tareas()[0].total;
            const Currency enA = v.totales().total - antes;
            if (enA != enB) {
                ADD_FAILURE() << donde(hecho.join(u',')) << "\n la tarea suma al TOTAL de la factura A " << enA.toString().toStdString()
                              << ", en una factura B cobra " << enB.toString().toStdString();
                return false;
            }
        }
        return true;
    }

    // A quantity the way a shop gives it: whole, three decimals for a weight, or a fraction.
    QString cantidad(pdv::test::Azar& azar, bool pesable)
    {
        if (pesable || azar(4) == 0) {
            const int gramos = 1 + int(azar(4999));
            return QString::number(gramos / 1000) + u',' + QString::number(gramos % 1000).rightJustified(3, u'0');
        }
        return QString::number(1 + azar(5));
    }
    // A price as the cashier types it, with two decimals (the list prices of
    // some articles carry three and four), never below the internal taxes an
    // article carries (such a price is refused as a discount beyond 100 %).
    QString precio(pdv::test::Azar& azar)
    {
        const qint64 n = qint64(10000 + azar(790000));
        return QString::number(n / 100) + u',' + QString::number(n % 100).rightJustified(2, u'0');
    }

    // Lines typed by one of the ways a cashier gives a code and its quantity.
    // A ticket stays below the amount a ticket to an unnamed customer may reach.
    bool lineas(ventas::Venta& v, pdv::test::Azar& azar, QStringList& hecho, const ComoLineas& como)
    {
        static const char* articulos[] = {"101", "102", "103", "104", "105", "108", "110", "111", "112", "70001",
                                          "00501", "00504", "00506"};
        // A fiscal invoice's: internal taxes, 27 % and weights more often.
        static const char* fiscales[] = {"101", "103", "104", "105", "108", "110", "110", "111", "111", "111", "112",
                                         "00504", "00506", "00506"};
        static const char* dosTasas[] = {"101", "103", "104", "105", "111", "111", "112", "00504", "00506"};
        // One article of each rate: 27 %, 10,5 % and 21 %.
        static const std::vector<std::vector<const char*>> porTasa = {
            {"110"}, {"112", "00504", "00506"}, {"101", "102", "103", "104", "105", "111"}};
        const int n = (como.tresTasas ? 3 : 1) + int(azar(como.tique ? (como.tresTasas ? 2 : 4) : 5));
        for (int i = 0; i < n; ++i) {
            const QString codigo = como.tresTasas && i < 3
                                       ? QString::fromLatin1(porTasa[std::size_t(i)][azar(std::uint32_t(porTasa[std::size_t(i)].size()))])
                                       : como.dosTasas ? QString::fromLatin1(dosTasas[azar(std::size(dosTasas))])
                                       : como.fiscal   ? QString::fromLatin1(fiscales[azar(std::size(fiscales))])
                                                     : QString::fromLatin1(articulos[azar(std::size(articulos))]);
            const bool pesable = codigo.startsWith(QLatin1String("005"));
            QString q = cantidad(azar, pesable);
            if (como.tique && !pesable)
                q = QString::number(1 + azar(2));
            else if (como.tique)
                q = QStringLiteral("0,") + QString::number(1 + azar(999)).rightJustified(3, u'0');
            const int fila = int(v.lineas().size()) + 1;
            QString dicho;
            switch (azar(3)) {
            case 0:
                dicho = q + u'*' + codigo;
                if (!v.agregaArticulo(dicho))
                    return false;
                break;
            case 1:
                dicho = codigo + u' ' + q;
                if (!v.agregaArticulo(codigo, q))
                    return false;
                break;
            default:
                dicho = codigo + QStringLiteral(" luego ") + q;
                if (!v.agregaArticulo(codigo) || !v.cambiaCantidad(fila, q))
                    return false;
            }
            if (como.conPrecios && !como.tique && azar(3) == 0) {
                const QString p = precio(azar);
                dicho += QStringLiteral(" a ") + p;
                if (!v.cambiaPrecio(fila, p))
                    return false;
            }
            if (azar(3) == 0) {
                const QString d = QString::number(1 + azar(99));
                dicho += QStringLiteral(" -") + d + u'%';
                if (!v.cambiaDescuento(fila, d))
                    return false;
            }
            hecho << dicho;
            // Below the printer's largest ticket.
            if (como.tique && v.totales().total > Currency::fromInt(15000))
                break;
            // Below the library's largest ticket-invoice.
            if (como.fiscal && v.totales().total > Currency::fromInt(50000))
                break;
        }
        return true;
    }

    // Saved (paid in cash what the TOTAL shows, or on account), read back and
    // checked, with the lines shown; false stops the run.
    bool grabaYComprueba(ventas::Venta& v, const QString& que, bool fiscal, bool aCuenta = false,
                         bool enLaBiblioteca = false)
    {
        pdv::test::LoMostrado visto;
        visto.total = v.totales().total;
        visto.lineas = lineasMostradas(v);
        if (aCuenta) {
            visto.conRecibo = false;
        } else {
            visto.cobrado = visto.total;
            if (!v.agregaPago(PagoVenta::Efectivo(visto.total))) {
                ADD_FAILURE() << donde(que) << "\n el pago no se aceptó: " << vistos();
                return false;
            }
        }
        const int documentos = dispositivo ? int(dispositivo->memory().value(QStringLiteral("documentos")).toArray().size()) : 0;
        // The lines the cashier discounted, or whose amount no price of the
        // printer's slot carries, in the order the printer is sent them: the
        // tasks (never discounted), then the articles.
        std::vector<QString> articulos;
        std::vector<bool> descontadas;
        for (const ventas::TareaVenta& t : v.tareas()) {
            articulos.push_back(QStringLiteral("tarea ") + t.codigo.trimmed());
            descontadas.push_back(false);
        }
        for (const ventas::LineaVenta& l : v.lineas())
            if (!l.codigo.trimmed().isEmpty()) {
                articulos.push_back(l.codigo.trimmed() + u' ' + texto(l.cantidad) + QStringLiteral(" a ")
                                    + l.precio.toString());
                descontadas.push_back(!l.descuento.isZero()
                                      || (fiscal
                                          && !UnPrecioDelItemLlevaLaLinea(
                                              l.cantidad, l.total,
                                              l.codigo.trimmed() == QLatin1String("111") ? kImpuestos111 : Currency(),
                                              enLaBiblioteca)));
            }
        if (fiscal) {
            dispositivo->clearJournal();
            // What the cashier is told is this voucher's.
            services.scripted->clearShown();
        }
        const auto r = v.graba();
        if (!r) {
            ADD_FAILURE() << donde(que) << "\n no se grabó: " << r.mensaje().toStdString() << " | " << vistos();
            return false;
        }
        ++cuenta.grabados;
        auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.ultimoTipo(), v.ultimoComprobante());
        if (fiscal) {
            const QJsonArray docs = dispositivo->memory().value(QStringLiteral("documentos")).toArray();
            if (docs.size() != documentos + 1) {
                ADD_FAILURE() << donde(que) << "\n la impresora no cerró el tique";
                return false;
            }
            c.documentoFiscal = docs.last().toObject();
            // No discount line the cashier did not give: the printer's
            // discount follows only an item the cashier discounted, or one
            // whose line no price of the slot carries.
            QStringList noDados;
            for (const auto& [item, montos] : descuentosPorItem(dispositivo->journal()))
                if (item < 0 || std::size_t(item) >= descontadas.size() || !descontadas[std::size_t(item)])
                    noDados << QStringLiteral("%1 (línea %2) %3")
                                   .arg(item < 0 || std::size_t(item) >= articulos.size() ? QStringLiteral("?")
                                                                                         : articulos[std::size_t(item)])
                                   .arg(item + 1)
                                   .arg(montos.join(u','));
            if (!noDados.isEmpty()) {
                ++cuenta.descuentosNoDados;
                ADD_FAILURE() << donde(que) << "\n descuento que el cajero no dio, impreso tras " << noDados.join(QStringLiteral("; ")).toStdString();
            }
        }
        QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        // A letter-A invoice as it prints: each line checks by hand and the
        // lines add up to the net printed below them.
        if (c.letra.trimmed() == QLatin1String("A") && v.ultimoTipo().trimmed() == QLatin1String("FC")) {
            ++cuenta.facturasAImpresas;
            const QString id = v.ultimoComprobante();
            if (!ModGlobal::GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), id.mid(0, 4), id.mid(4, 8),
                                                       id.mid(12, 1), QStringLiteral("0"), 3))
                faltas << QStringLiteral("la factura A no se preparó para imprimir");
            else
                for (const QString& falta : pdv::test::FaltasDeLaFacturaImpresa(gDB().gCnn, QStringLiteral("FC"), id))
                    faltas << QStringLiteral("factura A impresa: ") + falta;
        }
        if (!faltas.isEmpty()) {
            ADD_FAILURE() << donde(que) << "\n " << faltas.join(QStringLiteral("\n ")).toStdString() << "\n"
                          << pdv::test::Describe(c).toStdString();
            return false;
        }
        return true;
    }

    // A printed invoice with a VAT rate the library has no code for, on the
    // library: refused before anything is stored, printed or collected, the
    // cashier told what to do.
    bool rechazadaSinGuardar(ventas::Venta& v, const QString& que)
    {
        if (!v.agregaPago(PagoVenta::Efectivo(v.totales().total))) {
            ADD_FAILURE() << donde(que) << "\n el pago no se aceptó: " << vistos();
            return false;
        }
        const QString guardados = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE"));
        const QString asientos = valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS"));
        const int documentos = int(dispositivo->memory().value(QStringLiteral("documentos")).toArray().size());
        dispositivo->clearJournal();
        services.scripted->clearShown();
        dialogos()
            .expectMsgBox(testsupport::contains(QStringLiteral("La impresora fiscal no puede imprimir el IVA del 5,00 % de "
                                                               "este comprobante")),
                          platform::ui::mr::OK, QStringLiteral("Error en Impresora Fiscal!"))
            .expectMsgBox(testsupport::contains(QStringLiteral("El comprobante ha sido cancelado")), platform::ui::mr::OK);
        const bool grabada = bool(v.graba());
        dialogos().verify();
        ++cuenta.rechazosDeTasa;
        if (grabada || valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")) != guardados
            || valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")) != asientos
            || int(dispositivo->memory().value(QStringLiteral("documentos")).toArray().size()) != documentos
            || !dispositivo->openDocumentKind().isEmpty() || dispositivo->journalFunctions().contains(QStringLiteral("ImprimirItem"))) {
            ADD_FAILURE() << donde(que) << "\n una factura al 5 % en la biblioteca se grabó, se imprimió o dejó algo: "
                          << vistos() << "\n" << dispositivo->journalFunctions().join(u',').toStdString();
            return false;
        }
        return true;
    }

    // The balance the sale reads for the customer, and the balance view's.
    Currency saldo() { return ModGlobal::ObtieneSaldoCuenta(*sesion, kCliente, QString()); }
    Currency saldoDeLaVista()
    {
        return importe(QStringLiteral("SELECT Saldo FROM Ve_SaldosCta WHERE CUENTA = '%1'").arg(kCliente));
    }

    // A note billed in two parts under partial deliveries: part of its lines'
    // quantities by F8, then the rest by F8 or by the consolidation; each load
    // checked against the same lines typed, the second against what the
    // first left.
    bool entregaParcial(pdv::test::Azar& azar, QString& que)
    {
        configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("SI"));
        const auto fin = qScopeGuard([this] { configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("NO")); });
        QStringList hecho;
        const QString clave = nota("RM", azar, hecho);
        que = QStringLiteral("remito ") + clave + QStringLiteral(" en dos partes: ") + hecho.join(QStringLiteral(", "));
        if (clave.isEmpty())
            return false;
        auto v = abreVenta();
        if (!cargaNota(*v, 3, clave)) {
            ADD_FAILURE() << donde(que) << "\n F8 no cargó el remito: " << vistos();
            return false;
        }
        // Part of some lines (of one at least when a line can be split).
        std::map<QString, Currency> resto;
        QStringList partes;
        const auto cargadas = v->lineas();
        std::vector<Currency> tomadas;
        bool alguna = false;
        for (const auto& l : cargadas) {
            const qint64 milesimos = l.cantidad.raw() / 10;
            Currency parte = l.cantidad;
            if (milesimos >= 2 && (azar(2) == 0 || (!alguna && &l == &cargadas.back()))) {
                const qint64 unidades = l.cantidad.raw() / Currency::Scale;
                const bool entera = l.cantidad.raw() % Currency::Scale == 0 && unidades >= 2;
                parte = entera ? Currency::fromInt(1 + qint64(azar(std::uint32_t(unidades - 1))))
                               : Currency::fromRaw((1 + qint64(azar(std::uint32_t(milesimos - 1)))) * 10);
                alguna = true;
            }
            tomadas.push_back(parte);
            resto[l.codigo.trimmed()] += l.cantidad - parte;
        }
        for (std::size_t i = 0; i < cargadas.size(); ++i)
            if (tomadas[i] != cargadas[i].cantidad) {
                partes << cargadas[i].codigo.trimmed() + QStringLiteral(" ") + texto(tomadas[i]);
                if (!v->cambiaCantidad(int(i) + 1, texto(tomadas[i]))) {
                    ADD_FAILURE() << donde(que) << "\n la cantidad " << texto(tomadas[i]).toStdString() << " de la línea "
                                  << i + 1 << " no se aceptó: " << vistos();
                    return false;
                }
            }
        que += QStringLiteral("; la primera factura toma ") + (partes.isEmpty() ? QStringLiteral("todo") : partes.join(u','));
        if (!comoTecleadas(*v, que) || !grabaYComprueba(*v, que, false))
            return false;
        for (auto it = resto.begin(); it != resto.end();)
            it = it->second.isZero() ? resto.erase(it) : std::next(it);
        if (resto.empty())
            return true;
        ++cuenta.parciales;
        // The rest.
        const bool consolidado = azar(2) == 0;
        que += consolidado ? QStringLiteral("; el resto consolidado") : QStringLiteral("; el resto por F8");
        std::unique_ptr<ventas::Venta> w;
        if (consolidado) {
            w = consolida({clave});
        } else {
            w = abreVenta();
            if (!cargaNota(*w, 3, clave))
                w.reset();
        }
        if (!w) {
            ADD_FAILURE() << donde(que) << "\n el resto no se cargó: " << vistos();
            return false;
        }
        std::map<QString, Currency> cargado;
        for (const auto& l : w->lineas())
            if (!l.codigo.trimmed().isEmpty())
                cargado[l.codigo.trimmed()] += l.cantidad;
        if (cargado != resto) {
            QStringList a, b;
            for (const auto& [art, q] : cargado)
                a << art + u' ' + texto(q);
            for (const auto& [art, q] : resto)
                b << art + u' ' + texto(q);
            ADD_FAILURE() << donde(que) << "\n el resto cargado " << a.join(u',').toStdString() << " <> lo que quedaba "
                          << b.join(u',').toStdString();
            return false;
        }
        return comoTecleadas(*w, que) && grabaYComprueba(*w, que, false);
    }

    // An invoice on the customer's current account, nothing collected: the
    // balance the sale reads rises by its total; one that would take the
    // balance beyond the limit is refused and stores nothing.
    bool aCuenta(pdv::test::Azar& azar, QString& que)
    {
        // The shop raises the limit of a customer who buys: the notes of
        // the run stay within it.
        const Currency antes = saldo();
        if (limite - antes < Currency::fromInt(300000)) {
            limite = antes + Currency::fromInt(500000);
            ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = %1 WHERE CODIGO = '%2'")
                        .arg(limite.toString(), kCliente));
        }
        configura(QStringLiteral("MedioDePagoContado"), QString());
        const auto fin = qScopeGuard([this] { configura(QStringLiteral("MedioDePagoContado"), QStringLiteral("EF")); });
        auto v = abreVenta();
        QStringList hecho;
        que = QStringLiteral("factura A a cuenta corriente (saldo %1, límite %2): ").arg(antes.toString(), limite.toString());
        if (!v->eligeTipo(QStringLiteral("FC")) || !v->ponCliente(kCliente)
            || v->encabezado().condicionVenta.trimmed() != QLatin1String("22")
            // Without a seller: the customer's own limit alone applies.
            || !v->ponCampo(QStringLiteral("IDVENDEDOR"), QString())) {
            ADD_FAILURE() << donde(que) << "\n la factura a cuenta no se abrió: " << vistos();
            return false;
        }
        ComoLineas como;
        como.conPrecios = true;
        if (!lineas(*v, azar, hecho, como)) {
            ADD_FAILURE() << donde(que + hecho.join(QStringLiteral(", "))) << "\n " << vistos();
            return false;
        }
        if (azar(3) == 0) {
            // Beyond the limit with units of YERBA MATE (3850).
            const Currency falta = limite - antes - v->totales().total;
            const qint64 unidades = falta.isNegative() ? 1 : falta.raw() / Currency::fromInt(3850).raw() + 1;
            hecho << QStringLiteral("101 %1 más allá del límite").arg(unidades);
            if (!v->agregaArticulo(QStringLiteral("101"), QString::number(unidades))) {
                ADD_FAILURE() << donde(que + hecho.join(QStringLiteral(", "))) << "\n " << vistos();
                return false;
            }
        }
        que += hecho.join(QStringLiteral(", "));
        const Currency total = v->totales().total;
        if (antes + total > limite) {
            // Told once as the save checks the customer again, once by the save's own check.
            for (int i = 0; i < 2; ++i)
                dialogos().expectMsgBox(testsupport::contains(QStringLiteral(" Saldo Actual: ") + texto(antes)),
                                        platform::ui::mr::OK, QStringLiteral("ATENCIóN!!!"));
            dialogos().expectMsgBox(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"),
                                    platform::ui::mr::OK, QStringLiteral("Aviso al Operador!"));
            const int grabadas = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")).toInt();
            const bool grabada = bool(v->graba());
            dialogos().verify();
            services.scripted->clearShown();
            ++cuenta.rechazados;
            if (grabada || valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")).toInt() != grabadas
                || saldo() != antes) {
                ADD_FAILURE() << donde(que) << "\n una venta más allá del límite (total " << total.toString().toStdString()
                              << ") se grabó o movió el saldo: " << saldo().toString().toStdString();
                return false;
            }
            return true;
        }
        // Now and then the customer hands over part of it in cash: the receipt
        // takes what was collected and the account what is left.
        Currency pagado;
        if (total > Currency::fromInt(1) && azar(2) == 0) {
            pagado = Currency::fromRaw(Currency::Scale / 100 * (1 + qint64(azar(std::uint32_t(total.raw() / (Currency::Scale / 100) - 1)))));
            que += QStringLiteral("; paga %1 en efectivo").arg(texto(pagado));
            if (!v->agregaPago(PagoVenta::Efectivo(pagado))) {
                ADD_FAILURE() << donde(que) << "\n el pago no se aceptó: " << vistos();
                return false;
            }
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("La suma de Debitos Supera el Total Cobrado")),
                                    platform::ui::mr::Yes);
        }
        if (!grabaYComprueba(*v, que, false, true))
            return false;
        ++cuenta.aCuenta;
        if (!pagado.isZero()) {
            ++cuenta.pagadasEnParte;
            dialogos().verify();
            const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v->ultimoTipo(), v->ultimoComprobante());
            if (c.reciboDebe != pagado || c.aplicado != pagado) {
                ADD_FAILURE() << donde(que) << "\n el recibo toma " << c.reciboDebe.toString().toStdString() << " y aplica "
                              << c.aplicado.toString().toStdString() << " de lo cobrado, " << pagado.toString().toStdString();
                return false;
            }
        }
        const Currency debe = antes + total - pagado;
        if (saldo() != debe || saldoDeLaVista() != debe) {
            ADD_FAILURE() << donde(que) << "\n saldo leído " << saldo().toString().toStdString() << ", de la vista "
                          << saldoDeLaVista().toString().toStdString() << " <> " << debe.toString().toStdString();
            return false;
        }
        return true;
    }
};

TEST_P(VentasAlAzar, EveryStoredVoucherAddsUpWhateverPathMadeIt)
{
    const int lote = GetParam();
    semilla = std::uint32_t(entero("PDV_SEMILLA_VENTAS", 20261216)) + std::uint32_t(lote);
    const int total = entero("PDV_VENTAS_AL_AZAR", 240);
    const int cuantos = total / kLotes + (lote < total % kLotes ? 1 : 0);
    const bool sinPreciosFinales = lote % 2 == 1;
    if (sinPreciosFinales)
        configura(QStringLiteral("PreciosFinales"), QStringLiteral("NO"));
    std::cout << "[ventas al azar] lote " << lote << ", semilla " << semilla << ", " << cuantos << " comprobantes"
              << (sinPreciosFinales ? ", \"PreciosFinales\" \"NO\"" : "") << std::endl;
    pdv::test::Azar azar(semilla);
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    // The printer numbers its invoices at a point of sale of its own: the
    // run's unprinted invoices hold the shop's first numbers at 0001.
    dispositivo->setPointOfSale(2);
    const auto inicio = std::chrono::steady_clock::now();
    int hechos = 0;
    auto v = abreVenta();
    for (numero = 0; numero < cuantos; ++numero) {
        SCOPED_TRACE("semilla " + std::to_string(semilla) + ", comprobante " + std::to_string(numero));
        QStringList hecho;
        const Camino camino = eligeCamino(azar);
        QString que;
        bool fiscal = false;
        bool tecleada = true;   // its lines are typed below
        bool cargada = false;   // loaded from another document
        bool grabada = false;   // saved and checked by its own path
        bool quintoPorCiento = false;   // a printed invoice with a line at 5 %
        bool enLaBiblioteca = false;    // printed through the library
        bool bien = true;
        ComoLineas como;
        como.conPrecios = true;
        switch (camino) {
        case Camino::FacturaC:
            // A letter-C invoice: the shop is a small taxpayer for this voucher.
            // A fiscal printer would issue it as a B invoice: the workstation has none for this voucher.
            que = QStringLiteral("factura C: ");
            configura(QStringLiteral("CONDIVA"), QStringLiteral("6"));
            QFile::remove(ModGlobal::ArchivoImpresorasFiscales());
            v = abreVenta();
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
            ASSERT_EQ(v->encabezado().letra.trimmed(), QStringLiteral("C")) << vistos();
            break;
        case Camino::Presupuesto: {
            // The shop's list offers no quotes: an order note stored by the
            // sale becomes an approved quote, its lines as the save wrote them.
            que = QStringLiteral("factura A del presupuesto ");
            const QString clave = nota("NP", azar, hecho);
            ASSERT_FALSE(clave.isEmpty()) << donde(que);
            ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET TC = 'PR', APROBADO = 1 WHERE TC = 'NP' AND IDCOMPROBANTE = '%1'")
                        .arg(clave));
            ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET TC = 'PR' WHERE TC = 'NP' AND IDCOMPROBANTE = '%1'").arg(clave));
            que += clave + QStringLiteral(": ");
            ASSERT_TRUE(cargaNota(*v, 1, clave)) << donde(que) << " | " << vistos();
            bien = cargaLoGuardado(*v, "PR", {clave}, que + hecho.join(u','));
            cargada = true;
            tecleada = false;
            break;
        }
        case Camino::Pedido: {
            que = QStringLiteral("factura A de la nota de pedido ");
            const QString clave = nota("NP", azar, hecho);
            ASSERT_FALSE(clave.isEmpty()) << donde(que);
            que += clave + QStringLiteral(": ");
            ASSERT_TRUE(cargaNota(*v, 4, clave)) << donde(que) << " | " << vistos();
            bien = cargaLoGuardado(*v, "NP", {clave}, que + hecho.join(u','));
            cargada = true;
            tecleada = false;
            break;
        }
        case Camino::Consolidados: {
            // Two or three delivery notes consolidated into one invoice.
            QStringList claves;
            const int notas = 2 + int(azar(2));
            for (int k = 0; k < notas; ++k) {
                const QString clave = nota("RM", azar, hecho);
                ASSERT_FALSE(clave.isEmpty()) << donde(que);
                claves << clave;
            }
            que = QStringLiteral("factura A de los remitos ") + claves.join(u',') + QStringLiteral(": ");
            v = consolida(claves);
            ASSERT_TRUE(v) << donde(que + hecho.join(u',')) << " | " << vistos();
            bien = cargaLoGuardado(*v, "RM", claves, que + hecho.join(u','));
            cargada = true;
            tecleada = false;
            break;
        }
        case Camino::FacturaB:
        case Camino::FacturaA: {
            const bool a = camino == Camino::FacturaA;
            que = a ? QStringLiteral("factura A: ") : QStringLiteral("factura B: ");
            ASSERT_TRUE(v->eligeTipo(QString::fromLatin1(a ? "FC" : "FC-C"))) << vistos();
            ASSERT_TRUE(v->ponCliente(a ? kCliente : QStringLiteral("1103000"))) << vistos();
            if (azar(4) == 0) {
                const QString recargo = QString::number(1 + azar(15));
                ASSERT_TRUE(v->ponCampo(QStringLiteral("PorcRecargo"), recargo)) << vistos();
                que += QStringLiteral("recargo ") + recargo + QStringLiteral(" %, ");
            }
            break;
        }
        case Camino::Tique:
            que = QStringLiteral("tique: ");
            fiscal = true;
            como.tique = true;
            como.tresTasas = azar(2) == 0;
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("TK"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
            break;
        case Camino::Remito: {
            // A delivery note of a letter-A customer, billed by F8.
            const QString clave = nota("RM", azar, hecho);
            ASSERT_FALSE(clave.isEmpty()) << donde(que);
            que = QStringLiteral("factura A del remito ") + clave + QStringLiteral(": ");
            ASSERT_TRUE(cargaNota(*v, 3, clave)) << donde(que + hecho.join(u',')) << " | " << vistos();
            bien = cargaLoGuardado(*v, "RM", {clave}, que + hecho.join(u','));
            cargada = true;
            tecleada = false;
            break;
        }
        case Camino::OtrosConceptos: {
            // A B or A invoice with other concepts and now and then the header's surcharge.
            const bool a = azar(2) == 0;
            que = a ? QStringLiteral("factura A con otros conceptos: ") : QStringLiteral("factura B con otros conceptos: ");
            ASSERT_TRUE(v->eligeTipo(QString::fromLatin1(a ? "FC" : "FC-C"))) << vistos();
            ASSERT_TRUE(v->ponCliente(a ? kCliente : QStringLiteral("1103000"))) << vistos();
            if (azar(2) == 0) {
                const QString recargo = QString::number(1 + azar(15));
                ASSERT_TRUE(v->ponCampo(QStringLiteral("PorcRecargo"), recargo)) << vistos();
                que += QStringLiteral("recargo ") + recargo + QStringLiteral(" %, ");
            }
            ASSERT_TRUE(lineas(*v, azar, hecho, como)) << donde(que + hecho.join(u',')) << " | " << vistos();
            tecleada = false;
            for (int k = 0, otros = 1 + int(azar(2)); k < otros; ++k) {
                const QString importe = precio(azar);
                ASSERT_TRUE(v->agregaOtroConcepto(QString(), QStringLiteral("FLETE"), importe)) << vistos();
                hecho << QStringLiteral("otro concepto ") + importe;
            }
            break;
        }
        case Camino::EntregaParcial:
            bien = entregaParcial(azar, que);
            grabada = true;
            break;
        case Camino::ACuenta:
            bien = aCuenta(azar, que);
            grabada = true;
            break;
        case Camino::FacturaFiscal: {
            // An A or B invoice printed by the save on the fiscal printer, on
            // either interface: on the library a ticket-invoice.
            const bool a = azar(2) == 0;
            const bool biblioteca = azar(2) == 0;
            enLaBiblioteca = biblioteca;
            que = QStringLiteral("factura %1 impresa en %2: ")
                      .arg(QLatin1String(a ? "A" : "B"), QLatin1String(biblioteca ? "la biblioteca" : "el control"));
            ASSERT_NO_FATAL_FAILURE(facturasAlImpresor(biblioteca ? kBiblioteca : kControl));
            v = abreVenta();
            ASSERT_TRUE(v->eligeTipo(QString::fromLatin1(biblioteca ? "TKFC" : a ? "FC" : "FC-C"))) << vistos();
            ASSERT_TRUE(v->ponCliente(a ? kCliente : QStringLiteral("1103000"))) << vistos();
            ASSERT_EQ(v->encabezado().letra.trimmed(), QString::fromLatin1(a ? "A" : "B")) << donde(que);
            ++cuenta.facturasFiscales[biblioteca][a];
            fiscal = true;
            como.fiscal = true;
            como.tresTasas = azar(2) == 0;
            // Now and then a line at 5 %, a rate the library has no code for.
            if (azar(6) == 0) {
                quintoPorCiento = true;
                como.tresTasas = false;
                como.dosTasas = true;
                ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TasaIVA = 5 WHERE IdArticulo = '%1'")
                            .arg(QStringLiteral("102").rightJustified(25, u' ')));
            } else if (azar(5) == 0) {
                // (Not on one the library refuses: the customer's check that
                // follows a refused printing puts the condition's surcharge back.)
                const QString recargo = QString::number(1 + azar(15));
                ASSERT_TRUE(v->ponCampo(QStringLiteral("PorcRecargo"), recargo)) << vistos();
                que += QStringLiteral("recargo ") + recargo + QStringLiteral(" %, ");
            }
            break;
        }
        }
        if (!grabada && bien) {
            if (tecleada) {
                ASSERT_TRUE(lineas(*v, azar, hecho, como)) << donde(que + hecho.join(u',')) << " | " << vistos();
            }
            if (quintoPorCiento) {
                const QString q = cantidad(azar, false);
                ASSERT_TRUE(v->agregaArticulo(QStringLiteral("102"), q)) << donde(que + hecho.join(u',')) << " | " << vistos();
                hecho << QStringLiteral("102 ") + q + QStringLiteral(" al 5 %");
            }
            if ((camino == Camino::FacturaA || camino == Camino::FacturaB) && azar(3) == 0)
                bien = tareas(*v, azar, hecho, camino == Camino::FacturaA);
            if (camino == Camino::FacturaFiscal && !quintoPorCiento) {
                // Not compared with a B invoice here: one opened now would go to
                // the fiscal printer too.
                if (azar(5) == 0)
                    bien = tareas(*v, azar, hecho, false);
                if (bien && azar(5) == 0) {
                    const QString importe = precio(azar);
                    ASSERT_TRUE(v->agregaOtroConcepto(QString(), QStringLiteral("FLETE"), importe)) << vistos();
                    hecho << QStringLiteral("otro concepto ") + importe;
                }
            }
            que += hecho.join(QStringLiteral(", "));
            // What was loaded is the document's: nothing is typed over it.
            bien = bien && (!cargada || comoTecleadas(*v, que))
                   && (quintoPorCiento && enLaBiblioteca
                           ? rechazadaSinGuardar(*v, que)
                           : grabaYComprueba(*v, que, fiscal, false, enLaBiblioteca));
        }
        // The shop is itself again, and the next voucher starts on a sale of its own.
        if (camino == Camino::FacturaC) {
            configura(QStringLiteral("CONDIVA"), condivaTienda);
            registroImpresoraFiscal();
        }
        if (camino == Camino::FacturaFiscal) {
            ASSERT_NO_FATAL_FAILURE(facturasAlImpresor(nullptr));
            if (quintoPorCiento)
                ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TasaIVA = %1 WHERE IdArticulo = '%2'")
                            .arg(tasa102, QStringLiteral("102").rightJustified(25, u' ')));
            // A printed invoice stands alone: the run goes on after one that
            // failed, to tell how many did.
            if (!bien) {
                ++cuenta.fiscalesFallidas;
                bien = true;
            }
        }
        if (camino != Camino::FacturaA && camino != Camino::FacturaB && camino != Camino::Tique
            && camino != Camino::OtrosConceptos)
            v = abreVenta();
        if (!bien)
            break;
        ++hechos;
    }
    EXPECT_EQ(hechos, cuantos);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    std::cout << "[ventas al azar] lote " << lote << ": " << hechos << " comprobantes (" << cuenta.grabados << " grabados, "
              << cuenta.cargas << " cargas, " << cuenta.parciales << " remitos facturados en dos partes, " << cuenta.aCuenta
              << " a cuenta corriente (" << cuenta.pagadasEnParte << " pagadas en parte), " << cuenta.tareas << " tareas, "
              << cuenta.rechazados << " rechazados por el límite de crédito; facturas impresas en el control A "
              << cuenta.facturasFiscales[0][1] << ", B " << cuenta.facturasFiscales[0][0] << ", en la biblioteca A "
              << cuenta.facturasFiscales[1][1] << ", B " << cuenta.facturasFiscales[1][0] << ", fallidas "
              << cuenta.fiscalesFallidas << ", al 5 % rechazadas en la biblioteca " << cuenta.rechazosDeTasa << "; documentos con un descuento que el cajero no dio "
              << cuenta.descuentosNoDados << "; facturas A leídas como se imprimen " << cuenta.facturasAImpresas << ") en "
              << ms << " ms" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Lotes, VentasAlAzar, ::testing::Range(0, kLotes));

} // namespace
