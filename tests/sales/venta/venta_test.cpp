// Sales made through the sale's front door on the demo shop, read back from
// the stored rows: no window and no application object, only the commands a
// cashier gives.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "sales/venta/arranque_venta.h"
#include "support/comprobante_guardado.h"
#include "common/columnas_grillas.h"

#include <QStringList>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

TEST_F(VentaPorLaPuerta, TicketOfThreeArticlesPaidInCashIsSavedWithStockEntryAndReceipt)
{
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    for (const char* codigo : {"7798000100013", "2000501012500", "3*104"})
        ASSERT_TRUE(venta->agregaArticulo(QString::fromLatin1(codigo))) << codigo << ": " << vistos();
    // Read back before the save: the header, the three lines with their quantities, the total.
    EXPECT_EQ(venta->encabezado().tipoBase, QStringLiteral("TK"));
    EXPECT_EQ(venta->encabezado().cuenta, QStringLiteral("1103000"));
    QStringList lineas;
    for (const auto& l : venta->lineas())
        lineas << l.codigo + u'|' + l.cantidad.toString();
    EXPECT_EQ(lineas, (QStringList{QStringLiteral("101|1"), QStringLiteral("00501|1.25"), QStringLiteral("104|3")}));
    const Currency total = venta->totales().total;
    ASSERT_GT(total, Currency());
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(total)));
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();

    // The header and its lines as stored.
    const QString id = venta->ultimoComprobante();
    const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = 'TK' AND IdComprobante = '") + id + QStringLiteral("'");
    EXPECT_EQ(valor(QStringLiteral("SELECT CUENTA FROM V_MV_CPTE") + cpte).trimmed(), QStringLiteral("1103000"));
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + cpte), total);
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(IdArticulo), Cantidad FROM V_MV_CPTEINSUMOS") + cpte
                    + QStringLiteral(" ORDER BY Secuencia")),
              (QStringList{QStringLiteral("101|1"), QStringLiteral("00501|1.25"), QStringLiteral("104|3")}));
    // Stock left the shop for each line.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK") + cpte), QStringLiteral("3"));
    // The sales entry balances on the total.
    const QString asiento = QStringLiteral(" FROM MV_ASIENTOS WHERE LTRIM(TC) = 'TK' AND SUCURSAL + NUMERO + LETRA = '")
                            + id + QStringLiteral("'");
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'D'")), total);
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND [DEBE-HABER] = 'H'")), total);
    // The cash receipt settles the ticket.
    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND LTRIM(TCO_ORIGEN) = 'TK' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + "
                                                "LETRA_ORIGEN = '")
                                 + id + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << vistos();
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + "
                                     "LETRA = '")
                      + recibo + QStringLiteral("'")),
              total);

    // The sale waits for the next customer.
    EXPECT_TRUE(venta->lineas().empty());
    EXPECT_TRUE(venta->pagos().empty());
}

TEST_F(VentaPorLaPuerta, InvoiceBPaidByCardInThreeInstalmentsCarriesThePlansSurcharge)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_EQ(venta->encabezado().letra, QStringLiteral("B"));
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"), QStringLiteral("2"))) << vistos();
    const Currency neto = venta->totales().total;
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Tarjeta(QStringLiteral("VI"), 3, QStringLiteral("4509950123456789"),
                                                     QStringLiteral("778"), QStringLiteral("A1"))));
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();

    // The plan of three instalments carries 10 %: the invoice takes it as a line.
    const Currency total = (neto + Currency::fromRaw(neto.raw() / 10)).roundHalfEven(2);
    const QString id = venta->ultimoComprobante();
    const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = 'FC' AND IdComprobante = '") + id + QStringLiteral("'");
    EXPECT_EQ(valor(QStringLiteral("SELECT LETRA FROM V_MV_CPTE") + cpte).trimmed(), QStringLiteral("B"));
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + cpte), total);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK") + cpte), QStringLiteral("1"));
    // The receipt's card row: the whole amount, three instalments, the masked number.
    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND LTRIM(TCO_ORIGEN) = 'FC' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + "
                                                "LETRA_ORIGEN = '")
                                 + id + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << vistos();
    const QString asiento =
        QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + recibo + QStringLiteral("'");
    EXPECT_EQ(filas(QStringLiteral("SELECT TJ_NroSocio, TJ_NroCupon, TJ_Cuotas") + asiento
                    + QStringLiteral(" AND CUENTA = '1101004'")),
              QStringList{QStringLiteral("450995******6789|778|3")});
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND CUENTA = '1101004'")), total);
}

} // namespace

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

