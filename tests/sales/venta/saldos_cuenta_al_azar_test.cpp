// The running balance of the customer accounts is what the account views
// say, after any series of sales through the front door (invoices, proformas
// and credit notes; paid in full, in part or not at all; with and without a
// seller), voids of stored vouchers and sales that replace a stored voucher.
// The run is seeded and prints its seed: PDV_SEMILLA_SALDOS gives another
// one, PDV_SALDOS_AL_AZAR the number of steps (60 by default).

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "lookup/cuentas.h"
#include "support/azar.h"

#include <cstdlib>
#include <iostream>

namespace {

using platform::Currency;
using ventas::PagoVenta;

int entero(const char* nombre, int porDefecto)
{
    const char* v = std::getenv(nombre);
    return v && *v ? std::atoi(v) : porDefecto;
}

class SaldosAlAzar : public ventatest::VentaPorLaPuerta {
protected:
    struct Guardado {
        QString tc, id;
    };
    std::vector<Guardado> guardados;
    std::uint32_t semilla = 0;
    int paso = 0;

    std::string donde(const QString& que) const
    {
        return "semilla " + std::to_string(semilla) + ", paso " + std::to_string(paso) + ": " + que.toStdString();
    }

    // Every row of the running balance against the views' sum for it, and a
    // row for every account the views hold: none may differ.
    void comparaConLasVistas(const QString& que)
    {
        platform::db::Recordset rs;
        QString sql = QStringLiteral(
            "SELECT t.Cuenta, t.IdVendedor, t.Saldo, ISNULL((SELECT SUM(m.SALDO) FROM VE_CPTES_SALDO_CUENTA m "
            "WHERE m.Cuenta = t.Cuenta AND (t.IdVendedor = '' OR m.IdVendedor = t.IdVendedor)), 0) AS Vista "
            "FROM VT_SALDOS_CUENTA t ORDER BY t.Cuenta, t.IdVendedor");
        gDB().AbrirRecordset(sql, rs);
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext()) {
            const Currency corriente = rs.Fields(QStringLiteral("Saldo")).Value().toCurrency();
            const Currency vista = rs.Fields(QStringLiteral("Vista")).Value().toCurrency();
            EXPECT_EQ(corriente, vista) << donde(que) << ", cuenta " << rs.Fields(0).Value().toText().toStdString()
                                        << " vendedor '" << rs.Fields(1).Value().toText().toStdString() << "'";
        }
        gDB().CierraRecordset(rs);
        EXPECT_EQ(valor(QStringLiteral(
                      "SELECT COUNT(*) FROM VE_CPTES_SALDO_CUENTA m WHERE m.Cuenta IS NOT NULL AND (NOT EXISTS (SELECT 1 "
                      "FROM VT_SALDOS_CUENTA t WHERE t.Cuenta = m.Cuenta AND t.IdVendedor = '') OR (m.IdVendedor <> '' "
                      "AND NOT EXISTS (SELECT 1 FROM VT_SALDOS_CUENTA t WHERE t.Cuenta = m.Cuenta AND t.IdVendedor = "
                      "m.IdVendedor)))")),
                  QStringLiteral("0"))
            << donde(que);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM VT_SALDOS_CUENTA_PASO")), QStringLiteral("0")) << donde(que);
    }

    // A sale on one of the accounts; false when the door refused it (nothing stored).
    void vende(pdv::test::Azar& azar, const QString& cuenta, const QString& reemplaza, QString& que)
    {
        const std::uint32_t r = azar(10);
        const char* tipo = r < 6 ? "FC" : r < 8 ? "FP" : "NC";
        const QString vendedor = azar(2) ? QStringLiteral("11") : QString();
        const QString articulo = azar(2) ? QStringLiteral("101") : QStringLiteral("104");
        const QString cantidad = QString::number(1 + azar(4));
        // The till settles a credit note in cash, whole.
        const std::uint32_t cobro = QLatin1String(tipo) == QLatin1String("NC") ? 2 : azar(3);
        que = QStringLiteral("%1 %2 × %3 a %4 vendedor '%5', cobro %6%7")
                  .arg(QLatin1String(tipo), cantidad, articulo, cuenta, vendedor)
                  .arg(cobro)
                  .arg(reemplaza.isEmpty() ? QString() : QStringLiteral(", reemplaza ") + reemplaza);
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QLatin1String(tipo))) << donde(que) << vistos();
        ASSERT_TRUE(v->ponCliente(cuenta)) << donde(que) << vistos();
        ASSERT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), vendedor)) << donde(que) << vistos();
        ASSERT_TRUE(v->agregaArticulo(articulo, cantidad)) << donde(que) << vistos();
        const Currency total = v->totales().total;
        if (cobro == 1) {
            ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(Currency::fromRaw(total.raw() / 3)))) << donde(que) << vistos();
            services.scripted->expectMsgBox(
                testsupport::TextMatcher::containing(QStringLiteral("La suma de Debitos Supera el Total Cobrado")),
                platform::ui::mr::Yes);
        } else if (cobro == 2) {
            ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(total))) << donde(que) << vistos();
        }
        if (!reemplaza.isEmpty())
            ventatest::ReglasDeLaVenta(*v).AnulacionCompleta(reemplaza.section(u' ', 0, 0), reemplaza.section(u' ', 1).left(4),
                                                             reemplaza.section(u' ', 1).mid(4, 8),
                                                             reemplaza.section(u' ', 1).right(1));
        const auto grabada = v->graba();
        ASSERT_TRUE(grabada) << donde(que) << " " << grabada.mensaje().toStdString() << " | " << vistos();
        services.scripted->verify();
        guardados.push_back({v->ultimoTipo().trimmed(), v->ultimoComprobante()});
    }

    // A stored voucher voided, its statements run in one transaction.
    void anula(const Guardado& g)
    {
        auto v = abreVenta();
        std::vector<QString> sentencias;
        ventatest::ReglasDeLaVenta(*v).AnulaComprobante(g.tc, g.id, sentencias);
        QString lote = QStringLiteral("BEGIN TRANSACTION\r\n");
        for (const QString& s : sentencias)
            lote += s + QStringLiteral("\r\n");
        lote += QStringLiteral("COMMIT TRANSACTION\r\n");
        gDB().gCnn.errors().Clear();
        gDB().EjecutaConsultaSQL(lote);
        ASSERT_EQ(gDB().gCnn.errors().Count(), 0)
            << donde(QStringLiteral("anula ") + g.tc + u' ' + g.id) << " "
            << gDB().gCnn.errors().Item(0).Description.toStdString();
    }
};

