// Timber units and the rules between them; the quantity of a timber line in
// its price unit.
#include "sales/maderera.h"

#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "sales/linea_articulo.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"

#include <cmath>

using platform::Currency;

namespace ventas::maderera {

namespace {

using platform::vb::sameText;

// A unit code the shop left empty matches nothing.
bool esCodigo(const QString& unidad, const QString& codigo) { return !codigo.isEmpty() && sameText(unidad, codigo); }

// The divisions and the length multiplication run in double and return to Currency here, so an
// expression with several divisors is rounded once, at its end, and not after each step.
Currency redondea(double v) { return Currency::fromDouble(v); }

// A length of 0 counts as one piece.
double largoPieza(double d) { return d == 0 ? 1.0 : d; }

// The factor's value; false with the message when the key is empty.
bool leeFactor(const QString& clave, const QString& texto, Currency& valor, QString& mensaje)
{
    // Only a blank setting is refused. A factor configured as 0 passes with true, which is why the
    // rows of Conversion that divide by the factor test it again with noCero.
    if (texto.trimmed().isEmpty()) {
        mensaje = QStringLiteral("Falta configurar el factor de conversion %1 de la maderera: no se puede calcular la medida")
                      .arg(clave);
        return false;
    }
    CorvPrint2::Utiles u;
    valor = u.ValorMoneda(texto);
    return true;
}

// Guards a divisor before it is used; que becomes the subject of the message, so it carries its
// own article ("El ancho").
bool noCero(const Currency& v, const QString& que, QString& mensaje)
{
    if (!v.isZero())
        return true;
    mensaje = QStringLiteral("%1 es 0: no se puede calcular la medida de la linea").arg(que);
    return false;
}

} // namespace

// Trimming also turns a setting made only of spaces into an empty one, which esCodigo never
// matches and leeFactor reports as not configured.
Ajustes DesdeConfiguracion(const ConfiguracionTienda& c)
{
    Ajustes a;
    a.activo = c.gMaderera;
    a.P2 = c.gMadP2.trimmed();
    a.ML = c.gMadML.trimmed();
    a.M2 = c.gMadM2.trimmed();
    a.Tiras = c.gMadTiras.trimmed();
    a.Hojas = c.gMadHojas.trimmed();
    a.MLP2 = c.gMadMLP2.trimmed();
    a.M2P2 = c.gMadM2P2.trimmed();
    a.MLM2 = c.gMadMLM2.trimmed();
    return a;
}

// The result is the shop's own ML code. If that code is empty, a strip or sheet becomes an empty
// unit and EsLineaMaderera then rejects the line.
QString Normaliza(const QString& unidad, const Ajustes& a)
{
    if (esCodigo(unidad, a.Tiras) || esCodigo(unidad, a.Hojas))
        return a.ML;
    return unidad;
}

bool EsUnidadMaderera(const QString& unidad, const Ajustes& a)
{
    return esCodigo(unidad, a.P2) || esCodigo(unidad, a.ML) || esCodigo(unidad, a.M2) || esCodigo(unidad, a.Tiras)
           || esCodigo(unidad, a.Hojas);
}

bool EsLineaMaderera(const QString& udLinea, const QString& udPrecio, const Ajustes& a)
{
    return a.activo && EsUnidadMaderera(Normaliza(udLinea, a), a) && EsUnidadMaderera(Normaliza(udPrecio, a), a);
}

// Must be given the unit before Normaliza, which replaces the strip and sheet codes with ML and so
// loses the fact that the line counts pieces.
bool EsPieza(const QString& unidadCruda, const Ajustes& a)
{
    return esCodigo(unidadCruda, a.Tiras) || esCodigo(unidadCruda, a.Hojas);
}

bool EsHoja(const QString& unidadCruda, const Ajustes& a) { return esCodigo(unidadCruda, a.Hojas); }

// The case with pieces on both sides must come first, because the second test would also accept it
// and ignore CambioLargo. With V = 12, Largo = 3 and LargoAnt = 4, a changed length gives 12 / 4 =
// 3 and an unchanged one 12 / 3 = 4. When only the price is per piece, the current length is the
// divisor.
Currency ReglasPiezaAB(Currency V, const QString& udLineaCruda, const QString& udPrecioCruda, const Medidas& m,
                       bool CambioLargo, const Ajustes& a)
{
    if (EsPieza(udLineaCruda, a) && EsPieza(udPrecioCruda, a))
        return redondea(V.toDouble() / largoPieza(CambioLargo ? m.LargoAnt : m.Largo));
    if (EsPieza(udPrecioCruda, a))
        return redondea(V.toDouble() / largoPieza(m.Largo));
    return V;
}

// Works on the copy r and writes V only at the end, so a row that fails leaves the caller's value
// alone. When both units are the same no row applies and V comes back unchanged with true.
// Opposite rows share one factor: with E = 2, W = 6 and k = 0.5, 10 ML give 10 * 2 * 6 * 0.5 = 60
// P2, and 60 P2 give 60 / 2 / 6 / 0.5 = 10 ML.
bool Conversion(Currency& V, const QString& udPrecioNorm, const QString& udLineaNorm, const Medidas& m,
                const Ajustes& a, QString& mensaje)
{
    const auto par = [&](const QString& precio, const QString& linea) {
        return esCodigo(udPrecioNorm, precio) && esCodigo(udLineaNorm, linea);
    };
    const QString espesor = QStringLiteral("El espesor");
    const QString ancho = QStringLiteral("El ancho");
    Currency k;
    Currency r = V;
    // Each row is tried in turn on the same pair of units.
    if (par(a.P2, a.ML)) {
        if (!leeFactor(QStringLiteral("MAD_ML_P2"), a.MLP2, k, mensaje))
            return false;
        r = r * m.E * m.W * k;
    }
    if (par(a.P2, a.M2)) {
        if (!leeFactor(QStringLiteral("MAD_M2_P2"), a.M2P2, k, mensaje))
            return false;
        r = r * m.E * k;
    }
    if (par(a.ML, a.M2)) {
        // The tests stop at the first failure, so mensaje names one cause at a time: missing
        // factor, then width, then a factor of 0.
        if (!leeFactor(QStringLiteral("MAD_ML_M2"), a.MLM2, k, mensaje) || !noCero(m.W, ancho, mensaje)
            || !noCero(k, QStringLiteral("El factor MAD_ML_M2"), mensaje))
            return false;
        r = redondea(r.toDouble() / m.W.toDouble() / k.toDouble());
    }
    if (par(a.ML, a.P2)) {
        if (!leeFactor(QStringLiteral("MAD_ML_P2"), a.MLP2, k, mensaje) || !noCero(m.E, espesor, mensaje)
            || !noCero(m.W, ancho, mensaje) || !noCero(k, QStringLiteral("El factor MAD_ML_P2"), mensaje))
            return false;
        r = redondea(r.toDouble() / m.E.toDouble() / m.W.toDouble() / k.toDouble());
    }
    if (par(a.M2, a.ML)) {
        if (!leeFactor(QStringLiteral("MAD_ML_M2"), a.MLM2, k, mensaje))
            return false;
        r = r * m.W * k;
    }
    if (par(a.M2, a.P2)) {
        if (!leeFactor(QStringLiteral("MAD_M2_P2"), a.M2P2, k, mensaje) || !noCero(m.E, espesor, mensaje)
            || !noCero(k, QStringLiteral("El factor MAD_M2_P2"), mensaje))
            return false;
        r = redondea(r.toDouble() / m.E.toDouble() / k.toDouble());
    }
    V = r;
    return true;
}

Currency ReglaPiezaC(Currency V, const QString& udLineaCruda, const Medidas& m, const Ajustes& a)
{
    if (EsPieza(udLineaCruda, a))
        return redondea(V.toDouble() * largoPieza(m.Largo));
    return V;
}

} // namespace ventas::maderera

