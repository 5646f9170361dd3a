#pragma once
// The text of a PDF as poppler's pdftotext reads it, so tests check what a
// reader of the document sees.

#include <QByteArray>
#include <QProcess>
#include <QString>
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

} // namespace reporttest
