// Loading a stored voucher: the article lines. The loop with its page limit,
// then, for each stored line, the stages that fill one row of the articles
// grid. lineaArticulo is the one place that says in which order they run.

#include "voucher/carga_comprobante.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "common/formatos.h"
#include "common/precios_finales.h"
#include "db/db_dll.h"
#include "lookup/busca_articulo.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "stock/stock.h"
#include "voucher/auxiliares_comprobante.h"
#include "voucher/cls_cmn_cptes.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
using platform::Currency;
using platform::Flow;
using platform::Variant;

namespace carga {

namespace {

constexpr int Blanco = 0xFFFFFF;  // text colour of a measure cell the article does not use

using auxcpte::abierto;
using auxcpte::esSi;
using auxcpte::hayFilas;
using auxcpte::textoSql;

// A sales line is loaded at final prices only, as the totals price it: its
// price with VAT, its final total and the visible total without internal
// taxes added again. A load that read "PreciosFinales" on its own priced a
// shop's lines from their nets when the setting said "NO".
static_assert(ModGlobal::TrabajaConPreciosFinales(), "the loaded lines are priced for final prices");

} // namespace

int CargaComprobante::fila() const { return p_.MSFlexGrid2.Rows() - 1; }
QString CargaComprobante::celda(int col) const { return p_.MSFlexGrid2.TextMatrix(fila(), col); }
void CargaComprobante::celda(int col, const QString& t) { p_.MSFlexGrid2.setTextMatrix(fila(), col, t); }

QString CargaComprobante::nombreLinea()
{
    const QString codigo = texto(lin(QStringLiteral("idArticulo")));
    const QString desc = texto(lin(QStringLiteral("Descripcion")));
    return desc.isEmpty() ? codigo : codigo + QStringLiteral(" ") + desc;
}

// ---- the loop

bool CargaComprobante::cargaArticulos()
{
    platform::FlexGridModel& g = p_.MSFlexGrid2;
    lineasCargadas_ = 0;
    if (!hayFilas(lineas_))
        return true;
    if (!avisoPaginas())
        return false;

    bool primera = true;
    for (; !lineas_.Eof(); lineas_.MoveNext()) {
        // Lines of a note billed page by page that a page already took.
        if (!c_.NPP_Cliente.isEmpty()) {
            const auto recepcion = numero(lin(QStringLiteral("Recepcion")));
            if (recepcion && *recepcion == -999)
                continue;
        }
        if (modoUnidadNegocio_ == 2)
            primera = true;
        if (primera)
            primera = false;
        else
            g.setRows(g.Rows() + 1);
        ++lineasCargadas_;
        if (limite_ > 0 && lineasCargadas_ > limite_) {
            nombraLineasExcedidas();
            break;
        }
        if (!lineaArticulo())
            return false;
    }
    g.setRows(g.Rows() + 1);
    return true;
}

// An order note billed into an invoice that holds fewer lines than the note.
bool CargaComprobante::avisoPaginas()
{
    const long filas = lineas_.RecordCount();
    const bool aviso = tipoEs(p_.TC, "NP") && (tipoEs(p_.CpteDestino, "FC") || tipoEs(p_.CpteDestino, "FP"))
                       && limite_ != 9999 && limite_ != 0 && filas > limite_;
    if (!aviso) {
        c_.NPP_Cliente.clear();
        c_.NPP_IDCpte.clear();
        return true;
    }
    return pasos({
        [&] {
            c_.NPP_Cliente = textoCampo(cab(QStringLiteral("Cuenta")));
            c_.NPP_IDCpte = textoCampo(cab(QStringLiteral("IdComprobante")));
        },
        [&] {
            const std::int64_t hojas = filas / limite_ + (filas % limite_ ? 1 : 0);
            s_.msgBox(QStringLiteral("Recuerde que para facturar este pedido completo necesita ") + QString::number(hojas)
                          + QStringLiteral(" Hojas (El sistema tiene configurado ") + QString::number(limite_)
                          + QStringLiteral(" por hoja)"),
                      mb::OkOnly | mb::Information, QStringLiteral("Aviso al operador"));
        },
    });
}

// The line that went over the limit and every one after it, by name.
void CargaComprobante::nombraLineasExcedidas()
{
    for (; !lineas_.Eof(); lineas_.MoveNext()) {
        if (!c_.NPP_Cliente.isEmpty()) {
            const auto recepcion = numero(lin(QStringLiteral("Recepcion")));
            if (recepcion && *recepcion == -999)
                continue;
        }
        excedidas_ << nombreLinea();
    }
}

// ---- one stored line

// The stages of a loaded article line, in the order they must run: each one
// reads cells that the ones before it wrote.
// False when the operator left the error box: no stage after that one runs.
bool CargaComprobante::lineaArticulo()
{
    // one row per article, an empty row to write
    if (const Linea l = preparaFila(); l != Linea::Sigue)
        return l == Linea::Salta;
    if (!cantidadAplicada())         // what later vouchers already took of the line
        return false;
    // article, code, units, quantity
    if (const Linea l = articuloYCantidad(); l != Linea::Sigue)
        return l == Linea::Salta;
    int fusionada = -1;
    const bool completa = precioUnitario()          // unit price, VAT-inclusive price, sales columns
                          && atributosArticulo()     // what the article master says
                          && unidadesYPresentacion() // coefficient, base unit, presentation
                          && importes()              // amounts, currency, price-list VAT, final prices
                          && lotesSeriesOrigen()     // lots, serials, controlled-by, origin
                          && exentoTasaYTotal()      // exemption, VAT rate, visible total
                          && restoOrigenYMedidas()   // rest to apply, source number, timber measures
                          && unidadesMaderaYConsolidacion(fusionada)  // timber units, equal timber lines merged
                          && cierreLinea(fusionada); // summary quantities, proforma and legal exemption
    if (!completa)
        return false;
    s_.gDB().CierraRecordset(articulo_);
    return true;
}

CargaComprobante::Linea CargaComprobante::preparaFila()
{
    bool sigue = true;
    const bool seguir = pasos({
        [&] { pideDeposito_ = esSi(ModGlobal::Cfg(s_, QStringLiteral("PideDepositoEnCptes"))); },
        [&] {
            // A source delivered per delivery note gives its pending quantity per
            // article, so only the first line of each article is loaded.
            if (!idRepartoCabeceraEs(-1))
                return;
            const QString codigo = vb::UCase(texto(lin(QStringLiteral("idArticulo"))));
            if (!codigo.isEmpty() && articulosCargados_.contains(codigo)) {
                p_.MSFlexGrid2.setRows(p_.MSFlexGrid2.Rows() - 1);
                sigue = false;
                return;
            }
            articulosCargados_.insert(codigo);
        },
        [&] {
            if (!sigue)
                return Flow::Exit;
            if (!vb::Trim(celda(ColArticulos::Codigo)).isEmpty())
                p_.MSFlexGrid2.setRows(p_.MSFlexGrid2.Rows() + 1);
            return Flow::Next;
        },
    });
    return !seguir ? Linea::Abandonada : sigue ? Linea::Sigue : Linea::Salta;
}

// The part of the line that later vouchers already delivered, invoiced or
// prepared. Never below 0: a pending delivery larger than the line leaves the
// whole line to load.
bool CargaComprobante::cantidadAplicada()
{
    aplicado_ = 0;
    return pasos({[&] {
        if (p_.Compras)
            return;
        const QString idArticulo = textoCampo(lin(QStringLiteral("idArticulo")));
        // The rules that take something off the line need its quantity: a line
        // stored without one is an error for the loader's box, never a silent 0.
        const auto cantidadLinea = [&] {
            const Variant v = lin(QStringLiteral("Cantidad"));
            if (v.isNullOrEmpty())
                throw platform::VbError(platform::vberr::InvalidUseOfNull,
                                        QStringLiteral("Uso no válido de Null: la línea del artículo ")
                                            + vb::Trim(idArticulo) + QStringLiteral(" no tiene cantidad"),
                                        QStringLiteral("AsignarDatosPresupuesto"));
            return numero(v).value_or(0);
        };
        const bool porReparto = idRepartoCabeceraEs(-1);
        const auto pendiente = [&] {
            double entregado = 0;
            return c_.CantRepartoPend(p_.TC, p_.SucNroLetra, idArticulo, entregado);
        };
        const auto preparada = numero(lin(QStringLiteral("Cantidadpreparada")));

        if ((tipoEs(p_.TC, "RM") || tipoEs(p_.TC, "NP")) && entregaParcial_ && !descargaStockRemitos_) {
            if (porReparto) {
                const double cantidad = cantidadLinea();
                aplicado_ = cantidad - std::min(pendiente(), cantidad);
            } else {
                // What live vouchers took of this very line: an origin may hold
                // the article on several lines, and what one of them gave is
                // not taken off the others.
                const auto id = numero(lin(QStringLiteral("ID")));
                aplicado_ = tomadoDeLinea(id ? std::llround(*id) : 0);
                if (QCoreApplication::instance())
                    QCoreApplication::processEvents();
            }
        } else if (tipoEs(p_.TC, "FP") || tipoEs(p_.TC, "FC")) {
            if (porReparto) {
                const double cantidad = cantidadLinea();
                aplicado_ = cantidad - std::min(pendiente(), cantidad);
            }
        } else if (porReparto && !descargaStockRemitos_) {
            aplicado_ = cantidadLinea() - pendiente();
        } else if (porReparto && tipoEs(p_.TC, "PR")) {
            aplicado_ = preparada.value_or(0);
        } else if (idRepartoCabeceraEs(0)) {
            if (!preparada) {
                aplicado_ = 0;
            } else {
                const Currency aFacturar = moneda(textoCampo(lin(QStringLiteral("CANTIDADAFACTURAR"))));
                aplicado_ = aFacturar > Currency() ? cantidadLinea() - aFacturar.toDouble() : *preparada;
            }
        }
        aplicado_ = std::max(0.0, aplicado_);
    }});
}

// The view works out each line's taken quantity from the whole origin (what
// names no line is spread over the article's lines in order), a large
// statement: read once per line, a note's load paid for it once a line. It is
// read once for all the origin's lines.
double CargaComprobante::tomadoDeLinea(std::int64_t id)
{
    if (!tomadasLeidas_) {
        // Read again whole when the loader's box runs a failed read again.
        tomadas_.clear();
        platform::db::Recordset rs;
        s_.gDB().AbrirRecordset(
            QString(QStringLiteral("SELECT ID, CantidadTomada FROM VT_V_MV_CPTEINSUMOS_TOMADO WHERE TC = '")
                    + textoSql(CorvPrint2::Utiles().FormatoCodigo(vb::Trim(p_.TC), 4))
                    + QStringLiteral("' AND IDCOMPROBANTE = '") + textoSql(vb::Trim(p_.SucNroLetra)) + QStringLiteral("'")),
            rs);
        for (; abierto(rs) && !rs.Eof(); rs.MoveNext()) {
            const auto linea = numero(rs.Fields(QStringLiteral("ID")).Value());
            if (linea)
                tomadas_.insert(std::llround(*linea),
                                moneda(textoCampo(rs.Fields(QStringLiteral("CantidadTomada")).Value())).toDouble());
        }
        s_.gDB().CierraRecordset(rs);
        tomadasLeidas_ = true;
    }
    // A line the view does not know had nothing applied.
    return tomadas_.value(id, 0.0);
}

CargaComprobante::Linea CargaComprobante::articuloYCantidad()
{
    bool sigue = true;
    const QString kg = vb::Trim(s_.configuracion().gUnidadMedidaKG);
    bool casoKg = false;
    const bool seguir = pasos({
        [&] {
            modoUnidadNegocio_ = 1;
            QString codigo = CorvPrint2::Utiles().FormatoCodigo(texto(lin(QStringLiteral("idArticulo"))), 25);
            bool porBarra = false;
            QString desc, udBase, prefijo;
            double cantidad = 0;
            Currency imp;
            const bool hallado = ModGlobal::BuscaArticulo(s_, codigo, articulo_, true, porBarra, desc, QString(), udBase,
                                                          QString(), cantidad, imp, prefijo, QString(), modoUnidadNegocio_);
            // An article of another business unit is not sold here, except on a proforma.
            if (hallado && modoUnidadNegocio_ == 2 && !tipoEs(p_.CpteDestino, "FP") && !tipoEs(p_.CpteDestino, "NCFP")) {
                if (lineasCargadas_ > 0)
                    --lineasCargadas_;
                otraUnidad_ << nombreLinea();
                sigue = false;
                return Flow::Exit;
            }
            return Flow::Next;
        },
        [&] {
            celda(ColArticulos::Codigo, texto(lin(QStringLiteral("idArticulo"))));
            celda(ColArticulos::Descripcion, texto(lin(QStringLiteral("Descripcion"))));
        },
        [&] {
            // An order-note line in pieces whose base unit is the kilogram shows kilograms.
            const QString base = texto(lin(QStringLiteral("IdUnidadBase")));
            const QString unidad = texto(lin(QStringLiteral("IdUnidad")));
            casoKg = !kg.isEmpty() && vb::sameText(texto(lin(QStringLiteral("TC"))), QStringLiteral("NP"))
                     && vb::sameText(base, kg) && !vb::sameText(unidad, kg);
            celda(ColArticulos::Unidad, casoKg ? base : unidad);
            celda(ColArticulos::UnidadGuardada, unidad);
            celda(ColArticulos::SecuenciaOrigen, texto(lin(QStringLiteral("Secuencia"))));
        },
        [&] {
            if (tipoEs(p_.TC, "RM") && (tipoEs(p_.CpteDestino, "NC") || tipoEs(p_.CpteDestino, "NCFP")))
                negativo_ = true;
        },
        [&] {
            const double cantidad = numero(lin(QStringLiteral("Cantidad"))).value_or(0);
            if (negativo_) {
                aplicado_ = -aplicado_;
                celda(ColArticulos::Cantidad, textoNumero(-cantidad - aplicado_));
                return Flow::Next;
            }
            if (casoKg)
                celda(ColArticulos::Cantidad, texto(lin(QStringLiteral("CANT_KG"))));
            else
                celda(ColArticulos::Cantidad, textoNumero(cantidad - aplicado_));
            // Only a return delivery note that nothing applied yet loads below 0.
            if (moneda(celda(ColArticulos::Cantidad)) < Currency()
                && !(tipoEs(p_.TC, "RM") && cantidad < 0 && aplicado_ == 0))
                celda(ColArticulos::Cantidad, QStringLiteral("0"));
            return Flow::Next;
        },
        [&] {
            // A delivery-note line billed in full by earlier vouchers has nothing
            // left to bill: no line of 0 goes to the voucher.
            const double cantidad = numero(lin(QStringLiteral("Cantidad"))).value_or(0);
            if (!tipoEs(p_.TC, "RM") || !entregaParcial_ || cantidad == 0 || !moneda(celda(ColArticulos::Cantidad)).isZero())
                return Flow::Next;
            for (int col = 0; col < p_.MSFlexGrid2.Cols(); ++col)
                celda(col, QString());
            if (lineasCargadas_ > 0)
                --lineasCargadas_;
            sigue = false;
            return Flow::Exit;
        },
        [&] {
            celda(ColArticulos::UnidadEquiv, texto(lin(QStringLiteral("IdUnidadBase"))));
            celda(ColArticulos::CantidadEquiv, texto(lin(QStringLiteral("CantidadUd"))));
        },
    });
    return !seguir ? Linea::Abandonada : sigue ? Linea::Sigue : Linea::Salta;
}

bool CargaComprobante::precioUnitario()
{
    return pasos({
        [&] {
            const auto precio = importe(lin(QStringLiteral("Importe")));
            if (p_.ConvertirMoneda) {
                celda(ColArticulos::Importe, precio ? textoNumero(*precio * cotizacion_) : QString());
                return;
            }
            // The terminal works with final prices: a registered customer
            // (condition 1) is billed the document's price as any other, never
            // its net.
            celda(ColArticulos::Importe, texto(lin(QStringLiteral("Importe"))));
        },
        [&] {
            // A line without an exemption mark is read as taxed (its exempt
            // column says "0"): it is priced from its price with VAT as well.
            if (verdadero(lin(QStringLiteral("exento"))))
                return;
            // With final prices every line is priced as a B line, whatever the
            // voucher's letter: its price with VAT is what the line's totalling
            // reads, so a letter-A voucher needs it as much as a B one.
            const auto precio = importe(lin(QStringLiteral("Importe")));
            const auto impuestos = importe(lin(QStringLiteral("Impuestos")));
            // The stored price holds the line's internal taxes (none when the
            // line stores none), which the line's totalling adds on its own.
            const Currency impuestosDelPrecio = impuestos ? *impuestos : Currency();
            if (p_.ConvertirMoneda)
                celda(ColArticulos::PrecioConIva,
                      precio ? textoNumero((*precio - impuestosDelPrecio) * cotizacion_) : QString());
            else
                celda(ColArticulos::PrecioConIva, precio ? textoNumero(*precio - impuestosDelPrecio) : QString());
        },
        [&] {
            if (fuenteCompras_)
                return Flow::Exit;
            celda(ColArticulos::PorcDto, texto(lin(QStringLiteral("PorcDto"))));
            celda(ColArticulos::Lista, texto(lin(QStringLiteral("IdLista"))));
            celda(ColArticulos::EnComodato, verdadero(cab(QStringLiteral("EnComodato"))) ? QStringLiteral("1")
                                                                                           : QStringLiteral("0"));
            if (pideDeposito_)
                celda(ColArticulos::Deposito, texto(lin(QStringLiteral("IdDeposito"))));
            return Flow::Next;
        },
    });
}

bool CargaComprobante::atributosArticulo()
{
    articuloHallado_ = false;
    descripAbrev_.clear();
    procedencia_.clear();
    const auto flag = [](bool si) { return si ? QStringLiteral("-1") : QStringLiteral("0"); };
    return pasos({
        [&] {
            QString codigo = CorvPrint2::Utiles().FormatoCodigo(texto(lin(QStringLiteral("idArticulo"))), 25);
            bool porBarra = false;
            QString desc, udBase, prefijo;
            double cantidad = 0;
            Currency imp;
            std::int16_t modo = 1;
            articuloHallado_ = ModGlobal::BuscaArticulo(s_, codigo, articulo_, true, porBarra, desc, QString(), udBase,
                                                        QString(), cantidad, imp, prefijo, QString(), modo);
            if (!articuloHallado_)
                return Flow::Exit;
            descripAbrev_ = texto(art(QStringLiteral("Descripabrev")));
            procedencia_ = texto(art(QStringLiteral("procedencia")));
            return Flow::Next;
        },
        [&] {
            celda(ColArticulos::DescripcionTipo,
                  s_.gDB().DatosTabla(QStringLiteral("V_TA_TipoArticulo"), textoCampo(art(QStringLiteral("idTipo"))),
                                      QStringLiteral("Descripcion"), QStringLiteral("IdTipo")).toText());
        },
        [&] { celda(ColArticulos::Presentacion, texto(art(QStringLiteral("Presentacion")))); },
        [&] { celda(ColArticulos::EsExento, flag(verdadero(art(QStringLiteral("exento"))))); },
        [&] {
            celda(ColArticulos::PideSerie, flag(verdadero(art(QStringLiteral("UsaSerie")))));
            celda(ColArticulos::PideLote, flag(verdadero(art(QStringLiteral("UsaLote")))));
            celda(ColArticulos::Perecedero, flag(verdadero(art(QStringLiteral("Perecedero")))));
        },
        [&] {
            const ConfiguracionTienda& cfg = s_.configuracion();
            if (cfg.gAsignacionAutomaticaDeLoteING || cfg.gAsignacionAutomaticaDeLoteINGOP)
                celda(ColArticulos::PideLote, QStringLiteral("-1"));
        },
        [&] {
            celda(ColArticulos::Coeficiente, QStringLiteral("1"));
            celda(ColArticulos::TipoCoeficiente, QStringLiteral("*"));
        },
        [&] { celda(ColArticulos::UsaTalle, flag(verdadero(art(QStringLiteral("UsaTalle"))))); },
        [&] { celda(ColArticulos::PideEquivalencia, flag(verdadero(art(QStringLiteral("PIDEEQUIVALENCIA"))))); },
        [&] { celda(ColArticulos::Pesable, flag(verdadero(art(QStringLiteral("Pesable"))))); },
        [&] {
            celda(ColArticulos::CodigoBarra, texto(art(QStringLiteral("CodigoBarra"))));
            celda(ColArticulos::CuentaContable, texto(art(QStringLiteral("CuentaContable"))));
            celda(ColArticulos::CodProveedor, texto(art(QStringLiteral("CodigoArtProveedor"))));
        },
        [&] {
            // An article without a rate of its own takes the general one.
            const Variant tasa = art(QStringLiteral("TasaIVA"));
            celda(ColArticulos::TasaIva, textoCampo(tasa));
            if (moneda(textoCampo(tasa)).isZero())
                celda(ColArticulos::TasaIva, textoNumero(c_.AlicIVA()));
        },
        [&] { celda(ColArticulos::PrecioOld, texto(lin(QStringLiteral("Importe_S_IVA")))); },
    });
}

bool CargaComprobante::unidadesYPresentacion()
{
    return pasos({
        [&] {
            const Variant equiv = lin(fuenteCompras_ ? QStringLiteral("Equiv_UDBase") : QStringLiteral("CantidadUd"));
            const Variant base = lin(QStringLiteral("IdUnidadBase"));
            const Variant unidad = lin(QStringLiteral("IdUnidad"));
            if (equiv.isNullOrEmpty())
                celda(ColArticulos::Coeficiente, QStringLiteral("1"));
            else if (!base.isNullOrEmpty() && !unidad.isNullOrEmpty() && !vb::sameText(base.toText(), unidad.toText()))
                celda(ColArticulos::Coeficiente, texto(equiv));
        },
        [&] {
            const Variant base = lin(QStringLiteral("IdUnidadBase"));
            celda(ColArticulos::UnidadBase, base.isNullOrEmpty() ? celda(ColArticulos::Unidad) : texto(base));
        },
        [&] {
            const Variant presentacion = lin(QStringLiteral("Presentacion"));
            if (!presentacion.isNullOrEmpty())
                celda(ColArticulos::Presentacion, texto(presentacion));
        },
    });
}

bool CargaComprobante::importes()
{
    // A Null amount stays an empty cell, converted or not.
    const auto convertido = [&](const Variant& v) {
        const auto m = importe(v);
        return m ? textoNumero(*m * cotizacion_) : QString();
    };
    if (p_.ConvertirMoneda) {
        return pasos({
            [&] { celda(ColArticulos::Costo, convertido(lin(QStringLiteral("Costo")))); },
            [&] { celda(ColArticulos::PrecioSinIva, convertido(lin(QStringLiteral("Importe_S_IVA")))); },
            [&] { celda(ColArticulos::Impuestos, convertido(lin(QStringLiteral("Impuestos")))); },
            [&] {
                celda(ColArticulos::Itc,
                      textoNumero(moneda(textoCampo(lin(QStringLiteral("iTC")))) * cotizacion_));
            },
            [&] { celda(ColArticulos::Total, convertido(lin(QStringLiteral("Total")))); },
            [&] {
                // The document's own price with VAT, converted, is the line's
                // price: worked up again from a net of two decimals it would move.
                if (!celda(ColArticulos::PrecioConIva).isEmpty())
                    celda(ColArticulos::ListaConIva, QStringLiteral("-1"));
            },
        });
    }
    const auto porCantidad = [&](const Variant& total) {
        // A line stored without the total keeps the price it has: its
        // totalling works from its price with VAT.
        const auto t = importe(total);
        if (!t)
            return;
        // A line stored with quantity 0 has no unit price to work out: it keeps the one it has.
        const auto cantidad = numero(lin(QStringLiteral("Cantidad")));
        if (!cantidad || *cantidad == 0) {
            notas_ << QStringLiteral("%1: cantidad 0, se mantuvo su precio unitario.").arg(nombreLinea());
            return;
        }
        celda(ColArticulos::Importe,
              ModGlobal::FormateaNumero(s_.configuracion(), textoNumero(t->toDouble() / *cantidad), -1, false).toString());
    };
    return pasos({
        [&] {
            if (fuenteCompras_)
                celda(ColArticulos::Costo,
                      vb::Trim(s_.gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), textoCampo(lin(QStringLiteral("idArticulo"))),
                                                   QStringLiteral("Costo"), QStringLiteral("IdArticulo")).toText()));
            else
                celda(ColArticulos::Costo, texto(lin(QStringLiteral("Costo"))));
        },
        [&] { celda(ColArticulos::PrecioSinIva, texto(lin(QStringLiteral("Importe_S_IVA")))); },
        [&] { celda(ColArticulos::Impuestos, texto(lin(QStringLiteral("Impuestos")))); },
        [&] { celda(ColArticulos::Itc, texto(lin(QStringLiteral("iTC")))); },
        [&] { celda(ColArticulos::Total, texto(lin(QStringLiteral("Total")))); },
        [&] {
            if (fuenteCompras_)
                return Flow::Exit;
            const Variant lista = lin(QStringLiteral("IdLista"));
            const auto neto = importe(lin(QStringLiteral("Importe_S_IVA")));
            const auto precio = importe(lin(QStringLiteral("Importe")));
            const auto total = importe(lin(QStringLiteral("Total")));
            const auto totalFinal = importe(lin(QStringLiteral("TotalFinal")));
            if (!lista.isNullOrEmpty()) {
                s_.gDB().AbrirRecordset(
                    QString(QStringLiteral("SELECT CONIVA FROM  VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = '")
                            + textoSql(textoCampo(lin(QStringLiteral("idArticulo")))) + QStringLiteral("' AND IDLISTA = '")
                            + textoSql(CorvPrint2::Utiles().FormatoCodigo(textoCampo(lista), 4))
                            + QStringLiteral("' AND TIPOLISTA = 'V'")),
                    precioLista_);
                celda(ColArticulos::ListaConIva,
                      hayFilas(precioLista_) && verdadero(precioLista_.Fields(QStringLiteral("coniva")).Value())
                          ? QStringLiteral("-1")
                          : QStringLiteral("0"));
                // An invoice turned into a credit note keeps the invoice's prices.
                if (tipoEs(p_.CpteDestino, "NC") && tipoEs(p_.TC, "FC"))
                    return Flow::Exit;
                if (neto && precio && *neto == *precio && totalFinal && total
                    && totalFinal->abs() > total->abs()) {
                    celda(ColArticulos::Total, texto(lin(QStringLiteral("TotalFinal"))));
                    porCantidad(lin(QStringLiteral("TotalFinal")));
                }
            } else {
                celda(ColArticulos::Total, texto(lin(QStringLiteral("TotalFinal"))));
                if (total && *total > Currency()) {
                    const auto dto = importe(lin(QStringLiteral("PorcDto")));
                    if (!(dto && *dto > Currency()))
                        porCantidad(lin(QStringLiteral("Total")));
                } else {
                    porCantidad(lin(QStringLiteral("TotalFinal")));
                }
            }
            return Flow::Next;
        },
    });
}

