// The sales window on the demo shop: the voucher types it offers for each
// configuration, the entry it starts with, what each entry leaves on screen,
// and the type and currency lists' handlers.

#include "sales/forms/frm_mv_ventas.h"

#include "common/sesion_comun.h"
#include "sales/venta/arranque_venta.h"
#include "sales/venta/edicion_venta.h"
#include "tienda_demo.h"
#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/fiscal/simulated_device.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/corvprint2/ini.h"
#include "session/base_demo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QDialog>
#include <QKeyEvent>
#include <QTableWidget>
#include <QCoreApplication>

namespace {

using comuntest::SesionComun;

// An entry of the type list is a title followed by a code in its last four characters. "FC-C"
// fills them, while a short code such as "FC" is padded and has to be trimmed.
QString cola(const QString& entrada) { return entrada.right(4).trimmed(); }
// What comes before the code. With nothing selected the text is empty and both helpers give an
// empty string.
QString titulo(const QString& entrada) { return entrada.left(entrada.size() - 4).trimmed(); }

class TiendaDemo : public ventastest::TiendaDemoVentas {
protected:
    TiendaDemo()
    {
        // The printers' file lies outside the test's database, so it is removed before and after
        // each test. A record left behind would give the next test a printer.
        QFile::remove(ModGlobal::ArchivoImpresorasFiscales());
    }
    ~TiendaDemo() override { QFile::remove(ModGlobal::ArchivoImpresorasFiscales()); }

    // Changes a key that is already there. On a missing key the UPDATE touches no row, so a new
    // key needs an INSERT, as the tab order test does.
    void clave(const QString& c, const QString& v)
    {
        ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%2' WHERE CLAVE = '%1'").arg(c, v));
    }
    // The letters decide whether a type is offered: a type with an empty string here does not
    // enter the list.
    void letras(const QString& codigo, const QString& v)
    {
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET Letras = '%2' WHERE CODIGO = '%1'").arg(codigo, v));
    }
    // The workstation's record in "Printers.Fis"; with a device the port set-up
    // reaches the simulator, without one it fails.
    void impresora(bool conDispositivo)
    {
        ModGlobal::RegistroImpresoraFiscal r;
        // The record belongs to one workstation and user, joined by "|". The file is cut before
        // writing, so it holds this record alone.
        r.Clave = QStringLiteral("CAJA01|cajero");
        r.Modelo = QStringLiteral("EPSON TM-U220 AF");
        r.Puerto = QStringLiteral("COM3");
        QFile f(ModGlobal::ArchivoImpresorasFiscales());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(r.aBytes());
        f.close();
        if (conDispositivo) {
            dispositivo = std::make_shared<fiscal::SimulatedDevice>(memoria.path(), services.clock);
            // The installed function holds its own shared pointer, so the device lives as long as
            // the session can ask for it, whatever happens to the fixture's member.
            auto dev = dispositivo;
            Rt_PrnFiscal::InstalaDispositivo(*sesion, [dev] { return dev->backEnd(); });
        }
    }

    // The list as "title/code". The code alone is not enough, because two entries can share it.
    static QStringList codigos(const FrmMvVentas& f)
    {
        QStringList l;
        for (int i = 0; i < f.CmbTC->count(); ++i)
            l << titulo(f.CmbTC->itemText(i)) + u'/' + cola(f.CmbTC->itemText(i));
        return l;
    }

