/*
 * Exercises the article entry form and the saves behind it, each test on its own copy of the demo
 * shop. The fixtures build on one another: the first prepares database, data folder and scripted
 * windows, later ones add a local HTTP server for article data and pictures, and helpers that fill
 * an article by keyboard. Tests type and send keys, then compare the form, the rows read back and
 * the picture files. An expected message box has to be queued before the action that raises it.
 * The last fixture calls the saves directly, without a window.
 */
#include "articles/carpeta_datos.h"
#include "articles/forms/frm_art_alta.h"
#include "articles/servidor_imagenes.h"
#include "common/sesion_comun.h"
#include "lookup/ventanas_guionadas.h"
#include "platform/corvprint2/utiles.h"
#include "platform/net/http_client.h"
#include "platform/db/fault_injection.h"
#include "platform/os/paths.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

using namespace comuntest;
using articulostest::CarpetaDatosPropia;
using articulostest::ServidorImagenes;

// Article codes are stored right-aligned with leading blanks, so queries by IdArticulo need this
// padded text and not a plain 101.
const QString yerbaId = QStringLiteral("                      101");

// The demo shop, copied afresh for each test, with a data folder of the test's own.
class AltaArticulos : public SesionComun {
protected:
    AltaArticulos()
    {
        // Both statics outlive the fixture: the shop is built for the first test that runs, and
        // later tests only copy its files. Nothing writes to the model folder afterwards, so a
        // test's changes stay in its own copy.
        static QTemporaryDir modelo;
        static bool hecho = false;
        // hecho stays false when the build fails, so the next test tries again and reports the
        // error itself.
        if (!hecho) {
            QString error;
            hecho = pdv::test::copiaBaseDemo(modelo.path(), QStringLiteral("DEMO"), &error);
            EXPECT_TRUE(hecho) << error.toStdString();
        }
        for (const QString& n : QDir(modelo.path()).entryList(QDir::Files))
            QFile::copy(QDir(modelo.path()).filePath(n), QDir(tienda.path()).filePath(n));
        DB_Dll& d = gDB();
        // The connection opened before this point is closed first; gServidor and gDBName are then
        // pointed at the copy, and only after that does OpenServerADODB open it.
        d.gCnn.Close();
        d.gServidor = QStringLiteral("sqlite:") + tienda.path();
        d.gDBName = QStringLiteral("DEMO");
        d.OpenServerADODB(false, 3, QString(), true, false);
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        auto http = std::make_shared<platform::net::CurlHttpClient>();
        // This is a working HTTP client, because the picture and article tests talk to a server on
        // 127.0.0.1. A test that needs a quick failure lowers these limits later through the
        // session.
        http->setTimeouts(5, 10);
        sesion->services.http = http;
        // Lookup windows of this session are answered by a script from here on, so F5 does not
        // wait for a person.
        ventanas.instala(*sesion);
    }

