// The objects that keep the balance shares on the embedded file (the triggers on the
// vouchers, their applications and entry lines and the configuration, the kept table and
// its queues, their indexes) survive a rebuild of their tables by the dialect, and the
// opening makes again any that is missing, from the steps that define them, and fills
// the kept table again.

#include "dbdll_fixture.h"

#include "db/pasos_esquema.h"
#include "platform/db/sqlite_functions.h"
#include "platform/db/sqlite_provider.h"

#include <QRegularExpression>
#include <map>
#include <sqlite3.h>

namespace {

using dbdlltest::SesionDePrueba;

// The rows a query gives straight on the file, each as its columns joined by "|".
QStringList filas(const QString& archivo, const QString& sql)
{
    static platform::db::TsqlSessionState estado;
    platform::db::Outcome abierta;
    sqlite3* db = platform::db::SqliteProvider::openFile(archivo, false, 5000, &estado, abierta);
    QStringList r;
    if (!db)
        return {QStringLiteral("<no abre>")};
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        r << QStringLiteral("<error: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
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

// Each trigger of the file by its table, with its text.
std::map<QString, QStringList> disparadores(const QString& archivo)
{
    std::map<QString, QStringList> r;
    for (const QString& f : filas(archivo, QStringLiteral("SELECT upper(tbl_name), name, sql FROM sqlite_master "
                                                          "WHERE type = 'trigger' ORDER BY name")))
        r[f.section(u'|', 0, 0)] << f.section(u'|', 1);
    return r;
}

// Each account and seller's share as the file keeps it, and as the per-voucher view
// gives it. The kept shares are read where the file's steps put them: the kept rows, or,
// where the file queues changed vouchers until its writer's commit, the kept rows with
// the queued vouchers' worked from the view.
QStringList guardados(const QString& archivo)
{
    const bool conCola = !filas(archivo, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'view' AND "
                                                        "name = 'VE_SALDO_CPTE_MANTENIDO'"))
                              .isEmpty();
    return filas(archivo, QStringLiteral("SELECT Cuenta, IdVendedor, round(SUM(SALDO), 2) FROM %1 GROUP BY Cuenta, "
                                         "IdVendedor HAVING round(SUM(SALDO), 2) <> 0 ORDER BY Cuenta, IdVendedor")
                              .arg(conCola ? QStringLiteral("VE_SALDO_CPTE_MANTENIDO") : QStringLiteral("TA_SALDO_CPTE_CUENTA")));
}
QStringList deLaVista(const QString& archivo)
{
    return filas(archivo, QStringLiteral("SELECT Cuenta, IdVendedor, round(SUM(SALDO), 2) FROM VE_CPTES_SALDO_CLAVE GROUP BY "
                                         "Cuenta, IdVendedor HAVING round(SUM(SALDO), 2) <> 0 ORDER BY Cuenta, IdVendedor"));
}

QString numero(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

class SaldosMantenidos : public SesionDePrueba {
protected:
    // An invoice on account, a receipt that pays part of it and a receipt taken with a
    // sale whose customer line collects part of the rest, with numbers from `desde` on.
    void comprobantes(int desde)
    {
        const QString fc = numero(desde), cb = numero(desde + 1), cbct = numero(desde + 2);
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                               "IdVendedor, Importe, ANULADA) VALUES ('FC', '0071%1A', 0, '0071', '%1', 'A', '7750001', "
                               "'  11', 1000.55, 0)")
                    .arg(fc));
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                               "IdVendedor, Importe, ANULADA) VALUES ('CB', '0071%1A', 0, '0071', '%1', 'A', '7750001', "
                               "'  12', 300, 0)")
                    .arg(cb));
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('CB', '0071', '%1', 'A', 'FC', '0071', '%2', "
                               "'A', 200)")
                    .arg(cb, fc));
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                               "IdVendedor, Importe, ANULADA) VALUES ('CBCT', '0071%1A', 0, '0071', '%1', 'A', '7750001', "
                               "'  11', 1000.55, 0)")
                    .arg(cbct));
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                               "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ('CBCT', '0071', "
                               "'%1', 'A', 1, %2, 12, 2026, 'OTRO', '7750001', 150, 'H')")
                    .arg(cbct)
                    .arg(870000 + desde));
    }

    // The kept shares, as the view gives them, the account's among them.
    void sigueALaVista(const char* cuando)
    {
        const QStringList kept = guardados(db.file());
        EXPECT_EQ(kept.join(u'\n').toStdString(), deLaVista(db.file()).join(u'\n').toStdString()) << cuando;
        EXPECT_FALSE(kept.filter(QStringLiteral("7750001")).isEmpty()) << cuando;
    }
};

} // namespace

