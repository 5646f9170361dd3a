// The master-data reception on the demo shop's engine: the files it writes, the bulk
// load of the received tables, and whole receptions by FTP from a local server or
// from a picked archive, with the central server's control row.
#include "sync/archivos_recepcion.h"
#include "sync/carga_tablas.h"
#include "sync/procedimientos_control.h"
#include "sync/recepcion_maestros.h"

#include "common/sesion_comun.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/win_path.h"
#include "session/configuracion.h"
#include "support/ftp_server.h"
#include "support/puerto_cerrado.h"
#include "support/rar4_writer.h"
#include "support/terminales.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace comuntest;

namespace {

// Reads the file whole as raw bytes, through the same WinPath mapping the reception uses for its
// Windows paths. A file that cannot be opened gives the text "<no existe>", so a comparison with
// expected contents fails with a readable reason and an absent file is never taken for an empty
// one.
QByteArray contenidoRecepcion(const QString& rutaWindows)
{
    QFile f(platform::os::WinPath(rutaWindows));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

// Writes each script through EscribeLineas and reads it back as bytes, so the CRLF ends, the order
// of the lines and the single-byte separator are all pinned, not just the wording.
TEST(ArchivosRecepcion, TheThreeFilesAreWrittenByteForByteLineByLine)
{
    const QString carpeta = sincro::CarpetaRecepcion + QLatin1Char('\\');
    // The fixture further down removes this folder whole, so it may not exist when this test runs.
    QDir().mkpath(platform::os::WinPath(sincro::CarpetaRecepcion));
    const QString batch = carpeta + QStringLiteral("Descargar.cmd");

    // The nullopt means no archive was picked, which is what puts the ftp.exe line in the batch.
    // TIENDA fills both -U and -P while -d stays master, and the stamp ends up in the log's name,
    // Insertar_2020_3_9_5_7.LOG.
    sincro::DatosBatch d{std::nullopt, QStringLiteral("SQLcmd.EXE"), QStringLiteral("SRV"), QStringLiteral("TIENDA"),
                         QStringLiteral("2020_3_9_5_7")};
    ASSERT_TRUE(sincro::EscribeLineas(batch, sincro::LineasDescargar(d)));
    EXPECT_EQ(contenidoRecepcion(batch),
              QByteArray("@ECHO OFF\r\ncd C:\\RECIBIR_AUTO_MAESTROSMANUAL\\\r\n"
                         "ftp.exe -n -i -s:C:\\RECIBIR_AUTO_MAESTROSMANUAL\\comandos.txt\r\n"
                         "rar x C:\\RECIBIR_AUTO_MAESTROSMANUAL\\TABLAS.rar C:\\RECIBIR_AUTO_MAESTROSMANUAL\\\r\n"
                         "SQLcmd.EXE -SSRV -d master -U TIENDA -P TIENDA -i C:\\RECIBIR_AUTO_MAESTROSMANUAL\\Insertar.SQL -o "
                         "C:\\RECIBIR_AUTO_MAESTROSMANUAL\\Insertar_2020_3_9_5_7.LOG\r\n"));

    // A picked path with a blank is written as it is, without quotes.
    d.archivoElegido = QStringLiteral("D:\\mis datos\\TABLAS.RAR");
    // With a picked archive the ftp.exe line goes and rar reads the picked path. The tool's name
    // changes just the start of the last line: the arguments after it are the same for both
    // programs.
    d.herramienta = QStringLiteral("OSQL.EXE");
    ASSERT_TRUE(sincro::EscribeLineas(batch, sincro::LineasDescargar(d)));
    EXPECT_EQ(contenidoRecepcion(batch),
              QByteArray("@ECHO OFF\r\ncd C:\\RECIBIR_AUTO_MAESTROSMANUAL\\\r\n"
                         "rar x D:\\mis datos\\TABLAS.RAR C:\\RECIBIR_AUTO_MAESTROSMANUAL\\\r\n"
                         "OSQL.EXE -SSRV -d master -U TIENDA -P TIENDA -i C:\\RECIBIR_AUTO_MAESTROSMANUAL\\Insertar.SQL -o "
                         "C:\\RECIBIR_AUTO_MAESTROSMANUAL\\Insertar_2020_3_9_5_7.LOG\r\n"));

    const QString comandos = carpeta + QStringLiteral("Comandos.txt");
    // The password never goes into the file: the runner takes it in memory.
    ASSERT_TRUE(sincro::EscribeLineas(comandos, sincro::LineasComandos(QStringLiteral("ftp.casa 21"), QStringLiteral("u"),
                                                                        QStringLiteral("C1"))));
    // The server value is copied whole into the open line, so "ftp.casa 21" gives host and port as
    // two words. The binary line has to come before get, as a text-mode transfer could alter the
    // archive's bytes.
    const QByteArray ocho = "open ftp.casa 21\r\nuser u\r\nlcd C:\\RECIBIR_AUTO_MAESTROSMANUAL\r\ncd Clientes\r\ncd C1\r\n"
                            "binary\r\nget TABLAS.RAR\r\nquit\r\n";
    EXPECT_EQ(contenidoRecepcion(comandos), ocho);
    ASSERT_TRUE(sincro::EscribeLineas(comandos, sincro::LineasComandos(QStringLiteral("ftp.casa 21"), QStringLiteral("u"),
                                                                        QStringLiteral("C1"), QStringLiteral("0001-DEMO"))));
    // The optional fourth argument adds one more cd below the client's folder. Deriving the
    // expected text from the first one shows that no other line changes.
    EXPECT_EQ(contenidoRecepcion(comandos),
              QByteArray(ocho).replace("cd C1\r\n", "cd C1\r\ncd 0001-DEMO\r\n"));

    const QString script = carpeta + QStringLiteral("Insertar.sql");
    ASSERT_TRUE(sincro::EscribeLineas(script, sincro::LineasInsertar(QStringLiteral("TIENDA"))));
    // Kept as bytes because the field separator is a plus sign and the lone byte 0xA6. Written as
    // UTF-8 that mark would take two bytes, C2 A6, and the searches below would not find it.
    const QByteArray sql = contenidoRecepcion(script);
    // One table's block, complete, up to the start of the next. TRUNCATE and BULK INSERT share a
    // transaction, so a load that fails rolls back to the rows the table had before. When the file
    // is absent the block prints NO, touches nothing and still commits, which leaves no
    // transaction open for the next block.
    EXPECT_TRUE(sql.startsWith("USE TIENDA\r\nSET QUOTED_IDENTIFIER ON\r\nDECLARE @Archivo varchar(255)\r\n"
                               "DECLARE @Existe int\r\n\r\nBEGIN TRANSACTION\r\n"
                               "SELECT @Archivo='C:\\RECIBIR_AUTO_MAESTROSMANUAL\\TABLAS_AUTO\\RUBROS.TXT'\r\n"
                               "EXEC Master.dbo.xp_fileexist @Archivo , @Existe OUT\r\nif @Existe=1\r\nBEGIN\r\n"
                               "TRUNCATE TABLE V_TA_RUBROS\r\n"
                               "BULK INSERT TIENDA.dbo.V_TA_RUBROS From 'C:\\RECIBIR_AUTO_MAESTROSMANUAL\\TABLAS_AUTO\\RUBROS.TXT' "
                               "WITH (FIELDTERMINATOR ='+\xA6');\r\nIF @@ERROR=0\r\n    BEGIN\r\n        COMMIT TRANSACTION\r\n"
                               "        Print 'RUBROS CORRECTO.';\r\n    End\r\nElse\r\n    BEGIN\r\n"
                               "        Print 'RUBROS INCORRECTO.';\r\n        ROLLBACK TRANSACTION\r\n    End\r\nEND\r\n"
                               "ELSE\r\nBEGIN\r\nPRINT 'NO'\r\nCOMMIT TRANSACTION\r\nEND\r\n\r\nBEGIN TRANSACTION\r\n"))
        << sql.left(900).toStdString();
    // The script closes with the CUENTASADIC block, and nothing follows the last END. Its failure
    // branch has the same shape as the one for RUBROS.
    EXPECT_TRUE(sql.endsWith("Print 'CUENTASADIC INCORRECTO.';\r\n        ROLLBACK TRANSACTION\r\n    End\r\nEND\r\n"
                             "ELSE\r\nBEGIN\r\nPRINT 'NO'\r\nCOMMIT TRANSACTION\r\nEND\r\n"));
    // Twelve tables, with one transaction and one separator for each. The log of a full run
    // therefore has twelve verdicts, as the FTP test below checks.
    EXPECT_EQ(sql.count("BEGIN TRANSACTION"), 12);
    EXPECT_EQ(sql.count("+\xA6"), 12);
}

TEST(ArchivosRecepcion, TheToolComesFromTheVersionAndTheStampDoesNotCarryTheDay)
{
    // Of these versions just the one that begins with "8." gives OSQL.EXE. A comma in place of the
    // point, a blank in front or an empty text all fall through to SQLcmd.EXE.
    const std::vector<std::pair<QString, QString>> casos = {
        {QStringLiteral("8.00.2039"), QStringLiteral("OSQL.EXE")}, {QStringLiteral("8,0"), QStringLiteral("SQLcmd.EXE")},
        {QStringLiteral("10.50.1600"), QStringLiteral("SQLcmd.EXE")}, {QStringLiteral(" 8."), QStringLiteral("SQLcmd.EXE")},
        {QString(), QStringLiteral("SQLcmd.EXE")},
    };
    for (const auto& [version, herramienta] : casos)
        EXPECT_EQ(sincro::HerramientaConsulta(version), herramienta) << version.toStdString();
    // The stamp joins year, month, hour, minute and second without leading zeros: 4 March 2020 at
    // 09:05:07 gives 2020_3_9_5_7. The 25th at the same time gives the same stamp, so those two
    // runs would name the same log.
    EXPECT_EQ(sincro::SelloCorrida(QDateTime(QDate(2020, 3, 4), QTime(9, 5, 7))), QStringLiteral("2020_3_9_5_7"));
    EXPECT_EQ(sincro::SelloCorrida(QDateTime(QDate(2020, 3, 25), QTime(9, 5, 7))), QStringLiteral("2020_3_9_5_7"));
}

TEST(ArchivosRecepcion, ALineThatCannotBeWrittenIsReported)
{
    // The parent folder does not exist, so the file cannot be opened. The call answers false; it
    // does not create the folders on the way.
    EXPECT_FALSE(sincro::CrearArchivo(QStringLiteral("C:\\NO_EXISTE_CARPETA\\x\\a.txt"), QStringLiteral("x"), true));
}

// ------------------------------------------------------------------ reception

const QByteArray SeparadorCarga = QByteArray("+\xA6", 2);

// A shop ready to receive: the session's secondary database holds the FTP keys, CENTRAL holds the
// control row, and a temporary folder serves as the root of the FTP server. Registration and the
// window title are replaced by recorders, so a test can tell how far a reception went from
// registradas, titulos and the control row's PENDIENTE.
class Recepcion : public SesionComun {
protected:
    Recepcion()
    {
        MiruCloud::RegistraProcedimientosControl();
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        db.addDatabase(QStringLiteral("PL_MORVANQUELPO"));
        db.addCentralDatabase(QStringLiteral("CENTRAL"));
        abre(sesion->gDBSecundaria(), QStringLiteral("PL_MORVANQUELPO"));
        // These four values describe the central server the reception has to reach. They are plain
        // session fields, so a test can spoil them after construction to make the server
        // unreachable.
        sesion->gServidorRemoto = QStringLiteral("sqlite:") + db.folder();
        sesion->gBaseRemota = QStringLiteral("CENTRAL");
        sesion->gUsuarioRemoto = QStringLiteral("sa");
        sesion->gPasswordRemota = QStringLiteral("x");
        configura(QStringLiteral("TPV_SUCURSAL"), QStringLiteral("0001"));
        configura(QStringLiteral("TPV_CODIGO"), QStringLiteral("1"));
        configura(QStringLiteral("TPV_SERVER"), QStringLiteral("CENTRAL"));
        // The FTP keys go to the secondary database through cfgKq, while the terminal's own keys
        // above go through configura. FTP_PASS is stored here as typed, in clear.
        cfgKq(QStringLiteral("FTP_CODIGOCTA"), QStringLiteral("C1"));
        cfgKq(QStringLiteral("FTP_USER"), QStringLiteral("tienda"));
        cfgKq(QStringLiteral("FTP_PASS"), QStringLiteral("secreta"));
        // The tests look at the control row through a connection of their own, which does not
        // depend on the session's remote values.
        central_ = std::make_unique<platform::db::Connection>();
        central_->Open(db.connectionString(QStringLiteral("CENTRAL")));
        // The row starts with PENDIENTE at 1, and its id is the 7 that recibePorFtp passes. A
        // reception that gets to the end turns it to False; one that fails must leave it True.
        EXPECT_TRUE(central_->Execute(QStringLiteral("INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE, "
                                                     "FechaHora) VALUES (7, 'C1', '0001-TIENDA', 'M', 'TABLAS.RAR', 1, "
                                                     "'20/12/2026 08:00:00')"))
                        .ok)
            << (central_->errors().Count() ? central_->errors().Item(0).Description.toStdString() : std::string());
        // Stands in for the real registration, which has its own tests. It keeps the row, the
        // table and the code, for example "0 V_MA_ARTICULOS 1", and leaves the caller's variables
        // as they came.
        recepcion.RegistrarTransmision = [this](QString&, QString& codigo, QString& tabla, QString&, int, bool, bool, int fila,
                                                bool, int) {
            registradas << QStringLiteral("%1 %2 %3").arg(fila).arg(tabla, codigo);
        };
        recepcion.TituloProgreso = [this](const QString& t) { titulos << t; };
        // The reception folder is a fixed path shared by the tests. Without this, logs and scripts
        // from an earlier test would be counted by logRecepcion and would upset the checks that a
        // file does not exist.
        QDir(platform::os::WinPath(sincro::CarpetaRecepcion)).removeRecursively();
        // The same path the command file walks with cd Clientes and cd C1, so an archive put here
        // is found by the transfer.
        QDir().mkpath(ftpDir.path() + QStringLiteral("/Clientes/C1"));
    }

    // Deletes before inserting, so a key never has two rows and a test may set it again as often
    // as it likes. A key that was not there yet is simply added.
    void cfgKq(const QString& clave, const QString& valor)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ") + DB_Dll::SQLValue(clave), &sesion->gDBSecundaria());
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (%1, %2)")
                    .arg(DB_Dll::SQLValue(clave), DB_Dll::SQLValue(valor)),
                &sesion->gDBSecundaria());
    }

