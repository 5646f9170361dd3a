#include "articles/carpeta_datos.h"
#include "articles/imagen_articulo.h"
#include "articles/rt_imgthumbs.h"
#include "articles/servidor_imagenes.h"
#include "common/sesion_comun.h"
#include "platform/net/http_client.h"
#include "platform/os/paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

using namespace comuntest;
using articulostest::CarpetaDatosPropia;
using articulostest::ServidorImagenes;

class ImagenesArticulo : public comuntest::SesionComun {
protected:
    QString dato(const QString& relativa) const { return QDir(datos.ruta()).filePath(relativa); }

    // A picture of the given size written as PNG.
    static QByteArray png(int ancho, int alto)
    {
        QImage i(ancho, alto, QImage::Format_RGB32);
        i.fill(QColor(200, 30, 30));
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        i.save(&b, "PNG");
        return bytes;
    }
    static void escribe(const QString& ruta, const QByteArray& bytes)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Bits per pixel of a BMP file's header.
    static int bitsPorPixel(const QString& ruta)
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray h = f.read(30);
        return h.size() < 30 ? -1 : static_cast<unsigned char>(h[28]) | (static_cast<unsigned char>(h[29]) << 8);
    }

    CarpetaDatosPropia datos;
};

TEST_F(ImagenesArticulo, ThePictureFolderIsMadeAbsoluteBelowTheDataFolder)
{
    const QString base = QDir(datos.ruta()).absolutePath();
    QDir(base).mkdir(QStringLiteral("Imagenes"));
    const std::pair<QString, QString> casos[] = {
        {QString(), QString()},
        {QStringLiteral("C:"), QString()},
        {QStringLiteral("IMAGENES\\"), base + QStringLiteral("/Imagenes/")},   // an existing folder, any case
        {QStringLiteral("FOTOS"), base + QStringLiteral("/FOTOS/")},
        {QStringLiteral("fotos\\art.jpg"), base + QStringLiteral("/fotos/art.jpg")},
        {QStringLiteral("foto.s\\x"), base + QStringLiteral("/foto.s/x")},
        {QStringLiteral(".ocultas"), base + QStringLiteral("/.ocultas/")},
        {QStringLiteral("/srv/fotos"), QStringLiteral("/srv/fotos/")},
        {QStringLiteral("/srv/fotos/"), QStringLiteral("/srv/fotos/")},
        {QStringLiteral("/srv/a.jpg"), QStringLiteral("/srv/a.jpg")},
    };
    for (const auto& [ruta, esperada] : casos)
        EXPECT_EQ(Rt_ImgThumbs::RutaCompleta(ruta), esperada) << ruta.toStdString();
    // A drive stands for a folder of this machine, with one trailing separator.
    const QString unidad = Rt_ImgThumbs::RutaCompleta(QStringLiteral("C:\\FOTOS\\"));
    EXPECT_TRUE(unidad.endsWith(QStringLiteral("/FOTOS/"))) << unidad.toStdString();
    EXPECT_FALSE(unidad.endsWith(QStringLiteral("//")));
}

TEST_F(ImagenesArticulo, APictureIsKeptWithFiveThumbnailsOfExactSizes)
{
    escribe(dato(QStringLiteral("origen.png")), png(1000, 500));
    QString guardado;
    ASSERT_TRUE(Rt_ImgThumbs::CrearMiniatura(*sesion, QStringLiteral("IMAGENES\\"), dato(QStringLiteral("origen.png")),
                                             QStringLiteral(" 101 "), 0, guardado));
    EXPECT_EQ(guardado, QStringLiteral("IMAGENES\\101.png"));
    EXPECT_EQ(QImage(dato(QStringLiteral("IMAGENES/101.png"))).size(), QSize(1000, 500));
    for (const auto& t : Rt_ImgThumbs::Miniaturas) {
        const QString ruta = dato(QStringLiteral("IMAGENES/%1/ 101 .bmp").arg(QLatin1String(t.carpeta)));
        const QImage m(ruta);
        EXPECT_EQ(m.size(), QSize(t.ancho, t.alto)) << t.carpeta;
        EXPECT_EQ(bitsPorPixel(ruta), 24) << t.carpeta;
    }

    // A second call with the same name replaces the copy and the thumbnails; number 2 suffixes only the copy.
    escribe(dato(QStringLiteral("otro.png")), png(40, 40));
    ASSERT_TRUE(Rt_ImgThumbs::CrearMiniatura(*sesion, QStringLiteral("IMAGENES\\"), dato(QStringLiteral("otro.png")),
                                             QStringLiteral("101"), 0, guardado));
    EXPECT_EQ(QImage(dato(QStringLiteral("IMAGENES/101.png"))).size(), QSize(40, 40));
    ASSERT_TRUE(Rt_ImgThumbs::CrearMiniatura(*sesion, QStringLiteral("IMAGENES\\"), dato(QStringLiteral("origen.png")),
                                             QStringLiteral("101"), 2, guardado));
    EXPECT_EQ(guardado, QStringLiteral("IMAGENES\\101_2.png"));
    EXPECT_TRUE(QFile::exists(dato(QStringLiteral("IMAGENES/101_2.png"))));
    EXPECT_EQ(QImage(dato(QStringLiteral("IMAGENES/thumbs4/101.bmp"))).size(), QSize(300, 360));

    // The stored picture itself as source is not copied onto itself.
    ASSERT_TRUE(Rt_ImgThumbs::CrearMiniatura(*sesion, QStringLiteral("IMAGENES\\"),
                                             dato(QStringLiteral("IMAGENES/101.png")), QStringLiteral("101"), 0, guardado));
    EXPECT_EQ(QImage(dato(QStringLiteral("IMAGENES/101.png"))).size(), QSize(40, 40));
}

