/*
 * Two tests walk the table that tabla() returns, without building any menu. The first replays a
 * single pass in which each pop-up or submenu must appear before its children, and it pins the
 * totals. The second collects the entries that carry special flags and compares them, in table
 * order, with fixed lists. Adding an ordinary item therefore changes a total here, and flagging
 * one changes a list.
 */
#include "common/frm_menus_datos.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace frm_menus;

// A null pointer becomes an empty QString, so a separator without a name and a pop-up without a
// parent can both be tested with isEmpty().
QString texto(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// The form builds its menus in one pass over the table and asserts only in
// debug builds; a misplaced entry would otherwise land in the wrong pop-up.
TEST(TablaMenus, EveryEntryFollowsThePopupOrSubmenuItBelongsTo)
{
    QSet<QString> contenedores;  // pop-ups and submenu items seen so far, in lower case
    QSet<QString> nombres;
    QStringList emergentes, submenus;
    int enEmergentes = 0, enSubmenus = 0;
    for (const Registro& r : tabla()) {
        const QString nombre = texto(r.nombre);
        const QString padre = texto(r.padre);
        SCOPED_TRACE((nombre.isEmpty() ? QStringLiteral("separator in ") + padre : nombre).toStdString());
        if (!nombre.isEmpty()) {
            EXPECT_FALSE(nombres.contains(nombre.toLower())) << "names must differ beyond letter case";
            nombres.insert(nombre.toLower());
        }
        // A pop-up is top level and has no parent, so it must leave the loop here: the parent
        // check below would fail on its empty parent.
        if (r.marcas & Emergente) {
            EXPECT_TRUE(padre.isEmpty());
            EXPECT_EQ(r.palabra, nullptr);
            emergentes << nombre;
            contenedores.insert(nombre.toLower());
            continue;
        }
        // The set holds only what earlier entries put there, so a parent placed later in the table
        // fails as surely as one that does not exist. The count that follows comes before the
        // separator branch, so separators are included in the totals.
        ASSERT_TRUE(contenedores.contains(padre.toLower())) << "its parent must come first";
        (submenus.contains(padre, Qt::CaseInsensitive) ? enSubmenus : enEmergentes) += 1;
        if (r.marcas & Separador) {
            EXPECT_EQ(r.nombre, nullptr);
            EXPECT_EQ(texto(r.titulo), QStringLiteral("-"));
            EXPECT_EQ(r.palabra, nullptr);
            continue;
        }
        ASSERT_FALSE(nombre.isEmpty());
        if (r.marcas & Submenu) {
            // The parent being a submenu itself would make this one a third level.
            EXPECT_FALSE(submenus.contains(padre, Qt::CaseInsensitive)) << "no third level";
            submenus << nombre;
            contenedores.insert(nombre.toLower());
        }
    }
    // This is an assertion that stops the test because first() and last() below need a list that
    // is not empty.
    ASSERT_EQ(emergentes.size(), 37);
    EXPECT_EQ(emergentes.first(), QStringLiteral("mnu_Emergente"));
    EXPECT_EQ(emergentes.last(), QStringLiteral("MNU_EMERGENTE_COMANDA_RESERVAS"));
    EXPECT_EQ(enEmergentes, 207);
    EXPECT_EQ(enSubmenus, 9);
    EXPECT_EQ(submenus, (QStringList{"MNU_EmergenteXIEliminarMenu", "Mnu_Campos", "MNU_Operadores",
                                     "MNU_OperadoresLogicos", "Vistas", "MNU_EliminaVentanaPersonalizada"}));
}

TEST(TablaMenus, TheSpecialEntriesAreTheFewTheScreensExpect)
{
    QStringList marcados, invisibles, listas;
    int sinPalabra = 0;
    for (const Registro& r : tabla()) {
        // Separators have no name and appear as "-", which is how the hidden one shows up in the
        // expected list.
        const QString nombre = r.nombre ? texto(r.nombre) : QStringLiteral("-");
        if (r.marcas & Marcado)
            marcados << nombre;
        if (r.marcas & Invisible)
            invisibles << nombre;
        if (r.marcas & (ListaEtiqueta | ListaTitulo)) {
            listas << nombre;
            EXPECT_EQ(r.palabra, nullptr) << r.nombre << ": a list stores its element's tag or caption";
        }
        if (r.marcas & SinManejador) {
            ++sinPalabra;
            EXPECT_EQ(r.palabra, nullptr) << r.nombre << ": an item without a handler stores nothing";
        }
    }
    EXPECT_EQ(marcados, (QStringList{"MNU_EmergenteVIAprobar", "MNU_EmergenteVII_Contratar"}));
    EXPECT_EQ(invisibles, (QStringList{"-", "MNU_Emergente_XV_VerAsiento"}));
    EXPECT_EQ(listas, (QStringList{"MNU_EmergenteIII_Tecnicos", "MNU_EmergenteXIMenu", "Mnu_Campo", "MNU_Operador",
                                   "MNU_OperadorLogico", "MNU_VentanaPersonalizada"}));
    EXPECT_GT(sinPalabra, 0);
}

} // namespace
