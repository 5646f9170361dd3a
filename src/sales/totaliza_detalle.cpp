// Re-totalling of the three detail grids. The lines are handed to the field
// validator again as if the cashier had typed their codes, so a change of
// customer, list or surcharge reaches every line through the same rules that
// filled it. None of these routines traps errors: a failure belongs to the
// validation that called them.

#include "sales/totaliza_detalle.h"

#include "accounting/letra_comprobante.h"
#include "common/columnas_grillas.h"
#include "common/fecha_servidor.h"
#include "platform/basic/dates.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "sales/datos_validos.h"
#include "sales/linea_articulo.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "totals/celdas.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <optional>
#include <vector>

namespace ventas {

namespace {

} // namespace

void EscribePrecioLinea(ComprobanteVenta& cpte, clsTotales& totales, int fila, const PrecioLineaLista& precio,
                        QString& letra)
{
    auto& g = cpte.MSFlexGrid2;
    g.setTextMatrix(fila, ColArticulos::PrecioConIva, totales::texto(precio.precioConIva));
    g.setTextMatrix(fila, ColArticulos::ListaConIva, precio.listaConIva ? QStringLiteral("-1") : QStringLiteral("0"));
    const platform::Currency sinIva =
        ImporteSinIvaDeLinea(cpte, totales, precio.precioConIva, letra, false, false, 0);
    g.setTextMatrix(fila, ColArticulos::PrecioSinIva, totales::texto(sinIva));
    g.setTextMatrix(fila, ColArticulos::PrecioOld, totales::texto(sinIva));
    g.setTextMatrix(fila, ColArticulos::Coeficiente, QStringLiteral("1"));
    g.setTextMatrix(fila, ColArticulos::TipoCoeficiente, QStringLiteral("*"));
    g.setTextMatrix(fila, ColArticulos::UnidadGuardada, g.TextMatrix(fila, ColArticulos::UnidadBase));

    // A "B" invoice shows prices with VAT; the line carries its own rate
    // (a reduced-rate article is not charged the general 21 %).
    const bool conIva = letra == QLatin1String("B") && totales::doble(g, fila, ColArticulos::EsExento) == 0
                        && !cpte.pantalla.ChkInsumosExentos
                        && g.TextMatrix(fila, ColArticulos::ListaConIva) != QLatin1String("-1");
    if (conIva) {
        // A line not yet given a rate takes the general one, as the line filling does.
        const QString alicuota = g.TextMatrix(fila, ColArticulos::TasaIva).trimmed();
        const double tasa = totales::doble(alicuota.isEmpty() ? cpte.mTasaIVAGeneral : alicuota);
        g.setTextMatrix(fila, ColArticulos::Importe, totales::texto(totales.ImporteConIva(precio.precio, tasa)));
    }
    else
        g.setTextMatrix(fila, ColArticulos::Importe, totales::texto(precio.precio));
}

clsTotales& ComprobanteVenta::totales()
{
    if (!mTotales)
        mTotales = std::make_shared<clsTotales>(sesion());
    return *mTotales;
}

void ComprobanteVenta::MuestraTotalComprobante()
{
    clsTotales& t = totales();
    const platform::Currency total =
        t.ObtieneImporte(&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3, texto(QStringLiteral("CONDICIONIVA")),
                         texto(QStringLiteral("LETRA")), texto(QStringLiteral("RETIBR_IdRetencion")),
                         texto(QStringLiteral("RETIVA_IdRetencion")), pantalla.ChkServiciosExentos,
                         pantalla.ChkInsumosExentos, pantalla.ChkOtrosExentos);
    t.MuestraImporte(totales::texto(total), &barraEstado(), &pantalla.LblTotal);
    totalCambiado();
    if (PasadaDeReprecio* p = PasadaDeReprecio::QueDifiere(*this))
        p->TotalAlDia();
}

void ComprobanteVenta::TotalizarDetalleArticulos(bool Calcular, std::int16_t& ClasePrecio, const QString& /*IdLista*/)
{
    Session& s = sesion();
    const CorvPrint2::Utiles& u = utiles();
    const bool maderera = s.configuracion().gMaderera;
    const QString condCliente = texto(QStringLiteral("CONDICIONIVA")).trimmed();
    const int filas = MSFlexGrid2.Rows();
    // A voucher without a date is priced at the server's day: asked once for the pass,
    // not once a line (the price step would ask for it for every line).
    QString fechaPasada;
    // Repricing every line: the running total and the log entry once, at the end.
    // Re-checking every line: each line still shows and logs as it goes, but the
    // articles, list rows and settings the lines read are read once for all.
    PasadaDeReprecio pasada(*this, Calcular);

    for (int i = 1; i < filas; ++i) {
        MSFlexGrid2.setRow(i);
        MSFlexGrid2.setCol(ColArticulos::Codigo);
        txtEdit2.Text = MSFlexGrid2.TextMatrix(i, ColArticulos::Codigo).trimmed();
        aplicaPropiedades(txtEdit2, ColArticulos::Codigo);

        // The row before its repricing, kept while a pass runs (see RechazoTrasReprecio).
        std::vector<QString> filaAntes;
        if (Calcular && !txtEdit2.Text.isEmpty()) {
            const auto& celdas = MSFlexGrid2.RowCells(i);
            filaAntes.reserve(celdas.size());
            for (const auto& celda : celdas)
                filaAntes.push_back(celda.text);
            ClasePrecio = std::int16_t(u.ValorLargo(texto(QStringLiteral("CLASEPR"))));
            QString lista = MSFlexGrid2.TextMatrix(i, ColArticulos::Lista).trimmed();
            if (lista.isEmpty())
                lista = texto(QStringLiteral("IDLISTA"));
            lista = u.FormatoCodigo(lista, 4);
            QString letra = LetraDeLinea(mCondivaEmpresa, condCliente);
            clsTotales& t = totales();

            if (!maderera) {
                PrecioLineaLista precio;
                const QString fechaCpte = texto(QStringLiteral("Fecha"));
                QString fecha = fechaCpte;
                if (platform::vb::Trim(fecha).isEmpty()) {
                    if (fechaPasada.isEmpty()) {
                        PasadaDeReprecio* p = PasadaDeReprecio::EnCurso(*this);
                        if (p && p->FechaDelDia().isEmpty())
                            p->FechaDelDia() = platform::dates::sessionDateText(ModGlobal::FechaServidor(sesion()).date());
                        fechaPasada = p ? p->FechaDelDia()
                                        : platform::dates::sessionDateText(ModGlobal::FechaServidor(sesion()).date());
                    }
                    fecha = fechaPasada;
                }
                QString codArtPro;
                platform::Currency precioLista;
                precio.precio = PrecioListaDeLinea(*this, t, lista, ClasePrecio, txtEdit2.Text, precio.listaConIva,
                                                   precio.precioConIva, mCircuito,
                                                   totales::doble(MSFlexGrid2, i, ColArticulos::TasaIva), fechaCpte,
                                                   fecha, u.ValorMoneda(texto(QStringLiteral("PorcRecargo"))).toDouble(),
                                                   mMonedaCpte, codArtPro, precioLista, 0, nullptr);
                EscribePrecioLinea(*this, t, i, precio, letra);
            }
            t.TotalizaLineaArticulos(MSFlexGrid2, i, letra, txtEdit2.Text.trimmed(), false, false,
                                     pantalla.ChkInsumosExentos, true);
            CalculaLineaArticulo(false);
            CalculaMedidasMaderera(false);
        }

        mValidacionMasiva = true;
        try {
            CampoValida(txtEdit2);
        } catch (...) {
            mValidacionMasiva = false;
            throw;
        }
        mValidacionMasiva = false;
        if (mHayError) {
            if (!filaAntes.empty())
                if (PasadaDeReprecio* p = PasadaDeReprecio::QueDifiere(*this))
                    p->RechazoTrasReprecio(i, filaAntes);
            break;
        }
        txtEdit2.Text.clear();
    }
    txtEdit2.Visible = false;
    MuestraTotalComprobante();
    pasada.Cierra();
}

void ComprobanteVenta::TotalizarDetalleTareas()
{
    mValidacionMasiva = true;
    const int filas = MSFlexGrid1.Rows();
    try {
        for (int i = 1; i < filas; ++i) {
            MSFlexGrid1.setRow(i);
            MSFlexGrid1.setCol(0);
            aplicaPropiedades(TxtEdit, 0);
            TxtEdit.Text = MSFlexGrid1.TextMatrix(i, 0).trimmed();
            CampoValida(TxtEdit);
            TxtEdit.Text.clear();
        }
    } catch (...) {
        mValidacionMasiva = false;
        throw;
    }
    mValidacionMasiva = false;
    TxtEdit.Visible = false;
    MuestraTotalComprobante();
}

void ComprobanteVenta::TotalizarDetalleOtrosConceptos(const QString& CondivaEmpresa, const QString& CondivaCliente)
{
    clsTotales& t = totales();
    for (int i = 1; i < MSFlexGrid3.Rows() && !pantalla.ChkOtrosExentos; ++i) {
        const platform::Currency importe = totales::moneda(MSFlexGrid3, i, 1);
        const QString letra = ast::ObtieneLetraComprobante(CondivaEmpresa, CondivaCliente);
        MSFlexGrid3.setTextMatrix(i, 2, totales::texto(t.ImporteConIvaSegunLetra(importe, letra, false, false, 0)));
    }
    MuestraTotalComprobante();
}

} // namespace ventas
