// The kept totals of the three detail grids against the walks over every
// line: after each change of a mixed sequence the two must agree to the last
// sum, slot and message, and a change of one line must read one line.

#include "sesion_totales.h"

#include "totals/acumulacion.h"
#include "totals/celdas.h"
#include "totals/totales_llevados.h"

#include <functional>

namespace totalestest {
namespace {

using totales::SumasTotales;

// Holds one clsTotales and the three grids that both ways of totalling read, so a difference
// between them can come only from what the kept totals remember. The members are public because
// the steps' lambdas reach them through a reference to this base class, which protected access
// would not allow from the derived test class.
class TotalesLlevadosGrillas : public SesionTotales {
public:
    TotalesLlevadosGrillas()
    {
        t = nuevo();
        // No Totalizar call runs here to create the screen, so it is put in place by hand; the
        // surcharge-VAT rule reads the customer's condition from it.
        t->FrmMvVTotales = std::make_unique<PantallaTotales>();
        t->FrmMvVTotales->pCondicionIVA = QStringLiteral("1");
        // With 0 lines a grid has just its caption row, so the first line added is row 1, the
        // number the steps below count from.
        tareas = grilla(ColTareas::Columnas, 0);
        articulos = grilla(ColArticulos::Columnas, 0);
        otros = grilla(ColOtros::Columnas, 0);
    }

    // An amount or quantity written as the locale writes it; other texts as given.
    static void pon(platform::FlexGridModel& g, int fila, int col, const char* valor, bool numero = true)
    {
        const QString v = QString::fromLatin1(valor);
        // M takes a decimal point and texto writes the result as the current locale does, so
        // "80.33" lands in the cell as 80,33. Empty texts and the flag -1 skip that route and go
        // in literally.
        g.setTextMatrix(fila, col, numero && !v.isEmpty() && v != QLatin1String("-1") ? totales::texto(M(valor)) : v);
    }
    static int nuevaFila(platform::FlexGridModel& g)
    {
        // Row 0 is the caption, so after growing the grid the new line's index is the row count
        // less one.
        g.setRows(g.Rows() + 1);
        return g.Rows() - 1;
    }
    // Without a row the line goes at the end; with one it is inserted there and the lines below
    // move down, so row numbers used by later steps shift until it is removed.
    void articulo(const char* cantidad, const char* precio, const char* tasa = "21", int fila = -1)
    {
        auto& g = *articulos;
        if (fila < 0)
            fila = nuevaFila(g);
        else
            g.AddItem(QString(), fila);
        pon(g, fila, ColArticulos::Codigo, "ART", false);
        pon(g, fila, ColArticulos::Cantidad, cantidad);
        pon(g, fila, ColArticulos::PrecioSinIva, precio);
        pon(g, fila, ColArticulos::TasaIva, tasa);
    }
    void tarea(const char* tiempo, const char* hora, const char* tasa = "0")
    {
        const int fila = nuevaFila(*tareas);
        pon(*tareas, fila, ColTareas::Codigo, "   1", false);
        // A time such as "1:30" is not an amount M can read, so it is stored as typed.
        pon(*tareas, fila, ColTareas::Cantidad, tiempo, false);
        pon(*tareas, fila, ColTareas::ImporteSinIva, hora);
        pon(*tareas, fila, ColTareas::TasaIva, tasa);
    }
    void concepto(const char* detalle, const char* importe, const char* cuenta = "41101", const char* tipo = "")
    {
        const int fila = nuevaFila(*otros);
        pon(*otros, fila, ColOtros::Detalle, detalle, false);
        pon(*otros, fila, ColOtros::ImporteSinIva, importe);
        pon(*otros, fila, ColOtros::Cuenta, cuenta, false);
        pon(*otros, fila, ColOtros::TipoLinea, tipo, false);
    }

