/*
 * Checks a form that serves as a store of pop-up menus: clicking an item writes a word into
 * PRespuesta, where the caller reads the answer, and for some pop-ups also hides the form. The
 * tests look up menus and items by name, compare their captions and order, then trigger the
 * actions and look at the word and at the form's visibility. Further tests cover the lists that
 * grow at run time, whose elements share one name and differ by index. A marker word set before
 * each click tells an item that writes an empty answer from one that writes nothing.
 */
#include "common/forms/frm_menus.h"
#include "platform/ui/control_info.h"
#include "support/vb_error_of.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using testsupport::vbErrorOf;

// A word no item stores, so that any handler that runs is seen.
const QString kPrevio = QStringLiteral("<previo>");

// Looks at one level only and marks separators with "-", so their place in the order can be
// compared too; contenido is the one that goes down into submenus.
QStringList nombres(const QList<QAction*>& acciones)
{
    QStringList r;
    for (QAction* a : acciones)
        r << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return r;
}

class Menus : public ::testing::Test {
protected:
    // The framework builds a new fixture for each test, so added elements, tags and visibility do
    // not carry over from one test to the next.
    FrmMenus form;

    // Clicks the item on a shown form whose PRespuesta holds kPrevio.
    void clic(QAction* a)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run.
        ASSERT_NE(a, nullptr);
        // Both states are set anew before the trigger: the marker shows whether a handler wrote a
        // word, and showing the form first makes hiding observable even when the previous click
        // had already hidden it.
        form.PRespuesta = kPrevio;
        form.show();
        a->trigger();
    }
    void clic(const char* nombre)
    {
        SCOPED_TRACE(nombre);
        clic(form.item(QString::fromUtf8(nombre)));
    }
};

TEST_F(Menus, LoadsWithAnEmptyAnswerAndHidden)
{
    EXPECT_TRUE(form.PRespuesta.isEmpty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.objectName(), QStringLiteral("FrmMenus"));
}

// A pop-up as its items read, in order: "name|caption", "-" for a separator, and
// the items of a submenu indented under the item that opens it.
QStringList contenido(const QMenu* m)
{
    // Each level of recursion puts two blanks in front, so the element below Mnu_Campos reads "
    // Mnu_Campo|...". The item that opens the submenu gets a line of its own before its children.
    QStringList r;
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) {
            r << QStringLiteral("-");
            continue;
        }
        r << a->objectName() + u'|' + a->text();
        if (const QMenu* sub = a->menu())
            for (const QString& linea : contenido(sub))
                r << QStringLiteral("  ") + linea;
    }
    return r;
}

TEST_F(Menus, HoldsThePopupsOfTheLibraryInItsOrder)
{
    // Names are compared exactly, irregular spellings and mixed case included, because callers ask
    // for the menus by these names. A pop-up added, dropped or moved must change this list.
    EXPECT_EQ(form.emergentes(),
              (QStringList{"mnu_Emergente", "MNU_EmergenteII", "MNU_EmergenteIII", "MNU_EmergenteIV", "MNU_EmergenteV",
                           "MNU_EmergenteVI", "MNU_EmergenteVII", "MNU_EmergenteVIII", "MNU_EmergenteIX", "mnu_EmergenteX",
                           "MNU_EmergenteXI", "MNU_EmergenteXII", "MNU_EmergenteXIII", "MNU_EmergenteXIV",
                           "MNU_EmergenteXV", "MNU_Emergente_XVI", "MNU_Emergente_XV", "MNU_EmergenteXViIIi",
                           "MNU_EmergenteXXV", "MNU_EmergenteXXVI", "MNU_EmergenteXXVIII", "MNU_EmergenteXXIX",
                           "mnu_EmergenteXXXI", "mnu_EmergenteXXX", "mnu_emergenteXXXII", "mnu_emergenteXXXIII",
                           "mnu_EmergenteXXXIV", "mnu_EmergenteXXXIIV", "mnu_EmergenteZ1", "mnuTolvexI",
                           "mnuEmergenteConcBancarias", "mnuGourmet", "mnu_Reparto", "MNU_CRM",
                           "MENU_EMERGENTE_CONSULTA_SALDOS", "MNU_EMERGENTE_COBRANZAS_GLOBALES",
                           "MNU_EMERGENTE_COMANDA_RESERVAS"}));
    for (const QString& nombre : form.emergentes()) {
        QMenu* m = form.menu(nombre);
        ASSERT_NE(m, nullptr) << nombre.toStdString();
        // Being children of the form, the menus are destroyed with it; a pointer taken from menu()
        // must not outlive the form.
        EXPECT_EQ(m->parent(), &form);
    }
}

