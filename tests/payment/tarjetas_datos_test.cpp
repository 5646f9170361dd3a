// The card data of a card payment row: masking, the swipe, the dialog's
// acceptance and the card-data step of the amount check.
#include "tarjetas_fixture.h"

#include "platform/grid/flex_grid_model.h"

namespace tarjetastest {
namespace {

using ModMediosDePago::DatosTarjeta;
using ModMediosDePago::EnmascaraTarjeta;

// The star count is the number's length less ten, so a masked number keeps its length: 13 digits
// give 3 stars, 16 give 6 and 19 give 9. Hyphens inside the number are dropped and words around a
// typed number survive. A text that starts like a track is treated differently: it shrinks to the
// masked number, or to nothing when no card number can be read from it.
TEST(TarjetasMascara, OnlyTheFirstSixAndLastFourDigitsOfACardNumberRemain)
{
    const struct {
        const char* entrada;
        const char* salida;
    } casos[] = {
        {"4509950123456789", "450995******6789"},
        {"4509-9501-2345-6789", "450995******6789"},
        {"4509950123456", "450995***3456"},           // 13 digits
        {"4509950123456789012", "450995*********9012"}, // 19 digits
        {"450995012345", "450995012345"},              // 12 digits: not a card number
        {"PEREZ 4509950123456789 JUAN", "PEREZ 450995******6789 JUAN"},
        {"%B4509950123456789&PEREZ/JUAN&25121010000", "450995******6789"},
        {"%B123&PEREZ", ""},                           // a track never leaves as text
        {";4509950123456789=25121010000?", "450995******6789"},
        {"@24,2", "@24,2"},
        {"", ""},
    };
    // The input goes into the failure message because the rows carry no other label.
    for (const auto& c : casos)
        EXPECT_EQ(EnmascaraTarjeta(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.entrada;
}

TEST(TarjetasBanda, AFirstTrackSwipeFillsTheMaskedNumberAndTheCardholderUpperOrLowerCase)
{
    // Both cases of the start mark are tried, with a new object for each pass so that the second
    // cannot succeed on values left by the first.
    for (const char* inicio : {"%B", "%b"}) {
        DatosTarjeta d;
        // The separators cut the track in three: the number up to the first "&", the name up to
        // the second, and a rest that reaches neither field.
        d.SOCIO = QString::fromLatin1(inicio) + QStringLiteral("4509950123456789&PEREZ/JUAN&25121010000");
        EXPECT_TRUE(d.SocioEnter()) << inicio;
        EXPECT_EQ(d.SOCIO, QStringLiteral("450995******6789"));
        EXPECT_EQ(d.OBSERVACIONES, QStringLiteral("PEREZ/JUAN"));
    }
}

TEST(TarjetasBanda, ASwipeWithoutAUsableSeparatorIsLeftAndOneWithoutASecondGivesNoName)
{
    DatosTarjeta d;
    // A separator is present here, but one digit before it is not a card number, so the field must
    // stay exactly as it was read.
    d.SOCIO = QStringLiteral("%B4&PEREZ");
    EXPECT_FALSE(d.SocioEnter());
    EXPECT_EQ(d.SOCIO, QStringLiteral("%B4&PEREZ"));
    // With no separator at all the swipe is refused too, although the digits alone would make a
    // full card number.
    d.SOCIO = QStringLiteral("%B4509950123456789");
    EXPECT_FALSE(d.SocioEnter());
    // Still inside the dialog; what leaves it is masked.
    d.TomarDatos();
    // TomarDatos is the step that moves the edited fields to the outgoing values, so masking has
    // to happen there as well and cannot rest on SocioEnter having succeeded.
    EXPECT_EQ(d.SocioNro, QStringLiteral("450995******6789"));

    d.SOCIO = QStringLiteral("%B4509950123456789&25121010000999");
    // The field is filled beforehand so that the last check proves the swipe clears an old name,
    // not merely that none was written.
    d.OBSERVACIONES = QStringLiteral("x");
    EXPECT_TRUE(d.SocioEnter());
    EXPECT_EQ(d.SOCIO, QStringLiteral("450995******6789"));
    EXPECT_TRUE(d.OBSERVACIONES.isEmpty());
}

TEST(TarjetasBanda, ATypedNumberIsMaskedAnotherLongTextCleanedAndCut)
{
    DatosTarjeta d;
    d.SOCIO = QStringLiteral("4509950123456789");
    // The result tells a parsed swipe from typed text, not success from failure: false comes back
    // although the number has been masked.
    EXPECT_FALSE(d.SocioEnter());
    EXPECT_EQ(d.SOCIO, QStringLiteral("450995******6789"));
    // The eight digits are too few for a card number, so the text is cleaned instead: dropping the
    // quote leaves SOCIO12345678, 13 characters, and the cut keeps the first 10.
    d.SOCIO = QStringLiteral("SOCIO'12345678");
    d.SocioEnter();
    EXPECT_EQ(d.SOCIO, QStringLiteral("SOCIO12345"));
}

TEST(TarjetasDialogo, AcceptingWithMandatoryDataMissingAsksCancelEmptiesAll)
{
    DatosTarjeta d;
    d.SocioNro = QStringLiteral("450995******6789");
    d.Cuotas = QStringLiteral("3");
    // The dialog edits the upper-case fields, while the mixed-case ones carry values in and out.
    // AsignarDatos loads the former from the latter, so it has to run after the incoming values
    // are set and before the cashier's entries.
    d.AsignarDatos();
    d.AUTORIZACION = QStringLiteral("A1");
    // The coupon is still empty, so the dialog must ask instead of closing. The observations are
    // empty in both calls and do not hold back the second one.
    EXPECT_EQ(d.Aceptar(), DatosTarjeta::Aceptacion::PreguntaObligatorios);
    d.CUPONNRO = QStringLiteral("778");
    EXPECT_EQ(d.Aceptar(), DatosTarjeta::Aceptacion::Cierra);
    EXPECT_EQ(d.CuponNro, QStringLiteral("778"));
    // Cancelling after an acceptance also wipes the values already handed out, so a caller cannot
    // go on with half of an earlier answer.
    d.Cancelar();
    EXPECT_TRUE(d.SocioNro.isEmpty() && d.CuponNro.isEmpty() && d.Cuotas.isEmpty() && d.Autorizacion.isEmpty()
                && d.Observaciones.isEmpty());
    d.pCodigoCta = QStringLiteral("1101010");
    d.pDescripcionCta = QStringLiteral("TARJETA VISA");
    EXPECT_EQ(d.Titulo(), QStringLiteral("1101010 - TARJETA VISA"));
}

// Works on payment rows in a bare grid. Column 0 holds the payment code, 7 the amount, and 9 to 13
// the card number, coupon, instalments, authorisation and observations, where a text such as
// "@24,2" is the surcharge.
class DatosDeFila : public SesionTarjetas {
protected:
    DatosDeFila()
    {
        g.setCols(18);
        g.setRows(4);
    }
    // Fills what a row has before the card-data step. Card number, coupon and authorisation stay
    // empty unless a test sets them itself.
    void fila(int f, const QString& codigo, const QString& obs = {}, const QString& cuotas = {})
    {
        g.setTextMatrix(f, 0, codigo);
        g.setTextMatrix(f, 7, QStringLiteral("100"));
        g.setTextMatrix(f, 11, cuotas);
        g.setTextMatrix(f, 13, obs);
    }
    // Returns the five card-data cells in column order, so an expected list reads number, coupon,
    // instalments, authorisation, observations.
    QStringList datos(int f)
    {
        QStringList r;
        for (int c = 9; c <= 13; ++c)
            r << g.TextMatrix(f, c);
        return r;
    }
    platform::FlexGridModel g;
};

TEST_F(DatosDeFila, AnAccountThatAsksShowsTheDialogAndOnlyTheMaskedNumberReachesTheRow)
{
    ModMediosDePago::DatosTarjeta visto;
    alPedirDatos = [&](DatosTarjeta& d) {
        // The copy is taken before anything is typed, so it shows what the dialog was opened with
        // and not what the cashier made of it.
        visto = d;
        d.SOCIO = QStringLiteral("%B4509950123456789&PEREZ/JUAN&2512");
        d.SocioEnter();
        d.CUPONNRO = QStringLiteral("778");
        d.AUTORIZACION = QStringLiteral("A55");
        ASSERT_EQ(d.Aceptar(), DatosTarjeta::Aceptacion::Cierra);
    };
    fila(1, QStringLiteral("VI"), QStringLiteral("@24,2"), QStringLiteral("3"));
    ModMediosDePago::PasoDatosTarjeta(*sesion, g, 1);
    EXPECT_EQ(vecesDatos, 1);
    EXPECT_EQ(visto.Titulo(), QStringLiteral("1101010 - TARJETA VISA"));
    EXPECT_EQ(visto.CUOTAS, QStringLiteral("3"));
    // The cardholder's name does not push out the surcharge the amount includes.
    EXPECT_EQ(datos(1), (QStringList{QStringLiteral("450995******6789"), QStringLiteral("778"), QStringLiteral("3"),
                                     QStringLiteral("A55"), QStringLiteral("@24,2")}));
}

TEST_F(DatosDeFila, CancellingTheDialogEmptiesTheDataButNotTheSurcharge)
{
    alPedirDatos = [](DatosTarjeta& d) { d.Cancelar(); };
    fila(1, QStringLiteral("VI"));
    ModMediosDePago::PasoDatosTarjeta(*sesion, g, 1);
    // This row had no plan data, so cancelling leaves all five cells empty.
    EXPECT_EQ(datos(1), QStringList(5, QString()));
    fila(2, QStringLiteral("VI"), QStringLiteral("@24,2"), QStringLiteral("3"));
    ModMediosDePago::PasoDatosTarjeta(*sesion, g, 2);
    // The dialog emptied its own instalments as well, yet the row keeps "3" and "@24,2": the two
    // belong to the surcharge and must outlive the cancelled dialog together.
    EXPECT_EQ(datos(2), (QStringList{QString(), QString(), QStringLiteral("3"), QString(), QStringLiteral("@24,2")}));
}

TEST_F(DatosDeFila, AccountsThatDoNotAskGetPlaceholdersAndKeepAPlanSurcharge)
{
    fila(1, QStringLiteral("MC"));                 // switch false
    fila(2, QStringLiteral("NARAN"));              // switch null
    fila(3, QStringLiteral("MC"), QStringLiteral("@10"), QStringLiteral("6"));
    // A number already in the row must survive, as the placeholder "1" is meant for empty cells.
    g.setTextMatrix(2, 9, QStringLiteral("4509950"));
    for (int f = 1; f <= 3; ++f)
        ModMediosDePago::PasoDatosTarjeta(*sesion, g, f);
    EXPECT_EQ(vecesDatos, 0);
    EXPECT_EQ(datos(1), QStringList(5, QStringLiteral("1")));
    EXPECT_EQ(datos(2), (QStringList{QStringLiteral("4509950"), QStringLiteral("1"), QStringLiteral("1"),
                                     QStringLiteral("1"), QStringLiteral("1")}));
    // The plan's 6 instalments and "@10" stay, and the three empty cells around them get "1".
    EXPECT_EQ(datos(3), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("1"),
                                     QStringLiteral("@10")}));
}

TEST_F(DatosDeFila, WithoutAWindowTheDialogActsAsCancelled)
{
    // An empty factory replaces the one the fixture installed, so there is no window to show.
    ModMediosDePago::InstalaVentanaDatosTarjeta(*sesion, {});
    // The card values start non-empty because the call changes them in place; otherwise the
    // emptying could not be seen. The account is passed along with them but must come back
    // unchanged.
    QString cta = QStringLiteral("1101010"), desc = QStringLiteral("VISA"), socio = QStringLiteral("x"),
            cupon = QStringLiteral("1"), cuotas = QStringLiteral("1"), aut = QStringLiteral("1"), obs = QStringLiteral("1");
    ModMediosDePago::PideDatosTarjetaCredito(*sesion, cta, desc, socio, cupon, cuotas, aut, obs);
    EXPECT_TRUE(socio.isEmpty() && cupon.isEmpty() && cuotas.isEmpty() && aut.isEmpty() && obs.isEmpty());
    EXPECT_EQ(cta, QStringLiteral("1101010"));
}

TEST_F(DatosDeFila, TheAcceptanceRefusesACardRowMissingDataTheAccountAsksFor)
{
    fila(1, QStringLiteral("VI"));
    g.setTextMatrix(1, 9, QStringLiteral("450995******6789"));
    g.setTextMatrix(1, 10, QStringLiteral("778"));
    // Authorisation and instalments are both empty here. The refusal names the authorisation, and
    // filling that cell alone is enough for the second call to pass, so missing instalments do not
    // block a row.
    const comun::Resultado r = ModMediosDePago::CompletaDatosTarjetaAlAceptar(*sesion, g, 1);
    EXPECT_FALSE(r.hecho());
    const QString& mensaje = r.mensaje();
    EXPECT_TRUE(mensaje.contains(QStringLiteral("Autorización"))) << mensaje.toStdString();
    EXPECT_FALSE(mensaje.contains(QStringLiteral("Cupón")));
    // A refused row gets no placeholder, or a second attempt would pass without the cashier's
    // entry.
    EXPECT_TRUE(g.TextMatrix(1, 12).isEmpty());
    g.setTextMatrix(1, 12, QStringLiteral("A55"));
    EXPECT_TRUE(ModMediosDePago::CompletaDatosTarjetaAlAceptar(*sesion, g, 1).hecho());

    fila(2, QStringLiteral("MC"));
    EXPECT_TRUE(ModMediosDePago::CompletaDatosTarjetaAlAceptar(*sesion, g, 2).hecho());
    // Unlike PasoDatosTarjeta, this step leaves empty instalments empty and fills the other four
    // cells.
    EXPECT_EQ(datos(2), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QString(), QStringLiteral("1"),
                                     QStringLiteral("1")}));
    // EF is the cash account, so its row passes and its card cells stay untouched.
    fila(3, QStringLiteral("EF"));
    EXPECT_TRUE(ModMediosDePago::CompletaDatosTarjetaAlAceptar(*sesion, g, 3).hecho());
    EXPECT_EQ(datos(3), QStringList(5, QString()));
}

} // namespace
} // namespace tarjetastest
