// What the warehouse's programs hand the till in the start parameter (an
// order to change, an order's delivery note for a trip), the trip's purchase
// prices on the order's lines, and the credit note of received coupons: its
// amounts net of VAT, its lines per date and account, and the marks its save
// puts on exactly the coupons it sums.

#include "sales/venta/arranque_venta.h"
#include "venta_fixture.h"
#include "reglas_de_la_venta.h"

#include "support/ventana_consulta_muda.h"
#include "platform/grid/flex_grid_model.h"
#include "sales/bonos_recepcionados.h"
#include "sales/modos_inicio.h"
#include "common/columnas_grillas.h"

namespace {

using ventatest::VentaPorLaPuerta;
using ventas::ParametroInicio;
using platform::Currency;

// Three outcomes are told apart: a mode with its keys, Ninguno without a defect (the text belongs
// to some other start-up path), and Ninguno with a defect, which the caller has to refuse. Mixing
// up the last two would either swallow a malformed order key or raise a message on parameters that
// are legitimate elsewhere.
TEST(ParametroInicioOtrosProgramas, TheModeMustBeginTheParameterAndCarryKeysOfTheStoredForm)
{
    using M = ParametroInicio::Modo;
    struct Caso {
        const char* parametro;
        M modo;
        const char* clave;
        const char* viaje;
        // True when a refusal text is expected; the wording itself is not compared here.
        bool defecto;
    };
    // A stored key is 13 characters: four digits, eight digits and a letter, as in 0001 00000012
    // X. The refused cases each break that in one way: a digit missing (12 characters), a digit in
    // the letter's place, a letter in the first place, or text left over after the key. Case is
    // ignored, one trailing bar is tolerated after an order key, and the trip's key may be absent
    // but not short.
    const Caso casos[] = {
        {"ModificacionPedidos|000100000012X", M::ModificacionPedido, "000100000012X", "", false},
        {"modificacionpedidos|000100000012X|", M::ModificacionPedido, "000100000012X", "", false},
        {"MODIFICACIONPEDIDOS|000100000012X", M::ModificacionPedido, "000100000012X", "", false},
        // Alone it is the load's own order-modification mode, none of these.
        {"ModificacionPedidos", M::Ninguno, "", "", false},
        {"", M::Ninguno, "", "", false},
        {"NCBONOS", M::Ninguno, "", "", false},
        {"ModificacionRemitos", M::Ninguno, "", "", false},
        {"RM|NP000100000012X000300000045V", M::RemitoDeViaje, "000100000012X", "000300000045V", false},
        {"rm|np000100000012X", M::RemitoDeViaje, "000100000012X", "", false},
        // Refused with a message: the mode's text elsewhere, short or malformed keys.
        {"X|RM|NP000100000012X000300000045V", M::Ninguno, "", "", true},
        {"Abrir ModificacionPedidos|000100000012X", M::Ninguno, "", "", true},
        {"ModificacionPedidos|00010000012X", M::Ninguno, "", "", true},
        {"ModificacionPedidos|0001000000121", M::Ninguno, "", "", true},
        {"ModificacionPedidos|000100000012XRM|NP", M::Ninguno, "", "", true},
        {"RM|NP00010000001X", M::Ninguno, "", "", true},
        {"RM|NP000100000012X0003000045V", M::Ninguno, "", "", true},
        {"RM|NPA00100000012X", M::Ninguno, "", "", true},
    };
    for (const Caso& c : casos) {
        // Names the failing parameter, since every case runs through the same expectations.
        SCOPED_TRACE(c.parametro);
        const ParametroInicio p = ventas::LeeParametroInicio(QLatin1String(c.parametro));
        EXPECT_EQ(p.modo, c.modo);
        EXPECT_EQ(p.clave(), QLatin1String(c.clave));
        EXPECT_EQ(p.Viaje, QLatin1String(c.viaje));
        // Compares presence only, and prints the refusal text when a case is unexpectedly refused.
        EXPECT_EQ(!p.defecto.isEmpty(), c.defecto) << p.defecto.toStdString();
    }
}

// The amount is divided by one plus the rates that apply. With 121.0000 and 21 %, 121 / 1.21 =
// 100.0000; under conditions 2 and 6 the 10.5 % surcharge joins in, and 121 / 1.315 = 92.0152 to
// four decimals. Condition 5 carries the same surcharge rate and must ignore it.
TEST(BonosRecepcionados, TheNetAmountTakesTheSurchargeRateOnlyForConditionsTwoAndSix)
{
    struct Caso {
        const char* condicion;
        std::int64_t iva, recargo;    // rates in ten-thousandths of a percent
        std::int64_t importe, neto;   // in ten-thousandths
    };
    // The condition " 2" has a leading blank and must count as 2. The rows with zero rates give
    // the amount back unchanged, under either kind of condition.
    const Caso casos[] = {
        {"1", 210000, 105000, 1210000, 1000000},
        {"5", 210000, 105000, 1210000, 1000000},
        {" 2", 210000, 105000, 1210000, 920152},
        {"6", 210000, 105000, 1210000, 920152},
        {"1", 0, 0, 1210000, 1210000},
        {"2", 0, 0, 4235000, 4235000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.condicion);
        // Raw values keep the comparison exact to the fourth decimal; a decimal literal could hide
        // a rounding difference.
        const Currency neto =
            ventas::ImporteNetoDeIvaBonos(Currency::fromRaw(c.importe), Currency::fromRaw(c.iva),
                                          Currency::fromRaw(c.recargo), QLatin1String(c.condicion));
        EXPECT_EQ(neto, Currency::fromRaw(c.neto));
    }
}

// The result goes into the line's description and into its coupon cell, so two spellings of one
// day must not come out as two different texts.
TEST(BonosRecepcionados, TheReceptionDateReadsTheSameWhateverFormItCameIn)
{
    // Slashed dates are read day first: 1/12/2026 is the first of December, and a month-first
    // reading would give 12 January. A time part is dropped, and the missing zero is filled in.
    for (const char* forma : {"01/12/2026", "1/12/2026", "01/12/2026 00:00:00", "2026-12-01T00:00:00.000",
                              "2026-12-01 00:00:00", "20261201"}) {
        SCOPED_TRACE(forma);
        EXPECT_EQ(ventas::FechaRecepcionBonos(QLatin1String(forma)), QStringLiteral("01/12/2026"));
    }
}

// The lookup of the reception dates: the cashier ticks the dates given, or
// cancels when none are.
class FechasDeBonos : public testsupport::VentanaConsultaMuda {
public:
    // Both pointers are borrowed and written when the window is shown, so their targets must
    // outlive it; here they are members of the fixture.
    FechasDeBonos(QStringList fechas, bool* conChecks, QString* campo) : fechas_(std::move(fechas)), conChecks_(conChecks), campo_(campo) {}
    void Cargar() override {}
    // Stands in for the user. The window belongs to the code that asked for it, so its settings
    // are copied out here, at the moment of showing, for the test to check afterwards. With no
    // dates Valores is left untouched, which is how a cancelled lookup looks to the caller.
    void MostrarModal() override
    {
        *conChecks_ = CheckBoxes;
        *campo_ = CampoDevuelto;
        if (!fechas_.isEmpty())
            Valores = std::make_shared<QStringList>(fechas_);
    }
private:
    QStringList fechas_;
    bool* conChecks_;
    QString* campo_;
};

class OtrosProgramas : public VentaPorLaPuerta {
protected:
    // Runs after each test, before the base fixture is torn down, so sesion can still be used
    // here.
    ~OtrosProgramas() override { sesion->gParametroAdicional.clear(); }

