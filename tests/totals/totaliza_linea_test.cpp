/*
 * Checks the recalculation of a single line in the articles, tasks and other concepts grids. Each
 * test writes the input cells of a row, calls the TotalizaLinea method of that grid and reads the
 * result cells back as text, so the number of decimals and the comma are checked along with the
 * amount. For articles the voucher's letter is a second way out, since the call can change it. The
 * case tables reuse one row, so a case has to clear or rewrite the cells the previous one left.
 */
#include "sesion_totales.h"

namespace totalestest {
namespace {

namespace A = ColArticulos;

// Gives the article tests a grid with two empty lines, the second being there to show that work on
// the first leaves it alone. The tests on tasks and other concepts build their own grids and use
// just the clsTotales.
class RecalculoLinea : public SesionTotales {
public:
    RecalculoLinea() : t(nuevo()), articulos(grilla(A::Columnas, 2)) {}

    // A taxed line of letter B: unit price 100 without VAT, 10% off, 2 units.
    void lineaTipica(int fila = 1)
    {
        pon(fila, A::PrecioSinIva, "100");
        pon(fila, A::PorcDto, "10");
        pon(fila, A::Cantidad, "2");
        pon(fila, A::TasaIva, "21");
        pon(fila, A::EsExento, "0");
    }
    // The text goes into the cell untouched, so numbers are written here with the locale's decimal
    // comma, as in "10,5".
    void pon(int fila, int col, const char* texto) { articulos->setTextMatrix(fila, col, QString::fromUtf8(texto)); }
    QString cel(int col, int fila = 1) const { return articulos->TextMatrix(fila, col); }

    // Gives back the letter as the call leaves it, from a local copy the call may change. The last
    // argument asks for rounding; the test of unrounded lines calls the method itself to pass
    // false.
    QString recalcula(const QString& letraDada = QStringLiteral("B"), bool exentoCliente = false, int fila = 1)
    {
        QString letra = letraDada;
        t->TotalizaLineaArticulos(*articulos, fila, letra, QString(), false, false, exentoCliente, true);
        return letra;
    }

