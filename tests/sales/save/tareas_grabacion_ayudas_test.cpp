// Service lines written by the save, the fiscal discount with VAT, the
// rounding line of an entry and the condensed lots of an article line.

#include "sales/venta_fixture.h"

#include "common/columnas_grillas.h"
#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "totals/cls_totales.h"

#include <gtest/gtest.h>

namespace {

using platform::Currency;

// Four helpers of cv that the save relies on are checked here: storing the task lines, working out
// the discount with VAT, balancing an entry with a rounding line and condensing the lots of an
// article line. tarea and articulo fill the grids the helpers read, and SetUp leaves the task grid
// with its header alone and the article grid with one line to fill. Only the task helper composes
// SQL, which corre must run before the rows can be read; the others answer through return values
// and output arguments.
class TareasGrabacion : public ventatest::Venta {
protected:
    // Runs the batch in one transaction, as the save does.
    void corre(const std::vector<QString>& lista)
    {
        QString texto = QStringLiteral("BEGIN TRANSACTION");
        for (const QString& s : lista)
            texto += QStringLiteral("\r") + s;
        ejecuta(texto + QStringLiteral("\rCOMMIT TRANSACTION"));
    }

    // Importe, Total and ImporteSinIva all receive valor, so the stored amounts of a line are
    // expected to be equal. An empty tasa leaves the line without a rate of its own.
    void tarea(int fila, const QString& codigo, const QString& desc, const QString& horas, const QString& valor,
               const QString& tasa = {}, const QString& exento = QStringLiteral("0"))
    {
        auto& g = cv.MSFlexGrid1;
        // The grid only grows, so writing a row again replaces its cells and keeps the rows after
        // it.
        if (g.Rows() <= fila)
            g.setRows(fila + 1);
        g.setTextMatrix(fila, ColTareas::Codigo, codigo);
        g.setTextMatrix(fila, ColTareas::Descripcion, desc);
        g.setTextMatrix(fila, ColTareas::Cantidad, horas);
        g.setTextMatrix(fila, ColTareas::Importe, valor);
        g.setTextMatrix(fila, ColTareas::Total, valor);
        g.setTextMatrix(fila, ColTareas::ImporteSinIva, valor);
        g.setTextMatrix(fila, ColTareas::EsExento, exento);
        g.setTextMatrix(fila, ColTareas::ObservAdic, QStringLiteral(" nota "));
        g.setTextMatrix(fila, ColTareas::TasaIva, tasa);
    }

    void SetUp() override
    {
        cv.MSFlexGrid1.setCols(24);
        cv.MSFlexGrid1.setRows(1);
        cv.MSFlexGrid2.setCols(80);
        cv.MSFlexGrid2.setRows(2);
        // This is the rate stored for a task line whose own rate cell is empty.
        cv.mTasaIVAGeneral = QStringLiteral("21");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    }

