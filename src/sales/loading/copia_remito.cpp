// The copy of one stored delivery note into the three grids: its four
// recordsets, the tasks, the article lines with what is still to deliver,
// their attributes, measures and merging, and the other concepts.

#include "sales/loading/copia_remito.h"

#include "accounting/letra_comprobante.h"
#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "common/formatos.h"
#include "common/precios_finales.h"
#include "db/db_dll.h"
#include "lookup/busca_articulo.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/celdas.h"
#include "voucher/carga_comprobante.h"
#include "voucher/cls_cmn_cptes.h"

#include <QHash>
#include <cmath>

namespace ventas {

namespace vb = platform::vb;
namespace A = ColArticulos;
using platform::Currency;
using platform::Flow;
using platform::Variant;

namespace {

// A measure cell of an article that asks for none shows nothing on the grid's
// white background; its text stays.
constexpr int kCeldaMedidaOculta = 0xFFFFFF;

// A field's text: Null gives "", then trimmed.
QString copiaCampo(const Variant& v) { return carga::texto(v); }

// A list of lots or serials ("|a|b|") followed by another: one list, every
// item kept in its place.
QString uneListaLotes(const QString& a, const QString& b)
{
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x.isEmpty())
        return y;
    if (y.isEmpty())
        return x;
    if (x.endsWith(u'|') && y.startsWith(u'|'))
        return x + y.mid(1);
    if (x.endsWith(u'|') || y.startsWith(u'|'))
        return x + y;
    return x + u'|' + y;
}

class CopiaRemito {
public:
    CopiaRemito(Session& s, ClsCmnCptes& registros, MemoriaCopiaRemitos& memoria, const QString& id, platform::FlexGridModel& tareas, platform::FlexGridModel& articulos,
                platform::FlexGridModel& conceptos, QStringList* avisos)
        : s_(s), registros_(registros), memoria_(memoria), u_(s.gObjUtil()), id_(vb::Trim(id)), tareas_(tareas), articulos_(articulos), conceptos_(conceptos),
          avisos_(avisos),
          trampa_(QStringLiteral("AsignarDatosPresupuesto"), platform::TrapStyle::Report, s.gDB().reportador())
    {
    }

    bool ejecuta()
    {
        DB_Dll& d = s_.gDB();
        // The operator left the error box: the copy ends where it stands.
        if (!abre() || !faseTareas() || !faseArticulos() || !faseConceptos())
            return false;
        d.CierraRecordset(rsTareas_);
        d.CierraRecordset(rsLineas_);
        d.CierraRecordset(rsConceptos_);
        d.CierraRecordset(rsCabecera_);
        return true;
    }

private:
    // False when the operator left the error box.
    [[nodiscard]] bool pasos(std::initializer_list<platform::Step> lista) { return !trampa_.run(lista).leftOnError; }

