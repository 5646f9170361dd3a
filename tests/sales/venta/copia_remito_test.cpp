// The copy of a stored delivery note into fresh grids, on notes the tests
// store: what each line still has to deliver, the line total with its
// internal taxes, equal lines merged across notes, the task hours, the error
// box, the consolidation's marker rows and the delivery-round question.

#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "common/columnas_grillas.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/loading/copia_remito.h"
#include "session/configuracion.h"

#include <QStringList>

namespace {

using platform::Currency;
using platform::Variant;
using ventatest::VentaPorLaPuerta;
namespace mr = platform::ui::mr;
namespace A = ColArticulos;
using CamposRemito = std::vector<std::pair<QString, Variant>>;

// Fixture for copying notes stored by the tests. The three grids and the notice list belong to the
// fixture, not to one copy, so a second copia() in the same test adds to what the first left. That
// is how the merge tests work, and why the loops lay a grid out again before copying.
class CopiaRemito : public VentaPorLaPuerta {
protected:
    CopiaRemito()
    {
        // Partial delivery starts switched on here; a test that needs it off calls configura()
        // again before it copies.
        dispone(tareas, ColTareas::Columnas);
        dispone(articulos, A::Columnas);
        dispone(otros, ColOtros::Columnas);
        configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("SI"));
    }
    // Leaves one heading row and one blank row, the shape the copy starts from. It fills row 1 and
    // leaves a new blank row below, so one copied line gives 3 rows and an untouched grid still
    // has 2. Clear() removes the text of an earlier case.
    static void dispone(platform::FlexGridModel& g, int columnas)
    {
        g.setFixedCols(0);
        g.setCols(columnas);
        g.setRows(2);
        g.setFixedRows(1);
        g.Clear();
    }
    // Names and values are gathered in the same pass, so they stay in the same order. Null is
    // tested first and written as the bare word NULL, which lets a test store a real database Null
    // as distinct from 0 or an empty text.
    void inserta(const QString& tabla, const CamposRemito& campos)
    {
        QStringList nombres, valores;
        for (const auto& [n, v] : campos) {
            nombres << n;
            valores << (v.isNull() ? QStringLiteral("NULL")
                        : v.isNumber() ? DB_Dll::SQLValue(v, QStringLiteral("@"))
                                       : DB_Dll::SQLValue(v));
        }
        ejecuta(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, nombres.join(u','), valores.join(u',')));
    }
    // A delivery note of customer 9001 with the given header fields.
    void remito(const QString& id, const CamposRemito& extra = {})
    {
        // The number is cut by position, so the id must have 13 characters: "000200000101R" gives
        // branch "0002", number "00000101" and letter "R".
        CamposRemito c{{"TC", "RM"},      {"IdComprobante", id}, {"IdComplemento", 0},     {"SUCURSAL", id.left(4)},
                       {"NUMERO", id.mid(4, 8)}, {"LETRA", id.right(1)}, {"Cuenta", "9001"}, {"CondicionIva", "   1"},
                       {"Importe", 100.0}, {"ANULADA", 0},          {"FINALIZADA", 0}};
        // A field that is already among the defaults is replaced in place and a new one is
        // appended. Appending both would name the column twice in the INSERT, which SQL rejects.
        for (const auto& [n, v] : extra) {
            auto igual = std::find_if(c.begin(), c.end(), [&](const auto& p) { return p.first == n; });
            if (igual != c.end())
                igual->second = v;
            else
                c.push_back({n, v});
        }
        inserta(QStringLiteral("V_MV_CPTE"), c);
    }
    // An article line of 70002 (unit "   1") unless the fields say otherwise.
    void linea(const QString& id, const CamposRemito& campos)
    {
        // Only the article and the unit give way to the caller's fields. The three key columns are
        // written regardless, so passing one of them in campos would name it twice.
        CamposRemito c{{"TC", "RM"}, {"IdComprobante", id}, {"IdComplemento", 0}};
        const auto tiene = [&](const char* n) {
            return std::any_of(campos.begin(), campos.end(), [&](const auto& p) { return p.first == QLatin1String(n); });
        };
        if (!tiene("IdArticulo"))
            c.push_back({"IdArticulo", "                    70002"});
        if (!tiene("IdUnidad"))
            c.push_back({"IdUnidad", "   1"});
        c.insert(c.end(), campos.begin(), campos.end());
        inserta(QStringLiteral("V_MV_CPTEINSUMOS"), c);
    }
    void tarea(const QString& id, const Variant& horas)
    {
        // The total stays at 150 whatever hours are passed, which lets a test see it copied even
        // when the hours are Null. The priority with trailing letters and the Null user are there
        // to be converted: the copy shows them as 12 and 0.
        inserta(QStringLiteral("V_MV_CPTETAREAS"), {{"TC", "RM"},
                                                  {"IdComprobante", id},
                                                  {"IdComplemento", 0},
                                                  {"IdTarea", "  71"},
                                                  {"Descripcion", "INSTALACION"},
                                                  {"Horas", horas},
                                                  {"ValorHora", 100.0},
                                                  {"ValorHora_S_IVA", 82.64},
                                                  {"Total", 150.0},
                                                  {"Prioridad", "12abc"},
                                                  {"Usuario", Variant::null()}});
    }
    // Stock another voucher moved out of the note.
    void movido(const QString& id, double cantidad)
    {
        // The quantity is stored negated, as stock going out: movido(id, 4) writes -4. The two
        // origin columns tie the movement to the note, while the voucher that made it is the same
        // invented invoice for all notes.
        inserta(QStringLiteral("V_MV_STOCK"), {{"TC", "FC"},
                                             {"IdComprobante", "999900000001A"},
                                             {"IdComplemento", 0},
                                             {"IdArticulo", "                    70002"},
                                             {"Cantidad", -cantidad},
                                             {"Tc_Origen", "RM"},
                                             {"IdComprobante_Origen", id}});
    }
    // What a live invoice made from the note took of 70002.
    void aplicado(const QString& id, double cantidad)
    {
        // The invoice takes the note's own number under another branch and letter, so
        // "000200000005R" gives "000900000005A". Notes with different numbers therefore get
        // different invoices, but a second call for the same note would repeat the header's key.
        const QString fc = QStringLiteral("0009") + id.mid(4, 8) + u'A';
        // The link to the note sits in the invoice header and the quantity in its line, so both
        // rows are needed. ANULADA at 0 is what makes the invoice a live one.
        inserta(QStringLiteral("V_MV_CPTE"), {{"TC", "FC"}, {"IdComprobante", fc}, {"IdComplemento", 0}, {"ANULADA", 0},
                                             {"TCOrigen", "RM"}, {"ComprobanteOrigen", id}});
        inserta(QStringLiteral("V_MV_CPTEINSUMOS"), {{"TC", "FC"}, {"IdComprobante", fc}, {"IdComplemento", 0},
                                                    {"IdArticulo", "                    70002"}, {"Cantidad", cantidad}});
    }
    // Copies one note into the shared grids through a newly opened sale. The result is false when
    // the copy was aborted; a note with nothing left to deliver still gives true.
    bool copia(const QString& id)
    {
        // The sale is kept in a local because the rules object and the voucher helper taken from
        // it are used until the copy returns.
        auto v = abreVenta();
        return ventas::AsignarDatosPresupuesto(*sesion, ventatest::ReglasDeLaVenta(*v).mCmnCptes(), id, tareas, articulos, otros, &avisos);
    }
    // Reads the cell as an amount, so a comparison does not depend on how many decimals the grid
    // shows.
    Currency leido(int fila, int col) { return sesion->gObjUtil().ValorMoneda(articulos.TextMatrix(fila, col)); }

    platform::FlexGridModel tareas, articulos, otros;
    QStringList avisos;
};

