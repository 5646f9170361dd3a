// Vouchers sold at random through the sale's front door, as a shop sells
// them, each read back from the books and checked whole: what the cashier
// saw is what is stored, posted and received, and net plus VAT add up to it.
//
// The paths: B, A and C invoices typed line by line (with other concepts and
// the header's surcharge now and then), tickets on the simulated printer, and
// invoices loaded from a delivery note, a quote, an order note or several
// delivery notes consolidated; the lines come at three VAT rates (one article
// is set at 27 %), so a voucher holds one, two or three.
//
// The run is seeded and prints its seed; a failure names the seed, the
// voucher's number in the run and what was sold, so it can be made again.
// The vouchers are sold in six batches, each on a fresh copy of the demo shop
// and with its own seed (the base seed plus the batch's number), so each
// batch is a test of its own and a few seconds long.
// PDV_VENTAS_AL_AZAR sets how many vouchers the six batches sell together
// (300 by default, e.g. 10000 for a long run) and PDV_SEMILLA_VENTAS the base seed:
//   PDV_VENTAS_AL_AZAR=10000 build/tests/test_sales_venta --gtest_filter='Lotes/VentasAlAzar.*'

#include "venta_fixture.h"

#include "lista_de_remitos.h"
#include "lookup/ventana_consulta.h"
#include "session/configuracion.h"
#include "support/azar.h"
#include "support/comprobante_guardado.h"
#include "voucher/consultas_comprobantes.h"

#include <QJsonArray>
#include <QStringList>

#include <chrono>
#include <iostream>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;

using ventatest::ConsultaQueElige;

int entero(const char* variable, int siFalta)
{
    bool ok = false;
    const int v = qEnvironmentVariable(variable).toInt(&ok);
    return ok && v > 0 ? v : siFalta;
}

constexpr int kLotes = 6;

