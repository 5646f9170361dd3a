#pragma once
// The pictures of the article master: the picture folder made absolute, an
// article's picture kept in it and its five bitmap thumbnails of fixed sizes.
//
// The original took the picture folder below the program's folder, which an
// installed Linux program cannot write; here the data folder plays that part
// (README, "Where files live"), and an absolute folder is used as it is. Paths
// come in the suite's form ("IMAGENES\", "C:\FOTOS") and go to the file system
// as this machine spells them (platform::os::WinPath).

#include <QImage>
#include <QString>
#include <cstdint>

class Session;

namespace Rt_ImgThumbs {

// The thumbnail folders below the picture folder and their sizes, in the order they are made.
struct TamanoMiniatura {
    const char* carpeta;
    int ancho;
    int alto;
};
inline constexpr TamanoMiniatura Miniaturas[] = {
    {"thumbs0", 20, 24}, {"thumbs1", 60, 80}, {"thumbs2", 100, 120}, {"thumbs3", 200, 240}, {"thumbs4", 300, 360},
};

// The folder the pictures hang from: the data folder, with a trailing "/".
QString CarpetaAplicacion();

// True for a folder or file text that names its own place: "/…", "\\server…" or a drive "C:…".
bool EsRutaAbsoluta(const QString& Ruta);

// The path of this machine for a text in the suite's form: an absolute one as
// it stands, any other below the data folder. No trailing separator.
QString RutaLocal(const QString& Ruta);

// A picture or thumbnail name that stays inside its folder: not blank, no
// separator, no drive colon, no "..".
bool NombreImagenValido(const QString& Nombre);

// The configured picture folder made absolute. A text of fewer than 3
// characters gives "". A dot after its first character makes it a file: its
// path comes back without a trailing separator. Otherwise it is a folder and
// comes back with one.
QString RutaCompleta(const QString& Ruta);

// Keeps the picture `Origen` in the picture folder `Carpeta` as Nombre (plus
// "_" and Numero when Numero is not 0) with the source's extension, and writes
// the five thumbnails "<Carpeta>thumbsN/<Nombre>.bmp" from it. NombreGuardado
// receives Carpeta + the stored file name at once. Folders missing are made
// first (one level each). A source that cannot be copied shows "No se pudo
// cargar la imagen …" and gives false; a name that would leave the folder writes
// nothing and gives false. A folder that cannot be made, a stored picture that
// does not load and a thumbnail that cannot be written raise a VbError.
bool CrearMiniatura(Session& Sesion, const QString& Carpeta, const QString& Origen, const QString& Nombre,
                    std::int16_t Numero, QString& NombreGuardado);

// The picture a thumbnail is saved from: the scaled image itself, which no
// window-system handle wraps here. A null image gives a null picture.
QImage ImagenDesdeBitmap(const QImage& Bitmap);

// Whether the folder exists (a path of this machine).
bool ExisteCarpeta(const QString& Ruta);
// Makes the folder, one level only; raises error 76 when it cannot.
void CrearCarpeta(const QString& Ruta);

} // namespace Rt_ImgThumbs
