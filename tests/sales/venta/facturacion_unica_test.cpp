// Every delivery note, order note, quote and coupon book is billed once:
// seeded random runs of notes (paid cash notes too where the shop uses them),
// order notes (one article on two lines, sometimes) the warehouse prepares
// in several preparations, quotes, single picks (whole or in part),
// consolidations, coupon books and voided invoices,
// with partial deliveries off and on, cash delivery notes off and on, and
// orders billed by their preparations ("FacturaNPPreparadas") off and on. An
// order billed by preparations is billed by what its finished preparations
// left to invoice, a later preparation after an earlier one was invoiced, and
// a void gives back what its invoice took; without the switch any live
// invoice takes the order up. Under partial deliveries a note is billed by its
// quantities, a consolidation too (by what it took of each note); without
// them any live invoice takes the note up. After every step no note is billed
// beyond its quantities, the pending list holds exactly the notes with
// something left, the single pick and the consolidation accept or refuse a
// note alike, and no loaded line bills nothing; an invoice of a quote or an
// order charges each line its stored price for what it bills, as it shows
// and as it stores.
// A failure names the seed; PDV_SEMILLA runs one seed again.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"
#include "lista_de_remitos.h"

#include "common/columnas_grillas.h"
#include "lookup/ventana_consulta.h"
#include "sales/comprobante_venta.h"
#include "sales/loading/carga_pendiente.h"
#include "support/azar.h"
#include "support/comprobante_guardado.h"
#include "support/importe_print.h"
#include "voucher/consultas_comprobantes.h"

#include <QDateTime>
#include <QStringList>

#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace {

using ventas::FinCarga;
using ventas::PagoVenta;
namespace mr = platform::ui::mr;

using ventatest::ConsultaQueElige;

struct Nota {
    std::map<QString, double> cantidades;   // article -> quantity
};

struct Factura {
    QString clave;
    bool consolidada = false;
    bool anulada = false;
    std::map<QString, std::map<QString, double>> tomado;   // note -> article -> quantity billed
    QString presupuesto;                                    // the quote it billed
    std::map<QString, double> delPresupuesto;               // its article lines
    QStringList bonos;                                      // the coupon books it billed
    QString pedido;                                         // the order note it billed
    std::map<QString, double> delPedido;                    // its article lines from the order
    std::vector<double> tomadoPedido;                       // what each order line had to invoice, which it took
};

// An order note as the order-taking program leaves it (one article may
// stand on several of its lines), and what the warehouse did with it:
// prepared line by line, and what the finished preparations left to invoice
// (the order line's CANTIDADAFACTURAR).
struct LineaPedido {
    QString articulo;
    double cantidad = 0;    // ordered
    double preparado = 0;   // in preparations, finished or not
    double aFacturar = 0;   // still to invoice
};
struct Pedido {
    std::vector<LineaPedido> lineas;   // line i is stored with Secuencia i + 1
    std::set<QString> terminados;      // articles of its finished preparations
    // Article -> what its lines hold of `campo`.
    std::map<QString, double> porArticulo(double LineaPedido::*campo) const
    {
        std::map<QString, double> r;
        for (const LineaPedido& l : lineas)
            r[l.articulo] += l.*campo;
        return r;
    }
};

struct Preparacion {
    int id = 0;
    QString pedido;
    std::map<std::size_t, double> cantidades;   // order line -> quantity prepared
    bool terminada = false;
};

// The coupon query: ticks the book the run picks.
class BonoElegido : public DialogoConsultaBonos {
public:
    explicit BonoElegido(QString bono) : bono_(std::move(bono)) {}
    void MostrarModal() override { OUT_NroComprobante = bono_; }

private:
    QString bono_;
};

// The demo customer's two coupon books.
const char* const kBonos[] = {"1", "2"};

const char* const kArticulos[] = {"101", "104", "105"};

// The price with VAT of each unit of the quotes and order notes the runs
// store as their programs leave them (100 without VAT).
constexpr double kPrecioConIva = 121;

