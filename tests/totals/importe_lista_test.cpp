/*
 * Asks for the price of an article under many conditions and checks the price, the class used, the
 * VAT figures and the messages shown. The fixture stores articles in the master and on six price
 * lists; a test fills a Pedido, and pide() hands it to ImporteLista and gathers the results into a
 * Precio. An empty list code goes to the master. Tests that change a setting with configura()
 * build the totals object again afterwards, so that it starts under the new value.
 */
#include "sesion_totales.h"

namespace totalestest {
namespace {

// The defaults make a plain sale that costs 100 without VAT; a test changes the fields it is about
// and leaves the rest.
struct Pedido {
    // The rows are stored under "   1", so the look-up has to match the short form to the padded
    // one.
    QString lista = QStringLiteral("1");
    std::int16_t clase = 1;
    QString codigo = QStringLiteral("ART1");
    QString tipo = QStringLiteral("V");
    double tasa = 21;
    QString fecha = QStringLiteral("21/12/2026");
    double recargo = 0;
    QString moneda = QStringLiteral("1");
    bool proveedor = false;
    double cantidad = 0;
    bool sinMensaje = false;
    bool tieneIva = false;        // as the caller had them
    Currency conIva;
};

// clase, tieneIva, conIva and fecha go in with the caller's values and may come back changed, so
// they are results as much as the price is.
struct Precio {
    Currency precio;
    std::int16_t clase = 0;
    bool tieneIva = false;
    Currency conIva;
    bool encontrado = false;
    QString codArtPro;
    Currency precioLista;
    QString fecha;
};

class PrecioDeLista : public SesionTotales {
protected:
    PrecioDeLista()
    {
        // The master and the lists give different results, so a price from the wrong source shows:
        // class 1 of list 1 holds VAT and gives 100, while the master gives its 121 whole.
        articulo(QStringLiteral("ART1"), "50", "121", "242", "90.75");
        articulo(QStringLiteral("EXE"), "10", "121", "0", "0", "0", true);
        articulo(QStringLiteral("O'NEIL"), "10", "60.5");
        articulo(QStringLiteral("SOLO"), "10", "123.456");
        articulo(QStringLiteral("TAX"), "10", "142", "0", "0", "21");
        articulo(QStringLiteral("USD"), "5", "10", "0", "0", "0", false, QStringLiteral("   2"));

        // PRECIO9 is the price of a pack of cantidadof2 units and PRECIO10 that of a pack of
        // cantidadof3: 600 / 6 = 100 and 380 / 4 = 95 a unit, VAT included.
        precio(QStringLiteral("   1"), QStringLiteral("ART1"),
               "CONIVA, COSTO, PRECIO1, PRECIO3, PRECIO9, PRECIO10, cantidadof2, cantidadof3, IDARTICULOPROVEEDOR",
               "1, 50, 121, 96.8, 600, 380, 6, 4, 'PROV-9'");
        precio(QStringLiteral("   1"), QStringLiteral("EXE"), "CONIVA, PRECIO1", "1, 121");
        precio(QStringLiteral("   1"), QStringLiteral("O'NEIL"), "CONIVA, PRECIO1", "1, 60.5");
        precio(QStringLiteral("   1"), QStringLiteral("TAX"), "CONIVA, PRECIO1", "1, 142");
        precio(QStringLiteral("   2"), QStringLiteral("ART1"), "CONIVA, COSTO, PRECIO1, PRECIO3, fhofertadesde",
               "0, 40, 200, 150, '20200101'");
        precio(QStringLiteral("   3"), QStringLiteral("ART1"), "CONIVA, PRECIO1, IDMONEDA", "0, 10, '   2'");
        // The discount period ends on the voucher's own date, which shows that the last day still
        // counts.
        precio(QStringLiteral("   4"), QStringLiteral("ART1"),
               "CONIVA, COSTO, PRECIO1, FhDtoDesde, FhDtoHasta, Dto4, Dto7, Rec1", "0, 100, 100, '20261201', "
               "'20261221', 10, 10, 10",
               QStringLiteral("C"));
        precio(QStringLiteral("   5"), QStringLiteral("ART1"),
               "CONIVA, PRECIO1, FhDtoDesde, FhDtoHasta, Dto4, Dto5", "0, 100, '20261101', '20261130', 10, 10",
               QStringLiteral("C"));
        // The pack quantity of 0.4 rounds to 0 and must not be taken as a pack, since the price is
        // divided by it.
        precio(QStringLiteral("   6"), QStringLiteral("ART1"), "CONIVA, PRECIO1, PRECIO9, cantidadof2", "1, 121, 50, 0.4");
        ejecuta(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2) VALUES ('20261221', 1000)"));
        t = nuevo();
    }

