/*
 * Carries out a reception's batch inside the program: run() reads the batch, picks a step by the
 * words each line begins with, and stops at the first error. The FTP step builds a session from
 * its own script and downloads through libcurl, the "rar x" step checks and unpacks through
 * libarchive, and the load step turns the SQL script into blocks for CargaTablasRecibidas. The
 * steps pass no data to each other directly but meet through files on disk, so the order of the
 * batch's lines matters. The FTP and unpacking helpers return an empty text for success and
 * otherwise the reason, which run() puts into its result. Window events are handled during
 * downloads and unpacking.
 */
#include "sync/batch_runner.h"

#include "platform/basic/cp1252.h"
#include "platform/db/connection.h"
#include "platform/net/textos_transporte.h"
#include "platform/os/ansi_text_file.h"
#include "platform/os/paths.h"
#include "platform/os/win_path.h"
#include "platform/ui/ui_pump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <archive.h>
#include <archive_entry.h>
#include <curl/curl.h>
#include <array>
#include <cerrno>
#include <memory>
#include <vector>

namespace sincro {

namespace {

// Used for the batch, the FTP script and the SQL script alike. `leido` tells an unreadable file
// from an empty one, since both give an empty list.
QStringList lineasDeArchivoBatch(const QString& ruta, bool& leido)
{
    QFile f(platform::os::WinPath(ruta));
    leido = f.open(QIODevice::ReadOnly);
    if (!leido)
        return {};
    QString texto = platform::cp1252::decode(f.readAll());
    // Both CR LF and a bare LF end a line. The text "a", CR LF, "b", CR LF splits into "a", "b"
    // and an empty piece; that last piece is dropped below, while empty lines inside the file are
    // kept.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList l = texto.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Callers put the blank after the command into the prefix, so a word that merely starts with the
// same letters does not match.
bool empiezaConBatch(const QString& linea, const QString& prefijo)
{
    return linea.startsWith(prefijo, Qt::CaseInsensitive);
}

// libcurl's write callback. Any return other than tam * n makes libcurl stop the transfer with an
// error, so a short write, or the -1 of a failed one, ends the download.
size_t escribeDescargaFtp(char* datos, size_t tam, size_t n, void* destino)
{
    auto* f = static_cast<QFileDevice*>(destino);
    return size_t(f->write(datos, qint64(tam * n)));
}

int progresoDescargaFtp(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // The window keeps repainting while the archive comes.
    platform::ui::UiPump::processPending();
    // Zero lets the transfer go on; another value would make libcurl abort it.
    return 0;
}

// The FTP script: only the commands a reception writes.
struct SesionFtpBatch {
    // What the script's lines have set so far. A "get" uses the values as they stand at that
    // moment, so the lines that fill them must come before it.
    QString servidor;
    int puerto = 21;
    QString usuario;
    QString clave;
    QString carpetaLocal;
    // One element for each "cd", in script order; they become the leading folders of the URL.
    QStringList carpetas;
    bool abierta = false;
};

// Downloads one file into the session's local folder. The returned text is empty on success, and
// `recibido` turns true only after the finished file has been committed under its name.
QString descargaFtpBatch(const SesionFtpBatch& s, const QString& nombre, bool& recibido)
{
    recibido = false;
    if (!s.abierta || s.servidor.isEmpty())
        return QStringLiteral("El guion FTP no abre ningún servidor.");
    if (s.carpetaLocal.isEmpty())
        return QStringLiteral("El guion FTP no indica la carpeta local.");
    QDir().mkpath(s.carpetaLocal);
    CURL* curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("No se pudo iniciar la conexión FTP.");
    QByteArray url = "ftp://" + QUrl::toAce(s.servidor) + ":" + QByteArray::number(s.puerto);
    // Each folder and then the file name is escaped by itself, so blanks and signs such as "#"
    // survive in the URL. With the folders "A" and "B 1" and the file "X.RAR" the path is
    // "/A/B%201/X.RAR".
    for (const QString& c : s.carpetas + QStringList{nombre}) {
        const QByteArray b = c.toUtf8();
        char* e = curl_easy_escape(curl, b.constData(), int(b.size()));
        url += "/" + QByteArray(e);
        curl_free(e);
    }
    const QString destino = platform::os::findInFolder(s.carpetaLocal, nombre);
    // Written beside its place and moved there only whole: a transfer cut short, or a
    // program that dies in the middle, never leaves part of an archive under its name.
    QSaveFile f(destino);
    // Without this, QSaveFile may write straight into the target when it cannot create its
    // temporary file; now open() fails instead.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        curl_easy_cleanup(curl);
        return QStringLiteral("No se pudo escribir %1.").arg(destino);
    }
    const QByteArray usuario = s.usuario.toUtf8();
    const QByteArray clave = s.clave.toUtf8();
    // Zeroed so that an untouched buffer can be recognised below, where the general text for the
    // code is used in its place.
    char errorCurl[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, clave.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, escribeDescargaFtp);
    // The callback casts the void pointer back to QFileDevice, so the pointer must be converted to
    // that same type before it loses its type here.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<QFileDevice*>(&f));
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progresoDescargaFtp);
    // libcurl calls the progress function only while this option is 0; without it the window would
    // not be served during the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // Together with the next option this gives up when the speed stays under 1 byte per second for
    // 60 seconds. There is no limit on the total time, so a slow but living transfer can finish.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorCurl);
    // Binary transfer: a text one could change line-end bytes inside the archive.
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    const CURLcode rc = curl_easy_perform(curl);
    // libcurl reports -1 when the server gave no size; the length comparison further down is then
    // skipped.
    curl_off_t esperado = -1, llegado = 0;
    long respuesta = 0;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &esperado);
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &llegado);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &respuesta);
    // The figures above have to be read before the handle is freed. errorCurl is a local buffer
    // and stays readable afterwards.
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        f.cancelWriting();
        // The library's English goes to the log; the operator reads the cause in Spanish.
        const QString causa = platform::net::textoErrorTransporte(
            int(rc), errorCurl[0] ? QString::fromUtf8(errorCurl) : QString::fromUtf8(curl_easy_strerror(rc)));
        if (rc == CURLE_LOGIN_DENIED)
            return QStringLiteral("El servidor FTP rechazó el usuario o la clave.");
        if (rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_FTP_COULDNT_RETR_FILE)
            return QStringLiteral("No hay %1 en el servidor FTP para este cliente.").arg(nombre);
        if (rc == CURLE_PARTIAL_FILE)
            return QStringLiteral("La transferencia de %1 quedó incompleta: llegaron %2 bytes.").arg(nombre).arg(qint64(llegado));
        // The server's last reply code tells its administrator what it refused.
        const QString codigo = respuesta > 0 ? QStringLiteral(" (respuesta del servidor: %1)").arg(respuesta) : QString();
        return QStringLiteral("No se pudo traer %1 del servidor FTP: %2%3").arg(nombre, causa, codigo);
    }
    // A server that ends the transfer as if done before the size it gave: not the archive.
    if (esperado >= 0 && llegado != esperado) {
        f.cancelWriting();
        return QStringLiteral("La transferencia de %1 quedó incompleta: llegaron %2 de %3 bytes.")
            .arg(nombre).arg(qint64(llegado)).arg(qint64(esperado));
    }
    // commit() puts the file under its final name, and it also fails when an earlier write did, so
    // success must not be reported before it.
    if (!f.commit())
        return QStringLiteral("No se pudo escribir %1.").arg(destino);
    recibido = true;
    return {};
}

