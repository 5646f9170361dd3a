// The twin voucher of an invoice that also delivers ("FC-R"): after the
// invoice is stored the cashier is offered its delivery note, which applies
// the invoice and takes no payment. Its renumberings count toward the same
// six attempts as the invoice's, and a twin that cannot be stored stays on
// screen for correction.

#include "sales/venta/edicion_venta.h"
#include "venta_grabacion_fixture.h"

namespace ventatest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;
namespace mr = platform::ui::mr;

class Gemelo : public GrabarPorLaVenta {
protected:
    Gemelo()
    {
        // The shop offers the invoice that also delivers.
        configura(QStringLiteral("UsaFacturaYRemito"), QStringLiteral("SI"));
        // The demo shop's own delivery notes (those the loads from pending
        // documents refuse) are not this test's: only the twin's are counted.
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'RM'"));
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE WHERE TC = 'RM'"));
        // Tickets are offered on a workstation with a fiscal printer: the
        // voucher after the pair is one.
        impresorFiscal();
        venta = abreVenta();
        escucha();
    }

    // An invoice that also delivers, for the counter's consumer, paid in cash.
    void vendeFacturaYRemito()
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-R"))) << vistos();
        ASSERT_EQ(venta->encabezado().tipoBase, QStringLiteral("FC"));
        ASSERT_TRUE(ventatest::ReglasDeLaVenta(*venta).mEsFacturaYRemito);
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_EQ(venta->encabezado().letra, QStringLiteral("B"));
        for (const char* articulo : {"101", "102"})
            ASSERT_TRUE(venta->agregaArticulo(QString::fromLatin1(articulo))) << articulo << ": " << vistos();
        ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo()));
        services.scripted->clearShown();
    }

    bool esRemito() { return venta->encabezado().tipo == QLatin1String("RM"); }
    QString aplicada()
    {
        return venta->campo(QStringLiteral("AP_SUCURSAL")) + venta->campo(QStringLiteral("AP_NUMERO"))
               + venta->campo(QStringLiteral("AP_LETRA"));
    }

    // Another till stores the number the voucher on screen holds.
    void tomaElNumero(const char* tc)
    {
        sqliteDirecto(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('")
                      + QLatin1String(tc) + QStringLiteral("', '") + clave() + QStringLiteral("', 0, 0)"));
    }

    int filas(const char* tc, const QString& id)
    {
        return cuenta(QStringLiteral("V_MV_CPTE WHERE TC = '") + QLatin1String(tc) + QStringLiteral("' AND IDCOMPROBANTE = '")
                      + id + QStringLiteral("'"));
    }
};

TEST_F(Gemelo, TheInvoicesDeliveryNoteAppliesTheInvoiceWithoutPaymentsAndTheScreenMovesToTicket)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaYRemito());
    const QString factura = clave();
    espera(QStringLiteral("Se genera el Remito de la Factura ") + factura + QStringLiteral("\r\n-Confirma..."), mr::Yes);
    QString remito, concepto, aplicadaAlRemito, tipoAplicado;
    antesDeEjecutar = [&](ventas::GrabacionVenta&, int) {
        if (esRemito()) {
            remito = clave();
            concepto = venta->campo(QStringLiteral("CONCEPTO"));
            aplicadaAlRemito = aplicada();
            tipoAplicado = venta->tipoAplicado();
        }
    };
    const ventas::Resultado r = grabar();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_EQ(grabaciones, 2);
    EXPECT_EQ(filas("FC", factura), 1);
    ASSERT_EQ(remito.size(), 13) << vistos();
    EXPECT_EQ(filas("RM", remito), 1);
    EXPECT_EQ(aplicadaAlRemito, factura);
    EXPECT_EQ(tipoAplicado, QStringLiteral("FC"));
    EXPECT_EQ(concepto, QStringLiteral("Fac.") + factura);
    // One receipt: the invoice's; the delivery note takes no payment.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'CBCT'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION WHERE TC = 'CBCT' AND TCO_ORIGEN = 'RM'")), 0);
    // A command that also stored the twin counts once; the next voucher is a ticket.
    EXPECT_EQ(venta->grabados(), 1);
    EXPECT_EQ(venta->encabezado().tipoBase, QStringLiteral("TK"));
    EXPECT_TRUE(venta->lineas().empty());
    salidaLimpia();
}

