/*
 * Turns a laid-out report into the bytes of one export format and can write them to a file.
 * exportToFile takes its bytes from exportBytes, which picks the converter by numeric code. HTML
 * is built from the pages' lines and items, RTF and XLS from the flattened textLines(), and the
 * snapshot from the JSON the run kept, not from the pages.
 */
#include "platform/report/exports.h"

#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/report/painting.h"

#include <QJsonDocument>
#include <QSaveFile>

namespace platform::report {

QByteArray toHtml(const Rendered& report)
{
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + report.title.toHtmlEscaped()
                + QStringLiteral("</title></head><body>\n");
    for (const Page& p : report.pages) {
        h += QStringLiteral("<table class=\"pagina\">\n");
        for (const Line& l : p.lines) {
            h += QStringLiteral("<tr>");
            for (const Placed& it : l.items) {
                const QString align = it.align == Align::Right ? QStringLiteral("right")
                                      : it.align == Align::Center ? QStringLiteral("center") : QStringLiteral("left");
                QString cell = it.text.toHtmlEscaped();
                if (it.font.bold)
                    cell = QStringLiteral("<b>") + cell + QStringLiteral("</b>");
                // The two-argument arg() fills both places in one pass, so a "%1" inside the
                // cell's text is left as it is.
                h += QStringLiteral("<td style=\"text-align:%1\">%2</td>").arg(align, cell);
            }
            h += QStringLiteral("</tr>\n");
        }
        h += QStringLiteral("</table>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return h.toUtf8();
}

QByteArray toRtf(const Rendered& report)
{
    QString r = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs18\n");
    for (const QString& line : report.textLines()) {
        for (QChar c : line) {
            if (c == u'\\' || c == u'{' || c == u'}')
                r += u'\\' + QString(c);
            else if (c == u'\t')
                r += QStringLiteral("\\tab ");
            else if (c.unicode() < 128)
                r += c;
            else
                r += QStringLiteral("\\u%1?").arg(int(qint16(c.unicode())));
        }
        r += QStringLiteral("\\par\n");
    }
    r += u'}';
    // Latin-1 loses nothing here, since units from 128 up were escaped above.
    return r.toLatin1();
}

QByteArray toXls(const Rendered& report)
{
    // Tab-separated text in Windows-1252, not a binary workbook.
    return platform::cp1252::encode(report.textLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QByteArray toSnapshot(const Rendered& report)
{
    return QJsonDocument(report.snapshot).toJson(QJsonDocument::Indented);
}

QByteArray exportBytes(const Rendered& report, int code)
{
    switch (code) {
    case tipo::Pdf:
        return toPdf(report);
    case tipo::Html:
        return toHtml(report);
    case tipo::Rtf:
        return toRtf(report);
    case tipo::Xls:
        return toXls(report);
    case tipo::Rpt:
        return toSnapshot(report);
    default:
        throw platform::VbError(platform::vberr::InvalidProperty, MensajeFormatoNoSoportado, QStringLiteral("Reportes"));
    }
}

void exportToFile(const Rendered& report, int code, const QString& path)
{
    // Converted before the file is opened, so an unsupported code throws with the target
    // untouched.
    const QByteArray bytes = exportBytes(report, code);
    // QSaveFile replaces the target only at commit(), so a failed write keeps the earlier file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw platform::VbError(75, QStringLiteral("No se pudo escribir el archivo %1.").arg(path), QStringLiteral("Reportes"));
}

} // namespace platform::report