TEST_F(VentaPorLaPuerta, LinesChangeAndAreRemovedByTheirRulesAndNotifyThatTheyChanged)
{
    auto venta = abreVenta();
    std::vector<ventas::CambiosVenta> cambios;
    venta->alCambiar([&](const ventas::CambiosVenta& c) { cambios.push_back(c); });
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("105"))) << vistos();
    const auto antes = venta->lineas();
    ASSERT_EQ(antes.size(), 2u);
    const Currency totalAntes = venta->totales().total;

    // Four of the first article: its line and the voucher's total follow.
    cambios.clear();
    ASSERT_TRUE(venta->cambiaCantidad(1, QStringLiteral("4"))) << vistos();
    ASSERT_EQ(cambios.size(), 1u);
    EXPECT_TRUE(cambios[0].lineas && cambios[0].totales && !cambios[0].pagos);
    EXPECT_EQ(cambios[0].linea, 1);
    const auto despues = venta->lineas();
    EXPECT_EQ(despues[0].cantidad, platform::Currency::fromInt(4));
    EXPECT_EQ(despues[0].total, antes[0].total * 4);
    const Currency totalDespues = venta->totales().total;
    EXPECT_GT(totalDespues, totalAntes);

    // The second line goes; the first stays as it was.
    ASSERT_TRUE(venta->quitaLinea(2)) << vistos();
    const auto quedan = venta->lineas();
    ASSERT_EQ(quedan.size(), 1u);
    EXPECT_EQ(quedan[0].codigo, QStringLiteral("104"));
    EXPECT_LT(venta->totales().total, totalDespues);
    EXPECT_GT(venta->totales().total, Currency());
    // A line that is not there is refused without touching the voucher.
    EXPECT_FALSE(venta->cambiaCantidad(5, QStringLiteral("2")));
    EXPECT_EQ(venta->lineas().size(), 1u);
}

// The lines are read back from what the grid holds now, whoever wrote it: a
// rule writing a cell, a line taken out above, a row put in, the grid cleared.
TEST_F(VentaPorLaPuerta, TheLinesReadBackFollowWhateverWritesTheGrid)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    for (const char* codigo : {"104", "105", "101"})
        ASSERT_TRUE(venta->agregaArticulo(QString::fromLatin1(codigo))) << codigo << ": " << vistos();
    const auto leidas = [&] {
        QStringList r;
        for (const auto& l : venta->lineas())
            r << QString::number(l.fila) + u' ' + l.codigo + u'|' + l.cantidad.toString();
        return r;
    };
    ASSERT_EQ(leidas(), (QStringList{QStringLiteral("1 104|1"), QStringLiteral("2 105|1"), QStringLiteral("3 101|1")}));

    // Cells written behind the sale's commands, as a rule or a load writes them.
    platform::FlexGridModel& g = ventatest::ReglasDeLaVenta(*venta).MSFlexGrid2;
    g.setTextMatrix(2, ColArticulos::Cantidad, QStringLiteral("2,5"));
    EXPECT_EQ(venta->lineas().at(1).cantidad, Currency::fromRaw(25000));
    ASSERT_TRUE(venta->quitaLinea(1)) << vistos();
    EXPECT_EQ(leidas(), (QStringList{QStringLiteral("1 105|2.5"), QStringLiteral("2 101|1")}));
    g.AddItem(QString(), 1);
    EXPECT_EQ(leidas(), (QStringList{QStringLiteral("2 105|2.5"), QStringLiteral("3 101|1")}));
    g.RemoveItem(1);
    g.setTextMatrix(1, ColArticulos::Codigo, QString());
    EXPECT_EQ(leidas(), QStringList{QStringLiteral("2 101|1")});
    g.Clear();
    EXPECT_TRUE(venta->lineas().empty());
}

