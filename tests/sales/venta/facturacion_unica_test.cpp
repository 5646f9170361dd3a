// Every delivery note is billed once: seeded random runs of notes, single
// picks (whole or in part), consolidations and voided invoices, with partial
// deliveries off and on. Under partial deliveries a note is billed by its
// quantities, except that an invoice consolidating several notes takes up
// each of them in full. After every step no note is billed beyond its
// quantities, the pending list holds exactly the notes with something left,
// and the single pick and the consolidation accept or refuse a note alike.
// A failure names the seed; PDV_SEMILLA runs one seed again.

#include "venta_fixture.h"
#include "lista_de_remitos.h"

#include "common/columnas_grillas.h"
#include "lookup/ventana_consulta.h"
#include "sales/comprobante_venta.h"
#include "sales/loading/carga_pendiente.h"
#include "support/azar.h"
#include "voucher/consultas_comprobantes.h"

#include <QDateTime>
#include <QStringList>

#include <cstdio>
#include <map>
#include <set>

namespace {

using ventas::FinCarga;
using ventas::PagoVenta;
namespace mr = platform::ui::mr;

// The voucher query: answers with the note the run picks.
class ConsultaElige : public DialogoConsultaComprobantes {
public:
    explicit ConsultaElige(QString clave) : clave_(std::move(clave)) {}
    void MostrarModal() override
    {
        NroComprobante = clave_;
        IdComplemento = QStringLiteral("0");
    }

private:
    QString clave_;
};

struct Nota {
    std::map<QString, double> cantidades;   // article -> quantity
};

struct Factura {
    QString clave;
    bool consolidada = false;
    bool anulada = false;
    std::map<QString, std::map<QString, double>> tomado;   // note -> article -> quantity billed
};

const char* const kArticulos[] = {"101", "104", "105"};

class FacturacionUnica : public ventatest::VentaPorLaPuerta, public ::testing::WithParamInterface<bool> {
protected:
    bool parcial() const { return GetParam(); }

    // What the run's own record says of a note: billed by live invoices, and
    // whether something of it is still to bill.
    std::map<QString, double> facturado(const QString& nota) const
    {
        std::map<QString, double> r;
        for (const Factura& f : facturas)
            if (!f.anulada)
                if (auto it = f.tomado.find(nota); it != f.tomado.end())
                    for (const auto& [art, q] : it->second)
                        r[art] += q;
        return r;
    }
    bool tomadaEntera(const QString& nota) const
    {
        for (const Factura& f : facturas)
            if (!f.anulada && f.tomado.count(nota) && ((f.consolidada && f.tomado.size() > 1) || !parcial()))
                return true;
        return false;
    }
    bool pendiente(const QString& nota) const
    {
        if (tomadaEntera(nota))
            return false;
        const std::map<QString, double> hecho = facturado(nota);
        for (const auto& [art, q] : notas.at(nota).cantidades) {
            auto it = hecho.find(art);
            if (q > (it == hecho.end() ? 0.0 : it->second) + 1e-9)
                return true;
        }
        return false;
    }

    std::unique_ptr<ventas::Venta> factura()
    {
        auto v = abreVenta();
        EXPECT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
        EXPECT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        return v;
    }

    std::map<QString, double> lineas(ventas::Venta& v)
    {
        std::map<QString, double> r;
        for (const ventas::LineaVenta& l : v.lineas())
            // A line of an article nothing is left of bills nothing.
            if (!l.codigo.trimmed().isEmpty() && l.cantidad != 0)
                r[l.codigo.trimmed()] += l.cantidad;
        return r;
    }

    void graba(ventas::Venta& v, Factura& f)
    {
        ASSERT_TRUE(v.agregaPago(PagoVenta::Efectivo(v.totales().total)));
        const auto r = v.graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        f.clave = v.ultimoComprobante();
        facturas.push_back(f);
    }

