// The print staging of stored vouchers: sections in print order under their
// headings, the columns of each row kind, the selection and clearing by
// workstation, and a voucher staged whole or not at all.

#include "auxiliar_fixture.h"

#include <gtest/gtest.h>

namespace auxiliartest {
namespace {

using testsupport::contains;

// A voucher id joins three parts: 0001, the eight-digit number 00000012 and the letter A. The
// tests that select by range pass the same parts as separate arguments.
const QString kFC = QStringLiteral("000100000012A");
// The words for 1234.56, with the cents as a fraction of 100. The blank at the start belongs to
// the staged text, so the comparison needs it.
const QString kLetras = QStringLiteral(" un mil doscientos treinta y cuatro Pesos con 56/100");

// The tests store vouchers through the fixture's helpers, call genera, and read the result back.
// staged gives one string per row with the requested columns joined by bars; tipos gives the row
// types alone and writes an empty type as two quotes.
class Staging : public Auxiliar {
protected:
    // An invoice with a header and footer text, a task, two article lines (the
    // first with lots), and an other concept.
    void facturaCompleta()
    {
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, CodigoArtProveedor) VALUES "
                               "('101', 'TORNILLO', ' PROV-101 ')"));
        cpte(QStringLiteral("FC"), kFC, QStringLiteral("1234.56"));
        observacion(QStringLiteral("FC"), kFC, QStringLiteral("EN"), QStringLiteral("Señor D'Angelo"));
        observacion(QStringLiteral("FC"), kFC, QStringLiteral("EN"), QStringLiteral("otro encabezado"));
        observacion(QStringLiteral("FC"), kFC, QStringLiteral("PP"), QStringLiteral("Gracias por 'su' compra"));
        tarea(QStringLiteral("FC"), kFC, QStringLiteral("  71"), QStringLiteral(" ARMADO "), QString(),
              QStringLiteral("90"));
        Linea l;
        l.articulo = QStringLiteral("101");
        l.descripcion = QStringLiteral(" Tornillo 1/4'' ");
        // Lots and their quantities are parallel lists, each entry closed by a bar: L1 goes with 3
        // and L2 with 0. Only L1 has a positive quantity, so the article row and the summary row
        // are both expected to show L1 alone.
        l.lotes = QStringLiteral("L1|L2|");
        l.series = QStringLiteral("3|0|");
        linea(QStringLiteral("FC"), kFC, l);
        l.articulo = QStringLiteral("102");
        l.descripcion = QStringLiteral("Tuerca");
        // The same Linea is used for both articles, so the lots must be emptied or the second line
        // would carry those of the first.
        l.lotes.clear();
        l.series.clear();
        linea(QStringLiteral("FC"), kFC, l);
        // The amount is 121 with VAT and 100 without. The id ends in A, so the concept row is
        // expected to show 100,00 in both amount columns.
        observacion(QStringLiteral("FC"), kFC, QStringLiteral("OC"), QStringLiteral("Flete a D'Angelo"),
                    QStringLiteral("121"), QStringLiteral("100"));
    }
};

