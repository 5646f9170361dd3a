// The synchronisation screen on the demo shop: Ctrl+R from the sales window, the
// pending count, "Descargar y Aplicar" against a local FTP server and a central
// database, the archive picked from disk, and the corner window that reports each
// table received.
#include "sync/forms/frm_sincro_pdv.h"
#include "sync/forms/frm_splash_datos.h"
#include "sync/archivos_recepcion.h"
#include "sync/procedimientos_control.h"

#include "platform/os/win_path.h"
#include "sales/forms/tienda_demo.h"
#include "support/ftp_server.h"
#include "support/rar4_writer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

using testsupport::contains;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// Two raw bytes, '+' and 0xA6, that registro() puts between field values. They stay a QByteArray
// because 0xA6 alone is not valid UTF-8 and would be changed on the way through a QString.
const QByteArray SeparadorSincroVentana = QByteArray("+\xA6", 2);

// Sets up the shop's database, the secondary one with the FTP keys and the central one, all on the
// embedded engine. Each test starts with row 7 pending for account C1 and an empty FTP folder for
// that account. The archive, the FTP server and the FTP_SERVER key are left to the test.
class SincroVentana : public ventastest::TiendaDemoVentas {
protected:
    SincroVentana()
    {
        // Has to come before the load runs: marking a file as applied and writing the control rows
        // are procedures that the embedded engine gets from this call.
        MiruCloud::RegistraProcedimientosControl();
        // The secondary database beside the shop's, where the FTP keys live.
        db.addDatabase(QStringLiteral("PL_MORVANQUELPO"));
        // The connection below opens this copy, so the keys written by cfgKq() go to the file
        // beside nueva and not to the one in db.folder().
        QFile::copy(db.folder() + QStringLiteral("/PL_MORVANQUELPO.sqlite"), nueva->path() + QStringLiteral("/PL_MORVANQUELPO.sqlite"));
        secundaria_.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =PL_MORVANQUELPO;UId=sa;Pwd=x;").arg(nueva->path()));
        db.addCentralDatabase(QStringLiteral("CENTRAL"));
        // Server and base lead to the same CENTRAL database that central_ opens below, so what the
        // screen writes there can be read back by the tests.
        sesion->gServidorRemoto = QStringLiteral("sqlite:") + db.folder();
        sesion->gBaseRemota = QStringLiteral("CENTRAL");
        sesion->gUsuarioRemoto = QStringLiteral("sa");
        sesion->gPasswordRemota = QStringLiteral("x");
        central_.Open(db.connectionString(QStringLiteral("CENTRAL")));
        configura(QStringLiteral("TPV_SUCURSAL"), QStringLiteral("0001"));
        configura(QStringLiteral("TPV_CODIGO"), QStringLiteral("1"));
        configura(QStringLiteral("TPV_SERVER"), QStringLiteral("CENTRAL"));
        configura(QStringLiteral("VersionSQL"), QString());
        // C1 ties three things together: this key, the /Clientes/C1 folder on the FTP server and
        // the IdCliente of the CONTROL_ENVIO rows.
        cfgKq(QStringLiteral("FTP_CODIGOCTA"), QStringLiteral("C1"));
        cfgKq(QStringLiteral("FTP_USER"), QStringLiteral("tienda"));
        cfgKq(QStringLiteral("FTP_PASS"), QStringLiteral("secreta"));
        // The terminals' table of the central server, as head office keeps it.
        central(QStringLiteral("SELECT 1 FROM V_TA_TPV"), false)
            || central(QStringLiteral("CREATE TABLE V_TA_TPV (IDCLIENTE varchar(20) NULL, CODIGO varchar(10) NULL, "
                                      "Sucursal varchar(4) NULL, UNegocio varchar(4) NULL, SERVER varchar(100) NULL, "
                                      "CONECTADO bit NULL)"));
        // The code is stored padded to four characters, '   1', while the shop's TPV_CODIGO holds
        // plain '1'.
        central(QStringLiteral("INSERT INTO V_TA_TPV (IDCLIENTE, CODIGO, Sucursal, UNegocio) VALUES ('C1', '   1', '0001', '1')"));
        pendiente(7);
        // The reception folder is a fixed path shared by the tests. Logs or a Comandos.txt left by
        // an earlier one would otherwise be counted by logRecepcion() and comandosQuedo().
        QDir(platform::os::WinPath(sincro::CarpetaRecepcion)).removeRecursively();
        QDir().mkpath(ftpDir.path() + QStringLiteral("/Clientes/C1"));
    }
    // The corner window is one shared instance that outlives the screen, so it is removed here to
    // keep its rows out of the next test. Where it never came up the pointer is null and delete
    // does nothing.
    ~SincroVentana() override { delete FrmSplashDatos::Instancia(false); }

