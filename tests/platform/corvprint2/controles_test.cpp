/*
 * Runs the key filter, the navigation key test and the field loader of Controles on plain
 * QObjects. A descriptor set with setControlInfo and a few named Qt properties make such an object
 * look like a text box, so no window is needed. FiltrarTecla changes the key code in place, and 0
 * means refused. The decimal separator comes from the current LocaleProfile, which the tests
 * share, so a test that changes it has to put it back.
 */
#include "platform/basic/locale_profile.h"
#include "platform/corvprint2/controles.h"
#include "platform/ui/control_info.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QVariant>

namespace {

using platform::ui::ContentKind;

// A text box as the filter sees it: its descriptor and its Qt properties.
struct Caja {
    // A negative cursor means the end of the text, where typing normally goes on: "12" gives
    // position 2.
    explicit Caja(ContentKind tipo, const QString& texto = {}, int cursor = -1)
    {
        platform::ui::ControlInfo info;
        info.Content = tipo;
        platform::ui::setControlInfo(&objeto, info);
        objeto.setProperty("text", texto);
        objeto.setProperty("cursorPosition", cursor < 0 ? int(texto.size()) : cursor);
        // An empty selectedText with a start of -1 is how a Qt line edit reports that nothing is
        // selected.
        objeto.setProperty("selectedText", QString());
        objeto.setProperty("selectionStart", -1);
    }
    // Writes both properties together, because the selected text and its start must describe the
    // same piece. The cursor stays where it was.
    void elige(int desde, int largo)
    {
        objeto.setProperty("selectedText", objeto.property("text").toString().mid(desde, largo));
        objeto.setProperty("selectionStart", desde);
    }
    QObject objeto;
};

// The key is taken by value, so the filter rewrites this copy and the caller gets it back as the
// result.
int filtra(const QObject* control, int tecla)
{
    CorvPrint2::Controles().FiltrarTecla(control, tecla);
    return tecla;
}

TEST(FiltrarTecla, EachContentKindLetsTheKeyThroughChangesItOrRefusesIt)
{
    // Fixes the comma as decimal separator, which the number cases below depend on.
    platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
    // queda is the key left after the filter. For a number, a minus sign passes only with the
    // cursor at 0 and no minus in the text yet: "12" at 0 takes it, "12" at 1 and "-12" at 0 do
    // not. Point and comma both turn into the profile's separator, and a text such as "1,5" that
    // already has one refuses another.
    const struct {
        const char* como;
        ContentKind tipo;
        const char* texto;
        int cursor;
        int tecla;
        int queda;
    } casos[] = {
        {"text takes anything", ContentKind::Text, "", -1, '-', '-'},
        {"text takes letters", ContentKind::Text, "ab", -1, 'x', 'x'},
        {"upper turns letters into capitals", ContentKind::Upper, "", -1, 'a', 'A'},
        {"upper knows the Spanish letters", ContentKind::Upper, "", -1, 0xF1 /* ñ */, 0xD1 /* Ñ */},
        {"upper leaves digits", ContentKind::Upper, "", -1, '7', '7'},
        {"a number takes digits", ContentKind::Number, "12", -1, '3', '3'},
        {"a number refuses letters", ContentKind::Number, "12", -1, 'a', 0},
        {"a number refuses blanks", ContentKind::Number, "12", -1, ' ', 0},
        {"Backspace passes", ContentKind::Number, "12", -1, 8, 8},
        {"Enter passes", ContentKind::Number, "12", -1, 13, 13},
        {"a minus sign at the start", ContentKind::Number, "12", 0, '-', '-'},
        {"a minus sign elsewhere", ContentKind::Number, "12", 1, '-', 0},
        {"a second minus sign", ContentKind::Number, "-12", 0, '-', 0},
        {"a point becomes the decimal separator", ContentKind::Number, "12", -1, '.', ','},
        {"a comma is the decimal separator", ContentKind::Number, "12", -1, ',', ','},
        {"a second decimal separator", ContentKind::Number, "1,5", -1, '.', 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        Caja caja(c.tipo, QString::fromUtf8(c.texto), c.cursor);
        EXPECT_EQ(filtra(&caja.objeto, c.tecla), c.queda);
    }
}

TEST(FiltrarTecla, TheSelectionIsReplacedAndDoesNotCount)
{
    // The text already holds a minus and a comma, so both keys would be refused if the selection
    // counted.
    Caja caja(ContentKind::Number, QStringLiteral("-1,5"), 0);
    // Selects all four characters, as if the next key were to replace the whole text.
    caja.elige(0, 4);
    EXPECT_EQ(filtra(&caja.objeto, '-'), '-');
    // The filter does not touch the text, so the same box serves twice. No profile is set in this
    // test, so the expected comma relies on the current one.
    EXPECT_EQ(filtra(&caja.objeto, '.'), ',');
}

TEST(FiltrarTecla, TheSeparatorIsTheProfilesAndAControlWithoutDescriptorTakesEverything)
{
    // A copy of the Argentine profile that differs in the separator alone; now the comma is the
    // key that gets changed.
    platform::LocaleProfile punto = platform::LocaleProfile::argentina();
    punto.decimalSeparator = u'.';
    platform::LocaleProfile::setCurrent(punto);
    Caja caja(ContentKind::Number, QStringLiteral("12"));
    EXPECT_EQ(filtra(&caja.objeto, ','), '.');
    // Puts the shared profile back for the tests that follow.
    platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());

    // Without a descriptor there is no content kind to filter by, so the key passes unchanged. A
    // null control is handled the same way.
    QObject simple;
    EXPECT_EQ(filtra(&simple, 'z'), 'z');
    EXPECT_EQ(filtra(nullptr, 'z'), 'z');
}

TEST(EsTeclaNavegacion, OnlyEnterEscUpAndDown)
{
    const CorvPrint2::Controles c;
    for (const int k : {13, 27, 38, 40})
        EXPECT_TRUE(c.EsTeclaNavegacion(k)) << k;
    // 37 and 39 are the neighbours of 38, so a test for a range of codes instead of the four exact
    // ones would fail here.
    for (const int k : {0, 9, 37, 39, 112, int('A')})
        EXPECT_FALSE(c.EsTeclaNavegacion(k)) << k;
}

} // namespace