TEST_F(Staging, AVoucherIsStagedSectionBySectionInPrintOrder)
{
    facturaCompleta();
    ASSERT_TRUE(genera(QStringLiteral("FC"), kFC)) << dialogos().shown().size();

    // Sixteen rows. The other checks of this voucher count on these positions: 4 is the task, 8
    // and 9 the articles, 10 the summary of lots, 14 the other concept, and 15 the closing row
    // with the footer text. A change to the data or to the heading size moves them all.
    EXPECT_EQ(tipos(), (QStringList{"''", "3", "M", "3", "TA", "3", "M", "3", "IN", "IN", "ZZ", "3", "M", "3", "OC",
                                    "''"}));
    const QStringList r = staged(QStringLiteral("TIPO, Seccion, PieDePagina"));
    EXPECT_EQ(r[0], QStringLiteral("||"));
    EXPECT_EQ(r[2], QStringLiteral("M|Detalles de Tareas Realizadas|"));
    EXPECT_EQ(r[6], QStringLiteral("M|Insumos - Materiales Utilizados - Productos|"));
    EXPECT_EQ(r[10], QStringLiteral("ZZ|L1|"));
    EXPECT_EQ(r[12], QStringLiteral("M|Otros Conceptos - Observaciones - Comentarios|"));
    EXPECT_EQ(r[15], QStringLiteral("||Gracias por 'su' compra"));

    // The lowest-ID header text and the amount in words on every row, the key columns too.
    const QStringList comunes =
        staged(QStringLiteral("USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, Encabezado, IMPORTEENLETRAS"));
    ASSERT_EQ(comunes.size(), 16);
    // kUsuario contains a bar of its own, so the text has one bar more than the six columns
    // suggest. It is compared whole, never split.
    for (const QString& f : comunes)
        EXPECT_EQ(f, kUsuario + QStringLiteral("|FC|") + kFC + QStringLiteral("|0|Señor D'Angelo|") + kLetras);

    // The task was stored with 90 minutes, which read 01:30 in Columna4. The id and the
    // description lose the blanks they were stored with.
    EXPECT_EQ(staged(QStringLiteral("Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7")).at(4),
              QStringLiteral("71|ARMADO| |01:30|100,00|150,00|100,00"));
    EXPECT_EQ(staged(QStringLiteral("Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7, Columna8, "
                                    "Columna12, Columna13"))
                  .at(14),
              QStringLiteral("|Flete a D'Angelo|0|0|0|100,00|100,00|0||"));
}

TEST_F(Staging, ArticleRowsCarryPricesLotsUnitsAndTheSupplierCode)
{
    facturaCompleta();
    ASSERT_TRUE(genera(QStringLiteral("FC"), kFC));
    // Columna16 is requested after COLUMNA17, so the padded description stands just before the
    // supplier code in the strings below. Columna8 and Columna9 are filled only on the line with
    // lots.
    const QStringList r =
        staged(QStringLiteral("Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7, Columna8, Columna9, "
                              "Columna10, Columna11, Columna12, Columna13, Columna14, Columna15, CANTIDAD_ORIGEN, "
                              "COLUMNA17, Columna16, PieDePagina"));
    EXPECT_EQ(r[8], QStringLiteral("101|Tornillo 1/4''|UN|1|10,00|10,00|10,53|L1|30|5|1,5|2|3|KG|0,5|4|21|")
                        + QStringLiteral("Tornillo 1/4''").leftJustified(50) + QStringLiteral("|PROV-101"));
    // No lots, no supplier code: empty columns, the description still 50 wide.
    EXPECT_EQ(r[9], QStringLiteral("102|Tuerca|UN|1|10,00|10,00|10,53|||5|1,5|2|3|KG|0,5|4|21|")
                        + QStringLiteral("Tuerca").leftJustified(50) + QStringLiteral("|"));
}

// The supplier code goes by the article id trimmed and in capitals: a line
// finds its article whatever the case, a line without an article row prints
// none, and when two article rows of the voucher give the same trimmed id
// (one with a leading blank) the one the database lists first counts for
// every line of that id.
TEST_F(Staging, EachLinePrintsTheSupplierCodeOfItsArticle)
{
    // '201' is inserted before ' 201', yet the code of the second is the one expected, so the
    // choice does not follow the order of insertion.
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, CodigoArtProveedor) VALUES "
                           "('abc', 'A', 'P-ABC'), ('201', 'B', 'P-201'), (' 201', 'C', 'P-ESP'), ('301', 'D', NULL)"));
    cpte(QStringLiteral("FC"), kFC, QStringLiteral("10"));
    struct Caso {
        const char* articulo;
        const char* codigo;
    };
    const Caso casos[] = {
        {"ABC", "P-ABC"},   // the database compares ids without case
        {"999", ""},        // no article row
        {"201", "P-ESP"},   // ' 201' comes first and gives the same trimmed id
        {" 201", "P-ESP"},
        {"301", ""},        // an article without a code
        {"abc", "P-ABC"},
    };
    for (const Caso& c : casos) {
        Linea l;
        l.articulo = QString::fromUtf8(c.articulo);
        linea(QStringLiteral("FC"), kFC, l);
    }
    ASSERT_TRUE(genera(QStringLiteral("FC"), kFC));
    QStringList codigos;
    // ISNULL turns a missing value into the word null, which tells it apart from an empty text.
    // Lines without a supplier code must stage the empty text. Dropping the first three characters
    // leaves the code without its row type.
    for (const QString& f : staged(QStringLiteral("TIPO, ISNULL(PieDePagina, 'null')")))
        if (f.startsWith(QLatin1String("IN|")))
            codigos << f.mid(3);
    QStringList esperados;
    for (const Caso& c : casos)
        esperados << QString::fromUtf8(c.codigo);
    EXPECT_EQ(codigos, esperados);
}