TEST_F(Gemelo, WithoutADeliveryNoteTheScreenMovesToTicketAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaYRemito());
    const QString factura = clave();
    espera(QStringLiteral("Se genera el Remito de la Factura "), mr::No);
    const ventas::Resultado r = grabar();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    ASSERT_EQ(venta->finGrabacion(), Fin::Grabado) << vistos();
    EXPECT_EQ(grabaciones, 1);
    EXPECT_EQ(filas("FC", factura), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'RM'")), 0);
    EXPECT_EQ(venta->encabezado().tipoBase, QStringLiteral("TK"));
    salidaLimpia();
}

TEST_F(Gemelo, TheDeliveryNotesRenumberingsCountInTheSameSixAttempts)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaYRemito());
    // The invoice finds its number taken twice, then the delivery note every time.
    int colisionesFactura = 0, corridasRemito = 0;
    antesDeEjecutar = [&](ventas::GrabacionVenta&, int) {
        if (esRemito()) {
            ++corridasRemito;
            tomaElNumero("RM");
        } else if (colisionesFactura < 2) {
            ++colisionesFactura;
            tomaElNumero("FC");
        }
    };
    espera(QStringLiteral("El numero asignado es: "));
    espera(QStringLiteral("Se genera el Remito de la Factura "), mr::Yes);
    espera(QStringLiteral("Se ha detectado la numeracion duplicada!"));
    EXPECT_FALSE(grabar());
    EXPECT_EQ(venta->finGrabacion(), Fin::NumeracionDuplicada) << vistos();
    // Two renumberings of the invoice leave four for its delivery note.
    EXPECT_EQ(corridasRemito, ventas::ComprobanteVenta::MaxIntentosGrabar - 2);
    EXPECT_EQ(grabaciones, 3 + corridasRemito);
    // The invoice is stored; of the delivery notes only the other till's rows.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'FC' AND IDCOMPLEMENTO = 0 AND IMPORTE > 0")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'RM'")), corridasRemito);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS WHERE TC = 'RM'")), 0);
    // The delivery note stays on screen.
    EXPECT_TRUE(esRemito());
    EXPECT_FALSE(venta->lineas().empty());
    EXPECT_EQ(venta->grabados(), 0);
    salidaLimpia();
}

