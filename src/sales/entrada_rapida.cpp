// The quick-entry strip: code, quantity and price boxes above the article
// grid. The boxes validate nothing themselves; each hands itself to the field
// validator under the data field of its grid column, and the strip only
// decides which box comes next and when the line is committed.
#include "sales/entrada_rapida.h"

#include "common/grillas.h"
#include "platform/basic/error.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "sales/comprobante_venta.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"

#include <algorithm>
#include <exception>
#include <functional>

using platform::Currency;

namespace ventas {

namespace {
namespace C = columnas;
namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;

const QString kCaja1 = QStringLiteral("TxtAux1");
const QString kCaja2 = QStringLiteral("TxtAux2");
const QString kCaja3 = QStringLiteral("TxtAux3");

void propiedades(CampoVenta& caja, int columna)
{
    const PropiedadesEditor p = ClsCmnCptes::PropiedadesColumna(caja.Name, columna);
    caja.DataField = p.DataField;
    caja.Tag = p.Tag;
    caja.MaxLength = p.MaxLength;
}

void ultimaFila(platform::FlexGridModel& g, int columna)
{
    g.setRow(g.Rows() - 1);
    g.setCol(columna);
}

// A full barcode: 13 characters, or 14 with a minus in front (a return).
bool esCodigoCompleto(const QString& t)
{
    return t.size() == 13 || (t.size() == 14 && t.startsWith(QLatin1Char('-')));
}

// The validator judges the box as an interactive edit, never as a bulk load.
void valida(ComprobanteVenta& cv, CampoVenta& caja)
{
    cv.mCargandoDetalle = false;
    cv.CampoValida(caja);
    cv.mCargandoDetalle = false;
}

// An unexpected fault while a box handles Enter refuses the entry: the line is
// not committed on half-done work.
void protegido(ComprobanteVenta& cv, const std::function<void()>& pasos)
{
    QString mensaje;
    try {
        pasos();
        return;
    } catch (const platform::VbError& e) {
        mensaje = e.Description();
    } catch (const std::exception& e) {
        mensaje = QString::fromLocal8Bit(e.what());
    }
    cv.mHayError = true;
    cv.msgBox(QStringLiteral("No se pudo ingresar el articulo: ") + mensaje, mb::OkOnly + mb::Critical,
                             QStringLiteral("AVISO AL OPERADOR"));
    cv.pideFoco(kCaja1);
}

// A code refused or unknown stays in its box, all of it selected: the next
// scan or key replaces it.
void seleccionaCodigo(ComprobanteVenta& cv)
{
    cv.TxtAux1.SelStart = 0;
    cv.TxtAux1.SelLength = int(cv.TxtAux1.Text.size());
}

// Whether the row holds nothing yet: the fresh line at the end that a code
// typed in the box goes on.
bool filaVacia(const platform::FlexGridModel& g, int fila)
{
    for (int c = 0; c < g.Cols(); ++c)
        if (!g.TextMatrix(fila, c).isEmpty())
            return false;
    return true;
}

// A code the box refused leaves its line as it found it: the empty line at
// the end stays empty, with nothing of the refused code nor of the refusal's
// text written into it (the box keeps the code and the message box says why).
void dejaFilaSinCodigo(platform::FlexGridModel& g, int fila, bool estabaVacia)
{
    if (estabaVacia)
        ModGlobal::LimpiaFilaGrilla(g, fila, 0);
    else
        g.setTextMatrix(fila, C::Codigo, QString());
}

// Commit: a fresh empty row, kept in view, and the boxes ready for the next code.
void confirmaLinea(ComprobanteVenta& cv)
{
    cv.mPrecioPendiente = false;
    platform::FlexGridModel& g = cv.MSFlexGrid2;
    g.setRows(g.Rows() + 1);
    g.setRow(g.Rows() - 1);
    if (g.Height() < g.CellTop() + g.CellHeight())
        g.setTopRow(g.TopRow() + 1);
    cv.pideFoco(kCaja1);
    cv.TxtAux1.Text.clear();
    cv.TxtAux2.Text.clear();
    cv.RefrescaTotalCorriente();
}
} // namespace

bool EsCodigoEnCajaPrecio(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.size() >= 13 || t.contains(QLatin1Char('*'));
}

bool PareceCodigoLeido(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    if (t.size() != 12 && t.size() != 13)
        return false;
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void ComprobanteVenta::TxtAux1_GotFocus()
{
    habilitaConsulta(true);
    habilitaCancelar(true);
    marcaCajaAux(1, true);
    TxtAux1.SelStart = 0;
    TxtAux1.SelLength = int(TxtAux1.Text.trimmed().size());
    marcaCajaAux(2, false);
    marcaCajaAux(3, false);
    ultimaFila(MSFlexGrid2, C::Codigo);
    propiedades(TxtAux1, C::Codigo);
    mControlActivo = &TxtAux1;
}

void ComprobanteVenta::TxtAux1_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    // A line left waiting for its price stays as it is; the new code goes below it.
    mPrecioPendiente = false;
    protegido(*this, [&] {
        platform::FlexGridModel& g = MSFlexGrid2;
        ultimaFila(g, C::Codigo);
        if (!g.TextMatrix(g.Row(), C::Codigo).trimmed().isEmpty()) {
            g.setRows(g.Rows() + 1);
            ultimaFila(g, C::Codigo);
        }
        propiedades(TxtAux1, C::Codigo);
        mControlActivo = &TxtAux1;
        const bool codigoCompleto = esCodigoCompleto(TxtAux1.Text.trimmed());

        const bool estabaVacia = filaVacia(g, g.Row());
        valida(*this, TxtAux1);
        const int fila = g.Row();
        if (mHayError) {
            dejaFilaSinCodigo(g, fila, estabaVacia);
            seleccionaCodigo(*this);
            pideFoco(kCaja1);
            return;
        }
        pideFoco(kCaja2);
        pantalla.LBLDetalle = g.TextMatrix(fila, C::Descripcion);
        detalleCambiado();
        pantalla.LblDescAux = g.TextMatrix(fila, C::Descripcion);
        TxtAux3.Text = g.TextMatrix(fila, C::Importe);

        if (pantalla.LblDescAux.endsWith(QStringLiteral(" INEXISTENTE ***"), Qt::CaseInsensitive)) {
            msgBox(pantalla.LblDescAux, mb::OkOnly + mb::Critical, QStringLiteral("AVISO AL OPERADOR"));
            rechaza(pantalla.LblDescAux);
            seleccionaCodigo(*this);
            pideFoco(kCaja1);
            mHayError = true;
            return;
        }
        if (g.TextMatrix(fila, C::Pesable) == QLatin1String("-1") && !codigoCompleto) {
            mPrecioPendiente = true;
            pideFoco(kCaja3);
            return;
        }
        if (TxtAux2.Text.isEmpty() && !TxtAux1.Text.isEmpty()) {
            TxtAux2.Text = QStringLiteral("1");
        } else if (TxtAux2.Text.isEmpty() || TxtAux1.Text.isEmpty()) {
            return;
        }
        int enter = vbkey::Return;
        TxtAux2_KeyPress(enter);
    });
}

void ComprobanteVenta::TxtAux1_LostFocus() { marcaCajaAux(1, false); }

void ComprobanteVenta::TxtAux2_GotFocus()
{
    habilitaConsulta(false);
    marcaCajaAux(2, true);
    marcaCajaAux(1, false);
    marcaCajaAux(3, false);
    if (TxtAux1.Text.trimmed().isEmpty())
        pideFoco(kCaja1);
}

void ComprobanteVenta::TxtAux2_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    protegido(*this, [&] {
        if (TxtAux1.Text.isEmpty()) {
            pideFoco(kCaja1);
            return;
        }
        ultimaFila(MSFlexGrid2, C::Cantidad);
        propiedades(TxtAux2, C::Cantidad);
        mControlActivo = &TxtAux2;
        valida(*this, TxtAux2);
        if (mHayError) {
            if (!mHabilitaGridTPV)
                pideFoco(kCaja1);
            return;
        }
        if (utiles().ValorMoneda(TxtAux3.Text).isZero()) {
            msgBox(QStringLiteral("FALTA INFORMAR EL PRECIO DEL ARTICULO..."), mb::OkOnly + mb::Critical,
                                     QStringLiteral("AVISO AL OPERADOR!"));
            pideFoco(kCaja3);
            return;
        }
        confirmaLinea(*this);
    });
}