TEST_F(Staging, TimberTradeRowsCarryThePriceUnitAndTheAmountPerUnit)
{
    // This setting changes what three columns hold. Columna16 has the unit M2 instead of the
    // padded description, COLUMNA17 has 7.25 with a decimal point, and PieDePagina stays null
    // where other article rows carry the supplier code.
    sesion->configuracion().gMaderera = true;
    cpte(QStringLiteral("FC"), kFC, QStringLiteral("10"));
    Linea l;
    l.articulo = QStringLiteral("101");
    linea(QStringLiteral("FC"), kFC, l);
    ASSERT_TRUE(genera(QStringLiteral("FC"), kFC));
    EXPECT_EQ(staged(QStringLiteral("TIPO, CANTIDAD_ORIGEN, Columna16, COLUMNA17, ISNULL(PieDePagina, 'null')")).at(4),
              QStringLiteral("IN|4|M2|7.25|null"));
}

TEST_F(Staging, TheAmountInWordsNamesTheVoucherCurrency)
{
    // The code is stored with blanks in front while the voucher says just 2, so the lookup has to
    // match the two forms.
    ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES ('   2', 'Dólares')"));
    struct Caso {
        const char* moneda;
        const char* letras;
    };
    // Codes 1, 0 and empty all give Pesos. Code 3 finds no name, and the blanks on both sides of
    // the name remain, which explains the double blank in its text.
    const Caso casos[] = {
        {"1", " doce Pesos con 30/100"},
        {"0", " doce Pesos con 30/100"},
        {"", " doce Pesos con 30/100"},
        {"2", " doce Dólares con 30/100"},
        {"3", " doce  con 30/100"},
    };
    for (const Caso& c : casos) {
        // Each round stores the same voucher id, so the one from the round before is removed
        // first. The staged rows need no such step, since genera replaces them.
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE"));
        cpte(QStringLiteral("FC"), kFC, QStringLiteral("12.3"), QString::fromUtf8(c.moneda));
        ASSERT_TRUE(genera(QStringLiteral("FC"), kFC));
        EXPECT_EQ(staged(QStringLiteral("IMPORTEENLETRAS")), QStringList{QString::fromUtf8(c.letras)}) << c.moneda;
    }
}

TEST_F(Staging, AnAmountTooLargeToSpellStopsTheVoucherWithItsMessage)
{
    // The amount is a one followed by twelve zeros. The voucher fails as a whole: genera returns
    // false after the message, and not even the opening row is left behind.
    cpte(QStringLiteral("FC"), kFC, QStringLiteral("1000000000000"));
    dialogos().expectMsgBox(contains(QStringLiteral("demasiado grande")), mr::OK);
    EXPECT_FALSE(genera(QStringLiteral("FC"), kFC));
    dialogos().verify();
    EXPECT_TRUE(tipos().isEmpty());
}

TEST_F(Staging, SectionHeadingsHaveTheConfiguredNumberOfRows)
{
    struct Caso {
        std::int16_t lineas;
        QStringList tipos;
    };
    // The number counts the heading itself. With 3 there is one filler row above and one below;
    // with 4 the extra row goes above. With 0 or 1 the heading stands alone, so it is present even
    // when no rows are asked for.
    const Caso casos[] = {
        {0, {"''", "M", "OC"}},
        {1, {"''", "M", "OC"}},
        {3, {"''", "3", "M", "3", "OC"}},
        {4, {"''", "3", "3", "M", "3", "OC"}},
    };
    cpte(QStringLiteral("FC"), kFC, QStringLiteral("10"));
    observacion(QStringLiteral("FC"), kFC, QStringLiteral("OC"), QStringLiteral("Flete"), QStringLiteral("1"),
                QStringLiteral("1"));
    for (const Caso& c : casos) {
        ASSERT_TRUE(genera(QStringLiteral("FC"), kFC, c.lineas));
        EXPECT_EQ(tipos(), c.tipos) << c.lineas;
    }
}

