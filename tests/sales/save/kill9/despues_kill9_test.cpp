// The save killed at a random moment: a saver process selling cash invoices
// in a loop on the shop's database file is killed with SIGKILL 200 times.
// After each kill every invoice is stored whole (header, line, stock, entry,
// receipt, application and book) or not at all, and no transaction is left
// open.

#include "sales/venta/venta_fixture.h"

#include "platform/db/sqlite_functions.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <random>
#include <sqlite3.h>
#include <sys/types.h>

namespace ventatest {
namespace {

class Kill9 : public VentaPorLaPuerta {
protected:
    QString archivoBase() const { return QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite")); }
    int cuenta(const QString& sql) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }

    // One run of the saver, killed `demora` microseconds after it announced a save.
    // False when the saver could not start or stopped on its own.
    bool corridaMatada(std::mt19937& azar, QString& motivo)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QStringLiteral(PDV_GRABADOR_KILL9), {nueva->path()});
        if (!p.waitForStarted(10000)) {
            motivo = QStringLiteral("no arranca");
            return false;
        }
        // The first save announced: the kill lands anywhere in it or in the
        // ones after it.
        QByteArray salida;
        QElapsedTimer reloj;
        reloj.start();
        while (!salida.contains("G\n")) {
            if (p.state() != QProcess::Running || reloj.elapsed() > 20000) {
                motivo = QString::fromLocal8Bit(salida + p.readAllStandardError());
                return false;
            }
            p.waitForReadyRead(50);
            salida += p.readAllStandardOutput();
        }
        std::uniform_int_distribution<int> demora(0, ventanaMicros);
        QThread::usleep(static_cast<unsigned long>(demora(azar)));
        salida += p.readAllStandardOutput();
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(10000);
        salida += p.readAllStandardOutput();
        grabacionesVistas += salida.count("G\n");
        if (salida.contains("ERROR") || salida.contains("RECHAZADO")) {
            motivo = QString::fromLocal8Bit(salida);
            return false;
        }
        return true;
    }

    // Two tills saving on the file at once, each killed at its own random moment
    // after both announced a save. False when one could not start or stopped on its own.
    bool corridaDobleMatada(std::mt19937& azar, QString& motivo)
    {
        QProcess cajas[2];
        QByteArray salidas[2];
        for (QProcess& p : cajas) {
            p.setProcessChannelMode(QProcess::SeparateChannels);
            p.start(QStringLiteral(PDV_GRABADOR_KILL9), {nueva->path()});
        }
        for (QProcess& p : cajas)
            if (!p.waitForStarted(10000)) {
                motivo = QStringLiteral("no arranca");
                return false;
            }
        QElapsedTimer reloj;
        reloj.start();
        while (!salidas[0].contains("G\n") || !salidas[1].contains("G\n")) {
            for (int i = 0; i < 2; ++i) {
                if (cajas[i].state() != QProcess::Running || reloj.elapsed() > 30000) {
                    motivo = QString::fromLocal8Bit(salidas[i] + cajas[i].readAllStandardError());
                    for (QProcess& p : cajas)
                        p.kill(), p.waitForFinished(10000);
                    return false;
                }
                cajas[i].waitForReadyRead(20);
                salidas[i] += cajas[i].readAllStandardOutput();
            }
        }
        std::uniform_int_distribution<int> demora(0, ventanaMicros);
        const int primera = demora(azar), segunda = demora(azar);
        QThread::usleep(static_cast<unsigned long>(std::min(primera, segunda)));
        ::kill(static_cast<pid_t>(cajas[0].processId()), SIGKILL);
        QThread::usleep(static_cast<unsigned long>(std::abs(primera - segunda)));
        ::kill(static_cast<pid_t>(cajas[1].processId()), SIGKILL);
        bool limpia = true;
        for (int i = 0; i < 2; ++i) {
            cajas[i].waitForFinished(10000);
            salidas[i] += cajas[i].readAllStandardOutput();
            grabacionesVistas += salidas[i].count("G\n");
            if (salidas[i].contains("ERROR") || salidas[i].contains("RECHAZADO")) {
                motivo += QString::fromLocal8Bit(salidas[i] + cajas[i].readAllStandardError());
                limpia = false;
            }
        }
        return limpia;
    }