    std::unique_ptr<clsTotales> t;
    std::unique_ptr<platform::FlexGridModel> articulos;
};

TEST_F(RecalculoLinea, ArticleLineCellsForTheLettersAndVatCases)
{
    struct Caso {
        const char* que;
        std::function<void(RecalculoLinea&)> prepara;
        bool exentoCliente;
        const char* importe;    // col 14
        const char* descuento;  // col 29
        const char* total;      // col 15
        const char* totalVisto; // col 18
        // An empty text means the recalculation leaves that cell unwritten, and "130" is the input
        // still standing. For an exempt customer it is filled in: 100 less 10% is 90, and 90 x
        // 1.21 = 108,9.
        const char* conIva;     // col 27
    };
    // The first case in numbers: 100 x 1.21 = 121,00; two units make 242, 10% of that is 24,2 and
    // 217,8 remain. With a stored price of 130 the discount still comes from the 121, so 260 -
    // 24,2 = 235,8. The taxes of 5 and 1,5 per unit raise the price to 127,50 and the shown total
    // by 13, to 230,8, but not the total of 217,8.
    const Caso casos[] = {
        {"letter B, 100 less 10%, 2 units", [](RecalculoLinea&) {}, false, "121,00", "24,2", "217,8", "217,8", ""},
        {"line rate 0 is the general rate", [](RecalculoLinea& f) { f.pon(1, A::TasaIva, "0"); }, false, "121,00",
         "24,2", "217,8", "217,8", ""},
        {"rate 10.5", [](RecalculoLinea& f) { f.pon(1, A::TasaIva, "10,5"); }, false, "110,50", "22,1", "198,9",
         "198,9", ""},
        {"line rounding added to the shown total", [](RecalculoLinea& f) { f.pon(1, A::RedondeoLinea, "0,01"); },
         false, "121,00", "24,2", "217,8", "217,81", ""},
        {"exempt article: no VAT on price or discount", [](RecalculoLinea& f) { f.pon(1, A::EsExento, "1"); }, false,
         "100,00", "20", "180", "180", ""},
        {"list price with VAT taken as stored",
         [](RecalculoLinea& f) { f.pon(1, A::ListaConIva, "-1"); f.pon(1, A::PrecioConIva, "130"); }, false, "130,00",
         "24,2", "235,8", "235,8", "130"},
        {"internal taxes and fuel tax per unit",
         [](RecalculoLinea& f) { f.pon(1, A::Impuestos, "5"); f.pon(1, A::Itc, "1,5"); }, false, "127,50", "24,2",
         "217,8", "230,8", ""},
        {"no discount: the plain product",
         [](RecalculoLinea& f) { f.pon(1, A::PorcDto, ""); f.pon(1, A::Cantidad, "3"); }, false, "121,00", "0", "363",
         "363", ""},
        {"exempt customer: price without VAT, the discount unrounded", [](RecalculoLinea&) {}, true, "100,00", "20",
         "180", "180", "108,9"},
        {"exempt customer, line rate 0: the general rate in the price with VAT",
         [](RecalculoLinea& f) { f.pon(1, A::TasaIva, "0"); }, true, "100,00", "20", "180", "180", "108,9"},
    };
    for (const Caso& c : casos) {
        // Without the clearing, a cell set by one case, such as the stored price or the exemption,
        // would reach the next. The typical line goes in before the case's own changes, which
        // overwrite it.
        articulos->Clear();
        lineaTipica();
        c.prepara(*this);
        EXPECT_EQ(recalcula(QStringLiteral("B"), c.exentoCliente), QStringLiteral("B")) << c.que;
        EXPECT_EQ(cel(A::Importe), QString::fromUtf8(c.importe)) << c.que;
        EXPECT_EQ(cel(A::ImporteDescuento), QString::fromUtf8(c.descuento)) << c.que;
        EXPECT_EQ(cel(A::Total), QString::fromUtf8(c.total)) << c.que;
        EXPECT_EQ(cel(A::TotalVisible), QString::fromUtf8(c.totalVisto)) << c.que;
        EXPECT_EQ(cel(A::PrecioConIva), QString::fromUtf8(c.conIva)) << c.que;
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(RecalculoLinea, LettersAAndCAreWorkedAsBAndTheCallerSeesB)
{
    // "X" shows that it is not a matter of A and C alone: this unknown letter comes back as B too.
    for (const char* letra : {"A", "a", "C", "c", "X"}) {
        articulos->Clear();
        lineaTipica();
        EXPECT_EQ(recalcula(QString::fromLatin1(letra)), QStringLiteral("B")) << letra;
        EXPECT_EQ(cel(A::Total), QStringLiteral("217,8")) << letra;
    }
    // Only the line asked for is touched.
    lineaTipica(2);
    // Row 2 holds complete inputs, so its total would be filled if the call went beyond row 1.
    recalcula(QStringLiteral("B"), false, 1);
    EXPECT_TRUE(cel(A::Total, 2).isEmpty());
}

TEST_F(RecalculoLinea, UnroundedRecalculationKeepsFourDecimalsAndTimberModeSkipsTheFirstFormatting)
{
    pon(1, A::PrecioSinIva, "10,3333");
    pon(1, A::Cantidad, "3");
    pon(1, A::TasaIva, "21");
    QString letra = QStringLiteral("B");
    t->TotalizaLineaArticulos(*articulos, 1, letra, QString(), false, false, false, false);
    // 10,3333 x 1.21 = 12,503293, kept to four decimals as 12,5033; three units of that make
    // 37,5099.
    EXPECT_EQ(cel(A::Importe), QStringLiteral("12,5033"));
    EXPECT_EQ(cel(A::Total), QStringLiteral("37,5099"));

    // Equivalent quantity above 1 with rounding off: three decimals.
    pon(1, A::CantidadEquiv, "2");
    t->TotalizaLineaArticulos(*articulos, 1, letra, QString(), false, false, false, false);
    EXPECT_EQ(cel(A::Importe), QStringLiteral("12,503"));

    sesion->configuracion().gMaderera = true;
    // The equivalent quantity is emptied so that its three-decimal case does not apply to this
    // last call.
    pon(1, A::CantidadEquiv, "");
    recalcula();
    EXPECT_EQ(cel(A::Importe), QStringLiteral("12,50"));
    // Rounded, a B line's total is kept as shown: the voucher's total adds the lines' totals.
    EXPECT_EQ(cel(A::Total), QStringLiteral("37,51"));
}

TEST_F(RecalculoLinea, TaskLinesTotalHoursAndMinutesAtTheirVatPrice)
{
    // The code is stored with leading blanks but asked for as "1", so the lookup must match it in
    // spite of them.
    ejecuta(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, Descripcion, exento) VALUES ('   1', 'Service', 0)"));
    // The doubled quote is SQL's way to write one, so the stored code is EX'1; asking for it
    // checks that the lookup's own SQL survives a quote in the code.
    ejecuta(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, Descripcion, exento) VALUES ('EX''1', 'Exempt', 1)"));
    auto tareas = grilla(ColTareas::Columnas);
    struct Caso {
        const char* tarea;
        const char* letra;
        const char* horas;
        bool exentoCliente;
        const char* importe;
        const char* exenta;
        const char* total;
    };
    // Minutes count as parts of an hour: 1:30 at 121,00 is 1.5 x 121 = 181,50, and 0:45 at 100,00
    // is 75,00. Just letter B, whatever its case and blanks, puts VAT in the price, and an exempt
    // customer or task takes it out again.
    const Caso casos[] = {
        {"1", "B", "1:30", false, "121,00", "0", "181,50"},
        {"1", " b ", "2", false, "121,00", "0", "242,00"},
        {"1", "C", "1:30", false, "100,00", "0", "150,00"},  // tasks do not treat C as B
        {"1", "A", "0:45", false, "100,00", "0", "75,00"},
        {"1", "B", "1:30", true, "100,00", "0", "150,00"},
        {"EX'1", "B", "1:30", false, "100,00", "1", "150,00"},
    };
    for (const Caso& c : casos) {
        tareas->setTextMatrix(1, ColTareas::ImporteSinIva, QStringLiteral("100"));
        tareas->setTextMatrix(1, ColTareas::Cantidad, QString::fromLatin1(c.horas));
        // A rate of 0 stands for the general 21, which is how 100 becomes 121,00 for letter B.
        tareas->setTextMatrix(1, ColTareas::TasaIva, QStringLiteral("0"));
        t->TotalizaLineaTareas(*tareas, 1, QString::fromLatin1(c.letra), QString::fromLatin1(c.tarea), false,
                               c.exentoCliente);
        EXPECT_EQ(tareas->TextMatrix(1, ColTareas::Importe), QString::fromLatin1(c.importe)) << c.tarea << c.letra;
        EXPECT_EQ(tareas->TextMatrix(1, ColTareas::EsExento), QString::fromLatin1(c.exenta)) << c.tarea;
        EXPECT_EQ(tareas->TextMatrix(1, ColTareas::Total), QString::fromLatin1(c.total)) << c.tarea << c.horas;
    }
}

TEST_F(RecalculoLinea, UnknownTaskIsReportedAndItsLineLeftAsItWas)
{
    auto tareas = grilla(ColTareas::Columnas);
    tareas->setTextMatrix(1, ColTareas::ImporteSinIva, QStringLiteral("100"));
    // The 7 is a marker: it matches no result of the inputs, so finding it afterwards shows the
    // cell was not written.
    tareas->setTextMatrix(1, ColTareas::Importe, QStringLiteral("7"));
    dialogos().expectMsgBox(contains("El servicio informado no existe: 99"), mr::Abort, "TotalizarLineaArticulos");
    t->TotalizaLineaTareas(*tareas, 1, QStringLiteral("B"), QStringLiteral("99"), false, false);
    EXPECT_EQ(tareas->TextMatrix(1, ColTareas::Importe), QStringLiteral("7"));
    EXPECT_TRUE(tareas->TextMatrix(1, ColTareas::Total).isEmpty());
}

TEST_F(RecalculoLinea, OtherConceptLinesAddTheGeneralRateUnlessMarkedWithoutVat)
{
    auto otros = grilla(ColOtros::Columnas, 3);
    struct Caso {
        const char* importe;
        const char* marca;
        bool exento;
        const char* sinIva;
        const char* conIva;
    };
    // The rate cell matters just for the mark -1, which leaves the VAT out; "10,5" still gives 100
    // x 1.21. The last case shows the amount cell itself rewritten with two decimals, 33,335
    // becoming 33,34.
    const Caso casos[] = {
        {"100", "", false, "100,00", "121,00"},
        {"100", "10,5", false, "100,00", "121,00"},  // the line's own rate is not consulted
        {"100", "-1", false, "100,00", "100,00"},
        {"33,335", "", true, "33,34", "33,34"},
    };
    for (const Caso& c : casos) {
        otros->setTextMatrix(1, ColOtros::ImporteSinIva, QString::fromLatin1(c.importe));
        otros->setTextMatrix(1, ColOtros::TasaIva, QString::fromLatin1(c.marca));
        t->TotalizaLineaOtrosConceptos(*otros, 1, QStringLiteral("B"), false, false, c.exento);
        EXPECT_EQ(otros->TextMatrix(1, ColOtros::ImporteSinIva), QString::fromLatin1(c.sinIva)) << c.importe;
        EXPECT_EQ(otros->TextMatrix(1, ColOtros::Importe), QString::fromLatin1(c.conIva)) << c.importe << c.marca;
    }
    otros->setTextMatrix(2, ColOtros::ImporteSinIva, QStringLiteral("5"));
    // With the first of the three flags set the amount with VAT is not worked out: the cell stays
    // empty where the cases above would lead to 6,05.
    t->TotalizaLineaOtrosConceptos(*otros, 2, QStringLiteral("B"), true, false, false);
    EXPECT_TRUE(otros->TextMatrix(2, ColOtros::Importe).isEmpty());
}

} // namespace
} // namespace totalestest
