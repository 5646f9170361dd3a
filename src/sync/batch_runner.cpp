#include "sync/batch_runner.h"

#include "platform/basic/cp1252.h"
#include "platform/db/connection.h"
#include "platform/os/ansi_text_file.h"
#include "platform/os/paths.h"
#include "platform/os/win_path.h"
#include "platform/ui/ui_pump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <archive.h>
#include <archive_entry.h>
#include <curl/curl.h>
#include <memory>

namespace sincro {

namespace {

QStringList lineasDeArchivoBatch(const QString& ruta, bool& leido)
{
    QFile f(platform::os::WinPath(ruta));
    leido = f.open(QIODevice::ReadOnly);
    if (!leido)
        return {};
    QString texto = platform::cp1252::decode(f.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList l = texto.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

bool empiezaConBatch(const QString& linea, const QString& prefijo)
{
    return linea.startsWith(prefijo, Qt::CaseInsensitive);
}

size_t escribeDescargaFtp(char* datos, size_t tam, size_t n, void* destino)
{
    auto* f = static_cast<QFile*>(destino);
    return size_t(f->write(datos, qint64(tam * n)));
}

int progresoDescargaFtp(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // The window keeps repainting while the archive comes.
    platform::ui::UiPump::processPending();
    return 0;
}

// The FTP script: only the commands a reception writes.
struct SesionFtpBatch {
    QString servidor;
    int puerto = 21;
    QString usuario;
    QString clave;
    QString carpetaLocal;
    QStringList carpetas;
    bool abierta = false;
};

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
    for (const QString& c : s.carpetas + QStringList{nombre}) {
        const QByteArray b = c.toUtf8();
        char* e = curl_easy_escape(curl, b.constData(), int(b.size()));
        url += "/" + QByteArray(e);
        curl_free(e);
    }
    const QString destino = platform::os::findInFolder(s.carpetaLocal, nombre);
    QFile f(destino);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        curl_easy_cleanup(curl);
        return QStringLiteral("No se pudo escribir %1.").arg(destino);
    }
    const QByteArray usuario = s.usuario.toUtf8();
    const QByteArray clave = s.clave.toUtf8();
    char errorCurl[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, clave.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, escribeDescargaFtp);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &f);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progresoDescargaFtp);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorCurl);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    f.close();
    if (rc != CURLE_OK) {
        QFile::remove(destino);
        const QString causa = errorCurl[0] ? QString::fromUtf8(errorCurl) : QString::fromUtf8(curl_easy_strerror(rc));
        if (rc == CURLE_LOGIN_DENIED)
            return QStringLiteral("El servidor FTP rechazó el usuario o la clave (%1).").arg(causa);
        if (rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_FTP_COULDNT_RETR_FILE)
            return QStringLiteral("No hay %1 en el servidor FTP para este cliente (%2).").arg(nombre, causa);
        return QStringLiteral("No se pudo traer %1 del servidor FTP: %2").arg(nombre, causa);
    }
    recibido = true;
    return {};
}

