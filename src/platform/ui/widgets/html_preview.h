#pragma once
// The browser control's stand-in: a page shown read-only from a local file or
// a file:/// address, and the addresses of the page's pictures as a browser
// reports them (absolute, percent-encoding kept). No web engine: a page from
// the network is not fetched.

#include <QStringList>
#include <QTextBrowser>

namespace platform::ui {

class HtmlPreview : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlPreview(QWidget* parent = nullptr);

    // Shows the page; an address that is not a readable local file leaves the
    // preview empty with no pictures.
    void Navigate(const QString& direccion);
    // The document's pictures, in page order: each <img src> made absolute
    // against the page's own address.
    QStringList images() const { return imagenes_; }
    QString LocationURL() const { return direccion_; }
    // Accepted and not used: the preview has no full-screen mode.
    bool TheaterMode = false;

    // The <img src> addresses of an HTML text, absolute against `base`.
    static QStringList imagenesDe(const QString& html, const QUrl& base);

private:
    QStringList imagenes_;
    QString direccion_;
};

} // namespace platform::ui
