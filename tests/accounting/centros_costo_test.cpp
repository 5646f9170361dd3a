/*
 * Exercises the splitting of accounting entry lines among cost centres, from the entry to the
 * stored rows. A ClsCCosto keeps the lines whose account distributes and turns them into INSERT
 * text, which the tests run against MV_ASIENTOSCCOSTO and read back. A DistribucionCC holds the
 * grid for one account and amount: it is loaded first, then edited, validated and, where needed,
 * confirmed on a screen that a scripted class stands in for. Records and rows already stored can
 * also be rewritten for another entry. The session and its database are shared within a test, and
 * gSecuenciaCC is a counter outside the objects, so its value has to be watched and restored.
 */
#include "accounting/centros_costo.h"
#include "common/sesion_comun.h"
#include "session/configuracion_tienda.h"

#include <tuple>

using namespace comuntest;
using platform::Currency;
using platform::Variant;

namespace {

// Plays the operator on the confirmation screen.
class PantallaGuionada : public ast::PantallaCCosto {
public:
    explicit PantallaGuionada(std::function<void(ast::DistribucionCC&)> f) : f_(std::move(f)) {}
    // The distribution arrives by reference, so whatever the script sets on it, such as gCancelar,
    // is there for the caller once this returns.
    void Muestra(ast::DistribucionCC& d) override { f_(d); }

private:
    std::function<void(ast::DistribucionCC&)> f_;
};

class CentrosCosto : public SesionComun {
protected:
    CentrosCosto()
    {
        // The grid texts expected below, such as 33,35 and 150,00, have two decimals, matching
        // this setting.
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        // A, B and C can receive amounts. T has Titulo set to 1, a heading, and serves to show
        // that headings are refused as a centre.
        ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION, Titulo) VALUES ('A', 'Ventas', 0), "
                               "('B', 'Compras', 0), ('C', 'Taller', 0), ('T', 'Titulo', 1)"));
    }

    // Adds an account to the chart. With ccDist null the column gets SQL NULL, meaning no
    // distribution table; the code also goes into the description, which is why a label later
    // reads "5302 Cuenta 5302".
    void cuenta(const QString& codigo, const QString& ccDist = {}, int usa = 0)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CC_DIST, USACCOSTOS) VALUES ('%1', "
                               "'Cuenta %1', %2, %3)")
                    .arg(codigo, ccDist.isNull() ? QStringLiteral("NULL") : DB_Dll::SQLValue(ccDist))
                    .arg(usa));
    }
    // Adds one centre to a distribution table, so a table of three centres takes three calls with
    // the same code. Accounts reach it through CC_DIST. The percentage goes into the SQL unquoted
    // and needs a decimal point. Mind the sense of pide: with 1 a table adding up to 100 is
    // written without a screen, with 0 the screen comes up.
    void tabla(const QString& codigo, const QString& cc, const QString& pct, int pide)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_CCDIST (CODIGO, Nombre, Concepto, CCOSTO, PORCENTAJE, "
                               "PIDECONFIRMACION) VALUES ('%1', 'Tercios', 'Gastos', '%2', %3, %4)")
                    .arg(codigo, cc, pct)
                    .arg(pide));
    }
    // Adds one centre to the account's own distribution, with no table in between. VARIABLEPORUD
    // is fixed at 0 here; the business unit test writes its row by hand because it needs 1.
    void propia(const QString& cuentaCodigo, const QString& cc, const QString& pct, int pide)
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, "
                               "Pideconfirmacion) VALUES ('%1', '%2', %3, 0, %4)")
                    .arg(cuentaCodigo, cc, pct)
                    .arg(pide));
    }

    // Builds an entry line field by field under the column names. Only account, amount, sequence
    // and detail vary; the rest is voucher FC 0001-00000042 B, entry 17, dated 15/03/2026. No
    // operating month is given, yet the stored rows are expected to hold 3, the month of that
    // date.
    static ast::LineaAsiento linea(const QString& cuentaCodigo, const QString& importe, int secuencia,
                                   const QString& detalle = QStringLiteral("Venta"))
    {
        ast::LineaAsiento l;
        l.agrega(QStringLiteral("TC"), QStringLiteral("FC"));
        l.agrega(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        l.agrega(QStringLiteral("NUMERO"), QStringLiteral("00000042"));
        l.agrega(QStringLiteral("LETRA"), QStringLiteral("B"));
        l.agrega(QStringLiteral("DETALLE"), detalle);
        l.agrega(QStringLiteral("SECUENCIA"), Variant(std::int64_t(secuencia)));
        l.agrega(QStringLiteral("NUMERO ASIENTO"), Variant(std::int64_t(17)));
        l.agrega(QStringLiteral("PERIODO"), Variant(std::int64_t(2026)));
        l.agrega(QStringLiteral("TIPO_REG"), QStringLiteral("VTA"));
        l.agrega(QStringLiteral("Cuenta"), cuentaCodigo);
        l.agrega(QStringLiteral("DEBE-HABER"), QStringLiteral("H"));
        l.agrega(QStringLiteral("Moneda"), QStringLiteral("1"));
        l.agrega(QStringLiteral("Fecha"), Variant(QDate(2026, 3, 15)));
        l.agrega(QStringLiteral("Importe"), Variant(Currency::fromDouble(importe.toDouble())));
        return l;
    }

    // Runs a generated script one statement at a time. Empty pieces are skipped because a script
    // may open with the separator. A line break inside a quoted text would cut its statement in
    // two.
    void corre(const QString& script)
    {
        for (const QString& s : script.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            ejecuta(s.trimmed());
    }
};

// For 100.01 the first two centres get 33.33 each and the last gets 100.01 - 66.66 = 33.35. For
// 0.05 the share is 0.0167, rounded to 0.02 twice, which leaves 0.01 for the last. Computing the
// last row from its own percentage could lose or add a cent.
TEST_F(CentrosCosto, AStoredTableSplitsInThirdsAndTheLastRowTakesTheRemainder)
{
    cuenta(QStringLiteral("5101"), QStringLiteral("D1"));
    cuenta(QStringLiteral("5102"), QStringLiteral("D1"));
    cuenta(QStringLiteral("4101"));
    tabla(QStringLiteral("D1"), QStringLiteral("A"), QStringLiteral("33.33"), 1);
    tabla(QStringLiteral("D1"), QStringLiteral("B"), QStringLiteral("33.33"), 1);
    tabla(QStringLiteral("D1"), QStringLiteral("C"), QStringLiteral("33.34"), 1);

    // A comma and a quote in a detail must not move the account or the amount.
    const std::vector<ast::LineaAsiento> lineas{
        linea(QStringLiteral("4101"), QStringLiteral("250"), 1, QStringLiteral("Venta, 'mostrador'")),
        linea(QStringLiteral("5101"), QStringLiteral("100.01"), 2, QStringLiteral("Gasto, 'a', b")),
        linea(QStringLiteral("5102"), QStringLiteral("0.05"), 3)};
    ast::ClsCCosto cc(*sesion);
    ASSERT_TRUE(cc.HayCuentasCC(lineas));
    // Account 4101 has neither a table nor rows of its own, so its line is dropped and two of the
    // three remain.
    ASSERT_EQ(cc.Lineas().size(), 2u);
    EXPECT_EQ(cc.Lineas()[0].Cuenta, QStringLiteral("5101"));
    EXPECT_EQ(cc.Lineas()[0].Importe, Currency::fromDouble(100.01));
    // The sequence is the one the line had in the entry, not its position in the filtered list;
    // the stored rows need it to point back to their line.
    EXPECT_EQ(cc.Lineas()[0].Secuencia, QStringLiteral("2"));

    const QString script = cc.SCriptCCosto(true);
    // A cancelled run returns a marker text instead of SQL, so this has to be ruled out before the
    // script is executed.
    ASSERT_NE(script, ast::TextoCancelado);
    EXPECT_EQ(ast::gSecuenciaCC(), 0);
    corre(script);

    // Amounts are compared as whole cents, 3335 for 33.35, to keep floating point noise out of the
    // texts. The explicit order matters because rows are not written in centre order.
    EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, SECUENCIA, CCosto, ROUND(Importe * 100, 0), "
                                   "MES_OPERATIVO, [NUMERO ASIENTO], Moneda FROM MV_ASIENTOSCCOSTO "
                                   "ORDER BY CUENTA, CCosto")),
              (QStringList{QStringLiteral("5101|2|A|3333|3|17|   1"), QStringLiteral("5101|2|B|3333|3|17|   1"),
                           QStringLiteral("5101|2|C|3335|3|17|   1"), QStringLiteral("5102|3|A|2|3|17|   1"),
                           QStringLiteral("5102|3|B|2|3|17|   1"), QStringLiteral("5102|3|C|1|3|17|   1")}));
    // Each line's rows add up to the line, to the cent.
    EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, ROUND(SUM(Importe) * 100, 0), "
                                   "ROUND(SUM(Porcentaje) * 100, 0) FROM MV_ASIENTOSCCOSTO "
                                   "GROUP BY CUENTA ORDER BY CUENTA")),
              (QStringList{QStringLiteral("5101|10001|10000"), QStringLiteral("5102|5|10000")}));
}

