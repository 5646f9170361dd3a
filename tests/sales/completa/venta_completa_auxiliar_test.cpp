// A whole invoice A on a terminal without fiscal printer, saved through the
// save with its printing switched on: articles (one of lots), a task of 1:30,
// an other concept, header and footer texts with apostrophes. The step after
// the commit stages it for its report, and the rows read back in ID order are
// the page the report prints: header, task section, article section with the
// lot summary, concept section, footer, every row with the header text and the
// amount in words of the total the save stored. Another workstation's rows are
// left alone; a row the database refuses leaves nothing of the voucher.

#include "sales/save/venta_grabacion_fixture.h"

#include "platform/basic/locale_profile.h"

namespace {

using testsupport::contains;
namespace mr = platform::ui::mr;

const QString kCliente = QStringLiteral("1103010");   // a registered customer: letter A
const QString kArticulo = QStringLiteral("                      101");
const QString kConLotes = QStringLiteral("                      104");

class VentaCompletaAuxiliar : public ventatest::GrabacionPorLaVenta {
protected:
    VentaCompletaAuxiliar()
    {
        // The demo shop sells no lot articles; one of its articles becomes one.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET UsaLote = 1 WHERE IdArticulo = '") + kConLotes
                + QStringLiteral("'"));
        // Prices chosen so that the invoice comes to 1.234,56 with A's VAT of
        // 21%: 1 x 453,06 and 3 x 200,00 of articles (374,43 + 495,87 net) and
        // 1:30 hours at 100,00 net (150,00) are 1.020,30 net.
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 453.06 WHERE IdArticulo = '") + kArticulo
                + QStringLiteral("'"));
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 200 WHERE IdArticulo = '") + kConLotes
                + QStringLiteral("'"));
        // The task the invoice bills, named plainly (a task with an additional
        // text is staged as a note of its own).
        ejecuta(QStringLiteral("UPDATE V_TA_TAREAS SET Descripcion = 'ARMADO', DescripcionAdicional = NULL "
                               "WHERE IDTAREA = '  71'"));
    }

    // An invoice A sold through the sale: two article lines (101, and 104 of
    // lots L1 and L2), a task of 1:30, an other concept, and the header text
    // and a footer text with apostrophes stored in the save's own
    // transaction; saved with its printing on.
    void grabaFactura(bool sinError = true)
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC"))) << vistos();
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(kCliente)) << vistos();
        ASSERT_EQ(venta->encabezado().letra, QStringLiteral("A"));
        for (const char* articulo : {"101", "104"})
            ASSERT_TRUE(venta->agregaArticulo(QString::fromLatin1(articulo))) << articulo << ": " << vistos();
        ASSERT_TRUE(venta->ponLotes(2, {{QStringLiteral("L1"), platform::Currency::fromInt(2)}, {QStringLiteral("L2"), platform::Currency::fromInt(1)}})) << vistos();
        // The hourly rate typed as the shop's prices are, with its VAT: 100,00 net.
        ASSERT_TRUE(venta->agregaTarea(QStringLiteral("71"), QStringLiteral("1:30"), QStringLiteral("121"))) << vistos();
        ASSERT_TRUE(venta->agregaOtroConcepto({}, QStringLiteral("Flete a D'Angelo"), QStringLiteral("0"))) << vistos();
        id = clave();
        services.scripted->clearShown();

        ventas::EdicionVenta(*venta).marcaImpresion(1, true);
        preparaGrabacion = [this](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [this](const QString& tc, const QString& cpte) { impreso << tc.trimmed() + u'|' + cpte; };
            g.AntesDeEjecutar = [this, &g](int) {
                agregaAlLote(g, QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, "
                                               "Observacion) VALUES ('FC', '%1', 0, 'EN', 'Señores D''Angelo e hijos'), "
                                               "('FC', '%1', 0, 'PP', 'Gracias por su compra, vuelva ''pronto''')")
                                    .arg(id));
            };
        };
        const ventas::Resultado r = venta->graba();
        if (sinError) {
            ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        }
    }

    // The rows staged for a workstation's report (this one's by default), in
    // the order they were written.
    QStringList staged(const QString& columnas, const QString& usuario = QStringLiteral("CAJA01|cajero"))
    {
        return filas(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM AUX_MV_CPTE WHERE USUARIO = '")
                     + usuario + QStringLiteral("' ORDER BY ID"));
    }

    QString id;            // the invoice's key
    QStringList impreso;   // the reports the save printed: "TC|IdComprobante"
};

