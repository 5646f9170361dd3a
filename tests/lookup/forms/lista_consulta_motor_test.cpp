// What the lookup windows compute without a window: the F5 narrowing, the
// stock level, the quantity cells, the thumbnail path, the width file, the
// file copy, the tree's hierarchy and the progress object.

#include "lookup/arbol_consulta.h"
#include "lookup/archivos_copia.h"
#include "lookup/lista_consulta.h"
#include "lookup/lista_consulta_anchos.h"
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/widgets/ventana_progreso.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace lc = lista_consulta;
using platform::Variant;

namespace {

// The whole returned statement is compared, so spacing counts too: the statement's own blank stays
// and the condition brings another, which gives the two spaces before "where".
TEST(BusquedaF5, AddsTheConditionBeforeTheTailAsTheListBuildsIt)
{
    struct Caso {
        const char* sql;
        const char* campo;
        const char* texto;
        bool like;
        const char* esperada;
    };
    // With like true, "caja roja" has its blank turned into % and gains one at both ends:
    // '%caja%roja%'. With like false blanks stay, * becomes % and one more % closes the pattern.
    // That is why "50% x*" ends in two: the typed % is bracketed as [%], then come the star's and
    // the closing one.
    const Caso casos[] = {
        {"SELECT Codigo, Descripcion FROM V_TA_RUBROS ORDER BY Descripcion ", "Descripcion", "caja roja", true,
         "SELECT Codigo, Descripcion FROM V_TA_RUBROS  where Descripcion like '%caja%roja%' ORDER BY Descripcion "},
        {"SELECT Codigo, Descripcion FROM V_TA_RUBROS ORDER BY Descripcion ", "Descripcion", "caj*ro", false,
         "SELECT Codigo, Descripcion FROM V_TA_RUBROS  where Descripcion like 'caj%ro%' ORDER BY Descripcion "},
        // "where" only inside a sub-query still gives " and ".
        {"SELECT a FROM T WHERE x IN (SELECT y FROM U where z = 1) ", "a", "b", false,
         "SELECT a FROM T WHERE x IN (SELECT y FROM U where z = 1)  and a like 'b%' "},
        {"SELECT v_ma_articulos.Descripcion FROM V_MA_ARTICULOS ORDER BY 1 ", "Descripcion", "x", false,
         "SELECT v_ma_articulos.Descripcion FROM V_MA_ARTICULOS  where v_ma_articulos.Descripcion like 'x%' ORDER BY 1 "},
        // A GROUP BY before the ORDER BY goes into the tail with it.
        {"SELECT a, COUNT(*) FROM T GROUP BY a ORDER BY a ", "a", "q", false,
         "SELECT a, COUNT(*) FROM T  where a like 'q%' GROUP BY a ORDER BY a "},
        // What is typed cannot end the literal, and pattern characters match themselves.
        {"SELECT a FROM T ", "a", "d'an%_[", true, "SELECT a FROM T  where a like '%d''an[%][_][[]%' "},
        {"SELECT a FROM T ", "a", "50% x*", false, "SELECT a FROM T  where a like '50[%] x%%' "},
    };
    for (const Caso& c : casos) {
        const auto r = lc::NarrowF5(QString::fromUtf8(c.sql), QString::fromUtf8(c.sql), QString::fromUtf8(c.campo),
                                    QString::fromUtf8(c.texto), c.like);
        EXPECT_EQ(r.sql, QString::fromUtf8(c.esperada)) << c.texto;
    }
    // The text handed back for the box has its star already turned into %, but lacks the closing %
    // of the statement's pattern: caj%ro here against 'caj%ro%' above.
    EXPECT_EQ(lc::NarrowF5(QStringLiteral("SELECT a FROM T "), {}, QStringLiteral("a"), QStringLiteral("caj*ro"), false)
                  .textoCaja,
              QStringLiteral("caj%ro"));
}

TEST(BusquedaF5, TheTreeSearchesByDescriptionAndAccumulatesConditions)
{
    const QString primera =
        lc::NarrowF5Arbol(QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo"), QStringLiteral("pan"));
    EXPECT_EQ(primera, QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto  where Descripcion like '%pan%' ORDER BY Codigo"));
    // The narrowed statement goes back in as the next input. It has a "where" by now, so the
    // second condition joins with "and" after the first, still ahead of the ORDER BY, and both
    // must hold.
    EXPECT_EQ(lc::NarrowF5Arbol(primera, QStringLiteral("x")),
              QStringLiteral("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto  where Descripcion like '%pan%'  and Descripcion "
                             "like '%x%' ORDER BY Codigo"));
}

TEST(ListaConsultaTextos, TableLevelQuantitiesAndThumbnails)
{
    // The table is the word after FROM, kept in its own case and cut before the hint; a statement
    // with no FROM gives an empty name.
    EXPECT_EQ(lc::TablaDeSentencia(QStringLiteral("SELECT TOP 1000 a,b FROM VT_MA_ARTICULOS  with(nolock) ")),
              QStringLiteral("VT_MA_ARTICULOS"));
    EXPECT_EQ(lc::TablaDeSentencia(QStringLiteral("select x")), QString());

    // Equality wins over the zero: (0, 0) gives 4 like (10, 10), not 1 like (0, 5). With a first
    // number of 10, a smaller second gives 3 and a larger one 2.
    const auto nivel = [](int p, int s) { return lc::NivelStock(Variant(p), Variant(s)); };
    EXPECT_EQ(nivel(0, 5), 1);
    EXPECT_EQ(nivel(10, 5), 3);
    EXPECT_EQ(nivel(10, 10), 4);
    EXPECT_EQ(nivel(10, 11), 2);
    EXPECT_EQ(nivel(0, 0), 4);
    EXPECT_FALSE(lc::NivelStock(Variant::null(), Variant(3)));

    // The current profile is shared by the whole program, so the test sets the one it needs: the
    // decimal comma in the quantities below comes from it.
    platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
    EXPECT_EQ(lc::CantidadIngresada(QStringLiteral("3")), QStringLiteral("3,00"));
    // Empty or unreadable input falls back to the text 0.00, with a point even while the profile
    // writes commas.
    EXPECT_EQ(lc::CantidadIngresada(QString()), QStringLiteral("0.00"));
    EXPECT_EQ(lc::CantidadIngresada(QStringLiteral("abc")), QStringLiteral("0.00"));
    // One step adds 1 and writes the number again with a single decimal, so "3,00" comes back as
    // "4,0", and the fraction of "2,5" survives.
    EXPECT_EQ(lc::CantidadMas(QStringLiteral("3,00")), QStringLiteral("4,0"));
    EXPECT_EQ(lc::CantidadMas(QStringLiteral("2,5")), QStringLiteral("3,5"));
    EXPECT_EQ(lc::CantidadMenos(QStringLiteral("2,0")), QStringLiteral("1,0"));
    EXPECT_FALSE(lc::CantidadMenos(QStringLiteral("1,0")));

    EXPECT_EQ(lc::RutaMiniatura(QStringLiteral("/pdv"), QStringLiteral("Imagenes\\"), QStringLiteral("0"), QStringLiteral(" 123 ")),
              QStringLiteral("/pdv/Imagenes/thumbs0/123.bmp"));
    // An absolute picture folder stands alone, as the registration form writes it.
    EXPECT_EQ(lc::RutaMiniatura(QStringLiteral("/pdv"), QStringLiteral("/srv/fotos\\"), QStringLiteral("1"), QStringLiteral("7")),
              QStringLiteral("/srv/fotos/thumbs1/7.bmp"));
    // The code becomes a file name, so one that carries a separator, a colon or a parent step, or
    // is empty, yields no path. Otherwise "../x" would point outside the thumbs folder.
    for (const char* malo : {"../x", "a/b", "a\\b", "..", "c:x", ""})
        EXPECT_EQ(lc::RutaMiniatura(QStringLiteral("/pdv"), QString(), QStringLiteral("0"), QString::fromUtf8(malo)), QString())
            << malo;
}

class ArchivoAnchos : public ::testing::Test {
protected:
    QString ruta() const { return dir.filePath(QStringLiteral("CONSULTASLEN.QVX")); }
    // Gives the keys in file order. In "A","1|" the second quote is at position 2, so one
    // character is taken from position 1: the key itself.
    QStringList claves() const
    {
        QFile f(ruta());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList r;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty())
                r << QString::fromLatin1(l.mid(1, l.indexOf('"', 1) - 1));
        return r;
    }
    QTemporaryDir dir;
};

TEST_F(ArchivoAnchos, EachTableHasItsLineAndTheOneSavedStaysLast)
{
    lc::GrabaLineaAnchos(ruta(), QStringLiteral("A"), QStringLiteral("1|"));
    EXPECT_EQ(claves(), QStringList{QStringLiteral("A")});
    lc::GrabaLineaAnchos(ruta(), QStringLiteral("C"), QStringLiteral("3|"));
    lc::GrabaLineaAnchos(ruta(), QStringLiteral("B"), QStringLiteral("2|"));
    EXPECT_EQ(claves(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
    // Keys are compared without regard to case: saving "a" drops the line of "A" and adds the new
    // one at the end, with the key as it was given now.
    lc::GrabaLineaAnchos(ruta(), QStringLiteral("a"), QStringLiteral("9|"));
    EXPECT_EQ(claves(), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("a")}));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("CONSULTASLEN.QVX")});
}

