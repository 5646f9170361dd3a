// What a loaded voucher charges: a line copied from a delivery note, an order
// or a quote shows the total the invoice will store for the quantity loaded,
// with its discount and its internal taxes, by F8, the consolidation, F9 and
// F12 alike; the rest of a partly billed note is billed for what is left; the
// net of a loaded invoice is split between articles and tasks as each part's
// own amount says. What is shown, paid and stored is read back and checked.
// Every case runs on a shop whose "PreciosFinales" says "SI", says "NO" and is
// missing: the terminal sells at final prices whatever it says, and a load
// charges what a typed line and the totals charge under each.

#include "venta_fixture.h"

#include "lista_de_remitos.h"
#include "lookup/ventana_consulta.h"
#include "support/comprobante_guardado.h"

#include <QStringList>

namespace {

using platform::Currency;
using ventas::FinCarga;
using ventas::PagoVenta;
using ventatest::ConsultaQueElige;
using ventatest::ListaDeRemitos;
using ventatest::VentaPorLaPuerta;

Currency pesos(const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); }

// The way a document reaches the invoice.
enum class Camino { F8, Consolidado, Pedido, Presupuesto };

const char* nombre(Camino c)
{
    switch (c) {
    case Camino::F8:
        return "F8";
    case Camino::Consolidado:
        return "consolidado";
    case Camino::Pedido:
        return "pedido";
    case Camino::Presupuesto:
        return "presupuesto";
    }
    return "";
}

struct LineaDoc {
    const char* articulo;
    const char* cantidad;
    const char* descuento;   // "" for none
};

// The shop's "PreciosFinales": its value, or nullptr for no row at all.
class CargaConImporte : public VentaPorLaPuerta, public ::testing::WithParamInterface<const char*> {
protected:
    CargaConImporte()
    {
        sesion->configuracion().gMaxDto = Currency::fromInt(100);
        if (const char* preciosFinales = GetParam())
            configura(QStringLiteral("PreciosFinales"), QLatin1String(preciosFinales));
        else
            ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'PreciosFinales'"));
    }

