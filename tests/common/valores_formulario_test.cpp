/*
 * Checks that a form's control values and window placement survive a trip through a fixed-width
 * text file in the private temporary folder. GuardaValoresFormulario writes the records,
 * ValoresGuardados loads them for one form and suffix, and its Valor and Ubicacion answer from
 * what was loaded. Valor hands back the padded text, so the tests pass it on to LeeTexto or
 * LeeOpcion to get what a control would take. Tests that save share one form name and therefore
 * the same paths, which the fixture clears before and after each of them.
 */
#include "common/sesion_comun.h"
#include "common/valores_formulario.h"
#include "platform/os/paths.h"
#include "support/vb_error_of.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace comuntest;
using ModGlobal::ValorFormulario;
using ModGlobal::ValoresGuardados;
using testsupport::vbErrorOf;

const QString kForm = QStringLiteral("FrmValoresMotor");

// Clears on the way in as well as on the way out, so a file left by an interrupted run cannot make
// the "never saved" test fail.
class ValoresGuardadosArchivo : public SesionComun {
protected:
    ValoresGuardadosArchivo() { borra(); }
    ~ValoresGuardadosArchivo() override { borra(); }

    static QString ruta(const QString& sufijo = {}) { return ModGlobal::RutaParametrosFormulario(kForm, sufijo); }
    static void borra()
    {
        // These are the two suffixes the tests save under; a test using another one must add it
        // here or its file stays behind.
        for (const QString& suf : {QString(), QStringLiteral("_B")}) {
            QFile::remove(ruta(suf));
            // One test puts a folder at this path, which QFile::remove does not delete. On a path
            // that does not exist this does nothing.
            QDir(ruta(suf)).removeRecursively();
        }
    }
    // Gives the raw bytes, so the layout is checked without the reader under test. A file that
    // cannot be opened looks the same as an empty one.
    static QByteArray contenido(const QString& sufijo = {})
    {
        QFile f(ruta(sufijo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ValoresGuardadosArchivo, TheFileLivesInThePrivateTemporaryFolderUnderTheFormNameAndSuffix)
{
    EXPECT_EQ(ModGlobal::RutaParametrosFormulario(QStringLiteral("FrmPrueba"), QStringLiteral("_B")),
              platform::os::privateTempFolder() + QStringLiteral("/FrmPrueba_B.PRM"));
    EXPECT_EQ(ModGlobal::RutaParametrosFormulario(QStringLiteral("FrmPrueba"), {}),
              platform::os::privateTempFolder() + QStringLiteral("/FrmPrueba.PRM"));
}

TEST_F(ValoresGuardadosArchivo, RecordsAreFixedWidthCp1252LinesReadBackByName)
{
    // Three values plus the four placement records added below make the seven records counted
    // later.
    QList<ValorFormulario> valores{{QStringLiteral("TxtNombre"), QStringLiteral("  Almacén  ")},
                                   {QStringLiteral("txtfields3"), QStringLiteral("tres")},
                                   {QStringLiteral("OptB"), ModGlobal::ValorOpcion(true)}};
    valores += ModGlobal::ValoresUbicacion(QRect(40, 50, 320, 240), 15.0);
    ModGlobal::GuardaValoresFormulario(Session::actual(), kForm, {}, valores);

    const QByteArray datos = contenido();
    // A record is 25 bytes of name, 254 of value and 2 of line end, 281 in all. The offsets below
    // mean nothing with another size, so the test stops here if it differs.
    ASSERT_EQ(datos.size(), 281 * 7);
    EXPECT_EQ(datos.left(25), QByteArray("TxtNombre").leftJustified(25, ' '));
    // The é takes one byte in code page 1252, so the 11 characters of the text are 11 bytes and
    // 243 blanks follow.
    EXPECT_EQ(datos.mid(25, 254), QByteArray("  Almac\xe9n  ").leftJustified(254, ' '));
    EXPECT_EQ(datos.mid(279, 2), QByteArray("\r\n"));
    EXPECT_EQ(datos.mid(2 * 281, 25 + 5), QByteArray("OptB").leftJustified(25, ' ') + "True ");
    // Top is the first placement record, after the three values: 50 pixels at 15 twips each are
    // 750. The blank after the digits proves that the number ends there.
    EXPECT_EQ(datos.mid(3 * 281, 25 + 4), QByteArray("Top").leftJustified(25, ' ') + "750 ");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(datos.mid(i * 281 + 279, 2), QByteArray("\r\n")) << i;

    const ValoresGuardados archivo(kForm, {});
    // Names are trimmed and compared without regard to case; the value keeps its padding.
    EXPECT_EQ(archivo.Valor(QStringLiteral(" TXTNOMBRE ")), QStringLiteral("  Almacén  ") + QString(243, u' '));
    // LeeTexto trims both ends, so the blanks the text was saved with are lost together with the
    // padding.
    EXPECT_EQ(ModGlobal::LeeTexto(*archivo.Valor(QStringLiteral("TxtNombre"))), QStringLiteral("Almacén"));
    EXPECT_EQ(ModGlobal::LeeTexto(*archivo.Valor(QStringLiteral("txtfields3"))), QStringLiteral("tres"));
    EXPECT_TRUE(ModGlobal::LeeOpcion(*archivo.Valor(QStringLiteral("OptB"))));
    // The whole name has to match; being the beginning of "txtfields3" is not enough.
    EXPECT_EQ(archivo.Valor(QStringLiteral("txtfields")), std::nullopt);
    // All four records are present, so nothing of the rectangle passed in remains.
    EXPECT_EQ(archivo.Ubicacion(QRect(10, 20, 300, 200), QSize(1024, 768), 15.0), QRect(40, 50, 320, 240));

    // Saving again starts the file anew.
    ModGlobal::GuardaValoresFormulario(Session::actual(), kForm, {}, {{QStringLiteral("TxtNombre"), QStringLiteral("otro")}});
    EXPECT_EQ(contenido().size(), 281);
    EXPECT_EQ(ValoresGuardados(kForm, {}).Valor(QStringLiteral("Top")), std::nullopt);
}

TEST_F(ValoresGuardadosArchivo, LongNamesAndTextsAreCutAndTheFirstOfTwoEqualNamesWins)
{
    // The last text mixes the euro sign, which code page 1252 holds, with a face it does not hold:
    // only the face comes back as a question mark.
    ModGlobal::GuardaValoresFormulario(Session::actual(), 
        kForm, QStringLiteral("_B"),
        {{QStringLiteral("TxtNombreMuyLargoDeMasDe25Letras"), QStringLiteral("valor")},
         {QStringLiteral("txt11"), QStringLiteral("primero")},  // "txt" element 11
         {QStringLiteral("txt11"), QStringLiteral("segundo")},  // "txt1" element 1
         {QStringLiteral("TxtLargo"), QString(300, u'x') + QStringLiteral("€ ☺")},
         {QStringLiteral("TxtSimbolos"), QStringLiteral("€ ☺")}});
    // Equal names are not merged when saving: both "txt11" records are written, and the choice
    // between them is made on reading.
    EXPECT_EQ(contenido(QStringLiteral("_B")).size(), 281 * 5);

    const ValoresGuardados archivo(kForm, QStringLiteral("_B"));
    EXPECT_EQ(archivo.Valor(QStringLiteral("TxtNombreMuyLargoDeMasDe25Letras")), std::nullopt)
        << "saved under the cut name, never found again";
    // This is the name cut to its first 25 characters, the width of the name field.
    EXPECT_EQ(ModGlobal::LeeTexto(*archivo.Valor(QStringLiteral("TxtNombreMuyLargoDeMasDe2"))), QStringLiteral("valor"));
    EXPECT_EQ(ModGlobal::LeeTexto(*archivo.Valor(QStringLiteral("txt11"))), QStringLiteral("primero"));
    // The 300 letters fill all 254 places, so there is no padding, and the symbols after them are
    // cut off.
    EXPECT_EQ(archivo.Valor(QStringLiteral("TxtLargo")), QString(254, u'x'));
    // Characters the code page cannot hold are not kept.
    EXPECT_EQ(ModGlobal::LeeTexto(*archivo.Valor(QStringLiteral("TxtSimbolos"))), QStringLiteral("€ ?"));
}

TEST_F(ValoresGuardadosArchivo, ANeverSavedFormGetsAnEmptyFileAndKeepsItsPlacement)
{
    ASSERT_FALSE(QFile::exists(ruta()));
    // Loading creates the missing file, which is why its absence is asserted first.
    const ValoresGuardados archivo(kForm, {});
    EXPECT_TRUE(QFile::exists(ruta()));
    EXPECT_EQ(QFile(ruta()).size(), 0);
    EXPECT_EQ(archivo.Valor(QStringLiteral("Top")), std::nullopt);
    // Without records each coordinate falls back to the present one. The fallback passes through
    // the same limits, as the next check shows: -50 and 100000 become 0, and a height of 2000
    // becomes 768.
    EXPECT_EQ(archivo.Ubicacion(QRect(10, 20, 300, 200), QSize(1024, 768), 15.0), QRect(10, 20, 300, 200));
    // Still kept on the screen.
    EXPECT_EQ(archivo.Ubicacion(QRect(-50, 100000, 300, 2000), QSize(1024, 768), 15.0), QRect(0, 0, 300, 768));
}

TEST_F(ValoresGuardadosArchivo, AFileThatCannotBeOpenedIsError75)
{
    // A folder in the place of the file makes opening fail for reading and for writing alike, even
    // for root.
    ASSERT_TRUE(QDir().mkpath(ruta()));
    EXPECT_EQ(vbErrorOf([] { (void)ValoresGuardados(kForm, {}); }), 75);

    // Saving shows the error with its own text and ends without raising.
    dialogos().expectMsgBox(contains(QStringLiteral("75")), mr::OK);
    ModGlobal::GuardaValoresFormulario(Session::actual(), kForm, {}, {{QStringLiteral("TxtNombre"), QStringLiteral("uno")}});
    // The failed save left the folder as it was.
    EXPECT_TRUE(QFileInfo(ruta()).isDir());
}

TEST_F(ValoresGuardadosArchivo, PlacementRecordsAreTwipsOfTheWindowRoundedToWholeNumbers)
{
    struct Caso {
        QRect geometria;
        double twips;
        QStringList esperado;  // Top, Left, Width, Height
    };
    // QRect takes x, y, width and height, while the records start with Top, so y comes first:
    // QRect(40, 50, ...) gives "750" and then "600". The factor is 1440 divided by the dots per
    // inch, 15 at 96.
    const Caso casos[] = {
        {QRect(40, 50, 320, 240), 15.0, {"750", "600", "4800", "3600"}},
        {QRect(-10, 0, 1, 1), 15.0, {"0", "-150", "15", "15"}},
        {QRect(3, 5, 100, 7), 1440.0 / 120, {"60", "36", "1200", "84"}},
        {QRect(1, 3, 2, 10), 1440.0 / 97, {"45", "15", "30", "148"}},  // 44.53, 14.85, 29.69, 148.45
    };
    for (const auto& c : casos) {
        const QList<ValorFormulario> r = ModGlobal::ValoresUbicacion(c.geometria, c.twips);
        QStringList nombres, valores;
        for (const ValorFormulario& v : r) {
            nombres << v.Nombre;
            valores << v.Valor;
        }
        // The order is part of the result: the file test above finds Top as its fourth record.
        EXPECT_EQ(nombres, (QStringList{"Top", "Left", "Width", "Height"}));
        EXPECT_EQ(valores, c.esperado) << c.twips;
    }
}

TEST_F(ValoresGuardadosArchivo, ThePlacementReadBackIsKeptOnTheScreen)
{
    struct Caso {
        QList<ValorFormulario> registros;
        QRect esperado;
    };
    const QRect actual(10, 20, 300, 200);
    const QSize pantalla(1024, 768);
    // With 15 twips per pixel, 11520 is 768 and 15360 is 1024, both still accepted, while one
    // pixel more sends the coordinate to 0. A size of 30000 is 2000 pixels and is cut to the
    // screen. A text that is no number counts as 0, unlike a missing record, so "abc" moves Top
    // from 20 to 0.
    const Caso casos[] = {
        {{{"Top", "750"}, {"Left", "600"}, {"Width", "4800"}, {"Height", "3600"}}, QRect(40, 50, 320, 240)},
        {{{"Left", "600"}}, QRect(40, 20, 300, 200)},                     // a missing record keeps what is there
        {{{"Width", "  4807  "}}, QRect(10, 20, 320, 200)},                // 320.47 pixels
        {{{"Top", "-15"}, {"Left", "-1"}}, QRect(0, 0, 300, 200)},         // left of or above the screen
        {{{"Top", "11520"}, {"Left", "15360"}}, QRect(1024, 768, 300, 200)},  // the very edge still counts
        {{{"Top", "11535"}, {"Left", "15375"}}, QRect(0, 0, 300, 200)},
        {{{"Width", "30000"}, {"Height", "30000"}}, QRect(10, 20, 1024, 768)},
        {{{"Top", "abc"}}, QRect(10, 0, 300, 200)},
    };
    for (const auto& c : casos) {
        // Each save replaces the whole file, so no record of the previous case is left to
        // influence this one.
        ModGlobal::GuardaValoresFormulario(Session::actual(), kForm, {}, c.registros);
        EXPECT_EQ(ValoresGuardados(kForm, {}).Ubicacion(actual, pantalla, 15.0), c.esperado)
            << c.registros.first().Nombre.toStdString() << "=" << c.registros.first().Valor.toStdString();
    }

    // At 120 dots per inch a twip is a twelfth of a pixel.
    ModGlobal::GuardaValoresFormulario(Session::actual(), kForm, {}, {{"Top", "606"}, {"Left", "594"}});
    // 594 / 12 is 49.5 and gives 50, 606 / 12 is 50.5 and gives 51: halves go up, not to the even
    // number.
    EXPECT_EQ(ValoresGuardados(kForm, {}).Ubicacion(actual, pantalla, 12.0).topLeft(), QPoint(50, 51));

    ModGlobal::GuardaValoresFormulario(Session::actual(), kForm, {}, {{"Height", "99999999999"}});
    // A number too large for the conversion raises overflow, error 6, instead of being cut to the
    // height of the screen.
    EXPECT_EQ(vbErrorOf([&] { ValoresGuardados(kForm, {}).Ubicacion(actual, pantalla, 15.0); }), 6);
}

TEST(ValoresDeControles, EachKindReadsBackOnlyTheValuesItCanTake)
{
    struct Caso {
        const char* valor;
        int casilla;  // state or error number
        int combo;    // index in a box of three items, or error number
    };
    // Text that is no number reads as 0 and 1.6 rounds to 2. Only the combo takes -1, which stands
    // for no selection; other values out of range raise 380, and one too large to convert raises
    // 6.
    const Caso casos[] = {
        {"0", 0, 0},
        {"1", 1, 1},
        {"2", 2, 2},
        {" 2   ", 2, 2},
        {"-1", 380, -1},
        {"3", 380, 380},
        {"-2", 380, 380},
        {"", 0, 0},
        {"abc", 0, 0},
        {"1.6", 2, 2},
        {"99999999999", 6, 6},
    };
    for (const auto& c : casos) {
        const QString v = QString::fromUtf8(c.valor);
        // No case expects -99, so a variable left unassigned cannot pass.
        int casilla = -99, combo = -99;
        const int errCasilla = vbErrorOf([&] { casilla = ModGlobal::LeeEstadoCasilla(v); });
        const int errCombo = vbErrorOf([&] { combo = ModGlobal::LeeIndiceCombo(v, 3); });
        // vbErrorOf gives 0 when nothing was raised, and then the state is compared. One column
        // can hold both because the valid states never equal 380 or 6.
        EXPECT_EQ(errCasilla ? errCasilla : casilla, c.casilla) << c.valor;
        EXPECT_EQ(errCombo ? errCombo : combo, c.combo) << c.valor;
    }
    // In an empty box even index 0 is out of range, while -1 is still accepted.
    EXPECT_EQ(vbErrorOf([] { ModGlobal::LeeIndiceCombo(QStringLiteral("0"), 0); }), 380);
    EXPECT_EQ(ModGlobal::LeeIndiceCombo(QStringLiteral("-1"), 0), -1);
}

TEST(ValoresDeControles, AnOptionIsCheckedUnlessItsValueIsAFalseWord)
{
    EXPECT_EQ(ModGlobal::ValorOpcion(true), QStringLiteral("True"));
    EXPECT_EQ(ModGlobal::ValorOpcion(false), QStringLiteral("False"));
    // The false words count in English and Spanish, in either case and with blanks around them.
    // Whatever is not among them, the empty text included, leaves the option checked.
    for (const char* falso : {"False", " false ", "FALSO", "0", "no", "N"})
        EXPECT_FALSE(ModGlobal::LeeOpcion(QString::fromUtf8(falso))) << falso;
    for (const char* verdadero : {"True", "", "1", "x", "2", "sí"})
        EXPECT_TRUE(ModGlobal::LeeOpcion(QString::fromUtf8(verdadero))) << verdadero;
    EXPECT_EQ(ModGlobal::LeeTexto(QStringLiteral("  a b  ")), QStringLiteral("a b"));
}

} // namespace