TEST_F(Menus, SomePopupsReadAsTheLibraryListsThem)
{
    // Titles are listed because they cannot be derived from the names: mnuTolvexI reads
    // EmergenteTolvexI. Access keys and accents take part in the comparison.
    const struct {
        const char* emergente;
        const char* titulo;
        QStringList items;
    } casos[] = {
        {"mnu_Emergente", "Emergente",
         {"MNU_Emergente_Eliminar|Eliminar", "-", "MNU_Emergente_Ejecutar|Ejecutar", "-", "MNU_Emergente_Cancelar|Cancelar"}},
        {"MNU_EmergenteVI", "EmergenteVI",
         {"MNU_EmergenteVIAprobar|Aprobar", "MNU_CitarEvaluar|Citar para &Evaluación", "-",
          "MNU_EmergenteVIAnulBActual|Anular para la Búsqueda Actual",
          "MNU_EmergenteVIAnulTodaslasB|Anular para Todas las Búsquedas", "-",
          "MNU_EmergenteVIEditaPostulante|Editar la Ficha del Postulante", "-", "MNU_EmergenteVICAncelar|Cancelar"}},
        {"MNU_EmergenteXIII", "EmergenteXIII",
         {"Mnu_Campos|Campos", "  Mnu_Campo|...", "MNU_Operadores|Operadores", "  MNU_Operador|...",
          "MNU_OperadoresLogicos|Operadores Lógicos", "  MNU_OperadorLogico|...", "-",
          "MNU_EmergenteXIII_Cancelar|Cancelar"}},
        {"MNU_EmergenteXV", "EmergenteXV",
         {"Vistas|Vistas", "  MNU_View_Icono|Icono", "  MNU_View_Icono_Pequeno|Iconos Pequeños",
          "  MNU_View_Lista|Lista", "  MNU_View_Reporte|Reporte"}},
        {"MNU_Emergente_XVI", "Emergente_XVI",
         {"MNU_InsertaVentanaPersonalizada|Insertar Nueva Ventana Personalizada", "-",
          "MNU_EliminaVentanaPersonalizada|Eliminar Ventana Personalizada",
          "  MNU_VentanaPersonalizada|(Vacio...)", "MNU_EmergenteXVI_Cancelar|Cancelar"}},
        {"mnuTolvexI", "EmergenteTolvexI", {"mnu_TolvexCopiarA|Copiar Recibo a ...", "mnu_TolvexICancelar|Cancelar"}},
        {"MNU_EMERGENTE_COMANDA_RESERVAS", "EMERGENTE_COMANDA_RESERVAS",
         {"Mnu_Confirmada|Confirmada", "Mnu_Cancelada|Cancelada", "Mnu_AsignarMesa|Asginar Mesa"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.emergente);
        const QMenu* m = form.menu(QString::fromUtf8(c.emergente));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->title(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(contenido(m), c.items);
    }
}

TEST_F(Menus, PopupsAndItemsAreFoundByNameWhateverTheLetterCase)
{
    // Lookups in either spelling must give the same object, not an equal copy. An unknown name
    // gives nullptr instead of an error, so callers have to check. menu() also finds submenus such
    // as Vistas, which emergentes() does not list.
    QAction* a = form.item(QStringLiteral("MNU_EmergenteXIV_Apagar"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QStringLiteral("Apagar el Monitor"));
    EXPECT_EQ(form.item(QStringLiteral("mnu_emergentexiv_apagar")), a);
    EXPECT_EQ(form.menu(QStringLiteral("mnugourmet")), form.menu(QStringLiteral("mnuGourmet")));
    EXPECT_EQ(form.menu(QStringLiteral("Vistas"))->title(), QStringLiteral("Vistas"));
    EXPECT_EQ(form.item(QStringLiteral("MNU_NoExiste")), nullptr);
    EXPECT_EQ(form.menu(QStringLiteral("MNU_NoExiste")), nullptr);
}

TEST_F(Menus, CaptionsKeepAccessKeysBlanksAndAccents)
{
    // Captions are kept as stored, without trimming or joining blanks: one has two blanks in the
    // middle, one ends with a blank and one begins with one.
    const struct {
        const char* item;
        const char* titulo;
    } casos[] = {
        {"MNU_EmergenteIV_Editar", "&Editar Solicitud"},
        {"MNU_CitarEvaluar", "Citar para &Evaluación"},
        {"EmergenteXII_CambiarFechas", "Cambiar Fechas  Cronograma"},
        {"EmergenteXII_CambiarCronograma", "Cambiar Cronograma "},
        {"mnu_emergenteXXXIII_CambiarEstado", " Cambiar Estado"},
        {"MNU_View_Icono_Pequeno", "Iconos Pequeños"},
        {"Mnu_AsignarMesa", "Asginar Mesa"},
        {"MNU_EmergenteIII_Tecnicos", "(Tecnico)"},
        {"MNU_VentanaPersonalizada", "(Vacio...)"},
        {"MNU_OperadorLogico", "..."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(form.item(QString::fromUtf8(c.item))->text(), QString::fromUtf8(c.titulo)) << c.item;
    EXPECT_EQ(form.menu(QStringLiteral("MNU_EmergenteXViIIi"))->title(), QStringLiteral("EmergenteXVIII"));
    EXPECT_EQ(form.menu(QStringLiteral("MNU_OperadoresLogicos"))->title(), QStringLiteral("Operadores Lógicos"));
}

TEST_F(Menus, ItemsStoreTheirWordAndTheFirstThreePopupsHideTheForm)
{
    // An empty palabra and a nullptr differ: MNU_Emergente_Cancelar clears the answer, while
    // MNU_EmergenteII_Cancelar hides the form and leaves the old word, so a caller that does not
    // clear PRespuesta first would read a stale answer. Some words are shared, such as
    // AnularActual by items of the sixth and seventh pop-ups, so the word alone does not tell
    // which item was clicked. The words are compared exactly, and changing one breaks callers that
    // compare against it.
    const struct {
        const char* item;
        const char* palabra; // nullptr: the previous word stays
        bool oculta;
    } casos[] = {
        {"MNU_Emergente_Eliminar", "Eliminar", true},
        {"MNU_Emergente_Ejecutar", "Ejecutar", true},
        {"MNU_Emergente_Cancelar", "", true},
        {"MNU_EmergenteII_Consultar", "Consultar", true},
        {"MNU_EmergenteII_Reimprimir", "Reimprimir", true},
        {"MNU_EmergenteII_Cancelar", nullptr, true},
        {"MNU_EmergenteIII_Cancelar", "", true},
        {"MNU_EmergenteIV_Editar", "EditarSolicitud", false},
        {"Mnu_EmergenteV_SeleccionarTodo", "seleccionar_todas", false},
        {"Mnu_EmergenteV_QuitarTodo", "deseleccionar_todas", false},
        {"Mnu_EmergenteV_Cancelar", "", false},
        // Items that share a word.
        {"MNU_EmergenteVIAnulBActual", "AnularActual", false},
        {"MNU_EmergenteVIIDescartarEsta", "AnularActual", false},
        {"EmergenteXII_HistorialEstados", "HistorialEstados", false},
        {"mnu_emergenteXXXIII_VerHistorial", "HistorialEstados", false},
        {"EmergenteXII_CargarTareaDiaria", "CargarTareasDiarias", false},
        {"Mnu_emergenteXXXIII_Cargar", "CargarTareasDiarias", false},
        {"MNU_Emergente_XV_VerAsiento", "VerAsiento", false},
        {"mnuConcVerAsiento", "VerAsiento", false},
        // The cancel items differ.
        {"MNU_EmergenteXXVI_Cancelar", "Cancelar", false},
        {"mnu_EmergenteZ1_Cancelar", "Cancelar", false},
        {"mnu_TolvexICancelar", "Cancelar", false},
        {"mnu_emergenteXXXII_Cancelar", "NP_Cancelar", false},
        {"MNU_CRM_Cancelar_Click", "", false},
        {"MNU_EmergenteXXXIAsiento", nullptr, false},
        {"MNU_EmergenteXXXIRechazar", nullptr, false},
        {"MNU_EmergenteXXXICancelar", nullptr, false},
        {"MNU_EmergenteVICAncelar", nullptr, false},
        {"MNU_EmergenteVCancelar", nullptr, false},
        {"MNU_EmergenteXIV_Cancelar", nullptr, false},
        {"MNU_EMERGENTE_COBRANZAS_GLOBALES_Cancelar", nullptr, false},
        // Words that are not the caption.
        {"MNU_View_Icono", "Iconos", false},
        {"MNU_View_Icono_Pequeno", "IconosPequeños", false},
        {"MNU_EmergenteXIV_Red", "Red", false},
        {"mnu_EmergenteZ1_MarcarSel", "MarCarSel", false},
        {"MNU_EmergenteXXX_NoInformado", "cambiar", false},
        {"MENU_EMERGENTE_CONSULTA_SALDOS_DETALLE_CPTES", "ACCESO_A_COMPROBANTES", false},
        {"MENU_EMERGENTE_CONSULTA_CTACTE", "MENU_EMERGENTE_CONSULTA_CTACTE", false},
        {"MNU_CobranzasGlobalesConsultaCancelacionCuotas", "CONSULTA_CANCELACION", false},
        {"Mnu_AsignarMesa", "AsignarMesa", false},
    };
    for (const auto& c : casos) {
        clic(c.item);
        EXPECT_EQ(form.PRespuesta, c.palabra ? QString::fromUtf8(c.palabra) : kPrevio) << c.item;
        EXPECT_EQ(form.isHidden(), c.oculta) << c.item;
    }
}

// Every item of every pop-up, run through a click: only the items without a
// handler (and the second pop-up's cancel, which only hides) keep the previous
// word, and only the first three pop-ups hide the form.
TEST_F(Menus, EveryItemRunsItsRecordedBehaviour)
{
    // Template elements of the run-time lists are absent here: their tag is empty at first, but
    // their handler still writes, so the marker goes.
    const QSet<QString> guardan{
        "MNU_EmergenteII_Cancelar",      "MNU_EmergenteIV_Cancelar",   "MNU_EmergenteVICAncelar",
        "MNU_EmergenteVCancelar",        "MNU_EmergenteX_Cancelar",    "MNU_EmergenteXIV_Cancelar",
        "EmergenteXVIiI_Cancelar",       "MNU_EmergenteXXXIAsiento",   "MNU_EmergenteXXXIRechazar",
        "MNU_EmergenteXXXICancelar",     "MNU_EmergenteXXX_Cancelar",  "mnu_emergenteXXXIII_Cancelar",
        "MNU_EMERGENTE_COBRANZAS_GLOBALES_Cancelar",
    };
    const QSet<QString> ocultan{"mnu_Emergente", "MNU_EmergenteII", "MNU_EmergenteIII"};
    int clics = 0;
    QSet<QString> guardaron;
    for (const QString& emergente : form.emergentes()) {
        QList<QAction*> acciones;
        // An item that opens a submenu is replaced by the submenu's items and is not clicked
        // itself. Visibility plays no part: MNU_Emergente_XV_VerAsiento starts hidden and its
        // handler still runs.
        for (QAction* a : form.menu(emergente)->actions())
            acciones << (a->menu() ? a->menu()->actions() : QList<QAction*>{a});
        for (QAction* a : acciones) {
            if (a->isSeparator())
                continue;
            SCOPED_TRACE(a->objectName().toStdString());
            clic(a);
            ++clics;
            if (form.PRespuesta == kPrevio)
                guardaron << a->objectName();
            EXPECT_EQ(form.isHidden(), ocultan.contains(emergente));
        }
    }
    // The sum comes to 152 clicks and guards against a loop that silently skips items.
    EXPECT_EQ(clics, 207 - 58 - 6 + 9);
    // Comparing whole sets catches both a handler that stopped writing and an item that gained
    // one.
    EXPECT_EQ(guardaron, guardan);
}

TEST_F(Menus, CheckedItemsStayCheckedWhenClicked)
{
    const struct {
        const char* item;
        const char* palabra;
    } casos[] = {{"MNU_EmergenteVIAprobar", "Aprobar"}, {"MNU_EmergenteVII_Contratar", "Contratar"}};
    for (const auto& c : casos) {
        QAction* a = form.item(QString::fromUtf8(c.item));
        // Triggering a checkable QAction normally flips its mark, so the form has to keep the mark
        // on while the item still stores its word.
        EXPECT_TRUE(a->isCheckable() && a->isChecked()) << c.item;
        clic(c.item);
        EXPECT_TRUE(a->isChecked()) << c.item;
        EXPECT_EQ(form.PRespuesta, QString::fromUtf8(c.palabra)) << c.item;
    }
    int marcables = 0;
    // findChildren searches at every depth, so submenus are counted too: no items but the two
    // above may be checkable.
    for (QMenu* m : form.findChildren<QMenu*>())
        for (QAction* a : m->actions())
            marcables += a->isCheckable();
    EXPECT_EQ(marcables, 2);
}

TEST_F(Menus, SeeEntryAndTheSeparatorBeforeItStartHidden)
{
    // The separator is an action with a visibility of its own. Code that shows the entry must show
    // the separator as well, or the entry will stand directly under VerDetalle with no line
    // between them.
    const QList<QAction*> acciones = form.menu(QStringLiteral("MNU_Emergente_XV"))->actions();
    ASSERT_EQ(nombres(acciones), (QStringList{"MNU_Emergente_XV_VerDetalle", "-", "MNU_Emergente_XV_VerAsiento", "-",
                                              "MNU_Emergente_XV_Cancelar"}));
    QStringList visibles;
    for (QAction* a : acciones)
        visibles << (a->isVisible() ? "si" : "no");
    EXPECT_EQ(visibles, (QStringList{"si", "no", "no", "si", "si"}));

    int ocultos = 0;
    for (QMenu* m : form.findChildren<QMenu*>())
        for (QAction* a : m->actions())
            ocultos += !a->isVisible();
    EXPECT_EQ(ocultos, 2);
}

TEST_F(Menus, RunTimeListsStartWithTheirTemplateElement)
{
    // Each list starts with one element at index 0, which is also what item() returns for the
    // list's name. The parent is either the pop-up itself, as for MNU_EmergenteIII_Tecnicos, or a
    // submenu, as for Mnu_Campo.
    const struct {
        const char* lista;
        const char* padre;
        const char* titulo;
    } listas[] = {
        {"MNU_EmergenteIII_Tecnicos", "MNU_EmergenteIII", "(Tecnico)"},
        {"MNU_EmergenteXIMenu", "MNU_EmergenteXIEliminarMenu", "(Menu)"},
        {"Mnu_Campo", "Mnu_Campos", "..."},
        {"MNU_Operador", "MNU_Operadores", "..."},
        {"MNU_OperadorLogico", "MNU_OperadoresLogicos", "..."},
        {"MNU_VentanaPersonalizada", "MNU_EliminaVentanaPersonalizada", "(Vacio...)"},
    };
    for (const auto& l : listas) {
        const QString lista = QString::fromUtf8(l.lista);
        SCOPED_TRACE(l.lista);
        EXPECT_EQ(form.indices(lista), QList<int>{0});
        QAction* cero = form.elemento(lista, 0);
        EXPECT_EQ(cero, form.item(lista));
        EXPECT_EQ(cero->text(), QString::fromUtf8(l.titulo));
        EXPECT_TRUE(FrmMenus::etiqueta(cero).isEmpty());
        EXPECT_EQ(platform::ui::controlInfo(cero).Index, 0);
        EXPECT_TRUE(form.menu(QString::fromUtf8(l.padre))->actions().contains(cero));
        // Unlike item(), which answers nullptr, asking for an index that does not exist raises an
        // error. Adding an element to a name that is not a list raises the same one.
        EXPECT_EQ(vbErrorOf([&] { form.elemento(lista, 1); }), platform::vberr::ControlArrayElement);
    }
    EXPECT_EQ(vbErrorOf([&] { form.agregarElemento(QStringLiteral("MNU_Emergente_Eliminar"), 1, "x", "x"); }),
              platform::vberr::ControlArrayElement);
}

TEST_F(Menus, AddedListElementsStoreTheirTagInIndexOrder)
{
    const QString lista = QStringLiteral("MNU_EmergenteXIMenu");
    // Element 0 has no tag until one is given, and a click on it would store an empty word.
    form.ponerEtiqueta(form.elemento(lista, 0), QStringLiteral("MENU_0"));
    form.agregarElemento(lista, 1, QStringLiteral("Ventas"), QStringLiteral("MENU_VENTAS"));
    form.agregarElemento(lista, 5, QStringLiteral("Stock"), QStringLiteral("MENU_STOCK"));
    // Indexes may have gaps and come in any order: 3 is added after 5 but goes between 1 and 5, so
    // Caja appears before Stock in the menu.
    QAction* tres = form.agregarElemento(lista, 3, QStringLiteral("Caja"), QStringLiteral("MENU_CAJA"));
    EXPECT_EQ(form.indices(lista), (QList<int>{0, 1, 3, 5}));
    QStringList titulos;
    for (QAction* a : form.menu(QStringLiteral("MNU_EmergenteXIEliminarMenu"))->actions())
        titulos << a->text();
    EXPECT_EQ(titulos, (QStringList{"(Menu)", "Ventas", "Caja", "Stock"}));
    EXPECT_EQ(form.elemento(lista, 3), tres);
    EXPECT_EQ(platform::ui::controlInfo(tres).Index, 3);
    // All elements carry the list's name, so code that handles a click must tell them apart by
    // index or tag. An index already in use is refused with error 360.
    EXPECT_EQ(tres->objectName(), lista);
    EXPECT_EQ(vbErrorOf([&] { form.agregarElemento(lista, 3, "x", "x"); }), 360);

    // The stored word is the tag, not the caption, so Caja answers MENU_CAJA, and the form stays
    // visible.
    clic(tres);
    EXPECT_EQ(form.PRespuesta, QStringLiteral("MENU_CAJA"));
    EXPECT_TRUE(form.isVisible());
    clic(form.elemento(lista, 0));
    EXPECT_EQ(form.PRespuesta, QStringLiteral("MENU_0"));

    // The same in a submenu of the field chooser, whose tag is a column name.
    QAction* campo = form.agregarElemento(QStringLiteral("Mnu_Campo"), 1, QStringLiteral("Código"),
                                          QStringLiteral("CODIGO"));
    clic(campo);
    EXPECT_EQ(form.PRespuesta, QStringLiteral("CODIGO"));
}

TEST_F(Menus, TechnicianElementsStoreTheirCaptionWithoutEndBlanksAndHide)
{
    // This list differs from the others: the answer is the caption trimmed at both ends, and the
    // tag T01 is not used for it. The blank inside "Juan Pérez" stays. As part of the third
    // pop-up, its elements also hide the form.
    const QString lista = QStringLiteral("MNU_EmergenteIII_Tecnicos");
    QAction* uno = form.agregarElemento(lista, 1, QStringLiteral("  Juan Pérez  "), QStringLiteral("T01"));
    form.agregarElemento(lista, 2, QStringLiteral("Ana"), QStringLiteral("T02"));
    // Elements stay above the separator and the cancel item.
    EXPECT_EQ(nombres(form.menu(QStringLiteral("MNU_EmergenteIII"))->actions()),
              (QStringList{lista, lista, lista, "-", "MNU_EmergenteIII_Cancelar"}));

    clic(uno);
    EXPECT_EQ(form.PRespuesta, QStringLiteral("Juan Pérez"));
    EXPECT_TRUE(form.isHidden());
    clic(form.elemento(lista, 0));
    EXPECT_EQ(form.PRespuesta, QStringLiteral("(Tecnico)"));
    EXPECT_TRUE(form.isHidden());
}

TEST_F(Menus, SalirHidesTheFormAndKeepsTheAnswer)
{
    form.show();
    form.PRespuesta = QStringLiteral("Editar");
    // Leaving only hides the form, so the caller can still read the answer afterwards.
    form.Salir();
    EXPECT_TRUE(form.isHidden());
    EXPECT_EQ(form.PRespuesta, QStringLiteral("Editar"));
}

} // namespace
