// Re-totalling of the detail grids: every line through the validator again,
// the article lines priced again when asked, the other concepts' VAT again,
// and the voucher total shown.

#include "sales/totaliza_detalle.h"
#include "totals/cls_totales.h"
#include "venta_fixture.h"
#include "voucher/cls_cmn_cptes.h"

#include <gtest/gtest.h>

namespace {

using platform::Currency;

// Runs the re-totalling passes over small hand-made grids and checks which lines are validated,
// what stops a pass and what it leaves in the grids, the form and the total. registraCodigo hooks
// a recording rule onto a code column and lineas adds the rows; the pass then calls the rule line
// by line. validados keeps those calls in order, and rechazos, filled before the pass, names the
// codes to refuse. The last test runs no pass and writes one priced line directly.
class Totaliza : public ventatest::Venta {
protected:
    Totaliza()
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        elige(QStringLiteral("FC"));
        cv.MSFlexGrid1.setCols(30);
        cv.MSFlexGrid1.setRows(1);
        cv.MSFlexGrid1.setFixedRows(1);
        // The article grid is the wide one because the tests reach columns up to 78. Each grid
        // starts with just its fixed heading row, so the first line added is row 1.
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid2.setRows(1);
        cv.MSFlexGrid2.setFixedRows(1);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid3.setRows(1);
        cv.MSFlexGrid3.setFixedRows(1);
    }

    // The rule of a grid's code column records the codes and refuses those listed.
    void registraCodigo(const char* editor, int grilla)
    {
        // The rule is keyed by the data field of the editor's column 0, so that field is looked up
        // here. The ASSERT leaves only this helper; the calling test would go on without a rule.
        const QString campo = ClsCmnCptes::PropiedadesColumna(QString::fromLatin1(editor), 0).DataField;
        ASSERT_FALSE(campo.isEmpty());
        cv.registraRegla(campo, [this, grilla](ventas::ComprobanteVenta& c, ventas::ValidacionCampo& v) {
            // A record reads grid:code:flag, for example 2:A1:1, where the last 1 says that
            // mValidacionMasiva was on while the rule ran.
            validados << QStringLiteral("%1:%2:%3").arg(grilla).arg(v.ValorCampo).arg(c.mValidacionMasiva);
            if (rechazos.contains(v.ValorCampo)) {
                c.mHayError = true;
                return ventas::FinRegla::Fallo;
            }
            return ventas::FinRegla::Exito;
        });
    }

    void lineas(platform::FlexGridModel& g, const QStringList& codigos)
    {
        for (const QString& c : codigos) {
            const int f = g.Rows();
            g.setRows(f + 1);
            g.setTextMatrix(f, 0, c);
        }
    }

    QStringList validados;
    QStringList rechazos;
};

TEST_F(Totaliza, WithoutRepricingEveryArticleLineIsValidatedAgainBlankCodesToo)
{
    registraCodigo("txtEdit2", 2);
    lineas(cv.MSFlexGrid2, {QStringLiteral(" A1 "), QString(), QStringLiteral("A3")});
    cv.MSFlexGrid2.setTextMatrix(1, 14, QStringLiteral("99"));
    std::int16_t clase = 7;
    cv.TotalizarDetalleArticulos(false, clase);
    // The blanks around A1 are gone by the time the rule sees it, and the line without a code
    // still gets its turn.
    EXPECT_EQ(validados, (QStringList{QStringLiteral("2:A1:1"), QStringLiteral("2::1"), QStringLiteral("2:A3:1")}));
    EXPECT_EQ(clase, 7);
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(1, 14), QStringLiteral("99"));
    EXPECT_FALSE(cv.mValidacionMasiva);
    EXPECT_FALSE(cv.txtEdit2.Visible);
    EXPECT_TRUE(cv.txtEdit2.Text.isEmpty());
    EXPECT_EQ(cv.MSFlexGrid2.Row(), 3);
    EXPECT_FALSE(cv.pantalla.LblTotal.isEmpty());
}

TEST_F(Totaliza, ARefusedArticleLineStopsTheLoopButTheTotalIsStillShown)
{
    registraCodigo("txtEdit2", 2);
    lineas(cv.MSFlexGrid2, {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4"),
                            QStringLiteral("A5")});
    rechazos << QStringLiteral("A3");
    cv.pantalla.LblTotal = QStringLiteral("(viejo)");
    std::int16_t clase = 0;
    cv.TotalizarDetalleArticulos(false, clase);
    // A3 is the third of five lines: three calls are recorded, A4 and A5 are not reached, and the
    // grid stays on row 3, the refused line.
    EXPECT_EQ(validados.size(), 3);
    EXPECT_TRUE(cv.mHayError);
    EXPECT_FALSE(cv.mValidacionMasiva);
    EXPECT_EQ(cv.MSFlexGrid2.Row(), 3);
    EXPECT_NE(cv.pantalla.LblTotal, QStringLiteral("(viejo)"));
}

