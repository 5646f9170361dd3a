/*
 * Checks what happens to an error once it is caught. ManejaError shows it, returns the button
 * pressed and appends a line to KQERR.LOG. GrabaErrorSQL stores a failed statement as a row of
 * AUX_ERR. MuestraErrorConversion looks at the error and at the connection's error collection,
 * gives a plain warning for the cases it knows and hands the rest to the general handler. The
 * tests run on the shared session, and each box has to be announced with expectMsgBox, together
 * with its answer, before the call that shows it.
 */
#include "common/manejo_errores.h"
#include "sesion_comun.h"

#include "platform/db/db_error.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace comuntest;
using platform::VbError;

// A missing file gives a marker instead of an empty text, so a log that was never created can be
// told from an empty one. The bytes are read as Latin-1, one per character, which the accent in
// "Respondió" depends on.
QString leeArchivo(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<sin archivo>");
    return QString::fromLatin1(f.readAll());
}

// TEMP and TMP are cleared for each test, so the log goes to the private temporary folder.
class ManejoDeErrores : public SesionComun {
protected:
    // The old values are captured in the initialisers, before the body clears the variables, so
    // that the destructor can restore them.
    ManejoDeErrores() : temp_(qgetenv("TEMP")), tmp_(qgetenv("TMP"))
    {
        qunsetenv("TEMP");
        qunsetenv("TMP");
        // Lines are appended and the tests compare the whole file, so a log left by an earlier
        // test would spoil the comparison.
        QFile::remove(logPrivado());
    }
    ~ManejoDeErrores() override
    {
        restaura("TEMP", temp_);
        restaura("TMP", tmp_);
    }
    static void restaura(const char* nombre, const QByteArray& valor)
    {
        // A null array means that the variable did not exist, as opposed to existing with an empty
        // value, so it is removed again instead of being set to nothing.
        if (valor.isNull())
            qunsetenv(nombre);
        else
            qputenv(nombre, valor);
    }
    static QString logPrivado() { return platform::os::privateTempFolder() + QStringLiteral("/KQERR.LOG"); }

    QByteArray temp_, tmp_;
};

// One call and all its visible results. Empty botones or rutina stand for arguments the caller
// left out; linea is the expected log line without its line end.
struct CasoManejaError {
    std::int32_t numero;
    const char* descripcion;
    const char* origen;
    std::optional<QString> rutina;
    std::optional<int> botones;
    int respuesta;
    const char* texto;
    const char* titulo;
    int estilo;
    const char* linea;
};