bool CargaComprobante::lotesSeriesOrigen()
{
    return pasos({[&] {
        if (tipoEs(p_.TC, "NP"))
            return;
        celda(ColArticulos::NroLote, texto(lin(QStringLiteral("Nro_Lote"))));
        celda(ColArticulos::NroSerie, texto(lin(QStringLiteral("Nro_Serie"))));
        celda(ColArticulos::ControladoPor, texto(lin(QStringLiteral("ControladoPor"))));
        celda(ColArticulos::IdOrigen, texto(lin(QStringLiteral("IdOrigen"))));
    }});
}

bool CargaComprobante::exentoTasaYTotal()
{
    // Visible total: the line total plus internal taxes and ITC per unit.
    const auto conImpuestos = [&] {
        const Currency q = moneda(celda(ColArticulos::Cantidad));
        return moneda(celda(ColArticulos::Total)) + q * moneda(celda(ColArticulos::Impuestos))
               + q * moneda(celda(ColArticulos::Itc));
    };
    return pasos({
        [&] {
            celda(ColArticulos::EsExento,
                  verdadero(lin(QStringLiteral("exento"))) ? QStringLiteral("-1") : QStringLiteral("0"));
        },
        [&] {
            if (fuenteCompras_)
                return;
            const auto tasa = importe(lin(QStringLiteral("AlicIVA")));
            if (tasa && *tasa > Currency())
                celda(ColArticulos::TasaIva, texto(lin(QStringLiteral("AlicIVA"))));
            // The final total holds the internal taxes already.
            celda(ColArticulos::TotalVisible, textoNumero(moneda(celda(ColArticulos::Total))));
        },
        [&] {
            if (!fuenteCompras_)
                return;
            const auto lista = importe(lin(QStringLiteral("Precio_Lista")));
            if (lista)
                celda(ColArticulos::PrecioLista,
                      p_.ConvertirMoneda ? textoNumero(*lista * cotizacion_) : textoCampo(lin(QStringLiteral("Precio_Lista"))));
            celda(ColArticulos::TotalVisible, textoNumero(conImpuestos()));
            celda(ColArticulos::CodigoArtProveedorCargado, textoCampo(lin(QStringLiteral("CodigoArtProveedor"))));
        },
    });
}

