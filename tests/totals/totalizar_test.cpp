// The totalling of a voucher and its exchange with the totals screen: the
// order of what is handed to the screen and read back, the modes, the user's
// discount rights and the error handling.

#include "pantalla_guionada.h"
#include "sesion_totales.h"

#include <algorithm>

using namespace totalestest;
using Caja = PantallaTotales::Caja;

namespace {

// Runs Totalizar against a scripted screen. The record notes what is written to the screen, read
// from it and called on it, in order, while the script says what happens when the screen is shown
// and which write fails. The tests then compare the record with the fields left in the clsTotales.
class Totalizar : public SesionTotales {
protected:
    // The record is shared with the screens because Totalizar may destroy a screen before the test
    // looks at what happened on it.
    Totalizar() : registro(std::make_shared<Registro>()) {}

    std::unique_ptr<clsTotales> conPantalla()
    {
        auto t = nuevo();
        // Totalizar gets its screen through this hook. The script is handed over when a screen is
        // created, so a test fills guion before its first totalling.
        t->CreaFrmMvVTotales = [this] {
            auto p = std::make_unique<PantallaGuionada>(registro, guion);
            // A plain pointer to a screen the clsTotales owns; it may be used only while that
            // screen is still held.
            ultima = p.get();
            return p;
        };
        return t;
    }

    // The save command's call: screen shown, grids empty.
    void totaliza(clsTotales& t, const QString& letraCpte = QStringLiteral("A"), bool tarjeta = false,
                  bool soloTotales = false, const QString& condicionCliente = QStringLiteral("1"),
                  platform::FlexGridModel* otros = nullptr)
    {
        // The arguments are fresh locals in each call, so whatever Totalizar does to them cannot
        // carry over into the next one.
        QString condicion = condicionCliente;
        QString letra = letraCpte;
        bool exS = false, exA = false, exO = false;
        // Showing the screen and computing totals only are opposites here; no test asks for both
        // or neither.
        bool muestra = !soloTotales;
        QString proveedor = QStringLiteral("NOENVIADO");
        QString condicionCpra;
        bool solo = soloTotales;
        QString ib = QStringLiteral("IB1");
        QString iva = QStringLiteral("IV1");
        bool manual = false;
        // A card run is marked twice, by the voucher type "FC" and by the last flag.
        QString tc = tarjeta ? QStringLiteral("FC") : QString();
        QString sucursal;
        bool tjt = tarjeta;
        t.Totalizar(nullptr, nullptr, otros, condicion, letra, exS, exA, exO, muestra, proveedor, condicionCpra,
                    solo, ib, iva, manual, tc, sucursal, tjt);
    }

    // The right is pasted into the SQL as it stands, so "NULL" stores a null and not a text.
    void usuario(const char* nombre, const char* vDescuentos)
    {
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, V_Descuentos) VALUES ('%1', %2)")
                    .arg(QLatin1String(nombre), QLatin1String(vDescuentos)));
    }

    // What the user does by accepting. Setting the values through interno() leaves no entry in the
    // record, so the lists of writes and reads hold just what Totalizar itself does.
    static void acepta(PantallaGuionada& p)
    {
        p.pAcepto.interno() = true;
        p.pImprimirRecibo.interno() = true;
    }

    std::shared_ptr<Registro> registro;
    PantallaGuionada::Guion guion;
    PantallaGuionada* ultima = nullptr;
};

