// Order tickets on the serial order printer, printed as the voucher printing
// hands them over: the bytes a printer on a pty receives for a kitchen ticket,
// a bar ticket and a priced order of one stored order, the refusals, and the
// barcode reader's port put back afterwards.

#include "devices/imprime_en_comandera.h"
#include "platform/serial/comm_port.h"
#include "printing/comanderas.h"
#include "printing/imprimir_comprobante.h"
#include "printing/imprimir_fixture.h"
#include "support/impresora_comandas.h"
#include "support/pty_pair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QThread>

namespace {

using ModGlobal::RegistroComandera;
using imprimirtest::contains;
namespace mr = comuntest::mr;

// The mode prefix as the printer receives it: ESC ! mode CR ESC a justification.
QByteArray modo(char m, char j) { return QByteArray("\x1B\x21", 2) + m + QByteArray("\x0D\x1B\x61", 3) + j; }
// The length is given because the last byte is zero, and a plain C string would end before it.
const QByteArray kCorte("\x1D\x56\x00", 3);

// 90 characters: three rows of 27 on a ticket, the last 9 never printed.
const QString kPicada = QStringLiteral("PICADA COMPLETA PARA TRES CON QUESOS, FIAMBRES, ACEITUNAS, PAN CASERO Y SALSAS DE LA CASA!");

// Stores one PE order, registers a printer on COM4 for this workstation and installs
// ImprimeComanda behind the voucher printing. COM4 is a pty whose other end impresora reads, so a
// test calls imprime() and compares ticket() byte by byte.
class Comanda : public imprimirtest::ImprimirBase {
protected:
    Comanda()
    {
        // The expected rows are cut by hand from this text, so another length would make them
        // wrong.
        EXPECT_EQ(kPicada.size(), 90);
        // The printers file lives outside the fixture: one left by an interrupted run would bring
        // in other printers. The destructor removes it again.
        QFile::remove(ModGlobal::ArchivoComanderas());
        // The order forms the report step looks for before it hands the order over.
        sesion->gObjReportes().RutaReportes(carpetaFormularios(
            {QStringLiteral("COMANDA_COCINA.rpt"), QStringLiteral("COMANDA_BAR.rpt"), QStringLiteral("ParteConsumoPE.rpt")}));
        RegistroComandera r;
        // A record is found only under the key of the workstation in use; changing it to
        // CAJA02|cajero makes the printer disappear for this one.
        r.ClavePuesto = QStringLiteral("CAJA01|cajero");
        r.Nombre = QStringLiteral("COCINA");
        r.Puerto = QStringLiteral("COM4");
        r.Encabezado = r.Direccion = r.LineaComprobante = r.LineaCliente = QStringLiteral("S");
        r.TextoEncabezado = QStringLiteral("LA PARRILLA");
        registro = r;
        guardaRegistro();

        // The last two arguments choose the ticket: c the kitchen's, b the bar's, neither the
        // priced order. The lambda holds this, so it must not be called once the fixture is gone.
        ModGlobal::InstalaImprimeComanda(*sesion, [this](const QString& tc, const QString& i, const QString& d, bool c, bool b) {
            ModImprimeEnComandera::ImprimeComanda(*sesion, lector, tc, i, d, c, b);
        });

        // The total agrees with the priced lines: 2,36 + 2,34 + 10,00 + 4,50 = 19,20.
        comprobante(QStringLiteral("PE"), id, QStringLiteral("19.2"));
        // These values need tidying before they print: the blanks around the table number and
        // after the name go, and the waiter 7 must be found although he is stored with leading
        // blanks.
        ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Transporte = ' 12 ', IdVendedor = '7', Nombre = 'Mesa del fondo ' "
                               "WHERE TC = 'PE'"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE) VALUES ('   7', 'MARIA DE LOS ANGELES')"));
        // TalleDefault says where a dish is prepared: c for the kitchen, B for the bar, CB for
        // both, in either case of letter. ZZZ has no row here, so its line is on neither of those
        // tickets, only on the priced one.
        ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, TalleDefault, Pesable) VALUES "
                               "('MILA', 'Milanesa', 'c', 0), ('CERV', 'Cerveza', 'B', 0), ('PICA', 'Picada', 'CB', 0)"));
        // Ordered in this order: a kitchen dish half prepared, a drink, a dish
        // for both, and a line whose article is gone.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Descripcion, "
                               "Cantidad, Cantidadpreparada, CANTIDADAFACTURAR, Importe) VALUES "
                               "('PE', '%1', 0, 'MILA', 'MILANESA NAPOLITANA', 2, 1, 0, 1.1775), "
                               "('PE', '%1', 0, 'CERV', 'CERVEZA TIRADA', 1, NULL, NULL, 2.345), "
                               "('PE', '%1', 0, 'PICA', '%2', 1, NULL, 0, 10), "
                               "('PE', '%1', 0, 'ZZZ', 'VINO DE LA CASA', 3, 0, 0, 1.5)")
                    .arg(id, kPicada));
        // The destination names the printer in small letters and must still match the record's
        // COCINA.
        for (const QString tc : {QStringLiteral("PECO"), QStringLiteral("PEBA"), QStringLiteral("PE")})
            configuracionImpresion(tc, QStringLiteral("X"), QString(), QStringLiteral("1"), QStringLiteral("Comandera : cocina"));
    }
    ~Comanda() override { QFile::remove(ModGlobal::ArchivoComanderas()); }

    // Writes the whole file again from registro. A change to registro has no effect on printing
    // until this is called.
    void guardaRegistro()
    {
        QFile f(ModGlobal::ArchivoComanderas());
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(registro.aBytes());
    }

    // The voucher printing's call after a save.
    void imprime(const QString& tc)
    {
        // The order is stored once, as PE; tc only selects the form, PECO for the kitchen, PEBA
        // for the bar and PE with prices. That is why the header reads PE on every ticket.
        QStringList orden{QString()};
        QString seleccion;
        std::int16_t destino = -1;
        bool esAsiento = false;
        ModGlobal::ImprimirComprobante(*sesion, tc, id, QStringLiteral("0"), QString(), orden, seleccion, {QString()},
                                       destino, false, QString(), QString(), esAsiento, false);
    }

    // What every ticket of this record prints before its lines.
    QByteArray cabecera() const
    {
        // The mode is sent again before each change of size or justification, even when the row
        // stays empty. The waiter's name is cut to MARIA DE LOS AN.
        return modo(0x20, 1) + "LA PARRILLA\n" + modo(0, 1) + "Mitre 120 - Rosario\n" + modo(0, 2) + "\n"
               + "15/03/24 10:30\n" + "MESA:12  Mozo:MARIA DE LOS AN\n" + modo(0, 2) + "PE 000100000034X\n" + modo(0, 0)
               + "Mesa del fondo\n" + "\n" + "\n";
    }
    static QByteArray picadaEnTresFilas()
    {
        // The quantity and its blanks take 6 columns and the description 27, 33 in all; the
        // following rows are indented by the same 6.
        return "1,00  PICADA COMPLETA PARA TRES C\n"
               "      ON QUESOS, FIAMBRES, ACEITU\n"
               "      NAS, PAN CASERO Y SALSAS DE\n";
    }

    const QString id = QStringLiteral("000100000034X");
    PtyPair pty{QStringLiteral("COM4")};
    // Opens the other end of pty, so it must be declared after it: members are built in the order
    // of declaration.
    testsupport::ImpresoraComandas impresora{pty.peerPath()};
    // The barcode reader's port object, lent to ImprimeComanda, which must give it back with its
    // number, settings and open state as they were.
    serial::CommPort lector;
    RegistroComandera registro;
};

