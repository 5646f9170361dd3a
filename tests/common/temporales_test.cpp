/*
 * Drives the print-file routine ArchivoImpresion through its modes, along with the readability
 * check, the document launcher and the page footer writer, against real files on disk. The mode
 * number picks the action: 1 creates, 2 writes a line, 3 closes and opens the document, 4 deletes.
 * The routine remembers its open file between calls, so the order of calls matters and a test can
 * close a file without passing its path. Launches are recorded instead of run, which lets tests
 * count them and compare paths.
 */
#include "common/archivos_temporales.h"
#include "session/configuracion.h"
#include "platform/os/paths.h"
#include "platform/basic/cp1252.h"
#include "sesion_comun.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using comuntest::SesionComun;

// Reads without text mode so that \r\n and \r\r\n reach the comparison untouched. A file that
// cannot be opened gives the same empty result as an empty one.
QByteArray contenido(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

class Temporales : public SesionComun {
protected:
    // The base constructor has already installed the session, so the pointer is valid here.
    Temporales() { sesion->gTablaConfiguracion = QStringLiteral("ta_configuracion"); }
};

TEST_F(Temporales, PuedeAbrirArchivoOnlyForReadableFiles)
{
    QTemporaryDir dir;
    QString existente = dir.filePath(QStringLiteral("foto.jpg"));
    QFile f(existente);
    // Opening for writing is enough to create the file; at zero bytes it must still count as
    // readable.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString falta = dir.filePath(QStringLiteral("no.jpg"));
    QString vacio;
    // Here the parent folder is missing too, not just the file.
    QString carpeta = dir.path() + QStringLiteral("/nada/x.jpg");
    EXPECT_TRUE(ModGlobal::PuedeAbrirArchivo(existente));
    EXPECT_FALSE(ModGlobal::PuedeAbrirArchivo(falta));
    EXPECT_FALSE(ModGlobal::PuedeAbrirArchivo(vacio));
    EXPECT_FALSE(ModGlobal::PuedeAbrirArchivo(carpeta));
    QString laCarpeta = dir.path();
    EXPECT_FALSE(ModGlobal::PuedeAbrirArchivo(laCarpeta));
}

TEST_F(Temporales, CreateWithoutPathMakesUniquePrivateFilesWithTheExtension)
{
    std::int16_t modo = 1;
    QString linea, ext = QStringLiteral("htm"), ruta1, ruta2;
    ModGlobal::ArchivoImpresion(Session::actual(), modo, linea, ext, ruta1);
    // The extension is an in-out argument: "htm" comes back as ".htm", and the second create below
    // passes that dotted form.
    EXPECT_EQ(ext, QStringLiteral(".htm"));
    modo = 3;
    ModGlobal::ArchivoImpresion(Session::actual(), modo, linea, ext, ruta1);
    modo = 1;
    ModGlobal::ArchivoImpresion(Session::actual(), modo, linea, ext, ruta2);
    modo = 4;
    ModGlobal::ArchivoImpresion(Session::actual(), modo, linea, ext, ruta2);

    EXPECT_TRUE(ruta1.endsWith(QStringLiteral(".htm")));
    EXPECT_EQ(QFileInfo(ruta1).absolutePath(), QFileInfo(platform::os::privateTempFolder()).absoluteFilePath());
    EXPECT_NE(ruta1, ruta2);
    EXPECT_TRUE(QFile::exists(ruta1));
    EXPECT_FALSE(QFile::exists(ruta2)) << "mode 4 deletes the file and still tells its path";
    // Mode 3 leaves the file on disk, so the test removes it.
    QFile::remove(ruta1);

    // Mode 3 opened the closed file with its program, handing the path over as it is.
    const auto& llamadas = services.launcher->calls();
    // One call in total also shows that mode 4 launches nothing.
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0].kind, testsupport::RecordingProcessLauncher::Kind::OpenDocument);
    EXPECT_EQ(llamadas[0].program, ruta1);
}

