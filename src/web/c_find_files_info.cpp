// The finder's questions about drives and files.

#include "web/c_find_files.h"

#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/os/win_path.h"
#include "platform/ui/dialog_service.h"
#include "web/c_find_files_detalle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTextStream>
#include <cmath>
#include <fcntl.h>
#include <sys/statvfs.h>

using platform::Currency;
namespace detalle = findfiles_detalle;

namespace {

// The ASCII test is needed because isLetter() also accepts letters such as "ñ", which cannot name
// a drive.
bool esLetraDeUnidadDelBuscador(QChar c) { return c.unicode() < 128 && c.isLetter(); }

bool esSeparadorDeRutaDelBuscador(QChar c) { return c == u'\\' || c == u'/'; }

// A drive text written as a letter: "C", "C:", "C:\" and longer texts after "C:".
bool esFormaDeLetra(const QString& unidad)
{
    // The size is tested before unidad[1] is read, so a single letter is not indexed past its end.
    // "C" and "C:datos" pass; "CD" does not, and is then taken as a path.
    return !unidad.isEmpty() && esLetraDeUnidadDelBuscador(unidad[0]) && (unidad.size() == 1 || unidad[1] == u':');
}

// The local folder a drive text names, or none when it names no root. Letter
// forms become a root by the operation's rule first (rule A: ":\" appended
// unless there; rule B: a letter gets ":\", a letter and colon gets "\"); only a
// letter, a colon and one separator is a root. Any other text is a local path.
std::optional<QString> carpetaDeUnidadDelBuscador(QString unidad, bool reglaB)
{
    if (unidad.isEmpty())
        return std::nullopt;
    if (!esFormaDeLetra(unidad))
        return detalle::rutaLocal(unidad);
    // Rule B completes in two steps, and "C" passes through just the first: "C" gets ":\" and has
    // three characters, "C:" gets "\". A text of three or more characters is left as it is, so
    // "C:/" also reaches the root test below.
    if (reglaB) {
        if (unidad.size() == 1)
            unidad += QStringLiteral(":\\");
        if (unidad.size() == 2)
            unidad += u'\\';
    } else if (!unidad.endsWith(QStringLiteral(":\\"))) {
        // Rule A appends without looking at a colon already there: "C" becomes "C:\", but "C:"
        // becomes "C::\", which has four characters and fails the root test. Callers that pass
        // reglaB = false therefore get no folder for "C:".
        unidad += QStringLiteral(":\\");
    }
    // Longer texts such as "C:\datos" stop here: a folder inside a drive is not its root, so the
    // result is none rather than the drive that holds it.
    if (unidad.size() == 3 && unidad[1] == u':' && esSeparadorDeRutaDelBuscador(unidad[2]))
        return platform::os::CarpetaDeUnidad(unidad[0]);
    return std::nullopt;
}

// The wait cursor while a drive is asked, where there is a screen to show it on.
class CursorDeEsperaDelBuscador {
public:
    // The cast gives null when the program runs on a plain QCoreApplication or on no application
    // at all, where cursors may not be used.
    CursorDeEsperaDelBuscador()
        : activo_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (activo_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. Doing it in
    // the destructor covers the early returns of the methods that hold this object.
    ~CursorDeEsperaDelBuscador()
    {
        if (activo_)
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore a second time and take away a cursor that somebody else had set.
    CursorDeEsperaDelBuscador(const CursorDeEsperaDelBuscador&) = delete;
    CursorDeEsperaDelBuscador& operator=(const CursorDeEsperaDelBuscador&) = delete;

private:
    // Decided once in the constructor, so the destructor restores exactly when a cursor was set.
    bool activo_;
};

// The path a find on the text returns: the first entry a wildcard in the last
// component matches, else the path itself when it exists.
std::optional<QString> primerArchivoHallado(const QString& texto)
{
    const QString ruta = detalle::rutaLocal(texto);
    if (ruta.isEmpty())
        return std::nullopt;
    // With no separator barra is -1 and mid(0) takes the whole text as the last component.
    const qsizetype barra = ruta.lastIndexOf(u'/');
    const QString ultimo = ruta.mid(barra + 1);
    if (detalle::tieneComodin(ultimo)) {
        // The folder part has three cases: none means the current folder, a separator at 0 means
        // the root (left(0) would be empty), and otherwise it is what precedes the separator.
        // "/tmp/a*.txt" gives "/tmp" and the pattern "a*.txt".
        const QString carpeta = barra < 0 ? QStringLiteral(".") : (barra == 0 ? QStringLiteral("/") : ruta.left(barra));
        // Hidden and system entries take part in the match, as do folders. The list is unsorted,
        // so which of several matching entries comes first depends on the file system and not on
        // the alphabet.
        const QStringList nombres = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                | QDir::NoDotAndDotDot,
                                                            QDir::Unsorted);
        for (const QString& n : nombres) {
            if (detalle::coincideComodin(n, ultimo))
                return QDir(carpeta).filePath(n);
        }
        return std::nullopt;
    }
    if (!QFileInfo::exists(ruta))
        return std::nullopt;
    return ruta;
}

// The icon of the file's type in the desktop's theme; none without a screen.
QIcon iconoDeTipoDeArchivo(const QString& ruta)
{
    // Theme icons are drawn through pixmaps, which need a QGuiApplication; the null icon returned
    // here is what DrawIcon and LoadIcon test for.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile(ruta);
    // A theme may lack the icon of the exact type, so the broader icon of its family is tried
    // next. If neither exists the result stays null.
    QIcon icono = QIcon::fromTheme(tipo.iconName());
    if (icono.isNull())
        icono = QIcon::fromTheme(tipo.genericIconName());
    return icono;
}

// A variable set to an empty text counts as unset, so siFalta is used in both cases.
QString variableXdg(const char* nombre, const QString& siFalta)
{
    const QString v = qEnvironmentVariable(nombre);
    return v.isEmpty() ? siFalta : v;
}

// The folders of the desktop's lists of default applications, most personal first.
QStringList listasDeAplicaciones()
{
    // The order of this list is the order of preference, since aplicacionPorDefecto stops at the
    // first usable entry. Configuration folders come before data folders, and the defaults.list
    // files come after every mimeapps.list, so they decide when none of those does.
    const QString casa = QDir::homePath();
    QStringList listas;
    listas << variableXdg("XDG_CONFIG_HOME", casa + QStringLiteral("/.config")) + QStringLiteral("/mimeapps.list");
    for (const QString& d : variableXdg("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")).split(u':', Qt::SkipEmptyParts))
        listas << d + QStringLiteral("/mimeapps.list");
    QStringList datos;
    datos << variableXdg("XDG_DATA_HOME", casa + QStringLiteral("/.local/share"));
    datos << variableXdg("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")).split(u':', Qt::SkipEmptyParts);
    for (const QString& d : datos)
        listas << d + QStringLiteral("/applications/mimeapps.list");
    for (const QString& d : datos)
        listas << d + QStringLiteral("/applications/defaults.list");
    return listas;
}