namespace {

// A box of a control array as the field helpers see it: its data field and its text.
struct CajaDeCampo {
    explicit CajaDeCampo(const QString& campo, const QString& texto = {})
    {
        platform::ui::ControlInfo info;
        info.DataField = campo;
        platform::ui::setControlInfo(&objeto, info);
        objeto.setProperty("text", texto);
    }
    QString texto() const { return objeto.property("text").toString(); }
    QObject objeto;
};

// Each field of the row goes into the box that names it, letter case
// ignored; Null is an empty text; a box no field names keeps its text and a
// field no box names is passed over.
TEST(CargarControles, EachFieldGoesToTheBoxThatNamesItIgnoringLetterCase)
{
    // The starting texts show what was written: "x" must disappear because its field is Null,
    // while "queda" and "suelto" must survive. sinDato has an empty data field and must not match
    // anything.
    CajaDeCampo cuenta(QStringLiteral("CUENTA")), nombre(QStringLiteral("Nombre")), fecha(QStringLiteral("fecha"), QStringLiteral("x")),
        sinCampo(QStringLiteral("OBSERVACIONES"), QStringLiteral("queda")), sinDato(QString(), QStringLiteral("suelto"));
    const std::vector<QObject*> arreglo{&cuenta.objeto, &nombre.objeto, &fecha.objeto, &sinCampo.objeto, &sinDato.objeto};
    // The names differ from the boxes in letter case, except for none in Importe's case, which has
    // no box at all and must be passed over.
    const CorvPrint2::CamposFila fila{
        {QStringLiteral("Cuenta"), platform::Variant(QStringLiteral("1103010"))},
        {QStringLiteral("NOMBRE"), platform::Variant(QStringLiteral("ALMACEN SUR"))},
        {QStringLiteral("Fecha"), platform::Variant()},
        {QStringLiteral("Importe"), platform::Variant(12.5)},
    };
    CorvPrint2::Controles().CargarControles(arreglo, fila);
    EXPECT_EQ(cuenta.texto(), QStringLiteral("1103010"));
    EXPECT_EQ(nombre.texto(), QStringLiteral("ALMACEN SUR"));
    EXPECT_EQ(fecha.texto(), QString());
    EXPECT_EQ(sinCampo.texto(), QStringLiteral("queda"));
    EXPECT_EQ(sinDato.texto(), QStringLiteral("suelto"));
}

} // namespace