    // Call it before loading the coupons, because the load asks the factory for its window. The
    // dates are captured by value, so the factory stays usable after this call returns; the
    // fixture is captured by pointer and has to outlive it.
    void fechasTildadas(const QStringList& fechas)
    {
        sesion->objeto<FabricaVentanasConsulta>().Lista = [this, fechas]() -> std::unique_ptr<VentanaConsulta> {
            return std::make_unique<FechasDeBonos>(fechas, &conChecks, &campoDevuelto);
        };
    }
    // Gives one "number|date|note" text per coupon. The date is needed because a number such as
    // 7401 occurs on two dates. COALESCE keeps a Null IDNC, shown as (null), apart from an empty
    // one, and the fixed order lets whole lists be compared.
    QStringList marcas()
    {
        return filas(QStringLiteral("SELECT IDBONO, CONVERT(varchar(10), FECHARECEPCION, 103), COALESCE(IDNC, '(null)') FROM "
                                    "V_MV_BONOS_DETALLE ORDER BY FECHARECEPCION, IDBONO"));
    }
    // Starts false, so finding it true also proves that the lookup was really shown.
    bool conChecks = false;
    QString campoDevuelto;
};

// Follows one credit note from the ticked date to the marks in the table. The second date's
// coupons are there to show that nothing outside the ticked date is loaded or marked.
TEST_F(OtrosProgramas, OneTickedDateGivesALinePerCreditAccountAndTheSaveMarksExactlyItsCoupons)
{
    auto v = abreVenta();
    fechasTildadas({QStringLiteral("01/12/2026")});
    // The rates go in as percentages: 21, and raw 105000 for 10.5.
    ASSERT_TRUE(ventas::ArranqueVenta(*v).cargaBonosRecepcionados(Currency::fromInt(21), Currency::fromRaw(105000))) << vistos();
    EXPECT_TRUE(conChecks);
    EXPECT_EQ(campoDevuelto, QStringLiteral("FECHARECEPCION"));
    auto& c = ventatest::ReglasDeLaVenta(*v);
    // The load narrows the voucher to a credit note: one type to choose from, the customer's
    // account filled in and locked, and just the last of the three tabs visible.
    EXPECT_EQ(v->entradasTipo().size(), 1);
    EXPECT_EQ(v->encabezado().tipoBase, QStringLiteral("NC"));
    EXPECT_TRUE(c.mModoNCBonos);
    EXPECT_EQ(v->campo(QStringLiteral("CUENTA")), QStringLiteral("1103000"));
    EXPECT_FALSE(c.campo(QStringLiteral("CUENTA"))->Enabled);
    EXPECT_EQ(c.pantalla.SolapaVisible, (std::array<bool, 3>{false, false, true}));

    // 41105 sums a coupon pending with IDNC Null and one with IDNC empty.
    const auto otros = v->otrosConceptos();
    ASSERT_EQ(otros.size(), 2u);
    EXPECT_EQ(otros[0].descripcion, QStringLiteral("Bonos Recepcionados para la Cuenta 41105 en la Fecha: 01/12/2026"));
    EXPECT_EQ(otros[0].cuenta, QStringLiteral("41105"));
    EXPECT_EQ(otros[0].importeSinIva, Currency::fromInt(150));
    EXPECT_EQ(otros[1].descripcion, QStringLiteral("Bonos Recepcionados para la Cuenta 43101 en la Fecha: 01/12/2026"));
    EXPECT_EQ(otros[1].importeSinIva, Currency::fromInt(200));
    // The cell holds one coupon number and the date, although this line sums two coupons, 7401 and
    // 7402. The number therefore cannot be taken as the full list of what the line covers; the
    // account and the date are what tie the line to its coupons.
    EXPECT_EQ(c.MSFlexGrid3.TextMatrix(1, ColOtros::IdBono), QStringLiteral("7401|01/12/2026"));
    EXPECT_EQ(c.MSFlexGrid3.TextMatrix(2, ColOtros::IdBono), QStringLiteral("7403|01/12/2026"));
    // The line type is padded with blanks to four characters, so a comparison with a bare "1"
    // would fail.
    EXPECT_EQ(c.MSFlexGrid3.TextMatrix(1, ColOtros::TipoLinea), QStringLiteral("   1"));

    ASSERT_TRUE(v->graba()) << vistos();
    const QString nc = v->ultimoComprobante();
    EXPECT_EQ(v->ultimoTipo().trimmed(), QStringLiteral("NC"));
    // All three coupons of the first date carry the new note, including 7402, which appears in no
    // cell and was pending with an empty IDNC instead of Null. Coupons 7401 and 7403 of the second
    // date keep their Null, although they share their numbers with marked ones.
    EXPECT_EQ(marcas(), (QStringList{QStringLiteral("7401|01/12/2026|") + nc, QStringLiteral("7402|01/12/2026|") + nc,
                                     QStringLiteral("7403|01/12/2026|") + nc, QStringLiteral("7401|02/12/2026|(null)"),
                                     QStringLiteral("7403|02/12/2026|(null)")}));
}

// Builds the grid by hand and runs the statements one at a time, which a save would not allow, so
// that each statement's reach can be seen separately.
TEST_F(OtrosProgramas, TheMarksOfTwoAccountsOnOneDateTouchOnlyTheirAccountsPendingCoupons)
{
    platform::FlexGridModel g;
    g.setCols(ColOtros::Columnas);
    // Row 0 is the heading, which leaves rows 1 to 3 for two coupon lines and a typed one.
    g.setRows(4);
    // Fills the cells that make a row a coupon line. The cell under IdBono has the same
    // "number|date" form that the load writes.
    const auto linea = [&](int fila, const char* cuenta, const char* bono) {
        g.setTextMatrix(fila, ColOtros::Detalle, QStringLiteral("Bonos"));
        g.setTextMatrix(fila, ColOtros::Cuenta, QLatin1String(cuenta));
        g.setTextMatrix(fila, ColOtros::IdBono, QLatin1String(bono));
    };
    linea(1, "41105", "7401|02/12/2026");
    linea(2, "43101", "7403|02/12/2026");
    // A typed line is no coupon line.
    g.setTextMatrix(3, ColOtros::Detalle, QStringLiteral("Flete"));
    // Three rows give two statements: the typed line has nothing under IdBono and is passed over.
    const QStringList sentencias = ventas::SentenciasMarcaBonos(g, QStringLiteral("000100000077B"));
    ASSERT_EQ(sentencias.size(), 2);
    EXPECT_TRUE(sentencias[0].contains(QStringLiteral("CUENTACREDITO = '41105'")));
    EXPECT_TRUE(sentencias[1].contains(QStringLiteral("CUENTACREDITO = '43101'")));
    // Only the first account's line: the other account's coupon of that date stays pending.
    ejecuta(sentencias[0]);
    // One coupon changes, 7401 of the second date. Its namesake of the first date stays Null and
    // 7402 stays empty, so the statement is bound by date as well as by account.
    EXPECT_EQ(marcas(), (QStringList{QStringLiteral("7401|01/12/2026|(null)"), QStringLiteral("7402|01/12/2026|"),
                                     QStringLiteral("7403|01/12/2026|(null)"), QStringLiteral("7401|02/12/2026|000100000077B"),
                                     QStringLiteral("7403|02/12/2026|(null)")}));
    ejecuta(sentencias[1]);
    // Each number is listed once. Had a statement reached the first date too, 7401 or 7403 would
    // appear twice.
    EXPECT_EQ(filas(QStringLiteral("SELECT IDBONO FROM V_MV_BONOS_DETALLE WHERE IDNC = '000100000077B' ORDER BY IDBONO")),
              (QStringList{QStringLiteral("7401"), QStringLiteral("7403")}));
}

// Between loading and saving another till may credit the same coupons. The save has to notice this
// and give up as a whole, or one coupon would be credited in two notes.
TEST_F(OtrosProgramas, CouponsAnotherNoteTookAfterTheLoadStopTheSave)
{
    auto v = abreVenta();
    fechasTildadas({QStringLiteral("02/12/2026")});
    ASSERT_TRUE(ventas::ArranqueVenta(*v).cargaBonosRecepcionados(Currency::fromInt(21), Currency::fromRaw(105000))) << vistos();
    // One line per account, so the update that follows spoils one line and leaves the other still
    // valid.
    ASSERT_EQ(v->otrosConceptos().size(), 2u);
    // Another till credits the date meanwhile.
    ejecuta(QStringLiteral("UPDATE V_MV_BONOS_DETALLE SET IDNC = '000100000099B' WHERE IDBONO = 7403 AND FECHARECEPCION = '20261202'"));
    // The expected message is registered before the save, which raises it while running.
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("ya fueron acreditados en otra Nota de Crédito")),
                            platform::ui::mr::OK);
    EXPECT_FALSE(v->graba());
    // No credit note is left behind by the refused save.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC'")), QStringList{QStringLiteral("0")});
    // Coupon 7401 is listed for both dates, so the line that was still valid was not marked
    // either. Missing are 7403 of the second date, taken by the other note, and 7402, whose IDNC
    // is empty and not Null.
    EXPECT_EQ(filas(QStringLiteral("SELECT IDBONO FROM V_MV_BONOS_DETALLE WHERE IDNC IS NULL ORDER BY IDBONO")),
              (QStringList{QStringLiteral("7401"), QStringLiteral("7401"), QStringLiteral("7403")}));
}