namespace ventas {

// Returns true as well for a line that is not timber, whose equivalent quantity is left as it
// stands. False means the equivalent was cleared and mHayError set.
bool ComprobanteVenta::CalculaMedidasMaderera(bool CambioLargo)
{
    namespace C = columnas;
    using namespace maderera;
    Session& s = sesion();
    const Ajustes a = DesdeConfiguracion(s.configuracion());
    platform::FlexGridModel& g = MSFlexGrid2;
    const int r = g.Row();
    const QString udLinea = g.TextMatrix(r, C::Unidad);
    const QString udPrecio = g.TextMatrix(r, C::UnidadPrecio);
    if (!EsLineaMaderera(udLinea.trimmed(), udPrecio.trimmed(), a))
        return true;

    CorvPrint2::Utiles& u = utiles();
    Medidas m;
    m.E = u.ValorMoneda(g.TextMatrix(r, C::Espesor));
    m.W = u.ValorMoneda(g.TextMatrix(r, C::Ancho));
    m.Largo = u.ValorDoble(g.TextMatrix(r, C::Coeficiente));
    m.LargoAnt = u.ValorDoble(g.TextMatrix(r, C::LargoAnterior));
    Currency V = u.ValorMoneda(g.TextMatrix(r, C::Cantidad));

    // The order matters: A and B remove the length, Conversion works per linear metre, and C puts
    // the length back. For 5 strips of length 3 priced in P2, with E = 2, W = 6 and k = 0.5, A and
    // B leave 5, Conversion gives 30 and C gives 90. For 6 strips priced in strips the steps are 6
    // / 3 = 2, no conversion, 2 * 3 = 6.
    V = ReglasPiezaAB(V, udLinea, udPrecio, m, CambioLargo, a);
    QString mensaje;
    if (!Conversion(V, Normaliza(udPrecio.trimmed(), a), Normaliza(udLinea.trimmed(), a), m, a, mensaje)) {
        // A stale quantity in the price unit would be sold; the line waits for its measures.
        g.setTextMatrix(r, C::CantidadEquiv, QString());
        // The error is recorded even while a stored detail is being loaded; only the message box
        // is held back then.
        mHayError = true;
        if (!mCargandoDetalle)
            msgBox(mensaje, platform::ui::mb::OkOnly + platform::ui::mb::Critical,
                     QStringLiteral("Aviso al operador"));
        return false;
    }
    V = ReglaPiezaC(V, udLinea, m, a);
    g.setTextMatrix(r, C::CantidadEquiv, platform::number::cellText(V));
    return true;
}

} // namespace ventas