TEST_F(ManejoDeErrores, ShowsTheErrorReturnsTheButtonAndLeavesItsLineInTheLog)
{
    // The description is trimmed everywhere. The title keeps the blanks of the routine name, while
    // the log trims the " - name" piece as a whole: " Cfg " gives "-  Cfg" there, with its inner
    // blanks kept. Without buttons the style is 18; given ones are used as they are, 0 for OkOnly
    // and 4 for YesNo. An OK answer has no word in the log, so that line ends after "Respondió :
    // ".
    const CasoManejaError casos[] = {
        {13, " No coinciden los tipos ", "PDV", QStringLiteral("CAMPO_VALIDA"), std::nullopt, mr::Ignore,
         "Ha ocurrido el Siguiente Error (13) No coinciden los tipos", "PDV - CAMPO_VALIDA Aviso al operador!!! - 2 ",
         18,
         "03-15-2024 10:30:00 Rutina: - CAMPO_VALIDA Mensaje Ha ocurrido el Siguiente Error (13) No coinciden los "
         "tipos Respondió : Ignorar"},
        {-2147217900, "Sintaxis incorrecta", "Microsoft OLE DB Provider", std::nullopt, std::nullopt, mr::Abort,
         "Ha ocurrido el Siguiente Error (-2147217900) Sintaxis incorrecta",
         "Microsoft OLE DB Provider Aviso al operador!!! - 2 ", 18,
         "03-15-2024 10:30:00 Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147217900) Sintaxis incorrecta "
         "Respondió : Abortar"},
        {5, "Llamada no valida", "PDV", QStringLiteral(" Cfg "), std::nullopt, mr::Retry,
         "Ha ocurrido el Siguiente Error (5) Llamada no valida", "PDV -  Cfg  Aviso al operador!!! - 2 ", 18,
         "03-15-2024 10:30:00 Rutina: -  Cfg Mensaje Ha ocurrido el Siguiente Error (5) Llamada no valida "
         "Respondió : Reintentar"},
        {91, "Objeto no establecido", "PDV", QStringLiteral("X"), mb::OkOnly, mr::OK,
         "Ha ocurrido el Siguiente Error (91) Objeto no establecido", "PDV - X Aviso al operador!!! - 2 ", 0,
         "03-15-2024 10:30:00 Rutina: - X Mensaje Ha ocurrido el Siguiente Error (91) Objeto no establecido "
         "Respondió : "},
        {7, "Sin memoria", "PDV", QStringLiteral("Y"), mb::YesNo, mr::No,
         "Ha ocurrido el Siguiente Error (7) Sin memoria", "PDV - Y Aviso al operador!!! - 2 ", 4,
         "03-15-2024 10:30:00 Rutina: - Y Mensaje Ha ocurrido el Siguiente Error (7) Sin memoria Respondió : No"},
    };
    // Grows with each case and is compared with the entire file, so a call must add exactly one
    // line and leave the earlier ones alone.
    QString esperado;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        dialogos().expectMsgBox(QString::fromUtf8(c.texto), c.respuesta, QString::fromUtf8(c.titulo), c.estilo);
        const VbError e(c.numero, QString::fromUtf8(c.descripcion), QString::fromUtf8(c.origen));
        EXPECT_EQ(ModGlobal::ManejaError(Session::actual(), e, c.botones, c.rutina), c.respuesta);
        esperado += QString::fromUtf8(c.linea) + QStringLiteral("\r\n");
        EXPECT_EQ(leeArchivo(logPrivado()), esperado);
    }
}

TEST_F(ManejoDeErrores, ErrorZeroShowsNothingButLeavesTheLogCreated)
{
    ASSERT_FALSE(QFile::exists(logPrivado()));
    EXPECT_EQ(ModGlobal::ManejaError(Session::actual(), VbError(0, QStringLiteral("nada"), QStringLiteral("PDV")), std::nullopt,
                                     QStringLiteral("R")),
              0);
    EXPECT_TRUE(dialogos().shown().empty());
    // An empty text proves that the file exists, since leeArchivo returns its marker otherwise.
    EXPECT_EQ(leeArchivo(logPrivado()), QString());
}

TEST_F(ManejoDeErrores, WithTempSetTheLogGoesToTheTmpFolder)
{
    QTemporaryDir carpeta;
    // TEMP only has to be set: its value is not used as a folder. The path comes from TMP, trimmed
    // of its blanks and completed with a slash.
    qputenv("TEMP", "cualquiera");
    qputenv("TMP", (QStringLiteral("  ") + carpeta.path() + QStringLiteral("  ")).toLocal8Bit());
    EXPECT_EQ(ModGlobal::CarpetaLogErrores(Session::actual()), carpeta.path() + QStringLiteral("/"));
    dialogos().expectMsgBox(contains(QStringLiteral("(13)")), mr::Ignore);
    ModGlobal::ManejaError(Session::actual(), VbError(13, QStringLiteral("x"), QStringLiteral("PDV")));
    EXPECT_TRUE(leeArchivo(carpeta.path() + QStringLiteral("/KQERR.LOG")).endsWith(QStringLiteral("Ignorar\r\n")));
    EXPECT_FALSE(QFile::exists(logPrivado()));
}

TEST_F(ManejoDeErrores, WithoutADialogBoxTheResultIsZeroAndTheLineIsLeftWithoutAnAnswer)
{
    // With no dialog service nobody can answer, yet the error must still reach the log.
    sesion->services.dialogs.reset();
    EXPECT_EQ(ModGlobal::ManejaError(Session::actual(), VbError(13, QStringLiteral("x"), QStringLiteral("PDV")), std::nullopt,
                                     QStringLiteral("R")),
              0);
    EXPECT_TRUE(leeArchivo(logPrivado()).endsWith(QStringLiteral("Respondió : \r\n")));
}