    // Every figure one totalling of the three grids leaves, as text.
    QStringList figuras(bool acumulo, const SumasTotales& s) const
    {
        // A refused totalling is abandoned: its figures are never read.
        QStringList r{QStringLiteral("ok=%1").arg(acumulo)};
        if (!acumulo)
            return r;
        // Each figure carries its name, so a failed comparison of the joined texts shows which sum
        // differs.
        const auto c = [&](const char* n, Currency v) { r << QString::fromLatin1(n) + u'=' + v.toString(); };
        c("parcial", s.lParcial);
        c("netoGravado", s.lNetoGravado);
        c("netoNoGravado", s.lNetoNoGravado);
        c("totalIVA", s.lTotalIVA);
        c("ivaRec", s.lImporteIVARec);
        c("internos", s.lImpuestoInterno);
        c("itc", s.lImpuestoITC);
        c("percIVA", s.lPercepcionIVA);
        c("percIB", s.lPercepcionIBrutos);
        c("servicios", s.lServiciosSinIVA);
        c("repuestos", s.lRepuestosSinIVA);
        c("otros", s.lOtrosSinIVA);
        c("ivaServ", s.lIvaServicios);
        c("gravServ", s.lNetoGravadoServicios);
        c("noGravServ", s.lNetoNoGravadoServicios);
        c("ivaIns", s.lIvaInsumos);
        c("gravIns", s.lNetoGravadoInsumos);
        c("noGravIns", s.lNetoNoGravadoInsumos);
        c("ivaOtros", s.lIvaOtrosC);
        c("gravOtros", s.lNetoGravadoOtrosC);
        c("noGravOtros", s.lNetoNoGravadoOtrosC);
        c("recargo", s.lRecargoTarjeta);
        r << QStringLiteral("slots=%1/%2/%3").arg(s.lAlic1).arg(s.lAlic2).arg(s.lAlic3);
        c("iva1", s.lImporteIVA);
        c("iva2", s.lImporteIVA2);
        c("iva3", s.lImporteIVA3);
        c("neto1", s.lNetoGravado1);
        c("neto2", s.lNetoGravado2);
        c("neto3", s.lNetoGravado3);
        r << QStringLiteral("lineasIVA=") + s.lLineasPercepcionIVA.join(u',')
          << QStringLiteral("lineasIB=") + s.lLineasPercepcionIBrutos.join(u',');
        c("m3", t->mTotalM3);
        c("bl", t->mTotalBL);
        c("kg", t->mTotalKG);
        c("tIvaInsumos", t->mImporteIVAInsumos);
        c("tIvaOtros", t->mImporteIVAOtros);
        return r;
    }

    // The three steps through the kept totals, or through the walks over every line.
    QStringList totaliza(bool llevados)
    {
        // These two sums live in the clsTotales and not in the fresh SumasTotales, so they are
        // zeroed to keep the figures of the previous totalling out of this one.
        t->mImporteIVAInsumos = t->mImporteIVAOtros = Currency();
        SumasTotales s;
        bool ok = false;
        if (llevados) {
            totales::TotalesLlevados& k = t->LineasLlevadas();
            // One SumasTotales passes through the three steps in the order tasks, articles, other
            // concepts. The && stops at the first refusal, in both branches alike, so the later
            // grids are then left unread by either way.
            ok = k.AcumulaTareas(*t, tareas.get(), exServicios, s) && k.AcumulaArticulos(*t, articulos.get(), exArticulos, s)
                 && k.AcumulaOtrosConceptos(*t, otros.get(), exOtros, s);
        } else {
            ok = totales::AcumulaTareas(*t, tareas.get(), exServicios, s)
                 && totales::AcumulaArticulos(*t, articulos.get(), exArticulos, s)
                 && totales::AcumulaOtrosConceptos(*t, otros.get(), exOtros, s);
        }
        return figuras(ok, s);
    }

    using SesionTotales::configura;