TEST_F(CentrosCosto, TheRowsOfALineAreWrittenLastFirst)
{
    cuenta(QStringLiteral("5101"), QStringLiteral("D1"));
    tabla(QStringLiteral("D1"), QStringLiteral("A"), QStringLiteral("50"), 1);
    tabla(QStringLiteral("D1"), QStringLiteral("B"), QStringLiteral("50"), 1);
    ast::ClsCCosto cc(*sesion);
    ASSERT_TRUE(cc.HayCuentasCC({linea(QStringLiteral("5101"), QStringLiteral("10"), 1)}));
    const QString script = cc.SCriptCCosto(true);
    const QStringList partes = script.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The script opens with a separator, so without SkipEmptyParts the first piece would be empty
    // and this count would be 3.
    ASSERT_EQ(partes.size(), 2);
    EXPECT_TRUE(script.startsWith(QStringLiteral("\r\nINSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],")));
    // B is the second row of the table but comes first in the script. The values end with the
    // percentage and the amount: 50 per cent of 10 is 5.
    EXPECT_TRUE(partes[0].contains(QStringLiteral("'B',50,5)")));
    EXPECT_TRUE(partes[1].contains(QStringLiteral("'A',50,5)")));
}

// Confirmation depends on two things, the stored flag and the total of the percentages. The cases
// keep the flag at 1, so a change in the answer comes from the total: 100 passes, 150 and 90 do
// not.
TEST_F(CentrosCosto, ConfirmationOnlyWhenTheDistributionDoesNotAddUpOrTheAccountAsksForIt)
{
    // The account's own rows, flagged as not needing confirmation: 33.33 + 33.33 + 33.34 is 100.
    cuenta(QStringLiteral("5201"));
    propia(QStringLiteral("5201"), QStringLiteral("A"), QStringLiteral("33.33"), 1);
    propia(QStringLiteral("5201"), QStringLiteral("B"), QStringLiteral("33.33"), 1);
    propia(QStringLiteral("5201"), QStringLiteral("C"), QStringLiteral("33.34"), 1);
    ast::DistribucionCC d(*sesion);
    ASSERT_TRUE(d.CargarCcostos(QStringLiteral("5201"), Currency::fromDouble(100.01)));
    EXPECT_TRUE(d.gHayCCostos);
    // Row 0 of the grid is the header, so row 3 is the third centre. Column 1 holds the centre, 2
    // its description, 3 the percentage and 4 the amount, with a decimal comma. The value is the
    // remainder, 100.01 - 66.66.
    EXPECT_EQ(d.FgCCosto.TextMatrix(3, 4), QStringLiteral("33,35"));
    EXPECT_FALSE(d.Pideconfirmacion());

    // A percentage above 100 is shown to the operator and left as it was.
    ejecuta(QStringLiteral("DELETE FROM MA_CUENTASCCOSTO"));
    propia(QStringLiteral("5201"), QStringLiteral("A"), QStringLiteral("150"), 1);
    ast::DistribucionCC e(*sesion);
    ASSERT_TRUE(e.CargarCcostos(QStringLiteral("5201"), Currency::fromInt(10)));
    EXPECT_TRUE(e.Pideconfirmacion());
    EXPECT_EQ(e.FgCCosto.TextMatrix(1, 3), QStringLiteral("150,00"));
    Currency p;
    Currency i;
    // The two values handed to Validato go on to the message, which has to quote the total of
    // 150,00 that caused the refusal.
    EXPECT_FALSE(e.Validato(p, i));
    EXPECT_TRUE(e.MensajeFueraDeLimites(p, i).contains(QStringLiteral("    Porcentaje = 150,00")));

    // Amounts typed to the cent: the percentages' rounding goes to the last row.
    ast::DistribucionCC g(*sesion);
    ASSERT_TRUE(g.CargarCcostos(QStringLiteral("5201"), Currency::fromDouble(100.01)));
    // Leaves just the header, so the three rows added next are numbered 1 to 3 and hold nothing
    // from the stored distribution.
    g.FgCCosto.setRows(1);
    g.AgregaFila();
    g.AgregaFila();
    g.AgregaFila();
    for (const auto& [fila, cc, importe] :
         {std::tuple{1, "A", "33,34"}, std::tuple{2, "B", "33,34"}, std::tuple{3, "C", "33,33"}}) {
        g.FgCCosto.setTextMatrix(fila, 1, QString::fromLatin1(cc));
        QString t = QString::fromLatin1(importe);
        // CampoValida takes the text by reference and may rewrite it in the grid's format, so it
        // is the returned t, not the typed text, that goes into column 4.
        ASSERT_FALSE(g.CampoValida(QStringLiteral("Importe"), t, fila).rechazado());
        g.FgCCosto.setTextMatrix(fila, 4, t);
    }
    // The test writes columns 1 and 4 alone, so this percentage was worked out from the amount:
    // 33.33 / 100.01 is 33.327 per cent, rounded to 33,33. The other two come to 33,34 each.
    EXPECT_EQ(g.FgCCosto.TextMatrix(3, 3), QStringLiteral("33,33"));
    Currency fp;
    Currency fi;
    EXPECT_FALSE(g.Validato(fp, fi));   // 100.01 per cent
    // The percentages add up to 33.34 + 33.34 + 33.33 = 100.01, so the last one gives up 0.01 and
    // becomes 33,32. Its amount stays at 33,33, since the amounts already add up to 100.01.
    g.AjustaResto();
    EXPECT_EQ(g.FgCCosto.TextMatrix(3, 3), QStringLiteral("33,32"));
    EXPECT_EQ(g.FgCCosto.TextMatrix(3, 4), QStringLiteral("33,33"));
    Currency gp;
    Currency gi;
    EXPECT_TRUE(g.Validato(gp, gi));

    // Percentages short of 100 always bring up the screen.
    ejecuta(QStringLiteral("DELETE FROM MA_CUENTASCCOSTO"));
    propia(QStringLiteral("5201"), QStringLiteral("A"), QStringLiteral("90"), 1);
    ast::DistribucionCC f(*sesion);
    ASSERT_TRUE(f.CargarCcostos(QStringLiteral("5201"), Currency::fromInt(10)));
    EXPECT_TRUE(f.Pideconfirmacion());
}

