// Loading a stored voucher into the detail grids: the frame (settings, the
// queries, the order of the blocks, what goes back to the caller), the tax
// repair of internal order notes, and the task and observation lines.

#include "voucher/carga_comprobante.h"

#include "accounting/letra_comprobante.h"
#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "common/formatos.h"
#include "common/precios_finales.h"
#include "common/script_runner.h"
#include "db/db_dll.h"
#include "lookup/busca_articulo.h"
#include "lookup/cuentas.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "voucher/auxiliares_comprobante.h"
#include "voucher/cls_cmn_cptes.h"

#include <cmath>

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
using platform::Currency;
using platform::Flow;
using platform::Variant;

namespace carga {

// ---- value conventions

namespace {

using auxcpte::abierto;
using auxcpte::esSi;
using auxcpte::hayFilas;
using auxcpte::textoSql;

} // namespace

// Both overloads give the text that moneda and doble read back later: the task code writes cells
// with it and then compares amounts parsed from those same cells. The format and the parser must
// therefore keep agreeing.
QString textoNumero(Currency valor) { return platform::number::cellText(valor); }

QString textoNumero(double valor) { return platform::number::cellText(valor); }

// Null and Empty become an empty string, so a cell stays blank instead of showing a zero. Numeric
// types go through textoNumero, so a stored figure reads the same in every grid cell filled from
// here; other types keep their own text.
QString textoCampo(const Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    switch (v.type()) {
    case platform::VarType::Currency:
        return textoNumero(v.toCurrency());
    case platform::VarType::Double:
    case platform::VarType::Single:
    case platform::VarType::Decimal:
        return textoNumero(v.toDouble());
    default:
        return v.toString();
    }
}

QString texto(const Variant& v) { return vb::Trim(textoCampo(v)); }

// Unreadable text counts as zero here and in doble, which suits cells already in the grid. Where a
// missing amount must be told apart from a zero one, importe or numero is the one to use.
Currency moneda(const QString& t) { return platform::number::parseCurrency(t).value_or(Currency()); }
double doble(const QString& t) { return platform::number::parseDouble(t).value_or(0.0); }

// The empty optional means there is no amount: the field is Null or Empty, or its text does not
// parse. A stored 0 comes back as a value, and callers depend on that difference, for instance
// when they refuse a missing exchange rate or repair only lines whose tax is exactly zero.
std::optional<Currency> importe(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    // A Currency is returned as it is; passing it through double like the other numbers could
    // disturb its last decimals.
    if (v.type() == platform::VarType::Currency)
        return v.toCurrency();
    if (v.isNumber())
        return Currency::fromDouble(v.toDouble());
    return platform::number::parseCurrency(v.toText());
}

std::optional<double> numero(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    if (v.isNumber())
        return v.toDouble();
    // True counts as -1, the numeric value Basic gives it, so a yes/no column compares the same as
    // one that stores -1 and 0.
    if (v.isBool())
        return v.toBool() ? -1.0 : 0.0;
    return platform::number::parseDouble(v.toText());
}

// Reads a flag that may be stored as a boolean, a number or a text. Null, Empty and blank text are
// false, and any number other than zero is true, so both -1 and 1 count as set.
bool verdadero(const Variant& v)
{
    if (v.isNullOrEmpty())
        return false;
    if (v.isBool())
        return v.toBool();
    if (v.isNumber())
        return v.toDouble() != 0;
    const QString t = vb::Trim(v.toText());
    if (t.isEmpty())
        return false;
    // Numeric text is decided by its value before ValorLogico sees it: "0" is false and "2" is
    // true. Only words reach the last line.
    if (const auto n = platform::number::parseDouble(t))
        return *n != 0;
    return ModGlobal::ValorLogico(t, false);
}

// ---- the loader object

CargaComprobante::CargaComprobante(ClsCmnCptes& cptes, Session& s, Parametros p)
    : c_(cptes), s_(s), p_(p),
      trampa_(QStringLiteral("AsignarDatosPresupuesto"), platform::TrapStyle::Report,
              [&s](const platform::VbError& e, const QString& rutina) { return s.gObjUtil().TratarError(e, -1, rutina); })
{
}

CargaComprobante::~CargaComprobante() = default;

// Runs the steps in order under the error trap. The result is false only when the trap left
// because of an error; a step that returns Flow::Exit ends the list early and still counts as
// success. Callers use that to skip steps that do not apply.
bool CargaComprobante::pasos(std::vector<platform::Step> lista)
{
    return !trampa_.run(std::move(lista)).leftOnError;
}

Variant CargaComprobante::cab(const QString& campo)
{
    // A purchase header keeps no delivery id: that column reads as Null there.
    if (!cabecera_ || !hayFilas(*cabecera_) || cabecera_->fieldIndex(campo) < 0)
        return Variant::null();
    return cabecera_->Fields(campo).Value();
}

// Unlike cab, this and art make no check of their own, so the recordset must be open and standing
// on a row before they are called.
Variant CargaComprobante::lin(const QString& campo) { return lineas_.Fields(campo).Value(); }

Variant CargaComprobante::art(const QString& campo) { return articulo_.Fields(campo).Value(); }

// Only tc is trimmed, so the code to compare with must be given without surrounding blanks.
bool CargaComprobante::tipoEs(const QString& tc, const char* codigo) const
{
    return vb::sameText(vb::Trim(tc), QLatin1String(codigo));
}

// A header with no delivery id matches no value at all, not even 0, because the empty optional is
// tested before the comparison.
bool CargaComprobante::idRepartoCabeceraEs(double valor)
{
    const auto n = numero(cab(QStringLiteral("IdReparto")));
    return n && *n == valor;
}

// A voucher is named by a type of up to 4 characters and an identifier of up
// to 13; a sales voucher also by a whole complement, which goes into the
// statements unquoted. Anything else names no voucher and is told, not searched.
bool CargaComprobante::origenValido()
{
    const QString tc = vb::Trim(p_.TC);
    const QString id = vb::Trim(p_.SucNroLetra);
    bool ok = !tc.isEmpty() && tc.size() <= 4 && !id.isEmpty() && id.size() <= 13;
    if (ok && !p_.Compras) {
        // Blank text does not convert to a whole number, so a sales voucher without a complement
        // is refused here. leeAjustes converts the same text again without checking the result and
        // relies on this test having passed. Purchases skip it because their condition uses the
        // supplier account instead.
        bool entero = false;
        p_.IdComplemento.trimmed().toLongLong(&entero);
        ok = entero;
    }
    if (!ok)
        s_.msgBox(QStringLiteral("El comprobante de origen \"%1 %2\" no es válido.").arg(tc, id),
                  mb::OkOnly | mb::Exclamation, QStringLiteral("Aviso al operador"));
    return ok;
}

// Reads the settings and builds prefijo_ and condicion_, which the statements of the later blocks
// are made from. It must run before the order-note repair and before abreRecordsets.
bool CargaComprobante::leeAjustes()
{
    DB_Dll& d = s_.gDB();
    return pasos({
        [&] {
            descargaStockRemitos_ = esSi(ModGlobal::Cfg(s_, QStringLiteral("DescargaStockRemitos")));
            // The -98 mark has to be read now: ejecuta later overwrites p_.IdRepartoRM with the
            // delivery id of the header, and the mark would be lost.
            negativo_ = p_.IdRepartoRM == -98;
        },
        [&] {
            platform::db::Recordset rs;
            d.AbrirRecordset(QString(QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='") + textoSql(p_.CpteDestino)
                                 + QStringLiteral("' AND LETRA='") + textoSql(p_.LetraDestino) + QStringLiteral("' ORDER BY ID")),
                             rs);
            // The first row by ID sets the line limit, rounded to a whole number with halves going
            // to the even one, so 2.5 gives 2. The limit of 9999 applies when no row exists for
            // this type and letter.
            limite_ = hayFilas(rs) ? moneda(textoCampo(rs.Fields(QStringLiteral("CantLineas")).Value())).toInt64RoundedHalfEven()
                                   : 9999;
            d.CierraRecordset(rs);
        },
        [&] { entregaParcial_ = ModGlobal::ValorLogico(ModGlobal::Cfg(s_, QStringLiteral("EntregaParcialRemito")), true); },
        [&] {
            // The prefix chooses between the purchase tables (C_) and the sales tables (V_), and
            // the key changes with it: purchases are found by supplier account, sales by
            // complement.
            prefijo_ = p_.Compras ? QStringLiteral("C_") : QStringLiteral("V_");
            const QString tc = textoSql(CorvPrint2::Utiles().FormatoCodigo(vb::Trim(p_.TC), 4));
            const QString id = textoSql(vb::Trim(p_.SucNroLetra));
            // The text starts with its own WHERE, so whatever is added behind it must continue
            // that clause with AND or begin with ORDER BY.
            condicion_ = p_.Compras
                             ? QStringLiteral(" WHERE TC = '") + tc + QStringLiteral("' AND IDCOMPROBANTE = '") + id
                                   + QStringLiteral("' AND CUENTA = '") + textoSql(p_.Proveedor) + QStringLiteral("'")
                             : QStringLiteral(" WHERE TC = '") + tc + QStringLiteral("' AND IDCOMPROBANTE = '") + id
                                   + QStringLiteral("' AND IdComplemento = ")
                                   + QString::number(p_.IdComplemento.trimmed().toLongLong());
        },
    });
}

// Opens the four recordsets the load walks through: header, tasks, article lines and observations.
// Each one is a step of its own, so a Retry repeats only the statement that failed.
bool CargaComprobante::abreRecordsets()
{
    DB_Dll& d = s_.gDB();
    const QString orden = QStringLiteral(" ORDER BY ID ");
    const bool fuenteNP = tipoEs(p_.TC, "NP");
    return pasos({
        [&] {
            // This comes from the voucher type's own record and is separate from p_.Compras, which
            // the caller passes and which picks the tables. ejecuta uses it to decide whether the
            // delivery id is taken from the header.
            fuenteCompras_ = vb::sameText(
                vb::Trim(d.DatosTabla(QStringLiteral("V_TA_CPTE"), p_.TC, QStringLiteral("SISTEMA")).toText()),
                QStringLiteral("COMPRAS"));
        },
        [&] {
            // The header is held by pointer so that ejecuta can hand the open recordset over to
            // the caller at the end.
            cabecera_ = std::make_unique<platform::db::Recordset>();
            d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM ") + prefijo_ + QStringLiteral("MV_CPTE  ") + condicion_ + orden),
                             *cabecera_);
        },
        [&] {
            // WhrTareas goes in between the key condition and the ORDER BY, so it must be empty or
            // carry on the WHERE clause, starting with a blank and AND.
            d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM ") + prefijo_ + QStringLiteral("MV_CPTETAREAS  ") + condicion_
                                     + p_.WhrTareas + orden),
                             tareas_);
        },
        [&] {
            // The lines: by pallet for prepared order notes, by article code, or as stored.
            const QString base = QStringLiteral("SELECT * FROM ") + prefijo_ + QStringLiteral("MV_CPTEINSUMOS  ") + condicion_;
            const bool preparadas = esSi(ModGlobal::Cfg(s_, QStringLiteral("FacturaNPPreparadas")));
            // Pallet order wins: when prepared order notes are in use, ordering by article code is
            // not even looked up.
            const bool porCodigo = !preparadas && esSi(ModGlobal::Cfg(s_, QStringLiteral("OrdenaPorCodigo")));
            // FC always counts as an invoice, FP only when the source is an order note. Only this
            // branch fills in an empty destination letter and filters the prepared lines.
            const bool factura = tipoEs(p_.CpteDestino, "FC") || (tipoEs(p_.CpteDestino, "FP") && fuenteNP);
            QString sql;
            if (!factura) {
                sql = preparadas  ? base + (fuenteNP ? QStringLiteral(" ORDER BY  PALLETS ") : orden)
                      : porCodigo ? base + QStringLiteral(" ORDER BY IDARTICULO ")
                                  : base + orden;
            } else {
                if (vb::Trim(p_.LetraDestino).isEmpty())
                    p_.LetraDestino = QStringLiteral("A");
                // An invoice takes what is prepared and still to invoice.
                sql = preparadas ? base
                                       + (fuenteNP ? QStringLiteral(" AND ((Cantidad >= Cantidadpreparada AND CANTIDADAFACTURAR  > 0 )) "
                                                                    "ORDER BY PALLETS ")
                                                   : orden)
                      : porCodigo ? base + QStringLiteral(" ORDER BY IDARTICULO")
                                  : base + (fuenteNP ? QStringLiteral(" ORDER BY ID") : orden);
            }
            d.AbrirRecordset(sql, lineas_);
        },
        [&] {
            d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM ") + prefijo_ + QStringLiteral("MV_CPTE_Observ  ") + condicion_
                                     + QStringLiteral(" AND TIPO_OBS ='OC' ") + orden),
                             observ_);
        },
    });
}

