// The schema steps: a shop file made by an earlier build's schema reaches
// today's objects when the program opens it, in one go, and only once; the
// file records each step it holds, so a step of a low number merged late still
// runs; a file newer than the program is refused; a SQL Server database is told
// which steps it lacks, and refused as a newer file is when it holds a step the
// program does not know; the SQL Server script names only what it creates.

#include "dbdll_fixture.h"

#include "db/pasos_esquema.h"
#include "platform/db/odbc_provider.h"
#include "platform/db/schema_applier.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"
#include "session/base_demo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <map>
#include <sqlite3.h>

namespace {

using dbdlltest::SesionDePrueba;
using Estado = db::ActualizacionEsquema::Estado;

const QString kEsquemaAnterior = QStringLiteral(PDV_FIXTURES_DIR "/esquema_anterior");
const QString kEsquema = QStringLiteral(PDV_SOURCE_DIR "/schema");

// The file opened as the program opens it (its collation and functions in place).
sqlite3* abre(const QString& archivo)
{
    static platform::db::TsqlSessionState estado;
    platform::db::Outcome abierta;
    return platform::db::SqliteProvider::openFile(archivo, false, 5000, &estado, abierta);
}

// A file's objects as the comparison sees them: each table with its columns,
// each view with its text, each index of ours with its table.
std::map<QString, QString> catalogo(const QString& archivo)
{
    std::map<QString, QString> r;
    sqlite3* db = abre(archivo);
    if (!db)
        return r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.type, m.name, CASE m.type WHEN 'view' THEN m.sql WHEN 'index' THEN m.tbl_name ELSE "
                       "(SELECT group_concat(upper(p.name), ',') FROM (SELECT name FROM pragma_table_info(m.name) ORDER BY "
                       "upper(name)) p) END FROM sqlite_master m WHERE m.name NOT LIKE 'sqlite_%' AND m.name NOT LIKE "
                       "'tsql_%'",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto texto = [&](int c) {
            const auto* t = sqlite3_column_text(st, c);
            return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
        };
        r[texto(0) + u' ' + texto(1).toUpper()] = texto(2);
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return r;
}

// The rows a query gives on the file, each as its columns joined by "|", in order.
QStringList filas(const QString& archivo, const char* sql)
{
    QStringList r;
    sqlite3* db = abre(archivo);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList columnas;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* t = sqlite3_column_text(st, c);
            columnas << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("NULL"));
        }
        r << columnas.join(u'|');
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return r;
}

// The highest step as the builds before the record read it.
QString version(const QString& archivo) { return filas(archivo, "SELECT Version FROM TA_VERSION_ESQUEMA").join(u' '); }
// The steps the file records, by name in number order.
QString pasos(const QString& archivo)
{
    return filas(archivo, "SELECT Nombre FROM TA_PASOS_ESQUEMA ORDER BY Paso").join(u' ');
}
// Every step of the program, by name in number order.
QString todos()
{
    QStringList r;
    for (const auto& p : db::PasosEsquema())
        r << p.nombre;
    return r.join(u' ');
}


class PasosEsquema : public SesionDePrueba {
protected:
    // carpeta/<nombre>.sqlite, the demo shop as CreaBaseDemo makes it from `esquema`.
    QString demo(const QString& esquema, const QString& nombre = QStringLiteral("DEMO"))
    {
        QString error;
        EXPECT_TRUE(CreaBaseDemo(carpeta.path(), nombre, QDate(2026, 12, 21), esquema, &error)) << error.toStdString();
        return QDir(carpeta.path()).filePath(nombre + QStringLiteral(".sqlite"));
    }
    QTemporaryDir carpeta;
};