TEST_F(Staging, ConceptAmountsAreNetOnLetterAAndGrossOtherwise)
{
    struct Caso {
        const char* id;
        const char* ignoraCero;
        const char* importe;
        const char* sinIva;
        const char* columnas;   // Columna6|Columna7
    };
    // Columna6 depends on the letter that ends the id: A, in either case, shows the net 100,00 and
    // B the gross 121,00, while Columna7 is net for both. With the setting on, a zero or NULL
    // amount is left empty, each column by itself: 121 with a net of 0 gives 121,00 and then
    // nothing. With it off, zero prints as 0,00.
    const Caso casos[] = {
        {"000100000012A", "", "121", "100", "100,00|100,00"},
        {"000100000012B", "", "121", "100", "121,00|100,00"},
        {"000100000012a", "", "121", "100", "100,00|100,00"},
        {"000100000012B", "", "0", "0", "0,00|0,00"},
        {"000100000012B", "si", "0", "0", "|"},
        {"000100000012B", "SI", "NULL", "NULL", "|"},
        {"000100000012B", "SI", "121", "0", "121,00|"},
    };
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE"));
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE_Observ"));
        // Written in every round, even when empty, because a value left from the previous case
        // would decide this one.
        configura(QStringLiteral("IgnoraImportesCeroEnOC"), QString::fromLatin1(c.ignoraCero));
        const QString id = QString::fromLatin1(c.id);
        cpte(QStringLiteral("FC"), id, QStringLiteral("10"));
        observacion(QStringLiteral("FC"), id, QStringLiteral("OC"), QStringLiteral("Flete"),
                    QString::fromLatin1(c.importe), QString::fromLatin1(c.sinIva), QStringLiteral("'21/12/2026'"),
                    QStringLiteral("'V-7'"));
        ASSERT_TRUE(genera(QStringLiteral("FC"), id));
        const QStringList r = staged(QStringLiteral("Columna6, Columna7, Columna12, Columna13"));
        // The opening row, three rows of heading and the concept, which is therefore row 4.
        ASSERT_EQ(r.size(), 5) << c.id;
        EXPECT_EQ(r[4], QString::fromLatin1(c.columnas) + QStringLiteral("|21/12/2026|V-7")) << c.id << c.ignoraCero;
    }
}

TEST_F(Staging, LotsOfACreditNoteLoseTheirSeparatorsAndEveryLineAddsToTheSummary)
{
    // The three lines have lots, no lots, and one long lot with a bar at each end. The type is
    // later passed as nc in small letters and must still be treated as a credit note.
    const QString nc = QStringLiteral("000100000003B");
    cpte(QStringLiteral("NC"), nc, QStringLiteral("10"));
    Linea l;
    l.articulo = QStringLiteral("101");
    l.lotes = QStringLiteral("L1|L2|");
    linea(QStringLiteral("NC"), nc, l);
    l.lotes.clear();
    linea(QStringLiteral("NC"), nc, l);
    l.lotes = QStringLiteral("|") + QString(48, u'X') + QStringLiteral("|");
    linea(QStringLiteral("NC"), nc, l);
    ASSERT_TRUE(genera(QStringLiteral("nc"), nc));
    const QStringList r = staged(QStringLiteral("TIPO, Columna8, Seccion"));
    // The summary joins the lots of the lines with a blank between them. The middle line has none
    // but still takes its place, so two blanks separate L1L2 from the long lot. Here the lots
    // appear although the lines give no quantities.
    EXPECT_EQ(r.mid(4), (QStringList{QStringLiteral("IN|L1L2|"), QStringLiteral("IN||"),
                                      QStringLiteral("IN|") + QString(48, u'X') + QStringLiteral("|"),
                                      QStringLiteral("ZZ||L1L2  ") + QString(48, u'X')}));

    // Another type keeps only the lots with a positive quantity; without
    // quantities no lot and no summary row.
    const QString fc = QStringLiteral("000100000004B");
    cpte(QStringLiteral("FC"), fc, QStringLiteral("10"));
    l.lotes = QStringLiteral("L1|L2|");
    linea(QStringLiteral("FC"), fc, l);
    ASSERT_TRUE(genera(QStringLiteral("FC"), fc));
    EXPECT_EQ(tipos(), (QStringList{"''", "3", "M", "3", "IN"}));
    EXPECT_EQ(staged(QStringLiteral("Columna8")).at(4), QString());
}