    [[nodiscard]] bool abre()
    {
        DB_Dll& d = s_.gDB();
        return pasos({
            [&] { entregaParcial_ = ModGlobal::ValorLogico(ModGlobal::Cfg(s_, QStringLiteral("EntregaParcialRemito")), true); },
            [&] {
                filtro_ = QStringLiteral(" WHERE TC = '") + DB_Dll::SQLTexto(u_.FormatoCodigo(QStringLiteral("RM"), 4))
                          + QStringLiteral("' AND IDCOMPROBANTE = '") + DB_Dll::SQLTexto(id_)
                          + QStringLiteral("' AND IdComplemento = 0");
            },
            [&] {
                const QString sistema = u_.SinNuloTexto(d.DatosTabla(QStringLiteral("V_TA_CPTE"), QStringLiteral("RM"),
                                                                     QStringLiteral("SISTEMA"), QStringLiteral("Codigo"), 8));
                esOrigenCompras_ = vb::sameText(sistema.trimmed(), QStringLiteral("COMPRAS"));
            },
            [&] {
                d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE ") + filtro_ + QStringLiteral(" ORDER BY ID ")),
                                 rsCabecera_);
            },
            [&] {
                d.AbrirRecordset(
                    QString(QStringLiteral("SELECT * FROM V_MV_CPTETAREAS ") + filtro_ + QStringLiteral(" ORDER BY ID ")),
                    rsTareas_);
            },
            [&] {
                d.AbrirRecordset(
                    QString(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS ") + filtro_ + QStringLiteral(" ORDER BY ID ")),
                    rsLineas_);
            },
            [&] {
                d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ ") + filtro_
                                         + QStringLiteral(" AND TIPO_OBS ='OC' ") + QStringLiteral(" ORDER BY ID ")),
                                 rsConceptos_);
            },
        });
    }

    static bool conFilas(platform::db::Recordset& rs) { return rs.State() != 0 && !rs.Eof(); }

    // The rule the three phases share: the first row goes into the grid's
    // last row, each further one into a new row, and one empty row follows.
    // False when a row was abandoned: the copy stops there.
    // A row a line left out emptied is the next one's.
    template <class Fila>
    [[nodiscard]] bool recorre(platform::db::Recordset& rs, platform::FlexGridModel& g, Fila fila)
    {
        if (!conFilas(rs))
            return true;
        bool primera = true;
        for (; !rs.Eof(); rs.MoveNext()) {
            if (!primera && !filaDejada_)
                g.setRows(g.Rows() + 1);
            primera = false;
            filaDejada_ = false;
            if (!fila())
                return false;
        }
        if (!filaDejada_)
            g.setRows(g.Rows() + 1);
        filaDejada_ = false;
        return true;
    }

    // A header field; a note without header row raises the error a read of
    // its field would.
    Variant cab(const char* campo)
    {
        if (!conFilas(rsCabecera_))
            throw platform::VbError(3021, QStringLiteral("No se encontró la cabecera del remito ") + id_,
                                    QStringLiteral("AsignarDatosPresupuesto"));
        return rsCabecera_.Fields(QLatin1String(campo)).Value();
    }
    Variant lin(const char* campo) { return rsLineas_.Fields(QLatin1String(campo)).Value(); }

    // The line's ID, by which what was taken of it is kept; 0 for none.
    qlonglong idLinea()
    {
        const auto id = carga::numero(lin("ID"));
        return id ? std::llround(*id) : 0;
    }

    // The quantities live vouchers took of each line of the note, read once
    // for all its lines: what they took of one line is never taken off
    // another line of the same article.
    const QHash<qlonglong, double>& aplicadasDelRemito()
    {
        if (aplicadasLeidas_)
            return aplicadas_;
        platform::db::Recordset rs;
        s_.gDB().AbrirRecordset(
            QString(QStringLiteral("SELECT ID, CantidadTomada FROM VT_V_MV_CPTEINSUMOS_TOMADO WHERE TC = '")
                    + DB_Dll::SQLTexto(u_.FormatoCodigo(QStringLiteral("RM"), 4)) + QStringLiteral("' AND IDCOMPROBANTE = '")
                    + DB_Dll::SQLTexto(id_) + QStringLiteral("'")),
            rs);
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext()) {
            const auto id = carga::numero(rs.Fields(QStringLiteral("ID")).Value());
            if (id)
                aplicadas_.insert(std::llround(*id),
                                  u_.ValorMoneda(u_.SinNuloTexto(rs.Fields(QStringLiteral("CantidadTomada")).Value())).toDouble());
        }
        s_.gDB().CierraRecordset(rs);
        aplicadasLeidas_ = true;
        return aplicadas_;
    }

    // ---- tasks

    [[nodiscard]] bool faseTareas()
    {
        platform::FlexGridModel& g = tareas_;
        return recorre(rsTareas_, g, [&] {
            const int t = g.Rows() - 1;
            const auto campo = [&](const char* n) { return rsTareas_.Fields(QLatin1String(n)).Value(); };
            const auto pon = [&](int col, const QString& texto) { g.setTextMatrix(t, col, texto); };
            const auto formateado = [&](const char* n) {
                return ModGlobal::FormateaNumero(s_.configuracion(), copiaCampo(campo(n)), -1, false).toString();
            };
            const auto numero = [&](const char* n) { return carga::textoNumero(vb::Val(u_.SinNuloTexto(campo(n)))); };
            return pasos({
                [&] {
                    pon(ColTareas::Codigo, copiaCampo(campo("IDTAREA")));
                    pon(ColTareas::CodigoOriginal, copiaCampo(campo("IDTAREA")));
                },
                [&] { pon(ColTareas::Descripcion, copiaCampo(campo("Descripcion"))); },
                [&] {
                    // Minutes as the hours text; an empty text is no number of minutes.
                    const QString minutos = copiaCampo(campo("Horas"));
                    const auto n = platform::number::parseDouble(minutos);
                    if (!n)
                        throw platform::VbError(platform::vberr::TypeMismatch,
                                                QStringLiteral("No coinciden los tipos: la tarea ")
                                                    + copiaCampo(campo("IDTAREA")) + QStringLiteral(" no tiene horas"),
                                                QStringLiteral("AsignarDatosPresupuesto"));
                    std::int32_t h = 0, m = 0;
                    pon(ColTareas::Cantidad, ModGlobal::FormateaHora(s_, Variant(*n), h, m, false).toText());
                },
                [&] { pon(ColTareas::Importe, formateado("ValorHora")); },
                // The hourly net keeps its four decimals, as a typed line holds it.
                [&] { pon(ColTareas::ImporteSinIva, carga::textoNumero(carga::importe(campo("valorHora_S_Iva")).value_or(Currency()))); },
                [&] { pon(ColTareas::Total, formateado("Total")); },
                [&] { pon(ColTareas::EsExento, carga::verdadero(campo("Exento")) ? QStringLiteral("1") : QStringLiteral("0")); },
                [&] { pon(ColTareas::TasaIva, carga::texto(campo("AlicIVA"))); },
                [&] { carga::LeeTareaGuardada(s_.configuracion(), g, t); },
                [&] { pon(ColTareas::ObservAdic, copiaCampo(campo("descripcionadicional"))); },
                [&] { pon(ColTareas::FechaInicio, copiaCampo(campo("FechaEstInicio"))); },
                [&] { pon(ColTareas::FechaFin, copiaCampo(campo("FechaEstFin"))); },
                [&] { pon(ColTareas::IdTecnico, copiaCampo(campo("IdTecnico"))); },
                [&] { pon(ColTareas::FechaRealInicio, copiaCampo(campo("FechaREALInicio"))); },
                [&] { pon(ColTareas::FechaRealFin, copiaCampo(campo("FechaREALFin"))); },
                [&] { pon(ColTareas::Prioridad, numero("Prioridad")); },
                [&] { pon(ColTareas::Usuario, numero("Usuario")); },
            });
        });
    }

    // ---- other concepts

    [[nodiscard]] bool faseConceptos()
    {
        platform::FlexGridModel& g = conceptos_;
        return recorre(rsConceptos_, g, [&] {
            const int r = g.Rows() - 1;
            const auto campo = [&](const char* n) { return rsConceptos_.Fields(QLatin1String(n)).Value(); };
            const auto formateado = [&](const char* n) {
                return ModGlobal::FormateaNumero(s_.configuracion(), copiaCampo(campo(n)), -1, false).toString();
            };
            return pasos({
                [&] { g.setTextMatrix(r, ColOtros::Detalle, copiaCampo(campo("Observacion"))); },
                [&] { g.setTextMatrix(r, ColOtros::Importe, formateado("Importe")); },
                [&] { g.setTextMatrix(r, ColOtros::ImporteSinIva, formateado("Importe_S_IVA")); },
            });
        });
    }

    // ---- article lines

    int fila() const { return articulos_.Rows() - 1; }
    QString celda(int col) const { return articulos_.TextMatrix(fila(), col); }
    void celda(int col, const QString& texto) { articulos_.setTextMatrix(fila(), col, texto); }
    void oculta(int col)
    {
        articulos_.setCurrentCell(fila(), col);
        articulos_.setCellForeColor(kCeldaMedidaOculta);
    }

    // The line's quantity; Null cannot be computed with.
    double cantidadLinea()
    {
        const auto n = carga::numero(lin("Cantidad"));
        if (!n)
            throw platform::VbError(platform::vberr::InvalidUseOfNull,
                                    QStringLiteral("Uso no válido de Null: la línea del artículo ")
                                        + copiaCampo(lin("idArticulo")) + QStringLiteral(" no tiene cantidad"),
                                    QStringLiteral("AsignarDatosPresupuesto"));
        return *n;
    }

    [[nodiscard]] bool faseArticulos()
    {
        return recorre(rsLineas_, articulos_, [&] { return lineaArticulo(); });
    }

    [[nodiscard]] bool lineaArticulo()
    {
        double pendiente = 0;
        aplicada_ = 0;
        bool negativa = false, porReparto = false;
        const bool seguir = pasos({
            [&] {
                if (!vb::Trim(celda(A::Codigo)).isEmpty())
                    articulos_.setRows(articulos_.Rows() + 1);
            },
            [&] {
                const auto r = carga::numero(cab("IdReparto"));
                porReparto = r && *r == -1;
            },
            [&] { negativa = cantidadLinea() < 0; },
            [&] {
                if (entregaParcial_ && !porReparto) {
                    // What live vouchers took of this line: no row is nothing applied.
                    aplicada_ = aplicadasDelRemito().value(idLinea(), 0.0);
                    return;
                }
                if (!porReparto)
                    return;
                const double cantidad = cantidadLinea();
                pendiente = CantRepartoPend(registros_, QStringLiteral("RM"), id_, u_.SinNuloTexto(lin("idArticulo")));
                if (entregaParcial_ && negativa && pendiente == 0) {
                    aplicada_ = 0;
                    pendiente = cantidad;
                    return;
                }
                pendiente = std::min(pendiente, cantidad);
                aplicada_ = cantidad - pendiente;
            },
            // The first columns.
            [&] { celda(A::Codigo, copiaCampo(lin("idArticulo"))); },
            [&] { celda(A::Descripcion, copiaCampo(lin("Descripcion"))); },
            [&] { celda(A::Unidad, copiaCampo(lin("IdUnidad"))); },
            [&] { celda(A::UnidadGuardada, copiaCampo(lin("IdUnidad"))); },
            [&] {
                celda(A::Cantidad, carga::textoNumero(cantidadLinea() - aplicada_));
                // Only a return nothing was applied to keeps its negative quantity.
                if (u_.ValorMoneda(celda(A::Cantidad)) < Currency() && !(negativa && aplicada_ == 0))
                    celda(A::Cantidad, QStringLiteral("0"));
            },
            [&] { celda(A::UnidadEquiv, copiaCampo(lin("IdUnidadBase"))); },
            [&] { celda(A::CantidadEquiv, copiaCampo(lin("CantidadUd"))); },
            [&] { celda(A::Importe, copiaCampo(lin("Importe"))); },
            [&] {
                // A line without an exemption mark is read as taxed (its exempt
                // column says "0"): it is priced from its price with VAT as well.
                if (carga::verdadero(lin("exento")))
                    return;
                // The terminal sells at final prices, whatever the shop's
                // "PreciosFinales" says (as the totals and the stored-voucher
                // load ask): every line is priced as a B line whatever the
                // letter, from its price with VAT, which a letter-A note needs
                // as much as a B one. That price is the note's own, kept as the
                // line's price with VAT: worked back from the note's net it
                // could move a cent (66,12 x 1,21 = 80,01 for 80).
                // The note's price holds the line's internal taxes per unit, which
                // the totalling adds on its own: the price with VAT is without them.
                static_assert(ModGlobal::TrabajaConPreciosFinales(), "a copied line is priced for final prices");
                const Variant impuestos = lin("Impuestos");
                if (impuestos.isNullOrEmpty())
                    celda(A::PrecioConIva, copiaCampo(lin("Importe")));
                else
                    celda(A::PrecioConIva, carga::textoNumero(u_.ValorMoneda(copiaCampo(lin("Importe")))
                                                              - u_.ValorMoneda(copiaCampo(impuestos))));
                celda(A::ListaConIva, QStringLiteral("-1"));
            },
            [&] {
                if (esOrigenCompras_)
                    return Flow::Exit;   // the discount, list and loan block is the sales origins'
                celda(A::PorcDto, copiaCampo(lin("PorcDto")));
                return Flow::Next;
            },
            [&] {
                if (!esOrigenCompras_)
                    celda(A::Lista, copiaCampo(lin("IdLista")));
            },
            [&] {
                if (esOrigenCompras_)
                    return;
                // The header's yes/no column reads as the store gives it: 1 or true is on loan.
                const Variant v = cab("EnComodato");
                const bool comodato = v.isBool() ? v.toBool() : u_.SinNuloTexto(v).trimmed() == QLatin1String("1");
                celda(A::EnComodato, comodato ? QStringLiteral("1") : QStringLiteral("0"));
            },
        });
        if (!seguir)
            return false;
        const QString articulo = u_.FormatoCodigo(copiaCampo(lin("idArticulo")), 25);
        const double tomada = u_.ValorMoneda(celda(A::Cantidad)).toDouble();
        if (tomada == 0 && cantidadLinea() != 0) {
            // Nothing is left of it to bill: no line of 0 goes to the voucher.
            for (int col = 0; col < articulos_.Cols(); ++col)
                celda(col, QString());
            filaDejada_ = true;
            return true;
        }
        memoria_.tomado[id_].push_back({articulo, idLinea(), tomada});
        if (!atributosArticulo() || !origenYTotal() || !medidasYUnion())
            return false;
        articulos_.setRow(fila());
        return true;
    }

    // The article master's attributes, in its current state, read once per
    // article for all the notes of one consolidation.
    const AtributosArticulo& leeArticulo(const QString& codigoClave)
    {
        if (const auto it = memoria_.articulos.find(codigoClave); it != memoria_.articulos.end())
            return it->second;
        AtributosArticulo a;
        platform::db::Recordset art;
        const auto bandera = [&](const char* n) {
            const Variant v = art.Fields(QLatin1String(n)).Value();
            return !u_.SinNuloTexto(v).isEmpty() && carga::verdadero(v) ? QStringLiteral("-1") : QStringLiteral("0");
        };
        QString codigo = codigoClave;
        bool porBarra = false;
        QString desc, udBase, prefijo;
        double cantidad = 0;
        Currency importe;
        std::int16_t modo = 0;
        a.hallado = ModGlobal::BuscaArticulo(s_, codigo, art, true, porBarra, desc, QString(), udBase, QString(), cantidad,
                                             importe, prefijo, QString(), modo);
        if (a.hallado) {
            a.tipo = u_.SinNuloTexto(s_.gDB().DatosTabla(QStringLiteral("V_TA_TipoArticulo"),
                                                         u_.SinNuloTexto(art.Fields(QStringLiteral("idTipo")).Value()),
                                                         QStringLiteral("Descripcion"), QStringLiteral("IdTipo"), 8))
                         .trimmed();
            a.presentacion = copiaCampo(art.Fields(QStringLiteral("Presentacion")).Value());
            a.exento = carga::verdadero(art.Fields(QStringLiteral("exento")).Value()) ? QStringLiteral("-1") : QStringLiteral("0");
            a.serie = bandera("UsaSerie");
            a.lote = bandera("UsaLote");
            a.perecedero = bandera("Perecedero");
            a.talle = bandera("UsaTalle");
            a.pesable = carga::verdadero(art.Fields(QStringLiteral("Pesable")).Value()) ? QStringLiteral("-1") : QStringLiteral("0");
            a.barra = copiaCampo(art.Fields(QStringLiteral("CodigoBarra")).Value());
        }
        s_.gDB().CierraRecordset(art);
        // Codes are stored in their key form: the key is sought as stored (a
        // trimmed comparison would read every article of the shop).
        a.pideMedidas = u_.SinNuloTexto(s_.gDB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigoClave,
                                                            QStringLiteral("PIDEMEDIDAS"), QStringLiteral("IDARTICULO"), 8,
                                                            QString(), false))
                            .trimmed();
        return memoria_.articulos.emplace(codigoClave, std::move(a)).first->second;
    }

    [[nodiscard]] bool atributosArticulo()
    {
        const AtributosArticulo* a = nullptr;
        return pasos({
            [&] { a = &leeArticulo(u_.FormatoCodigo(copiaCampo(lin("idArticulo")), 25)); },
            [&] {
                if (!a || !a->hallado)
                    return Flow::Exit;
                celda(A::DescripcionTipo, a->tipo);
                return Flow::Next;
            },
            [&] { celda(A::Presentacion, a->presentacion); },
            [&] { celda(A::EsExento, a->exento); },
            [&] {
                celda(A::PideSerie, a->serie);
                celda(A::PideLote, a->lote);
                celda(A::Perecedero, a->perecedero);
                celda(A::Coeficiente, QStringLiteral("1"));
                celda(A::TipoCoeficiente, QStringLiteral("*"));
            },
            [&] { celda(A::UsaTalle, a->talle); },
            [&] {
                celda(A::Pesable, a->pesable);
                celda(A::CodigoBarra, a->barra);
            },
        });
    }

    // What the note's line holds as stored, and the line total with its
    // internal taxes.
    [[nodiscard]] bool origenYTotal()
    {
        return pasos({
            [&] {
                const Variant v = lin("Equiv_UDBase");
                celda(A::Coeficiente, v.isNull() ? QStringLiteral("1") : copiaCampo(v));
            },
            [&] {
                const Variant v = lin("IdUnidadBase");
                celda(A::UnidadBase, v.isNull() ? celda(A::Unidad) : copiaCampo(v));
            },
            [&] {
                const Variant v = lin("Presentacion");
                if (!v.isNull())
                    celda(A::Presentacion, copiaCampo(v));
            },
            [&] { celda(A::Costo, copiaCampo(lin("Costo"))); },
            [&] { celda(A::PrecioSinIva, copiaCampo(lin("Importe_S_IVA"))); },
            [&] { celda(A::Impuestos, copiaCampo(lin("Impuestos"))); },
            [&] { celda(A::Total, copiaCampo(lin("Total"))); },
            [&] { celda(A::NroLote, copiaCampo(lin("Nro_Lote"))); },
            [&] { celda(A::NroSerie, copiaCampo(lin("Nro_Serie"))); },
            [&] { celda(A::ControladoPor, copiaCampo(lin("ControladoPor"))); },
            [&] { celda(A::IdOrigen, copiaCampo(lin("IdOrigen"))); },
            [&] { celda(A::EsExento, carga::verdadero(lin("exento")) ? QStringLiteral("-1") : QStringLiteral("0")); },
            [&] {
                if (!esOrigenCompras_) {
                    celda(A::TasaIva, copiaCampo(lin("AlicIVA")));
                    return;
                }
                const Variant v = lin("Precio_Lista");
                if (!v.isNull())
                    celda(A::PrecioLista, carga::textoCampo(v));
            },
            [&] { totalLinea(fila()); },
        });
    }

    // Column 18: the line total plus the internal taxes of every unit.
    void totalLinea(int r)
    {
        const platform::FlexGridModel& g = articulos_;
        const Currency total = u_.ValorMoneda(g.TextMatrix(r, A::Total));
        // The quantity as the grid writes it (decimal comma), and the taxes
        // rounded to the shown decimals, as the line's totalling rounds them.
        const double cantidad = u_.ValorDoble(g.TextMatrix(r, A::Cantidad));
        const Currency impuestos = u_.ValorMoneda(g.TextMatrix(r, A::Impuestos));
        const Currency suma = totales::Redondea(s_.configuracion(), totales::R4(cantidad * impuestos.toDouble()), -1);
        articulos_.setTextMatrix(r, A::TotalVisible, carga::textoNumero(total + suma));
    }

    [[nodiscard]] bool medidasYUnion()
    {
        bool pide = false;
        return pasos({
            [&] {
                if (esOrigenCompras_)
                    celda(A::CodigoArtProveedorCargado, u_.SinNuloTexto(lin("CodigoArtProveedor")));
            },
            [&] { celda(A::RestoPorAplicar, carga::textoNumero(cantidadLinea() - aplicada_)); },
            [&] { celda(A::NroCpteFuente, id_); },
            [&] {
                QString t = leeArticulo(u_.FormatoCodigo(copiaCampo(lin("idArticulo")), 25)).pideMedidas;
                if (t.isEmpty())
                    t = QStringLiteral("FALSO");
                pide = ModGlobal::ValorLogico(t, true);
                celda(A::PideMedidas, pide ? QStringLiteral("1") : QStringLiteral("0"));
            },
            [&] {
                if (!pide) {
                    oculta(A::Espesor);
                    oculta(A::Ancho);
                    oculta(A::Coeficiente);
                    return;
                }
                celda(A::Espesor, copiaCampo(lin("ESPESOR")));
                celda(A::Ancho, copiaCampo(lin("Ancho")));
                celda(A::UnidadGuardada, copiaCampo(lin("IdUnidad")));
                if (vb::sameText(celda(A::Unidad), s_.configuracion().gMadTiras))
                    celda(A::Coeficiente, copiaCampo(lin("Equiv_UDBase")));
                else
                    oculta(A::Coeficiente);
            },
            [&] { celda(A::UnidadMadera, copiaCampo(lin("Ud_Pr"))); },
            [&] { celda(A::ImporteUnidadMadera, copiaCampo(lin("Importe_Ud"))); },
            [&] { une(); },
        });
    }

    // The new line joins the first earlier line of the same article and unit
    // (trimmed, any case): quantities and equivalent quantities add up, the
    // coefficient becomes the mean weighted by quantity, the prices (the same
    // on both, to the last of their four decimals) stay as they are, both
    // lines' lots and serials stay, and the totals are those of both lines.
    // Lines whose quantities cancel out stay apart, and the cashier is told.
    void une()
    {
        platform::FlexGridModel& g = articulos_;
        const int n = g.Rows();
        const int r = n - 1;
        const auto igual = [&](int i, int col) {
            return vb::sameText(vb::Trim(g.TextMatrix(i, col)), vb::Trim(g.TextMatrix(r, col)));
        };
        // Only lines of the same money merge: a merged line is priced again
        // from its price with VAT and its discount, so lines that differ in
        // either stay apart and the invoice bills exactly what the notes did.
        const auto mismoImporte = [&](int i, int col) {
            return u_.ValorMoneda(g.TextMatrix(i, col)) == u_.ValorMoneda(g.TextMatrix(r, col));
        };
        // And only lines whose amounts with VAT are whole cents: each line rounds its
        // own amount, and two rounded amounts may add up to a cent more or
        // less than the amount of their merged quantity.
        const auto enCentavos = [&](int f) {
            const auto M = [&](int col) { return static_cast<__int128>(u_.ValorMoneda(g.TextMatrix(f, col)).raw()); };
            const __int128 q = M(A::Cantidad);
            const __int128 precio = M(A::PrecioConIva) * q * (1000000 - M(A::PorcDto));   // scale 10^14
            const __int128 impuestos = M(A::Impuestos) * q;                                // scale 10^8
            return precio % 1000000000000 == 0 && impuestos % 1000000 == 0;
        };
        for (int i = 1; i <= n - 2; ++i) {
            if (!igual(i, A::Codigo) || !igual(i, A::Unidad))
                continue;
            if (!mismoImporte(i, A::Importe) || !mismoImporte(i, A::PrecioConIva) || !mismoImporte(i, A::PrecioSinIva)
                || !mismoImporte(i, A::PorcDto) || !mismoImporte(i, A::TasaIva) || !mismoImporte(i, A::Impuestos)
                || !enCentavos(i) || !enCentavos(r))
                continue;
            const auto M = [&](int f, int col) { return u_.ValorMoneda(g.TextMatrix(f, col)); };
            const Currency qi = M(i, A::Cantidad);
            const Currency qr = M(r, A::Cantidad);
            if ((qi + qr).isZero()) {
                if (avisos_)
                    *avisos_ << QStringLiteral("%1 (%2): sus cantidades se anulan con la línea %3 y no se unieron.")
                                    .arg(vb::Trim(g.TextMatrix(r, A::Codigo)), id_)
                                    .arg(i);
                return;
            }
            const double suma = (qi + qr).toDouble();
            const auto promedio = [&](int col) {
                return Currency::fromDouble((M(i, col) * qi + M(r, col) * qr).toDouble() / suma);
            };
            const QString coeficiente = ModGlobal::FormateaNumero(s_.configuracion(), carga::textoNumero(promedio(A::Coeficiente)), -1, false).toString();
            g.setTextMatrix(i, A::Coeficiente, coeficiente);
            g.setTextMatrix(i, A::CantidadEquiv, carga::textoNumero(M(i, A::CantidadEquiv) + M(r, A::CantidadEquiv)));
            g.setTextMatrix(i, A::Cantidad, carga::textoNumero(qi + qr));
            g.setTextMatrix(i, A::NroLote, uneListaLotes(g.TextMatrix(i, A::NroLote), g.TextMatrix(r, A::NroLote)));
            g.setTextMatrix(i, A::NroSerie, uneListaLotes(g.TextMatrix(i, A::NroSerie), g.TextMatrix(r, A::NroSerie)));
            g.setTextMatrix(i, A::Total, carga::textoNumero(M(i, A::Total) + M(r, A::Total)));
            totalLinea(i);
            g.setRows(n - 1);
            return;
        }
    }

    Session& s_;
    ClsCmnCptes& registros_;
    MemoriaCopiaRemitos& memoria_;
    CorvPrint2::Utiles& u_;
    const QString id_;
    platform::FlexGridModel& tareas_;
    platform::FlexGridModel& articulos_;
    platform::FlexGridModel& conceptos_;
    QStringList* avisos_;
    platform::ErrorTrap trampa_;

    bool entregaParcial_ = true;
    bool esOrigenCompras_ = false;
    QString filtro_;
    double aplicada_ = 0;
    bool aplicadasLeidas_ = false;
    bool filaDejada_ = false;   // the last line was left out and its row emptied
    QHash<qlonglong, double> aplicadas_;
    platform::db::Recordset rsCabecera_, rsTareas_, rsLineas_, rsConceptos_;
};

} // namespace