TEST_F(VentaPorLaPuerta, ARefusedCommandAnswersWithTheMessageTheCashierSawAndChangesNothing)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();

    // An article code the shop does not have.
    dialogos().expectMsgBox(contains(QStringLiteral("El Código Informado no es Correcto")), mr::OK);
    const auto codigo = venta->agregaArticulo(QStringLiteral("99999999"));
    EXPECT_FALSE(codigo);
    EXPECT_EQ(codigo.mensaje(), QStringLiteral("El Código Informado no es Correcto"));
    EXPECT_TRUE(venta->lineas().empty());

    // A cash invoice paid short: refused at the save, nothing stored, the voucher stays.
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    const QString facturas = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE"));
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(Currency::fromInt(1))));
    dialogos().expectMsgBox(contains(QStringLiteral("Total Cobrado incorrecto -Vuelva a intentarlo")), mr::OK);
    const auto grabada = venta->graba();
    EXPECT_FALSE(grabada);
    EXPECT_EQ(grabada.mensaje(), QStringLiteral("Total Cobrado incorrecto -Vuelva a intentarlo"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), facturas);
    EXPECT_EQ(venta->lineas().size(), 1u);
    EXPECT_EQ(venta->estado(), ventas::EstadoVenta::EnCurso);
    EXPECT_EQ(venta->pagos().size(), 1u);
}

} // namespace

namespace {

using comuntest::contains;
namespace mr = platform::ui::mr;

TEST_F(VentaPorLaPuerta, AnInvoiceWithAnArticleATaskAndAnOtherConceptStoresItsThreeGrids)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    const Currency soloArticulo = venta->totales().total;
    // An installation of an hour and a half at its own rate of 100 an hour;
    // the B letter shows the rate and the total with their VAT.
    ASSERT_TRUE(venta->agregaTarea(QStringLiteral("71"), QStringLiteral("1:30"))) << vistos();
    // A freight charged to its account.
    ASSERT_TRUE(venta->agregaOtroConcepto(QStringLiteral("41105"), QStringLiteral("Flete"), QStringLiteral("50")))
        << vistos();

    // Read back typed before the save.
    const auto tareas = venta->tareas();
    ASSERT_EQ(tareas.size(), 1u);
    EXPECT_EQ(tareas[0].codigo, QStringLiteral("71"));
    EXPECT_EQ(tareas[0].descripcion, QStringLiteral("INSTALACION EN DOMICILIO"));
    EXPECT_EQ(tareas[0].duracion, QStringLiteral("1:30"));
    EXPECT_EQ(tareas[0].valorHoraSinIva, Currency::fromInt(100));
    EXPECT_EQ(tareas[0].valorHora, Currency::fromInt(121));
    EXPECT_EQ(tareas[0].total, Currency::fromDouble(181.5));
    const auto otros = venta->otrosConceptos();
    ASSERT_EQ(otros.size(), 1u);
    EXPECT_EQ(otros[0].cuenta, QStringLiteral("41105"));
    EXPECT_TRUE(otros[0].descripcion.endsWith(QStringLiteral("Flete"))) << otros[0].descripcion.toStdString();
    EXPECT_GT(otros[0].importe, Currency());
    const Currency total = venta->totales().total;
    EXPECT_EQ(total, soloArticulo + tareas[0].total + otros[0].importe);

    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(total)));
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();

    const QString id = venta->ultimoComprobante();
    const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = 'FC' AND IdComprobante = '") + id + QStringLiteral("'");
    EXPECT_EQ(importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE") + cpte), total);
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(IdArticulo), Cantidad FROM V_MV_CPTEINSUMOS") + cpte),
              (QStringList{QStringLiteral("104|1")}));
    // The duration is stored in minutes, the rate as the letter shows it.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(IdTarea), Horas, ValorHora, Total FROM V_MV_CPTETAREAS") + cpte),
              (QStringList{QStringLiteral("71|90|121|181.5")}));
    EXPECT_EQ(filas(QStringLiteral("SELECT Observacion, Importe FROM V_MV_CPTE_OBSERV") + cpte),
              (QStringList{otros[0].descripcion + u'|' + otros[0].importe.toString()}));
    // The sale waits for the next customer with its three grids empty.
    EXPECT_TRUE(venta->tareas().empty());
    EXPECT_TRUE(venta->otrosConceptos().empty());
}

