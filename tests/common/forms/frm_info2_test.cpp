/*
 * Drives the information window through load, its check box, its messages and its unloading, and
 * reads the results back from the widgets and from the log file on disk. Each call to Aviso moves
 * a progress indicator on; with the monitor on, the message also goes to the log, and then either
 * to the list (second argument false) or beside the indicator (true). The log lives at one fixed
 * path, so the fixture clears that path around each test, and the session's fake clock makes the
 * time stamps predictable.
 */
#include "common/forms/frm_info2.h"
#include "common/sesion_comun.h"
#include "platform/os/paths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

class Info2 : public comuntest::SesionComun {
protected:
    // Both removals are needed because the path can hold a file, written by the monitor, or a
    // directory, made by the test of a log that cannot be opened. Each call does nothing when the
    // other kind is there.
    Info2()
    {
        QFile::remove(rutaLog());
        QDir().rmdir(rutaLog());
    }
    ~Info2() override
    {
        QFile::remove(rutaLog());
        QDir().rmdir(rutaLog());
    }

    static QString rutaLog() { return platform::os::dataFile(platform::os::files::ControlTimerLog); }
    static QByteArray log()
    {
        QFile f(rutaLog());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A twip is 1/1440 inch, so the pixel height depends on the screen: at 96 dpi, 2385 twips give
    // 159 pixels and 6240 give 416. Adding 0.5 before the cut to int rounds to the nearest pixel.
    static int alto(const QWidget& w, int twips) { return int(twips * w.logicalDpiX() / 1440.0 + 0.5); }
    static QColor fondo(const QLabel* l) { return l->palette().color(QPalette::Window); }

    // A loaded window with the activity monitor on.
    void monitorEncendido(FrmInfo2& f)
    {
        f.Form_Load();
        // setChecked does not emit clicked, so AjustaPantalla is called by hand to take the new
        // state over. Unlike a real click, this way sends no message: the list stays empty and the
        // indicator stays before its first step, which the counts in the tests rely on.
        f.ChkActividad->setChecked(true);
        f.AjustaPantalla();
        ASSERT_TRUE(f.MostrarActividad());
    }
};

TEST_F(Info2, TheIndicatorGoesThroughSevenStatesAndTheEighthCallStartsAgain)
{
    FrmInfo2 f;
    monitorEncendido(f);
    const QColor amarillo(0xFF, 0xFF, 0xC0), verde(0xC0, 0xFF, 0xC0), celeste(0xC0, 0xFF, 0xFF),
        azul(0xC0, 0xC0, 0xFF);
    // The seventh state ends in a blank of its own, so with the separating blank its text stands
    // two blanks after the bars. The eighth row equals the first and shows the wrap-around.
    const std::pair<QString, QColor> estados[] = {
        {QStringLiteral("|......"), amarillo}, {QStringLiteral("||....."), amarillo},
        {QStringLiteral("|||...."), verde},    {QStringLiteral("||||..."), amarillo},
        {QStringLiteral("|||||.."), celeste},  {QStringLiteral("||||||."), azul},
        {QStringLiteral("||||||| "), amarillo}, {QStringLiteral("|......"), amarillo},
    };
    for (const auto& [texto, color] : estados) {
        f.Aviso(QStringLiteral("paso"), true);
        EXPECT_EQ(f.LblInfo->text(), texto + QStringLiteral(" paso"));
        EXPECT_EQ(fondo(f.LblInfo), color) << texto.toStdString();
    }
}

TEST_F(Info2, WithTheMonitorOffNothingIsShownOrLoggedButTheIndicatorMovesOn)
{
    FrmInfo2 f;
    f.Form_Load();
    ASSERT_FALSE(f.MostrarActividad());
    // Three rounds of two calls make six steps, primary and secondary alike. The label must still
    // show its start text, which proves that the count moves without the display.
    for (int i = 0; i < 3; ++i) {
        f.Aviso(QStringLiteral("primario"), false);
        f.Aviso(QStringLiteral("secundario"), true);
    }
    EXPECT_EQ(f.LblInfo->text(), QStringLiteral("..."));
    EXPECT_EQ(fondo(f.LblInfo), QColor(0xC0, 0xC0, 0xFF));
    EXPECT_EQ(f.LstActividad->count(), 0);
    EXPECT_FALSE(QFile::exists(rutaLog()));

    f.ChkActividad->setChecked(true);
    f.AjustaPantalla();
    f.Aviso(QStringLiteral("ahora si"), true);
    // Six calls went by unseen: the seventh state, seven bars and a blank.
    EXPECT_EQ(f.LblInfo->text(), QStringLiteral("|||||||  ahora si"));
}

TEST_F(Info2, APrimaryMessageAddsOneListEntryAndOneLogLineWithTheSameText)
{
    FrmInfo2 f;
    monitorEncendido(f);
    // The clock is set after loading and before the message, since the stamp is taken when Aviso
    // runs. The single digits in 9:05:07 show that the hour is padded to two places.
    services.fakeClock->setNow(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7)));
    f.Aviso(QStringLiteral("Año cerrado"), false);
    ASSERT_EQ(f.LstActividad->count(), 1);
    EXPECT_EQ(f.LstActividad->item(0)->text(), QStringLiteral("09:05:07 | Año cerrado"));
    EXPECT_EQ(f.LblInfo->text(), QStringLiteral("|......"));
    // The file holds one byte per character, with ñ as F1, and ends its lines with CR LF; a UTF-8
    // log would have two bytes there. The label shows the bars alone, because a primary message
    // puts its text in the list.
    EXPECT_EQ(log(), QByteArray("09:05:07 | A\xF1o cerrado\r\n"));

    // Lines are only ever appended.
    f.Aviso(QStringLiteral("Otra"), false);
    EXPECT_EQ(f.LstActividad->count(), 2);
    EXPECT_EQ(log(), QByteArray("09:05:07 | A\xF1o cerrado\r\n09:05:07 | Otra\r\n"));
}