class FacturacionUnica : public ventatest::VentaPorLaPuerta,
                         public ::testing::WithParamInterface<std::tuple<bool, bool>> {
protected:
    virtual bool parcial() const { return std::get<0>(GetParam()); }
    virtual bool contado() const { return std::get<1>(GetParam()); }   // "UsaRemitoContado"
    // "FacturaNPPreparadas": on in two of the four runs, so that each switch
    // runs both ways without doubling the runs.
    virtual bool preparadas() const { return parcial() != contado(); }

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
            if (!f.anulada && f.tomado.count(nota) && !parcial())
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

    // `ceros`: an order billed by preparations shows "0" on a line with
    // nothing left to invoice, which bills nothing.
    std::map<QString, double> lineas(ventas::Venta& v, bool ceros = false)
    {
        std::map<QString, double> r;
        for (const ventas::LineaVenta& l : v.lineas())
            if (!l.codigo.trimmed().isEmpty()) {
                if (ceros && l.cantidad.isZero())
                    continue;
                // A line of an article nothing is left of is not loaded.
                EXPECT_NE(l.cantidad.toDouble(), 0) << "line of " << l.codigo.toStdString();
                r[l.codigo.trimmed()] += l.cantidad.toDouble();
            }
        return r;
    }

    // A line loaded from a quote or an order charges its stored price with
    // VAT for what it bills, and the invoice charges its lines, as it shows
    // and as it stores them.
    void grabaConImportes(ventas::Venta& v, Factura& f, const std::string& que)
    {
        platform::Currency suma;
        for (const ventas::LineaVenta& l : v.lineas())
            if (!l.codigo.trimmed().isEmpty()) {
                EXPECT_EQ(l.total, l.cantidad * platform::Currency::fromDouble(kPrecioConIva))
                    << que << ": line of " << l.codigo.toStdString();
                suma += l.total;
            }
        EXPECT_EQ(v.totales().total, suma) << que;
        ASSERT_NO_FATAL_FAILURE(graba(v, f));
        const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.ultimoTipo(), v.ultimoComprobante());
        EXPECT_EQ(c.importe, suma) << que << ": " << pdv::test::Describe(c).toStdString();
    }

    void graba(ventas::Venta& v, Factura& f)
    {
        // An invoice of delivery notes charges what the notes priced: each
        // loaded line the note's price with VAT times the quantity loaded,
        // and the invoice stores the lines it showed, the TOTAL that is their sum.
        const bool deRemitos = !f.tomado.empty();
        pdv::test::LoMostrado visto;
        visto.total = v.totales().total;
        visto.cobrado = visto.total;
        visto.lineas = lineasMostradas(v);
        if (deRemitos)
            ASSERT_NO_FATAL_FAILURE(cobraLoQueLasNotasCobran(v, f));
        ASSERT_TRUE(v.agregaPago(PagoVenta::Efectivo(v.totales().total)));
        const auto r = v.graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        f.clave = v.ultimoComprobante();
        facturas.push_back(f);
        if (deRemitos) {
            const auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, v.ultimoTipo(), v.ultimoComprobante());
            const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n" << pdv::test::Describe(c).toStdString();
        }
    }
    // Each loaded line is priced as its notes priced the article (the
    // notes of the run are typed at the list's prices), and its total is
    // that price times the quantity loaded.
    void cobraLoQueLasNotasCobran(const ventas::Venta& v, const Factura& f)
    {
        std::map<QString, QStringList> precios;
        for (const auto& [nota, arts] : f.tomado)
            for (const QString& fila : filas(QStringLiteral("SELECT LTRIM(IdArticulo), Importe FROM V_MV_CPTEINSUMOS WHERE "
                                                            "TC = 'RM' AND IdComprobante = '")
                                             + nota + QStringLiteral("'")))
                precios[fila.section(u'|', 0, 0)] << fila.section(u'|', 1);
        for (const ventas::LineaVenta& l : v.lineas()) {
            if (l.codigo.trimmed().isEmpty())
                continue;
            const QStringList& deLasNotas = precios[l.codigo.trimmed()];
            ASSERT_FALSE(deLasNotas.isEmpty()) << "line of " << l.codigo.toStdString() << " in no note";
            for (const QString& p : deLasNotas)
                EXPECT_EQ(l.precio, sesion->gObjUtil().ValorMoneda(p)) << "line of " << l.codigo.toStdString();
            EXPECT_EQ(l.total, (l.precio * l.cantidad).roundHalfEven(2))
                << "line of " << l.codigo.toStdString() << ": " << l.cantidad.toString().toStdString() << " x "
                << l.precio.toString().toStdString();
        }
    }

    static std::vector<std::pair<QString, double>> lineasAlAzar(pdv::test::Azar& azar)
    {
        std::vector<std::pair<QString, double>> lineas;
        const std::uint32_t primero = azar(3);
        const std::uint32_t cuantos = 1 + azar(2);
        for (std::uint32_t k = 0; k < cuantos; ++k)
            lineas.emplace_back(QString::fromLatin1(kArticulos[(primero + k) % 3]), double(1 + azar(4)));
        return lineas;
    }
    void nuevaNota(pdv::test::Azar& azar)
    {
        const auto lineas = lineasAlAzar(azar);
        // A cash delivery note, paid as it is delivered, where the shop uses them.
        ASSERT_NO_FATAL_FAILURE(grabaNota(lineas, contado() && azar(2) == 0));
    }
    // A delivery note of these lines, in this order; `pagada`: a cash note paid in cash.
    void grabaNota(const std::vector<std::pair<QString, double>>& lineas, bool pagada = false)
    {
        auto v = abreVenta();
        ASSERT_TRUE(v->eligeTipo(QStringLiteral("RM"))) << vistos();
        ASSERT_TRUE(v->ponCliente(QStringLiteral("1103010"))) << vistos();
        Nota n;
        for (const auto& [art, q] : lineas) {
            ASSERT_TRUE(v->agregaArticulo(art, QString::number(q))) << vistos();
            n.cantidades[art] += q;
        }
        if (pagada)
            ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
        const auto r = v->graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        notas[v->ultimoComprobante()] = n;
        orden << v->ultimoComprobante();
    }

    void unaNota(pdv::test::Azar& azar)
    {
        const QString nota = orden[int(azar(std::uint32_t(orden.size())))];
        ASSERT_NO_FATAL_FAILURE(eligeNota(nota, parcial() && azar(2) == 0));
    }
    // F8 on `nota`: loaded when something of it is left, else refused; with
    // `menos`, one less of its first line is billed.
    void eligeNota(const QString& nota, bool menos)
    {
        const bool queda = pendiente(nota);
        auto v = factura();
        consultaComprobantes = [nota]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaQueElige>(nota);
        };
        if (!queda)
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("El Comprobante ya fue Facturado")), mr::OK);
        const bool cargada = bool(v->cargaPendiente(3)) && v->finCarga() == FinCarga::Cargado;
        dialogos().verify();
        ASSERT_EQ(cargada, queda) << "pick of " << nota.toStdString();
        if (!cargada)
            return;
        // Part of the first line only, sometimes.
        if (menos) {
            const auto ls = v->lineas();
            if (!ls.empty() && ls.front().cantidad.toDouble() > 1)
                ASSERT_TRUE(v->cambiaCantidad(1, QString::number(ls.front().cantidad.toDouble() - 1))) << vistos();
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
        ASSERT_NO_FATAL_FAILURE(consolidaEstas(elegidas));
    }
    void consolidaEstas(const QStringList& elegidas)
    {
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

    // A quote approved for the customer, as the quoting program leaves it:
    // each unit at 121 with VAT (100 without), the line's total and the
    // header's amount with VAT.
    void nuevoPresupuesto(pdv::test::Azar& azar)
    {
        const QString clave = QStringLiteral("0001%1X").arg(500 + presupuestos.size(), 8, 10, QLatin1Char('0'));
        std::map<QString, double> cantidades;
        double unidades = 0;
        int secuencia = 0;
        for (const auto& [art, q] : lineasAlAzar(azar)) {
            ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, "
                                   "Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, "
                                   "Total, Precio_Lista, AlicIVA, IdLista, IdDeposito) VALUES ('PR', '%1', 0, %2, '%3', "
                                   "'ARTICULO %4', '   1', '   1', %5, %5, 60.5, 121.0, 100.0, %6, 121.0, 21, '   1', '   1')")
                        .arg(clave)
                        .arg(++secuencia)
                        .arg(art.rightJustified(25), art)
                        .arg(q)
                        .arg(kPrecioConIva * q));
            cantidades[art] += q;
            unidades += q;
        }
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, "
                               "Cuenta, SucursalCuenta, Nombre, CondicionIva, IDCOND_CPRA_VTA, ClasePrecio, IdDeposito, "
                               "IdLista, Importe, Moneda, Cotizacion, ANULADA, APROBADO, FINALIZADA, EnComodato) VALUES "
                               "('PR', '%1', 0, '0001', '%2', 'X', '20261220', '1103010', 0, 'FERRETERIA LOS ANDES S.A.', "
                               "'   1', '   1', 1, '   1', '   1', %3, '   1', 1, 0, 1, 0, 0)")
                    .arg(clave, clave.mid(4, 8))
                    .arg(kPrecioConIva * unidades));
        presupuestos[clave] = cantidades;
    }
    bool presupuestoPendiente(const QString& clave) const
    {
        for (const Factura& f : facturas)
            if (!f.anulada && f.presupuesto == clave)
                return false;
        return true;
    }
    // F12 on a quote: loaded whole when no live invoice billed it, else refused.
    void eligePresupuesto(pdv::test::Azar& azar)
    {
        if (presupuestos.empty())
            return;
        auto it = presupuestos.begin();
        std::advance(it, azar(std::uint32_t(presupuestos.size())));
        const QString clave = it->first;
        const bool queda = presupuestoPendiente(clave);
        auto v = factura();
        consultaComprobantes = [clave]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaQueElige>(clave);
        };
        if (!queda)
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("El Comprobante ya fue Facturado")), mr::OK);
        const bool cargado = bool(v->cargaPendiente(1)) && v->finCarga() == FinCarga::Cargado;
        dialogos().verify();
        ASSERT_EQ(cargado, queda) << "pick of quote " << clave.toStdString();
        if (!cargado)
            return;
        Factura f;
        f.presupuesto = clave;
        f.delPresupuesto = lineas(*v);
        EXPECT_EQ(f.delPresupuesto, it->second) << "quote " << clave.toStdString();
        ASSERT_NO_FATAL_FAILURE(grabaConImportes(*v, f, "quote " + clave.toStdString()));
    }
    QString tenedorDelBono(const QString& bono) const
    {
        for (const Factura& f : facturas)
            if (!f.anulada && f.bonos.contains(bono))
                return f.clave;
        return {};
    }
    // A coupon book billed: a free one is billed and its save marks it; one a
    // live invoice holds is never billed again (the voucher stores nothing).
    void facturaBono(pdv::test::Azar& azar)
    {
        const QString bono = QString::fromLatin1(kBonos[azar(2)]);
        const bool libre = tenedorDelBono(bono).isEmpty();
        auto v = factura();
        consultaBonos = [bono]() -> std::unique_ptr<DialogoConsultaBonos> { return std::make_unique<BonoElegido>(bono); };
        const QString antes = filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")).join(u',');
        const bool cargado = bool(v->cargaPendiente(5)) && !v->otrosConceptos().empty();
        if (!cargado) {
            services.scripted->clearShown();
            ASSERT_FALSE(libre) << "book " << bono.toStdString() << " not loaded";
            return;
        }
        ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total)));
        if (!libre)
            dialogos().expectMsgBox(testsupport::contains(QStringLiteral("ya facturó el bono")), mr::OK);
        const auto r = v->graba();
        dialogos().verify();
        services.scripted->clearShown();
        ASSERT_EQ(bool(r), libre) << "book " << bono.toStdString() << ": " << r.mensaje().toStdString();
        if (!libre) {
            EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")).join(u','), antes);
            return;
        }
        Factura f;
        f.clave = v->ultimoComprobante();
        f.bonos << bono;
        facturas.push_back(f);
    }

    // An order note of the customer, nothing of it prepared yet, its units at
    // 121 with VAT as the quotes'.
    void nuevoPedido(pdv::test::Azar& azar)
    {
        const QString clave = QStringLiteral("0001%1X").arg(700 + pedidos.size(), 8, 10, QLatin1Char('0'));
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Fecha, "
                               "Cuenta, SucursalCuenta, Nombre, DOMICILIO, Localidad, CondicionIva, IDCOND_CPRA_VTA, "
                               "ClasePrecio, IdDeposito, IdLista, Importe, Moneda, Cotizacion, ANULADA, APROBADO, "
                               "FINALIZADA, EnComodato) VALUES ('NP', '%1', 0, '0001', '%2', 'X', '20261220', '1103010', 0, "
                               "'FERRETERIA LOS ANDES S.A.', 'AV. COLON 3300', 'CORDOBA', '   1', '   1', 1, '   1', "
                               "'   1', 0, '   1', 1, 0, 1, 0, 0)")
                    .arg(clave, clave.mid(4, 8)));
        Pedido p;
        int secuencia = 0;
        const auto agregaLinea = [&](const QString& art, double q) {
            ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, "
                                   "Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Costo, Importe, Importe_S_IVA, "
                                   "Total, Precio_Lista, AlicIVA, IdLista, IdDeposito, CANTIDADAFACTURAR) VALUES ('NP', '%1', "
                                   "0, %2, '%3', 'ARTICULO %4', '   1', '   1', %5, %5, 60.5, 121.0, 100.0, %6, 121.0, 21, "
                                   "'   1', '   1', 0)")
                        .arg(clave)
                        .arg(++secuencia)
                        .arg(art.rightJustified(25), art)
                        .arg(q)
                        .arg(kPrecioConIva * q));
            p.lineas.push_back({art, q});
        };
        for (const auto& [art, q] : lineasAlAzar(azar))
            agregaLinea(art, q);
        // Sometimes the first article again, on a line of its own.
        if (azar(2) == 0)
            agregaLinea(p.lineas.front().articulo, double(1 + azar(4)));
        // The header's amount is its lines'.
        double unidades = 0;
        for (const LineaPedido& l : p.lineas)
            unidades += l.cantidad;
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Importe = %1 WHERE TC = 'NP' AND IdComprobante = '%2'")
                    .arg(kPrecioConIva * unidades)
                    .arg(clave));
        pedidos[clave] = p;
    }
    // The warehouse prepares part of what is left of an order, in one
    // preparation finished at once or later; `primera`: one of each article
    // of the newest order, finished.
    void prepara(pdv::test::Azar& azar, bool primera = false)
    {
        if (pedidos.empty())
            return;
        auto it = pedidos.begin();
        if (primera)
            it = std::prev(pedidos.end());
        else
            std::advance(it, azar(std::uint32_t(pedidos.size())));
        Preparacion prep;
        prep.id = 100 + int(preparaciones.size());
        prep.pedido = it->first;
        std::vector<LineaPedido>& lineas = it->second.lineas;
        for (std::size_t i = 0; i < lineas.size(); ++i) {
            const std::uint32_t falta = std::uint32_t(lineas[i].cantidad - lineas[i].preparado + 0.5);
            if (falta > 0)
                if (const std::uint32_t n = primera ? 1 : azar(falta + 1); n > 0)
                    prep.cantidades[i] = n;
        }
        if (prep.cantidades.empty())
            return;
        ejecuta(QStringLiteral("INSERT INTO MV_PREPARACION (idpreparacion, fecha_finalizacion) VALUES (%1, NULL)").arg(prep.id));
        std::set<QString> articulos;
        for (const auto& [i, q] : prep.cantidades) {
            if (articulos.insert(lineas[i].articulo).second)
                ejecuta(QStringLiteral("INSERT INTO MV_PREPARACION_DETALLES (idpreparacion, TC, idcomprobante, IdArticulo, "
                                       "NroLote, NroSerie) VALUES (%1, 'NP', '%2', '%3', '', '')")
                            .arg(prep.id)
                            .arg(prep.pedido, lineas[i].articulo.rightJustified(25)));
            lineas[i].preparado += q;
        }
        preparaciones.push_back(prep);
        if (primera || azar(3) > 0)
            terminaPreparacion(preparaciones.back());
    }
    // Finishing a preparation: its quantities are prepared, and to invoice.
    void terminaPreparacion(Preparacion& prep)
    {
        ejecuta(QStringLiteral("UPDATE MV_PREPARACION SET fecha_finalizacion = '20261220' WHERE idpreparacion = %1").arg(prep.id));
        Pedido& p = pedidos[prep.pedido];
        for (const auto& [i, q] : prep.cantidades) {
            ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET Cantidadpreparada = ISNULL(Cantidadpreparada, 0) + %1, "
                                   "CANTIDADAFACTURAR = ISNULL(CANTIDADAFACTURAR, 0) + %1 WHERE TC = 'NP' AND IdComprobante "
                                   "= '%2' AND Secuencia = %3")
                        .arg(q)
                        .arg(prep.pedido)
                        .arg(i + 1));
            p.lineas[i].aFacturar += q;
            p.terminados.insert(p.lineas[i].articulo);
        }
        prep.terminada = true;
    }
    void terminaAlguna(pdv::test::Azar& azar)
    {
        std::vector<Preparacion*> abiertas;
        for (Preparacion& p : preparaciones)
            if (!p.terminada)
                abiertas.push_back(&p);
        if (!abiertas.empty())
            terminaPreparacion(*abiertas[azar(std::uint32_t(abiertas.size()))]);
    }
    bool pedidoPendiente(const QString& clave) const
    {
        if (!preparadas()) {
            for (const Factura& f : facturas)
                if (!f.anulada && f.pedido == clave)
                    return false;
            return true;
        }
        // Something a finished preparation left to invoice.
        const Pedido& p = pedidos.at(clave);
        for (const LineaPedido& l : p.lineas)
            if (l.aFacturar > 1e-9 && p.terminados.count(l.articulo))
                return true;
        return false;
    }
    // The order note's pick: loaded while something of it is left, else
    // refused; billed by preparations, it loads what is left to invoice.
    void eligePedido(pdv::test::Azar& azar)
    {
        if (pedidos.empty())
            return;
        auto it = pedidos.begin();
        std::advance(it, azar(std::uint32_t(pedidos.size())));
        const QString clave = it->first;
        Pedido& p = it->second;
        const bool queda = pedidoPendiente(clave);
        auto v = factura();
        consultaComprobantes = [clave]() -> std::unique_ptr<DialogoConsultaComprobantes> {
            return std::make_unique<ConsultaQueElige>(clave);
        };
        if (!queda)
            dialogos().expectMsgBox(testsupport::contains(preparadas() ? QStringLiteral("No puede Facturar esta nota de Pedido")
                                                                       : QStringLiteral("El Comprobante ya fue Facturado")),
                                    mr::OK);
        const bool cargado = bool(v->cargaPendiente(4)) && v->finCarga() == FinCarga::Cargado;
        dialogos().verify();
        ASSERT_EQ(cargado, queda) << "pick of order " << clave.toStdString();
        if (!cargado)
            return;
        Factura f;
        f.pedido = clave;
        f.delPedido = lineas(*v, preparadas());
        if (preparadas()) {
            // Each line what it has left, two lines of one article each their own.
            std::map<QString, double> esperado;
            for (const auto& [art, q] : p.porArticulo(&LineaPedido::aFacturar))
                if (q > 1e-9)
                    esperado[art] = q;
            EXPECT_EQ(f.delPedido, esperado) << "order " << clave.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(grabaConImportes(*v, f, "order " + clave.toStdString()));
        if (preparadas()) {
            // The invoice leaves nothing of each article to invoice.
            Factura& hecha = facturas.back();
            for (LineaPedido& l : p.lineas) {
                hecha.tomadoPedido.push_back(l.aFacturar);
                l.aFacturar = 0;
            }
        }
    }

    void anulaFactura(pdv::test::Azar& azar)
    {
        std::vector<std::size_t> vivas;
        for (std::size_t i = 0; i < facturas.size(); ++i)
            if (!facturas[i].anulada)
                vivas.push_back(i);
        if (vivas.empty())
            return;
        ASSERT_NO_FATAL_FAILURE(anula(facturas[vivas[azar(std::uint32_t(vivas.size()))]]));
    }
    void anula(Factura& f)
    {
        auto v = abreVenta();
        std::vector<QString> s;
        ventatest::ReglasDeLaVenta(*v).AnulaComprobante(QStringLiteral("FC"), f.clave, s);
        for (const QString& e : s)
            ejecuta(e);
        f.anulada = true;
        // What it took of an order is to invoice again.
        if (!f.pedido.isEmpty())
            for (std::size_t i = 0; i < f.tomadoPedido.size(); ++i)
                pedidos[f.pedido].lineas[i].aFacturar += f.tomadoPedido[i];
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
        // Each quote is pending exactly while no live invoice billed it, and
        // billed by one at most.
        if (!presupuestos.empty()) {
            QStringList claves, esperados;
            for (const auto& [clave, q] : presupuestos) {
                claves << QStringLiteral("'") + clave + QStringLiteral("'");
                if (presupuestoPendiente(clave))
                    esperados << clave;
                int vivas = 0;
                for (const Factura& f : facturas)
                    vivas += !f.anulada && f.presupuesto == clave;
                EXPECT_LE(vivas, 1) << paso << ": quote " << clave.toStdString();
            }
            EXPECT_EQ(filas(QStringLiteral("SELECT IDCOMPROBANTE FROM V_PR_PENDIENTES WHERE TC = 'PR' AND IDCOMPROBANTE IN (")
                            + claves.join(u',') + QStringLiteral(") ORDER BY IDCOMPROBANTE")),
                      esperados)
                << paso;
        }
        // Each coupon book is marked by the live invoice that billed it, or free.
        for (const char* b : kBonos) {
            const QString bono = QString::fromLatin1(b);
            const QString tenedor = tenedorDelBono(bono);
            EXPECT_EQ(filas(QStringLiteral("SELECT ISNULL(LTRIM(RTRIM(IDCOMPROBANTE)), '') FROM V_MV_BONOS WHERE IDBONO = ") + bono),
                      QStringList{tenedor})
                << paso << ": book " << b;
        }
        // Each order line keeps exactly what is left to invoice of it, and
        // live invoices bill an order at most for its quantities.
        for (const auto& [clave, p] : pedidos) {
            std::vector<double> guardado, esperado;
            for (const QString& fila : filas(QStringLiteral("SELECT ISNULL(CANTIDADAFACTURAR, 0) FROM V_MV_CPTEINSUMOS WHERE "
                                                            "TC = 'NP' AND IdComprobante = '")
                                             + clave + QStringLiteral("' ORDER BY Secuencia")))
                guardado.push_back(fila.toDouble());
            for (const LineaPedido& l : p.lineas)
                esperado.push_back(l.aFacturar);
            EXPECT_EQ(guardado, esperado) << paso << ": order " << clave.toStdString();
            const std::map<QString, double> pedidas = p.porArticulo(&LineaPedido::cantidad);
            std::map<QString, double> hecho;
            for (const Factura& f : facturas)
                if (!f.anulada && f.pedido == clave)
                    for (const auto& [art, q] : f.delPedido)
                        hecho[art] += q;
            for (const auto& [art, q] : hecho) {
                const auto it = pedidas.find(art);
                EXPECT_TRUE(it != pedidas.end() && q <= it->second + 1e-9)
                    << paso << ": order " << clave.toStdString() << " article " << art.toStdString() << " billed " << q;
            }
        }
        // The stored invoices' lines are the record's.
        for (const Factura& f : facturas) {
            if (f.anulada)
                continue;
            std::map<QString, double> suma = f.delPresupuesto;
            for (const auto& [art, q] : f.delPedido)
                suma[art] += q;
            for (const auto& [nota, arts] : f.tomado)
                for (const auto& [art, q] : arts)
                    if (q > 1e-9)
                        suma[art] += q;
            std::map<QString, double> guardadas;
            for (const QString& fila :
                 filas(QStringLiteral("SELECT LTRIM(IdArticulo), SUM(Cantidad) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND "
                                      "IdComprobante = '")
                       + f.clave + QStringLiteral("' GROUP BY IdArticulo")))
                if (const double q = fila.section(u'|', 1).toDouble(); q != 0)   // an order's line of nothing
                    guardadas[fila.section(u'|', 0, 0)] = q;
            EXPECT_EQ(guardadas, suma) << paso << ": invoice " << f.clave.toStdString();
        }
    }

    std::map<QString, Nota> notas;
    QStringList orden;
    std::vector<Factura> facturas;
    std::map<QString, std::map<QString, double>> presupuestos;   // quote -> article -> quantity
    std::map<QString, Pedido> pedidos;
    std::vector<Preparacion> preparaciones;
};

