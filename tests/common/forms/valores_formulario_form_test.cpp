/*
 * Checks that a form's control values and window placement can be saved to a file and put back.
 * Saving writes fixed-length records, one per control in order of creation and then the placement;
 * loading finds each control's record by name. Most tests save one form, build a second with the
 * same object name, which leads to the same file, and compare what comes back. A suffix selects a
 * separate file for the same form.
 */
#include "common/forms/valores_formulario_form.h"
#include "common/sesion_comun.h"
#include "platform/basic/cp1252.h"
#include "platform/ui/control_info.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <memory>

namespace {

using comuntest::SesionComun;
using platform::ui::ControlInfo;

// Builds a control the way the code under test expects to find it, with its name and array index
// in ControlInfo. An index of -1 marks a control outside any array. The parent widget owns the
// result.
template <class T>
T* control(QWidget& padre, const QString& nombre, int indice = -1)
{
    auto* w = new T(&padre);
    w->setObjectName(nombre);
    ControlInfo info;
    info.Name = nombre;
    info.Index = indice;
    platform::ui::setControlInfo(w, info);
    return w;
}

// A small form: a text box, a control array of two, a check box, two option
// buttons and a combo box.
struct Formulario {
    // Deleting this window deletes its child controls too, so the raw pointers below are valid
    // only as long as it lives.
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    QLineEdit* nombre;
    QLineEdit* campo0;
    QLineEdit* campo3;
    QCheckBox* chk;
    QRadioButton* opA;
    QRadioButton* opB;
    QComboBox* combo;