void ComprobanteVenta::TxtAux2_LostFocus()
{
    marcaCajaAux(2, false);
    RefrescaTotalCorriente();
}

void ComprobanteVenta::TxtAux3_GotFocus()
{
    habilitaConsulta(false);
    marcaCajaAux(3, true);
    TxtAux3.SelStart = 0;
    TxtAux3.SelLength = int(TxtAux3.Text.trimmed().size());
    marcaCajaAux(1, false);
    marcaCajaAux(2, false);
    if (TxtAux1.Text.trimmed().isEmpty())
        pideFoco(kCaja1);
}

void ComprobanteVenta::TxtAux3_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13)
        return;
    // A code scanned or typed where the price was asked: the waiting line
    // keeps the price it showed and the code goes in after it, as the next
    // line. Nothing the cashier entered is lost or doubled.
    if (mPrecioPendiente && EsCodigoEnCajaPrecio(TxtAux3.Text)) {
        ingresaTrasPendiente(TxtAux3.Text.trimmed());
        return;
    }
    protegido(*this, [&] {
        platform::FlexGridModel& g = MSFlexGrid2;
        ultimaFila(g, C::Importe);
        propiedades(TxtAux3, C::Importe);
        mControlActivo = &TxtAux3;
        // A barcode scanned into the price box is never taken for a price.
        const QString precio = TxtAux3.Text.trimmed();
        if (precio.size() < 13 && utiles().ValorMoneda(precio) > Currency())
            g.setTextMatrix(g.Row(), C::Importe, TxtAux3.Text);
        valida(*this, TxtAux3);
        if (mHayError)
            return;
        confirmaLinea(*this);
    });
}