TEST_F(Totalizar, HandsTheFiguresOverInOrderShowsTheScreenAndReadsTheAcceptedOnesBack)
{
    // The right is given so that the five fields are enabled; the test of users without it is
    // further down.
    usuario("CAJERO", "1");
    sesion->gUsuarioLogeado = QStringLiteral("CAJERO");
    guion.alMostrar = [](PantallaGuionada& p) {
        acepta(p);
        // A third decimal is added on purpose: the total read back must be 121.46, while the
        // discount of 2.5 replaces the 5 set before the call.
        p.pTotal.interno() = M("121.456");
        p.pDescuento.interno() = 2.5;
        p.MpNombreTarjeta.interno() = platform::Variant(QStringLiteral("VISA"));
    };
    auto t = conPantalla();
    t->apTC = QStringLiteral("FC");
    t->mDescuento = 5;
    // An amount below 0 tells the two writes of pTotalCobrarComanda apart, since the first hands 0
    // in its place and the second the amount itself.
    t->mTotalCobrarComanda = M("-3");
    totaliza(*t);

    EXPECT_TRUE(t->Aceptar);
    const QStringList escrituras = registro->escrituras();
    // The order is part of the check. pCondicionIVA appears twice, once before the lines are
    // totalled and once among the figures, and so does pTotalCobrarComanda. A new field handed to
    // the screen must be added at its exact place.
    const QStringList esperadas = {
        "apTC", "apCpte", "pCondicionIVA",
        "pIdPercepIVA", "pIdPercepIB", "pesModificacion", "pTotalManual", "pParcial", "pImpuestoInterno",
        "pimpuestoITC", "pNetoGravado", "pNetoGravado1", "pNetoGravado2", "pNetoGravado3", "pNetoNoGravado",
        "pCondicionIVA", "pAlicIVA", "pAlicIVA2", "pAlicIVA3", "pImporteIVA", "pImporteIVARec", "pImporteIVA2",
        "pImporteIVA3", "pImporteFCAnticipo", "pDescuento", "pDescuento1", "pDescuento2", "pDescuento3",
        "pServiciosSinIVA", "pRepuestosSinIVA", "pOtrosSinIVA", "pNoHabilitarMediosDePago", "pEsProveedores",
        "pEsFacturaContado", "pTieneTasaIVADiferencial", "pImporteIvaServicios", "pNetoGravadoServicios",
        "pNetoNOGravadoServicios", "pImporteIvaInsumos", "pNetoGravadoInsumos", "pNetoNOGravadoInsumos",
        "pImporteIvaOtrosC", "pNetoGravadoOtrosC", "pNetoNOGravadoOtrosC", "pTotalCobrarComanda", "pCotizacion",
        "pPercepcionIVA", "pPercepcionIBrutos",
        "pTotalCobrarComanda", "pTotal", "YaPaso", "TcCtrol", "pAcepto",
    };
    EXPECT_EQ(escrituras, esperadas);

    const QStringList lecturas = registro->lecturas();
    // pAcepto comes first because it decides whether the rest is read at all; a cancelled screen
    // stops there.
    const QStringList leidas = {
        "pAcepto", "pDescuento", "pDescuento1", "pDescuento2", "pDescuento3", "pImporteFCAnticipo",
        "pImporteDescuento", "pImporteDescuento1", "pImporteDescuento2", "pImporteDescuento3", "pSubtotal",
        "pAlicIVA", "pAlicIVARec", "pAlicIVA2", "pAlicIVA3", "pImporteIVA", "pImporteIVARec", "pImporteIVA2",
        "pImporteIVA3", "pCtaPercepcionesOtras", "pPercepcionIVA", "pPercepcionOTRAS", "pPercepcionIBrutos",
        "pImpuestoInterno", "pimpuestoITC", "pNetoGravado", "pNetoNoGravado", "pTotal", "pServiciosSinIVA",
        "pRepuestosSinIVA", "pOtrosSinIVA", "mTotalRetGan", "mTotalRetIB", "mTotalRetIVA", "mTotalRetOTRAS",
        "pCargoMediosDePago", "pImprimirRecibo", "PorcMDescuento1", "PorcMDescuento2", "PorcMDescuento3",
        "PorcMDescuento4", "PorcMDescuento5", "ImpMDescuento1", "ImpMDescuento2", "ImpMDescuento3",
        "ImpMDescuento4", "ImpMDescuento5", "MpNombreEfectivo", "MpNombreTarjeta",
    };
    // The surcharge-VAT rule may read the condition while lines are totalled; the rest is the read-back.
    QStringList sinCondicion = lecturas;
    sinCondicion.removeAll(QStringLiteral("pCondicionIVA"));
    EXPECT_EQ(sinCondicion, leidas);

    // The screen loads at the first field touch (the rights), before the last inputs.
    const QStringList llamadas = registro->llamadas();
    // After the screen closes its text boxes are read, the discounts box being set to 0 between
    // two reads of it. Hide comes after the reading and before Unload, so the boxes are read while
    // the screen is still loaded.
    const QStringList esperadasLlamadas = {
        "Load",
        "HabilitaCampo PorcentDescuento=True", "HabilitaCampo ImpDescuento=True", "HabilitaCampo AlicIva=True",
        "HabilitaCampo AlicIvaRec=True", "HabilitaCampo AlicIva2=True",
        "Show", "ChkNoPasarACosto", "Texto TxtTot_Debitos", "Texto TxtTot_Cobrado", "Texto TxtTot_Creditos",
        "Texto TxtTot_Descuentos", "setTexto TxtTot_Descuentos=0", "Texto TxtTot_Descuentos", "Texto TxtAnticipo",
        "Hide", "Unload",
    };
    EXPECT_EQ(llamadas, esperadasLlamadas);
    EXPECT_LT(registro->posicion("call HabilitaCampo AlicIva2"), registro->posicion("set pTotalCobrarComanda=-3"));
    // The acceptance is lowered before the screen appears, so closing it without accepting, even
    // by its frame, counts as a cancel.
    EXPECT_LT(registro->posicion("set pAcepto=False"), registro->posicion("call Show"));

    // Row 29 hands 0 for an amount to collect below 0; the last inputs hand the value itself.
    QStringList cobrar;
    // The same field is written twice, and ultimo would show just the second value, so both are
    // collected from the record.
    for (const Suceso& s : registro->sucesos)
        if (s.tipo == Suceso::Tipo::Escribe && s.nombre == QLatin1String("pTotalCobrarComanda"))
            cobrar << s.valor;
    EXPECT_EQ(cobrar, QStringList({"0", "-3"}));
    EXPECT_EQ(registro->ultimo("pTotal"), "-3");
    EXPECT_EQ(registro->ultimo("YaPaso"), "True");
    EXPECT_EQ(registro->ultimo("pAlicIVA"), "0,00");
    EXPECT_EQ(registro->ultimo("pDescuento"), "5");
    EXPECT_EQ(registro->ultimo("pIdPercepIB"), "IB1");
    EXPECT_EQ(registro->ultimo("pIdPercepIVA"), "IV1");
    EXPECT_EQ(registro->ultimo("apTC"), "FC");

    // Accepted without payments: read back, hidden, closed and released.
    EXPECT_EQ(t->mTotal, M("121.46"));
    EXPECT_EQ(t->mDescuento, 2.5);
    EXPECT_EQ(t->MpNombreTarjeta, "VISA");
    EXPECT_TRUE(t->mImprimirRecibo);
    // The script never sets pCargoMediosDePago, so no payments are found; that is what lets the
    // screen be released at the end.
    EXPECT_FALSE(t->mTienePagos);
    EXPECT_EQ(t->FrmMvVTotales, nullptr);
}