TEST_P(FacturacionUnica, NoNoteIsBilledTwiceAndThePendingListIsWhatIsLeft)
{
    configura(QStringLiteral("EntregaParcialRemito"), parcial() ? QStringLiteral("SI") : QStringLiteral("NO"));
    configura(QStringLiteral("UsaRemitoContado"), contado() ? QStringLiteral("SI") : QStringLiteral("NO"));
    configura(QStringLiteral("FacturaNPPreparadas"), preparadas() ? QStringLiteral("SI") : QStringLiteral("NO"));
    const QByteArray dada = qgetenv("PDV_SEMILLA");
    const std::uint32_t semilla =
        dada.isEmpty() ? std::uint32_t(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff) : std::uint32_t(dada.toULong());
    std::printf("seed %u (partial deliveries %s, cash delivery notes %s, orders by preparations %s)\n", semilla,
                parcial() ? "on" : "off", contado() ? "on" : "off", preparadas() ? "on" : "off");
    RecordProperty("semilla", std::to_string(semilla));
    SCOPED_TRACE("PDV_SEMILLA=" + std::to_string(semilla));
    pdv::test::Azar azar(semilla);

    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(nuevaNota(azar));
    ASSERT_NO_FATAL_FAILURE(nuevoPresupuesto(azar));
    // An order invoiced after a first preparation, and again after a second.
    ASSERT_NO_FATAL_FAILURE(nuevoPedido(azar));
    ASSERT_NO_FATAL_FAILURE(prepara(azar, true));
    ASSERT_NO_FATAL_FAILURE(eligePedido(azar));
    ASSERT_NO_FATAL_FAILURE(compruebaTodo("first preparation invoiced"));
    ASSERT_NO_FATAL_FAILURE(prepara(azar));
    ASSERT_NO_FATAL_FAILURE(eligePedido(azar));
    ASSERT_NO_FATAL_FAILURE(compruebaTodo("second preparation invoiced"));
    for (int paso = 0; paso < 22; ++paso) {
        const std::uint32_t que = azar(22);
        std::string nombre;
        if (que < 2) {
            nombre = "new note";
            ASSERT_NO_FATAL_FAILURE(nuevaNota(azar));
        } else if (que < 5) {
            nombre = "single pick";
            ASSERT_NO_FATAL_FAILURE(unaNota(azar));
        } else if (que < 7) {
            nombre = "consolidation";
            ASSERT_NO_FATAL_FAILURE(consolida(azar));
        } else if (que < 8) {
            nombre = "new quote";
            ASSERT_NO_FATAL_FAILURE(nuevoPresupuesto(azar));
        } else if (que < 10) {
            nombre = "quote pick";
            ASSERT_NO_FATAL_FAILURE(eligePresupuesto(azar));
        } else if (que < 11) {
            nombre = "coupon book";
            ASSERT_NO_FATAL_FAILURE(facturaBono(azar));
        } else if (que < 12) {
            nombre = "new order";
            ASSERT_NO_FATAL_FAILURE(nuevoPedido(azar));
        } else if (que < 14) {
            nombre = "preparation";
            ASSERT_NO_FATAL_FAILURE(prepara(azar));
        } else if (que < 15) {
            nombre = "preparation finished";
            ASSERT_NO_FATAL_FAILURE(terminaAlguna(azar));
        } else if (que < 19) {
            nombre = "order pick";
            ASSERT_NO_FATAL_FAILURE(eligePedido(azar));
        } else {
            nombre = "void";
            ASSERT_NO_FATAL_FAILURE(anulaFactura(azar));
        }
        ASSERT_NO_FATAL_FAILURE(compruebaTodo("step " + std::to_string(paso) + " (" + nombre + ")"));
    }
}

