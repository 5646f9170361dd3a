// What the printed invoice's lines say: on letter A each line's amount is its
// net, beside its price without VAT, and the lines add up to the net printed
// below them; on letter B a line shows what the buyer pays for it.

#include "venta_fixture.h"

#include "platform/db/connection_data_source.h"
#include "platform/report/engine.h"
#include "printing/auxiliar_comprobantes.h"
#include "support/comprobante_guardado.h"

#include <cmath>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

Currency montoA(const char* t) { return Currency::fromDouble(QString::fromLatin1(t).toDouble()).roundHalfEven(4); }

class FacturaImpresa : public VentaPorLaPuerta {
protected:
    // The invoice `id` staged for printing.
    void imprime(const QString& id)
    {
        ASSERT_TRUE(ModGlobal::GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), id.mid(0, 4), id.mid(4, 8),
                                                          id.mid(12, 1), QStringLiteral("0"), 3));
    }

    // A staged number as the printed text says it.
    static double numero(const QString& t) { return QString(t).remove(u'.').replace(u',', u'.').toDouble(); }
    // Hours of a task row, "01:30", as a number of hours.
    static double horas(const QString& t)
    {
        const QStringList p = t.split(u':');
        return p.size() == 2 ? p[0].toDouble() + p[1].toDouble() / 60.0 : numero(t);
    }

    // The faults of the staged lines of `id`, as the stored-voucher checker
    // reads a printed letter-A invoice.
    QStringList faltasDeLaImpresion(const QString& id)
    {
        return pdv::test::FaltasDeLaFacturaImpresa(gDB().gCnn, QStringLiteral("FC"), id);
    }
};

TEST_F(FacturaImpresa, TheLinesOfALetterAInvoiceShowTheirNetsAndAddUpToIt)
{
    sesion->configuracion().gMaxDto = Currency::fromInt(100);
    // GALLETITAS with 25,50 of internal taxes a unit.
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Impuestos = 25.5 WHERE IdArticulo = '%1'")
                .arg(QStringLiteral("111").rightJustified(25, u' ')));
    const struct {
        const char* tipo;
        const char* cuenta;
        // The amount each line prints, in line order.
        QStringList importes;
    } casos[] = {
        // The prices include VAT: 300 of PINTURA hold 52,07 of VAT at 21 %. Each
        // line's VAT rounded apart makes 7 400,01; the last line gives the cent back.
        {"FC", "1103010",
         {QStringLiteral("247,93"), QStringLiteral("1858,68"), QStringLiteral("2863,64"), QStringLiteral("1363,64"),
          QStringLiteral("1066,11")}},
        {"FC-C", "1103000",
         {QStringLiteral("300,00"), QStringLiteral("2249,00"), QStringLiteral("3465,00"), QStringLiteral("1650,00"),
          QStringLiteral("1290,00")}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QString::fromLatin1(caso.tipo))) << vistos();
        ASSERT_TRUE(v->ponCliente(QString::fromLatin1(caso.cuenta))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("70020"), QStringLiteral("3"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("111"), QStringLiteral("2"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("101"))) << vistos();
        ASSERT_TRUE(v->cambiaDescuento(3, QStringLiteral("10"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("104"))) << vistos();
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("102"))) << vistos();
        ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        const QString id = v->ultimoComprobante();
        ASSERT_TRUE(ModGlobal::GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), id.mid(0, 4), id.mid(4, 8),
                                                          id.mid(12, 1), QStringLiteral("0"), 3));
        const QStringList impresos = filas(QStringLiteral("SELECT Columna6 FROM AUX_MV_CPTE WHERE TIPO = 'IN' AND "
                                                          "IDCOMPROBANTE = '%1' ORDER BY ID")
                                               .arg(id));
        EXPECT_EQ(impresos, caso.importes);
        if (QLatin1String(caso.tipo) == QLatin1String("FC")) {
            Currency suma;
            for (const QString& t : impresos)
                suma += sesion->gObjUtil().ValorMoneda(t);
            const QString cabecera =
                QStringLiteral(" FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '%1' AND IdComplemento = 0").arg(id);
            EXPECT_EQ(suma, importe(QStringLiteral("SELECT NetoGravado + NetoNoGravado") + cabecera));
            EXPECT_EQ(suma, montoA("7400"));
        }
    }
}