// Runs the whole load, and the order matters: the source is checked before it enters any
// statement, the settings build the condition the rest uses, and the grids are touched only once
// the header and the exchange rate are known to be there. False means the load stopped; true means
// every block ran and the closing notice was given.
bool CargaComprobante::ejecuta()
{
    if (!origenValido())
        return false;
    DB_Dll& d = s_.gDB();
    if (!leeAjustes())
        return false;

    // Internal order notes are those of type NP whose identifier begins with 9999. The repair must
    // come before abreRecordsets, because the lines opened there would otherwise still hold the
    // prices and taxes from before the update.
    if (vb::Left(vb::Trim(p_.SucNroLetra), 4) == QLatin1String("9999") && tipoEs(p_.TC, "NP")
        && !reparaNotaPedidoInterna())
        return false;

    if (!abreRecordsets())
        return false;
    if (!cabecera_ || !hayFilas(*cabecera_)) {
        s_.msgBox(QStringLiteral("No se encontró el comprobante %1 %2 para cargar.")
                      .arg(vb::Trim(p_.TC), vb::Trim(p_.SucNroLetra)),
                  mb::OkOnly | mb::Exclamation, QStringLiteral("Aviso al operador"));
        if (cabecera_)
            d.CierraRecordset(*cabecera_);
        return false;
    }
    // The rate multiplies every converted amount, so a missing or zero one would turn the whole
    // voucher into zeros. The load stops here, while the grids are still untouched.
    if (p_.ConvertirMoneda) {
        const auto k = importe(cab(QStringLiteral("Cotizacion")));
        if (!k || k->isZero()) {
            s_.msgBox(QStringLiteral("El comprobante %1 %2 no tiene cotización: no se pueden convertir sus importes.")
                          .arg(vb::Trim(p_.TC), vb::Trim(p_.SucNroLetra)),
                      mb::OkOnly | mb::Exclamation, QStringLiteral("Aviso al operador"));
            d.CierraRecordset(*cabecera_);
            return false;
        }
        cotizacion_ = *k;
    }

    const bool seguir = pasos({[&] {
        // For a purchase source the delivery id passed by the caller stays as it is.
        if (fuenteCompras_)
            return;
        // The number the delivery id begins with, to the nearest whole number.
        const double v = vb::Val(textoCampo(cab(QStringLiteral("IdReparto"))));
        p_.IdRepartoRM = static_cast<std::int32_t>(std::nearbyint(v));
    }});

    // The blocks run from left to right and the first failure stops the chain, so rows loaded by
    // an earlier block stay in their grid when a later one fails.
    if (!seguir || !cargaTareas() || !cargaArticulos() || !cargaObservaciones())
        return false;

    d.CierraRecordset(tareas_);
    d.CierraRecordset(lineas_);
    d.CierraRecordset(observ_);
    d.CierraRecordset(precioLista_);
    // When the caller asks for the header it receives the open recordset and becomes its owner, so
    // it must not be closed here. After the move cabecera_ is null and cab answers Null for every
    // field.
    if (p_.LrcsCpte) {
        *p_.LrcsCpte = std::move(cabecera_);
    } else {
        d.CierraRecordset(*cabecera_);
    }
    avisoFinal();
    return true;
}

