// One accounting-entry row of the save: the MV_ASIENTOS insert built from the
// entry-line record, and the same row kept as typed values beside it.

#include "sales/save/grabacion_venta.h"

#include "common/fecha_servidor.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "sales/comprobante_venta.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <cmath>
#include <limits>

using platform::Currency;
using platform::Variant;
namespace vb = platform::vb;

namespace ventas {

namespace {

// The row being built: every column goes at once into the statement's field
// list and into the typed row, so the two can never disagree on a column.
class FilaAsiento {
public:
    // In apostrophes. A value reading "null" in any letter case is the bare
    // word Null, as every statement builder of the system writes it.
    void texto(const QString& columna, const QString& valor)
    {
        ModGlobal::AgregaCampo(campos_, columna, valor, QStringLiteral("'"), campos_.empty());
        linea_.agrega(sinCorchetes(columna), esNull(valor) ? Variant::null() : Variant(valor));
    }
    // In apostrophes, with the typed value the readers compare (a date).
    void texto(const QString& columna, const QString& valor, const Variant& tipado)
    {
        ModGlobal::AgregaCampo(campos_, columna, valor, QStringLiteral("'"), campos_.empty());
        linea_.agrega(sinCorchetes(columna), esNull(valor) ? Variant::null() : tipado);
    }
    // A currency amount, "." as decimal separator.
    void numero(const QString& columna, Currency valor)
    {
        ModGlobal::AgregaCampo(campos_, columna, valor.toString(), QStringLiteral("@"), campos_.empty());
        linea_.agrega(sinCorchetes(columna), Variant(valor));
    }
    // A number text ("10,5" and "10.5" alike; blank gives 0).
    void numero(const QString& columna, const QString& valor)
    {
        ModGlobal::AgregaCampo(campos_, columna, valor, QStringLiteral("@"), campos_.empty());
        const QString literal = campos_.back().Valor;
        linea_.agrega(sinCorchetes(columna), Variant(platform::number::parseCurrency(literal).value_or(Currency())));
    }
    // Unquoted: the literal exactly as given.
    void plano(const QString& columna, const QString& literal, const Variant& tipado)
    {
        ModGlobal::AgregaCampo(campos_, columna, literal, QString(), campos_.empty());
        linea_.agrega(sinCorchetes(columna), esNull(literal) ? Variant::null() : tipado);
    }

    QString sentencia()
    {
        QString s = QStringLiteral("INSERT INTO MV_ASIENTOS ");
        ModGlobal::ArmaInsert(s, campos_, true);
        return s;
    }
    ast::LineaAsiento& linea() { return linea_; }

private:
    static bool esNull(const QString& v) { return vb::sameText(v, QStringLiteral("NULL")); }
    static QString sinCorchetes(const QString& c)
    {
        return c.startsWith(u'[') && c.endsWith(u']') ? c.mid(1, c.size() - 2) : c;
    }