TEST_F(ImagenesArticulo, AMissingSourceIsToldAndLeavesTheFoldersMade)
{
    dialogos().expectMsgBox(QStringLiteral("No se pudo cargar la imagen /no/existe.jpg\r\nen IMAGENES\\7.jpg"), mr::OK);
    QString guardado;
    EXPECT_FALSE(Rt_ImgThumbs::CrearMiniatura(*sesion, QStringLiteral("IMAGENES\\"), QStringLiteral("/no/existe.jpg"),
                                              QStringLiteral("7"), 0, guardado));
    EXPECT_EQ(guardado, QStringLiteral("IMAGENES\\7.jpg"));
    EXPECT_TRUE(QDir(dato(QStringLiteral("IMAGENES"))).exists());
    for (const auto& t : Rt_ImgThumbs::Miniaturas)
        EXPECT_TRUE(QDir(dato(QStringLiteral("IMAGENES/") + QLatin1String(t.carpeta))).exists()) << t.carpeta;
}

TEST_F(ImagenesArticulo, ANameThatWouldLeaveTheFolderWritesNothing)
{
    escribe(dato(QStringLiteral("origen.png")), png(10, 10));
    for (const char* malo : {"../fuera", "a/b", "a\\b", "..", ""}) {
        dialogos().expectMsgBox(contains(QStringLiteral("El nombre de la imagen no es valido")), mr::OK);
        QString guardado;
        EXPECT_FALSE(Rt_ImgThumbs::CrearMiniatura(*sesion, QStringLiteral("IMAGENES\\"),
                                                  dato(QStringLiteral("origen.png")), QString::fromLatin1(malo), 0,
                                                  guardado))
            << malo;
    }
    EXPECT_FALSE(QDir(dato(QStringLiteral("IMAGENES"))).exists());
    EXPECT_FALSE(QFile::exists(dato(QStringLiteral("fuera.png"))));
}

TEST_F(ImagenesArticulo, AnAbsolutePictureFolderIsUsedAsItIs)
{
    QTemporaryDir otra;
    escribe(dato(QStringLiteral("origen.png")), png(30, 30));
    QString guardado;
    ASSERT_TRUE(Rt_ImgThumbs::CrearMiniatura(*sesion, otra.path() + u'/', dato(QStringLiteral("origen.png")),
                                             QStringLiteral("55"), 0, guardado));
    EXPECT_TRUE(QFile::exists(otra.path() + QStringLiteral("/55.png")));
    EXPECT_TRUE(QFile::exists(otra.path() + QStringLiteral("/thumbs0/55.bmp")));
}

class DescargaImagen : public ImagenesArticulo {
protected:
    QStringList temporales() const
    {
        return QDir(platform::os::privateTempFolder()).entryList({QStringLiteral("TMP_*")}, QDir::Files);
    }
    ServidorImagenes servidor;
    platform::net::CurlHttpClient http;
};

TEST_F(DescargaImagen, OnlyAPictureAnsweredWith200Succeeds)
{
    http.setTimeouts(5, 10);
    servidor.responde(QStringLiteral("/UPC/7791234567890.png"), {200, "image/png", png(64, 32)});
    servidor.responde(QStringLiteral("/UPC/111.png"), {200, "text/html", "<html>pagina de error</html>"});

    const auto imagen = ImagenArticulo::DescargaImagen(http, servidor.direccion() + u'/', QStringLiteral("7791234567890"));
    ASSERT_TRUE(imagen);
    EXPECT_EQ(imagen->size(), QSize(64, 32));
    EXPECT_FALSE(ImagenArticulo::DescargaImagen(http, servidor.direccion(), QStringLiteral("222")));   // 404
    EXPECT_FALSE(ImagenArticulo::DescargaImagen(http, servidor.direccion(), QStringLiteral("111")));   // not a picture
    const QString cerrado = QStringLiteral("http://127.0.0.1:%1").arg(ServidorImagenes::puertoCerrado());
    EXPECT_FALSE(ImagenArticulo::DescargaImagen(http, cerrado, QStringLiteral("7791234567890")));
    EXPECT_EQ(servidor.pedidos(),
              (QStringList{QStringLiteral("/UPC/7791234567890.png"), QStringLiteral("/UPC/222.png"),
                           QStringLiteral("/UPC/111.png")}));
    EXPECT_TRUE(temporales().isEmpty()) << temporales().join(u',').toStdString();
}

TEST_F(DescargaImagen, ATypedBarcodeIsOnePathSegment)
{
    EXPECT_FALSE(ImagenArticulo::DescargaImagen(http, servidor.direccion(), QStringLiteral("12/34?x")));
    EXPECT_EQ(servidor.pedidos(), QStringList{QStringLiteral("/UPC/12%2F34%3Fx.png")});
    EXPECT_EQ(ImagenArticulo::DireccionImagen(QStringLiteral("http://h/"), QStringLiteral("a b")),
              QStringLiteral("http://h/UPC/a%20b.png"));
}

} // namespace
