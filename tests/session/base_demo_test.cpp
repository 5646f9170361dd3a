/*
 * Builds a demo shop database in a temporary folder and then reads it back with SQL through a
 * connection of its own, so that what is checked is what reached the disk. The first test creates
 * the database, inspects it, deletes a user and calls CreaBaseDemo again with a later date to
 * prove that an existing database survives. The second gives it a folder without a schema and
 * expects a failure that leaves no file behind.
 */
#include "session/base_demo.h"

#include "platform/corvprint2/utiles.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kEsquema = QStringLiteral(PDV_SOURCE_DIR "/schema");

// Gives the first field of the first row as text. A failing statement marks the test as failed but
// lets it go on, and the "<ninguna fila>" text keeps a missing row distinct from an empty value.
QString valor(platform::db::Connection& c, const QString& consulta)
{
    const auto r = c.Execute(consulta);
    EXPECT_TRUE(r.ok) << consulta.toStdString();
    if (!r.recordset || r.recordset->Eof())
        return QStringLiteral("<ninguna fila>");
    return r.recordset->Fields(0).Value().toText();
}

TEST(BaseDemo, IsBuiltOnceWithUsersWhosePasswordsVerifyAndTheFiscalYearOfTheDay)
{
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(CreaBaseDemo(dir.path(), QStringLiteral("DEMO"), QDate(2027, 3, 5), kEsquema, &error))
        << error.toStdString();
    ASSERT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite"))));
    // The ".nueva" name must be gone once the call succeeds; only the final file may remain.
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("DEMO.sqlite.nueva"))));

    platform::db::Connection c;
    c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =DEMO;UId=sa;Pwd=x;").arg(dir.path()));
    CorvPrint2::Utiles util;
    const QString demo = valor(c, QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'DEMO'"));
    // In the suite's stored form, never in clear.
    EXPECT_EQ(util.LeerClave(demo).forma, CorvPrint2::Utiles::FormaClave::Compartida);
    EXPECT_EQ(util.DecodificarClave(demo), QStringLiteral("demo"));
    EXPECT_EQ(util.DecodificarClave(valor(c, QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'SUPERVISOR'"))),
              QStringLiteral("supervisor"));
    EXPECT_EQ(util.DecodificarClave(valor(c, QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO'"))),
              QStringLiteral("cajero"));

    // The user's cash box, business unit and warehouse exist.
    EXPECT_EQ(valor(c, QStringLiteral("SELECT c.Descripcion FROM TA_USUARIOS u JOIN V_TA_CAJAS c ON c.IdCajas = u.idcaja "
                                      "WHERE u.NOMBRE = 'DEMO'")),
              QStringLiteral("CAJA 1"));
    // Inner joins make this fail on a broken reference: with no matching warehouse or business
    // unit there is no row, and valor returns its placeholder instead of the four-character code.
    EXPECT_EQ(valor(c, QStringLiteral("SELECT d.UNIDADNEGOCIO FROM TA_USUARIOS u JOIN V_TA_DEPOSITO d ON d.IdDeposito = "
                                      "u.IDDEPOSITO JOIN V_TA_UNIDADNEGOCIO n ON n.CODIGO = u.UNegocio WHERE u.NOMBRE = 'DEMO'")),
              QStringLiteral("   1"));
    EXPECT_EQ(valor(c, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'FechaOperativaDiaria'")),
              QStringLiteral("SI"));
    EXPECT_EQ(valor(c, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PERIODO'")), QStringLiteral("2027"));
    EXPECT_EQ(valor(c, QStringLiteral("SELECT COUNT(*) FROM MV_EJERCICIOS WHERE PERIODO = 2027 AND [FECHA DESDE] = "
                                      "'01/01/2027' AND [FECHA HASTA] = '31/12/2027'")),
              QStringLiteral("1"));

    // A database that exists is left as it is.
    c.Execute(QStringLiteral("DELETE FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO'"));
    c.Close();
    // The new date is the probe: a rebuild would bring CAJERO back and open fiscal year 2028, so a
    // count of 0 and a maximum of 2027 show that nothing was rewritten.
    ASSERT_TRUE(CreaBaseDemo(dir.path(), QStringLiteral("DEMO"), QDate(2028, 1, 1), kEsquema));
    c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =DEMO;UId=sa;Pwd=x;").arg(dir.path()));
    EXPECT_EQ(valor(c, QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO'")), QStringLiteral("0"));
    EXPECT_EQ(valor(c, QStringLiteral("SELECT MAX(PERIODO) FROM MV_EJERCICIOS")), QStringLiteral("2027"));
}

TEST(BaseDemo, WithoutTheSchemaNothingIsCreated)
{
    QTemporaryDir dir;
    QString error;
    // The empty temporary folder doubles as the schema folder, so no schema can be found there and
    // the file listing below must stay empty.
    EXPECT_FALSE(CreaBaseDemo(dir.path(), QStringLiteral("DEMO"), QDate(2027, 3, 5), dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