    // A record of the table: the given columns' values, the others empty.
    QByteArray registro(const QString& tabla, const std::map<QString, QByteArray>& valores, int faltan = 0)
    {
        // The columns are taken from the real table because the received file carries no names, so
        // a field's position is what ties it to its column. The query gives the list of fields
        // even when the table is empty.
        platform::db::Recordset rs;
        rs.Open(QStringLiteral("SELECT TOP 1 * FROM ") + tabla, gDB().gCnn);
        QList<QByteArray> campos;
        // A faltan above zero drops that many columns from the end, which makes a record too short
        // for the table.
        for (int i = 0; i < rs.FieldCount() - faltan; ++i) {
            // Names are compared in upper case, so the keys of valores must be written that way. A
            // key in any other form is not reported: its column just goes out empty.
            const QString n = rs.Fields(i).Name().toUpper();
            campos << (valores.count(n) ? valores.at(n) : QByteArray());
        }
        // The separator goes between fields and not after the last one, which is closed by the
        // CRLF.
        return campos.join(SeparadorCarga) + "\r\n";
    }

    // The contents of a small archive: three articles, one rubro and one price. The argument
    // shortens the third article alone, so the load meets two good rows before the bad one. The ID
    // of 999 and the cost with five decimals are there to show what the load does with them.
    std::vector<std::pair<QString, QByteArray>> tablasDemo(int faltanEnElTercero = 0)
    {
        QByteArray articulos;
        // The description is in Latin-1, with F1 for the ñ. Its literal is split after \xF1
        // because the next letter, an a, would otherwise be read as one more hexadecimal digit.
        for (int i = 1; i <= 3; ++i)
            articulos += registro(QStringLiteral("V_MA_ARTICULOS"),
                                  {{QStringLiteral("IDARTICULO"), "REC" + QByteArray::number(i)},
                                   {QStringLiteral("ID"), "999"},
                                   {QStringLiteral("DESCRIPCION"), "Ca\xF1" "a recibida " + QByteArray::number(i)},
                                   {QStringLiteral("COSTO"), "10.12345"},
                                   {QStringLiteral("FHALTA"), "2026-12-01 10:00:00.000"}},
                                  i == 3 ? faltanEnElTercero : 0);
        // The names carry the folder with a backslash, so unpacking puts the files under
        // TABLAS_AUTO, where the script looks for them. The other nine tables of the script have
        // no file here.
        return {{QStringLiteral("TABLAS_AUTO\\ARTICULOS.TXT"), articulos},
                {QStringLiteral("TABLAS_AUTO\\RUBROS.TXT"),
                 registro(QStringLiteral("V_TA_RUBROS"), {{QStringLiteral("IDRUBRO"), "R1"}, {QStringLiteral("DESCRIPCION"), "Rubro"}})},
                {QStringLiteral("TABLAS_AUTO\\PRECIOS.TXT"),
                 registro(QStringLiteral("V_MA_PRECIOS"), {{QStringLiteral("IDLISTA"), "1"}, {QStringLiteral("IDARTICULO"), "REC1"},
                                                           {QStringLiteral("PRECIO1"), "125.5"}})}};
    }

