// Stored delivery notes and order notes taken back onto the demo shop's sale:
// a delivery note changed and saved again under its own key, the notes and
// orders that may not change refused before anything is loaded, a stored
// order shown to be viewed, the voucher named on the command line copied into
// a new one, the start modes, the credit note's invoice checks and the
// question a new order note asks about today's other orders.

#include "sales/venta/arranque_venta.h"
#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "platform/db/recordset.h"
#include "sales/modos_inicio.h"
#include "common/columnas_grillas.h"

#include <QStringList>
#include <optional>
#include <cmath>

namespace {

using ventatest::VentaPorLaPuerta;
using testsupport::contains;
namespace mr = platform::ui::mr;

// The tests share one pattern: write rows straight into the demo database, set the session's start
// mode where it matters, open the sale, then key a 13-character voucher key. Expected dialogs are
// queued before the step that raises them, because that step runs its dialog before it returns.
// Tests of a refusal also compare pantalla() before and after it.
class ModificacionCpte : public VentaPorLaPuerta {
protected:
    // The start mode lives in the session, not in the sale. It is cleared here rather than at the
    // end of a test body because a failed ASSERT_ leaves the body early but still runs the
    // destructor.
    ~ModificacionCpte() override { sesion->gParametroAdicional.clear(); }

    // One text per sale line, in the sale's own order: three units of 70002 read 70002|3. Tests
    // that compare the whole list also catch an extra, missing or reordered line.
    QStringList codigos(ventas::Venta& v)
    {
        QStringList r;
        for (const auto& l : v.lineas())
            r << l.codigo + u'|' + l.cantidad.toString();
        return r;
    }
    // The key typed into the header as the cashier does: point of sale, number, letter.
    ventas::Resultado tecleaClave(ventas::Venta& v, const QString& clave)
    {
        // The key is cut at fixed widths: 000100000102X gives 0001, 00000102 and X. A key of
        // another length would be cut in the wrong places, not rejected here.
        v.ponCampo(QStringLiteral("SUCURSAL"), clave.mid(0, 4));
        v.ponCampo(QStringLiteral("NUMERO"), clave.mid(4, 8));
        // The letter completes the key, so its answer is the one that carries the load or the
        // refusal. The answers of the first two fields are dropped.
        return v.ponCampo(QStringLiteral("LETRA"), clave.mid(12, 1));
    }
    // A delivery note of customer 1103010 saved as the cashier saves one.
    QString remitoGuardado()
    {
        // A helper that returns a value must use EXPECT_, since a failed ASSERT_ returns without
        // one and would not compile here. After a failure it runs on and may return a useless key.
        // This sale is destroyed on return, before the test opens its own.
        auto remito = abreVenta();
        EXPECT_TRUE(remito->eligeTipo(QStringLiteral("RM"))) << vistos();
        EXPECT_TRUE(remito->ponCliente(QStringLiteral("1103010"))) << vistos();
        EXPECT_TRUE(remito->agregaArticulo(QStringLiteral("70002"), QStringLiteral("3"))) << vistos();
        EXPECT_TRUE(remito->graba()) << vistos();
        return remito->ultimoComprobante();
    }
    // Records that voucher 0002 00000077 A of type `tc` used the voucher given by `origenTC` and
    // the 13-character `origen`. The applying key is fixed, which is why the expected messages
    // quote 000200000077A.
    void aplicacion(const QString& tc, const QString& origenTC, const QString& origen)
    {
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('1103010', '%1', '0002', '00000077', 'A', "
                               "'%2', '%3', '%4', '%5', 10)")
                    .arg(tc, origenTC, origen.mid(0, 4), origen.mid(4, 8), origen.mid(12, 1)));
    }
    // What a refusal must leave as it was.
    QStringList pantalla(ventas::Venta& v)
    {
        // Account, name and applied type follow the lines in a single list, so one comparison also
        // shows a half-done load, such as a customer without lines.
        return codigos(v) << v.campo(QStringLiteral("CUENTA")) << v.campo(QStringLiteral("NOMBRE")) << v.tipoAplicado();
    }
};