TEST_F(Comanda, KitchenAndBarTicketsCarryTheirOwnLinesWithoutPrices)
{
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    ASSERT_TRUE(impresora.abierta());

    imprime(QStringLiteral("PECO"));
    // Of the 2 MILANESA ordered 1 is already prepared, so the ticket asks for 1,00. PICADA is for
    // both places and its NULL prepared quantity counts as zero. The drink and the line without an
    // article are missing.
    EXPECT_EQ(impresora.ticket(), cabecera() + "1,00  MILANESA NAPOLITANA\n" + picadaEnTresFilas() + "\n\n" + modo(0x20, 2)
                                      + "\n" + "\n" + "** COCINA **\n" + "\n\n" + "\n\n\n" + kCorte);

    imprime(QStringLiteral("PEBA"));
    EXPECT_EQ(impresora.ticket(), cabecera() + "1,00  CERVEZA TIRADA\n" + picadaEnTresFilas() + "\n\n" + modo(0x20, 2)
                                      + "\n" + "\n" + "** BARRA **\n" + "\n\n" + "\n\n\n" + kCorte);
    dialogos().verify();
    // The port was closed before the tickets and has to be closed after them.
    EXPECT_FALSE(lector.PortOpen());
}

TEST_F(Comanda, APricedOrderPrintsEveryLineWithItsAmountAndTheTotal)
{
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    // 1.1775 x 2 = 2.355 goes to 2.36 and 2.345 to 2.34 (halves to the even
    // cent), while the unit price 2.345 is shown as 2.35.
    imprime(QStringLiteral("PE"));
    // Text takes 24 columns, then the $ and an amount right-aligned in 8. The bracket uses part of
    // the 24: "[1,00 X $ 10,00] " takes 17, which leaves 7 for PICADA and a blank. Here the whole
    // quantity ordered is charged, prepared or not, so MILANESA shows 2,00.
    EXPECT_EQ(impresora.ticket(),
              cabecera() + "[2,00 X $ 1,18] MILANESA$    2,36\n" + "[1,00 X $ 2,35] CERVEZA $    2,34\n"
                  + "[1,00 X $ 10,00] PICADA $   10,00\n" + "[3,00 X $ 1,50] VINO DE $    4,50\n" + "\n\n" + modo(0x20, 2)
                  + "TOTAL $    19,20\n" + "\n" + "\n\n" + "\n\n\n" + kCorte);

    // Quantity and price on a row of their own, and the footer of a priced order.
    registro.DosRenglones = QStringLiteral("s");
    // The switches are accepted as s or S.
    registro.Pie = QStringLiteral("S");
    registro.TextoPie = QStringLiteral("  Gracias por su visita  ");
    guardaRegistro();
    imprime(QStringLiteral("PE"));
    // With the price on its own row the description has all 24 columns, so PICADA COMPLETA PARA
    // TRE fits. The footer is centred and loses its outer blanks.
    EXPECT_EQ(impresora.ticket(),
              cabecera() + modo(0, 0) + "[2,00 X $ 1,18]\n" + "MILANESA NAPOLITANA     $    2,36\n" + modo(0, 0)
                  + "[1,00 X $ 2,35]\n" + "CERVEZA TIRADA          $    2,34\n" + modo(0, 0) + "[1,00 X $ 10,00]\n"
                  + "PICADA COMPLETA PARA TRE$   10,00\n" + modo(0, 0) + "[3,00 X $ 1,50]\n"
                  + "VINO DE LA CASA         $    4,50\n" + "\n\n" + modo(0x20, 2) + "TOTAL $    19,20\n" + "\n" + "\n\n"
                  + modo(0, 1) + "Gracias por su visita\n" + "\n\n\n" + kCorte);
    dialogos().verify();
}

