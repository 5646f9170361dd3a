// The sales accounts of a voucher's entry. The net without VAT goes to the
// articles' own accounts when they carry one, else to the header's imputation
// account, else to the input accounts configured for the sale motive and the
// customer's VAT condition.

#include "sales/save/cuentas_venta.h"
#include "sales/save/grabacion_venta.h"

#include "common/columnas_grillas.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "session/session_state.h"
#include "totals/acumulacion.h"
#include "totals/cls_totales.h"

using platform::Currency;
namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace ado = platform::db::ado;

namespace ventas {

namespace {

// The list of one run: it starts with one blank entry, which the first entry
// added replaces.
class ListaCuentas {
public:
    explicit ListaCuentas(std::vector<CuentaDeVenta>& l) : l_(l) { reinicia(); }

    void reinicia() { l_.assign(1, CuentaDeVenta{}); }

    void agrega(const QString& cuenta, Currency importe)
    {
        // The blank entry gives way only while it is still blank: an amount a
        // key of blanks put on it is not overwritten.
        if (l_.size() == 1 && l_.front().Cuenta.isEmpty() && l_.front().Importe.isZero())
            l_.front() = CuentaDeVenta{cuenta, importe};
        else
            l_.push_back(CuentaDeVenta{cuenta, importe});
    }

private:
    std::vector<CuentaDeVenta>& l_;
};

// A cell of a counted article row read as a number; an empty cell or one that
// is not a number is an error of the save, never a zero amount.
double numeroCelda(const platform::FlexGridModel& g, int fila, int col)
{
    const std::optional<double> v = platform::number::parseDouble(g.TextMatrix(fila, col));
    if (!v)
        throw platform::VbError(platform::vberr::TypeMismatch,
                                QStringLiteral("La línea %1 de artículos no tiene un número válido en la columna %2 ('%3').")
                                    .arg(fila)
                                    .arg(col)
                                    .arg(g.TextMatrix(fila, col)),
                                QStringLiteral("ArmaCuentasDeVenta"));
    return *v;
}

// The input-account row of a motive and condition; the first in key order
// when the table holds more than one.
struct FilaInput {
    bool hay = false;
    QString servicios;
    QString repuestos;
    QString otros;
};

} // namespace

std::optional<std::size_t> GrabacionVenta::BuscaCuentaEnLista(const QString& Cuenta) const
{
    const QString clave = vb::Trim(Cuenta);
    for (std::size_t i = 0; i < CuentasDeVenta.size(); ++i)
        if (vb::sameText(clave, CuentasDeVenta[i].Cuenta))
            return i;
    return std::nullopt;
}

bool GrabacionVenta::ArmaCuentasDeVenta()
{
    Session& s = sesion();
    CorvPrint2::Utiles& util = utiles();
    DB_Dll& d = s.gDB();
    clsTotales& tot = Form.totales();
    ListaCuentas lista(CuentasDeVenta);

    const QString motivo = util.FormatoCodigo(vb::Trim(MotivoVenta), 4);

    // The motive's row for the customer's condition. A reading that failed has
    // been told to the operator by the database layer and stops the save
    // (nothing answered): an entry is never built on accounts that could not be read.
    const auto leeFilaInput = [&]() -> std::optional<FilaInput> {
        const QString sql = QStringLiteral("SELECT * FROM V_TA_INPUT_VENTAS WHERE IdMotivoVta = '")
                            + DB_Dll::SQLTexto(motivo) + QStringLiteral("' and CondIva = '")
                            + DB_Dll::SQLTexto(CondicionIva) + QStringLiteral("' ORDER BY IDMOTIVOVTA, CONDIVA");
        FilaInput f;
        platform::db::Recordset rs;
        d.AbrirRecordset(QString(sql), rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.State() == ado::adStateClosed) {
            (void)AbortarGrabacion();
            return std::nullopt;
        }
        if (!rs.Eof()) {
            const auto cuenta = [&](const char* c) {
                return vb::Trim(util.SinNuloTexto(rs.Fields(QLatin1String(c)).Value()));
            };
            f.hay = true;
            f.servicios = cuenta("Servicios");
            f.repuestos = cuenta("Repuestos");
            f.otros = cuenta("otros");
        }
        d.CierraRecordset(rs);
        return f;
    };

    // A ticked exemption box takes the account of the motive's row for the
    // exempt condition (4), unless the customer's own condition is 7. Nothing
    // answered: the row could not be read and the save stops.
    const auto cuentaExencion = [&](bool exento, const QString& columna,
                                    const QString& propia) -> std::optional<QString> {
        if (!exento || vb::Trim(CondicionIva) == QLatin1String("7"))
            return propia;
        const QString sql = QStringLiteral("SELECT * FROM V_TA_INPUT_VENTAS WHERE LTRIM(RTRIM(IdMotivoVta)) = '")
                            + DB_Dll::SQLTexto(vb::Trim(motivo))
                            + QStringLiteral("' AND CondIva = '   4' ORDER BY IDMOTIVOVTA, CONDIVA");
        platform::db::Recordset rs;
        d.AbrirRecordset(QString(sql), rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.State() == ado::adStateClosed) {
            (void)AbortarGrabacion();
            return std::nullopt;
        }
        QString r;
        if (!rs.Eof())
            r = util.SinNuloTexto(rs.Fields(columna).Value());
        d.CierraRecordset(rs);
        return r;
    };

    // The other-concept lines: a line with an account of its own keeps it; the
    // others are collected into one closing entry on X, written even when zero.
    const auto otrosConceptos = [&](const QString& X) {
        Currency C;
        const platform::FlexGridModel& g = Form.MSFlexGrid3;
        for (int fila = 1; fila < g.Rows(); ++fila) {
            if (vb::Trim(g.TextMatrix(fila, ColOtros::Detalle)).isEmpty())
                continue;
            const Currency importe = util.ValorMoneda(g.TextMatrix(fila, ColOtros::ImporteSinIva));
            if (importe.isZero())
                continue;
            const QString propia = vb::Trim(g.TextMatrix(fila, ColOtros::Cuenta));
            if (!propia.isEmpty())
                lista.agrega(propia, importe);
            else
                C += importe;
        }
        lista.agrega(X, C);
    };

    // 1. The articles' own accounts, merged by account.
    Currency T;
    {
        const platform::FlexGridModel& g = Form.MSFlexGrid2;
        bool todasConCuenta = true;
        QString ultimaCuenta;
        std::int64_t lineasConCuenta = 0;
        for (int fila = 1; fila < g.Rows(); ++fila) {
            const QString cuenta = g.TextMatrix(fila, ColArticulos::CuentaContable);
            if (!g.TextMatrix(fila, ColArticulos::Codigo).isEmpty() && cuenta.isEmpty())
                todasConCuenta = false;
            if (g.TextMatrix(fila, ColArticulos::Codigo).isEmpty() || cuenta.isEmpty())
                continue;
            ultimaCuenta = cuenta;
            ++lineasConCuenta;
            const double cantidad = numeroCelda(g, fila, ColArticulos::Cantidad);
            const double precio = numeroCelda(g, fila, ColArticulos::PrecioSinIva);
            const Currency importe = Currency::fromDouble(cantidad * precio);
            if (const auto i = BuscaCuentaEnLista(cuenta))
                CuentasDeVenta[*i].Importe += importe;
            else
                lista.agrega(cuenta, importe);
            T += importe;
        }
        // On prices with VAT the voucher's net is worked back from its shown
        // total; the lines' own nets may drift a cent from it. When every
        // article names its account, the last one takes that cent, so the
        // entry balances without a rounding line.
        if (todasConCuenta && T > Currency() && totales::PreciosConIva(tot, Form.texto(QStringLiteral("LETRA")),
                                                                             Form.texto(QStringLiteral("CONDICIONIVA")))) {
            const Currency ajuste = tot.mRepuestosSinIVA - T;
            // Only the drift of the lines' roundings, a cent a line at most: a
            // larger remainder belongs to the accounts below.
            const bool deriva = ajuste.abs() <= Currency::fromRaw(100) * lineasConCuenta;
            if (const auto i = BuscaCuentaEnLista(ultimaCuenta); i && !ajuste.isZero() && deriva) {
                CuentasDeVenta[*i].Importe += ajuste;
                T += ajuste;
            }
        }
    }

    const QString imputacion = vb::Trim(Form.texto(QStringLiteral("CodigoImputacion")));
    const bool exServicios = Form.pantalla.ChkServiciosExentos;
    const bool exInsumos = Form.pantalla.ChkInsumosExentos;

    if (T > Currency()) {
        // A. Some articles carry their accounts; the rest of the net goes elsewhere.
        const Currency S = tot.mServiciosSinIVA + tot.mRepuestosSinIVA + tot.mOtrosSinIVA;
        if (T >= S)
            return true;
        if (!imputacion.isEmpty()) {
            lista.agrega(imputacion, S - T);
            return true;
        }
        // Without a row the remainder gets no account; the entry then does not
        // balance and the save stops on its balance check, listing the lines.
        const std::optional<FilaInput> fi = leeFilaInput();
        if (!fi)
            return false;
        if (!fi->hay)
            return true;
        const std::optional<QString> repuestos = cuentaExencion(exInsumos, QStringLiteral("Repuestos"), fi->repuestos);
        if (!repuestos)
            return false;
        lista.agrega(*repuestos, tot.mServiciosSinIVA + tot.mRepuestosSinIVA - T);
        otrosConceptos(fi->otros);
        return true;
    }

    if (!imputacion.isEmpty()) {
        // B. The header's imputation account takes the whole net.
        lista.agrega(imputacion, tot.mServiciosSinIVA);
        lista.agrega(imputacion, tot.mRepuestosSinIVA);
        otrosConceptos(imputacion);
        return true;
    }

    // C. The input accounts of the motive and condition.
    const std::optional<FilaInput> fi = leeFilaInput();
    if (!fi)
        return false;
    if (!fi->hay) {
        msgBox(MsgSinCuentasDeVenta, mb::Critical | mb::OkOnly, QStringLiteral("Aviso al Operador!!!"));
        return AbortarGrabacion();
    }
    lista.reinicia();
    if (EsAnticipo) {
        lista.agrega(fi->otros, tot.mImporteFCAnticipo);
        return true;
    }
    const std::optional<QString> servicios = cuentaExencion(exServicios, QStringLiteral("Servicios"), fi->servicios);
    if (!servicios)
        return false;
    lista.agrega(*servicios, tot.mServiciosSinIVA);
    const std::optional<QString> repuestos = cuentaExencion(exInsumos, QStringLiteral("Repuestos"), fi->repuestos);
    if (!repuestos)
        return false;
    lista.agrega(*repuestos, tot.mRepuestosSinIVA);
    otrosConceptos(fi->otros);
    return true;
}

} // namespace ventas
