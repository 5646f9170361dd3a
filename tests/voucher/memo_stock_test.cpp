// A voucher whose lines repeat articles reads each article's master row and
// component list once while its stock batch is composed, and composes the same
// batch, messages and omitted-component list as reading them line by line.

#include "stock_fixture.h"

#include "common/formatos.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"
#include "platform/corvprint2/progreso.h"
#include "platform/db/sqlite_functions.h"
#include "support/test_database.h"
#include "voucher/actualiza_stock_estado.h"

#include <QDir>
#include <functional>
#include <sqlite3.h>

namespace {

using namespace stocktest;

class MemoStock : public StockFixture {
protected:
    MemoStock()
    {
        // Rows whose cost comes from the master, and a master row found only by its trimmed code.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET CuentaProveedor = NULL WHERE IdArticulo = 'C2'"));
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET IdArticulo = ' A2 ' WHERE IdArticulo = 'A2'"));
        ServiciosStockComprobante sv = ServiciosStockPorDefecto(clase());
        const auto insumos = sv.Insumos;
        sv.Insumos = [this, insumos](const QString& articulo, std::vector<RegistroInsumo>& lista) {
            ++lecturasInsumos[articulo];
            return insumos(articulo, lista);
        };
        clase().setServiciosStock(sv);
    }
    ~MemoStock() override { stockvoucher::EscritorStock::sinMemoria = false; }

    // The voucher's lines, laid out afresh (the writer normalizes some cells of the grid).
    void lineas(const QStringList& codigos)
    {
        grilla.setRows(1);
        for (const QString& c : codigos)
            linea(c, QStringLiteral("2"), {{col::Costo, QStringLiteral("0")}});
    }

    QString compone(const QStringList& codigos, bool memoria, const std::function<void(Llamada&)>& prepara)
    {
        lineas(codigos);
        lecturasInsumos.clear();
        stockvoucher::EscritorStock::sinMemoria = !memoria;
        Llamada l;
        prepara(l);
        actualiza(l);
        stockvoucher::EscritorStock::sinMemoria = false;
        EXPECT_FALSE(l.HayError);
        return l.SqlTemp;
    }

    QMap<QString, int> lecturasInsumos;
};

TEST_F(MemoStock, RepeatedArticlesComposeTheSameBatchAsReadingEveryLine)
{
    const QStringList codigos = {QStringLiteral("A1"), QStringLiteral("KIT"), QStringLiteral("A2"),
                                 QStringLiteral("KIT"), QStringLiteral("A1"), QStringLiteral("PROD"),
                                 QStringLiteral("A2"), QStringLiteral("KIT"), QStringLiteral("PROD")};
    struct Caso {
        const char* nombre;
        std::function<void(Llamada&)> prepara;
    };
    const Caso casos[] = {
        {"sale, account from each article", [](Llamada& l) { l.Cuenta = QStringLiteral("PorDefault"); }},
        {"sale, fixed account", [](Llamada&) {}},
        {"transfer", [](Llamada& l) {
             l.TC = QStringLiteral("TR");
             l.EsTransferencia = true;
             l.IdDepositoDestino = QStringLiteral("2");
             l.Cuenta = QStringLiteral("PorDefault");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString linea = compone(codigos, false, c.prepara);
        const QMap<QString, int> porLinea = lecturasInsumos;
        const QString memo = compone(codigos, true, c.prepara);
        EXPECT_EQ(memo, linea);
        // The costs, accounts and descriptions came from the master, not from blanks.
        EXPECT_TRUE(memo.contains(QStringLiteral("'Componente O''Brien'")));
        EXPECT_TRUE(memo.contains(QStringLiteral("'PROV-1'")) || memo.contains(QStringLiteral("'C001'")));
        // One read per article, however many lines name it.
        EXPECT_LE(lecturasInsumos.value(QStringLiteral("PROD")), 1);
        EXPECT_EQ(lecturasInsumos.value(QStringLiteral("KIT")), 1);
        EXPECT_EQ(lecturasInsumos.value(QStringLiteral("A1")), 1);
        EXPECT_GT(porLinea.value(QStringLiteral("KIT")), 1);
    }

    // The batch runs whole.
    lineas(codigos);
    Llamada l;
    l.Cuenta = QStringLiteral("PorDefault");
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    QString error;
    ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT IdArticulo, Costo, CuentaProveedor FROM V_MV_STOCK WHERE TC = 'FC' "
                                   "ORDER BY Secuencia"))
                  .mid(0, 3),
              QStringList({QStringLiteral("A1|10|PROV-1"), QStringLiteral("KIT|20|PROV-1"),
                           QStringLiteral("A2|5|PROV-1")}));
}