    std::unique_ptr<clsTotales> t;
    std::unique_ptr<platform::FlexGridModel> tareas, articulos, otros;
    // These exemptions are handed to both ways with each call. They change the result without
    // touching a cell, so the kept totals cannot go by the grids alone.
    bool exServicios = false, exArticulos = false, exOtros = false;
};

// The steps build on each other: each starts from the grids, rates and settings the previous ones
// left, and the row numbers in the lambdas hold only in this order. A step put in or taken out can
// change what the later ones exercise.
TEST_F(TotalesLlevadosGrillas, AfterEveryChangeOfAMixedSequenceTheKeptTotalsEqualTheWalkOverEveryLine)
{
    using G = TotalesLlevadosGrillas;
    struct Paso {
        const char* que;
        std::function<void(G&)> hace;
        int mensajes = 0;  // boxes each of the two totallings shows
    };
    const Paso pasos[] = {
        {"an article at 21", [](G& f) { f.articulo("2", "100"); }},
        {"a task at the general rate", [](G& f) { f.tarea("1:30", "100"); }},
        {"an other concept", [](G& f) { f.concepto("Flete", "10"); }},
        {"an article at 10.5", [](G& f) { f.articulo("1", "50", "10.5"); }},
        {"a quantity changed", [](G& f) { pon(*f.articulos, 1, ColArticulos::Cantidad, "3"); }},
        {"a price changed", [](G& f) { pon(*f.articulos, 2, ColArticulos::PrecioSinIva, "80.33"); }},
        {"a discount", [](G& f) { pon(*f.articulos, 1, ColArticulos::PorcDto, "12.5"); }},
        {"a line at 27 inserted first takes the first slot", [](G& f) { f.articulo("1", "10", "27", 1); }},
        {"the line at 27 removed gives the slots back", [](G& f) { f.articulos->RemoveItem(1); }},
        {"the first line at 21 removed: 10.5 comes first",
         [](G& f) {
             // The tasks go too, because the task at the general rate is totalled before the
             // articles and would still bring 21 in ahead of 10.5.
             f.tareas->setRows(1);
             f.articulos->RemoveItem(1);
         }},
        {"an exempt article", [](G& f) {
             f.articulo("4", "25");
             pon(*f.articulos, f.articulos->Rows() - 1, ColArticulos::EsExento, "-1", false);
         }},
        {"a rounding and internal taxes on a line",
         [](G& f) {
             // Row 1 is by now the article at 10.5, since the line at 21 above it was removed. The
             // negative rounding checks that a sum can also go down.
             pon(*f.articulos, 1, ColArticulos::RedondeoLinea, "-0.37");
             pon(*f.articulos, 1, ColArticulos::Impuestos, "1.5");
             pon(*f.articulos, 1, ColArticulos::Itc, "0.25");
         }},
        {"a card surcharge", [](G& f) { f.concepto("Recargo tarjeta", "12", "43101"); }},
        {"perceptions typed on the voucher",
         [](G& f) {
             f.concepto("Perc IB", "3", "21301", "RB");
             f.concepto("Perc IVA", "2", "21302", "RI");
         }},
        {"a line emptied in place", [](G& f) {
             // The row stays and only its cells are emptied, so nothing in the row count tells of
             // the change.
             for (int c = 0; c < f.articulos->Cols(); ++c)
                 f.articulos->setTextMatrix(1, c, QString());
         }},
        {"articles exempt for the customer", [](G& f) { f.exArticulos = true; }},
        {"articles taxed again, services exempt",
         [](G& f) {
             f.exArticulos = false;
             f.exServicios = true;
             f.tarea("2", "40");
         }},
        {"a customer who pays the surcharge VAT", [](G& f) { f.t->FrmMvVTotales->pCondicionIVA = QStringLiteral("2"); }},
        {"another general rate", [](G& f) { f.t->gAlicIVA = 10.5; }},
        {"the last article line dropped", [](G& f) { f.articulos->setRows(f.articulos->Rows() - 1); }},
        {"the other concepts cleared", [](G& f) { f.otros->Clear(); }},
        {"the surcharge account is another one",
         [](G& f) {
             // The line is added first and the setting changed after it, so what the line counts
             // as depends on the configuration and not on its own cells.
             f.concepto("Recargo", "7", "43102");
             f.configura(QStringLiteral("CtaRecargo"), QStringLiteral("43102"));
         }},
        {"a fourth rate is refused",
         [](G& f) {
             // Taxing the services again brings back the task at the general rate, now 10.5. With
             // 27 and 5 that makes three rates, and the 21 appended last is the fourth, which is
             // why the next step removes the last row.
             f.exServicios = false;
             f.articulo("1", "10", "27");
             f.articulo("1", "10", "5");
             f.articulo("1", "10", "21");
         },
         1},
        {"the fourth rate taken out", [](G& f) { f.articulos->RemoveItem(f.articulos->Rows() - 1); }},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        p.hace(*this);
        // Both ways must refuse with the same message, so the boxes are expected in pairs and
        // before either totalling runs.
        for (int i = 0; i < 2 * p.mensajes; ++i)
            dialogos().expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("más de tres alícuotas")), 1);
        // Boxes of earlier steps are dropped, so that entries 0 and 1 further down are the two of
        // this step.
        dialogos().clearShown();
        // Both runs work on the same clsTotales one after the other, and each turns its figures
        // into text before the other can overwrite them.
        const QStringList llevados = totaliza(true);
        const QStringList recorridos = totaliza(false);
        EXPECT_EQ(llevados.join(u' '), recorridos.join(u' '));
        dialogos().verify();
        // The same rate named by both.
        if (p.mensajes > 0 && dialogos().shown().size() == 2)
            EXPECT_EQ(dialogos().shown()[0].text, dialogos().shown()[1].text);
    }
}