TEST_F(SaldosAlAzar, TheRunningBalanceIsTheViewsFigureAfterEverySaleVoidAndReplacement)
{
    semilla = std::uint32_t(entero("PDV_SEMILLA_SALDOS", 20261217));
    const int pasos = entero("PDV_SALDOS_AL_AZAR", 60);
    std::cout << "[saldos al azar] semilla " << semilla << ", " << pasos << " pasos" << std::endl;
    pdv::test::Azar azar(semilla);
    const QString cuentas[] = {QStringLiteral("1103010"), QStringLiteral("7720001"), QStringLiteral("7720002")};
    // Two more customers like 1103010 (its seller's slots and conditions too).
    for (const QString& c : {cuentas[1], cuentas[2]}) {
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, TIPOVISTA, "
                               "CodigoOpcional, Moneda) SELECT '%1', 'CLIENTE %1', TITULO, BLOQUEO, DADA_DE_BAJA, TIPOVISTA, "
                               "'%1', Moneda FROM MA_CUENTAS WHERE CODIGO = '1103010'")
                    .arg(c));
        ejecuta(QStringLiteral(
                    "INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS, "
                    "TELEFONO, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, IDCOND_CPRA_VTA, IdLISTA, CLASE, IDMOTIVOVTA, "
                    "idVendedor1, idVendedor2, idVendedor4, IDCOND_CPRA_VTA_VDOR1, IDCOND_CPRA_VTA_VDOR2, "
                    "IDCOND_CPRA_VTA_VDOR4, LIMITE_CREDITO, Descuento, cuentaprincipal) SELECT '%1', CONTACTO, CALLE, "
                    "NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS, TELEFONO, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, "
                    "IDCOND_CPRA_VTA, IdLISTA, CLASE, IDMOTIVOVTA, idVendedor1, idVendedor2, idVendedor4, "
                    "IDCOND_CPRA_VTA_VDOR1, IDCOND_CPRA_VTA_VDOR2, IDCOND_CPRA_VTA_VDOR4, 0, Descuento, '%1' "
                    "FROM MA_CUENTASADIC WHERE CODIGO = '1103010'")
                    .arg(c));
    }
    // No limit stops a sale: the check has its own test; here only the figures count.
    ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 0, Limite_Credito1 = 0, Limite_Credito2 = 0, "
                           "Limite_Credito4 = 0"));
    configura(QStringLiteral("MedioDePagoContado"), QString());
    sesion->configuracion().gUsaFacturaProforma = true;
    comparaConLasVistas(QStringLiteral("al empezar"));

    int ventas = 0, anuladas = 0, reemplazadas = 0;
    for (paso = 0; paso < pasos; ++paso) {
        const std::uint32_t r = azar(10);
        QString que;
        if (r < 7 || guardados.empty()) {
            ASSERT_NO_FATAL_FAILURE(vende(azar, cuentas[azar(3)], QString(), que));
            ++ventas;
        } else {
            const std::size_t i = azar(std::uint32_t(guardados.size()));
            const Guardado g = guardados[i];
            guardados.erase(guardados.begin() + std::ptrdiff_t(i));
            if (r < 9) {
                que = QStringLiteral("anula ") + g.tc + u' ' + g.id;
                ASSERT_NO_FATAL_FAILURE(anula(g));
                ++anuladas;
            } else {
                ASSERT_NO_FATAL_FAILURE(vende(azar, cuentas[azar(3)], g.tc + u' ' + g.id, que));
                ++reemplazadas;
            }
        }
        comparaConLasVistas(que);
        for (const QString& c : cuentas)
            EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, QString()),
                      importe(QStringLiteral("SELECT ISNULL(SUM(SALDO), 0) FROM VE_CPTES_SALDO_CUENTA WHERE Cuenta = '%1'")
                                  .arg(c)))
                << donde(que) << ", cuenta " << c.toStdString();
        if (HasFailure())
            break;
    }
    std::cout << "[saldos al azar] " << ventas << " ventas, " << anuladas << " anuladas, " << reemplazadas
              << " reemplazadas" << std::endl;
}

} // namespace