// Under partial deliveries, with the notes' quantities fixed.
class FacturacionPorCantidades : public FacturacionUnica {
protected:
    bool parcial() const override { return true; }
    bool contado() const override { return false; }
    bool preparadas() const override { return false; }
};

// A note billed in part, then consolidated with another, then the partial
// invoice voided: the consolidation loads no line of the article the partial
// invoice billed in full, and the void gives the note back for exactly what
// it had billed, which a single pick then loads.
TEST_F(FacturacionPorCantidades, VoidingAnEarlierPartInvoiceOfAConsolidatedNoteGivesItsQuantitiesBack)
{
    configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("SI"));
    ASSERT_NO_FATAL_FAILURE(grabaNota({{QStringLiteral("101"), 3}, {QStringLiteral("104"), 2}}));
    ASSERT_NO_FATAL_FAILURE(grabaNota({{QStringLiteral("105"), 1}}));
    const QString n = orden[0], m = orden[1];

    // One of 101 short: 101 x 2 and 104 x 2 billed.
    ASSERT_NO_FATAL_FAILURE(eligeNota(n, true));
    ASSERT_NO_FATAL_FAILURE(compruebaTodo("part invoice"));
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(facturas[0].tomado[n], (std::map<QString, double>{{QStringLiteral("101"), 2}, {QStringLiteral("104"), 2}}));

    // The consolidation takes 101 x 1 of n and 105 x 1 of m, and no line of 104.
    ASSERT_NO_FATAL_FAILURE(consolidaEstas({n, m}));
    ASSERT_EQ(facturas.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(compruebaTodo("consolidation"));
    EXPECT_TRUE(filas(QStringLiteral("SELECT IDCOMPROBANTE FROM V_RemitosPendientes WHERE IDCOMPROBANTE IN ('") + n
                      + QStringLiteral("', '") + m + QStringLiteral("')"))
                    .isEmpty());

    // The part invoice voided: n is pending for what it billed, and loads it.
    ASSERT_NO_FATAL_FAILURE(anula(facturas[0]));
    ASSERT_NO_FATAL_FAILURE(compruebaTodo("void of the part invoice"));
    EXPECT_EQ(filas(QStringLiteral("SELECT IDCOMPROBANTE FROM V_RemitosPendientes WHERE IDCOMPROBANTE IN ('") + n
                    + QStringLiteral("', '") + m + QStringLiteral("')")),
              QStringList{n});
    ASSERT_NO_FATAL_FAILURE(eligeNota(n, false));
    ASSERT_EQ(facturas.size(), 3u);
    EXPECT_EQ(facturas[2].tomado[n], (std::map<QString, double>{{QStringLiteral("101"), 2}, {QStringLiteral("104"), 2}}));
    ASSERT_NO_FATAL_FAILURE(compruebaTodo("the note billed again"));
}

INSTANTIATE_TEST_SUITE_P(PartialDeliveries, FacturacionUnica, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& i) {
                             return std::string(std::get<0>(i.param) ? "PartialOn" : "PartialOff")
                                    + (std::get<1>(i.param) ? "CashNotesOn" : "CashNotesOff")
                                    + (std::get<0>(i.param) != std::get<1>(i.param) ? "OrdersByPreparation" : "");
                         });

} // namespace