    // Always writes row 1, the only article line. The quantities go in the NroSerie column, one
    // per lot and in the same order.
    void articulo(const QString& lotes, const QString& cantidades, const QString& perecedero = QStringLiteral("0"),
                  const QString& talle = QStringLiteral("0"), const QString& pideLote = QStringLiteral("0"))
    {
        auto& g = cv.MSFlexGrid2;
        g.setTextMatrix(1, ColArticulos::NroLote, lotes);
        g.setTextMatrix(1, ColArticulos::NroSerie, cantidades);
        g.setTextMatrix(1, ColArticulos::Perecedero, perecedero);
        g.setTextMatrix(1, ColArticulos::UsaTalle, talle);
        g.setTextMatrix(1, ColArticulos::PideLote, pideLote);
    }
};

TEST_F(TareasGrabacion, EachTaskLineIsStoredWithItsGridRowAsSequenceAndHoursAsMinutes)
{
    // 1:30 is stored as 90 minutes, and the apostrophe has to survive the trip through the SQL
    // text.
    tarea(1, QStringLiteral("5"), QStringLiteral("Service d'hiver"), QStringLiteral("1:30"), QStringLiteral("100"));
    // Lines with an empty or blank code are not stored, but they still use up their row number:
    // the sequences read back are 1, 4 and 5.
    tarea(2, QString(), QStringLiteral("sin código"), QStringLiteral("1"), QStringLiteral("5"));
    tarea(3, QStringLiteral("   "), QStringLiteral("blancos"), QStringLiteral("1"), QStringLiteral("5"));
    // An empty amount is stored as 0, the exempt flag -1 as True, and the line's own rate of 10.5
    // wins over the general 21.
    tarea(4, QStringLiteral("AB"), QStringLiteral("Pintura"), QStringLiteral("2"), QString(), QStringLiteral("10.5"),
          QStringLiteral("-1"));
    // Empty hours are stored as 0 minutes. A numeric code is padded on the left to four
    // characters, while AB stays as it is.
    tarea(5, QStringLiteral("7"), QStringLiteral("Sin horas"), QString(), QStringLiteral("3"));

    std::vector<QString> lista(1);
    cv.Actualiza_Tareas(lista, QStringLiteral("RM"), QStringLiteral("000100000012X"));
    ASSERT_TRUE(lista.back().isEmpty());
    corre(lista);

    EXPECT_EQ(filas(QStringLiteral("SELECT TC, IdComprobante, IdComplemento, IdTarea, Descripcion, DescripcionAdicional, "
                                   "Horas, ValorHora, ValorHora_S_IVA, Total, Exento, AlicIVA, Secuencia "
                                   "FROM V_MV_CPTETAREAS ORDER BY ID")),
              (QStringList{QStringLiteral("RM|000100000012X|0|   5|Service d'hiver|nota|90|100|100|100|False|21|1"),
                           QStringLiteral("RM|000100000012X|0|AB|Pintura|nota|120|0|0|0|True|10.5|4"),
                           QStringLiteral("RM|000100000012X|0|   7|Sin horas|nota|0|3|3|3|False|21|5")}));
}

TEST_F(TareasGrabacion, AGridWithOnlyItsHeaderAddsNothing)
{
    std::vector<QString> lista(1);
    cv.Actualiza_Tareas(lista, QStringLiteral("FC"), QStringLiteral("000100000012A"));
    // The list still holds its one empty entry, ready for the next step.
    EXPECT_EQ(lista, std::vector<QString>(1));
}

TEST_F(TareasGrabacion, ACompanyUnderVatCondition5Or7StoresNoGeneralRate)
{
    for (const char* condicion : {"5", "7"}) {
        cv.mCondivaEmpresa = QString::fromLatin1(condicion);
        // The line carries a rate of 0 while the general rate is 21, and under both conditions 0
        // must be stored.
        tarea(1, QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
        // The list is new in each pass but the table is not emptied, which is why two rows are
        // read at the end.
        std::vector<QString> lista(1);
        cv.Actualiza_Tareas(lista, QStringLiteral("RM"), QStringLiteral("000100000012X"));
        corre(lista);
    }
    EXPECT_EQ(filas(QStringLiteral("SELECT AlicIVA FROM V_MV_CPTETAREAS")), (QStringList{"0", "0"}));
}

TEST_F(TareasGrabacion, DiscountWithVatIsTheNetAmountsLessTheTotal)
{
    // With no totals filled in yet the result is zero, not an error.
    EXPECT_TRUE(cv.fnImpDtoConIVA().isZero());
    clsTotales& t = cv.totales();
    t.mRepuestosSinIVA = Currency::fromDouble(100);
    t.mServiciosSinIVA = Currency::fromDouble(50);
    t.mOtrosSinIVA = Currency::fromDouble(10);
    t.mImporteIVAInsumos = Currency::fromDouble(33.6);
    t.mImpuestoInterno = Currency::fromDouble(2);
    t.mImpuestoITC = Currency::fromDouble(1);
    t.mPercepcionIVA = Currency::fromDouble(3);
    t.mPercepcionIBrutos = Currency::fromDouble(1.5);
    // The net amounts make 160, and with 33.6, 1, 3 and 1.5 they come to 199.1; less 180.0001 that
    // is the expected 19.0999, which leaves out the 2 of the internal tax. The fourth decimal
    // shows that nothing is rounded to cents.
    t.mTotal = Currency::fromDouble(180.0001);
    EXPECT_EQ(cv.fnImpDtoConIVA().toString(), QStringLiteral("19.0999"));
}

TEST_F(TareasGrabacion, RoundingLineBalancesTheEntryOnTheSideAsked)
{
    configura(QStringLiteral("CompraCuentaRedondeo"), QStringLiteral("5105"));
    // Both accounts are set, so getting 5105 proves that the rounding account comes first.
    configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral("5200"));
    struct Caso {
        double debe, haber;
        bool directo;
        const char* lado;
    };
    // With directo the line goes to the smaller side: 100.01 against 100.00 needs 0.01 on H.
    // Without it the side is the opposite one. The amount is positive in every case.
    for (const Caso& c : {Caso{100.01, 100.00, true, "H"}, Caso{100.01, 100.00, false, "D"},
                          Caso{99.99, 100.00, true, "D"}, Caso{99.99, 100.00, false, "H"}}) {
        QString cuenta, lado;
        Currency importe;
        ASSERT_TRUE(cv.CalculaAjusteRedondeo(Currency::fromDouble(c.debe), Currency::fromDouble(c.haber), cuenta,
                                             importe, lado, c.directo));
        EXPECT_EQ(cuenta, QStringLiteral("5105"));
        EXPECT_EQ(lado, QString::fromLatin1(c.lado)) << c.debe << " " << c.directo;
        EXPECT_EQ(importe.toString(), QStringLiteral("0.01"));
    }
}

TEST_F(TareasGrabacion, RoundingLineFallsBackToDiscountsAccountAndEqualTotalsLeaveOutputsAlone)
{
    // An account of blanks counts as not set.
    configura(QStringLiteral("CompraCuentaRedondeo"), QStringLiteral("  "));
    configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral("5200"));
    // Recognisable values, to show that equal totals return false without writing to any output.
    QString cuenta = QStringLiteral("sin tocar"), lado = QStringLiteral("?");
    Currency importe = Currency::fromDouble(7);
    EXPECT_FALSE(cv.CalculaAjusteRedondeo(Currency::fromDouble(10), Currency::fromDouble(10), cuenta, importe, lado, true));
    EXPECT_EQ(cuenta, QStringLiteral("sin tocar"));
    EXPECT_EQ(lado, QStringLiteral("?"));
    EXPECT_EQ(importe.toString(), QStringLiteral("7"));
    // The gap between 10 and 12 is well over a few cents and is still balanced in full.
    EXPECT_TRUE(cv.CalculaAjusteRedondeo(Currency::fromDouble(10), Currency::fromDouble(12), cuenta, importe, lado, true));
    EXPECT_EQ(cuenta, QStringLiteral("5200"));
    EXPECT_EQ(importe.toString(), QStringLiteral("2"));
}