    // With debeAndar false a refused statement is just an answer, which lets the constructor probe
    // for a table and create it when the SELECT fails.
    bool central(const QString& sql, bool debeAndar = true)
    {
        const bool ok = central_.Execute(sql).ok;
        if (debeAndar)
            EXPECT_TRUE(ok) << sql.toStdString();
        return ok;
    }
    // Adds a waiting row. Rows made here differ in id alone, so the id tells which transmission
    // was applied; the fixed FechaHora is the date the screen later shows as the last update.
    void pendiente(int id)
    {
        central(QStringLiteral("INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE, FechaHora) "
                               "VALUES (%1, 'C1', '0001-DEMO', 'M', 'TABLAS.RAR', 1, '20/12/2026 08:00:00')")
                    .arg(id));
    }
    // Gives each row as id=flag in id order, for example "7=False" once row 7 has been applied and
    // "7=True" while it waits. A failed query has no recordset and gives an empty list.
    QStringList pendientes()
    {
        QStringList l;
        const auto r = central_.Execute(QStringLiteral("SELECT id, PENDIENTE FROM CONTROL_ENVIO ORDER BY id"));
        for (; r.recordset && !r.recordset->Eof(); r.recordset->MoveNext())
            l << r.recordset->Fields(0).Value().toText() + QLatin1Char('=') + r.recordset->Fields(1).Value().toText();
        return l;
    }
    // Deletes before inserting so that a key has a single row and can be set again in mid-test, as
    // FTP_PASS is when it goes from a wrong value back to the right one.
    void cfgKq(const QString& clave, const QString& valor)
    {
        secundaria_.Execute(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ") + DB_Dll::SQLValue(clave));
        EXPECT_TRUE(secundaria_.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (%1, %2)")
                                            .arg(DB_Dll::SQLValue(clave), DB_Dll::SQLValue(valor)))
                        .ok);
    }

    // A record of the table: the given columns' values, the others empty.
    QByteArray registro(const QString& tabla, const std::map<QString, QByteArray>& valores)
    {
        // The query is opened for the names and order of the columns, which an empty table gives
        // as well; no row value is read.
        platform::db::Recordset rs;
        rs.Open(QStringLiteral("SELECT TOP 1 * FROM ") + tabla, gDB().gCnn);
        QList<QByteArray> campos;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            // Names are compared in upper case, so the keys of valores must be upper case too. A
            // key that matches no column is dropped without notice.
            const QString n = rs.Fields(i).Name().toUpper();
            campos << (valores.count(n) ? valores.at(n) : QByteArray());
        }
        // Separators go between fields and not after the last: three columns with just the second
        // filled give separator, value, separator and then CR LF.
        return campos.join(SeparadorSincroVentana) + "\r\n";
    }
    // The content of the test archive: three articles REC1 to REC3, one rubro and one price. The
    // same counts, 3, 1 and 1, are expected later in the shop's tables and in the central control
    // rows.
    std::vector<std::pair<QString, QByteArray>> tablas()
    {
        QByteArray articulos;
        for (int i = 1; i <= 3; ++i)
            articulos += registro(QStringLiteral("V_MA_ARTICULOS"), {{QStringLiteral("IDARTICULO"), "REC" + QByteArray::number(i)},
                                                                    {QStringLiteral("DESCRIPCION"), "Recibido " + QByteArray::number(i)},
                                                                    {QStringLiteral("COSTO"), "10"}});
        return {{QStringLiteral("TABLAS_AUTO\\ARTICULOS.TXT"), articulos},
                {QStringLiteral("TABLAS_AUTO\\RUBROS.TXT"),
                 registro(QStringLiteral("V_TA_RUBROS"), {{QStringLiteral("IDRUBRO"), "R1"}, {QStringLiteral("DESCRIPCION"), "Rubro"}})},
                {QStringLiteral("TABLAS_AUTO\\PRECIOS.TXT"),
                 registro(QStringLiteral("V_MA_PRECIOS"), {{QStringLiteral("IDLISTA"), "1"}, {QStringLiteral("IDARTICULO"), "REC1"},
                                                           {QStringLiteral("PRECIO1"), "125.5"}})}};
    }
    // Joins the lines of the Insertar_*.LOG files, taken in file name order, and leaves out blank
    // lines. The result is empty when no load has written a log.
    QStringList logRecepcion()
    {
        QStringList l;
        for (const QFileInfo& fi : QDir(platform::os::WinPath(sincro::CarpetaRecepcion)).entryInfoList({QStringLiteral("Insertar_*.LOG")})) {
            QFile f(fi.filePath());
            if (f.open(QIODevice::ReadOnly))
                l << QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return l;
    }
    // The corner window's rows shown: label and state picture.
    static QStringList filasAviso()
    {
        // isHidden() looks at the row's own state, so a row that was shown still counts if the
        // window around it is not visible. A row reads like "0 Articulos 2": index, label, state.
        QStringList l;
        if (FrmSplashDatos* v = FrmSplashDatos::Instancia(false))
            for (int i = 0; i < FrmSplashDatos::Filas; ++i)
                if (!v->LblDato[i]->isHidden())
                    l << QStringLiteral("%1 %2 %3").arg(i).arg(v->LblDato[i]->text()).arg(v->EstadoFila(i));
        return l;
    }
    // True while Comandos.txt is still in the reception folder; the tests expect it to be gone
    // after a good load and after a failed one.
    bool comandosQuedo() const
    {
        return QFile::exists(platform::os::WinPath(sincro::CarpetaRecepcion + QStringLiteral("\\Comandos.txt")));
    }

    // Root of the FTP server and also the place of the archive picked from disk; it is deleted
    // with the fixture.
    QTemporaryDir ftpDir;
    platform::db::Connection secundaria_;
    platform::db::Connection central_;
};