// Every table that carries a kept share's trigger is rebuilt by the dialect's DROP
// CONSTRAINT, as the master-data reception does: its triggers stay, word for word, and
// the kept table follows the vouchers written after.
TEST_F(SaldosMantenidos, RebuildingATableByDroppingAConstraintKeepsItsTriggers)
{
    DB_Dll& d = abreGDB();
    const auto antes = disparadores(db.file());
    for (const char* tabla : {"V_MV_CPTE", "MV_APLICACION", "MV_ASIENTOS", "TA_CONFIGURACION"})
        ASSERT_TRUE(antes.count(QString::fromLatin1(tabla))) << tabla;

    // The tables with triggers that have a named constraint to drop (the kept shares'
    // queues have none): a default where there is one, as the issue's own case.
    int reconstruidas = 0;
    for (const auto& [tabla, lista] : antes) {
        const QStringList texto =
            filas(db.file(), QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND upper(name) = '%1'").arg(tabla));
        ASSERT_EQ(texto.size(), 1) << tabla.toStdString();
        static const QRegularExpression restriccion(QStringLiteral(R"(CONSTRAINT\s+[\["]?((?:DF|FK|CK)_\w+))"),
                                                    QRegularExpression::CaseInsensitiveOption);
        const auto m = restriccion.match(texto.front());
        if (!m.hasMatch())
            continue;
        const QString nombre = tabla == u"V_MV_CPTE" ? QStringLiteral("DF_V_MV_CPTE_BLOQUEADA") : m.captured(1);
        d.gCnn.errors().Clear();
        const auto r = d.gCnn.Execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(tabla, nombre));
        ASSERT_TRUE(r.ok) << tabla.toStdString() << " " << nombre.toStdString() << ": "
                          << (d.gCnn.errors().Count() ? d.gCnn.errors().Item(0).Description.toStdString() : std::string());
        EXPECT_FALSE(filas(db.file(), QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND upper(name) = '%1'")
                                         .arg(tabla))
                        .front()
                        .contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(nombre))))
            << nombre.toStdString();
        ++reconstruidas;
    }
    EXPECT_GE(reconstruidas, 4);
    EXPECT_EQ(disparadores(db.file()), antes);

    comprobantes(1);
    sigueALaVista("after the rebuilds");
    // The configuration's trigger too: which type the shop books CBCT as counts at once.
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], MES_OPERATIVO, "
                           "PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ('CB', '0071', '%1', 'A', 1, 870099, 12, "
                           "2026, 'OTRO', '7750001', 40, 'H')")
                .arg(numero(3)));
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'EQU_CBCT'"));
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('EQU_CBCT', 'CB')"));
    sigueALaVista("after the shop books CBCT as CB");
}

// A file that lost kept objects (another program rebuilt a table, or dropped them) gets
// them back at the next opening, each as the steps define it, and its kept table filled
// again with what was written while they were missing; an opening that finds them all
// writes nothing.
TEST_F(SaldosMantenidos, TheOpeningMakesAgainTheKeptObjectsAFileLostAndFillsTheKeptTable)
{
    const QString objetos = QStringLiteral(
        "SELECT type, name, sql FROM sqlite_master WHERE type = 'trigger' OR name LIKE 'TA_SALDO_CPTE%' "
        "OR tbl_name LIKE 'TA_SALDO_CPTE%' ORDER BY type, name");
    const QStringList completos = filas(db.file(), objetos);
    ASSERT_GE(completos.filter(QRegularExpression(QStringLiteral("^trigger\\|"))).size(), 9);

    // A voucher written while its table's insert trigger is gone, then every other kept
    // object gone too.
    ASSERT_EQ(pdv::test::sqliteDirecto(db.file(), QStringLiteral("DROP TRIGGER TR_V_MV_CPTE_SALDO_ALTA")), QString());
    ASSERT_EQ(pdv::test::sqliteDirecto(
                  db.file(), QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, "
                                            "Cuenta, IdVendedor, Importe, ANULADA) VALUES ('FC', '007100000001A', 0, '0071', "
                                            "'00000001', 'A', '7750001', '  11', 640.1, 0)")),
              QString());
    EXPECT_EQ(filas(db.file(), QStringLiteral("SELECT COUNT(*) FROM TA_SALDO_CPTE_CUENTA WHERE Cuenta = '7750001'")),
              QStringList{QStringLiteral("0")});
    QStringList quitar;
    for (const QString& f : completos)
        if (f.startsWith(u"trigger|") || f.startsWith(u"table|"))
            quitar << QStringLiteral("DROP %1 IF EXISTS %2;").arg(f.section(u'|', 0, 0).toUpper(), f.section(u'|', 1, 1));
    ASSERT_EQ(pdv::test::sqliteDirecto(db.file(), quitar.join(u'\n')), QString());
    ASSERT_TRUE(filas(db.file(), objetos).isEmpty());

    const auto r = db::ActualizaArchivoEsquema(db.file());
    EXPECT_EQ(r.estado, db::ActualizacionEsquema::Estado::AlDia) << r.mensaje.toStdString();
    EXPECT_TRUE(r.repuestos.contains(QStringLiteral("TR_V_MV_CPTE_SALDO_ALTA"))) << r.repuestos.join(u' ').toStdString();
    EXPECT_EQ(filas(db.file(), objetos), completos);
    sigueALaVista("after the opening made them again");

    // All there: nothing to do.
    EXPECT_TRUE(db::ActualizaArchivoEsquema(db.file()).repuestos.isEmpty());

    // The program's own opening does it before the first sale: one trigger gone, the
    // vouchers written after it are followed.
    ASSERT_EQ(pdv::test::sqliteDirecto(db.file(), QStringLiteral("DROP TRIGGER TR_MV_APLICACION_SALDO_ALTA")), QString());
    abreGDB();
    EXPECT_EQ(filas(db.file(), objetos), completos);
    comprobantes(11);
    sigueALaVista("after the program's opening");
}