// The two ways of ending without lines are told apart by finBonos: the user cancelled, or the
// account could not be used. The inner block closes the first voucher before the setting is
// changed for the second.
TEST_F(OtrosProgramas, WithoutTheFinalConsumerAccountOrWithTheDatesCancelledNothingLoads)
{
    {
        auto v = abreVenta();
        fechasTildadas({});
        const auto r = ventas::ArranqueVenta(*v).cargaBonosRecepcionados(Currency::fromInt(21), Currency::fromRaw(105000));
        EXPECT_FALSE(r);
        EXPECT_EQ(r.mensaje(), QStringLiteral("No se eligió ninguna fecha de recepción"));
        // Asked through a new ArranqueVenta on the same voucher, so the outcome has to outlive the
        // temporary object that did the load.
        EXPECT_EQ(ventas::ArranqueVenta(*v).finBonos(), ventas::ComprobanteVenta::FinBonos::Cancelado);
        EXPECT_TRUE(v->otrosConceptos().empty());
    }
    // The setting is not empty here, yet the load must end as SinCuenta: having some text
    // configured is not enough.
    configura(QStringLiteral("CuentaConsunmidorFinal"), QStringLiteral("9999999"));
    auto v = abreVenta();
    dialogos().expectMsgBox(QStringLiteral("Debe configurar la cuenta a utilizar como Consumidor Final, Verifique la "
                                           "configuracion del sistema, solapa Ventas, y vuelva a intentarlo..."),
                            platform::ui::mr::OK);
    const auto sinCuenta = ventas::ArranqueVenta(*v).cargaBonosRecepcionados(Currency::fromInt(21), Currency::fromRaw(105000));
    EXPECT_FALSE(sinCuenta);
    EXPECT_TRUE(sinCuenta.mensaje().startsWith(QStringLiteral("Debe configurar la cuenta a utilizar como Consumidor Final")));
    EXPECT_EQ(ventas::ArranqueVenta(*v).finBonos(), ventas::ComprobanteVenta::FinBonos::SinCuenta);
    // Fails if the message was never shown, which the returned result alone would not reveal.
    EXPECT_TRUE(dialogos().allConsumed());
}

