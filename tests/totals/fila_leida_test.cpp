// The price step may take the article row its caller has just read (the article-code
// rule hands over the article it found) instead of reading it again: only when it is
// the row its own look-up would find, and for one call only.
#include "sesion_totales.h"

#include "db/db_dll.h"
#include "platform/db/recordset.h"

namespace totalestest {
namespace {

class FilaLeida : public SesionTotales {
protected:
    FilaLeida()
    {
        for (const char* codigo : {"ART1", "ART2"})
            ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, PRECIO1, Moneda, IdUnidad) "
                                   "VALUES ('%1', 'x', 100, '   1', 'UN')")
                        .arg(QString::fromLatin1(codigo)));
        ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, CONIVA, PRECIO1) VALUES "
                               "('   1', 'ART1', 'V', 0, 50)"));
        t = nuevo();
    }

    // The row as a caller read it, before the stored price changes to 999: 100 shows
    // the handed row was used, 999 that the step read its own (50: the list's).
    void lee(platform::db::Recordset& rs, const QString& sql)
    {
        gDB().AbrirRecordset(QString(sql), rs);
        ASSERT_FALSE(rs.Eof()) << sql.toStdString();
    }

    QString precio(const QString& lista, const QString& codigo)
    {
        std::int16_t clase = 1;
        bool tieneIva = false;
        Currency conIva, precioLista;
        QString fecha = QStringLiteral("21/12/2026"), codArtPro;
        bool encontrado = false;
        const Currency p = t->ImporteLista(lista, clase, codigo, tieneIva, conIva, QStringLiteral("V"), 21, fecha, 0,
                                           QStringLiteral("1"), codArtPro, precioLista, false, nullptr, true, 0,
                                           &encontrado);
        return encontrado ? p.toString() : QStringLiteral("not found");
    }

    std::unique_ptr<clsTotales> t;
};

TEST_F(FilaLeida, TheArticleRowHandedOverIsTakenOnlyForThatArticleAndOnlyOnce)
{
    platform::db::Recordset art1, art2;
    lee(art1, QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = 'ART1'"));
    lee(art2, QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = 'ART2'"));
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 999"));

    t->UsaFilaLeida(&art1);
    EXPECT_EQ(precio(QString(), QStringLiteral("ART1")), QStringLiteral("100"));
    // Forgotten after that call.
    EXPECT_EQ(precio(QString(), QStringLiteral("ART1")), QStringLiteral("999"));
    // Another article's row is not this article's price.
    t->UsaFilaLeida(&art2);
    EXPECT_EQ(precio(QString(), QStringLiteral("ART1")), QStringLiteral("999"));
    // A master row does not stand for a list row, nor a list row for the master row.
    t->UsaFilaLeida(&art1);
    EXPECT_EQ(precio(QStringLiteral("1"), QStringLiteral("ART1")), QStringLiteral("50"));
    platform::db::Recordset deLista;
    lee(deLista, QStringLiteral("SELECT * FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = 'ART1'"));
    t->UsaFilaLeida(&deLista);
    EXPECT_EQ(precio(QString(), QStringLiteral("ART1")), QStringLiteral("999"));
}

} // namespace
} // namespace totalestest
