// The unit price of an article for a voucher line, from a price list or the
// article master: offers, currency, internal taxes, the VAT split, supplier
// discounts and surcharges, the voucher's surcharge and the pack division.

#include "totals/cls_totales.h"

#include "common/columnas_grillas.h"
#include "common/fecha_servidor.h"
#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "lookup/busca_articulo.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/celdas.h"

#include <cmath>
#include <optional>

using platform::Currency;
using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::Variant;
namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace ado = platform::db::ado;
using totales::R4;

namespace {

const QString TituloErrorCarga = QStringLiteral("Error de Carga!!!");
const QString TituloAviso = QStringLiteral("Aviso al operador");

// Reads a date from a field of any type. Null, empty and blank text give no date; a real date is
// taken as it is, and anything else goes through the text parser. The callers test the result
// before using it, because an absent limit and a reached limit decide offers differently.
std::optional<QDateTime> fechaDe(const Variant& v)
{
    if (v.isNullOrEmpty())
        return std::nullopt;
    if (v.isDate())
        return v.toDateTime();
    if (v.isString() && vb::Trim(v.stringRef()).isEmpty())
        return std::nullopt;
    return platform::dates::toDateTime(v.toString());
}

// True for null, empty and blank text only. A text that holds something but cannot be read as a
// date is not blank, so the discount period below does not take it for a missing limit.
bool vacio(const Variant& v)
{
    return v.isNullOrEmpty() || (v.isString() && vb::Trim(v.stringRef()).isEmpty());
}

} // namespace

