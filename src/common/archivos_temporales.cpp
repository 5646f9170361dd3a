/*
 * Writes listings line by line to one current output file, and a small HTML footer page.
 * ArchivoImpresion is driven by Modo: 1 opens the file at a given path or under a generated
 * temporary name, 2 appends a line, 3 closes the file and opens it on the desktop, 4 closes and
 * deletes it. The path and the handle live in globals, so mode 1 has to come before the others,
 * and a new mode 1 ends the file in progress. Errors pass through an ErrorTrap, whose outcome
 * decides whether the caller's path is updated.
 */
#include "common/archivos_temporales.h"

#include "common/manejo_errores.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/os/paths.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <memory>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

constexpr std::int32_t ArchivoYaAbierto = 55;
constexpr std::int32_t NombreONumeroIncorrecto = 52;
constexpr std::int32_t ErrorAccesoArchivo = 75;

// The current output file, one for the whole program.
QString gRutaImpresion;
// Stays null while no file is open. cierraImpresion resets it but leaves the path alone, since
// modes 3 and 4 still need the path after closing.
std::unique_ptr<QFile> gArchivoImpresion;

void cierraImpresion()
{
    if (gArchivoImpresion) {
        gArchivoImpresion->close();
        gArchivoImpresion.reset();
    }
}

// Sheets for the spreadsheet program take CR LF; every other file has always
// been written with CR before the CR LF and its readers expect it.
QByteArray finDeLinea(const QString& ruta)
{
    return ruta.right(3).compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0 ? QByteArrayLiteral("\r\n")
                                                                                 : QByteArrayLiteral("\r\r\n");
}

void escribeLinea(const QString& linea)
{
    if (!gArchivoImpresion || !gArchivoImpresion->isOpen())
        platform::raiseError(NombreONumeroIncorrecto);
    const QByteArray bytes = platform::cp1252::encode(linea) + finDeLinea(gRutaImpresion);
    if (gArchivoImpresion->write(bytes) != bytes.size())
        platform::raiseError(ErrorAccesoArchivo);
}

QString carpetaTemporal()
{
    return platform::os::privateTempFolder() + u'/';
}

} // namespace

bool PuedeAbrirArchivo(QString& Ruta)
{
    if (Ruta.isEmpty())
        return false;
    QFile archivo(Ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    archivo.close();
    return true;
}

void ArchivoImpresion(Session& Sesion, std::int16_t& Modo, QString& Linea, QString& Extension, QString& Ruta)
{
    int reintentos = 0;
    bool salir = false;
    const platform::ErrorReporter reportador = [&](const VbError& error, const QString&) -> int {
        // The first and second file-already-open errors close the file and answer 4; the third
        // answers 3, so the same answer is not given without limit.
        if (error.Number() == ArchivoYaAbierto) {
            cierraImpresion();
            ++reintentos;
            return reintentos < 3 ? 4 : 3;
        }
        if (error.Number() == NombreONumeroIncorrecto) {
            cierraImpresion();
            return 3;
        }
        return ManejaError(Sesion, error);
    };
    const ErrorTrap trampa(QStringLiteral("ArchivoImpresion"), TrapStyle::Report, reportador);
    const auto r = trampa.run({
        [&] {
            switch (Modo) {
            case 1: {
                // The old file is closed and its path forgotten first, so a failed opening does
                // not leave the previous path behind.
                cierraImpresion();
                gRutaImpresion.clear();
                if (!Extension.startsWith(u'.'))
                    Extension = u'.' + Extension;
                if (!Ruta.isEmpty()) {
                    auto archivo = std::make_unique<QFile>(Ruta);
                    if (!archivo->open(QIODevice::WriteOnly | QIODevice::Truncate))
                        platform::raiseError(ErrorAccesoArchivo);
                    // Handed to the global only once open, so a file that could not be opened
                    // never becomes the current one.
                    gArchivoImpresion = std::move(archivo);
                    gRutaImpresion = Ruta;
                } else {
                    auto archivo = std::make_unique<QTemporaryFile>(carpetaTemporal() + QStringLiteral("XXXXXX")
                                                                    + Extension);
                    // Needed because cierraImpresion destroys this object: with automatic removal
                    // on, the file would vanish before mode 3 could open it.
                    archivo->setAutoRemove(false);
                    if (!archivo->open())
                        platform::raiseError(ErrorAccesoArchivo);
                    gRutaImpresion = archivo->fileName();
                    gArchivoImpresion = std::move(archivo);
                }
                if (!vb::Trim(Linea).isEmpty())
                    escribeLinea(Linea);
                break;
            }
            case 2:
                escribeLinea(Linea);
                break;
            case 3:
                // Closing flushes the pending lines, so the document's program finds the whole
                // file.
                cierraImpresion();
                AbreArchivo(Sesion, gRutaImpresion, QVariant(true));
                break;
            case 4:
                cierraImpresion();
                QFile::remove(gRutaImpresion);
                break;
            default:
                break;
            }
        },
    });
    // When the trap leaves on an error, the caller's Ruta stays as it was. Otherwise it receives
    // the current path, also in modes 3 and 4, where the file is already closed or deleted.
    salir = r.leftOnError;
    if (!salir)
        Ruta = gRutaImpresion;
}

void AbreArchivo(Session& Sesion, const QString& Ruta, const QVariant& Mostrar)
{
    // The desktop decides how the document's window shows; there is no hidden opening to ask for.
    Q_UNUSED(Mostrar);
    Sesion.services.processes->openDocument(Ruta);
}

// Writes to a fixed name in the temporary folder, so each call replaces the earlier footer. The
// path is built in a local and copied to Ruta at the end, unless the trap left on an error, so
// such a failure does not hand out an incomplete page.
void CreaPiePagina(Session& Sesion, QString& Ruta)
{
    QString ruta;
    const ErrorTrap trampa(QStringLiteral("CreaPiePagina"), TrapStyle::Report,
                           [&Sesion](const VbError& error, const QString&) { return ManejaError(Sesion, error); });
    const auto r = trampa.run({
        [&] { ruta = carpetaTemporal() + QStringLiteral("PiePag.htm"); },
        [&] {
            const QStringList lineas{
                QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"), QStringLiteral("</HEAD>"),
                QStringLiteral("<BODY>"), QStringLiteral("<BR>"),
                QStringLiteral("<B>") + Cfg(Sesion, QStringLiteral("NOMBRE")) + QStringLiteral("</B><BR>"),
                QStringLiteral("<BR>"), QStringLiteral("<BR>"), QStringLiteral("</BODY>"), QStringLiteral("</HTML>")};
            QByteArray bytes;
            for (const QString& l : lineas)
                bytes += platform::cp1252::encode(l) + QByteArrayLiteral("\r\n");
            QFile archivo(ruta);
            if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(bytes) != bytes.size())
                platform::raiseError(ErrorAccesoArchivo);
            archivo.close();
        },
    });
    if (!r.leftOnError)
        Ruta = ruta;
}

} // namespace ModGlobal