TEST_F(ModificacionCpte, ADeliveryNoteIsLoadedByItsKeyChangedAndSavedAgainUnderTheSameKey)
{
    // This shop's delivery notes move stock.
    configura(QStringLiteral("DescargaStockRemitos"), QStringLiteral("SI"));
    const QString nota = remitoGuardado();
    ASSERT_EQ(nota.size(), 13);

    // One condition serves the stock, header and line tables. It begins with a blank so that it
    // can be appended straight after a table name.
    const QString donde = QStringLiteral(" WHERE LTRIM(TC) = 'RM' AND IdComprobante = '") + nota + QStringLiteral("'");
    const QString stock = QStringLiteral("SELECT LTRIM(IdArticulo), Cantidad, IdDeposito FROM V_MV_STOCK") + donde;
    // The note's stock rows as first saved: one row of 3 units out.
    const QStringList stockAntes = filas(stock);
    ASSERT_EQ(stockAntes.size(), 1);
    const QStringList partes = stockAntes.first().split(u'|');
    ASSERT_EQ(partes.size(), 3);
    // The sign is left open here; the later check takes the direction from this same row.
    ASSERT_EQ(std::abs(partes[1].toDouble()), 3.0);

    // Set after remitoGuardado(), which needs an ordinary sale where it can pick RM, and before
    // the sale that is to start in this mode is opened.
    sesion->gParametroAdicional = QStringLiteral("ModificacionRemitos");
    auto v = abreVenta();
    ASSERT_EQ(ventas::ArranqueVenta(*v).tipos().lista.size(), 1);
    EXPECT_TRUE(ventas::ArranqueVenta(*v).tipos().lista.at(0).startsWith(QStringLiteral("Remito "))) << ventas::ArranqueVenta(*v).tipos().lista.at(0).toStdString();
    ASSERT_TRUE(tecleaClave(*v, nota)) << vistos();
    EXPECT_EQ(codigos(*v), QStringList{QStringLiteral("70002|3")});
    EXPECT_EQ(v->encabezado().cuenta, QStringLiteral("1103010"));

    // Lines count from 1, and the note has just one. Going from 3 to 5 lets the queries below tell
    // old rows from new.
    ASSERT_TRUE(v->cambiaCantidad(1, QStringLiteral("5"))) << vistos();
    ASSERT_TRUE(v->graba()) << vistos();
    EXPECT_EQ(v->ultimoComprobante(), nota);
    // A count of 1 shows that the save replaced the note; a second header under the same key would
    // give 2.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE") + donde), QStringList{QStringLiteral("1")});
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(IdArticulo), Cantidad FROM V_MV_CPTEINSUMOS") + donde),
              QStringList{QStringLiteral("70002|5")});
    // The rewritten note moves stock once, 5 units in the same direction from the same deposit.
    const QString cinco = partes[1].startsWith(u'-') ? QStringLiteral("-5") : QStringLiteral("5");
    // A first row of article 70002 with -3 must now read -5, with the article and deposit it had
    // before. Comparing the whole list also rules out a reversing row beside the new one.
    EXPECT_EQ(filas(stock), QStringList{partes[0] + u'|' + cinco + u'|' + partes[2]});
    // No stock row of the old quantity is left behind.
    EXPECT_TRUE(filas(QStringLiteral("SELECT LTRIM(IdArticulo) FROM V_MV_STOCK") + donde
                      + QStringLiteral(" AND ABS(Cantidad) = 3"))
                    .isEmpty());
}

