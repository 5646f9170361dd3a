#include <QApplication>
#include <QTemporaryDir>
#include <gmock/gmock.h>

// Every test program runs with widgets on the offscreen platform and with the
// program's data folder pointed at a private temporary folder, so no test reads
// or writes a real installation's settings.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataDir;
    qputenv("PDV_DATA_DIR", dataDir.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
