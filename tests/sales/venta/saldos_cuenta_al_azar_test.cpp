// The balance the sale and the credit check read is what the customer owes by
// what was done, after any series of sales through the front door (invoices,
// proformas and credit notes; paid in full, in part or not at all; with and
// without a seller), voids of stored vouchers, and invoices printed by the
// fiscal printer under the number of a stored one, which replace it: the new
// voucher takes the replaced one's key, and the balance moves by the new
// voucher less the one it replaced. The test keeps its own account of what
// each customer owes, from the totals it saw and what it paid.
// The run is seeded and prints its seed: PDV_SEMILLA_SALDOS gives another
// one, PDV_SALDOS_AL_AZAR the number of steps (60 by default).

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "lookup/cuentas.h"
#include "support/azar.h"

#include <cstdlib>
#include <iostream>
#include <map>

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
    // A stored voucher and what it leaves owed: while live, its total (less
    // for a credit note) less what its receipt collected (plus what it handed
    // back); voided, the receipt stays, so only what was collected or handed
    // back; replaced, nothing (its receipt goes with it).
    struct Guardado {
        QString tc, id, cuenta, vendedor;
        int signo = 1;
        Currency total, cobrado;
        bool fiscal = false;
        bool anulado = false;
        Currency debe() const { return (anulado ? Currency() : total * std::int64_t(signo)) - cobrado * std::int64_t(signo); }
    };
    std::vector<Guardado> guardados;
    std::map<QString, Currency> inicial;
    std::uint32_t semilla = 0;
    int paso = 0;
    std::int64_t ultimaFiscal = 0;   // the printer's last invoice A

    std::string donde(const QString& que) const
    {
        return "semilla " + std::to_string(semilla) + ", paso " + std::to_string(paso) + ": " + que.toStdString();
    }

    // What the test's account says `cuenta` owes (with `vendedor`: that seller's vouchers only).
    Currency debe(const QString& cuenta, const QString* vendedor = nullptr) const
    {
        Currency d = vendedor ? Currency() : inicial.at(cuenta);
        for (const Guardado& g : guardados)
            if (g.cuenta == cuenta && (!vendedor || g.vendedor == *vendedor))
                d += g.debe();
        return d;
    }

    // The balance the sale reads, whole and for the seller, against the test's account.
    void comparaSaldos(const QString& que, const QString (&cuentas)[3])
    {
        const QString vendedor = QStringLiteral("11");
        for (const QString& c : cuentas) {
            EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, QString()), debe(c)) << donde(que) << ", cuenta " << c.toStdString();
            EXPECT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, vendedor), debe(c, &vendedor))
                << donde(que) << ", cuenta " << c.toStdString() << " vendedor 11";
        }
    }

    // Each voucher's share as the views count it, and the test's account of
    // each voucher: told when they differ.
    std::string lasDosCuentas()
    {
        std::string r;
        platform::db::Recordset rs;
        QString sql = QStringLiteral("SELECT Cuenta, TC, IdComprobante, SALDO FROM VE_CPTES_SALDO_CUENTA "
                                     "ORDER BY Cuenta, TC, IdComprobante");
        gDB().AbrirRecordset(sql, rs);
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
            r += QStringLiteral("base:   %1 %2 %3 %4\n")
                     .arg(rs.Fields(0).Value().toText(), rs.Fields(1).Value().toText(), rs.Fields(2).Value().toText(),
                          rs.Fields(3).Value().toText())
                     .toStdString();
        gDB().CierraRecordset(rs);
        for (const Guardado& g : guardados)
            r += QStringLiteral("prueba: %1 %2 %3 %4 (total %5, cobrado %6%7)\n")
                     .arg(g.cuenta, g.tc, g.id, g.debe().toString(), g.total.toString(), g.cobrado.toString(),
                          g.anulado ? QStringLiteral(", anulado") : QString())
                     .toStdString();
        return r;
    }

    // A sale on one of the accounts. A fiscal one is an invoice the printer
    // numbers, on account or paid in full; given `reemplaza`, the printer's
    // number is set back so that it issues the stored invoice's number again,
    // and the cashier is asked whether the stored one is to be replaced.
    void vende(pdv::test::Azar& azar, const QString& cuenta, bool fiscal, const Guardado* reemplaza, QString& que)
    {
        const std::uint32_t r = azar(10);
        const char* tipo = fiscal ? "FC" : r < 6 ? "FC" : r < 8 ? "FP" : "NC";
        const QString vendedor = azar(2) ? QStringLiteral("11") : QString();
        const QString articulo = azar(2) ? QStringLiteral("101") : QStringLiteral("104");
        const QString cantidad = QString::number(1 + azar(4));
        // The till settles a credit note in cash, whole; the printer's invoices
        // are paid whole or left on account.
        const std::uint32_t cobro = QLatin1String(tipo) == QLatin1String("NC") ? 2 : fiscal ? 2 * azar(2) : azar(3);
        que = QStringLiteral("%1%2 %3 × %4 a %5 vendedor '%6', cobro %7%8")
                  .arg(QLatin1String(tipo), fiscal ? QStringLiteral(" fiscal") : QString(), cantidad, articulo, cuenta,
                       vendedor)
                  .arg(cobro)
                  .arg(reemplaza ? QStringLiteral(", reemplaza ") + reemplaza->id : QString());
        facturasAlImpresorFiscal(fiscal);
        if (reemplaza)
            dispositivo->setLastNumber(QStringLiteral("A"), reemplaza->id.mid(4, 8).toLongLong() - 1);
        auto v = abreVenta();
        if (reemplaza)
            services.scripted->expectMsgBox(
                testsupport::TextMatcher::containing(QStringLiteral("Atención, el comprobante FC %1 %2 ya se encuentra registrado")
                                                         .arg(reemplaza->id.left(4), reemplaza->id.mid(4))),
                platform::ui::mr::Yes);
        ASSERT_TRUE(v->eligeTipo(QLatin1String(tipo))) << donde(que) << vistos();
        ASSERT_TRUE(v->ponCliente(cuenta)) << donde(que) << vistos();
        ASSERT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), vendedor)) << donde(que) << vistos();
        ASSERT_TRUE(v->agregaArticulo(articulo, cantidad)) << donde(que) << vistos();
        const Currency total = v->totales().total;
        Currency cobrado;
        if (cobro == 1) {
            // A third, in whole cents as cash is handed over.
            cobrado = Currency::fromRaw(total.raw() / 3 / 100 * 100);
            ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(cobrado))) << donde(que) << vistos();
            services.scripted->expectMsgBox(
                testsupport::TextMatcher::containing(QStringLiteral("La suma de Debitos Supera el Total Cobrado")),
                platform::ui::mr::Yes);
        } else if (cobro == 2) {
            cobrado = total;
            ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(total))) << donde(que) << vistos();
        }
        const auto grabada = v->graba();
        ASSERT_TRUE(grabada) << donde(que) << " " << grabada.mensaje().toStdString() << " | " << vistos();
        services.scripted->verify();
        Guardado g{v->ultimoTipo().trimmed(), v->ultimoComprobante(), cuenta, vendedor, QLatin1String(tipo) == QLatin1String("NC") ? -1 : 1,
                   total, cobrado, fiscal, false};
        if (reemplaza) {
            // The new invoice holds the replaced one's key, alone; the printer
            // goes back to its last number.
            EXPECT_EQ(g.id, reemplaza->id) << donde(que);
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '%1'").arg(g.id)),
                      QStringLiteral("1"))
                << donde(que);
            EXPECT_EQ(valor(QStringLiteral("SELECT Cuenta FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '%1'").arg(g.id)),
                      cuenta)
                << donde(que);
            dispositivo->setLastNumber(QStringLiteral("A"), ultimaFiscal);
            guardados.erase(std::find_if(guardados.begin(), guardados.end(), [&](const Guardado& o) {
                return o.tc == reemplaza->tc && o.id == reemplaza->id;
            }));
        } else if (fiscal) {
            ultimaFiscal = g.id.mid(4, 8).toLongLong();
        }
        guardados.push_back(g);
    }

    // A stored voucher voided, its statements run in one transaction.
    void anula(Guardado& g)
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
        g.anulado = true;
    }
};

