#include "common/sesion_comun.h"
#include "session/forms/configura_formulario.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

using comuntest::SesionComun;

// Runs a test inside a folder of its own, which becomes the current folder.
class ConfiguraFormularioTest : public SesionComun {
protected:
    ConfiguraFormularioTest() : anterior(QDir::currentPath()) { QDir::setCurrent(carpeta.path()); }
    ~ConfiguraFormularioTest() override { QDir::setCurrent(anterior); }

    void dejaIcono()
    {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        const QString archivo = QDir::current().filePath(QStringLiteral("corvane.ico"));
        if (!img.save(archivo, "ICO"))
            ASSERT_TRUE(img.save(archivo, "PNG"));  // read back by its content when no ICO writer is present
    }

    QTemporaryDir carpeta;
    QString anterior;
};

TEST_F(ConfiguraFormularioTest, UnaPantallaSinIconoTomaElDelArchivoYLaQueTieneUnoLoConserva)
{
    dejaIcono();
    QDialog sinIcono;
    ModGlobal::ConfiguraFormulario(sinIcono);
    EXPECT_TRUE(sinIcono.testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_FALSE(sinIcono.windowIcon().isNull());

    QDialog conIcono;
    QPixmap propio(8, 8);
    propio.fill(Qt::red);
    conIcono.setWindowIcon(QIcon(propio));
    const qint64 clave = conIcono.windowIcon().cacheKey();
    ModGlobal::ConfiguraFormulario(conIcono);
    EXPECT_EQ(conIcono.windowIcon().cacheKey(), clave);
}

TEST_F(ConfiguraFormularioTest, SinElArchivoLaPantallaQuedaSinIcono)
{
    QDialog f;
    ModGlobal::ConfiguraFormulario(f);
    EXPECT_FALSE(f.testAttribute(Qt::WA_SetWindowIcon));
}

TEST_F(ConfiguraFormularioTest, LaBarraDeComandosTomaElEstiloDeLaSesionYSinBarraNadaFalla)
{
    for (const double estilo : {0.0, 1.0}) {
        sesion->gEstiloBarras = estilo;
        QDialog f;
        auto* barra = new QObject(&f);
        barra->setObjectName(QStringLiteral("Vendrix1"));
        ModGlobal::ConfiguraFormulario(f);
        EXPECT_EQ(barra->property("StyleBar").toDouble(), estilo);
    }
    QDialog sinBarra;
    ModGlobal::ConfiguraFormulario(sinBarra);
    EXPECT_FALSE(sinBarra.property("StyleBar").isValid());
}

} // namespace
