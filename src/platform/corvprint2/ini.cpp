/*
 * Reads and writes single settings through an IniStore built for the named file on each call, so
 * nothing is kept here between calls.
 */
#include "platform/corvprint2/ini.h"

#include "platform/os/ini_store.h"

namespace CorvPrint2 {

QString Ini::LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                     const QString& defecto) const
{
    return platform::os::IniStore(archivo).read(seccion, clave, defecto);
}

void Ini::GrabarIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor)
{
    platform::os::IniStore(archivo).write(seccion, clave, valor);
}

} // namespace CorvPrint2
