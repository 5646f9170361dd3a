#pragma once
// The text of a PDF as poppler's pdftotext reads it, so tests check what a
// reader of the document sees; and the texts a page cuts at the edge of their
// box, which pdftotext still reads whole although the paper shows them cut.

#include "platform/report/engine.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace reporttest {

inline QString textoDePdf(const QByteArray& pdf)
{
    QTemporaryFile f;
    if (!f.open())
        return QStringLiteral("<sin archivo temporal>");
    f.write(pdf);
    f.flush();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f.fileName(), QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext falló: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The texts wider than their box, measured as the PDF export lays them out
// (300 dots per inch): each as "text (needed mm > box mm)".
inline QStringList textosCortados(const platform::report::Rendered& r)
{
    QBuffer nada;
    nada.open(QIODevice::WriteOnly);
    QPdfWriter medida(&nada);
    medida.setResolution(300);
    const double puntosPorMm = medida.logicalDpiX() / 25.4;
    QStringList cortados;
    for (const auto& pagina : r.pages)
        for (const auto& linea : pagina.lines)
            for (const auto& p : linea.items) {
                if (p.text.trimmed().isEmpty())
                    continue;
                QFont f(p.font.family);
                f.setPointSizeF(p.font.size);
                f.setBold(p.font.bold);
                f.setItalic(p.font.italic);
                // A text the layout broke into lines: each line within the
                // box's width, and the lines within its height.
                const QFontMetricsF metricas(f, &medida);
                const QStringList lineas = p.text.split(u'\n');
                for (const QString& l : lineas) {
                    const double ancho = metricas.horizontalAdvance(l) / puntosPorMm;
                    if (ancho > p.box.width())
                        cortados << QStringLiteral("%1 (%2 mm > %3 mm)")
                                        .arg(l)
                                        .arg(ancho, 0, 'f', 1)
                                        .arg(p.box.width(), 0, 'f', 1);
                }
                const double alto = metricas.lineSpacing() * double(lineas.size()) / puntosPorMm;
                if (lineas.size() > 1 && alto > p.box.height() + 0.01)
                    cortados << QStringLiteral("%1 (%2 líneas, %3 mm > %4 mm de alto)")
                                    .arg(p.text)
                                    .arg(lineas.size())
                                    .arg(alto, 0, 'f', 1)
                                    .arg(p.box.height(), 0, 'f', 1);
            }
    return cortados;
}

} // namespace reporttest