TEST_F(ModificacionCpte, ABilledAnOrderMadeOrAnUnknownDeliveryNoteIsRefusedWithTheScreenUnchanged)
{
    // Two separate notes are saved so that each has a single reason to be refused: this one gets
    // an application by an invoice, the next one an order as its origin.
    const QString facturada = remitoGuardado();
    aplicacion(QStringLiteral("FC"), QStringLiteral("RM"), facturada);
    const QString dePedido = remitoGuardado();
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET TCOrigen = 'NP', ComprobanteOrigen = '000100000101X' WHERE IdComprobante = '")
            + dePedido + QStringLiteral("' AND LTRIM(TC) = 'RM'"));

    sesion->gParametroAdicional = QStringLiteral("modificacionremitos");
    auto v = abreVenta();
    // Taken once, before the first key. The cases run on the same sale, so anything a refusal
    // leaves behind also shows in the cases after it.
    const QStringList antes = pantalla(*v);
    struct Caso {
        QString clave, mensaje;
    };
    // The third key keeps a real point of sale and letter and changes the number to 00099999, so
    // the number alone is what fails to match.
    const Caso casos[] = {
        {facturada, QStringLiteral("El Comprobante ya fue Facturado... 000200000077A")},
        {dePedido, QStringLiteral("El Comprobante fue originado por la Nota de Pedido  000100000101X No se permite "
                                  "modificar Remitos originados por un Pedido!")},
        {dePedido.left(4) + QStringLiteral("00099999") + dePedido.right(1), QStringLiteral("El Comprobante no existe!!!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave.toStdString());
        dialogos().expectMsgBox(c.mensaje, mr::OK);
        EXPECT_FALSE(tecleaClave(*v, c.clave));
        // Checked inside the loop so that a message that did not appear is reported against its
        // own key and not at the end of the test.
        EXPECT_TRUE(dialogos().allConsumed()) << vistos();
        EXPECT_EQ(pantalla(*v), antes);
    }
}

TEST_F(ModificacionCpte, AnOrderInAPreparationOrAlreadyAppliedIsRefusedInTheOrderModification)
{
    // The two stored orders are refused for different reasons: 000100000102X is already in
    // preparation 1, while 000100000103X becomes an applied order through this row.
    aplicacion(QStringLiteral("FC"), QStringLiteral("NP"), QStringLiteral("000100000103X"));
    sesion->gParametroAdicional = QStringLiteral("ModificacionPedidos");
    auto v = abreVenta();
    ASSERT_EQ(ventas::ArranqueVenta(*v).tipos().lista.size(), 1);
    EXPECT_TRUE(ventas::ArranqueVenta(*v).tipos().lista.at(0).trimmed().endsWith(QStringLiteral("NP")));
    const QStringList antes = pantalla(*v);
    dialogos().expectMsgBox(QStringLiteral("El Comprobante se encuentra en la preparacion de pedidos numero 1 No se puede "
                                           "modificar pedidos preparados"),
                            mr::OK);
    EXPECT_FALSE(tecleaClave(*v, QStringLiteral("000100000102X")));
    EXPECT_EQ(pantalla(*v), antes);
    // The message names the applying voucher by type and key, the FC and 000200000077A that
    // aplicacion() wrote.
    dialogos().expectMsgBox(QStringLiteral("El Comprobante ya fue procesado en el comprobante... FC 000200000077A"), mr::OK);
    EXPECT_FALSE(tecleaClave(*v, QStringLiteral("000100000103X")));
    EXPECT_EQ(pantalla(*v), antes);
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
}

TEST_F(ModificacionCpte, AStoredOrderAppliedByAnInvoiceLoadsToBeViewedAndCannotBeSavedAgain)
{
    // The same row that blocks the order in ModificacionPedidos. No start mode is set here, so the
    // order takes the ordinary path, where it may still be opened to be looked at.
    aplicacion(QStringLiteral("FC"), QStringLiteral("NP"), QStringLiteral("000100000103X"));
    auto v = abreVenta();
    ASSERT_TRUE(v->eligeTipo(QStringLiteral("NP"))) << vistos();
    dialogos().expectMsgBox(QStringLiteral("La Nota de Pedido Ingresada, se encuentra afectada por los siguientes "
                                           "comprobantes : \rFC-000200000077A\rNo se podrá modificar el comprobante "
                                           "solamente podrá visualizarlo."),
                            mr::Yes, QStringLiteral("Aviso al Operador"));
    // The notice is a warning, so keying the letter still succeeds, unlike the refusals of the
    // modification modes.
    ASSERT_TRUE(tecleaClave(*v, QStringLiteral("000100000103X"))) << vistos();
    EXPECT_EQ(codigos(*v), QStringList{QStringLiteral("70002|1")});
    EXPECT_EQ(v->encabezado().cuenta, QStringLiteral("1103010"));
    // The closed header and the flag below go together: the sale knows that it holds an existing
    // order, although saving it is refused.
    EXPECT_TRUE(v->cierres().encabezado);
    EXPECT_TRUE(ventatest::ReglasDeLaVenta(*v).mModificandoPedido);

    dialogos().expectMsgBox(QStringLiteral("El Comprobante ya fue Cargado!!!"), mr::OK);
    // graba() is called directly, so the refusal has to come from the save itself and not from the
    // closed header.
    EXPECT_FALSE(v->graba());
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE IdComprobante = '000100000103X' AND "
                                   "LTRIM(TC) = 'NP'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(ModificacionCpte, AnOrderAppliedOnlyByATripLoadsWithoutAMessage)
{
    // Order and key are those of the previous test; the type VJ in place of FC is what makes the
    // warning disappear.
    aplicacion(QStringLiteral("VJ"), QStringLiteral("NP"), QStringLiteral("000100000103X"));
    auto v = abreVenta();
    ASSERT_TRUE(v->eligeTipo(QStringLiteral("NP"))) << vistos();
    ASSERT_TRUE(tecleaClave(*v, QStringLiteral("000100000103X"))) << vistos();
    EXPECT_TRUE(dialogos().shown().empty()) << vistos();
    EXPECT_EQ(codigos(*v), QStringList{QStringLiteral("70002|1")});
}

TEST_F(ModificacionCpte, TheCommandLineOrderIsCopiedWithItsPreparedQuantitiesAndLots)
{
    const QString linea = QStringLiteral("@TC=NP|@Sucursal=0001|@Numero=00000102|@Letra=X|@Cliente=1103010|");
    auto v = abreVenta();
    // The invoice type is chosen first because the order is copied into it rather than opened as
    // itself. The order's own type and key therefore end up in the applied-voucher fields checked
    // below.
    ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
    const ventas::CpteDeParametros p = ventas::LeeCpteDeParametros(linea);
    EXPECT_FALSE(p.proforma);
    ASSERT_TRUE(ventas::ArranqueVenta(*v).cargaCpteDeParametros(p, true)) << vistos();
    EXPECT_TRUE(ventas::ArranqueVenta(*v).desdeParametros());
    auto& c = ventatest::ReglasDeLaVenta(*v);
    EXPECT_EQ(v->tipoAplicado(), QStringLiteral("NP"));
    EXPECT_EQ(v->campo(QStringLiteral("AP_SUCURSAL")) + v->campo(QStringLiteral("AP_NUMERO")) + v->campo(QStringLiteral("AP_LETRA")),
              QStringLiteral("000100000102X"));
    EXPECT_EQ(v->encabezado().cuenta, QStringLiteral("1103010"));
    // The line with nothing left to invoice (70003) is gone; 70002 takes its 4
    // still to invoice and the finished preparation's lots and serials.
    const QStringList lineas = codigos(*v);
    // The bar is part of the searched text, so 70003 has to be the end of a code and not the start
    // of a longer one.
    EXPECT_FALSE(lineas.join(u',').contains(QStringLiteral("70003|"))) << lineas.join(u',').toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("70002|4"))) << lineas.join(u',').toStdString();
    // The line is copied, so it stays valid whatever lineas() returns. If 70002 stood on several
    // lines, the last one would be kept.
    std::optional<ventas::LineaVenta> conLotes;
    for (const ventas::LineaVenta& l : v->lineas())
        if (l.codigo == QLatin1String("70002"))
            conLotes = l;
    ASSERT_TRUE(conLotes);
    // The outer parentheses are needed: without them the commas of the braced list would split the
    // macro's arguments.
    EXPECT_EQ(conLotes->lotes, (QStringList{QStringLiteral("L-0457"), QStringLiteral("L-0458")}));
    EXPECT_EQ(conLotes->series, (QStringList{QStringLiteral("S-1001"), QStringLiteral("S-1002"), QStringLiteral("S-1003")}));
    EXPECT_TRUE(c.mDetalleCargado);
}