TEST_F(Totalizar, LetterBKeepsFourDecimalsWhereTheConfiguredOnesApplyOtherwise)
{
    // The amounts carry more decimals than the two configured, so a rounded value and one kept at
    // four cannot be mistaken for each other.
    guion.alMostrar = [](PantallaGuionada& p) {
        acepta(p);
        p.pImporteIVA.interno() = M("10.1234");
        p.pNetoGravado.interno() = M("48.1249");
        p.pPercepcionIBrutos.interno() = M("1.2345");
        p.pSubtotal.interno() = M("7.0051");
        p.pTotal.interno() = M("59.3333");
        p.pRepuestosSinIVA.interno() = M("3.3333");
        p.mTotalRetIB.interno() = M("0.125");
        p.ImpMDescuento1.interno() = M("0.1234");
        // Text boxes hold what a user types, hence the decimal comma; the properties above take
        // amounts through M.
        p.textos[Caja::TxtTot_Cobrado] = QStringLiteral("20,456");
        p.textos[Caja::TxtAnticipo] = QStringLiteral("1,005");
    };
    struct Caso {
        const char* letra;
        const char* iva;
        const char* neto;
        const char* percIB;
        const char* subtotal;
    };
    // The letter changes the VAT, the net amount and the subtotal, in either case of the letter,
    // but the gross income perception goes to 1.23 for all three.
    const Caso casos[] = {
        {"A", "10.12", "48.12", "1.23", "7.01"},
        {"B", "10.1234", "48.1249", "1.23", "7.0051"},
        {"b", "10.1234", "48.1249", "1.23", "7.0051"},
    };
    for (const Caso& c : casos) {
        auto t = conPantalla();
        totaliza(*t, QString::fromLatin1(c.letra));
        ASSERT_TRUE(t->Aceptar) << c.letra;
        EXPECT_EQ(t->mImporteIVA, M(c.iva)) << c.letra;
        EXPECT_EQ(t->mNetoGravado, M(c.neto)) << c.letra;
        EXPECT_EQ(t->mPercepcionIBrutos, M(c.percIB)) << c.letra;
        EXPECT_EQ(t->mSubtotal, M(c.subtotal)) << c.letra;
        // Always the configured decimals.
        EXPECT_EQ(t->mTotal, M("59.33")) << c.letra;
        EXPECT_EQ(t->mRepuestosSinIVA, M("3.33")) << c.letra;
        // 0.125 lies exactly halfway and goes to the even digit, 0.12, and not up to 0.13.
        EXPECT_EQ(t->mTotalRetIB, M("0.12")) << c.letra;
        EXPECT_EQ(t->mTotalCobrado, M("20.46")) << c.letra;
        // The script leaves the discounts box alone, and that has to come out as 0 and not as an
        // error.
        EXPECT_EQ(t->mTotalDescuentos, M("0")) << c.letra;
        // Taken as it stands.
        EXPECT_EQ(t->MImpMDescuento1, M("0.1234")) << c.letra;
    }
}