TEST_F(SaldosAlAzar, TheBalanceIsWhatIsOwedAfterEverySaleVoidAndReplacement)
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
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    // The printer's largest document above every sale's (the credit notes are held to it too).
    dispositivo->setMaximumAmount(QStringLiteral("1000000.00"));
    // The printer's point of sale is its own: its invoices never take the book's numbers.
    dispositivo->setPointOfSale(9);
    for (const QString& c : cuentas)
        inicial[c] = ModGlobal::ObtieneSaldoCuenta(*sesion, c, QString());
    // The demo's vouchers of seller 11 are none of the test's.
    for (const QString& c : cuentas)
        ASSERT_EQ(ModGlobal::ObtieneSaldoCuenta(*sesion, c, QStringLiteral("11")), Currency()) << c.toStdString();

    int ventas = 0, anuladas = 0, reemplazadas = 0;
    for (paso = 0; paso < pasos; ++paso) {
        const std::uint32_t r = azar(10);
        QString que;
        std::vector<std::size_t> vivas, fiscalesVivas;
        for (std::size_t i = 0; i < guardados.size(); ++i)
            if (!guardados[i].anulado) {
                vivas.push_back(i);
                if (guardados[i].fiscal)
                    fiscalesVivas.push_back(i);
            }
        if (r < 6 || vivas.empty()) {
            ASSERT_NO_FATAL_FAILURE(vende(azar, cuentas[azar(3)], azar(4) == 0, nullptr, que));
            ++ventas;
        } else if (r < 8 || fiscalesVivas.empty()) {
            Guardado& g = guardados[vivas[azar(std::uint32_t(vivas.size()))]];
            que = QStringLiteral("anula ") + g.tc + u' ' + g.id;
            ASSERT_NO_FATAL_FAILURE(anula(g));
            ++anuladas;
        } else {
            const Guardado g = guardados[fiscalesVivas[azar(std::uint32_t(fiscalesVivas.size()))]];
            const Currency antes = ModGlobal::ObtieneSaldoCuenta(*sesion, g.cuenta, QString());
            EXPECT_EQ(antes, debe(g.cuenta)) << donde(QStringLiteral("antes de reemplazar ") + g.id);
            ASSERT_NO_FATAL_FAILURE(vende(azar, cuentas[azar(3)], true, &g, que));
            ++reemplazadas;
        }
        comparaSaldos(que, cuentas);
        if (HasFailure()) {
            std::cout << lasDosCuentas();
            break;
        }
    }
    std::cout << "[saldos al azar] " << ventas << " ventas, " << anuladas << " anuladas, " << reemplazadas
              << " reemplazadas" << std::endl;
}

} // namespace