TEST_F(ModificacionCpte, ACommandLineWithoutCustomerLoadsNothingAndAKeyNotOfItsFormIsRefused)
{
    auto v = abreVenta();
    const QStringList antes = pantalla(*v);
    // The star before the type marks a proforma and is taken off, so *NP gives proforma true and
    // TC NP. With no @Cliente the key is not complete.
    const auto p = ventas::LeeCpteDeParametros(QStringLiteral("@TC=*NP|@Sucursal=0001|@Numero=00000102|@Letra=X|"));
    EXPECT_TRUE(p.proforma);
    EXPECT_EQ(p.TC, QStringLiteral("NP"));
    EXPECT_FALSE(p.completo());
    // An incomplete key is not an error: the call succeeds without touching the sale, and
    // desdeParametros() stays false.
    EXPECT_TRUE(ventas::ArranqueVenta(*v).cargaCpteDeParametros(p, true));
    EXPECT_FALSE(ventas::ArranqueVenta(*v).desdeParametros());
    EXPECT_EQ(pantalla(*v), antes);
    EXPECT_TRUE(dialogos().shown().empty()) << vistos();

    struct Caso {
        const char* linea;
        const char* mensaje;
    };
    // Each row spoils one part and leaves the others well formed. The number's expected text stops
    // at the colon, so the value repeated after it is not compared.
    const Caso casos[] = {
        {"@TC=NP|@Sucursal=1|@Numero=00000102|@Letra=X|@Cliente=1103010|", "El Punto de Venta del comprobante a cargar debe tener 4 dígitos: 1"},
        {"@TC=NP|@Sucursal=0001|@Numero=102' OR '1'='1|@Letra=X|@Cliente=1103010|", "El Número del comprobante a cargar debe tener 8 dígitos: "},
        {"@TC=NP|@Sucursal=0001|@Numero=00000102|@Letra=XY|@Cliente=1103010|", "La Letra del comprobante a cargar debe ser una letra: XY"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linea);
        dialogos().expectMsgBox(contains(QString::fromUtf8(c.mensaje)), mr::OK);
        const auto r = ventas::ArranqueVenta(*v).cargaCpteDeParametros(ventas::LeeCpteDeParametros(QString::fromUtf8(c.linea)), true);
        EXPECT_FALSE(r);
        // The command answers with the message the cashier was shown.
        EXPECT_TRUE(r.mensaje().contains(QString::fromUtf8(c.mensaje))) << r.mensaje().toStdString();
        EXPECT_TRUE(dialogos().allConsumed()) << vistos();
        EXPECT_EQ(pantalla(*v), antes);
    }
}

