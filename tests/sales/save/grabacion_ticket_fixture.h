#pragma once
// A ticket of the demo shop paid in cash (the sale and its receipt are saved
// together), and the save run with another terminal acting right before each
// run of the batch.

#include "grabacion_fixture.h"

namespace grabaciontest {

inline const QString kConsumidor = QStringLiteral("1103000");   // the counter's final consumer

class TicketDemo : public GrabacionDemo {
protected:
    // A ticket paid in cash: the sale and its receipt are saved together.
    void cargaTicketPagado()
    {
        cv.CmbTC << ventastest::entradaTC("Ticket", "TK");
        ASSERT_NO_FATAL_FAILURE(cargaEncabezado(QStringLiteral("TK"), kConsumidor, QStringLiteral("B")));
        ASSERT_NO_FATAL_FAILURE(cargaLineas({QStringLiteral("101")}));
        cv.MuestraTotalComprobante();
        clsTotales& t = cv.totales();
        const platform::Currency total = t.mTotal;
        ASSERT_GT(total, platform::Currency::fromInt(0));
        t.mNetoGravado = platform::Currency::fromDouble(total.toDouble() / 1.21).roundHalfEven(2);
        t.mImporteIVA = total - t.mNetoGravado;
        t.mAlicIVA = QStringLiteral("21");
        t.mTienePagos = true;
        t.mTotalCobrado = total;
        t.mTotalDebitos = total;
        if (!t.FrmMvVTotales)
            t.FrmMvVTotales = std::make_unique<FrmMvVentasTotales>();
        platform::FlexGridModel& pagos = t.FrmMvVTotales->MSFlexGrid2;
        pagos.setCols(18);
        pagos.setRows(3);
        pagos.setTextMatrix(1, 0, QStringLiteral("EF"));
        pagos.setTextMatrix(1, 7, total.toString());
        services.scripted->clearShown();
    }

    // The save; `otraTerminal` plays another terminal right before each run.
    void grabaCon(const std::function<void(ventas::GrabacionVenta&, int)>& otraTerminal)
    {
        cv.mHayError = false;
        ventas::GrabacionVenta g(cv);
        g.AntesDeEjecutar = [&](int intento) {
            ++intentos;
            otraTerminal(g, intento);
        };
        g.ActualizarDatos();
    }

    // Adds a statement to the joined batch, before its end.
    static void agregaAlLote(ventas::GrabacionVenta& g, const QString& sentencia)
    {
        const qsizetype fin = g.TextoLote.lastIndexOf(QLatin1Char('\r'));
        g.TextoLote.insert(fin, QStringLiteral("\r") + sentencia + QStringLiteral("\r"));
    }

    QString ticket() const { return QStringLiteral(" WHERE TC = 'TK' AND IDCOMPROBANTE = '") + clave() + QStringLiteral("'"); }

    int intentos = 0;
};

} // namespace grabaciontest