TEST_F(Staging, AProformaStoredWithoutVatShowsItsPricesWithIt)
{
    struct Caso {
        const char* roba;
        const char* condicion;
        const char* importe;
        const char* columnas;   // Columna5|Columna6|Columna7
    };
    // A line counts as stored without VAT when its price equals its net price. In the first case
    // both are 100, so 21 % is added to the price and to the total: 100 becomes 121,00 and 200
    // becomes 242,00. In the second the price is already 121 and the total stays at 200,00. The
    // setting off, or a condition of 2, leaves price and total as stored. Columna7 shows the net
    // price whenever the setting is on.
    const Caso casos[] = {
        {"SI", "1", "100", "121,00|242,00|100,00"},
        {"si", "1", "121", "121,00|200,00|100,00"},
        {"NO", "1", "100", "100,00|200,00|210,53"},
        {"SI", "2", "100", "100,00|200,00|100,00"},
    };
    const QString fp = QStringLiteral("000100000009A");
    for (const Caso& c : casos) {
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE"));
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
        configura(QStringLiteral("RobaIvaProforma"), QString::fromLatin1(c.roba));
        cpte(QStringLiteral("FP"), fp, QStringLiteral("242"), QStringLiteral("1"), 0, QString::fromLatin1(c.condicion));
        Linea l;
        l.articulo = QStringLiteral("101");
        l.importe = QString::fromLatin1(c.importe);
        l.sinIva = QStringLiteral("100");
        l.total = QStringLiteral("200");
        linea(QStringLiteral("FP"), fp, l);
        ASSERT_TRUE(genera(QStringLiteral("FP"), fp));
        // Row 4 is the article line, after the opening row and the three rows of the heading.
        EXPECT_EQ(staged(QStringLiteral("Columna5, Columna6, Columna7")).at(4), QString::fromLatin1(c.columnas))
            << c.roba << c.condicion << c.importe;
    }
}

TEST_F(Staging, ARetailDeliveryNoteListsThePendingSuppliesOfItsOrderNote)
{
    const QString np = QStringLiteral("000100000002X");
    const QString rm = QStringLiteral("000100000005R");
    cpte(QStringLiteral("NP"), np, QStringLiteral("0"));
    // The last two arguments tie the delivery note to its order note. It gets no lines of its own,
    // so every article row staged for it must come from the order.
    cpte(QStringLiteral("RM"), rm, QStringLiteral("0"), QStringLiteral("1"), 0, QStringLiteral("1"),
         QStringLiteral("NP"), np);
    Linea l;
    l.articulo = QStringLiteral("201");
    l.descripcion = QStringLiteral("Pintura D'Alba");
    l.cantidad = QStringLiteral("8");
    l.lotes = QStringLiteral("LA|LB|");
    linea(QStringLiteral("NP"), np, l);
    l.articulo = QStringLiteral("202");
    linea(QStringLiteral("NP"), np, l);
    // Only article 201 is given a quantity still to be invoiced, so 202 must not be staged
    // although it is on the same order.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = 3 WHERE IdArticulo = '201'"));

    configura(QStringLiteral("RETAIL"), QStringLiteral("si"));
    ASSERT_TRUE(genera(QStringLiteral("rm"), rm));
    EXPECT_EQ(tipos(), (QStringList{"''", "3", "M", "3", "IN"}));
    EXPECT_EQ(staged(QStringLiteral("Seccion")).at(2),
              QStringLiteral("Insumos - Materiales Utilizados - Productos (Sin Preparación)"));
    // The row carries the key of the delivery note, with the type as the caller wrote it, and not
    // the key of the order. CANTIDAD_ORIGEN is the 8 ordered, not the 3 pending, and the lots are
    // joined without their bars.
    EXPECT_EQ(staged(QStringLiteral("TC, IDCOMPROBANTE, Columna1, Columna2, Columna4, Columna8, CANTIDAD_ORIGEN, "
                                    "ISNULL(COLUMNA17, 'null')"))
                  .at(4),
              QStringLiteral("rm|") + rm + QStringLiteral("|201|Pintura D'Alba|0|LALB|8|null"));

    // Nothing pending still gives the heading; not retail, no step.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = 0"));
    ASSERT_TRUE(genera(QStringLiteral("RM"), rm));
    EXPECT_EQ(tipos(), (QStringList{"''", "3", "M", "3"}));
    // With the setting off the order is not consulted, and as the delivery note has no lines only
    // the opening row remains.
    configura(QStringLiteral("RETAIL"), QStringLiteral("NO"));
    ASSERT_TRUE(genera(QStringLiteral("RM"), rm));
    EXPECT_EQ(tipos(), (QStringList{"''"}));
}

