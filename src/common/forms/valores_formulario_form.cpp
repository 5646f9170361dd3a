/*
 * Turns the state of a form's text boxes, check boxes, option buttons and combo boxes into name
 * and text pairs, and puts such texts back into the controls. Saving and loading both start from
 * controlesGuardados, so a control gets the same name in both directions and is found again by it.
 * valorDe and ponValor are the two halves of the conversion, and a change to one needs the
 * matching change in the other. With an empty suffix the window's placement travels with the
 * values.
 */
#include "common/forms/valores_formulario_form.h"

#include "common/valores_formulario.h"
#include "session/session_state.h"
#include "platform/basic/error.h"
#include "platform/ui/control_info.h"
#include "platform/ui/widgets/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <exception>
#include <optional>
#include <vector>

namespace ModGlobal {

namespace {

enum class Clase { Texto, Casilla, Opcion, Combo };

// One control ready to be read or set. The pointer is borrowed from the form, so a list of these
// is used at once and not kept.
struct Guardado {
    QWidget* control;
    Clase clase;
    QString nombre;
};

// The class returned here decides which static_cast valorDe and ponValor apply to the widget, so a
// new class needs a branch in all three.
std::optional<Clase> claseDe(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w))
        return Clase::Texto;
    if (qobject_cast<const QCheckBox*>(w))
        return Clase::Casilla;
    if (qobject_cast<const QRadioButton*>(w))
        return Clase::Opcion;
    if (qobject_cast<const QComboBox*>(w))
        return Clase::Combo;
    return std::nullopt;
}

// The kept controls in the form's own order; a member of a control array is
// named with its index right after the name ("txtfields3").
std::vector<Guardado> controlesGuardados(QWidget& formulario)
{
    std::vector<Guardado> out;
    // The search goes through all levels, so controls inside frames and tabs are found too.
    for (QWidget* w : formulario.findChildren<QWidget*>()) {
        // A combo box's own line edit is part of the combo box, not a control of the form.
        if (qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        const auto clase = claseDe(w);
        if (!clase)
            continue;
        const platform::ui::ControlInfo info = platform::ui::controlInfo(w);
        QString nombre = info.Name;
        if (info.isArrayMember())
            nombre += QString::number(info.Index);
        out.push_back({w, *clase, nombre});
    }
    return out;
}

QString valorDe(const Guardado& g)
{
    switch (g.clase) {
    case Clase::Texto:
        return static_cast<QLineEdit*>(g.control)->text();
    case Clase::Casilla:
        return QString::number(static_cast<int>(static_cast<QCheckBox*>(g.control)->checkState()));
    case Clase::Opcion:
        return ValorOpcion(static_cast<QRadioButton*>(g.control)->isChecked());
    case Clase::Combo:
        // A combo box with nothing chosen is written as -1.
        return QString::number(static_cast<QComboBox*>(g.control)->currentIndex());
    }
    return {};
}

void ponValor(const Guardado& g, const QString& texto)
{
    switch (g.clase) {
    case Clase::Texto:
        static_cast<QLineEdit*>(g.control)->setText(LeeTexto(texto));
        break;
    case Clase::Casilla: {
        const int v = LeeEstadoCasilla(texto);
        auto* c = static_cast<QCheckBox*>(g.control);
        if (v == 2)
            c->setTristate(true);
        c->setCheckState(static_cast<Qt::CheckState>(v));
        break;
    }
    case Clase::Opcion:
        // Qt ignores switching off the checked button of an exclusive group; the choice moves when
        // the button saved as on is set, which switches off the others.
        static_cast<QRadioButton*>(g.control)->setChecked(LeeOpcion(texto));
        break;
    case Clase::Combo: {
        auto* c = static_cast<QComboBox*>(g.control);
        // The index is read against the present number of items, so the form must fill the box
        // before it loads its values.
        c->setCurrentIndex(LeeIndiceCombo(texto, c->count()));
        break;
    }
    }
}

// Twips per pixel of the form's screen (15 at 96 dots per inch).
double twipsPorPixel(const QWidget& w)
{
    return platform::ui::Twips(w).porPixel();
}

QSize pantalla(const QWidget& w)
{
    // The whole screen is measured, task bar included; 1024 by 768 stands in when there is no
    // screen at all.
    const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

// The window's corner, frame included, with the size of its inside: what the
// placement records keep.
QRect ubicacion(const QWidget& w)
{
    return {w.pos(), w.size()};
}

} // namespace

QString ArchivoParametrosFormulario(const QWidget& Formulario, const QString& Sufijo)
{
    return RutaParametrosFormulario(Formulario.objectName(), Sufijo);
}

void GuardaParametrosFormulario(QWidget& Formulario, const QString& Sufijo)
{
    QList<ValorFormulario> valores;
    for (const Guardado& g : controlesGuardados(Formulario))
        valores.append({g.nombre, valorDe(g)});
    if (Sufijo.isEmpty())
        valores.append(ValoresUbicacion(ubicacion(Formulario), twipsPorPixel(Formulario)));
    GuardaValoresFormulario(Session::actual(), Formulario.objectName(), Sufijo, valores);
}

void CargaParametrosFormulario(QWidget& Formulario, const QString& Sufijo, const QString& Control)
{
    // Any error ends the putting back quietly; what was already set stays.
    try {
        const ValoresGuardados archivo(Formulario.objectName(), Sufijo);
        // Setting a control emits its change signals, so the form's handlers may run while later
        // controls still hold their old contents.
        for (const Guardado& g : controlesGuardados(Formulario)) {
            const auto valor = archivo.Valor(g.nombre);
            // A control without a record in the file keeps its present state. A member of a
            // control array is asked for with its index, as in "txtfields3".
            if (valor && (Control.isEmpty() || Control.compare(g.nombre, Qt::CaseInsensitive) == 0))
                ponValor(g, *valor);
        }
        if (Sufijo.isEmpty()) {
            const QRect r = archivo.Ubicacion(ubicacion(Formulario), pantalla(Formulario), twipsPorPixel(Formulario));
            Formulario.move(r.topLeft());
            Formulario.resize(r.size());
        }
    } catch (const platform::VbError&) {
    } catch (const std::exception&) {
    }
}

} // namespace ModGlobal