TEST_F(Totalizar, CustomerConditionReachesTheSurchargeRuleAndLetterBKeepsFourDecimals)
{
    // The grid has one line with its rate cell empty, reused for all cases; the customer's
    // condition and the letter are what changes.
    auto otros = grilla(ColOtros::Columnas);
    otros->setTextMatrix(1, ColOtros::Detalle, QStringLiteral("Flete"));
    otros->setTextMatrix(1, ColOtros::ImporteSinIva, QStringLiteral("10,1111"));
    guion.alMostrar = acepta;
    struct Caso {
        const char* condicion;
        const char* letra;
        const char* recargo;
    };
    // Surcharge VAT 10.1111 x 10.5% = 1.0617; only conditions 2 and 6 carry it.
    const Caso casos[] = {{"2", "A", "1,06"}, {"2", "B", "1,0617"}, {"6", "b", "1,0617"}, {"1", "B", "0"}};
    for (const Caso& c : casos) {
        // ultimo and the positions below look at the whole record, so entries of the previous case
        // would be taken for this one's.
        registro->sucesos.clear();
        auto t = conPantalla();
        totaliza(*t, QString::fromLatin1(c.letra), false, false, QString::fromLatin1(c.condicion), otros.get());
        EXPECT_EQ(registro->ultimo("pImporteIVARec"), QString::fromLatin1(c.recargo)) << c.condicion << c.letra;
        // Set before the lines are totalled, because the rule reads it from the screen.
        EXPECT_EQ(registro->textos().first(), QStringLiteral("set apTC="));
        // Position 2 follows apTC and apCpte, the two writes made before it.
        EXPECT_EQ(registro->textos().at(2), QStringLiteral("set pCondicionIVA=") + QLatin1String(c.condicion));
    }
}

TEST_F(Totalizar, AGridTheAccumulationRefusesIsNeitherShownNorAccepted)
{
    // A fourth VAT rate has no slot: the breakdown would not add up.
    auto otros = grilla(ColOtros::Columnas, 4);
    const char* tasas[] = {"21", "10,5", "27", "5"};
    // Rows start at 1 because 0 is the caption, so the rates are taken at fila - 1. The first
    // three fill the slots and the line at 5 is refused.
    for (int fila = 1; fila <= 4; ++fila) {
        otros->setTextMatrix(fila, ColOtros::Detalle, QStringLiteral("Concepto"));
        otros->setTextMatrix(fila, ColOtros::ImporteSinIva, QStringLiteral("10"));
        otros->setTextMatrix(fila, ColOtros::TasaIva, QString::fromLatin1(tasas[fila - 1]));
    }
    // The script would accept the screen if it were shown, so a wrong showing could not pass for a
    // cancel.
    guion.alMostrar = acepta;
    dialogos().expectMsgBox(TextMatcher(), mr::OK);
    auto t = conPantalla();
    // Set beforehand so that false at the end proves the refusal lowered it, and not that it was
    // never raised.
    t->Aceptar = true;
    totaliza(*t, QStringLiteral("A"), false, false, QStringLiteral("1"), otros.get());
    dialogos().verify();
    EXPECT_FALSE(t->Aceptar);
    EXPECT_FALSE(registro->llamadas().contains("Show"));
}