// The list the opening checks is read from the steps: each object as the last step that
// makes it writes it, none that a later step drops (nor a dropped table's triggers), a
// trigger's body whole whatever its semicolons, and each kept table's fill from the last
// step that fills it.
TEST(ObjetosMantenidos, EachIsTakenFromTheLastStepThatMakesIt)
{
    std::vector<db::PasoEsquema> pasos = {
        {1, QStringLiteral("001_x"), QStringLiteral("CREATE TABLE dbo.X (a int NULL)\nGO\n")},
        {57, QStringLiteral("057_k"),
         QStringLiteral("CREATE VIEW dbo.VX AS SELECT a FROM dbo.X\nGO\n"
                        "-- Embedded engine only: the kept table; its index\n"
                        "CREATE TABLE IF NOT EXISTS K (a int);\n"
                        "CREATE INDEX IF NOT EXISTS IX_K ON K (a);\n"
                        "-- A comment; with a semicolon in it.\n"
                        "CREATE TRIGGER IF NOT EXISTS T1 AFTER INSERT ON X\nBEGIN\n    INSERT INTO K VALUES (NEW.a);\n"
                        "    DELETE FROM K WHERE a < 0;\nEND;\n"
                        "CREATE TRIGGER IF NOT EXISTS T2 AFTER DELETE ON X BEGIN DELETE FROM K; END;\n"
                        "CREATE TABLE IF NOT EXISTS Q (a int);\n"
                        "CREATE TRIGGER IF NOT EXISTS TQ AFTER INSERT ON Q BEGIN DELETE FROM Q; END;\nGO\n"
                        "-- Embedded engine only: filled\nDELETE FROM K;\nINSERT INTO K SELECT a FROM X;\nGO\n")},
        {58, QStringLiteral("058_k"),
         QStringLiteral("-- Embedded engine only: T1 anew, T2 gone, Q gone with its trigger\nDROP TRIGGER IF EXISTS T1;\n"
                        "DROP TABLE IF EXISTS Q;\n"
                        "CREATE TRIGGER IF NOT EXISTS T1 AFTER UPDATE OF a ON X\nBEGIN\n    INSERT INTO K VALUES (NEW.a * 2);\n"
                        "END;\nDROP TRIGGER IF EXISTS T2;\nGO\n")},
    };
    auto m = db::ObjetosMantenidosDe(pasos);
    QStringList objetos;
    for (const auto& o : m.objetos)
        objetos << o.tipo + u' ' + o.nombre + u' ' + o.tabla;
    EXPECT_EQ(objetos.join(u',').toStdString(), "table K ,index IX_K K,trigger T1 X");
    ASSERT_EQ(m.objetos.size(), 3u);
    EXPECT_TRUE(m.objetos[2].texto.startsWith(u"CREATE TRIGGER IF NOT EXISTS T1 AFTER UPDATE"));
    EXPECT_TRUE(m.objetos[2].texto.endsWith(u"END;"));
    QStringList rellenos;
    for (const auto& [tabla, sentencia] : m.rellenos)
        rellenos << tabla + u':' + sentencia;
    EXPECT_EQ(rellenos.join(u',').toStdString(), "K:DELETE FROM K;,K:INSERT INTO K SELECT a FROM X;");

    // A later step's fill replaces the earlier one; a view a later step makes for both
    // engines is no longer the embedded batch's to make.
    pasos.push_back({59, QStringLiteral("059_k"),
                     QStringLiteral("-- Embedded engine only\nDROP VIEW IF EXISTS VK;\nCREATE VIEW VK AS SELECT a FROM K;\n"
                                    "DELETE FROM K;\nINSERT INTO K SELECT a + 1 FROM X;\nGO\n")});
    EXPECT_EQ(db::ObjetosMantenidosDe(pasos).objetos.back().nombre.toStdString(), "VK");
    pasos.push_back({60, QStringLiteral("060_vk"), QStringLiteral("CREATE VIEW dbo.VK AS SELECT a + 2 AS a FROM dbo.K\nGO\n")});
    m = db::ObjetosMantenidosDe(pasos);
    rellenos.clear();
    for (const auto& [tabla, sentencia] : m.rellenos)
        rellenos << tabla + u':' + sentencia;
    EXPECT_EQ(rellenos.join(u',').toStdString(), "K:DELETE FROM K;,K:INSERT INTO K SELECT a + 1 FROM X;");
    EXPECT_EQ(m.objetos.size(), 3u);
}