// The user's own folder goes first, so that archivoDeAplicacion finds a personal copy of an entry
// before the system's entry with the same name.
QStringList carpetasDeAplicaciones()
{
    QStringList carpetas;
    carpetas << variableXdg("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))
            + QStringLiteral("/applications");
    for (const QString& d : variableXdg("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
                                .split(u':', Qt::SkipEmptyParts))
        carpetas << d + QStringLiteral("/applications");
    return carpetas;
}

// The value of a key in a group of a desktop-style key file, empty when missing.
QString valorDeArchivoDeEscritorio(const QString& archivo, const QString& grupo, const QString& clave)
{
    // A file that cannot be opened gives the same empty text as a missing key, so callers can go
    // through lists of which many do not exist.
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    bool enGrupo = false;
    while (!in.atEnd()) {
        const QString linea = in.readLine().trimmed();
        if (linea.startsWith(u'[')) {
            // Each header turns the flag on or off again. An "Exec" line in a later group, such as
            // one for an extra action, is thus not taken for the one in "Desktop Entry".
            enGrupo = linea == u'[' + grupo + u']';
            continue;
        }
        if (!enGrupo)
            continue;
        // The line is split at its first "=", so the value may hold more of them: "Exec=env A=1
        // visor" gives "env A=1 visor". A line that starts with "=" has no key and is passed over.
        // The first matching line wins.
        const qsizetype igual = linea.indexOf(u'=');
        if (igual > 0 && linea.left(igual).trimmed() == clave)
            return linea.mid(igual + 1).trimmed();
    }
    return {};
}

// Walks the application folders in order of preference and returns the full path of the first
// entry file that exists, or an empty text when the application is not installed.
QString archivoDeAplicacion(const QString& id)
{
    for (const QString& c : carpetasDeAplicaciones()) {
        const QString ruta = c + u'/' + id;
        if (QFileInfo::exists(ruta))
            return ruta;
    }
    return {};
}

// The program of a desktop entry: the first word of its Exec line, found on PATH.
QString programaDeAplicacion(const QString& archivo)
{
    const QString exec = valorDeArchivoDeEscritorio(archivo, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
    QString programa;
    // A quoted program may contain spaces: from "/opt/mi app/ver" %f the text between the quotes
    // is taken. Without a closing quote the length is -1 and mid() takes the rest.
    if (exec.startsWith(u'"')) {
        const qsizetype cierre = exec.indexOf(u'"', 1);
        programa = exec.mid(1, cierre < 0 ? -1 : cierre - 1);
    } else {
        // For an unquoted line the arguments and field codes fall away: "visor %f" gives "visor".
        programa = exec.section(u' ', 0, 0, QString::SectionSkipEmpty);
    }
    if (programa.isEmpty())
        return {};
    if (QDir::isAbsolutePath(programa))
        return programa;
    // A program that is not on PATH is still returned by the name the entry gives it.
    const QString hallado = QStandardPaths::findExecutable(programa);
    return hallado.isEmpty() ? programa : hallado;
}

// Goes through the lists in order and, within one, through its ids separated by ";". An id whose
// entry file is not found is skipped, so "a.desktop;b.desktop" gives the second when just that one
// is installed, and a list with no installed id passes the question to the next list.
QString aplicacionPorDefecto(const QString& tipoMime)
{
    for (const QString& lista : listasDeAplicaciones()) {
        const QString valor = valorDeArchivoDeEscritorio(lista, QStringLiteral("Default Applications"), tipoMime);
        for (const QString& id : valor.split(u';', Qt::SkipEmptyParts)) {
            const QString archivo = archivoDeAplicacion(id.trimmed());
            if (!archivo.isEmpty())
                return archivo;
        }
    }
    return {};
}

// Classifies a mounted volume under the names of the Windows drive types. The file system's type
// is tested before the mount folder, because a disc mounted below "/media/" must come out as
// DRIVE_CDROM and not as DRIVE_REMOVABLE.
QString tipoDeUnidad(const QStorageInfo& volumen)
{
    if (!volumen.isValid())
        return QStringLiteral("DRIVE_UNKNOWN");
    const QString fs = QString::fromLatin1(volumen.fileSystemType()).toLower();
    static const QStringList red = {
        QStringLiteral("nfs"),       QStringLiteral("nfs4"),       QStringLiteral("cifs"),   QStringLiteral("smb3"),
        QStringLiteral("smbfs"),     QStringLiteral("sshfs"),      QStringLiteral("fuse.sshfs"), QStringLiteral("9p"),
        QStringLiteral("afs"),       QStringLiteral("ceph"),       QStringLiteral("glusterfs"), QStringLiteral("fuse.glusterfs"),
        QStringLiteral("davfs"),     QStringLiteral("fuse.davfs2"), QStringLiteral("lustre"), QStringLiteral("ncpfs")};
    if (red.contains(fs))
        return QStringLiteral("DRIVE_REMOTE");
    if (fs == u"iso9660" || fs == u"udf")
        return QStringLiteral("DRIVE_CDROM");
    if (fs == u"tmpfs" || fs == u"ramfs")
        return QStringLiteral("DRIVE_RAMDISK");
    const QString raiz = volumen.rootPath();
    if (raiz.startsWith(QStringLiteral("/media/")) || raiz.startsWith(QStringLiteral("/run/media/")))
        return QStringLiteral("DRIVE_REMOVABLE");
    // Tested after the mount folder, so a volume below "/media/" counts as removable even if its
    // type is not known.
    if (fs.isEmpty())
        return QStringLiteral("DRIVE_UNKNOWN");
    return QStringLiteral("DRIVE_FIXED");
}

} // namespace

// The option joins two choices. Its remainder by 3 picks the date (0 creation, 1 last write, 2
// last access) and its third of the range picks the form: 0 to 2 the day alone, 3 to 5 the time
// alone, 6 to 8 both. Option 4 is thus the time of the last write. An option out of range, a file
// not found or a failed read gives 0.
double cFindFiles::GetFileDateTime(const QString& path, std::int32_t option) const
{
    if (option < 0 || option > 8)
        return 0;
    const auto hallado = primerArchivoHallado(path);
    if (!hallado)
        return 0;
    const auto estado = detalle::leeEstadoArchivo(AT_FDCWD, QFile::encodeName(*hallado).constData());
    if (!estado)
        return 0;
    const std::int64_t segundos[] = {estado->creacion, estado->escritura, estado->acceso};
    // The value counts days, with the time of day as its fraction, which is why floor() leaves the
    // date.
    const double valor = detalle::fechaDeSegundos(segundos[option % 3]);
    if (option < 3)
        return std::floor(valor);
    if (option < 6) {
        // hours and minutes, as the short-time form writes them
        const int minutos = static_cast<int>(std::floor((valor - std::floor(valor)) * 1440.0 + 1e-7));
        return minutos / 1440.0;
    }
    return valor;
}

// Both amounts are set to zero before anything can fail, so a caller reads zeros for a drive that
// is not there. The text goes by rule A.
void cFindFiles::GetDiskFreeSpace(const QString& drive, Currency& freeSpace, Currency& totalSpace) const
{
    CursorDeEsperaDelBuscador espera;
    freeSpace = Currency();
    totalSpace = Currency();
    const auto carpeta = carpetaDeUnidadDelBuscador(drive, false);
    if (!carpeta)
        return;
    struct statvfs sv {};
    if (::statvfs(QFile::encodeName(*carpeta).constData(), &sv) != 0)
        return;
    // statvfs counts its blocks in units of f_frsize; f_bsize stands in when a file system leaves
    // that at zero. With units of 4096 bytes, 1000 blocks are 4096000 bytes.
    const std::int64_t unidad = static_cast<std::int64_t>(sv.f_frsize ? sv.f_frsize : sv.f_bsize);
    // The product is formed in 64 bits, since byte counts of ordinary disks exceed 32. f_bfree
    // includes the blocks a file system reserves for the superuser.
    freeSpace = Currency::fromInt(static_cast<std::int64_t>(sv.f_bfree) * unidad);
    totalSpace = Currency::fromInt(static_cast<std::int64_t>(sv.f_blocks) * unidad);
}

// Shortens a path to at most width - 1 characters, as if width were a buffer that also holds a
// final null, and with 256 as its upper limit. With width 21, "C:\datos\informes\ventas.txt" has
// 20 characters to fit in: 3 for the ellipsis, 11 for "\ventas.txt" and 6 for the start, giving
// "C:\dat...\ventas.txt".
QString cFindFiles::CompactPath(const QString& path, std::int32_t width) const
{
    const int visibles = std::min(width, 256) - 1;
    if (visibles <= 0)
        return {};
    if (path.size() <= visibles)
        return path;
    static const QString puntos = QStringLiteral("...");
    qsizetype barra = path.size() - 1;
    while (barra >= 0 && !esSeparadorDeRutaDelBuscador(path[barra]))
        --barra;
    if (barra >= 0) {
        // the start of the path, the ellipsis, then the file's name whole
        const QString cola = path.mid(barra);
        // Negative when the ellipsis and the name alone exceed the space. The name is then cut
        // below: width 11 leaves 10 characters, 7 of the name and the ellipsis.
        const qsizetype cabe = visibles - puntos.size() - cola.size();
        if (cabe >= 0)
            return path.left(cabe) + puntos + cola;
    }
    // not even the name fits: its start and the ellipsis
    const QString nombre = path.mid(barra + 1);
    // With three characters or fewer there is room for dots alone.
    if (visibles <= puntos.size())
        return puntos.left(visibles);
    return nombre.left(visibles - puntos.size()) + puntos;
}

bool cFindFiles::DrawIcon(const QString& filePath, QPaintDevice* device, std::int32_t x, std::int32_t y,
                          std::int32_t width, std::int32_t height) const
{
    // These cases are refused before the icon is looked up, which reads the file's type.
    if (!device || width <= 0 || height <= 0)
        return false;
    const QIcon icono = iconoDeTipoDeArchivo(detalle::rutaLocal(filePath));
    if (icono.isNull())
        return false;
    QPainter pintor(device);
    // A painter that could not begin on the device, for instance because another one is active
    // there, would draw nothing; the caller learns it from the result.
    if (!pintor.isActive())
        return false;
    icono.paint(&pintor, QRect(x, y, width, height));
    return true;
}

// If the drive is not found, both texts stay as 255 null characters, so isEmpty() is false for
// them, and serialNumber keeps the value the caller gave it.
void cFindFiles::GetDriveInfo(const QString& drive, std::int32_t& serialNumber, QString& label,
                              QString& fileSystem) const
{
    label = QString(255, QChar(0));
    fileSystem = QString(255, QChar(0));
    const auto carpeta = carpetaDeUnidadDelBuscador(drive, true);
    if (!carpeta)
        return;
    struct statvfs sv {};
    if (::statvfs(QFile::encodeName(*carpeta).constData(), &sv) != 0)
        return;
    const QStorageInfo volumen(*carpeta);
    // The identifier may be wider than 32 bits; its low 32 are kept and reread as signed, so the
    // number may be negative.
    serialNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(sv.f_fsid));
    label = volumen.isValid() ? volumen.name() : QString();
    fileSystem = volumen.isValid() ? QString::fromLatin1(volumen.fileSystemType()) : QString();
}

// The chain runs from the file's type to the default application's entry and from there to its
// program. A path that does not exist gives an empty text, even if its extension would reveal a
// type.
QString cFindFiles::GetExecutable(const QString& path) const
{
    const QString ruta = detalle::rutaLocal(path);
    if (ruta.isEmpty() || !QFileInfo::exists(ruta))
        return {};
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile(ruta);
    if (!tipo.isValid())
        return {};
    QStringList tipos{tipo.name()};
    // The broader types follow the exact one, so a source file with no application of its own can
    // be opened by the one for plain text.
    tipos << tipo.allAncestors();
    for (const QString& t : std::as_const(tipos)) {
        const QString archivo = aplicacionPorDefecto(t);
        if (!archivo.isEmpty())
            return programaDeAplicacion(archivo);
    }
    return {};
}

bool cFindFiles::DriveIsReady(const QString& drive) const
{
    CursorDeEsperaDelBuscador espera;
    const auto carpeta = carpetaDeUnidadDelBuscador(drive, true);
    struct statvfs sv {};
    // The test of carpeta comes first, so the optional is not dereferenced when the text names no
    // root. Rule B makes "C", "C:" and "C:\" equivalent here.
    return carpeta && ::statvfs(QFile::encodeName(*carpeta).constData(), &sv) == 0;
}

QImage cFindFiles::LoadIcon(std::int32_t flags, const QString& path) const
{
    const QIcon icono = iconoDeTipoDeArchivo(detalle::rutaLocal(path));
    if (icono.isNull())
        return {};
    // The lowest bit of flags asks for the small icon; the other bits have no effect.
    const int lado = (flags & 1) ? 16 : 32;
    return icono.pixmap(lado, lado).toImage();
}

// The text goes by rule A, so "C:" without its separator gives DRIVE_NO_ROOT_DIR, as does a folder
// that does not exist.
QString cFindFiles::GetDriveType(const QString& drive) const
{
    const auto carpeta = carpetaDeUnidadDelBuscador(drive, false);
    if (!carpeta || !QFileInfo(*carpeta).isDir())
        return QStringLiteral("DRIVE_NO_ROOT_DIR");
    return tipoDeUnidad(QStorageInfo(*carpeta));
}

bool cFindFiles::IsDirectory(const QString& path) const
{
    const QString ruta = detalle::rutaLocal(path);
    // QFileInfo follows links, so a link to a folder counts as a folder.
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

// True for folders as well as files, and for a pattern such as "*.txt" as soon as one entry
// matches it.
bool cFindFiles::FileExist(const QString& path) const
{
    QString texto = path;
    if (!texto.isEmpty() && esSeparadorDeRutaDelBuscador(texto.back())) {
        // a folder is looked up without its final separator; a root ("C:\", "/")
        // keeps it, and a find on a bare root finds nothing
        const bool raiz = texto.size() == 1 || (esFormaDeLetra(texto) && texto.size() <= 3);
        if (raiz)
            return false;
        // One separator is removed: "C:\datos\" is looked up as "C:\datos".
        texto.chop(1);
    }
    return primerArchivoHallado(texto).has_value();
}

// Picks the largest unit not above the size: 1536 is divided by 1024 and shown as 1.5 with two
// decimals in KB. The unit is chosen before rounding, so 1048575 is still KB although it rounds to
// 1024. There is no unit above GB, and a negative size is shown in bytes.
QString cFindFiles::GetFormatSize(double size) const
{
    const auto& perfil = platform::LocaleProfile::current();
    const auto dosDecimales = [&](double v) {
        return perfil.formatAmount(Currency::fromDouble(v), 2, false, platform::LocaleProfile::Rounding::HalfAwayFromZero);
    };
    if (size < 1024)
        return platform::number::cellText(size) + QStringLiteral(" bytes");
    if (size < 1048576)
        return dosDecimales(size / 1024) + QStringLiteral(" KB");
    if (size < 1073741824)
        return dosDecimales(size / 1048576) + QStringLiteral(" MB");
    return dosDecimales(size / 1073741824) + QStringLiteral(" GB");
}

// The description comes from the MIME database. The path must exist; otherwise the text is empty.
QString cFindFiles::GetFileType(const QString& path) const
{
    const QString ruta = detalle::rutaLocal(path);
    if (ruta.isEmpty() || !QFileInfo::exists(ruta))
        return {};
    return QMimeDatabase().mimeTypeForFile(ruta).comment();
}

// An empty text means that the user chose no folder. A chosen path is cut at its first null
// character, if it has one.
QString cFindFiles::BrowseForFolder(std::int32_t /*ownerWindow*/, const QString& title) const
{
    const auto elegida = dialogos_.pickFolder(title);
    if (!elegida)
        return {};
    QString ruta = *elegida;
    const qsizetype nul = ruta.indexOf(QChar(0));
    if (nul >= 0)
        ruta.truncate(nul);
    return ruta;
}

// With no separator barra ends at -1 and the whole text is the name; a path that ends in a
// separator has an empty name.
QString cFindFiles::GetFileName(const QString& path) const
{
    qsizetype barra = path.size() - 1;
    while (barra >= 0 && !esSeparadorDeRutaDelBuscador(path[barra]))
        --barra;
    return path.mid(barra + 1);
}

QString cFindFiles::GetExtension(const QString& path) const
{
    // The dot that starts the extension: the last one of the last component,
    // forgotten again at a separator or a blank after it.
    qsizetype punto = -1;
    // "informe.v2.pdf" ends with punto at the last dot and gives "pdf". In "v1.2\leeme" the
    // separator clears it, and in "nota.txt copia" the blank does, so both give an empty text.
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == u'.')
            punto = i;
        else if (esSeparadorDeRutaDelBuscador(c) || c == u' ')
            punto = -1;
    }
    if (punto < 0)
        return {};
    QString extension = path.mid(punto);
    extension.remove(u'.');
    return extension;
}