TEST_F(Totaliza, ARefusedTaskLineDoesNotStopTheTaskLoop)
{
    registraCodigo("TxtEdit", 1);
    lineas(cv.MSFlexGrid1, {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")});
    rechazos << QStringLiteral("T2");
    cv.TotalizarDetalleTareas();
    // T3 is validated although T2 failed, where the article pass would have ended at T2.
    EXPECT_EQ(validados, (QStringList{QStringLiteral("1:T1:1"), QStringLiteral("1:T2:1"), QStringLiteral("1:T3:1")}));
    EXPECT_FALSE(cv.mValidacionMasiva);
    EXPECT_FALSE(cv.TxtEdit.Visible);
}

TEST_F(Totaliza, AnEmptyGridValidatesNothingAndStillShowsTheTotal)
{
    registraCodigo("txtEdit2", 2);
    std::int16_t clase = 0;
    cv.TotalizarDetalleArticulos(true, clase);
    EXPECT_TRUE(validados.isEmpty());
    EXPECT_FALSE(cv.pantalla.LblTotal.isEmpty());
}

TEST_F(Totaliza, OtherConceptsGetVatOnlyUnderLetterBAndNotWhenExempt)
{
    lineas(cv.MSFlexGrid3, {QStringLiteral("Flete")});
    cv.MSFlexGrid3.setTextMatrix(1, 1, QStringLiteral("100"));
    // The concept of 100 becomes 121 at the 21 % rate. The second argument settles the letter: 3
    // gives B here, and 1 gives A below.
    cv.TotalizarDetalleOtrosConceptos(QStringLiteral("1"), QStringLiteral("3"));
    EXPECT_EQ(cv.totales().mTotal.toString(), QStringLiteral("121"));
    EXPECT_EQ(Currency::fromDouble(cv.MSFlexGrid3.TextMatrix(1, 2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble()),
              Currency::fromInt(121));

    cv.TotalizarDetalleOtrosConceptos(QStringLiteral("1"), QStringLiteral("1"));   // letter A
    EXPECT_EQ(cv.MSFlexGrid3.TextMatrix(1, 2), QStringLiteral("100"));

    // A 7 that no calculation here gives tells a cell left alone apart from one rewritten with the
    // untaxed 100.
    cv.MSFlexGrid3.setTextMatrix(1, 2, QStringLiteral("7"));
    cv.pantalla.ChkOtrosExentos = true;
    cv.TotalizarDetalleOtrosConceptos(QStringLiteral("1"), QStringLiteral("3"));
    EXPECT_EQ(cv.MSFlexGrid3.TextMatrix(1, 2), QStringLiteral("7"));
}

// The columns a priced line gets, by letter and exemption.
TEST_F(Totaliza, APricedLineUnderLetterBCarriesVatAtItsOwnRate)
{
    struct Caso {
        const char* letra;
        const char* alicuota;
        const char* exento;
        bool listaConIva;
        bool clienteExento;
        const char* esperado14;
    };
    // Every case starts from a price of 100, so the expected text shows the VAT directly: 10.5 %
    // gives 110.5, 21 % gives 121, and 100 means that none was added.
    const Caso casos[] = {
        {"B", "10.5", "0", false, false, "110.5"},   // the line's rate, not the general 21
        {"B", "21", "0", false, false, "121"},
        {"B", "", "0", false, false, "121"},         // no rate yet: the general one
        {"B", "10.5", "-1", false, false, "100"},    // article exempt
        {"B", "10.5", "0", true, false, "100"},      // the list includes VAT
        {"B", "10.5", "0", false, true, "100"},      // customer exempt on articles
        // The terminal sells at final prices: the net-price step turns an "A"
        // into a "B" and the shown price follows the letter it settled.
        {"A", "10.5", "0", false, false, "110.5"},
        {"C", "21", "0", false, false, "100"},
    };
    cv.mTasaIVAGeneral = QStringLiteral("21");
    lineas(cv.MSFlexGrid2, {QStringLiteral("A1")});
    auto& g = cv.MSFlexGrid2;
    for (const Caso& c : casos) {
        // One grid row serves all the cases, so rate, exemptions and unit are written again on
        // each turn; a value left over would decide the next case.
        g.setTextMatrix(1, 33, QString::fromLatin1(c.alicuota));
        g.setTextMatrix(1, 16, QString::fromLatin1(c.exento));
        g.setTextMatrix(1, 41, QStringLiteral("UN"));
        cv.pantalla.ChkInsumosExentos = c.clienteExento;
        ventas::PrecioLineaLista p;
        p.precio = Currency::fromInt(100);
        p.precioConIva = Currency::fromInt(100);
        p.listaConIva = c.listaConIva;
        // The call can change the letter, as in the A case above, so each turn hands it a fresh
        // copy.
        QString letra = QString::fromLatin1(c.letra);
        ventas::EscribePrecioLinea(cv, cv.totales(), 1, p, letra);
        const QString t14 = g.TextMatrix(1, 14).replace(QLatin1Char(','), QLatin1Char('.'));
        EXPECT_EQ(t14, QString::fromLatin1(c.esperado14)) << c.letra << " " << c.alicuota << " " << c.exento;
        // The flag is stored as -1 for yes and 0 for no, like the article's exemption in column
        // 16.
        EXPECT_EQ(g.TextMatrix(1, 26), c.listaConIva ? QStringLiteral("-1") : QStringLiteral("0"));
        EXPECT_EQ(g.TextMatrix(1, 8), QStringLiteral("1"));
        EXPECT_EQ(g.TextMatrix(1, 30), QStringLiteral("*"));
        EXPECT_EQ(g.TextMatrix(1, 67), QStringLiteral("UN"));
        EXPECT_EQ(g.TextMatrix(1, 17), g.TextMatrix(1, 78));
    }
}

} // namespace