TEST_F(ArchivoAnchos, TheReaderAppliesEachLineOfTheTableAndStopsAtAShortList)
{
    QFile f(ruta());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first key differs in case from the one asked for, and its widths mix the decimal point
    // and the comma; both forms must be read.
    f.write("\"v_ma_articulos\",\"1529.188|1575,5|1139|\"\r\n"
            "\"OTRA\",\"1|2|3|\"\r\n"
            "\"V_MA_ARTICULOS\",\"700|\"\r\n");
    f.close();
    // Both lines of the key apply, the later over the earlier, and a short line stops there.
    const auto w = lc::LeeAnchos(ruta(), QStringLiteral("V_MA_ARTICULOS"), 3);
    // The last line replaces only the first width, 1529.188 by 700, so the other two stay as the
    // first line set them.
    ASSERT_EQ(w.size(), 3u);
    EXPECT_DOUBLE_EQ(*w[0], 700);
    EXPECT_DOUBLE_EQ(*w[1], 1575.5);
    EXPECT_DOUBLE_EQ(*w[2], 1139);
    // Three widths for five columns: the reading ends at the first line, columns 4 and 5 keep theirs.
    const auto cinco = lc::LeeAnchos(ruta(), QStringLiteral("V_MA_ARTICULOS"), 5);
    EXPECT_DOUBLE_EQ(*cinco[0], 1529.188);
    EXPECT_FALSE(cinco[3]);
    EXPECT_FALSE(cinco[4]);
    EXPECT_TRUE(lc::LeeAnchos(dir.filePath(QStringLiteral("no")), QStringLiteral("X"), 2)[0] == std::nullopt);

    platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
    // The widths are written with the profile's decimal comma and without padding zeros, and the
    // last one too is followed by a bar.
    EXPECT_EQ(lc::ListaAnchos({1529.188, 1500, 12.5}), QStringLiteral("1529,188|1500|12,5|"));
}