QString cFindFiles::GetDriveFromPath(const QString& path) const
{
    // The separator belongs to the result when it is there: "C:\datos" gives "C:\", while
    // "C:datos" gives "C:".
    if (path.size() >= 2 && esLetraDeUnidadDelBuscador(path[0]) && path[1] == u':')
        return path.size() >= 3 && esSeparadorDeRutaDelBuscador(path[2]) ? path.left(3) : path.left(2);
    if (path.size() >= 2 && esSeparadorDeRutaDelBuscador(path[0]) && esSeparadorDeRutaDelBuscador(path[1])) {
        // a UNC path: its server and share
        qsizetype fin = 2, partes = 0;
        // Stops at the second separator after the opening pair: "\\srv\datos\x" is cut at position
        // 11, giving "\\srv\datos". A path without that separator is returned whole.
        while (fin < path.size()) {
            if (esSeparadorDeRutaDelBuscador(path[fin]) && ++partes == 2)
                break;
            ++fin;
        }
        return path.left(fin);
    }
    if (path.startsWith(u'\\'))
        return QStringLiteral("\\");
    if (!path.startsWith(u'/'))
        return {};
    // the drive that holds the path: the longest mount point it starts with
    QString mejor = QStringLiteral("/");
    for (const QString& raiz : raices_) {
        // Comparing with a separator added keeps "/home" from claiming "/homework/x". A final
        // separator is removed first, so that roots written either way match.
        const QString sinBarra = raiz.endsWith(u'/') && raiz.size() > 1 ? raiz.chopped(1) : raiz;
        const bool dentro = raiz == u"/" || path == sinBarra || path.startsWith(sinBarra + u'/');
        // The longer root wins, because mount points lie inside one another: with "/" and "/home"
        // in the list, "/home/ana" gives "/home".
        if (dentro && raiz.size() > mejor.size())
            mejor = raiz;
    }
    return mejor;
}