TEST_F(PasosEsquema, AnEarlierBuildsFileReachesTodaysObjectsOnceAndATodaysFileIsLeftAsItIs)
{
    ASSERT_GT(db::VersionEsquemaPrograma(), 0);
    const QString hoy = demo(kEsquema, QStringLiteral("HOY"));
    const QString anterior = demo(kEsquemaAnterior, QStringLiteral("ANTERIOR"));
    // Made from today's schema the file records every step; the earlier one none.
    EXPECT_EQ(pasos(hoy), todos());
    EXPECT_EQ(version(hoy), QString::number(db::VersionEsquemaPrograma()));
    EXPECT_EQ(pasos(anterior), QString());
    EXPECT_EQ(version(anterior), QString());
    const auto deHoy = catalogo(hoy);
    ASSERT_NE(catalogo(anterior), deHoy);
    // A customer's open invoice and the receipt that paid part of it, written by the earlier build.
    {
        sqlite3* db = abre(anterior);
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO V_MV_CPTE (TC, SUCURSAL, NUMERO, LETRA, Cuenta, IdVendedor, Importe) VALUES "
                               "('FC', '0070', '00000001', 'A', '1103010', '  11', 1000), "
                               "('CB', '0070', '00000002', 'A', '1103010', '  12', 400); "
                               "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('CB', '0070', '00000002', 'A', 'FC', '0070', "
                               "'00000001', 'A', 300)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close_v2(db);
    }

    std::vector<std::pair<int, int>> avisos;
    const auto r = db::ActualizaArchivoEsquema(anterior, [&](int hechos, int total) { avisos.emplace_back(hechos, total); });
    EXPECT_EQ(r.estado, Estado::Actualizada) << r.mensaje.toStdString();
    EXPECT_EQ(r.versionBase, 0);
    const int pasos = static_cast<int>(db::PasosEsquema().size());
    ASSERT_EQ(avisos.size(), static_cast<size_t>(pasos + 1));
    EXPECT_EQ(avisos.front(), std::make_pair(0, pasos));
    EXPECT_EQ(avisos.back(), std::make_pair(pasos, pasos));
    EXPECT_EQ(r.aplicados.join(u' '), todos());
    EXPECT_EQ(::pasos(anterior), todos());
    EXPECT_EQ(version(anterior), QString::number(db::VersionEsquemaPrograma()));
    // Every table has today's columns, every view today's text, every index is there.
    const auto actualizado = catalogo(anterior);
    for (const auto& [objeto, definicion] : deHoy) {
        const auto hallado = actualizado.find(objeto);
        ASSERT_NE(hallado, actualizado.end()) << objeto.toStdString();
        EXPECT_EQ(hallado->second, definicion) << objeto.toStdString();
    }
    EXPECT_EQ(actualizado.size(), deHoy.size());
    // The earlier file's open vouchers are kept with their shares, as the views give them.
    const char* const guardados = "SELECT Cuenta, IdVendedor, TC, SUCURSAL, NUMERO, LETRA, round(SALDO, 2) FROM "
                                  "TA_SALDO_CPTE_CUENTA ORDER BY TC, SUCURSAL, NUMERO, LETRA";
    EXPECT_TRUE(filas(anterior, guardados).contains(QStringLiteral("1103010|  11|FC|0070|00000001|A|700.0")))
        << filas(anterior, guardados).join(u'\n').toStdString();
    EXPECT_TRUE(filas(anterior, guardados).contains(QStringLiteral("1103010|  12|CB|0070|00000002|A|-100.0")));
    EXPECT_EQ(filas(anterior, guardados),
              filas(anterior, "SELECT Cuenta, IdVendedor, TC, SUCURSAL, NUMERO, LETRA, round(SALDO, 2) FROM "
                              "VE_CPTES_SALDO_CLAVE WHERE round(SALDO, 2) <> 0 ORDER BY TC, SUCURSAL, NUMERO, LETRA"));

    // Opened again, and today's file: nothing to do, no notice.
    avisos.clear();
    EXPECT_EQ(db::ActualizaArchivoEsquema(anterior, [&](int h, int t) { avisos.emplace_back(h, t); }).estado, Estado::AlDia);
    EXPECT_EQ(db::ActualizaArchivoEsquema(hoy, [&](int h, int t) { avisos.emplace_back(h, t); }).estado, Estado::AlDia);
    EXPECT_TRUE(avisos.empty());
}

