#pragma once
// The suite helper library's view of this workstation: its names, the private
// temporary folder and opening a file with the program the desktop associates.

#include <QString>
#include <cstdint>
#include <memory>

namespace platform {
class MachineInfo;
class ProcessLauncher;
struct Services;
} // namespace platform

namespace CorvPrint2 {

class Maquina {
public:
    // Results of EjecutarArchivo.
    static constexpr std::int32_t Abierto = 33;
    static constexpr std::int32_t ArchivoInexistente = 2;
    static constexpr std::int32_t SinAsociacion = 31;

    Maquina(std::shared_ptr<platform::MachineInfo> machine, std::shared_ptr<platform::ProcessLauncher> processes);
    explicit Maquina(const platform::Services& services);

    QString NombrePC() const;
    QString NombreUsuario() const;
    // A folder private to the user, with a trailing separator.
    QString CarpetaTemporal() const;
    // Opens the file (or a URL) with its associated program: 33 when it was handed
    // over, 2 when the file does not exist, 31 when nothing could open it. The
    // window, the operation and the window mode are accepted and not used; the
    // parameters are not passed on (a document opener takes none). Surrounding
    // double quotes of the file are removed; a relative file is looked up in
    // `carpeta` when given.
    std::int32_t EjecutarArchivo(std::intptr_t hwnd, const QString& operacion, const QString& archivo,
                                 const QString& parametros, const QString& carpeta, int modo);

private:
    std::shared_ptr<platform::MachineInfo> machine_;
    std::shared_ptr<platform::ProcessLauncher> processes_;
};

} // namespace CorvPrint2
