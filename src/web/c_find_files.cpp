// The finder's state and its search.

#include "web/c_find_files.h"

#include "platform/basic/error.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/ui_pump.h"
#include "web/c_find_files_detalle.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

using platform::Collection;
using platform::Currency;
using platform::Variant;
namespace mb = platform::ui::mb;
namespace detalle = findfiles_detalle;

namespace {

// The root of every mounted file system, "/" first, each ending in "/". Pseudo
// file systems are not drives, nor are files mounted over files.
QStringList unidadesMontadas()
{
    QStringList raices;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        QString raiz = v.rootPath();
        if (raiz.isEmpty() || !QFileInfo(raiz).isDir())
            continue;
        if (!raiz.endsWith(u'/'))
            raiz += u'/';
        raices << raiz;
    }
    if (!raices.contains(QStringLiteral("/")))
        raices << QStringLiteral("/");
    // Sorting puts "/" first, since it is a prefix of each other root, and a file system mounted
    // twice at one point is left as a single entry.
    std::sort(raices.begin(), raices.end());
    raices.removeDuplicates();
    return raices;
}

// Closes the folder a scan opened on every way out of it.
struct CarpetaAbiertaDelBuscador {
    DIR* dir = nullptr;
    ~CarpetaAbiertaDelBuscador()
    {
        if (dir)
            ::closedir(dir);
    }
};

// A day value of a date limit against the day of a file date: days are whole.
bool fueraDeLimitesDeFecha(double dia, double desde, double hasta)
{
    // A limit of 0 is switched off, and both ends are inclusive: with desde and hasta both 45000,
    // day 45000 passes while 44999 and 45001 are out.
    return (desde != 0 && dia < desde) || (hasta != 0 && dia > hasta);
}

// Drops the time of day, so a file written on the last permitted day passes whatever its hour:
// 45000.75 becomes 45000.
double diaDeFechaDeArchivo(std::int64_t segundos)
{
    return std::floor(detalle::fechaDeSegundos(segundos));
}

// A size in bytes against a limit held in ten-thousandths, without overflow.
bool tamanoBajoLimite(std::int64_t tamano, Currency limite)
{
    // The size is scaled up instead of the limit being divided, so fractions of the limit still
    // count. The comparison is strict here and in tamanoSobreLimite, so a size equal to a limit
    // passes both.
    return static_cast<__int128>(tamano) * Currency::Scale < limite.raw();
}
bool tamanoSobreLimite(std::int64_t tamano, Currency limite)
{
    return static_cast<__int128>(tamano) * Currency::Scale > limite.raw();
}

} // namespace

cFindFiles::cFindFiles(platform::ui::DialogService& dialogos) : cFindFiles(dialogos, unidadesMontadas()) {}

// raices_ and colDrives_ start with the same roots in the same order. Find walks raices_, so a
// caller who alters the shared collection got from ColDrives does not change what is searched.
cFindFiles::cFindFiles(platform::ui::DialogService& dialogos, const QStringList& raices)
    : dialogos_(dialogos), colFiles_(std::make_shared<Collection>()), colDrives_(std::make_shared<Collection>()),
      raices_(raices)
{
    for (const QString& r : raices_)
        colDrives_->Add(Variant(r));
}

cFindFiles::~cFindFiles() = default;

void cFindFiles::OnGetFile(std::function<void(const QString&)> handler) { onGetFile_.push_back(std::move(handler)); }
void cFindFiles::OnInitSearch(std::function<void()> handler) { onInitSearch_.push_back(std::move(handler)); }
void cFindFiles::OnEndSearch(std::function<void()> handler) { onEndSearch_.push_back(std::move(handler)); }

void cFindFiles::raiseEndSearch()
{
    for (std::size_t i = 0; i < onEndSearch_.size(); ++i)
        onEndSearch_[i]();
}

// Only shows the message, with a title such as "Error: 6"; raising the end event is left to the
// callers.
void cFindFiles::showError(std::int32_t number, const QString& description)
{
    dialogos_.msgBox(description, mb::Critical, QStringLiteral("Error: ") + QString::number(number));
}