// A file that lost its version (or one made without it) takes every step
// again and keeps what it has: each step is a no-op on objects already there.
TEST_F(PasosEsquema, StepsRunAgainOnAFileThatHasTheirObjectsChangeNothing)
{
    const QString archivo = QDir(carpeta.path()).filePath(QStringLiteral("TIENDA.sqlite"));
    ASSERT_TRUE(platform::db::SchemaApplier::createDatabase(kEsquema, archivo).ok);
    const auto antes = catalogo(archivo);
    const auto r = db::ActualizaArchivoEsquema(archivo);
    EXPECT_EQ(r.estado, Estado::Actualizada) << r.mensaje.toStdString();
    // Only the record's tables are new.
    auto despues = catalogo(archivo);
    EXPECT_EQ(despues.erase(QStringLiteral("table TA_VERSION_ESQUEMA")), 1u);
    EXPECT_EQ(despues.erase(QStringLiteral("table TA_PASOS_ESQUEMA")), 1u);
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(pasos(archivo), todos());
}

// A step merged after others of a higher number (here step 004, its view
// gone and its row out of the record) runs on a file that holds every other
// step, and only it.
TEST_F(PasosEsquema, AStepOfALowNumberMergedLateRunsOnAFileThatHoldsHigherOnes)
{
    const QString archivo = demo(kEsquema);
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("DROP VIEW VT_V_MV_CPTEINSUMOS_TOMADO")), QString());
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("DELETE FROM TA_PASOS_ESQUEMA WHERE Paso = 4")), QString());
    const auto r = db::ActualizaArchivoEsquema(archivo);
    EXPECT_EQ(r.estado, Estado::Actualizada) << r.mensaje.toStdString();
    EXPECT_EQ(r.aplicados, QStringList{QStringLiteral("004_insumos_tomados")});
    EXPECT_EQ(filas(archivo, "SELECT name FROM sqlite_master WHERE name = 'VT_V_MV_CPTEINSUMOS_TOMADO'"),
              QStringList{QStringLiteral("VT_V_MV_CPTEINSUMOS_TOMADO")});
    EXPECT_EQ(pasos(archivo), todos());
}

// A file of the builds that kept only the highest step holds every step up to
// it that those builds had: it takes only the steps after, and gets its record.
TEST_F(PasosEsquema, AFileThatKeptOnlyItsHighestStepTakesTheStepsAfterIt)
{
    const QString archivo = demo(kEsquema);
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("DROP TABLE TA_PASOS_ESQUEMA")), QString());
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("UPDATE TA_VERSION_ESQUEMA SET Version = 4")), QString());
    const auto r = db::ActualizaArchivoEsquema(archivo);
    EXPECT_EQ(r.estado, Estado::Actualizada) << r.mensaje.toStdString();
    EXPECT_EQ(r.versionBase, 4);
    QStringList despues;
    for (const auto& p : db::PasosEsquema())
        if (p.numero > 4)
            despues << p.nombre;
    EXPECT_EQ(r.aplicados, despues);
    EXPECT_EQ(pasos(archivo), todos());
    EXPECT_EQ(db::PasosDeLaVersionUnica(51).size(), 6u);
    EXPECT_EQ(db::PasosDeLaVersionUnica(0).size(), 0u);
}