TEST_F(SincroVentana, CtrlRDownloadsAndAppliesThePendingTransmission)
{
    ASSERT_TRUE(pdv::test::escribeRar4(ftpDir.path() + QStringLiteral("/Clientes/C1/TABLAS.RAR"), tablas()));
    // User and password must equal the FTP_USER and FTP_PASS keys written by the fixture, or the
    // login is refused.
    pdv::test::ServidorFtp ftp(ftpDir.path(), QStringLiteral("tienda"), QStringLiteral("secreta"));
    ASSERT_GT(ftp.puerto(), 0);
    // The key holds host and port separated by a space. The port is known once the server is
    // running, so the key is written here and not in the fixture.
    cfgKq(QStringLiteral("FTP_SERVER"), QStringLiteral("127.0.0.1 %1").arg(ftp.puerto()));
    // Counted before the load: the archive brings no accounts, so the number has to be the same
    // afterwards.
    const QStringList cuentasAntes = filas(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));
    auto ventana = cargaVentanaDeVentas();

    QStringList vistos;
    // The handler runs inside trigger(), when the screen is opened as a modal, and its return
    // value closes it. Checks in here have to be EXPECT, since ASSERT does not compile in a
    // function that returns a value.
    dialogos().onModal<FrmSincroPDV>([&](FrmSincroPDV& f) {
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Sincronización Manual Precios/Articulos/Cuentas"));
        vistos << f.LblPendientes->text() << f.LblUltimo->text();
        f.CmdDescargar->setFocus();
        QApplication::processEvents();
        // The focus is noted after the events have been processed and before the click, so that a
        // change can come from nothing but the load and its corner window.
        QWidget* foco = QApplication::focusWidget();
        // The answer has to be waiting before the click, because the load runs to its end inside
        // click() and asks for the box there.
        dialogos().expectMsgBox(QStringLiteral("Finalizado"), mr::OK, QStringLiteral("Aviso al Operador"), mb::Information);
        f.CmdDescargar->click();
        QApplication::processEvents();
        // The corner window came in without taking the keyboard.
        EXPECT_EQ(QApplication::focusWidget(), foco);
        vistos << f.LblProceso->text() << f.LblPendientes->text() << f.LblUltimo->text();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(ventana->MnuCierreDiario);
    // The shortcut is checked as a property of the action; trigger() then runs the action without
    // a key press.
    EXPECT_EQ(ventana->MnuCierreDiario->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_TRUE(ventana->MnuComprobante->actions().contains(ventana->MnuCierreDiario));
    ventana->MnuCierreDiario->trigger();
    dialogos().verify();

    // The first two texts were read before the click and the last three after it. The date that
    // appears is the FechaHora of row 7.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Actualizaciones pendientes 1"), QStringLiteral("Ultima actualización : "),
                                   QStringLiteral("Finalizado."), QStringLiteral("Actualizaciones pendientes 0"),
                                   QStringLiteral("Ultima actualización : 20/12/2026 08:00:00")}));
    EXPECT_EQ(filas(QStringLiteral("SELECT IdArticulo, Descripcion FROM V_MA_ARTICULOS ORDER BY IdArticulo")),
              (QStringList{QStringLiteral("REC1|Recibido 1"), QStringLiteral("REC2|Recibido 2"), QStringLiteral("REC3|Recibido 3")}));
    EXPECT_EQ(filas(QStringLiteral("SELECT IdRubro FROM V_TA_RUBROS")), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(filas(QStringLiteral("SELECT IDARTICULO, PRECIO1 FROM V_MA_PRECIOS")), QStringList{QStringLiteral("REC1|125.5")});
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), cuentasAntes);
    // Twelve lines, four for each table, with the rubros first. The archive lists the articles
    // first, so the order of the log is not that of the archive.
    EXPECT_EQ(logRecepcion(), (QStringList{QStringLiteral("RUBROS CORRECTO."), QStringLiteral("NO"), QStringLiteral("NO"),
                                           QStringLiteral("NO"), QStringLiteral("ARTICULOS CORRECTO."), QStringLiteral("NO"),
                                           QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("PRECIOS CORRECTO."),
                                           QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO")}));
    EXPECT_EQ(pendientes(), QStringList{QStringLiteral("7=False")});
    EXPECT_EQ(filasAviso(), (QStringList{QStringLiteral("0 Articulos 2"), QStringLiteral("1 Rubros 2"), QStringLiteral("2 Precios 2")}));
    ASSERT_TRUE(FrmSplashDatos::Instancia(false));
    EXPECT_TRUE(FrmSplashDatos::Instancia(false)->isVisible());
    EXPECT_EQ(FrmSplashDatos::Instancia(false)->LblTitulo->text(), QStringLiteral("Recepción Finalizada"));
    // The control rows are read through the fixture's own central connection; each count must
    // equal the records that tablas() put in the archive.
    const auto centrales = central_.Execute(QStringLiteral("SELECT CODIGO, Registros FROM MV_TRANSMISIONESCTROL ORDER BY CODIGO"));
    QStringList registradas;
    for (; centrales.recordset && !centrales.recordset->Eof(); centrales.recordset->MoveNext())
        registradas << centrales.recordset->Fields(0).Value().toText() + QLatin1Char('=') + centrales.recordset->Fields(1).Value().toText();
    EXPECT_EQ(registradas, (QStringList{QStringLiteral("Articulos=3"), QStringLiteral("Precios=1"), QStringLiteral("Rubros=1")}));
    EXPECT_FALSE(comandosQuedo());
}

TEST_F(SincroVentana, AChosenFileIsAppliedWithoutFtpOrMarkAndChoosingNothingIsWarnedAbout)
{
    // The folder name has a space in it, so the path must survive the whole way from the dialog to
    // the unpacking.
    const QString elegido = ftpDir.path() + QStringLiteral("/mis datos/TABLAS.RAR");
    QDir().mkpath(QFileInfo(elegido).absolutePath());
    ASSERT_TRUE(pdv::test::escribeRar4(elegido, tablas()));
    // No FTP server is started in this test, so a load that went to FTP for the archive could not
    // finish well.
    cfgKq(QStringLiteral("FTP_SERVER"), QStringLiteral("127.0.0.1 1"));
    FrmSincroPDV f;
    f.Form_Load();
    // Both buttons are off while the load runs.
    QStringList botonesDurante;
    // The progress hook is wrapped to note the state of both buttons in mid-load. The former
    // function is still called, so the progress display goes on as usual.
    auto titulo = f.Recepcion.TituloProgreso;
    f.Recepcion.TituloProgreso = [&](const QString& t) {
        botonesDurante << QStringLiteral("%1 %2").arg(f.CmdDescargar->isEnabled()).arg(f.CmdActArchivo->isEnabled());
        titulo(t);
    };
    platform::ui::FileDialogResult eleccion;
    // A default FileDialogResult counts as nothing picked, which the second half of the test
    // relies on, so a choice has to clear the flag.
    eleccion.cancelled = false;
    eleccion.paths = QStringList{elegido};
    dialogos().expectOpenFiles(eleccion);
    dialogos().expectMsgBox(QStringLiteral("Finalizado"), mr::OK, QStringLiteral("Aviso al Operador"), mb::Information);
    f.CmdActArchivo->click();
    dialogos().verify();
    // The hook ran once, with both buttons disabled; the next check sees them enabled again.
    EXPECT_EQ(botonesDurante, QStringList{QStringLiteral("0 0")});
    EXPECT_TRUE(f.CmdDescargar->isEnabled() && f.CmdActArchivo->isEnabled());
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(filasAviso().size(), 3);
    // A file picked from disk does not belong to a row of CONTROL_ENVIO, so row 7 stays pending
    // and the label still counts 1.
    EXPECT_EQ(pendientes(), QStringList{QStringLiteral("7=True")});
    EXPECT_EQ(f.LblPendientes->text(), QStringLiteral("Actualizaciones pendientes 1"));
    EXPECT_FALSE(comandosQuedo());
    EXPECT_TRUE(f.Recepcion.ArchivoElegido == elegido && f.Recepcion.DesdeArchivo);

    // Nothing picked.
    dialogos().expectOpenFiles(platform::ui::FileDialogResult{});
    dialogos().expectMsgBox(QStringLiteral("Debe seleccionar un archivo!"), mr::OK, QStringLiteral("Aviso al Operador"), mb::Critical);
    f.CmdActArchivo->click();
    dialogos().verify();
    EXPECT_EQ(f.LblProceso->text(), QStringLiteral("Finalizado."));

    // No central server: no load and no box, either way.
    configura(QStringLiteral("TPV_SERVER"), QStringLiteral(" "));
    // Emptied so that whatever is found below comes from this click: a load would add to
    // botonesDurante and a box would be listed in shown(). A TPV_SERVER of one space already
    // counts as no server.
    botonesDurante.clear();
    dialogos().clearShown();
    f.LblProceso->clear();
    f.CmdDescargar->click();
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_TRUE(botonesDurante.isEmpty());
    EXPECT_EQ(f.LblProceso->text(), QStringLiteral("Finalizado."));
}

TEST_F(SincroVentana, AFailedLoadStopsTheFollowingOnesAndDoesNotSayFinalizado)
{
    // A second waiting row, needed to see whether the load goes on after the first one fails.
    pendiente(8);
    ASSERT_TRUE(pdv::test::escribeRar4(ftpDir.path() + QStringLiteral("/Clientes/C1/TABLAS.RAR"), tablas()));
    pdv::test::ServidorFtp ftp(ftpDir.path(), QStringLiteral("tienda"), QStringLiteral("secreta"));
    ASSERT_GT(ftp.puerto(), 0);
    cfgKq(QStringLiteral("FTP_SERVER"), QStringLiteral("127.0.0.1 %1").arg(ftp.puerto()));
    // The server expects another password, so the login is refused before any archive is received.
    cfgKq(QStringLiteral("FTP_PASS"), QStringLiteral("otra"));
    FrmSincroPDV f;
    f.Form_Load();
    EXPECT_EQ(f.LblPendientes->text(), QStringLiteral("Actualizaciones pendientes 2"));
    dialogos().expectMsgBox(contains(QStringLiteral("rechazó el usuario o la clave")), mr::OK, QStringLiteral("Aviso al Operador"),
                            mb::Critical);
    f.CmdDescargar->click();
    dialogos().verify();
    // One box for two waiting rows: a try at row 8 would have added a second error, and a good end
    // the Finalizado box. The label still reads "Finalizado." because it is written after a
    // failure too.
    EXPECT_EQ(dialogos().shown().size(), 1u);
    EXPECT_EQ(pendientes(), (QStringList{QStringLiteral("7=True"), QStringLiteral("8=True")}));
    EXPECT_EQ(f.LblProceso->text(), QStringLiteral("Finalizado."));
    EXPECT_FALSE(comandosQuedo());

    // The offer to apply a waiting archive: No leaves it pending, Yes applies the first.
    cfgKq(QStringLiteral("FTP_PASS"), QStringLiteral("secreta"));
    // The same form gets in now that the password is right again, so the keys are read for each
    // load and not kept from Form_Load.
    const QString pregunta = QStringLiteral("Hay precios disponibles para descargar. ¿Desea descargarlo ahora?");
    dialogos().expectMsgBox(pregunta, mr::No, QStringLiteral("Aviso al Operador"), mb::YesNo + mb::Information);
    f.hola();
    dialogos().expectMsgBox(pregunta, mr::Yes, QStringLiteral("Aviso al Operador"), mb::YesNo + mb::Information);
    f.hola();
    dialogos().verify();
    // One accepted offer handles one row, the lowest id: 7 is marked and 8 goes on waiting.
    EXPECT_EQ(pendientes(), (QStringList{QStringLiteral("7=False"), QStringLiteral("8=True")}));
}

} // namespace
