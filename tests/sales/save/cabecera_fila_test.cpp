// The voucher's header row: the V_MV_CPTE insert the save puts into its
// batch, run here against a real shop database and read back.

#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "sales/venta_fixture.h"
#include "session/configuracion_tienda.h"
#include "totals/cls_totales.h"

#include <gtest/gtest.h>

namespace {

using platform::Currency;

// Gives each test a filled-in delivery note form, `cv`, and the batch the save would run. A test
// changes the form, calls `arma` to have the row built into `lista`, then inspects the text
// through `sentencia` and `columnas` or stores it through `guarda`. `arma` must come first,
// because the other helpers only read what it left in `lista`.
class CabeceraCpte : public ventatest::Venta {
protected:
    CabeceraCpte()
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        sesion->gUsuarioLogeado = QStringLiteral("CAJERO");
        // The unit code is right-aligned in four characters, and the stored row is expected to
        // carry it in exactly that form.
        sesion->gUnidadNegocio = QStringLiteral("   1");
        elige(QStringLiteral("RM"));
        cv.FNTC();
        cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("15/06/2026"));
        cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("C1"));
        cv.ponTexto(QStringLiteral("NOMBRE"), QStringLiteral("Cliente Uno"));
        // This label is where the row's FechaEstFin comes from; the tests change it here to change
        // that column.
        cv.pantalla.lblDescVencimiento = QStringLiteral("30/06/2026");
        // The batch starts as one empty entry. Building adds to the end, so a second `arma` in the
        // same test needs this reset first, or `sentencia` would still find the earlier row.
        lista = {QString()};
    }

    // Builds the row into the batch with the usual save values.
    void arma(const QString& AP_SucNroLetra = {}, const QString& AP_TC = QStringLiteral("..."),
              bool DescargaStock = true, bool EnComodato = false)
    {
        // The two short codes end up in CondicionIva and IDCOND_CPRA_VTA, and the Currency value
        // is the rate written to Cotizacion when several currencies are in use.
        cv.ActualizaDetalleComprobante(lista, QStringLiteral("RM"), QStringLiteral("000100000042R"),
                                       QStringLiteral("1"), QStringLiteral("2"), AP_SucNroLetra, AP_TC,
                                       Currency::fromInt(1), DescargaStock, EnComodato);
    }
    // The header statement of the batch.
    QString sentencia() const
    {
        // The space after the table name keeps out inserts into tables whose names merely begin
        // the same way, such as V_MV_CPTE_Observ. The first match wins.
        for (const QString& s : lista)
            if (s.startsWith(QStringLiteral("INSERT INTO V_MV_CPTE ")))
                return s;
        return {};
    }
    // The columns the statement writes, in order.
    QStringList columnas() const
    {
        const QString s = sentencia();
        // Takes the text between the first parenthesis and the VALUES list. For "INSERT INTO
        // V_MV_CPTE (A,B) VALUES (1,2)", a is 22 and b is 26, so three characters from position 23
        // give "A,B". Names are split on bare commas without trimming, so a lookup needs the exact
        // spelling and case.
        const int a = s.indexOf(u'(');
        const int b = s.indexOf(QStringLiteral(") VALUES ("));
        return s.mid(a + 1, b - a - 1).split(u',');
    }
    // Runs the header statement and reads columns of the stored row.
    QString guarda(const QString& columnasLeidas)
    {
        // Only the header statement is run; whatever else the batch holds stays text. The query
        // below has no WHERE and takes the first row, so a test should store one header only.
        // Columns come back joined by "|", with Null as empty text.
        ejecuta(sentencia());
        return filas(QStringLiteral("SELECT ") + columnasLeidas + QStringLiteral(" FROM V_MV_CPTE")).value(0);
    }

    // The batch under construction, which by convention ends with an empty entry.
    std::vector<QString> lista;
};