// The demo shop of an earlier build issues its ticket-invoice B on the fiscal
// printer once updated, as a demo made today does; a shop's own books and
// destinations are not the steps' to change.
TEST_F(PasosEsquema, TheDemoShopsTicketInvoiceOfLetterBReachesAnEarlierBuildsDemoButNoShopsBooks)
{
    const char* libro = "SELECT Letras, B_SUC_DEFAULT, B_NRO_DESDE, B_NRO_HASTA, B_ULTIMO_NRO FROM V_TA_CPTE "
                        "WHERE CODIGO = 'TKFC' AND Sistema = 'VENTAS'";
    const char* destinos = "SELECT LETRA, DestinoDefault FROM TA_CONFIG_IMP_CPTE WHERE TC = 'TKFC' ORDER BY LETRA";
    const QString hoy = demo(kEsquema, QStringLiteral("HOY"));
    const QString anterior = demo(kEsquemaAnterior, QStringLiteral("ANTERIOR"));
    const QStringList libroDeHoy{QStringLiteral("AB|2|1|99999999|0")};
    const QStringList destinosDeHoy{QStringLiteral("A|Controlador Fiscal: EPSON"), QStringLiteral("B|Controlador Fiscal: EPSON")};
    ASSERT_EQ(filas(hoy, libro), libroDeHoy);
    ASSERT_EQ(filas(hoy, destinos), destinosDeHoy);
    ASSERT_EQ(filas(anterior, libro), QStringList{QStringLiteral("A|NULL|NULL|NULL|NULL")});

    ASSERT_EQ(db::ActualizaArchivoEsquema(anterior).estado, Estado::Actualizada);
    EXPECT_EQ(filas(anterior, libro), libroDeHoy);
    EXPECT_EQ(filas(anterior, destinos), destinosDeHoy);
    // Again: nothing more (the step once more on a file that lost its record of it).
    ASSERT_EQ(pdv::test::sqliteDirecto(anterior, QStringLiteral("DELETE FROM TA_PASOS_ESQUEMA WHERE Nombre = "
                                                                "'053_demo_tique_factura_b'")),
              QString());
    ASSERT_EQ(db::ActualizaArchivoEsquema(anterior).estado, Estado::Actualizada);
    EXPECT_EQ(filas(anterior, libro), libroDeHoy);
    EXPECT_EQ(filas(anterior, destinos), destinosDeHoy);

    // Another shop's earlier file with the same book: left as it is.
    const QString tienda = demo(kEsquemaAnterior, QStringLiteral("TIENDA"));
    ASSERT_EQ(pdv::test::sqliteDirecto(tienda, QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET razon_social = 'FERRETERIA SUR SRL', "
                                                              "Cuit = '30-71234567-1'")),
              QString());
    ASSERT_EQ(db::ActualizaArchivoEsquema(tienda).estado, Estado::Actualizada);
    EXPECT_EQ(filas(tienda, libro), QStringList{QStringLiteral("A|NULL|NULL|NULL|NULL")});
    EXPECT_TRUE(filas(tienda, destinos).isEmpty());
}