bool CargaComprobante::restoOrigenYMedidas()
{
    platform::FlexGridModel& g = p_.MSFlexGrid2;
    const auto blanco = [&](int col) {
        g.setCol(col);
        g.setRow(fila());
        g.setCellForeColor(Blanco);
    };
    return pasos({
        [&] {
            const double cantidad = numero(lin(QStringLiteral("Cantidad"))).value_or(0);
            celda(ColArticulos::RestoPorAplicar, textoNumero(cantidad - aplicado_));
        },
        [&] { celda(ColArticulos::NroCpteFuente, vb::Trim(p_.SucNroLetra)); },
        [&] {
            if (fuenteCompras_ || !s_.configuracion().gMaderera)
                return;
            QString pide = vb::Trim(s_.gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"),
                                                        textoCampo(lin(QStringLiteral("idArticulo"))),
                                                        QStringLiteral("PIDEMEDIDAS"), QStringLiteral("IDARTICULO")).toText());
            if (pide.isEmpty())
                pide = QStringLiteral("FALSO");
            const bool medidas = ModGlobal::ValorLogico(pide, true);
            celda(ColArticulos::PideMedidas, medidas ? QStringLiteral("1") : QStringLiteral("0"));
            if (medidas) {
                celda(ColArticulos::Espesor, texto(lin(QStringLiteral("ESPESOR"))));
                celda(ColArticulos::Ancho, texto(lin(QStringLiteral("Ancho"))));
                celda(ColArticulos::UnidadGuardada, texto(lin(QStringLiteral("IdUnidad"))));
                // A strip's length is its equivalence; other units hide the length.
                if (vb::sameText(celda(ColArticulos::Unidad), s_.configuracion().gMadTiras))
                    celda(ColArticulos::Largo, texto(lin(QStringLiteral("Equiv_UDBase"))));
                else
                    blanco(ColArticulos::Largo);
            } else {
                blanco(ColArticulos::Espesor);
                blanco(ColArticulos::Ancho);
                blanco(ColArticulos::Largo);
            }
        },
    });
}

