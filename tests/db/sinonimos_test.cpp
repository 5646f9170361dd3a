/*
 * Checks how DB_Dll rewrites the table names in SQL text. For a user who is not an administrator
 * certain names gain an SS_ prefix, while a name marked with @Admin_ stays plain and loses the
 * marker; for an administrator only the marker goes. SS_TSinonimos is called directly with a table
 * of cases. ReglaAdmin, which decides whether a script goes through SS_TSinonimos, is tried with a
 * table, with its key words moved along the text, and with mixed texts compared with a plain model
 * of the rule.
 */
#include "dbdll_fixture.h"
#include "support/azar.h"

namespace {

struct CasoSinonimo {
    const char* nombre;
    bool esAdmin;
    // The answer of the Entorno callback. It counts when the text names MV_ASIENTOS: false then
    // leaves the table names as they are, though the marker is still removed.
    bool confidencialidad;
    const char* entrada;
    const char* salida;
};

TEST(SinonimosRestringidos, TheyRewriteTheTablesOnlyInTheirForms)
{
    // What follows a name decides: in the "coma" case MA_CUENTAS before a comma stays, while
    // V_TA_CAJAS before a blank becomes SS_V_TA_CAJAS. A replaced name comes out in capitals even
    // if it was written in small letters, whereas a marked name keeps its own case, as
    // @Admin_V_TA_Cajas gives V_TA_Cajas. The longer AC_CUENTASDIARIO_CCOSTO has a replacement of
    // its own, with one more underscore, so it must not be caught by the rule for
    // AC_CUENTASDIARIO.
    const CasoSinonimo casos[] = {
        {"entre blancos", false, true, "SELECT * FROM MA_CUENTAS WHERE 1=1", "SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        {"minusculas dan mayusculas", false, true, "select * from ma_cuentas where x", "select * from SS_MA_CUENTAS where x"},
        {"al final del texto no", false, true, "SELECT * FROM MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        {"seguida de coma no", false, true, "SELECT * FROM MA_CUENTAS, V_TA_CAJAS X", "SELECT * FROM MA_CUENTAS, SS_V_TA_CAJAS X"},
        {"parentesis y punto", false, true, "SELECT (MA_CUENTAS.CODIGO) FROM (MA_CUENTAS ) ,MA_CUENTAS.X",
         "SELECT (SS_MA_CUENTAS.CODIGO) FROM (SS_MA_CUENTAS ) ,SS_MA_CUENTAS.X"},
        {"formula de informe", false, true, "{MA_CUENTAS.CODIGO} = 'x'", "{SS_MA_CUENTAS.CODIGO} = 'x'"},
        {"llave solo para MA_CUENTAS", false, true, "{V_TA_CAJAS.IdCajas} ", "{V_TA_CAJAS.IdCajas} "},
        {"prefijo protege la tabla", false, true, "SELECT * FROM @Admin_V_TA_Cajas WHERE 1=1",
         "SELECT * FROM V_TA_Cajas WHERE 1=1"},
        {"prefijo de MA_CUENTAS", false, true, "SELECT * FROM @ADMIN_MA_CUENTAS WHERE 1=1",
         "SELECT * FROM MA_CUENTAS WHERE 1=1"},
        {"las siete tablas", false, true,
         "x V_TA_DEPOSITO x MV_ASIENTOS x V_TA_FAMILIAS x V_TA_CAJAS x AC_CUENTASDIARIO x AC_CUENTASDIARIO_CCOSTO x",
         "x SS_V_TA_DEPOSITO x SS_MV_ASIENTOS x SS_V_TA_FAMILIAS x SS_V_TA_CAJAS x SS_AC_CUENTASDIARIO x "
         "SS_AC_CUENTAS_DIARIO_CCOSTO x"},
        {"CCOSTO no es AC_CUENTASDIARIO", false, true, "FROM AC_CUENTASDIARIO_CCOSTO.X", "FROM SS_AC_CUENTAS_DIARIO_CCOSTO.X"},
        {"MV_ASIENTOS sin confidencialidad deja todo", false, false,
         "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1 JOIN @admin_v_ta_deposito D ON 1=1",
         "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1 JOIN v_ta_deposito D ON 1=1"},
        {"sin MV_ASIENTOS la confidencialidad no importa", false, false, "SELECT * FROM MA_CUENTAS WHERE 1=1",
         "SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        {"administrador solo pierde el prefijo", true, true,
         "SELECT * FROM MA_CUENTAS JOIN @Admin_MV_ASIENTOS ON 1=1 JOIN @admin_v_ta_deposito ON 1=1",
         "SELECT * FROM MA_CUENTAS JOIN MV_ASIENTOS ON 1=1 JOIN v_ta_deposito ON 1=1"},
    };
    for (const auto& c : casos) {
        bool confidencialidad = c.confidencialidad;
        auto entorno = std::make_shared<DB_Dll::Entorno>();
        // The lambda refers to the local confidencialidad, which must therefore outlive entorno
        // and d; being declared first, it is destroyed last.
        entorno->confidencialidad = [&] { return confidencialidad; };
        DB_Dll d(entorno);
        d.gEsAdmin = c.esAdmin;
        const QString entrada = QString::fromUtf8(c.entrada);
        EXPECT_EQ(d.SS_TSinonimos(entrada), QString::fromUtf8(c.salida)) << c.nombre;
        // The rewritten text is a new string: the caller's own must come back unchanged.
        EXPECT_EQ(entrada, QString::fromUtf8(c.entrada)) << c.nombre;
    }
}

struct CasoAdmin {
    const char* nombre;
    const char* entrada;
    const char* salida;
};

TEST(ReglaDelPrefijoAdmin, OnlyScriptsThatDropAndCreateGoThroughTheSynonyms)
{
    // Only a script with both drop and create, without delete and without the marker, gets the SS_
    // names. "guion de vista" meets all of this and its MA_CUENTAS changes; adding DELETE X to the
    // same script leaves it whole. '@ADMIN' without the underscore is not the marker, so it stays.
    const CasoAdmin casos[] = {
        {"update con prefijo", "UPDATE @Admin_V_TA_Cajas SET Descripcion = 'x' WHERE IdCajas = '   1'",
         "UPDATE V_TA_Cajas SET Descripcion = 'x' WHERE IdCajas = '   1'"},
        {"accion sin sinonimos", "DELETE FROM MA_CUENTAS WHERE CODIGO = '1'", "DELETE FROM MA_CUENTAS WHERE CODIGO = '1'"},
        {"guion de vista", "DROP VIEW VX\nCREATE VIEW VX AS SELECT * FROM MA_CUENTAS WHERE 1=1",
         "DROP VIEW VX\nCREATE VIEW VX AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        {"guion con prefijo", "drop view VX\ncreate view VX AS SELECT * FROM @admin_MA_CUENTAS WHERE 1=1",
         "drop view VX\ncreate view VX AS SELECT * FROM MA_CUENTAS WHERE 1=1"},
        {"guion con DELETE queda igual", "DROP VIEW VX\nCREATE VIEW VX AS SELECT * FROM MA_CUENTAS WHERE 1=1\nDELETE X",
         "DROP VIEW VX\nCREATE VIEW VX AS SELECT * FROM MA_CUENTAS WHERE 1=1\nDELETE X"},
        {"guion con DELETE y prefijo", "DROP VIEW VX\nCREATE VIEW VX AS SELECT * FROM @ADMIN_MA_CUENTAS WHERE 1=1\nDELETE X",
         "DROP VIEW VX\nCREATE VIEW VX AS SELECT * FROM MA_CUENTAS WHERE 1=1\nDELETE X"},
        {"lote con acentos y prefijo al final", "INSERT INTO T (D) VALUES ('AÑO ÚNICO ñandú')\rUPDATE @aDmIn_",
         "INSERT INTO T (D) VALUES ('AÑO ÚNICO ñandú')\rUPDATE "},
        {"prefijo partido no es prefijo", "UPDATE @Admi_n_X SET A = '@ADMIN' WHERE B = '@'",
         "UPDATE @Admi_n_X SET A = '@ADMIN' WHERE B = '@'"},
        {"una letra acentuada no es la de la palabra", "DRÖP VIEW VX\nCREATE VIEW VX AS SELECT * FROM MA_CUENTAS",
         "DRÖP VIEW VX\nCREATE VIEW VX AS SELECT * FROM MA_CUENTAS"},
        {"palabras al borde del texto", "drop X create", "drop X create"},
        {"palabras al borde con prefijo", "@admin_X drop X create", "X drop X create"},
    };
    // None of the texts given to this instance names MV_ASIENTOS, so the confidencialidad answer,
    // which is not set up here, has no part in the results.
    DB_Dll d;
    d.gEsAdmin = false;
    for (const auto& c : casos)
        EXPECT_EQ(d.ReglaAdmin(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.nombre;
}

// The words are looked for several characters at a time: each must be found wherever it
// falls, at the edge of a block or across two, in any case, and near-misses such as
// "DESCRIPCION" (c-r) or "DRAFT" (d-r) must not count.
TEST(ReglaDelPrefijoAdmin, TheWordsAreFoundInAnyPosition)
{
    DB_Dll d;
    d.gEsAdmin = false;
    // DESCRIPCION and DRAFT are the near-misses, and the blank after MA_CUENTAS is what allows its
    // replacement.
    const QString vista = QStringLiteral(" VIEW VX AS SELECT DESCRIPCION, DRAFT FROM MA_CUENTAS WHERE 1=1 ");
    const QString sinonimo = QStringLiteral(" VIEW VX AS SELECT DESCRIPCION, DRAFT FROM SS_MA_CUENTAS WHERE 1=1 ");
    // The filler stands before both words, so each turn moves drop by one place and Create by two:
    // with antes = 3 they start at 3 and 11, with antes = 0 at 0 and 5.
    for (int antes = 0; antes < 19; ++antes) {
        const QString relleno(antes, u'x');
        for (const char* drop : {"DROP", "drop", "dRoP"}) {
            const QString guion = relleno + QLatin1String(drop) + QLatin1String("\n") + relleno + QStringLiteral("Create") + vista;
            const QString esperado = relleno + QLatin1String(drop) + QLatin1String("\n") + relleno + QStringLiteral("Create") + sinonimo;
            EXPECT_EQ(d.ReglaAdmin(guion), esperado) << antes << drop;
            // With "delete" anywhere the script is left as it is.
            for (int donde : {0, antes, int(guion.size()) - 1}) {
                // The insertion points are the start of the text, the place just before the drop
                // word, and the place before the final blank. The word is often glued to its
                // neighbours, as in xxxDeLeTeDROP, and must count all the same.
                QString conBorrado = guion;
                conBorrado.insert(donde, QStringLiteral("DeLeTe"));
                EXPECT_EQ(d.ReglaAdmin(conBorrado), conBorrado) << antes << drop << donde;
            }
            // Without "create" nothing changes; "cr" alone is no "create".
            const QString soloDrop = relleno + QLatin1String(drop) + QStringLiteral(" CRATE") + vista;
            // The text still names MA_CUENTAS before a blank, so taking CRATE for create would
            // show as SS_MA_CUENTAS.
            EXPECT_EQ(d.ReglaAdmin(soloDrop), soloDrop) << antes << drop;
        }
        // Here neither drop nor create is present: the marker goes wherever it falls, and
        // V_TA_CAJAS is not given its SS_ name.
        const QString prefijo = relleno + QStringLiteral("UPDATE @AdMiN_V_TA_CAJAS SET D = 1");
        EXPECT_EQ(d.ReglaAdmin(prefijo), relleno + QStringLiteral("UPDATE V_TA_CAJAS SET D = 1")) << antes;
    }
}

// The words are looked for in as few readings as the rule needs: the text the rule gives must
// be the one the plain case-insensitive reading of every word gives, whatever words the text
// holds, in whatever order, case and company (letters beyond ASCII, wide characters).
TEST(ReglaDelPrefijoAdmin, GivesTheSameAsSearchingForEachWordInTheWholeText)
{
    DB_Dll d;
    d.gEsAdmin = false;
    // The model of the rule: one search of the whole text per word, with no attempt at speed. It
    // shares SS_TSinonimos with the code under test, so this test compares the choice of path, not
    // the rewriting itself.
    const auto referencia = [&d](const QString& sql) {
        const auto hay = [&sql](const char* w) { return sql.contains(QLatin1String(w), Qt::CaseInsensitive); };
        const bool admin = hay("@admin_");
        const auto sinPrefijo = [&] {
            return admin ? QString(sql).replace(QLatin1String("@Admin_"), QString(), Qt::CaseInsensitive) : sql;
        };
        if (!(hay("drop") && hay("create")))
            return sinPrefijo();
        // A marker anywhere turns the synonyms off for the whole script, not just for the table it
        // precedes: with DROP, CREATE and @Admin_ present, another MA_CUENTAS in the text also
        // stays plain.
        if (!hay("delete"))
            return admin ? sinPrefijo() : d.SS_TSinonimos(sql);
        return sinPrefijo();
    };
    // The pieces mix whole words, beginnings of words and look-alikes. The full-width letters and
    // the full-width at sign differ from the ASCII ones even when case is ignored, and @@aDmIn_
    // must leave one at sign behind.
    const QString piezas[] = {
        QStringLiteral("DROP "), QStringLiteral("dRoP"), QStringLiteral("CREATE "), QStringLiteral("create"),
        QStringLiteral("DELETE "), QStringLiteral("@Admin_"), QStringLiteral("@ADMIN_"), QStringLiteral("@admi"),
        QStringLiteral("DESCRIPCION, "), QStringLiteral("DRAFT "), QStringLiteral("CRATE "), QStringLiteral("DELE "),
        QStringLiteral(" FROM MA_CUENTAS "), QStringLiteral("(V_TA_CAJAS."), QStringLiteral("ñandú "),
        QStringLiteral("ＤＲOP "), QStringLiteral("ſK "), QStringLiteral("x"), QStringLiteral("'@' "),
        QStringLiteral("@"), QStringLiteral("@@aDmIn_"), QStringLiteral("\uFF20Admin_"), QStringLiteral("@Admin"),
    };
    pdv::test::Azar azar(7);
    for (int vuelta = 0; vuelta < 4000; ++vuelta) {
        const QString sql = azar.texto(piezas, 14);
        EXPECT_EQ(d.ReglaAdmin(sql), referencia(sql)) << sql.toStdString();
        // An administrator's text only loses the prefix, wherever it is found.
        DB_Dll admin;
        // The names stay plain for an administrator, so the expected text can be had with a simple
        // replacement, even for pieces such as (V_TA_CAJAS. that would be rewritten for others.
        admin.gEsAdmin = true;
        EXPECT_EQ(admin.SS_TSinonimos(sql), QString(sql).replace(QLatin1String("@Admin_"), QString(), Qt::CaseInsensitive))
            << sql.toStdString();
    }
}

} // namespace