    // Article `id` carries `impuesto` of internal taxes a unit, in the master.
    void conImpuestoInterno(const QString& id, const QString& impuesto)
    {
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Impuestos = %1 WHERE IdArticulo = '%2'")
                    .arg(impuesto, id.rightJustified(25, u' ')));
    }

    // Article `id` is exempt of VAT.
    void exento(const QString& id)
    {
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Exento = 1 WHERE IdArticulo = '%1'").arg(id.rightJustified(25, u' ')));
    }

    // A document of customer 1103010 typed and saved through the sale: a
    // delivery note ("RM") or an order ("NP"). Its key.
    QString documento(const char* tc, const std::vector<LineaDoc>& lineas)
    {
        // An order of the same article still pending is told to the cashier:
        // the earlier cases' orders are out of the way.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'NP'"));
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QLatin1String(tc))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        int n = 0;
        for (const LineaDoc& l : lineas) {
            ++n;
            EXPECT_TRUE(v->agregaArticulo(QLatin1String(l.articulo), QLatin1String(l.cantidad))) << vistos();
            if (*l.descuento)
                EXPECT_TRUE(v->cambiaDescuento(n, QLatin1String(l.descuento))) << vistos();
        }
        const auto r = v->graba();
        EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        return v->ultimoComprobante();
    }
    // A quote with the lines a delivery note of the same lines stores (the
    // sale does not make quotes): the note's rows copied under "PR".
    QString presupuesto(const std::vector<LineaDoc>& lineas)
    {
        const QString nota = documento("RM", lineas);
        const QString clave = QStringLiteral("0001%1X").arg(700 + ++presupuestos, 8, 10, QLatin1Char('0'));
        const auto copia = [&](const char* tabla, const char* columnas) {
            ejecuta(QStringLiteral("INSERT INTO %1 (TC, IdComprobante, %2) SELECT 'PR', '%3', %2 FROM %1 WHERE TC = 'RM' AND "
                                   "IdComprobante = '%4'")
                        .arg(QLatin1String(tabla), QLatin1String(columnas), clave, nota));
        };
        copia("V_MV_CPTE", "IdComplemento, SUCURSAL, NUMERO, Fecha, Cuenta, SucursalCuenta, Nombre, CondicionIva, "
                           "IDCOND_CPRA_VTA, ClasePrecio, IdDeposito, IdLista, Importe, Moneda, Cotizacion, EnComodato");
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET LETRA = 'X', ANULADA = 0, APROBADO = 1, FINALIZADA = 0 WHERE TC = 'PR' "
                               "AND IdComprobante = '%1'")
                    .arg(clave));
        copia("V_MV_CPTEINSUMOS", "IdComplemento, Secuencia, IdArticulo, Descripcion, IdUnidad, IdUnidadBase, Cantidad, "
                                  "CantidadUD, EQUIV_UDBASE, Costo, Importe, Importe_S_IVA, Impuestos, Total, TotalFinal, "
                                  "Precio_Lista, PorcDto, Exento, AlicIVA, IdLista, IdDeposito");
        // The note is billed by the quote's invoice no more.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'RM' AND IdComprobante = '%1'").arg(nota));
        return clave;
    }

    // An invoice of customer 1103010 (letter A), or of 1103000 (letter B).
    std::unique_ptr<ventas::Venta> factura(bool letraA = true)
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(letraA ? QStringLiteral("FC") : QStringLiteral("FC-C"))) << vistos();
        EXPECT_TRUE(v->ponCliente(letraA ? QStringLiteral("1103010") : QStringLiteral("1103000"))) << vistos();
        return v;
    }

    // A delivery note or an order of 105 x 1 and task 71 over 3:10 at 186,20
    // an hour, typed for the customer of letter A or B and saved. Its key.
    QString documentoConTarea(const char* tc, bool letraA)
    {
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'NP'"));
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QLatin1String(tc))) << vistos();
        EXPECT_TRUE(v->ponCliente(letraA ? QStringLiteral("1103010") : QStringLiteral("1103000"))) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("105"), QStringLiteral("1"))) << vistos();
        EXPECT_TRUE(v->agregaTarea(QStringLiteral("71"), QStringLiteral("3:10"), QStringLiteral("186,20"))) << vistos();
        const auto r = v->graba();
        EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        return v->ultimoComprobante();
    }

    // The invoice loaded from `clave` by `camino`.
    std::unique_ptr<ventas::Venta> cargada(Camino camino, const QString& clave, bool letraA = true)
    {
        std::unique_ptr<ventas::Venta> v;
        int boton = 3;
        switch (camino) {
        case Camino::Consolidado: {
            configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("SI"));
            sesion->objeto<FabricaVentanasConsulta>().Lista = [clave]() -> std::unique_ptr<VentanaConsulta> {
                return std::make_unique<ListaDeRemitos>(QStringList{clave});
            };
            v = factura(letraA);
            configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("NO"));
            break;
        }
        case Camino::F8:
            v = factura(letraA);
            break;
        case Camino::Pedido:
            v = factura(letraA);
            boton = 4;
            break;
        case Camino::Presupuesto:
            v = factura(letraA);
            boton = 1;
            break;
        }
        consultaComprobantes = [clave]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaQueElige>(clave);
        };
        const auto r = v->cargaPendiente(boton);
        EXPECT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        EXPECT_EQ(v->finCarga(), FinCarga::Cargado) << vistos();
        return v;
    }

    // What the cashier sees of the article lines: their totals added.
    static Currency sumaLineas(ventas::Venta& v)
    {
        Currency s;
        for (const auto& l : v.lineas())
            s += l.total;
        return s;
    }

    // Paid in cash what the TOTAL shows; the stored voucher read back and
    // checked against the TOTAL and the lines shown.
    pdv::test::ComprobanteGuardado grabaYLee(ventas::Venta& v)
    {
        pdv::test::LoMostrado visto;
        visto.sumaLineas = sumaLineas(v);
        return cobraYLee(v, visto);
    }

    int presupuestos = 0;
};