// Walks the script from top to bottom, gathering a session and downloading at each "get". The
// first bad line or failed download ends it, and a script without a "get" is an error too.
QString ejecutaGuionFtpBatch(const QString& rutaGuion, const QString& claveEnMemoria, bool& recibido)
{
    recibido = false;
    bool leido = false;
    const QStringList lineas = lineasDeArchivoBatch(rutaGuion, leido);
    if (!leido)
        return QStringLiteral("No se pudo leer el guion FTP %1.").arg(rutaGuion);
    SesionFtpBatch s;
    for (const QString& linea : lineas) {
        // Only the first blank separates the command from its argument, so the arguments of "cd",
        // "lcd" and "get" may hold blanks themselves.
        const int blanco = linea.indexOf(QLatin1Char(' '));
        const QString orden = (blanco < 0 ? linea : linea.left(blanco)).toLower();
        const QString resto = blanco < 0 ? QString() : linea.mid(blanco + 1);
        if (orden == QLatin1String("open")) {
            const QStringList partes = resto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            s.servidor = partes.value(0);
            bool numero = true;
            // "open host 2121" gives port 2121 and "open host" gives 21; a port that is not a
            // number, or lies outside 1 to 65535, stops the script.
            s.puerto = partes.size() > 1 ? partes[1].toInt(&numero) : 21;
            if (!numero || s.puerto <= 0 || s.puerto > 65535)
                return QStringLiteral("El puerto del servidor FTP no es válido: %1").arg(partes.value(1));
            s.abierta = true;
        } else if (orden == QLatin1String("user")) {
            const int b = resto.indexOf(QLatin1Char(' '));
            s.usuario = b < 0 ? resto : resto.left(b);
            // "user u1" takes the password from memory. With "user u1 a b" everything after the
            // second blank, "a b", is the password.
            s.clave = b < 0 ? claveEnMemoria : resto.mid(b + 1);
        } else if (orden == QLatin1String("lcd")) {
            s.carpetaLocal = platform::os::WinPath(resto);
        } else if (orden == QLatin1String("cd")) {
            s.carpetas << resto;
        } else if (orden == QLatin1String("binary") || orden == QLatin1String("quit") || orden.isEmpty()) {
        } else if (orden == QLatin1String("get")) {
            const QString error = descargaFtpBatch(s, resto, recibido);
            if (!error.isEmpty())
                return error;
        } else {
            return QStringLiteral("Orden FTP desconocida en el guion: %1").arg(orden);
        }
    }
    if (!recibido)
        return QStringLiteral("El guion FTP no trae ningún archivo.");
    return {};
}

