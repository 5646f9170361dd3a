/*
 * Builds small vouchers from task, article and other-concept lines and checks the net, VAT,
 * perceptions and total worked out of them. The fixture writes the lines into three grids, and
 * acumula() runs the tasks, articles, other concepts and perceptions steps over one SumasTotales.
 * Some results land in that struct and others, such as mTotal, in the clsTotales object, which
 * lives on between runs. To total again, a test puts fresh grids in place and resets what it needs
 * on that object.
 */
#include "sesion_totales.h"

#include "platform/corvprint2/utiles.h"
#include "totals/acumulacion.h"
#include "totals/celdas.h"

#include <functional>
#include <vector>

namespace totalestest {
namespace {

using totales::SumasTotales;

// A line of one of the three grids, by column: {column, text}. Amounts are
// given with a point and written in the cell as the locale writes them.
struct Celda {
    int col;
    const char* valor;
    bool importe = true;
};
using Fila = std::vector<Celda>;

// Lines pile up in the grids until a test assigns a new grid, so a second totalling sees the
// earlier lines too unless that is done.
class Acumulacion : public SesionTotales {
public:
    Acumulacion()
    {
        t = nuevo();
        // The screen has to exist before a test can set the customer's VAT condition on it.
        // Condition "1" brings no surcharge VAT; the test that wants it changes the text to "2".
        t->FrmMvVTotales = std::make_unique<PantallaTotales>();
        t->FrmMvVTotales->pCondicionIVA = QStringLiteral("1");
        tareas = grilla(ColTareas::Columnas, 0);
        articulos = grilla(ColArticulos::Columnas, 0);
        otros = grilla(ColOtros::Columnas, 0);
    }

    static void agrega(platform::FlexGridModel& g, const Fila& fila)
    {
        const int r = g.Rows();
        g.setRows(r + 1);
        for (const Celda& c : fila) {
            const QString v = QString::fromLatin1(c.valor);
            // An empty cell stays empty and "-1" stays a bare flag, because formatting would turn
            // it into an amount text. A concept needs this: its rate column takes "-1" to mean
            // exempt, though it otherwise holds a number. A value such as "-0.01" does get
            // formatted.
            g.setTextMatrix(r, c.col, c.importe && !v.isEmpty() && v != QLatin1String("-1") ? totales::texto(M(c.valor)) : v);
        }
    }
    // A task: code, time text, hourly amount without VAT, own rate.
    void tarea(const char* tiempo, const char* hora, const char* tasa = "0", const char* exento = "0")
    {
        // The time goes in as typed, "1:30" for an hour and a half. A rate of "0" stands for the
        // general rate, so such a line is taxed at 21%.
        agrega(*tareas, {{ColTareas::Codigo, "   1", false}, {ColTareas::Cantidad, tiempo, false},
                         {ColTareas::ImporteSinIva, hora}, {ColTareas::TasaIva, tasa}, {ColTareas::EsExento, exento, false}});
    }
    // An article: quantity, unit price without VAT, own rate, exempt flag, rounding.
    void articulo(const char* cantidad, const char* precio, const char* tasa = "0", const char* exento = "0",
                  const char* redondeo = "", const char* impuestos = "", const char* itc = "")
    {
        // Internal taxes and ITC are per unit, like the price: 2 units with 5 and 1.5 add 10 + 3
        // to the voucher, outside the net and without VAT.
        agrega(*articulos, {{ColArticulos::Codigo, "ART", false}, {ColArticulos::Cantidad, cantidad},
                            {ColArticulos::PrecioSinIva, precio}, {ColArticulos::TasaIva, tasa},
                            {ColArticulos::EsExento, exento, false}, {ColArticulos::RedondeoLinea, redondeo},
                            {ColArticulos::Impuestos, impuestos}, {ColArticulos::Itc, itc}});
    }
    // An other concept: detail, amount, account, kind, rate column.
    void concepto(const char* detalle, const char* importe, const char* cuenta = "41101", const char* tipo = "",
                  const char* tasa = "")
    {
        // The kind decides where the amount goes: "RB" and "RI" rows are perceptions and stay out
        // of the net, while an empty kind is an ordinary concept. Account "43101" marks the card
        // surcharge.
        agrega(*otros, {{ColOtros::Detalle, detalle, false}, {ColOtros::ImporteSinIva, importe},
                        {ColOtros::Cuenta, cuenta, false}, {ColOtros::TipoLinea, tipo, false},
                        {ColOtros::TasaIva, tasa}});
    }
    void percepcion(const char* codigo, const char* porcentaje, const char* minimo = "0")
    {
        // The code is stored as FormatoCodigo gives it for a width of 4, while the tests hand the
        // totalling a bare "1" or "2". The percentage has no quotes in the SQL, so it must be
        // written with a decimal point.
        ejecuta(QStringLiteral("INSERT INTO V_TA_PERCEPCION (IdPercepcion, DESCRIPCION, Percepcion, MinimoNoImponible) "
                               "VALUES ('%1', 'Percepcion', %2, '%3')")
                    .arg(sesion->gObjUtil().FormatoCodigo(QString::fromLatin1(codigo), 4),
                         QString::fromLatin1(porcentaje), QString::fromLatin1(minimo)));
    }

