// After the commit: the fiscal printer's answer. A failure voids the stored
// ticket and its receipt in one transaction; "AJUSTARIMPORTES" rewrites the
// entry to the printer's amounts and moves the receipt by the difference.

#include "despues_fixture.h"

#include "sales/save/grabacion_venta.h"

namespace despuestest {
namespace {

using Fin = ventas::ComprobanteVenta::FinGrabar;

class DespuesFiscal : public GrabarDemo {
protected:
    // The fiscal printer answers with `respuesta`; the printer's totals differ
    // from the stored ones by `ajuste`.
    void impresora(bool falla, const QString& respuesta = {}, Currency ajuste = {})
    {
        pasos.prepara = [=, this](ventas::GrabacionVenta& g) {
            g.Form.PEnControladorFiscal = true;
            g.ImprimeFiscal = [=, this](ventas::GrabacionVenta& gv, bool& hayError, QString& facturaAplicada, Currency&) {
                ++impresiones;
                hayError = falla;
                if (!respuesta.isEmpty())
                    facturaAplicada = respuesta;
                if (!ajuste.isZero()) {
                    clsTotales& t = gv.Form.totales();
                    t.mTotal += ajuste;
                    t.mImporteIVA += ajuste;
                }
                if (antesDelAjuste)
                    antesDelAjuste();
            };
        };
    }

    Currency suma(const QString& sql) { return Currency::fromDouble(valor(QStringLiteral("SELECT COALESCE(SUM(IMPORTE), 0) FROM ") + sql).toDouble()); }
    QString asiento(const char* tc, const QString& clave, const char* lado)
    {
        return QStringLiteral("MV_ASIENTOS WHERE TC = '") + QLatin1String(tc) + QStringLiteral("' AND SUCURSAL = '")
               + clave.left(4) + QStringLiteral("' AND NUMERO = '") + clave.mid(4, 8) + QStringLiteral("' AND LETRA = '")
               + clave.right(1) + QStringLiteral("' AND [DEBE-HABER] = '") + QLatin1String(lado) + QStringLiteral("'");
    }

    int impresiones = 0;
    std::function<void()> antesDelAjuste;
};

TEST_F(DespuesFiscal, UnaFallaFiscalAnulaElTicketYSuReciboEnUnaTransaccion)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    const QString id = clave();
    impresora(true);
    espera(QStringLiteral("El comprobante ha sido cancelado"));
    grabar();
    ASSERT_EQ(impresiones, 1);
    EXPECT_EQ(cv.mFinGrabar, Fin::ErrorGrabacion);
    EXPECT_TRUE(pasos.fallaFiscal);
    const QString donde = QStringLiteral(" WHERE TC = 'TK' AND IDCOMPROBANTE = '") + id + QStringLiteral("'");
    // Every row stays, voided.
    EXPECT_TRUE(QStringList({QStringLiteral("1"), QStringLiteral("True")})
                    .contains(valor(QStringLiteral("SELECT ANULADA FROM V_MV_CPTE") + donde)));
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde), 1);
    EXPECT_GT(cuenta(QStringLiteral("V_MV_STOCK") + donde), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_STOCK") + donde + QStringLiteral(" AND ANULADO <> 1")), 0);
    // The entry keeps its rows with every amount 0; so does the receipt's.
    EXPECT_GT(cuenta(QStringLiteral("MV_ASIENTOS WHERE TC = 'TK' AND NUMERO = '") + id.mid(4, 8) + QStringLiteral("'")), 0);
    EXPECT_TRUE(suma(asiento("TK", id, "D")).isZero());
    EXPECT_TRUE(suma(asiento("TK", id, "H")).isZero());
    ASSERT_EQ(pasos.idRecibo.size(), 13);
    EXPECT_GT(cuenta(QStringLiteral("MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '") + pasos.idRecibo.mid(4, 8)
                     + QStringLiteral("'")),
              0);
    EXPECT_TRUE(suma(asiento("CBCT", pasos.idRecibo, "D")).isZero());
    EXPECT_EQ(valor(QStringLiteral("SELECT DETALLE FROM ") + asiento("TK", id, "D")).left(10),
              QString(2, QChar(0xFF)) + QStringLiteral("Anulado "));
    // Its applications are gone, both ways.
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION WHERE TCO_ORIGEN = 'TK' AND NUMERO_ORIGEN = '") + id.mid(4, 8)
                     + QStringLiteral("'")),
              0);
    // One deletion row for the ticket and one for its receipt.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES WHERE Tipo_accion = 'B' AND SYSTEMUSER = 'Error Fiscal'")), 2);
    EXPECT_TRUE(mensajes().contains(QStringLiteral("El sistema ha detectado un error en la impresión del "
                                                   "Comprobante\r\n\r\nEl comprobante ha sido cancelado\r\n\r\n")))
        << vistos();
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    salidaLimpia();
}

