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
#include <utility>

using platform::Currency;
using platform::Variant;
namespace vb = platform::vb;

namespace ventas {

namespace {

using namespace ModGlobal::Literales;

void dosCifras(char16_t* p, int n)
{
    p[0] = static_cast<char16_t>(u'0' + n / 10);
    p[1] = static_cast<char16_t>(u'0' + n % 10);
}

// The day as QDate::toString("dd/MM/yyyy") writes it, for the years of four digits; false
// for any other (an invalid date too), which that routine writes itself.
bool escribeDia(QDate dia, char16_t* p)
{
    if (!dia.isValid() || dia.year() < 1000 || dia.year() > 9999)
        return false;
    const int y = dia.year();
    dosCifras(p, dia.day());
    p[2] = u'/';
    dosCifras(p + 3, dia.month());
    p[5] = u'/';
    dosCifras(p + 6, y / 100);
    dosCifras(p + 8, y % 100);
    return true;
}

// The save's timestamp as platform::dates::generalText writes it: "dd/MM/yyyy hh:mm:ss",
// written here for the usual moment (a day of a four-digit year, not the zero date, not
// midnight) and by that routine for any other.
QString textoMomento(const QDateTime& momento)
{
    const QDate d = momento.date();
    const QTime t = momento.time();
    char16_t buf[19];
    if (d == platform::dates::zeroDate() || !t.isValid() || (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        || !escribeDia(d, buf))
        return platform::dates::generalText(momento);
    buf[10] = u' ';
    dosCifras(buf + 11, t.hour());
    buf[13] = u':';
    dosCifras(buf + 14, t.minute());
    buf[16] = u':';
    dosCifras(buf + 17, t.second());
    return QString(reinterpret_cast<const QChar*>(buf), 19);
}

// A date text of the voucher as platform::dates::toDateTime reads it, and the day of it as
// the typed row keeps it.
struct FechaLeida {
    std::optional<QDateTime> fecha;
    Variant dia;   // the day of fecha, Null without one
};

FechaLeida leeFecha(const QString& texto)
{
    FechaLeida l;
    l.fecha = platform::dates::toDateTime(texto);
    l.dia = l.fecha ? Variant(l.fecha->date()) : Variant::null();
    return l;
}

// The row being built: every column goes at once into the statement and into the typed
// row, so the two can never disagree on a column. The statement is written by FilaSQL
// without a text per value, and the typed row names its columns by the literals
// themselves: an entry row has some fifty columns and a save writes a few rows.
class FilaAsiento {
public:
    FilaAsiento()
    {
        linea_.columnas.reserve(ColumnasPrevistas);
        linea_.valores.reserve(ColumnasPrevistas);
    }

    // In apostrophes. A value reading "null" in any letter case is the bare
    // word Null, as every statement builder of the system writes it.
    void texto(QStringView columna, const QString& valor) { valorONull(columna, valor, Variant(valor), true); }
    // In apostrophes, with the typed value the readers compare (a date).
    void texto(QStringView columna, const QString& valor, const Variant& tipo)
    {
        valorONull(columna, valor, tipo, true);
    }
    // A day as dd/MM/yyyy in apostrophes, the date as its typed value.
    void dia(QStringView columna, QDate valor) { dia(columna, valor, Variant(valor)); }
    // The same, with the typed value already made of that day.
    void dia(QStringView columna, QDate valor, const Variant& tipo)
    {
        char16_t buf[10];
        if (escribeDia(valor, buf))
            sql_.Texto(columna, QStringView(buf, 10));
        else
            sql_.Texto(columna, valor.toString(QStringLiteral("dd/MM/yyyy")));
        tipado(columna, tipo);
    }
    // A currency amount, "." as decimal separator.
    void numero(QStringView columna, Currency valor)
    {
        sql_.Importe(columna, valor);
        tipado(columna, Variant(valor));
    }
    // A number text ("10,5" and "10.5" alike; blank gives 0): the literal the field
    // list's own rules give it, and the amount that literal reads.
    void numero(QStringView columna, const QString& valor)
    {
        ModGlobal::CamposSQL campo;
        ModGlobal::AgregaCampo(campo, QString(), valor, QStringLiteral("@"), true);
        const QString& literal = campo.back().Valor;
        sql_.Literal(columna, literal);
        tipado(columna, Variant(platform::number::parseCurrency(literal).value_or(Currency())));
    }
    // Unquoted: the literal exactly as given.
    void plano(QStringView columna, const QString& literal, const Variant& tipo)
    {
        valorONull(columna, literal, tipo, false);
    }

    QString sentencia() const
    {
        QString s;
        sql_.ArmaInsert(s, u"INSERT INTO MV_ASIENTOS "_col);
        return s;
    }
    ast::LineaAsiento& linea() { return linea_; }

private:
    // The columns of a row with the header, the bank and the card columns.
    static constexpr qsizetype ColumnasPrevistas = 56;

    // As vb::sameText(v, "NULL") reads it: no character but the two letters of each case folds to
    // N, U or L, so the letters are compared in place.
    static bool esNull(const QString& v)
    {
        if (v.size() != 4)
            return false;
        const char16_t* c = reinterpret_cast<const char16_t*>(v.constData());
        return (c[0] | 0x20) == u'n' && (c[1] | 0x20) == u'u' && (c[2] | 0x20) == u'l' && (c[3] | 0x20) == u'l';
    }

    void valorONull(QStringView columna, const QString& valor, const Variant& tipo, bool entreApostrofos)
    {
        if (esNull(valor)) {
            sql_.Literal(columna, u"Null"_col);
            tipado(columna, Variant::null());
            return;
        }
        if (entreApostrofos)
            sql_.Texto(columna, valor);
        else
            sql_.Literal(columna, valor);
        tipado(columna, tipo);
    }

    // The column's name without its brackets, over the literal's own characters: the
    // names are literals of this file, which live as long as the program.
    void tipado(QStringView columna, const Variant& valor)
    {
        if (columna.size() >= 2 && columna.front() == u'[' && columna.back() == u']')
            columna = columna.sliced(1, columna.size() - 2);
        linea_.columnas.append(QString::fromRawData(columna.data(), columna.size()));
        linea_.valores.push_back(valor);
    }

    ModGlobal::FilaSQL sql_;
    ast::LineaAsiento linea_;
};

// The optional texts of the signed-in user and the terminal: NULL when blank,
// else trimmed in their key form.
QString codigoONull(Session& s, const QString& valor, int ancho)
{
    const QString t = vb::Trim(valor);
    return t.isEmpty() ? QStringLiteral("NULL") : s.gObjUtil().FormatoCodigo(t, ancho);
}

QString enteroSinCeros(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

} // namespace

bool GrabacionVenta::AgregaLineaAsiento()
{
    RegistroLineaAsiento& L = LineaAsiento;
    if (vb::Trim(L.Cuenta).isEmpty() || L.Importe.isZero())
        return true;

    // A counter of one entry's rows; past its range the save stops as on any failure.
    if (L.Secuencia == std::numeric_limits<std::int16_t>::max())
        throw platform::VbError(platform::vberr::Overflow,
                                QStringLiteral("El asiento supera la cantidad de líneas que puede numerar."),
                                QStringLiteral("AgregaLineaAsiento"));
    ++L.Secuencia;

    Session& s = sesion();
    CorvPrint2::Utiles& util = utiles();
    clsTotales& tot = Form.totales();
    const auto cod4 = [&util](const QString& v) { return util.FormatoCodigo(v, 4); };

    const QString fecha = Form.texto(QStringLiteral("FECHA"));
    const FechaLeida& fechaLeida = leeFecha(fecha);
    if (!fechaLeida.fecha)
        throw platform::VbError(platform::vberr::TypeMismatch,
                                QStringLiteral("La fecha del comprobante '%1' no es una fecha válida.").arg(fecha),
                                QStringLiteral("AgregaLineaAsiento"));
    const QDate dia = fechaLeida.fecha->date();
    const Variant diaTipado = fechaLeida.dia;

    FilaAsiento f;
    f.texto(u"Fecha"_col, fecha, diaTipado);
    f.texto(u"FechaSubDiario"_col, fecha, diaTipado);
    f.texto(u"Mes_Operativo"_col, QString::number(dia.month()), Variant(dia.month()));
    f.plano(u"[NUMERO ASIENTO]"_col, enteroSinCeros(L.NumeroAsiento), Variant(L.NumeroAsiento));
    f.texto(u"Cuenta"_col, L.Cuenta);
    const double sucursalCuenta = vb::Val(L.SucursalCuenta);
    f.plano(u"SucursalCuenta"_col, enteroSinCeros(sucursalCuenta), Variant(sucursalCuenta));
    f.plano(u"Secuencia"_col, QString::number(L.Secuencia), Variant(int(L.Secuencia)));
    f.numero(u"CabImporte"_col, tot.mTotal);
    f.texto(u"[Debe-Haber]"_col, L.DebeHaber);
    f.numero(u"Importe"_col, L.Importe);
    f.texto(u"Periodo"_col, L.Periodo);
    f.texto(u"TC"_col, L.TC);
    f.texto(u"Sucursal"_col, L.Sucursal);
    f.texto(u"Numero"_col, L.Numero);
    f.texto(u"Letra"_col, L.Letra);
    f.texto(u"Tipo_Reg"_col, L.TipoReg);
    // The concept as the operator wrote it, apostrophes included (doubled in the literal).
    f.texto(u"Detalle"_col, vb::Left(vb::Trim(Form.texto(QStringLiteral("CONCEPTO"))), 200));
    f.texto(u"Moneda"_col, cod4(MonedaComprobante));
    f.numero(u"cotizacion"_col, Cotiza);
    const QString vendedor = vb::Trim(Form.texto(QStringLiteral("IdVendedor")));
    if (vendedor.isEmpty())
        f.plano(u"IdVendedor"_col, QStringLiteral("Null"), Variant::null());
    else
        f.texto(u"IdVendedor"_col, cod4(vendedor));
    f.texto(u"IdMotivo"_col, cod4(vb::Trim(MotivoVenta)));

    if (!L.CabeceraEscrita) {
        L.CabeceraEscrita = true;
        // The VAT-book sign of the voucher: a type the book does not know was
        // already told to the operator, and its entry is not written with a guessed sign.
        const int signo = Form.mCmnCptes().ObtieneSignoComprobante(TC, true);
        if (signo == 0)
            return AbortarGrabacion();
        f.texto(u"CabCuenta"_col, vb::Trim(Form.texto(QStringLiteral("CUENTA"))));
        f.texto(u"CabNombre"_col, vb::Trim(Form.texto(QStringLiteral("NOMBRE"))));
        f.texto(u"CabCuit"_col, vb::Trim(Form.texto(QStringLiteral("DOCUMENTONUMERO"))));
        f.texto(u"CabCondIVA"_col, cod4(vb::Trim(Form.texto(QStringLiteral("CONDICIONIVA")))));
        f.texto(u"LIVA_TIPO"_col, Form.mCuentaYOrden ? QStringLiteral("Compras") : QStringLiteral("Ventas"));
        f.numero(u"LIVA_TOTAL"_col, tot.mTotal * signo);
        f.numero(u"LIVA_IMPNETOGRAV"_col, tot.mNetoGravado * signo);
        f.numero(u"LIVA_IMPNETONGRAV"_col, tot.mNetoNoGravado * signo);
        f.numero(u"LIVA_IMPIVA"_col, tot.mImporteIVA * signo);
        f.numero(u"LIVA_IMPIVAREC"_col, tot.mImporteIVARec * signo);
        f.numero(u"LIVA_IMPIVA2"_col, tot.mImporteIVA2 * signo);
        f.numero(u"LIVA_IMPIVA3"_col, tot.mImporteIVA3 * signo);
        f.numero(u"LIVA_EXENTO"_col, tot.mImpuestoInterno * signo);
        f.numero(u"LIVA_RET_GANANCIAS"_col, Currency());
        f.numero(u"LIVA_RET_IBTOS"_col, tot.mPercepcionIBrutos);
        f.numero(u"LIVA_RET_PERC"_col, tot.mPercepcionIVA);
        f.numero(u"LIVA_ALICIVA"_col, tot.mAlicIVA);
        f.numero(u"LIVA_ALICIVAREC"_col, tot.mAlicIVARec);
        f.numero(u"LIVA_ALICIVA2"_col, tot.mAlicIVA2);
        f.numero(u"LIVA_ALICIVA3"_col, tot.mAlicIVA3);
    }

    if (!vb::Trim(L.IdBanco).isEmpty()) {
        f.texto(u"IdBanco"_col, cod4(L.IdBanco));
        // Cheque numbers are "series-number" and are looked up trimmed.
        f.texto(u"NroComprobanteBancario"_col, vb::Trim(L.NroComprobanteBancario));
        f.plano(u"Clearing"_col, QString::number(L.Clearing), Variant(int(L.Clearing)));
        f.plano(u"ChPropio"_col, L.ChPropio ? QStringLiteral("1") : QStringLiteral("0"), Variant(L.ChPropio));
        // A cheque without a due date of its own gets none, never a made-up day.
        if (L.Vencimiento.isValid())
            f.dia(u"Vencimiento"_col, L.Vencimiento);
        else
            f.plano(u"Vencimiento"_col, QStringLiteral("Null"), Variant::null());
        f.texto(u"CuentaOrigen"_col, CuentaCliente);
    } else {
        const FechaLeida& vence = leeFecha(Form.pantalla.lblDescVencimiento);
        if (vence.fecha && vence.fecha->date() != platform::dates::zeroDate())
            f.dia(u"Vencimiento"_col, vence.fecha->date(), vence.dia);
        else
            f.plano(u"Vencimiento"_col, QStringLiteral("Null"), Variant::null());
    }

    if (L.EsTarjeta) {
        f.texto(u"TJ_NroSocio"_col, vb::Trim(L.NroSocio));
        f.texto(u"TJ_NroCupon"_col, vb::Trim(L.NroCupon));
        // Unquoted, so only a whole number reaches the statement.
        const QString cuotas = vb::Trim(L.Cuotas);
        if (cuotas.isEmpty())
            f.plano(u"TJ_Cuotas"_col, QStringLiteral("Null"), Variant::null());
        else if (vb::onlyDigits(cuotas))
            f.plano(u"TJ_Cuotas"_col, cuotas, Variant(static_cast<std::int64_t>(cuotas.toLongLong())));
        else
            throw platform::VbError(platform::vberr::TypeMismatch,
                                    QStringLiteral("La cantidad de cuotas '%1' no es un número entero.").arg(cuotas),
                                    QStringLiteral("AgregaLineaAsiento"));
        f.texto(u"TJ_Autorizo"_col, L.Autorizacion);
        f.texto(u"TJ_Observaciones"_col, L.Observaciones);
    }

    f.texto(u"USUARIO_LOGEADO"_col,
            codigoONull(s, s.gUsuarioLogeado, 50));
    f.texto(u"Ajuste_Hasta"_col, codigoONull(s, Form.TPVCodigo, 4));
    f.texto(u"IdCajas"_col, codigoONull(s, s.gCaja, 4));
    f.texto(u"Unegocio"_col, s.gUnidadNegocio);
    const QDateTime ahora = ModGlobal::FechaServidor(sesion());
    f.texto(u"FechaHora_Grabacion"_col, textoMomento(ahora), Variant(ahora));

    if (!vb::Trim(AP_SucNroLetra).isEmpty()) {
        f.texto(u"Tc_Origen"_col, AP_TC);
        f.texto(u"CPTE_ORIGEN"_col, AP_SucNroLetra);
    }

    LineasAsiento.push_back(std::move(f.linea()));
    Agrega(f.sentencia());

    if (vb::sameText(L.DebeHaber, QStringLiteral("D")))
        TotalDebe += L.Importe;
    else if (vb::sameText(L.DebeHaber, QStringLiteral("H")))
        TotalHaber += L.Importe;
    return true;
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