TEST_F(Totalizar, CancellingReadsNothingBackAndReleasesTheScreen)
{
    guion.alMostrar = [](PantallaGuionada& p) {
        p.pAcepto.interno() = false;
        p.pImprimirRecibo.interno() = false;
        // A discount typed before cancelling must be lost: the 7 set on the object is expected
        // back, not this 50.
        p.pDescuento.interno() = 50;
    };
    auto t = conPantalla();
    t->mDescuento = 7;
    // Set as if an earlier run had found payments; the cancel has to clear it, or the screen would
    // seem to be still needed.
    t->mTienePagos = true;
    totaliza(*t);
    EXPECT_FALSE(t->Aceptar);
    EXPECT_EQ(t->mDescuento, 7);
    EXPECT_EQ(t->mTotal, M("0"));
    EXPECT_FALSE(t->mImprimirRecibo);
    EXPECT_FALSE(t->mTienePagos);
    // filter looks for the text anywhere in a name, so this also covers pDescuento1 to
    // pDescuento3.
    EXPECT_EQ(registro->lecturas().filter(QStringLiteral("pDescuento")), QStringList());
    // Nothing stands between Show and Hide: the text boxes read after an acceptance are left alone
    // on a cancel.
    EXPECT_EQ(registro->llamadas().mid(registro->llamadas().indexOf("Show")),
              QStringList({"Show", "Hide", "Unload"}));
    EXPECT_EQ(t->FrmMvVTotales, nullptr);
}

TEST_F(Totalizar, ScreenWithPaymentsStaysHeldAndAFrameCloseLaterIsACancel)
{
    // The same script serves both displays, and the counter tells them apart. The second does
    // nothing, as when the frame closes, so the pAcepto lowered before Show stands.
    int mostradas = 0;
    guion.alMostrar = [&](PantallaGuionada& p) {
        // The first display is accepted with a payment; the second is closed by its frame.
        if (++mostradas == 1) {
            acepta(p);
            // The payment is what keeps the screen: without it an accepted screen is unloaded and
            // released, as the first test shows.
            p.pCargoMediosDePago.interno() = true;
        }
    };
    auto t = conPantalla();
    totaliza(*t);
    ASSERT_TRUE(t->Aceptar);
    EXPECT_TRUE(t->mTienePagos);
    ASSERT_NE(t->FrmMvVTotales, nullptr);
    // The held screen is hidden but not unloaded.
    EXPECT_EQ(registro->llamadas().last(), "Hide");

    totaliza(*t);
    // The second totalling uses the held screen again; a new one would raise the count to 2.
    EXPECT_EQ(registro->creadas, 1);
    EXPECT_FALSE(t->Aceptar);
    EXPECT_FALSE(t->mTienePagos);
    EXPECT_EQ(t->FrmMvVTotales, nullptr);
    EXPECT_EQ(registro->llamadas().last(), "Unload");
}

