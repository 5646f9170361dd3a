// The derived cells of one line of a detail grid after an edit: the unit price
// as shown for the voucher letter, the discount, the line amount and its total.
// Only the given line is touched; the voucher totals read these cells later.

#include "totals/cls_totales.h"

#include "common/columnas_grillas.h"
#include "common/formato_numeros.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "session/session_state.h"
#include "totals/celdas.h"

#include <optional>

using platform::Currency;
using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
namespace vb = platform::vb;
namespace ado = platform::db::ado;
using totales::F;
using totales::R4;
using totales::texto;

namespace {

// All three line routines report under this one name.
const QString RutinaLinea = QStringLiteral("TotalizarLineaArticulos");

bool esLetra(const QString& letra, const char* l)
{
    return letra.compare(QLatin1String(l), Qt::CaseInsensitive) == 0;
}

// A unit price at `decimales`. Three decimals are kept where the third one
// counts; a price without one shows the shop's decimals, as the line's other
// prices do, and is the same amount (121,00, not 121,000 because two were sold).
QString precioUnitario(const ConfiguracionTienda& cfg, const QString& texto, int decimales)
{
    const QString precio = F(cfg, texto, decimales);
    if (decimales != 3)
        return precio;
    const QString configurado = F(cfg, texto, -1);
    return totales::moneda(configurado) == totales::moneda(precio) ? configurado : precio;
}

} // namespace