TEST_F(Comanda, TheLineAndTotalFieldsNeverCutAnAmount)
{
    // 1234567,00 has ten characters for a field of eight, so the line grows from 33 to 36 instead
    // of losing digits. A short negative amount such as -0,50 still fits the field.
    EXPECT_EQ(ModImprimeEnComandera::FormateaLineaImporte(QStringLiteral("X"), platform::Currency::fromInt(1234567), 33),
              QStringLiteral("X").leftJustified(24) + QStringLiteral("$ 1234567,00"));
    EXPECT_EQ(ModImprimeEnComandera::FormateaLineaImporte(QStringLiteral("X"), platform::Currency::fromDouble(-0.5), 33),
              QStringLiteral("X").leftJustified(24) + QStringLiteral("$   -0,50"));
    // The lines are deleted next, so the total printed can only come from the header's Importe.
    ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET Importe = 123456789.5 WHERE TC = 'PE'"));
    ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
    imprime(QStringLiteral("PE"));
    EXPECT_EQ(impresora.ticket(), cabecera() + "\n\n" + modo(0x20, 2) + "TOTAL $123456789,50\n" + "\n" + "\n\n" + "\n\n\n" + kCorte);
}

TEST_F(Comanda, WithoutThisWorkstationsPrinterOrItsPortNothingIsSentAndTheReaderKeepsItsPort)
{
    PtyPair com2(QStringLiteral("COM2"));
    ASSERT_TRUE(com2.ok()) << com2.error().toStdString();
    lector.setCommPort(2);
    // Not the 9600 used elsewhere in these tests, so settings replaced by others would show at the
    // end.
    lector.setSettings(QStringLiteral("19200,n,8,1"));
    lector.setPortOpen(true);

    registro.ClavePuesto = QStringLiteral("CAJA02|cajero");
    guardaRegistro();
    // The expected box must be queued before the call that raises it.
    dialogos().expectMsgBox(QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"),
                            mr::OK, QStringLiteral("Aviso al operador!!! - 7"));
    imprime(QStringLiteral("PECO"));

    registro.ClavePuesto = QStringLiteral("CAJA01|cajero");
    // No pty stands behind COM9, so the record is found but its port cannot be opened.
    registro.Puerto = QStringLiteral("COM9");
    guardaRegistro();
    dialogos().expectMsgBox(QStringLiteral("Error de Comunicacion con el Puerto seleccionado (COM9 ) verifiquelo y vuelva a "
                                           "intentarlo. EL COMPROBANTE NO SE HA IMPRESO"),
                            mr::OK, QStringLiteral("Aviso al operador!!"));
    imprime(QStringLiteral("PECO"));

    // A destination naming another printer finds none.
    registro.Puerto = QStringLiteral("COM4");
    guardaRegistro();
    dialogos().expectMsgBox(contains(QStringLiteral("No se ha configurado una comandera")), mr::OK);
    // The record in the file is named COCINA, so asking for BARRA must not fall back to it,
    // although its port would work.
    ModImprimeEnComandera::ImprimeComanda(*sesion, lector, QStringLiteral("PE"), id, QStringLiteral("COMANDERA : BARRA"),
                                          false, false);
    dialogos().verify();
    // None of the three refusals may send even a part of a ticket.
    EXPECT_TRUE(impresora.nada().isEmpty());
    EXPECT_TRUE(lector.PortOpen());
    EXPECT_EQ(lector.commPort(), 2);
    EXPECT_EQ(lector.Settings(), QStringLiteral("19200,n,8,1"));
}