    // Sends a press without text straight to the widget, whether or not it has the focus. It suits
    // command keys such as Enter, F2 or Esc; typing digits needs an event that carries its text.
    static void pulsa(QWidget* w, int tecla)
    {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static QString texto(FrmArtAlta& f, const char* campo) { return f.campo(QString::fromLatin1(campo))->text(); }
    // Encodes the picture in memory, for the server to hand out. The size is what tests recognise
    // later in Picture1, so each picture that must be told apart needs its own.
    static QByteArray png(int ancho, int alto)
    {
        QImage i(ancho, alto, QImage::Format_RGB32);
        i.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        i.save(&b, "PNG");
        return bytes;
    }
    // The form shown and active, the focus in its barcode box.
    static void muestra(FrmArtAlta& f)
    {
        f.show();
        f.activateWindow();
        // Activation arrives through the event loop, so it is pumped until the window is active,
        // for at most 100 rounds of up to 10 ms each. Without an active window hasFocus() would be
        // false for every box.
        for (int i = 0; i < 100 && !f.isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // ASSERT needs a function that returns void, and a failure here leaves only this helper:
        // the calling test goes on with its next line.
        ASSERT_TRUE(f.isActiveWindow());
        f.campo(QStringLiteral("Codigo"))->setFocus();
    }
    // The article row as the barcode validation leaves it for AsignarDatos.
    void buscaYerba(FrmArtAlta& f)
    {
        QString consulta = QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IdArticulo = '") + yerbaId + u'\'';
        // The row stays in the form's own recordset, which AsignarDatos reads; call this before
        // each AsignarDatos that must see fresh data.
        gDB().AbrirRecordset(consulta, f.mRsArticulo, nullptr, 0, 1);
        ASSERT_FALSE(f.mRsArticulo.Eof());
    }

    // The members are built before the constructor body runs, which already uses tienda and
    // ventanas. datos keeps PDV_DATA_DIR on a temporary folder for as long as the test lives and
    // then writes back the value it found.
    CarpetaDatosPropia datos;
    QTemporaryDir tienda;
    consultatest::VentanasGuionadas ventanas;
};

TEST_F(AltaArticulos, PonerCodigoWritesTheBarcodeTrimmedAndValidatesNothing)
{
    FrmArtAlta f;
    // The blanks on both sides are there to be trimmed on the way into the box.
    f.CodArtNuevo = QStringLiteral(" 7798000100013 ");
    f.PonerCodigo();
    EXPECT_EQ(texto(f, "Codigo"), QStringLiteral("7798000100013"));
    // CodArtNuevo has two uses: it brings a barcode in, and PonerCodigo empties it; after an
    // article is loaded or saved it carries the article code out.
    EXPECT_TRUE(f.CodArtNuevo.isEmpty());
    EXPECT_EQ(f.LblProceso()->text(), QStringLiteral("..."));
    EXPECT_FALSE(f.existe());
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_FALSE(f.Label1()->isHidden());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Articulos"));
    // These defaults are in place before any article is read, so a new article starts with 21 as
    // its VAT rate.
    EXPECT_EQ(f.rutaImagenes(), QStringLiteral("IMAGENES\\"));
    EXPECT_EQ(texto(f, "TasaIVA"), QStringLiteral("21"));

    FrmArtAlta consulta;
    consulta.DesdeConsulta = true;
    EXPECT_TRUE(consulta.Label1()->isHidden());
}

TEST_F(AltaArticulos, EnterFollowsTheTabOrderAndTheFocusedBoxIsCyan)
{
    {
        // The block ends this form before the web service setting is written; the order of the
        // boxes depends on that setting, so the second half uses a new form.
        FrmArtAlta f;
        muestra(f);
        QLineEdit* codigo = f.campo(QStringLiteral("Codigo"));
        ASSERT_TRUE(codigo->hasFocus());
        EXPECT_EQ(codigo->palette().color(QPalette::Base), QColor(0, 255, 255));
        pulsa(codigo, Qt::Key_Return);
        // Without the articles web service the description is typed right after the barcode.
        EXPECT_TRUE(f.campo(QStringLiteral("Descripcion"))->hasFocus());
        EXPECT_EQ(codigo->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(f.campo(QStringLiteral("Descripcion"))->palette().color(QPalette::Base), QColor(0, 255, 255));
    }
    // With a service address the description is expected from the service, so Enter goes from the
    // barcode to Costo and passes over Descripcion.
    configura(QStringLiteral("WSArticulos"), QStringLiteral("http://127.0.0.1:9/articulos/"));
    FrmArtAlta f;
    muestra(f);
    pulsa(f.campo(QStringLiteral("Codigo")), Qt::Key_Return);
    EXPECT_TRUE(f.campo(QStringLiteral("Costo"))->hasFocus());
    pulsa(f.campo(QStringLiteral("Costo")), Qt::Key_Return);
    EXPECT_TRUE(f.campo(QStringLiteral("Utl_P1"))->hasFocus());
    // The form numbers its boxes, and Utl_P1 is number 10 in that count.
    EXPECT_EQ(f.indiceFoco(), 10);

    // A padded code selects only as many characters as its trimmed text has.
    QLineEdit* unidad = f.campo(QStringLiteral("IdUnidad"));
    // Four characters, but only one after trimming: the selection is one character long and starts
    // at the left, so it holds a blank and not the 1.
    unidad->setText(QStringLiteral("   1"));
    unidad->setFocus();
    EXPECT_EQ(unidad->selectedText(), QStringLiteral(" "));
}

// Tab leaves each box as Enter does: the number typed stays whole in its box and what
// is typed next goes to the next box, in the order Enter follows and back with Shift+Tab.
TEST_F(AltaArticulos, TabMovesOnFromEveryBoxAndWhatIsTypedNextGoesToTheNextBox)
{
    FrmArtAlta f;
    muestra(f);
    const auto teclea = [](const QString& texto) {
        for (const QChar c : texto) {
            // The key code is worked out from the digit, so this helper takes digits only. The
            // target is asked for again at each character: what is typed lands wherever the focus
            // is, and that is what the test wants to see.
            QKeyEvent e(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &e);
        }
    };
    const auto tab = [](Qt::Key k, Qt::KeyboardModifiers m) {
        // Tab brings its character as text, as a real key press does, so a box that inserted it
        // would fail the comparisons below. Shift+Tab comes as Key_Backtab, with no text.
        QKeyEvent e(QEvent::KeyPress, k, m, k == Qt::Key_Tab ? QStringLiteral("\t") : QString());
        QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    QLineEdit* costo = f.campo(QStringLiteral("Costo"));
    QLineEdit* margen = f.campo(QStringLiteral("Utl_P1"));
    QLineEdit* precio = f.campo(QStringLiteral("Precio"));
    costo->setFocus();
    ASSERT_TRUE(costo->hasFocus());
    teclea(QStringLiteral("100"));
    tab(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(margen->hasFocus());
    teclea(QStringLiteral("30"));
    // The 30 typed after Tab must neither replace nor lengthen the 100 left behind.
    EXPECT_EQ(costo->text(), QStringLiteral("100"));
    EXPECT_EQ(margen->text(), QStringLiteral("30"));
    tab(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(precio->hasFocus());
    tab(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(margen->hasFocus());
    EXPECT_EQ(margen->text(), QStringLiteral("30"));
}

TEST_F(AltaArticulos, EscHidesTheFormWithoutAccepting)
{
    FrmArtAlta f;
    f.DesdeConsulta = true;
    muestra(f);
    // Set to true by hand, so the check below proves that Esc puts it back to false and not merely
    // that nobody had set it.
    f.pAceptar = true;
    pulsa(f.campo(QStringLiteral("Costo")), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.pAceptar);
}

TEST_F(AltaArticulos, RetailModeHidesPriceAndMargin)
{
    // RETAIL prevails over MaestroArticuloConIva: both are on, yet the VAT notice is hidden
    // together with the price it speaks of. The lower-case "si" counts as yes. Each variant writes
    // its settings first and then makes a new form.
    configura(QStringLiteral("RETAIL"), QStringLiteral("si"));
    configura(QStringLiteral("MaestroArticuloConIva"), QStringLiteral("SI"));
    FrmArtAlta f;
    muestra(f);
    EXPECT_TRUE(f.campo(QStringLiteral("Precio"))->isHidden());
    EXPECT_FALSE(f.campo(QStringLiteral("Precio"))->isEnabled());
    EXPECT_TRUE(f.campo(QStringLiteral("Utl_P1"))->isHidden());
    EXPECT_TRUE(f.lbRubro(4)->isHidden());
    EXPECT_TRUE(f.lblPreciosIva()->isHidden());
    EXPECT_EQ(f.Label11()->text(), QStringLiteral("Precio (Modificar Lista)"));

    configura(QStringLiteral("RETAIL"), QStringLiteral("NO"));
    FrmArtAlta conIva;
    muestra(conIva);
    EXPECT_FALSE(conIva.lblPreciosIva()->isHidden());
    EXPECT_EQ(conIva.lblPreciosIva()->text(), QStringLiteral("El precios de Venta informado incluye IVA"));
    EXPECT_FALSE(conIva.campo(QStringLiteral("Precio"))->isHidden());
    EXPECT_EQ(conIva.Label11()->text(), QStringLiteral("Precio de venta...."));

    // Without the setting the notice says nothing (the price is stored with VAT all the same).
    configura(QStringLiteral("MaestroArticuloConIva"), QStringLiteral("NO"));
    FrmArtAlta sinIva;
    muestra(sinIva);
    EXPECT_TRUE(sinIva.lblPreciosIva()->isHidden());
}

TEST_F(AltaArticulos, F5LooksUpTheTableOfTheLastFocusedBox)
{
    // The scripted user accepts "  11", as the code is stored; the box ends up with the trimmed
    // "11".
    ventanas.usuarioLista = [](consultatest::ListaGuionada& l) { l.acepta(QStringLiteral("  11")); };
    FrmArtAlta f;
    muestra(f);
    // The barcode and the supplier's code have no table: nothing is looked up.
    pulsa(f.campo(QStringLiteral("Codigo")), Qt::Key_F5);
    f.campo(QStringLiteral("CodigoArtProveedor"))->setFocus();
    pulsa(f.campo(QStringLiteral("CodigoArtProveedor")), Qt::Key_F5);
    EXPECT_TRUE(ventanas.listas.empty());
    EXPECT_EQ(texto(f, "CodigoArtProveedor"), QString());

    QLineEdit* rubro = f.campo(QStringLiteral("IdRubro"));
    rubro->setFocus();
    // F5 from a button still looks up the box that last had the focus.
    f.CmdConsultar()->setFocus();
    pulsa(f.CmdConsultar(), Qt::Key_F5);
    ASSERT_EQ(ventanas.listas.size(), 1u);
    // The text of the query shows which table was looked up, and so which box the form took as the
    // last one focused.
    EXPECT_TRUE(ventanas.listas[0].sqlAlMostrar.contains(QStringLiteral("v_ta_rubros"), Qt::CaseInsensitive))
        << ventanas.listas[0].sqlAlMostrar.toStdString();
    EXPECT_EQ(rubro->text(), QStringLiteral("11"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(AltaArticulos, F2WithABlankDescriptionSaysSoAndKeepsTheForm)
{
    FrmArtAlta f;
    muestra(f);
    f.campo(QStringLiteral("Descripcion"))->setText(QStringLiteral("   "));
    // Queued before F2 is sent, because the box is answered while the key press is still being
    // handled.
    dialogos().expectMsgBox(QStringLiteral("Debe informar la descripcion del articulo"), mr::OK);
    pulsa(f.campo(QStringLiteral("Codigo")), Qt::Key_F2);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.pAceptar);
    // A refused save must not leave the form marked as saving: the second F2 below has to go
    // through on the same form.
    EXPECT_FALSE(f.grabando());
    EXPECT_TRUE(f.campo(QStringLiteral("Descripcion"))->hasFocus());

    // With a description the command hides the form as accepted.
    f.campo(QStringLiteral("Descripcion"))->setText(QStringLiteral("ARTICULO NUEVO"));
    // The description alone is enough for a new article: barcode, price and supplier are still
    // empty here and the save succeeds.
    dialogos().expectMsgBox(contains(QStringLiteral("Se grabó el artículo nuevo con el código ")), mr::OK,
                            QStringLiteral("Articulos"));
    pulsa(f.campo(QStringLiteral("Descripcion")), Qt::Key_F2);
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(f.pAceptar);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(AltaArticulos, AnExistingArticleShowsItsPriceMarginAndPicture)
{
    configura(QStringLiteral("MaestroArticuloConIva"), QStringLiteral("SI"));
    ASSERT_TRUE(QDir(datos.ruta()).mkpath(QStringLiteral("IMAGENES")));
    // The picture is named after the article code without its blanks, in IMAGENES under the data
    // folder. That is where the form looks when the row names no picture.
    const QString foto = QDir(datos.ruta()).filePath(QStringLiteral("IMAGENES/101.jpg"));
    { QImage q(30, 40, QImage::Format_RGB32); q.fill(Qt::blue); q.save(foto, "JPG"); }

    FrmArtAlta f;
    f.CodArtNuevo = QStringLiteral("7798000100013");
    // The steps of a barcode validation are run by hand here: write the code, fetch the row, hand
    // it to AsignarDatos. No window or focus is needed for them.
    f.PonerCodigo();
    buscaYerba(f);
    f.AsignarDatos();
    EXPECT_TRUE(f.existe());
    EXPECT_EQ(f.clasePrecio(), QStringLiteral("1"));
    EXPECT_EQ(f.LblProceso()->text(), QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
    // CodArtNuevo now holds the padded article code, no longer a barcode.
    EXPECT_EQ(f.CodArtNuevo, yerbaId);
    EXPECT_EQ(texto(f, "Descripcion"), QStringLiteral("YERBA MATE 1 KG"));
    EXPECT_EQ(texto(f, "Precio"), QStringLiteral("3850"));
    CorvPrint2::Utiles u;
    // The margin is worked back from the price: 3850 without 21 % VAT is 3181.82, and over the
    // cost of 2026.32 that makes 57.02 %. Both sides pass through ValorMoneda, so amounts are
    // compared and not the way their decimals are written.
    EXPECT_EQ(u.ValorMoneda(texto(f, "Utl_P1")), u.ValorMoneda(QStringLiteral("57.02"))) << texto(f, "Utl_P1").toStdString();
    EXPECT_EQ(f.precioAnterior(), u.ValorMoneda(QStringLiteral("3850")));
    EXPECT_EQ(f.costoAnterior(), u.ValorMoneda(QStringLiteral("2026.32")));
    EXPECT_EQ(QDir::cleanPath(texto(f, "RutaImagen")), QDir::cleanPath(foto));
    ASSERT_FALSE(f.Picture1()->pixmap().isNull());
    EXPECT_EQ(f.Picture1()->pixmap().size(), QSize(30, 40));
    EXPECT_TRUE(dialogos().shown().empty());
    // Saves an image of the form when PDV_CAPTURAS names a folder. No check depends on it.
    if (qEnvironmentVariableIsSet("PDV_CAPTURAS")) {
        muestra(f);
        f.grab().save(QDir(qEnvironmentVariable("PDV_CAPTURAS")).filePath(QStringLiteral("alta_articulos.png")));
    }

    // A picture the row names wins over the one named after the article code.
    const QString propia = QDir(datos.ruta()).filePath(QStringLiteral("propia.png"));
    // Only the size matters: 12 by 12 tells this picture from the 30 by 40 one, so the pixels are
    // left unset.
    QImage(12, 12, QImage::Format_RGB32).save(propia, "PNG");
    gDB().gCnn.Execute(QStringLiteral("UPDATE V_MA_ARTICULOS SET RutaImagen = ") + DB_Dll::SQLValue(propia)
                       + QStringLiteral(" WHERE IdArticulo = '") + yerbaId + QStringLiteral("'"));
    // The recordset was read before the update, so the row is fetched again for AsignarDatos to
    // see the new path.
    buscaYerba(f);
    f.AsignarDatos();
    EXPECT_EQ(f.Picture1()->pixmap().size(), QSize(12, 12));
    EXPECT_EQ(texto(f, "RutaImagen"), propia);
}

TEST_F(AltaArticulos, APriceClassOutsideOneToEightStops)
{
    // Class 9 is past the last one, 8. AsignarDatos stops early: the article is not marked as
    // existing, the price box stays empty and the process label keeps its "...".
    configura(QStringLiteral("ClasePrecioVenta"), QStringLiteral("9"));
    FrmArtAlta f;
    buscaYerba(f);
    dialogos().expectMsgBox(QStringLiteral("Clase de precio no habilitada en configuración"), mr::OK);
    f.AsignarDatos();
    EXPECT_FALSE(f.existe());
    EXPECT_EQ(texto(f, "Precio"), QString());
    EXPECT_EQ(f.LblProceso()->text(), QStringLiteral("..."));
}

TEST_F(AltaArticulos, PricesFollowTheBoxesAndARateIsRequiredWithVat)
{
    configura(QStringLiteral("MaestroArticuloConIva"), QStringLiteral("SI"));
    FrmArtAlta f;
    f.campo(QStringLiteral("Costo"))->setText(QStringLiteral("100"));
    f.campo(QStringLiteral("Utl_P1"))->setText(QStringLiteral("30"));
    // Cost 100 plus a margin of 30 % is 130; with the default 21 % VAT on top it is 157.30, shown
    // with a decimal comma and two decimals.
    f.RecalculaPrecios(QStringLiteral("Utl_P1"), true);
    EXPECT_EQ(texto(f, "Precio"), QStringLiteral("157,30"));
    // With this box checked no VAT is added, so the same cost and margin give 130,00.
    f.ChkFields(0)->setChecked(true);
    f.RecalculaPrecios(QStringLiteral("Utl_P1"), true);
    EXPECT_EQ(texto(f, "Precio"), QStringLiteral("130,00"));

    f.ChkFields(0)->setChecked(false);
    // The configured rate and the one in the box are both zero here. With VAT asked for and no
    // rate to add, the call refuses and leaves the 130,00 worked out before.
    configura(QStringLiteral("PIVA"), QStringLiteral("0"));
    f.campo(QStringLiteral("TasaIVA"))->setText(QStringLiteral("0"));
    dialogos().expectMsgBox(QStringLiteral("Alicuota de IVA no habilitada en configuración"), mr::OK);
    f.RecalculaPrecios(QStringLiteral("Utl_P1"), true);
    EXPECT_EQ(texto(f, "Precio"), QStringLiteral("130,00"));
}

class DescargaEnFormulario : public AltaArticulos {
protected:
    // One server per test. It keeps the paths asked for in order, so pedidos() at the end of a
    // test tells the whole story, including requests that were not made.
    ServidorImagenes servidor;
};

TEST_F(DescargaEnFormulario, ThePictureOfTheBarcodeIsDownloadedAndShown)
{
    // The setting holds only the server's address; the form adds /UPC/, the barcode and .png.
    configura(QStringLiteral("WSImagenes"), servidor.direccion());
    servidor.responde(QStringLiteral("/UPC/7791234567890.png"), {200, "image/png", png(64, 48)});
    // Status 200 with an HTML body: a good status alone must not make the form take the reply for
    // a picture.
    servidor.responde(QStringLiteral("/UPC/7790000000001.png"), {200, "text/html", "<html>error</html>"});
    FrmArtAlta f;
    f.campo(QStringLiteral("Codigo"))->setText(QStringLiteral(" 7791234567890 "));
    f.DescargarImagen();
    EXPECT_EQ(f.lblMensaje()->text(), QStringLiteral("Imagen descargada con exito..."));
    EXPECT_EQ(f.Picture1()->pixmap().size(), QSize(64, 48));
    // The box itself is left trimmed, not just the code sent to the server.
    EXPECT_EQ(texto(f, "Codigo"), QStringLiteral("7791234567890"));

    // Not found, an error page, no server listening: the message, and the picture shown before stays.
    for (const char* codigo : {"7791234567890", "7790000000001", "7799999999999"}) {
        // Each code fails in its own way: the first is now sent to a closed port, the second gets
        // the HTML page and the third has no reply prepared. The first therefore reaches the
        // server just once, in the download above, and the list of requests at the end has three
        // entries.
        if (QString::fromLatin1(codigo) == QLatin1String("7791234567890"))
            configura(QStringLiteral("WSImagenes"),
                      QStringLiteral("http://127.0.0.1:%1").arg(ServidorImagenes::puertoCerrado()));
        else
            configura(QStringLiteral("WSImagenes"), servidor.direccion());
        f.campo(QStringLiteral("Codigo"))->setText(QString::fromLatin1(codigo));
        f.DescargarImagen();
        EXPECT_EQ(f.lblMensaje()->text(), QStringLiteral("No se encontro la imagen para el Codigo ") + QLatin1String(codigo));
        EXPECT_EQ(f.Picture1()->pixmap().size(), QSize(64, 48));
    }
    // No TMP_ file may remain in the private temporary folder, neither from the good download nor
    // from the failed ones.
    EXPECT_TRUE(QDir(platform::os::privateTempFolder()).entryList({QStringLiteral("TMP_*")}, QDir::Files).isEmpty());
    EXPECT_EQ(servidor.pedidos(), (QStringList{QStringLiteral("/UPC/7791234567890.png"),
                                               QStringLiteral("/UPC/7790000000001.png"),
                                               QStringLiteral("/UPC/7799999999999.png")}));
}

TEST_F(DescargaEnFormulario, NoBarcodeOrNoServerAsksNothing)
{
    configura(QStringLiteral("WSImagenes"), servidor.direccion());
    FrmArtAlta f;
    // nullopt is an input box left without an answer. The download then ends with a notice on the
    // label, and no request is sent.
    dialogos().expectInput(QStringLiteral("Ingrese el codigo de barras"), std::nullopt, QStringLiteral("Codigo de Barra"));
    f.DescargarImagen();
    EXPECT_EQ(f.lblMensaje()->text(), QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));

    // A barcode typed into the box asked for goes into the barcode box.
    dialogos().expectInput(QStringLiteral("Ingrese el codigo de barras"), QStringLiteral(" 12/34?x "),
                           QStringLiteral("Codigo de Barra"));
    f.DescargarImagen();
    EXPECT_EQ(texto(f, "Codigo"), QStringLiteral("12/34?x"));
    // The slash goes out as %2F and the question mark as %3F. Left as they are, the first would
    // add a step to the path and the second would start a query string.
    EXPECT_EQ(servidor.pedidos(), QStringList{QStringLiteral("/UPC/12%2F34%3Fx.png")});

    // A setting made of blanks counts as not configured.
    configura(QStringLiteral("WSImagenes"), QStringLiteral(" "));
    f.DescargarImagen();
    EXPECT_EQ(f.lblMensaje()->text(), QStringLiteral("NO ESTA CONFIGURADO EL SERVIDOR DE IMAGENES (clave WSImagenes)"));
    // The notice reads whole, above the picture.
    EXPECT_LE(f.lblMensaje()->heightForWidth(f.lblMensaje()->width()), f.lblMensaje()->height());
    EXPECT_LE(f.lblMensaje()->geometry().bottom(), f.Picture1()->geometry().top());
    // Still the one request from before: without a server address nothing was asked.
    EXPECT_EQ(servidor.pedidos().size(), 1);
}

TEST_F(AltaArticulos, AMissingPictureFileOnlyChangesTheToolTip)
{
    FrmArtAlta f;
    // A file that is not there changes the tooltip and raises no box, since none is queued for it.
    f.AsignarFoto(QStringLiteral("/no/existe/foto.jpg"));
    EXPECT_EQ(f.Picture1()->toolTip(), QStringLiteral("No existe el archivo..."));
    EXPECT_TRUE(f.Picture1()->pixmap().isNull());

    const QString mala = QDir(datos.ruta()).filePath(QStringLiteral("mala.jpg"));
    QFile m(mala);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("esto no es una imagen");
    m.close();
    // A file that exists but cannot be read as a picture does raise a box, which names the file;
    // the picture stays empty in both cases.
    dialogos().expectMsgBox(contains(QStringLiteral("mala.jpg")), mr::OK, QStringLiteral("Aviso al operador!!!"));
    f.AsignarFoto(mala);
    EXPECT_TRUE(f.Picture1()->pixmap().isNull());
}

// The articles web service on 127.0.0.1, and a port that takes a connection and never answers.
class ConsultaMaestra : public AltaArticulos {
protected:
    ConsultaMaestra()
    {
        // The address ends with the name of the parameter, so the form only has to append the
        // barcode.
        configura(QStringLiteral("WSArticulos"), servidor.direccion() + QStringLiteral("/art?cb="));
        // The reply lists two articles, and the first one is used. Its texts are chosen to be
        // awkward: brackets inside the description, and an apostrophe and a comma inside the
        // brand.
        servidor.responde(QStringLiteral("/art?cb=7791234567890"),
                          {200, "application/json",
                           R"([{"descripcion":"GALLETITAS DE AGUA [x3]","descRubro":"ALMACEN",)"
                           R"("descMarca":"Dulces d'Campo, S.A.","descUnidad":"UNIDAD"},{"descripcion":"OTRO"}])"});
    }
    // The background of the process label tells the outcome: green for found, white for a code the
    // service does not know, yellow for a service not configured or not reached.
    static QColor fondo(QLabel* l) { return l->palette().color(QPalette::Window); }
    // The barcode typed into the shown form and confirmed with Enter.
    static void escaneaYEnter(FrmArtAlta& f, const QString& codigo)
    {
        // setText sends no keys, so the lookup starts with the Enter at the end and each call
        // makes at most one request.
        QLineEdit* caja = f.campo(QStringLiteral("Codigo"));
        caja->setFocus();
        caja->setText(codigo);
        pulsa(caja, Qt::Key_Return);
    }

    ServidorImagenes servidor;
};

TEST_F(ConsultaMaestra, ABarcodeTheServiceKnowsFillsTheForm)
{
    FrmArtAlta f;
    muestra(f);
    escaneaYEnter(f, QStringLiteral("7791234567890"));
    EXPECT_EQ(servidor.pedidos(), QStringList{QStringLiteral("/art?cb=7791234567890")});
    // The reply is read as it came: brackets inside a value stay.
    EXPECT_EQ(texto(f, "Descripcion"), QStringLiteral("GALLETITAS DE AGUA [x3]"));
    EXPECT_EQ(texto(f, "IdRubro"), QStringLiteral("  11"));
    EXPECT_EQ(texto(f, "IdUnidad"), QStringLiteral("   1"));
    // Rubro and unit only receive the codes the shop already has. The brand is new: a row is made
    // for it with 1000, the first code of an empty table, and its name is stored without the
    // comma.
    EXPECT_EQ(texto(f, "IdTipo"), QStringLiteral("1000"));
    EXPECT_EQ(filas(QStringLiteral("SELECT Descripcion FROM V_TA_TipoArticulo WHERE IdTipo = '1000'")),
              QStringList{QStringLiteral("Dulces d'Campo S.A.")});
    EXPECT_EQ(f.TxtDesc(0)->text(), QStringLiteral("ALMACEN"));
    EXPECT_EQ(f.TxtDesc(1)->text(), QStringLiteral("Dulces d'Campo S.A."));
    EXPECT_EQ(f.TxtDesc(2)->text(), QStringLiteral("UNIDAD"));
    EXPECT_EQ(f.LblProceso()->text(), QStringLiteral("Encontrado..."));
    EXPECT_EQ(fondo(f.LblProceso()), QColor(0, 255, 0));
    // esNuevo means that the shop was searched and has no such article. A search that fails leaves
    // it false too, so it is more than the opposite of existe.
    EXPECT_TRUE(f.esNuevo());
    EXPECT_FALSE(f.existe());
    EXPECT_FALSE(f.error());
    EXPECT_TRUE(f.campo(QStringLiteral("Costo"))->hasFocus());
    EXPECT_TRUE(dialogos().shown().empty());

    // Asked again, the brand made the first time is found, not made twice.
    escaneaYEnter(f, QStringLiteral("7791234567890"));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_TipoArticulo")), QStringList{QStringLiteral("1")});
}

TEST_F(ConsultaMaestra, WhatTheServiceDoesNotKnowLeavesTheDescriptionToTheCashier)
{
    // Four ways of knowing nothing, with one outcome: a code with no reply prepared, an empty
    // list, a single object whose description is blank although it names a rubro, and an empty
    // body. The third also shows that an object without the surrounding list is accepted.
    servidor.responde(QStringLiteral("/art?cb=7790000000002"), {200, "application/json", "[]"});
    servidor.responde(QStringLiteral("/art?cb=7790000000003"),
                      {200, "application/json", R"({"descripcion":"  ","descRubro":"ALMACEN"})"});
    servidor.responde(QStringLiteral("/art?cb=7790000000004"), {200, "application/json", ""});
    for (const char* codigo : {"7790000000001", "7790000000002", "7790000000003", "7790000000004"}) {
        SCOPED_TRACE(codigo);
        FrmArtAlta f;
        muestra(f);
        escaneaYEnter(f, QString::fromLatin1(codigo));
        EXPECT_EQ(f.LblProceso()->text(), QStringLiteral("Actualmente el codigo informado no existe en la base maestra"));
        EXPECT_EQ(fondo(f.LblProceso()), QColor(Qt::white));
        EXPECT_EQ(texto(f, "Descripcion"), QString());
        EXPECT_TRUE(f.esNuevo());
        // F7 asks again, and leaves the cashier in an empty description.
        f.campo(QStringLiteral("Descripcion"))->setText(QStringLiteral("algo"));
        pulsa(f.campo(QStringLiteral("Costo")), Qt::Key_F7);
        EXPECT_EQ(texto(f, "Descripcion"), QString());
        EXPECT_TRUE(f.campo(QStringLiteral("Descripcion"))->hasFocus());
    }
    // An unknown barcode is an ordinary case: the label tells it and no box interrupts the
    // cashier.
    EXPECT_TRUE(dialogos().shown().empty());
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_TA_TipoArticulo")).isEmpty());
}

TEST_F(ConsultaMaestra, NoServiceConfiguredOrNoAnswer)
{
    // Blanks count as no service at all; the call then ends at the yellow label without a request.
    configura(QStringLiteral("WSArticulos"), QStringLiteral(" "));
    {
        FrmArtAlta f;
        // Starts as true, so the check below proves that the call clears it: a service that is not
        // configured is no failure.
        bool falla = true;
        QString mensaje;
        EXPECT_EQ(f.ObtenerDescMaestra(QStringLiteral("7791234567890"), falla, mensaje), QString());
        EXPECT_FALSE(falla);
        EXPECT_TRUE(f.LblProceso()->text().startsWith(QStringLiteral("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  falta la clave WSArticulos")));
        EXPECT_EQ(fondo(f.LblProceso()), QColor(255, 255, 0));
        EXPECT_TRUE(servidor.pedidos().isEmpty());
    }

    // A service that takes the connection and never answers: the client gives up, the error box shows.
    const int mudo = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, so the system picks a free one, and getsockname reads it back for
    // the address below, where ntohs turns it from network order. The socket listens but is never
    // accepted from: a client can connect, and then waits in vain.
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(mudo, reinterpret_cast<sockaddr*>(&dir), sizeof dir), 0);
    socklen_t largo = sizeof dir;
    ::getsockname(mudo, reinterpret_cast<sockaddr*>(&dir), &largo);
    ::listen(mudo, 4);
    // Closes the socket at the end of the test, whichever way the test is left from here on.
    const auto cierra = qScopeGuard([mudo] { ::close(mudo); });
    configura(QStringLiteral("WSArticulos"), QStringLiteral("http://127.0.0.1:%1/art?cb=").arg(ntohs(dir.sin_port)));
    // Lowered from 5 and 10 so that the silent server is given up soon. The call goes through the
    // session's client, the same one the form uses.
    sesion->services.http->setTimeouts(1, 1);
    FrmArtAlta f;
    bool falla = false;
    QString mensaje;
    // Abort ends the call, which returns an empty description.
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Abort);
    EXPECT_EQ(f.ObtenerDescMaestra(QStringLiteral("7791234567890"), falla, mensaje), QString());
    EXPECT_EQ(f.LblProceso()->text(), QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"));
    EXPECT_EQ(fondo(f.LblProceso()), QColor(255, 255, 0));
    // No answer from the service leaves falla false and the message empty: the label and the box
    // have told it already. falla becomes true for a code that cannot be asked about, like the
    // blank one below.
    EXPECT_FALSE(falla);
    EXPECT_TRUE(mensaje.isEmpty());

    // A blank barcode is refused before any question.
    dialogos().expectMsgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), mr::OK,
                            QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(f.ObtenerDescMaestra(QStringLiteral("   "), falla, mensaje), QString());
    EXPECT_TRUE(falla);
    EXPECT_EQ(mensaje, QStringLiteral("Debe informar el codigo."));
}

TEST_F(ConsultaMaestra, AStoredBarcodeShowsItsArticleWithoutAskingTheService)
{
    FrmArtAlta f;
    muestra(f);
    // The blanks typed around the code must not hinder the match with the stored barcode. The
    // shop's own articles are searched first, and a hit there ends the search.
    escaneaYEnter(f, QStringLiteral(" 7798000100013 "));
    EXPECT_EQ(texto(f, "Descripcion"), QStringLiteral("YERBA MATE 1 KG"));
    EXPECT_EQ(f.TxtDesc(0)->text(), QStringLiteral("ALMACEN"));
    EXPECT_EQ(f.TxtDesc(2)->text(), QStringLiteral("UNIDAD"));
    EXPECT_EQ(f.lblDesc(4)->text(), QStringLiteral("DISTRIBUIDORA MEDITERRANEA S.R.L."));
    EXPECT_TRUE(f.existe());
    EXPECT_FALSE(f.esNuevo());
    EXPECT_TRUE(servidor.pedidos().isEmpty());
    EXPECT_TRUE(dialogos().shown().empty());

    // A lookup that fails and is left with Abort starts neither the service nor a new article.
    FrmArtAlta g;
    g.campo(QStringLiteral("Codigo"))->setText(QStringLiteral("7791234567890"));
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    // The form is made before the fault is armed, so the statement that fails is the search for
    // the barcode and not something the form reads while it is being built.
    fallas->failNextStatements(1, platform::db::serverError(1205, QStringLiteral("Bloqueo mutuo")));
    dialogos().expectMsgBox(contains(QStringLiteral("Bloqueo mutuo")), mr::Abort);
    g.CampoValida(g.campo(QStringLiteral("Codigo")));
    // A failed search is not the same as finding nothing. Taken for a new article, a barcode the
    // shop already has could be stored a second time.
    EXPECT_TRUE(g.error());
    EXPECT_FALSE(g.esNuevo());
    EXPECT_TRUE(servidor.pedidos().isEmpty());
    EXPECT_EQ(texto(g, "Descripcion"), QString());
}

TEST_F(AltaArticulos, EachBoxIsCheckedAsItIsLeft)
{
    // This account is a supplier, kind PR, and also answers to the optional code P77. The other
    // one has kind OT and must be refused as a supplier.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, CodigoOpcional) VALUES "
                           "('2101009', 'PROVEEDOR OPCIONAL', 'PR', 'P77')"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA, CodigoOpcional) VALUES "
                           "('1201001', 'BANCO', 'OT', '1201001')"));
    const QString rango = QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100");
    const QString noHabilitada = QStringLiteral("Alicuota de IVA no habilitada en configuración");
    const QString inexistente = QStringLiteral("El Codigo Ingresado es inexistente!!!");
    const QString noProveedor = QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor ");
    // queda differs from tecleado in one case: the optional code P77 is replaced in the box by its
    // account number, 2101009. A refused value stays as typed, for the cashier to correct.
    struct Caso {
        const char* campo;
        const char* tecleado;
        QString mensaje;      // empty: accepted
        const char* queda;    // what the box holds afterwards
    };
    // 27 lies within 0 to 100 but is not a configured rate, so it gets a different message from -1
    // or 101. A text that is no number gets the range message, and 10,5 shows that a decimal comma
    // is read.
    const Caso casos[] = {
        {"TasaIVA", "-1", rango, "-1"},
        {"TasaIVA", "101", rango, "101"},
        {"TasaIVA", "abc", rango, "abc"},
        {"TasaIVA", "27", noHabilitada, "27"},
        {"TasaIVA", "0", {}, "0"},
        {"TasaIVA", "10,5", {}, "10,5"},
        {"TasaIVA", "21", {}, "21"},
        {"CuentaProveedor", "2101001", {}, "2101001"},
        {"CuentaProveedor", "P77", {}, "2101009"},
        {"CuentaProveedor", "1103001", {}, "1103001"},
        {"CuentaProveedor", "1201001", noProveedor, "1201001"},
        {"CuentaProveedor", "9999999", inexistente, "9999999"},
    };
    FrmArtAlta f;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.tecleado);
        QLineEdit* caja = f.campo(QString::fromLatin1(c.campo));
        caja->setText(QString::fromLatin1(c.tecleado));
        if (!c.mensaje.isEmpty())
            dialogos().expectMsgBox(c.mensaje, mr::OK, QStringLiteral("Aviso al operador..."), mb::Critical);
        f.CampoValida(caja);
        // error() speaks of the latest validation only: the 0 accepted right after the refused 27
        // has to clear it.
        EXPECT_EQ(f.error(), !c.mensaje.isEmpty());
        EXPECT_EQ(caja->text(), QLatin1String(c.queda));
    }
    // The name belongs to 1103001, the last account accepted. The two refused after it left the
    // label alone.
    EXPECT_EQ(f.lblDesc(4)->text(), QStringLiteral("SUPERMERCADO EL SOL S.A."));

    // The supplier's code of another article: a notice for a new article only.
    f.campo(QStringLiteral("CuentaProveedor"))->setText(QStringLiteral("2101001"));
    // 9001 is the yerba's code at supplier 2101001. The leading blank shows that it is matched
    // trimmed.
    f.campo(QStringLiteral("CodigoArtProveedor"))->setText(QStringLiteral(" 9001"));
    dialogos().expectMsgBox(QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, "
                                           "puede continuar"),
                            mr::OK, QStringLiteral("Atencion"), mb::Information);
    f.CampoValida(f.campo(QStringLiteral("CodigoArtProveedor")));
    EXPECT_FALSE(f.error());
    // With the yerba loaded, 9001 is the article's own code and no longer a duplicate, so the same
    // value passes without a notice.
    buscaYerba(f);
    f.AsignarDatos();
    f.campo(QStringLiteral("CodigoArtProveedor"))->setText(QStringLiteral("9001"));
    f.CampoValida(f.campo(QStringLiteral("CodigoArtProveedor")));
    // Six refusals and the one notice: none for the article being edited.
    ASSERT_EQ(dialogos().shown().size(), 7u);
    EXPECT_EQ(dialogos().shown().back().title, QStringLiteral("Atencion"));
}

TEST_F(AltaArticulos, CodeBoxesShowTheirDescriptionsOrLeadToThem)
{
    FrmArtAlta f;
    muestra(f);
    QLineEdit* unidad = f.campo(QStringLiteral("IdUnidad"));
    // The code is typed without its leading blanks and is still found.
    unidad->setText(QStringLiteral("2"));
    f.CampoValida(unidad);
    EXPECT_EQ(f.TxtDesc(2)->text(), QStringLiteral("KILOGRAMO"));
    EXPECT_EQ(f.lblDesc(2)->text(), QStringLiteral("KILOGRAMO"));
    // An unknown code moves silently to its description, where a new one is typed.
    unidad->setText(QStringLiteral("  99"));
    unidad->setFocus();
    f.CampoValida(unidad);
    EXPECT_TRUE(f.TxtDesc(2)->hasFocus());
    EXPECT_FALSE(f.error());

    // The labels follow the boxes: "..." for an empty code, nothing for an unknown one.
    f.campo(QStringLiteral("IdRubro"))->setText(QStringLiteral("11"));
    f.campo(QStringLiteral("IdTipo"))->clear();
    f.campo(QStringLiteral("CuentaProveedor"))->setText(QStringLiteral("2101001"));
    // The labels are refreshed from the boxes as they stand: rubro 11, no brand, the unknown unit
    // 99 from above and supplier 2101001. That gives one label with "...", one empty and two with
    // a name.
    f.VerRelacion();
    EXPECT_EQ(f.lblDesc(0)->text(), QStringLiteral("ALMACEN"));
    EXPECT_EQ(f.lblDesc(1)->text(), QStringLiteral("..."));
    EXPECT_EQ(f.lblDesc(2)->text(), QString());
    EXPECT_EQ(f.lblDesc(4)->text(), QStringLiteral("DISTRIBUIDORA MEDITERRANEA S.R.L."));
    EXPECT_EQ(f.lblDesc(4)->toolTip(), QStringLiteral("DISTRIBUIDORA MEDITERRANEA S.R.L."));
    EXPECT_TRUE(dialogos().shown().empty());
}

// A new article typed on the demo shop: the web service knows its barcode, the
// picture server has its picture, the master's prices include VAT and list 1 gets its price.
class GrabacionArticulo : public ConsultaMaestra {
protected:
    // The constructor of ConsultaMaestra has run already, so the same server answers for the
    // article's data and now for its picture too.
    GrabacionArticulo()
    {
        configura(QStringLiteral("WSImagenes"), servidor.direccion());
        configura(QStringLiteral("MaestroArticuloConIva"), QStringLiteral("SI"));
        servidor.responde(QStringLiteral("/UPC/7791234567890.png"), {200, "image/png", png(64, 48)});
    }
    static void tecleaYEnter(FrmArtAlta& f, const char* campo, const QString& valor)
    {
        // Enter is what makes the form check the value and work out the other amounts, so the
        // order in which a test fills the boxes matters.
        QLineEdit* caja = f.campo(QString::fromLatin1(campo));
        caja->setFocus();
        caja->setText(valor);
        pulsa(caja, Qt::Key_Return);
    }
    // The galletitas filled from the service, priced and given their supplier.
    void completaGalletitas(FrmArtAlta& f)
    {
        // Names the price list that is to get a row for the article. Both this and CodArtNuevo are
        // set before PonerCodigo and the first Enter.
        f.pIdLista = QStringLiteral("   1");
        f.CodArtNuevo = QStringLiteral("7791234567890");
        f.PonerCodigo();
        muestra(f);
        pulsa(f.campo(QStringLiteral("Codigo")), Qt::Key_Return);
        tecleaYEnter(f, "Costo", QStringLiteral("100"));
        tecleaYEnter(f, "Utl_P1", QStringLiteral("30"));
        ASSERT_EQ(texto(f, "Precio"), QStringLiteral("157,30"));
        tecleaYEnter(f, "CuentaProveedor", QStringLiteral("2101001"));
    }
    QString imagenes() const { return QDir(datos.ruta()).filePath(QStringLiteral("IMAGENES")); }
    // Paths are relative to the picture folder, so subfolders show, and sorted, because a
    // directory gives its files in no fixed order. Tests can then compare the whole list.
    QStringList archivosDeImagen() const
    {
        QStringList v;
        QDirIterator it(imagenes(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            v << QDir(imagenes()).relativeFilePath(it.next());
        v.sort();
        return v;
    }
    // Predicts the code the next new article gets: the highest one that starts with a blank, plus
    // one, padded to 25 characters. Comparing them as text works because they are right-aligned.
    // Ask before saving, since the save raises the maximum.
    QString siguienteCodigo()
    {
        const QStringList m = filas(QStringLiteral("SELECT MAX(IdArticulo) FROM V_MA_ARTICULOS WHERE IdArticulo LIKE ' %'"));
        return QString::number(m.value(0).trimmed().toLongLong() + 1).rightJustified(25, u' ');
    }
};

TEST_F(GrabacionArticulo, ANewArticleIsSavedWholeWithItsPriceAndPicture)
{
    const QString esperado = siguienteCodigo();
    const QString nombre = esperado.trimmed();
    // The day is asked of the database, in the style (dd/mm/yyyy) in which the row's date is read
    // below.
    const QString hoy = filas(QStringLiteral("SELECT CONVERT(varchar(10), GETDATE(), 103)")).value(0);
    FrmArtAlta f;
    completaGalletitas(f);
    ASSERT_FALSE(f.Picture1()->pixmap().isNull());
    // The cashier is told the code the article got.
    dialogos().expectMsgBox(QStringLiteral("Se grabó el artículo nuevo con el código ") + nombre, mr::OK,
                            QStringLiteral("Articulos"), mb::Information);
    pulsa(f.campo(QStringLiteral("CuentaProveedor")), Qt::Key_F2);
    EXPECT_TRUE(dialogos().allConsumed());
    ASSERT_EQ(dialogos().shown().size(), 1u);
    EXPECT_TRUE(f.pAceptar);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.CodArtNuevo, esperado);
    // The box is emptied by the save, while CodArtNuevo keeps the new code for whoever opened the
    // form.
    EXPECT_EQ(texto(f, "Codigo"), QString());

    const QString jpg = QDir(imagenes()).filePath(nombre + QStringLiteral(".jpg"));
    // The day of the save: the one it started on, or the next when it ran over midnight.
    const QString manana = filas(QStringLiteral("SELECT CONVERT(varchar(10), GETDATE(), 103)")).value(0);
    const auto fila = [&](const QString& dia) {
        // The stored row differs from the boxes in form only: the barcode is right-aligned in 25
        // characters and the price 157,30 reads back as 157.3. The brand 1000 is the one made when
        // the service replied.
        return QStringList{QStringLiteral("7791234567890").rightJustified(25, u' ')
                           + QStringLiteral("|GALLETITAS DE AGUA [x3]|  11|1000|   1|100|157.3|21|False|2101001|") + dia
                           + u'|' + jpg};
    };
    EXPECT_THAT(filas(QStringLiteral("SELECT CodigoBarra, Descripcion, IdRubro, IdTipo, IdUnidad, Costo, PRECIO1, TasaIVA, "
                                     "Exento, CuentaProveedor, CONVERT(varchar(10), fhalta, 103), RutaImagen FROM "
                                     "V_MA_ARTICULOS WHERE IdArticulo = ")
                      + DB_Dll::SQLValue(esperado)),
                ::testing::AnyOf(fila(hoy), fila(manana)));
    // One price row, for the list given in pIdLista, with the article's price and marked as
    // including VAT.
    EXPECT_EQ(filas(QStringLiteral("SELECT IDLISTA, NOMBRE, CONIVA, PRECIO1, IDMONEDA FROM V_MA_PRECIOS WHERE "
                                   "IDARTICULO = ")
                    + DB_Dll::SQLValue(esperado)),
              QStringList{QStringLiteral("   1|GALLETITAS DE AGUA [x3]|True|157.3|   1")});
    // The picture and five thumbnails, thumbs0 to thumbs4. The file name starts with a digit,
    // which sorts before the t of thumbs, so this list already has the order archivosDeImagen()
    // gives.
    QStringList archivos{nombre + QStringLiteral(".jpg")};
    for (int i = 0; i < 5; ++i)
        archivos << QStringLiteral("thumbs%1/").arg(i) + nombre + QStringLiteral(".bmp");
    EXPECT_EQ(archivosDeImagen(), archivos);
    QImageReader lector(jpg);
    // The server sent a PNG and the file is called .jpg. Judging by content and not by extension
    // shows that the picture was really converted to JPEG.
    lector.setDecideFormatFromContent(true);
    ASSERT_TRUE(lector.canRead());
    EXPECT_EQ(lector.format(), QByteArray("jpeg"));

    // The same barcode again shows the article it now is, with its picture.
    FrmArtAlta g;
    muestra(g);
    escaneaYEnter(g, QStringLiteral("7791234567890"));
    EXPECT_TRUE(g.existe());
    EXPECT_EQ(texto(g, "IdArticulo"), esperado);
    EXPECT_EQ(g.Picture1()->pixmap().size(), QSize(64, 48));
    // Still one request: the second form finds the article in the shop and has no need of the
    // service.
    EXPECT_EQ(servidor.pedidos().count(QStringLiteral("/art?cb=7791234567890")), 1);
}

// What the form says of the price it stores is true: the price row of a new
// article always says it includes VAT, so the notice either says so (where the
// price is worked out with VAT on top of the margin) or says nothing.
struct AvisoIva {
    const char* maestroConIva;
    const char* precio;   // cost 100 and margin 30, as the form works it out
};

// Runs the test below once for each AvisoIva value, with a fresh shop each time.
class AvisoPrecioIva : public GrabacionArticulo, public ::testing::WithParamInterface<AvisoIva> {};

TEST_P(AvisoPrecioIva, TheNoticeAgreesWithThePriceStored)
{
    const AvisoIva& caso = GetParam();
    // Replaces the SI that the fixture wrote, before the form is made.
    configura(QStringLiteral("MaestroArticuloConIva"), QString::fromLatin1(caso.maestroConIva));
    const QString esperado = siguienteCodigo();
    FrmArtAlta f;
    f.pIdLista = QStringLiteral("   1");
    f.CodArtNuevo = QStringLiteral("7791234567890");
    f.PonerCodigo();
    muestra(f);
    pulsa(f.campo(QStringLiteral("Codigo")), Qt::Key_Return);
    tecleaYEnter(f, "Costo", QStringLiteral("100"));
    tecleaYEnter(f, "Utl_P1", QStringLiteral("30"));
    ASSERT_EQ(texto(f, "Precio"), QString::fromLatin1(caso.precio));
    tecleaYEnter(f, "CuentaProveedor", QStringLiteral("2101001"));
    // Taken before F2, because the save clears and hides the form; what counts is what the cashier
    // could read while saving.
    const bool avisa = !f.lblPreciosIva()->isHidden();
    const QString aviso = f.lblPreciosIva()->text();
    dialogos().expectMsgBox(contains(QStringLiteral("Se grabó el artículo nuevo con el código ")), mr::OK);
    pulsa(f.campo(QStringLiteral("CuentaProveedor")), Qt::Key_F2);
    ASSERT_TRUE(dialogos().allConsumed());
    const QStringList precio = filas(QStringLiteral("SELECT CONIVA FROM V_MA_PRECIOS WHERE IDARTICULO = ")
                                     + DB_Dll::SQLValue(esperado));
    ASSERT_EQ(precio, QStringList{QStringLiteral("True")});
    if (avisa)
        EXPECT_EQ(aviso, QStringLiteral("El precios de Venta informado incluye IVA"));
    // It speaks only where the setting adds VAT on top of the margin.
    EXPECT_EQ(avisa, QString::fromLatin1(caso.maestroConIva) == QLatin1String("SI"));
}

// With SI the 21 % goes on top of 130 and the notice shows; with NO the price is 130,00 and there
// is no notice. The stored row says True for VAT in both.
INSTANTIATE_TEST_SUITE_P(SegunElMaestro, AvisoPrecioIva,
                         ::testing::Values(AvisoIva{"SI", "157,30"}, AvisoIva{"NO", "130,00"}));

TEST_F(GrabacionArticulo, AStoredArticleIsUpdatedWithItsListRowOnly)
{
    // Read before the save, to prove afterwards that a change made for list 1 leaves the price in
    // list 2 alone.
    const QStringList lista2 = filas(QStringLiteral("SELECT PRECIO1 FROM V_MA_PRECIOS WHERE IDLISTA = '   2' AND IDARTICULO = ")
                                     + DB_Dll::SQLValue(yerbaId));
    ASSERT_EQ(lista2.size(), 1);
    FrmArtAlta f;
    f.pIdLista = QStringLiteral("   1");
    muestra(f);
    escaneaYEnter(f, QStringLiteral("7798000100013"));
    ASSERT_TRUE(f.existe());
    tecleaYEnter(f, "Precio", QStringLiteral("4000"));
    pulsa(f.campo(QStringLiteral("Precio")), Qt::Key_F2);
    // Updating raises no box at all, unlike a new article, whose code is told. The text after <<
    // is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(dialogos().shown().empty()) << dialogos().shown().front().text.toStdString();
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(filas(QStringLiteral("SELECT PRECIO1, Descripcion, IdRubro FROM V_MA_ARTICULOS WHERE IdArticulo = ")
                    + DB_Dll::SQLValue(yerbaId)),
              QStringList{QStringLiteral("4000|YERBA MATE 1 KG|  11")});
    EXPECT_EQ(filas(QStringLiteral("SELECT IDLISTA, PRECIO1, IDMONEDA FROM V_MA_PRECIOS WHERE IDARTICULO = ")
                    + DB_Dll::SQLValue(yerbaId) + QStringLiteral(" AND IDLISTA IN ('   1', '   2') ORDER BY IDLISTA")),
              (QStringList{QStringLiteral("   1|4000|   1"), QStringLiteral("   2|") + lista2.value(0) + u'|'
                                                                  + filas(QStringLiteral("SELECT IDMONEDA FROM V_MA_PRECIOS WHERE IDLISTA = '   2' AND IDARTICULO = ")
                                                                          + DB_Dll::SQLValue(yerbaId)).value(0)}));
    // The stored barcode has leading blanks, hence the % before it. One row means that the article
    // was updated and not added again.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE CodigoBarra LIKE '%7798000100013'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(GrabacionArticulo, AStoredArticleSavedUntouchedMakesNoCodeRowForItsEmptyBrand)
{
    // "..." is what a label shows for an empty code. A row with that description would mean the
    // label's text had been saved as if it were a name.
    const QString codigosSinNombre = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM V_TA_RUBROS WHERE Descripcion = '...') + (SELECT COUNT(*) FROM V_TA_TipoArticulo "
        "WHERE Descripcion = '...') + (SELECT COUNT(*) FROM V_TA_UNIDAD WHERE Descripcion = '...')");
    const QString codigos = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM V_TA_RUBROS) + (SELECT COUNT(*) FROM V_TA_TipoArticulo) + (SELECT COUNT(*) FROM "
        "V_TA_UNIDAD)");
    // Taken once and compared after both saves: neither the stored article nor the new one may add
    // a row to the three code tables.
    const QStringList antes = filas(codigos);
    const QString articulo = QStringLiteral("SELECT IdRubro, IdTipo, IdUnidad, Descripcion FROM V_MA_ARTICULOS WHERE "
                                            "IdArticulo = ")
                             + DB_Dll::SQLValue(yerbaId);
    const QStringList yerba = filas(articulo);
    FrmArtAlta f;
    f.pIdLista = QStringLiteral("   1");
    muestra(f);
    escaneaYEnter(f, QStringLiteral("7798000100013"));
    ASSERT_TRUE(f.existe());
    // The brand has no code: its label shows "...", its description box stays empty.
    EXPECT_EQ(f.lblDesc(1)->text(), QStringLiteral("..."));
    pulsa(f.campo(QStringLiteral("Descripcion")), Qt::Key_F2);
    EXPECT_TRUE(dialogos().shown().empty()) << dialogos().shown().front().text.toStdString();
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(filas(codigosSinNombre), QStringList{QStringLiteral("0")});
    EXPECT_EQ(filas(codigos), antes);
    // The article keeps its codes and description too: saving what was loaded changes none of
    // them.
    EXPECT_EQ(filas(articulo), yerba);

    // A new barcode the service does not know: no rubro, brand or unit, and
    // none made up for it either.
    servidor.responde(QStringLiteral("/art?cb=7790000000002"), {200, "application/json", "[]"});
    FrmArtAlta g;
    muestra(g);
    escaneaYEnter(g, QStringLiteral("7790000000002"));
    ASSERT_TRUE(g.esNuevo());
    g.campo(QStringLiteral("Descripcion"))->setText(QStringLiteral("ARTICULO SIN MARCA"));
    dialogos().expectMsgBox(contains(QStringLiteral("Se grabó el artículo nuevo con el código ")), mr::OK);
    pulsa(g.campo(QStringLiteral("Descripcion")), Qt::Key_F2);
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_EQ(filas(codigosSinNombre), QStringList{QStringLiteral("0")});
    // The count from the start of the test still holds, so the new article without rubro, brand or
    // unit added none either.
    EXPECT_EQ(filas(codigos), antes);
}

TEST_F(GrabacionArticulo, PriceBoxesRefuseWhatNoShopSellsAtSelectOnClickAndTakeCtrlA)
{
    FrmArtAlta f;
    muestra(f);
    escaneaYEnter(f, QStringLiteral("7798000100013"));
    ASSERT_TRUE(f.existe());
    QLineEdit* precio = f.campo(QStringLiteral("Precio"));
    // The price as loaded, to be put back after each refused one.
    const QString antes = precio->text();
    const struct {
        const char* campo;
        const char* valor;
        const char* mensaje;
    } casos[] = {
        {"Precio", "9999999999999999", "El precio de venta informado esta fuera de rango"},
        {"Precio", "-5", "El precio de venta informado no puede ser negativo: -5"},
        {"Costo", "-10", "El costo informado no puede ser negativo: -10"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        dialogos().expectMsgBox(contains(QLatin1String(c.mensaje)), mr::OK, QStringLiteral("Aviso al operador..."),
                                mb::Critical);
        tecleaYEnter(f, c.campo, QLatin1String(c.valor));
        EXPECT_TRUE(dialogos().allConsumed());
        EXPECT_TRUE(f.error());
        // The focus stays to correct it; the other boxes were not computed from it.
        EXPECT_TRUE(f.campo(QLatin1String(c.campo))->hasFocus());
        // A valid amount goes back into the box, so that the next case starts without the refused
        // one and its message can only come from its own value.
        f.campo(QLatin1String(c.campo))->setText(c.campo == QLatin1String("Precio") ? antes : QStringLiteral("0"));
    }

    // Ctrl+A then a digit replaces the box's text.
    precio->setFocus();
    precio->setText(QStringLiteral("1290"));
    precio->setCursorPosition(4);
    // Ctrl+A arrives with the control character 1 as its text, as a keyboard sends it; a box that
    // took it as typing would spoil the selection checked next.
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QApplication::sendEvent(precio, &ctrlA);
    EXPECT_EQ(precio->selectedText(), QStringLiteral("1290"));
    // With everything selected the 9 replaces the text. Without the selection it would be added at
    // the cursor, giving 12909.
    QKeyEvent nueve(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    QApplication::sendEvent(precio, &nueve);
    EXPECT_EQ(precio->text(), QStringLiteral("9"));

    // A click into a number box selects it whole.
    QLineEdit* costo = f.campo(QStringLiteral("Costo"));
    costo->setText(QStringLiteral("1290"));
    // The focus is moved away first, so that the click is what brings it into the cost box.
    f.campo(QStringLiteral("Descripcion"))->setFocus();
    QApplication::processEvents();
    // What a click does: the focus by the mouse, then the press and the release.
    costo->setFocus(Qt::MouseFocusReason);
    // A point near the left edge, at half height. A press there would normally just place the
    // cursor and drop a selection, so the whole text has to be selected still after press and
    // release.
    const QPointF punto(3, costo->height() / 2.0);
    for (const QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent clic(tipo, punto, costo->mapToGlobal(punto), Qt::LeftButton,
                         tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(costo, &clic);
    }
    EXPECT_TRUE(costo->hasFocus());
    EXPECT_EQ(costo->selectedText(), QStringLiteral("1290"));
    dialogos().clearShown();
}

TEST_F(GrabacionArticulo, AFailureAtAnyStatementLeavesNothingWritten)
{
    // Taken before the first attempt: failed saves must not use up the code, and the save that
    // succeeds has to get this one.
    const QString esperado = siguienteCodigo();
    FrmArtAlta f;
    completaGalletitas(f);
    const QString consultaCodigos = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM V_TA_RUBROS) + (SELECT COUNT(*) FROM V_TA_TipoArticulo) + (SELECT COUNT(*) FROM "
        "V_TA_UNIDAD)");
    // Counted after the form is filled, because the service's reply has already added the brand by
    // then. What is checked is that the saves add nothing more when they fail.
    const QStringList codigosAntes = filas(consultaCodigos);
    const QStringList articulosAntes = filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"));
    const QStringList preciosAntes = filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS"));
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    int fallidas = 0;
    // Round k makes statement k of the save fail. The loop ends at the first save in which no
    // fault fired, because it has fewer than k + 1 statements: with six, rounds 0 to 5 fail and
    // round 6 goes through. The 20 is only an upper bound.
    for (int k = 0; k < 20; ++k) {
        bool inyectada = false;
        // The hook is set anew in each round. It refers to k and inyectada of that round, so it
        // must not be called once the round is over.
        f.antesDeEscribir = [&](int n) {
            if (n != k)
                return;
            inyectada = true;
            // Armed right before statement n is written, so that the failure hits this one and not
            // an earlier read.
            fallas->failNextStatements(1, platform::db::serverError(1205, QStringLiteral("Bloqueo en la sentencia")));
            // This save fails: no code to tell, the failure instead.
            dialogos().dropExpectations();
            // Which box will come is known only when the fault fires, so the success message
            // queued before F2 is exchanged here for the failure.
            dialogos().expectMsgBox(contains(QStringLiteral("Bloqueo en la sentencia")), mr::OK);
        };
        // Should this save go through, the cashier is told the code.
        dialogos().expectMsgBox(contains(QStringLiteral("Se grabó el artículo nuevo")), mr::OK);
        pulsa(f.campo(QStringLiteral("CuentaProveedor")), Qt::Key_F2);
        // Every statement has failed once: this save went through.
        if (!inyectada) {
            EXPECT_TRUE(dialogos().allConsumed());
            break;
        }

        SCOPED_TRACE(k);
        ++fallidas;
        // The form stays open with its boxes as they were, and the next round depends on that: it
        // saves the same form again without filling it.
        EXPECT_FALSE(f.pAceptar);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.error());
        EXPECT_EQ(texto(f, "Descripcion"), QStringLiteral("GALLETITAS DE AGUA [x3]"));
        EXPECT_EQ(texto(f, "Precio"), QStringLiteral("157,30"));
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), articulosAntes);
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS")), preciosAntes);
        EXPECT_EQ(filas(consultaCodigos), codigosAntes);
        // A failed save leaves no files either, neither the picture nor a thumbnail.
        EXPECT_TRUE(archivosDeImagen().isEmpty()) << archivosDeImagen().join(u' ').toStdString();
    }
    // The code-table statements, the article row and the price row each failed once.
    EXPECT_GE(fallidas, 5);
    EXPECT_TRUE(f.pAceptar);
    // One row under the predicted code, after all the failed attempts.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IdArticulo = ") + DB_Dll::SQLValue(esperado)),
              QStringList{QStringLiteral("1")});
}

// The saves driven without the window, for the settings the form hands them.
class GrabacionDirecta : public AltaArticulos {
protected:
    // The fields hold text as the form's boxes do: padded codes and a price with a decimal comma.
    // IdArticulo stays empty, which suits GrabaNuevo, since it gives the code itself; a test for a
    // known code fills it in.
    AltaArticulo::DatosArticulo galletitas()
    {
        AltaArticulo::DatosArticulo d;
        d.Codigo = QStringLiteral("7791234567890");
        d.Descripcion = QStringLiteral("GALLETITAS");
        d.IdRubro = QStringLiteral("  11");
        d.IdUnidad = QStringLiteral("   1");
        d.DescRubro = QStringLiteral("ALMACEN");
        d.DescUnidad = QStringLiteral("UNIDAD");
        d.Costo = QStringLiteral("100");
        d.Precio = QStringLiteral("157,30");
        d.TasaIVA = QStringLiteral("21");
        return d;
    }
    // What a save would tell the cashier is added to avisos. Nothing empties the list between
    // saves, so a test that counts messages per save has to clear it.
    AltaArticulo::OpcionesAlta opciones()
    {
        AltaArticulo::OpcionesAlta o;
        o.avisa = [this](const QString& m) { avisos << m; };
        return o;
    }
    QStringList avisos;
};

TEST_F(GrabacionDirecta, RetailWithEqualClassesWritesTheCostOnce)
{
    AltaArticulo::AjustesAlta a;
    a.Retail = true;
    // Supplier class 1 is also the class of the sale price. In retail mode the cost then takes
    // that column, so PRECIO1 holds 100 and the 157,30 is not stored there.
    a.ClaseListaProv = QStringLiteral("1");
    const AltaArticulo::Grabacion g = AltaArticulo::GrabaNuevo(*sesion, galletitas(), a, opciones());
    ASSERT_TRUE(g.resultado.hecho()) << avisos.join(u'\n').toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT PRECIO1, Costo FROM V_MA_ARTICULOS WHERE IdArticulo = ") + DB_Dll::SQLValue(g.IdArticulo)),
              QStringList{QStringLiteral("100|100")});
    // No list: no price row.
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_MA_PRECIOS WHERE IDARTICULO = ") + DB_Dll::SQLValue(g.IdArticulo)).isEmpty());

    // With class 2 there is room for both: the sale price stays in PRECIO1 and the cost goes to
    // PRECIO2.
    a.ClaseListaProv = QStringLiteral("2");
    AltaArticulo::DatosArticulo otra = galletitas();
    otra.Codigo = QStringLiteral("7791234567891");
    const AltaArticulo::Grabacion h = AltaArticulo::GrabaNuevo(*sesion, otra, a, opciones());
    ASSERT_TRUE(h.resultado.hecho());
    EXPECT_EQ(filas(QStringLiteral("SELECT PRECIO1, PRECIO2 FROM V_MA_ARTICULOS WHERE IdArticulo = ") + DB_Dll::SQLValue(h.IdArticulo)),
              QStringList{QStringLiteral("157.3|100")});
    EXPECT_EQ(h.IdArticulo.trimmed().toLongLong(), g.IdArticulo.trimmed().toLongLong() + 1);
}

TEST_F(GrabacionDirecta, AmountsNoShopSellsAtAreRefusedWithTheFieldsMessageAndNothingWritten)
{
    // The limit is 99999999999,99, so 100000000000 is the first whole amount past it. The value of
    // 23 nines is too long for a 64-bit integer and must still get the range message. The message
    // names the amount at fault, cost or price.
    const struct {
        const char* costo;
        const char* precio;
        const char* mensaje;
    } casos[] = {
        {"100", "9999999999999999", "El precio de venta informado esta fuera de rango (hasta 99999999999,99): 9999999999999999"},
        {"100", "99999999999999999999999", "El precio de venta informado esta fuera de rango"},
        {"100", "100000000000", "El precio de venta informado esta fuera de rango"},
        {"100", "-5", "El precio de venta informado no puede ser negativo: -5"},
        {"-10", "157,30", "El costo informado no puede ser negativo: -10"},
        {"9999999999999999", "157,30", "El costo informado esta fuera de rango"},
        {"cien", "157,30", "El costo informado no es un numero: cien"},
    };
    const QStringList antes = filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"));
    const QString yerba = QStringLiteral("SELECT PRECIO1, COSTO FROM V_MA_ARTICULOS WHERE IdArticulo = ") + DB_Dll::SQLValue(yerbaId);
    const QStringList yerbaAntes = filas(yerba);
    ASSERT_EQ(yerbaAntes.size(), 1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.precio);
        avisos.clear();
        AltaArticulo::DatosArticulo d = galletitas();
        d.Costo = QLatin1String(c.costo);
        d.Precio = QLatin1String(c.precio);
        const AltaArticulo::Grabacion g = AltaArticulo::GrabaNuevo(*sesion, d, AltaArticulo::AjustesAlta{}, opciones());
        EXPECT_FALSE(g.resultado.hecho());
        // One refusal gives one message, even though the save has several steps.
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].startsWith(QLatin1String(c.mensaje))) << avisos[0].toStdString();
        // A stored article is refused the same way.
        d.IdArticulo = yerbaId;
        avisos.clear();
        // The flags false and true stand for an article already stored; a new one saved under a
        // code of its own passes true and false.
        EXPECT_FALSE(
            AltaArticulo::Actualiza(*sesion, d, AltaArticulo::AjustesAlta{}, false, true, opciones()).resultado.hecho());
        EXPECT_EQ(avisos.size(), 1);
    }
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), antes);
    // The stored article keeps its price and cost.
    EXPECT_EQ(filas(yerba), yerbaAntes);
    // The highest amount a shop may ask still goes in; blank amounts stay blank.
    for (const char* bueno : {"99999999999,99", "0", ""})
        EXPECT_FALSE(AltaArticulo::ImporteInvalido(AltaArticulo::CampoImporte::Precio, QLatin1String(bueno))) << bueno;
}