    void nuevaNota(pdv::test::Azar& azar)
    {
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("RM"))) << vistos();
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        Nota n;
        const std::uint32_t primero = azar(3);
        const std::uint32_t cuantos = 1 + azar(2);
        for (std::uint32_t k = 0; k < cuantos; ++k) {
            const QString art = QString::fromLatin1(kArticulos[(primero + k) % 3]);
            const double q = 1 + azar(4);
            ASSERT_TRUE(v->agregaArticulo(art, QString::number(q))) << vistos();
            n.cantidades[art] += q;
        }
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        notas[v->ultimoComprobante()] = n;
        orden << v->ultimoComprobante();
    }

    void unaNota(pdv::test::Azar& azar)
    {
        const QString nota = orden[int(azar(std::uint32_t(orden.size())))];
        const bool queda = pendiente(nota);
        auto v = factura();
        consultaComprobantes = [nota]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaElige>(nota);
        };
        if (!queda)
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("El Comprobante ya fue Facturado")), mr::OK);
        const bool cargada = bool(v->cargaPendiente(3)) && v->finCarga() == FinCarga::Cargado;
        dialogos().verify();
        ASSERT_EQ(cargada, queda) << "pick of " << nota.toStdString();
        if (!cargada)
            return;
        // Part of the first line only, sometimes.
        if (parcial() && azar(2) == 0) {
            const auto ls = v->lineas();
            if (!ls.empty() && ls.front().cantidad > 1)
                ASSERT_TRUE(v->cambiaCantidad(1, QString::number(ls.front().cantidad - 1))) << vistos();
        }
        Factura f;
        f.tomado[nota] = lineas(*v);
        ASSERT_NO_FATAL_FAILURE(graba(*v, f));
    }

    void consolida(pdv::test::Azar& azar)
    {
        QStringList elegidas;
        for (int k = 0; k < 2; ++k) {
            const QString n = orden[int(azar(std::uint32_t(orden.size())))];
            if (!elegidas.contains(n))
                elegidas << n;
        }
        QStringList quedan;
        for (const QString& n : elegidas)
            if (pendiente(n))
                quedan << n;
        configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("SI"));
        sesion->objeto<FabricaVentanasConsulta>().Lista = [elegidas]() -> std::unique_ptr<VentanaConsulta> {
            return std::make_unique<ventatest::ListaDeRemitos>(elegidas);
        };
        auto v = factura();
        configura(QStringLiteral("FacRMConsDefault"), QStringLiteral("NO"));
        if (quedan.size() < elegidas.size())
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("ya fueron facturados")), mr::OK);
        const bool cargada = bool(v->cargaPendiente(3)) && v->finCarga() == FinCarga::Cargado;
        dialogos().verify();
        services.scripted->clearShown();
        ASSERT_EQ(cargada, !quedan.isEmpty()) << "consolidation of " << elegidas.join(u',').toStdString();
        if (!cargada)
            return;
        Factura f;
        f.consolidada = true;
        // What each note still had is what the consolidation takes of it.
        std::map<QString, double> esperado;
        for (const QString& n : quedan) {
            const std::map<QString, double> hecho = facturado(n);
            for (const auto& [art, q] : notas[n].cantidades) {
                auto it = hecho.find(art);
                const double resto = q - (it == hecho.end() ? 0.0 : it->second);
                f.tomado[n][art] = resto;
                esperado[art] += resto;
            }
        }
        for (auto it = esperado.begin(); it != esperado.end();)
            it = it->second <= 1e-9 ? esperado.erase(it) : std::next(it);
        EXPECT_EQ(lineas(*v), esperado) << "consolidation of " << quedan.join(u',').toStdString();
        ASSERT_NO_FATAL_FAILURE(graba(*v, f));
    }

    void anulaFactura(pdv::test::Azar& azar)
    {
        std::vector<std::size_t> vivas;
        for (std::size_t i = 0; i < facturas.size(); ++i)
            if (!facturas[i].anulada)
                vivas.push_back(i);
        if (vivas.empty())
            return;
        Factura& f = facturas[vivas[azar(std::uint32_t(vivas.size()))]];
        auto v = abreVenta();
        std::vector<QString> s;
        v->comprobante().AnulaComprobante(QStringLiteral("FC"), f.clave, s);
        for (const QString& e : s)
            ejecuta(e);
        f.anulada = true;
    }

    // What the shop's own rows say, against the run's record.
    void compruebaTodo(const std::string& paso)
    {
        QStringList literales;
        for (const QString& n : orden)
            literales << QStringLiteral("'") + n + QStringLiteral("'");
        const QStringList listadas =
            filas(QStringLiteral("SELECT IDCOMPROBANTE FROM V_RemitosPendientes WHERE TC = 'RM' AND IDCOMPROBANTE IN (")
                  + literales.join(u',') + QStringLiteral(") ORDER BY IDCOMPROBANTE"));
        QStringList esperadas;
        for (const QString& n : orden)
            if (pendiente(n))
                esperadas << n;
        esperadas.sort();
        EXPECT_EQ(listadas, esperadas) << paso;
        // Billed by live invoices at most for each note's quantities.
        for (const QString& n : orden) {
            const std::map<QString, double> hecho = facturado(n);
            for (const auto& [art, q] : hecho) {
                const auto it = notas[n].cantidades.find(art);
                EXPECT_TRUE(it != notas[n].cantidades.end() && q <= it->second + 1e-9)
                    << paso << ": note " << n.toStdString() << " article " << art.toStdString() << " billed " << q;
            }
        }
        // The stored invoices' lines are the record's.
        for (const Factura& f : facturas) {
            if (f.anulada)
                continue;
            std::map<QString, double> suma;
            for (const auto& [nota, arts] : f.tomado)
                for (const auto& [art, q] : arts)
                    if (q > 1e-9)
                        suma[art] += q;
            std::map<QString, double> guardadas;
            for (const QString& fila :
                 filas(QStringLiteral("SELECT LTRIM(IdArticulo), SUM(Cantidad) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND "
                                      "IdComprobante = '")
                       + f.clave + QStringLiteral("' GROUP BY IdArticulo")))
                if (fila.section(u'|', 1).toDouble() != 0)
                    guardadas[fila.section(u'|', 0, 0)] = fila.section(u'|', 1).toDouble();
            EXPECT_EQ(guardadas, suma) << paso << ": invoice " << f.clave.toStdString();
        }
    }

    std::map<QString, Nota> notas;
    QStringList orden;
    std::vector<Factura> facturas;
};