// Flag 0 makes each of the three lines ask for confirmation although the table adds up to 100.
// Cancelling the second must discard the first one's rows too, because a partly distributed entry
// would otherwise be written.
TEST_F(CentrosCosto, ACancellationAbandonsEverythingAndTheCounterGoesBackToZero)
{
    cuenta(QStringLiteral("5101"), QStringLiteral("D2"));
    tabla(QStringLiteral("D2"), QStringLiteral("A"), QStringLiteral("100"), 0);
    ast::ClsCCosto cc(*sesion);
    ASSERT_TRUE(cc.HayCuentasCC({linea(QStringLiteral("5101"), QStringLiteral("10"), 1),
                                 linea(QStringLiteral("5101"), QStringLiteral("20"), 2),
                                 linea(QStringLiteral("5101"), QStringLiteral("30"), 3)}));
    int vistas = 0;
    QStringList titulos;
    // The member is a factory for screens. The count and the titles live outside the screen, so
    // they carry over from one line to the next however many screens are built.
    cc.pantalla = [&] {
        return std::make_unique<PantallaGuionada>([&](ast::DistribucionCC& d) {
            ++vistas;
            titulos << d.LblTitulo;
            // Assigned on each showing, so the first line is accepted and the second cancelled.
            d.gCancelar = vistas == 2;
        });
    };
    EXPECT_EQ(cc.SCriptCCosto(true), ast::TextoCancelado);
    // Exactly two showings: the third line is not offered once the operator has cancelled.
    EXPECT_EQ(vistas, 2);
    EXPECT_EQ(titulos.value(0), QStringLiteral("FC 0001-00000042 B"));
    EXPECT_EQ(ast::gSecuenciaCC(), 0);

    // Without a screen to confirm on, a distribution that needs one is not written.
    cc.pantalla = nullptr;
    // The object still holds its lines, so the script can be asked for again after a cancellation.
    EXPECT_EQ(cc.SCriptCCosto(true), ast::TextoCancelado);
}