TEST_F(CopiaRemito, EachLineTakesWhatIsStillToDeliver)
{
    struct Caso {
        const char* nombre;
        const char* parcial;     // "EntregaParcialRemito"
        Variant reparto;         // the header's IdReparto
        double cantidad;
        double movido, aplicado; // stock moved from the note; quantity live vouchers applied
        double otraLinea;        // a second line of the article in another unit (0: none)
        const char* copiada;     // column 7; empty: nothing is left and the line is not copied
        const char* resto;       // column 23
    };
    // On a round the pending quantity comes from stock: 10 - 4 = 6, and 10 - 12 leaves nothing.
    // Off a round it comes from live invoices, so 12 applied against 10 also leaves nothing. With
    // 10 and 5 on two lines, 15 are pending for the article, but the first line takes no more than
    // its own 10. The round outranks the setting: with partial delivery off, 4 moved still gives
    // 6. A Null round ignores the 4 moved and copies 10.
    const Caso casos[] = {
        {"round, 4 of 10 moved", "SI", -1, 10, 4, 0, 0, "6", "6"},
        {"round, 12 moved", "SI", -1, 10, 12, 0, 0, "", ""},
        {"round, 15 pending on two lines", "SI", -1, 10, 0, 0, 5, "10", "10"},
        {"round, a return nothing moved", "SI", -1, -2, 0, 0, 0, "-2", "-2"},
        {"no round, 12 applied", "SI", 0, 10, 0, 12, 0, "", ""},
        {"no round, nothing applied", "SI", 0, 10, 0, 0, 0, "10", "10"},
        {"partial delivery off", "NO", 0, 10, 0, 0, 0, "10", "10"},
        {"partial delivery off, round, 4 moved", "NO", -1, 10, 4, 0, 0, "6", "6"},
        {"round Null is no round", "SI", Variant::null(), 10, 4, 0, 0, "10", "10"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new note number per case, because the stored rows stay: stock or invoices of one case
        // must not count against the next.
        const QString id = QStringLiteral("00020000%1R").arg(++n, 4, 10, QLatin1Char('0'));
        configura(QStringLiteral("EntregaParcialRemito"), QLatin1String(c.parcial));
        remito(id, {{"IdReparto", c.reparto}});
        linea(id, {{"Cantidad", c.cantidad}, {"Importe", 121.0}, {"Total", 121.0 * c.cantidad}});
        if (c.otraLinea != 0)
            linea(id, {{"Cantidad", c.otraLinea}, {"IdUnidad", "   2"}});
        if (c.movido != 0)
            movido(id, c.movido);
        if (c.aplicado != 0)
            aplicado(id, c.aplicado);
        // The lines of all cases share article, unit and price, so one left over from the case
        // before would merge with the new one and change its quantity.
        dispone(articulos, A::Columnas);
        ASSERT_TRUE(copia(id));
        // An empty expected text means no line was copied: row 1 is still blank and no row was
        // added.
        if (!*c.copiada) {
            EXPECT_EQ(articulos.TextMatrix(1, A::Codigo), QString());
            EXPECT_EQ(articulos.Rows(), 2);
            continue;
        }
        EXPECT_EQ(articulos.TextMatrix(1, A::Cantidad), QLatin1String(c.copiada));
        EXPECT_EQ(articulos.TextMatrix(1, A::RestoPorAplicar), QLatin1String(c.resto));
        EXPECT_EQ(articulos.TextMatrix(1, A::NroCpteFuente), id);
    }
}

TEST_F(CopiaRemito, LineRowTakesTheStoredValuesAndTheTotalWithInternalTaxes)
{
    const QString id = QStringLiteral("000200000101R");
    remito(id, {{"CondicionIva", "   3"}, {"EnComodato", 1}});   // a letter "B" customer, goods on loan
    // The tax of 1.5 is per unit, so two units add 3 to the total, while the price with VAT drops
    // by a single 1.5, from 121 to 119.5. The Null equivalence and base unit must come out as a
    // coefficient of 1 and the line's own unit.
    linea(id, {{"Cantidad", 2.0}, {"Importe", 121.0}, {"Importe_S_IVA", 100.0}, {"Total", 100.0}, {"Impuestos", 1.5},
               {"Exento", 0}, {"AlicIVA", 21.0}, {"Nro_Lote", "|L9|"}, {"Nro_Serie", "|2|"}, {"EQUIV_UDBASE", Variant::null()},
               {"IdUnidadBase", Variant::null()}, {"Presentacion", Variant::null()}});
    ASSERT_TRUE(copia(id));
    EXPECT_EQ(articulos.TextMatrix(1, A::Codigo), QStringLiteral("70002"));
    // The stored line has no description, and the cell stays blank instead of being filled from
    // elsewhere.
    EXPECT_EQ(articulos.TextMatrix(1, A::Descripcion), QString());
    EXPECT_EQ(leido(1, A::TotalVisible), Currency::fromDouble(103));   // 100 + 2 × 1,5
    // The note's price holds its taxes per unit; the price with VAT does not.
    EXPECT_EQ(articulos.TextMatrix(1, A::PrecioConIva), QStringLiteral("119,5")) << vistos();
    EXPECT_EQ(articulos.TextMatrix(1, A::EnComodato), QStringLiteral("1"));
    EXPECT_EQ(articulos.TextMatrix(1, A::Coeficiente), QStringLiteral("1"));
    EXPECT_EQ(articulos.TextMatrix(1, A::UnidadBase), QStringLiteral("1"));   // the line's own unit, trimmed
    // The barcode is not among the fields stored in the line, so the copy has to look it up by
    // article.
    EXPECT_EQ(articulos.TextMatrix(1, A::CodigoBarra), QStringLiteral("7798000700022"));
    EXPECT_EQ(articulos.TextMatrix(1, A::NroLote), QStringLiteral("|L9|"));
    EXPECT_EQ(articulos.TextMatrix(1, A::TasaIva), QStringLiteral("21"));
    EXPECT_EQ(articulos.TextMatrix(1, A::PideMedidas), QStringLiteral("0"));
    // An article that asks for no measures has its measure cells hidden (white text).
    for (int col : {A::Espesor, A::Ancho, A::Coeficiente})
        EXPECT_EQ(articulos.foreColorAt(1, col), 0xFFFFFF) << col;
    EXPECT_EQ(articulos.Rows(), 3);
    EXPECT_TRUE(articulos.TextMatrix(2, A::Codigo).isEmpty());
}

// Lines of one article and unit at the same price and discount merge; a line
// of another price stays apart, so the invoice bills what the notes did.
TEST_F(CopiaRemito, EqualLinesOfSeveralNotesMergeIntoTheFirst)
{
    const QString uno = QStringLiteral("000200000201R");
    const QString dos = QStringLiteral("000200000202R");
    remito(uno);
    remito(dos);
    // This line and the first of the other note are the pair that merges: 2 + 3 = 5 units, totals
    // 200 + 300 = 500, and 505 with the tax of 1 on 5 units. The lot and serial lists are joined
    // sharing one bar.
    linea(uno, {{"Cantidad", 2.0}, {"Importe", 100.0}, {"Importe_S_IVA", 80.0}, {"Total", 200.0}, {"Impuestos", 1.0},
                {"Nro_Lote", "|L1|"}, {"Nro_Serie", "|2|"}, {"CantidadUD", 2.0}});
    // Another unit stays apart; code and unit that differ in case and blanks do not.
    linea(uno, {{"Cantidad", 1.0}, {"IdUnidad", "   2"}, {"Importe", 50.0}, {"Total", 50.0}});
    linea(dos, {{"Cantidad", 3.0}, {"Importe", 100.0}, {"Importe_S_IVA", 80.0}, {"Total", 300.0}, {"Impuestos", 1.0},
                {"Nro_Lote", "|L2|"}, {"Nro_Serie", "|3|"}, {"CantidadUD", 3.0}, {"IdUnidad", "1 "}});
    // The same article at another price.
    linea(dos, {{"Cantidad", 1.0}, {"Importe", 110.0}, {"Importe_S_IVA", 90.0}, {"Total", 110.0}, {"Impuestos", 1.0}});
    // The order matters: the first note copied opens the row and the second is added to it, which
    // is why row 1 keeps the first as its origin.
    ASSERT_TRUE(copia(uno));
    ASSERT_TRUE(copia(dos));

    // Four stored lines become three, plus the heading and the blank row at the end.
    EXPECT_EQ(articulos.Rows(), 5);
    EXPECT_EQ(articulos.TextMatrix(1, A::Cantidad), QStringLiteral("5"));
    EXPECT_EQ(leido(1, A::Importe), Currency::fromDouble(100));
    EXPECT_EQ(leido(1, A::PrecioSinIva), Currency::fromDouble(80));
    EXPECT_EQ(leido(1, A::CantidadEquiv), Currency::fromDouble(5));
    EXPECT_EQ(articulos.TextMatrix(1, A::NroLote), QStringLiteral("|L1|L2|"));
    EXPECT_EQ(articulos.TextMatrix(1, A::NroSerie), QStringLiteral("|2|3|"));
    EXPECT_EQ(leido(1, A::Total), Currency::fromDouble(500));
    EXPECT_EQ(leido(1, A::TotalVisible), Currency::fromDouble(505));
    // The merged line keeps the first note's origin.
    EXPECT_EQ(articulos.TextMatrix(1, A::NroCpteFuente), uno);
    EXPECT_EQ(articulos.TextMatrix(2, A::Cantidad), QStringLiteral("1"));
    EXPECT_EQ(articulos.TextMatrix(2, A::Unidad), QStringLiteral("2"));
    EXPECT_EQ(articulos.TextMatrix(3, A::Cantidad), QStringLiteral("1"));
    EXPECT_EQ(leido(3, A::Importe), Currency::fromDouble(110));
    EXPECT_EQ(articulos.TextMatrix(3, A::NroCpteFuente), dos);
    EXPECT_TRUE(articulos.TextMatrix(4, A::Codigo).isEmpty());
    EXPECT_TRUE(avisos.isEmpty());
}

// Quantities that add up to nothing have no mean: the lines stay two and the
// cashier is told.
TEST_F(CopiaRemito, LinesWhoseQuantitiesCancelOutStayApart)
{
    // With partial delivery off the stored quantities are copied whole, so 2 and -2 reach the
    // merge as they are.
    configura(QStringLiteral("EntregaParcialRemito"), QStringLiteral("NO"));
    const QString uno = QStringLiteral("000200000301R");
    const QString dos = QStringLiteral("000200000302R");
    remito(uno);
    remito(dos);
    // Article, unit and price are equal, so only the sum of zero keeps the two lines from merging.
    linea(uno, {{"Cantidad", 2.0}, {"Importe", 100.0}, {"Total", 200.0}});
    linea(dos, {{"Cantidad", -2.0}, {"Importe", 100.0}, {"Total", -200.0}});
    ASSERT_TRUE(copia(uno));
    ASSERT_TRUE(copia(dos));
    EXPECT_EQ(articulos.TextMatrix(1, A::Cantidad), QStringLiteral("2"));
    EXPECT_EQ(articulos.TextMatrix(2, A::Cantidad), QStringLiteral("-2"));
    // Not merging is a notice, not a failure: both copies return true, and the text names the note
    // that was being copied.
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(dos)) << avisos[0].toStdString();
}