bool AsignarDatosPresupuesto(Session& s, ClsCmnCptes& registros, const QString& IdComprobante, platform::FlexGridModel& GrillaTareas,
                             platform::FlexGridModel& GrillaArticulos, platform::FlexGridModel& GrillaConceptos,
                             QStringList* Avisos, MemoriaCopiaRemitos* Memoria)
{
    // Error trap: the shop's error box under "AsignarDatosPresupuesto", step by step.
    MemoriaCopiaRemitos propia;
    return CopiaRemito(s, registros, Memoria ? *Memoria : propia, IdComprobante, GrillaTareas, GrillaArticulos, GrillaConceptos,
                       Avisos)
        .ejecuta();
}

double CantRepartoPend(ClsCmnCptes& registros, const QString& TC, const QString& IdComprobante, const QString& IdArticulo)
{
    // The two views hold one row per voucher and article, so the voucher
    // records' question reads the same rows this one would.
    double movido = 0;
    return registros.CantRepartoPend(TC, IdComprobante, IdArticulo, movido);
}

QStringList TextosMarcaRemitos(const QStringList& claves)
{
    QStringList filas;
    for (qsizetype i = 0; i < claves.size(); i += kClavesPorMarca)
        filas << claves.mid(i, kClavesPorMarca).join(u',');
    return filas;
}

} // namespace ventas