TEST_F(Totalizar, TotalsOnlyNeverShowsTheScreenAndKeepsItUnloaded)
{
    auto t = conPantalla();
    // The object starts with leftovers so the run shows what it touches: the receipt flag and the
    // cubic metres are cleared, while the payments flag still stands afterwards.
    t->mTienePagos = true;
    t->mImprimirRecibo = true;
    t->mTotalM3 = M("4");
    t->Aceptar = true;
    totaliza(*t, QStringLiteral("A"), /*tarjeta*/ true, /*soloTotales*/ true);
    EXPECT_TRUE(t->Aceptar);
    EXPECT_TRUE(t->mTienePagos);
    EXPECT_FALSE(t->mImprimirRecibo);
    EXPECT_EQ(t->mTotalM3, M("0"));
    EXPECT_EQ(t->mTotal, M("0"));
    EXPECT_EQ(t->mTotalDebitos, M("0"));
    EXPECT_EQ(t->mAlicIVA, "0,00");
    ASSERT_NE(t->FrmMvVTotales, nullptr);
    // The pointer is still good because a totals-only run leaves the screen held, as the line
    // before checks.
    EXPECT_FALSE(ultima->cargada());
    EXPECT_EQ(registro->llamadas(), QStringList());
    // These three go out before the lines are totalled, as in a normal run; the figures themselves
    // are not handed over.
    EXPECT_EQ(registro->escrituras(), QStringList({"apTC", "apCpte", "pCondicionIVA"}));

    // ObtieneImporte is a totals-only run: no screen either.
    EXPECT_EQ(t->ObtieneImporte(nullptr, nullptr, nullptr, "1", "B", "", "", false, false, false), M("0"));
    EXPECT_EQ(registro->llamadas(), QStringList());
    EXPECT_EQ(registro->creadas, 1);
}

TEST_F(Totalizar, CardRetotalUpdatesTheOpenScreenWithoutShowingItAgain)
{
    // Declared before the script, which captures it by reference, and filled after it, because the
    // script has to be in guion by the time a screen is created. The inner totalling thus works on
    // the object whose outer call is still under way.
    std::unique_ptr<clsTotales> t;
    bool internoAcepto = false;
    Currency cobrarTrasTarjeta;
    guion.alMostrar = [&](PantallaGuionada& p) {
        // Accepting a card payment with a surcharge: the sales screen re-totals
        // while this screen is still open.
        const auto antes = registro->sucesos.size();
        totaliza(*t, QStringLiteral("A"), /*tarjeta*/ true);
        internoAcepto = t->Aceptar;
        cobrarTrasTarjeta = t->mTotalCobrarComanda;
        QStringList internas;
        for (auto i = antes; i < registro->sucesos.size(); ++i)
            if (registro->sucesos[i].tipo == Suceso::Tipo::Llamada)
                internas << registro->sucesos[i].nombre;
        EXPECT_EQ(internas.count("Show"), 0);
        EXPECT_EQ(registro->ultimo("TcCtrol"), "FC");
        acepta(p);
    };
    t = conPantalla();
    t->mTotalCobrarComanda = M("50");
    totaliza(*t);
    EXPECT_TRUE(internoAcepto);
    // The card run sets the amount to collect to 0, from the 50 it had, and the outer run must not
    // bring it back.
    EXPECT_EQ(cobrarTrasTarjeta, M("0"));
    EXPECT_EQ(t->mTotalCobrarComanda, M("0"));
    EXPECT_TRUE(t->Aceptar);
    EXPECT_EQ(registro->creadas, 1);
    // Of the two totallings just the outer one shows the screen, and both share the single one
    // created.
    EXPECT_EQ(registro->llamadas().count("Show"), 1);
    EXPECT_EQ(t->FrmMvVTotales, nullptr);
}

TEST_F(Totalizar, TwoCardRetotalsInOneDisplayKeepTheShownScreenAlive)
{
    // Without payments each inner re-total releases the screen it used; the
    // one on display must outlive both until the outer call is done with it.
    std::unique_ptr<clsTotales> t;
    // Copied during the display, because by the end of the outer call all the screens are gone and
    // the record could no longer tell when each went.
    std::vector<int> idasDuranteLaMuestra;
    guion.alMostrar = [&](PantallaGuionada& p) {
        totaliza(*t, QStringLiteral("A"), /*tarjeta*/ true);
        totaliza(*t, QStringLiteral("A"), /*tarjeta*/ true);
        idasDuranteLaMuestra = registro->destruidas;
        acepta(p);
    };
    t = conPantalla();
    totaliza(*t);
    // Number 1 is the screen on display, the first one created; destroying it inside its own Show
    // would leave the outer call working on a dead object.
    EXPECT_TRUE(std::find(idasDuranteLaMuestra.begin(), idasDuranteLaMuestra.end(), 1) == idasDuranteLaMuestra.end());
    EXPECT_TRUE(t->Aceptar);
    EXPECT_EQ(t->FrmMvVTotales, nullptr);
    // As many destroyed as created: keeping the shown screen alive must not end in leaking one.
    EXPECT_EQ(int(registro->destruidas.size()), registro->creadas);
}