// A discounted exempt line and a line with internal taxes, loaded by every
// route: the line shows what the note charged, the TOTAL is that, and the
// invoice stores it.
TEST_P(CargaConImporte, ALoadedLineShowsAndStoresWhatItsDocumentCharged)
{
    conImpuestoInterno(QStringLiteral("111"), QStringLiteral("25.5"));
    exento(QStringLiteral("108"));
    const struct {
        const char* nombre;
        LineaDoc linea;
        const char* total;
    } casos[] = {
        {"108 exento x 2 al 33 %", {"108", "2", "33"}, "1474"},
        {"111 con impuesto interno x 2", {"111", "2", ""}, "2300"},
        // The discount is on the price without its taxes: 2 x 1124,50 less 10 %, plus 51 of taxes.
        {"111 con impuesto interno x 2 al 10 %", {"111", "2", "10"}, "2075.10"},
    };
    for (const auto& caso : casos) {
        for (const Camino camino : {Camino::F8, Camino::Consolidado, Camino::Pedido, Camino::Presupuesto}) {
            SCOPED_TRACE(std::string(caso.nombre) + " / " + nombre(camino));
            const QString clave = camino == Camino::Presupuesto ? presupuesto({caso.linea})
                                                                : documento(camino == Camino::Pedido ? "NP" : "RM", {caso.linea});
            auto v = cargada(camino, clave);
            const auto lineas = v->lineas();
            ASSERT_EQ(lineas.size(), 1u) << vistos();
            EXPECT_EQ(lineas[0].total, pesos(caso.total));
            EXPECT_EQ(v->totales().total, pesos(caso.total));
            const auto c = grabaYLee(*v);
            EXPECT_EQ(c.importe, pesos(caso.total));
            ASSERT_EQ(c.lineas.size(), 1u);
            // The stored line: its total and its internal taxes.
            const auto& l = c.lineas[0];
            EXPECT_EQ(l.total + (l.impuestos * Currency::fromDouble(l.cantidad)).roundHalfEven(2), pesos(caso.total))
                << pdv::test::Describe(c).toStdString();
        }
    }
}

// Partial deliveries: a note of 104 x 3 of which a first invoice billed 2.
// The second invoice, by F8 or by the consolidation, shows and charges the
// one left, and its receipt applies what it bills.
TEST_P(CargaConImporte, TheRestOfAPartlyBilledNoteIsChargedForWhatIsLeft)
{
    configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("SI"));
    for (const Camino camino : {Camino::F8, Camino::Consolidado}) {
        SCOPED_TRACE(nombre(camino));
        const QString nota = documento("RM", {{"104", "3", ""}});
        {
            // The first invoice takes 2 of the note by F8.
            auto v = cargada(Camino::F8, nota);
            ASSERT_EQ(v->lineas().size(), 1u);
            EXPECT_EQ(v->lineas()[0].total, pesos("4950"));
            ASSERT_TRUE(v->cambiaCantidad(1, QStringLiteral("2"))) << vistos();
            EXPECT_EQ(v->lineas()[0].total, pesos("3300"));
            EXPECT_EQ(v->totales().total, pesos("3300"));
            const auto c = grabaYLee(*v);
            EXPECT_EQ(c.importe, pesos("3300"));
        }
        auto v = cargada(camino, nota);
        const auto lineas = v->lineas();
        ASSERT_EQ(lineas.size(), 1u);
        EXPECT_EQ(lineas[0].cantidad, Currency::fromInt(1));
        EXPECT_EQ(lineas[0].total, pesos("1650"));
        EXPECT_EQ(v->totales().total, pesos("1650"));
        const auto c = grabaYLee(*v);
        EXPECT_EQ(c.importe, pesos("1650"));
        EXPECT_EQ(c.aplicado, pesos("1650")) << pdv::test::Describe(c).toStdString();
        EXPECT_EQ(c.reciboDebe, pesos("1650")) << pdv::test::Describe(c).toStdString();
    }
}

