// The article lookup on a small shop: the order in which code, barcodes and
// supplier codes are tried, the prefixes, the scale labels, and what is handed back.

#include "lookup/busca_articulo.h"
#include "lookup/etiqueta_balanza.h"
#include "platform/corvprint2/utiles.h"
#include "session/carga_configuracion.h"
#include "sesion_consultas.h"

#include <vector>

namespace {

using namespace consultatest;
using platform::Currency;

// A code in its stored key form of width 25.
QString k(const QString& codigo) { return CorvPrint2::Utiles().FormatoCodigo(codigo, 25); }

// Inserts the shop's articles and wraps the many by-reference arguments of the search in one call.
// Several codes are given on purpose to two articles in different roles, so that the article found
// shows which search ran first. The recordset is a member that every search reuses: its row must
// be read before the next call.
class BuscaArticuloTest : public SesionConsultas {
protected:
    BuscaArticuloTest()
    {
        // A1: code, barcode, dispatch-unit barcode with its own unit, two further barcodes.
        articulo(QStringLiteral("1001"), QStringLiteral("YERBA 1KG"),
                 {{"CodigoBarra", k("7791234567896")}, {"CODIGOBARRADUN", k("17791234567893")}, {"UD_TTE", "  12"},
                  {"CODIGOBARRA1", k("7790000000017")}, {"CODIGOBARRA3", k("7790000000031")}, {"UMCB3", "   6"}});
        // One article's code is another article's barcode.
        articulo(QStringLiteral("5555"), QStringLiteral("POR CODIGO"), {});
        // With 2001 carrying 5555 as its main barcode, a search for 5555 gives article 5555 when
        // codes go first and 2001 when barcodes do.
        articulo(QStringLiteral("2001"), QStringLiteral("POR BARRA"), {{"CodigoBarra", k("5555")}});
        // One article's code is another article's further barcode.
        articulo(QStringLiteral("8888"), QStringLiteral("CODIGO 8888"), {});
        // The same clash as above, but with a further barcode, which is searched apart from the
        // main one.
        articulo(QStringLiteral("2002"), QStringLiteral("BARRA2 8888"), {{"CODIGOBARRA2", k("8888")}});
        // Supplier codes: in the article, as typed with a dot, and in a purchase price list.
        articulo(QStringLiteral("3001"), QStringLiteral("TORNILLO"),
                 {{"CodigoArtProveedor", k("4444")}, {"CuentaProveedor", "2.1.01"}, {"IdUnidad", "   3"}});
        // This supplier code is stored as plain text without padding, unlike the 4444 of article
        // 3001, so a search by the padded form alone would miss it.
        articulo(QStringLiteral("3002"), QStringLiteral("ARANDELA"),
                 {{"CodigoArtProveedor", "12.5"}, {"CuentaProveedor", "2.1.01"}});
        // The article has unit 4 and its row in the price list below has unit 5, so a test can
        // tell from which of the two the base unit was taken.
        articulo(QStringLiteral("3003"), QStringLiteral("TUERCA"), {{"IdUnidad", "   4"}});
        ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, Idunidad, IDARTICULOPROVEEDOR) "
                               "VALUES ('   2', %1, 'C', '   5', %2)")
                    .arg(DB_Dll::SQLValue(k("3003")), DB_Dll::SQLValue(k("9876"))));
        // An article with a blank barcode, which an empty code must not find.
        articulo(QStringLiteral("4001"), QStringLiteral("SIN BARRA"), {{"CodigoBarra", ""}});
        // A code holding an apostrophe.
        articulo(QStringLiteral("O'HARA"), QStringLiteral("CON APOSTROFO"), {});
        // The article of the scale labels, and one that carries a label's very code as its barcode.
        articulo(QStringLiteral("01234"), QStringLiteral("QUESO POR PESO"), {{"IdUnidad", "  KG"}});
        // The barcode has the form of a scale label with a correct check digit, so both readings
        // are open once a label layout is set.
        articulo(QStringLiteral("6001"), QStringLiteral("PRODUCTO CON CODIGO 2"), {{"CodigoBarra", k("2000001000007")}});
    }

    // Inserts one article from column and value pairs. The id is put in its stored key form here,
    // but the other values are only quoted, so the caller must pad codes and units. An article
    // without an IdUnidad gets '   1'. That column is recognised by its exact spelling: written in
    // other letters it would be missed and named twice in the INSERT.
    void articulo(const QString& id, const QString& descripcion, const std::vector<std::pair<const char*, QString>>& campos)
    {
        QStringList columnas{QStringLiteral("IdArticulo"), QStringLiteral("Descripcion")};
        QStringList valores{DB_Dll::SQLValue(k(id)), DB_Dll::SQLValue(descripcion)};
        bool unidad = false;
        for (const auto& [c, v] : campos) {
            columnas << QString::fromLatin1(c);
            valores << DB_Dll::SQLValue(v);
            unidad = unidad || QString::fromLatin1(c) == QLatin1String("IdUnidad");
        }
        if (!unidad) {
            columnas << QStringLiteral("IdUnidad");
            valores << QStringLiteral("'   1'");
        }
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (%1) VALUES (%2)").arg(columnas.join(u','), valores.join(u',')));
    }

    // What one search hands back. The texts start as "SIN TOCAR", which tells an argument the
    // search left alone from one it set to empty.
    struct Resultado {
        bool encontrado = false;
        QString codigo;
        QString descripcion = QStringLiteral("SIN TOCAR");
        QString udBase = QStringLiteral("SIN TOCAR");
        double cantidad = 0;
        Currency importe;
        QString prefijo = QStringLiteral("SIN TOCAR");
        bool porCodigoBarra = false;
    };

    // Runs one read-only search. The code and the barcode flag are copied into the result first,
    // because the search takes both by reference and may change them; the caller's own values stay
    // as they were for comparison.
    Resultado busca(const QString& codigo, bool porCodigoBarra = false, const QString& cuenta = {},
                    const QString& lista = {})
    {
        Resultado r;
        r.codigo = codigo;
        r.porCodigoBarra = porCodigoBarra;
        std::int16_t modo = 0;
        r.encontrado = ModGlobal::BuscaArticulo(*sesion, r.codigo, rs, true, r.porCodigoBarra, r.descripcion, cuenta, r.udBase,
                                                lista, r.cantidad, r.importe, r.prefijo, QString(), modo);
        return r;
    }

    platform::db::Recordset rs;
};

