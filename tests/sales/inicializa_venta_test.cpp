// The reset for a new voucher, the header tab order and the type index.

#include "venta_fixture.h"

#include "totals/cls_totales.h"

using namespace ventatest;

namespace {

// Checks that a used voucher goes back to its starting state, and that the configured keys give
// the header its tab order and the type list its index. `llenaComprobante` moves the voucher away
// from its reset values, `Inicializa` runs, and the tests read the fields, the screen state and
// what was asked of the view. The date and the account can outlive a reset, depending on two
// toolbar buttons and on whether a save is under way. Configuration is read again by each reset,
// so a test sets its keys before calling it.
class Reinicio : public Venta {
protected:
    // A voucher in the middle of its entry: every value away from its reset value.
    void llenaComprobante()
    {
        cv.mReiniciando = true;
        cv.mRemitosConsolidados = true;
        cv.mSaldoClienteTexto = QStringLiteral("1500");
        cv.mSaldoCliente = 1500;
        cv.mLimiteCredito = 2000;
        cv.mAvisoCreditoMostrado = true;
        cv.mLugarEntrega = QStringLiteral("Depósito central");
        cv.mFechaEntrega = QStringLiteral("20/06/2026");
        cv.mChoferEntrega = QStringLiteral("Juan");
        cv.mRepartoDeRemito = true;
        cv.mCuentaPrincipal = QStringLiteral("T01");
        cv.mPorcDescuento1 = 5;
        cv.mPorcDescuento2 = 2;
        cv.mPorcDescuento3 = 1;
        cv.mPorcDescuento4 = 0.5;
        cv.mCuentaEsProveedor = true;
        cv.mAlicuotaIVAOrigen = 21;
        cv.mDetalleBloqueado = true;
        cv.mDetalleDeViaje = true;
        cv.mDetalleCargado = true;
        cv.mEncabezadoBloqueado = true;
        cv.mCpteBloqueado = true;
        cv.mConsultaNotaPedido = true;
        // The flags whose reset value is true, this one and `mVerSolapaArticulos`, are set to
        // false here; with true, a reset that forgot them would go unnoticed.
        cv.mEsContado = false;
        cv.mVerSolapaServicios = true;
        cv.mVerSolapaArticulos = false;
        cv.mVerSolapaOConceptos = true;
        cv.mMonedaCpte = QStringLiteral("2");
        cv.mCotizacionCpte = platform::Currency::fromInt(950);
        cv.mIdRepartoOrigen = 77;
        cv.mModificandoPedido = true;
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        // A live totals object lets the test see that the reset releases it: the pointer must end
        // up null, not just hold zero amounts.
        cv.mTotales = std::make_shared<clsTotales>(*sesion);
        cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("C0042"));
        cv.ponTexto(QStringLiteral("FECHA"), QStringLiteral("31/12/2024"));
        cv.ponTexto(QStringLiteral("PorcRecargo"), QStringLiteral("10"));
        cv.txtReparto.Text = QStringLiteral("12");
        cv.pantalla.TxtCliente = QStringLiteral("Cliente 42");
        cv.pantalla.ChkInsumosExentos = true;
        cv.pantalla.TbrCargaCpteVisible = true;
        cv.pantalla.TbrCargaCpteEnabled = true;
        cv.TxtAux1.Text = QStringLiteral("ART1");
    }
};