    // No lock is left: a writer gets the file at once.
    bool sinTransaccionAbierta()
    {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(archivoBase().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        const bool ok = sqlite3_exec(h, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(h);
        return ok;
    }

    std::string integridad()
    {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(archivoBase().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return "no abre";
        platform::db::TsqlSessionState estado;
        platform::db::registerTsqlFunctions(h, &estado);
        platform::db::configureShopConnection(h, 5000);
        std::string r;
        char* error = nullptr;
        sqlite3_exec(
            h, "PRAGMA integrity_check",
            [](void* d, int, char** v, char**) {
                *static_cast<std::string*>(d) += v[0] ? v[0] : "";
                return 0;
            },
            &r, &error);
        if (error)
            r += error;
        sqlite3_free(error);
        sqlite3_close(h);
        return r;
    }

    // Each query counts vouchers that are not whole; every count must be 0.
    void todoEnteroOAusente(int corrida)
    {
        static const char* const consultas[][2] = {
            {"lineas", "SELECT COUNT(*) FROM V_MV_CPTE c WHERE c.TC = 'FC' AND (SELECT COUNT(*) FROM V_MV_CPTEINSUMOS i "
                       "WHERE i.TC = 'FC' AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) <> 1"},
            {"lineas huerfanas", "SELECT COUNT(*) FROM V_MV_CPTEINSUMOS i WHERE i.TC = 'FC' AND NOT EXISTS (SELECT * "
                                 "FROM V_MV_CPTE c WHERE c.TC = 'FC' AND c.IDCOMPROBANTE = i.IDCOMPROBANTE)"},
            {"stock", "SELECT COUNT(*) FROM V_MV_CPTE c WHERE c.TC = 'FC' AND NOT EXISTS (SELECT * FROM V_MV_STOCK s "
                      "WHERE s.TC = 'FC' AND s.IDCOMPROBANTE = c.IDCOMPROBANTE)"},
            {"stock huerfano", "SELECT COUNT(*) FROM V_MV_STOCK s WHERE s.TC = 'FC' AND NOT EXISTS (SELECT * FROM "
                               "V_MV_CPTE c WHERE c.TC = 'FC' AND c.IDCOMPROBANTE = s.IDCOMPROBANTE)"},
            {"asiento", "SELECT COUNT(*) FROM V_MV_CPTE c WHERE c.TC = 'FC' AND (SELECT COALESCE(SUM(CASE WHEN "
                        "a.[DEBE-HABER] = 'D' THEN a.IMPORTE ELSE -a.IMPORTE END), -1) FROM MV_ASIENTOS a WHERE a.TC = "
                        "'FC' AND a.SUCURSAL + a.NUMERO + a.LETRA = c.IDCOMPROBANTE) <> 0"},
            {"asiento huerfano", "SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.TC IN ('FC', 'CBCT') AND NOT EXISTS (SELECT "
                                 "* FROM V_MV_CPTE c WHERE c.TC = a.TC AND c.IDCOMPROBANTE = a.SUCURSAL + a.NUMERO + "
                                 "a.LETRA)"},
            {"recibo", "SELECT COUNT(*) FROM V_MV_CPTE c WHERE c.TC = 'FC' AND NOT EXISTS (SELECT * FROM MV_APLICACION "
                       "p JOIN V_MV_CPTE r ON r.TC = 'CBCT' AND r.IDCOMPROBANTE = p.SUCURSAL + p.NUMERO + p.LETRA WHERE "
                       "p.TC = 'CBCT' AND p.TCO_ORIGEN = 'FC' AND p.SUCURSAL_ORIGEN + p.NUMERO_ORIGEN + p.LETRA_ORIGEN "
                       "= c.IDCOMPROBANTE)"},
            {"recibo huerfano", "SELECT COUNT(*) FROM V_MV_CPTE r WHERE r.TC = 'CBCT' AND NOT EXISTS (SELECT * FROM "
                                "MV_APLICACION p WHERE p.TC = 'CBCT' AND p.SUCURSAL + p.NUMERO + p.LETRA = "
                                "r.IDCOMPROBANTE)"},
            {"asiento del recibo", "SELECT COUNT(*) FROM V_MV_CPTE r WHERE r.TC = 'CBCT' AND (SELECT COALESCE(SUM(CASE "
                                   "WHEN a.[DEBE-HABER] = 'D' THEN a.IMPORTE ELSE -a.IMPORTE END), -1) FROM MV_ASIENTOS "
                                   "a WHERE a.TC = 'CBCT' AND a.SUCURSAL + a.NUMERO + a.LETRA = r.IDCOMPROBANTE) <> 0"},
        };
        for (const auto& c : consultas)
            EXPECT_EQ(valor(QString::fromLatin1(c[1])), QStringLiteral("0")) << "kill " << corrida << ": " << c[0];
        // The book stands at or past every stored invoice's number.
        const QString ultimo = valor(QStringLiteral("SELECT MAX(IDCOMPROBANTE) FROM V_MV_CPTE WHERE TC = 'FC'"));
        if (!ultimo.isEmpty()) {
            EXPECT_GE(valor(QStringLiteral("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'")).toLongLong(),
                      ultimo.mid(4, 8).toLongLong())
                << "kill " << corrida << ": libro";
        }
    }

    int ventanaMicros = 30000;
    int grabacionesVistas = 0;
};

TEST_F(Kill9, EveryVoucherIsWholeOrAbsentAfterTwoHundredKill9s)
{
    std::mt19937 azar(20261221);
    // The main connection lets the file go while the saver writes.
    gDB().gCnn.Close();
    int corridas = 0;
    for (int i = 0; i < 200; ++i) {
        QString motivo;
        ASSERT_TRUE(corridaMatada(azar, motivo)) << "kill " << i << ": " << motivo.toStdString();
        ++corridas;
        ASSERT_TRUE(sinTransaccionAbierta()) << "kill " << i;
        // The whole check every 20 kills and after the last (it reads every voucher).
        if (i % 20 == 19) {
            abreCopia();
            ASSERT_NO_FATAL_FAILURE(todoEnteroOAusente(i));
            gDB().gCnn.Close();
        }
    }
    abreCopia();
    ASSERT_NO_FATAL_FAILURE(todoEnteroOAusente(corridas));
    // Some saves were killed and some finished.
    const int guardados = cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'FC'"));
    EXPECT_GT(guardados, 0);
    EXPECT_LT(guardados, grabacionesVistas);
    EXPECT_EQ(integridad(), "ok");
}

TEST_F(Kill9, WithTwoTillsEveryVoucherIsWholeOrAbsent)
{
    std::mt19937 azar(20261222);
    // Both tills have saved a few vouchers before the kills land: a wider window.
    ventanaMicros = 200000;
    gDB().gCnn.Close();
    int corridas = 0;
    for (int i = 0; i < 25; ++i) {
        QString motivo;
        ASSERT_TRUE(corridaDobleMatada(azar, motivo)) << "kill " << i << ": " << motivo.toStdString();
        ++corridas;
        ASSERT_TRUE(sinTransaccionAbierta()) << "kill " << i;
    }
    abreCopia();
    ASSERT_NO_FATAL_FAILURE(todoEnteroOAusente(corridas));
    // No invoice number is stored twice, whichever till saved it.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT IDCOMPROBANTE) FROM V_MV_CPTE WHERE TC = 'FC'")),
              QStringLiteral("0"));
    const int guardados = cuenta(QStringLiteral("V_MV_CPTE WHERE TC = 'FC'"));
    EXPECT_GT(guardados, 0);
    EXPECT_LT(guardados, grabacionesVistas);
    EXPECT_EQ(integridad(), "ok");
}

} // namespace
} // namespace ventatest