// The mean of two rows' per-unit amounts weighted by their quantities, to four
// decimals: what a merged row's cell holds.
Currency CargaComprobante::mediaPorCantidad(Currency a, Currency qa, Currency b, Currency qb)
{
    const __int128 suma = __int128(a.raw()) * qa.raw() + __int128(b.raw()) * qb.raw();
    const __int128 q = __int128(qa.raw()) + qb.raw();
    return Currency::fromDouble(double(suma) / double(q) / Currency::Scale);
}

// The timber unit columns, then the line merged into the first earlier row of
// the same article, unit, measures and timber price: quantities added, the
// length and per-unit values averaged by the pieces of each row. The merged
// row is priced again from its cells, so two lines merge only when its cells
// charge what both lines charged (sinDiferenciaAlUnir). Returns the row the
// line went into, or -1 when it kept its own row.
bool CargaComprobante::unidadesMaderaYConsolidacion(int& fusionada)
{
    fusionada = -1;
    if (fuenteCompras_ || !s_.configuracion().gMaderera)
        return true;
    platform::FlexGridModel& g = p_.MSFlexGrid2;
    return pasos({
        [&] {
            celda(ColArticulos::UnidadMadera, texto(lin(QStringLiteral("Ud_Pr"))));
            if (p_.ConvertirMoneda) {
                const auto m = importe(lin(QStringLiteral("Importe_Ud")));
                celda(ColArticulos::ImporteUnidadMadera, m ? textoNumero(*m * cotizacion_) : QString());
            } else {
                celda(ColArticulos::ImporteUnidadMadera, texto(lin(QStringLiteral("Importe_Ud"))));
            }
        },
        [&] {
            const int L = fila();
            const auto igual = [&](int j, int col) {
                return vb::sameText(vb::Trim(g.TextMatrix(j, col)), vb::Trim(g.TextMatrix(L, col)));
            };
            if (vb::Trim(g.TextMatrix(L, ColArticulos::Codigo)) == QLatin1String("*"))
                return;
            for (int j = 1; j <= L - 1; ++j) {
                if (!(igual(j, ColArticulos::Codigo) && igual(j, ColArticulos::Unidad) && igual(j, ColArticulos::Espesor)
                      && igual(j, ColArticulos::Ancho) && igual(j, ColArticulos::ImporteUnidadMadera)))
                    continue;
                const auto D = [&](int r, int col) { return doble(g.TextMatrix(r, col)); };
                const auto M = [&](int r, int col) { return moneda(g.TextMatrix(r, col)); };
                const double piezasJ = D(j, ColArticulos::Cantidad);
                const double piezasL = D(L, ColArticulos::Cantidad);
                const Currency qj = M(j, ColArticulos::Cantidad);
                const Currency ql = M(L, ColArticulos::Cantidad);
                // Quantities that cancel out leave nothing to average by: the lines stay apart.
                if (piezasJ + piezasL == 0 || (qj + ql).isZero()) {
                    notas_ << QStringLiteral("%1: sus cantidades se anulan con la fila %2, no se unieron.")
                                  .arg(nombreLinea())
                                  .arg(j);
                    return;
                }
                if (!sinDiferenciaAlUnir(j, L))
                    continue;
                const auto promedio = [&](int col) { return mediaPorCantidad(M(j, col), qj, M(L, col), ql); };
                const double n = doble(textoNumero(D(j, ColArticulos::Largo) * piezasJ + D(L, ColArticulos::Largo) * piezasL));
                const QString largo = textoNumero(n / (piezasJ + piezasL));
                const Currency u = Currency::fromDouble(
                    (M(j, ColArticulos::Importe) * qj + M(L, ColArticulos::Importe) * ql).toDouble() / (qj + ql).toDouble());
                const Currency costo = promedio(ColArticulos::Costo);
                const Currency sinIva = promedio(ColArticulos::PrecioSinIva);
                const Currency conIva = promedio(ColArticulos::PrecioConIva);
                const Currency impuestos = promedio(ColArticulos::Impuestos);
                const Currency itc = promedio(ColArticulos::Itc);
                const Currency total = M(L, ColArticulos::Total) + M(j, ColArticulos::Total);
                const Currency visible = M(L, ColArticulos::TotalVisible) + M(j, ColArticulos::TotalVisible);

                g.setTextMatrix(j, ColArticulos::Largo, largo);
                g.setTextMatrix(j, ColArticulos::LargoAnt, textoNumero(moneda(largo)));
                g.setTextMatrix(j, ColArticulos::CantidadEquiv,
                                textoNumero(M(L, ColArticulos::CantidadEquiv) + M(j, ColArticulos::CantidadEquiv)));
                g.setTextMatrix(j, ColArticulos::Cantidad, textoNumero(qj + ql));
                g.setTextMatrix(j, ColArticulos::Importe, textoNumero(u));
                g.setTextMatrix(j, ColArticulos::Total, textoNumero(total));
                g.setTextMatrix(j, ColArticulos::PrecioSinIva, textoNumero(sinIva));
                // A row priced from its price with VAT is charged what this cell says.
                if (!vb::Trim(g.TextMatrix(j, ColArticulos::PrecioConIva)).isEmpty())
                    g.setTextMatrix(j, ColArticulos::PrecioConIva, textoNumero(conIva));
                g.setTextMatrix(j, ColArticulos::TotalVisible, textoNumero(visible));
                g.setTextMatrix(j, ColArticulos::Costo, textoNumero(costo));
                g.setTextMatrix(j, ColArticulos::Impuestos, textoNumero(impuestos));
                g.setTextMatrix(j, ColArticulos::Itc, textoNumero(itc));
                // The merged row holds two lines of the origin and names
                // neither: what it bills counts for the article as a whole.
                g.setTextMatrix(j, ColArticulos::SecuenciaOrigen, QString());
                g.setRows(g.Rows() - 1);
                fusionada = j;
                return;
            }
        },
    });
}