// An entry's path inside the destination: "\" as well as "/" separate, and a path
// that is absolute or climbs out of the folder is refused.
std::optional<QString> rutaSeguraDeEntrada(const QString& carpeta, QString nombre)
{
    // The separators are unified first, so the checks below see "..\x" and "../x" as the same
    // thing. "T\R.TXT" becomes the pieces "T" and "R.TXT", "C:x" is refused for its colon, and a
    // name without any piece is refused as well.
    nombre.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (nombre.startsWith(QLatin1Char('/')) || (nombre.size() > 1 && nombre[1] == QLatin1Char(':')))
        return std::nullopt;
    const QStringList partes = nombre.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (partes.isEmpty() || partes.contains(QStringLiteral("..")))
        return std::nullopt;
    QString ruta = carpeta;
    for (const QString& p : partes)
        ruta = platform::os::findInFolder(ruta, p);
    return ruta;
}

// CRC-32 (the polynomial of zip and RAR), built as the data comes.
class Crc32 {
public:
    // May be called block after block: the state carries over, so the result equals that of one
    // call over all the data, provided the blocks come in order.
    void add(const void* datos, size_t n)
    {
        // Built once, on first use: each entry is the effect of one byte value pushed through
        // eight shift steps, so that add() needs one lookup for each byte.
        static const std::array<quint32, 256> tabla = [] {
            std::array<quint32, 256> t{};
            for (quint32 i = 0; i < 256; ++i) {
                quint32 c = i;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[i] = c;
            }
            return t;
        }();
        const auto* p = static_cast<const unsigned char*>(datos);
        for (size_t i = 0; i < n; ++i)
            c_ = tabla[(c_ ^ p[i]) & 0xFF] ^ (c_ >> 8);
    }
    // The final inversion is applied to a copy, so more data can still be added. With no data it
    // gives 0xFFFFFFFF ^ 0xFFFFFFFF = 0, which is what the header of an empty entry must hold.
    quint32 value() const { return c_ ^ 0xFFFFFFFFu; }

private:
    quint32 c_ = 0xFFFFFFFFu;
};

// What the headers of a RAR 4 archive say of each entry, in order: libarchive does not
// compare a stored entry's data with the CRC its header gives, so the runner does.
struct EntradaRar4 {
    // `crc` and `tam` describe the unpacked data, and are compared with what libarchive delivers.
    bool carpeta = false;
    quint32 crc = 0;
    quint64 tam = 0;
};

// Ilegible stops the unpacking. NoEsRar4 does not: the archive goes on to libarchive, without
// header values to compare.
enum class LecturaRar4 { NoEsRar4, Leida, Ilegible };

