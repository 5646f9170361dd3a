/*
 * Looks up drivers, checks delivery dates and moves the delivery place between two separate lines
 * and one fixed-width text. PreCarga splits that text by position and ArmaLugares builds it again,
 * so both depend on the same line width. Nothing is kept between calls; the caller owns the boxes
 * and the database object.
 */
#include "lookup/datos_reparto.h"

#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/db/recordset.h"

namespace DatosReparto {

namespace {

QString texto(platform::db::Recordset& rs, const char* campo)
{
    // A null or empty column reads as an empty text, so joining columns needs no further test.
    const platform::Variant v = rs.Fields(QString::fromLatin1(campo)).Value();
    return (v.isNull() || v.isEmpty()) ? QString() : v.toText();
}

// Cutting comes first and padding second, so the result has exactly ancho characters for short and
// long texts alike.
QString completa(const QString& t, int ancho) { return t.left(ancho).leftJustified(ancho, QLatin1Char(' ')); }

} // namespace

std::optional<QString> BuscaChofer(DB_Dll& db, const QString& codigo)
{
    platform::db::Recordset rs;
    if (!db.ExisteEnTabla(QStringLiteral("MA_CHOFERES"), codigo, QStringLiteral("CODIGO"), &rs, 8, QString(), true)) {
        // The recordset is closed on this path too, as on the successful one.
        db.CierraRecordset(rs);
        return std::nullopt;
    }
    const QString nombre = texto(rs, "apellido") + QLatin1Char(' ') + texto(rs, "Nombres");
    db.CierraRecordset(rs);
    return nombre;
}

bool FechaValida(const QString& texto)
{
    return texto.isEmpty() || platform::dates::toDateTime(texto).has_value();
}

void PreCarga(DB_Dll& db, const DatosComprobante& cpte, Cajas& cajas)
{
    const QString cuenta = cpte.CuentaPrincipal.trimmed();
    if (!cuenta.isEmpty()) {
        platform::db::Recordset rs;
        if (db.ExisteEnTabla(QStringLiteral("VT_PROVEEDORES"), cuenta, QStringLiteral("CODIGO"), &rs, 8, QString(),
                             true)) {
            if (cajas.FechaEntrega.isEmpty())
                cajas.FechaEntrega = cpte.Fecha;
            // Unlike the date, both place lines replace whatever the boxes held.
            cajas.Lugar1 = texto(rs, "razon_social");
            cajas.Lugar2 = (texto(rs, "Calle").trimmed() + QLatin1Char(' ') + texto(rs, "Numero").trimmed()
                            + QStringLiteral("  ") + texto(rs, "Localidad").trimmed())
                               .left(LargoLugar);
        }
        db.CierraRecordset(rs);
    } else {
        const QString lugares = completa(cpte.Lugares, LargoLugares);
        if (cajas.Chofer.isEmpty())
            cajas.Chofer = cpte.Chofer.trimmed();
        if (cajas.FechaEntrega.isEmpty())
            cajas.FechaEntrega = cpte.Fecha;
        if (cajas.Lugar1.isEmpty())
            cajas.Lugar1 = lugares.left(LargoLugar);
        if (cajas.Lugar2.isEmpty())
            cajas.Lugar2 = lugares.mid(LargoLugar, LargoLugar);
    }
    cajas.FechaEntrega = cajas.FechaEntrega.trimmed();
    cajas.Lugar1 = cajas.Lugar1.trimmed();
    cajas.Lugar2 = cajas.Lugar2.trimmed();
    cajas.Chofer = cajas.Chofer.trimmed();
}

QString ArmaLugares(const QString& Lugar1, const QString& Lugar2)
{
    return completa(Lugar1, LargoLugar) + completa(Lugar2, LargoLugar);
}

} // namespace DatosReparto
