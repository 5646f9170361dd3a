/*
 * Loads a local page into the text browser and collects its picture addresses by a pattern match
 * over the HTML source, apart from what the browser itself renders. Navigate empties the picture
 * list before it tries the file, so a failed load cannot leave the previous page's pictures
 * behind.
 */
#include "platform/ui/widgets/html_preview.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace platform::ui {

HtmlPreview::HtmlPreview(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setReadOnly(true);
}

QStringList HtmlPreview::imagenesDe(const QString& html, const QUrl& base)
{
    // The value can be written in three ways, one group each: double-quoted, single-quoted, or
    // bare up to a space or >.
    static const QRegularExpression img(
        QStringLiteral("<img\\b[^>]*?\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList salida;
    auto it = img.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        QString src = m.captured(1);
        if (src.isNull() || (m.capturedStart(1) < 0))
            src = !m.captured(2).isNull() && m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
        const QUrl u = QUrl::fromEncoded(src.trimmed().toUtf8(), QUrl::TolerantMode);
        salida << (u.isRelative() ? base.resolved(u) : u).toString(QUrl::FullyEncoded);
    }
    return salida;
}

void HtmlPreview::Navigate(const QString& direccion)
{
    direccion_ = direccion;
    imagenes_.clear();
    const QUrl url = direccion.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                         ? QUrl(direccion)
                         : QUrl::fromLocalFile(QFileInfo(direccion).absoluteFilePath());
    QFile f(url.toLocalFile());
    if (!url.isLocalFile() || !f.open(QIODevice::ReadOnly)) {
        clear();
        return;
    }
    const QByteArray datos = f.readAll();
    const QString html = QString::fromUtf8(datos);
    setSearchPaths({QFileInfo(url.toLocalFile()).absolutePath()});
    document()->setBaseUrl(url);
    setHtml(html);
    imagenes_ = imagenesDe(html, url);
}

} // namespace platform::ui