// Hops from header to header without unpacking anything, and adds one element for each entry,
// folders included, so that positions match the order in which libarchive lists them.
LecturaRar4 entradasRar4(const QString& ruta, std::vector<EntradaRar4>& entradas)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return LecturaRar4::Ilegible;
    // A file shorter than seven bytes, or one with another signature such as RAR 5, ends here and
    // is left for libarchive to judge.
    if (f.read(7) != QByteArray("Rar!\x1a\x07\x00", 7))
        return LecturaRar4::NoEsRar4;
    // Little-endian reads: the bytes 2C 01 give 0x012C = 300. The cast to quint8 keeps bytes from
    // 0x80 up from turning negative.
    const auto le16 = [](const QByteArray& b, int at) { return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8; };
    const auto le32 = [&](const QByteArray& b, int at) { return le16(b, at) | le16(b, at + 2) << 16; };
    qint64 pos = 7;
    const qint64 total = f.size();
    while (pos < total) {
        if (!f.seek(pos))
            return LecturaRar4::Ilegible;
        const QByteArray base = f.read(7);
        if (base.size() < 7)
            return LecturaRar4::Ilegible;
        const int tipo = quint8(base[2]);
        const quint32 banderas = le16(base, 3);
        const quint32 largo = le16(base, 5);
        // A block is never shorter than its seven fixed bytes. A smaller length would wrap in the
        // subtraction below, and a length of 0 could leave the position where it was.
        if (largo < 7)
            return LecturaRar4::Ilegible;
        const QByteArray cabecera = base + f.read(largo - 7);
        if (quint32(cabecera.size()) < largo)
            return LecturaRar4::Ilegible;
        if (tipo == 0x73 && (banderas & 0x0081))   // encrypted headers, or one volume of several
            return LecturaRar4::Ilegible;
        quint64 datos = 0;
        if (tipo == 0x74) {
            if (largo < 32 || (banderas & 0x0007))   // split over volumes, or encrypted
                return LecturaRar4::Ilegible;
            quint64 empacado = le32(cabecera, 7);
            quint64 tam = le32(cabecera, 11);
            // With this flag the sizes are 64 bits wide: the high halves stand at 32 and 36, which
            // is why the header must have at least 40 bytes.
            if (banderas & 0x0100) {
                if (largo < 40)
                    return LecturaRar4::Ilegible;
                empacado |= quint64(le32(cabecera, 32)) << 32;
                tam |= quint64(le32(cabecera, 36)) << 32;
            }
            // An entry is a folder only when all three bits of the mask are set; one or two of
            // them do not make it one.
            entradas.push_back({(banderas & 0x00E0) == 0x00E0, le32(cabecera, 16), tam});
            datos = empacado;
        } else if (banderas & 0x8000) {
            if (largo < 11)
                return LecturaRar4::Ilegible;
            datos = le32(cabecera, 7);
        }
        if (tipo == 0x7B)
            break;
        // The next header follows this one and its packed data: at position 20, a header of 45
        // bytes with 1000 bytes of data leads to 1065.
        pos += qint64(largo) + qint64(datos);
    }
    return LecturaRar4::Leida;
}

// What went wrong reading an archive, in Spanish. The library's words are English,
// and none at all for an archive cut right after its first headers; they go to the log.
QString motivoDesempaque(archive* a)
{
    const char* texto = archive_error_string(a);
    const QString original = texto ? QString::fromUtf8(texto) : QString();
    const int numero = archive_errno(a);
    qWarning("Desempaque (libarchive %d): %s", numero, qUtf8Printable(original));
    // The order of these tests matters, as a text can hold several of the words: "encryption is
    // not supported" is reported as a password, not as an unknown format. The two system error
    // numbers are looked at before any wording.
    const auto dice = [&](const char* palabra) { return original.contains(QLatin1String(palabra), Qt::CaseInsensitive); };
    if (numero == ENOMEM)
        return QStringLiteral("no hay memoria suficiente para desempacarlo.");
    if (numero == EIO)
        return QStringLiteral("no se pudo leer del disco.");
    if (dice("encrypt") || dice("password") || dice("passphrase"))
        return QStringLiteral("está protegido con contraseña.");
    if (dice("volume"))
        return QStringLiteral("es una parte de un archivo en varios volúmenes.");
    if (dice("crc") || dice("checksum"))
        return QStringLiteral("sus datos no coinciden con su control (CRC).");
    if (dice("unsupported") || dice("not supported") || dice("unknown"))
        return QStringLiteral("usa un formato o una compresión que no se puede leer.");
    return QStringLiteral("se corta antes de terminar o sus cabeceras no se entienden.");
}