TEST_F(GrabacionDirecta, ANewArticleUnderItsCodeTakesTheSharedEquivalencesAndAnAutomaticBarcode)
{
    // This equivalence has PARATODOS at 1 and must be copied to the new article. The one of
    // article 102 has 0 and must not be.
    ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente, PARATODOS) VALUES "
                           "('                      101', '   1', '   3', 12, 1)"));
    ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente, PARATODOS) VALUES "
                           "('                      102', '   1', '   2', 5, 0)"));
    AltaArticulo::DatosArticulo d = galletitas();
    // Given without blanks; the save right-aligns it to 25 characters, as it does the list 1 to
    // four.
    d.IdArticulo = QStringLiteral("80001");
    AltaArticulo::AjustesAlta a;
    a.IdLista = QStringLiteral("1");
    // With this setting the barcode in the data, 7791234567890, is not kept: the row's own id
    // takes its place, right-aligned in 25 characters. The test cannot know that number beforehand
    // and reads it back.
    a.CodigoBarraAutomatico = true;
    const AltaArticulo::Grabacion g = AltaArticulo::Actualiza(*sesion, d, a, true, false, opciones());
    ASSERT_TRUE(g.resultado.hecho()) << avisos.join(u'\n').toStdString();
    const QString id = QStringLiteral("80001").rightJustified(25, u' ');
    EXPECT_EQ(g.IdArticulo, id);
    EXPECT_EQ(filas(QStringLiteral("SELECT IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente, PARATODOS FROM S_TA_EQUIV WHERE IdArticulo = ")
                    + DB_Dll::SQLValue(id)),
              QStringList{QStringLiteral("   1|   3|12|True")});
    EXPECT_EQ(filas(QStringLiteral("SELECT IDLISTA, PRECIO1, IDMONEDA FROM V_MA_PRECIOS WHERE IDARTICULO = ") + DB_Dll::SQLValue(id)),
              QStringList{QStringLiteral("   1|157.3|   1")});
    const QString rowId = filas(QStringLiteral("SELECT id FROM V_MA_ARTICULOS WHERE IdArticulo = ") + DB_Dll::SQLValue(id)).value(0);
    EXPECT_EQ(filas(QStringLiteral("SELECT CodigoBarra FROM V_MA_ARTICULOS WHERE IdArticulo = ") + DB_Dll::SQLValue(id)),
              QStringList{rowId.rightJustified(25, u' ')});

    // The same code again: the article's key refuses it, and nothing of the second save stays.
    const QStringList equivalencias = filas(QStringLiteral("SELECT COUNT(*) FROM S_TA_EQUIV"));
    const AltaArticulo::Grabacion h = AltaArticulo::Actualiza(*sesion, d, a, true, false, opciones());
    EXPECT_FALSE(h.resultado.hecho());
    // The first save gave no message, so this one comes from the second.
    ASSERT_EQ(avisos.size(), 1);
    // The refusal the cashier is told is the server's, number and words.
    EXPECT_EQ(h.resultado.mensaje(), avisos[0]);
    // 2627 is the number SQL Server gives for a duplicate in a primary key or unique constraint.
    EXPECT_EQ(h.resultado.numero(), 2627);
    // The second save would have copied the shared equivalence once more; the unchanged count
    // shows that nothing of it remained.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM S_TA_EQUIV")), equivalencias);
}