TEST_F(Totalizar, DiscountAndRateFieldsFollowTheUsersRightDeniedWithoutOne)
{
    usuario("CON_DERECHO", "1");
    usuario("SIN_DERECHO", "0");
    usuario("NULO", "NULL");
    struct Caso {
        const char* usuario;
        bool habilitado;
    };
    // A null right and a user missing from the table both count as no right, the same as an
    // explicit 0.
    const Caso casos[] = {{"CON_DERECHO", true}, {"SIN_DERECHO", false}, {"NULO", false}, {"AUSENTE", false}};
    for (const Caso& c : casos) {
        sesion->gUsuarioLogeado = QString::fromLatin1(c.usuario);
        registro->sucesos.clear();
        // The fields are looked at during the display, the moment the user could change them. An
        // ASSERT inside the lambda ends the lambda alone, not the test.
        guion.alMostrar = [&](PantallaGuionada& p) {
            for (const char* campo : {"PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIvaRec", "AlicIva2"}) {
                ASSERT_TRUE(p.habilitados.contains(QLatin1String(campo))) << c.usuario << " " << campo;
                EXPECT_EQ(p.habilitados.value(QLatin1String(campo)), c.habilitado) << c.usuario << " " << campo;
            }
        };
        auto t = conPantalla();
        totaliza(*t);
        // Checked outside the script as well, since the checks inside it would pass unnoticed if
        // the screen were never shown.
        EXPECT_EQ(registro->llamadas().filter("HabilitaCampo").size(), 5) << c.usuario;
    }
}

TEST_F(Totalizar, ModalWindowErrorIsPassedOverSilently)
{
    guion.fallaAlEscribir = QStringLiteral("pParcial");
    // 402 is Visual Basic's error for a modal form in the way. It is the one number these tests
    // see passed over without a box; the next test uses 5 for the ordinary route.
    guion.numeroError = 402;
    guion.alMostrar = acepta;
    auto t = conPantalla();
    totaliza(*t);
    EXPECT_TRUE(t->Aceptar);
    EXPECT_TRUE(dialogos().shown().empty());
    // The write after the failing pParcial is still made, so the handing over goes on from the
    // next field and does not stop there.
    EXPECT_GE(registro->posicion("set pImpuestoInterno"), 0);
}

TEST_F(Totalizar, AnyOtherErrorGoesToTheErrorBoxAndStopsTheSave)
{
    struct Caso {
        int respuesta;
        bool acepta;
        bool mostrada;
    };
    // Retry runs the failing step again and the totalling ends well; ignoring
    // or leaving leaves figures the voucher must not be saved on.
    const Caso casos[] = {{mr::Retry, true, true}, {mr::Ignore, false, true}, {mr::Abort, false, false}};
    // Each answer gets its own object, screen and scripted failure. The script accepts whenever
    // the screen is shown, so after Ignore the acceptance on the screen is not enough: Aceptar
    // must still be false.
    for (const Caso& c : casos) {
        registro->sucesos.clear();
        guion.fallaAlEscribir = QStringLiteral("pNetoGravado");
        guion.numeroError = 5;
        guion.alMostrar = acepta;
        // One box is expected per case, so on Retry the second write of pNetoGravado has to
        // succeed without asking again.
        dialogos().expectMsgBox(contains("Falla de prueba en pNetoGravado"), c.respuesta, "Totalizar");
        auto t = conPantalla();
        totaliza(*t);
        dialogos().verify();
        EXPECT_EQ(t->Aceptar, c.acepta) << c.respuesta;
        // Abort leaves before the screen is shown, whereas Ignore carries on to the display and
        // just withholds the acceptance.
        EXPECT_EQ(registro->llamadas().contains("Show"), c.mostrada) << c.respuesta;
    }
}

} // namespace