TEST(CopiaArchivo, AFullCopyReplacesTheTargetAndDoesNotFollowQuotes)
{
    QTemporaryDir dir;
    const auto escribe = [&](const QString& n, const QByteArray& b) {
        QFile f(dir.filePath(n));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        return f.fileName();
    };
    const auto lee = [&](const QString& p) {
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // Five bytes more than 32768, so a copy made in blocks of that size would end on a short one.
    // Multiplying by 7 runs through all 256 byte values, zero included, before it repeats.
    QByteArray grande(32768 + 5, 'x');
    for (int i = 0; i < grande.size(); ++i)
        grande[i] = char(i * 7);
    const QString origen = escribe(QStringLiteral("o.bin"), grande);
    // The old target is longer than the source: if it were not cut, z bytes would remain after the
    // copied ones.
    const QString destino = escribe(QStringLiteral("d.bin"), QByteArray(100000, 'z'));
    EXPECT_TRUE(ModGlobal::CopiaArchivo(origen, destino));
    EXPECT_EQ(lee(destino), grande);

    const QString vacio = escribe(QStringLiteral("v.bin"), {});
    EXPECT_TRUE(ModGlobal::CopiaArchivo(vacio, dir.filePath(QStringLiteral("v2.bin"))));
    EXPECT_EQ(lee(dir.filePath(QStringLiteral("v2.bin"))), QByteArray());

    // The quoted path passes the existence test but is opened as written.
    EXPECT_FALSE(ModGlobal::CopiaArchivo(QStringLiteral("\"") + origen + QStringLiteral("\""), dir.filePath(QStringLiteral("q"))));
    EXPECT_FALSE(ModGlobal::CopiaArchivo(dir.path(), dir.filePath(QStringLiteral("q"))));
    EXPECT_FALSE(ModGlobal::CopiaArchivo(dir.filePath(QStringLiteral("falta")), dir.filePath(QStringLiteral("q"))));
    // The three failed copies above share the target q, and none of them may have created it.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("q"))));
    // A destination folder that does not exist fails and leaves nothing.
    EXPECT_FALSE(ModGlobal::CopiaArchivo(origen, dir.filePath(QStringLiteral("no/existe.bin"))));
}

TEST(ArbolConsulta, ParentsByTheLongestCodeThatStartsTheKey)
{
    arbol_consulta::Arbol a;
    for (const char* c : {"01", "0101", "0102", "02", "0301"}) {
        const QString clave = QStringLiteral("A") + QString::fromUtf8(c);
        // The parent is searched among the nodes already in the tree, so a parent has to be added
        // before its children: A0101 finds A01, while A0301 finds no A03 and goes under the root,
        // A.
        a.agregar(clave, QString::fromUtf8(c) + QStringLiteral(" - X"), a.nodo(a.padreAutomatico(clave)).clave);
    }
    const auto padre = [&](const char* c) { return a.nodo(a.nodo(a.indice(QStringLiteral("A") + QString::fromUtf8(c))).padre).clave; };
    EXPECT_EQ(padre("01"), QStringLiteral("A"));
    EXPECT_EQ(padre("0101"), QStringLiteral("A01"));
    EXPECT_EQ(padre("0102"), QStringLiteral("A01"));
    EXPECT_EQ(padre("0301"), QStringLiteral("A"));
    try {
        a.agregar(QStringLiteral("A01"), QStringLiteral("01 - otra"), QStringLiteral("A"));
        ADD_FAILURE();
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), arbol_consulta::ClaveDuplicada);
    }
    // Find by the beginning of the code or of the description; the root answers to "con".
    EXPECT_EQ(a.buscarComienzo(QStringLiteral("0")), a.indice(QStringLiteral("A01")));
    EXPECT_EQ(a.buscarComienzo(QStringLiteral("con")), 0);
    EXPECT_EQ(a.buscarComienzo(QString()), 0);
    EXPECT_EQ(a.buscarComienzo(QStringLiteral("zz")), -1);
}