// Partial deliveries on a note that holds one article on two lines, 104 x 1
// and 104 x 3 at 10 %: a first invoice by F8 bills part of the lines, each as
// the cashier left it, and the note stays pending. The second invoice, by F8
// or consolidated, offers each line what is left of that line, at its own
// price and discount, stores it, and the note is billed: it leaves the
// pending list. What a first invoice
// kept without naming the lines (rows stored before lines were named, or an
// invoice that kept nothing and counts by its own lines) is spread over the
// article's lines in order, the first line first: the rest adds up to what is
// left of the article, and nothing is taken off twice.
TEST_P(CargaConImporte, EachLineOfANoteHoldingOneArticleTwiceGivesWhatIsLeftOfIt)
{
    configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("SI"));
    struct Resto {
        double cantidad;
        const char* total;
    };
    const struct {
        const char* nombre;
        const char* primera[2];                // what the first invoice bills of each line ("": the line removed)
        std::vector<Resto> porLinea, sinLinea; // the second invoice's lines, as kept and as spread
    } casos[] = {
        {"la primera línea entera y una de la segunda", {"1", "1"}, {{2, "2970"}}, {{2, "2970"}}},
        {"dos de la segunda línea", {"", "2"}, {{1, "1650"}, {1, "1485"}}, {{2, "2970"}}},
        {"la primera línea sola", {"1", ""}, {{3, "4455"}}, {{3, "4455"}}},
        // As many as the second line holds, all of it: the first line's one is still to bill.
        {"la segunda línea entera", {"", "3"}, {{1, "1650"}}, {{1, "1485"}}},
    };
    enum class Guardado { PorLinea, FilasSinLinea, SinFilas };
    for (const auto& caso : casos) {
        for (const Guardado guardado : {Guardado::PorLinea, Guardado::FilasSinLinea, Guardado::SinFilas}) {
            for (const Camino camino : {Camino::F8, Camino::Consolidado}) {
                SCOPED_TRACE(std::string(caso.nombre) + " / " + nombre(camino) + " / "
                             + (guardado == Guardado::PorLinea        ? "por línea"
                                : guardado == Guardado::FilasSinLinea ? "filas sin línea"
                                                                      : "sin filas"));
                const QString nota = documento("RM", {{"104", "1", ""}, {"104", "3", "10"}});
                QString primera;
                {
                    auto v = cargada(Camino::F8, nota);
                    ASSERT_EQ(v->lineas().size(), 2u) << vistos();
                    for (int fila = 2; fila >= 1; --fila) {
                        const QString q = QString::fromLatin1(caso.primera[fila - 1]);
                        if (q.isEmpty())
                            ASSERT_TRUE(v->quitaLinea(fila)) << vistos();
                        else
                            ASSERT_TRUE(v->cambiaCantidad(fila, q)) << vistos();
                    }
                    grabaYLee(*v);
                    primera = v->ultimoComprobante();
                }
                // What the first invoice kept: a row for each of its lines, naming the note's line.
                const QString suyas = QStringLiteral(" WHERE TC = 'FC' AND IdComprobante = '") + primera + QStringLiteral("'");
                const int facturadas = int(*caso.primera[0] != 0) + int(*caso.primera[1] != 0);
                EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_INSUMOS") + suyas
                                + QStringLiteral(" AND IdLineaOrigen IS NOT NULL")),
                          QStringList{QString::number(facturadas)});
                if (guardado == Guardado::FilasSinLinea)
                    ejecuta(QStringLiteral("UPDATE MV_APLICACION_INSUMOS SET IdLineaOrigen = NULL") + suyas);
                else if (guardado == Guardado::SinFilas)
                    ejecuta(QStringLiteral("DELETE FROM MV_APLICACION_INSUMOS") + suyas);
                const auto pendiente = [&] {
                    return filas(QStringLiteral("SELECT IDCOMPROBANTE FROM V_RemitosPendientes WHERE IDCOMPROBANTE = '") + nota
                                 + QStringLiteral("'"));
                };
                EXPECT_EQ(pendiente(), QStringList{nota});

                const std::vector<Resto>& resto = guardado == Guardado::PorLinea ? caso.porLinea : caso.sinLinea;
                auto v = cargada(camino, nota);
                const auto lineas = v->lineas();
                ASSERT_EQ(lineas.size(), resto.size()) << vistos();
                Currency total;
                for (std::size_t i = 0; i < resto.size(); ++i) {
                    EXPECT_EQ(lineas[i].cantidad, Currency::fromDouble(resto[i].cantidad)) << "line " << i + 1;
                    EXPECT_EQ(lineas[i].total, pesos(resto[i].total)) << "line " << i + 1;
                    total += pesos(resto[i].total);
                }
                EXPECT_EQ(v->totales().total, total);
                const auto c = grabaYLee(*v);
                EXPECT_EQ(c.importe, total) << pdv::test::Describe(c).toStdString();
                ASSERT_EQ(c.lineas.size(), resto.size()) << pdv::test::Describe(c).toStdString();
                for (std::size_t i = 0; i < resto.size(); ++i)
                    EXPECT_EQ(c.lineas[i].cantidad, resto[i].cantidad) << "stored line " << i + 1;
                // Nothing of the note is left: it is no longer pending.
                EXPECT_EQ(pendiente(), QStringList{});
                EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM VT_V_MV_CPTEINSUMOS_TOMADO WHERE TC = 'RM' AND IDCOMPROBANTE = '")
                                + nota + QStringLiteral("' AND Cantidad <> CantidadTomada")),
                          QStringList{QStringLiteral("0")});
            }
        }
    }
}