// Gathers into one box what the load left out or could not fill in, each group under its own
// heading. Nothing is shown when all three lists are empty.
void CargaComprobante::avisoFinal()
{
    QStringList partes;
    if (!excedidas_.isEmpty())
        partes << QStringLiteral("No se cargaron por superar el límite de %1 líneas por hoja:").arg(limite_)
               << excedidas_;
    if (!otraUnidad_.isEmpty())
        partes << QStringLiteral("No se cargaron por pertenecer a otra unidad de negocio:") << otraUnidad_;
    if (!notas_.isEmpty())
        partes << QStringLiteral("Revise estas líneas:") << notas_;
    if (!partes.isEmpty())
        s_.msgBox(partes.join(u'\n'), mb::OkOnly | mb::Information, QStringLiteral("Aviso al operador"));
}

// ---- internal order notes

// Before an internal order note is loaded its stored lines get the article's
// internal taxes and, for a letter "A" customer, prices with VAT: the terminal
// works with final prices (ModGlobal::TrabajaConPreciosFinales), whatever the
// shop's setting says, so every loaded line is priced from its price with VAT.
// A line already repaired no longer qualifies, so a second run writes nothing.
// The statements run in one transaction of their own; a failure is shown and
// stops the load.
bool CargaComprobante::reparaNotaPedidoInterna()
{
    DB_Dll& d = s_.gDB();
    const QString tabla = prefijo_ + QStringLiteral("MV_CPTEINSUMOS");
    // The updates are only collected while the lines are read and are run together at the end, so
    // an error halfway through the loop leaves the stored voucher as it was.
    std::vector<QString> sentencias;
    platform::db::Recordset cabecera;
    platform::db::Recordset lineas;
    QString condIva;
    bool hayLineas = false;
    // With no header, the second step leaves with Flow::Exit, which pasos counts as success.
    // hayLineas is then still false and the function returns true, so ejecuta goes on and reports
    // the missing voucher itself.
    if (!pasos({
        [&] {
            d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM ") + prefijo_ + QStringLiteral("MV_CPTE  ") + condicion_
                                     + QStringLiteral(" ORDER BY ID ")),
                             cabecera);
        },
        [&] {
            // Without a header there is no voucher to repair; the load tells it.
            if (!hayFilas(cabecera))
                return Flow::Exit;
            condIva = textoCampo(cabecera.Fields(QStringLiteral("CondicionIva")).Value());
            d.CierraRecordset(cabecera);
            d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM ") + prefijo_ + QStringLiteral("MV_CPTEINSUMOS  ") + condicion_),
                             lineas);
            hayLineas = hayFilas(lineas);
            return Flow::Next;
        },
    }))
        return false;
    if (!hayLineas) {
        d.CierraRecordset(cabecera);
        d.CierraRecordset(lineas);
        return true;
    }

    static_assert(ModGlobal::TrabajaConPreciosFinales(), "the repair gives prices with VAT for final prices");
    // The letter follows from the shop's own VAT condition and the one stored in the header. It is
    // worked out once, as it holds for every line of the voucher.
    const bool letraA = vb::sameText(ast::ObtieneLetraComprobante(ModGlobal::Cfg(s_, QStringLiteral("CONDIVA")), condIva),
                                     QStringLiteral("A"));
    for (; !lineas.Eof(); lineas.MoveNext()) {
        const auto campo = [&](const char* n) { return lineas.Fields(QLatin1String(n)).Value(); };
        const QString id = textoCampo(campo("id"));
        // Tax and price are separate steps, so ignoring an error in the article lookup still lets
        // the price of the same line be repaired.
        const bool seguir = pasos({
            [&] {
                QString codigo = CorvPrint2::Utiles().FormatoCodigo(texto(campo("idArticulo")), 25);
                platform::db::Recordset rsArt;
                bool porBarra = false;
                QString desc, udBase, prefijo;
                double cantidad = 0;
                Currency imp;
                std::int16_t modo = 0;
                const bool hallado = ModGlobal::BuscaArticulo(s_, codigo, rsArt, true, porBarra, desc, QString(), udBase,
                                                              QString(), cantidad, imp, prefijo, QString(), modo);
                // The fields of rsArt are read only if the article was found; otherwise the line
                // keeps its tax.
                const auto impArticulo = hallado ? importe(rsArt.Fields(QStringLiteral("Impuestos")).Value()) : std::nullopt;
                const auto impLinea = importe(campo("Impuestos"));
                // Only a stored zero is replaced, and only by a positive tax. A line whose tax is
                // Null is left alone.
                if (impArticulo && *impArticulo > Currency() && impLinea && impLinea->isZero())
                    sentencias.push_back(QStringLiteral("update ") + tabla + QStringLiteral(" set impuestos = ")
                                         + DB_Dll::SQLValue(*impArticulo, QStringLiteral("@")) + QStringLiteral(" where id = ")
                                         + DB_Dll::SQLValue(id, QStringLiteral("@")));
                d.CierraRecordset(rsArt);
            },
            [&] {
                const Variant exento = campo("exento");
                const auto precio = importe(campo("Importe"));
                const auto neto = importe(campo("Importe_S_IVA"));
                const auto tasa = numero(campo("AlicIVA"));
                const auto cantidad = numero(campo("Cantidad"));
                // A price equal to its net is the sign that VAT has not been added yet. Lines that
                // are exempt, have no exemption mark, or lack a price, net, rate or quantity are
                // left as stored.
                if (exento.isNullOrEmpty() || verdadero(exento) || !letraA || !precio || !neto
                    || *precio != *neto || !tasa || !cantidad)
                    return;
                // Stored figures are rounded to the configured decimals.
                const QString p = ModGlobal::FormateaNumero(s_.configuracion(), textoNumero(neto->toDouble() * (1 + *tasa / 100)), -1, false).toString();
                // The total starts from the rounded price, so that it agrees with price times
                // quantity as shown. With two decimals, a net of 10.55 at 21 % gives 12.7655,
                // stored as 12.77, and 3 units total 38.31; the unrounded price would give 38.30.
                const QString total =
                    ModGlobal::FormateaNumero(s_.configuracion(), textoNumero(moneda(p).toDouble() * *cantidad), -1, false).toString();
                sentencias.push_back(QStringLiteral("update ") + tabla + QStringLiteral(" set IMPORTE = ")
                                     + DB_Dll::SQLValue(moneda(p), QStringLiteral("@")) + QStringLiteral(", TOTAL = ")
                                     + DB_Dll::SQLValue(moneda(total), QStringLiteral("@")) + QStringLiteral(" where id = ")
                                     + DB_Dll::SQLValue(id, QStringLiteral("@")));
            },
        });
        if (!seguir)
            return false;
    }
    d.CierraRecordset(lineas);
    if (sentencias.empty())
        return true;

    bool fallo = false;
    std::int32_t numError = 0;
    QString lote, textoError;
    ModGlobal::GActualizarDatoScript(s_, sentencias, fallo, numError, false, false, lote, textoError, true);
    return !fallo;
}