// Runs as a chain of small steps that share the locals below by reference: find the row, settle
// the price class, read the price, split the VAT, apply supplier discounts, then surcharge and
// pack. A step returning Flow::Exit ends the chain with whatever resultado holds. The order
// matters, since each step works on the p, ClasePR and hayFila left by the ones before it.
// ClasePR, FechaCPte, TieneIVA, PrecioConIVA, CodArtPro and Precio_Lista are written back to the
// caller.
Currency clsTotales::ImporteLista(const QString& IdLista, std::int16_t& ClasePR, const QString& CodArticulo,
                                  bool& TieneIVA, Currency& PrecioConIVA, const QString& TipoLista, double TasaIVA,
                                  QString& FechaCPte, double PorcRecargo, const QString& MonedaCpte,
                                  QString& CodArtPro, Currency& Precio_Lista, bool esproveedores,
                                  platform::FlexGridModel* MsFlexGrid, bool SinMensajeError, double CantidadOferta,
                                  bool* PrecioEncontrado)
{
    CorvPrint2::Utiles& util = sesion_.gObjUtil();
    DB_Dll& db = sesion_.gDB();

    Currency p;
    Currency resultado;
    // Starts true and is cleared only by rechaza, so a price of 0 read from a row still counts as
    // found.
    bool encontrado = true;
    double a = 0;
    bool exento = false;
    bool paquete = false;
    std::int64_t cantidadPaquete = 1;
    const bool deLista = !vb::Trim(IdLista).isEmpty();
    const QString codigo = util.FormatoCodigo(vb::Trim(CodArticulo), 25);
    platform::db::Recordset rs;
    // The row the steps read: the one opened here, or the caller's when it handed it over.
    platform::db::Recordset* fila = &rs;
    // The handed-over rows are moved to locals and the members cleared before any step runs.
    // Whatever way this call ends, the next one cannot meet a pointer to a row its owner has
    // already dropped. The position needs no clearing because it is read only together with
    // filasDeLista_.
    platform::db::Recordset* const leida = filaLeida_;
    filaLeida_ = nullptr;
    platform::db::Recordset* const deLaLista = filasDeLista_;
    const long posicionEnLista = posicionEnLista_;
    filasDeLista_ = nullptr;
    bool hayFila = false;
    QString columna;

    // Marks the article as having no price. It only prepares the refusal: the step must return its
    // value, or the chain would go on and set resultado again.
    const auto rechaza = [&] {
        encontrado = false;
        resultado = Currency();
        return Flow::Exit;
    };
    // Reads through fila, so the steps below work the same on a row opened here and on one the
    // caller handed over.
    const auto campo = [&](const QString& nombre) { return (*fila)[nombre].Value(); };
    const auto importe = [&](const QString& nombre) { return totales::moneda(campo(nombre)); };
    // Points fila back to the local recordset before opening it, so that hayFila and the field
    // readers speak of the same row.
    const auto abre = [&](const QString& sql) {
        fila = &rs;
        db.AbrirRecordset(QString(sql), rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        hayFila = rs.State() == ado::adStateOpen && !rs.Eof();
    };
    // The caller's article row stands for the look-up only when it is the row the look-up
    // finds: a master row (a list row names its article too) of the same article.
    const auto tomaLeida = [&] {
        // The presence of an IDLISTA column tells a list row from a master row; a list row is
        // refused here because its prices and flags are not the master's.
        if (!leida || leida->State() != ado::adStateOpen || leida->Eof() || leida->Bof()
            || leida->fieldIndex(QStringLiteral("IDLISTA")) >= 0)
            return false;
        const int i = leida->fieldIndex(QStringLiteral("IdArticulo"));
        if (i < 0
            || vb::Trim(util.SinNuloTexto(leida->Fields(i).Value())).compare(vb::Trim(codigo), Qt::CaseInsensitive) != 0)
            return false;
        fila = leida;
        hayFila = true;
        return true;
    };
    // The caller's list row stands for the look-up only when it is a row of the
    // article, list and type asked, as stored.
    const auto tomaDeLaLista = [&] {
        if (!deLaLista || deLaLista->State() != ado::adStateOpen || posicionEnLista < 1
            || posicionEnLista > deLaLista->RecordCount())
            return false;
        // This moves the caller's recordset even when the row is then refused.
        deLaLista->setAbsolutePosition(posicionEnLista);
        const auto es = [&](const char* nombre, const QString& valor) {
            const int i = deLaLista->fieldIndex(QString::fromLatin1(nombre));
            if (i < 0)
                return false;
            const Variant v = deLaLista->Fields(i).Value();
            // An exact comparison, with no trimming or change of case, against the same formatted
            // values the query uses. A mismatch costs only a query, while a loose match could
            // price the line from another row.
            return v.isString() && v.stringRef() == valor;
        };
        if (!es("IDARTICULO", codigo) || !es("IDLISTA", util.FormatoCodigo(IdLista, 4)) || !es("TIPOLISTA", TipoLista))
            return false;
        fila = deLaLista;
        hayFila = true;
        return true;
    };
    // Looks the article up by its formatted code alone, without the reading of quantities and
    // labels that BuscaArticulo does. It serves articles that are absent from the list asked.
    const auto abreMaestro = [&] {
        abre(QStringLiteral("SELECT * FROM V_MA_ARTICULOS  with(nolock)  WHERE IDARTICULO = '")
             + DB_Dll::SQLTexto(codigo) + QStringLiteral("'"));
    };
    const auto buscaEnMaestro = [&] {
        // The article's own code finds its row first; a text the look-up would read
        // otherwise (a quantity, a scale label, a lot prefix) goes to the look-up.
        const QString propio = vb::Trim(codigo);
        // A leading minus is dropped before the label test, so "-2001234567890" is seen as 13
        // digits starting with 2 and goes to the full look-up just like the code without the sign.
        const QString digitos = propio.startsWith(u'-') ? propio.mid(1) : propio;
        const bool comoEtiqueta = platform::vb::onlyDigits(digitos)
                                  && ((digitos.size() == 13 && digitos.startsWith(u'2'))
                                      || (digitos.size() == 12 && digitos.startsWith(u'0')));
        const ConfiguracionTienda& cfg = sesion_.configuracion();
        if (!comoEtiqueta && !propio.contains(u'*') && !cfg.gAsignacionAutomaticaDeLoteING
            && !cfg.gAsignacionAutomaticaDeLoteINGOP && tomaLeida())
            return;
        // The look-up fills rs, so fila must point there again before any field is read.
        fila = &rs;
        QString buscado = codigo;
        bool porCodigoBarra = false;
        QString descripcion, unidad, prefijo;
        double cantidad = 0;
        Currency importeEtiqueta;
        std::int16_t modoUnidad = 0;
        const bool hallado = ModGlobal::BuscaArticulo(sesion_, buscado, rs, true, porCodigoBarra, descripcion,
                                                      QString(), unidad, QString(), cantidad, importeEtiqueta,
                                                      prefijo, QString(), modoUnidad);
        hayFila = hallado && rs.State() == ado::adStateOpen && !rs.Eof();
    };
    const auto hoy = [this] { return ModGlobal::FechaServidor(sesion_).date(); };

    // Error trap: the error goes to the library's error box under this routine's
    // name; Retry runs the step again, Ignore goes on, anything else leaves with
    // the price reached so far.
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("ImporteLista"), TrapStyle::Report, reportador())
            .run(totales::pasos(
                [&] {
                    // A blank voucher date becomes today's and is written back to the caller. This
                    // has to come first, because the offer period and the currency quotation below
                    // both use it.
                    if (vb::Trim(FechaCPte).isEmpty())
                        FechaCPte = platform::dates::sessionDateText(hoy());
                },
                [&] {
                    // A blank article is refused without a message.
                    if (vb::Trim(CodArticulo).isEmpty())
                        return rechaza();
                    return Flow::Next;
                },
                [&] {
                    CodArtPro.clear();
                    exento = false;
                    paquete = false;
                    // A line's own rate 0 stands for the general rate, as everywhere else in the totals.
                    a = TasaIVA == 0 ? gAlicIVA : TasaIVA;
                },
                [&] {
                    // The caller may ask for 0 to 8 only. Classes 9 and 10 are also used further
                    // down, but just the pack offers set them, after this check.
                    if (ClasePR < 0 || ClasePR > 8) {
                        mensaje(QStringLiteral("La Clase de Precio informada no es válida!!! (Debe ser de 1 a 8) y 0 "
                                               "para el costo"),
                                mb::OkOnly | mb::Critical, TituloErrorCarga);
                        return rechaza();
                    }
                    return Flow::Next;
                },
                [&] {
                    if (!deLista) {
                        buscaEnMaestro();
                        return;
                    }
                    // The caller's row saves the query; when it does not match, the list is read
                    // by article, list and type.
                    if (tomaDeLaLista())
                        return;
                    abre(QStringLiteral("SELECT * FROM VT_MA_PRECIOS_ARTICULOS  with(nolock)  WHERE IDARTICULO = '")
                         + DB_Dll::SQLTexto(codigo) + QStringLiteral("'  AND IDLISTA = '")
                         + DB_Dll::SQLTexto(util.FormatoCodigo(IdLista, 4)) + QStringLiteral("' AND TIPOLISTA = '")
                         + DB_Dll::SQLTexto(TipoLista) + QStringLiteral("'"));
                },
                [&] {
                    if (!hayFila || deLista)
                        return;
                    // For the master, the offer class replaces the class asked whenever its price
                    // is above 0. With an offer class of 3 and PRECIO3 at 80, a request for class
                    // 1 leaves with ClasePR 3; with PRECIO3 at 0 it stays 1. A setting of 0 means
                    // there is no offer class.
                    const int oferta = clasePrecioOferta_;
                    if (oferta != 0 && importe(QStringLiteral("PRECIO") + QString::number(oferta)) > Currency())
                        ClasePR = static_cast<std::int16_t>(oferta);
                },
                [&] {
                    if (hayFila && deLista)
                        CodArtPro = util.SinNuloTexto(campo(QStringLiteral("IDARTICULOPROVEEDOR")));
                },
                [&] {
                    if (!hayFila || !deLista)
                        return;
                    // A list row carries its own offer period, tested against the voucher's date
                    // and not today's. Without a start date, or with a voucher date that cannot be
                    // read, the class asked stands.
                    const auto desde = fechaDe(campo(QStringLiteral("fhofertadesde")));
                    const auto fecha = platform::dates::toDateTime(FechaCPte);
                    if (!desde || !fecha || *fecha < *desde)
                        return;
                    const Variant hastaCampo = campo(QStringLiteral("fhofertahasta"));
                    const auto hasta = fechaDe(hastaCampo);
                    // A null end date leaves the offer open. Otherwise both ends of the period
                    // count, and the time of day takes part in the comparison.
                    if (hastaCampo.isNullOrEmpty() || (hasta && *fecha <= *hasta))
                        ClasePR = static_cast<std::int16_t>(clasePrecioOferta_);
                },
                [&] {
                    // Pack offers need a list row and a quantity above 1, so the default quantity
                    // of 0 never reaches them.
                    if (!hayFila || !deLista || !(CantidadOferta > 1))
                        return;
                    const double cantidad = std::nearbyint(CantidadOferta);
                    // The pack price applies only when the quantity is a whole number of packs: 12
                    // units with packs of 6 leave no remainder and qualify, 13 leave 1 and do not.
                    // The pack size is kept for the division near the end.
                    const auto prueba = [&](const char* columnaCantidad, std::int16_t clase) {
                        const Currency of = importe(QString::fromLatin1(columnaCantidad));
                        if (!(of > Currency()))
                            return;
                        const std::int64_t pack = of.toInt64RoundedHalfEven();
                        // A pack quantity that rounds to 0 cannot divide the price.
                        if (pack <= 0 || std::fmod(cantidad, static_cast<double>(pack)) != 0)
                            return;
                        ClasePR = clase;
                        cantidadPaquete = pack;
                        paquete = true;
                    };
                    // The second test overrides the first when both match: 12 units with packs of
                    // 6 and 12 end with class 10 and a pack of 12. Either one also overrides the
                    // offer class set above.
                    prueba("cantidadof2", 9);
                    prueba("cantidadof3", 10);
                },
                [&] {
                    // Built after all the offer steps, since they may have changed ClasePR: 0
                    // reads COSTO and 9 reads PRECIO9. Setting the class later would no longer
                    // change the price read.
                    columna = ClasePR == 0 ? QStringLiteral("COSTO") : QStringLiteral("PRECIO") + QString::number(ClasePR);
                },
                [&] {
                    if (hayFila)
                        return Flow::Next;
                    if (!deLista) {
                        mensaje(QStringLiteral("El Artículo informado no existe!!!"), mb::OkOnly | mb::Critical,
                                TituloErrorCarga);
                        return rechaza();
                    }
                    p = Currency();
                    // A purchase limited to the supplier's list is refused even if the master
                    // knows the article.
                    if (esproveedores && compraSoloLoDeLista_) {
                        if (!SinMensajeError)
                            mensaje(QStringLiteral("El Artículo informado no existe en la lista de precios especificada"),
                                    mb::OkOnly | mb::Question, TituloAviso);
                        return rechaza();
                    }
                    abreMaestro();
                    if (!hayFila) {
                        mensaje(QStringLiteral("El Artículo informado no existe!!!"), mb::OkOnly | mb::Critical,
                                TituloErrorCarga);
                        return rechaza();
                    }
                    // With messages off nobody can be told that the base price is being used
                    // instead, so the line is refused although the article exists.
                    if (SinMensajeError)
                        return rechaza();
                    sesion_.objeto<CorvPrint2::Progreso>().Cerrar();
                    mensaje(QStringLiteral("El Artículo informado no existe en la lista de precios especificada, se "
                                           "tomaran los precios de la lista base"),
                            mb::OkOnly | mb::Question, TituloAviso);
                    // No offer step has run in this case, as they need a row of the source asked,
                    // so the column is still the one for the class the caller passed.
                    p = totales::moneda(totales::F(sesion_.configuracion(), importe(columna).toString(), -1));
                    QString monedaMaestro = util.SinNuloTexto(campo(QStringLiteral("Moneda")));
                    // Converts only when the article's currency is above 1 and the voucher's is
                    // not; a voucher in another currency keeps the figure unconverted.
                    if (sesion_.configuracion().gUsaMultilesMonedas && vb::Val(monedaMaestro) > 1
                        && !(vb::Val(MonedaCpte) > 1))
                        p = p * ModGlobal::ObtieneCotizacion(sesion_, monedaMaestro, FechaCPte);
                    hayFila = false;  // the steps that read the row are for a row of the source asked
                    return Flow::Next;
                },
                [&] {
                    if (!hayFila)
                        return;
                    // The currency column has a different name in the list and in the master. A
                    // "0" in it is taken as currency "1" before the quotation is asked for.
                    QString moneda = vb::Trim(util.SinNuloTexto(campo(deLista ? QStringLiteral("idMoneda")
                                                                              : QStringLiteral("Moneda"))));
                    if (moneda == QLatin1String("0"))
                        moneda = QStringLiteral("1");
                    exento = totales::verdadero(campo(QStringLiteral("exento")));
                    p = importe(columna);
                    if (sesion_.configuracion().gUsaMultilesMonedas && !(vb::Val(MonedaCpte) > 1))
                        p = p * ModGlobal::ObtieneCotizacion(sesion_, moneda, FechaCPte);
                    // Internal taxes come off before the VAT split, so that VAT is worked out on
                    // the price without them.
                    if (preciosFinales_)
                        p = p - importe(QStringLiteral("Impuestos"));
                },
                [&] {
                    if (!hayFila)
                        return;
                    if (deLista) {
                        // In a list the row's own flag says whether its price includes VAT. The
                        // cost, class 0, is never split.
                        if (totales::verdadero(campo(QStringLiteral("coniva"))) && ClasePR != 0) {
                            if (exento) {
                                TieneIVA = false;
                                PrecioConIVA = Currency();
                            } else {
                                // The price with VAT must be saved before p is overwritten with
                                // the price without it.
                                PrecioConIVA = p;
                                p = ImporteSinAlicIva(p, a);
                                TieneIVA = true;
                            }
                        }
                        return;
                    }
                    // The master has no flag per row, so the settings decide: class 2 has its own
                    // setting, and the general one covers every class except on a return to a
                    // supplier.
                    const bool conIva =
                        (ClasePR == 2 && clase2ConIVA_) || (maestroArticuloConIVA_ && !gDevolucionProveedor);
                    if (!conIva || exento) {
                        TieneIVA = false;
                        PrecioConIVA = Currency();
                    } else if (ClasePR > 0) {
                        PrecioConIVA = p;
                        p = ImporteSinAlicIva(p, a);
                        TieneIVA = true;
                    }
                },
                [&] {
                    // Sales skip this step whole. A zero price skips it too, which leaves
                    // Precio_Lista as the caller passed it.
                    if (!esproveedores || p.isZero())
                        return Flow::Next;
                    // The list price is kept before any discount. With the gross setting on, the
                    // call ends here, so neither discounts nor surcharges nor the pack division
                    // touch the result.
                    Precio_Lista = p;
                    if (compraImporteListaBruto_) {
                        resultado = p;
                        return Flow::Exit;
                    }
                    // The line's discounts are chained, each one taken from what the previous
                    // left: 10 and 5 on 100 give 90 and then 85.5, not 85. Without a grid they
                    // count as 0.
                    for (int col : {ColArticulos::DtoLinea1, ColArticulos::DtoLinea2, ColArticulos::DtoLinea3}) {
                        const double porcentaje =
                            MsFlexGrid ? totales::moneda(*MsFlexGrid, MsFlexGrid->Row(), col).toDouble() : 0.0;
                        p = p - ImportePorcentajeDto(p, porcentaje);
                    }
                    // The list discounts and surcharges are columns of a list row; a
                    // price taken from the article master carries none.
                    if (!hayFila || !deLista)
                        return Flow::Next;
                    const Variant desdeCampo = campo(QStringLiteral("FhDtoDesde"));
                    const Variant hastaCampo = campo(QStringLiteral("FhDtoHasta"));
                    bool abierto = false;
                    // Two blank limits mean the discounts are always in force. With only one blank
                    // the period is not open, because the other branch requires both dates.
                    if (vacio(desdeCampo) && vacio(hastaCampo)) {
                        abierto = true;
                    } else {
                        const auto desde = fechaDe(desdeCampo);
                        const auto hasta = fechaDe(hastaCampo);
                        // Compared by day: the period's last day still counts at any hour.
                        const QDate dia = hoy();
                        abierto = desde && hasta && *hasta >= *desde && desde->date() <= dia && hasta->date() >= dia;
                    }
                    const auto porcentaje = [&](const QString& nombre) { return importe(nombre).toDouble(); };
                    // Dto4 to Dto6 depend on the period, Dto7 to Dto9 on NoCalculaDescuentos
                    // alone. All of them go on chaining over the price already discounted.
                    if (abierto)
                        for (const char* dto : {"Dto4", "Dto5", "Dto6"})
                            p = p - ImportePorcentajeDto(p, porcentaje(QString::fromLatin1(dto)));
                    if (!NoCalculaDescuentos)
                        for (const char* dto : {"Dto7", "Dto8", "Dto9"})
                            p = p - ImportePorcentajeDto(p, porcentaje(QString::fromLatin1(dto)));
                    // Surcharges are chained as well and rounded at each step: 200 with 10 and 5
                    // becomes 220 and then 231.
                    for (const char* rec : {"Rec1", "Rec2", "Rec3"})
                        p = R4(p.toDouble() * (porcentaje(QString::fromLatin1(rec)) / 100.0 + 1.0));
                    if (MsFlexGrid) {
                        // These names must keep the order of the grid columns that start at
                        // ColArticulos::Dto4, since the index is added to that column. The cells
                        // receive the row's own percentages, not the amounts applied.
                        const char* nombres[] = {"Dto4", "Dto5", "Dto6", "Dto7", "Dto8", "Dto9", "Rec1", "Rec2", "Rec3"};
                        for (int i = 0; i < 9; ++i) {
                            const double v =
                                totales::doble(util.SinNuloTexto(campo(QString::fromLatin1(nombres[i]))));
                            MsFlexGrid->setTextMatrix(MsFlexGrid->Row(), ColArticulos::Dto4 + i, totales::texto(v));
                        }
                    }
                    return Flow::Next;
                },
                [&] {
                    // The voucher's surcharge raises both prices by the same percentage, so they
                    // stay in proportion. Zero and negative values are ignored.
                    if (PorcRecargo > 0) {
                        p = p + ImportePorcentajeDto(p, PorcRecargo);
                        PrecioConIVA = PrecioConIVA + ImportePorcentajeDto(PrecioConIVA, PorcRecargo);
                    }
                },
                [&] {
                    // The price read for a pack offer is that of the whole pack, so a pack of 6 at
                    // 60 gives 10 per unit. Surcharging first keeps the rounding of the division
                    // for last.
                    if (paquete) {
                        p = R4(p.toDouble() / static_cast<double>(cantidadPaquete));
                        PrecioConIVA = R4(PrecioConIVA.toDouble() / static_cast<double>(cantidadPaquete));
                    }
                },
                [&] {
                    // A purchase whose price came without VAT still needs the figure with it: 100
                    // at a rate of 21 gives 121. Done last, it includes the discounts, surcharge
                    // and pack division. An exempt article keeps 0.
                    if (esproveedores && PrecioConIVA.isZero() && !exento)
                        PrecioConIVA = ImporteConIva(p, a);
                },
                [&] {
                    resultado = p;
                    return Flow::Exit;
                }
            ));

    // After an error the result is the price reached so far, which may be above 0 while
    // *PrecioEncontrado is false. A caller must go by the flag and not by the amount.
    if (r.leftOnError)
        resultado = p;
    if (PrecioEncontrado)
        *PrecioEncontrado = encontrado && !r.leftOnError;
    return resultado;
}