TEST_F(Temporales, LineEndingsFollowTheExtensionAndBlankFirstLineIsNotWritten)
{
    QTemporaryDir dir;
    struct Caso { QString nombre; QByteArray esperado; };
    const Caso casos[] = {
        {QStringLiteral("hoja.XLS"), QByteArray("A\xf1o\r\nfin\r\n")},
        {QStringLiteral("cuerpo.htm"), QByteArray("A\xf1o\r\r\nfin\r\r\n")},
    };
    for (const auto& c : casos) {
        std::int16_t modo = 1;
        // Both cases pass ".x", so the line ending can only come from the extension in the path.
        QString ext = QStringLiteral(".x"), ruta = dir.filePath(c.nombre), blanco = QStringLiteral("   ");
        // Three blanks as the first line must add nothing: the expected bytes start directly with
        // "A".
        ModGlobal::ArchivoImpresion(Session::actual(), modo, blanco, ext, ruta);
        modo = 2;
        QString l1 = QStringLiteral("Año"), l2 = QStringLiteral("fin");
        ModGlobal::ArchivoImpresion(Session::actual(), modo, l1, ext, ruta);
        ModGlobal::ArchivoImpresion(Session::actual(), modo, l2, ext, ruta);
        QString copia = ruta;
        // A new create closes the current file without opening or deleting it.
        modo = 1;
        QString otra = dir.filePath(QStringLiteral("otra.txt")), vacia;
        ModGlobal::ArchivoImpresion(Session::actual(), modo, vacia, ext, otra);
        // Read only after the second create, because the lines are sure to be on disk once the
        // file is closed.
        EXPECT_EQ(contenido(copia), c.esperado) << c.nombre.toStdString();
        EXPECT_EQ(ruta, dir.filePath(c.nombre));
    }
    // otra.txt is still open after the loop. Mode 4 finds it although the path passed is empty.
    std::int16_t modo = 4;
    QString l, e, r;
    ModGlobal::ArchivoImpresion(Session::actual(), modo, l, e, r);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("otra.txt"))));
}

TEST_F(Temporales, WritingWithoutAnOpenFileLeavesAndKeepsTheCallersPath)
{
    std::int16_t modo = 4;
    QString l, e, r;
    ModGlobal::ArchivoImpresion(Session::actual(), modo, l, e, r);  // nothing open now
    modo = 2;
    QString linea = QStringLiteral("x"), ruta = QStringLiteral("mia");
    ModGlobal::ArchivoImpresion(Session::actual(), modo, linea, e, ruta);
    EXPECT_EQ(ruta, QStringLiteral("mia"));
    // The skipped write is silent: no dialog appears.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Temporales, AbreArchivoPassesPathsWithBlanksUnquoted)
{
    ModGlobal::AbreArchivo(Session::actual(), QStringLiteral("/tmp/mi informe.htm"), QVariant(false));
    const auto& llamadas = services.launcher->calls();
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0].program, QStringLiteral("/tmp/mi informe.htm"));
}

TEST_F(Temporales, PiePaginaHasTenLinesWithTheShopName)
{
    // The empty name checks that the line stays as "<B></B><BR>", keeping the count at ten.
    for (const QString& nombre : {QStringLiteral("Almacén Don José"), QString()}) {
        ASSERT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("NOMBRE"), platform::Variant(nombre)));
        QString ruta;
        ModGlobal::CreaPiePagina(Session::actual(), ruta);
        EXPECT_EQ(QFileInfo(ruta).fileName(), QStringLiteral("PiePag.htm"));
        // The name is expected in code page 1252, where "é" is one byte, so the comparison is on
        // bytes.
        const QByteArray esperado = "<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n<B>"
                                    + platform::cp1252::encode(nombre)
                                    + "</B><BR>\r\n<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n";
        EXPECT_EQ(contenido(ruta).toStdString(), esperado.toStdString());
    }
}

} // namespace