// Puts an apostrophe into the texts that reach the row from the form, the session and the call's
// own arguments. A single one left undoubled would break the SQL or change the value read back.
TEST_F(CabeceraCpte, ApostrophesInEveryHeaderTextAreStoredVerbatim)
{
    const QList<QPair<QString, QString>> cajas{
        {QStringLiteral("CUENTA"), QStringLiteral("C'1")},
        {QStringLiteral("NOMBRE"), QStringLiteral("O'Brien & D'Agostino")},
        {QStringLiteral("DOMICILIO"), QStringLiteral("Av. D'Elia 1'2")},
        {QStringLiteral("LOCALIDAD"), QStringLiteral("Villa D'Agostino")},
        {QStringLiteral("CODIGOPOSTAL"), QStringLiteral("B'1234")},
        {QStringLiteral("IDPROVINCIA"), QStringLiteral("B'")},
        {QStringLiteral("CONCEPTO"), QStringLiteral("Pedido 'urgente'")},
        {QStringLiteral("TELEFONO"), QStringLiteral("4'555")},
        {QStringLiteral("DOCUMENTOTIPO"), QStringLiteral("D'")},
        {QStringLiteral("DOCUMENTONUMERO"), QStringLiteral("20'1")},
        {QStringLiteral("IdMotivoVta"), QStringLiteral("M'")},
        {QStringLiteral("IdVendedor"), QStringLiteral("V'")},
        {QStringLiteral("IDDEPOSITO"), QStringLiteral("D'")},
        {QStringLiteral("IDLISTA"), QStringLiteral("L'")},
        {QStringLiteral("NroComprobanteAsociado"), QStringLiteral("OC '77' ")},
    };
    for (const auto& c : cajas)
        cv.ponTexto(c.first, c.second);
    cv.mChoferEntrega = QStringLiteral("C'H");
    cv.mNroAnticipo = QStringLiteral("0001'0000001A");
    cv.mUnegocioDestino = QStringLiteral("U'");
    // The delivery place is one text with two fixed parts: the first 100 characters are the
    // carrier's name and the rest is the address. The padding is stored with the name, so the
    // expected value below is padded to 100 as well.
    cv.mLugarEntrega = QStringLiteral("Galpon 'B'").leftJustified(100, u' ') + QStringLiteral("Ruta 'dos'");
    sesion->gUsuarioLogeado = QStringLiteral("Jo'");
    // Without this setting the Moneda column is not written at all, and the currency code could
    // not be read back.
    sesion->configuracion().gUsaMultilesMonedas = true;
    cv.mMonedaCpte = QStringLiteral("M'");
    // The voucher key is cut by position, apostrophe included: "0001'0000042R" gives SUCURSAL
    // "0001" and NUMERO "'0000042", leaving the letter R.
    cv.ActualizaDetalleComprobante(lista, QStringLiteral("R'"), QStringLiteral("0001'0000042R"), QStringLiteral("1'"),
                                   QStringLiteral("2'"), QStringLiteral("0001'0000009X"), QStringLiteral("R'S"),
                                   Currency::fromInt(1), false, false);

    EXPECT_EQ(guarda(QStringLiteral("Cuenta, Nombre, DOMICILIO, Localidad, CodigoPostal, IDPROVINCIA, Observaciones, "
                                    "TELEFONO, DOCUMENTOTIPO, DOCUMENTONUMERO, idmotivocpravta, IdVendedor, "
                                    "IdDeposito, IdLista, NroComprobanteAsociado, Chofer, NroAnticipo, "
                                    "UNEGOCIO_DESTINO, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO, USUARIO, TC, "
                                    "IdComprobante, SUCURSAL, NUMERO, CondicionIva, IDCOND_CPRA_VTA, "
                                    "ComprobanteOrigen, TCOrigen, Moneda")),
              QStringLiteral("C'1|O'Brien & D'Agostino|Av. D'Elia 1'2|Villa D'Agostino|B'1234|B'|Pedido 'urgente'|"
                             "4'555|D'|20'1|M'|V'|D'|L'|OC '77' |C'H|0001'0000001A|U'|")
                  + QStringLiteral("Galpon 'B'").leftJustified(100, u' ')
                  + QStringLiteral("|Ruta 'dos'|Jo'|R'|0001'0000042R|0001|'0000042|1'|2'|0001'0000009X|R'S|M'"));
    // The delivery place keeps its apostrophes on the form too.
    EXPECT_TRUE(cv.mLugarEntrega.startsWith(QStringLiteral("Galpon 'B'")));
}