// ---- a task line as a stored voucher holds it

namespace {

// An amount rounded to the shown decimals, as the line shows it.
Currency mostrada(const ConfiguracionTienda& cfg, Currency valor)
{
    return moneda(ModGlobal::FormateaNumero(cfg, textoNumero(valor), Variant(-1), false).toString());
}

} // namespace

// Tells whether a stored task total is net or includes VAT by recomputing the net in each way it
// may have been stored. With an hourly net of 100 and 90 minutes the net is 150, so a total of
// 150.00 is net, while 181.50, the same with 21 % VAT, matches none of them. A zero total for zero
// minutes counts as net.
bool TotalDeTareaEsNeto(const ConfiguracionTienda& cfg, Currency total, Currency valorHoraSinIva, double minutos)
{
    const Currency mostrado = mostrada(cfg, total);
    // As earlier vouchers stored it: the time's product to four decimals, then
    // to the shown ones.
    const auto porTiempoAntes = [&](Currency hora) {
        // Each fromDouble rounds to the four decimals of Currency before the shown rounding. A
        // product of 60.2976 over 60 is 1.00496, which becomes 1.0050 first, so the result can end
        // a cent away from rounding once. Merging the steps would stop such totals from being
        // recognised.
        return mostrada(cfg, Currency::fromDouble(Currency::fromDouble(hora.toDouble() * minutos).toDouble() / 60.0));
    };
    // As the line recomputation shows a task's net: the hourly net times the
    // time rounded once; or as earlier vouchers stored it, that product rounded
    // twice, or the hourly net at the shown decimals times the time.
    const Currency horaMostrada = mostrada(cfg, valorHoraSinIva);
    return mostrado == ModGlobal::ImporteDelTiempo(cfg, valorHoraSinIva, minutos)
           || mostrado == porTiempoAntes(valorHoraSinIva) || mostrado == porTiempoAntes(horaMostrada)
           || mostrado == ModGlobal::ImporteDelTiempo(cfg, horaMostrada, minutos);
}

