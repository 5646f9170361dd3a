// The lookup command: the lookup that fits the box the cashier is in, the
// chosen code written back into the box and handed to the box's own Enter
// handling, so that it is validated exactly as a typed one.

#include "sales/forms/frm_mv_ventas.h"

#include "common/columnas_grillas.h"
#include "platform/corvprint2/utiles.h"
#include "platform/grid/widgets/flex_grid_view.h"
#include "platform/ui/control_info.h"
#include "platform/ui/keys.h"
#include "sales/consultar.h"
#include "sales/venta/edicion_venta.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/consultas_comprobantes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScopeGuard>

using ventas::Grilla;
using ventas::TipoConsulta;

namespace {

namespace vbkey = platform::ui::vbkey;

} // namespace

void FrmMvVentas::Consultar()
{
    auto& s = Session::actual();
    QLineEdit* caja = mEditorActivo;
    if (!caja)
        return;
    // A lookup over an open cell answers into it: its window takes the focus
    // without leaving the cell.
    ++mCeldaPropia;
    const auto fin = qScopeGuard([this] { --mCeldaPropia; });
    Grilla g = Grilla::Articulos;
    const bool esEditor = ventas::EdicionGrilla::grillaDeEditor(caja->objectName(), g);
    const int indice = caja->property("Index").isValid() ? caja->property("Index").toInt() : -1;
    const bool esCaja = indice >= 0 && indice < int(txtfields.size()) && txtfields[std::size_t(indice)] == caja;
    const bool esAux = caja == TxtAux1Caja;

    // 1. The table of the box: F11 names the special-article table for one search.
    ventas::ContextoConsulta ctx;
    if (!mTablaConsulta.isEmpty())
        ctx.tag = mTablaConsulta;
    else if (esEditor)
        ctx.tag = edicion.editor(g).Tag;
    else if (esAux)
        // The sale gave the code box the article column's table when it was entered.
        ctx.tag = cpte.TxtAux1.Tag;
    else if (caja->property("Tag").isValid())
        ctx.tag = caja->property("Tag").toString();
    else
        ctx.tag = platform::ui::controlInfo(caja).Tag;
    QLineEdit* cuenta = this->caja(QStringLiteral("CUENTA"));
    ctx.cuenta = cuenta ? cuenta->text() : QString();
    ctx.tablaMotivos = cpte.mTablaMotivos;
    ctx.vistaCuentas = cpte.mTablaCuentas;
    ctx.tipoListaPrecios = cpte.mCircuito;
    ctx.detalleNoModificable = cpte.mDetalleBloqueado;
    if (MSFlexGrid2.Row() >= MSFlexGrid2.FixedRows() && MSFlexGrid2.Row() < MSFlexGrid2.Rows())
        ctx.codigoLinea = MSFlexGrid2.TextMatrix(MSFlexGrid2.Row(), ColArticulos::Codigo).trimmed();
    const ventas::PedidoConsulta p = ventas::PedidoPorTag(Session::actual(), ctx);
    const auto& cfg = s.configuracion();

    // 2. The lookup.
    QString texto = caja->text();
    QString respuesta;
    switch (p.tipo) {
    case TipoConsulta::Ninguna: return;
    case TipoConsulta::Fecha: {
        QString fecha = texto;
        s.gObjUtil().ElegirFecha(fecha);
        if (fecha != texto)
            respuesta = fecha;
        break;
    }
    case TipoConsulta::ComprobanteAplicado:
    case TipoConsulta::Presupuesto: {
        const bool aplicado = p.tipo == TipoConsulta::ComprobanteAplicado;
        auto dialogo = DialogoComprobantes ? DialogoComprobantes() : nullptr;
        if (!dialogo)
            return;
        QString clave, complemento, proveedor;
        cpte.mCmnCptes().ConsultaComprobante(*dialogo, aplicado ? QStringLiteral("FC") : QStringLiteral("PR"), clave,
                                             aplicado ? std::optional<QString>(p.Where) : std::nullopt, complemento,
                                             proveedor);
        if (clave.trimmed().isEmpty())
            return;
        if (aplicado)
            ventas::EdicionVenta(*venta).eligeComprobanteAplicado(clave);
        else
            ventas::EdicionVenta(*venta).eligePresupuesto(clave);
        if (aplicado) {
            if (esCaja) {
                int k = vbkey::Return;
                TxtFields_KeyDown(indice, k, 0);
            }
        } else if (QLineEdit* letra = this->caja(QStringLiteral("PR_LETRA"))) {
            CampoValida(letra);
        }
        return;
    }
    case TipoConsulta::Cliente:
        // Only the account prefix the reset left counts as nothing typed; a
        // code the cashier typed ("1105") stays the search text.
        texto = ventas::TextoBusquedaCliente(texto, cfg.gTituloClientes);
        respuesta = ventas::EjecutaPedido(s, p, texto, cfg.gUsaConsultaLike);
        break;
    case TipoConsulta::Articulo: {
        const bool stock = ChkStockDeposito && ChkStockDeposito->isChecked();
        if (!cfg.gMostrarStockEnConsultas && ChkStockDeposito)
            ChkStockDeposito->setChecked(false);
        ventas::BusquedaArticulo b = ventas::BuscaArticulo(cpte, p, texto, stock && cfg.gMostrarStockEnConsultas,
                                                           mConsultaPorCodigo, cfg.gMostrarStockEnConsultas);
        caja->setText(texto);
        if (esEditor)
            ventas::EdicionVenta(*venta).tecleaCelda(g, texto);
        if (b.modo == ventas::ModoArticulo::Multiple) {
            // The sale enters each article picked as if typed; a refusal was
            // already shown to the cashier.
            ventas::EdicionVenta(*venta).agregaArticulosElegidos(b.codigos, b.cantidades);
            MuestraEditor(Grilla::Articulos);
            if (!edicion.editor(Grilla::Articulos).Visible && vistaGrilla2 && vistaGrilla2->isEnabled())
                vistaGrilla2->setFocus();
            caja->clear();
            if (esEditor)
                ventas::EdicionVenta(*venta).tecleaCelda(g, QString());
            return;
        }
        respuesta = b.respuesta;
        if (respuesta.trimmed().isEmpty())
            return;
        break;
    }
    case TipoConsulta::Imputacion: {
        QStringList valores;
        respuesta = ventas::EjecutaPedido(s, p, texto, cfg.gUsaConsultaLike, &valores);
        ventas::EdicionVenta(*venta).eligeImputacion(respuesta);
        break;
    }
    case TipoConsulta::Reparto: {
        respuesta = ventas::EjecutaPedido(s, p, texto, cfg.gUsaConsultaLike);
        if (txtReparto && !respuesta.isEmpty()) {
            txtReparto->setText(respuesta);
            int k = vbkey::Return;
            txtReparto_KeyDown(k, 0);
        }
        return;
    }
    case TipoConsulta::CuentaImputable: {
        QStringList valores;
        respuesta = ventas::EjecutaPedido(s, p, texto, cfg.gUsaConsultaLike, &valores);
        if (respuesta.trimmed().isEmpty())
            return;
        respuesta = ventas::EmpaquetaCuenta(respuesta, valores.isEmpty() ? QString() : valores.first());
        break;
    }
    case TipoConsulta::Busqueda:
    case TipoConsulta::Tabla: respuesta = ventas::EjecutaPedido(s, p, texto, cfg.gUsaConsultaLike); break;
    }

    // 3. Write-back and the box's own Enter handling.
    if (respuesta.isEmpty())
        return;
    const QString valor = p.tipo == TipoConsulta::Fecha || p.tipo == TipoConsulta::CuentaImputable
                              ? respuesta
                              : respuesta.trimmed();
    if (esCaja) {
        caja->setText(valor);
        if (!respuesta.trimmed().isEmpty()) {
            int k = vbkey::Return;
            TxtFields_KeyDown(indice, k, 0);
        }
    } else if (esEditor) {
        ventas::EdicionVenta(*venta).eligeParaCelda(g, valor);
        MuestraEditor(g);
        QLineEdit* w = editorDe(g);
        w->setText(valor);
        w->setFocus();
        int k = vbkey::Return;
        switch (g) {
        case Grilla::Tareas: TxtEdit_KeyDown(k, 0); break;
        case Grilla::Articulos: TxtEdit2_KeyDown(k, 0); break;
        case Grilla::Otros: txtEdit3_KeyDown(k, 0); break;
        }
    } else if (esAux) {
        if (!respuesta.trimmed().isEmpty()) {
            ventas::EdicionVenta(*venta).eligeCodigoRapido(respuesta);
            // The chosen article goes in as a code typed there and Enter does:
            // its line, and the focus back in the code box for the next one.
            TxtAux_KeyPress(1, 13);
        }
    } else {
        caja->setText(valor);
    }
}