TEST_F(Info2, ASecondaryMessageChangesOnlyTheIndicatorAndIsLogged)
{
    FrmInfo2 f;
    monitorEncendido(f);
    f.Aviso(QStringLiteral("Leyendo articulos"), true);
    EXPECT_EQ(f.LblInfo->text(), QStringLiteral("|...... Leyendo articulos"));
    EXPECT_EQ(f.LstActividad->count(), 0);
    EXPECT_EQ(log(), QByteArray("10:30:00 | Leyendo articulos\r\n"));
}

TEST_F(Info2, ALogThatCannotBeOpenedLosesTheLinesAndTheMonitorGoesOn)
{
    // A directory under the log's name makes opening the file fail. The failure must stay silent:
    // the list and both indicator steps go on as usual.
    ASSERT_TRUE(QDir().mkdir(rutaLog()));
    FrmInfo2 f;
    monitorEncendido(f);
    f.Aviso(QStringLiteral("uno"), false);
    f.Aviso(QStringLiteral("dos"), true);
    EXPECT_EQ(f.LstActividad->count(), 1);
    EXPECT_EQ(f.LblInfo->text(), QStringLiteral("||..... dos"));
}

TEST_F(Info2, LoadShowsTheSystemInformationLines)
{
    // The application version belongs to the whole process, so it is put back as soon as Form_Load
    // has built the text. Of 3.7.12, the window shows 3 as version and 7 as revision, and leaves
    // 12 out.
    const QString versionAnterior = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("3.7.12"));
    sesion->gUsuarioLogeado = QStringLiteral("ana");
    FrmInfo2 f;
    f.Form_Load();
    QCoreApplication::setApplicationVersion(versionAnterior);

    const QStringList lineas = f.LblMensaje->text().split(u'\n');
    ASSERT_EQ(lineas.size(), 8) << f.LblMensaje->text().toStdString();
    EXPECT_EQ(lineas[0], QGuiApplication::applicationDisplayName() + QStringLiteral(" - Monitor de Actividades "));
    EXPECT_EQ(lineas[1], QStringLiteral(" VERSION....: 3  revision: 7"));
    EXPECT_EQ(lineas[2], QStringLiteral(" SERVIDOR...: ") + gDB().gServidor);
    EXPECT_EQ(lineas[3], QStringLiteral(" BASE.......: TIENDA"));
    EXPECT_TRUE(lineas[4].startsWith(QStringLiteral(" TAMAÑO.....:"))) << lineas[4].toStdString();
    EXPECT_TRUE(lineas[4].endsWith(QStringLiteral("MB"))) << lineas[4].toStdString();
    // The size varies with the database, so only its presence is checked: the line must be longer
    // than its label and unit together.
    EXPECT_GT(lineas[4].size(), QStringLiteral(" TAMAÑO.....:MB").size());
    EXPECT_TRUE(lineas[5].startsWith(QStringLiteral(" VERSION SQL: 3."))) << lineas[5].toStdString();
    EXPECT_TRUE(lineas[5].endsWith(QStringLiteral(" SQLite (motor embebido)"))) << lineas[5].toStdString();
    EXPECT_EQ(lineas[6], QStringLiteral(" NOMBRE PC..: CAJA01"));
    EXPECT_EQ(lineas[7], QStringLiteral(" USUARIO....: ana"));

    EXPECT_FALSE(f.ChkActividad->isChecked());
    EXPECT_EQ(f.height(), alto(f, 2385));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Información del Sistema"));
}