TEST_F(Comanda, AfterATicketTheReaderScansAgainOnItsOwnPort)
{
    PtyPair com2(QStringLiteral("COM2"));
    ASSERT_TRUE(com2.ok()) << com2.error().toStdString();
    lector.setCommPort(2);
    lector.setSettings(QStringLiteral("9600,n,8,1"));
    lector.setPortOpen(true);

    // "Comandera" alone takes the workstation's first printer; the port field may be in small letters.
    registro.Puerto = QStringLiteral("com 4");
    guardaRegistro();
    ModImprimeEnComandera::ImprimeComanda(*sesion, lector, QStringLiteral("PE"), id, QStringLiteral("Comandera"), true, false);
    EXPECT_TRUE(impresora.ticket().endsWith("** COCINA **\n\n\n\n\n\n" + kCorte));
    ASSERT_TRUE(lector.PortOpen());
    EXPECT_EQ(lector.commPort(), 2);

    // Plays the scanner on the far end of COM2. Seeing the port open is not enough; the digits
    // have to arrive through it.
    QSerialPort escaner;
    escaner.setPortName(com2.peerPath());
    ASSERT_TRUE(escaner.open(QIODevice::ReadWrite));
    escaner.write("7798000100013");
    ASSERT_TRUE(escaner.waitForBytesWritten(1000));
    QString leido;
    QDeadlineTimer plazo(30000);
    // The digits may come in several pieces, so they are gathered until all 13 are there or the
    // time runs out. Events are processed on each turn because the waiting happens on the thread
    // that runs the event loop.
    while (leido.size() < 13 && !plazo.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
        leido += lector.Input();
    }
    EXPECT_EQ(leido, QStringLiteral("7798000100013"));
}

TEST_F(Comanda, AnErrorWhileReadingTheOrderGoesToTheErrorBoxAndLeavesThePortClosed)
{
    ASSERT_TRUE(pty.ok()) << pty.error().toStdString();
    // The voucher is not stored under this type: its header cannot be read.
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Abort);
    // Calling directly skips the voucher printing, so the unknown type PX reaches the reading of
    // the order itself. The order is stored only as PE.
    ModImprimeEnComandera::ImprimeComanda(*sesion, lector, QStringLiteral("PX"), id, QStringLiteral("Comandera : COCINA"),
                                          false, false);
    dialogos().verify();
    // The failure comes before the first byte, so no half ticket is left on the paper.
    EXPECT_TRUE(impresora.nada().isEmpty());
    EXPECT_FALSE(lector.PortOpen());
    EXPECT_EQ(lector.commPort(), 1);   // the object's own number, put back
}

} // namespace