TEST_F(Gemelo, ADeliveryNoteThatIsNotSavedStaysOnScreenWithTheInvoiceApplied)
{
    ASSERT_NO_FATAL_FAILURE(vendeFacturaYRemito());
    const QString factura = clave();
    // The delivery note's batch fails at the server for a reason that is no numbering.
    antesDeEjecutar = [&](ventas::GrabacionVenta& g, int) {
        if (esRemito())
            agregaAlLote(g, QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE VALUES (1)"));
    };
    espera(QStringLiteral("Se genera el Remito de la Factura "), mr::Yes);
    espera(QStringLiteral("TABLA_QUE_NO_EXISTE"));
    EXPECT_FALSE(grabar());
    EXPECT_EQ(venta->finGrabacion(), Fin::ErrorGrabacion) << vistos();
    EXPECT_EQ(filas("FC", factura), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'RM'")), 0);
    // The delivery note as it was offered, on screen for correction.
    EXPECT_TRUE(esRemito());
    EXPECT_FALSE(venta->lineas().empty());
    EXPECT_EQ(aplicada(), factura);
    EXPECT_EQ(venta->grabados(), 0);
    salidaLimpia();
}

// In the timber trade the pair is a delivery note that also bills ("RM-F"):
// its twin is an invoice of the delivery note's own stored lines, each
// quantity validated again in its cell, applying the delivery note.
TEST_F(Gemelo, AtTheTimberYardTheDeliveryNotesInvoiceBringsItsLinesValidated)
{
    sesion->configuracion().gMaderera = true;
    venta = abreVenta();
    escucha();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("RM-F"))) << vistos();
    ASSERT_TRUE(ventatest::ReglasDeLaVenta(*venta).mEsFacturaYRemito);
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"), QStringLiteral("2"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("102"), QStringLiteral("3"))) << vistos();
    services.scripted->clearShown();
    QString remito;
    QStringList lineasFactura;
    QString tipoAplicado, aplicadaALaFactura, fuente;
    platform::Currency totalFactura;
    antesDeEjecutar = [&](ventas::GrabacionVenta&, int) {
        // The delivery note is saved first, then its invoice.
        if (remito.isEmpty()) {
            remito = clave();
            return;
        }
        for (const auto& l : venta->lineas())
            lineasFactura << l.codigo + u'|' + l.cantidad.toString();
        tipoAplicado = venta->tipoAplicado();
        aplicadaALaFactura = aplicada();
        const auto lineas = venta->lineas();
        fuente = lineas.empty() ? QString() : lineas.front().fuente;
        totalFactura = venta->totales().total;
    };
    espera(QStringLiteral("Se genera la Factura del Remito "), mr::Yes);
    const ventas::Resultado r = grabar();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(grabaciones, 2);
    ASSERT_EQ(remito.size(), 13) << vistos();
    EXPECT_EQ(lineasFactura, (QStringList{QStringLiteral("101|2"), QStringLiteral("102|3")}));
    EXPECT_EQ(tipoAplicado, QStringLiteral("RM"));
    EXPECT_EQ(aplicadaALaFactura, remito);
    // The lines are the stored delivery note's, loaded anew.
    EXPECT_EQ(fuente, remito);
    EXPECT_GT(totalFactura, platform::Currency());
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IdComprobante IN (SELECT IdComprobante FROM "
                                    "V_MV_CPTE WHERE TC = 'FC' AND ComprobanteOrigen = '")
                     + remito + QStringLiteral("')")),
              2);
    salidaLimpia();
}

// The twin invoice takes the delivery note's transport name and address apart
// even when the note stored the name without its trailing blanks.
TEST_F(Gemelo, TheTwinKeepsTheTransportsNameAndAddressApart)
{
    sesion->configuracion().gMaderera = true;
    venta = abreVenta();
    escucha();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("RM-F"))) << vistos();
    ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"), QStringLiteral("2"))) << vistos();
    ventatest::ReglasDeLaVenta(*venta).mLugarEntrega = QStringLiteral("EXPRESO SUR").leftJustified(100, u' ') + QStringLiteral("RUTA 9 KM 12");
    // Another program's note: the name stored without its blanks.
    sqliteDirecto(QStringLiteral("CREATE TRIGGER nombre_sin_blancos AFTER INSERT ON V_MV_CPTE WHEN TRIM(NEW.TC) = 'RM' "
                                 "BEGIN UPDATE V_MV_CPTE SET transporte_nombre = RTRIM(transporte_nombre) "
                                 "WHERE TC = NEW.TC AND IdComprobante = NEW.IdComprobante; END"));
    services.scripted->clearShown();
    espera(QStringLiteral("Se genera la Factura del Remito "), mr::Yes);
    const ventas::Resultado r = grabar();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(comuntest::SesionComun::filas(QStringLiteral("SELECT TOP 1 RTRIM(transporte_nombre), RTRIM(transporte_domicilio) FROM "
                                                           "V_MV_CPTE WHERE TC = 'FC' ORDER BY ID DESC")),
              QStringList{QStringLiteral("EXPRESO SUR|RUTA 9 KM 12")});
}

} // namespace
} // namespace ventatest