TEST_F(GrabacionDirecta, ANewCodeAnotherArticleAnswersToIsNotTaken)
{
    // The number GrabaNuevo would choose next. Another article gets it as its barcode below, so
    // using it as an article code would leave two articles answering to the same number.
    const QString siguiente = QString::number(
        filas(QStringLiteral("SELECT MAX(IdArticulo) FROM V_MA_ARTICULOS WHERE IdArticulo LIKE ' %'")).value(0).trimmed().toLongLong() + 1);
    // An article whose barcode is the code the new one would get.
    ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET CodigoBarra = ") + DB_Dll::SQLValue(siguiente.rightJustified(25, u' '))
            + QStringLiteral(" WHERE IdArticulo = ") + DB_Dll::SQLValue(yerbaId));
    const QStringList antes = filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS"));
    const AltaArticulo::Grabacion g = AltaArticulo::GrabaNuevo(*sesion, galletitas(), {}, opciones());
    EXPECT_FALSE(g.resultado.hecho());
    ASSERT_EQ(avisos.size(), 1);
    // The code is refused and not skipped: the save ends with a message instead of trying the
    // number after it.
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("Error al obtener el nuevo codigo "))) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].endsWith(QStringLiteral("\r\nNo se pudo dar de alta automaticamente")));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS")), antes);
}