    ModGlobal::CamposSQL campos_;
    ast::LineaAsiento linea_;
};

// The optional texts of the signed-in user and the terminal: NULL when blank,
// else trimmed in their key form.
QString codigoONull(const QString& valor, int ancho)
{
    const QString t = vb::Trim(valor);
    return t.isEmpty() ? QStringLiteral("NULL") : Session::actual().gObjUtil().FormatoCodigo(t, ancho);
}

QString enteroSinCeros(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

} // namespace

void GrabacionVenta::AgregaLineaAsiento()
{
    RegistroLineaAsiento& L = LineaAsiento;
    if (vb::Trim(L.Cuenta).isEmpty() || L.Importe.isZero())
        return;

    // A counter of one entry's rows; past its range the save stops as on any failure.
    if (L.Secuencia == std::numeric_limits<std::int16_t>::max())
        throw platform::VbError(platform::vberr::Overflow,
                                QStringLiteral("El asiento supera la cantidad de líneas que puede numerar."),
                                QStringLiteral("AgregaLineaAsiento"));
    ++L.Secuencia;

    Session& s = Session::actual();
    CorvPrint2::Utiles& util = s.gObjUtil();
    clsTotales& tot = Form.totales();
    const auto cod4 = [&util](const QString& v) { return util.FormatoCodigo(v, 4); };

    const QString fecha = Form.texto(QStringLiteral("FECHA"));
    const std::optional<QDateTime> fechaLeida = platform::dates::toDateTime(fecha);
    if (!fechaLeida)
        throw platform::VbError(platform::vberr::TypeMismatch,
                                QStringLiteral("La fecha del comprobante '%1' no es una fecha válida.").arg(fecha),
                                QStringLiteral("AgregaLineaAsiento"));
    const QDate dia = fechaLeida->date();

    FilaAsiento f;
    f.texto(QStringLiteral("Fecha"), fecha, Variant(dia));
    f.texto(QStringLiteral("FechaSubDiario"), fecha, Variant(dia));
    f.texto(QStringLiteral("Mes_Operativo"), QString::number(dia.month()), Variant(dia.month()));
    f.plano(QStringLiteral("[NUMERO ASIENTO]"), enteroSinCeros(L.NumeroAsiento), Variant(L.NumeroAsiento));
    f.texto(QStringLiteral("Cuenta"), L.Cuenta);
    const double sucursalCuenta = vb::Val(L.SucursalCuenta);
    f.plano(QStringLiteral("SucursalCuenta"), enteroSinCeros(sucursalCuenta), Variant(sucursalCuenta));
    f.plano(QStringLiteral("Secuencia"), QString::number(L.Secuencia), Variant(int(L.Secuencia)));
    f.numero(QStringLiteral("CabImporte"), tot.mTotal);
    f.texto(QStringLiteral("[Debe-Haber]"), L.DebeHaber);
    f.numero(QStringLiteral("Importe"), L.Importe);
    f.texto(QStringLiteral("Periodo"), L.Periodo);
    f.texto(QStringLiteral("TC"), L.TC);
    f.texto(QStringLiteral("Sucursal"), L.Sucursal);
    f.texto(QStringLiteral("Numero"), L.Numero);
    f.texto(QStringLiteral("Letra"), L.Letra);
    f.texto(QStringLiteral("Tipo_Reg"), L.TipoReg);
    // The concept as the operator wrote it, apostrophes included (doubled in the literal).
    f.texto(QStringLiteral("Detalle"), vb::Left(vb::Trim(Form.texto(QStringLiteral("CONCEPTO"))), 200));
    f.texto(QStringLiteral("Moneda"), cod4(MonedaComprobante));
    f.numero(QStringLiteral("cotizacion"), Cotiza);
    const QString vendedor = vb::Trim(Form.texto(QStringLiteral("IdVendedor")));
    if (vendedor.isEmpty())
        f.plano(QStringLiteral("IdVendedor"), QStringLiteral("Null"), Variant::null());
    else
        f.texto(QStringLiteral("IdVendedor"), cod4(vendedor));
    f.texto(QStringLiteral("IdMotivo"), cod4(vb::Trim(MotivoVenta)));

    if (!L.CabeceraEscrita) {
        L.CabeceraEscrita = true;
        // The VAT-book sign of the voucher: a type the book does not know was
        // already told to the operator, and its entry is not written with a guessed sign.
        const int signo = Form.mCmnCptes().ObtieneSignoComprobante(TC, true);
        if (signo == 0)
            AbortarGrabacion();
        f.texto(QStringLiteral("CabCuenta"), vb::Trim(Form.texto(QStringLiteral("CUENTA"))));
        f.texto(QStringLiteral("CabNombre"), vb::Trim(Form.texto(QStringLiteral("NOMBRE"))));
        f.texto(QStringLiteral("CabCuit"), vb::Trim(Form.texto(QStringLiteral("DOCUMENTONUMERO"))));
        f.texto(QStringLiteral("CabCondIVA"), cod4(vb::Trim(Form.texto(QStringLiteral("CONDICIONIVA")))));
        f.texto(QStringLiteral("LIVA_TIPO"), Form.mCuentaYOrden ? QStringLiteral("Compras") : QStringLiteral("Ventas"));
        f.numero(QStringLiteral("LIVA_TOTAL"), tot.mTotal * signo);
        f.numero(QStringLiteral("LIVA_IMPNETOGRAV"), tot.mNetoGravado * signo);
        f.numero(QStringLiteral("LIVA_IMPNETONGRAV"), tot.mNetoNoGravado * signo);
        f.numero(QStringLiteral("LIVA_IMPIVA"), tot.mImporteIVA * signo);
        f.numero(QStringLiteral("LIVA_IMPIVAREC"), tot.mImporteIVARec * signo);
        f.numero(QStringLiteral("LIVA_IMPIVA2"), tot.mImporteIVA2 * signo);
        f.numero(QStringLiteral("LIVA_IMPIVA3"), tot.mImporteIVA3 * signo);
        f.numero(QStringLiteral("LIVA_EXENTO"), tot.mImpuestoInterno * signo);
        f.numero(QStringLiteral("LIVA_RET_GANANCIAS"), Currency());
        f.numero(QStringLiteral("LIVA_RET_IBTOS"), tot.mPercepcionIBrutos);
        f.numero(QStringLiteral("LIVA_RET_PERC"), tot.mPercepcionIVA);
        f.numero(QStringLiteral("LIVA_ALICIVA"), tot.mAlicIVA);
        f.numero(QStringLiteral("LIVA_ALICIVAREC"), tot.mAlicIVARec);
        f.numero(QStringLiteral("LIVA_ALICIVA2"), tot.mAlicIVA2);
        f.numero(QStringLiteral("LIVA_ALICIVA3"), tot.mAlicIVA3);
    }

    if (!vb::Trim(L.IdBanco).isEmpty()) {
        f.texto(QStringLiteral("IdBanco"), cod4(L.IdBanco));
        // Cheque numbers are "series-number" and are looked up trimmed.
        f.texto(QStringLiteral("NroComprobanteBancario"), vb::Trim(L.NroComprobanteBancario));
        f.plano(QStringLiteral("Clearing"), QString::number(L.Clearing), Variant(int(L.Clearing)));
        f.plano(QStringLiteral("ChPropio"), L.ChPropio ? QStringLiteral("1") : QStringLiteral("0"), Variant(L.ChPropio));
        // A cheque without a due date of its own gets none, never a made-up day.
        if (L.Vencimiento.isValid())
            f.texto(QStringLiteral("Vencimiento"), L.Vencimiento.toString(QStringLiteral("dd/MM/yyyy")),
                    Variant(L.Vencimiento));
        else
            f.plano(QStringLiteral("Vencimiento"), QStringLiteral("Null"), Variant::null());
        f.texto(QStringLiteral("CuentaOrigen"), CuentaCliente);
    } else {
        const std::optional<QDateTime> vence = platform::dates::toDateTime(Form.pantalla.lblDescVencimiento);
        if (vence && vence->date() != platform::dates::zeroDate())
            f.texto(QStringLiteral("Vencimiento"), vence->date().toString(QStringLiteral("dd/MM/yyyy")),
                    Variant(vence->date()));
        else
            f.plano(QStringLiteral("Vencimiento"), QStringLiteral("Null"), Variant::null());
    }

    if (L.EsTarjeta) {
        f.texto(QStringLiteral("TJ_NroSocio"), vb::Trim(L.NroSocio));
        f.texto(QStringLiteral("TJ_NroCupon"), vb::Trim(L.NroCupon));
        // Unquoted, so only a whole number reaches the statement.
        const QString cuotas = vb::Trim(L.Cuotas);
        if (cuotas.isEmpty())
            f.plano(QStringLiteral("TJ_Cuotas"), QStringLiteral("Null"), Variant::null());
        else if (vb::onlyDigits(cuotas))
            f.plano(QStringLiteral("TJ_Cuotas"), cuotas, Variant(static_cast<std::int64_t>(cuotas.toLongLong())));
        else
            throw platform::VbError(platform::vberr::TypeMismatch,
                                    QStringLiteral("La cantidad de cuotas '%1' no es un número entero.").arg(cuotas),
                                    QStringLiteral("AgregaLineaAsiento"));
        f.texto(QStringLiteral("TJ_Autorizo"), L.Autorizacion);
        f.texto(QStringLiteral("TJ_Observaciones"), L.Observaciones);
    }

    f.texto(QStringLiteral("USUARIO_LOGEADO"), codigoONull(s.gUsuarioLogeado, 50));
    f.texto(QStringLiteral("Ajuste_Hasta"), codigoONull(Form.TPVCodigo, 4));
    f.texto(QStringLiteral("IdCajas"), codigoONull(s.gCaja, 4));
    f.texto(QStringLiteral("Unegocio"), s.gUnidadNegocio);
    const QDateTime ahora = ModGlobal::FechaServidor();
    f.texto(QStringLiteral("FechaHora_Grabacion"), platform::dates::generalText(ahora), Variant(ahora));

    if (!vb::Trim(AP_SucNroLetra).isEmpty()) {
        f.texto(QStringLiteral("Tc_Origen"), AP_TC);
        f.texto(QStringLiteral("CPTE_ORIGEN"), AP_SucNroLetra);
    }

    LineasAsiento.push_back(std::move(f.linea()));
    Agrega(f.sentencia());

    if (vb::sameText(L.DebeHaber, QStringLiteral("D")))
        TotalDebe += L.Importe;
    else if (vb::sameText(L.DebeHaber, QStringLiteral("H")))
        TotalHaber += L.Importe;
}

ModConciliaciones::SentenciaAsiento SentenciaConciliacion(const ast::LineaAsiento& Linea)
{
    ModConciliaciones::SentenciaAsiento r;
    r.tipo = ModConciliaciones::SentenciaAsiento::Tipo::Insercion;
    r.linea.Cuenta = Linea.valor(QStringLiteral("Cuenta")).toText();
    const Variant fecha = Linea.valor(QStringLiteral("Fecha"));
    if (fecha.isDate())
        r.linea.Fecha = fecha.toDateTime().date();
    const Variant importe = Linea.valor(QStringLiteral("Importe"));
    if (!importe.isNullOrEmpty())
        r.linea.Importe = importe.toCurrency();
    r.linea.DebeHaber = Linea.valor(QStringLiteral("Debe-Haber")).toText();
    return r;
}

std::vector<ModConciliaciones::SentenciaAsiento> SentenciasConciliacion(const std::vector<ast::LineaAsiento>& Lineas)
{
    std::vector<ModConciliaciones::SentenciaAsiento> r;
    r.reserve(Lineas.size());
    for (const ast::LineaAsiento& l : Lineas)
        r.push_back(SentenciaConciliacion(l));
    return r;
}

} // namespace ventas