TEST_F(Reinicio, LeavesEveryValueOfTheVoucherAtItsInitialValue)
{
    // The prefix is configured with blanks around it. The account box must receive the trimmed
    // `C`, with the caret after that one character, so typing continues the code instead of
    // replacing the prefix.
    sesion->configuracion().gTituloClientes = QStringLiteral(" C ");
    elige(QStringLiteral("FC"));
    llenaComprobante();
    cv.Inicializa();

    EXPECT_FALSE(cv.mReiniciando);
    EXPECT_FALSE(cv.mRemitosConsolidados);
    EXPECT_EQ(cv.mSaldoClienteTexto, QStringLiteral("No Obtenido"));
    EXPECT_EQ(cv.mSaldoCliente, 0);
    EXPECT_EQ(cv.mLimiteCredito, 0);
    EXPECT_FALSE(cv.mAvisoCreditoMostrado);
    EXPECT_TRUE(cv.mLugarEntrega.isEmpty());
    EXPECT_TRUE(cv.mFechaEntrega.isEmpty());
    EXPECT_TRUE(cv.mChoferEntrega.isEmpty());
    EXPECT_FALSE(cv.mRepartoDeRemito);
    EXPECT_TRUE(cv.mCuentaPrincipal.isEmpty());
    // The date is remembered before the box is overwritten. It is kept whether or not the date
    // button is down, unlike the account, which is remembered on a save.
    EXPECT_EQ(cv.mFechaAnterior, QStringLiteral("31/12/2024"));
    EXPECT_TRUE(cv.mCuentaAnterior.isEmpty()) << "outside a save the last account is kept as it was";
    EXPECT_EQ(cv.mPorcDescuento1 + cv.mPorcDescuento2 + cv.mPorcDescuento3 + cv.mPorcDescuento4, 0);
    EXPECT_FALSE(cv.mCuentaEsProveedor);
    EXPECT_EQ(cv.mAlicuotaIVAOrigen, 0);
    EXPECT_FALSE(cv.mDetalleBloqueado);
    EXPECT_FALSE(cv.mDetalleDeViaje);
    EXPECT_FALSE(cv.mDetalleCargado);
    EXPECT_FALSE(cv.mEncabezadoBloqueado);
    EXPECT_FALSE(cv.mCpteBloqueado);
    EXPECT_FALSE(cv.mConsultaNotaPedido);
    EXPECT_TRUE(cv.mEsContado);
    EXPECT_FALSE(cv.mVerSolapaServicios);
    EXPECT_TRUE(cv.mVerSolapaArticulos);
    EXPECT_FALSE(cv.mVerSolapaOConceptos);
    EXPECT_TRUE(cv.mMonedaCpte.isEmpty());
    EXPECT_TRUE(cv.mCotizacionCpte.isZero());
    EXPECT_TRUE(cv.mSQLFormulario.startsWith(QStringLiteral("SELECT CUENTA, ")));
    EXPECT_TRUE(cv.mSQLFormulario.endsWith(QStringLiteral(" FROM V_MV_CPTE")));
    EXPECT_EQ(cv.mIdRepartoOrigen, 0) << "a new voucher never carries the old delivery round";
    EXPECT_FALSE(cv.mModificandoPedido);
    EXPECT_EQ(cv.mTotales, nullptr);

    // The header and the screen.
    EXPECT_EQ(cv.texto(QStringLiteral("CUENTA")), QStringLiteral("C"));
    EXPECT_EQ(cv.txtfields[0].SelStart, 1);
    EXPECT_EQ(cv.texto(QStringLiteral("FECHA")), QStringLiteral("15/06/2026"));
    EXPECT_TRUE(cv.texto(QStringLiteral("PorcRecargo")).isEmpty());
    EXPECT_FALSE(cv.campo(QStringLiteral("PorcRecargo"))->TabStop);
    EXPECT_TRUE(cv.txtReparto.Text.isEmpty());
    EXPECT_TRUE(cv.TxtAux1.Text.isEmpty());
    EXPECT_EQ(cv.pantalla.TxtCliente, QStringLiteral("..."));
    EXPECT_EQ(cv.pantalla.lblTC, QStringLiteral("..."));
    EXPECT_FALSE(cv.pantalla.ChkInsumosExentos);
    EXPECT_FALSE(cv.pantalla.TbrCargaCpteVisible);
    EXPECT_FALSE(cv.pantalla.TbrCargaCpteEnabled);
    EXPECT_FALSE(cv.pantalla.FrmObservVisible);
    // The first visible tab (articles) is chosen, then the tab order applied
    // afterwards picks the tab of the lowest grid position: services by default.
    EXPECT_EQ(cv.pantalla.SolapaActual, 0);
    EXPECT_EQ(cv.pantalla.Caption, QStringLiteral("Carga de Comprobantes") + QString(25, u' ') + QStringLiteral("FACTURA"));
    EXPECT_EQ(cv.pantalla.LblMsj, QStringLiteral("Servidor: NO CONECTADO"));
    EXPECT_EQ(cv.pantalla.TBarTipoConsultaTag, QStringLiteral("NAA"));
    EXPECT_EQ(cv.pantalla.TbarImp[1], 0);
    EXPECT_EQ(vista.grillasTC, QStringLiteral("FC"));
    EXPECT_EQ(vista.detalleOff, 2);
    // A focus request reads as the control's name followed by its index. The type list has no
    // index and gives -1, while a header box gives its own number, as in `txtfields` plus the
    // field's index.
    EXPECT_EQ(focoPedido(), QStringLiteral("CmbTC-1"));
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(u'\n').toStdString();
}

TEST_F(Reinicio, FixingTheDateKeepsOnlyAValidDate)
{
    struct Caso {
        int boton;
        const char* anterior;
        const char* esperada;
    };
    // The button alone is not enough to keep the date: an empty text and an impossible date both
    // fall back to the date a new voucher starts with. The last row has a valid date but the
    // button up, and falls back too.
    const Caso casos[] = {
        {1, "31/12/2024", "31/12/2024"},
        {1, "", "15/06/2026"},
        {1, "99/99/9999", "15/06/2026"},
        {0, "31/12/2024", "15/06/2026"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.anterior);
        cv.pantalla.TbarImp[2] = c.boton;
        cv.ponTexto(QStringLiteral("FECHA"), QString::fromLatin1(c.anterior));
        cv.Inicializa();
        EXPECT_EQ(cv.texto(QStringLiteral("FECHA")), QString::fromLatin1(c.esperada));
    }
}

