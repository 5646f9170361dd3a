// What the programs set up on their application object: Qt's own print and
// preview dialogs speak Spanish once its translations are loaded.

#include "app/aplicacion_programa.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTranslator>

namespace {

// Every caption a cashier reads in a dialog: its title, labels, buttons,
// list entries and tool-bar actions.
QStringList leyendas(QWidget& dialogo)
{
    QStringList t{dialogo.windowTitle()};
    for (auto* l : dialogo.findChildren<QLabel*>())
        t << l->text();
    for (auto* b : dialogo.findChildren<QAbstractButton*>())
        t << b->text();
    for (auto* c : dialogo.findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
    for (auto* a : dialogo.findChildren<QAction*>())
        t << a->text();
    for (QString& s : t)
        s.remove(u'&');
    t.removeAll(QString());
    return t;
}

class TraduccionesQt : public ::testing::Test {
protected:
    ~TraduccionesQt() override
    {
        // The other tests of this program see Qt as it was.
        for (auto* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

TEST_F(TraduccionesQt, ThePrintAndPreviewDialogsShowSpanishCaptions)
{
    ASSERT_TRUE(PrincipalPDV::CargaTraduccionesQt(*qApp)) << "no Spanish translations of Qt installed";
    QPrinter impresora;
    impresora.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog imprimir(&impresora);
    const QStringList deImprimir = leyendas(imprimir);
    EXPECT_EQ(imprimir.windowTitle(), QStringLiteral("Imprimir")) << deImprimir.join(u'|').toStdString();
    EXPECT_TRUE(deImprimir.contains(QStringLiteral("Cancelar"))) << deImprimir.join(u'|').toStdString();
    for (const char* ingles : {"Print", "Cancel", "Print to File (PDF)", "Output file:", "Properties", "Options >>"})
        EXPECT_FALSE(deImprimir.contains(QLatin1String(ingles))) << ingles << " in " << deImprimir.join(u'|').toStdString();

    QPrintPreviewDialog vista(&impresora);
    const QStringList deVista = leyendas(vista);
    for (const char* ingles : {"Print", "Page setup", "Next page", "Zoom in", "Close"})
        EXPECT_FALSE(deVista.contains(QLatin1String(ingles))) << ingles << " in " << deVista.join(u'|').toStdString();
}

} // namespace
