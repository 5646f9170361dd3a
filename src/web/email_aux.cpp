/*
 * Builds the files and texts an outgoing mail needs. CrearHojaEstilos assembles the style sheet
 * line by line, turning the colours of the classification rows into HTML through ColorAHtml, and
 * writes it in one go. ExportarArchivo reads a saved report, renders it and exports it as three
 * trapped steps that share their results through local variables. ObtieneNombreArchivo cuts the
 * last part of a picture's address and has GetStringFile decode it.
 */
#include "web/email_aux.h"

#include "db/db_dll.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/os/win_path.h"
#include "platform/report/engine.h"
#include "platform/report/exports.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"
#include "web/hoja_estilos_ctrldiff.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace eMailAux {

namespace {

// ColorAHtml raises on a colour it cannot read, so the class text is either complete or not made
// at all; code 3 with colour 255 starts ".TableRowClasificacion3{ background: #FF0000".
QString filaClasificacionCorreo(const QString& codigo, const QString& color)
{
    return QStringLiteral(".TableRowClasificacion") + codigo + QStringLiteral("{ background: ") + ColorAHtml(color)
           + QStringLiteral("; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
}

} // namespace

void CrearHojaEstilos(Session& sesion, const QString& carpeta)
{
    const QString ruta = platform::os::WinPath(sesion.gObjUtil().AgregarBarra(carpeta) + hoja_ctrldiff::NombreArchivo);
    QStringList lineas = hoja_ctrldiff::LineasCabecera();
    lineas << QStringLiteral(".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}")
           << QStringLiteral(".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}")
           << QStringLiteral(".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}")
           << QStringLiteral(".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}")
           << QStringLiteral(".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}");
    platform::db::Recordset rs;
    sesion.gDB().AbrirRecordset(QStringLiteral("select * from ta_clasificaciones"), rs, nullptr, 0, 1, -1, true);
    if (rs.State() == platform::db::ado::adStateOpen) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString codigo = rs.Fields(QStringLiteral("Codigo")).Value().toText().trimmed();
            const QString color = rs.Fields(QStringLiteral("Color")).Value().toText().trimmed();
            try {
                lineas << filaClasificacionCorreo(codigo, color);
            } catch (const platform::VbError&) {
                // A colour that is no whole number has no class: the page keeps its default row colour.
            }
        }
    }
    sesion.gDB().CierraRecordset(rs);
    lineas << hoja_ctrldiff::LineasPie();

    // Encoding is finished before the file is opened, so the truncated file gets everything in one
    // write; a short write raises the same error 75 as a failed open.
    QByteArray bytes;
    for (const QString& l : lineas)
        bytes += platform::cp1252::encode(l) + QByteArrayLiteral("\r\n");
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw platform::VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta,
                                QStringLiteral("CrearHojaEstilos"));
}

QString ColorAHtml(const QString& color)
{
    // The pattern allows a sign and digits only, so "12.5" or "&HFF" raises 13; a well-formed
    // number outside 32 bits, such as 2147483648, passes it and raises 6 below.
    static const QRegularExpression entero(QStringLiteral("^[+-]?\\d+$"));
    const QString t = color.trimmed();
    if (!entero.match(t).hasMatch())
        throw platform::VbError(13, QStringLiteral("No coinciden los tipos"), QStringLiteral("ColorAHtml"));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX)
        throw platform::VbError(6, QStringLiteral("Desbordamiento"), QStringLiteral("ColorAHtml"));
    // The hexadecimal of the 32-bit number, its low six digits read BBGGRR.
    const QString x = QStringLiteral("%1").arg(quint32(qint32(n)) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    // 255 gives x = "0000FF" and so "#FF0000"; -2147483643 is 80000005 in hexadecimal, the mask
    // leaves "000005" and the result is "#050000".
    return u'#' + x.mid(4, 2) + x.mid(2, 2) + x.mid(0, 2);
}