    // A folder of its own for every test, so the simulated printer starts without the memory of an
    // earlier one.
    QTemporaryDir memoria;
    std::shared_ptr<fiscal::SimulatedDevice> dispositivo;
};

// The entries that open the list in every case of the next test. They are compared as a list, so
// their order counts too.
const QStringList kBase{
    QStringLiteral("Factura/FC"),        QStringLiteral("Factura Contado/FC-C"), QStringLiteral("Nota de Crédito/NC"),
    QStringLiteral("Nota de Débito/ND"), QStringLiteral("Remito/RM"),
};

TEST_F(TiendaDemo, TheTypeListAndStartingEntryFollowTheSwitchesLettersAndFiscalPrinter)
{
    struct Caso {
        const char* nombre;
        bool impresora;
        const char* tk;      // letters of TK and TKFC
        const char* tkfc;
        bool proformas;
        const char* fp;      // letters of FP and NCFP
        const char* ncfp;
        const char* np;
        QStringList extra;   // entries after "Remito"
        QString elegida;     // starting entry
        bool menuTicket;
        bool menuProforma;
    };
    // Shares the code FC with the plain invoice; only the title tells the two apart.
    const QString cyo = QStringLiteral("Factura por Cuenta y Orden/FC");
    // With a printer the sale starts on the ticket if TK has letters, else on TKFC, else on the
    // invoice for another's account. Without one it starts on "Factura Contado", even when TK and
    // TKFC have letters. The ticket menu follows the printer alone, so it is enabled in the fourth
    // case although no ticket is offered; the proforma menu needs both the switch and letters for
    // FP.
    const std::vector<Caso> casos{
        {"nothing on, no printer", false, "B", "A", false, "X", "X", "", {cyo}, "Factura Contado/FC-C", false, false},
        {"printer, TK and TKFC", true, "B", "A", false, "", "", "",
         {cyo, "Ticket/TK", "Ticket Factura/TKFC"}, "Ticket/TK", true, false},
        {"printer, only TKFC", true, "", "A", false, "", "", "", {cyo, "Ticket Factura/TKFC"}, "Ticket Factura/TKFC",
         true, false},
        {"printer, no ticket letters", true, "", "", false, "", "", "", {cyo}, cyo, true, false},
        {"printer, only TK", true, "B", "", false, "", "", "", {cyo, "Ticket/TK"}, "Ticket/TK", true, false},
        {"proformas and order notes, no printer", false, "B", "A", true, "X", "X", "X",
         {"Nota de Pedidos/NP", "Factura Proforma/FP", "Nota de Crédito Proforma/NCFP", cyo}, "Factura Contado/FC-C",
         false, true},
        {"proformas, FP without letters", false, "", "", true, "", "X", "", {"Nota de Crédito Proforma/NCFP", cyo},
         "Factura Contado/FC-C", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        letras(QStringLiteral("TK"), QString::fromLatin1(c.tk));
        letras(QStringLiteral("TKFC"), QString::fromLatin1(c.tkfc));
        letras(QStringLiteral("FP"), QString::fromLatin1(c.fp));
        letras(QStringLiteral("NCFP"), QString::fromLatin1(c.ncfp));
        letras(QStringLiteral("NP"), QString::fromLatin1(c.np));
        sesion->configuracion().gUsaFacturaProforma = c.proformas;
        // A simulator installed in an earlier turn stays with the session. Removing the record is
        // what leaves the later cases without a printer.
        QFile::remove(ModGlobal::ArchivoImpresorasFiscales());
        if (c.impresora)
            impresora(true);

        // A new window for each case, made once the letters, the switch and the printer are set,
        // because CargaTiposComprobante reads them to fill the list.
        FrmMvVentas f;
        f.CargaTiposComprobante();
        EXPECT_EQ(codigos(f), kBase + c.extra);
        const QString elegida = titulo(f.CmbTC->currentText()) + u'/' + cola(f.CmbTC->currentText());
        EXPECT_EQ(elegida, c.elegida);
        EXPECT_EQ(f.venta->hayImpresoraFiscal(), c.impresora);
        EXPECT_EQ(f.MnuComprobante1[0]->isEnabled(), c.menuTicket);
        EXPECT_EQ(f.MnuComprobante1[1]->isEnabled(), c.menuTicket);
        // The button's own state: the row of side buttons is hidden as a whole.
        EXPECT_EQ(!f.Image1[0]->isHidden(), c.menuTicket);
        EXPECT_EQ(f.MnuComprobante1[2]->isEnabled(), c.menuProforma);
        EXPECT_TRUE(f.Image1[2]->isHidden());
        // The voucher keeps its own copy of the chosen entry, which has to agree with what the
        // list shows.
        EXPECT_EQ(f.cpte.CmbTCText(), f.CmbTC->currentText());
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(TiendaDemo, SwitchesAddTheirEntriesAndTimberModeMakesInvoiceAndDeliveryOneDeliveryNote)
{
    // The keys are stored in capitals, and the value is accepted in small letters.
    for (const char* k : {"UsaFacturaProformaAnticipo", "UsaFacturaYRemito", "UsaRemitoTransporte", "UsaRemitoContado"})
        clave(QString::fromLatin1(k).toUpper(), QStringLiteral("si"));
    sesion->configuracion().gMaderera = true;
    FrmMvVentas f;
    f.CargaTiposComprobante();
    // Only the first eight entries are compared; what follows them depends on other settings. In
    // timber mode "Factura y Remito" ends in RM-F, a code of the delivery note family.
    EXPECT_EQ(codigos(f).mid(0, 8),
              (QStringList{"Factura/FC", "Factura Contado/FC-C", "Factura de Anticipo/FC-A", "Factura y Remito/RM-F",
                           "Nota de Crédito/NC", "Nota de Débito/ND", "Remito Transporte/RM-T",
                           "Remito Contado/RM-C"}));
}

TEST_F(TiendaDemo, DeliveryNoteModificationOffersOnlyTheDeliveryNoteEvenWithAPrinter)
{
    // The printer is there to show that this mode wins over it: no ticket is offered and the
    // ticket menu stays off.
    impresora(true);
    FrmMvVentas f;
    f.cpte.mModificacionRemitos = true;
    f.CargaTiposComprobante();
    EXPECT_EQ(codigos(f), QStringList{QStringLiteral("Remito/RM")});
    EXPECT_EQ(f.CmbTC->currentIndex(), 0);
    EXPECT_FALSE(f.MnuComprobante1[0]->isEnabled());
}

TEST_F(TiendaDemo, APrinterThatCannotBeReachedIsReportedAndTheWorkstationHasNone)
{
    // The record names a printer but no device is installed, so setting up the port fails. After
    // the one message the list is that of a workstation without a printer and the sale starts on
    // FC-C.
    impresora(false);
    dialogos().expectMsgBox(QStringLiteral("Se detecto un error en la comunicacion con el impresor fiscal, se "
                                           "deshabilitan las opciones del controlador fiscal"),
                            platform::ui::mr::OK, QStringLiteral("Aviso al operador"));
    FrmMvVentas f;
    f.CargaTiposComprobante();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_FALSE(f.venta->hayImpresoraFiscal());
    EXPECT_FALSE(codigos(f).contains(QStringLiteral("Ticket/TK")));
    EXPECT_FALSE(f.MnuComprobante1[0]->isEnabled());
    EXPECT_EQ(cola(f.CmbTC->currentText()), QStringLiteral("FC-C"));
}

// ---- entry on and off by type

class Entrada : public TiendaDemo {
protected:
    // Selects an entry by its code through the window's own method. Without a title the first
    // entry with that code is taken, so a test that means one of the two FC entries must name it.
    // An entry not found fails the test but leaves only this helper.
    void elige(FrmMvVentas& f, const QString& codigo, const QString& tituloEntrada = {})
    {
        for (int i = 0; i < f.CmbTC->count(); ++i)
            if (cola(f.CmbTC->itemText(i)) == codigo
                && (tituloEntrada.isEmpty() || titulo(f.CmbTC->itemText(i)) == tituloEntrada)) {
                f.SeleccionaTC(i);
                return;
            }
        FAIL() << "no entry " << codigo.toStdString();
    }
    static QString botones(const FrmMvVentas& f)
    {
        QString s;
        for (int b = 1; b <= 6; ++b)
            if (f.TbrCargaCpteBoton[std::size_t(b)]->isVisible() || f.cpte.pantalla.TbrCargaCpteBoton[std::size_t(b)])
                s += QString::number(b);
        return s;
    }
};

TEST_F(Entrada, EachTypeLeavesTheLoadToolbarAppliedBoxesAndExemptionsAsItsRowSays)
{
    // The switches, the printer and the letters of NP bring into the list the types the table goes
    // through. They have to be set before the list is filled.
    clave(QStringLiteral("USAFACTURAPROFORMAANTICIPO"), QStringLiteral("SI"));
    sesion->configuracion().gUsaFacturaProforma = true;
    impresora(true);
    struct Caso {
        const char* codigo;
        const char* titulo;
        bool barra;
        const char* shown;        // of buttons 2..6, which are marked shown
        bool aplicadas;
        bool exentos;
        std::array<bool, 3> solapas;
    };
    // The three values set on the voucher below, since no reset runs in this test. Only the
    // advance invoice departs from them and leaves just the last tab.
    const std::array<bool, 3> porSwitch{true, false, true};   // the tab switches as a reset left them
    const std::vector<Caso> casos{
        {"FC", "Factura", true, "56", false, false, porSwitch},
        {"FC-A", "", false, "56", false, false, {false, false, true}},
        {"RM", "", true, "", true, false, porSwitch},
        {"NP", "", true, "", true, false, porSwitch},
        {"TKFC", "", true, "34", true, false, porSwitch},
        {"FP", "", true, "34", true, true, porSwitch},
        {"NCFP", "", false, "34", true, true, porSwitch},
        {"NC", "", false, "34", true, false, porSwitch},
        {"TK", "", false, "34", true, false, porSwitch},
    };
    letras(QStringLiteral("NP"), QStringLiteral("X"));
    FrmMvVentas f;
    // The checks on the toolbar use isVisible, which is false for any control of a window that was
    // never shown.
    f.show();
    f.cpte.mVerSolapaServicios = true;
    f.cpte.mVerSolapaArticulos = false;
    f.cpte.mVerSolapaOConceptos = true;
    f.CargaTiposComprobante();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Start from every button shown, as the reset leaves 1, 2 and 4 by configuration.
        f.cpte.pantalla.TbrCargaCpteBoton = {true, true, true, true, true, true, true};
        elige(f, QString::fromLatin1(c.codigo), QString::fromLatin1(c.titulo));
        f.DetalleOn(false);
        EXPECT_EQ(f.TbrCargaCpte->isVisible(), c.barra);
        QString marcados;
        for (int b = 2; b <= 6; ++b)
            if (f.cpte.pantalla.TbrCargaCpteBoton[std::size_t(b)])
                marcados += QString::number(b);
        const QString esperados = QString::fromLatin1(c.shown);
        // The table gives the buttons that must be marked, not all that may be. The checks after
        // this one narrow it: RM keeps exactly button 4 although its row is empty, NP keeps none,
        // and the types with "34" must not have 5 or 6.
        for (QChar b : esperados)
            EXPECT_TRUE(marcados.contains(b)) << "button " << b.toLatin1();
        if (QString::fromLatin1(c.codigo) == QLatin1String("RM")) {
            EXPECT_EQ(marcados, QStringLiteral("4"));
        }
        if (QString::fromLatin1(c.codigo) == QLatin1String("NP")) {
            EXPECT_EQ(marcados, QString());
        }
        if (esperados == QLatin1String("34")) {
            EXPECT_FALSE(marcados.contains(u'5') || marcados.contains(u'6'));
        }
        EXPECT_EQ(f.caja(QStringLiteral("AP_NUMERO"))->isEnabled(), c.aplicadas);
        // The three exemption boxes go together, and only the proformas check them. One window
        // runs through the whole table, so NC, coming after NCFP, also proves that they are
        // cleared again.
        EXPECT_EQ(f.ChkServiciosExentos->isChecked(), c.exentos);
        EXPECT_EQ(f.ChkInsumosExentos->isChecked(), c.exentos);
        EXPECT_EQ(f.ChkOtrosExentos->isChecked(), c.exentos);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(f.SSTab1->isTabVisible(t), c.solapas[std::size_t(t)]) << "tab " << t;
    }
}

TEST_F(Entrada, OnAndOffSwitchCommandsBoxesAndTheTypeList)
{
    FrmMvVentas f;
    f.CargaTiposComprobante();
    // A reference to the toolbar's own flags, so each check below reads them as the latest
    // DetalleOn left them.
    auto& v = f.Vendrix1->control();
    f.DetalleOn(true);
    EXPECT_TRUE(v.grabarenabled && v.cancelarenabled && v.planillaenabled && v.reporteenabled);
    EXPECT_FALSE(v.nuevoenabled || v.cerrarenabled || v.borrarenabled);
    // Entry on a voucher without lines leaves the type to choose; the first
    // line fixes it.
    EXPECT_TRUE(f.CmbTC->isEnabled());
    // The grid may still have no columns, and the text of the first line is written in column 0.
    // Two rows leave row 1 for that line below row 0.
    if (f.MSFlexGrid2.Cols() == 0)
        f.MSFlexGrid2.setCols(1);
    f.MSFlexGrid2.setRows(2);
    f.MSFlexGrid2.setTextMatrix(1, 0, QStringLiteral("104"));
    f.DetalleOn(true);
    EXPECT_FALSE(f.CmbTC->isEnabled());
    // The line is removed for the steps that follow. No DetalleOn runs here, so the boxes checked
    // next are as the last one left them.
    f.MSFlexGrid2.setTextMatrix(1, 0, QString());
    EXPECT_TRUE(f.caja(QStringLiteral("CUENTA"))->isEnabled());
    EXPECT_FALSE(f.caja(QStringLiteral("SUCURSAL"))->isEnabled());

    // With the header locked, entry on opens only the date, the sale condition and the concept.
    // The field names are compared in capitals because the boxes do not all write them so.
    f.cpte.mEncabezadoBloqueado = true;
    f.DetalleOn(true);
    for (std::size_t i = 0; i < f.txtfields.size(); ++i) {
        const QString campo = f.txtfields[i]->property("DataField").toString().toUpper();
        const bool abierta = campo == QLatin1String("FECHA") || campo == QLatin1String("IDCOND_CPRA_VTA")
                             || campo == QLatin1String("CONCEPTO");
        EXPECT_EQ(f.txtfields[i]->isEnabled(), abierta) << campo.toStdString();
    }

    f.cpte.mEncabezadoBloqueado = false;
    elige(f, QStringLiteral("FC"), QStringLiteral("Factura"));
    f.DetalleOn(false);
    // With entry off every header box is closed, while the type list stays open for choosing the
    // next voucher.
    for (auto* c : f.txtfields)
        EXPECT_FALSE(c->isEnabled()) << c->property("DataField").toString().toStdString();
    EXPECT_TRUE(f.CmbTC->isEnabled());
    EXPECT_TRUE(v.nuevoenabled && v.cerrarenabled);
    EXPECT_FALSE(v.grabarenabled || v.cancelarenabled || v.borrarenabled);

    // The loan modes fix the type: the list is left as it is.
    f.cpte.mEnComodato = true;
    // Closed by hand first. The same DetalleOn(false) opened the list a few lines above, so
    // finding it closed now shows that the loan mode keeps it from being touched.
    f.CmbTC->setEnabled(false);
    f.DetalleOn(false);
    EXPECT_FALSE(f.CmbTC->isEnabled());
}

TEST_F(Entrada, TheDistributionCentreAccountHidesTheOrderNoteLoadOfAnInvoice)
{
    FrmMvVentas f;
    f.show();
    f.CargaTiposComprobante();
    elige(f, QStringLiteral("FC"), QStringLiteral("Factura"));
    // The voucher's account is made equal to the distribution centre's, which is the condition
    // that takes away button 4. Both are set before DetalleOn, which applies it.
    f.cpte.mCuentaCtroDist = QStringLiteral("1103000");
    f.cpte.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("1103000"));
    f.cpte.pantalla.TbrCargaCpteBoton = {true, true, true, true, true, true, true};
    f.DetalleOn(true);
    EXPECT_FALSE(f.cpte.pantalla.TbrCargaCpteBoton[4]);
    EXPECT_TRUE(f.TbrCargaCpteBoton[5]->isVisible());
    EXPECT_TRUE(f.TbrCargaCpteBoton[6]->isVisible());

    // A "Factura por Cuenta y Orden" keeps only the bonus and mutual loads.
    elige(f, QStringLiteral("FC"), QStringLiteral("Factura por Cuenta y Orden"));
    // No DetalleOn comes between the choice and these checks: choosing the entry sets the mark and
    // renews the toolbar by itself.
    EXPECT_TRUE(f.cpte.mCuentaYOrden);
    EXPECT_TRUE(f.TbrCargaCpte->isVisible());
    for (int b = 1; b <= 4; ++b)
        EXPECT_FALSE(f.cpte.pantalla.TbrCargaCpteBoton[std::size_t(b)]) << b;
    EXPECT_TRUE(f.cpte.pantalla.TbrCargaCpteBoton[5]);
    EXPECT_TRUE(f.cpte.pantalla.TbrCargaCpteBoton[6]);
}

// ---- the type and currency lists

TEST_F(Entrada, ChoosingATypeSetsTheCaptionThePrintToggleAndTurnsTheLookupOff)
{
    letras(QStringLiteral("NP"), QStringLiteral("X"));
    sesion->gClaveMaquina = QStringLiteral("CAJA01|CAJERO");
    // The print toggle is kept for each workstation and type: the section is the machine's key
    // followed by "ImpresionVentas" and the entry is the type's code. NP has a 1 there and NC was
    // given nothing, so choosing NC turns the toggle off.
    sesion->gObjIni().GrabarIni(QStringLiteral("QT582xb.INI"), QStringLiteral("CAJA01|CAJEROImpresionVentas"),
                                QStringLiteral("NP"), QStringLiteral("1"));
    FrmMvVentas f;
    f.CargaTiposComprobante();
    // The lookup command and the count of earlier lines get values that a change of type must
    // undo.
    f.Vendrix1->control().consultaenabled = true;
    f.mLineasAnteriores = 3;
    elige(f, QStringLiteral("NP"));
    // The caption is the fixed title, 25 spaces and the entry's title in capitals.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Carga de Comprobantes") + QString(25, u' ') + "NOTA DE PEDIDOS");
    EXPECT_TRUE(f.TbarImpImprimir->isChecked());
    EXPECT_FALSE(f.Vendrix1->control().consultaenabled);
    EXPECT_EQ(f.mLineasAnteriores, 0);
    elige(f, QStringLiteral("NC"));
    EXPECT_FALSE(f.TbarImpImprimir->isChecked());
}

TEST_F(Entrada, TypingInTheTypeListNeverChangesTheType)
{
    FrmMvVentas f;
    f.CargaTiposComprobante();
    // The handler rewrites the key it is given: 65 is dropped as 0, 46 and 8 both become 37, and
    // 37, 40 and 13 pass unchanged.
    const struct {
        int entra;
        int sale;
    } teclas[] = {{65, 0}, {46, 37}, {8, 37}, {37, 37}, {40, 40}, {13, 13}};
    for (const auto& t : teclas) {
        // A copy, because the handler takes the key by reference and writes its answer into it.
        int k = t.entra;
        f.CmbTC_KeyDown(k, 0);
        EXPECT_EQ(k, t.sale) << t.entra;
    }
    int ascii = 8;
    f.CmbTC_KeyPress(ascii);
    EXPECT_EQ(ascii, 0);
    const int antes = f.CmbTC->currentIndex();
    // The calls above test the handlers alone; these events test that the list is wired to them. A
    // letter would otherwise jump to an entry that begins with it.
    QKeyEvent letra(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(f.CmbTC, &letra);
    EXPECT_EQ(f.CmbTC->currentIndex(), antes);
    // Delete behaves as the Left arrow: the previous entry.
    QKeyEvent borra(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(f.CmbTC, &borra);
    // Needs a starting entry that is not the first of the list, or there would be no previous one
    // to go to.
    EXPECT_EQ(f.CmbTC->currentIndex(), antes - 1);
}

// The shop works with several currencies: the sale lists them and the window shows its list.
void listaMonedas(Session& s, FrmMvVentas& f)
{
    // The switch goes on before the currencies are loaded. The checks here are fatal only inside
    // this helper, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    s.configuracion().gUsaMultilesMonedas = true;
    ASSERT_TRUE(ventas::ArranqueVenta(*f.venta).cargaMonedas());
    ASSERT_EQ(f.CmbMoneda->count(), 2);
    EXPECT_EQ(f.CmbMoneda->itemText(1), QStringLiteral("DOLARES"));
}

TEST_F(Entrada, TheCurrencyChoiceSetsTheVoucherCurrencyAndShowsItsRate)
{
    FrmMvVentas f;
    ASSERT_NO_FATAL_FAILURE(listaMonedas(*sesion, f));
    f.caja(QStringLiteral("Fecha"))->setText(QStringLiteral("21/12/2026"));
    f.CmbMoneda->setCurrentIndex(1);
    // The list counts from 0 and the currencies from 1, so the entry at index 1 is currency "2".
    EXPECT_EQ(f.cpte.mMonedaCpte, QStringLiteral("2"));
    // Only the start of the tip is compared, up to the rate; what comes after it is left open.
    EXPECT_TRUE(f.CmbMoneda->toolTip().startsWith(
        QStringLiteral("Imprime equivalencia en la moneda seleccionada, Cotización: 1050")))
        << f.CmbMoneda->toolTip().toStdString();
}

TEST_F(Entrada, ACurrencyChosenOnTheSaleShowsOnTheListWithItsRate)
{
    FrmMvVentas f;
    ASSERT_NO_FATAL_FAILURE(listaMonedas(*sesion, f));
    f.caja(QStringLiteral("Fecha"))->setText(QStringLiteral("21/12/2026"));
    // The opposite way to the previous test: the sale chooses currency 2 and the window's list has
    // to follow to index 1.
    ASSERT_TRUE(f.venta->eligeMoneda(2));
    EXPECT_EQ(f.CmbMoneda->currentIndex(), 1);
    EXPECT_TRUE(f.CmbMoneda->toolTip().startsWith(
        QStringLiteral("Imprime equivalencia en la moneda seleccionada, Cotización: 1050")))
        << f.CmbMoneda->toolTip().toStdString();
    // A currency the list does not offer leaves it as it was.
    EXPECT_FALSE(f.venta->eligeMoneda(3));
    EXPECT_EQ(f.CmbMoneda->currentIndex(), 1);
    EXPECT_EQ(f.cpte.mMonedaCpte, QStringLiteral("2"));
}

TEST_F(Entrada, ThePriceListButtonDoesNothingWithoutAListAndQuotesWhatWasTyped)
{
    FrmMvVentas f;
    // The list box is still empty, so no dialog is made.
    f.CmdLista_Click();
    EXPECT_EQ(f.findChild<QDialog*>(QStringLiteral("PlanillaConsulta")), nullptr);
    // Put into the query as it stands, this text would match every price list. No rows come back,
    // so it was taken as a plain value, and the title ends without a list name.
    f.caja(QStringLiteral("IDLISTA"))->setText(QStringLiteral("1' OR '1'='1"));
    f.CmdLista_Click();
    auto* d = f.findChild<QDialog*>(QStringLiteral("PlanillaConsulta"));
    ASSERT_NE(d, nullptr);
    auto* t = d->findChild<QTableWidget*>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Lista de Precios "));
}

TEST_F(Entrada, ThePriceListButtonListsTheArticlesOfTheSaleList)
{
    FrmMvVentas f;
    f.caja(QStringLiteral("IDLISTA"))->setText(QStringLiteral("1"));
    f.CmdLista_Click();
    // The click returns with the dialog still there as a child of the window, so it can be found
    // by its object name.
    auto* d = f.findChild<QDialog*>(QStringLiteral("PlanillaConsulta"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Lista de Precios LISTA GENERAL"));
    auto* t = d->findChild<QTableWidget*>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columnCount(), 9);
    ASSERT_GT(t->rowCount(), 0);
    // The article is looked for in every row, so the test does not depend on the order of the
    // list.
    bool yerba = false;
    for (int r = 0; r < t->rowCount(); ++r)
        yerba = yerba || t->item(r, 1)->text() == QLatin1String("YERBA MATE 1 KG");
    EXPECT_TRUE(yerba);
}

// ---- reset and numbering as the window shows them

// The reset leaves the window of a fresh sale: the counter's account checked
// and closed, entry on as that check leaves it, the type still to be changed.
TEST_F(Entrada, AResetStartsAFreshSaleKeepsAFixedValidDateAndDropsTheOldDeliveryRound)
{
    sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    FrmMvVentas f;
    f.CargaTiposComprobante();
    // The window is put in the state of a sale under way, with a date of its own and a delivery
    // round, so that what the reset changes and what it keeps can be told apart.
    f.DetalleOn(true);
    f.Vendrix1->control().listo = false;
    f.TbarImpFijarFecha->setChecked(true);
    f.caja(QStringLiteral("Fecha"))->setText(QStringLiteral("15/12/2026"));
    f.cpte.mIdRepartoOrigen = 7;
    f.Inicializa();
    // The toggle is on and 15/12/2026 is a real day, so the date survives the reset instead of
    // giving way to the operating date, 21/12/2026.
    EXPECT_EQ(f.caja(QStringLiteral("Fecha"))->text(), QStringLiteral("15/12/2026"));
    EXPECT_EQ(f.cpte.mIdRepartoOrigen, 0);
    auto& v = f.Vendrix1->control();
    EXPECT_TRUE(v.listo);
    EXPECT_FALSE(v.nuevoenabled || v.cerrarenabled);
    EXPECT_TRUE(v.grabarenabled && v.cancelarenabled);
    EXPECT_TRUE(f.FrmDetalle->isEnabled());
    EXPECT_TRUE(f.CmbTC->isEnabled());
    // The reset has already checked the counter's account and closed its box, which entry on would
    // leave open for an ordinary sale.
    EXPECT_FALSE(f.caja(QStringLiteral("CUENTA"))->isEnabled());
    EXPECT_EQ(f.caja(QStringLiteral("CUENTA"))->text().trimmed(), QStringLiteral("1103000"));

    // A date that does not read as one is not kept: the operating date is used.
    f.caja(QStringLiteral("Fecha"))->setText(QStringLiteral("31/02/2026"));
    f.Inicializa();
    EXPECT_EQ(f.caja(QStringLiteral("Fecha"))->text(), QStringLiteral("21/12/2026"));

    // Without the toggle the operating date is used.
    f.TbarImpFijarFecha->setChecked(false);
    f.caja(QStringLiteral("Fecha"))->setText(QStringLiteral("15/12/2026"));
    f.Inicializa();
    EXPECT_EQ(f.caja(QStringLiteral("Fecha"))->text(), QStringLiteral("21/12/2026"));
}

TEST_F(Entrada, TheTypesNumberingSettingLocksOrOpensTheNumberBoxes)
{
    FrmMvVentas f;
    f.CargaTiposComprobante();
    elige(f, QStringLiteral("FC"), QStringLiteral("Factura"));
    // The company and the customer have the same VAT condition, "1", and the voucher gets the
    // letter A in all three cases.
    f.cpte.mCondivaEmpresa = QStringLiteral("1");
    f.caja(QStringLiteral("CONDICIONIVA"))->setText(QStringLiteral("1"));
    f.caja(QStringLiteral("Fecha"))->setText(QStringLiteral("21/12/2026"));
    const struct {
        const char* valor;
        bool abiertas;
    } casos[] = {{"1", true}, {"0", false}, {"NULL", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        // The value goes in without quotes, so "NULL" becomes a real null and not a text. It has
        // to behave as 0 does.
        ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET ModificaNumeracion = %1 WHERE CODIGO = 'FC'")
                    .arg(QLatin1String(c.valor)));
        // The same window takes the three settings in turn, so the second case shows that boxes
        // opened by the first are closed again.
        f.AsignarNumeroComprobante(false);
        for (const char* campo : {"SUCURSAL", "NUMERO", "LETRA"})
            EXPECT_EQ(f.caja(QLatin1String(campo))->isEnabled(), c.abiertas) << campo;
        EXPECT_EQ(f.caja(QStringLiteral("LETRA"))->text(), QStringLiteral("A"));
        EXPECT_EQ(f.caja(QStringLiteral("NUMERO"))->text().size(), 8);
    }
    // A Null setting is no error: no box was shown.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Entrada, StartModesChooseTheProformaTheOrderNoteOrFixALoanDeliveryNote)
{
    sesion->configuracion().gUsaFacturaProforma = true;
    letras(QStringLiteral("NP"), QStringLiteral("X"));
    {
        FrmMvVentas f;
        f.CargaTiposComprobante();
        // An empty mode with the proforma flag chooses FP. Next, on the same window, the mode "NP"
        // changes the choice and leaves the list open, unlike the loan modes below.
        f.SeleccionaTipoInicial(QString(), true);
        EXPECT_EQ(cola(f.CmbTC->currentText()), QStringLiteral("FP"));
        f.SeleccionaTipoInicial(QStringLiteral("NP"), false);
        EXPECT_EQ(cola(f.CmbTC->currentText()), QStringLiteral("NP"));
        EXPECT_TRUE(f.CmbTC->isEnabled());
    }
    for (const auto& [modo, rotulo] : {std::pair{"EnComodato", "Remito Comodato"},
                                       std::pair{"DevolucionEnComodato", "Remito Dev. Comodato"}}) {
        FrmMvVentas f;
        f.CargaTiposComprobante();
        f.SeleccionaTipoInicial(QLatin1String(modo), false);
        // The loan entry is the last of the list. Its title is its own, but the voucher's type is
        // still RM, and the list is closed so that it cannot be changed.
        EXPECT_EQ(f.CmbTC->currentIndex(), f.CmbTC->count() - 1);
        EXPECT_EQ(titulo(f.CmbTC->currentText()), QLatin1String(rotulo));
        EXPECT_EQ(f.FNTC(), QStringLiteral("RM"));
        EXPECT_FALSE(f.CmbTC->isEnabled());
    }
}

TEST_F(Entrada, TheConfiguredTabOrderMovesTheHeaderBoxes)
{
    // The value is the place in the order: 3 puts the date third, at index 2, after the type list
    // and the account. The row is inserted because `clave` only updates keys that exist.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('SEC_FECHA', '3', 'DATOS')"));
    FrmMvVentas f;
    // The order is read into the voucher first; the window takes it only when the sale shows its
    // screen again.
    f.cpte.ObtieneTabIndex(true);
    // Run on the voucher outside a command: the sale's notification takes it to the window.
    ventas::EdicionVenta(*f.venta).muestraPantalla();
    const QList<QWidget*> orden = f.ordenTab();
    ASSERT_GE(orden.size(), 3);
    EXPECT_EQ(orden[0], f.CmbTC);
    EXPECT_EQ(orden[1], f.caja(QStringLiteral("CUENTA")));
    EXPECT_EQ(orden[2], f.caja(QStringLiteral("Fecha")));
}

TEST_F(Entrada, AHeaderBoxGoesThroughTheVouchersValidatorAndAnEmptyAccountIsRefused)
{
    sesion->gFechaOperativa = QStringLiteral("21/12/2026");
    FrmMvVentas f;
    f.CargaTiposComprobante();
    // Before a reset has read the company's VAT condition no field passes.
    f.caja(QStringLiteral("CUENTA"))->setText(QStringLiteral("1103000"));
    dialogos().expectMsgBox(comuntest::contains(QStringLiteral("No se ha Informado la Condición de Iva de la empresa")),
                            platform::ui::mr::OK, QStringLiteral("Aviso al operador"));
    // The account is the same one the reset fills in, so it is refused here only because the
    // company's condition has not been read.
    EXPECT_FALSE(f.CampoValida(f.caja(QStringLiteral("CUENTA"))));
    EXPECT_TRUE(dialogos().allConsumed());

    // The reset reads the company's condition, so the next refusal is about the account itself. It
    // also fills the account in, which is why the box is cleared afterwards.
    f.Inicializa();
    f.DetalleOn(true);
    f.caja(QStringLiteral("CUENTA"))->clear();
    dialogos().expectMsgBox(comuntest::contains(QStringLiteral("Se debe informar el Campo: ")),
                            platform::ui::mr::OK, QStringLiteral("Aviso al operador"));
    EXPECT_FALSE(f.CampoValida(f.caja(QStringLiteral("CUENTA"))));
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(f.cpte.mHayError);
    // A box that is not one of the header's is never judged.
    QLineEdit ajena;
    // False has two meanings here: a refused field, which comes with a message and sets mHayError,
    // and a box outside the header, for which no message is expected.
    EXPECT_FALSE(f.CampoValida(&ajena));
}

} // namespace
