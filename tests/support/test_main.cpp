#include "support/scripted_dialogs.h"

#ifdef PDV_TEST_WIDGETS
#include <QApplication>
#include <QDialog>
#else
#include <QCoreApplication>
#endif
#include <QTemporaryDir>
#include <gmock/gmock.h>

// Every test program runs with the program's data folder pointed at a private
// temporary folder, so no test reads or writes a real installation's settings.
// Form tests run their widgets on the offscreen platform; engine tests run
// without a QApplication at all, so code that builds a widget cannot pass there;
// the engine-only program runs with no application object whatever.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataDir;
    qputenv("PDV_DATA_DIR", dataDir.path().toUtf8());
#ifdef PDV_TEST_WIDGETS
    QApplication app(argc, argv);
    testsupport::ScriptedDialogs::formTitle = [](QDialog& d) { return d.windowTitle(); };
#elif !defined(PDV_TEST_SIN_APLICACION)
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
