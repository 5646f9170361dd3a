#pragma once
// The library of shared pop-up menus. A screen shows one of the pop-ups, and the
// item clicked leaves a command word in PRespuesta for the screen to act on.
// The form builds its menus from the table of common/frm_menus_datos.h.

#include "common/frm_menus_datos.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;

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