// A trip "VJ" that carried a purchase invoice and a purchase delivery note,
// and an order of three articles: one on each purchase voucher, one on none.
class DetalleDeViaje : public OtrosProgramas {
protected:
    // Saves a real order and returns its key. The articles go in the order the tests rely on by
    // index: 70002, 70020, 70003, two units each. EXPECT is used since the ASSERT macros return
    // without a value and cannot be used in a function that returns one.
    QString pedidoDeTresArticulos()
    {
        auto pedido = abreVenta();
        EXPECT_TRUE(pedido->eligeTipo(QStringLiteral("NP"))) << vistos();
        EXPECT_TRUE(pedido->ponCliente(QStringLiteral("1103010"))) << vistos();
        for (const char* codigo : {"70002", "70020", "70003"})
            EXPECT_TRUE(pedido->agregaArticulo(QLatin1String(codigo), QStringLiteral("2"))) << vistos();
        EXPECT_TRUE(pedido->graba()) << vistos();
        return pedido->ultimoComprobante();
    }
    // Writes the trip's rows straight into the tables: one application per purchase voucher, then
    // the purchased articles with their amounts. No row mentions 70003, which leaves that article
    // without a purchase price.
    void viaje()
    {
        // Links the trip to one purchase voucher. The key is cut at positions 0, 4 and 12, so
        // 000700000011A becomes 0007, 00000011 and A; a key of another length would fill the
        // columns wrongly.
        const auto aplica = [&](const char* tc, const char* clave) {
            ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                                   "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN) VALUES ('2101001', "
                                   "'VJ', '0003', '00000045', 'V', '%1', '%2', '%3', '%4', 0, '000300000045V', '%5')")
                        .arg(QLatin1String(tc), QLatin1String(clave).mid(0, 4), QLatin1String(clave).mid(4, 8),
                             QLatin1String(clave).mid(12, 1), QLatin1String(clave)));
        };
        // The amount and the taxes are passed as text and placed in the statement without quotes,
        // so they must be plain numerals. The article code is brought to its 25-character form
        // before it is stored.
        const auto compra = [&](const char* tc, const char* clave, const char* articulo, const char* importe,
                                const char* impuestos) {
            ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, "
                                   "Cantidad, Importe, Impuestos) VALUES ('%1', '%2', 0, 1, '%3', 2, %4, %5)")
                        .arg(QLatin1String(tc), QLatin1String(clave), sesion->gObjUtil().FormatoCodigo(QLatin1String(articulo), 25),
                             QLatin1String(importe), QLatin1String(impuestos)));
        };
        aplica("FCC", "000700000011A");
        aplica("RMC", "000700000012R");
        compra("FCC", "000700000011A", "70002", "150", "5");
        compra("RMC", "000700000012R", "70020", "80", "0");
        // The delivery note also carries the invoice's article: the invoice, applied first, prices it.
        compra("RMC", "000700000012R", "70002", "999", "0");
    }
};