    // The four steps in the order of a totalling; false when one stops it.
    bool acumula(bool exServicios = false, bool exArticulos = false, bool exOtros = false, const char* percIVA = "",
                 const char* percIB = "")
    {
        // The steps add to the sums they receive. Without a fresh struct, the amounts and rate
        // slots of an earlier run would still be there.
        s = SumasTotales();
        // Each && skips the steps after a failed one. Perceptions come last because they are
        // charged on the net that the three grids have built up.
        return totales::AcumulaTareas(*t, tareas.get(), exServicios, s)
               && totales::AcumulaArticulos(*t, articulos.get(), exArticulos, s)
               && totales::AcumulaOtrosConceptos(*t, otros.get(), exOtros, s)
               && totales::AcumulaPercepciones(*t, s, QString::fromLatin1(percIVA), QString::fromLatin1(percIB),
                                               QString());
    }

    Currency totalConPercepciones() const
    {
        // The surcharge VAT, internal taxes and ITC are in neither the net nor lTotalIVA, so they
        // are added on their own.
        return s.lTotalIVA + s.lImporteIVARec + s.lNetoGravado + s.lNetoNoGravado + s.lPercepcionIVA
               + s.lPercepcionIBrutos + s.lImpuestoInterno + s.lImpuestoITC;
    }

