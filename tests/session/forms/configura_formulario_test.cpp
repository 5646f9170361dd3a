/*
 * Checks how ModGlobal::ConfiguraFormulario prepares a dialog: its window icon, the style of its
 * command bar and the length limits of its bound boxes. A test sets up the session or the widgets,
 * runs the call and reads the widgets back. The fixture makes a new temporary folder the current
 * one, so the icon file is there only when a test has written it.
 */
#include "common/sesion_comun.h"
#include "platform/ui/control_info.h"
#include "session/forms/configura_formulario.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using comuntest::SesionComun;

// Runs a test inside a folder of its own, which becomes the current folder.
class ConfiguraFormularioTest : public SesionComun {
protected:
    // The old path is stored by the initialiser, before the body changes the folder, so the
    // destructor has a place to return to.
    ConfiguraFormularioTest() : anterior(QDir::currentPath()) { QDir::setCurrent(carpeta.path()); }
    // This runs before carpeta is destroyed, so the folder is no longer the current one when it is
    // removed; Windows refuses to delete a current folder.
    ~ConfiguraFormularioTest() override { QDir::setCurrent(anterior); }

    void dejaIcono()
    {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        const QString archivo = QDir::current().filePath(QStringLiteral("corvane.ico"));
        if (!img.save(archivo, "ICO")) {
            ASSERT_TRUE(img.save(archivo, "PNG"));  // read back by its content when no ICO writer is present
        }
    }

    QTemporaryDir carpeta;
    QString anterior;
};

TEST_F(ConfiguraFormularioTest, AScreenWithoutAnIconTakesTheFilesOneAndOneThatHasAnIconKeepsIt)
{
    dejaIcono();
    QDialog sinIcono;
    ModGlobal::ConfiguraFormulario(sinIcono);
    // windowIcon() can fall back to the application's icon, so the attribute is what shows that
    // the dialog got one of its own.
    EXPECT_TRUE(sinIcono.testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_FALSE(sinIcono.windowIcon().isNull());

    QDialog conIcono;
    QPixmap propio(8, 8);
    propio.fill(Qt::red);
    conIcono.setWindowIcon(QIcon(propio));
    // The icon file is still in the folder here, so an unchanged key shows that the dialog's own
    // icon was not replaced.
    const qint64 clave = conIcono.windowIcon().cacheKey();
    ModGlobal::ConfiguraFormulario(conIcono);
    EXPECT_EQ(conIcono.windowIcon().cacheKey(), clave);
}

TEST_F(ConfiguraFormularioTest, WithoutTheFileTheScreenIsLeftWithoutAnIcon)
{
    QDialog f;
    ModGlobal::ConfiguraFormulario(f);
    EXPECT_FALSE(f.testAttribute(Qt::WA_SetWindowIcon));
}

TEST_F(ConfiguraFormularioTest, TheCommandBarTakesTheSessionsStyleAndWithoutABarNothingFails)
{
    for (const double estilo : {0.0, 1.0}) {
        sesion->gEstiloBarras = estilo;
        QDialog f;
        auto* barra = new QObject(&f);
        // A plain QObject has no StyleBar, so the value lands in a dynamic property.
        barra->setObjectName(QStringLiteral("Vendrix1"));
        ModGlobal::ConfiguraFormulario(f);
        EXPECT_EQ(barra->property("StyleBar").toDouble(), estilo);
    }
    QDialog sinBarra;
    ModGlobal::ConfiguraFormulario(sinBarra);
    EXPECT_FALSE(sinBarra.property("StyleBar").isValid());
}

// A box bound to a text column takes no more characters than the column holds,
// whichever form it is on.
TEST_F(ConfiguraFormularioTest, ABoxBoundToATextColumnTakesNoMoreThanTheColumnHolds)
{
    // The environment belongs to the whole process, so the old value is kept and put back right
    // after the call, ahead of the checks.
    const QByteArray esquemaPrevio = qgetenv("PDV_SCHEMA_DIR");
    qputenv("PDV_SCHEMA_DIR", QByteArrayLiteral(PDV_SOURCE_DIR "/schema"));
    struct Caso {
        const char* como;
        const char* tabla;
        const char* campo;
        int propio;    // the box's own limit before the set-up
        int esperado;
    };
    const Caso casos[] = {
        {"user name", "TA_USUARIOS", "NOMBRE", 32767, 50},
        {"names compare without letter case", "dbo.ta_usuarios", "nombre", 32767, 50},
        {"a four-character code", "V_TA_CAJAS", "IdCajas", 32767, 4},
        {"a restricted synonym holds what its table holds", "SS_MA_CUENTAS", "CODIGO", 32767, 15},
        {"a shorter limit of the box's own stays", "TA_USUARIOS", "NOMBRE", 8, 8},
        {"a date column has no length", "CONTROL_ACCESO", "Ingreso", 32767, 32767},
        {"an unknown column", "TA_USUARIOS", "NO_EXISTE", 32767, 32767},
        {"an unknown table", "NO_EXISTE", "NOMBRE", 32767, 32767},
        {"a data field without a table", "", "NOMBRE", 32767, 32767},
    };
    QDialog f;
    std::vector<QLineEdit*> cajas;
    for (const Caso& c : casos) {
        auto* caja = new QLineEdit(&f);
        caja->setMaxLength(c.propio);
        platform::ui::ControlInfo info;
        info.DataTable = QString::fromUtf8(c.tabla);
        info.DataField = QString::fromUtf8(c.campo);
        platform::ui::setControlInfo(caja, info);
        cajas.push_back(caja);
    }
    // A box without a descriptor keeps Qt's default limit of 32767, while an editable combo passes
    // the column's limit on to its inner line edit.
    auto* sinDescriptor = new QLineEdit(&f);
    auto* combo = new QComboBox(&f);
    combo->setEditable(true);
    platform::ui::ControlInfo infoCombo;
    infoCombo.DataTable = QStringLiteral("TA_USUARIOS");
    infoCombo.DataField = QStringLiteral("NOMBRE");
    platform::ui::setControlInfo(combo, infoCombo);

    ModGlobal::ConfiguraFormulario(f);
    qputenv("PDV_SCHEMA_DIR", esquemaPrevio);

    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.como);
        EXPECT_EQ(cajas[i]->maxLength(), c.esperado);
        const int registrado = platform::ui::controlInfo(cajas[i]).MaxLength;
        // The descriptor records a limit only when the set-up changed it: 32767 cut to 50 records
        // 50, while a box that stays at 8 records 0.
        EXPECT_EQ(registrado, c.esperado == c.propio ? 0 : c.esperado);
    }
    EXPECT_EQ(sinDescriptor->maxLength(), 32767);
    EXPECT_EQ(combo->lineEdit()->maxLength(), 50);

    // What is typed or put into the box is cut at the column's length.
    cajas[0]->setText(QString(300, u'x'));
    EXPECT_EQ(cajas[0]->text().size(), 50);
}

} // namespace