// Runs the whole path: an order, a trip with purchases, the start parameter that joins them, the
// repriced lines, and the saved delivery note with its application to the order.
TEST_F(DetalleDeViaje, TheOrdersDeliveryNoteForATripTakesThePurchaseAmountsAndAppliesTheOrder)
{
    const QString pedido = pedidoDeTresArticulos();
    viaje();
    auto v = abreVenta();
    const auto antes = v->lineas();
    ASSERT_EQ(antes.size(), 0u);
    // The two 13-character keys follow the mode with nothing between them, first the order's and
    // then the trip's, so they can be told apart by length alone.
    ASSERT_TRUE(ventas::ArranqueVenta(*v).procesaParametrosInicio(QStringLiteral("RM|NP") + pedido + QStringLiteral("000300000045V"))) << vistos();
    auto& c = ventatest::ReglasDeLaVenta(*v);
    ASSERT_EQ(v->entradasTipo().size(), 1);
    EXPECT_TRUE(v->entradasTipo().at(0).startsWith(QStringLiteral("Remito ")));
    EXPECT_EQ(v->encabezado().tipoBase, QStringLiteral("RM"));
    EXPECT_EQ(v->tipoAplicado(), QStringLiteral("NP"));
    // The three fields joined must give back the order's key, which is what the save later
    // applies.
    EXPECT_EQ(v->campo(QStringLiteral("AP_SUCURSAL")) + v->campo(QStringLiteral("AP_NUMERO")) + v->campo(QStringLiteral("AP_LETRA")),
              pedido);
    EXPECT_EQ(v->encabezado().reparto, QStringLiteral("000300000045V"));
    EXPECT_FALSE(c.txtReparto.Enabled);
    EXPECT_TRUE(c.mDetalleDeViaje);
    EXPECT_EQ(v->campo(QStringLiteral("CUENTA")), QStringLiteral("1103010"));

    const auto lineas = v->lineas();
    ASSERT_EQ(lineas.size(), 3u);
    auto& g = c.MSFlexGrid2;
    // The invoice's amount 150 (the delivery note's 999 for the same article
    // is not read) and its 5 of internal taxes, shown on top of it; the net
    // amount by the letter; two units totalled.
    const auto moneda = [&](int fila, int col) { return sesion->gObjUtil().ValorMoneda(g.TextMatrix(fila, col)); };
    EXPECT_EQ(lineas[0].codigo, QStringLiteral("70002"));
    EXPECT_EQ(moneda(1, ColArticulos::Impuestos), Currency::fromInt(5));
    EXPECT_EQ(lineas[0].precio, Currency::fromInt(155));
    // The net amount comes from the 150 without the internal taxes: 150 / 1.21 = 123.9669.
    // Starting from the shown 155 would give 128.0992. The total does include them: 2 x 155 = 310.
    EXPECT_EQ(moneda(1, ColArticulos::PrecioSinIva), Currency::fromRaw(1239669));
    EXPECT_EQ(moneda(1, ColArticulos::TotalVisible), Currency::fromInt(310));
    // The delivery note's article.
    EXPECT_EQ(lineas[1].codigo, QStringLiteral("70020"));
    EXPECT_EQ(moneda(2, ColArticulos::Impuestos), Currency());
    EXPECT_EQ(lineas[1].precio, Currency::fromInt(80));
    // With no internal taxes the shown price is the purchase amount itself, and the net is 80 /
    // 1.21 = 66.1157.
    EXPECT_EQ(moneda(2, ColArticulos::PrecioSinIva), Currency::fromRaw(661157));
    EXPECT_EQ(moneda(2, ColArticulos::TotalVisible), Currency::fromInt(160));
    // The third article came on no purchase: it keeps the order's price.
    EXPECT_EQ(lineas[2].codigo, QStringLiteral("70003"));
    // Reads the order's stored prices in line order, so that index 2 is the third article in both
    // lists.
    const auto ordenados = filas(QStringLiteral("SELECT Importe FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IdComprobante = '")
                                 + pedido + QStringLiteral("' ORDER BY Secuencia"));
    ASSERT_EQ(ordenados.size(), 3);
    EXPECT_EQ(lineas[2].precio, sesion->gObjUtil().ValorMoneda(ordenados[2]));

    ASSERT_TRUE(v->graba()) << vistos();
    const QString remito = v->ultimoComprobante();
    EXPECT_EQ(v->ultimoTipo().trimmed(), QStringLiteral("RM"));
    // Exactly one application row is expected, from the delivery note to the order. The type is
    // trimmed on the left because it may be stored with leading blanks.
    EXPECT_EQ(filas(QStringLiteral("SELECT LTRIM(TCO_ORIGEN), SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN FROM MV_APLICACION "
                                   "WHERE LTRIM(TC) = 'RM' AND SUCURSAL + NUMERO + LETRA = '")
                    + remito + QStringLiteral("'")),
              QStringList{QStringLiteral("NP|") + pedido});
}