// Whether rows j and L, merged into one of their quantities added and their
// per-unit amounts averaged to four decimals, charge what the two rows charge.
// The merged row is priced again from its cells (its price, discount, rate,
// internal taxes), where each row was priced from its own, so:
// - both rows take the same discount and rate, are exempt alike and are
//   priced from the same kind of price (a list's price with VAT or the net);
// - each row's amount and internal taxes are whole cents, so that no rounding
//   of a row on its own moves a cent;
// - rows of one price merge as they are; rows of different prices only when
//   no discount is worked on them, they are priced from a cell (a list's price
//   with VAT, or the net of an exempt row) and that cell and the internal
//   taxes, averaged to four decimals, come within rounding of the cents of
//   both rows together. The net of a taxed row has its VAT worked per unit,
//   which two different nets and their mean round apart: such rows stay apart.
bool CargaComprobante::sinDiferenciaAlUnir(int j, int L) const
{
    namespace C = ColArticulos;
    const platform::FlexGridModel& g = p_.MSFlexGrid2;
    const auto M = [&](int r, int col) { return moneda(g.TextMatrix(r, col)); };
    const auto texto = [&](int r, int col) { return vb::Trim(g.TextMatrix(r, col)); };
    const auto exento = [&](int r) { return vb::Val(texto(r, C::EsExento)) != 0; };
    const auto conLista = [&](int r) { return texto(r, C::ListaConIva) == QLatin1String("-1"); };
    if (M(j, C::PorcDto) != M(L, C::PorcDto) || M(j, C::TasaIva) != M(L, C::TasaIva) || exento(j) != exento(L)
        || conLista(j) != conLista(L))
        return false;
    // The row's price: an exempt row's net, else its price with VAT (which a
    // row priced from its net works out again from that net).
    const int precio = exento(L) ? C::PrecioSinIva : C::PrecioConIva;
    const int cobradas[] = {precio, C::Impuestos, C::Itc};
    using Entero = __int128;
    // A cell times the row's quantity, to eight decimals.
    const auto por = [&](int r, int col) { return Entero(M(r, col).raw()) * Entero(M(r, C::Cantidad).raw()); };
    constexpr Entero centavo = Entero(Currency::Scale) * Currency::Scale / 100;
    const auto enCentavos = [&](int r) {
        const Entero dto = M(r, C::PorcDto).raw();   // four decimals of a percentage
        // The amount less its discount, to fourteen decimals.
        if ((por(r, precio) * (Entero(100) * Currency::Scale - dto)) % (centavo * 100 * Currency::Scale) != 0)
            return false;
        return por(r, C::Impuestos) % centavo == 0 && por(r, C::Itc) % centavo == 0;
    };
    if (!enCentavos(j) || !enCentavos(L))
        return false;
    const bool mismoPrecio = std::all_of(std::begin(cobradas), std::end(cobradas), [&](int col) { return M(j, col) == M(L, col); })
                             && M(j, C::PrecioSinIva) == M(L, C::PrecioSinIva);
    if (mismoPrecio)
        return true;
    if (!M(L, C::PorcDto).isZero() || (!exento(L) && !conLista(L)))
        return false;
    const Entero q = Entero(M(j, C::Cantidad).raw()) + M(L, C::Cantidad).raw();
    return std::all_of(std::begin(cobradas), std::end(cobradas), [&](int col) {
        const Entero suma = por(j, col) + por(L, col);
        // The mean as the merge writes it, to four decimals, times the merged quantity.
        const Entero media = mediaPorCantidad(M(j, col), M(j, C::Cantidad), M(L, col), M(L, C::Cantidad)).raw();
        Entero diferencia = media * q - suma;
        if (diferencia < 0)
            diferencia = -diferencia;
        // Under half a cent once the amount is rounded to four decimals and then to cents.
        return diferencia < centavo / 2 - Entero(Currency::Scale) / 2;
    });
}