// The demo's note of two paints and an installation task (181,50 with VAT)
// billed by F8 on a letter-A invoice: the task prints its net, 150,00, and its
// description and additional text as plain text; the lines add up to the net
// printed below them.
TEST_F(FacturaImpresa, ANoteWithATaskBilledOnLetterAPrintsTheTasksNetAsPlainText)
{
    auto v = abreVenta();
    ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
    consultaComprobantes = []() -> std::unique_ptr<DialogoConsultaComprobantes> {
        return std::make_unique<ventatest::ConsultaQueElige>(QStringLiteral("000100000911R"));
    };
    ASSERT_TRUE(v->cargaPendiente(3)) << vistos();
    ASSERT_EQ(v->finCarga(), ventas::FinCarga::Cargado) << vistos();
    ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    const QString id = v->ultimoComprobante();
    ASSERT_NO_FATAL_FAILURE(imprime(id));
    EXPECT_EQ(filas(QStringLiteral("SELECT Columna2, Columna6 FROM AUX_MV_CPTE WHERE TIPO = 'TA' AND IDCOMPROBANTE = '%1'")
                        .arg(id)),
              QStringList{QStringLiteral("INSTALACION EN DOMICILIO\r\nIncluye traslado dentro del radio urbano|150,00")});
    const QStringList faltas = faltasDeLaImpresion(id);
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
}