// An entry names several accounts and usually none takes cost centres: whichever way one
// does (rows of its own, stored with blanks around the code; the chart's mark, the code in
// another letter case), it is found among the others.
TEST_F(CentrosCosto, TheAccountThatDistributesByAnyRouteIsFoundAmongTheOthers)
{
    cuenta(QStringLiteral("4101"));
    cuenta(QStringLiteral("4102"));
    cuenta(QStringLiteral("5201"));
    propia(QStringLiteral(" 5201 "), QStringLiteral("A"), QStringLiteral("100"), 0);
    cuenta(QStringLiteral("GA5301"), QStringLiteral("D1"));
    tabla(QStringLiteral("D1"), QStringLiteral("A"), QStringLiteral("100"), 0);
    // The accounts of an entry in order, and those expected to be kept.
    struct Caso {
        QStringList cuentas;
        QStringList conCentros;
    };
    // The second case has a blank account, which must match nothing. The last repeats ga5301, and
    // both of its lines must be kept, since each carries its own amount.
    const Caso casos[] = {
        {{QStringLiteral("4101"), QStringLiteral("4102"), QStringLiteral("4101")}, {}},
        {{QStringLiteral("4101"), QStringLiteral(" "), QStringLiteral("4102")}, {}},
        {{QStringLiteral("4101"), QStringLiteral("5201"), QStringLiteral("4102")}, {QStringLiteral("5201")}},
        {{QStringLiteral("4101"), QStringLiteral("4102"), QStringLiteral("ga5301")}, {QStringLiteral("ga5301")}},
        {{QStringLiteral("ga5301"), QStringLiteral("4101"), QStringLiteral("5201"), QStringLiteral("ga5301")},
         {QStringLiteral("ga5301"), QStringLiteral("5201"), QStringLiteral("ga5301")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuentas.join(u',').toStdString());
        std::vector<ast::LineaAsiento> lineas;
        // The sequence is computed before the line is added, so the lines are numbered from 1.
        for (const QString& cuentaLinea : c.cuentas)
            lineas.push_back(linea(cuentaLinea, QStringLiteral("10"), static_cast<int>(lineas.size()) + 1));
        ast::ClsCCosto cc(*sesion);
        EXPECT_EQ(cc.HayCuentasCC(lineas), !c.conCentros.isEmpty());
        QStringList halladas;
        for (const auto& l : cc.Lineas())
            halladas << l.Cuenta;
        // Order, repeats and spelling are those of the entry: ga5301 stays in lower case although
        // the chart has GA5301.
        EXPECT_EQ(halladas, c.conCentros);
    }
}

TEST_F(CentrosCosto, TheFieldValidationOfARow)
{
    cuenta(QStringLiteral("5201"));
    propia(QStringLiteral("5201"), QStringLiteral("A"), QStringLiteral("100"), 0);
    ast::DistribucionCC d(*sesion);
    // The line's amount sets the upper limit for Importe: 4,25 is accepted and 4,26 refused.
    ASSERT_TRUE(d.CargarCcostos(QStringLiteral("5201"), Currency::fromDouble(4.25)));
    // One field edit and its outcome. The resultado is compared just for accepted texts, so it
    // stays empty in the refusals.
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensaje;   // empty: accepted
        const char* resultado;
    };
    // Accepted numbers come back with two decimals, while an accepted centre comes back as typed:
    // " a " matches A despite blanks and case, and is left alone.
    const Caso casos[] = {
        {"Porcentaje", "50", "", "50,00"},
        {"Porcentaje", "150", "El porcentaje debe ser un valor entre 0 y 100!!!", ""},
        {"Porcentaje", "-1", "El porcentaje debe ser un valor entre 0 y 100!!!", ""},
        {"Porcentaje", "x", "Debe ingresar un valor numérico!!!", ""},
        {"Porcentaje", "", "Debe ingresar un porcentaje!!!", ""},
        {"Importe", "4,25", "", "4,25"},
        {"Importe", "4,26", "El importe no puede ser mayor al importe total!!!", ""},
        {"Importe", "-1", "Debe ingresar un valor positivo!!!", ""},
        {"Importe", "0", "", "0,00"},
        {"CCosto", "zz", "El Centro de Costo ingresado es inexistente.", ""},
        {"CCosto", "T", "El centro de Costos es Titulo, seleccione otro!", ""},
        {"CCosto", " a ", "", " a "},
    };
    for (const Caso& c : casos) {
        // A fresh copy for each case, because validation may alter it.
        QString t = QString::fromUtf8(c.texto);
        const auto r = d.CampoValida(QString::fromUtf8(c.campo), t, 1);
        EXPECT_EQ(r.mensaje(), QString::fromUtf8(c.mensaje)) << c.campo << " " << c.texto;
        EXPECT_EQ(r.rechazado(), *c.mensaje != 0) << c.campo << " " << c.texto;
        if (r.hecho()) {
            EXPECT_EQ(t, QString::fromUtf8(c.resultado)) << c.campo << " " << c.texto;
        }
    }
    // A repeated centre names the row holding it.
    d.AgregaFila();
    // The loop never wrote to the grid, so row 1 still holds the A that was loaded. The same
    // centre in row 2 is a repeat, again without regard to case, whereas " a " passed above
    // because it was checked for row 1 itself.
    QString t = QStringLiteral("a");
    EXPECT_EQ(d.CampoValida(QStringLiteral("CCosto"), t, 2).mensaje(),
              QStringLiteral("El Centro de Costo se repite en la línea 1"));

    // A line of 0 cannot be divided: the amount is refused with a message.
    ast::DistribucionCC z(*sesion);
    // Loading succeeds with a zero amount; the refusal comes when an amount is entered. Even 0,
    // accepted for the line of 4.25, is refused, since its percentage would need a division by
    // zero.
    ASSERT_TRUE(z.CargarCcostos(QStringLiteral("5201"), Currency()));
    QString cero = QStringLiteral("0");
    EXPECT_EQ(z.CampoValida(QStringLiteral("Importe"), cero, 1).mensaje(),
              QStringLiteral("El importe de la línea es 0: no se puede distribuir!!!"));
}