    std::unique_ptr<clsTotales> t;
    std::unique_ptr<platform::FlexGridModel> tareas, articulos, otros;
    SumasTotales s;
};

// Whole vouchers: the figures of each, and the voucher total they add up to.
TEST_F(Acumulacion, WholeVouchersAddUpToTheirTotalByLetterExemptionAndRate)
{
    struct Caso {
        const char* que;
        std::function<void(Acumulacion&)> arma;
        bool exentoTodo;  // letter C: the shop charges no VAT on any grid
        const char* neto;
        const char* noGravado;
        const char* iva;
        const char* total;
    };
    // In the first case 2 x 100 of articles plus 1.5 hours x 100 give 350, and 21% of that is
    // 73.5. In the last one the total is 200 of net, 42 of VAT, 10 of internal taxes and 3 of ITC,
    // 255.
    const Caso casos[] = {
        {"letter A: articles and a task at the general rate",
         [](Acumulacion& a) { a.articulo("2", "100"); a.tarea("1:30", "100"); },
         false, "350", "0", "73.5", "423.5"},
        {"letter B: final price 121 stored without its VAT",
         [](Acumulacion& a) { a.articulo("3", "100"); a.concepto("Flete", "10"); },
         false, "310", "0", "65.1", "375.1"},
        {"letter C: nothing carries VAT",
         [](Acumulacion& a) { a.articulo("2", "100"); a.tarea("2", "50"); a.concepto("Flete", "10"); },
         true, "0", "310", "0", "310"},
        {"exempt lines of every grid beside taxed ones",
         [](Acumulacion& a) {
             // The exempt amounts are 100 + 40 + 5 = 145, which leaves 200 x 21% = 42 of VAT. The
             // article is flagged with "-1" and the task with "1": both count as exempt.
             a.articulo("1", "100", "0", "-1");
             a.articulo("1", "200");
             a.tarea("1", "40", "0", "1");
             a.concepto("Sellado", "5", "41101", "", "-1");
         },
         false, "200", "145", "42", "387"},
        {"mixed rates 21, 10.5 and 27",
         [](Acumulacion& a) {
             a.articulo("1", "100", "21");
             a.articulo("2", "50", "10.5");
             a.tarea("1", "100", "27");
         },
         false, "300", "0", "58.5", "358.5"},
        {"internal taxes and ITC outside the net",
         [](Acumulacion& a) { a.articulo("2", "100", "0", "0", "", "5", "1.5"); },
         false, "200", "0", "42", "255"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        tareas = grilla(ColTareas::Columnas, 0);
        articulos = grilla(ColArticulos::Columnas, 0);
        otros = grilla(ColOtros::Columnas, 0);
        // acumula() renews s but not t, so the VAT figures kept on t are cleared by hand between
        // vouchers.
        t->mImporteIVAInsumos = t->mImporteIVAOtros = Currency();
        c.arma(*this);
        ASSERT_TRUE(acumula(c.exentoTodo, c.exentoTodo, c.exentoTodo));
        EXPECT_EQ(s.lNetoGravado, M(c.neto));
        EXPECT_EQ(s.lNetoNoGravado, M(c.noGravado));
        EXPECT_EQ(s.lTotalIVA, M(c.iva));
        EXPECT_EQ(totalConPercepciones(), M(c.total));
        EXPECT_EQ(t->mTotal, M(c.total));  // no perceptions on these
        // The slot breakdown holds the whole net and VAT.
        EXPECT_EQ(s.lNetoGravado1 + s.lNetoGravado2 + s.lNetoGravado3, s.lNetoGravado);
        EXPECT_EQ(s.lImporteIVA + s.lImporteIVA2 + s.lImporteIVA3, s.lTotalIVA);
        EXPECT_EQ(s.lNetoGravado + s.lNetoNoGravado, s.lParcial);
        EXPECT_EQ(s.lServiciosSinIVA + s.lRepuestosSinIVA + s.lOtrosSinIVA, s.lParcial);
    }
}

TEST_F(Acumulacion, TaskOfOneAndAHalfHoursAtOneHundredGivesItsNetVatAndSlot)
{
    tarea("1:30", "100", "21");
    ASSERT_TRUE(acumula());
    EXPECT_EQ(s.lNetoGravado, M("150"));
    EXPECT_EQ(s.lNetoGravadoServicios, M("150"));
    EXPECT_EQ(s.lTotalIVA, M("31.5"));
    EXPECT_EQ(s.lIvaServicios, M("31.5"));
    EXPECT_FLOAT_EQ(s.lAlic1, 21.0f);
    EXPECT_EQ(s.lImporteIVA, M("31.5"));
    EXPECT_EQ(s.lNetoGravado1, M("150"));
    EXPECT_TRUE(s.lImporteIVARec.isZero());  // condition "1": no surcharge VAT

    // A task without time: no net and no VAT, rather than one hour's VAT on nothing.
    tareas = grilla(ColTareas::Columnas, 0);
    tarea("", "100");
    ASSERT_TRUE(acumula());
    EXPECT_TRUE(s.lNetoGravado.isZero());
    EXPECT_TRUE(s.lTotalIVA.isZero());

    // A customer under condition "2" pays surcharge VAT at half the task's rate.
    tareas = grilla(ColTareas::Columnas, 0);
    // 2 hours x 100 = 200, and half of 21% is 10.5%, which gives the 21 expected below.
    tarea("2", "100", "21");
    // The condition stays on t afterwards, so a part that expects no surcharge VAT has to run
    // before this line.
    t->FrmMvVTotales->pCondicionIVA = QStringLiteral("2");
    ASSERT_TRUE(acumula());
    EXPECT_EQ(s.lImporteIVARec, M("21"));
}

TEST_F(Acumulacion, RatesTakeSlotsInOrderOfFirstAppearanceAcrossTheGrids)
{
    // Tasks are totalled first, so 10.5 takes slot 1, 21 slot 2 and 27 slot 3. The second article
    // finds its 10.5 in slot 1 and joins it: net 100 + 100, VAT 10.5 + 10.5 = 21.
    tarea("1", "100", "10.5");
    articulo("1", "100", "21");
    articulo("1", "100", "10.5");
    concepto("Flete", "100", "41101", "", "27");
    ASSERT_TRUE(acumula());
    EXPECT_FLOAT_EQ(s.lAlic1, 10.5f);
    EXPECT_FLOAT_EQ(s.lAlic2, 21.0f);
    EXPECT_FLOAT_EQ(s.lAlic3, 27.0f);
    EXPECT_EQ(s.lNetoGravado1, M("200"));
    EXPECT_EQ(s.lImporteIVA, M("21"));
    // The concept's VAT is at the general rate; column 6 only picks its slot.
    EXPECT_EQ(s.lImporteIVA3, M("21"));
    EXPECT_EQ(s.lNetoGravado3, M("100"));
}

TEST_F(Acumulacion, AFourthDistinctRateIsRefusedWithAMessage)
{
    articulo("1", "100", "21");
    articulo("1", "100", "10.5");
    articulo("1", "100", "27");
    articulo("1", "100", "5");
    dialogos().expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("más de tres alícuotas")), 1);
    EXPECT_FALSE(acumula());
    dialogos().verify();