TEST(SentenciasCodigos, EmptyCodesWriteNothingAndBlankDescriptionsRenameNothing)
{
    // The arguments are code and description for rubro, brand and unit. The rubro has both and
    // gives two statements, an insert and a rename; the brand has no code and gives none; the unit
    // has no description and gives only its insert. That makes three.
    const std::vector<QString> v = AltaArticulo::SentenciasCodigos(QStringLiteral("  11"), QStringLiteral("ALMACEN D'ORO"),
                                                                   QString(), QString(), QStringLiteral("   1"), QString());
    ASSERT_EQ(v.size(), 3u);
    // The apostrophe of D'ORO is doubled inside the SQL text; a single one would end the literal
    // there.
    EXPECT_TRUE(v[0].contains(QStringLiteral("insert into v_ta_rubros (idrubro, descripcion) values ('  11','ALMACEN D''ORO')")))
        << v[0].toStdString();
    EXPECT_TRUE(v[1].contains(QStringLiteral("update v_ta_rubros set descripcion = 'ALMACEN D''ORO' where idrubro = '  11'")));
    // The insert is guarded by a search for the code, so a unit already stored keeps its row and
    // its name.
    EXPECT_TRUE(v[2].startsWith(QStringLiteral("if not exists(select idunidad from v_ta_unidad where idunidad = '   1') ")));
}

} // namespace
