#include "support/scripted_dialogs.h"

#include <QDialog>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testsupport::contains;
using testsupport::ScriptedDialogs;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {
// Its one field lets the test see that the script worked on the very form given to showModal.
class FrmPrueba : public QDialog {
public:
    QString valor;
};
} // namespace

TEST(ScriptedDialogs, AnswersExpectationsInOrderAndRecordsEveryBox)
{
    ScriptedDialogs d;
    d.setApplicationTitle(QStringLiteral("Mi Sistema"));
    d.expectMsgBox(contains(QStringLiteral("grabar")), mr::Yes, QStringLiteral("Mi Sistema"), mb::YesNo + mb::DefaultButton2)
        .expectInput(QStringLiteral("Ingrese el codigo de barras"), QStringLiteral("779"))
        .expectTimedNotice(QStringLiteral("El articulo no existe"), QStringLiteral("ATENCION"))
        .expectPickDate(QStringLiteral("01/02/2024"));

    // No title is passed here, yet the expectation names one: the box takes the application title
    // set above.
    EXPECT_EQ(d.msgBox(QStringLiteral("¿Desea grabar?"), mb::YesNo + mb::DefaultButton2), mr::Yes);
    EXPECT_EQ(d.inputBox(QStringLiteral("Ingrese el codigo de barras")), std::optional<QString>(QStringLiteral("779")));
    d.timedNotice(QStringLiteral("El articulo no existe"), QStringLiteral("ATENCION"), 2);
    EXPECT_EQ(d.pickDate(QString()), std::optional<QString>(QStringLiteral("01/02/2024")));

    EXPECT_TRUE(d.allConsumed());
    ASSERT_EQ(d.shown().size(), 4u);
    EXPECT_EQ(d.shown()[0].title, QStringLiteral("Mi Sistema"));
    EXPECT_EQ(d.shown()[0].style, mb::YesNo + mb::DefaultButton2);
    EXPECT_EQ(d.shown()[2].kind, QStringLiteral("timedNotice"));
    EXPECT_EQ(d.shown()[2].style, 2);
}

TEST(ScriptedDialogs, UnexpectedBoxFailsTheTestAndGetsAHarmlessAnswer)
{
    ScriptedDialogs d;
    int answer = 0;
    // The macro catches the failure the box raises, so this test still passes. The assignment sits
    // inside it because the returned answer is checked next.
    EXPECT_NONFATAL_FAILURE(answer = d.msgBox(QStringLiteral("Error raro"), mb::AbortRetryIgnore, QStringLiteral("Aviso")),
                            "Error raro");
    EXPECT_EQ(answer, mr::Abort);

    d.expectMsgBox(QStringLiteral("otro texto"), mr::OK);
    // A text that does not match leaves the expectation unused, which is why verify() then reports
    // it as never shown. Both boxes are recorded all the same.
    EXPECT_NONFATAL_FAILURE(answer = d.msgBox(QStringLiteral("texto"), mb::YesNo), "otro texto");
    EXPECT_EQ(answer, mr::No);
    EXPECT_NONFATAL_FAILURE(d.verify(), "never shown");
    EXPECT_EQ(d.shown().size(), 2u);
}

TEST(ScriptedDialogs, ModalFormsAreWorkedByTheScriptWhichMayShowFurtherBoxes)
{
    ScriptedDialogs d;
    // The inner box is asked for while this action is still running, and it must meet the second
    // entry of the script, not this one.
    d.onModal<FrmPrueba>([&](FrmPrueba& f) {
         f.valor = QStringLiteral("lleno");
         return d.msgBox(QStringLiteral("interno")) == mr::OK ? int(QDialog::Accepted) : int(QDialog::Rejected);
     })
        .expectMsgBox(QStringLiteral("interno"), mr::OK)
        .onModal(QStringLiteral("FrmOtro"), [](QDialog&) { return int(QDialog::Rejected); });

    FrmPrueba f;
    EXPECT_EQ(d.showModal(f, QStringLiteral("FrmPrueba")), int(QDialog::Accepted));
    EXPECT_EQ(f.valor, QStringLiteral("lleno"));
    QDialog otro;
    EXPECT_EQ(d.showModal(otro, QStringLiteral("FrmOtro")), int(QDialog::Rejected));
    EXPECT_TRUE(d.allConsumed());
}