// The line's summary quantities, the proforma VAT rules and the exemption by
// law, then the row made current and its summary quantities recomputed. After
// a merge the loaded line's own values belong to no row: only the merged row's
// quantities are recomputed.
bool CargaComprobante::cierreLinea(int filaFusionada)
{
    platform::FlexGridModel& g = p_.MSFlexGrid2;
    if (filaFusionada >= 0) {
        return pasos({
            [&] { g.setRow(filaFusionada); },
            [&] { Stock::CalculaCantidadesResumenLinea(s_, g); },
        });
    }
    const QString kg = vb::Trim(s_.configuracion().gUnidadMedidaKG);
    return pasos({
        [&] {
            const bool kgNP = vb::sameText(texto(lin(QStringLiteral("TC"))), QStringLiteral("NP"))
                              && vb::sameText(texto(lin(QStringLiteral("IdUnidadBase"))), kg);
            celda(ColArticulos::CantBl, textoCampo(lin(kgNP ? QStringLiteral("Equiv_UDBase") : QStringLiteral("Cant_BL"))));
        },
        [&] { celda(ColArticulos::CantKg, textoCampo(lin(QStringLiteral("CANT_KG")))); },
        [&] { celda(ColArticulos::CantM3, textoCampo(lin(QStringLiteral("CANT_M3")))); },
        [&] {
            // A proforma article carries its VAT rate after the word in its short description.
            if (!vb::sameText(p_.CpteDestino, QStringLiteral("FP")) && !vb::sameText(p_.CpteDestino, QStringLiteral("NCFP")))
                return;
            const QString d = descripAbrev_;
            if (vb::sameText(d, QStringLiteral("PROFORMA")))
                celda(ColArticulos::EsExento, QStringLiteral("1"));
            else if (d.size() > 8 && vb::sameText(vb::Left(d, 8), QStringLiteral("PROFORMA")))
                celda(ColArticulos::TasaIva, vb::Mid(d, 9));
        },
        [&] {
            if (texto(cab(QStringLiteral("CondicionIva"))) == QLatin1String("3")
                && vb::sameText(procedencia_, QStringLiteral("EXENTO LEY")))
                celda(ColArticulos::EsExento, QStringLiteral("1"));
        },
        [&] { g.setRow(g.Rows() - 1); },
        [&] { Stock::CalculaCantidadesResumenLinea(s_, g); },
    });
}

} // namespace carga