TEST_F(Staging, OneTaskAloneGetsItsRowsAndTheAmountInWordsOnly)
{
    const QString ot = QStringLiteral("000100000007X");
    cpte(QStringLiteral("OT"), ot, QStringLiteral("1234.56"));
    observacion(QStringLiteral("OT"), ot, QStringLiteral("EN"), QStringLiteral("Encabezado"));
    observacion(QStringLiteral("OT"), ot, QStringLiteral("PP"), QStringLiteral("Pie"));
    tarea(QStringLiteral("OT"), ot, QStringLiteral("  71"), QStringLiteral("ARMADO"), QStringLiteral("con 'cuidado'"),
          QStringLiteral("125"));
    // This second task, like the article line below, must not appear: the call asks for task 71
    // alone.
    tarea(QStringLiteral("OT"), ot, QStringLiteral("  72"), QStringLiteral("PINTURA"), QStringLiteral("   "),
          QStringLiteral("30"));
    Linea l;
    l.articulo = QStringLiteral("101");
    l.lotes = QStringLiteral("L1|");
    l.series = QStringLiteral("1|");
    linea(QStringLiteral("OT"), ot, l);
    // With this on, the time in Columna4 is replaced by six blanks, where 125 minutes would
    // otherwise read 02:05. Columna5 keeps its 100,00.
    configura(QStringLiteral("NoMostrarImportesEnOT"), QStringLiteral("si"));

    ASSERT_TRUE(genera(QStringLiteral("OT"), ot, 3, QStringLiteral("  71")));
    // A single task comes without the opening row, the header text and the footer row, though the
    // voucher has texts for both. The notes of the task follow its description on a new line.
    EXPECT_EQ(staged(QStringLiteral("TIPO, Seccion, Columna1, Columna2, Columna4, Columna5, ISNULL(Encabezado, 'null'), "
                                    "IMPORTEENLETRAS")),
              (QStringList{QStringLiteral("3||||||null|") + kLetras,
                           QStringLiteral("M|Detalles de Tareas a Realizar|||||null|") + kLetras,
                           QStringLiteral("3||||||null|") + kLetras,
                           QStringLiteral("TA||71|ARMADO\r\ncon 'cuidado'|      |100,00|null|")
                               + kLetras}));

    // A task the voucher has no row for lists its diary entries under the heading.
    ejecuta(QStringLiteral("INSERT INTO V_MV_DIARIOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, Descripcion, "
                           "Observaciones, Minutos) VALUES ('OT', '") + ot + QStringLiteral("', 0, '  99', 'VISITA', "
                           "'', 45)"));
    configura(QStringLiteral("NoMostrarImportesEnOT"), QStringLiteral("NO"));
    // One heading row is asked for, so the heading has no filler rows here. The entry's 45 minutes
    // read 00:45, and the three amount columns hold a plain 0.
    ASSERT_TRUE(genera(QStringLiteral("OT"), ot, 1, QStringLiteral("  99")));
    EXPECT_EQ(staged(QStringLiteral("TIPO, Columna1, Columna2, Columna4, Columna5, Columna6, Columna7")),
              (QStringList{QStringLiteral("M||||||"), QStringLiteral("TA|99|VISITA|00:45|0|0|0")}));
    // Task 98 has neither a row nor a diary entry. The call still succeeds and stages the heading
    // alone.
    ASSERT_TRUE(genera(QStringLiteral("OT"), ot, 1, QStringLiteral("  98")));
    EXPECT_EQ(tipos(), (QStringList{"M"}));
}