    void articulo(const QString& codigo, const char* costo, const char* p1, const char* p2 = "0", const char* p3 = "0",
                  const char* impuestos = "0", bool exento = false, const QString& moneda = QStringLiteral("   1"))
    {
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, Costo, PRECIO1, PRECIO2, PRECIO3, "
                               "Impuestos, Exento, Moneda, IdUnidad) VALUES (%1, 'x', %2, %3, %4, %5, %6, %7, %8, 'UN')")
                    .arg(DB_Dll::SQLValue(codigo), QString::fromLatin1(costo), QString::fromLatin1(p1),
                         QString::fromLatin1(p2), QString::fromLatin1(p3), QString::fromLatin1(impuestos),
                         exento ? QStringLiteral("1") : QStringLiteral("0"), DB_Dll::SQLValue(moneda)));
    }

    void precio(const QString& lista, const QString& codigo, const char* columnas, const char* valores,
                const QString& tipo = QStringLiteral("V"))
    {
        // columnas and valores go into the statement as written: they must agree in number and
        // order, and texts and dates in valores bring their own quotes.
        ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, TIPOLISTA, %1) VALUES (%2, %3, %4, %5)")
                    .arg(QString::fromLatin1(columnas), DB_Dll::SQLValue(lista), DB_Dll::SQLValue(codigo),
                         DB_Dll::SQLValue(tipo), QString::fromLatin1(valores)));
    }

    Precio pide(Pedido p, platform::FlexGridModel* grilla = nullptr)
    {
        // The reference arguments work on the copies in r, so a test can ask the same Pedido again
        // without results of the previous call in it.
        Precio r;
        r.clase = p.clase;
        r.tieneIva = p.tieneIva;
        r.conIva = p.conIva;
        r.fecha = p.fecha;
        r.precio = t->ImporteLista(p.lista, r.clase, p.codigo, r.tieneIva, r.conIva, p.tipo, p.tasa, r.fecha,
                                   p.recargo, p.moneda, r.codArtPro, r.precioLista, p.proveedor, grilla, p.sinMensaje,
                                   p.cantidad, &r.encontrado);
        return r;
    }

    std::unique_ptr<clsTotales> t;
};

