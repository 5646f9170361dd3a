#pragma once
// The GRABAR command on the demo shop without a window: a cash ticket typed
// through the field rules, a scripted totals and payment screen that accepts
// with the amount the test chooses, and the real save behind it.

#include "grabacion_ticket_fixture.h"
#include "totals/pantalla_guionada.h"

#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

#include <memory>

namespace despuestest {

using platform::Currency;

// The window's steps as a test sees them: counted, and scripted where the
// window would ask the cashier.
class PasosPrueba : public ventas::ComprobanteVenta::PasosGrabar {
public:
    void ActualizarDatos(ventas::ComprobanteVenta& cv) override
    {
        ++grabaciones;
        ventas::GrabacionVenta g(cv);
        g.AntesDeEjecutar = [this, &g](int intento) {
            if (antesDeEjecutar)
                antesDeEjecutar(g, intento);
        };
        if (prepara)
            prepara(g);
        g.ActualizarDatos();
        fallaFiscal = g.FallaFiscal;
    }
    void PonListo(bool l) override { listo = l; }
    // The reset as the window makes it: the grids laid out empty again.
    void Inicializa(ventas::ComprobanteVenta& cv) override
    {
        cv.Inicializa();
        for (platform::FlexGridModel* g : {&cv.MSFlexGrid1, &cv.MSFlexGrid2, &cv.MSFlexGrid3}) {
            g->setRows(1);
            g->setRows(2);
        }
    }
    void Reinicia() override { ++reinicios; }
    // The delivery form: what it was offered is kept; `reparto` plays the
    // cashier's changes when set.
    bool DatosReparto(QString& fecha, QString& lugar1, QString& lugar2, QString& chofer) override
    {
        ++formulariosReparto;
        ofrecido = {fecha, lugar1, lugar2, chofer};
        if (reparto)
            reparto(fecha, lugar1, lugar2, chofer);
        return aceptaReparto;
    }
    Currency ImporteMaximoTique(ventas::ComprobanteVenta&, const QString&) override { return maximo; }
    void PreparaTotales(clsTotales& t) override { t.CreaFrmMvVTotales = fabrica; }

    std::function<void(ventas::GrabacionVenta&)> prepara;
    std::function<void(ventas::GrabacionVenta&, int)> antesDeEjecutar;
    FabricaFrmMvVentasTotales fabrica;
    int grabaciones = 0;
    int reinicios = 0;
    bool listo = true;
    bool aceptaReparto = true;
    std::function<void(QString&, QString&, QString&, QString&)> reparto;
    QStringList ofrecido;
    int formulariosReparto = 0;
    Currency maximo;
    bool fallaFiscal = false;
};

// The total the totals screen would show: the figures the engine handed it.
inline Currency totalDePantalla(FrmMvVentasTotales& p)
{
    return p.pNetoGravado.interno() + p.pNetoNoGravado.interno() + p.pImporteIVA.interno() + p.pImporteIVA2.interno()
           + p.pImporteIVA3.interno() + p.pImporteIVARec.interno() + p.pPercepcionIVA.interno()
           + p.pPercepcionIBrutos.interno() + p.pImpuestoInterno.interno() + p.pimpuestoITC.interno();
}

class GrabarDemo : public grabaciontest::TicketDemo {
protected:
    GrabarDemo()
    {
        registro = std::make_shared<totalestest::Registro>();
        pasos.fabrica = [this] {
            totalestest::PantallaGuionada::Guion g;
            g.alMostrar = [this](totalestest::PantallaGuionada& p) { acepta(p); };
            return std::make_unique<totalestest::PantallaGuionada>(registro, g);
        };
        cv.CmbTC << ventastest::entradaTC("Ticket", "TK");
    }

    // The scripted screen: accepted (or left) with the amount collected in
    // cash = the total + `diferencia`.
    void acepta(totalestest::PantallaGuionada& p)
    {
        ++pantallasMostradas;
        const Currency total = totalDePantalla(p).roundHalfEven(2);
        p.pTotal = total;
        if (!aceptar) {
            p.pAcepto = false;
            return;
        }
        const Currency cobrado = total + diferencia;
        p.setTexto(FrmMvVentasTotales::Caja::TxtTot_Debitos, total.toString());
        p.setTexto(FrmMvVentasTotales::Caja::TxtTot_Cobrado, cobrado.toString());
        p.setTexto(FrmMvVentasTotales::Caja::TxtTot_Creditos, QStringLiteral("0"));
        p.pCargoMediosDePago = true;
        platform::FlexGridModel& pagos = p.MSFlexGrid2;
        pagos.setCols(18);
        pagos.setRows(3);
        pagos.setTextMatrix(1, 0, QStringLiteral("EF"));
        pagos.setTextMatrix(1, 7, cobrado.toString());
        p.pAcepto = true;
    }

    // A ticket of one article for the counter's consumer, ready for GRABAR.
    void cargaTicket(const QStringList& articulos = {QStringLiteral("101")})
    {
        // The header as a new ticket gets it: the date, the number the books
        // give the type's point of sale, the customer.
        cv.CmbTCListIndex = cv.ObtieneIndexTC(QStringLiteral("TK"));
        cv.FNTC();
        cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("B"));
        ASSERT_TRUE(valida("FECHA", QStringLiteral("21/12/2026"))) << vistos();
        cv.AsignarNumeroComprobante(false);
        ASSERT_TRUE(valida("CUENTA", grabaciontest::kConsumidor)) << vistos();
        ASSERT_NO_FATAL_FAILURE(cargaLineas(articulos));
        services.scripted->clearShown();
    }

    void grabar() { cv.GRABAR(pasos); }

    // The flags every way out of GRABAR leaves down.
    void salidaLimpia()
    {
        EXPECT_FALSE(cv.mGrabando);
        EXPECT_FALSE(cv.mValidacionMasiva);
        EXPECT_TRUE(pasos.listo);
        EXPECT_FALSE(cv.mTotales) << "the totals screen stays loaded";
        EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    }

    // The messages shown, by text.
    QStringList mensajes() const
    {
        QStringList r;
        for (const auto& s : services.scripted->shown())
            if (s.kind == QLatin1String("msgBox"))
                r << s.text;
        return r;
    }

    // A message box the test expects, answered with `respuesta`.
    void espera(const QString& parte, int respuesta = platform::ui::mr::OK)
    {
        services.scripted->expectMsgBox(testsupport::TextMatcher::containing(parte), respuesta);
    }

    int tickets() { return cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'TK'")); }

    PasosPrueba pasos;
    std::shared_ptr<totalestest::Registro> registro;
    bool aceptar = true;
    Currency diferencia;
    int pantallasMostradas = 0;
};

} // namespace despuestest