TEST(ModosDeInicio, EachModeIsItsWholeWordInAnyCase)
{
    struct Caso {
        const char* modo;
        bool remitos, pedidos, comodato, devolucion;
    };
    // ModificacionRemitos|x turns nothing on, so the text is compared whole and not by its
    // beginning. DevolucionEnComodato sets both comodato flags, so code that asks for enComodato
    // also sees the returns.
    const Caso casos[] = {
        {"modificacionremitos", true, false, false, false},
        {"ModificacionRemitos|x", false, false, false, false},
        {"MODIFICACIONPEDIDOS", false, true, false, false},
        {"EnComodato", false, false, true, false},
        {"DevolucionEnComodato", false, false, true, true},
        {"NP", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        const ventas::ModoInicio m = ventas::LeeModoInicio(QString::fromLatin1(c.modo));
        EXPECT_EQ(m.modificacionRemitos, c.remitos);
        EXPECT_EQ(m.modificacionPedidos, c.pedidos);
        EXPECT_EQ(m.enComodato, c.comodato);
        EXPECT_EQ(m.devolucionEnComodato, c.devolucion);
    }
}

TEST_F(ModificacionCpte, TheCreditNotesInvoiceIsCheckedAndTheLastFailingMessageStays)
{
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, Cuenta, "
                           "Importe, ANULADA) VALUES ('FC', '000100000500A', 0, '0001', '00000500', 'A', '20261215', "
                           "'1103010', 100, 0)"));
    auto v = abreVenta();
    auto& c = ventatest::ReglasDeLaVenta(*v);
    struct Caso {
        const char* numero;
        const char* anulada;
        const char* cuenta;
        const char* total;
        const char* mensaje;   // "" passes
    };
    // The fourth row fails three ways: voided, another customer, and 150 against an invoice of
    // 100. The amount message is the one expected, so the checks go on after a failure and a later
    // message replaces an earlier one. In the last row 100 against 100 passes, and a NULL void
    // mark counts as not voided.
    const Caso casos[] = {
        {"00000501", "0", "1103010", "10", "La Factura Informada no Existe!!!"},
        {"00000500", "1", "1103010", "10", "La Factura ya fue anulada!!!"},
        {"00000500", "0", "1103011", "10", "La Factura informada no pertenece al Cliente Informado"},
        {"00000500", "1", "1103011", "150", "El valor de la Factura es inferior a la Nota de Credito!"},
        {"00000500", "NULL", "1103010", "100", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.mensaje);
        // Rewritten on each turn because the row keeps the previous case's value. Number 00000501
        // has no row at all.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = %1 WHERE IdComprobante = '000100000500A'")
                    .arg(QString::fromLatin1(k.anulada)));
        c.ponTexto(QStringLiteral("CUENTA"), QString::fromLatin1(k.cuenta));
        c.pantalla.LblTotal = QString::fromLatin1(k.total);
        // The dots are a marker to show whether the check wrote the type. The error flag is
        // lowered next, since one left raised by an earlier case would fail the last, which must
        // pass.
        c.pantalla.lblTC = QStringLiteral("...");
        c.mHayError = false;
        QString mensaje;
        QString suc = QStringLiteral("0001"), num = QString::fromLatin1(k.numero), letra = QStringLiteral("A");
        platform::db::Recordset rs;
        c.ValidacionesFactura(mensaje, suc, num, letra, rs);
        EXPECT_EQ(mensaje, QString::fromUtf8(k.mensaje));
        EXPECT_EQ(v->huboError(), *k.mensaje != 0);
        // FC is set once the invoice is found, even when a later check refuses it; for the unknown
        // number the dots remain. The std::string makes == compare text instead of pointers.
        EXPECT_EQ(v->tipoAplicado(), std::string(k.numero) == "00000501" ? QStringLiteral("...") : QStringLiteral("FC"));
    }
}