// The demo's delivery note of an earlier build holds its task as today's demo
// does (worked from the master's net rate, its amount its lines' total), also
// when the step runs again; another shop's file and a note an invoice already
// took up keep what they hold.
TEST_F(PasosEsquema, TheDemosNoteTakesItsTaskFromTheMastersNetRateOnTheDemoShopOnly)
{
    const char* nota = "SELECT c.Importe, t.Horas, t.ValorHora, t.ValorHora_S_IVA, t.Total FROM V_MV_CPTE c "
                       "JOIN V_MV_CPTETAREAS t ON t.TC = c.TC AND t.IdComprobante = c.IdComprobante "
                       "WHERE c.TC = 'RM' AND c.IdComprobante = '000100000911R'";
    const QString hoy = demo(kEsquema, QStringLiteral("HOY"));
    const QString anterior = demo(kEsquemaAnterior, QStringLiteral("ANTERIOR"));
    const QStringList deHoy{QStringLiteral("423.5|90|121|100|181.5")};
    const QStringList deAntes{QStringLiteral("392|90|100|82.64|150")};
    ASSERT_EQ(filas(hoy, nota), deHoy);
    ASSERT_EQ(filas(anterior, nota), deAntes);
    // Nothing else of the note differs: its other lines and its other notes are alike.
    const char* resto = "SELECT TC, IdComprobante, Importe FROM V_MV_CPTE WHERE TC = 'RM' ORDER BY IdComprobante";
    const QStringList otrasNotas = filas(hoy, resto);

    ASSERT_EQ(db::ActualizaArchivoEsquema(anterior).estado, Estado::Actualizada);
    EXPECT_EQ(filas(anterior, nota), deHoy);
    EXPECT_EQ(filas(anterior, resto), otrasNotas);
    ASSERT_EQ(pdv::test::sqliteDirecto(anterior, QStringLiteral("DELETE FROM TA_PASOS_ESQUEMA WHERE Nombre = "
                                                                "'056_demo_remito_tarea'")),
              QString());
    ASSERT_EQ(db::ActualizaArchivoEsquema(anterior).estado, Estado::Actualizada);
    EXPECT_EQ(filas(anterior, nota), deHoy);

    // Another shop's earlier file with the same note, and the demo's note that
    // an invoice took up before the update: left as they are.
    const QString tienda = demo(kEsquemaAnterior, QStringLiteral("TIENDA"));
    ASSERT_EQ(pdv::test::sqliteDirecto(tienda, QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET razon_social = 'FERRETERIA SUR SRL', "
                                                              "Cuit = '30-71234567-1'")),
              QString());
    const QString facturada = demo(kEsquemaAnterior, QStringLiteral("FACTURADA"));
    ASSERT_EQ(pdv::test::sqliteDirecto(facturada, QStringLiteral("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, "
                                                                 "TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) "
                                                                 "VALUES ('1103010', 'FC', '0001', '00000100', 'A', 'RM', '0001', "
                                                                 "'00000911', 'R', 392)")),
              QString());
    for (const QString& archivo : {tienda, facturada}) {
        SCOPED_TRACE(archivo.toStdString());
        ASSERT_EQ(db::ActualizaArchivoEsquema(archivo).estado, Estado::Actualizada);
        EXPECT_EQ(filas(archivo, nota), deAntes);
    }
}

TEST_F(PasosEsquema, AFileNewerThanTheProgramIsRefusedAndLeftAsItIs)
{
    const QString archivo = demo(kEsquema);
    // A step this program does not know, even of a number below its last.
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("INSERT INTO TA_PASOS_ESQUEMA (Paso, Nombre) VALUES (49, "
                                                               "'049_de_otra_version')")),
              QString());
    const auto antes = pasos(archivo);
    const auto r = db::ActualizaArchivoEsquema(archivo);
    EXPECT_EQ(r.estado, Estado::MasNueva);
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("versión más nueva del programa (tiene los pasos 049,")))
        << r.mensaje.toStdString();
    EXPECT_EQ(pasos(archivo), antes);
}

// The steps go in one transaction: one that fails (here a view's name taken by
// a table) leaves the file as it was, the earlier steps' columns included.
TEST_F(PasosEsquema, AStepThatFailsLeavesTheFileAsItWasAndSaysWhichStep)
{
    const QString archivo = demo(kEsquemaAnterior);
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("CREATE TABLE VT_V_MV_CPTEINSUMOS_LINEA (ID int)")), QString());
    const auto antes = catalogo(archivo);
    const auto r = db::ActualizaArchivoEsquema(archivo);
    EXPECT_EQ(r.estado, Estado::Falla);
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("paso 004_insumos_tomados"))) << r.mensaje.toStdString();
    EXPECT_EQ(catalogo(archivo), antes);
    EXPECT_EQ(pasos(archivo), QString());
}