// Works from the cells of the row alone, so code, time, hourly prices, total, exemption and rate
// must already be written. It marks whether the line shows net amounts and, for one with VAT,
// derives the hourly net again. A row without a task code is left untouched.
void LeeTareaGuardada(const ConfiguracionTienda& cfg, platform::FlexGridModel& g, int fila)
{
    if (vb::Trim(g.TextMatrix(fila, ColTareas::Codigo)).isEmpty())
        return;
    const auto celda = [&](int col) { return moneda(vb::Trim(g.TextMatrix(fila, col))); };
    const double minutos = ModGlobal::ConvierteHora(g.TextMatrix(fila, ColTareas::Cantidad), QStringLiteral("HHHH"),
                                                    QStringLiteral("MM"), true)
                               .toDouble();
    const bool exenta = vb::Trim(g.TextMatrix(fila, ColTareas::EsExento)) == QLatin1String("1");
    const double tasa = doble(vb::Trim(g.TextMatrix(fila, ColTareas::TasaIva)));
    // An exempt task carries no VAT, so it is net without comparing. The comparison needs the
    // hourly net as stored, which is why it comes before that cell is rewritten below.
    const bool neto = exenta || TotalDeTareaEsNeto(cfg, celda(ColTareas::Total), celda(ColTareas::ImporteSinIva), minutos);
    g.setTextMatrix(fila, ColTareas::MuestraNeto, neto ? QStringLiteral("1") : QStringLiteral("0"));
    const Currency horaConIva = celda(ColTareas::Importe);
    // The net is taken back out of the price with VAT: 121 at 21 % gives 121 / 1.21 = 100. With no
    // rate or no price there is nothing to derive it from, and the stored net stays.
    if (!neto && tasa > 0 && !horaConIva.isZero())
        g.setTextMatrix(fila, ColTareas::ImporteSinIva,
                        textoNumero(Currency::fromDouble(horaConIva.toDouble() / (tasa / 100.0 + 1.0))));
}

