#include "devices/lector_barras.h"

#include "platform/basic/vbstrings.h"

namespace devices {

// Only blanks are trimmed: any other character the reader sends is part of
// the code, as a typed one would be.
std::optional<QString> SiguienteCodigoLector(QString& pendiente)
{
    for (;;) {
        qsizetype fin = -1;
        for (qsizetype i = 0; i < pendiente.size(); ++i)
            if (EsTerminadorLector(pendiente.at(i))) {
                fin = i;
                break;
            }
        if (fin < 0)
            return std::nullopt;
        const QString codigo = platform::vb::Trim(pendiente.left(fin));
        pendiente.remove(0, fin + 1);
        if (!codigo.isEmpty())
            return codigo;
    }
}

std::optional<QString> RestoLector(QString& pendiente)
{
    const QString codigo = platform::vb::Trim(pendiente);
    pendiente.clear();
    if (codigo.isEmpty())
        return std::nullopt;
    return codigo;
}

} // namespace devices