TEST_F(CabeceraCpte, RowReadsBackWithTheVoucherFiguresAndKey)
{
    clsTotales& t = cv.totales();
    t.mServiciosSinIVA = Currency::fromDouble(10.5);
    t.mRepuestosSinIVA = Currency::fromDouble(100.25);
    // Four decimals have to survive both the sum and the SQL text; rounding to cents would lose
    // this amount.
    t.mOtrosSinIVA = Currency::fromDouble(0.0001);
    t.mTotal = Currency::fromDouble(133.6);
    t.mAlicIVA = QStringLiteral("21");
    t.mImporteIVA = Currency::fromDouble(23.26);
    t.mPercepcionIBrutos = Currency::fromDouble(1.5);
    t.mTotalKG = Currency::fromDouble(12.5);
    // The boxes are normalised on the way to the row: " 3 " is stored as 3, "2 Mayorista" keeps
    // only its leading number, and seller "1" comes back right-aligned as "   1". A code that is
    // not a number, like "V'" in the apostrophe test, is stored without padding.
    cv.ponTexto(QStringLiteral("SucursalCuenta"), QStringLiteral(" 3 "));
    cv.ponTexto(QStringLiteral("CLASEPR"), QStringLiteral("2 Mayorista"));
    cv.ponTexto(QStringLiteral("Devoluciones"), QStringLiteral("1.5"));
    cv.ponTexto(QStringLiteral("IdVendedor"), QStringLiteral("1"));
    cv.pantalla.ChkInsumosExentos = true;
    // This toolbar button state is what makes Impreso read back as True.
    cv.pantalla.TbarImp[1] = 1;
    arma({}, QStringLiteral("..."), true, true);

    // UNEGOCIO_DESTINO reads "   1" although this test sets no destination unit; that is the
    // session's own unit. The two empty fields after the seller are the deposit and the list.
    EXPECT_EQ(guarda(QStringLiteral("TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, SucursalCuenta, "
                                    "ClasePrecio, IdVendedor, IdDeposito, IdLista, ImporteServicios, ImporteInsumos, "
                                    "ImporteOtrosConceptos, Importe, Importe_S_IVA, AlicIva, ImporteIVA, "
                                    "RETIBR_Importe, RETGAN_Importe, KG, ExentoIvaServicios, ExentoIvaArticulos, "
                                    "Impreso, Devoluciones, EnComodato, Anticipo, CondicionIva, IDCOND_CPRA_VTA, "
                                    "UNEGOCIO, UNEGOCIO_DESTINO, USUARIO, BLOQUEADA, FINALIZADA")),
              QStringLiteral("RM|000100000042R|0|0001|00000042|R|3|2|   1|||10.5|100.25|0.0001|133.6|110.7501|21|23.26|"
                             "1.5|0|12.5|False|True|True|1.5|True|0|   1|   2|   1|   1|CAJERO|False|False"));
    // Dates: the voucher date, and the due date as the estimated end.
    EXPECT_EQ(filas(QStringLiteral("SELECT CONVERT(varchar(10), Fecha, 103), CONVERT(varchar(10), FechaEstFin, 103), "
                                   "CONVERT(varchar(10), FechaEstInicio, 103) FROM V_MV_CPTE")),
              QStringList{QStringLiteral("15/06/2026|30/06/2026|15/06/2026")});
    // An empty seller, deposit or list is Null, not a quoted blank.
    EXPECT_TRUE(sentencia().contains(QStringLiteral(",Null,Null,")));
}

TEST_F(CabeceraCpte, BatchGetsAnEmptyEntryBeforeTheRowAndStillEndsEmpty)
{
    // Starting from two entries, the row and a new closing empty entry are added, making four. The
    // old empty entry stays in place before the row, and the entry ahead of it is untouched.
    lista = {QStringLiteral("antes"), QString()};
    arma();
    ASSERT_EQ(lista.size(), 4u);
    EXPECT_EQ(lista[0], QStringLiteral("antes"));
    EXPECT_TRUE(lista[1].isEmpty());
    EXPECT_TRUE(lista[2].startsWith(QStringLiteral("INSERT INTO V_MV_CPTE (Fecha,FechaHora_Grabacion,")));
    EXPECT_TRUE(lista[3].isEmpty());
}