TEST_F(VentaPorLaPuerta, ARefusedTaskOrOtherConceptLeavesNoHalfLine)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    struct Caso {
        const char* nombre;
        std::function<ventas::Resultado()> orden;
        QString mensaje;
    };
    const std::vector<Caso> casos{
        {"tarea solo de compras", [&] { return venta->agregaTarea(QStringLiteral("73")); },
         QStringLiteral("El Código Informado no es correcto")},
        {"duracion nula", [&] { return venta->agregaTarea(QStringLiteral("72"), QStringLiteral("0")); },
         QStringLiteral("La cantidad de horas debe ser mayor a cero")},
        {"valor hora que no es numero",
         [&] { return venta->agregaTarea(QStringLiteral("71"), QStringLiteral("2"), QStringLiteral("cien")); },
         QStringLiteral("Debe ingresar un valor numerico")},
        {"importe que no es numero",
         [&] { return venta->agregaOtroConcepto(QString(), QStringLiteral("Flete"), QStringLiteral("diez")); },
         QStringLiteral("Debe ingresar un valor numerico")},
    };
    const Currency total = venta->totales().total;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos().expectMsgBox(contains(c.mensaje), mr::OK);
        const auto r = c.orden();
        EXPECT_FALSE(r);
        EXPECT_EQ(r.mensaje(), c.mensaje);
        EXPECT_TRUE(venta->tareas().empty());
        EXPECT_TRUE(venta->otrosConceptos().empty());
        EXPECT_EQ(venta->totales().total, total);
    }
    dialogos().verify();
    // The next task takes the first line, as if nothing had been refused.
    ASSERT_TRUE(venta->agregaTarea(QStringLiteral("72"), QStringLiteral("2"))) << vistos();
    ASSERT_EQ(venta->tareas().size(), 1u);
    EXPECT_EQ(venta->tareas()[0].fila, 1);
    EXPECT_EQ(venta->tareas()[0].total, Currency::fromDouble(193.6));   // 2 h at 80 and its VAT
}

} // namespace

namespace {

using ventatest::VentaPorLaPuerta;

// The demo shop's books name their point of sale where the point-of-sale
// check reads it, so a delivery note, which serves letter R only, is numbered
// and saved like an invoice.
TEST_F(VentaPorLaPuerta, ADeliveryNoteOfTheDemoShopIsNumberedAndSaved)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("RM"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    ASSERT_EQ(venta->encabezado().letra, QStringLiteral("R"));
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"), QStringLiteral("2"))) << vistos();
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();

    const QString id = venta->ultimoComprobante();
    ASSERT_EQ(id.size(), 13) << vistos();
    EXPECT_TRUE(id.startsWith(QStringLiteral("0001"))) << id.toStdString();
    const QString cpte = QStringLiteral(" WHERE LTRIM(TC) = 'RM' AND IdComprobante = '") + id + QStringLiteral("'");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE") + cpte), QStringLiteral("1"));
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(IdArticulo), Cantidad FROM V_MV_CPTEINSUMOS") + cpte),
              QStringList{QStringLiteral("104|2")});
    // The book moved past the number used.
    EXPECT_EQ(valor(QStringLiteral("SELECT R_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'RM'")).toLongLong(),
              id.mid(4, 8).toLongLong() + 1);
}

