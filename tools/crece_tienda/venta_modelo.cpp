#include "venta_modelo.h"

#include "db/db_dll.h"
#include "platform/db/sqlite_provider.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/session_state.h"

namespace crece_tienda {

bool VentasModelo(Session& s, Marca& marca, QString& error)
{
    auto* prov = dynamic_cast<platform::db::SqliteProvider*>(s.gDB().gCnn.core()->provider.get());
    if (!prov || !prov->handle()) {
        error = QStringLiteral("la sesión no está en una base embebida");
        return false;
    }
    marca = MarcaTablas(prov->handle());
    ventas::PuertosVenta puertos;
    puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    ventas::Venta venta(s, std::move(puertos));
    const auto falla = [&](const QString& paso) {
        error = paso;
        return false;
    };
    struct Modelo {
        const char* cliente;
        bool tarjeta;
    };
    for (const Modelo& m : {Modelo{"1103000", false}, Modelo{"1103001", true}}) {
        if (!venta.eligeTipo(QStringLiteral("FC-C")) || !venta.ponCliente(QString::fromLatin1(m.cliente)))
            return falla(QStringLiteral("cliente %1").arg(QLatin1String(m.cliente)));
        for (const char* codigo : {"101", "102", "103", "104", "105"})
            if (!venta.agregaArticulo(QString::fromLatin1(codigo)))
                return falla(QStringLiteral("articulo %1").arg(QLatin1String(codigo)));
        const auto total = venta.totales().total;
        const bool pago = m.tarjeta ? bool(venta.agregaPago(ventas::PagoVenta::Tarjeta(
                                          QStringLiteral("VI"), 1, QStringLiteral("4509950123456789"),
                                          QStringLiteral("778"), QStringLiteral("A1"))))
                                    : bool(venta.agregaPago(ventas::PagoVenta::Efectivo(total)));
        if (!pago)
            return falla(QStringLiteral("pago"));
        if (!venta.graba())
            return falla(QStringLiteral("grabación"));
    }
    return true;
}

} // namespace crece_tienda
