// The e-mail helpers: the mailed pages' style sheet byte for byte, colours,
// plain text as HTML, and picture names out of their addresses.

#include "common/sesion_comun.h"
#include "web/email_aux.h"

#include "platform/basic/error.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Opened without text mode, so CR LF pairs come through unchanged and the sheet can be compared
// byte for byte.
QByteArray leeBytesCorreo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test its own session and an empty folder that is deleted with it, so a sheet written
// by one test is not seen by another.
class HojaCorreo : public comuntest::SesionComun {
protected:
    QTemporaryDir carpeta;
    QString hoja() const { return carpeta.filePath(QStringLiteral("Style_CtrlDIFF.css")); }
};

TEST_F(HojaCorreo, OneRowClassPerClassificationInTheSheetOfTheMailedPages)
{
    // The three rows cover a plain code and colour, blanks around both, and a colour that is not a
    // number. The fixture file holds the bytes expected for all of them.
    ejecuta(QStringLiteral("INSERT INTO ta_clasificaciones (Codigo, Color) VALUES ('A1', '255')"));
    ejecuta(QStringLiteral("INSERT INTO ta_clasificaciones (Codigo, Color) VALUES ('B2 ', ' 65280')"));
    ejecuta(QStringLiteral("INSERT INTO ta_clasificaciones (Codigo, Color) VALUES ('C3', 'rojo')"));
    eMailAux::CrearHojaEstilos(*sesion, carpeta.path());
    EXPECT_EQ(leeBytesCorreo(hoja()), leeBytesCorreo(QStringLiteral(PDV_FIXTURES_DIR "/correo/Style_CtrlDIFF_correo.css")));
}

TEST_F(HojaCorreo, WithoutClassificationsTheSheetHasNoClassificationLines)
{
    eMailAux::CrearHojaEstilos(*sesion, carpeta.path());
    const QByteArray bytes = leeBytesCorreo(hoja());
    EXPECT_FALSE(bytes.contains("TableRowClasificacion"));
    // 33 is the number of line ends in the fixed part of the sheet; a rule added there changes
    // this count and the fixture file.
    EXPECT_EQ(bytes.count("\r\n"), 33);
    EXPECT_TRUE(bytes.endsWith(".BotonDisabled {background-color:#CCCCFF; color:#000000;}\r\n"));
}

TEST(ColoresYTextoCorreo, WindowsColoursBecomeHtmlColours)
{
    // The number keeps red in its lowest byte and blue in its third, the reverse of HTML order:
    // 255 is 0000FF in hexadecimal and becomes #FF0000. -1 has every bit set, so its three low
    // bytes give #FFFFFF.
    EXPECT_EQ(eMailAux::ColorAHtml(QStringLiteral("255")), QStringLiteral("#FF0000"));
    EXPECT_EQ(eMailAux::ColorAHtml(QStringLiteral("16711680")), QStringLiteral("#0000FF"));
    EXPECT_EQ(eMailAux::ColorAHtml(QStringLiteral("65280")), QStringLiteral("#00FF00"));
    EXPECT_EQ(eMailAux::ColorAHtml(QStringLiteral("-1")), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(eMailAux::ColorAHtml(QStringLiteral("0")), QStringLiteral("#000000"));
    // A fraction is refused with an error instead of being rounded.
    EXPECT_THROW(eMailAux::ColorAHtml(QStringLiteral("12.5")), platform::VbError);
}

TEST(ColoresYTextoCorreo, PlainTextWrappedAsHtmlWithItsLineBreaksMarked)
{
    QString texto = QStringLiteral("uno\r\ndos");
    EXPECT_EQ(eMailAux::TextoAHtml(texto), QStringLiteral("<HTML><BODY>uno<BR>\ndos</BODY></HTML>"));
    // The argument is changed too: the caller's text keeps the marked line breaks, while the
    // surrounding tags are only in the returned value.
    EXPECT_EQ(texto, QStringLiteral("uno<BR>\ndos"));
    QString vacio;
    EXPECT_EQ(eMailAux::TextoAHtml(vacio), QStringLiteral("<HTML><BODY></BODY></HTML>"));
}

TEST(NombresDeImagen, PercentEncodedNamesDecodedOnce)
{
    struct Caso {
        QString valor;
        bool force;
        // GetStringFile writes the decoded name back into its argument. The result differs from it
        // in having blanks as "_" and "/" as "\".
        QString resultado, valorDespues;
    };
    // Decoding runs once, so %2520 becomes %20 and stays so. With force a "+" counts as a blank,
    // without it the sign is kept. Sequences that are cut short or not hexadecimal stay as
    // written, and %00 leaves a bare "%" instead of a NUL.
    const Caso casos[] = {
        {"Mi%20foto%2520v2.jpg", true, "Mi_foto%20v2.jpg", "Mi foto%20v2.jpg"},
        {"a+b/c d.png", false, "a+b\\c_d.png", "a+b\\c d.png"},
        {"a+b.png", true, "a_b.png", "a b.png"},
        {"%00", false, "%", "%"},
        {"%4a%4A", false, "JJ", "JJ"},
        {"100%", false, "100%", "100%"},
        {"%zz%4", false, "%zz%4", "%zz%4"},
        {"%E1rbol", false, QString::fromUtf8("árbol"), QString::fromUtf8("árbol")},
    };
    for (const Caso& c : casos) {
        QString v = c.valor;
        EXPECT_EQ(FrmEnviarArchivos::GetStringFile(v, c.force), c.resultado) << c.valor.toStdString();
        EXPECT_EQ(v, c.valorDespues) << c.valor.toStdString();
    }
    EXPECT_EQ(FrmEnviarArchivos::ObtieneNombreArchivo(QStringLiteral("file:///C:/Docs/Logo%20Nuevo.gif")).toText(),
              QStringLiteral("Logo_Nuevo.gif"));
    // Without a path in front there is no name to take out, and the result is empty.
    EXPECT_TRUE(FrmEnviarArchivos::ObtieneNombreArchivo(QStringLiteral("logo.gif")).isEmpty());
}

} // namespace