TEST(ArbolConsulta, AMarkGoesDownSixLevelsAndNotUp)
{
    arbol_consulta::Arbol a;
    QString clave = QStringLiteral("A");
    for (int i = 0; i < 8; ++i) {
        const QString hija = clave + QStringLiteral("1");
        a.agregar(hija, hija, clave);
        clave = hija;
    }
    a.marcar(1, true);   // "A1"
    // The chain has one node per level, so index and depth agree. Node 1 and the six levels below
    // it are marked, 1 to 7; the eighth is one level too deep.
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(a.nodo(i).marcado) << i;
    EXPECT_FALSE(a.nodo(8).marcado);
    EXPECT_FALSE(a.nodo(0).marcado);
    a.marcar(1, false);
    EXPECT_FALSE(a.nodo(4).marcado);
}

class Grabadora : public CorvPrint2::VentanaProgreso {
public:
    void abrir(const QString& t) override { llamadas << QStringLiteral("abrir ") + t; }
    void mostrar(int v, const QStringList& l) override { llamadas << QStringLiteral("%1 %2").arg(v).arg(l.join(u'/')); }
    void setVisible(bool v) override { llamadas << (v ? QStringLiteral("ver") : QStringLiteral("ocultar")); }
    void cerrar() override { llamadas << QStringLiteral("cerrar"); }
    QStringList llamadas;
};

TEST(Progreso, OpensShowsLinesAndClosesOnce)
{
    auto g = std::make_shared<Grabadora>();
    CorvPrint2::Progreso p(g);
    p.Cerrar();
    EXPECT_TRUE(g->llamadas.isEmpty());
    p.Iniciar(QStringLiteral("Actualizando Datos"), 0);
    p.Actualizar(150, QStringLiteral("Actualizando Cotizaciones "), QStringLiteral("Fecha 01/01/2027"));
    p.Mostrar(false);
    EXPECT_FALSE(p.visible());
    p.Cerrar();
    p.Cerrar();
    // Iniciar accounts for the first three calls: open with the title, show 0 with no lines, make
    // visible. The 150 arrives cut to 100, and neither the Cerrar before Iniciar nor the second
    // one at the end adds a call.
    EXPECT_EQ(g->llamadas, (QStringList{QStringLiteral("abrir Actualizando Datos"), QStringLiteral("0 "),
                                        QStringLiteral("ver"),
                                        QStringLiteral("100 Actualizando Cotizaciones /Fecha 01/01/2027"),
                                        QStringLiteral("ocultar"), QStringLiteral("cerrar")}));
}

TEST(Progreso, TheOnScreenWindowShowsTitleAndLines)
{
    CorvPrint2::Progreso p;
    auto v = std::make_shared<CorvPrint2::VentanaProgresoQt>();
    p.setVentana(v);
    p.Iniciar(QStringLiteral("Actualizando Datos"));
    p.Actualizar(40, QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres"));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Actualizando Datos"));
    EXPECT_EQ(v->Linea(2)->text(), QStringLiteral("tres"));
    // The test shares ownership of the window, so it can still be asked about its state after the
    // close.
    p.Cerrar();
    EXPECT_FALSE(v->isVisible());
}

} // namespace
