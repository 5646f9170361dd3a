#include "accounting/letra_comprobante.h"

#include "platform/basic/vbstrings.h"

namespace ast {

QString ObtieneLetraComprobante(const QString& CondivaEmpresa, const QString& CondivaCliente)
{
    // The conditions are codes that may carry a description after the
    // number ("1 - Responsable Inscripto"); only the leading number counts.
    if (platform::vb::Val(CondivaEmpresa) != 1)
        return QStringLiteral("C");
    if (platform::vb::Val(CondivaCliente) <= 2)
        return QStringLiteral("A");
    return QStringLiteral("B");
}

} // namespace ast
