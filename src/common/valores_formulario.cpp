#include "common/valores_formulario.h"

#include "common/mod_global_formats.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/os/paths.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <vector>

using platform::ErrorTrap;
using platform::TrapStyle;
using platform::VbError;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

constexpr int LargoNombre = 25;
constexpr int LargoValor = 254;
constexpr int LargoRegistro = 281;
constexpr std::int32_t ValorPropiedadInvalido = 380;
constexpr std::int32_t ErrorAccesoArchivo = 75;

enum class Clase { Texto, Casilla, Opcion, Combo };

struct Guardado {
    QWidget* control;
    Clase clase;
    QString nombre;
};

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

QByteArray campo(const QString& texto, int largo)
{
    QByteArray b = platform::cp1252::encode(texto.left(largo));
    b = b.left(largo);
    b.append(QByteArray(largo - b.size(), ' '));
    return b;
}

QByteArray registro(const QString& nombre, const QString& valor)
{
    return campo(nombre, LargoNombre) + campo(valor, LargoValor) + QByteArrayLiteral("\r\n");
}

QString valorDe(const Guardado& g)
{
    switch (g.clase) {
    case Clase::Texto:
        return static_cast<QLineEdit*>(g.control)->text();
    case Clase::Casilla:
        return QString::number(static_cast<int>(static_cast<QCheckBox*>(g.control)->checkState()));
    case Clase::Opcion:
        return static_cast<QRadioButton*>(g.control)->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    case Clase::Combo:
        return QString::number(static_cast<QComboBox*>(g.control)->currentIndex());
    }
    return {};
}

int entero(const QString& texto)
{
    const double v = vb::Val(texto);
    if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0)
        platform::raiseError(platform::vberr::Overflow);
    return static_cast<int>(std::lround(v));
}

void ponValor(const Guardado& g, const QString& texto)
{
    switch (g.clase) {
    case Clase::Texto:
        static_cast<QLineEdit*>(g.control)->setText(vb::Trim(texto));
        break;
    case Clase::Casilla: {
        const int v = entero(texto);
        if (v < 0 || v > 2)
            platform::raiseError(ValorPropiedadInvalido);
        auto* c = static_cast<QCheckBox*>(g.control);
        if (v == 2)
            c->setTristate(true);
        c->setCheckState(static_cast<Qt::CheckState>(v));
        break;
    }
    case Clase::Opcion:
        static_cast<QRadioButton*>(g.control)->setChecked(ValorLogico(vb::UCase(vb::Trim(texto)), platform::Variant(true)));
        break;
    case Clase::Combo: {
        auto* c = static_cast<QComboBox*>(g.control);
        const int v = entero(texto);
        if (v < -1 || v >= c->count())
            platform::raiseError(ValorPropiedadInvalido);
        c->setCurrentIndex(v);
        break;
    }
    }
}

// Twips per pixel of the form's screen (15 at 96 dots per inch).
double twipsPorPixel(const QWidget& w)
{
    return platform::ui::Twips(w).porPixel();
}

QRect pantalla(const QWidget& w)
{
    const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

class ArchivoRegistros {
public:
    explicit ArchivoRegistros(const QString& ruta) : archivo_(ruta)
    {
        if (!archivo_.open(QIODevice::ReadWrite))
            platform::raiseError(ErrorAccesoArchivo);
        datos_ = archivo_.readAll();
    }

    // The value of the first record named `nombre`, trimmed names compared without regard to case.
    std::optional<QString> busca(const QString& nombre) const
    {
        const QString buscado = vb::Trim(nombre);
        const qsizetype n = datos_.size() / LargoRegistro;
        for (qsizetype i = 0; i < n; ++i) {
            const QByteArray r = datos_.mid(i * LargoRegistro, LargoRegistro);
            const QString nom = vb::Trim(platform::cp1252::decode(r.left(LargoNombre)));
            if (nom.compare(buscado, Qt::CaseInsensitive) == 0)
                return platform::cp1252::decode(r.mid(LargoNombre, LargoValor));
        }
        return std::nullopt;
    }

private:
    QFile archivo_;
    QByteArray datos_;
};

} // namespace