class VentasAlAzar : public VentaPorLaPuerta, public ::testing::WithParamInterface<int> {
protected:
    VentasAlAzar()
    {
        // Any price and any discount up to 99 % is the cashier's to give here.
        sesion->configuracion().gMaxDto = Currency::fromInt(100);
        // An internal tax on one article (the lists read it from the master).
        const QString clave = QStringLiteral("111").rightJustified(25, u' ');
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET Impuestos = 25.5 WHERE IdArticulo = '%1'").arg(clave));
        // List prices with three and four decimals.
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 2740.125 WHERE IDARTICULO = '%1'")
                    .arg(QStringLiteral("103").rightJustified(25, u' ')));
        ejecuta(QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO1 = 980.3333 WHERE IDARTICULO = '%1'")
                    .arg(QStringLiteral("105").rightJustified(25, u' ')));
        // A third VAT rate.
        ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TasaIVA = 27 WHERE IdArticulo = '%1'")
                    .arg(QStringLiteral("110").rightJustified(25, u' ')));
        condivaTienda = ModGlobal::Cfg(*sesion, QStringLiteral("CONDIVA"));
        // Invoices of letter C, for the vouchers sold as a small taxpayer.
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET Letras = 'ABCE', C_SUC_DEFAULT = 1, C_NRO_DESDE = 1, "
                               "C_NRO_HASTA = 99999999, C_ULTIMO_NRO = 0 WHERE CODIGO = 'FC' AND Sistema = 'VENTAS'"));
    }

    // A note of customer 1103010 (a delivery note "RM", a quote "PR" or an
    // order note "NP") sold and stored; its key, empty when it failed.
    QString nota(const char* tipo, pdv::test::Azar& azar, QStringList& hecho)
    {
        auto n = abreVenta();
        const char* paso = "tipo";
        bool ok = bool(n->eligeTipo(QString::fromLatin1(tipo)));
        if (ok && (paso = "cliente"))
            ok = bool(n->ponCliente(QStringLiteral("1103010")));
        if (ok && (paso = "líneas"))
            ok = lineas(*n, azar, hecho, false);
        if (ok && (paso = "grabación"))
            ok = bool(n->graba());
        if (!ok) {
            ADD_FAILURE() << tipo << ": " << paso << " | " << vistos();
            return {};
        }
        // A new order note asks about today's other orders of its articles:
        // the notes of the run are dated the day before.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Fecha = '20261220' WHERE TC = '%1' AND IDCOMPROBANTE = '%2'")
                    .arg(QString::fromLatin1(tipo), n->ultimoComprobante()));
        return n->ultimoComprobante();
    }
    // An invoice of a letter-A customer loaded by the load button `boton`
    // from the note `clave`.
    bool cargaNota(ventas::Venta& v, int boton, const QString& clave)
    {
        if (!v.eligeTipo(QStringLiteral("FC")) || !v.ponCliente(QStringLiteral("1103010")))
            return false;
        consultaComprobantes = [clave]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaQueElige>(clave);
        };
        const bool ok = bool(v.cargaPendiente(boton));
        consultaComprobantes = nullptr;
        return ok;
    }

    QString condivaTienda;

    // A quantity the way a shop gives it: whole, three decimals for a weight, or a fraction.
    QString cantidad(pdv::test::Azar& azar, bool pesable)
    {
        if (pesable || azar(4) == 0) {
            const int gramos = 1 + int(azar(4999));
            return QString::number(gramos / 1000) + u',' + QString::number(gramos % 1000).rightJustified(3, u'0');
        }
        return QString::number(1 + azar(5));
    }
    // A price as the cashier types it, with two decimals (the list prices of
    // some articles carry three and four), never below the internal taxes an
    // article carries (such a price is refused as a discount beyond 100 %).
    QString precio(pdv::test::Azar& azar)
    {
        const qint64 n = qint64(10000 + azar(790000));
        return QString::number(n / 100) + u',' + QString::number(n % 100).rightJustified(2, u'0');
    }

    // Lines typed by one of the ways a cashier gives a code and its quantity.
    // A ticket stays below the amount a ticket to an unnamed customer may reach.
    bool lineas(ventas::Venta& v, pdv::test::Azar& azar, QStringList& hecho, bool conPrecios, bool tique = false)
    {
        static const char* articulos[] = {"101", "102", "103", "104", "105", "110", "111", "112", "70001",
                                          "00501", "00504", "00506"};
        const int n = 1 + int(azar(tique ? 2 : 5));
        for (int i = 0; i < n; ++i) {
            const QString codigo = QString::fromLatin1(articulos[azar(std::size(articulos))]);
            const bool pesable = codigo.startsWith(QLatin1String("005"));
            QString q = cantidad(azar, pesable);
            if (tique && !pesable)
                q = QString::number(1 + azar(2));
            else if (tique)
                q = QStringLiteral("0,") + QString::number(1 + azar(999)).rightJustified(3, u'0');
            const int fila = int(v.lineas().size()) + 1;
            QString como;
            switch (azar(3)) {
            case 0:
                como = q + u'*' + codigo;
                if (!v.agregaArticulo(como))
                    return false;
                break;
            case 1:
                como = codigo + u' ' + q;
                if (!v.agregaArticulo(codigo, q))
                    return false;
                break;
            default:
                como = codigo + QStringLiteral(" luego ") + q;
                if (!v.agregaArticulo(codigo) || !v.cambiaCantidad(fila, q))
                    return false;
            }
            if (conPrecios && !tique && azar(3) == 0) {
                const QString p = precio(azar);
                como += QStringLiteral(" a ") + p;
                if (!v.cambiaPrecio(fila, p))
                    return false;
            }
            if (azar(3) == 0) {
                const QString d = QString::number(1 + azar(99));
                como += QStringLiteral(" -") + d + u'%';
                if (!v.cambiaDescuento(fila, d))
                    return false;
            }
            hecho << como;
        }
        return true;
    }

    // Saved in cash, read back and checked; false stops the run.
    bool grabaYComprueba(ventas::Venta& v, const QString& que, std::uint32_t semilla, int numero, bool fiscal)
    {
        const Currency total = v.totales().total;
        if (!v.agregaPago(PagoVenta::Efectivo(total))) {
            ADD_FAILURE() << "semilla " << semilla << ", comprobante " << numero << ": " << que.toStdString()
                          << "\n el pago no se aceptó: " << vistos();
            return false;
        }
        const auto r = v.graba();
        if (!r) {
            ADD_FAILURE() << "semilla " << semilla << ", comprobante " << numero << ": " << que.toStdString()
                          << "\n no se grabó: " << r.mensaje().toStdString() << " | " << vistos();
            return false;
        }
        auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.ultimoTipo(), v.ultimoComprobante());
        if (fiscal && dispositivo) {
            const QJsonArray docs = dispositivo->memory().value(QStringLiteral("documentos")).toArray();
            if (!docs.isEmpty())
                c.documentoFiscal = docs.last().toObject();
        }
        pdv::test::LoMostrado visto;
        visto.total = total;
        // A ticket the printer closed a few cents away is stored as printed:
        // the books take the printer's figures, within the printer's limit.
        if (fiscal && c.importe != total && (c.importe - total).abs() <= Currency::fromInt(1))
            visto.total = c.importe;
        const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
        if (!faltas.isEmpty()) {
            ADD_FAILURE() << "semilla " << semilla << ", comprobante " << numero << ": " << que.toStdString() << "\n "
                          << faltas.join(QStringLiteral("\n ")).toStdString() << "\n"
                          << pdv::test::Describe(c).toStdString();
            return false;
        }
        return true;
    }
};

