#pragma once
// The sales screen's advertising band: a picture box that shows a picture file
// fitted to its size; a file that does not load leaves the picture it had.

#include "web/mod_descarga_img.h"

#include <QImage>
#include <QLabel>
#include <QString>

class CuadroPublicidad : public QLabel, public ModDescargaIMG::CuadroImagen {
public:
    explicit CuadroPublicidad(QWidget* parent = nullptr);

    bool CargaImagen(const QString& archivo) override;
    // The band asks for its drawn size whatever picture it shows, so a
    // picture fitted to a short band never keeps it short.
    QSize sizeHint() const override { return maximumSize(); }
    QSize minimumSizeHint() const override { return {maximumWidth(), 0}; }

    // The file whose picture is shown; empty while the box shows none.
    QString archivoMostrado() const { return archivo_; }
    // The picture as loaded, before it was fitted to the box.
    QImage imagen() const { return imagen_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void ajusta();
    QString archivo_;
    QImage imagen_;
};