// The numbering shifts between the totals and the table: discount 2 of the totals is stored in
// PorcDescuento3 and ImpDescuento3. Columns of unused discounts are left out of the statement, so
// PorcDescuento1 reads back as Null, shown as empty text.
TEST_F(CabeceraCpte, OnlyTheDiscountsInUseAreWritten)
{
    cv.totales().mDescuento2 = 5;
    cv.totales().mImporteDescuento2 = Currency::fromDouble(7.25);
    arma();
    const QStringList c = columnas();
    for (const char* ausente : {"PorcDescuento1", "ImpDescuento1", "PorcDescuento2", "ImpDescuento2", "PorcDescuento4",
                                "ImpDescuento4"})
        EXPECT_FALSE(c.contains(QString::fromLatin1(ausente))) << ausente;
    EXPECT_EQ(guarda(QStringLiteral("PorcDescuento3, ImpDescuento3, PorcDescuento1")), QStringLiteral("5|7.25|"));
}

TEST_F(CabeceraCpte, OriginColumnsOnlyWithAnAppliedVoucher)
{
    // A key of blanks counts as no applied voucher, even though a type is given.
    arma(QStringLiteral("   "), QStringLiteral("FC"));
    EXPECT_FALSE(columnas().contains(QStringLiteral("TCOrigen")));
    EXPECT_FALSE(columnas().contains(QStringLiteral("ComprobanteOrigen")));

    lista = {QString()};
    // The type "rms" is stored as "RM". This is not a plain cut of the last letter, since "R'S" in
    // the apostrophe test keeps its S.
    arma(QStringLiteral("000100000005R"), QStringLiteral("rms"));
    EXPECT_EQ(guarda(QStringLiteral("TCOrigen, ComprobanteOrigen")), QStringLiteral("RM|000100000005R"));
}

// Sixty characters of street are stored as 50, and "12345678" as the postal code becomes
// "1234567"; the text is shortened without raising an error.
TEST_F(CabeceraCpte, StreetAndPostalCodeAreCutToTheirColumns)
{
    cv.ponTexto(QStringLiteral("DOMICILIO"), QString(60, u'x'));
    cv.ponTexto(QStringLiteral("CODIGOPOSTAL"), QStringLiteral("12345678"));
    arma();
    EXPECT_EQ(guarda(QStringLiteral("DOMICILIO, CodigoPostal")), QString(50, u'x') + QStringLiteral("|1234567"));
}

TEST_F(CabeceraCpte, CurrencyColumnsOnlyWhereSeveralCurrenciesAreUsed)
{
    arma();
    EXPECT_FALSE(columnas().contains(QStringLiteral("Moneda")));
    EXPECT_FALSE(columnas().contains(QStringLiteral("Cotizacion")));

    sesion->configuracion().gUsaMultilesMonedas = true;
    cv.mMonedaCpte = QStringLiteral("2");
    lista = {QString()};
    // Called directly because `arma` always passes a rate of 1. Here 950.5 must reach Cotizacion,
    // and currency "2" is stored right-aligned as "   2".
    cv.ActualizaDetalleComprobante(lista, QStringLiteral("RM"), QStringLiteral("000100000042R"), QStringLiteral("1"),
                                   QStringLiteral("2"), {}, QStringLiteral("..."), Currency::fromDouble(950.5), true,
                                   false);
    EXPECT_EQ(guarda(QStringLiteral("Moneda, Cotizacion")), QStringLiteral("   2|950.5"));
}

// One combination of form state and call arguments, with the IdReparto value the row should then
// hold.
struct CasoReparto {
    // Becomes the suffix of the test's name, so it must be unique and use only letters, digits or
    // underscores.
    const char* nombre;
    const char* tc;
    int chk;
    bool descarga;
    const char* txtReparto;
    bool pideNro;
    int origen;
    bool porRemito;
    const char* idReparto;   // nullptr: no column
};

class RepartoCabecera : public CabeceraCpte, public ::testing::WithParamInterface<CasoReparto> {};