    // Answers "True" or "False" as the bit reads in text, or "?" when the query fails or the row
    // is gone, so neither expected value can match by accident.
    QString pendiente() const
    {
        const auto r = central_->Execute(QStringLiteral("SELECT PENDIENTE FROM CONTROL_ENVIO WHERE id = 7"));
        return r.recordset && !r.recordset->Eof() ? r.recordset->Fields(0).Value().toText() : QStringLiteral("?");
    }

    // The name of a log depends on the time of the run, so the files are found by pattern. The
    // lines of all the logs present are joined, and blank ones are dropped.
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

    // The files left in the data folder.
    QStringList tablasRecibidas() const
    {
        // Hidden files count too, so a remainder cannot go unnoticed. If the folder was never
        // created the list is empty, which the tests accept as nothing left.
        return QDir(platform::os::WinPath(sincro::CarpetaRecepcion + QLatin1Char('\\') + sincro::CarpetaTablas))
            .entryList(QDir::Files | QDir::Hidden);
    }

    // InsertarMaestros takes its arguments by reference, so they need named variables. They are
    // made anew on each call, and a second reception does not start from values the first may have
    // changed.
    bool recibePorFtp()
    {
        QString pc = QStringLiteral("0001-TIENDA"), cliente = QStringLiteral("C1");
        std::int16_t id = 7;
        return recepcion.InsertarMaestros(pc, id, cliente);
    }

