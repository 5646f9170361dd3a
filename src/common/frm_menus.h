#pragma once
// The library of shared pop-up menus. A screen shows one of the pop-ups, and the
// item clicked leaves a command word in PRespuesta for the screen to act on.
// Every pop-up and item is one record of a single table; the form builds its
// menus from that table, so adding or changing an item never means new code.

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <span>

class QAction;
class QMenu;

// How an entry of the table behaves. A pop-up's items follow it in the table;
// an entry whose parent is a submenu item sits one level deeper.
namespace frm_menus {
enum Marca : unsigned {
    Ninguna = 0,
    Emergente = 1u << 0,     // a top-level pop-up (its parent is "")
    Separador = 1u << 1,
    OcultaForm = 1u << 2,    // the click also hides the form
    SinManejador = 1u << 3,  // the click changes nothing
    Marcado = 1u << 4,       // shown checked; a click keeps the check
    Invisible = 1u << 5,
    ListaEtiqueta = 1u << 6, // run-time list: a click stores the element's tag
    ListaTitulo = 1u << 7,   // run-time list: a click stores the element's caption without blanks at the ends
    Submenu = 1u << 8,       // the item opens the entries whose parent it is
};

struct Registro {
    const char* padre;   // "" for a pop-up
    const char* nombre;  // nullptr for a separator
    const char* titulo;  // UTF-8, "&" marks the access key
    const char* palabra; // stored in PRespuesta; nullptr stores nothing
    unsigned marcas;
};

// Every pop-up and item, in the order the form shows them.
std::span<const Registro> tabla();
} // namespace frm_menus

class FrmMenus : public QWidget {
    Q_OBJECT
public:
    explicit FrmMenus(QWidget* parent = nullptr);

    // The word of the last item whose click stored one; kept until another does.
    QString PRespuesta;

    void Salir();

    // Names compare without regard to case, as the screens' code was written.
    // A top-level pop-up or a submenu; nullptr for an unknown name.
    QMenu* menu(const QString& nombre) const;
    // An item (a run-time list gives its element 0); nullptr for an unknown name.
    QAction* item(const QString& nombre) const;
    // The top-level pop-ups' names in the form's order.
    QStringList emergentes() const;

    // Run-time lists. Element 0 exists from the start with the template caption
    // and an empty tag; the screen adds the others before it shows the pop-up.
    // A missing element raises error 340; adding one that exists raises 360.
    QAction* elemento(const QString& lista, int indice) const;
    QAction* agregarElemento(const QString& lista, int indice, const QString& titulo, const QString& etiqueta);
    QList<int> indices(const QString& lista) const;
    static QString etiqueta(const QAction* elemento);
    static void ponerEtiqueta(QAction* elemento, const QString& etiqueta);

    // What a click on the item does; the items' triggered signal calls it.
    void Item_Click(QAction* item);

private:
    struct Lista {
        const frm_menus::Registro* registro = nullptr;
        QMenu* menu = nullptr;
        QMap<int, QAction*> elementos;
    };

    QAction* nuevoElemento(Lista& lista, int indice, const QString& titulo, const QString& etiqueta);
    Lista* lista(const QString& nombre);
    const Lista* lista(const QString& nombre) const;

    QHash<QString, QMenu*> menus_;
    QHash<QString, QAction*> items_;
    QHash<QString, Lista> listas_;
    QHash<const QAction*, const frm_menus::Registro*> registros_;
    QStringList emergentes_;
};
