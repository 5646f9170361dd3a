/*
 * Builds the menus from the rows of tabla() when the window is constructed and turns a click on an
 * entry into a text in PRespuesta. Menus, entries and lists are found by name through separate
 * maps, while registros_ leads from an action back to its row, whose flags tell Item_Click which
 * answer to give. A list starts with element 0 and grows through agregarElemento; both go through
 * nuevoElemento, so added elements are placed, tagged and connected like the first.
 */
#include "common/forms/frm_menus.h"

#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/ui/control_info.h"
#include "platform/ui/widgets/twips.h"

#include <QAction>
#include <QMenu>

using namespace frm_menus;
using platform::ui::twips;

namespace {

constexpr int kObjetoYaCargado = 360;

// The key of the name maps: lower case, so names match whatever their capitals. Insertions and
// lookups must both use it.
QString clave(const QString& nombre)
{
    return nombre.toLower();
}

QString texto(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

FrmMenus::FrmMenus(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMenus"));
    resize(twips(this, 12510), twips(this, 5295));

    // Addresses of these rows are kept in registros_ and in the lists, so the table must outlive
    // the window.
    for (const Registro& r : tabla()) {
        const QString nombre = texto(r.nombre);
        if (r.marcas & Emergente) {
            auto* m = new QMenu(texto(r.titulo), this);
            m->setObjectName(nombre);
            menus_.insert(clave(nombre), m);
            emergentes_ << nombre;
            continue;
        }
        // Only menus already built can be found, so a parent's row must stand before those of its
        // children.
        QMenu* padre = menus_.value(clave(texto(r.padre)));
        Q_ASSERT(padre);
        if (r.marcas & Separador) {
            QAction* s = padre->addSeparator();
            s->setVisible(!(r.marcas & Invisible));
            continue;
        }
        if (r.marcas & Submenu) {
            QMenu* sub = padre->addMenu(texto(r.titulo));
            sub->setObjectName(nombre);
            sub->menuAction()->setObjectName(nombre);
            Q_ASSERT(!menus_.contains(clave(nombre)) && !items_.contains(clave(nombre)));
            // A submenu is entered twice under one name: menu() gives the QMenu, item() the action
            // that opens it.
            menus_.insert(clave(nombre), sub);
            items_.insert(clave(nombre), sub->menuAction());
            registros_.insert(sub->menuAction(), &r);
            continue;
        }
        if (r.marcas & (ListaEtiqueta | ListaTitulo)) {
            Lista& l = listas_[clave(nombre)];
            // Row and menu are filled in before nuevoElemento, which reads both.
            l.registro = &r;
            l.menu = padre;
            items_.insert(clave(nombre), nuevoElemento(l, 0, texto(r.titulo), QString()));
            continue;
        }
        auto* a = padre->addAction(texto(r.titulo));
        a->setObjectName(nombre);
        a->setVisible(!(r.marcas & Invisible));
        if (r.marcas & Marcado) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        Q_ASSERT(!items_.contains(clave(nombre)));
        items_.insert(clave(nombre), a);
        registros_.insert(a, &r);
        if (!(r.marcas & SinManejador))
            connect(a, &QAction::triggered, this, [this, a] { Item_Click(a); });
    }
}

void FrmMenus::Salir()
{
    // Only hides: the menus, added list elements and PRespuesta remain.
    hide();
}

QMenu* FrmMenus::menu(const QString& nombre) const
{
    return menus_.value(clave(nombre));
}

QAction* FrmMenus::item(const QString& nombre) const
{
    return items_.value(clave(nombre));
}

QStringList FrmMenus::emergentes() const
{
    return emergentes_;
}

FrmMenus::Lista* FrmMenus::lista(const QString& nombre)
{
    auto it = listas_.find(clave(nombre));
    return it == listas_.end() ? nullptr : &it.value();
}

const FrmMenus::Lista* FrmMenus::lista(const QString& nombre) const
{
    auto it = listas_.constFind(clave(nombre));
    return it == listas_.constEnd() ? nullptr : &it.value();
}

// An unknown list and an index not in use raise the same error, so the result is never null.
QAction* FrmMenus::elemento(const QString& nombre, int indice) const
{
    const Lista* l = lista(nombre);
    QAction* a = l ? l->elementos.value(indice) : nullptr;
    if (!a)
        platform::raiseError(platform::vberr::ControlArrayElement, QStringLiteral("FrmMenus"));
    return a;
}

QAction* FrmMenus::agregarElemento(const QString& nombre, int indice, const QString& titulo, const QString& etiqueta)
{
    Lista* l = lista(nombre);
    // Indices may leave gaps but not be negative; one already in use raises 360 instead of
    // replacing its element.
    if (!l || indice < 0)
        platform::raiseError(platform::vberr::ControlArrayElement, QStringLiteral("FrmMenus"));
    if (l->elementos.contains(indice))
        throw platform::VbError(kObjetoYaCargado, QStringLiteral("El objeto ya está cargado"), QStringLiteral("FrmMenus"));
    return nuevoElemento(*l, indice, titulo, etiqueta);
}

QList<int> FrmMenus::indices(const QString& nombre) const
{
    const Lista* l = lista(nombre);
    // Indices come in ascending order; an unknown list gives an empty result here, not an error.
    return l ? l->elementos.keys() : QList<int>();
}

QAction* FrmMenus::nuevoElemento(Lista& l, int indice, const QString& titulo, const QString& etiqueta)
{
    const QString nombre = texto(l.registro->nombre);
    auto* a = new QAction(titulo, l.menu);
    a->setObjectName(nombre);
    platform::ui::ControlInfo info;
    info.Name = nombre;
    info.Index = indice;
    info.Tag = etiqueta;
    platform::ui::setControlInfo(a, info);

    // Elements stay together in the order of their indices.
    QAction* antes = nullptr;
    // With elements 0, 2 and 5, a new 3 goes before 5. A new 7 has no successor, so it goes before
    // whatever action follows element 5 in the menu. An empty list, or one that ends the menu,
    // leaves antes null, and insertAction then appends.
    auto siguiente = l.elementos.upperBound(indice);
    if (siguiente != l.elementos.end()) {
        antes = siguiente.value();
    } else if (!l.elementos.isEmpty()) {
        const QList<QAction*> acciones = l.menu->actions();
        const qsizetype ultimo = acciones.indexOf(l.elementos.last());
        if (ultimo + 1 < acciones.size())
            antes = acciones.at(ultimo + 1);
    }
    l.menu->insertAction(antes, a);

    // Entered only after the placing: otherwise last() above could be this same action, not yet in
    // the menu, and the search for its position would fail.
    l.elementos.insert(indice, a);
    registros_.insert(a, l.registro);
    connect(a, &QAction::triggered, this, [this, a] { Item_Click(a); });
    return a;
}

QString FrmMenus::etiqueta(const QAction* elemento)
{
    return platform::ui::controlInfo(elemento).Tag;
}

void FrmMenus::ponerEtiqueta(QAction* elemento, const QString& etiqueta)
{
    // Reads the whole record and writes it back, so the name and index stored with the tag
    // survive.
    platform::ui::ControlInfo info = platform::ui::controlInfo(elemento);
    info.Tag = etiqueta;
    platform::ui::setControlInfo(elemento, info);
}

void FrmMenus::Item_Click(QAction* item)
{
    const Registro* r = registros_.value(item);
    if (!r || (r->marcas & (SinManejador | Submenu | Separador)))
        return;
    // Qt has already toggled a checkable action when triggered arrives; setting it again keeps the
    // entry checked after every click.
    if (r->marcas & Marcado)
        item->setChecked(true);
    // A list element answers with its tag or its trimmed caption, another entry with its row's
    // fixed word. A row without a word leaves the previous answer in place.
    if (r->marcas & ListaEtiqueta)
        PRespuesta = etiqueta(item);
    else if (r->marcas & ListaTitulo)
        PRespuesta = platform::vb::Trim(item->text());
    else if (r->palabra)
        PRespuesta = texto(r->palabra);
    // Hiding comes last, when PRespuesta already holds the answer.
    if (r->marcas & OcultaForm)
        Salir();
}