// The session's opening of an embedded shop file applies the steps with the
// notice on screen, and refuses a newer file with its message.
TEST_F(PasosEsquema, OpeningTheShopFileAppliesTheStepsOrRefusesANewerFile)
{
    const QString archivo = demo(kEsquemaAnterior);
    DB_Dll& d = sesion.gDB();
    d.gServidor = QStringLiteral("sqlite:") + carpeta.path();
    d.gDBName = QStringLiteral("DEMO");
    d.OpenServerADODB(false, 3, QString(), true, false);
    ASSERT_TRUE(d.gOpenFlag);
    EXPECT_TRUE(d.ExisteCampoDB(QStringLiteral("V_MV_CPTE"), QStringLiteral("ImporteIVA3")));
    EXPECT_TRUE(d.ExisteTablaDB(QStringLiteral("VT_V_MV_CPTEINSUMOS_TOMADO")));
    ASSERT_FALSE(dialogos().progressNotices().empty());
    EXPECT_EQ(dialogos().progressNotices().front().text, QStringLiteral("Actualizando la base de datos..."));
    d.gCnn.Close();

    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("INSERT INTO TA_PASOS_ESQUEMA (Paso, Nombre) VALUES (999, "
                                                               "'999_de_otra_version')")),
              QString());
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("fue actualizada por una versión más nueva del programa")),
                            dbdlltest::mr::OK);
    d.OpenServerADODB(false, 3, QString(), true, false);
    EXPECT_FALSE(d.gOpenFlag);
    EXPECT_TRUE(dialogos().allConsumed());
}

// What a SQL Server shop is told it lacks: the steps its record does not
// hold, by name; a step that changed a view the database has in its old form
// is among them. Without a record, a database of the builds that kept only
// the highest step lacks the steps after it; one with neither lacks all.
TEST_F(PasosEsquema, TheStepsADatabaseLacksAreNamedFromItsRecord)
{
    demo(kEsquemaAnterior);
    const QString hoy = demo(kEsquema, QStringLiteral("HOY"));
    // The session's own connection on the up-to-date file (it applies nothing);
    // the probes go through a second database of the server, never brought up to date.
    DB_Dll& tienda = sesion.gDB();
    tienda.gServidor = QStringLiteral("sqlite:") + carpeta.path();
    tienda.gDBName = QStringLiteral("HOY");
    tienda.OpenServerADODB(false, 3, QString(), true, false);
    ASSERT_TRUE(tienda.gOpenFlag);
    const auto faltan = [&](const QString& nombre) {
        DB_Dll& d = sesion.gDBSecundaria();
        d.gServidor = QStringLiteral("sqlite:") + carpeta.path();
        d.gDBName = nombre;
        d.OpenServerADODB(false, 3, QString(), true, false);
        EXPECT_TRUE(d.gOpenFlag);
        return db::PasosQueFaltan(d).join(u' ');
    };
    EXPECT_EQ(faltan(QStringLiteral("HOY")), QString());
    EXPECT_EQ(faltan(QStringLiteral("DEMO")), todos());
    // Step 052 out of the record: named, though every object it touches may be as it was.
    ASSERT_EQ(pdv::test::sqliteDirecto(hoy, QStringLiteral("DELETE FROM TA_PASOS_ESQUEMA WHERE Paso = 52")), QString());
    EXPECT_EQ(faltan(QStringLiteral("HOY")), QStringLiteral("052_saldo_desde_comprobantes"));
    ASSERT_EQ(pdv::test::sqliteDirecto(hoy, QStringLiteral("DROP TABLE TA_PASOS_ESQUEMA")), QString());
    ASSERT_EQ(pdv::test::sqliteDirecto(hoy, QStringLiteral("UPDATE TA_VERSION_ESQUEMA SET Version = 50")), QString());
    QStringList despues;
    for (const auto& p : db::PasosEsquema())
        if (p.numero > 50)
            despues << p.nombre;
    EXPECT_EQ(faltan(QStringLiteral("HOY")), despues.join(u' '));
}