// A true result means the search started, not that it completed: an error caught below is shown
// and true is still returned. With a start folder the normal end raises no end event, so the
// caller has to take the return itself as the end.
bool cFindFiles::Find(const QString& startFolder, const QString& patterns, const QString& name,
                      std::int32_t matchOption, QString& foundPath)
{
    // A search started from a handler or a button during another one's pauses
    // would replace the collection and counters the running one is filling.
    if (searching_)
        return false;

    // The name is compared with titles that have lost their extension, so wildcards belong in
    // patterns. An empty name passes this test.
    static const QString prohibidos = QStringLiteral("*|><?:/\\");
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return prohibidos.contains(c); })) {
        dialogos_.msgBox(QStringLiteral("El nombre de archivo no puede contener ninguno de estos caracteres : / \\ * ? : | < > "),
                         mb::Critical, QStringLiteral("Error en nombre de archivo"));
        // searching_ is still false here, so an end handler may start a new Find; the results and
        // counters of the previous search are untouched.
        raiseEndSearch();
        return false;
    }

    // The guard clears the flag on each way out, including an exception the catch below does not
    // take. It does so after the end handlers have run, so a Find called from one of those at the
    // end of a search is refused.
    searching_ = true;
    struct FinDeBusqueda {
        bool& flag;
        ~FinDeBusqueda() { flag = false; }
    } fin{searching_};

    try {
        filesCount_ = 0;
        dirCount_ = 0;
        totalSize_ = Currency();
        stop_ = false;
        nameToFind_ = name;
        nameToFindLower_ = name.toLower();
        matchOption_ = matchOption;
        // A new collection instead of an emptied one, so a caller still holding the earlier
        // ColFiles keeps its contents.
        colFiles_ = std::make_shared<Collection>();

        // The added ";" leaves one empty entry at the end, which is then removed: "*.txt" splits
        // into "*.txt" and "", leaving one pattern. An empty text splits into two empty entries,
        // leaves one, and becomes "*.*". An empty entry in the middle, as in "*.txt;;*.doc", stays
        // and selects files with no extension.
        QString texto = patterns;
        if (!texto.endsWith(u';'))
            texto += u';';
        QStringList lista = texto.split(u';');
        if (lista.size() >= 2 && lista.last().isEmpty())
            lista.removeLast();
        // Several entries are extensions: "*.txt;*.doc" becomes "txt" and "doc".
        if (lista.size() >= 2) {
            for (QString& e : lista)
                e.remove(QStringLiteral("*."));
        }
        if (lista.size() == 1 && lista.first().isEmpty())
            lista.first() = QStringLiteral("*.*");
        patternList_ = lista;

        // The handlers run once counters, patterns and collection are reset, so they see the new
        // search's state. stop_ was cleared earlier, so a handler that calls StopSearch makes the
        // search end before its first folder.
        for (std::size_t i = 0; i < onInitSearch_.size(); ++i)
            onInitSearch_[i]();

        if (!startFolder.isEmpty()) {
            // the caller's text is written only when a file is accepted
            QString carpeta = detalle::rutaLocal(startFolder);
            // SearchFolder fills its result only while that is empty, so it needs a fresh text:
            // the caller's foundPath may still hold an earlier path.
            QString primero;
            SearchFolder(carpeta, primero);
            if (!primero.isEmpty())
                foundPath = primero;
            return true;
        }

        for (const QString& raiz : std::as_const(raices_)) {
            platform::ui::UiPump::processPending();
            // A copy, because SearchFolder may append a "/" to the text it is given.
            QString carpeta = raiz;
            QString propio;
            SearchFolder(carpeta, propio);
        }
        // Events still queued, such as a click on a stop button, are handled before the end is
        // announced.
        platform::ui::UiPump::processPending();
        raiseEndSearch();
        stop_ = false;
    } catch (const platform::VbError& e) {
        showError(e.Number(), e.Description());
        raiseEndSearch();
    }
    return true;
}

// The folder being read is still finished; the subfolders gathered from it then return at once.
// Find clears the flag when it starts, so a stop requested while nothing runs does not affect the
// next search.
void cFindFiles::StopSearch()
{
    platform::ui::UiPump::processPending();
    stop_ = true;
}