QString ejecutaGuionFtpBatch(const QString& rutaGuion, bool& recibido)
{
    recibido = false;
    bool leido = false;
    const QStringList lineas = lineasDeArchivoBatch(rutaGuion, leido);
    if (!leido)
        return QStringLiteral("No se pudo leer el guion FTP %1.").arg(rutaGuion);
    SesionFtpBatch s;
    for (const QString& linea : lineas) {
        const int blanco = linea.indexOf(QLatin1Char(' '));
        const QString orden = (blanco < 0 ? linea : linea.left(blanco)).toLower();
        const QString resto = blanco < 0 ? QString() : linea.mid(blanco + 1);
        if (orden == QLatin1String("open")) {
            const QStringList partes = resto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            s.servidor = partes.value(0);
            bool numero = true;
            s.puerto = partes.size() > 1 ? partes[1].toInt(&numero) : 21;
            if (!numero || s.puerto <= 0 || s.puerto > 65535)
                return QStringLiteral("El puerto del servidor FTP no es válido: %1").arg(partes.value(1));
            s.abierta = true;
        } else if (orden == QLatin1String("user")) {
            const int b = resto.indexOf(QLatin1Char(' '));
            s.usuario = b < 0 ? resto : resto.left(b);
            s.clave = b < 0 ? QString() : resto.mid(b + 1);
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

QString desempacaArchivoBatch(const QString& archivo, const QString& carpeta)
{
    const QString ruta = platform::os::WinPath(archivo);
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        return QStringLiteral("No se encontró el archivo %1.").arg(archivo);
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    const QByteArray r = QFile::encodeName(ruta);
    if (archive_read_open_filename(a.get(), r.constData(), 64 * 1024) != ARCHIVE_OK)
        return QStringLiteral("El archivo %1 no es un RAR que se pueda leer: %2")
            .arg(archivo, QString::fromUtf8(archive_error_string(a.get())));
    const QString destino = platform::os::WinPath(carpeta);
    QDir().mkpath(destino);
    archive_entry* e = nullptr;
    int entradas = 0;
    for (;;) {
        const int rc = archive_read_next_header(a.get(), &e);
        if (rc == ARCHIVE_EOF)
            break;
        if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN)
            return QStringLiteral("El archivo %1 está dañado o incompleto: %2")
                .arg(archivo, QString::fromUtf8(archive_error_string(a.get())));
        const char* n8 = archive_entry_pathname_utf8(e);
        const QString nombre = n8 ? QString::fromUtf8(n8) : QString::fromLocal8Bit(archive_entry_pathname(e));
        const auto salida = rutaSeguraDeEntrada(destino, nombre);
        if (!salida)
            return QStringLiteral("El archivo %1 trae una ruta no permitida: %2").arg(archivo, nombre);
        if (archive_entry_filetype(e) == AE_IFDIR) {
            QDir().mkpath(*salida);
            continue;
        }
        if (archive_entry_filetype(e) != AE_IFREG)
            continue;
        QDir().mkpath(QFileInfo(*salida).absolutePath());
        QSaveFile f(*salida);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("No se pudo escribir %1.").arg(*salida);
        const void* bloque = nullptr;
        size_t tam = 0;
        la_int64_t desde = 0;
        for (;;) {
            const int rd = archive_read_data_block(a.get(), &bloque, &tam, &desde);
            if (rd == ARCHIVE_EOF)
                break;
            if (rd != ARCHIVE_OK && rd != ARCHIVE_WARN) {
                f.cancelWriting();
                return QStringLiteral("El archivo %1 está dañado o incompleto: %2")
                    .arg(archivo, QString::fromUtf8(archive_error_string(a.get())));
            }
            if (f.pos() != desde)
                f.seek(desde);
            f.write(static_cast<const char*>(bloque), qint64(tam));
            platform::ui::UiPump::processPending();
        }
        if (!f.commit())
            return QStringLiteral("No se pudo escribir %1.").arg(*salida);
        ++entradas;
    }
    if (entradas == 0)
        return QStringLiteral("El archivo %1 no trae ningún archivo.").arg(archivo);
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
        if (auto m = archivoRe.match(l); m.hasMatch())
            bloques.push_back({m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")), {}, {}});
        else if (auto m2 = tablaRe.match(l); m2.hasMatch() && !bloques.empty())
            bloques.back().tabla = m2.captured(1);
        else if (auto m3 = etiquetaRe.match(l); m3.hasMatch() && !bloques.empty())
            bloques.back().etiqueta = m3.captured(1);
    }
    return bloques;
}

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

bool BatchRunner::EsBatchGenerado(const QString& comando)
{
    QString c = comando.trimmed();
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return c.section(QLatin1Char('/'), -1).compare(QLatin1String("Descargar.cmd"), Qt::CaseInsensitive) == 0;
}

BatchRunner::Resultado BatchRunner::run(const QString& ruta)
{
    Resultado r;
    bool leido = false;
    const QStringList lineas = lineasDeArchivoBatch(ruta, leido);
    if (!leido) {
        r.error = QStringLiteral("Archivo no encontrado");
        return r;
    }
    bool hayCarga = false;
    for (const QString& linea : lineas) {
        if (linea.trimmed().isEmpty() || linea.trimmed().compare(QLatin1String("@ECHO OFF"), Qt::CaseInsensitive) == 0)
            continue;
        if (empiezaConBatch(linea, QStringLiteral("cd "))) {
            continue;   // every path of the batch is written whole
        }
        if (empiezaConBatch(linea, QStringLiteral("ftp.exe "))) {
            const int s = linea.indexOf(QStringLiteral("-s:"), 0, Qt::CaseInsensitive);
            r.error = s < 0 ? QStringLiteral("La línea FTP no nombra su guion.")
                            : ejecutaGuionFtpBatch(linea.mid(s + 3).trimmed(), r.archivoRecibido);
            if (!r.error.isEmpty())
                return r;
            continue;
        }
        if (empiezaConBatch(linea, QStringLiteral("rar x "))) {
            // The folder is the last word; the archive, whatever stands before it
            // (a picked path may hold blanks).
            const QString resto = linea.mid(6);
            const int ultimo = resto.lastIndexOf(QLatin1Char(' '));
            if (ultimo <= 0) {
                r.error = QStringLiteral("La línea de extracción no nombra archivo y carpeta.");
                return r;
            }
            r.archivoRecibido = true;
            r.error = desempacaArchivoBatch(resto.left(ultimo), resto.mid(ultimo + 1));
            if (!r.error.isEmpty())
                return r;
            r.desempacado = true;
            continue;
        }
        if (empiezaConBatch(linea, QStringLiteral("OSQL.EXE ")) || empiezaConBatch(linea, QStringLiteral("SQLcmd.EXE "))) {
            const QString script = argumentoHerramienta(linea, QStringLiteral("-i"));
            const QString log = argumentoHerramienta(linea, QStringLiteral("-o"));
            bool scriptLeido = false;
            const QStringList sql = lineasDeArchivoBatch(script, scriptLeido);
            if (!scriptLeido) {
                r.error = QStringLiteral("No se pudo leer el guion de carga %1.").arg(script);
                return r;
            }
            if (!EsMotorEmbebido(base_)) {
                r.error = QStringLiteral("La carga de tablas sólo puede hacerse en la base de datos local de este equipo.");
                return r;
            }
            r.carga = CargaTablasRecibidas(base_, bloquesDelScript(sql));
            // Logs of runs at the same time on another day share the name: added to, never replaced.
            const QString rutaLog = platform::os::WinPath(log);
            for (const QString& l : r.carga.log)
                platform::os::appendAnsiLine(rutaLog, l);
            hayCarga = true;
            continue;
        }
        r.error = QStringLiteral("Línea desconocida en %1: %2").arg(QFileInfo(ruta).fileName(), linea);
        return r;
    }
    if (!hayCarga) {
        r.error = QStringLiteral("El proceso no cargó ninguna tabla.");
        return r;
    }
    if (r.carga.fallidas > 0) {
        r.error = QStringLiteral("No se pudieron cargar todas las tablas: %1").arg(r.carga.primerError);
        return r;
    }
    if (r.carga.cargadas == 0) {
        r.error = QStringLiteral("El archivo recibido no trae ninguna tabla.");
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace sincro