// ---- task lines

bool CargaComprobante::cargaTareas()
{
    platform::FlexGridModel& g = p_.MSFlexGrid1;
    if (!hayFilas(tareas_))
        return true;
    bool primera = true;
    // The first task goes into the last row the grid already has, and each further one adds its
    // own. With the blank row added after the loop, three tasks make the grid three rows longer. A
    // voucher without tasks leaves the grid as it was.
    for (; !tareas_.Eof(); tareas_.MoveNext()) {
        if (!primera)
            g.setRows(g.Rows() + 1);
        primera = false;
        if (!filaTarea())
            return false;
    }
    g.setRows(g.Rows() + 1);
    return true;
}

// Fills the last row of the grid from the current task. The cells are written in small steps, so
// when the operator ignores an error only the rest of that step is lost and the row goes on.
bool CargaComprobante::filaTarea()
{
    platform::FlexGridModel& g = p_.MSFlexGrid1;
    const int r = g.Rows() - 1;
    const auto campo = [&](const char* n) { return tareas_.Fields(QLatin1String(n)).Value(); };
    const auto pon = [&](int col, const QString& t) { g.setTextMatrix(r, col, t); };
    const auto valor = [&](const char* n) {
        const auto v = importe(campo(n));
        // A missing amount counts as zero. When converting, the amount is multiplied by the
        // header's rate, so 100 at a rate of 2.5 becomes 250.
        return !v ? Currency() : p_.ConvertirMoneda ? *v * cotizacion_ : *v;
    };
    const auto monto = [&](const char* n) {
        return ModGlobal::FormateaNumero(s_.configuracion(), textoNumero(valor(n)), -1, false).toString();
    };
    return pasos({
        [&] {
            pon(ColTareas::Codigo, texto(campo("IDTAREA")));
            pon(ColTareas::CodigoOriginal, texto(campo("IDTAREA")));
        },
        [&] { pon(ColTareas::Descripcion, texto(campo("Descripcion"))); },
        [&] {
            const auto minutos = numero(campo("Horas"));
            // A task without hours is still loaded: its time cell is not written, and the task is
            // listed in the closing notice for the operator to look at.
            if (!minutos) {
                notas_ << QStringLiteral("Tarea %1: no tiene horas cargadas.").arg(texto(campo("IDTAREA")));
                return;
            }
            std::int32_t h = 0, m = 0;
            pon(ColTareas::Cantidad, ModGlobal::FormateaHora(s_, Variant(*minutos), h, m, false).toString());
        },
        [&] { pon(ColTareas::Importe, monto("ValorHora")); },
        // The hourly net keeps its four decimals, as a typed line holds it.
        [&] { pon(ColTareas::ImporteSinIva, textoNumero(valor("valorHora_S_Iva"))); },
        [&] { pon(ColTareas::Total, monto("Total")); },
        // The line keeps its own exemption and rate, which the totals read.
        [&] { pon(ColTareas::EsExento, verdadero(campo("Exento")) ? QStringLiteral("1") : QStringLiteral("0")); },
        [&] { pon(ColTareas::TasaIva, texto(campo("AlicIVA"))); },
        [&] { LeeTareaGuardada(s_.configuracion(), g, r); },
        [&] {
            // Purchase tasks end here and the columns below are not read for them. Leaving with
            // Flow::Exit still counts the row as loaded.
            if (p_.Compras)
                return Flow::Exit;
            pon(ColTareas::ObservAdic, texto(campo("descripcionadicional")));
            pon(ColTareas::FechaInicio, texto(campo("FechaEstInicio")));
            pon(ColTareas::FechaFin, texto(campo("FechaEstFin")));
            pon(ColTareas::IdTecnico, texto(campo("IdTecnico")));
            pon(ColTareas::FechaRealInicio, texto(campo("FechaREALInicio")));
            pon(ColTareas::FechaRealFin, texto(campo("FechaREALFin")));
            return Flow::Next;
        },
        [&] {
            // Val turns a Null priority or user into 0, so these two cells hold a number even when
            // the field has none.
            pon(ColTareas::Prioridad, textoNumero(vb::Val(textoCampo(campo("Prioridad")))));
            pon(ColTareas::Usuario, textoNumero(vb::Val(textoCampo(campo("Usuario")))));
        },
        [&] {
            pon(ColTareas::FhPresentacion, textoCampo(campo("FHPRESENTACION")));
            pon(ColTareas::FhEmision, textoCampo(campo("FHEMISION")));
            pon(ColTareas::NroExp, textoCampo(campo("NROEXP")));
            pon(ColTareas::FhEntrega, textoCampo(campo("FhEntrega")));
        },
    });
}