TEST_F(Staging, TheSelectionPicksVouchersByListOrRangeAndStagesThemInKeyOrder)
{
    // Stored out of order on purpose: a result in key order cannot then come from the order of
    // insertion.
    for (const char* id : {"000100000003B", "000100000001B", "000100000002B"})
        cpte(QStringLiteral("FC"), QString::fromLatin1(id), QStringLiteral("1"));
    // The same voucher id with complement 1 is a voucher of its own. A selection that stops at
    // complement 0 must leave it out.
    cpte(QStringLiteral("FC"), QStringLiteral("000100000002B"), QStringLiteral("1"), QStringLiteral("1"), 1);
    // These vouchers have no lines or texts, so each one stages exactly one row and the list of
    // keys is also the list of vouchers selected.
    const auto claves = [&] {
        return staged(QStringLiteral("IDCOMPROBANTE, IDCOMPLEMENTO"));
    };
    using ModGlobal::GeneraAuxiliarComprobantes;
    // A range with no upper bound is the first voucher alone.
    ASSERT_TRUE(GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), QStringLiteral("0001"),
                                           QStringLiteral("00000002"), QStringLiteral("B"), QStringLiteral("0"), 0));
    EXPECT_EQ(claves(), (QStringList{QStringLiteral("000100000002B|0")}));
    // A whole range, in key order.
    ASSERT_TRUE(GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), QStringLiteral("0001"),
                                           QStringLiteral("00000001"), QStringLiteral("B"), QStringLiteral("0"), 0,
                                           QStringLiteral("0001"), QStringLiteral("00000003"), QStringLiteral("B"),
                                           QStringLiteral("1")));
    EXPECT_EQ(claves(), (QStringList{QStringLiteral("000100000001B|0"), QStringLiteral("000100000002B|0"),
                                     QStringLiteral("000100000002B|1"), QStringLiteral("000100000003B|0")}));
    // The voucher list wins over the id list and the range.
    ASSERT_TRUE(GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), QStringLiteral("0001"),
                                           QStringLiteral("00000001"), QStringLiteral("B"), QStringLiteral("0"), 0, {},
                                           {}, {}, {}, QStringLiteral("1,2"),
                                           QStringLiteral("'000100000003B', 000100000001B")));
    EXPECT_EQ(claves(), (QStringList{QStringLiteral("000100000001B|0"), QStringLiteral("000100000003B|0")}));
    // The numbers are row ids, given in order of insertion: 1 is the voucher ending in 3B and 3 is
    // the one ending in 2B with complement 0. Blanks around a number are accepted.
    ASSERT_TRUE(GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), {}, {}, {}, QStringLiteral("0"), 0, {}, {},
                                           {}, {}, QStringLiteral(" 3 , 1"), {}));
    EXPECT_EQ(claves(), (QStringList{QStringLiteral("000100000002B|0"), QStringLiteral("000100000003B|0")}));
    // Kept rows stay and the new ones follow them.
    ASSERT_TRUE(GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), QStringLiteral("0001"),
                                           QStringLiteral("00000001"), QStringLiteral("B"), QStringLiteral("0"), 0, {},
                                           {}, {}, {}, {}, {}, {}, true));
    // The voucher ending in 1B comes last although its key is the lowest: key order holds within
    // one call, not across the rows that were kept.
    EXPECT_EQ(claves(), (QStringList{QStringLiteral("000100000002B|0"), QStringLiteral("000100000003B|0"),
                                     QStringLiteral("000100000001B|0")}));
    // Nothing selected: the workstation is left without rows.
    ASSERT_TRUE(genera(QStringLiteral("FC"), QStringLiteral("000900000001B")));
    EXPECT_TRUE(claves().isEmpty());
}

