/*
 * Checks how an error handed to TratamientoErrores ends up in a message box, in a return value and
 * in a line of the log. Each test scripts the box and its answer first, then makes the call, then
 * compares the answer or the bytes of the file. The log path and the clock are shared by the
 * tests, so the fixture resets both. The last cases cover the choice of log file, the masking of
 * passwords and a log that cannot be opened.
 */
#include "dbdll_fixture.h"

#include "db/registro_ansi.h"
#include "platform/basic/cp1252.h"
#include "platform/os/paths.h"

#include <QFile>

namespace {

using namespace dbdlltest;
using platform::VbError;

class ReporteDeErrores : public SesionDePrueba {
protected:
    ReporteDeErrores()
    {
        // The log writes the month first, so this date must come out as 03-05-2026 and the time as
        // 09:07:03.
        services.fakeClock->setNow(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)));
        // Reports are appended and the path is the same for every test here, so lines left by an
        // earlier one would spoil the exact comparisons.
        QFile::remove(logPorDefecto());
    }
    static QString logPorDefecto() { return platform::os::dataFile(platform::os::files::KqerrLog); }
    // A file that cannot be opened reads as empty, the same as an empty one; tests that care about
    // the difference ask QFile::exists.
    static QByteArray lee(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ReporteDeErrores, ShowsTheBoxAndWritesOneLinePerAnswer)
{
    struct Caso { int estilo; int respuesta; const char* palabra; };
    // Style 18 is the one expected when the caller passes no buttons; the loop turns it into
    // nullopt. The last case has no word, because an OK answer leaves the end of the line empty.
    const Caso casos[] = {
        {18, mr::Retry, "Reintentar"}, {18, mr::Ignore, "Ignorar"}, {18, mr::Abort, "Abortar"},
        {1, mr::Cancel, "Cancelar"},   {4, mr::Yes, "Sí"},          {4, mr::No, "No"},
        {0, mr::OK, ""},
    };
    QByteArray esperado;
    for (const auto& c : casos) {
        dialogos().expectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (-2147217873) Clave duplicada."),
                                c.respuesta, QStringLiteral("SQLite - AbrirRecordset Aviso al operador!!! - 5 "), c.estilo);
        // The code is a signed 32-bit number: 0x80040E2F is 2147749423 unsigned, and minus
        // 4294967296 gives the -2147217873 shown. The blanks around the description are dropped in
        // both box and log.
        const VbError e(static_cast<std::int32_t>(0x80040E2Fu), QStringLiteral("  Clave duplicada.  "), QStringLiteral("SQLite"));
        const std::optional<int> botones = c.estilo == 18 ? std::nullopt : std::optional<int>(c.estilo);
        EXPECT_EQ(sesion.gDB().TratamientoErrores(e, botones, QStringLiteral("AbrirRecordset")), c.respuesta);
        esperado += "03-05-2026 09:07:03 Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error (-2147217873) "
                    "Clave duplicada. Respondi\xF3 : ";
        // The log is in Windows-1252, one byte per letter, so the accented letters must not be
        // compared as UTF-8.
        esperado += platform::cp1252::encode(QString::fromUtf8(c.palabra));
        esperado += "\r\n";
    }
    EXPECT_EQ(lee(logPorDefecto()).toStdString(), esperado.toStdString());
}