void clsTotales::TotalizaLineaArticulos(platform::FlexGridModel& MSFlexGrid2, int Linea, QString& letra,
                                        const QString& /*idArticulo*/, bool TotalFinal, bool /*Compras*/,
                                        bool EsExentoDeIvaArticulos, bool Redondear)
{
    namespace C = ColArticulos;
    platform::FlexGridModel& g = MSFlexGrid2;
    const int d = Redondear ? -1 : -3;
    // A line priced with VAT (final prices, whatever the letter): its total is
    // kept as shown, because the voucher's total is the sum of its lines' totals.
    const bool totalComoSeMuestra = Redondear && preciosFinales_;
    double r = 0;
    bool letraBC = false;
    Currency p;
    Currency e;
    double q = 0;
    bool x = false;
    const auto cel = [&](int col) { return g.TextMatrix(Linea, col); };
    const auto pon = [&](int col, const QString& t) { g.setTextMatrix(Linea, col, t); };
    const auto importe = [&](int col) { return totales::moneda(g, Linea, col); };
    const auto numero = [&](int col) { return totales::doble(g, Linea, col); };
    // Cells the routine reads more than once and never writes, read once: the
    // quantity in the equivalent unit and the per-unit taxes.
    std::optional<bool> equivalente;
    std::optional<Currency> impuestos, itc;
    const auto equivalenteMayorQueUno = [&] {
        if (!equivalente)
            equivalente = numero(C::CantidadEquiv) > 1;
        return *equivalente;
    };
    const auto impuestosLinea = [&] {
        if (!impuestos)
            impuestos = importe(C::Impuestos);
        return *impuestos;
    };
    const auto itcLinea = [&] {
        if (!itc)
            itc = importe(C::Itc);
        return *itc;
    };
    // The values of the line the amount step works from. With TotalFinal the
    // unit-price step does not run, so they are read from the cells as they stand.
    const auto leeLinea = [&] {
        p = importe(C::PrecioSinIva);
        e = ImportePorcentajeDto(p, numero(C::PorcDto));
        q = numero(C::Cantidad);
        x = vb::Val(cel(C::EsExento)) != 0;
    };

    // Error trap: each step guarded; the library's error box decides retry, go on or leave.
    ErrorTrap(RutinaLinea, TrapStyle::Report, reportador())
        .run(totales::pasos(
            [&] {
                r = numero(C::TasaIva);
                if (r == 0)
                    r = gAlicIVA;
            },
            [&] {
                if (esLetra(letra, "C") || (!esLetra(letra, "B") && !esLetra(letra, "C") && preciosFinales_))
                    letra = QStringLiteral("B");
                const QString l = vb::Trim(letra);
                letraBC = esLetra(l, "B") || esLetra(l, "C");
            },
            [&] {
                leeLinea();
                if (TotalFinal)
                    return;
                pon(C::ImporteDescuento, texto(e));
                QString precio;
                if (!letraBC)
                    precio = texto(p);
                else if (x)
                    precio = texto(p);
                else if (EsExentoDeIvaArticulos)
                    precio = F(sesion_.configuracion(), texto(p), d);
                else if (cel(C::ListaConIva) == QLatin1String("-1"))
                    precio = cel(C::PrecioConIva);
                else
                    precio = texto(ImporteConIva(p, r));
                pon(C::Importe, precio);
            },
            [&] {
                if (TotalFinal || sesion_.configuracion().gMaderera)
                    return;
                const int k = equivalenteMayorQueUno() && d != -1 ? 3 : d;
                pon(C::Importe, precioUnitario(sesion_.configuracion(), cel(C::Importe), k));
                if (!letraBC)
                    pon(C::PrecioSinIva, precioUnitario(sesion_.configuracion(), cel(C::PrecioSinIva), k));
            },
            [&] {
                if (letraBC && !EsExentoDeIvaArticulos) {
                    const Currency gDto = ImporteConIva(R4(e.toDouble() * q), x ? 0.0 : r);
                    pon(C::ImporteDescuento, texto(gDto));
                    if (!e.isZero())
                        pon(C::Total, texto(R4(importe(C::Importe).toDouble() * q) - gDto));
                    else
                        pon(C::Total, texto(importe(C::Importe).toDouble() * q));
                    if (totalComoSeMuestra)
                        pon(C::Total, texto(totales::Redondea(sesion_.configuracion(), importe(C::Total), d)));
                    return;
                }
                pon(C::ImporteDescuento, texto(e.toDouble() * q));
                pon(C::Total, texto(importe(C::Importe).toDouble() * q - e.toDouble() * q));
                if (totalComoSeMuestra)
                    pon(C::Total, texto(totales::Redondea(sesion_.configuracion(), importe(C::Total), d)));
                // The line's own rate 0 is the general rate here too.
                if (cel(C::ListaConIva) != QLatin1String("-1") || e > Currency())
                    pon(C::PrecioConIva, texto(ImporteConIva(p - e, r)));
                pon(C::PrecioConIva, texto(importe(C::PrecioConIva)));
            },
            [&] {
                // The line's taxes to the shown decimals, as the totalling adds
                // them: the line shown and the voucher's total round alike.
                const Currency suma = importe(C::Total) + totales::Redondea(sesion_.configuracion(), R4(impuestosLinea().toDouble() * q), d)
                                      + totales::Redondea(sesion_.configuracion(), R4(itcLinea().toDouble() * q), d);
                pon(C::TotalVisible, F(sesion_.configuracion(), texto(suma), d));
            },
            [&] { pon(C::TotalVisible, texto(importe(C::TotalVisible) + importe(C::RedondeoLinea))); },
            [&] {
                if (!preciosFinales_)
                    return;
                const int k2 = equivalenteMayorQueUno() ? 3 : d;
                pon(C::Importe, precioUnitario(sesion_.configuracion(), texto(importe(C::Importe) + impuestosLinea() + itcLinea()), k2));
            }
        ));
}