void ComprobanteVenta::TxtAux3_LostFocus() { marcaCajaAux(3, false); }

void ComprobanteVenta::IngresaCodigoLeido(const QString& codigo)
{
    if (mPrecioPendiente) {
        ingresaTrasPendiente(codigo);
        return;
    }
    int enter = vbkey::Return;
    const int desde = std::clamp(TxtAux1.SelStart, 0, int(TxtAux1.Text.size()));
    const int largo = std::clamp(TxtAux1.SelLength, 0, int(TxtAux1.Text.size()) - desde);
    TxtAux1.Text.replace(desde, largo, codigo);
    TxtAux1.SelStart = desde + int(codigo.size());
    TxtAux1.SelLength = 0;
    TxtAux1_KeyPress(enter);
}

void ComprobanteVenta::ingresaTrasPendiente(const QString& codigo)
{
    // The waiting line is committed at the price it shows, as Enter there would.
    TxtAux3.Text = MSFlexGrid2.TextMatrix(MSFlexGrid2.Rows() - 1, C::Importe);
    int enter = vbkey::Return;
    TxtAux3_KeyPress(enter);
    if (mHayError) {
        // Refused: the code stays where the price was asked, for the cashier to see.
        TxtAux3.Text = codigo;
        return;
    }
    TxtAux1.Text = codigo;
    TxtAux1_KeyPress(enter);
}

bool ComprobanteVenta::HayArticulos() const
{
    for (int i = 1; i < MSFlexGrid2.Rows(); ++i)
        if (!MSFlexGrid2.TextMatrix(i, C::Codigo).trimmed().isEmpty())
            return true;
    return false;
}

} // namespace ventas