// The demo's note of two paints (242 with VAT) and an installation task
// (181,50 with VAT) billed on a letter-A invoice: each part's net is worked
// back from its own amount, 200,00 and 150,00, in the header and in the entry.
TEST_P(CargaConImporte, ALoadedInvoiceSplitsItsNetBetweenArticlesAndTasksAsEachPartCharges)
{
    auto v = cargada(Camino::F8, QStringLiteral("000100000911R"));
    ASSERT_EQ(v->lineas().size(), 1u);
    ASSERT_EQ(v->tareas().size(), 1u);
    EXPECT_EQ(v->totales().total, pesos("423.5"));
    const auto c = grabaYLee(*v);
    EXPECT_EQ(c.letra, QStringLiteral("A"));
    EXPECT_EQ(c.importe, pesos("423.5"));
    EXPECT_EQ(c.importeInsumos, pesos("200"));
    EXPECT_EQ(c.importeServicios, pesos("150"));
    EXPECT_EQ(c.netoGravado, pesos("350"));
    EXPECT_EQ(c.iva, pesos("73.5"));
    // The entry's credits as posted, one row each.
    QStringList haber;
    platform::db::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT Cuenta, Importe FROM MV_ASIENTOS WHERE LTRIM(TC) = 'FC' AND SUCURSAL + NUMERO + "
                                        "LETRA = '%1' AND [DEBE-HABER] = 'H' ORDER BY Secuencia")
                             .arg(v->ultimoComprobante()),
                         rs);
    for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
        haber << rs.Fields(0).Value().toText().trimmed() + u'=' + sesion->gObjUtil().ValorMoneda(rs.Fields(1).Value().toText()).toString();
    EXPECT_EQ(haber.join(u' '), QStringLiteral("2104001=73.5 4101=150 4101=200")) << pdv::test::Describe(c).toStdString();
}

// A task loaded from a note or an order shows what the invoice's letter shows
// of a task, as a typed one does: its net on A, its amount with VAT on B,
// whatever its document showed. The TOTAL is what the document charged and
// what the invoice stores. Task 71 over 3:10 at 186,20 an hour with VAT
// (153,8843 without) charges 589,63, of which 487,30 is its net; the demo's
// note charges 181,50 for its task, 150,00 net, and 423,50 in all.
TEST_P(CargaConImporte, ALoadedTaskShowsItsNetOnAAndItsAmountWithVatOnB)
{
    const struct {
        const char* nombre;
        const char* tc;      // nullptr: the demo's note 0001-00000911-R
        bool letraA;
        const char* tarea;   // the task line's total shown
    } casos[] = {
        {"nota de la demo, A", nullptr, true, "150"},
        {"nota A", "RM", true, "487.30"},
        {"nota B", "RM", false, "589.63"},
        {"pedido A", "NP", true, "487.30"},
        {"pedido B", "NP", false, "589.63"},
    };
    for (const auto& caso : casos) {
        const bool pedido = caso.tc && QLatin1String(caso.tc) == QLatin1String("NP");
        for (const Camino camino : pedido ? std::vector<Camino>{Camino::Pedido} : std::vector<Camino>{Camino::F8, Camino::Consolidado}) {
            SCOPED_TRACE(std::string(caso.nombre) + " / " + nombre(camino));
            const QString clave = caso.tc ? documentoConTarea(caso.tc, caso.letraA) : QStringLiteral("000100000911R");
            const QStringList cobrado = filas(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = '%1' AND IdComprobante = '%2'")
                                                  .arg(QLatin1String(caso.tc ? caso.tc : "RM"), clave));
            ASSERT_EQ(cobrado.size(), 1);
            const Currency delDocumento = sesion->gObjUtil().ValorMoneda(cobrado[0]);
            auto v = cargada(camino, clave, caso.letraA);
            EXPECT_EQ(v->encabezado().letra, caso.letraA ? QStringLiteral("A") : QStringLiteral("B"));
            const auto tareas = v->tareas();
            ASSERT_EQ(tareas.size(), 1u) << vistos();
            EXPECT_EQ(tareas[0].total, pesos(caso.tarea));
            EXPECT_EQ(v->totales().total, delDocumento);
            const auto c = grabaYLee(*v);
            EXPECT_EQ(c.importe, delDocumento) << pdv::test::Describe(c).toStdString();
            if (caso.letraA)
                EXPECT_EQ(c.importeServicios, pesos(caso.tarea)) << pdv::test::Describe(c).toStdString();
            // The demo's note is billed once; the next route bills it again.
            if (!caso.tc)
                ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'FC' AND IdComprobante = '%1'")
                            .arg(v->ultimoComprobante()));
        }
    }
}