TEST_F(ModificacionCpte, ANewOrderAsksAboutTodaysUnpreparedOrderOfTheArticleAndYesChangesThatLine)
{
    // Today's order (stored at a time of day) holds 70002; yesterday's and a
    // prepared one of today hold 70003.
    const auto pedido = [&](const char* clave, const char* fecha, const char* preparado, const char* articulo) {
        // `preparado` goes in without quotes because it is either NULL or a date that brings its
        // own quotes.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, "
                               "FECHAPREPARACION, Cuenta, UNEGOCIO, ANULADA, FINALIZADA) VALUES ('NP', '%1', 0, '0001', "
                               "'%2', 'X', '%3', %4, '1103010', '   1', 0, 0)")
                    .arg(QString::fromLatin1(clave), QString::fromLatin1(clave).mid(4, 8), QString::fromLatin1(fecha),
                         QString::fromLatin1(preparado)));
        // The article is padded with blanks on the left to 25 characters. Each order asks for 7,
        // so a changed quantity stands out.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, "
                               "Cantidad) VALUES ('NP', '%1', 0, 1, '%2', 7)")
                    .arg(QString::fromLatin1(clave), QString::fromLatin1(articulo).rightJustified(25, u' ')));
    };
    // The time of day matters: a search that compared the stored date for equality with the bare
    // day would miss this order.
    pedido("000100000601X", "21/12/2026 10:15:00", "NULL", "70002");
    pedido("000100000602X", "20/12/2026", "NULL", "70003");
    pedido("000100000603X", "21/12/2026", "'21/12/2026 11:00:00'", "70003");

    auto v = abreVenta();
    ASSERT_TRUE(v->eligeTipo(QStringLiteral("NP"))) << vistos();
    ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
    dialogos().expectMsgBox(QStringLiteral("El articulo 70002 ha sido solicitado en el\r\nPedido Nro: 000100000601X\r\n"
                                           "Cantidad pedida: 7\r\n¿Desea modificar la cantidad original del pedido?"),
                            mr::Yes);
    ASSERT_TRUE(v->agregaArticulo(QStringLiteral("70002"), QStringLiteral("4"))) << vistos();
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    // Yes puts the typed 4 in place of the stored 7; adding the two would have given 11.
    EXPECT_EQ(filas(QStringLiteral("SELECT Cantidad FROM V_MV_CPTEINSUMOS WHERE IdComprobante = '000100000601X'")),
              QStringList{QStringLiteral("4")});

    // Yesterday's order and a prepared one ask nothing.
    ASSERT_TRUE(v->agregaArticulo(QStringLiteral("70003"), QStringLiteral("2"))) << vistos();
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    // Each of these orders fails one condition, the day or the missing preparation, and both must
    // keep their 7.
    EXPECT_EQ(filas(QStringLiteral("SELECT Cantidad FROM V_MV_CPTEINSUMOS WHERE IdComprobante IN "
                                   "('000100000602X', '000100000603X')")),
              (QStringList{QStringLiteral("7"), QStringLiteral("7")}));
}

} // namespace