// With the box ticked, a delivery note gives -1, or -2 when a number is asked for and the trip key
// has its full 13 characters. An invoice with the box ticked that moves no stock takes the carried
// round instead, and one whose delivery note already has a round gets no column. With the box
// clear, the carried round is written only if a number is asked for, even when it is 0.
TEST_P(RepartoCabecera, DeliveryRoundColumnFollowsTheBoxAndTheCarriedRound)
{
    const CasoReparto& c = GetParam();
    cv.pantalla.ChkReparto = c.chk;
    cv.txtReparto.Text = QString::fromLatin1(c.txtReparto);
    cv.mPideNroReparto = c.pideNro;
    cv.mIdRepartoOrigen = c.origen;
    cv.mRepartoDeRemito = c.porRemito;
    cv.ActualizaDetalleComprobante(lista, QString::fromLatin1(c.tc), QStringLiteral("000100000042R"),
                                   QStringLiteral("1"), QStringLiteral("2"), {}, QStringLiteral("..."),
                                   Currency::fromInt(1), c.descarga, false);
    const QStringList cols = columnas();
    if (!c.idReparto) {
        EXPECT_FALSE(cols.contains(QStringLiteral("IdReparto")));
        return;
    }
    // The column has a fixed place, straight after Fecha and FechaHora_Grabacion. `value` returns
    // an empty string if the list is shorter, so the check fails without reading out of range.
    EXPECT_EQ(cols.value(2), QStringLiteral("IdReparto"));
    EXPECT_EQ(guarda(QStringLiteral("IdReparto")), QString::fromLatin1(c.idReparto));
    // The trip link comes only with -2.
    bool vinculo = false;
    // The link statements are only searched for in the batch, never run, so no trip has to exist
    // in the database.
    for (const QString& s : lista)
        vinculo = vinculo || s.startsWith(QStringLiteral("DELETE FROM MV_APLICACION WHERE TC='VJ'"));
    EXPECT_EQ(vinculo, QString::fromLatin1(c.idReparto) == QLatin1String("-2"));
}

// Neighbouring cases differ in few inputs to isolate a rule. "claveCorta" has a key of 12
// characters instead of 13, which turns -2 into -1. "repartoArrastrado" and "sinReparto" both
// carry round 7, but only the first asks for a number, so only it writes the column.
INSTANTIATE_TEST_SUITE_P(Cases, RepartoCabecera,
    ::testing::Values(CasoReparto{"viajeExistente", "RM", 1, true, "000100000003X", true, 0, false, "-2"},
                      CasoReparto{"claveCorta", "RM", 1, true, "00010000003X", true, 0, false, "-1"},
                      CasoReparto{"sinPedirNumero", "FC", 1, true, "000100000003X", false, 0, false, "-1"},
                      CasoReparto{"remitoSinStock", "RM", 1, false, "", false, 0, false, "-1"},
                      CasoReparto{"facturaSinStock", "FC", 1, false, "", true, 5, false, "5"},
                      CasoReparto{"facturaDeRemitoEnReparto", "FC", 1, true, "", true, 0, true, nullptr},
                      CasoReparto{"remitoConRepartoDeRemito", "RM", 1, true, "", false, 0, true, "-1"},
                      CasoReparto{"repartoArrastrado", "FC", 0, true, "", true, 7, false, "7"},
                      CasoReparto{"sinRepartoPideNumero", "FC", 0, true, "", true, 0, false, "0"},
                      CasoReparto{"sinReparto", "FC", 0, true, "", false, 7, false, nullptr}),
    [](const ::testing::TestParamInfo<CasoReparto>& i) { return std::string(i.param.nombre); });

TEST_F(CabeceraCpte, DueDateThatIsNoDateWritesNull)
{
    // A date mask with no digits counts as no date. The Null must stand directly before the
    // voucher type in the values, which places it in the due date's position.
    cv.pantalla.lblDescVencimiento = QStringLiteral(" /  /");
    arma();
    EXPECT_TRUE(sentencia().contains(QStringLiteral(",Null,'RM',")));
    EXPECT_EQ(guarda(QStringLiteral("FechaEstFin IS NULL")), QStringLiteral("1"));
}