TEST_F(PrecioDeLista, ListPricesThroughOffersVatSplitSurchargeAndPacks)
{
    struct Caso {
        const char* que;
        Pedido pedido;
        const char* precio;
        // The class the price came from, not the one asked. 12 units divide evenly by both packs,
        // the pack of 4 wins at 95 a unit, and class 10 comes back; 7 units fit neither and stay
        // in class 1.
        std::int16_t clase;
        bool tieneIva;
        // The cost class returns the caller's 7 untouched, while the exempt article clears the 9
        // it was given.
        const char* conIva;
    };
    const auto pedido = [](auto&& ajusta) {
        Pedido p;
        ajusta(p);
        return p;
    };
    // A list price with VAT is divided: 121 / 1.21 = 100, or 121 / 1.105 = 109.5023. For TAX the
    // internal taxes come off first, (142 - 21) / 1.21 = 100. The 10% surcharge raises both
    // figures, 100 to 110 and 121 to 133.1.
    const Caso casos[] = {
        {"list with VAT, rate 21", pedido([](Pedido&) {}), "100", 1, true, "121"},
        {"a line rate of 0 is the general rate", pedido([](Pedido& p) { p.tasa = 0; }), "100", 1, true, "121"},
        {"rate 10.5", pedido([](Pedido& p) { p.tasa = 10.5; }), "109.5023", 1, true, "121"},
        {"cost class keeps the caller's VAT values",
         pedido([](Pedido& p) { p.clase = 0; p.tieneIva = true; p.conIva = M("7"); }), "50", 0, true, "7"},
        {"exempt article carries no VAT", pedido([](Pedido& p) { p.codigo = QStringLiteral("EXE"); p.conIva = M("9"); }),
         "121", 1, false, "0"},
        {"internal taxes come off a final price", pedido([](Pedido& p) { p.codigo = QStringLiteral("TAX"); }), "100", 1,
         true, "121"},
        {"voucher surcharge 10%", pedido([](Pedido& p) { p.recargo = 10; }), "110", 1, true, "133.1"},
        {"quantity 12: the pack of 4 wins over the pack of 6", pedido([](Pedido& p) { p.cantidad = 12; }), "78.5124",
         10, true, "95"},
        {"quantity 6: the pack of 6", pedido([](Pedido& p) { p.cantidad = 6; }), "82.6446", 9, true, "100"},
        {"quantity 1 never uses the offers", pedido([](Pedido& p) { p.cantidad = 1; }), "100", 1, true, "121"},
        {"quantity 7 fits no pack", pedido([](Pedido& p) { p.cantidad = 7; }), "100", 1, true, "121"},
        {"date offer open-ended, without an offer class: the cost",
         pedido([](Pedido& p) { p.lista = QStringLiteral("2"); p.fecha = QStringLiteral("01/01/2020"); }), "40", 0,
         false, "0"},
        {"the day before the offer: the class asked",
         pedido([](Pedido& p) { p.lista = QStringLiteral("2"); p.fecha = QStringLiteral("31/12/2019"); }), "200", 1,
         false, "0"},
        {"a pack quantity that rounds to 0 is no offer",
         pedido([](Pedido& p) { p.lista = QStringLiteral("6"); p.cantidad = 2; }), "100", 1, true, "121"},
        {"code with an apostrophe", pedido([](Pedido& p) { p.codigo = QStringLiteral("O'NEIL"); }), "50", 1, true,
         "60.5"},
    };
    for (const Caso& c : casos) {
        const Precio r = pide(c.pedido);
        EXPECT_TRUE(r.encontrado) << c.que;
        EXPECT_EQ(r.precio, M(c.precio)) << c.que << ": " << r.precio.toString().toStdString();
        EXPECT_EQ(r.clase, c.clase) << c.que;
        EXPECT_EQ(r.tieneIva, c.tieneIva) << c.que;
        EXPECT_EQ(r.conIva, M(c.conIva)) << c.que << ": " << r.conIva.toString().toStdString();
    }
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_EQ(pide(Pedido{}).codArtPro, QStringLiteral("PROV-9"));
}

TEST_F(PrecioDeLista, OfferClassSettingPricesDateOffersAndMasterOffers)
{
    // Without this setting the same offer gave the cost, 40; with it, PRECIO3 of list 2 is
    // charged.
    configura(QStringLiteral("ClasePrecioOferta"), QStringLiteral("3"));
    t = nuevo();
    Pedido p;
    p.lista = QStringLiteral("2");
    p.fecha = QStringLiteral("01/01/2020");
    Precio r = pide(p);
    EXPECT_EQ(r.clase, 3);
    EXPECT_EQ(r.precio, M("150"));

    // The master offers its offer class whenever that price is above 0, without dates.
    p = Pedido{};
    p.lista.clear();
    r = pide(p);
    EXPECT_EQ(r.clase, 3);
    EXPECT_EQ(r.precio, M("90.75"));
    EXPECT_FALSE(r.tieneIva);  // the master's prices carry no VAT unless configured
    // EXE has 0 as its third price, so the offer class is passed over and class 1 stands.
    p.codigo = QStringLiteral("EXE");
    EXPECT_EQ(pide(p).clase, 1);
}