TEST_F(Reinicio, FixingTheCustomerTakesTheAccountBackOnlyOnASave)
{
    sesion->configuracion().gTituloClientes = QStringLiteral("C");
    // Set once for both resets below. The second still acts on it, so a reset leaves this button
    // as the cashier put it.
    cv.pantalla.TbarImp[3] = 1;
    elige(QStringLiteral("FC"));

    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("C0042"));
    cv.Inicializa();
    EXPECT_EQ(cv.texto(QStringLiteral("CUENTA")), QStringLiteral("C")) << "a cancelled voucher keeps only the prefix";

    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("C0042"));
    // From here the reset is the one that follows a save. This flag is the difference between the
    // two halves of the test; the button, the type and the typed account are the same.
    cv.mGrabando = true;
    int validadas = 0;
    // The restored account must go through its field rule like a typed one, so that what depends
    // on the customer is loaded again. The counter shows that the rule ran once, and the check
    // inside shows that it saw the whole code, not the bare prefix.
    cv.registraRegla(QStringLiteral("CUENTA"), [&](ventas::ComprobanteVenta&, ventas::ValidacionCampo& v) {
        ++validadas;
        EXPECT_EQ(v.ValorCampo, QStringLiteral("C0042"));
        return ventas::FinRegla::Exito;
    });
    cv.Inicializa();
    EXPECT_EQ(cv.mCuentaAnterior, QStringLiteral("C0042"));
    EXPECT_EQ(cv.texto(QStringLiteral("CUENTA")), QStringLiteral("C0042"));
    EXPECT_EQ(validadas, 1);
    // With the customer already in place the focus skips the account and goes to the sale
    // condition box.
    EXPECT_EQ(focoPedido(), QStringLiteral("txtfields%1").arg(cv.IndiceCampo(QStringLiteral("IDCOND_CPRA_VTA"))));
}

TEST_F(Reinicio, ReadsTheConfigurationForEveryVoucher)
{
    configura(QStringLiteral("CuentaCtroDist"), QStringLiteral("  CD01  "));
    configura(QStringLiteral("ConsultaArticulosSelectiva"), QStringLiteral("no"));
    // Tab titles are shown with each word capitalised. The services tab has no key here and shows
    // its default title in the same form.
    configura(QStringLiteral("SolapaArticulos"), QStringLiteral("precios del mes"));
    // This switch guards the next key: `VentasModificaDescuento` is read while it is on. The
    // second reset turns both off, and the flag therefore keeps the true it got from the first.
    configura(QStringLiteral("V_DescuentoPorArticulos"), QStringLiteral("SI"));
    configura(QStringLiteral("VentasModificaDescuento"), QStringLiteral("si"));
    configura(QStringLiteral("PideNroReparto"), QStringLiteral("SI"));
    configura(QStringLiteral("NoHabilitaOTEnVentas"), QStringLiteral("SI"));
    configura(QStringLiteral("UsaListasDePrecios"), QStringLiteral(" SI"));  // not trimmed: off
    cv.Inicializa();
    EXPECT_EQ(cv.mCuentaCtroDist, QStringLiteral("CD01"));
    EXPECT_TRUE(cv.mConsultaNoSelectiva);
    EXPECT_EQ(cv.pantalla.SolapaCaption[1], QStringLiteral("Precios Del Mes"));
    EXPECT_EQ(cv.pantalla.SolapaCaption[0], QStringLiteral("Detalle De Servicios"));
    EXPECT_TRUE(cv.mVentasModificaDescuento);
    EXPECT_TRUE(cv.mPideNroReparto);
    EXPECT_TRUE(cv.txtReparto.Visible);
    EXPECT_FALSE(cv.pantalla.TbrCargaCpteBoton[2]);
    EXPECT_TRUE(cv.pantalla.TbrCargaCpteBoton[1]);
    EXPECT_FALSE(cv.pantalla.CmdListaVisible);
    EXPECT_EQ(cv.pantalla.lblTituloNombreClases, QStringLiteral("Clase Precio"));

    configura(QStringLiteral("V_DescuentoPorArticulos"), QStringLiteral("NO"));
    configura(QStringLiteral("VentasModificaDescuento"), QStringLiteral("NO"));
    // An empty value is not a "no": it takes the flag back to false, so an installation without
    // the key gets the selective search.
    configura(QStringLiteral("ConsultaArticulosSelectiva"), QString());
    cv.Inicializa();
    EXPECT_TRUE(cv.mVentasModificaDescuento) << "kept while the article discount switch is off";
    EXPECT_FALSE(cv.mConsultaNoSelectiva);
}