// Works in three stages: read the headers, unpack and check every entry under a temporary name,
// then move the files to their final places. An empty text means success.
QString desempacaArchivoBatch(const QString& archivo, const QString& carpeta)
{
    const QString ruta = platform::os::WinPath(archivo);
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        return QStringLiteral("No se encontró el archivo %1.").arg(archivo);
    const auto danado = [&](const QString& por) {
        return QStringLiteral("El archivo %1 está dañado o incompleto: %2").arg(archivo, por);
    };
    std::vector<EntradaRar4> cabeceras;
    const LecturaRar4 rar4 = entradasRar4(ruta, cabeceras);
    if (rar4 == LecturaRar4::Ilegible)
        return danado(QStringLiteral("sus cabeceras no se pueden leer."));
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
    // Only the two RAR formats are registered, so an archive of another kind is refused even
    // though libarchive could know it.
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    const QByteArray r = QFile::encodeName(ruta);
    if (archive_read_open_filename(a.get(), r.constData(), 64 * 1024) != ARCHIVE_OK)
        return QStringLiteral("El archivo %1 no es un RAR que se pueda leer: %2").arg(archivo, motivoDesempaque(a.get()));
    const QString destino = platform::os::WinPath(carpeta);
    QDir().mkpath(destino);
    // Everything is unpacked into a folder of its own first and moved into place only when
    // every entry came whole: an archive that fails half way leaves nothing behind.
    QTemporaryDir preparado(destino + QStringLiteral("/.desempaque-XXXXXX"));
    if (!preparado.isValid())
        return QStringLiteral("No se pudo escribir en %1.").arg(carpeta);
    struct Listo {
        QString preparado, final;
    };
    std::vector<Listo> listos;
    const auto errorLibreria = [&] { return motivoDesempaque(a.get()); };
    archive_entry* e = nullptr;
    size_t indice = 0;
    for (;;) {
        const int rc = archive_read_next_header(a.get(), &e);
        if (rc == ARCHIVE_EOF)
            break;
        // A warning is a failure too: a name that could not be read, a header the library
        // only half understood.
        if (rc != ARCHIVE_OK)
            return danado(errorLibreria());
        const char* n8 = archive_entry_pathname_utf8(e);
        const QString nombre = n8 ? QString::fromUtf8(n8) : QString::fromLocal8Bit(archive_entry_pathname(e));
        // Checked for each entry, also for those skipped below: one bad path refuses the whole
        // archive. The temporary name is just the entry's number, so names that clash inside the
        // archive cannot overwrite each other at this stage.
        const auto salida = rutaSeguraDeEntrada(destino, nombre);
        const auto temporal = rutaSeguraDeEntrada(preparado.path(), QString::number(indice));
        if (!salida || !temporal)
            return QStringLiteral("El archivo %1 trae una ruta no permitida: %2").arg(archivo, nombre);
        const EntradaRar4* cabecera = nullptr;
        if (rar4 == LecturaRar4::Leida) {
            if (indice >= cabeceras.size())
                return danado(QStringLiteral("la entrada %1 no figura en sus cabeceras.").arg(nombre));
            cabecera = &cabeceras[indice];
        }
        // Counted before folders and other kinds are skipped, because the header list holds them
        // too; counting later would compare a file with another entry's CRC.
        ++indice;
        if (archive_entry_filetype(e) == AE_IFDIR)
            continue;
        // Only regular files are unpacked; links and other special entries are passed over.
        // Folders need no step of their own, as they are made when a file is moved into them.
        if (archive_entry_filetype(e) != AE_IFREG)
            continue;
        QFile f(*temporal);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("No se pudo escribir %1.").arg(*salida);
        Crc32 crc;
        quint64 tam = 0;
        const void* bloque = nullptr;
        size_t largo = 0;
        la_int64_t desde = 0;
        for (;;) {
            const int rd = archive_read_data_block(a.get(), &bloque, &largo, &desde);
            if (rd == ARCHIVE_EOF)
                break;
            if (rd != ARCHIVE_OK)
                return danado(errorLibreria());
            // After a first block of 65536 bytes at offset 0, the next one must start at 65536; a
            // gap or a step back is refused.
            if (desde < 0 || quint64(desde) != tam)   // the CRC runs over every byte in order
                return danado(QStringLiteral("la entrada %1 no se lee de corrido.").arg(nombre));
            if (f.write(static_cast<const char*>(bloque), qint64(largo)) != qint64(largo))
                return QStringLiteral("No se pudo escribir %1.").arg(*salida);
            crc.add(bloque, largo);
            tam += largo;
            platform::ui::UiPump::processPending();
        }
        // Pushes out buffered bytes while an error can still be seen, since close() returns
        // nothing.
        if (!f.flush())
            return QStringLiteral("No se pudo escribir %1.").arg(*salida);
        f.close();
        // Applies to RAR 4 only, where `cabecera` is set. Size, CRC and the entry being a file
        // must all agree before it is listed for moving.
        if (cabecera && (cabecera->carpeta || cabecera->tam != tam || cabecera->crc != crc.value()))
            return danado(QStringLiteral("los datos de %1 no coinciden con su control (CRC).").arg(nombre));
        listos.push_back({*temporal, *salida});
    }
    // Catches libarchive reporting the end before it has given every entry that the headers list.
    if (rar4 == LecturaRar4::Leida && indice != cabeceras.size())
        return danado(QStringLiteral("no trae todas las entradas que anuncian sus cabeceras."));
    if (listos.empty())
        return QStringLiteral("El archivo %1 no trae ningún archivo.").arg(archivo);
    std::vector<QString> movidos;
    for (const Listo& l : listos) {
        QDir().mkpath(QFileInfo(l.final).absolutePath());
        // QFile::rename does not replace an existing file, so the target has to be gone first.
        // Should two entries share a final path, the later one stays.
        QFile::remove(l.final);
        if (!QFile::rename(l.preparado, l.final)) {
            for (const QString& m : movidos)
                QFile::remove(m);
            return QStringLiteral("No se pudo escribir %1.").arg(l.final);
        }
        movidos.push_back(l.final);
    }
    return {};
}

