/*
 * Drives the routine that turns a description into a table code, storing a new row when the
 * description is not there yet. The fixture empties the code tables and collects notices in avisos
 * through opciones, which the tests hand to the routine; codigos() and digitosLlenos() store the
 * codes a case starts from. The returned code is compared with the rows read back, so the answer
 * and the writing are both checked. Two tests use the hook antesDeInsertar to act between the
 * choice of a code and its insert.
 */
#include "articles/codigos_maestros.h"
#include "common/sesion_comun.h"
#include "platform/db/fault_injection.h"

namespace {

using CodigosMaestros::ElCodigo;
using CodigosMaestros::Opciones;

// A shop whose code tables start empty; every message the routine gives is kept.
class CodigosMaestrosTest : public comuntest::SesionComun {
protected:
    CodigosMaestrosTest()
    {
        // Expected codes such as 1000 or A001 depend on the highest code stored, so a row left in
        // these tables would shift them.
        for (const char* t : {"V_TA_RUBROS", "V_TA_TipoArticulo", "V_TA_UNIDAD", "V_TA_FAMILIAS"})
            ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // In LIKE a bare underscore matches any character, so [_] asks for a real one. Only size
        // and colour rows go; the other settings stay.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'TALLE[_]ART[_]%' OR CLAVE LIKE "
                               "'COLOR[_]ART[_]%'"));
        opciones.avisa = [this](const QString& m) { avisos << m; };
    }

    // The description is the letter D and the code: 0301 is stored as D0301, so a test can name a
    // row by its description.
    void codigos(const char* tabla, const char* columna, std::initializer_list<const char*> lista)
    {
        for (const char* c : lista)
            ejecuta(QStringLiteral("INSERT INTO %1 (%2, Descripcion) VALUES (%3, %4)")
                        .arg(QLatin1String(tabla), QLatin1String(columna), DB_Dll::SQLValue(QString::fromLatin1(c)),
                             DB_Dll::SQLValue(QStringLiteral("D") + QLatin1String(c))));
    }
    // Every digit range full: the highest code of each digit is that digit and 999.
    void digitosLlenos(const char* tabla, const char* columna)
    {
        codigos(tabla, columna, {"1999", "2999", "3999", "4999", "5999", "6999", "7999", "8999", "9999"});
    }
    // The description is taken by value because ElCodigo writes the cleaned text back into its
    // argument. A test that checks that text calls ElCodigo with a variable of its own.
    QString codigo(const char* tabla, QString descripcion)
    {
        return ElCodigo(gDB(), QString::fromLatin1(tabla), descripcion, opciones);
    }

    Opciones opciones;
    QStringList avisos;
};

// One case: existentes are stored first, then the nine full digit ranges if digitosLlenos is set.
// esperado is the code a new description must get, leading blank included.
struct CasoCodigo {
    const char* nombre;
    const char* tabla;
    const char* columna;
    std::vector<const char*> existentes;
    bool digitosLlenos;
    const char* esperado;
};

TEST_F(CodigosMaestrosTest, NewCodesFollowTheRangesOfTheirFirstCharacter)
{
    // The first character names a range and the rest counts up in three digits: A041 gives A042,
    // and "  45" gives " 046". A full range passes to the next character, so 1999 gives 2000 and
    // A999 gives B001. The short 15 fits the same pattern: 1, then 5 + 1 as 006.
    const CasoCodigo casos[] = {
        {"empty rubro table", "v_ta_rubros", "IdRubro", {}, false, "1000"},
        {"after 1999 comes 2000", "V_TA_TipoArticulo", "IdTipo", {"1500", "1999"}, false, "2000"},
        {"digits full: A001", "V_TA_TipoArticulo", "IdTipo", {}, true, "A001"},
        {"after A041 comes A042", "V_TA_TipoArticulo", "IdTipo", {"A007", "A041"}, true, "A042"},
        {"after A999 comes B001", "V_TA_TipoArticulo", "IdTipo", {"A999"}, true, "B001"},
        {"right-aligned brands go on with a blank", "V_TA_TipoArticulo", "IdTipo", {"   1", "   9", "  45"}, false,
         " 046"},
        {"right-aligned rubros go on with a blank", "v_ta_rubros", "IdRubro", {"   1", "  45"}, false, " 046"},
        {"a two-character 15 gives 1006", "v_ta_unidad", "IdUnidad", {"15"}, false, "1006"},
    };
    for (const CasoCodigo& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Several cases use the same table, so each one empties it before storing its own codes.
        ejecuta(QStringLiteral("DELETE FROM ") + QLatin1String(c.tabla));
        // codigos() takes an initializer_list, which cannot be made from a vector, so the codes go
        // in one by one.
        for (const char* e : c.existentes)
            codigos(c.tabla, c.columna, {e});
        if (c.digitosLlenos)
            digitosLlenos(c.tabla, c.columna);
        EXPECT_EQ(codigo(c.tabla, QStringLiteral("NUEVA")), QLatin1String(c.esperado));
        // Read back by description: this shows that the code returned is also the code stored.
        EXPECT_EQ(filas(QStringLiteral("SELECT %1 FROM %2 WHERE Descripcion = 'NUEVA'")
                            .arg(QLatin1String(c.columna), QLatin1String(c.tabla))),
                  QStringList{QLatin1String(c.esperado)});
        // Asked again, the stored code comes back and nothing more is written.
        EXPECT_EQ(codigo(c.tabla, QStringLiteral("NUEVA")), QLatin1String(c.esperado));
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Descripcion = 'NUEVA'").arg(QLatin1String(c.tabla))),
                  QStringList{QStringLiteral("1")});
    }
    // No case runs out of codes, so the routine has nothing to tell.
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
}