// ---------------------------------------------------------------------------

class OrdenTab : public Venta {};

TEST_F(OrdenTab, WithoutKeysOnlyTheFixedHeadAndThenTheGridsAtTheEnd)
{
    // The argument picks the pass: true places the head and the entry boxes, false places the
    // grids at the end. The second request does not add to the first, so the view has to apply
    // them in the order they arrive.
    cv.ObtieneTabIndex(true);
    EXPECT_EQ(cv.pantalla.SolapaActual, 0);
    EXPECT_EQ(posicionTab(QStringLiteral("CmbTC")), 0);
    EXPECT_EQ(posicionTab(QStringLiteral("txtfields"), 0), 1);
    EXPECT_EQ(posicionTab(QStringLiteral("TxtAux1")), 2);
    EXPECT_EQ(posicionTab(QStringLiteral("TxtAux2")), 3);
    EXPECT_EQ(posicionTab(QStringLiteral("MSFlexGrid1")), -1);

    // Each pass is the screen's next request, whole.
    cv.ObtieneTabIndex(false);
    EXPECT_EQ(posicionTab(QStringLiteral("MSFlexGrid1")), 96);
    EXPECT_EQ(posicionTab(QStringLiteral("MSFlexGrid2")), 97);
    EXPECT_EQ(posicionTab(QStringLiteral("MSFlexGrid3")), 97);
    EXPECT_EQ(cv.estadoPantalla.ordenTab.veces, 2);
}

TEST_F(OrdenTab, TheKeysOrderTheBoxesAndChooseTheTab)
{
    configura(QStringLiteral("Sec_Articulos"), QStringLiteral("1"));
    // Keys count from one and tab positions from zero, so 9 becomes 8. A decimal is rounded before
    // one is taken off: 4.6 goes to 5 and then to position 4. Text that does not start with a
    // number, such as `x7`, gives the box no position.
    configura(QStringLiteral("Sec_Fecha"), QStringLiteral("4.6"));
    configura(QStringLiteral("Sec_IdVendedor"), QStringLiteral("x7"));
    configura(QStringLiteral("Sec_IdReparto"), QStringLiteral("9"));
    cv.ObtieneTabIndex(true);
    EXPECT_EQ(cv.pantalla.SolapaActual, 1);
    EXPECT_EQ(posicionTab(QStringLiteral("MSFlexGrid2")), 0);
    EXPECT_EQ(posicionTab(QStringLiteral("txtfields"), cv.IndiceCampo(QStringLiteral("Fecha"))), 4);
    EXPECT_EQ(posicionTab(QStringLiteral("txtfields"), cv.IndiceCampo(QStringLiteral("IdVendedor"))), -1);
    EXPECT_EQ(posicionTab(QStringLiteral("txtReparto")), 8);

    // With the three grids at the same position there is no lowest one to choose, so the tab shown
    // beforehand has to survive. It is set to 2 because 0 and 1 are the results of the earlier
    // cases.
    for (const char* k : {"Sec_Articulos", "Sec_Servicios", "Sec_Otros"})
        configura(QString::fromLatin1(k), QStringLiteral("5"));
    cv.pantalla.SolapaActual = 2;
    cv.ObtieneTabIndex(true);
    EXPECT_EQ(cv.pantalla.SolapaActual, 2) << "equal positions leave the shown tab";
}

TEST_F(OrdenTab, TheTypeIndexLooksAtTheLastFourCharacters)
{
    EXPECT_EQ(cv.CmbTC.at(cv.ObtieneIndexTC(QStringLiteral("TK"))), entrada("Ticket", "TK"));
    // The code asked for is trimmed and compared without regard to case. `TK` must not stop at the
    // `Ticket Factura` entry, nor `TKFC` at the plain ticket, which is why the whole
    // four-character tail counts.
    EXPECT_EQ(cv.CmbTC.at(cv.ObtieneIndexTC(QStringLiteral(" tkfc "))), entrada("Ticket Factura", "TKFC"));
    EXPECT_EQ(cv.ObtieneIndexTC(QStringLiteral("FC-C")), 1);
    // Zero is also the answer for an unknown type and for an empty list. A caller that needs to
    // know whether the type exists has to look at the entry itself, and must not index an empty
    // list with the result.
    EXPECT_EQ(cv.ObtieneIndexTC(QStringLiteral("ZZ")), 0);
    cv.CmbTC.clear();
    EXPECT_EQ(cv.ObtieneIndexTC(QStringLiteral("FC")), 0);
}

} // namespace
