/*
 * Turns a form's values and placement into fixed-width cp1252 records and reads them back by name.
 * Saving takes name and value pairs, those of ValoresUbicacion among them, and writes each as one
 * record. Reading loads the whole file into a ValoresGuardados object, whose Valor searches the
 * bytes in memory; Ubicacion builds a new rectangle from what Valor finds. The Lee functions turn
 * a padded value into what a control takes, raising an error when it is out of range. Both
 * directions share the record lengths and the path function, so these must change together.
 */
#include "common/valores_formulario.h"

#include "common/formatos.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/os/paths.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QFile>
#include <algorithm>
#include <cmath>

using platform::ErrorTrap;
using platform::TrapStyle;
using platform::VbError;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

constexpr int LargoNombre = 25;
constexpr int LargoValor = 254;
// 25 for the name, 254 for the value and 2 for CR LF. Valor steps through the file by this length,
// so it must stay the sum of what registro writes.
constexpr int LargoRegistro = 281;
constexpr std::int32_t ValorPropiedadInvalido = 380;
constexpr std::int32_t ErrorAccesoArchivo = 75;

// Gives exactly largo bytes: the text is cut, encoded, cut again as bytes, then filled with
// blanks. A name such as "Top" gets 22 blanks after it.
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

int entero(const QString& texto)
{
    const double v = vb::Val(texto);
    // The range is tested before rounding, so the rounded number fits an int; converting an
    // out-of-range double would be undefined. 2147483647.4 raises Overflow instead of being
    // rounded down.
    if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0)
        platform::raiseError(platform::vberr::Overflow);
    return static_cast<int>(std::lround(v));
}

} // namespace

QString RutaParametrosFormulario(const QString& NombreFormulario, const QString& Sufijo)
{
    return platform::os::privateTempFolder() + u'/' + NombreFormulario + Sufijo + QStringLiteral(".PRM");
}

QList<ValorFormulario> ValoresUbicacion(const QRect& Geometria, double TwipsPorPixel)
{
    // At 15 twips per pixel, 100 pixels are written as "1500", which Ubicacion divides back to
    // 100.
    const auto twips = [&](int pixeles) { return QString::number(std::lround(pixeles * TwipsPorPixel)); };
    return {
        {QStringLiteral("Top"), twips(Geometria.y())},
        {QStringLiteral("Left"), twips(Geometria.x())},
        {QStringLiteral("Width"), twips(Geometria.width())},
        {QStringLiteral("Height"), twips(Geometria.height())},
    };
}

void GuardaValoresFormulario(Session& Sesion, const QString& NombreFormulario, const QString& Sufijo,
                             const QList<ValorFormulario>& Valores)
{
    // Declared outside the steps because the steps and the error handler all use it.
    QFile archivo;
    const ErrorTrap trampa(QStringLiteral("GuardaParametrosFormulario"), TrapStyle::Report,
                           [&](const VbError& error, const QString&) {
                               archivo.close();
                               Sesion.services.dialogs->msgBox(error.Description(),
                                                                          platform::ui::mb::OkOnly);
                               return 0;
                           });
    trampa.run({
        [&] {
            archivo.setFileName(RutaParametrosFormulario(NombreFormulario, Sufijo));
            // Truncate drops the earlier records as soon as the file opens, so a write that fails
            // later leaves only what was written before it, not the old values.
            if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
                platform::raiseError(ErrorAccesoArchivo);
        },
        [&] {
            for (const ValorFormulario& v : Valores) {
                const QByteArray r = registro(v.Nombre, v.Valor);
                // A short write counts as a failure too, since a cut record would leave the file
                // out of step with the fixed length.
                if (archivo.write(r) != r.size())
                    platform::raiseError(ErrorAccesoArchivo);
            }
        },
        [&] { archivo.close(); },
    });
}

ValoresGuardados::ValoresGuardados(const QString& NombreFormulario, const QString& Sufijo)
{
    // Opened for writing too, so that a form never saved leaves an empty file.
    QFile archivo(RutaParametrosFormulario(NombreFormulario, Sufijo));
    if (!archivo.open(QIODevice::ReadWrite))
        platform::raiseError(ErrorAccesoArchivo);
    datos_ = archivo.readAll();
}

std::optional<QString> ValoresGuardados::Valor(const QString& Nombre) const
{
    const QString buscado = vb::Trim(Nombre);
    // The whole division leaves out an incomplete record at the end: 600 bytes give 2 records, and
    // the last 38 are ignored.
    const qsizetype n = datos_.size() / LargoRegistro;
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArray r = datos_.mid(i * LargoRegistro, LargoRegistro);
        const QString nom = vb::Trim(platform::cp1252::decode(r.left(LargoNombre)));
        if (nom.compare(buscado, Qt::CaseInsensitive) == 0)
            return platform::cp1252::decode(r.mid(LargoNombre, LargoValor));
    }
    return std::nullopt;
}

QRect ValoresGuardados::Ubicacion(const QRect& Actual, const QSize& Pantalla, double TwipsPorPixel) const
{
    const auto pixeles = [&](const QString& v) { return static_cast<int>(std::lround(entero(v) / TwipsPorPixel)); };
    // Corner and size are kept apart because moving an edge of a QRect would also change its width
    // or height.
    QPoint esquina = Actual.topLeft();
    int ancho = Actual.width(), alto = Actual.height();
    if (const auto v = Valor(QStringLiteral("Top")))
        esquina.setY(pixeles(*v));
    if (const auto v = Valor(QStringLiteral("Left")))
        esquina.setX(pixeles(*v));
    if (const auto v = Valor(QStringLiteral("Width")))
        ancho = pixeles(*v);
    if (const auto v = Valor(QStringLiteral("Height")))
        alto = pixeles(*v);
    // These limits apply even when the file holds no placement record, so Actual itself may be
    // moved or cut.
    if (esquina.x() < 0 || esquina.x() > Pantalla.width())
        esquina.setX(0);
    if (esquina.y() < 0 || esquina.y() > Pantalla.height())
        esquina.setY(0);
    return {esquina, QSize(std::min(ancho, Pantalla.width()), std::min(alto, Pantalla.height()))};
}

QString ValorOpcion(bool Marcada)
{
    return Marcada ? QStringLiteral("True") : QStringLiteral("False");
}

QString LeeTexto(const QString& Valor)
{
    return vb::Trim(Valor);
}

int LeeEstadoCasilla(const QString& Valor)
{
    const int v = entero(Valor);
    // Tested after entero has rounded, so 2.4 is accepted as 2.
    if (v < 0 || v > 2)
        platform::raiseError(ValorPropiedadInvalido);
    return v;
}

bool LeeOpcion(const QString& Valor)
{
    // Trimmed first because Valor returns the value padded to its full field.
    return ValorLogico(vb::UCase(vb::Trim(Valor)), platform::Variant(true));
}

int LeeIndiceCombo(const QString& Valor, int Elementos)
{
    const int v = entero(Valor);
    // With 3 elements, -1 to 2 pass; with none, only -1 does.
    if (v < -1 || v >= Elementos)
        platform::raiseError(ValorPropiedadInvalido);
    return v;
}

} // namespace ModGlobal