TEST_P(VentasAlAzar, EveryStoredVoucherAddsUpWhateverPathMadeIt)
{
    const int lote = GetParam();
    const std::uint32_t semilla = std::uint32_t(entero("PDV_SEMILLA_VENTAS", 20261216)) + std::uint32_t(lote);
    const int total = entero("PDV_VENTAS_AL_AZAR", 300);
    const int cuantos = total / kLotes + (lote < total % kLotes ? 1 : 0);
    std::cout << "[ventas al azar] lote " << lote << ", semilla " << semilla << ", " << cuantos << " comprobantes"
              << std::endl;
    pdv::test::Azar azar(semilla);
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    const auto inicio = std::chrono::steady_clock::now();
    int hechos = 0;
    auto v = abreVenta();
    for (int n = 0; n < cuantos; ++n) {
        QStringList hecho;
        const int camino = int(azar(16));
        QString que;
        bool fiscal = false;
        bool tecleada = camino <= 7;
        if (camino >= 9 && camino <= 10) {
            // A letter-C invoice: the shop is a small taxpayer for this voucher.
            // A fiscal printer would issue it as a B invoice: the workstation has none for this voucher.
            que = QStringLiteral("factura C: ");
            configura(QStringLiteral("CONDIVA"), QStringLiteral("6"));
            QFile::remove(ModGlobal::ArchivoImpresorasFiscales());
            v = abreVenta();
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
            ASSERT_EQ(v->encabezado().letra.trimmed(), QStringLiteral("C")) << vistos();
            tecleada = true;
        } else if (camino == 11) {
            // The shop's list offers no quotes: an order note stored by the
            // sale becomes an approved quote, its lines as the save wrote them.
            que = QStringLiteral("factura A del presupuesto ");
            const QString clave = nota("NP", azar, hecho);
            ASSERT_FALSE(clave.isEmpty()) << hecho.join(u',').toStdString() << " | " << vistos();
            ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET TC = 'PR', APROBADO = 1 WHERE TC = 'NP' AND IDCOMPROBANTE = '%1'")
                        .arg(clave));
            ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET TC = 'PR' WHERE TC = 'NP' AND IDCOMPROBANTE = '%1'").arg(clave));
            que += clave + QStringLiteral(": ");
            ASSERT_TRUE(cargaNota(*v, 1, clave)) << que.toStdString() << " | " << vistos();
        } else if (camino == 12) {
            que = QStringLiteral("factura A de la nota de pedido ");
            const QString clave = nota("NP", azar, hecho);
            ASSERT_FALSE(clave.isEmpty()) << hecho.join(u',').toStdString() << " | " << vistos();
            que += clave + QStringLiteral(": ");
            ASSERT_TRUE(cargaNota(*v, 4, clave)) << que.toStdString() << " | " << vistos();
        } else if (camino == 13) {
            // Two or three delivery notes consolidated into one invoice.
            QStringList claves;
            const int notas = 2 + int(azar(2));
            for (int k = 0; k < notas; ++k) {
                const QString clave = nota("RM", azar, hecho);
                ASSERT_FALSE(clave.isEmpty()) << hecho.join(u',').toStdString() << " | " << vistos();
                claves << clave;
            }
            que = QStringLiteral("factura A de los remitos ") + claves.join(u',') + QStringLiteral(": ");
            configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("SI"));
            sesion->objeto<FabricaVentanasConsulta>().Lista = [claves]() -> std::unique_ptr<VentanaConsulta> {
                return std::make_unique<ventatest::ListaDeRemitos>(claves);
            };
            v = abreVenta();
            configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("NO"));
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
            ASSERT_TRUE(v->cargaPendiente(3)) << que.toStdString() << " | " << vistos();
            sesion->objeto<FabricaVentanasConsulta>().Lista = nullptr;
        } else if (camino <= 2) {
            que = QStringLiteral("factura B: ");
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC-C"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        } else if (camino <= 5) {
            que = QStringLiteral("factura A: ");
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        } else if (camino <= 7) {
            que = QStringLiteral("tique: ");
            fiscal = true;
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("TK"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QStringLiteral("1103000"))) << vistos();
        } else if (camino == 8) {
            // A delivery note of a letter-A customer, billed by F8.
            auto remito = abreVenta();
            ASSERT_TRUE(remito->eligeTipo(QStringLiteral("RM"))) << vistos();
            ASSERT_TRUE(remito->ponCliente(QStringLiteral("1103010"))) << vistos();
            ASSERT_TRUE(lineas(*remito, azar, hecho, false)) << hecho.join(u',').toStdString() << " | " << vistos();
            ASSERT_TRUE(remito->graba()) << vistos();
            const QString nota = remito->ultimoComprobante();
            que = QStringLiteral("factura A del remito ") + nota + QStringLiteral(": ");
            ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
            consultaComprobantes = [nota]() -> std::unique_ptr<DialogoConsultaComprobantes> {
                return std::make_unique<ConsultaQueElige>(nota);
            };
            ASSERT_TRUE(v->cargaPendiente(3)) << que.toStdString() << hecho.join(u',').toStdString() << " | " << vistos();
            consultaComprobantes = nullptr;
        } else {
            // A B or A invoice with other concepts and now and then the header's surcharge.
            const bool a = azar(2) == 0;
            que = a ? QStringLiteral("factura A con otros conceptos: ") : QStringLiteral("factura B con otros conceptos: ");
            ASSERT_TRUE(v->eligeTipo(QString::fromLatin1(a ? "FC" : "FC-C"))) << vistos();
            ASSERT_TRUE(v->ponCliente(QString::fromLatin1(a ? "1103010" : "1103000"))) << vistos();
            if (azar(2) == 0) {
                const QString recargo = QString::number(1 + azar(15));
                ASSERT_TRUE(v->ponCampo(QStringLiteral("PorcRecargo"), recargo)) << vistos();
                que += QStringLiteral("recargo ") + recargo + QStringLiteral(" %, ");
            }
            ASSERT_TRUE(lineas(*v, azar, hecho, true)) << que.toStdString() << hecho.join(u',').toStdString() << " | "
                                                       << vistos();
            tecleada = false;
            for (int k = 0, otros = 1 + int(azar(2)); k < otros; ++k) {
                const QString importe = precio(azar);
                ASSERT_TRUE(v->agregaOtroConcepto(QString(), QStringLiteral("FLETE"), importe)) << vistos();
                hecho << QStringLiteral("otro concepto ") + importe;
            }
        }
        if (tecleada)
            ASSERT_TRUE(lineas(*v, azar, hecho, true, fiscal)) << que.toStdString() << hecho.join(u',').toStdString() << " | "
                                                       << vistos();
        que += hecho.join(QStringLiteral(", "));
        const bool bien = grabaYComprueba(*v, que, semilla, n, fiscal);
        // The shop is itself again, and the next voucher starts on a sale of its own.
        if (camino >= 9 && camino <= 10) {
            configura(QStringLiteral("CONDIVA"), condivaTienda);
            registroImpresoraFiscal();
            v = abreVenta();
        } else if (camino >= 11 && camino <= 13) {
            v = abreVenta();
        }
        if (!bien)
            break;
        ++hechos;
    }
    EXPECT_EQ(hechos, cuantos);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    std::cout << "[ventas al azar] lote " << lote << ": " << hechos << " comprobantes en " << ms << " ms" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Lotes, VentasAlAzar, ::testing::Range(0, kLotes));

} // namespace
