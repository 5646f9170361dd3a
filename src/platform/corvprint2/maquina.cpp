/*
 * Answers questions about the workstation and opens documents through the two services handed in.
 * A missing service raises ObjectNotSet when a method needs it, not at construction.
 * EjecutarArchivo reports bad targets through its return code instead of raising.
 */
#include "platform/corvprint2/maquina.h"

#include "platform/basic/error.h"
#include "platform/os/paths.h"
#include "platform/services.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace CorvPrint2 {

Maquina::Maquina(std::shared_ptr<platform::MachineInfo> machine, std::shared_ptr<platform::ProcessLauncher> processes)
    : machine_(std::move(machine)), processes_(std::move(processes))
{
}

Maquina::Maquina(const platform::Services& services) : Maquina(services.machine, services.processes) {}

QString Maquina::NombrePC() const
{
    if (!machine_)
        platform::raiseError(platform::vberr::ObjectNotSet, QStringLiteral("Maquina.NombrePC"));
    return machine_->computerName();
}

QString Maquina::NombreUsuario() const
{
    if (!machine_)
        platform::raiseError(platform::vberr::ObjectNotSet, QStringLiteral("Maquina.NombreUsuario"));
    return machine_->userName();
}

QString Maquina::CarpetaTemporal() const
{
    return platform::os::privateTempFolder() + u'/';
}

std::int32_t Maquina::EjecutarArchivo(std::intptr_t, const QString&, const QString& archivo, const QString&,
                                      const QString& carpeta, int)
{
    if (!processes_)
        platform::raiseError(platform::vberr::ObjectNotSet, QStringLiteral("Maquina.EjecutarArchivo"));
    // Outer blanks go first, otherwise they would hide the surrounding quotes from the test below.
    QString target = archivo.trimmed();
    // Callers wrap a path with blanks in double quotes, as the Windows shell wanted.
    if (target.size() >= 2 && target.front() == u'"' && target.back() == u'"')
        target = target.mid(1, target.size() - 2);
    // A pair of quotes with nothing between them also ends here.
    if (target.isEmpty())
        return ArchivoInexistente;

    // Listing the schemes keeps a drive such as "C:" from being taken for a URL; a URL skips the
    // disk checks.
    static const QRegularExpression url(QStringLiteral("^(https?|mailto|ftp):"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!url.match(target).hasMatch()) {
        // "nota.pdf" with folder "/datos" becomes "/datos/nota.pdf"; without a folder it is
        // resolved against the process's working directory.
        if (QDir::isRelativePath(target) && !carpeta.isEmpty())
            target = QDir(carpeta).filePath(target);
        const QFileInfo fi(target);
        if (!fi.exists())
            return ArchivoInexistente;
        target = fi.absoluteFilePath();
    }
    return processes_->openDocument(target) ? Abierto : SinAsociacion;
}

} // namespace CorvPrint2