TEST_F(TareasGrabacion, LotsOfALineAreCondensedPerLotWhateverFlagAsksForThem)
{
    struct Caso {
        const char* nombre;
        QString lotes, cantidades, perecedero, talle, pideLote;
        const char* esperadoLotes;
        const char* esperadoCantidades;
    };
    const QString si = QStringLiteral("-1"), no = QStringLiteral("0");
    // Repeated lots are added up in order of first appearance: L1 takes 2 and 4 and becomes 6, L2
    // keeps 3. Upper and lower case count as the same lot, under the spelling seen first.
    const std::vector<Caso> casos = {
        {"perecedero", "|L1|L2|L1|", "|2|3|4|", si, no, no, "|L1|L2|", "|6|3|"},
        {"talle", "|L1|l1|", "|2|3|", no, si, no, "|L1|", "|5|"},
        // A lot-only article (the flag as stored) is condensed too.
        {"solo lote", "|A|B|", "|1.5|2|", no, no, si, "|A|B|", "|1.5|2|"},
        // Missing quantities read 0 instead of stopping the save.
        {"cantidades cortas", "|A|B|C|", "|1|", si, no, no, "|A|B|C|", "|1|0|0|"},
        {"sin lotes", "", "", si, no, no, "|", "|"},
        {"ni perecedero ni talle", "|A|", "|1|", no, no, no, "", ""},
        // Empty flag cells read as not set.
        {"celdas vacias", "|A|", "|1|", "", "", "", "", ""},
    };
    for (const Caso& c : casos) {
        articulo(c.lotes, c.cantidades, c.perecedero, c.talle, c.pideLote);
        // The outputs start with text in them, so the cases that expect an empty result prove they
        // are cleared. A flagged line without lots gives a lone bar instead.
        QString lotes = QStringLiteral("x"), cantidades = QStringLiteral("y"), mensaje;
        EXPECT_TRUE(cv.ObtieneSeriesLotesLinea(cv.MSFlexGrid2, lotes, cantidades, 1, &mensaje)) << c.nombre;
        EXPECT_EQ(lotes, QString::fromLatin1(c.esperadoLotes)) << c.nombre;
        EXPECT_EQ(cantidades, QString::fromLatin1(c.esperadoCantidades)) << c.nombre;
        EXPECT_TRUE(mensaje.isEmpty()) << c.nombre;
    }
}