    explicit Formulario(const QString& nombreForm = QStringLiteral("FrmPrueba"))
    {
        w->setObjectName(nombreForm);
        // Creation order fixes the record order in the file, which the round trip test relies on:
        // txtfields3 is the third control and so starts at byte 2 * 281.
        nombre = control<QLineEdit>(*w, QStringLiteral("TxtNombre"));
        campo0 = control<QLineEdit>(*w, QStringLiteral("txtfields"), 0);
        campo3 = control<QLineEdit>(*w, QStringLiteral("txtfields"), 3);
        chk = control<QCheckBox>(*w, QStringLiteral("ChkLote"));
        opA = control<QRadioButton>(*w, QStringLiteral("OptA"));
        opB = control<QRadioButton>(*w, QStringLiteral("OptB"));
        combo = control<QComboBox>(*w, QStringLiteral("CboMoneda"));
        combo->addItems({QStringLiteral("Pesos"), QStringLiteral("Dólares"), QStringLiteral("Euros")});
        opA->setChecked(true);
        // The starting placement; tests compare against it to show that a load left the window
        // alone.
        w->setGeometry(10, 20, 300, 200);
    }
};

class ValoresFormulario : public SesionComun {
protected:
    void SetUp() override
    {
        // Files left by an earlier test or run would be loaded as saved values, so both names in
        // use are removed first.
        for (const QString& suf : {QString(), QStringLiteral("_B")})
            QFile::remove(ModGlobal::ArchivoParametrosFormulario(*Formulario().w, suf));
    }
};

TEST_F(ValoresFormulario, RoundTripOfASmallForm)
{
    Formulario a;
    a.nombre->setText(QStringLiteral("  Almacén  "));
    a.campo3->setText(QStringLiteral("tres"));
    a.chk->setChecked(true);
    // Qt unchecks opA by itself, since option buttons under one parent exclude each other.
    a.opB->setChecked(true);
    a.combo->setCurrentIndex(2);
    a.w->setGeometry(40, 50, 320, 240);
    ModGlobal::GuardaParametrosFormulario(*a.w);

    const QString ruta = ModGlobal::ArchivoParametrosFormulario(*a.w, {});
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray datos = f.readAll();
    // A record is 25 bytes of name, 254 of value and 2 of line end, 281 in all.
    ASSERT_EQ(datos.size(), 281 * 11);  // seven controls and the four placement records
    EXPECT_EQ(datos.left(25), QByteArray("TxtNombre").leftJustified(25, ' '));
    // The accented letter is one byte in the code page, so the padding still comes out at 254
    // bytes.
    EXPECT_EQ(datos.mid(25, 254), QByteArray("  Almac\xe9n  ").leftJustified(254, ' '));
    EXPECT_EQ(datos.mid(279, 2), QByteArray("\r\n"));
    EXPECT_EQ(datos.mid(2 * 281, 25).trimmed(), QByteArray("txtfields3"));
    // Record 7 is the first after the seven controls. The top of 50 pixels is stored as 750, at 15
    // units to the pixel.
    EXPECT_EQ(datos.mid(7 * 281, 25 + 3).trimmed(), QByteArray("Top                      750"));

    Formulario b;
    ModGlobal::CargaParametrosFormulario(*b.w);
    EXPECT_EQ(b.nombre->text(), QStringLiteral("Almacén"));  // blanks at either end are lost
    EXPECT_EQ(b.campo0->text(), QString());
    EXPECT_EQ(b.campo3->text(), QStringLiteral("tres"));
    EXPECT_TRUE(b.chk->isChecked());
    EXPECT_TRUE(b.opB->isChecked());
    EXPECT_FALSE(b.opA->isChecked());
    EXPECT_EQ(b.combo->currentIndex(), 2);
    EXPECT_EQ(b.w->geometry(), QRect(40, 50, 320, 240));
}

TEST_F(ValoresFormulario, OneControlAskedForAndSuffixWithoutPlacement)
{
    Formulario a;
    a.nombre->setText(QStringLiteral("uno"));
    a.campo3->setText(QStringLiteral("tres"));
    a.w->setGeometry(40, 50, 320, 240);
    ModGlobal::GuardaParametrosFormulario(*a.w, QStringLiteral("_B"));

    Formulario b;
    // The control is asked for by name plus index, and upper or lower case makes no difference.
    ModGlobal::CargaParametrosFormulario(*b.w, QStringLiteral("_B"), QStringLiteral("TXTFIELDS3"));
    EXPECT_EQ(b.nombre->text(), QString());
    EXPECT_EQ(b.campo3->text(), QStringLiteral("tres"));
    // The window keeps its starting placement, although a was saved with another one.
    EXPECT_EQ(b.w->geometry(), QRect(10, 20, 300, 200));
}

TEST_F(ValoresFormulario, NeverSavedFormGetsAnEmptyFileAndIsKeptOnScreen)
{
    Formulario b;
    b.nombre->setText(QStringLiteral("queda"));
    b.w->setGeometry(-50, 100000, 300, 200);
    ModGlobal::CargaParametrosFormulario(*b.w);
    const QString ruta = ModGlobal::ArchivoParametrosFormulario(*b.w, {});
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_EQ(QFile(ruta).size(), 0);
    EXPECT_EQ(b.nombre->text(), QStringLiteral("queda"));
    // With nothing to load, the text stays but a window placed off the screen is brought to the
    // origin: both -50 and 100000 become 0.
    EXPECT_EQ(b.w->pos(), QPoint(0, 0));
}

TEST_F(ValoresFormulario, InvalidComboIndexEndsThePuttingBackAtThatControl)
{
    Formulario a;
    a.combo->setCurrentIndex(2);
    a.w->setGeometry(40, 50, 320, 240);
    ModGlobal::GuardaParametrosFormulario(*a.w);

    Formulario b;
    // The saved index 2 now points past the two items left, 0 and 1.
    b.combo->removeItem(2);
    b.combo->setCurrentIndex(0);
    ModGlobal::CargaParametrosFormulario(*b.w);
    EXPECT_EQ(b.combo->currentIndex(), 0);
    EXPECT_TRUE(b.opA->isChecked());  // set before the combo box
    EXPECT_EQ(b.w->geometry(), QRect(10, 20, 300, 200)) << "the placement is not reached";
}

TEST_F(ValoresFormulario, LongNamesAndTextsAreCutAndArrayNamesMayCollide)
{
    QWidget w;
    w.setObjectName(QStringLiteral("FrmPrueba"));
    // The name field holds TxtNombreMuyLargoDeMasDe2, the first 25 characters, which the full name
    // does not match on loading.
    auto* largo = control<QLineEdit>(w, QStringLiteral("TxtNombreMuyLargoDeMasDe25Letras"));
    auto* txt11 = control<QLineEdit>(w, QStringLiteral("txt"), 11);
    // Name plus index gives txt11 for this control and for the one before. The first record found
    // wins, so it gets primero.
    auto* txt1_1 = control<QLineEdit>(w, QStringLiteral("txt1"), 1);
    largo->setText(QStringLiteral("valor"));
    txt11->setText(QStringLiteral("primero"));
    txt1_1->setText(QStringLiteral("segundo"));
    auto* texto = control<QLineEdit>(w, QStringLiteral("TxtLargo"));
    // There is room for all 303 characters, so the cut to 254 comes from the record and not from
    // the text box.
    texto->setMaxLength(1000);
    texto->setText(QString(300, u'x') + QStringLiteral("€ ☺"));
    ModGlobal::GuardaParametrosFormulario(w, QStringLiteral("_B"));

    largo->clear();
    txt1_1->clear();
    texto->clear();
    ModGlobal::CargaParametrosFormulario(w, QStringLiteral("_B"));
    EXPECT_EQ(largo->text(), QString()) << "saved under the cut name, never found again";
    EXPECT_EQ(txt1_1->text(), QStringLiteral("primero"));
    EXPECT_EQ(texto->text(), QString(254, u'x'));

    // Characters the code page cannot hold are not kept.
    texto->setText(QStringLiteral("€ ☺"));
    ModGlobal::GuardaParametrosFormulario(w, QStringLiteral("_B"));
    texto->clear();
    ModGlobal::CargaParametrosFormulario(w, QStringLiteral("_B"), QStringLiteral("TxtLargo"));
    // The euro sign exists in the code page; the smiley does not and is stored as a question mark.
    EXPECT_EQ(texto->text(), QStringLiteral("€ ?"));
}

} // namespace