    QTemporaryDir ftpDir;
    std::unique_ptr<platform::db::Connection> central_;
    sincro::RecepcionMaestros recepcion{*sesion};
    QStringList registradas, titulos;
};

TEST_F(Recepcion, OverFtpLoadsTheTablesMarksTheTransmissionAndRecordsEachTable)
{
    ASSERT_TRUE(pdv::test::escribeRar4(ftpDir.path() + QStringLiteral("/Clientes/C1/TABLAS.RAR"), tablasDemo()));
    pdv::test::ServidorFtp ftp(ftpDir.path(), QStringLiteral("tienda"), QStringLiteral("secreta"));
    ASSERT_GT(ftp.puerto(), 0);
    // Host and port go in one value with a blank between them. The port is known once the server
    // is running, so the key cannot be set earlier.
    cfgKq(QStringLiteral("FTP_SERVER"), QStringLiteral("127.0.0.1 %1").arg(ftp.puerto()));
    // The archive brings no accounts, so the count must be the same after the load: a table
    // without a file is not emptied.
    const QStringList cuentasAntes = filas(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS"));

    EXPECT_TRUE(recibePorFtp()) << recepcion.ultimoError().toStdString();

    // Shows the conversions of the load: the cost 10.12345 is rounded to 10.1235, the byte F1
    // becomes ñ, the ISO date is read as 1 December, and Exento, empty in the file, comes out
    // False.
    EXPECT_EQ(filas(QStringLiteral("SELECT IdArticulo, Descripcion, Costo, fhalta, Exento FROM V_MA_ARTICULOS ORDER BY IdArticulo")),
              (QStringList{QStringLiteral("REC1|Caña recibida 1|10.1235|01/12/2026 10:00:00|False"),
                           QStringLiteral("REC2|Caña recibida 2|10.1235|01/12/2026 10:00:00|False"),
                           QStringLiteral("REC3|Caña recibida 3|10.1235|01/12/2026 10:00:00|False")}));
    // The identity is the database's own, never the file's.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE id = 999")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(filas(QStringLiteral("SELECT IdRubro FROM V_TA_RUBROS")), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(filas(QStringLiteral("SELECT IDARTICULO, PRECIO1 FROM V_MA_PRECIOS")), QStringList{QStringLiteral("REC1|125.5")});
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MA_CUENTAS")), cuentasAntes);
    // One verdict per table in the order of the script: RUBROS is first, ARTICULOS fifth and
    // PRECIOS ninth. The nine NO are the tables the archive does not bring.
    EXPECT_EQ(logRecepcion(), (QStringList{QStringLiteral("RUBROS CORRECTO."), QStringLiteral("NO"), QStringLiteral("NO"),
                                           QStringLiteral("NO"), QStringLiteral("ARTICULOS CORRECTO."), QStringLiteral("NO"),
                                           QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("PRECIOS CORRECTO."),
                                           QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO")}));
    EXPECT_EQ(pendiente(), QStringLiteral("False"));
    // The row number runs from 0 over the received tables alone, and the articles come first
    // although the script loads RUBROS before them.
    EXPECT_EQ(registradas, (QStringList{QStringLiteral("0 V_MA_ARTICULOS 1"), QStringLiteral("1 V_TA_RUBROS 1"),
                                        QStringLiteral("2 V_MA_PRECIOS 1")}));
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Recepción Finalizada")});
    // The script does not outlive the run.
    EXPECT_FALSE(QFile::exists(platform::os::WinPath(sincro::CarpetaRecepcion + QStringLiteral("\\Comandos.txt"))));
    EXPECT_TRUE(dialogos().shown().empty());

    // The password typed in clear stays as the suite and the shop's other tills read it.
    EXPECT_EQ(ModGlobal::CfgKQ(*sesion, QStringLiteral("FTP_PASS")), QStringLiteral("secreta"));
}

TEST_F(Recepcion, BothTillsOfTheShopLoadWithTheFtpPasswordAfterEitherHasUsedIt)
{
    ASSERT_TRUE(pdv::test::escribeRar4(ftpDir.path() + QStringLiteral("/Clientes/C1/TABLAS.RAR"), tablasDemo()));
    pdv::test::ServidorFtp ftp(ftpDir.path(), QStringLiteral("tienda"), QStringLiteral("secreta"));
    ASSERT_GT(ftp.puerto(), 0);
    cfgKq(QStringLiteral("FTP_SERVER"), QStringLiteral("127.0.0.1 %1").arg(ftp.puerto()));
    // Reads the stored text at each call, undecoded, so that a rewrite of the key by a reception
    // can be seen.
    const auto guardada = [&] { return ModGlobal::CfgKQ(*sesion, QStringLiteral("FTP_PASS")); };
    const CorvPrint2::Utiles util;
    testsupport::Terminales cajas;
    // One whole reception as the given till, which must succeed without showing any box. The
    // control row is no longer pending after the first, and the later ones still have to load.
    const auto recibeEn = [&](int caja) {
        SCOPED_TRACE(caja);
        cajas.usa(caja);
        EXPECT_TRUE(recibePorFtp()) << recepcion.ultimoError().toStdString();
        EXPECT_TRUE(dialogos().shown().empty());
    };

    // In the suite's stored form, either till loads, and neither changes it.
    cfgKq(QStringLiteral("FTP_PASS"), util.CodificarClave(QStringLiteral("secreta")));
    // Taken before either till loads: if a till rewrote the key, even with the same password in
    // another form, the comparison below would fail.
    const QString compartida = guardada();
    recibeEn(1);
    recibeEn(0);
    EXPECT_EQ(guardada(), compartida);

    // As an earlier version left it: sealed with till 0's key. Till 1 cannot read it and
    // says so, without trying the server with an empty password.
    cajas.usa(0);
    // The sealing has to happen while till 0 is the active one, as its key is what closes the
    // password. The switch to till 1 comes after.
    cfgKq(QStringLiteral("FTP_PASS"), util.SellarClave(QStringLiteral("secreta")));
    cajas.usa(1);
    dialogos().expectMsgBox(contains(QStringLiteral("La contraseña guardada en FTP_PASS no puede leerse en esta terminal")),
                            mr::OK, QStringLiteral("Aviso al Operador"), mb::Critical);
    EXPECT_FALSE(recibePorFtp());
    dialogos().verify();
    EXPECT_TRUE(recepcion.ultimoError().contains(QStringLiteral("Vuelva a ingresarla en la configuración")));
    // recibeEn demands that no box has been shown, so the box of the refused load must be
    // forgotten first.
    dialogos().clearShown();
    // Till 0 reads it and puts it back in the suite's form, which serves till 1 from then on.
    recibeEn(0);
    // Checks the stored form as well as the password: nobody typed it again, so the change from
    // sealed to shared was made by till 0's reception. The load on till 1 that follows depends on
    // it.
    EXPECT_EQ(util.LeerClave(guardada()).forma, CorvPrint2::Utiles::FormaClave::Compartida);
    EXPECT_EQ(util.DecodificarClave(guardada()), QStringLiteral("secreta"));
    recibeEn(1);
    recibeEn(0);
}

TEST_F(Recepcion, AFailingReceptionSaysSoAndLeavesTheTransmissionPending)
{
    // One way of failing: prepara spoils the archive or a key, and mensaje is a piece of the text
    // the operator must see.
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        const char* mensaje;
    };
    const QString rar = ftpDir.path() + QStringLiteral("/Clientes/C1/TABLAS.RAR");
    // The cases run in order over the same archive path, so each one prepares what it needs. Of
    // the cuts, 7 bytes keep the RAR 4 mark alone, and 20 keep the mark and the 13 bytes of the
    // main header.
    const std::vector<Caso> casos = {
        {"clave equivocada", [&] { pdv::test::escribeRar4(rar, tablasDemo()); cfgKq(QStringLiteral("FTP_PASS"), QStringLiteral("otra")); },
         "rechazó el usuario o la clave"},
        {"sin archivo", [&] { QFile::remove(rar); }, "No hay TABLAS.RAR"},
        {"servidor apagado",
         [&] {
             pdv::test::escribeRar4(rar, tablasDemo());
             cfgKq(QStringLiteral("FTP_SERVER"), QStringLiteral("127.0.0.1 %1").arg(testsupport::puertoCerrado()));
         },
         "No se pudo traer TABLAS.RAR del servidor FTP: No se pudo conectar con el servidor"},
        {"archivo cortado", [&] { QFile f(rar); f.open(QIODevice::WriteOnly); f.write(pdv::test::archivoRar4(tablasDemo()).left(300)); },
         "dañado o incompleto"},
        // Cut right after the mark, and right after the archive's own header: the library gives no words.
        {"sólo la marca",
         [&] { QFile f(rar); f.open(QIODevice::WriteOnly); f.write(pdv::test::archivoRar4(tablasDemo()).left(7)); },
         "dañado o incompleto: se corta antes de terminar"},
        {"sólo la cabecera",
         [&] { QFile f(rar); f.open(QIODevice::WriteOnly); f.write(pdv::test::archivoRar4(tablasDemo()).left(20)); },
         "dañado o incompleto: se corta antes de terminar"},
        {"fila corta", [&] { pdv::test::escribeRar4(rar, tablasDemo(1)); }, "ARTICULOS.TXT, línea 3"},
        // One byte of a table's data changed on the way: its CRC no longer matches.
        {"un byte cambiado",
         [&] {
             QByteArray a = pdv::test::archivoRar4(tablasDemo());
             // The table's text can be found as it is inside the archive. With i on the R, i + 3
             // is the digit, so REC2 becomes REC7: same length, a valid article code, and nothing
             // but the CRC to tell the change.
             const qsizetype i = a.indexOf("REC2");
             // Inside a lambda a failed ASSERT leaves the lambda and not the test, so the loop
             // would go on to the reception with the archive of the case before.
             ASSERT_GT(i, 0);
             a[i + 3] = '7';
             QFile f(rar);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(a);
         },
         "no coinciden con su control (CRC)"},
    };
    pdv::test::ServidorFtp ftp(ftpDir.path(), QStringLiteral("tienda"), QStringLiteral("secreta"));
    ASSERT_GT(ftp.puerto(), 0);
    const QStringList articulosAntes = filas(QStringLiteral("SELECT IdArticulo FROM V_MA_ARTICULOS ORDER BY IdArticulo"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Server and password are put back before prepara, because some cases change them and the
        // next one must not inherit the wrong password or the closed port.
        cfgKq(QStringLiteral("FTP_SERVER"), QStringLiteral("127.0.0.1 %1").arg(ftp.puerto()));
        cfgKq(QStringLiteral("FTP_PASS"), QStringLiteral("secreta"));
        c.prepara();
        // The answer must be queued before the reception, which stops at the box. Clearing the
        // boxes already shown lets the count below speak of this case alone.
        dialogos().expectMsgBox(contains(QString::fromUtf8(c.mensaje)), mr::OK, QStringLiteral("Aviso al Operador"), mb::Critical);
        dialogos().clearShown();
        EXPECT_FALSE(recibePorFtp());
        dialogos().verify();
        // The whole reason in Spanish: none of the transfer or archive library's English.
        ASSERT_EQ(dialogos().shown().size(), 1u);
        const QString texto = dialogos().shown().front().text;
        for (const char* ingles : {"denied", "Access", "not found", "Failed", "connect to", "Truncated", "Invalid", "header"})
            EXPECT_FALSE(texto.contains(QLatin1String(ingles))) << texto.toStdString();
        // A text that ends in a colon would mean that the reason was left blank, as could happen
        // in the two cases where the library gives no words.
        EXPECT_FALSE(texto.trimmed().endsWith(u':')) << texto.toStdString();
        EXPECT_EQ(pendiente(), QStringLiteral("True"));
        EXPECT_TRUE(registradas.isEmpty());
        // This matters most for the short row: the table was emptied and two good articles went in
        // before the third failed, and the rollback has to undo all of it.
        EXPECT_EQ(filas(QStringLiteral("SELECT IdArticulo FROM V_MA_ARTICULOS ORDER BY IdArticulo")), articulosAntes);
        EXPECT_FALSE(QFile::exists(platform::os::WinPath(sincro::CarpetaRecepcion + QStringLiteral("\\Comandos.txt"))));
        if (QByteArray(c.nombre) != "fila corta")   // that one was unpacked whole, then refused by the load
            EXPECT_TRUE(tablasRecibidas().isEmpty()) << tablasRecibidas().join(u' ').toStdString();
    }
    // Checked after the loop, since the short row is the case that gets as far as the load and
    // writes this verdict.
    EXPECT_TRUE(logRecepcion().contains(QStringLiteral("ARTICULOS INCORRECTO.")));
}

TEST_F(Recepcion, ATransferCutShortOfTheServersSizeIsRefusedAndLeavesNoArchive)
{
    ASSERT_TRUE(pdv::test::escribeRar4(ftpDir.path() + QStringLiteral("/Clientes/C1/TABLAS.RAR"), tablasDemo()));
    // The last argument makes the server deliver fewer bytes than the size it announces. The
    // transfer itself may look finished, so the sizes have to be compared to notice it.
    pdv::test::ServidorFtp ftp(ftpDir.path(), QStringLiteral("tienda"), QStringLiteral("secreta"), true);
    ASSERT_GT(ftp.puerto(), 0);
    cfgKq(QStringLiteral("FTP_SERVER"), QStringLiteral("127.0.0.1 %1").arg(ftp.puerto()));
    const QStringList articulosAntes = filas(QStringLiteral("SELECT IdArticulo FROM V_MA_ARTICULOS ORDER BY IdArticulo"));
    dialogos().expectMsgBox(contains(QStringLiteral("quedó incompleta")), mr::OK, QStringLiteral("Aviso al Operador"),
                            mb::Critical);
    EXPECT_FALSE(recibePorFtp());
    dialogos().verify();
    EXPECT_EQ(pendiente(), QStringLiteral("True"));
    EXPECT_EQ(filas(QStringLiteral("SELECT IdArticulo FROM V_MA_ARTICULOS ORDER BY IdArticulo")), articulosAntes);
    // Searches by a piece of the name in any case, hidden files included, so a partial archive
    // kept under a temporary name would also be caught.
    const QStringList quedan = QDir(platform::os::WinPath(sincro::CarpetaRecepcion)).entryList(QDir::Files | QDir::Hidden);
    for (const QString& f : quedan)
        EXPECT_FALSE(f.contains(QStringLiteral("TABLAS"), Qt::CaseInsensitive)) << f.toStdString();
    EXPECT_TRUE(tablasRecibidas().isEmpty());
}

TEST_F(Recepcion, AClientCodeOrAPathWithALineBreakIsRefusedBeforeWritingAnything)
{
    // The client code becomes a cd line of the command file, so a break inside it would start a
    // further line, read as another command.
    QString pc = QStringLiteral("0001-TIENDA"), cliente = QStringLiteral("C1\nget /etc/passwd");
    std::int16_t id = 7;
    dialogos().expectMsgBox(contains(QStringLiteral("código de cliente")), mr::OK, QStringLiteral("Aviso al Operador"), mb::Critical);
    EXPECT_FALSE(recepcion.InsertarMaestros(pc, id, cliente));
    // The client is made valid again, so the second refusal can come from nothing but the route.
    // It is asked of InsertarMaestros2 directly, which has to make the check by itself.
    cliente = QStringLiteral("C1");
    pc = QStringLiteral("0001\r\nquit");
    dialogos().expectMsgBox(contains(QStringLiteral("La ruta")), mr::OK, QStringLiteral("Aviso al Operador"), mb::Critical);
    EXPECT_FALSE(recepcion.InsertarMaestros2(pc, id, cliente));
    dialogos().verify();
    // The fixture removed the whole folder, so the absence of the batch file proves that both
    // refusals came before the first write.
    EXPECT_FALSE(QFile::exists(platform::os::WinPath(sincro::CarpetaRecepcion + QStringLiteral("\\Descargar.cmd"))));
    EXPECT_EQ(pendiente(), QStringLiteral("True"));
}

TEST_F(Recepcion, AChosenFileIsLoadedAndRecordedWithoutFtpOrMark)
{
    const QString elegido = ftpDir.path() + QStringLiteral("/mis datos/TABLAS.RAR");
    QDir().mkpath(QFileInfo(elegido).absolutePath());
    ASSERT_TRUE(pdv::test::escribeRar4(elegido, tablasDemo()));
    // No FTP server is started in this test. An attempt to use one would end in an error, so a
    // successful load shows that the transfer was skipped.
    cfgKq(QStringLiteral("FTP_SERVER"), QStringLiteral("127.0.0.1 1"));
    // The two fields go together and must be set before the call: one says that the archive was
    // picked, the other says where it is.
    recepcion.DesdeArchivo = true;
    recepcion.ArchivoElegido = elegido;
    QString pc = QStringLiteral("0001-TIENDA"), cliente = QStringLiteral("C1");
    // A picked archive has no control row behind it, so the id is 0 and row 7 must still be
    // pending at the end.
    std::int16_t id = 0;
    EXPECT_TRUE(recepcion.InsertarMaestros(pc, id, cliente)) << recepcion.ultimoError().toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(registradas.size(), 3);
    EXPECT_EQ(pendiente(), QStringLiteral("True"));
    EXPECT_FALSE(QFile::exists(platform::os::WinPath(sincro::CarpetaRecepcion + QStringLiteral("\\Comandos.txt"))));
    EXPECT_TRUE(contenidoRecepcion(sincro::CarpetaRecepcion + QStringLiteral("\\Descargar.cmd")).contains("rar x " + elegido.toUtf8() + " "));
}

TEST_F(Recepcion, TheCentralServerLostAfterTheBatchNeitherMarksNorRecords)
{
    const QString elegido = ftpDir.path() + QStringLiteral("/TABLAS.RAR");
    ASSERT_TRUE(pdv::test::escribeRar4(elegido, tablasDemo()));
    recepcion.DesdeArchivo = true;
    recepcion.ArchivoElegido = elegido;
    // Spoiled after the fixture has prepared everything. The picked archive needs nothing from the
    // central server until the tables are loaded, so the failure comes after the batch.
    sesion->gBaseRemota = QStringLiteral("NO_EXISTE/..");
    sesion->gServidorRemoto = QStringLiteral("sqlite:/no/existe");
    QString pc = QStringLiteral("0001-TIENDA"), cliente = QStringLiteral("C1");
    std::int16_t id = 0;
    EXPECT_FALSE(recepcion.InsertarMaestros(pc, id, cliente));
    // The answer is false and yet the three articles are in: losing the central server does not
    // undo the load, it stops the registration and the final title.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), QStringList{QStringLiteral("3")});
    EXPECT_TRUE(registradas.isEmpty());
    EXPECT_TRUE(titulos.isEmpty());
}

TEST_F(Recepcion, AFailingFilesStepOffersRetryOrCancelNeverIgnore)
{
    // The batch file cannot be written (a folder stands in its place): Retry writes it
    // again, Cancel ends the load; Ignore is never offered.
    QDir().mkpath(platform::os::WinPath(sincro::CarpetaRecepcion + QStringLiteral("\\Descargar.cmd")));
    const QString caja = QStringLiteral("Ha ocurrido el Siguiente Error (75) No se pudo escribir el archivo "
                                        "C:\\RECIBIR_AUTO_MAESTROSMANUAL\\Descargar.cmd.");
    // The answers are used in this order. Retry meets the same folder and brings the same box
    // again, then Cancel ends the load. The flags ask for the Retry and Cancel buttons, which
    // leaves no Ignore to choose.
    dialogos().expectMsgBox(caja, mr::Retry, TextMatcher::any(), mb::RetryCancel + mb::Critical);
    dialogos().expectMsgBox(caja, mr::Cancel, TextMatcher::any(), mb::RetryCancel + mb::Critical);
    QString pc = QStringLiteral("0001-TIENDA"), cliente = QStringLiteral("C1");
    std::int16_t id = 7;
    EXPECT_FALSE(recepcion.InsertarMaestros2(pc, id, cliente));
    dialogos().verify();
    EXPECT_EQ(pendiente(), QStringLiteral("True"));
    EXPECT_TRUE(registradas.isEmpty());
}

} // namespace
