// A card payment through the payment tab's entry, as the cashier makes it: a
// card swiped into the code box after a cash payment, its issuer learned on
// the first sale and found on the second, three instalments with their
// surcharge, the card data, and the acceptance handing the surcharge to the
// sales screen. Only the masked number is left in the payment row.
#include "pagos_fixture.h"

#include "payment/cuotas.h"
#include "payment/datos_tarjeta.h"
#include "payment/rt_tarjetas.h"

namespace pagostest {
namespace {

class PagoConTarjeta : public PagosFixture {
protected:
    PagoConTarjeta()
    {
        ejecuta(QStringLiteral("UPDATE MA_CUENTAS SET NoPideDatosTarjeta = 1 WHERE CODIGO = '1110002'"));
        for (const auto& [cuotas, recargo] : {std::pair{1, 0}, {3, 10}, {6, 15}, {12, 25}})
            ejecuta(QStringLiteral("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, Recargo) VALUES ('1110002', %1, %2)")
                        .arg(cuotas)
                        .arg(recargo));
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        Rt_Tarjetas::InstalaVentanaTarjeta(*sesion, [this] { return std::make_unique<Eleccion>(*this); });
        ModMediosDePago::InstalaVentanaCuotas(*sesion, [this] { return std::make_unique<Cuotas>(*this); });
        ModMediosDePago::InstalaVentanaDatosTarjeta(*sesion, [this] { return std::make_unique<Datos>(*this); });
        ModMediosDePago::InstalaRecargoTarjeta(*sesion, [this](Currency& i) { recargos << i; });
    }

    // The cashier picks the credit card in the card choice.
    struct Eleccion : Rt_Tarjetas::VentanaTarjeta {
        explicit Eleccion(PagoConTarjeta& t) : t(t) {}
        void Muestra(Rt_Tarjetas::EleccionTarjeta& e) override
        {
            ++t.elecciones;
            t.textoEleccion = e.codtarjeta;
            e.TxtAux1 = QStringLiteral("2");
            ASSERT_TRUE(e.ValidaCodigo());
            e.Aceptar();
        }
        PagoConTarjeta& t;
    };
    // Types 3 instalments and accepts.
    struct Cuotas : ModMediosDePago::VentanaCuotas {
        explicit Cuotas(PagoConTarjeta& t) : t(t) {}
        void Muestra(ModMediosDePago::EdicionCuotas& e) override
        {
            t.totalCuotas = e.TOTAL;
            e.CUOTAS = QStringLiteral("3");
            e.CampoValida(QStringLiteral("CUOTAS"));
            t.recargoMostrado = e.RECARGO;
            EXPECT_TRUE(e.Aceptar());
        }
        PagoConTarjeta& t;
    };
    // Types the card number, the coupon and the authorisation.
    struct Datos : ModMediosDePago::VentanaDatosTarjeta {
        explicit Datos(PagoConTarjeta& t) : t(t) {}
        void Muestra(ModMediosDePago::DatosTarjeta& d) override
        {
            d.SOCIO = QStringLiteral("4509950123456789");
            d.SocioEnter();
            d.CUPONNRO = QStringLiteral("778");
            d.AUTORIZACION = QStringLiteral("A55");
            EXPECT_EQ(d.Aceptar(), ModMediosDePago::DatosTarjeta::Aceptacion::Cierra);
        }
        PagoConTarjeta& t;
    };

    // The reader types the track and its Enter; the quiet tick commits it.
    void pasaTarjeta(const QString& pista)
    {
        e->TxtAux1.Text = pista;
        int k = 0;
        pagos::TxtAux1_KeyDown(*e, ep, k, 0);
        int enter = 13;
        pagos::TxtAux1_KeyPress(*e, ep, enter);
        ASSERT_TRUE(ep.Timer1Enabled);
        pagos::Timer1_Timer(*e, ep);
        pagos::Timer1_Timer(*e, ep);
    }

    int elecciones = 0;
    QString textoEleccion, totalCuotas, recargoMostrado;
    QList<Currency> recargos;
};

TEST_F(PagoConTarjeta, CashThenASwipedCardInThreeInstalmentsLearnsTheIssuerAndHandsOnTheSurcharge)
{
    const QString pista = QStringLiteral("%B4509950123456789&PEREZ/JUAN&25121010000000000");
    for (int venta = 1; venta <= 2; ++venta) {
        SCOPED_TRACE(venta);
        vacia();
        recargos.clear();
        debitos(QStringLiteral("1242"));
        codigo(QStringLiteral("1"));
        monto(QStringLiteral("1000"));
        ASSERT_EQ(importe(celda(1, colp::Importe)), Currency::fromInt(1000));

        pasaTarjeta(pista);
        EXPECT_EQ(elecciones, 1);
        EXPECT_EQ(textoEleccion, QStringLiteral("450995******6789"));
        EXPECT_EQ(totalCuotas, QStringLiteral("242"));
        EXPECT_EQ(recargoMostrado, QStringLiteral("24,2"));
        const int f = 2;
        EXPECT_EQ(celda(f, colp::Cpte).trimmed(), QStringLiteral("2"));
        EXPECT_EQ(importe(celda(f, colp::Importe)), importe(QStringLiteral("266,2")));
        EXPECT_EQ(celda(f, colp::SocioNro), QStringLiteral("450995******6789"));
        EXPECT_EQ(celda(f, colp::CuponNro), QStringLiteral("778"));
        EXPECT_EQ(celda(f, colp::Cuotas), QStringLiteral("3"));
        EXPECT_EQ(celda(f, colp::Autorizacion), QStringLiteral("A55"));
        EXPECT_EQ(celda(f, colp::Observaciones), QStringLiteral("@24,2"));
        // Nothing of the track is left on the screen or in the grid.
        EXPECT_FALSE(e->TxtAux1.Text.contains(QStringLiteral("4509950123456789")));
        for (int c = 0; c < grilla().Cols(); ++c)
            EXPECT_FALSE(celda(f, c).contains(QStringLiteral("0123456789"))) << c;

        tecla(113);
        EXPECT_EQ(ocultaciones, venta);
        ASSERT_EQ(recargos.size(), 1);
        EXPECT_EQ(recargos.at(0), importe(QStringLiteral("24,2")));
    }
    EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, EMISOR FROM TA_TARJETAS")),
              QStringList{QStringLiteral("1110002|4509950")});
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
} // namespace pagostest
