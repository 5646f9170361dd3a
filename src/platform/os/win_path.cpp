#include "platform/os/win_path.h"

#include "platform/os/ini_store.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform::os {

namespace {

bool esLetraDeUnidad(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The existing entry of `carpeta` spelled like `nombre` without regard to
// case; the name as given when there is none.
QString entrada(const QString& carpeta, const QString& nombre)
{
    const QDir dir(carpeta.isEmpty() ? QStringLiteral(".") : carpeta);
    if (dir.exists(nombre))
        return nombre;
    const QStringList hay = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& h : hay) {
        if (h.compare(nombre, Qt::CaseInsensitive) == 0)
            return h;
    }
    return nombre;
}

QString une(const QString& carpeta, const QString& nombre)
{
    if (carpeta.isEmpty())
        return nombre;
    return carpeta.endsWith(u'/') ? carpeta + nombre : carpeta + u'/' + nombre;
}

} // namespace

QString CarpetaDeUnidad(QChar letra)
{
    const QString clave = QString(letra.toUpper()) + u':';
    QString carpeta = IniStore(files::Qt582xbIni).read(SeccionUnidades, clave).trimmed();
    carpeta.replace(u'\\', u'/');
    if (carpeta.isEmpty())
        carpeta = QString(letra.toUpper());
    if (QDir::isRelativePath(carpeta))
        carpeta = QDir(dataFolder()).filePath(carpeta);
    carpeta = QDir::cleanPath(carpeta);
    while (carpeta.size() > 1 && carpeta.endsWith(u'/'))
        carpeta.chop(1);
    return carpeta;
}

QString WinPath(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    t.replace(u'\\', u'/');

    QString raiz;          // what the parts hang from: the drive's folder, "/" or nothing
    bool conUnidad = false;
    if (t.size() >= 2 && t[1] == u':' && esLetraDeUnidad(t[0])) {
        raiz = CarpetaDeUnidad(t[0]);
        conUnidad = true;
        t = t.mid(2);
    } else if (t.startsWith(u'/')) {
        raiz = QStringLiteral("/");
    }

    QStringList partes;
    for (const QString& p : t.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            if (!partes.isEmpty() && partes.last() != QLatin1String(".."))
                partes.removeLast();
            else if (raiz.isEmpty())
                partes << p; // a relative path may climb above where it starts
            // at a drive's folder or at "/" there is nothing above
            continue;
        }
        partes << p;
    }

    QString ruta = raiz;
    for (const QString& p : partes)
        ruta = une(ruta, p == QLatin1String("..") ? p : entrada(ruta, p));
    if (ruta.isEmpty())
        ruta = conUnidad ? raiz : QStringLiteral(".");
    return ruta;
}

} // namespace platform::os