TEST_F(MemoStock, EachVoucherReadsTheMasterAsItStandsThen)
{
    const auto guarda = [&](const QString& sucNroLetra) {
        lineas({QStringLiteral("A1"), QStringLiteral("A1")});
        Llamada l;
        l.SucNroLetra = sucNroLetra;
        actualiza(l);
        ASSERT_FALSE(l.HayError);
        QString error;
        ASSERT_TRUE(corre(l.SqlTemp, &error)) << error.toStdString();
    };
    const auto costos = [&](const QString& sucNroLetra) {
        return filas(QStringLiteral("SELECT Costo FROM V_MV_STOCK WHERE TC = 'FC' AND IdComprobante = '") + sucNroLetra
                     + QStringLiteral("' ORDER BY Secuencia"));
    };
    ASSERT_NO_FATAL_FAILURE(guarda(QStringLiteral("000100000015B")));
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Costo = 12 WHERE IdArticulo = 'A1'"));
    ASSERT_NO_FATAL_FAILURE(guarda(QStringLiteral("000100000016B")));
    const QStringList antes = costos(QStringLiteral("000100000015B"));
    const QStringList despues = costos(QStringLiteral("000100000016B"));
    ASSERT_EQ(antes.size(), 2);
    EXPECT_EQ(antes[0], antes[1]);
    EXPECT_EQ(despues[0], despues[1]);
    EXPECT_NE(antes, despues);
    EXPECT_EQ(despues[0].toDouble(), 12.0);
}

// The masters of a voucher's articles come from one read; what it answers for each code
// must be what that code's own read answers, whatever the letter case of the stored code,
// for a code with no master and for codes that read one by one.
TEST_F(MemoStock, OneReadOfTheMastersAnswersAsEachArticlesOwnRead)
{
    // The database's own component service: its lists come from one read too.
    clase().setServiciosStock(ServiciosStockPorDefecto(clase()));
    insumo(QStringLiteral("A1"), QStringLiteral("C2"), QStringLiteral("   1"), 3);
    insumo(QStringLiteral("A1"), QStringLiteral("C1"), QStringLiteral("   1"), 4);
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET IdArticulo = 'kit' WHERE IdArticulo = 'KIT'"));
    ejecuta(QStringLiteral("UPDATE V_MA_INSUMOS SET IdArticulo = 'kit' WHERE IdArticulo = 'KIT'"));
    const QStringList casos[] = {
        {QStringLiteral("KIT"), QStringLiteral("A1"), QStringLiteral("NOEXISTE"), QStringLiteral("PROD")},
        {QStringLiteral("kit"), QStringLiteral("PROD"), QStringLiteral("KIT"), QStringLiteral("prod")},
        {QStringLiteral("A1"), QStringLiteral("O'X"), QStringLiteral("KIT"), QStringLiteral("PROD")},
    };
    const auto cuenta = [](Llamada& l) { l.Cuenta = QStringLiteral("PorDefault"); };
    for (const QStringList& codigos : casos) {
        SCOPED_TRACE(codigos.join(u' ').toStdString());
        const QString linea = compone(codigos, false, cuenta);
        EXPECT_EQ(compone(codigos, true, cuenta), linea);
    }
}