struct Orden {
    const char* nombre;
    QString codigo;
    bool porCodigoBarra;
    QString articulo;   // empty: nothing found
};

// Each row names a code, whether barcodes are to go first, and the article expected. The pairs of
// rows for 5555 and 8888 differ only in the flag and must give different articles.
TEST_F(BuscaArticuloTest, TriesCodeBarcodesAndFurtherBarcodesInTheOrderAsked)
{
    const Orden casos[] = {
        {"codigo", "1001", false, "1001"},
        {"codigo en busqueda por barra", "1001", true, "1001"},
        {"barra principal", "7791234567896", false, "1001"},
        {"barra principal primero", "7791234567896", true, "1001"},
        {"barra de bulto", "17791234567893", false, "1001"},
        {"barra alternativa 1", "7790000000017", true, "1001"},
        {"barra alternativa 3", "7790000000031", false, "1001"},
        {"codigo antes que la barra de otro", "5555", false, "5555"},
        {"barra de otro antes que el codigo", "5555", true, "2001"},
        {"codigo antes que la barra alternativa de otro", "8888", false, "8888"},
        {"barra alternativa de otro antes que el codigo", "8888", true, "2002"},
        {"codigo con apostrofo", "O'HARA", false, "O'HARA"},
        {"codigo desconocido", "9999999", false, ""},
        {"apostrofo desconocido", "X' OR '1'='1", true, ""},
    };
    for (const Orden& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Resultado r = busca(c.codigo, c.porCodigoBarra);
        // A failed search leaves the code as typed and the description untouched, but clears the
        // base unit and leaves the recordset at its end. For the code with apostrophes this also
        // shows that they stay inside the literal: as part of the condition, '1'='1' would match
        // rows.
        if (c.articulo.isEmpty()) {
            EXPECT_FALSE(r.encontrado);
            EXPECT_EQ(r.codigo, c.codigo);
            EXPECT_EQ(r.udBase, QString());
            EXPECT_EQ(r.descripcion, QStringLiteral("SIN TOCAR"));
            EXPECT_TRUE(rs.Eof());
        } else {
            ASSERT_TRUE(r.encontrado);
            // The code comes back in its stored form of width 25, not as typed, whichever of the
            // article's codes led to it.
            EXPECT_EQ(r.codigo, k(c.articulo));
            EXPECT_EQ(rs.Fields(QStringLiteral("IdArticulo")).Value().toText(), k(c.articulo));
            EXPECT_EQ(r.descripcion, rs.Fields(QStringLiteral("Descripcion")).Value().toText());
        }
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

// 17791234567893 is the dispatch-unit barcode of 1001. Its unit 12 takes the place of the
// article's unit 1 in IDUNIDAD, while the 1 is kept in UDBASE and in the base unit handed back.
TEST_F(BuscaArticuloTest, FurtherBarcodeGivesItsUnitAsTheOnlyIdunidadAndTheArticleUnitAsBase)
{
    Resultado r = busca(QStringLiteral("17791234567893"));
    ASSERT_TRUE(r.encontrado);
    // The names are counted regardless of case. If the article's own unit column stayed in the row
    // beside the one of the barcode, a read by name could return either.
    int columnas = 0;
    for (int i = 0; i < rs.FieldCount(); ++i)
        columnas += rs.Fields(i).Name().compare(QLatin1String("IDUNIDAD"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(columnas, 1);
    EXPECT_EQ(rs.Fields(QStringLiteral("IDUNIDAD")).Value().toText(), QStringLiteral("  12"));
    EXPECT_EQ(rs.Fields(QStringLiteral("UDBASE")).Value().toText(), QStringLiteral("   1"));
    EXPECT_EQ(r.udBase, QStringLiteral("   1"));
    // The row holds every other column of the article as the star gives it.
    EXPECT_EQ(rs.Fields(QStringLiteral("CodigoBarra")).Value().toText(), k("7791234567896"));
    EXPECT_EQ(rs.Fields(QStringLiteral("UMCB3")).Value().toText(), QStringLiteral("   6"));

    // CODIGOBARRA3 has its unit in UMCB3, here 6. The next search uses CODIGOBARRA1, for which the
    // fixture sets no unit, and falls back to the article's 1.
    r = busca(QStringLiteral("7790000000031"));
    EXPECT_EQ(rs.Fields(QStringLiteral("IDUNIDAD")).Value().toText(), QStringLiteral("   6"));
    // A further barcode without a unit of its own stands for the article's unit.
    r = busca(QStringLiteral("7790000000017"));
    EXPECT_EQ(rs.Fields(QStringLiteral("IDUNIDAD")).Value().toText(), QStringLiteral("   1"));
}

TEST_F(BuscaArticuloTest, ReadWriteModeOpensEveryStatementAsTheLayerOpensADynamicOptimisticOne)
{
    // What the layer makes of a dynamic, optimistic request on this connection.
    platform::db::Recordset simple;
    // In ADO terms 2 is a dynamic cursor and 3 an optimistic lock. A layer or provider may open
    // another cursor than the one asked for, so the expected type is measured on a plain statement
    // instead of written as a constant.
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS"), simple, nullptr, 2, 3, -1, true);
    const int cursor = simple.CursorType();
    gDB().CierraRecordset(simple);
    // The three codes find article 1001 by its code, its main barcode and a further barcode, so
    // the cursor is checked for each of these ways.
    for (const QString& c : {QStringLiteral("1001"), QStringLiteral("7791234567896"), QStringLiteral("17791234567893")}) {
        SCOPED_TRACE(c.toStdString());
        QString codigo = c;
        bool porCodigoBarra = false;
        QString desc, udBase, prefijo;
        double cantidad = 0;
        Currency importe;
        std::int16_t modo = 0;
        ASSERT_TRUE(ModGlobal::BuscaArticulo(*sesion, codigo, rs, false, porCodigoBarra, desc, {}, udBase, {}, cantidad, importe,
                                             prefijo, {}, modo));
        EXPECT_EQ(codigo, k("1001"));
        EXPECT_EQ(rs.CursorType(), cursor);
        EXPECT_EQ(rs.LockType(), platform::db::ado::adLockOptimistic);
    }
}

// Supplier codes need the account of the supplier, here 2.1.01, and the price list needs its
// number too: "2" as typed has to match the stored '   2'.
TEST_F(BuscaArticuloTest, SupplierCodesThroughThePriceListTheArticleAndAsTyped)
{
    Resultado r = busca(QStringLiteral("4444"), false, QStringLiteral("2.1.01"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, k("3001"));
    EXPECT_EQ(r.udBase, QStringLiteral("   3"));

    // Without the supplier's account the supplier code is not tried.
    EXPECT_FALSE(busca(QStringLiteral("4444")).encontrado);

    // The purchase price list names the article; the base unit comes from the article.
    r = busca(QStringLiteral("9876"), false, QStringLiteral("2.1.01"), QStringLiteral("2"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, k("3003"));
    EXPECT_EQ(r.udBase, QStringLiteral("   4"));
    EXPECT_EQ(r.descripcion, QStringLiteral("TUERCA"));

    // A code with a dot, held as typed, is found by its trimmed text.
    r = busca(QStringLiteral(" 12.5"), false, QStringLiteral("2.1.01"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, k("3002"));

    // With account and list given the supplier searches are tried as well, and the unknown code
    // still comes back as typed, without padding.
    r = busca(QStringLiteral("7777"), false, QStringLiteral("2.1.01"), QStringLiteral("2"));
    EXPECT_FALSE(r.encontrado);
    EXPECT_EQ(r.codigo, QStringLiteral("7777"));
}

// Text before the asterisk is the quantity and the rest is the code: 3*7791234567896 searches the
// barcode and gives 3. The quantity may have decimals with a point, as 2.5 shows.
TEST_F(BuscaArticuloTest, QuantityBeforeAnAsterisk)
{
    Resultado r = busca(QStringLiteral("3*7791234567896"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_DOUBLE_EQ(r.cantidad, 3);
    EXPECT_EQ(r.codigo, k("1001"));

    r = busca(QStringLiteral("2.5*1001"));
    EXPECT_TRUE(r.encontrado);
    EXPECT_DOUBLE_EQ(r.cantidad, 2.5);

    // A zero or missing quantity keeps the asterisk in the code.
    for (const QString& c : {QStringLiteral("*123"), QStringLiteral("0*123")}) {
        r = busca(c);
        EXPECT_FALSE(r.encontrado);
        EXPECT_EQ(r.codigo, c);
        EXPECT_DOUBLE_EQ(r.cantidad, 0);
    }

    // Two characters are not split.
    Resultado corto;
    // The quantity starts at 9 because busca starts it at 0, where a value left alone and one
    // reset to zero would look the same. This is why the search is called directly here.
    corto.cantidad = 9;
    corto.codigo = QStringLiteral("3*");
    std::int16_t modo = 0;
    EXPECT_FALSE(ModGlobal::BuscaArticulo(*sesion, corto.codigo, rs, true, corto.porCodigoBarra, corto.descripcion, {},
                                          corto.udBase, {}, corto.cantidad, corto.importe, corto.prefijo, {}, modo));
    EXPECT_EQ(corto.codigo, QStringLiteral("3*"));
    EXPECT_DOUBLE_EQ(corto.cantidad, 9);
}

// For 12* the quantity is split off and an empty code remains. Article 4001 has a blank barcode,
// so comparing that empty code with the barcodes would find it.
TEST_F(BuscaArticuloTest, QuantityWithoutACodeFindsNothingNotTheArticleWithABlankBarcode)
{
    const Resultado r = busca(QStringLiteral("12*"));
    EXPECT_FALSE(r.encontrado);
    EXPECT_DOUBLE_EQ(r.cantidad, 12);
    EXPECT_EQ(r.codigo, QString());
    EXPECT_EQ(r.udBase, QString());
    // The recordset must be open before Eof is asked: a caller gets an empty result here, not a
    // closed recordset.
    ASSERT_EQ(rs.State(), platform::db::ado::adStateOpen);
    EXPECT_TRUE(rs.Eof());
}

// Blank text returns before any argument is written, so even the base unit and the flag keep their
// values. For other text the flag is switched off below four characters: 555 loses it and 5555
// keeps it.
TEST_F(BuscaArticuloTest, BlankTextReturnsAtOnceAndShortCodesAreNeverSearchedBarcodeFirst)
{
    Resultado r = busca(QStringLiteral("   "), true);
    EXPECT_FALSE(r.encontrado);
    EXPECT_EQ(r.udBase, QStringLiteral("SIN TOCAR"));
    EXPECT_TRUE(r.porCodigoBarra);

    r = busca(QStringLiteral("555"), true);
    EXPECT_FALSE(r.porCodigoBarra);
    r = busca(QStringLiteral("5555"), true);
    EXPECT_TRUE(r.porCodigoBarra);
}

// Without the setting 12A1001 is searched whole and not found. With it the text splits at the A
// into prefix 12 and code 1001. A small a serves too, and with nothing before it the prefix is set
// to empty.
TEST_F(BuscaArticuloTest, LotPrefixBeforeTheLetterAOnlyWithAutomaticLots)
{
    Resultado r = busca(QStringLiteral("12A1001"));
    EXPECT_FALSE(r.encontrado);
    EXPECT_EQ(r.prefijo, QStringLiteral("SIN TOCAR"));

    sesion->configuracion().gAsignacionAutomaticaDeLoteINGOP = true;
    r = busca(QStringLiteral("12A1001"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.prefijo, QStringLiteral("12"));
    EXPECT_EQ(r.codigo, k("1001"));

    r = busca(QStringLiteral("a1001"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.prefijo, QString());

    // X1A2 has a letter before the A and 12AB has one after it. Neither is split, so the prefix
    // stays untouched and the code is returned whole.
    for (const QString& c : {QStringLiteral("X1A2"), QStringLiteral("12AB")}) {
        r = busca(c);
        EXPECT_FALSE(r.encontrado);
        EXPECT_EQ(r.codigo, c);
        EXPECT_EQ(r.prefijo, QStringLiteral("SIN TOCAR"));
    }
}

// Adds the scale label settings to the shop. They are stored as settings and then loaded into the
// session, and the search works with the loaded copy, so the load has to follow the two writes.
class BuscaArticuloEtiquetas : public BuscaArticuloTest {
protected:
    void formato(const QString& tipo, const QString& decimales)
    {
        configura(QStringLiteral("TIPOEAN"), tipo);
        configura(QStringLiteral("DECIMALESEAN"), decimales);
        ModGlobal::CargaEtiquetasBalanza(*sesion);
    }
};

// With the layout CCCCCTTTTTT the label 2012340012504 reads as the leading 2, article 01234, total
// 001250 and check digit 4. Two decimals turn the total into 12.50. A label with an amount counts
// as one piece, so the typed 3 gives way to 1.
TEST_F(BuscaArticuloEtiquetas, LabelGivesItsArticleWithTheLabelQuantityAndAmount)
{
    formato(QStringLiteral("CCCCCTTTTTT"), QStringLiteral("2"));
    Resultado r = busca(QStringLiteral("3*2012340012504"), true);
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, k("01234"));
    EXPECT_EQ(r.udBase, QStringLiteral("  KG"));
    EXPECT_DOUBLE_EQ(r.cantidad, 1);
    EXPECT_EQ(r.importe, Currency::fromDouble(12.50));

    // A return: the sign on the quantity, the amount as printed.
    r = busca(QStringLiteral("-2012340012504"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_DOUBLE_EQ(r.cantidad, -1);
    EXPECT_EQ(r.importe, Currency::fromDouble(12.50));
}

// Here the layout starts with its own 0 and is written in small letters: 012345015007 is 0,
// article 12345, weight 01500 and check digit 7. Three decimals make the weight 1.5, which
// replaces the typed 5, and the amount stays zero.
TEST_F(BuscaArticuloEtiquetas, WeightLabelReplacesTheTypedQuantity)
{
    formato(QStringLiteral("0cccccppppp"), QStringLiteral("3"));
    articulo(QStringLiteral("12345"), QStringLiteral("JAMON"), {});
    const Resultado r = busca(QStringLiteral("5*012345015007"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, k("12345"));
    EXPECT_DOUBLE_EQ(r.cantidad, 1.5);
    EXPECT_EQ(r.importe, Currency());
}

// 2000001000007 would also pass as a label, for article 00000 with a total of 1000.00. The whole
// code is searched first, so 6001 is found and neither quantity nor amount is taken from the
// digits.
TEST_F(BuscaArticuloEtiquetas, ArticleCarryingTheLabelCodeAsItsBarcodeIsFoundFirst)
{
    formato(QStringLiteral("CCCCCTTTTTT"), QStringLiteral("2"));
    const Resultado r = busca(QStringLiteral("2000001000007"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, k("6001"));
    EXPECT_DOUBLE_EQ(r.cantidad, 0);
    EXPECT_EQ(r.importe, Currency());
}

// The digits before the last require a check digit of 4, so codes ending in 5 and 6 are not
// labels. The first is found as the plain barcode of 7001; the second belongs to nothing and comes
// back as typed, although article 01234 exists.
TEST_F(BuscaArticuloEtiquetas, WrongCheckDigitIsNoLabelAndTheWholeCodeIsSearched)
{
    formato(QStringLiteral("CCCCCTTTTTT"), QStringLiteral("2"));
    articulo(QStringLiteral("7001"), QStringLiteral("CODIGO QUE PARECE ETIQUETA"), {{"CodigoBarra", k("2012340012505")}});
    Resultado r = busca(QStringLiteral("2012340012505"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, k("7001"));
    EXPECT_DOUBLE_EQ(r.cantidad, 0);

    r = busca(QStringLiteral("2012340012506"));
    EXPECT_FALSE(r.encontrado);
    EXPECT_EQ(r.codigo, QStringLiteral("2012340012506"));
}

// With both settings blank the decimals fall back to 2, but without a layout nothing is read from
// the label. The minus is dropped so that the barcode matches, and the quantity stays 0 instead of
// turning into -1.
TEST_F(BuscaArticuloEtiquetas, WithoutLayoutTheMinusGoesAndTheWholeLabelIsSearched)
{
    formato(QString(), QString());
    EXPECT_EQ(ModGlobal::AjustesEtiquetas(*sesion).gDecimalesEAN, QStringLiteral("2"));
    articulo(QStringLiteral("7002"), QStringLiteral("ETIQUETA COMO CODIGO"), {{"CodigoBarra", k("2012340012504")}});
    const Resultado r = busca(QStringLiteral("-2012340012504"));
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.codigo, k("7002"));
    EXPECT_DOUBLE_EQ(r.cantidad, 0);
    EXPECT_EQ(r.importe, Currency());
}

TEST_F(BuscaArticuloEtiquetas, DecimalsOutsideZeroToFourAreRefusedOnceAndLabelsAreNotRead)
{
    // The message is raised while formato loads the settings, so it has to be expected before that
    // call.
    dialogos().expectMsgBox(contains(QStringLiteral("DECIMALESEAN")), mr::OK, QStringLiteral("Aviso al Operador"));
    formato(QStringLiteral("CCCCCTTTTTT"), QStringLiteral("2.5"));
    dialogos().verify();
    // The session load reads the same setting again without a second message.
    ModGlobal::CargaConfiguracion(*sesion);
    EXPECT_EQ(ModGlobal::AjustesEtiquetas(*sesion).gDecimalesEAN, QStringLiteral("2.5"));

    // The refused text stays in the settings, so each search meets it again. It must then skip the
    // label reading without a message: the count below still holds only the one from the load.
    for (int i = 0; i < 2; ++i) {
        const Resultado r = busca(QStringLiteral("2012340012504"));
        EXPECT_FALSE(r.encontrado);
        EXPECT_EQ(r.codigo, QStringLiteral("2012340012504"));
        EXPECT_EQ(r.importe, Currency());
    }
    EXPECT_EQ(dialogos().shown().size(), 1u);
}

// The first layout is loaded and then both rows are changed, so values kept from the earlier load
// would show. Only the session load runs after the change, and the blanks around the 3 are
// trimmed.
TEST_F(BuscaArticuloEtiquetas, EverySessionLoadReadsTheSettingsAgain)
{
    formato(QStringLiteral("CCCCCTTTTTT"), QStringLiteral("2"));
    configura(QStringLiteral("TIPOEAN"), QStringLiteral("0CCCCCPPPPP"));
    configura(QStringLiteral("DECIMALESEAN"), QStringLiteral(" 3 "));
    ModGlobal::CargaConfiguracion(*sesion);
    const EtiquetasBalanza& e = ModGlobal::AjustesEtiquetas(*sesion);
    EXPECT_EQ(e.gTipoEAN, QStringLiteral("0CCCCCPPPPP"));
    EXPECT_EQ(e.gDecimalesEAN, QStringLiteral("3"));
}

} // namespace