TEST_F(PrecioDeLista, MasterPricesIncludeVatOnlyWhereConfigured)
{
    Pedido p;
    p.lista.clear();
    p.conIva = M("5");
    p.tieneIva = true;
    Precio r = pide(p);
    EXPECT_EQ(r.precio, M("121"));
    EXPECT_FALSE(r.tieneIva);
    EXPECT_EQ(r.conIva, Currency());

    configura(QStringLiteral("Clase2ConIVA"), QStringLiteral("SI"));
    t = nuevo();
    p.clase = 2;
    r = pide(p);
    EXPECT_EQ(r.precio, M("200"));
    EXPECT_TRUE(r.tieneIva);
    EXPECT_EQ(r.conIva, M("242"));

    configura(QStringLiteral("MaestroArticuloConIVA"), QStringLiteral("SI"));
    t = nuevo();
    p.clase = 1;
    p.tasa = 0;
    EXPECT_EQ(pide(p).precio, M("100"));
    // On a supplier return the master's price is taken whole, even though it is configured as
    // holding VAT.
    t->gDevolucionProveedor = true;
    EXPECT_EQ(pide(p).precio, M("121"));
}

TEST_F(PrecioDeLista, ForeignListPricesAreConvertedOnlyForALocalVoucher)
{
    // Set on the session after t was built, and it counts for the next call without a new object.
    sesion->configuracion().gUsaMultilesMonedas = true;
    Pedido p;
    p.lista = QStringLiteral("3");
    // 10 in currency 2 at 1000 each. The second request is in currency 2 itself and the third has
    // the setting off, so both keep 10.
    EXPECT_EQ(pide(p).precio, M("10000"));
    p.moneda = QStringLiteral("2");
    EXPECT_EQ(pide(p).precio, M("10"));
    sesion->configuracion().gUsaMultilesMonedas = false;
    p.moneda = QStringLiteral("1");
    EXPECT_EQ(pide(p).precio, M("10"));
}

TEST_F(PrecioDeLista, SupplierPricesTakeLineAndListDiscountsAndSurcharges)
{
    auto g = grilla(ColArticulos::Columnas);
    g->setRow(1);
    g->setTextMatrix(1, ColArticulos::DtoLinea1, QStringLiteral("10"));
    Pedido p;
    p.lista = QStringLiteral("4");
    p.tipo = QStringLiteral("C");
    p.proveedor = true;
    p.tasa = 21;
    // 100 - 10% line = 90; - 10% Dto4 (period open today) = 81; - 10% Dto7 = 72.9; + 10% Rec1 = 80.19
    Precio r = pide(p, g.get());
    EXPECT_EQ(r.precio, M("80.19"));
    // precioLista keeps the price before discounts, while conIva adds 21% to the discounted one:
    // 80.19 x 1.21 = 97.0299.
    EXPECT_EQ(r.precioLista, M("100"));
    EXPECT_EQ(r.conIva, M("97.0299"));
    EXPECT_EQ(g->TextMatrix(1, ColArticulos::Dto4), QStringLiteral("10"));
    EXPECT_EQ(g->TextMatrix(1, ColArticulos::Dto5), QStringLiteral("0"));
    EXPECT_EQ(g->TextMatrix(1, ColArticulos::Rec1), QStringLiteral("10"));

    t->NoCalculaDescuentos = true;
    // One 10% discount fewer than before, 100 x 0.9 x 0.9 x 1.1 = 89.1; the surcharge is still
    // applied.
    EXPECT_EQ(pide(p, g.get()).precio, M("89.1"));

    // A closed discount period: only the line discount.
    t->NoCalculaDescuentos = false;
    p.lista = QStringLiteral("5");
    // Dto4 and Dto5 ended on 30 November and fall away. No grid is passed here, so there is no
    // line discount to read either and the 100 stays whole.
    EXPECT_EQ(pide(p).precio, M("100"));

    // With this setting the list price comes back gross: neither the discounts nor the surcharge
    // touch it, with the grid passed or not.
    configura(QStringLiteral("CompraImporteListaBruto"), QStringLiteral("SI"));
    t = nuevo();
    p.lista = QStringLiteral("4");
    EXPECT_EQ(pide(p, g.get()).precio, M("100"));
}