// Two notes of one article at the same price and discount, consolidated: the
// line they merge into is charged what the two notes charged (7027,65 and
// 5796,00). The price without VAT of 110 has four decimals (2081,4480 after
// 37 %), which the merged line keeps.
TEST_P(CargaConImporte, TwoNotesOfOneArticleMergedInOneLineChargeWhatBothNotesCharged)
{
    const QString primera = documento("RM", {{"110", "4.85", "37"}});
    const QString segunda = documento("RM", {{"110", "4", "37"}});
    configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("SI"));
    sesion->objeto<FabricaVentanasConsulta>().Lista = [=]() -> std::unique_ptr<VentanaConsulta> {
        return std::make_unique<ListaDeRemitos>(QStringList{primera, segunda});
    };
    auto v = factura();
    configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("NO"));
    ASSERT_TRUE(v->cargaPendiente(3)) << vistos();
    ASSERT_EQ(v->finCarga(), FinCarga::Cargado) << vistos();
    const auto lineas = v->lineas();
    ASSERT_EQ(lineas.size(), 1u) << vistos();
    EXPECT_EQ(lineas[0].total, pesos("12823.65"));
    EXPECT_EQ(v->totales().total, pesos("12823.65"));
    EXPECT_EQ(grabaYLee(*v).importe, pesos("12823.65"));
}

} // namespace

namespace {

// A line loaded with its document's own price with VAT, which the line's
// totalling would otherwise work up again from the net: the demo's order of
// 3 at 10 dollars converted at 350,50 (3505,00 a unit, not its net of two
// decimals worked up to 3503,11), and the demo's quote whose line stores no
// internal taxes at all (2 x 121, not 0).
TEST_P(CargaConImporte, ALineIsChargedItsDocumentsOwnPriceWithVat)
{
    const struct {
        const char* nombre;
        Camino camino;
        const char* clave;
        const char* pregunta;
        int respuesta;
        const char* precio;
        const char* total;
    } casos[] = {
        {"pedido en dólares", Camino::Pedido, "000100000101X", "fue cargado en la moneda", platform::ui::mr::Yes, "3505",
         "10515"},
        {"presupuesto sin impuestos", Camino::Presupuesto, "000100000101X", "está incluido en la Orden de Trabajo",
         platform::ui::mr::No, "121", "242"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        dialogos().expectMsgBox(testsupport::contains(QString::fromUtf8(caso.pregunta)), caso.respuesta);
        auto v = cargada(caso.camino, QLatin1String(caso.clave));
        EXPECT_TRUE(dialogos().allConsumed());
        const auto lineas = v->lineas();
        ASSERT_EQ(lineas.size(), 1u);
        EXPECT_EQ(lineas[0].precio, pesos(caso.precio));
        EXPECT_EQ(lineas[0].total, pesos(caso.total));
        EXPECT_EQ(v->totales().total, pesos(caso.total));
        const auto c = grabaYLee(*v);
        EXPECT_EQ(c.importe, pesos(caso.total));
    }
}

INSTANTIATE_TEST_SUITE_P(PreciosFinales, CargaConImporte, ::testing::Values("SI", "NO", nullptr),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param ? i.param : "SinClave");
                         });

} // namespace
