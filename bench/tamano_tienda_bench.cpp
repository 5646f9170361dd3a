// Whole actions of a sale on a shop that has sold for years against the same
// actions on a small shop, side by side with their ratio, wall and CPU time
// (median of the repetitions). Both shops are the demo grown by tools/crece_tienda
// from the model sales made through the sale (every row their saves wrote,
// copied), with a young shop's statistics, as a running shop keeps them; the
// program's own opening then keeps them honest, and that opening is timed too.
//   tamano_tienda_bench [ARTICULOS CUENTAS COPIAS]      grows both shops here
//   tamano_tienda_bench --tienda CARPETA GENERADOS CUENTAS
//                                   measures a shop grown by crece_tienda (its
//                                   DEMO.sqlite; the articles it added, its customers)
// The small shop: the demo's 10,000 articles and 1,000 generated ones, 1,000
// customers, 500 copies of the model sales.
// Run it on two cores (taskset -c 0,1) as the budgets are set.
#include "tienda_crecida.h"

#include "crece_tienda.h"
#include "sales/venta/edicion_venta.h"
#include "venta_modelo.h"
#include "platform/db/recordset.h"
#include "reports/consulta_cptes.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/venta.h"
#include "session/configuracion.h"
#include "voucher/consultas_comprobantes.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

namespace {

struct Medida {
    double pared = 0;   // ms
    double cpu = 0;     // ms of the process
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Medida mediana(std::vector<Medida> v)
{
    if (v.empty())
        return {};
    std::vector<double> p, c;
    for (const Medida& m : v) {
        p.push_back(m.pared);
        c.push_back(m.cpu);
    }
    std::sort(p.begin(), p.end());
    std::sort(c.begin(), c.end());
    return {p[p.size() / 2], c[c.size() / 2]};
}

// Times one run of `accion`; false from it stops the bench.
Medida mide(const char* que, const std::function<bool()>& accion)
{
    QElapsedTimer reloj;
    const double c0 = cpuMs();
    reloj.start();
    const bool ok = accion();
    Medida m{double(reloj.nsecsElapsed()) / 1e6, cpuMs() - c0};
    if (!ok) {
        std::fprintf(stderr, "refused: %s\n", que);
        std::exit(1);
    }
    return m;
}

// The voucher query window's opening: the first page of its list of `tc`, read
// as the window reads it (the rows it shows when it opens).
bool primeraPagina(const QString& tc, QString filtro)
{
    Session& s = Session::actual();
    DB_Dll& db = s.gDB();
    const consultas::Modo modo = consultas::DecodificaModo(tc);
    const QString sql = consultas::SentenciaConsulta(
        modo, filtro, consultas::CondicionBusqueda(consultas::PistaNombre, consultas::PistaNumero),
        [&s](const QString& clave) { return ModGlobal::Cfg(s, clave); });
    consultas::LectorConsulta lector(db, modo, sql, consultas::BusquedasEn(db));
    int filas = 0;
    return lector.lee(128, [&](consultas::FilaConsulta&&) {
        ++filas;
        return true;
    }) && filas > 0;
}

// The query window of an F8 load: it opens on its first page and the cashier
// takes the voucher given.
class ConsultaQueElige : public DialogoConsultaComprobantes {
public:
    explicit ConsultaQueElige(QString clave) : clave_(std::move(clave)) {}
    void MostrarModal() override
    {
        primeraPagina(TC, filtro);
        NroComprobante = clave_;
        IdComplemento = QStringLiteral("0");
    }

private:
    QString clave_;
};

// The delivery note the F8 load picks next; empty: nothing picked.
QString notaElegida;

std::unique_ptr<ventas::Venta> ventaSinImprimir()
{
    ventas::PuertosVenta puertos;
    puertos.consultaComprobantes = []() -> std::unique_ptr<DialogoConsultaComprobantes> {
        if (notaElegida.isEmpty())
            return nullptr;
        return std::make_unique<ConsultaQueElige>(notaElegida);
    };
    puertos.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    auto v = std::make_unique<ventas::Venta>(Session::actual(), std::move(puertos));
    return v;
}

struct Tienda {
    QString carpeta;
    int articulos = 0;   // generated articles in it
    int cuentas = 0;
    // The day the bench sells on: the benches' operating date on a shop grown
    // here; today on one crece_tienda grew (its latest vouchers are
    // yesterday's), so that what the bench sells leaves the shop as a till
    // leaves it, and the program's own next voucher still follows them.
    QString fecha = QStringLiteral("21/12/2026");
};

// A shop grown here from the demo and its model sales.
Tienda creceAqui(const QString& carpeta, int articulos, int cuentas, int copias)
{
    return {carpeta, bench::CreceDesdeDemo(carpeta, articulos, cuentas, copias), cuentas};
}

// A shop grown by crece_tienda, with the number of articles it generated and of
// customers, as that program printed them.
Tienda yaCrecida(const QString& carpeta, int articulos, int cuentas)
{
    return {carpeta, articulos, cuentas, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))};
}

