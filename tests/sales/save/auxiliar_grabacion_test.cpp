// An invoice sold through the sale with its printing switched on: the step
// after the commit stages it for its report, and every section of the stored
// voucher comes back in print order, each row with the header text and the
// amount in words. A row the database refuses leaves nothing to print.

#include "venta_grabacion_fixture.h"

#include "common/importe_letras.h"
#include "platform/basic/locale_profile.h"
#include "session/configuracion.h"

namespace ventatest {
namespace {

using testsupport::contains;
namespace mr = platform::ui::mr;

const QString kCliente = QStringLiteral("1103010");   // a registered customer: letter A

class AuxiliarGrabacion : public GrabacionPorLaVenta {
protected:
    AuxiliarGrabacion()
    {
        // The demo shop sells no lot articles; one of its articles becomes one.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET UsaLote = 1 WHERE IdArticulo = '                      104'"));
    }

    // An invoice A: two article lines (104 of lots L1 and L2), a task of
    // 1:30, an other concept, and the header text and a footer text with
    // apostrophes stored in the save's own transaction; saved with its
    // printing on, each report printed kept in `impreso` as "TC|IdComprobante".
    void grabaFactura(bool sinError = true)
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(kCliente)) << vistos();
        ASSERT_EQ(venta->encabezado().letra, QStringLiteral("A"));
        for (const char* articulo : {"101", "104"})
            ASSERT_TRUE(venta->agregaArticulo(QString::fromLatin1(articulo))) << articulo << ": " << vistos();
        ASSERT_TRUE(venta->ponLotes(2, {{QStringLiteral("L1"), platform::Currency::fromInt(2)}, {QStringLiteral("L2"), platform::Currency::fromInt(1)}})) << vistos();
        ASSERT_TRUE(venta->agregaTarea(QStringLiteral("71"), QStringLiteral("1:30"), QStringLiteral("100"))) << vistos();
        ASSERT_TRUE(venta->agregaOtroConcepto({}, QStringLiteral("Flete a D'Angelo"), QStringLiteral("0"))) << vistos();
        id = clave();
        services.scripted->clearShown();

        ventas::EdicionVenta(*venta).marcaImpresion(1, true);
        preparaGrabacion = [this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [this](const QString& tc, const QString& cpte) { impreso << tc.trimmed() + u'|' + cpte; };
            g.AntesDeEjecutar = [this, &g](int) {
                agregaAlLote(g, QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, "
                                               "Observacion) VALUES ('FC', '%1', 0, 'EN', 'Señores D''Angelo'), ('FC', "
                                               "'%1', 0, 'PP', 'Gracias por su compra, vuelva ''pronto''')")
                                    .arg(id));
            };
        };
        const ventas::Resultado r = venta->graba();
        if (sinError) {
            ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        }
    }

    // The rows staged for this workstation's report, in the order they were written.
    QStringList staged(const QString& columnas)
    {
        return filas(QStringLiteral("SELECT ") + columnas
                     + QStringLiteral(" FROM AUX_MV_CPTE WHERE USUARIO = 'CAJA01|cajero' ORDER BY ID"));
    }

    QString id;            // the invoice's key
    QStringList impreso;   // the reports the save printed: "TC|IdComprobante"
};

TEST_F(AuxiliarGrabacion, ASavedInvoiceIsStagedWholeInPrintOrder)
{
    // Another workstation's rows, staged before.
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO) VALUES "
                           "('CAJA02|otro', 'FC', '000100000001A', 0, '')"));
    ASSERT_NO_FATAL_FAILURE(grabaFactura());
    EXPECT_EQ(impreso, QStringList{QStringLiteral("FC|") + id});

    // The amount in words of what the save stored.
    const platform::Currency importe = sesion->gObjUtil().ValorMoneda(
        valor(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '") + id
              + QStringLiteral("'")));
    const QString letras = QStringLiteral(" ") + ModGlobal::ImporteEnLetras(
        platform::LocaleProfile::current().formatAmount(importe, 2, false, platform::LocaleProfile::Rounding::HalfEven),
        std::nullopt, QStringLiteral("Pesos"));

    const QStringList r = staged(QStringLiteral("ISNULL(TIPO, 'null'), Seccion, Columna1, Columna4, Columna2"));
    QStringList tipos;
    for (const QString& f : r)
        tipos << f.section(u'|', 0, 0);
    ASSERT_EQ(tipos, (QStringList{"", "3", "M", "3", "TA", "3", "M", "3", "IN", "IN", "ZZ", "3", "M", "3", "OC", ""}));
    EXPECT_EQ(r[4].section(u'|', 2, 3), QStringLiteral("71|01:30"));
    EXPECT_TRUE(r[10].section(u'|', 1, 1).contains(QStringLiteral("L1"))) << r[10].toStdString();
    EXPECT_TRUE(r[14].section(u'|', 4).startsWith(QStringLiteral("Flete a D"))) << r[14].toStdString();
    for (const QString& f : staged(QStringLiteral("TC, IDCOMPROBANTE, Encabezado, IMPORTEENLETRAS")))
        EXPECT_EQ(f, QStringLiteral("FC|") + id + QStringLiteral("|Señores D'Angelo|") + letras);
    EXPECT_EQ(staged(QStringLiteral("PieDePagina")).last(), QStringLiteral("Gracias por su compra, vuelva 'pronto'"));
    EXPECT_EQ(cuenta(QStringLiteral("AUX_MV_CPTE WHERE USUARIO = 'CAJA02|otro'")), 1);
}

TEST_F(AuxiliarGrabacion, ARowTheDatabaseRefusesLeavesNoRowsOfTheSavedInvoice)
{
    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral(
        "CREATE TRIGGER RECHAZA_CONCEPTO BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.TIPO = 'OC' "
        "BEGIN SELECT RAISE(ABORT, 'concepto rechazado'); END")));
    dialogos().expectMsgBox(contains(QStringLiteral("concepto rechazado")), mr::OK);
    ASSERT_NO_FATAL_FAILURE(grabaFactura(false));
    dialogos().verify();
    // The voucher itself is stored; only its printing failed, and nothing was printed.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '") + id + QStringLiteral("'")), 1);
    EXPECT_TRUE(impreso.isEmpty());
    EXPECT_EQ(cuenta(QStringLiteral("AUX_MV_CPTE")), 0);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

} // namespace
} // namespace ventatest