    // Three rates are fine.
    articulos = grilla(ColArticulos::Columnas, 0);
    articulo("1", "100", "21");
    articulo("1", "100", "10.5");
    articulo("1", "100", "27");
    // The repeated 21 goes back to its first slot, so the limit counts distinct rates and not
    // lines.
    articulo("1", "100", "21");
    EXPECT_TRUE(acumula());
    EXPECT_EQ(s.lNetoGravado1, M("200"));
}

TEST_F(Acumulacion, LineRoundingsCountInTheNetWhateverTheirSign)
{
    struct Caso {
        const char* redondeo1;
        const char* redondeo2;
        const char* exento;
        const char* neto;
        const char* noGravado;
    };
    // Two lines of 100 with roundings of 0.01 and 0.02 give 200.03. When the lines are exempt, the
    // roundings follow them into the untaxed net.
    const Caso casos[] = {
        {"0.01", "0.02", "0", "200.03", "0"},
        {"-0.01", "-0.02", "0", "199.97", "0"},
        {"-0.01", "-0.02", "-1", "0", "199.97"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.redondeo1);
        articulos = grilla(ColArticulos::Columnas, 0);
        articulo("1", "100", "0", c.exento, c.redondeo1);
        articulo("1", "100", "0", c.exento, c.redondeo2);
        ASSERT_TRUE(acumula());
        EXPECT_EQ(s.lNetoGravado, M(c.neto));
        EXPECT_EQ(s.lNetoNoGravado, M(c.noGravado));
        EXPECT_EQ(s.lNetoGravado + s.lNetoNoGravado, s.lParcial);
        // lRepuestosSinIVA includes the roundings, so it differs by 0.03 from the sums checked
        // below.
        EXPECT_EQ(s.lParcial, s.lRepuestosSinIVA);
        // Not in the per-grid sums.
        EXPECT_EQ(s.lNetoGravadoInsumos + s.lNetoNoGravadoInsumos, M("200"));
    }
}

TEST_F(Acumulacion, OtherConceptsPerceptionRowsAndCardSurcharge)
{
    concepto("Percepcion IB", "7", "41101", "rb");
    concepto("Percepcion IVA", "3", "41101", "RI");
    concepto("Recargo tarjeta", "10", "43101");
    concepto("", "4", "43101");  // blank detail: only the surcharge sum
    ASSERT_TRUE(acumula());
    EXPECT_EQ(s.lPercepcionIBrutos, M("7"));
    EXPECT_EQ(s.lPercepcionIVA, M("3"));
    // 10 + 4: the account is enough for this sum, while the blank detail keeps the 4 out of the
    // net and the VAT. The perception rows stay out as well, so the subtotal is 10.
    EXPECT_EQ(s.lRecargoTarjeta, M("14"));
    EXPECT_EQ(s.lParcial, M("10"));
    EXPECT_EQ(s.lOtrosSinIVA, M("10"));
    EXPECT_EQ(s.lTotalIVA, M("2.1"));
    EXPECT_EQ(t->mImporteIVAOtros, M("2.1"));
    EXPECT_EQ(totalConPercepciones(), M("22.1"));
}

TEST_F(Acumulacion, PerceptionsOnTheTaxedNetWithMinimumAndSurchargeBase)
{
    percepcion("1", "3");
    percepcion("2", "2", "500");
    // Two rates: no final-price recomputation; the surcharge leaves the base.
    articulo("1", "900", "21");
    articulo("1", "100", "10.5");
    concepto("Recargo tarjeta", "100", "43101");
    ASSERT_TRUE(acumula(false, false, false, "1", "2"));
    // The base is the 900 + 100 of articles; the surcharge counts in the net but not in the base.
    // 3% of 1000 is 30, and 2% is 20, since 1000 is over the minimum of 500.
    EXPECT_EQ(s.lNetoGravado, M("1100"));
    EXPECT_EQ(s.lPercepcionIVA, M("30"));
    EXPECT_EQ(s.lPercepcionIBrutos, M("20"));
    EXPECT_EQ(t->mPorcentajeRetIVA, M("3"));
    EXPECT_EQ(t->mPorcentajeRetIB, M("2"));
    EXPECT_EQ(t->mTotal, s.lNetoGravado + s.lTotalIVA);

    // A code the table lacks and no net: nothing charged, no message.
    articulos = grilla(ColArticulos::Columnas, 0);
    otros = grilla(ColOtros::Columnas, 0);
    ASSERT_TRUE(acumula(false, false, false, "9", ""));
    EXPECT_TRUE(s.lPercepcionIVA.isZero());
}

TEST_F(Acumulacion, TypedPerceptionsDroppedByTheMinimumAreReported)
{
    percepcion("2", "2", "5000");
    articulo("1", "1000");
    // The net of 1000 does not reach the minimum of 5000, so the typed 15 is dropped. The message
    // names the row by its detail, and the totalling still succeeds.
    concepto("Percepcion IB manual", "15", "41101", "RB");
    dialogos().expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("Percepcion IB manual")), 1);
    ASSERT_TRUE(acumula(false, false, false, "", "2"));
    dialogos().verify();
    EXPECT_TRUE(s.lPercepcionIBrutos.isZero());
    EXPECT_EQ(totalConPercepciones(), M("1210"));
}