TEST_F(Staging, AListThatIsNotWhatItMustBeIsRefusedBeforeAnythingIsCleared)
{
    cpte(QStringLiteral("FC"), kFC, QStringLiteral("1"));
    // Puts one row in place. It has to survive both refused calls, which shows that the lists are
    // checked before the old rows are cleared.
    ASSERT_TRUE(genera(QStringLiteral("FC"), kFC));
    dialogos().expectMsgBox(contains(QStringLiteral("no es un número")), mr::OK, QStringLiteral("Aviso al operador"),
                            mb::Critical);
    EXPECT_FALSE(ModGlobal::GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), {}, {}, {}, QStringLiteral("0"),
                                                       3, {}, {}, {}, {}, QStringLiteral("1) OR (1=1"), {}));
    dialogos().expectMsgBox(contains(QStringLiteral("no es un número")), mr::OK, QStringLiteral("Aviso al operador"),
                            mb::Critical);
    // The complement has to be a number as well, and a text that merely begins with one is refused
    // with the same message.
    EXPECT_FALSE(ModGlobal::GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), QStringLiteral("0001"),
                                                       QStringLiteral("00000012"), QStringLiteral("A"),
                                                       QStringLiteral("0 OR 1=1"), 3));
    dialogos().verify();
    EXPECT_EQ(tipos(), (QStringList{"''"}));
}

TEST_F(Staging, AnotherWorkstationAndTheReceiptRowsAreLeftAlone)
{
    cpte(QStringLiteral("FC"), kFC, QStringLiteral("1"));
    // Three rows from before: one of another workstation, one of this workstation with type CB,
    // and one of this workstation in small letters. Only the last may be cleared, so the user is
    // compared without regard to case and the CB rows are kept apart by their type.
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO) VALUES "
                           "('CAJA02|otro', 'FC', '000100000012A', 0, ''), "
                           "('CAJA01|CAJERO', 'CB', '000100000001X', 0, '1'), "
                           "('caja01|cajero', 'FC', '000100000099A', 0, 'IN')"));
    ASSERT_TRUE(genera(QStringLiteral("FC"), kFC));
    EXPECT_EQ(filas(QStringLiteral("SELECT USUARIO, TC, TIPO FROM AUX_MV_CPTE ORDER BY ID")),
              (QStringList{QStringLiteral("CAJA02|otro|FC|"), QStringLiteral("CAJA01|CAJERO|CB|1"),
                           QStringLiteral("CAJA01|cajero|FC|")}));
}

TEST_F(Staging, ARowTheDatabaseRefusesLeavesNoneOfItsVoucher)
{
    facturaCompleta();
    const QString segunda = QStringLiteral("000100000013A");
    cpte(QStringLiteral("FC"), segunda, QStringLiteral("1"));
    // The trigger refuses the second article, by which time the rows before it are already
    // inserted, so the test shows that those are taken back too. The macro is needed because a
    // fatal check inside the helper ends only the helper, not this test.
    ASSERT_NO_FATAL_FAILURE(
        sqliteDirecto(QStringLiteral("CREATE TRIGGER RECHAZA_TUERCA BEFORE INSERT ON AUX_MV_CPTE "
                                     "WHEN NEW.Columna2 = 'Tuerca' BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END")));
    ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO) VALUES "
                           "('CAJA01|cajero', 'FC', '000100000001A', 0, 'IN')"));
    dialogos().expectMsgBox(contains(QStringLiteral("fila rechazada")), mr::OK, {}, mb::Critical | mb::OkOnly);
    EXPECT_FALSE(ModGlobal::GeneraAuxiliarComprobantes(*sesion, QStringLiteral("FC"), QStringLiteral("0001"),
                                                       QStringLiteral("00000012"), QStringLiteral("A"),
                                                       QStringLiteral("0"), 3, QStringLiteral("0001"),
                                                       QStringLiteral("00000013"), QStringLiteral("A"),
                                                       QStringLiteral("0")));
    dialogos().verify();
    // Nothing is left at all: the refused voucher has no rows, the run stopped before the second
    // voucher, and the older row of this workstation was cleared at the start and does not return.
    EXPECT_TRUE(tipos().isEmpty());
    // The failure must also close the transaction it had opened, or later work on this connection
    // would run inside it.
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);

    // The refused voucher staged again once the database takes its rows.
    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral("DROP TRIGGER RECHAZA_TUERCA")));
    ASSERT_TRUE(genera(QStringLiteral("FC"), kFC));
    // Exactly the sixteen rows of a complete voucher, so no remainder of the failed attempt is
    // mixed in.
    EXPECT_EQ(tipos().size(), 16);
}

} // namespace
} // namespace auxiliartest
