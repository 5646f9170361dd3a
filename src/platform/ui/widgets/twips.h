#pragma once
// Forms are laid out in twips, as they were designed; the screen counts pixels.
// 1440 twips make an inch, so a 96-dpi screen has 15 twips to the pixel.

#include <QRect>
#include <QWidget>

namespace platform::ui {

class Twips {
public:
    explicit Twips(const QWidget& w) : porPixel_(w.logicalDpiX() > 0 ? 1440.0 / w.logicalDpiX() : 15.0) {}

    double porPixel() const { return porPixel_; }
    int px(int twips) const { return static_cast<int>(twips / porPixel_ + (twips < 0 ? -0.5 : 0.5)); }
    int twips(int pixeles) const { return static_cast<int>(pixeles * porPixel_ + (pixeles < 0 ? -0.5 : 0.5)); }
    QRect caja(int x, int y, int ancho, int alto) const { return {px(x), px(y), px(ancho), px(alto)}; }

private:
    double porPixel_;
};

// A length of the form's design, in twips, as pixels of the widget's screen.
inline int twips(const QWidget* w, int valor) { return Twips(*w).px(valor); }

// A box of the form's design, in twips, at the 15 twips to the pixel of the screen the
// form was drawn on, whatever the screen it shows on.
inline QRect twips(int x, int y, int ancho, int alto) { return QRect(x / 15, y / 15, ancho / 15, alto / 15); }

} // namespace platform::ui