TEST_F(Acumulacion, FinalPricesWorkTheNetBackOutOfTheTotal)
{
    percepcion("1", "3");
    percepcion("2", "2");
    struct Caso {
        const char* que;
        const char* percIVA;
        const char* percIB;
        const char* neto;
        const char* iva;
        const char* pIVA;
        const char* pIB;
    };
    // The total is divided by one plus the VAT and perception rates: 1240 / 1.24 = 1000, 1240 /
    // 1.23 = 1008.1301 and 1240 / 1.26 = 984.127. The perceptions are taken on that net and
    // rounded to cents: 3% of 984.127 is 29.5238, kept as 29.52.
    const Caso casos[] = {
        {"VAT perception alone", "1", "", "1000", "210", "30", "0"},
        {"gross income alone", "", "2", "1008.1301", "211.7073", "0", "20.16"},
        {"both from one net", "1", "2", "984.127", "206.6667", "29.52", "19.68"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        articulos = grilla(ColArticulos::Columnas, 0);
        articulo("1", "1024.7934");  // 1240 with its 21% VAT
        ASSERT_TRUE(acumula(false, false, false, c.percIVA, c.percIB));
        EXPECT_EQ(t->mTotal, M("1240"));
        EXPECT_EQ(s.lNetoGravado, M(c.neto));
        EXPECT_EQ(s.lNetoGravado1, M(c.neto));
        EXPECT_EQ(s.lTotalIVA, M(c.iva));
        EXPECT_EQ(s.lPercepcionIVA, M(c.pIVA));
        EXPECT_EQ(s.lPercepcionIBrutos, M(c.pIB));
        // The shelf total stays what the customer pays, to the cent.
        const Currency diferencia = (totalConPercepciones() - M("1240")).abs();
        EXPECT_LT(diferencia, M("0.01")) << totalConPercepciones().toString().toStdString();
    }
}

TEST_F(Acumulacion, EmptyAndMissingGridsLeaveEverythingAtZero)
{
    s = SumasTotales();
    // A left-over value, to show that a run clears it even without grids.
    t->mTotalBL = M("5");
    ASSERT_TRUE(totales::AcumulaTareas(*t, nullptr, false, s));
    ASSERT_TRUE(totales::AcumulaArticulos(*t, nullptr, false, s));
    ASSERT_TRUE(totales::AcumulaOtrosConceptos(*t, nullptr, false, s));
    ASSERT_TRUE(totales::AcumulaPercepciones(*t, s, QString(), QString(), QString()));
    EXPECT_TRUE(t->mTotalBL.isZero());
    EXPECT_TRUE(t->mTotal.isZero());
    EXPECT_EQ(s.lAlic1, 0.0f);

    // A line with no code adds nothing, not even to the package count.
    agrega(*articulos, {{ColArticulos::Cantidad, "3"}, {ColArticulos::PrecioSinIva, "100"}});
    articulo("2", "10");
    ASSERT_TRUE(acumula());
    EXPECT_EQ(t->mTotalBL, M("2"));
    EXPECT_EQ(s.lParcial, M("20"));
}

} // namespace
} // namespace totalestest