TEST_F(DespuesFiscal, UnaAnulacionQueFallaSeDeshaceEnteraYNoSeDaPorCancelada)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    const QString id = clave();
    impresora(true);
    // The stock rows refuse the voiding's update: the voiding must not stay half done.
    antesDelAjuste = [this] {
        sqliteDirecto(QStringLiteral("CREATE TRIGGER no_anula BEFORE UPDATE ON V_MV_STOCK BEGIN SELECT RAISE(ABORT, "
                                     "'stock bloqueado'); END"));
    };
    espera(QStringLiteral("No se pudo anular el comprobante"));
    grabar();
    EXPECT_TRUE(QStringList({QStringLiteral("0"), QStringLiteral("False")})
                    .contains(valor(QStringLiteral("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = '")
                                    + id + QStringLiteral("'"))));
    EXPECT_FALSE(suma(asiento("TK", id, "D")).isZero());
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES WHERE Tipo_accion = 'B' AND SYSTEMUSER = 'Error Fiscal'")), 0);
    bool cancelado = false;
    for (const QString& m : mensajes())
        cancelado = cancelado || m.contains(QStringLiteral("El comprobante ha sido cancelado"));
    EXPECT_FALSE(cancelado) << vistos();
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
}

TEST_F(DespuesFiscal, AjustarImportesReescribeElAsientoYMueveElReciboPorLaDiferencia)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    const QString id = clave();
    const Currency centavo = Currency::fromRaw(100);
    impresora(false, QStringLiteral("AJUSTARIMPORTES"), centavo);
    grabar();
    ASSERT_EQ(cv.mFinGrabar, Fin::Grabado) << vistos();
    EXPECT_TRUE(pasos.ajusteFiscal);
    const Currency total = totalMostrado + centavo;
    // The ticket's entry balances, its customer row on the printer's total.
    EXPECT_EQ(suma(asiento("TK", id, "D")), suma(asiento("TK", id, "H")));
    EXPECT_EQ(suma(asiento("TK", id, "D") + QStringLiteral(" AND CUENTA = '") + grabaciontest::kConsumidor
                   + QStringLiteral("'")),
              total);
    // The receipt: the customer's row, the application and one rounding row.
    const QString r = pasos.idRecibo;
    EXPECT_EQ(suma(asiento("CBCT", r, "D")), suma(asiento("CBCT", r, "H")));
    EXPECT_EQ(suma(asiento("CBCT", r, "H") + QStringLiteral(" AND CUENTA = '") + grabaciontest::kConsumidor
                   + QStringLiteral("'")),
              total);
    EXPECT_EQ(suma(asiento("CBCT", r, "D") + QStringLiteral(" AND CUENTA = '5101003'")), centavo);
    EXPECT_EQ(suma(QStringLiteral("MV_APLICACION WHERE TC = 'CBCT' AND NUMERO = '") + r.mid(4, 8) + QStringLiteral("'")),
              total);
}

TEST_F(DespuesFiscal, SinCuentaDeRedondeoElAjusteSeRechazaYElAsientoQuedaComoSeGuardo)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    const QString id = clave();
    impresora(false, QStringLiteral("AJUSTARIMPORTES"), Currency::fromRaw(100));
    antesDelAjuste = [this] {
        configura(QStringLiteral("CompraCuentaRedondeo"), QString());
        configura(QStringLiteral("CuentaDesCuentosOtorgados"), QString());
    };
    espera(QStringLiteral("falta la cuenta de redondeo"));
    grabar();
    EXPECT_FALSE(pasos.ajusteFiscal);
    EXPECT_EQ(suma(asiento("TK", id, "D") + QStringLiteral(" AND CUENTA = '") + grabaciontest::kConsumidor
                   + QStringLiteral("'")),
              totalMostrado);
    EXPECT_EQ(suma(asiento("CBCT", pasos.idRecibo, "D")), suma(asiento("CBCT", pasos.idRecibo, "H")));
    EXPECT_EQ(suma(asiento("CBCT", pasos.idRecibo, "D")), totalMostrado);
}

TEST_F(DespuesFiscal, SinCompraCuentaRedondeoElRedondeoVaADescuentosOtorgados)
{
    ASSERT_NO_FATAL_FAILURE(cargaTicket());
    impresora(false, QStringLiteral("AJUSTARIMPORTES"), Currency::fromRaw(-100));
    antesDelAjuste = [this] { configura(QStringLiteral("CompraCuentaRedondeo"), QString()); };
    grabar();
    EXPECT_TRUE(pasos.ajusteFiscal);
    EXPECT_EQ(suma(asiento("CBCT", pasos.idRecibo, "H") + QStringLiteral(" AND CUENTA = '5101001'")),
              Currency::fromRaw(100));
    EXPECT_EQ(suma(asiento("CBCT", pasos.idRecibo, "D")), suma(asiento("CBCT", pasos.idRecibo, "H")));
}

} // namespace
} // namespace despuestest