// Reads one folder to its end, gathering subfolder names, and enters them only after the folder is
// closed, so one directory is open at a time however deep the tree. Files of a folder are
// therefore accepted before those below it. foundPath is handed down through the recursion and
// keeps the first accepted path. A folder that cannot be opened is passed over silently.
void cFindFiles::SearchFolder(QString& folderPath, QString& foundPath)
{
    if (stop_)
        return;
    platform::ui::UiPump::processPending();
    if (!folderPath.endsWith(u'/'))
        folderPath += u'/';

    // Every entry of the folder is offered and every subfolder searched: a scan
    // that ended at its first accepted entry would report a fraction of the tree
    // as the whole of it.
    QStringList subcarpetas;
    try {
        CarpetaAbiertaDelBuscador abierta{::opendir(QFile::encodeName(folderPath).constData())};
        if (!abierta.dir)
            return;
        // Status reads are made relative to this descriptor. It belongs to the DIR and is closed
        // with it, so it must not be closed separately.
        const int fd = ::dirfd(abierta.dir);

        const QStringList& lista = *patternList_;
        // A single entry is a wildcard for the whole name; with several, each is compared with the
        // extension alone.
        const bool unPatron = lista.size() == 1;
        const bool todos = unPatron && (lista.first() == u"*.*" || lista.first() == u"*");
        const bool conFechas = dateCreationFrom_ != 0 || dateCreationTo_ != 0 || dateLastModifiedFrom_ != 0
            || dateLastModifiedTo_ != 0 || dateLastAccessFrom_ != 0 || dateLastAccessTo_ != 0;

        while (const dirent* d = ::readdir(abierta.dir)) {
            const char* bruto = d->d_name;
            // "." and ".." have to be skipped, or the recursion would re-enter this folder and
            // climb to its parent.
            if (bruto[0] == '.' && (bruto[1] == 0 || (bruto[1] == '.' && bruto[2] == 0)))
                continue;
            // The decoded name is for comparing and reporting; the system calls get the raw bytes,
            // so they do not depend on the decoding.
            const QString nombre = QFile::decodeName(bruto);

            // Subfolders: real folders only; a link to a folder is not followed,
            // so a link back up the tree cannot loop the search.
            if (searchSubDirs_) {
                bool carpeta = d->d_type == DT_DIR;
                // Some file systems do not report the entry type, so it is read from the status,
                // again without following links.
                if (d->d_type == DT_UNKNOWN) {
                    struct stat st {};
                    carpeta = ::fstatat(fd, bruto, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
                }
                if (carpeta) {
                    subcarpetas << nombre;
                    // Counts each subfolder found, before and regardless of the patterns and
                    // filters below.
                    ++dirCount_;
                }
            }

            // The name is tested before the status is read, which spares a system call for each
            // entry the wildcard rejects.
            if (unPatron && !todos && !detalle::coincideComodin(nombre, lista.first()))
                continue;
            const auto estado = detalle::leeEstadoArchivo(fd, bruto);
            if (!estado)
                continue;   // a link to nothing, or an entry gone meanwhile
            const std::int64_t tamano = estado->tamano;
            if (!minFileSize_.isZero() && tamanoBajoLimite(tamano, minFileSize_))
                continue;
            if (!maxFileSize_.isZero() && tamanoSobreLimite(tamano, maxFileSize_))
                continue;
            // The whole word must be equal, not just contain the bits: with a filter of 32, a
            // read-only file, whose word is 33, is left out.
            if (attributes_ != 0 && detalle::palabraDeAtributos(*estado, nombre) != attributes_)
                continue;
            if (conFechas) {
                // All three dates have to be within their own limits; a pair left at 0 lets any
                // date through.
                if (fueraDeLimitesDeFecha(diaDeFechaDeArchivo(estado->creacion), dateCreationFrom_, dateCreationTo_)
                    || fueraDeLimitesDeFecha(diaDeFechaDeArchivo(estado->escritura), dateLastModifiedFrom_, dateLastModifiedTo_)
                    || fueraDeLimitesDeFecha(diaDeFechaDeArchivo(estado->acceso), dateLastAccessFrom_, dateLastAccessTo_))
                    continue;
            }
            if (!unPatron) {
                const QString extension = GetExtension(nombre).toLower();
                if (std::none_of(lista.begin(), lista.end(),
                                 [&](const QString& e) { return e.toLower() == extension; }))
                    continue;
            }
            const QString ruta = folderPath + nombre;
            // addFileKnown must stay on the left of the &&, since it counts and reports the file;
            // with the operands swapped, files after the first would be missed. The folder flag
            // comes from a status that follows links, so a link to a folder is turned down as a
            // folder.
            if (addFileKnown(ruta, tamano, estado->esCarpeta()) && foundPath.isEmpty())
                foundPath = ruta;
        }
    } catch (const platform::VbError&) {
        // Subfolders gathered so far are not entered either.
        return;   // the folder's scan ends; the search goes on
    }

    for (const QString& s : std::as_const(subcarpetas)) {
        QString ruta = folderPath + s + u'/';
        SearchFolder(ruta, foundPath);
    }
}

// The title is the file name up to its last dot: "informe.final.txt" is compared as
// "informe.final", and ".profile" as an empty title.
bool cFindFiles::matchesName(const QString& path, bool isFolder) const
{
    if (isFolder)
        return false;
    QString titulo = GetFileName(path).toLower();
    const qsizetype punto = titulo.lastIndexOf(u'.');
    if (punto >= 0)
        titulo.truncate(punto);
    // An empty name is contained in any title, so option 1 with no name accepts every file. Any
    // other option asks for the whole title, ignoring outer spaces.
    if (matchOption_ == 1)
        return titulo.contains(nameToFindLower_);
    return titulo.trimmed() == nameToFindLower_.trimmed();
}

bool cFindFiles::MatchFileName(const QString& path) const
{
    return matchesName(path, IsDirectory(path));
}

bool cFindFiles::AddFile(const QString& path, std::int64_t size)
{
    return addFileKnown(path, size, IsDirectory(path));
}

// Counts first, then calls the handlers, then stores the path. If a handler raises a VbError, the
// file stays counted but is not added to colFiles_, and the result is still true, so the scan
// continues.
bool cFindFiles::addFileKnown(const QString& path, std::int64_t size, bool isFolder)
{
    if (!matchesName(path, isFolder))
        return false;
    try {
        totalSize_ += Currency::fromInt(size);
        ++filesCount_;
        for (std::size_t i = 0; i < onGetFile_.size(); ++i)
            onGetFile_[i](path);
        colFiles_->Add(Variant(path));
    } catch (const platform::VbError& e) {
        showError(e.Number(), e.Description());
        raiseEndSearch();
    }
    return true;
}

// Gives the patterns as Find left them: a lone "*.txt" keeps its wildcard, while "*.txt;*.doc"
// gives "txt" and "doc".
std::shared_ptr<Collection> cFindFiles::ExtensionsToCollection() const
{
    if (!patternList_)
        return nullptr;
    auto c = std::make_shared<Collection>();
    for (const QString& e : *patternList_) {
        if (!e.isEmpty())
            c->Add(Variant(e));
    }
    return c;
}

void cFindFiles::MaxFileSize(Currency value)
{
    if (!value.isZero() && !minFileSize_.isZero() && value < minFileSize_) {
        dialogos_.msgBox(QStringLiteral("El valor máximo no puede ser menor al valor mínimo. cambie el valor de MinFileSize."),
                         mb::Exclamation);
        maxFileSize_ = Currency();
        return;
    }
    maxFileSize_ = value;
}

// Mirrors MaxFileSize, so the order of calls matters when a range moves: from 100-200 to 300-400
// the maximum goes first, because a minimum of 300 is refused while the maximum is 200.
void cFindFiles::MinFileSize(Currency value)
{
    if (!value.isZero() && !maxFileSize_.isZero() && value > maxFileSize_) {
        dialogos_.msgBox(QStringLiteral("El valor mínimo no puede ser mayor al valor máximo. Cambie el valor de MaxFileSize."),
                         mb::Exclamation);
        minFileSize_ = Currency();
        return;
    }
    minFileSize_ = value;
}

void cFindFiles::Attributes(std::int32_t value)
{
    // Added in 64 bits so the overflow can be detected; 2147483615 is the largest value accepted.
    // A value of -32 stores 0, which turns the filter off. Writing back a word that was read adds
    // 32 again: 33 becomes 65.
    const std::int64_t suma = static_cast<std::int64_t>(value) + 32;
    if (suma > INT32_MAX)
        platform::raiseError(platform::vberr::Overflow, QStringLiteral("Attributes"));
    attributes_ = static_cast<std::int32_t>(suma);
}
