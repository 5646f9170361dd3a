/*
 * Walks the visible widgets below a root and writes a line when one leaves its parent or overlaps
 * a sibling. revisaArbolWidgets starts the walk; revisaHijos takes one parent at a time, tests its
 * children, then calls itself on them, adding to a single list. A child's geometry is in its
 * parent's coordinates, so siblings and parent compare without any mapping.
 */
#include "support/arbol_widgets.h"

#include <QAbstractScrollArea>
#include <QVariant>
#include <QWidget>

namespace pdv::test {

namespace {

QString nombreDeWidget(const QWidget& w)
{
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

QString geometriaTexto(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The visible children that are part of this window (not windows of their own).
QList<const QWidget*> hijosVisibles(const QWidget& padre)
{
    QList<const QWidget*> hijos;
    for (QObject* o : padre.children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        // isVisibleTo asks whether the child would show if the parent did, so the walk also works
        // on a window that is not on screen yet.
        if (w && !w->isWindow() && !w->isHidden() && w->isVisibleTo(&padre))
            hijos << w;
    }
    return hijos;
}

// A scroll area's viewport moves and clips what it holds: those children may
// lie partly outside it by design.
bool esVistaDesplazable(const QWidget& w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w.parentWidget());
    return area && area->viewport() == &w;
}

void revisaHijos(const QWidget& padre, QStringList& problemas)
{
    const QList<const QWidget*> hijos = hijosVisibles(padre);
    const bool desplazable = esVistaDesplazable(padre);
    for (int i = 0; i < hijos.size(); ++i) {
        const QWidget& h = *hijos[i];
        const QRect g = h.geometry();
        // A child with no area cannot stick out of anything, so an empty rectangle is passed over.
        if (!desplazable && !padre.rect().contains(g) && !g.isEmpty())
            problemas << QStringLiteral("%1 (%2) %3 sale de %4 %5x%6")
                             .arg(rutaWidget(h), QString::fromLatin1(h.metaObject()->className()), geometriaTexto(g),
                                  rutaWidget(padre))
                             .arg(padre.width())
                             .arg(padre.height());
        if (!h.property(kFlotaSobreHermanos).toBool()) {
            // Starting at i + 1 takes each pair once. Rectangles that only touch, such as x 0 to 9
            // and 10 to 19, do not intersect.
            for (int j = i + 1; j < hijos.size(); ++j) {
                const QWidget& otro = *hijos[j];
                if (otro.property(kFlotaSobreHermanos).toBool())
                    continue;
                if (g.intersects(otro.geometry()))
                    problemas << QStringLiteral("%1 %2 cubre a %3 %4")
                                     .arg(rutaWidget(h), geometriaTexto(g), rutaWidget(otro),
                                          geometriaTexto(otro.geometry()));
            }
        }
        // The walk ends at the children of a viewport; what they hold is not visited.
        if (!desplazable)
            revisaHijos(h, problemas);
    }
}

} // namespace

QString rutaWidget(const QWidget& w)
{
    QStringList partes;
    // The window's own name is the first part, and its parent, if it has one, is left out.
    for (const QWidget* p = &w; p; p = p->isWindow() ? nullptr : p->parentWidget())
        partes.prepend(nombreDeWidget(*p));
    return partes.join(QLatin1Char('/'));
}

QStringList revisaArbolWidgets(const QWidget& raiz)
{
    QStringList problemas;
    revisaHijos(raiz, problemas);
    return problemas;
}

} // namespace pdv::test