TEST_F(Info2, TheCheckBoxSizesTheWindowAndTurningTheMonitorOnReportsIt)
{
    FrmInfo2 f;
    f.show();
    ASSERT_EQ(f.height(), alto(f, 2385));
    f.ChkActividad->click();
    EXPECT_TRUE(f.MostrarActividad());
    EXPECT_EQ(f.height(), alto(f, 6240));
    // Turning the monitor on by a click is itself a primary message, sent once the monitor is
    // already on, so it becomes the first list entry. Turning it off adds no entry.
    ASSERT_EQ(f.LstActividad->count(), 1);
    EXPECT_EQ(f.LstActividad->item(0)->text(), QStringLiteral("10:30:00 | *** MOSTRAR ACTIVIDAD = True"));

    f.ChkActividad->click();
    EXPECT_FALSE(f.MostrarActividad());
    EXPECT_EQ(f.height(), alto(f, 2385));
    EXPECT_EQ(f.LstActividad->count(), 1);
}

TEST_F(Info2, AceptarUnloadsTheWindowAndTurnsTheMonitorOff)
{
    FrmInfo2 f;
    f.show();
    f.ChkActividad->click();
    ASSERT_TRUE(f.MostrarActividad());
    f.CmdAceptar->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.MostrarActividad());
    // The window object still exists after unloading, so a late message may reach it; with the
    // monitor off, the list keeps just the entry made by the click.
    f.Aviso(QStringLiteral("tarde"), false);
    EXPECT_EQ(f.LstActividad->count(), 1);

    // Shown again, it loads again as a new window: monitor off, empty list, first indicator step.
    f.show();
    EXPECT_FALSE(f.ChkActividad->isChecked());
    EXPECT_EQ(f.height(), alto(f, 2385));
    EXPECT_EQ(f.LstActividad->count(), 0);
    EXPECT_EQ(f.LblInfo->text(), QStringLiteral("..."));
    // The message about turning the monitor on takes the first indicator step, which shows that
    // the count restarted with the load.
    f.ChkActividad->click();
    EXPECT_EQ(f.LblInfo->text(), QStringLiteral("|......"));
}

} // namespace