TEST_F(ReporteDeErrores, WithoutRoutineTwoBlanksAndWithTrailingBlanksOnlyTheTitleKeepsThem)
{
    // The title keeps the routine as given, so its two trailing blanks plus the separator make
    // three. The log trims it, and with no routine shows two blanks after the colon.
    dialogos()
        .expectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (5) "), mr::Abort, QStringLiteral("PDV Aviso al operador!!! - 5 "))
        .expectMsgBox(contains(QStringLiteral("(5)")), mr::Abort, QStringLiteral("PDV - CAMPO_VALIDA   Aviso al operador!!! - 5 "));
    DB_Dll& d = sesion.gDB();
    d.TratamientoErrores(VbError(5, QString(), QStringLiteral("PDV")));
    d.TratamientoErrores(VbError(5, QString(), QStringLiteral("PDV")), std::nullopt, QStringLiteral("CAMPO_VALIDA  "));
    EXPECT_EQ(lee(logPorDefecto()).toStdString(),
              QByteArray("03-05-2026 09:07:03 Rutina:  Mensaje Ha ocurrido el Siguiente Error (5) Respondi\xF3 : Abortar\r\n"
                         "03-05-2026 09:07:03 Rutina: - CAMPO_VALIDA Mensaje Ha ocurrido el Siguiente Error (5) Respondi\xF3 : Abortar\r\n").toStdString());
}

TEST_F(ReporteDeErrores, ErrorZeroNeitherShowsNorWrites)
{
    // No box is scripted, so the 0 returned comes from the method and not from an answer.
    EXPECT_EQ(sesion.gDB().TratamientoErrores(VbError(0, QStringLiteral("nada"))), 0);
    EXPECT_FALSE(QFile::exists(logPorDefecto()));
}

TEST_F(ReporteDeErrores, ArchivoErroresChoosesAnotherFileAndEmptyGoesBackToKQERR)
{
    DB_Dll& d = sesion.gDB();
    const QString otro = db.folder() + QStringLiteral("/errores.txt");
    d.setArchivoErrores(otro);
    EXPECT_EQ(d.gLogErr, otro);
    dialogos().expectMsgBox({}, mr::Abort).expectMsgBox({}, mr::Abort);
    d.TratamientoErrores(VbError(9, QStringLiteral("uno")));
    EXPECT_TRUE(lee(otro).contains("uno"));
    EXPECT_FALSE(QFile::exists(logPorDefecto()));
    d.setArchivoErrores(QString());
    // The property stays empty after the reset; the default name is not stored in it, yet the next
    // report goes to the default log.
    EXPECT_EQ(d.ArchivoErrores(), QString());
    d.TratamientoErrores(VbError(9, QStringLiteral("dos")));
    EXPECT_TRUE(lee(logPorDefecto()).contains("dos"));
}

TEST_F(ReporteDeErrores, AConnectionStringNeverShowsOrStoresItsPassword)
{
    dialogos().expectMsgBox(
        QStringLiteral("Ha ocurrido el Siguiente Error (-2147467259) No se pudo abrir PROVIDER=SQLOLEDB;Server=s;UId=sa;Pwd=***;x "
                       "Password =***;"),
        mr::Abort);
    sesion.gDB().TratamientoErrores(VbError(static_cast<std::int32_t>(0x80004005u),
                                            QStringLiteral("No se pudo abrir PROVIDER=SQLOLEDB;Server=s;UId=sa;Pwd=secreta1;x "
                                                           "Password =secreta2;")));
    const QByteArray log = lee(logPorDefecto());
    EXPECT_FALSE(log.contains("secreta"));
    EXPECT_TRUE(log.contains("Pwd=***;"));
    // The mask runs to the next semicolon or, without one, to the end of the text. Here it
    // swallows the WHERE clause too, while the blank before the equals sign stays.
    EXPECT_EQ(db::ocultaClaves(QStringLiteral("UPDATE TA_USUARIOS SET email_Password = 'x1' WHERE 1=1")),
              QStringLiteral("UPDATE TA_USUARIOS SET email_Password =***"));
}

TEST_F(ReporteDeErrores, IfTheLogCannotBeWrittenTheAnswerStillComesBack)
{
    DB_Dll& d = sesion.gDB();
    // The folders in this path do not exist, so opening the log fails while the box can still be
    // answered.
    d.setArchivoErrores(db.folder() + QStringLiteral("/no/hay/carpeta/KQERR.LOG"));
    dialogos().expectMsgBox({}, mr::Retry);
    EXPECT_EQ(d.TratamientoErrores(VbError(9, QStringLiteral("x"))), mr::Retry);
}

} // namespace