TEST_F(CentrosCosto, TheRowsByBusinessUnitAndTheStatementCounter)
{
    cuenta(QStringLiteral("5301"));
    // VARIABLEPORUD is 1 here, so the business unit's rows may take the place of this one.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, "
                           "Pideconfirmacion) VALUES ('5301', 'A', 100, 1, 1)"));
    // The unit is stored padded to four characters while the session holds plain "2", so the
    // lookup has to bridge the two forms.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASCCOSTO_UNEG (CODIGO, UNEGOCIO, CCOSTO, PORCENTAJE) VALUES "
                           "('5301', '   2', 'B', 70), ('5301', '   2', 'C', 30)"));
    sesion->gUnidadNegocio = QStringLiteral("2");
    ast::DistribucionCC d(*sesion);
    ASSERT_TRUE(d.CargarCcostos(QStringLiteral("5301"), Currency::fromInt(10)));
    // The header plus B and C: the unit's rows replace the account's row for A instead of being
    // added to it.
    ASSERT_EQ(d.FgCCosto.Rows(), 3);
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 1), QStringLiteral("B"));
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 2), QStringLiteral("Compras"));
    EXPECT_EQ(d.FgCCosto.TextMatrix(2, 4), QStringLiteral("3,00"));

    // Another unit has no rows of its own: the account's rows stand.
    sesion->gUnidadNegocio = QStringLiteral("3");
    ast::DistribucionCC e(*sesion);
    ASSERT_TRUE(e.CargarCcostos(QStringLiteral("5301"), Currency::fromInt(10)));
    ASSERT_EQ(e.FgCCosto.Rows(), 2);
    EXPECT_EQ(e.FgCCosto.TextMatrix(1, 1), QStringLiteral("A"));

    // The screen's statements count themselves unless the counter is off.
    ast::gSecuenciaCC() = 0;
    // The grid has two rows, so two statements are produced and the counter goes from 0 to 2.
    d.SCriptCCosto(QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("D"), QStringLiteral("VTA"),
                   QStringLiteral("1"), QStringLiteral("15/03/2026"), QStringLiteral("1"));
    EXPECT_EQ(ast::gSecuenciaCC(), 2);
    // A value of -1 switches counting off, and it must survive the call unchanged.
    ast::gSecuenciaCC() = -1;
    d.SCriptCCosto(QStringLiteral("2026"), QStringLiteral("1"), QStringLiteral("D"), QStringLiteral("VTA"),
                   QStringLiteral("1"), QStringLiteral("15/03/2026"), QStringLiteral("1"));
    EXPECT_EQ(ast::gSecuenciaCC(), -1);
    // The counter outlives this test's objects, so it is put back to its starting value.
    ast::gSecuenciaCC() = 0;

    // An account without rows that uses cost centres loads, but holds nothing to write.
    cuenta(QStringLiteral("5302"), {}, 1);
    ast::DistribucionCC u(*sesion);
    // A true result means that the account takes cost centres, not that there are rows;
    // gHayCCostos has to be read as well before writing.
    EXPECT_TRUE(u.CargarCcostos(QStringLiteral("5302"), Currency::fromInt(10)));
    EXPECT_FALSE(u.gHayCCostos);
    EXPECT_EQ(u.lblCuenta, QStringLiteral("5302 Cuenta 5302"));
    cuenta(QStringLiteral("5303"));
    ast::DistribucionCC n(*sesion);
    // With neither rows nor the USACCOSTOS mark the account is refused, and the label stays at its
    // dots rather than showing the account.
    EXPECT_FALSE(n.CargarCcostos(QStringLiteral("5303"), Currency::fromInt(10)));
    EXPECT_EQ(n.lblCuenta, QStringLiteral("..."));
}