// Every printed line of a letter-A invoice, articles and tasks: its unit net
// times its quantity, less its discount, is the line's net to the cent (102 x 7
// nets 7 462,81, which a unit of 1 066,12 would make 7 462,84).
TEST_F(FacturaImpresa, EveryPrintedLineOfALetterAInvoiceIsItsUnitTimesItsQuantity)
{
    sesion->configuracion().gMaxDto = Currency::fromInt(100);
    const struct {
        const char* nombre;
        std::vector<std::pair<const char*, const char*>> articulos;
        const char* descuento;   // on the last article, "" for none
        std::vector<std::pair<const char*, const char*>> tareas;   // duration, hourly rate typed
        const char* precio = "";   // typed over the last article's, "" for the list's
    } casos[] = {
        {"102 x 7", {{"102", "7"}}, "", {}},
        {"varias cantidades", {{"70020", "3"}, {"101", "13"}, {"104", "11"}, {"103", "6"}, {"102", "7"}}, "", {}},
        {"con descuento", {{"105", "5"}, {"101", "9"}}, "7", {}},
        // 112 x 5 typed at 801,00: unit net 724,8869, line 3 624,43; at three
        // decimals 724,887 x 5 = 3 624,435 is 3 624,44 by hand.
        {"112 x 5 a 801,00", {{"112", "5"}}, "", {{"0:37", "545,02"}}, "801,00"},
        // The tasks' nets drift two cents from the VAT worked on the whole
        // voucher, and the articles' stored net, the rest, holds them: the
        // one article line takes them, 267,75 where it nets 267,77 alone.
        {"deriva de las tareas", {{"70001", "4"}}, "19", {{"3:14", "2367,78"}, {"2:03", "7851,87"}}},
        {"con tareas", {{"102", "7"}, {"104", "3"}}, "", {{"3:10", "186,20"}, {"1:07", "101,01"}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        for (const auto& [articulo, cantidad] : caso.articulos)
            ASSERT_TRUE(v->agregaArticulo(QLatin1String(articulo), QLatin1String(cantidad))) << vistos();
        if (*caso.descuento)
            ASSERT_TRUE(v->cambiaDescuento(int(caso.articulos.size()), QLatin1String(caso.descuento))) << vistos();
        if (*caso.precio)
            ASSERT_TRUE(v->cambiaPrecio(int(caso.articulos.size()), QLatin1String(caso.precio))) << vistos();
        const char* codigos[] = {"71", "72"};
        int n = 0;
        for (const auto& [duracion, valorHora] : caso.tareas)
            ASSERT_TRUE(v->agregaTarea(QLatin1String(codigos[n++]), QLatin1String(duracion), QLatin1String(valorHora)))
                << vistos();
        ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        const QString id = v->ultimoComprobante();
        ASSERT_NO_FATAL_FAILURE(imprime(id));
        const QStringList faltas = faltasDeLaImpresion(id);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
        if (*caso.precio) {
            // 0:37 at 545,02 an hour with VAT nets 450,4298 an hour, 277,765043
            // for the time: 277,77, rounded once; the task prints its rate.
            EXPECT_EQ(filas(QStringLiteral("SELECT Columna6, COLUMNA17 FROM AUX_MV_CPTE WHERE TIPO = 'TA'")),
                      QStringList{QStringLiteral("277,77|21")});
            EXPECT_EQ(filas(QStringLiteral("SELECT Columna7, Columna6 FROM AUX_MV_CPTE WHERE TIPO = 'IN'")),
                      QStringList{QStringLiteral("724,8869|3624,43")});
        }
    }
    // The unit that checks, to the decimals it needs: 1066,116 x 7 = 7462,81.
    EXPECT_EQ(filas(QStringLiteral("SELECT Columna7, Columna6 FROM AUX_MV_CPTE WHERE TIPO = 'IN' AND Columna1 = '102' "
                                   "AND Columna4 = '7' ORDER BY ID")).value(0),
              QStringLiteral("1066,116|7462,81"));
}

// The printed Factura A, laid out by its report from the staged rows: a
// task's long description prints whole, broken between words over the lines
// it takes with its additional text below, and the task prints its VAT rate
// beside it as an article does. (How wide a line prints in the real font, with
// nothing cut at its box, is the report engine's tests' to check, with fonts.)
TEST_F(FacturaImpresa, TheInvoicePrintsATasksWholeDescriptionAndItsRate)
{
    const QString descripcion = QStringLiteral("INSTALACION DE AIRE ACONDICIONADO SPLIT FRIO CALOR CON CAÑERIA DE "
                                               "COBRE HASTA CUATRO METROS");
    ejecuta(QStringLiteral("UPDATE V_TA_TAREAS SET Descripcion = '%1' WHERE IDTAREA = '  72'").arg(descripcion));
    auto v = abreVenta();
    ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_TRUE(v->agregaArticulo(QStringLiteral("102"), QStringLiteral("2"))) << vistos();
    ASSERT_TRUE(v->agregaTarea(QStringLiteral("72"), QStringLiteral("0:37"), QStringLiteral("545,02"))) << vistos();
    ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    const QString id = v->ultimoComprobante();
    ASSERT_NO_FATAL_FAILURE(imprime(id));
    ASSERT_EQ(filas(QStringLiteral("SELECT Columna2 FROM AUX_MV_CPTE WHERE TIPO = 'TA'")), QStringList{descripcion});

    platform::report::ConnectionDataSource datos([this]() -> platform::db::Connection& { return gDB().gCnn; });
    const QString carpeta = QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports"));
    platform::report::Engine motor(datos, [&](const QString& n) { return QDir(carpeta).filePath(n + QStringLiteral(".rpt")); });
    platform::report::Request pedido;
    pedido.file = QDir(carpeta).filePath(QStringLiteral("FC-A.rpt"));
    pedido.selection = QStringLiteral("{V_MV_CPTE.IdComprobante} = '%1'").arg(id);
    const platform::report::Rendered hoja = motor.run(pedido);
    // The task's printed line: its code, its description and its rate.
    QStringList textos;
    bool hallada = false;
    for (const auto& pagina : hoja.pages)
        for (const auto& linea : pagina.lines) {
            textos.clear();
            for (const auto& p : linea.items)
                textos << p.text;
            if (textos.contains(QStringLiteral("72"))) {
                hallada = true;
                break;
            }
        }
    ASSERT_TRUE(hallada) << hoja.textLines().join(u'\n').toStdString();
    QString impresa;
    for (const QString& t : textos)
        if (t.startsWith(QStringLiteral("INSTALACION")))
            impresa = t;
    EXPECT_GT(impresa.count(u'\n'), 0) << impresa.toStdString();
    EXPECT_EQ(impresa.split(u'\n').join(u' '), descripcion);
    EXPECT_TRUE(textos.contains(QStringLiteral("21,00"))) << textos.join(u'|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("277,77"))) << textos.join(u'|').toStdString();
}

} // namespace