// The blocks of the bulk-load script: the table file, its table and its label.
std::vector<BloqueCarga> bloquesDelScript(const QStringList& lineas)
{
    static const QRegularExpression archivoRe(QStringLiteral("^SELECT @Archivo='(.*)'$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tablaRe(QStringLiteral("^TRUNCATE TABLE (\\S+)$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression etiquetaRe(QStringLiteral("^\\s*Print '(.*) CORRECTO\\.';$"), QRegularExpression::CaseInsensitiveOption);
    std::vector<BloqueCarga> bloques;
    for (const QString& l : lineas) {
        // Undoes the SQL doubling of quotes: 'C:\D''A\R.TXT' in the script is the path
        // C:\D'A\R.TXT.
        if (auto m = archivoRe.match(l); m.hasMatch())
            bloques.push_back({m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")), {}, {}});
        else if (auto m2 = tablaRe.match(l); m2.hasMatch() && !bloques.empty())
            bloques.back().tabla = m2.captured(1);
        else if (auto m3 = etiquetaRe.match(l); m3.hasMatch() && !bloques.empty())
            bloques.back().etiqueta = m3.captured(1);
    }
    return bloques;
}

// Finds an option's value in a tool line: in "SQLcmd.EXE -i a.sql -o b.log" the option "-i" gives
// "a.sql". The value ends at the next blank, so it must not hold one, and the option's case
// counts. A missing option gives an empty text.
QString argumentoHerramienta(const QString& linea, const QString& opcion)
{
    const int i = linea.indexOf(QLatin1Char(' ') + opcion + QLatin1Char(' '));
    if (i < 0)
        return {};
    const QString resto = linea.mid(i + opcion.size() + 2);
    const int fin = resto.indexOf(QLatin1Char(' '));
    return fin < 0 ? resto : resto.left(fin);
}

} // namespace

// Compares only the part after the last separator, without regard to case, so any folder will do.
// Blanks around the command are dropped, but arguments after the name make it fail.
bool BatchRunner::EsBatchGenerado(const QString& comando)
{
    QString c = comando.trimmed();
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return c.section(QLatin1Char('/'), -1).compare(QLatin1String("Descargar.cmd"), Qt::CaseInsensitive) == 0;
}

BatchRunner::Resultado BatchRunner::run(const QString& ruta)
{
    Resultado r;
    // Returns a copy of the result as it stands, so the flags and load figures of the steps
    // already done reach the caller along with the reason.
    const auto rechaza = [&r](const QString& paso) {
        r.resultado = comun::Resultado::Rechazado(paso);
        return r;
    };
    bool leido = false;
    const QStringList lineas = lineasDeArchivoBatch(ruta, leido);
    if (!leido)
        return rechaza(QStringLiteral("Archivo no encontrado"));
    bool hayCarga = false;
    for (const QString& linea : lineas) {
        if (linea.trimmed().isEmpty() || linea.trimmed().compare(QLatin1String("@ECHO OFF"), Qt::CaseInsensitive) == 0)
            continue;
        if (empiezaConBatch(linea, QStringLiteral("cd "))) {
            continue;   // every path of the batch is written whole
        }
        if (empiezaConBatch(linea, QStringLiteral("ftp.exe "))) {
            // The script's path is everything after "-s:" up to the end of the line, so this must
            // be the last option; the path may hold blanks.
            const int s = linea.indexOf(QStringLiteral("-s:"), 0, Qt::CaseInsensitive);
            const QString error = s < 0 ? QStringLiteral("La línea FTP no nombra su guion.")
                                        : ejecutaGuionFtpBatch(linea.mid(s + 3).trimmed(), claveFtp_, r.archivoRecibido);
            if (!error.isEmpty())
                return rechaza(error);
            continue;
        }
        if (empiezaConBatch(linea, QStringLiteral("rar x "))) {
            // The folder is the last word; the archive, whatever stands before it
            // (a picked path may hold blanks).
            const QString resto = linea.mid(6);
            const int ultimo = resto.lastIndexOf(QLatin1Char(' '));
            // Covers both a missing blank (-1) and an empty archive name (0). "C:\My files\A.RAR
            // C:\DEST" is cut at its last blank into the archive and the folder.
            if (ultimo <= 0)
                return rechaza(QStringLiteral("La línea de extracción no nombra archivo y carpeta."));
            // Set before unpacking, so a refusal can show that an archive was there but did not
            // unpack. With a picked archive no FTP line sets this flag.
            r.archivoRecibido = true;
            const QString error = desempacaArchivoBatch(resto.left(ultimo), resto.mid(ultimo + 1));
            if (!error.isEmpty())
                return rechaza(error);
            r.desempacado = true;
            continue;
        }
        if (empiezaConBatch(linea, QStringLiteral("OSQL.EXE ")) || empiezaConBatch(linea, QStringLiteral("SQLcmd.EXE "))) {
            // Only the script and the log are taken from the line; the tool's name and its other
            // options have no effect, as the load goes through the connection given to this
            // object.
            const QString script = argumentoHerramienta(linea, QStringLiteral("-i"));
            const QString log = argumentoHerramienta(linea, QStringLiteral("-o"));
            bool scriptLeido = false;
            const QStringList sql = lineasDeArchivoBatch(script, scriptLeido);
            if (!scriptLeido)
                return rechaza(QStringLiteral("No se pudo leer el guion de carga %1.").arg(script));
            // Asked before the load is called, so no table of another kind of database is touched.
            if (!EsMotorEmbebido(base_))
                return rechaza(
                    QStringLiteral("La carga de tablas sólo puede hacerse en la base de datos local de este equipo."));
            r.carga = CargaTablasRecibidas(base_, bloquesDelScript(sql));
            // Logs of runs at the same time on another day share the name: added to, never replaced.
            const QString rutaLog = platform::os::WinPath(log);
            // Written before the outcome is judged below, so a load with failed tables leaves its
            // lines in the log too.
            for (const QString& l : r.carga.log)
                platform::os::appendAnsiLine(rutaLog, l);
            hayCarga = true;
            continue;
        }
        return rechaza(QStringLiteral("Línea desconocida en %1: %2").arg(QFileInfo(ruta).fileName(), linea));
    }
    if (!hayCarga)
        return rechaza(QStringLiteral("El proceso no cargó ninguna tabla."));
    // Tested before the count of loaded tables: when all of them fail, the operator gets the first
    // error and not the message about an archive without tables. One failed table refuses the run
    // even if others were loaded.
    if (r.carga.fallidas > 0)
        return rechaza(QStringLiteral("No se pudieron cargar todas las tablas: %1").arg(r.carga.primerError));
    if (r.carga.cargadas == 0)
        return rechaza(QStringLiteral("El archivo recibido no trae ninguna tabla."));
    r.resultado = comun::Resultado::Hecho();
    return r;
}

} // namespace sincro