TEST_F(CentrosCosto, LeeInsertRespectsTheQuotes)
{
    QStringList c;
    QStringList v;
    // Columns and values come back as parallel lists. Brackets are removed from the names, the
    // comma inside the quotes does not split the value, and the doubled quotes become single ones.
    ASSERT_TRUE(ast::LeeInsert(QStringLiteral("INSERT INTO T ([A B],x) VALUES ('1, ''dos''', 3)"), c, v));
    EXPECT_EQ(c, (QStringList{QStringLiteral("A B"), QStringLiteral("x")}));
    EXPECT_EQ(v, (QStringList{QStringLiteral("1, 'dos'"), QStringLiteral("3")}));
    EXPECT_FALSE(ast::LeeInsert(QStringLiteral("UPDATE T SET A = 1"), c, v));
}

TEST_F(CentrosCosto, TheStoredRowsAreRewrittenForAnotherEntry)
{
    cuenta(QStringLiteral("5101"), QStringLiteral("D1"));
    tabla(QStringLiteral("D1"), QStringLiteral("A"), QStringLiteral("100"), 1);
    // Links voucher type FC to subledger VTA, which is where the TipoReg expected below comes
    // from; the record itself carries no such field.
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('FC', 'VTA')"));
    sesion->configuracion().gPeriodo = 2026;

    ast::ClsCCosto cc(*sesion);
    QString registro = QStringLiteral("5101|12,5|D||15/03/2026|FC|0001|00000042|B|resto");
    // The record is consumed as it is read: nine fields separated by bars are taken off the front,
    // leaving "resto" for the next reader. The empty currency field becomes "   1".
    ASSERT_TRUE(cc.HayCuentasCC2(registro));
    EXPECT_EQ(registro, QStringLiteral("resto"));
    ASSERT_EQ(cc.Lineas().size(), 1u);
    EXPECT_EQ(cc.Lineas()[0].Moneda, QStringLiteral("   1"));
    EXPECT_EQ(cc.Lineas()[0].TipoReg, QStringLiteral("VTA"));
    // The entry has no number yet, so a marker stands in its place.
    EXPECT_EQ(cc.Lineas()[0].NroAsiento, ast::MarcaNumeroAsiento);
    // Reading a record gives no rows for this script; the same call returns two statements at the
    // end, after LeeCCosto has loaded stored rows.
    EXPECT_EQ(cc.SCriptCCosto2(), QString());

    QString otro = QStringLiteral("4101|1|D||15/03/2026|FX|1|2|B|");
    EXPECT_FALSE(cc.HayCuentasCC2(otro));
    // When the account does not distribute, just the account is taken off and the other fields
    // remain, so a caller cannot assume the same remainder in both outcomes. The lines of the
    // earlier call are cleared as well.
    EXPECT_EQ(otro, QStringLiteral("1|D||15/03/2026|FX|1|2|B|"));
    EXPECT_TRUE(cc.Lineas().empty());

    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, "
                           "CUENTA, SECUENCIA, [DEBE-HABER], Moneda, Fecha, CCosto, Porcentaje, Importe) VALUES "
                           "(2026, 3, 17, 'VTA', '5101', 2, 'D', '   1', '15/03/2026', 'A', 60, 6), "
                           "(2026, 3, 17, 'VTA', '5101', 2, 'D', '   1', '15/03/2026', 'B', 40, 4)"));
    QString s = cc.LeeCCosto(QStringLiteral("2026"), QStringLiteral("3"), QStringLiteral("17"), QStringLiteral("5101"),
                             QStringLiteral("2"), QStringLiteral("VTA"), QStringLiteral("FC"), QStringLiteral("0001"),
                             QStringLiteral("00000042"), QStringLiteral("B"), QStringLiteral("18"), QString(), false);
    ASSERT_EQ(cc.Lineas().size(), 2u);
    EXPECT_EQ(s.count(ast::MarcaSecuencia), 2);
    // A quote in a parameter finds nothing and breaks nothing.
    ast::ClsCCosto vacio(*sesion);
    EXPECT_EQ(vacio.LeeCCosto(QStringLiteral("2026' OR '1'='1"), QStringLiteral("3"), QStringLiteral("17"),
                              QStringLiteral("5101"), QStringLiteral("2"), QStringLiteral("VTA"), {}, {}, {}, {}, {},
                              {}, false),
              QString());

    // The current script loads the screen's rows itself.
    ast::DistribucionCC d(*sesion);
    ASSERT_TRUE(d.CargarCcostos(QStringLiteral("5101"), Currency::fromInt(20), {}, s));
    // The account's table D1 would give a single row of 100 for A. Two rows of 60 and 40 show that
    // the script takes precedence.
    ASSERT_EQ(d.FgCCosto.Rows(), 3);
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 1), QStringLiteral("A"));
    EXPECT_EQ(d.FgCCosto.TextMatrix(1, 3), QStringLiteral("60,00"));
    // The script's percentages are applied to the new amount: 40 per cent of 20 is 8, not the 4
    // that was stored.
    EXPECT_EQ(d.FgCCosto.TextMatrix(2, 4), QStringLiteral("8,00"));

    // Clears the original rows, so that what is read next can come from the script alone.
    ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOSCCOSTO"));
    // corre splits at a carriage return plus line feed, so lone carriage returns in the updated
    // text are widened first; otherwise both inserts would reach the database as one statement.
    corre(ast::ClsCCosto::ActualizaHayCuentasCC2(s, QStringLiteral("18")).replace(u'\r', QStringLiteral("\r\n")));
    // The rows now belong to entry 18 with sequence 0, and keep the stored amounts of 6 and 4.
    EXPECT_EQ(filas(QStringLiteral("SELECT [NUMERO ASIENTO], SECUENCIA, CCosto, ROUND(Importe, 0) FROM "
                                   "MV_ASIENTOSCCOSTO ORDER BY CCosto")),
              (QStringList{QStringLiteral("18|0|A|6"), QStringLiteral("18|0|B|4")}));
    const QString dos = cc.SCriptCCosto2();
    EXPECT_EQ(dos.count(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO")), 2);
    // Unlike the script of SCriptCCosto, this one has no separator in front, so its first piece is
    // already a statement.
    EXPECT_TRUE(dos.startsWith(QStringLiteral("INSERT")));
    // Here too the last row is written first, and the line keeps its stored sequence, 2.
    EXPECT_TRUE(dos.split(QStringLiteral("\r\n"))[0].contains(QStringLiteral("'5101',2,'B'")));
}

} // namespace
