// A cash invoice whose type prints on the order printer, made by a cashier on
// the real sales window as the program wires it: the priced order of the
// stored invoice reaches a printer on a pty, and the barcode reader keeps
// scanning on the window's port afterwards.

#include "venta_completa_fixture.h"

#include "app/comandera_ventas.h"
#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/reportes.h"
#include "platform/serial/comm_port.h"
#include "printing/comanderas.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/frm_mv_ventas_grabar.h"
#include "support/impresora_comandas.h"
#include "support/pty_pair.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSerialPort>
#include <QThread>

namespace {

using comuntest::contains;
using ventacompletatest::pulsa;
namespace mr = platform::ui::mr;

// Sets the till up before either test body runs: a record for the order printer in the printers
// file, and an FC configuration row whose default destination names it. Three values have to agree
// across these steps: the name COCINA in the record and the row, COM4 in the record and the first
// pty, and COM2 in the second pty and the reader's setCommPort(2).
class ComandaVentana : public ventacompletatest::VentaCompletaBase {
protected:
    ComandaVentana()
    {
        // The invoice goes through the voucher printing as after any save.
        PreparaGrabacionVenta() = nullptr;
        // QDir::filePath returns the folder without a closing separator, so it is added here.
        sesion->gObjReportes().RutaReportes(QDir(QStringLiteral(PDV_SOURCE_DIR)).filePath(QStringLiteral("reports")) + u'/');
        ModGlobal::RegistroComandera r;
        r.ClavePuesto = QStringLiteral("CAJA01|cajero");
        r.Nombre = QStringLiteral("COCINA");
        r.Puerto = QStringLiteral("COM4");
        r.Encabezado = r.Direccion = r.LineaComprobante = r.LineaCliente = QStringLiteral("S");
        r.TextoEncabezado = QStringLiteral("LA PARRILLA");
        QFile f(ModGlobal::ArchivoComanderas());
        // EXPECT, because GoogleTest's ASSERT macros cannot be used in a constructor. Truncate
        // discards whatever an earlier run left in the file.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(r.aBytes());
        f.close();
        // Any FC row already in the table goes first, so the one inserted next is the only
        // configuration for the type.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = 'FC'"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, Impresora, CantCopias, CANTLINEAS, DestinoDefault) "
                               "VALUES ('FC', 'B', '', '1', 20, 'Comandera : COCINA')"));
    }
    // The file lives outside the fixture and would otherwise reach later tests. The second test
    // has already removed it, and removing a missing file just returns false.
    ~ComandaVentana() override { QFile::remove(ModGlobal::ArchivoComanderas()); }

    // As members, both ptys are constructed before the constructor body and destroyed after the
    // destructor's.
    PtyPair comandera{QStringLiteral("COM4")};
    PtyPair lector{QStringLiteral("COM2")};
};