TEST_F(CopiaRemito, TaskHoursShowInTheConfiguredForm)
{
    struct Caso {
        const char* separador;
        double minutos;
        const char* horas;
    };
    // The stored hours are minutes. Without a separator 90 shows as 01:30, and 6000 as 100:00,
    // with the hours growing past two digits and not wrapping into days. With "." the same 90
    // shows as decimal hours, 90 / 60 = 1.50. Zero is a valid time and shows as 00:00, unlike
    // Null.
    const Caso casos[] = {{"", 90, "01:30"}, {"", 6000, "100:00"}, {"", 0, "00:00"}, {".", 90, "1.50"}};
    int n = 0;
    for (const Caso& c : casos) {
        const QString id = QStringLiteral("00020000%1R").arg(400 + ++n, 4, 10, QLatin1Char('0'));
        configura(QStringLiteral("SEPARADORHORA"), QLatin1String(c.separador));
        remito(id);
        tarea(id, c.minutos);
        dispone(tareas, ColTareas::Columnas);
        ASSERT_TRUE(copia(id));
        EXPECT_EQ(tareas.TextMatrix(1, ColTareas::Cantidad), QLatin1String(c.horas)) << c.minutos;
        EXPECT_EQ(tareas.TextMatrix(1, ColTareas::Codigo), QStringLiteral("71"));
        EXPECT_EQ(tareas.TextMatrix(1, ColTareas::Prioridad), QStringLiteral("12"));
        EXPECT_EQ(tareas.TextMatrix(1, ColTareas::Usuario), QStringLiteral("0"));
        EXPECT_EQ(tareas.Rows(), 3);
    }
    // A note without tasks leaves the grid as it was.
    remito(QStringLiteral("000200000499R"));
    dispone(tareas, ColTareas::Columnas);
    ASSERT_TRUE(copia(QStringLiteral("000200000499R")));
    EXPECT_EQ(tareas.Rows(), 2);
}