// The trip and its purchases exist here too, but the parameter does not name the trip. Purchase
// prices must depend on that key and not on the mere presence of purchases for the same articles.
TEST_F(DetalleDeViaje, WithoutATripTheOrdersLinesKeepTheirPrices)
{
    const QString pedido = pedidoDeTresArticulos();
    viaje();
    auto v = abreVenta();
    ASSERT_TRUE(ventas::ArranqueVenta(*v).procesaParametrosInicio(QStringLiteral("RM|NP") + pedido)) << vistos();
    const auto ordenados = filas(QStringLiteral("SELECT Importe FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' AND IdComprobante = '")
                                 + pedido + QStringLiteral("' ORDER BY Secuencia"));
    const auto lineas = v->lineas();
    ASSERT_EQ(lineas.size(), 3u);
    // All three lines are compared, including the two that the trip would have repriced.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lineas[i].precio, sesion->gObjUtil().ValorMoneda(ordenados[int(i)]));
    EXPECT_TRUE(v->encabezado().reparto.isEmpty());
}

// The mode's text is present with well-formed keys but does not open the parameter. It must be
// refused with a message, not ignored, and the voucher must stay as it was.
TEST_F(DetalleDeViaje, AParameterNamingAModeWronglyIsRefusedAndChangesNothing)
{
    auto v = abreVenta();
    // Taken before the call, since a valid delivery-note parameter would reduce this list to a
    // single entry.
    const QStringList tipos = v->entradasTipo();
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("debe comenzar con")), platform::ui::mr::OK);
    EXPECT_FALSE(ventas::ArranqueVenta(*v).procesaParametrosInicio(QStringLiteral("X|RM|NP000100000103X000300000045V")));
    EXPECT_EQ(v->entradasTipo(), tipos);
    EXPECT_TRUE(v->lineas().empty());
    EXPECT_TRUE(dialogos().allConsumed());
}

} // namespace