TEST_F(ComandaVentana, ACashInvoiceForTheKitchenPrintsItsPricedOrderAndTheReaderScansOn)
{
    ASSERT_TRUE(comandera.ok()) << comandera.error().toStdString();
    ASSERT_TRUE(lector.ok()) << lector.error().toStdString();
    testsupport::ImpresoraComandas impresora(comandera.peerPath());
    ASSERT_TRUE(impresora.abierta());

    auto f = std::make_unique<FrmMvVentas>();
    // Registered before the load, because the message comes up while CargaFormulario runs.
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario());
    PrincipalPDV::InstalaComandera(*f);
    // The barcode reader of this till, opened on its port as the load does.
    f->MSComm1->setCommPort(2);
    f->MSComm1->setSettings(QStringLiteral("9600,n,8,1"));
    f->MSComm1->setPortOpen(true);
    f->mPrimeraActivacion = false;
    f->show();
    QApplication::processEvents();
    dialogos().clearShown();

    f->MnuComprobante1_Click(4);   // "Factura Contado"
    QLineEdit* fecha = f->caja(QStringLiteral("FECHA"));
    ASSERT_NE(fecha, nullptr);
    fecha->setText(QStringLiteral("21/12/2026"));
    // Setting the text from code does not validate it, so the field's validation is called by
    // hand.
    ASSERT_TRUE(f->CampoValida(fecha)) << vistos();
    ASSERT_NO_FATAL_FAILURE(clienteDelMostrador(*f));
    // A 13-digit barcode and a short article code go through the same box, each closed with Enter
    // (13). They give the two lines counted below.
    for (const char* codigo : {"7798000100013", "104"}) {
        f->TxtAux1Caja->setText(QString::fromLatin1(codigo));
        f->TxtAux_KeyPress(1, 13);
        QApplication::processEvents();
    }
    f->TbarImpImprimir->setChecked(true);
    // Read before the save, so the queries below look for the key this invoice had on screen.
    const QString id = clave(*f);
    // The totals dialog opens inside the F2 call (key 113), so its handler has to be in place
    // first.
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        return tomaLoPropuesto(d);
    });
    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();

    // The ticket prints the invoice as stored: each line's quantity, price and
    // amount, and the stored total.
    const QString ticket = QString::fromLatin1(impresora.ticket());
    // GS V 0 is the ESC/POS paper cut. Ending with it shows that the order was printed through to
    // its end.
    ASSERT_TRUE(ticket.endsWith(QStringLiteral("\x1D\x56")+ QChar(0))) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral("FC ") + id + u'\n')) << ticket.toStdString();
    const auto& u = sesion->gObjUtil();
    const auto dosDecimales = [](platform::Currency c) {
        return platform::LocaleProfile::current().formatAmount(c, 2, false, platform::LocaleProfile::Rounding::HalfAwayFromZero);
    };
    const QStringList lineas = filas(QStringLiteral("SELECT Cantidad, Importe, Descripcion FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' "
                                                    "AND IdComprobante = '%1' ORDER BY ID").arg(id));
    ASSERT_EQ(lineas.size(), 2);
    for (const QString& l : lineas) {
        const QStringList c = l.split(u'|');
        const platform::Currency cantidad = u.ValorMoneda(c[0]), precio = u.ValorMoneda(c[1]);
        // The left part is cut or padded to 24 characters and the amount right-aligned in 7. With
        // quantity 1,00 and a 7-character price, the bracket and its space take 19, leaving 5 for
        // the description. The product is rounded half to even before formatting: 0,1250 gives
        // 0,12, where the formatter alone would give 0,13.
        const QString renglon = (QStringLiteral("[") + dosDecimales(cantidad) + QStringLiteral(" X $ ") + dosDecimales(precio)
                                 + QStringLiteral("] ") + c[2])
                                    .left(24)
                                    .leftJustified(24)
                                + QStringLiteral("$ ") + dosDecimales((precio * cantidad).roundHalfEven(2)).rightJustified(7);
        EXPECT_TRUE(ticket.contains(renglon + u'\n')) << renglon.toStdString() << " not in " << ticket.toStdString();
    }
    const platform::Currency total = importe(QStringLiteral("SELECT Importe FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '%1'").arg(id));
    // Keeps the next check from passing on a total of zero.
    EXPECT_GT(total, platform::Currency());
    EXPECT_TRUE(ticket.contains(QStringLiteral("TOTAL $") + dosDecimales(total).rightJustified(9) + u'\n')) << ticket.toStdString();

    // The reader has its port back: a scan still adds a line (the poll's work, done here by hand).
    ASSERT_TRUE(f->MSComm1->PortOpen());
    EXPECT_EQ(f->MSComm1->commPort(), 2);
    QSerialPort escaner;
    escaner.setPortName(lector.peerPath());
    ASSERT_TRUE(escaner.open(QIODevice::ReadWrite));
    escaner.write("7798000100020");
    ASSERT_TRUE(escaner.waitForBytesWritten(1000));
    QString leido;
    // The bytes may arrive in pieces, so they are gathered until 13 are in or 30 seconds pass. On
    // a timeout the comparison below fails and shows what did arrive.
    for (QDeadlineTimer plazo(30000); leido.size() < 13 && !plazo.hasExpired(); QThread::msleep(10)) {
        QApplication::processEvents();
        leido += f->MSComm1->Input();
    }
    ASSERT_EQ(leido, QStringLiteral("7798000100020"));
    // Counted just before the scan, so the check does not depend on what the window holds after
    // the save.
    const std::size_t antes = f->venta->lineas().size();
    f->TxtAux1Caja->setText(leido.trimmed());
    f->TxtAux_KeyPress(1, 13);
    QApplication::processEvents();
    EXPECT_EQ(f->venta->lineas().size(), antes + 1) << vistos();
}

// The FC row still sends the invoice to COCINA, but the printers file is removed before the window
// loads, so the destination has no printer behind it. The save has to stand all the same, with the
// cashier told.
TEST_F(ComandaVentana, WithoutThisTillsPrinterTheInvoiceStaysSavedAndNothingIsSent)
{
    ASSERT_TRUE(comandera.ok()) << comandera.error().toStdString();
    // Listening from before the window exists, so anything sent during the whole test would be
    // seen at the end.
    testsupport::ImpresoraComandas impresora(comandera.peerPath());
    QFile::remove(ModGlobal::ArchivoComanderas());
    auto f = std::make_unique<FrmMvVentas>();
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario());
    PrincipalPDV::InstalaComandera(*f);
    f->mPrimeraActivacion = false;
    f->show();
    QApplication::processEvents();
    dialogos().clearShown();
    ASSERT_NO_FATAL_FAILURE(facturaDelMostradorConArroz(*f));
    f->TbarImpImprimir->setChecked(true);
    const QString id = clave(*f);
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        return tomaLoPropuesto(d);
    });
    dialogos().expectMsgBox(QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"),
                            mr::OK, QStringLiteral("Aviso al operador!!! - 7"));
    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    // Covers both expected messages, the one from the load and the missing-printer notice.
    EXPECT_TRUE(dialogos().allConsumed()) << vistos();
    EXPECT_EQ(filas(QStringLiteral("SELECT TC FROM V_MV_CPTE WHERE TC = 'FC' AND IdComprobante = '%1'").arg(id)).size(), 1);
    EXPECT_TRUE(impresora.nada().isEmpty());
}

} // namespace