// ---- observation lines

bool CargaComprobante::cargaObservaciones()
{
    platform::FlexGridModel& g = p_.MSFlexGrid3;
    if (!hayFilas(observ_))
        return true;
    // Rows are added as in cargaTareas: the first observation uses the existing last row, and a
    // blank one follows the last.
    bool primera = true;
    for (; !observ_.Eof(); observ_.MoveNext()) {
        if (!primera)
            g.setRows(g.Rows() + 1);
        primera = false;
        if (!filaObservacion())
            return false;
    }
    g.setRows(g.Rows() + 1);
    return true;
}

// Fills the last row of the grid from the current observation. The account step reads the detail
// cell back, so it must stay after the step that writes it.
bool CargaComprobante::filaObservacion()
{
    platform::FlexGridModel& g = p_.MSFlexGrid3;
    const int r = g.Rows() - 1;
    const auto campo = [&](const char* n) { return observ_.Fields(QLatin1String(n)).Value(); };
    const auto valor = [&](const char* n) {
        const auto v = importe(campo(n));
        return !v ? Currency() : p_.ConvertirMoneda ? *v * cotizacion_ : *v;
    };
    const auto monto = [&](const char* n) {
        return ModGlobal::FormateaNumero(s_.configuracion(), textoNumero(valor(n)), -1, false).toString();
    };
    return pasos({
        [&] { g.setTextMatrix(r, ColOtros::Detalle, texto(campo("Observacion"))); },
        [&] { g.setTextMatrix(r, ColOtros::Importe, monto("Importe")); },
        [&] { g.setTextMatrix(r, ColOtros::ImporteSinIva, monto("Importe_S_IVA")); },
        [&] {
            // A text that begins with a postable account's code keeps that account.
            const QString detalle = vb::Trim(g.TextMatrix(r, ColOtros::Detalle));
            // InStr counts from 1 and gives 0 when there is no blank, so a text of a single word
            // is never looked up as an account. For "1101 Fletes" the blank is at 5 and the code
            // is cut as "1101 " with its blank, which Trim removes before it goes into the cell.
            const int blanco = vb::InStr(1, detalle, QStringLiteral(" "), vb::Compare::Text);
            if (blanco < 2)
                return;
            QString codigo = vb::Left(detalle, blanco);
            platform::db::Recordset rs;
            bool porOpcional = false;
            // An account marked as a title only groups others and takes no postings, so its code
            // is not kept. The recordset is closed whether or not an account was found.
            if (ModGlobal::BuscaCuenta(s_, codigo, rs, true, porOpcional)
                && !verdadero(rs.Fields(QStringLiteral("Titulo")).Value()))
                g.setTextMatrix(r, ColOtros::Cuenta, vb::Trim(codigo));
            s_.gDB().CierraRecordset(rs);
        },
    });
}

} // namespace carga