// A SQL Server shop, reached as the program reaches SQL Server: through ODBC
// (here the SQLite ODBC driver on a shop file, which the embedded opening never
// touches). Its opening reads the step record as a file's does: a database
// holding a step this program does not know (by its record, or by the highest
// step of the builds before the record) is refused with the message a file
// gets and left closed, so no sale is saved on it; one holding only known steps
// opens, told which it lacks.
TEST_F(PasosEsquema, ThroughOdbcADatabaseHoldingAStepTheProgramDoesNotKnowIsRefusedAtTheOpening)
{
    const QString driver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
    if (!QFile::exists(driver))
        GTEST_SKIP() << "SQLite ODBC driver not installed";
    platform::db::registerOdbcProvider();
    const QString hoy = demo(kEsquema, QStringLiteral("HOY"));
    DB_Dll& d = sesion.gDB();
    const auto abre = [&] {
        d.gDBName = QStringLiteral("HOY");
        d.OpenServerADODB(false, 3, QStringLiteral("Provider=MSDASQL;DRIVER=%1;Database=%2").arg(driver, hoy), false,
                          false);
        const bool abierta = d.gOpenFlag && d.gCnn.State() == platform::db::ado::adStateOpen;
        EXPECT_EQ(d.gOpenFlag, d.gCnn.State() == platform::db::ado::adStateOpen);
        EXPECT_TRUE(dialogos().allConsumed());
        dialogos().dropExpectations();
        if (d.gCnn.State() == platform::db::ado::adStateOpen)
            d.gCnn.Close();
        return abierta;
    };
    const auto refusal = [](const QStringList& pasos) {
        return testsupport::contains(db::MensajeBaseMasNueva(QStringLiteral("HOY"), pasos));
    };

    // Every step known and held: opens without a word.
    EXPECT_TRUE(abre());
    ASSERT_EQ(pdv::test::sqliteDirecto(hoy, QStringLiteral("DELETE FROM TA_PASOS_ESQUEMA WHERE Paso = 52")), QString());
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("le faltan pasos del esquema que esta versión del "
                                                                 "programa usa: 052_saldo_desde_comprobantes.")),
                            dbdlltest::mr::OK);
    EXPECT_TRUE(abre());

    // A newer build's step in the record, beside known ones (and a known one lacking).
    ASSERT_EQ(pdv::test::sqliteDirecto(hoy, QStringLiteral("INSERT INTO TA_PASOS_ESQUEMA (Paso, Nombre) VALUES (998, "
                                                           "'998_de_otra_version')")),
              QString());
    dialogos().expectMsgBox(refusal({QStringLiteral("998")}), dbdlltest::mr::OK);
    EXPECT_FALSE(abre());

    // The builds before the record: a highest step beyond the program's.
    ASSERT_EQ(pdv::test::sqliteDirecto(hoy, QStringLiteral("DROP TABLE TA_PASOS_ESQUEMA")), QString());
    ASSERT_EQ(pdv::test::sqliteDirecto(hoy, QStringLiteral("UPDATE TA_VERSION_ESQUEMA SET Version = 997")), QString());
    dialogos().expectMsgBox(refusal({QStringLiteral("997")}), dbdlltest::mr::OK);
    EXPECT_FALSE(abre());
}