void clsTotales::TotalizaLineaTareas(platform::FlexGridModel& MSFlexGrid1, int Linea, const QString& letra,
                                     const QString& IDTAREA, bool TotalFinal, bool EsExentoDeIvaServicios)
{
    namespace C = ColTareas;
    platform::FlexGridModel& g = MSFlexGrid1;
    double r = 0;
    Currency p;
    bool exenta = false;
    platform::db::Recordset rs;
    const auto importe = [&](int col) { return totales::moneda(g, Linea, col); };
    const auto pon = [&](int col, const QString& t) { g.setTextMatrix(Linea, col, t); };

    // Error trap: as the articles line, under the same routine name.
    ErrorTrap(RutinaLinea, TrapStyle::Report, reportador())
        .run({
            [&] {
                r = totales::doble(g, Linea, C::TasaIva);
                if (r == 0)
                    r = gAlicIVA;
            },
            [&] {
                if (!TotalFinal)
                    p = importe(C::ImporteSinIva);
            },
            [&] {
                if (TotalFinal)
                    return;
                sesion_.gDB().AbrirRecordset(
                    QString(QStringLiteral("SELECT * FROM V_TA_TAREAS  with(nolock)  WHERE IDTAREA = '")
                            + DB_Dll::SQLTexto(sesion_.gObjUtil().FormatoCodigo(vb::Trim(IDTAREA), 4))
                            + QStringLiteral("'")),
                    rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
            },
            [&] {
                if (TotalFinal)
                    return;
                pon(C::ImporteSinIva, texto(p));
                // A task code without a row cannot say whether it is exempt: that is an error of the step.
                if (rs.State() != ado::adStateOpen || rs.Eof())
                    throw platform::VbError(3021, QStringLiteral("El servicio informado no existe: ")
                                                      + vb::Trim(IDTAREA),
                                            RutinaLinea);
                exenta = totales::verdadero(rs[QStringLiteral("exento")].Value());
                pon(C::EsExento, exenta ? QStringLiteral("1") : QStringLiteral("0"));
            },
            [&] {
                if (TotalFinal)
                    return;
                const bool conIva = TareaMuestraConIva(letra) && !exenta && !EsExentoDeIvaServicios;
                if (conIva)
                    pon(C::Importe, F(sesion_.configuracion(), texto(ImporteConIva(p, r)), -1));
                else
                    pon(C::Importe, F(sesion_.configuracion(), texto(p), -1));
                pon(C::MuestraNeto, conIva ? QStringLiteral("0") : QStringLiteral("1"));
            },
            [&] {
                const double m = ModGlobal::ConvierteHora(vb::Trim(g.TextMatrix(Linea, C::Cantidad)),
                                                          QStringLiteral("HHHH"), QStringLiteral("MM"), true)
                                     .toDouble();
                // A line that shows its net shows the task's net, its hourly net
                // times its time rounded once (82,6446 over 1:30 is 123,97, not
                // the shown 82,64 times 1:30; 450,4298 over 0:37 is 277,765043,
                // 277,77, not 277,7650 and then 277,76), the net of what it is
                // charged; any other shows its hourly amount with VAT times its
                // time, rounded once as well.
                const bool neto = vb::Trim(g.TextMatrix(Linea, C::MuestraNeto)) == QLatin1String("1");
                const Currency producto = ModGlobal::ImporteDelTiempo(
                    sesion_.configuracion(), neto ? importe(C::ImporteSinIva) : importe(C::Importe), m);
                pon(C::Total, F(sesion_.configuracion(), texto(producto), -1));
            },
        });
}

bool clsTotales::TareaMuestraConIva(const QString& letra)
{
    return esLetra(vb::Trim(letra), "B");
}

void clsTotales::TotalizaLineaOtrosConceptos(platform::FlexGridModel& MSFlexGrid3, int Linea,
                                             const QString& /*letra*/, bool TotalFinal, bool /*Compras*/,
                                             bool ExentoIva)
{
    namespace C = ColOtros;
    platform::FlexGridModel& g = MSFlexGrid3;
    if (TotalFinal)
        return;
    Currency a;
    // Error trap: as the articles line, under the same routine name.
    ErrorTrap(RutinaLinea, TrapStyle::Report, reportador())
        .run({
            [&] { a = totales::moneda(g, Linea, C::ImporteSinIva); },
            [&] { g.setTextMatrix(Linea, C::ImporteSinIva, F(sesion_.configuracion(), texto(a), -1)); },
            [&] {
                if (ExentoIva || g.TextMatrix(Linea, C::TasaIva) == QLatin1String("-1"))
                    g.setTextMatrix(Linea, C::Importe, F(sesion_.configuracion(), texto(a), -1));
                else
                    g.setTextMatrix(Linea, C::Importe, F(sesion_.configuracion(), texto(ImporteConIva(a, gAlicIVA)), -1));
            },
        });
}