// Builds a loader for this one call and returns its result, false when the load was stopped. The
// unnamed flag has no effect. The braces fill the parameters by position, and several neighbours
// are strings or grids, so two of them swapped would still compile.
bool ClsCmnCptes::AsignarDatosComprobante(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                          platform::FlexGridModel& MSFlexGrid1, platform::FlexGridModel& MSFlexGrid2,
                                          platform::FlexGridModel& MSFlexGrid3, bool /*Inicializar*/,
                                          std::unique_ptr<platform::db::Recordset>* LrcsCpte, bool Compras,
                                          const QString& Proveedor, std::int32_t& IdRepartoRM, bool ConvertirMoneda,
                                          const QString& WhrTareas, const QString& CpteDestino, QString& LetraDestino)
{
    // Error trap: the loader's error box (CorvPrint2.Utiles.TratarError) under
    // "AsignarDatosPresupuesto"; Retry runs the failing statement again, Ignore
    // goes on with the next, anything else ends the load where it stands.
    carga::CargaComprobante carga(*this, sesion(),
                                  {TC, SucNroLetra, IdComplemento, MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, LrcsCpte, Compras,
                                   Proveedor, IdRepartoRM, ConvertirMoneda, WhrTareas, CpteDestino, LetraDestino});
    return carga.ejecuta();
}
