#pragma once
// The advertising pictures of the sales screen: each call shows the next
// picture of a folder in a picture box, in the order the file system lists
// the folder, starting again with the first once the last was shown. The
// position of the next picture is one text for the whole run of the program.

#include <QString>

namespace ModDescargaIMG {

// A box that can show a picture file. The sales screen's advertising band is one.
class CuadroImagen {
public:
    virtual ~CuadroImagen() = default;
    // Shows the picture of the file; false, with the box's picture unchanged,
    // when the file does not load (damaged, or a format the loader does not read).
    virtual bool CargaImagen(const QString& archivo) = 0;
};

// A picture file: a name ending in "PNG", "JPG", "GIF" or "JPEG", letter case ignored.
bool EsArchivoImagen(const QString& nombre);

// The rotation index: the decimal position, from 1, of the picture to show
// next; empty until the first call. Lives as long as the program.
QString& IndiceImagen();

// Shows in the box the picture at the rotation index among the folder's
// picture files (ordinary files, not hidden, in directory order) and moves the
// index one on; past the last it starts again at the first. A picture that
// does not load leaves the box as it was and still moves the index on. A
// folder without pictures (or missing) leaves the box alone and the index "1".
void MostrarSiguienteImagen(CuadroImagen& Picture, const QString& Ruta);

} // namespace ModDescargaIMG