QString ArchivoParametrosFormulario(const QWidget& Formulario, const QString& Sufijo)
{
    return platform::os::privateTempFolder() + u'/' + Formulario.objectName() + Sufijo + QStringLiteral(".PRM");
}

void GuardaParametrosFormulario(QWidget& Formulario, const QString& Sufijo)
{
    QFile archivo;
    const ErrorTrap trampa(QStringLiteral("GuardaParametrosFormulario"), TrapStyle::Report,
                           [&](const VbError& error, const QString&) {
                               archivo.close();
                               Session::actual().services.dialogs->msgBox(error.Description(),
                                                                          platform::ui::mb::OkOnly);
                               return 0;
                           });
    trampa.run({
        [&] {
            archivo.setFileName(ArchivoParametrosFormulario(Formulario, Sufijo));
            if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
                platform::raiseError(ErrorAccesoArchivo);
        },
        [&] {
            auto escribe = [&](const QString& nombre, const QString& valor) {
                const QByteArray r = registro(nombre, valor);
                if (archivo.write(r) != r.size())
                    platform::raiseError(ErrorAccesoArchivo);
            };
            for (const Guardado& g : controlesGuardados(Formulario))
                escribe(g.nombre, valorDe(g));
            if (Sufijo.isEmpty()) {
                const double t = twipsPorPixel(Formulario);
                escribe(QStringLiteral("Top"), QString::number(std::lround(Formulario.y() * t)));
                escribe(QStringLiteral("Left"), QString::number(std::lround(Formulario.x() * t)));
                escribe(QStringLiteral("Width"), QString::number(std::lround(Formulario.width() * t)));
                escribe(QStringLiteral("Height"), QString::number(std::lround(Formulario.height() * t)));
            }
        },
        [&] { archivo.close(); },
    });
}

void CargaParametrosFormulario(QWidget& Formulario, const QString& Sufijo, const QString& Control)
{
    // Any error ends the putting back quietly; what was already set stays.
    try {
        const ArchivoRegistros archivo(ArchivoParametrosFormulario(Formulario, Sufijo));
        for (const Guardado& g : controlesGuardados(Formulario)) {
            const auto valor = archivo.busca(g.nombre);
            if (valor && (Control.isEmpty() || Control.compare(g.nombre, Qt::CaseInsensitive) == 0))
                ponValor(g, *valor);
        }
        if (Sufijo.isEmpty()) {
            const double t = twipsPorPixel(Formulario);
            QRect caja = Formulario.geometry();
            QPoint esquina = Formulario.pos();
            if (const auto v = archivo.busca(QStringLiteral("Top")))
                esquina.setY(static_cast<int>(std::lround(entero(*v) / t)));
            if (const auto v = archivo.busca(QStringLiteral("Left")))
                esquina.setX(static_cast<int>(std::lround(entero(*v) / t)));
            int ancho = caja.width(), alto = caja.height();
            if (const auto v = archivo.busca(QStringLiteral("Width")))
                ancho = static_cast<int>(std::lround(entero(*v) / t));
            if (const auto v = archivo.busca(QStringLiteral("Height")))
                alto = static_cast<int>(std::lround(entero(*v) / t));
            const QRect p = pantalla(Formulario);
            if (esquina.x() < 0 || esquina.x() > p.width())
                esquina.setX(0);
            if (esquina.y() < 0 || esquina.y() > p.height())
                esquina.setY(0);
            ancho = std::min(ancho, p.width());
            alto = std::min(alto, p.height());
            Formulario.move(esquina);
            Formulario.resize(ancho, alto);
        }
    } catch (const VbError&) {
    } catch (const std::exception&) {
    }
}

} // namespace ModGlobal