TEST_F(ManejoDeErrores, ThePasswordOfAConnectionStringReachesNeitherTheBoxNorTheLog)
{
    // Only the password value is masked; the rest of the connection string stays readable in the
    // message.
    dialogos().expectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (1) No abre Server=s;Pwd=***;"), mr::Abort);
    ModGlobal::ManejaError(Session::actual(), VbError(1, QStringLiteral("No abre Server=s;Pwd=secreta;"), QStringLiteral("PDV")));
    EXPECT_FALSE(leeArchivo(logPrivado()).contains(QStringLiteral("secreta")));
}

// ---- AUX_ERR rows

using FilaDeError = SesionComun;

TEST_F(FilaDeError, StoresARowWithTheComputerTheDatabaseUserAndTheDescriptionOf250)
{
    // The description column is filled or cut to 250 characters: this text gains 240 blanks, and
    // the one of 300 loses its last 50.
    const QString corta = QStringLiteral("0123456789");
    const QString larga = QString(300, u'x');
    // An empty process name is replaced, and the row shows PDVPRUEBA in its place. The statement
    // is stored with its carriage returns untouched.
    ModGlobal::GrabaErrorSQL(Session::actual(), QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT X\r"), QString(), 2627, corta);
    ModGlobal::GrabaErrorSQL(Session::actual(), QStringLiteral("evento"), QStringLiteral("Anulacion"), -5, larga);
    const QStringList f =
        filas(QStringLiteral("SELECT Proceso, fecha, Error, Descripcion, sql, Pc, Usuario FROM AUX_ERR ORDER BY ID"));
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0], QStringLiteral("PDVPRUEBA|15/03/2024 10:30:00|2627|") + corta + QString(240, u' ')
                        + QStringLiteral("|BEGIN TRANSACTION \r\r\rINSERT X\r|CAJA01|sa"));
    EXPECT_EQ(f[1], QStringLiteral("Anulacion|15/03/2024 10:30:00|-5|") + QString(250, u'x')
                        + QStringLiteral("|evento|CAJA01|sa"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(FilaDeError, WithoutTheTableItWritesNothingAndGivesNoWarning)
{
    // Failing to record an error must not raise another one in front of the operator, so a missing
    // table is passed over in silence.
    ejecuta(QStringLiteral("DROP TABLE AUX_ERR"));
    ModGlobal::GrabaErrorSQL(Session::actual(), QStringLiteral("x"), QString(), 1, QStringLiteral("y"));
    EXPECT_TRUE(dialogos().shown().empty());
}

// ---- plain messages for the errors of a save

using ErrorDeConversion = SesionComun;

// Ends with the field name, so a test that expects this text has to pass PRECIO1 as the field.
const QString kConversion = QStringLiteral(
    "Verifique las siguientes opciones: \r\n\r\n1) Ha ingresado letras donde debe ingresar numeros\r\n\r\n"
    "2) Debe ingresar una fecha y el formato es incorrecto\r\n\r\nEn el campo: PRECIO1");

TEST_F(ErrorDeConversion, AValueOfTheWrongTypeShowsTheConversionWarning)
{
    // Here the error's own number is enough to choose the warning; the test puts nothing in the
    // connection's collection. The result is 0 even though the box was answered with OK.
    dialogos().expectMsgBox(kConversion, mr::OK, QStringLiteral("Error en conversion de datos"), 16);
    EXPECT_EQ(ModGlobal::MuestraErrorConversion(Session::actual(), VbError(platform::db::hr::WrongType, QStringLiteral("tipo")),
                                                QStringLiteral("PRECIO1")),
              0);
}

TEST_F(ErrorDeConversion, KnownServerErrorsGiveTheirWarningAndClearTheCollection)
{
    struct Caso {
        std::int32_t nativo;
        QString texto;
        QString titulo;
    };
    // Error 1010 gives the general conversion text and ignores the server's description, while 515
    // and 2627 quote both number and description. The title for 1010 ends in a blank, unlike the
    // one for a wrong type.
    const Caso casos[] = {
        {1010, kConversion, QStringLiteral("Error en conversion de datos ")},
        {515, QStringLiteral("Descripcion del Error: 515 - No admite NULL"),
         QStringLiteral("Error en conversion de datos - NULOS NO PERMITIDO")},
        {2627,
         QStringLiteral("Descripcion del Error: 2627 - Clave repetida\r\n\r\nLa grabacion se ha cancelado... Cambie "
                        "el campo principal e intente grabar nuevamente"),
         QStringLiteral("Clave Duplicada")},
    };
    // Matched to casos by position through the counter i, so both arrays must keep the same order.
    const QString descripciones[] = {QStringLiteral("escape"), QStringLiteral("No admite NULL"),
                                     QStringLiteral("Clave repetida")};
    int i = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nativo);
        // The second entry, 3621, accompanies each known error and must not change which warning
        // is chosen.
        gDB().gCnn.errors().replace({platform::db::serverError(c.nativo, descripciones[i++]),
                                     platform::db::serverError(3621, QStringLiteral("terminada"))});
        dialogos().expectMsgBox(c.texto, mr::OK, c.titulo, 16);
        // The error passed in is the same for all rows, so the warning can only come from the
        // native number in the collection.
        EXPECT_EQ(ModGlobal::MuestraErrorConversion(Session::actual(), VbError(-2147217873, QStringLiteral("x")), QStringLiteral("PRECIO1")),
                  0);
        EXPECT_EQ(gDB().gCnn.errors().Count(), 0);
    }
}

