// The text file of article lines the sales screen imports.

#include "sales/loading/miembros_formulario.h"

#include "platform/basic/cp1252.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"

#include <QFile>
#include <QFileInfo>

namespace ventas {

std::vector<LineaArchivoArticulos> LeeArchivoArticulos(const QString& ruta)
{
    QFile archivo(ruta);
    if (!QFileInfo::exists(ruta))
        throw platform::VbError(53, QStringLiteral("No se encontró el archivo ") + ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw platform::VbError(75, QStringLiteral("No se puede leer el archivo ") + ruta);
    const QString texto = platform::cp1252::decode(archivo.readAll());
    archivo.close();

    const CorvPrint2::Utiles u;
    std::vector<LineaArchivoArticulos> lineas;
    // A file written on Windows ends its lines with CR LF, one from elsewhere with LF alone.
    QStringList filas = texto.split(u'\n');
    if (!filas.isEmpty() && filas.last().isEmpty())
        filas.removeLast();
    for (int i = 0; i < filas.size(); ++i) {
        QString fila = filas.at(i);
        if (fila.endsWith(u'\r'))
            fila.chop(1);
        const QStringList campos = fila.split(u'\t');
        if (campos.size() < 3)
            continue;
        LineaArchivoArticulos l;
        l.numero = i + 1;
        l.codigo = u.LimpiarTexto(campos.at(0)).trimmed();
        if (l.codigo.isEmpty())
            continue;
        l.descripcion = u.LimpiarTexto(campos.at(1)).trimmed();
        l.cantidadLeida = u.LimpiarTexto(campos.at(2)).trimmed();
        // An empty quantity reads as none given; a text that is no number is
        // no quantity at all, and the line is not entered with a guessed one.
        std::optional<platform::Currency> cantidad;
        if (!l.cantidadLeida.isEmpty()) {
            try {
                cantidad = platform::number::parseCurrency(l.cantidadLeida);
            } catch (const platform::VbError&) {
                cantidad.reset();   // beyond any amount: no quantity either
            }
            if (!cantidad)
                l.cantidadValida = false;
        }
        if (!cantidad || cantidad->isZero())
            l.cantidad = QStringLiteral("1");
        else
            l.cantidad = platform::number::cellText(*cantidad);
        lineas.push_back(std::move(l));
    }
    return lineas;
}

} // namespace ventas
