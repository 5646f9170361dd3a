// A stored voucher's header copied into the voucher being made (a voucher
// opened again, or a new one loaded from a delivery note, an order note or a
// work order), and the delivery-round question the load and the save share.

#include "sales/comprobante_venta.h"

#include "accounting/contrapartidas.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion_tienda.h"
#include "session/deposito_usuario.h"
#include "session/session_state.h"

namespace ventas {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;

namespace {

// A column of the header row as text: Null reads empty, then trimmed.
QString textoColumnaOrigen(platform::db::Recordset& rs, const QString& columna, CorvPrint2::Utiles& u)
{
    return u.SinNuloTexto(rs.Fields(columna).Value()).trimmed();
}

bool columnaOrigenNula(platform::db::Recordset& rs, const QString& columna)
{
    return rs.Fields(columna).Value().isNull();
}

} // namespace

void ComprobanteVenta::AsignaDatosEncabezadoCpte(platform::db::Recordset& LrcsTemp)
{
    Session& s = sesion();
    CorvPrint2::Utiles& u = utiles();
    const auto col = [&](const char* c) { return textoColumnaOrigen(LrcsTemp, QLatin1String(c), u); };
    const auto copia = [&](const char* caja, const char* columna) { ponTexto(QLatin1String(caja), col(columna)); };
    const auto copiaSiNoNula = [&](const char* caja, const char* columna) {
        if (!columnaOrigenNula(LrcsTemp, QLatin1String(columna)))
            copia(caja, columna);
    };
    const auto copiaSiVacia = [&](const char* caja, const char* columna) {
        if (texto(QLatin1String(caja)).trimmed().isEmpty())
            copia(caja, columna);
    };

    platform::ErrorTrap(QStringLiteral("AsignaDatosEncabezadoCpte"), platform::TrapStyle::Report, db().reportador())
        .run({
            [&] {
                copia("CUENTA", "Cuenta");
                copia("SUCURSALCUENTA", "SucursalCuenta");
            },
            [&] {
                // The account branch's validation loads the customer as it
                // stands today; what the record itself says comes after it.
                if (CampoVenta* c = campo(QStringLiteral("SUCURSALCUENTA"))) {
                    mControlActivo = c;
                    CampoValida(*c);
                }
            },
            [&] {
                copia("NOMBRE", "Nombre");
                copia("TELEFONO", "TELEFONO");
                copia("DOMICILIO", "Domicilio");
                copia("LOCALIDAD", "Localidad");
                copia("CODIGOPOSTAL", "CODIGOPOSTAL");
                copia("IDPROVINCIA", "idProvincia");
                copia("NroComprobanteAsociado", "NroComprobanteAsociado");
                copia("CONDICIONIVA", "CondicionIva");
            },
            [&] {
                copiaSiVacia("DocumentoTipo", "documentotipo");
                copiaSiVacia("DocumentoNumero", "documentonumero");
            },
            [&] { copia("CLASEPR", "ClasePrecio"); },
            [&] {
                if (columnaOrigenNula(LrcsTemp, QStringLiteral("IdDeposito")))
                    return;
                copia("IdDeposito", "IdDeposito");
                // A warehouse of another business unit is not this
                // terminal's to move goods from: the user's own instead.
                if (!ModGlobal::ObtieneUnidadNegocioDeposito(s, s.gUnidadNegocio, texto(QStringLiteral("IdDeposito")))) {
                    QString motivo;
                    bool diferencias = false;
                    ponTexto(QStringLiteral("IdDeposito"),
                             ModGlobal::ObtieneDepositoUsuario(s, s.gUsuarioLogeado, false, motivo, diferencias).trimmed());
                }
            },
            [&] {
                copiaSiNoNula("IdMotivoVta", "IdMotivoCpraVta");
                copiaSiNoNula("IdCond_Cpra_Vta", "IDCOND_CPRA_VTA");
                copiaSiNoNula("IdVendedor", "IdVendedor");
                copiaSiNoNula("IdLista", "IdLista");
            },
            [&] {
                if (!s.configuracion().gUsaMultilesMonedas)
                    return;
                const QString moneda = col("Moneda").isEmpty() ? QStringLiteral("1") : col("Moneda");
                // The list shows the currencies in code order: the record's
                // currency is found there by its code, never by taking the
                // code for a position.
                platform::db::Recordset rs;
                db().AbrirRecordset(QStringLiteral("SELECT CODIGO FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO"), rs);
                int posicion = -1;
                for (int i = 0; rs.State() != 0 && !rs.Eof(); rs.MoveNext(), ++i) {
                    if (vb::Val(u.SinNuloTexto(rs.Fields(QStringLiteral("CODIGO")).Value())) == vb::Val(moneda)) {
                        posicion = i;
                        break;
                    }
                }
                db().CierraRecordset(rs);
                if (posicion < 0) {
                    msgBox(QStringLiteral("La moneda ") + moneda
                                 + QStringLiteral(" del comprobante no figura en la lista de monedas."),
                             mb::OkOnly | mb::Exclamation, QStringLiteral("Aviso al operador"));
                    return;
                }
                CmbMonedaListIndex = posicion;
                mMonedaCpte = moneda;
                mCotizacionCpte = u.ValorMoneda(col("Cotizacion"));
                CmbMonedaEnabled = false;
            },
            [&] {
                mPorcDescuento1 = u.ValorDoble(col("PORCDESCUENTO1"));
                mPorcDescuento2 = u.ValorDoble(col("PORCDESCUENTO2"));
                mPorcDescuento3 = u.ValorDoble(col("PORCDESCUENTO3"));
                mPorcDescuento4 = u.ValorDoble(col("PORCDESCUENTO4"));
            },
        });
}

bool ComprobanteVenta::RepartoPorRemito()
{
    return RepartoPorRemito(texto(QStringLiteral("AP_SUCURSAL")) + texto(QStringLiteral("AP_NUMERO"))
                            + texto(QStringLiteral("AP_LETRA")));
}

bool ComprobanteVenta::RepartoPorRemito(const QString& IdRemito)
{
    platform::db::Recordset rs;
    bool resultado = false;
    if (ast::ExisteComprobante(sesion(), QStringLiteral("RM"), IdRemito, &rs)) {
        const int reparto = static_cast<int>(vb::Val(utiles().SinNuloTexto(rs[QStringLiteral("IdReparto")].Value())));
        resultado = reparto == -1 || reparto == -2;
    }
    db().CierraRecordset(rs);
    return resultado;
}

} // namespace ventas