TEST_F(ErrorDeConversion, ARealDuplicateKeyFromTheServerGivesTheDuplicateKeyWarning)
{
    // The keys 'A' and 'a' collide because the key ignores letter case, so the engine itself fills
    // the collection with error 2627.
    ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1')"));
    EXPECT_FALSE(gDB().gCnn.Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('a', '2')")).ok);
    dialogos().expectMsgBox(contains(QStringLiteral("Descripcion del Error: 2627 - ")), mr::OK,
                            QStringLiteral("Clave Duplicada"));
    EXPECT_EQ(ModGlobal::MuestraErrorConversion(Session::actual(), VbError(platform::db::hr::Integrity, QStringLiteral("x")),
                                                QStringLiteral("CLAVE")),
              0);
}

TEST_F(ErrorDeConversion, AnyOtherErrorGoesToTheGeneralHandlerAsActualizarDatos)
{
    // Native error 1205 has no plain warning. The box shows the number of the error passed in, not
    // 1205, the result is the button instead of 0, and the collection keeps its entry.
    gDB().gCnn.errors().replace({platform::db::serverError(1205, QStringLiteral("interbloqueo"))});
    dialogos().expectMsgBox(QStringLiteral("Ha ocurrido el Siguiente Error (-2147467259) interbloqueo"), mr::Retry,
                            QStringLiteral("Microsoft OLE DB - Actualizar Datos Aviso al operador!!! - 2 "), 18);
    EXPECT_EQ(ModGlobal::MuestraErrorConversion(Session::actual(), 
                  VbError(-2147467259, QStringLiteral("interbloqueo"), QStringLiteral("Microsoft OLE DB")),
                  QStringLiteral("X")),
              mr::Retry);
    EXPECT_EQ(gDB().gCnn.errors().Count(), 1);

    // With the collection empty there is no native number to look at, and the error passed in goes
    // to the general handler just the same.
    gDB().gCnn.errors().Clear();
    dialogos().expectMsgBox(contains(QStringLiteral("(6)")), mr::Abort, contains(QStringLiteral("Actualizar Datos")));
    EXPECT_EQ(ModGlobal::MuestraErrorConversion(Session::actual(), VbError(6, QStringLiteral("Desbordamiento")), QStringLiteral("X")),
              mr::Abort);
}

} // namespace