// The masters and component lists a voucher read are not the next voucher's: a change in
// between is seen.
TEST_F(MemoStock, TheNextVoucherReadsTheMastersAndComponentsAgain)
{
    clase().setServiciosStock(ServiciosStockPorDefecto(clase()));
    const QStringList codigos = {QStringLiteral("KIT"), QStringLiteral("A1")};
    const auto filas = [](const QString& lote) { return lote.count(QStringLiteral("INSERT INTO V_MV_STOCK")); };
    const QString antes = compone(codigos, true, [](Llamada&) {});
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET procedencia = 'PRODUCCION' WHERE IdArticulo = 'KIT'"));
    insumo(QStringLiteral("A1"), QStringLiteral("C1"), QStringLiteral("   1"), 3);
    const QString despues = compone(codigos, true, [](Llamada&) {});
    // The two lines' rows; before, the kit's two components; after, only the new one of A1.
    EXPECT_EQ(filas(antes), 4);
    EXPECT_EQ(filas(despues), 3);
}

// The one read of the masters names the fields it keeps: a master without one of them
// fails that read, each article is read on its own, and the missing field is asked of
// DatosTabla, which reports it; the batch and the reports are those of reading every line.
TEST_F(MemoStock, AMasterWithoutAFieldAnswersAsReadingEveryLine)
{
    // Past the dialect, which does not drop columns.
    const QString error = pdv::test::sqliteDirecto(db.file(), QStringLiteral("ALTER TABLE V_MA_ARTICULOS DROP COLUMN Procedencia"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QStringList codigos = {QStringLiteral("A1"), QStringLiteral("KIT"), QStringLiteral("A1")};
    const auto compara = [&](bool memoria) {
        // One report a line: the discharge asks each line's article where it comes from.
        for (int i = 0; i < codigos.size(); ++i)
            dialogos().expectMsgBox(TextMatcher::any(), mr::Ignore, QStringLiteral("Aviso al Operador"));
        dialogos().clearShown();
        const QString lote = compone(codigos, memoria, [](Llamada&) {});
        EXPECT_TRUE(dialogos().allConsumed());
        dialogos().verify();
        return lote;
    };
    const QString linea = compara(false);
    EXPECT_EQ(compara(true), linea);
    EXPECT_TRUE(linea.contains(QStringLiteral("'Componente O''Brien'")));
}

// A code's key form written in place is the literal of the key form the writer makes.
TEST(ClaveEn, IsTheLiteralOfTheKeyForm)
{
    const CorvPrint2::Utiles u;
    const QString textos[] = {QString(),          QStringLiteral("   "),   QStringLiteral("1"),
                              QStringLiteral(" 12 "), QStringLiteral("1234"), QStringLiteral("12345"),
                              QStringLiteral("\t7\n"), QStringLiteral("0012"), QStringLiteral("A1"),
                              QStringLiteral(" a b "), QStringLiteral("O'Brien"), QStringLiteral("12A"),
                              QStringLiteral("-1"),   QStringLiteral("1.5"),  QStringLiteral("\u0663\u0664"),
                              QStringLiteral("\uff11\uff12"), QStringLiteral("\u00a012\u00a0")};
    for (const int ancho : {4, 25})
        for (const QString& t : textos) {
            SCOPED_TRACE(t.toStdString() + " " + std::to_string(ancho));
            QString s = QStringLiteral("x");
            stockvoucher::claveEn(s, t, ancho);
            EXPECT_EQ(s, QStringLiteral("x") + stockvoucher::literal(u.FormatoCodigo(t.trimmed(), ancho)));
        }
}

TEST_F(MemoStock, RowsWrittenAsTheyGoReadTheMasterForEveryLine)
{
    lineas({QStringLiteral("KIT"), QStringLiteral("KIT")});
    Llamada l;
    l.GeneraSentenciaSQL = false;
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    EXPECT_EQ(lecturasInsumos.value(QStringLiteral("KIT")), 2);
}

TEST_F(MemoStock, ComponentMissingFromTheMasterIsToldForEveryLineThatNeedsIt)
{
    insumo(QStringLiteral("KIT"), QStringLiteral("FANTASMA"), QStringLiteral("   1"), 1);
    lineas({QStringLiteral("KIT"), QStringLiteral("A1"), QStringLiteral("KIT")});
    dialogos().expectMsgBox(contains(QStringLiteral("maestro de artículos:\r\nFANTASMA (de KIT)\r\nFANTASMA (de KIT)")),
                            mr::OK);
    Llamada l;
    actualiza(l);
    ASSERT_FALSE(l.HayError);
    EXPECT_EQ(l.SqlTemp.count(QStringLiteral("FANTASMA")), 0);
    EXPECT_EQ(lecturasInsumos.value(QStringLiteral("KIT")), 1);
}

// The key form, the flag and the number the writer reads from a cell are those of the general
// routines it stands for, for every kind of text a cell may hold: codes of digits in and
// beyond their width, codes with blanks or tabs around, words of no in any letter case,
// and letters outside ASCII, some of which become ASCII ones in upper case.
TEST_F(MemoStock, KeyFormsAndFlagsOfCellsAreThoseOfTheGeneralRoutines)
{
    stockvoucher::EscritorStock w(clase(), grilla, *sesion);
    const CorvPrint2::Utiles u;
    const QString textos[] = {QString(),
                              QStringLiteral(""),
                              QStringLiteral("   "),
                              QStringLiteral("7"),
                              QStringLiteral(" 12 "),
                              QStringLiteral("1234"),
                              QStringLiteral("12345"),
                              QStringLiteral("0012"),
                              QStringLiteral("\t7\n"),
                              QStringLiteral("A1"),
                              QStringLiteral(" a b "),
                              QStringLiteral("12A"),
                              QStringLiteral("-1"),
                              QStringLiteral("0"),
                              QStringLiteral(" 0 "),
                              QStringLiteral("no"),
                              QStringLiteral(" No "),
                              QStringLiteral("n"),
                              QStringLiteral("FALSO"),
                              QStringLiteral("false\t"),
                              QStringLiteral("NOT"),
                              QStringLiteral("SI"),
                              QStringLiteral("\u00a0no\u00a0"),
                              QStringLiteral("\u0131"),          // dotless i: I in upper case
                              QStringLiteral("fal\u017fe"),      // long s: S in upper case
                              QStringLiteral("\u00f1o"),
                              QStringLiteral("\u0663\u0664"),
                              QStringLiteral("\uff11\uff12"),
                              // codes as the grid keeps them: in their key form for a width, or nearly
                              QStringLiteral("   7"),
                              QStringLiteral("  12"),
                              QStringLiteral("\t  7"),
                              QStringLiteral(" 1 2"),
                              QStringLiteral("  7 "),
                              QString(22, u' ') + QStringLiteral("101"),
                              QString(21, u' ') + QStringLiteral("1012"),
                              QString(21, u' ') + QStringLiteral("\u00a0101"),
                              QString(23, u' ') + QStringLiteral("A1")};
    for (const QString& t : textos) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(w.bandera(t), ModGlobal::ValorLogico(t.trimmed(), platform::Variant(true)));
        EXPECT_EQ(w.doble(t), platform::number::parseDouble(t.trimmed()).value_or(0.0));
        for (const int ancho : {0, 2, 4, 25}) {
            SCOPED_TRACE(ancho);
            const QString esperada = u.FormatoCodigo(t.trimmed(), ancho);
            const QString clave = w.clave(t, ancho);
            EXPECT_EQ(clave, esperada);
            EXPECT_EQ(clave.isNull(), esperada.isNull());
        }
    }
}

} // namespace