TEST_F(PrecioDeLista, ArticleMissingFromTheListFallsBackToTheMasterAfterSaying)
{
    dialogos().expectMsgBox("El Artículo informado no existe en la lista de precios especificada, se tomaran los "
                            "precios de la lista base",
                            mr::OK, "Aviso al operador", mb::Question);
    Pedido p;
    p.codigo = QStringLiteral("SOLO");
    p.tieneIva = true;
    p.conIva = M("3");
    Precio r = pide(p);
    EXPECT_TRUE(r.encontrado);
    // The master's 123.456 comes back rounded to two decimals. Unlike a direct request to the
    // master, this fallback leaves the caller's VAT values as they were.
    EXPECT_EQ(r.precio, M("123.46"));
    EXPECT_TRUE(r.tieneIva);
    EXPECT_EQ(r.conIva, M("3"));

    // Without messages the master's price is not taken: the line has no price.
    p.sinMensaje = true;
    r = pide(p);
    EXPECT_FALSE(r.encontrado);
    EXPECT_EQ(r.precio, Currency());
}

TEST_F(PrecioDeLista, ALineWithoutAPriceIsRefusedWithItsMessage)
{
    struct Caso {
        const char* que;
        Pedido pedido;
        const char* mensaje;
        const char* titulo;
        int estilo;
    };
    Pedido claseNueve;
    // Quantity offers can return class 9 or 10, but a caller may not ask for them.
    claseNueve.clase = 9;
    Pedido desconocidoEnLista;
    // A code with a quote and SQL text has to be looked up as plain text; the row count further
    // down shows that the price table is still whole.
    desconocidoEnLista.codigo = QStringLiteral("NADA'); DROP TABLE V_MA_PRECIOS; --");
    Pedido desconocidoEnMaestro = desconocidoEnLista;
    desconocidoEnMaestro.lista.clear();
    Pedido soloDeLista;
    soloDeLista.codigo = QStringLiteral("SOLO");
    soloDeLista.proveedor = true;
    const Caso casos[] = {
        {"class 9 asked", claseNueve,
         "La Clase de Precio informada no es válida!!! (Debe ser de 1 a 8) y 0 para el costo", "Error de Carga!!!",
         mb::Critical},
        {"unknown, from a list", desconocidoEnLista, "El Artículo informado no existe!!!", "Error de Carga!!!",
         mb::Critical},
        {"unknown, from the master", desconocidoEnMaestro, "El Artículo informado no existe!!!", "Error de Carga!!!",
         mb::Critical},
    };
    for (const Caso& c : casos) {
        dialogos().expectMsgBox(c.mensaje, mr::OK, c.titulo, c.estilo);
        const Precio r = pide(c.pedido);
        EXPECT_FALSE(r.encontrado) << c.que;
        EXPECT_EQ(r.precio, Currency()) << c.que;
        dialogos().verify();
    }

    // For this supplier request the setting rules out the fallback to the master, so SOLO ends
    // without a price although the master has one.
    configura(QStringLiteral("CompraSoloLoDeLista"), QStringLiteral("SI"));
    t = nuevo();
    dialogos().expectMsgBox("El Artículo informado no existe en la lista de precios especificada", mr::OK,
                            "Aviso al operador", mb::Question);
    EXPECT_FALSE(pide(soloDeLista).encontrado);
    soloDeLista.sinMensaje = true;
    EXPECT_FALSE(pide(soloDeLista).encontrado);

    // Nine is the number of precio() calls in the fixture, so a row added there changes this
    // figure.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS")), QStringList{QStringLiteral("9")});
    Pedido vacio;
    vacio.codigo = QStringLiteral("  ");
    EXPECT_FALSE(pide(vacio).encontrado);
}

TEST_F(PrecioDeLista, EmptyVoucherDateComesBackAsTheServerDate)
{
    Pedido p;
    // The date goes in by reference and comes back filled, so the caller can keep the day the
    // price was worked out for.
    p.fecha.clear();
    const Precio r = pide(p);
    EXPECT_EQ(r.fecha, QStringLiteral("21/12/2026"));
    EXPECT_EQ(r.precio, M("100"));
}

} // namespace
} // namespace totalestest