TEST_F(VentaPorLaPuerta, TheChosenCurrencyCarriesItsDaysRateAndStaysOnTheVoucher)
{
    // A shop that sells in several currencies stores the voucher's.
    configura(QStringLiteral("UsaMultilesMonedas"), QStringLiteral("SI"));
    sesion->configuracion().gUsaMultilesMonedas = true;
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("RM"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
    std::vector<ventas::CambiosVenta> cambios;
    venta->alCambiar([&](const ventas::CambiosVenta& c) { cambios.push_back(c); });

    // The dollar: the demo's quote in force on the voucher's date.
    ASSERT_TRUE(venta->eligeMoneda(2)) << vistos();
    EXPECT_EQ(venta->encabezado().moneda, QStringLiteral("2"));
    EXPECT_EQ(venta->encabezado().cotizacion, Currency::fromDouble(1050.5));
    ASSERT_EQ(cambios.size(), 1u);
    EXPECT_TRUE(cambios[0].encabezado);

    // Once the shop's list is loaded only its currencies are offered; a
    // refused choice keeps the dollar and its quote.
    ASSERT_TRUE(ventas::ArranqueVenta(*venta).cargaMonedas()) << vistos();
    ASSERT_EQ(venta->monedas(), (QStringList{QStringLiteral("PESOS"), QStringLiteral("DOLARES")}));
    for (int numero : {3, -1}) {
        const auto r = venta->eligeMoneda(numero);
        EXPECT_FALSE(r) << numero;
        EXPECT_EQ(r.mensaje(), QStringLiteral("Moneda no disponible: ") + QString::number(numero));
        EXPECT_EQ(venta->encabezado().moneda, QStringLiteral("2")) << numero;
        EXPECT_EQ(venta->encabezado().cotizacion, Currency::fromDouble(1050.5)) << numero;
    }

    // The peso is quoted at one.
    ASSERT_TRUE(venta->eligeMoneda(1)) << vistos();
    EXPECT_EQ(venta->encabezado().cotizacion, Currency::fromInt(1));

    // The voucher is stored in the currency chosen last.
    ASSERT_TRUE(venta->eligeMoneda(2)) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"), QStringLiteral("2"))) << vistos();
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(valor(QStringLiteral("SELECT LTRIM(Moneda) FROM V_MV_CPTE WHERE LTRIM(TC) = 'RM' AND IdComprobante = '")
                    + venta->ultimoComprobante() + QStringLiteral("'")),
              QStringLiteral("2"));
}

} // namespace

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