// Building the row has a side effect on the form: an empty mFechaEntrega is filled with the
// voucher date and stays filled. A date already there is kept and goes to FechaEstInicio, so
// 20/06/2026 is stored although the voucher is dated 15/06/2026.
TEST_F(CabeceraCpte, EmptyDeliveryDateTakesTheVoucherDateAndTheFormKeepsIt)
{
    arma();
    EXPECT_EQ(cv.mFechaEntrega, QStringLiteral("15/06/2026"));

    cv.mFechaEntrega = QStringLiteral("20/06/2026");
    lista = {QString()};
    arma();
    EXPECT_EQ(cv.mFechaEntrega, QStringLiteral("20/06/2026"));
    EXPECT_EQ(guarda(QStringLiteral("CONVERT(varchar(10), FechaEstInicio, 103)")), QStringLiteral("20/06/2026"));
}

// Runs three situations on one form, resetting `lista` before each rebuild. Only the last one is
// stored, because `guarda` expects a single row in the table.
TEST_F(CabeceraCpte, CarrierOfTheCustomerOrTheDeliveryPlace)
{
    // No carrier and no delivery data: both texts empty.
    arma();
    EXPECT_FALSE(columnas().contains(QStringLiteral("TRANSPORTE")));
    EXPECT_TRUE(sentencia().contains(QStringLiteral("'','',")));

    // A carrier the suppliers do not hold: the code alone.
    cv.mCuentaPrincipal = QStringLiteral("T9");
    lista = {QString()};
    arma();
    EXPECT_TRUE(columnas().contains(QStringLiteral("TRANSPORTE")));
    EXPECT_FALSE(columnas().contains(QStringLiteral("TRANSPORTE_NOMBRE")));

    // A known carrier: its name and address.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('T1', 'Expreso D''Oro', 'PR')"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, LOCALIDAD) VALUES ('T1', ' Mitre ', "
                           "'120', 'Rosario')"));
    cv.mCuentaPrincipal = QStringLiteral("T1");
    lista = {QString()};
    arma();
    // The name is read from the database with a plain apostrophe, so it must be doubled again for
    // the insert. The address joins the trimmed street, the number and the town, with two spaces
    // before the town.
    EXPECT_EQ(guarda(QStringLiteral("TRANSPORTE, TRANSPORTE_NOMBRE, TRANSPORTE_DOMICILIO")),
              QStringLiteral("T1|Expreso D'Oro|Mitre 120  Rosario"));
}

TEST_F(CabeceraCpte, AdvanceInvoiceIsMarkedUsedOnlyWithAnAdvanceAmount)
{
    cv.mNroAnticipo = QStringLiteral("000100000001A");
    arma();
    // An advance number alone adds nothing: the batch holds the starting empty entry, the row and
    // the closing empty entry.
    EXPECT_EQ(lista.size(), 3u);

    cv.totales().mImporteFCAnticipo = Currency::fromInt(50);
    lista = {QString()};
    arma();
    // With an amount of 50 the batch grows by two entries. The update of the advance invoice takes
    // the fourth place, and the batch still ends empty.
    ASSERT_EQ(lista.size(), 5u);
    EXPECT_EQ(lista[4 - 1], QStringLiteral("Update V_MV_Cpte Set Anticipo = 2 where TC = 'FC' and IdComprobante = "
                                           "'000100000001A'"));
    EXPECT_TRUE(lista[4].isEmpty());
}

// The loan argument alone does not finish a voucher: the figures test also passes it as true and
// reads BLOQUEADA and FINALIZADA as False. The two flags set here make the difference.
TEST_F(CabeceraCpte, BlockedOrderNoteAndLoanReturnAreMarked)
{
    cv.mCpteBloqueado = true;
    cv.mDevolucionEnComodato = true;
    arma({}, QStringLiteral("..."), true, true);
    EXPECT_EQ(guarda(QStringLiteral("BLOQUEADA, FINALIZADA, EnComodato")), QStringLiteral("True|True|True"));
}

// An impossible voucher date stops the build with an error, unlike the due date, which falls back
// to Null.
TEST_F(CabeceraCpte, VoucherDateThatIsNoDateRaisesTypeMismatch)
{
    cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("31/02/2026"));
    try {
        arma();
        // Reached only if `arma` returns normally. An exception of another type is not caught here
        // and fails the test through the framework.
        FAIL() << "no error";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.Number(), platform::vberr::TypeMismatch);
    }
}

} // namespace
