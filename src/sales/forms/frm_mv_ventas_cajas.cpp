// The header boxes: they never validate by themselves. A navigation key hands
// the box to the field validator and the focus moves on only when it passes;
// a box left otherwise (mouse, Tab) is validated once on the way out.

#include "sales/forms/frm_mv_ventas.h"

#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/ini.h"
#include "platform/os/paths.h"
#include "platform/ui/keys.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

namespace {

namespace vbkey = platform::ui::vbkey;

const char* const kPorValidar = "CausesValidation";

// Qt's key as the key code the handlers take; 0 for keys they do not handle.
int codigoTecla(const QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbkey::Return;
    case Qt::Key_Escape: return vbkey::Escape;
    case Qt::Key_Up: return vbkey::Up;
    case Qt::Key_Down: return vbkey::Down;
    default: return 0;
    }
}

class FiltroCajas : public QObject {
public:
    FiltroCajas(FrmMvVentas& f) : QObject(&f), f_(f) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        if (!caja)
            return false;
        const int i = caja->property("Index").toInt();
        switch (evento->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (int codigo = codigoTecla(k)) {
                f_.TxtFields_KeyDown(i, codigo, 0);
                return true;   // Enter never reaches the text; arrows do not move the caret
            }
            const QString t = k->text();
            if (t.size() != 1 || !t.at(0).isPrint())
                return false;
            int ascii = t.at(0).unicode();
            const int antes = ascii;
            f_.TxtFields_KeyPress(i, ascii);
            if (ascii == antes)
                return false;
            if (ascii != 0)
                caja->insert(QString(QChar(ascii)));
            return true;
        }
        case QEvent::FocusIn: f_.TxtFields_GotFocus(i); break;
        case QEvent::FocusOut: {
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            // Only a move the cashier made leaves the box: a window or popup
            // taking the focus for a moment does not, nor the window closing
            // or hiding the box itself (the reset after a save), which hands
            // the focus on as if by Tab.
            const bool porElCajero =
                razon == Qt::MouseFocusReason || razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason;
            if (porElCajero && caja->isEnabled() && caja->isVisible())
                f_.TxtFields_Validate(i);
            f_.TxtFields_LostFocus(i);
            break;
        }
        default: break;
        }
        return false;
    }

private:
    FrmMvVentas& f_;
};

} // namespace

void FrmMvVentas::ConectaCajas()
{
    auto* filtro = new FiltroCajas(*this);
    for (QLineEdit* c : txtfields)
        if (c)
            c->installEventFilter(filtro);
}

void FrmMvVentas::TxtFields_GotFocus(int Index)
{
    if (Index < 0 || Index >= int(txtfields.size()))
        return;
    txtfields[std::size_t(Index)]->setProperty(kPorValidar, true);
    CajaEncabezado_GotFocus(Index);
}

void FrmMvVentas::TxtFields_KeyDown(int Index, int& KeyCode, int /*Shift*/)
{
    if (Index < 0 || Index >= int(txtfields.size()))
        return;
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return;
    QLineEdit* caja = txtfields[std::size_t(Index)];
    const bool aceptado = CampoValida(caja);
    // Validated now: leaving the box does not validate it again.
    caja->setProperty(kPorValidar, false);
    if (!aceptado)
        return;
    if (KeyCode == 13 || KeyCode == 40)
        focusNextPrevChild(true);
    else if (KeyCode == 38)
        focusNextPrevChild(false);
}

void FrmMvVentas::TxtFields_KeyPress(int Index, int& KeyAscii)
{
    if (Index < 0 || Index >= int(txtfields.size()))
        return;
    QLineEdit* caja = txtfields[std::size_t(Index)];
    const QString campo = caja->property("DataField").toString().left(3).trimmed();
    if (campo.compare(QLatin1String("OBS"), Qt::CaseInsensitive) != 0)
        CorvPrint2::Controles().FiltrarTecla(caja, KeyAscii);
    if (KeyAscii == 13)
        KeyAscii = 0;
}

void FrmMvVentas::TxtFields_Validate(int Index)
{
    if (Index < 0 || Index >= int(txtfields.size()))
        return;
    QLineEdit* caja = txtfields[std::size_t(Index)];
    if (!caja->property(kPorValidar).toBool())
        return;
    caja->setProperty(kPorValidar, false);
    // A refusal shows the validator's message; the focus goes on all the same.
    CampoValida(caja);
}

void FrmMvVentas::TxtFields_LostFocus(int Index)
{
    if (Index < 0 || Index >= int(txtfields.size()))
        return;
    QLineEdit* caja = txtfields[std::size_t(Index)];
    // The resting colours of a usable box; a closed one keeps its greyed look.
    QPalette p = caja->palette();
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::Base, Qt::white);
        p.setColor(grupo, QPalette::Text, Qt::black);
    }
    caja->setPalette(p);
}

void FrmMvVentas::TBarTipoConsulta_ButtonMenuClick(int item)
{
    struct Modo {
        const char* tag;
        const char* ayuda;
    };
    static const Modo modos[] = {
        {"NM", "Consulta de Artículos Standard"},
        {"MP", "Selección Multiple de Articulos"},
        {"NA", "Búsqueda con Agrupación"},
        {"NAA", "Búsqueda con Agrupación Maestro de Articulos"},
        {"CT", "Consulta de Articulos con Marca"},
    };
    QString modo = cpte.pantalla.TBarTipoConsultaTag;
    if (item >= 1 && item <= 5) {
        modo = QString::fromLatin1(modos[item - 1].tag);
        TBarTipoConsultaToolTipText = QString::fromUtf8(modos[item - 1].ayuda);
    }
    // The sale keeps it for the next reset and the next start on this workstation.
    ventas::EdicionVenta(*venta).eligeModoConsulta(modo);
}