// The SQL Server script guards every statement and ends with the version.
TEST(PasosEsquemaScript, EveryStatementIsGuardedAndTheVersionIsWrittenLast)
{
    const QString s = db::ScriptSqlServer();
    EXPECT_TRUE(s.contains(QStringLiteral("IF OBJECT_ID(N'dbo.V_MV_CPTE', N'U') IS NOT NULL AND COL_LENGTH(N'dbo.V_MV_CPTE', N'ImporteIVA3') IS NULL\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("IF OBJECT_ID(N'dbo.MV_APLICACION_INSUMOS', N'U') IS NULL\n")));
    EXPECT_TRUE(s.contains(QStringLiteral("IF OBJECT_ID(N'dbo.VT_V_MV_CPTEINSUMOS_TOMADO', N'V') IS NOT NULL DROP VIEW "
                                          "dbo.VT_V_MV_CPTEINSUMOS_TOMADO\nGO\n")));
    EXPECT_TRUE(s.trimmed().endsWith(QStringLiteral("COMMIT TRANSACTION\nGO")));
    EXPECT_TRUE(s.contains(QStringLiteral("INSERT INTO dbo.TA_VERSION_ESQUEMA (Version) VALUES (%1)")
                               .arg(db::VersionEsquemaPrograma())));
    // The record is made first, and each step is recorded after its batches.
    EXPECT_LT(s.indexOf(QStringLiteral("IF OBJECT_ID(N'dbo.TA_PASOS_ESQUEMA', N'U') IS NULL\nCREATE TABLE dbo.TA_PASOS_ESQUEMA")),
              s.indexOf(QStringLiteral("-- Paso ")));
    for (const auto& p : db::PasosEsquema()) {
        const auto registro = s.indexOf(QStringLiteral("IF NOT EXISTS (SELECT * FROM dbo.TA_PASOS_ESQUEMA WHERE Paso = %1)\n"
                                                       "INSERT INTO dbo.TA_PASOS_ESQUEMA (Paso, Nombre) VALUES (%1, N'%2')\n")
                                            .arg(p.numero)
                                            .arg(p.nombre));
        EXPECT_GT(registro, s.indexOf(QStringLiteral("-- Paso ") + p.nombre)) << p.nombre.toStdString();
    }
    EXPECT_TRUE(s.contains(QStringLiteral("IF OBJECT_ID(N'dbo.VT_SALDOS_CUENTA', N'U') IS NOT NULL\nDROP TABLE "
                                          "dbo.VT_SALDOS_CUENTA\n")));
    // A statement unguarded would be an ALTER, CREATE TABLE or CREATE VIEW right after a GO.
    for (const char* suelto : {"GO\nALTER TABLE", "GO\nCREATE TABLE", "GO\nCREATE INDEX"})
        EXPECT_FALSE(s.contains(QString::fromLatin1(suelto))) << suelto;
}

// A shop's SQL Server database has the suite's own indexes, not those of our
// schema: the script hints no index it does not create itself (a plan pinned
// for the embedded engine stays there), and the views keep their text otherwise.
TEST(PasosEsquemaScript, TheScriptHintsNoIndexItDoesNotCreate)
{
    const QString s = db::ScriptSqlServer();
    QStringList creados;
    static const QRegularExpression crea(QStringLiteral(R"(CREATE\s+(?:UNIQUE\s+)?(?:(?:NON)?CLUSTERED\s+)?INDEX\s+\[?(\w+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = crea.globalMatch(s); it.hasNext();)
        creados << it.next().captured(1);
    static const QRegularExpression sugerencia(QStringLiteral(R"(WITH\s*\(\s*INDEX\s*\(\s*\[?(\w+))"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (auto it = sugerencia.globalMatch(s); it.hasNext();) {
        const QString indice = it.next().captured(1);
        EXPECT_TRUE(creados.contains(indice, Qt::CaseInsensitive)) << indice.toStdString();
    }
    // The pending delivery notes' view is still made, over the same tables.
    EXPECT_TRUE(s.contains(QStringLiteral("CREATE VIEW dbo.V_RemitosPendientes")));
    EXPECT_TRUE(s.contains(QStringLiteral("FROM dbo.MV_APLICACION a\n            INNER JOIN dbo.V_MV_CPTE v")));
    // The embedded engine keeps its pin: the step's own text still hints it.
    const auto paso = std::find_if(db::PasosEsquema().begin(), db::PasosEsquema().end(),
                                   [](const db::PasoEsquema& p) { return p.numero == 51; });
    ASSERT_NE(paso, db::PasosEsquema().end());
    EXPECT_TRUE(paso->texto.contains(QStringLiteral("WITH (INDEX(IX_MV_APLICACION_ORIGEN))")));
}

} // namespace