std::map<std::string, Medida> acciones(const Tienda& t)
{
    std::map<std::string, Medida> r;
    const int n = std::max(1, t.articulos);
    const int nc = std::max(1, t.cuentas);
    // The session's opening, statistics check included, as a cashier signs in.
    r["abrir sesion"] = mide("open", [&] {
        bench::abreDemo(t.carpeta).gFechaOperativa = t.fecha;
        return true;
    });
    bench::ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MedioDePagoContado'"));
    bench::ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MedioDePagoContado', 'EF')"));
    auto v = ventaSinImprimir();
    ventas::EdicionVenta(*v).marcaCodigoBarra(true);
    const auto cabecera = [&](int i) {
        return v->eligeTipo(QStringLiteral("FC-C")) && v->ponCampo(QStringLiteral("FECHA"), t.fecha)
               && v->ponCliente(crece_tienda::CuentaGenerada(1 + i % nc));
    };
    const auto paga = [&] { return bool(v->agregaPago(ventas::PagoVenta::Efectivo(v->totales().total))); };
    // The first F2 of the session: one invoice of five lines, its save and the next voucher.
    {
        if (!cabecera(1))
            std::exit(1);
        for (int k = 0; k < 5; ++k)
            if (!v->agregaArticulo(crece_tienda::BarraGenerada(1 + (k * 7919) % n).trimmed()))
                std::exit(1);
        if (!paga())
            std::exit(1);
        r["F2 primero (5 lineas)"] = mide("first F2", [&] { return v->graba() && v->siguiente(); });
    }
    std::vector<Medida> tecleado, escaneado, adicional, cliente, f2, f2_50;
    for (int i = 0; i < 15; ++i) {
        Medida mc = mide("customer", [&] { return cabecera(i * 31 + 7); });
        cliente.push_back(mc);
        const int a = 1 + (i * 7919) % n;
        tecleado.push_back(mide("typed code", [&] { return bool(v->agregaArticulo(crece_tienda::CodigoGenerado(a).trimmed())); }));
        escaneado.push_back(mide("barcode", [&] { return bool(v->agregaArticulo(crece_tienda::BarraGenerada(1 + (a + 13) % n).trimmed())); }));
        const int conAdicional = std::max(20, ((1 + (a * 3) % n) / 20) * 20);
        adicional.push_back(mide("further barcode", [&] { return bool(v->agregaArticulo(crece_tienda::AlternativoGenerado(conAdicional).trimmed())); }));
        escaneado.push_back(mide("barcode", [&] { return bool(v->agregaArticulo(crece_tienda::BarraGenerada(1 + (a + 29) % n).trimmed())); }));
        if (!paga())
            std::exit(1);
        f2.push_back(mide("F2", [&] { return v->graba() && v->siguiente(); }));
    }
    for (int i = 0; i < 3; ++i) {
        if (!cabecera(i + 100))
            std::exit(1);
        for (int k = 0; k < 50; ++k)
            if (!v->agregaArticulo(crece_tienda::BarraGenerada(1 + (i * 50 + k) * 104729 % n).trimmed()))
                std::exit(1);
        if (!paga())
            std::exit(1);
        f2_50.push_back(mide("F2 50", [&] { return v->graba() && v->siguiente(); }));
    }
    r["codigo tecleado a linea"] = mediana(tecleado);
    r["barra a linea"] = mediana(escaneado);
    r["barra adicional a linea"] = mediana(adicional);
    r["cliente tecleado"] = mediana(cliente);
    r["F2 siguiente (5 lineas)"] = mediana(f2);
    r["F2 siguiente (50 lineas)"] = mediana(f2_50);
    // F8: a delivery note of three lines to a customer, then an invoice to the
    // customer loads it, picked in the voucher query (its first page read as the
    // window opens); the load is dropped for the next one.
    std::vector<Medida> f8;
    for (int i = 0; i < 7; ++i) {
        const QString cuenta = crece_tienda::CuentaGenerada(1 + (i * 37 + 11) % nc);
        if (!v->eligeTipo(QStringLiteral("RM")) || !v->ponCliente(cuenta))
            std::exit(1);
        for (int k = 0; k < 3; ++k)
            if (!v->agregaArticulo(crece_tienda::BarraGenerada(1 + (i * 3 + k) * 7919 % n).trimmed()))
                std::exit(1);
        if (!v->graba() || !v->siguiente())
            std::exit(1);
        const QString nota = v->ultimoComprobante();
        notaElegida = nota;
        if (!v->eligeTipo(QStringLiteral("FC")) || !v->ponCliente(cuenta))
            std::exit(1);
        f8.push_back(mide("F8", [&] { return bool(v->cargaPendiente(3)) && !v->lineas().empty(); }));
        if (!v->anula())
            std::exit(1);
    }
    r["F8 carga de remito"] = mediana(f8);
    v.reset();
    // The voucher query window opened on every invoice: its first rows.
    std::vector<Medida> consulta;
    for (int i = 0; i < 7; ++i)
        consulta.push_back(mide("query", [] { return primeraPagina(QStringLiteral("FC"), QString()); }));
    r["consulta de comprobantes"] = mediana(consulta);
    const auto lee = [](QString sql) {
        platform::db::Recordset rs;
        Session::actual().gDB().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        long filas = 0;
        for (; !rs.Eof(); rs.MoveNext())
            ++filas;
        rs.Close();
        return filas > 0;
    };
    // F5 by the first letters of a description (each search another text: the read
    // cache answers a text seen before), and the customer lookup's first page.
    // Sixty texts: a search is a tenth of a millisecond, so fifteen left the median
    // to a few slow ones. Each is the description of an article both shops have
    // that no other generated article's description (up to a million) begins with,
    // so that a search matches one article on either shop, like with like.
    std::vector<int> buscados;
    for (int k = 601; k < std::min(n, 1000) && buscados.size() < 60; ++k) {
        const QString d = crece_tienda::DescripcionGenerada(k);
        bool unica = true;
        for (int desde = k * 10, cuantos = 10; unica && desde < 1000000; desde *= 10, cuantos *= 10)
            for (int j = desde; unica && j < desde + cuantos; ++j)
                unica = !crece_tienda::DescripcionGenerada(j).startsWith(d);
        if (unica)
            buscados.push_back(k);
    }
    std::vector<Medida> f5, clientes;
    for (int i = 0; i < int(std::max<size_t>(buscados.size(), 15)); ++i) {
        f5.push_back(mide("F5", [&] {
            return lee(QStringLiteral("SELECT top 1000 V_MA_ARTICULOS.IDARTICULO, V_MA_ARTICULOS.DESCRIPCION, "
                                      "V_MA_PRECIOS.PRECIO1 FROM V_MA_Articulos LEFT OUTER JOIN V_MA_Precios ON "
                                      "V_MA_Articulos.IdArticulo = V_MA_Precios.IdArticulo WHERE  "
                                      "(v_ma_precios.Idlista = '   1' and v_ma_precios.TipoLista = 'V') and "
                                      "V_MA_ARTICULOS.DESCRIPCION like '%1%' ")
                           .arg(crece_tienda::DescripcionGenerada(
                               i < int(buscados.size()) ? buscados[size_t(i)] : 1 + (600 + i * 13) % n)));
        }));
        if (i >= 15)
            continue;
        clientes.push_back(mide("customers", [&] {
            return lee(QStringLiteral("SELECT TOP 1000 CODIGO, RAZON_SOCIAL FROM VT_CLIENTES WHERE Dada_De_Baja = 0 "
                                      "AND RAZON_SOCIAL >= '%1' ORDER BY RAZON_SOCIAL")
                           .arg(QChar(u'A' + i)));
        }));
    }
    r["F5 por descripcion"] = mediana(f5);
    {
        // In microseconds: the table's hundredths of a millisecond are too coarse for it.
        const Medida m = mediana(f5);
        std::fprintf(stderr, "%s: F5 por descripcion %.1f us (cpu %.1f us)\n", qPrintable(t.carpeta), m.pared * 1e3,
                     m.cpu * 1e3);
    }
    r["lista de clientes (1000)"] = mediana(clientes);
    Session::actual().gDB().gCnn.Close();
    Session::instalar(nullptr);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    QTemporaryDir chica, grande;
    const Tienda pequena = creceAqui(chica.path(), 11000, 1000, 500);
    Tienda grandeT;
    if (a.size() >= 4 && a[0] == QLatin1String("--tienda"))
        grandeT = yaCrecida(a[1], a[2].toInt(), a[3].toInt());
    else
        grandeT = creceAqui(grande.path(), a.value(0, QStringLiteral("200000")).toInt(),
                            a.value(1, QStringLiteral("100000")).toInt(), a.value(2, QStringLiteral("50000")).toInt());
    // The process's first pass is slower all through (the first shop measured
    // came out 25-35 % slower than the same shop measured next): a pass on the
    // small shop, not shown, leaves both timed passes in a process as warm.
    acciones(pequena);
    const auto p = acciones(pequena);
    const auto g = acciones(grandeT);
    std::printf("%-28s %11s %11s %11s %11s %7s\n", "accion", "chica pared", "chica cpu", "grande pared", "grande cpu",
                "razon");
    for (const auto& [accion, m] : p) {
        const Medida& G = g.at(accion);
        std::printf("%-28s %11.2f %11.2f %12.2f %11.2f %7.2f\n", accion.c_str(), m.pared, m.cpu, G.pared, G.cpu,
                    m.pared > 0 ? G.pared / m.pared : 0);
    }
    return 0;
}