TEST_F(CopiaRemito, ATaskWithoutHoursGoesToTheErrorBoxAndIgnoreGoesOn)
{
    const QString id = QStringLiteral("000200000501R");
    remito(id);
    tarea(id, Variant::null());
    // The answer must be queued before the copy, since the box opens in the middle of it. Ignore
    // skips only the step that failed: the hours cell stays empty, the total is still written and
    // the copy returns true.
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("no tiene horas")), mr::Ignore);
    ASSERT_TRUE(copia(id));
    EXPECT_TRUE(tareas.TextMatrix(1, ColTareas::Cantidad).isEmpty());
    EXPECT_EQ(sesion->gObjUtil().ValorMoneda(tareas.TextMatrix(1, ColTareas::Total)), Currency::fromDouble(150));
    ASSERT_FALSE(dialogos().shown().empty());
    EXPECT_TRUE(dialogos().shown().back().title.startsWith(QStringLiteral("AsignarDatosPresupuesto")));

    // Abort leaves the copy, with what it wrote so far.
    dispone(tareas, ColTareas::Columnas);
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("no tiene horas")), mr::Abort);
    EXPECT_FALSE(copia(id));
    // The code is written before the hours, so it is already in the row when the box opens, and
    // aborting does not undo it.
    EXPECT_EQ(tareas.TextMatrix(1, ColTareas::Codigo), QStringLiteral("71"));
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(CopiaRemito, MarkerRowsHoldAtMostEighteenKeys)
{
    const auto claves = [](int n) {
        QStringList r;
        for (int i = 1; i <= n; ++i)
            r << QStringLiteral("00010000%1R").arg(i, 4, 10, QLatin1Char('0'));
        return r;
    };
    struct Caso {
        int claves;
        std::vector<int> porFila;
    };
    // The cases sit on both sides of the limit: 18 keys fill one row, the nineteenth opens
    // another, and 40 split into 18, 18 and 4.
    for (const Caso& c : {Caso{1, {1}}, Caso{18, {18}}, Caso{19, {18, 1}}, Caso{40, {18, 18, 4}}}) {
        const QStringList filas = ventas::TextosMarcaRemitos(claves(c.claves));
        std::vector<int> porFila;
        for (const QString& f : filas) {
            porFila.push_back(int(f.split(u',').size()));
            EXPECT_LE(f.size(), 251);
        }
        EXPECT_EQ(porFila, c.porFila) << c.claves;
        // Joining the rows again must give back the same keys in the same order, with none lost or
        // repeated at a row break.
        EXPECT_EQ(filas.join(u',').split(u','), claves(c.claves));
    }
    // A full row is 18 keys of 13 characters and 17 commas: 234 + 17 = 251. A nineteenth key would
    // take it to 265.
    EXPECT_EQ(ventas::TextosMarcaRemitos(claves(18)).first().size(), 251);
}

TEST_F(CopiaRemito, DeliveryRoundOfTheAppliedNote)
{
    struct Caso {
        const char* nombre;
        Variant reparto;
        bool existe;
        bool respuesta;
    };
    // Only the negative values count as a round. Zero, Null, a positive route number and a note
    // that does not exist all answer no, the last without an error.
    const Caso casos[] = {{"-1", -1, true, true},       {"-2", -2, true, true}, {"0", 0, true, false},
                          {"Null", Variant::null(), true, false}, {"a route number", 17, true, false},
                          {"missing note", 0, false, false}};
    int n = 0;
    // One sale serves all the cases and is opened before the notes are stored, so the answer has
    // to be read from the database when it is asked for.
    auto v = abreVenta();
    for (const Caso& c : casos) {
        const QString id = QStringLiteral("00020000%1R").arg(600 + ++n, 4, 10, QLatin1Char('0'));
        if (c.existe)
            remito(id, {{"IdReparto", c.reparto}});
        EXPECT_EQ(ventatest::ReglasDeLaVenta(*v).RepartoPorRemito(id), c.respuesta) << c.nombre;
    }
}

} // namespace
