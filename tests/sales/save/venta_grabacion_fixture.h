#pragma once
// A cash invoice of the demo shop sold through the sale's commands and saved
// by them, with another terminal free to act on the database file right
// before each run of the save's batch.

#include "support/test_database.h"
#include "sales/venta/venta_fixture.h"
#include "sales/venta/reglas_de_la_venta.h"

#include "payment/pantalla_cobro.h"
#include "platform/db/sqlite_functions.h"

#include <QDir>
#include <sqlite3.h>

namespace ventatest {

class GrabacionPorLaVenta : public VentaPorLaPuerta {
protected:
    // A cash invoice of `articulo` for the counter's consumer, paid in cash;
    // the messages seen so far forgotten.
    void vendeFacturaPagada(const QString& articulo = QStringLiteral("101"))
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_TRUE(venta->agregaArticulo(articulo)) << vistos();
        ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total)));
        services.scripted->clearShown();
    }

    // The save; `otraTerminal` plays another terminal right before each run
    // of the batch, counted in `intentos`.
    ventas::Resultado grabaCon(const std::function<void(ventas::GrabacionVenta&, int)>& otraTerminal)
    {
        preparaGrabacion = [this, otraTerminal](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [](const QString&, const QString&) {};
            // The other terminal writes between the composition and the run: the
            // engine's save must let it, as an engine without the early lock does.
            g.TransaccionAlComponer = false;
            g.AntesDeEjecutar = [this, otraTerminal, &g](int intento) {
                ++intentos;
                otraTerminal(g, intento);
            };
        };
        return venta->graba();
    }

    // Adds a statement to the joined batch, before its end.
    static void agregaAlLote(ventas::GrabacionVenta& g, const QString& sentencia)
    {
        const qsizetype fin = g.TextoLote.lastIndexOf(QLatin1Char('\r'));
        g.TextoLote.insert(fin, QStringLiteral("\r") + sentencia + QStringLiteral("\r"));
    }

    // The key of the voucher under way.
    QString clave() const
    {
        const auto e = venta->encabezado();
        return e.sucursal + e.numero + e.letra;
    }
    static QString factura(const QString& clave)
    {
        return QStringLiteral(" WHERE TC = 'FC' AND IDCOMPROBANTE = '") + clave + QStringLiteral("'");
    }
    int cuenta(const QString& sql) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }

    // Runs SQL straight on the shop's file, past the dialect, as another terminal.
    void sqliteDirecto(const QString& sql)
    {
        const QString error = pdv::test::sqliteDirecto(QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite")), sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    std::unique_ptr<ventas::Venta> venta = abreVenta();
    int intentos = 0;
};

// The save command on a sale made through its commands: its saves counted,
// the batch open to another terminal right before each run, its busy flag,
// its printed reports and its receipt kept.
class GrabarPorLaVenta : public GrabacionPorLaVenta {
protected:
    GrabarPorLaVenta() { escucha(); }

    // The screen's steps of a save: the delivery form (what it was offered
    // is kept; `reparto` plays the cashier's changes when set) and the restart.
    class VistaListo : public ventas::VistaGrabacion {
    public:
        bool DatosReparto(QString& fecha, QString& lugar1, QString& lugar2, QString& chofer) override
        {
            ++formulariosReparto;
            ofrecido = {fecha, lugar1, lugar2, chofer};
            if (reparto)
                reparto(fecha, lugar1, lugar2, chofer);
            return aceptaReparto;
        }
        void Reinicia() override { ++reinicios; }
        bool aceptaReparto = true;
        std::function<void(QString&, QString&, QString&, QString&)> reparto;
        QStringList ofrecido;
        int formulariosReparto = 0;
        int reinicios = 0;
    };

    // The payment screen as a window shows it: counted, the sale's payments
    // typed on it, then accepted with F2, or left when `aceptaCobro` is false.
    void cobroEnPantalla()
    {
        pantallaCobro = [this](std::function<void(pagos::PantallaCobro&)> teclea) {
            return std::make_unique<pagos::PantallaCobro>(*sesion, [this, teclea](pagos::PantallaCobro& p) {
                ++pantallasDeCobro;
                teclea(p);
                if (aceptaCobro)
                    p.Acepta();
            });
        };
    }

    void escucha()
    {
        // The sale opened again, shown on the screen.
        pantalla = &vista;
        venta = abreVenta();
        preparaGrabacion = [this](ventas::GrabacionVenta& g) {
            ++grabaciones;
            g.ImprimeReporte = [this](const QString& tc, const QString& id) {
                impresos << tc.trimmed() + u' ' + id;
            };
            // A test playing another till between the composition and the run
            // plays an engine whose save lets it write meanwhile.
            g.TransaccionAlComponer = !antesDeEjecutar;
            g.AntesDeEjecutar = [this, &g](int intento) {
                if (antesDeEjecutar)
                    antesDeEjecutar(g, intento);
            };
        };
        alTerminarGrabacion = [this](ventas::GrabacionVenta& g) { idRecibo = g.IdRecibo; };
    }

    ventas::Resultado grabar() { return venta->graba(); }

    QStringList mensajes() const
    {
        QStringList r;
        for (const auto& m : services.scripted->shown())
            if (m.kind == QLatin1String("msgBox"))
                r << m.text;
        return r;
    }
    void espera(const QString& parte, int respuesta = platform::ui::mr::OK)
    {
        services.scripted->expectMsgBox(testsupport::TextMatcher::containing(parte), respuesta);
    }
    int facturas() { return cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'FC'")); }

    // The commands' busy flag as a toolbar shows it: ready until a save says otherwise.
    bool listo() const
    {
        const auto& l = ventatest::ReglasDeLaVenta(*venta).estadoPantalla.listo;
        return l.veces == 0 || l.valor;
    }

    // The flags every way out of the command leaves down.
    void salidaLimpia()
    {
        const ventas::ComprobanteVenta& cv = ventatest::ReglasDeLaVenta(*venta);
        EXPECT_FALSE(cv.mGrabando);
        EXPECT_FALSE(cv.mValidacionMasiva);
        EXPECT_TRUE(listo());
        EXPECT_FALSE(cv.mTotales) << "the totals screen stays loaded";
        EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    }

    std::function<void(ventas::GrabacionVenta&, int)> antesDeEjecutar;
    int grabaciones = 0;
    int pantallasDeCobro = 0;
    bool aceptaCobro = true;
    VistaListo vista;
    QStringList impresos;   // the reports each save printed: "TC IdComprobante"
    QString idRecibo;       // the receipt the last save stored
};

// A ticket sold on the workstation's fiscal printer and paid on the payment
// screen as a window shows it.
class TicketPorLaVenta : public GrabarPorLaVenta {
protected:
    TicketPorLaVenta()
    {
        impresorFiscal();
        reabre();
    }

    // The sale opened again, as the screen's load opens it, on the shop's
    // settings as they stand; the sale offers the ticket once it finds the printer.
    void reabre()
    {
        venta = abreVenta();
        escucha();
        cobroEnPantalla();
    }

    // A ticket of article 101 for the counter's consumer, paid in cash by the
    // total and `diferencia`.
    void vendeTicket(platform::Currency diferencia = platform::Currency())
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("TK"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
        ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
        ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total + diferencia)));
        services.scripted->clearShown();
    }

    int tickets() { return cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'TK'")); }
};

} // namespace ventatest