QString TextoAHtml(QString& texto)
{
    texto.replace(QChar(13), QStringLiteral("<BR>"));
    return QStringLiteral("<HTML>") + QStringLiteral("<BODY>") + texto + QStringLiteral("</BODY>") + QStringLiteral("</HTML>");
}

void ExportarArchivo(Session& sesion, const QString& origen, const QString& destino, int codigo)
{
    const QString rutaOrigen = platform::os::WinPath(origen);
    const QFileInfo info(rutaOrigen);
    // A hidden file is no match, as the directory search that found the report skips it.
    if (!info.isFile() || info.fileName().startsWith(u'.')) {
        sesion.msgBox(QStringLiteral("No se encontró el Reporte: ") + QStringLiteral("\r\n") + origen,
                      platform::ui::mb::Information, QStringLiteral("Aviso al Operador!!!"));
        return;
    }
    const platform::ErrorReporter caja = [&sesion](const platform::VbError& e, const QString&) {
        return sesion.msgBox(QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo ")
                                 + QString::number(e.Number()) + u' ' + e.Description(),
                             34, QStringLiteral("ExportarArchivo"));
    };
    // Both live outside the steps because each step hands its result to the next through them; a
    // step that runs again overwrites what it left.
    QByteArray copia;
    std::optional<platform::report::Rendered> informe;
    platform::ErrorTrap trap(QStringLiteral("ExportarArchivo"), platform::TrapStyle::Report, caja);
    trap.run(platform::pasos(
        [&] {
            QFile f(rutaOrigen);
            if (!f.open(QIODevice::ReadOnly))
                throw platform::VbError(75, QStringLiteral("No se pudo leer el archivo ") + origen,
                                        QStringLiteral("ExportarArchivo"));
            copia = f.readAll();
        },
        [&] { informe = platform::report::renderSnapshot(copia, origen); },
        [&] {
            // Ignoring an error in the rendering step goes on to this one with nothing rendered,
            // so the run ends here instead of reading an empty optional.
            if (!informe)
                return platform::Flow::Exit;
            platform::report::exportToFile(*informe, codigo, platform::os::WinPath(destino));
            return platform::Flow::Next;
        }));
}

} // namespace eMailAux

namespace FrmEnviarArchivos {

namespace {

// -1 marks a character that is no hexadecimal digit, so GetStringFile can test both digits before
// it computes, for "%4A", 4 * 16 + 10 = 74.
int digitoHexCorreo(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString GetStringFile(QString& Value, bool Force)
{
    QString t = Value;
    // The plus signs are replaced before decoding, so that "%2B" still gives a real plus.
    if (Force)
        t.replace(u'+', u' ');
    // Each "%25" is set aside as a NUL character until the other sequences are decoded, so the
    // percent it stands for cannot start a new one: "a%2520b" ends as "a%20b", not "a b".
    const QChar marca(0);
    t.replace(QStringLiteral("%25"), QString(marca));
    // One pass: what a sequence decodes to is never decoded again.
    QString decodificado;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Two more characters must follow the percent, so "50%" or a closing "%4" is copied as
        // written.
        if (t[i] == u'%' && i + 2 < t.size() + 0 && digitoHexCorreo(t[i + 1]) >= 0 && digitoHexCorreo(t[i + 2]) >= 0) {
            const char byte = char(digitoHexCorreo(t[i + 1]) * 16 + digitoHexCorreo(t[i + 2]));
            decodificado += platform::cp1252::decode(QByteArray(1, byte));
            i += 2;
        } else {
            decodificado += t[i];
        }
    }
    decodificado.replace(marca, u'%');
    decodificado.replace(u'/', u'\\');
    Value = decodificado;
    return QString(decodificado).replace(u' ', u'_');
}

platform::Variant ObtieneNombreArchivo(const QString& direccion)
{
    const qsizetype barra = direccion.lastIndexOf(u'/');
    if (barra < 0)
        return {};
    QString nombre = direccion.mid(barra + 1);
    return GetStringFile(nombre, true);
}

} // namespace FrmEnviarArchivos