// Two sales open on one session, as two screens of one till: each command
// goes to its own voucher, the save's payment screen and its card surcharge
// to the sale that saves, and the session's services are never swapped.
TEST_F(VentaPorLaPuerta, TwoSalesOnOneSessionSellAlternatelyAndBothStoreWholeVouchers)
{
    const auto dialogosDeLaSesion = sesion->services.dialogs;
    int pantallas = 0;
    pantallaCobro = [&](std::function<void(pagos::PantallaCobro&)> teclea) {
        return std::make_unique<pagos::PantallaCobro>(*sesion, [&, teclea](pagos::PantallaCobro& p) {
            ++pantallas;
            EXPECT_EQ(sesion->services.dialogs, dialogosDeLaSesion);
            teclea(p);
            EXPECT_EQ(sesion->services.dialogs, dialogosDeLaSesion);
            p.Acepta();
        });
    };
    auto tarjeta = abreVenta();
    auto contado = abreVenta();
    for (ventas::Venta* v : {tarjeta.get(), contado.get()}) {
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC-C"))) << vistos();
        ASSERT_TRUE(v->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
    }
    ASSERT_TRUE(tarjeta->agregaArticulo(QStringLiteral("104"), QStringLiteral("2"))) << vistos();
    ASSERT_TRUE(contado->agregaArticulo(QStringLiteral("101"))) << vistos();
    ASSERT_TRUE(tarjeta->agregaArticulo(QStringLiteral("105"))) << vistos();
    ASSERT_TRUE(contado->agregaArticulo(QStringLiteral("3*104"))) << vistos();
    ASSERT_TRUE(tarjeta->agregaArticulo(QStringLiteral("101"))) << vistos();
    EXPECT_EQ(tarjeta->lineas().size(), 3u);
    EXPECT_EQ(contado->lineas().size(), 2u);
    EXPECT_EQ(sesion->services.dialogs, dialogosDeLaSesion);

    const Currency netoTarjeta = tarjeta->totales().total;
    const Currency totalContado = contado->totales().total;
    ASSERT_TRUE(tarjeta->agregaPago(PagoVenta::Tarjeta(QStringLiteral("VI"), 3, QStringLiteral("4509950123456789"),
                                                       QStringLiteral("778"), QStringLiteral("A1"))));
    ASSERT_TRUE(contado->agregaPago(PagoVenta::Efectivo(totalContado)));
    const auto grabadaContado = contado->graba();
    ASSERT_TRUE(grabadaContado) << grabadaContado.mensaje().toStdString() << " | " << vistos();
    // The card sale's voucher was not touched by the other save.
    EXPECT_EQ(tarjeta->lineas().size(), 3u);
    EXPECT_EQ(tarjeta->totales().total, netoTarjeta);
    const auto grabadaTarjeta = tarjeta->graba();
    ASSERT_TRUE(grabadaTarjeta) << grabadaTarjeta.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(pantallas, 2);

    // Each stored voucher whole: the card one with its plan's 10 %, the cash one without.
    const auto comprueba = [&](ventas::Venta& v, const Currency& total, int lineas) {
        const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.ultimoTipo(), v.ultimoComprobante());
        ASSERT_TRUE(c.existe) << v.ultimoComprobante().toStdString();
        EXPECT_EQ(c.importe, total) << pdv::test::Describe(c).toStdString();
        EXPECT_EQ(int(c.lineas.size()), lineas) << pdv::test::Describe(c).toStdString();
        pdv::test::LoMostrado visto;
        visto.total = total;
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
    };
    ASSERT_NE(tarjeta->ultimoComprobante(), contado->ultimoComprobante());
    comprueba(*contado, totalContado, 2);
    comprueba(*tarjeta, (netoTarjeta + Currency::fromRaw(netoTarjeta.raw() / 10)).roundHalfEven(2), 3);
    EXPECT_TRUE(tarjeta->lineas().empty());
    EXPECT_TRUE(contado->lineas().empty());
}

// The answer of a refused command is the refusal the rule handed over, never
// whatever the cashier was last asked.
TEST_F(VentaPorLaPuerta, ARefusalIsTheRulesReasonNotTheLastQuestionAsked)
{
    namespace mr = platform::ui::mr;
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"))) << vistos();
    // A No to the question: the command is refused, and its answer is not the question.
    dialogos().expectMsgBox(comuntest::contains(QStringLiteral("¿Realmente desea abandonar")), mr::No);
    const auto abandono = venta->abandona();
    dialogos().verify();
    EXPECT_FALSE(abandono);
    EXPECT_FALSE(abandono.mensaje().contains(QStringLiteral("¿Realmente"))) << abandono.mensaje().toStdString();
    EXPECT_EQ(venta->lineas().size(), 1u);
    // A refusal after a command that was answered keeps nothing of that one.
    dialogos().expectMsgBox(comuntest::contains(QStringLiteral("El Código Informado no es Correcto")), mr::OK);
    const auto codigo = venta->agregaArticulo(QStringLiteral("99999999"));
    EXPECT_EQ(codigo.mensaje(), QStringLiteral("El Código Informado no es Correcto"));
    EXPECT_EQ(codigo.numero(), 0);
    EXPECT_TRUE(venta->agregaArticulo(QStringLiteral("105"))) << vistos();
}