TEST_F(TareasGrabacion, LotsTooLongForTheStoredColumnStopTheSaveNamingTheLine)
{
    QString lista = QStringLiteral("|"), cantidades = QStringLiteral("|");
    // Six different lots of 11 characters, each with its bar, plus the opening bar make 73
    // characters, over the limit. They have to differ, since equal lots would be merged into one
    // short entry.
    for (int i = 0; i < 6; ++i) {
        lista += QStringLiteral("LOTE-2026-%1|").arg(i);
        cantidades += QStringLiteral("1|");
    }
    articulo(lista, cantidades, QStringLiteral("-1"));
    QString lotes, cant, mensaje;
    EXPECT_FALSE(cv.ObtieneSeriesLotesLinea(cv.MSFlexGrid2, lotes, cant, 1, &mensaje));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("La línea 1 de artículos"))) << mensaje.toStdString();
    // The text that did not fit is still handed back, so a caller must go by the return value and
    // not by the output.
    EXPECT_GT(lotes.size(), ventas::ComprobanteVenta::LargoLotesLinea);
    // Exactly 50 characters still fit.
    articulo(QStringLiteral("|") + QString(48, u'L') + QStringLiteral("|"), QStringLiteral("|1|"), QStringLiteral("-1"));
    EXPECT_TRUE(cv.ObtieneSeriesLotesLinea(cv.MSFlexGrid2, lotes, cant, 1, &mensaje));
    EXPECT_EQ(lotes.size(), 50);
}

TEST_F(TareasGrabacion, AFlagCellThatIsNoNumberIsATypeError)
{
    articulo(QStringLiteral("|A|"), QStringLiteral("|1|"), QStringLiteral("quizás"));
    QString lotes, cant;
    try {
        cv.ObtieneSeriesLotesLinea(cv.MSFlexGrid2, lotes, cant, 1);
        FAIL() << "sin error";
    } catch (const platform::VbError& e) {
        // Number 13 is the classic Basic type mismatch: a word in a flag cell is not quietly taken
        // as unset, as an empty cell is.
        EXPECT_EQ(e.Number(), 13);
    }
}

} // namespace