// Equal figures would not show whether the kept totals still walk the whole grid, so this counts
// the lines they read.
TEST_F(TotalesLlevadosGrillas, AChangeOfOneLineReadsThatLineAndAChangeOfEveryLineReadsThemAll)
{
    for (int i = 0; i < 40; ++i)
        articulo("1", "10");
    // The first totalling takes in the 40 lines and is left out of the counts; what follows
    // measures just the changes.
    totaliza(true);
    totales::TotalesLlevados& k = t->LineasLlevadas();
    // The counter runs on through the object's life, so the lines read by one totalling are the
    // difference around it.
    const auto leidas = [&](const std::function<void()>& cambio) {
        const std::int64_t antes = k.LineasLeidas();
        cambio();
        totaliza(true);
        return k.LineasLeidas() - antes;
    };
    EXPECT_EQ(leidas([] {}), 0) << "a key that changes nothing";
    EXPECT_EQ(leidas([&] { pon(*articulos, 17, ColArticulos::Cantidad, "3"); }), 1);
    EXPECT_EQ(leidas([&] { articulo("2", "5"); }), 1) << "a line added at the end";
    // The lines below the removed one move up a row, yet none is read again: what was kept for
    // them must move with them.
    EXPECT_EQ(leidas([&] { articulos->RemoveItem(3); }), 0) << "a line removed";
    // 40 lines at the start, one added and one removed leave 40 to read again, because the flag
    // alters how each is worked.
    EXPECT_EQ(leidas([&] { exArticulos = true; }), articulos->Rows() - 1) << "every line exempt";
    // A grid put in the place of another is followed from its first totalling.
    auto otra = grilla(ColArticulos::Columnas, 3);
    // After the swap the former grid lives on in otra until the test ends, and the three lines
    // counted are the empty ones of the new grid.
    std::swap(otra, articulos);
    EXPECT_EQ(leidas([] {}), 3);
    EXPECT_EQ(totaliza(true).join(u' '), totaliza(false).join(u' '));
}

} // namespace
} // namespace totalestest