// Each sale speaks to the cashier through the dialogs it was given: two sales
// on one session never see each other's messages or answers, and the
// session's own dialogs see none of them.
TEST_F(VentaPorLaPuerta, TwoSalesOnOneSessionEachSpeakThroughTheirOwnDialogs)
{
    namespace mr = platform::ui::mr;
    const auto dialogosA = std::make_shared<testsupport::ScriptedDialogs>();
    const auto dialogosB = std::make_shared<testsupport::ScriptedDialogs>();
    auto puertosA = puertosDePrueba();
    puertosA.dialogos = dialogosA;
    auto puertosB = puertosDePrueba();
    puertosB.dialogos = dialogosB;
    auto a = abreVenta(std::move(puertosA));
    auto b = abreVenta(std::move(puertosB));
    for (ventas::Venta* v : {a.get(), b.get()}) {
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC-C")));
        ASSERT_TRUE(v->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026")));
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000")));
        ASSERT_TRUE(v->agregaArticulo(QStringLiteral("104")));
    }
    dialogosA->clearShown();
    dialogosB->clearShown();
    services.scripted->clearShown();

    // A rule's refusal on each: shown on its own sale's dialogs only.
    dialogosA->expectMsgBox(comuntest::contains(QStringLiteral("El Código Informado no es Correcto")), mr::OK);
    const auto refusedA = a->agregaArticulo(QStringLiteral("99999999"));
    ASSERT_TRUE(b->agregaPago(PagoVenta::Efectivo(Currency::fromInt(1))));
    dialogosB->expectMsgBox(comuntest::contains(QStringLiteral("Total Cobrado incorrecto")), mr::OK);
    const auto refusedB = b->graba();
    dialogosA->verify();
    dialogosB->verify();
    EXPECT_EQ(refusedA.mensaje(), QStringLiteral("El Código Informado no es Correcto"));
    EXPECT_EQ(refusedB.mensaje(), QStringLiteral("Total Cobrado incorrecto -Vuelva a intentarlo"));
    ASSERT_EQ(dialogosA->shown().size(), 1u);
    ASSERT_EQ(dialogosB->shown().size(), 1u);
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();

    // The same question answered differently on each: only the sale that was
    // told Yes drops its voucher.
    dialogosA->expectMsgBox(comuntest::contains(QStringLiteral("¿Realmente desea abandonar")), mr::Yes);
    dialogosB->expectMsgBox(comuntest::contains(QStringLiteral("¿Realmente desea abandonar")), mr::No);
    EXPECT_TRUE(a->abandona());
    EXPECT_FALSE(b->abandona());
    dialogosA->verify();
    dialogosB->verify();
    EXPECT_TRUE(a->lineas().empty());
    EXPECT_EQ(b->lineas().size(), 1u);
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
}

} // namespace

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

// Payments are values the save's payment rules apply: dollars at the quote
// given, without any currency window, and the rest in cash.
TEST_F(VentaPorLaPuerta, ADollarPaymentIsAppliedAtItsQuoteWithoutAWindow)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("104"), QStringLiteral("3"))) << vistos();
    const Currency total = venta->totales().total;
    const Currency cotizacion = Currency::fromInt(10);
    const Currency dolares = Currency::fromInt(2);
    ASSERT_GT(total, dolares * 10);
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Moneda(QStringLiteral("US"), dolares, cotizacion)));
    ASSERT_TRUE(venta->agregaPago(PagoVenta::Efectivo(total - dolares * 10)));
    const auto grabada = venta->graba();
    ASSERT_TRUE(grabada) << grabada.mensaje().toStdString() << " | " << vistos();

    const QString id = venta->ultimoComprobante();
    const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                "AND LTRIM(TCO_ORIGEN) = 'FC' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + "
                                                "LETRA_ORIGEN = '")
                                 + id + QStringLiteral("'"));
    ASSERT_EQ(recibo.size(), 13) << vistos();
    const QString asiento =
        QStringLiteral(" FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL + NUMERO + LETRA = '") + recibo + QStringLiteral("'");
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND CUENTA = '1101006'")),
              dolares * 10);
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(Moneda)") + asiento + QStringLiteral(" AND CUENTA = '1101006'")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(importe(QStringLiteral("SELECT Cotizacion") + asiento + QStringLiteral(" AND CUENTA = '1101006'")), cotizacion);
    EXPECT_EQ(importe(QStringLiteral("SELECT SUM(IMPORTE)") + asiento + QStringLiteral(" AND CUENTA = '1101001'")),
              total - dolares * 10);
    const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, venta->ultimoTipo(), id);
    pdv::test::LoMostrado visto;
    visto.total = total;
    const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
}

} // namespace