namespace totalestest {
namespace {

class AcumulacionPrecioFinal : public Acumulacion {};

// With internal taxes in the voucher, every final-price variant still gives
// back the shelf total: net, VAT, perceptions and taxes add up to it.
TEST_F(AcumulacionPrecioFinal, EveryVariantAddsUpToTheShelfTotalWithInternalTaxes)
{
    percepcion("1", "3");
    percepcion("2", "2.5");
    struct Caso {
        const char* que;
        const char* puntoVentaRentas;  // nullptr: key missing
        const char* percIVA;
        const char* percIB;
    };
    const Caso casos[] = {
        {"gross income, other point of sale", nullptr, "", "2"},
        {"gross income, same point of sale", "", "", "2"},
        {"VAT perception", nullptr, "1", ""},
        {"both, other point of sale", nullptr, "1", "2"},
        {"both, same point of sale", "", "1", "2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The key outlives a pass of the loop, so each case sets or removes it instead of relying
        // on the state left by the one before.
        if (c.puntoVentaRentas)
            configura(QStringLiteral("PuntoVentaRentas"), QString::fromLatin1(c.puntoVentaRentas));
        else
            quita(QStringLiteral("PuntoVentaRentas"));
        articulos = grilla(ColArticulos::Columnas, 0);
        articulo("3", "245.37", "0", "0", "", "12.5", "3.25");
        ASSERT_TRUE(acumula(false, false, false, c.percIVA, c.percIB));
        // VAT per unit is 245.37 x 21% = 51.5277, so the shelf total is 3 x 312.6477 = 937.9431.
        const Currency esperado = M("3") * (M("245.37") + M("51.5277") + M("12.5") + M("3.25"));
        EXPECT_EQ(t->mTotal, esperado);
        // 3 x 245.37 = 736.11 is the net as the line gives it. Finding it unchanged would mean the
        // perceptions had been added on top of the shelf price.
        EXPECT_FALSE(s.lNetoGravado == M("736.11"));  // worked back out of the total
        EXPECT_LT((totalConPercepciones() - esperado).abs(), M("0.01"))
            << totalConPercepciones().toString().toStdString() << " / " << esperado.toString().toStdString();
    }
}

TEST_F(Acumulacion, AFailingPerceptionQueryStopsTheTotalling)
{
    articulo("1", "1000");
    // Dropping the table makes the query itself fail, unlike a code the table lacks, which charges
    // nothing. The message is answered with Abort and acumula() returns false.
    ejecuta(QStringLiteral("DROP TABLE V_TA_PERCEPCION"));
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), platform::ui::mr::Abort);
    EXPECT_FALSE(acumula(false, false, false, "1", ""));
    dialogos().verify();
}

} // namespace
} // namespace totalestest