TEST_P(FacturacionUnica, NoNoteIsBilledTwiceAndThePendingListIsWhatIsLeft)
{
    configura(QStringLiteral("EntregaParcialRemito"), parcial() ? QStringLiteral("SI") : QStringLiteral("NO"));
    const QByteArray dada = qgetenv("PDV_SEMILLA");
    const std::uint32_t semilla =
        dada.isEmpty() ? std::uint32_t(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff) : std::uint32_t(dada.toULong());
    std::printf("seed %u (partial deliveries %s)\n", semilla, parcial() ? "on" : "off");
    RecordProperty("semilla", std::to_string(semilla));
    SCOPED_TRACE("PDV_SEMILLA=" + std::to_string(semilla));
    pdv::test::Azar azar(semilla);

    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(nuevaNota(azar));
    for (int paso = 0; paso < 12; ++paso) {
        const std::uint32_t que = azar(10);
        std::string nombre;
        if (que < 2) {
            nombre = "new note";
            ASSERT_NO_FATAL_FAILURE(nuevaNota(azar));
        } else if (que < 6) {
            nombre = "single pick";
            ASSERT_NO_FATAL_FAILURE(unaNota(azar));
        } else if (que < 8) {
            nombre = "consolidation";
            ASSERT_NO_FATAL_FAILURE(consolida(azar));
        } else {
            nombre = "void";
            ASSERT_NO_FATAL_FAILURE(anulaFactura(azar));
        }
        ASSERT_NO_FATAL_FAILURE(compruebaTodo("step " + std::to_string(paso) + " (" + nombre + ")"));
    }
}

INSTANTIATE_TEST_SUITE_P(PartialDeliveries, FacturacionUnica, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "On" : "Off"; });

} // namespace