TEST_F(VentaCompletaAuxiliar, ASavedInvoiceAIsStagedForItsReportSectionBySection)
{
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, Seccion) VALUES "
                           "('CAJA02|otro', 'FC', '000100000001A', 0, 'IN', 'de otra caja')"));
    ASSERT_NO_FATAL_FAILURE(grabaFactura());
    EXPECT_EQ(impreso, QStringList{QStringLiteral("FC|") + id});
    EXPECT_EQ(valor(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '") + id
                    + QStringLiteral("'"))
                  .toDouble(),
              1234.56);

    const QStringList r = staged(QStringLiteral("ISNULL(TIPO, 'null'), Seccion, Columna1, Columna2, Columna4"));
    EXPECT_EQ(r, (QStringList{
                     QStringLiteral("||||"),
                     QStringLiteral("3||||"),
                     QStringLiteral("M|Detalles de Tareas Realizadas|||"),
                     QStringLiteral("3||||"),
                     QStringLiteral("TA||71|ARMADO|01:30"),
                     QStringLiteral("3||||"),
                     QStringLiteral("M|Insumos - Materiales Utilizados - Productos|||"),
                     QStringLiteral("3||||"),
                     QStringLiteral("IN||101|YERBA MATE 1 KG|1"),
                     QStringLiteral("IN||104|ARROZ LARGO FINO 1 KG|3"),
                     QStringLiteral("ZZ|L1 L2|||"),
                     QStringLiteral("3||||"),
                     QStringLiteral("M|Otros Conceptos - Observaciones - Comentarios|||"),
                     QStringLiteral("3||||"),
                     QStringLiteral("OC|||Flete a D'Angelo|0"),
                     QStringLiteral("||||"),
                 }));
    for (const QString& f : staged(QStringLiteral("TC, IDCOMPROBANTE, Encabezado, IMPORTEENLETRAS")))
        EXPECT_EQ(f, QStringLiteral("FC|") + id
                         + QStringLiteral("|Señores D'Angelo e hijos| un mil doscientos treinta y cuatro Pesos con 56/100"));
    EXPECT_EQ(staged(QStringLiteral("PieDePagina")).last(), QStringLiteral("Gracias por su compra, vuelva 'pronto'"));
    EXPECT_EQ(staged(QStringLiteral("TIPO, Seccion"), QStringLiteral("CAJA02|otro")),
              QStringList{QStringLiteral("IN|de otra caja")});
}

TEST_F(VentaCompletaAuxiliar, ARowTheDatabaseRefusesLeavesNoRowsOfTheSavedInvoiceAndNothingPrinted)
{
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO, Seccion) VALUES "
                           "('CAJA02|otro', 'FC', '000100000001A', 0, 'IN', 'de otra caja')"));
    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral(
        "CREATE TRIGGER RECHAZA_LOTES BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.TIPO = 'ZZ' "
        "BEGIN SELECT RAISE(ABORT, 'resumen de lotes rechazado'); END")));
    dialogos().expectMsgBox(contains(QStringLiteral("resumen de lotes rechazado")), mr::OK);
    ASSERT_NO_FATAL_FAILURE(grabaFactura(false));
    dialogos().verify();
    // The invoice itself is stored; only its printing failed.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '") + id + QStringLiteral("'")), 1);
    EXPECT_TRUE(impreso.isEmpty());
    EXPECT_TRUE(staged(QStringLiteral("TIPO")).isEmpty());
    EXPECT_EQ(staged(QStringLiteral("TIPO, Seccion"), QStringLiteral("CAJA02|otro")),
              QStringList{QStringLiteral("IN|de otra caja")});
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

} // namespace