TEST_F(CodigosMaestrosTest, DescriptionsLoseQuotesAndCommasButKeepApostrophes)
{
    QString marca = QStringLiteral("Dulces d'Campo, S.A. \"premium\"");
    EXPECT_EQ(ElCodigo(gDB(), QStringLiteral("V_TA_TipoArticulo"), marca, opciones), QStringLiteral("1000"));
    EXPECT_EQ(marca, QStringLiteral("Dulces d'Campo S.A. premium"));
    EXPECT_EQ(filas(QStringLiteral("SELECT IdTipo, Descripcion FROM V_TA_TipoArticulo")),
              QStringList{QStringLiteral("1000|Dulces d'Campo S.A. premium")});

    // Another word names no kind: nothing read or written, the description cleaned all the same.
    QString otra = QStringLiteral("a,b\"c'd");
    EXPECT_EQ(ElCodigo(gDB(), QStringLiteral("V_TA_COLORES"), otra, opciones), QString());
    EXPECT_EQ(otra, QStringLiteral("abc'd"));
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(CodigosMaestrosTest, FamiliesTakeTwoDigitsPerLevelUnderTheirParent)
{
    // Character 255 separates the levels of a family path, parent first.
    const QChar sep(255);
    // Neither level exists, so both are made: ROPA as 01, REMERAS as 0101. The caller gets the
    // last level's code, and its variable is left with that level's trimmed text.
    QString ropa = QStringLiteral("ROPA") + sep + QStringLiteral(" REMERAS ");
    EXPECT_EQ(ElCodigo(gDB(), QStringLiteral("v_ta_familias"), ropa, opciones), QStringLiteral("0101"));
    EXPECT_EQ(ropa, QStringLiteral("REMERAS"));
    EXPECT_EQ(filas(QStringLiteral("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS ORDER BY IdFamilia")),
              (QStringList{QStringLiteral("01|ROPA"), QStringLiteral("0101|REMERAS")}));

    ejecuta(QStringLiteral("DELETE FROM V_TA_FAMILIAS"));
    // Seven top levels, with children only under 03. The next top level must be 08, so the longer
    // codes 0301 and 0302 may not count as top levels.
    codigos("V_TA_FAMILIAS", "IdFamilia", {"01", "02", "03", "04", "05", "06", "07", "0301", "0302"});
    EXPECT_EQ(codigo("v_ta_familias", QStringLiteral("CALZADO")), QStringLiteral("08"));
    // D03 is the parent's description; its new child follows 0302.
    EXPECT_EQ(codigo("v_ta_familias", QStringLiteral("D03") + sep + QStringLiteral("SANDALIAS")), QStringLiteral("0303"));
    // D0301 names a family under 03: under 01 the same name is another family, made there.
    EXPECT_EQ(codigo("v_ta_familias", QStringLiteral("D01") + sep + QStringLiteral("D0301")), QStringLiteral("0101"));
    EXPECT_EQ(codigo("v_ta_familias", QStringLiteral("D03") + sep + QStringLiteral("D0301")), QStringLiteral("0301"));
    // A blank top level is passed over: the next level's text is still asked at its own depth.
    EXPECT_EQ(codigo("v_ta_familias", QStringLiteral("  ") + sep + QStringLiteral("D0302")), QStringLiteral("0302"));
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(CodigosMaestrosTest, SizesAndColoursAreNumberedConfigurationRows)
{
    // The number of a size or colour is kept as text, right-aligned in 25 characters, and is
    // returned in that form.
    const QString uno = QStringLiteral("1").rightJustified(25, u' ');
    EXPECT_EQ(codigo("Talle", QStringLiteral("XL")), uno);
    // Blanks around the text make no second size: the same number comes back and the query below
    // finds a single row.
    EXPECT_EQ(codigo("Talle", QStringLiteral("  XL ")), uno);
    EXPECT_EQ(filas(QStringLiteral("SELECT Grupo, Clave, Valor, Descripcion FROM TA_CONFIGURACION WHERE CLAVE LIKE 'TALLE%'")),
              QStringList{QStringLiteral("DATOS|TALLE_ART_XL|XL|") + uno});
    EXPECT_EQ(codigo("Talle", QStringLiteral("M")), QStringLiteral("2").rightJustified(25, u' '));

    // Colours count from 1 on their own, although sizes 1 and 2 exist already. The key is built
    // from the trimmed text, while Valor keeps the blanks as typed.
    EXPECT_EQ(codigo("Color", QStringLiteral(" ROJO ")), uno);
    EXPECT_EQ(filas(QStringLiteral("SELECT Clave, Valor FROM TA_CONFIGURACION WHERE CLAVE LIKE 'COLOR%'")),
              QStringList{QStringLiteral("COLOR_ART_ROJO| ROJO ")});

    // A text of blanks names no colour, so the row count must be the same before and after.
    const QStringList antes = filas(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION"));
    EXPECT_EQ(codigo("Color", QStringLiteral("   ")), QString());
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION")), antes);
}

TEST(CodigoSexo, WordsMapToOneLetter)
{
    // Words match without regard to case but are not trimmed: " M" gives U, the letter for an
    // unknown word. An empty text is not unknown, it gives F.
    const std::pair<const char*, const char*> casos[] = {
        {"m", "M"}, {"MASCULINO", "M"}, {"men", "M"}, {"", "F"}, {"Femenino", "F"}, {"female", "F"},
        {"DERECHA", "D"}, {"izquierdo", "I"}, {" M", "U"}, {"X", "U"},
    };
    for (const auto& [palabra, letra] : casos)
        EXPECT_EQ(CodigosMaestros::CodigoSexo(QString::fromLatin1(palabra)), QLatin1String(letra)) << palabra;
}

TEST_F(CodigosMaestrosTest, ACodeTakenByAnotherTillIsMadeAgain)
{
    // A second till, on its own connection, stores the same new brand code between
    // this till's maximum and its insert.
    DB_Dll otra;
    abre(otra, db.databaseName());
    // The rival row goes in on the first pass only. The second pass then finds 1000 taken and
    // gives 1001.
    int vueltas = 0;
    opciones.antesDeInsertar = [&] {
        if (vueltas++ == 0)
            ejecuta(QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('1000', 'OTRA')"), &otra);
    };
    EXPECT_EQ(codigo("V_TA_TipoArticulo", QStringLiteral("PROPIA")), QStringLiteral("1001"));
    EXPECT_EQ(filas(QStringLiteral("SELECT IdTipo, Descripcion FROM V_TA_TipoArticulo ORDER BY IdTipo")),
              (QStringList{QStringLiteral("1000|OTRA"), QStringLiteral("1001|PROPIA")}));
    // Losing the race is settled by the retry alone; no message tells of it.
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
}

TEST_F(CodigosMaestrosTest, AFullTableOrARefusedInsertGivesNoCode)
{
    // With 1999 to 9999 and A999 to Z999 stored, each range stands at its end and no further first
    // character is left to go on with.
    digitosLlenos("V_TA_TipoArticulo", "IdTipo");
    // The shop's codes compare without regard to case: the small letters are the capitals' ranges.
    for (char l = 'A'; l <= 'Z'; ++l)
        codigos("V_TA_TipoArticulo", "IdTipo", {(QString(QChar::fromLatin1(l)) + QStringLiteral("999")).toLatin1().constData()});
    const QStringList antes = filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_TipoArticulo"));
    EXPECT_EQ(codigo("V_TA_TipoArticulo", QStringLiteral("NUEVA")), QString());
    EXPECT_EQ(avisos, QStringList{QStringLiteral("No hay codigos libres en V_TA_TipoArticulo")});
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_TipoArticulo")), antes);

    // The server refuses the insert: its message, and no code for a row that is not there.
    avisos.clear();
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    // The fault is armed in the hook, after the reads that choose the code, so the statement it
    // hits is the insert.
    opciones.antesDeInsertar = [&] {
        fallas->failNextStatements(1, platform::db::serverError(547, QStringLiteral("Conflicto con la restriccion")));
    };
    EXPECT_EQ(codigo("v_ta_rubros", QStringLiteral("NUEVO")), QString());
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Conflicto con la restriccion")});
    // The single armed failure was spent on the insert, so this query runs normally and shows that
    // no row was left.
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_TA_RUBROS")).isEmpty());
}

} // namespace
