// Timber lines: the rules between the unit a piece is sold in and the unit it
// is priced in, the quantity in the price unit, and the unit price of the line.

#include "venta_fixture.h"
#include "linea_fixture.h"

#include "platform/basic/number.h"
#include "sales/linea_articulo.h"
#include "sales/maderera.h"
#include "session/configuracion_tienda.h"

using namespace ventatest;
using platform::Currency;
namespace C = ventas::columnas;
namespace mad = ventas::maderera;

namespace {

// Dereferences the parse result without checking it, so pass only literals that parse as a number.
Currency M(const char* t) { return *platform::number::parseCurrency(QString::fromLatin1(t)); }

// Timber settings shared by the rule tests, which need no session or voucher. The factors are
// texts, which lets a test tell a factor that is missing from one that is 0. The expected numbers
// below are worked out from these three factors, so changing one means recalculating them.
mad::Ajustes ajustes()
{
    mad::Ajustes a;
    a.activo = true;
    a.P2 = QStringLiteral("P2");
    a.ML = QStringLiteral("ML");
    a.M2 = QStringLiteral("M2");
    a.Tiras = QStringLiteral("TI");
    a.Hojas = QStringLiteral("HO");
    a.MLP2 = QStringLiteral("0.5");
    a.M2P2 = QStringLiteral("10.7639");
    a.MLM2 = QStringLiteral("0.01");
    return a;
}

TEST(ReglasMaderera, StripsAndSheetsCountAsLinearMetre)
{
    const mad::Ajustes a = ajustes();
    EXPECT_EQ(mad::Normaliza(QStringLiteral("ti"), a), QStringLiteral("ML"));
    EXPECT_EQ(mad::Normaliza(QStringLiteral("HO"), a), QStringLiteral("ML"));
    EXPECT_EQ(mad::Normaliza(QStringLiteral("P2"), a), QStringLiteral("P2"));
    // Both units must be timber units, compared without regard to case; the article unit in the
    // next check is enough to rule the line out.
    EXPECT_TRUE(mad::EsLineaMaderera(QStringLiteral("HO"), QStringLiteral("p2"), a));
    EXPECT_FALSE(mad::EsLineaMaderera(QStringLiteral("   1"), QStringLiteral("P2"), a));
    mad::Ajustes apagado = a;
    apagado.activo = false;
    EXPECT_FALSE(mad::EsLineaMaderera(QStringLiteral("HO"), QStringLiteral("P2"), apagado));
}

// The arguments are the value, the line unit, the price unit, the measures and whether the length
// has just changed. With lengths 4 and 3, a quantity of 6 gives 6 / 3 = 2 just after the change
// and 6 / 4 = 1.5 otherwise.
TEST(ReglasMaderera, PieceRulesUseTheLengthAndThePreviousLength)
{
    const mad::Ajustes a = ajustes();
    mad::Medidas m;
    m.Largo = 4;
    m.LargoAnt = 3;
    // A: both units are pieces; the previous length when it just changed.
    EXPECT_EQ(mad::ReglasPiezaAB(M("6"), QStringLiteral("TI"), QStringLiteral("TI"), m, true, a), M("2"));
    EXPECT_EQ(mad::ReglasPiezaAB(M("6"), QStringLiteral("TI"), QStringLiteral("TI"), m, false, a), M("1.5"));
    // B: only the price unit is a piece.
    EXPECT_EQ(mad::ReglasPiezaAB(M("6"), "ML", "HO", m, true, a), M("1.5"));
    // M2 is not a piece, so no length applies and the value comes back unchanged.
    EXPECT_EQ(mad::ReglasPiezaAB(M("6"), "ML", "M2", m, false, a), M("6"));
    // A length of 0 is one piece; four decimals.
    mad::Medidas sinLargo;
    EXPECT_EQ(mad::ReglasPiezaAB(M("7"), "TI", "TI", sinLargo, false, a), M("7"));
    m.Largo = 3;
    EXPECT_EQ(mad::ReglasPiezaAB(M("1"), "ML", "TI", m, false, a), M("0.3333"));
    // C: the line unit is a piece.
    EXPECT_EQ(mad::ReglaPiezaC(M("5"), "TI", m, a), M("15"));
    // The opposite direction to A and B: the value is multiplied by the length, 5 × 3 = 15, as
    // Largo was set to 3 above. A length of 0 again counts as 1.
    EXPECT_EQ(mad::ReglaPiezaC(M("5"), "TI", sinLargo, a), M("5"));
    EXPECT_EQ(mad::ReglaPiezaC(M("5"), "ML", m, a), M("5"));
}

// Here the price unit comes before the line unit, the reverse of the piece rules. Going from ML or
// M2 to P2, or from ML to M2, divides where the opposite row multiplies, and equal units leave the
// value alone. Results hold four decimals: 10 / 2 / 10.7639 becomes 0.4645.
TEST(ReglasMaderera, ConversionTable)
{
    const mad::Ajustes a = ajustes();
    mad::Medidas m;
    m.E = M("2");
    m.W = M("30");
    struct Caso {
        const char* precio;
        const char* linea;
        const char* v;
        const char* esperado;
    };
    const Caso casos[] = {
        {"P2", "ML", "1", "30"},          // 1 × 2 × 30 × 0.5
        {"P2", "M2", "1", "21.5278"},     // 1 × 2 × 10.7639
        {"ML", "M2", "3", "10"},          // 3 / 30 / 0.01
        {"ML", "P2", "30", "1"},          // 30 / 2 / 30 / 0.5
        {"M2", "ML", "100", "30"},        // 100 × 30 × 0.01
        {"M2", "P2", "10", "0.4645"},     // 10 / 2 / 10.7639
        {"ML", "ML", "7", "7"},
        {"P2", "P2", "7", "7"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.precio) + " -> " + c.linea);
        // Conversion overwrites its first argument with the result, so each case needs a fresh
        // value.
        Currency v = M(c.v);
        QString mensaje;
        // A refused conversion leaves v as it was, so the comparison after it would mean nothing;
        // the assertion stops here and prints the reason.
        ASSERT_TRUE(mad::Conversion(v, QString::fromLatin1(c.precio), QString::fromLatin1(c.linea), m, a, mensaje))
            << mensaje.toStdString();
        EXPECT_EQ(v, M(c.esperado));
    }
}

TEST(ReglasMaderera, AZeroMeasureOrFactorWhereItDividesIsRefusedWithAMessage)
{
    const mad::Ajustes a = ajustes();
    // Only the thickness is set; the width keeps its initial 0, and the ML and M2 row divides by
    // it.
    mad::Medidas sinAncho;
    sinAncho.E = M("2");
    Currency v = M("3");
    QString mensaje;
    EXPECT_FALSE(mad::Conversion(v, QStringLiteral("ML"), QStringLiteral("M2"), sinAncho, a, mensaje));
    // A refusal must not leave a half-converted value behind.
    EXPECT_EQ(v, M("3"));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("ancho")));

    mad::Medidas sinEspesor;
    sinEspesor.W = M("30");
    EXPECT_FALSE(mad::Conversion(v, QStringLiteral("M2"), QStringLiteral("P2"), sinEspesor, a, mensaje));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("espesor")));

    mad::Ajustes factorCero = a;
    factorCero.MLM2 = QStringLiteral("0");
    mad::Medidas m;
    m.E = M("2");
    m.W = M("30");
    // Both measures are valid now, so the factor is the only zero divisor left and the message
    // names its setting instead of a measure.
    EXPECT_FALSE(mad::Conversion(v, QStringLiteral("ML"), QStringLiteral("M2"), m, factorCero, mensaje));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("MAD_ML_M2")));
    // A multiplying row with a factor of 0 gives 0, as configured.
    Currency w = M("100");
    // 100 × 30 × 0 = 0 is a valid result, because only a division has to reject the zero.
    EXPECT_TRUE(mad::Conversion(w, QStringLiteral("M2"), QStringLiteral("ML"), m, factorCero, mensaje));
    EXPECT_EQ(w, Currency());
}

// Uses a multiplying row, where a factor of 0 would be accepted. A blank factor is refused even
// there, so a forgotten setting cannot turn a price into 0 unnoticed.
TEST(ReglasMaderera, AnUnconfiguredFactorIsAConfigurationMessageNotAZero)
{
    mad::Ajustes a = ajustes();
    a.MLP2.clear();
    mad::Medidas m;
    m.E = M("2");
    m.W = M("30");
    Currency v = M("1");
    QString mensaje;
    EXPECT_FALSE(mad::Conversion(v, QStringLiteral("P2"), QStringLiteral("ML"), m, a, mensaje));
    EXPECT_EQ(v, M("1"));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("MAD_ML_P2")));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("configurar")));
}

// The quantity of a timber line in its price unit, on the voucher's article grid.
class MedidasMaderera : public Venta {
protected:
    MedidasMaderera()
    {
        // Must be a reference, so that the settings reach the session the voucher calculates with.
        // The values repeat those of ajustes().
        auto& c = sesion->configuracion();
        c.gMaderera = true;
        c.gMadP2 = QStringLiteral("P2");
        c.gMadML = QStringLiteral("ML");
        c.gMadM2 = QStringLiteral("M2");
        c.gMadTiras = QStringLiteral("TI");
        c.gMadHojas = QStringLiteral("HO");
        c.gMadMLP2 = QStringLiteral("0.5");
        c.gMadM2P2 = QStringLiteral("10.7639");
        c.gMadMLM2 = QStringLiteral("0.01");
        lineatest::preparaGrillas(cv, 3);
        // The calculation takes no row argument and works on the current row. Row 2 exists only
        // because the grid was given three rows just before.
        g().setRow(2);
    }
    platform::FlexGridModel& g() { return cv.MSFlexGrid2; }
    // Rewrites all six input cells, so nothing carries over between cases. It leaves the previous
    // length and the equivalent quantity alone; tests that need those set them after calling it.
    void linea(const char* ud, const char* udPrecio, const char* cantidad, const char* largo = "",
               const char* espesor = "", const char* ancho = "")
    {
        g().setTextMatrix(2, C::Unidad, QString::fromLatin1(ud));
        g().setTextMatrix(2, C::UnidadPrecio, QString::fromLatin1(udPrecio));
        g().setTextMatrix(2, C::Cantidad, QString::fromLatin1(cantidad));
        g().setTextMatrix(2, C::Coeficiente, QString::fromLatin1(largo));
        g().setTextMatrix(2, C::Espesor, QString::fromLatin1(espesor));
        g().setTextMatrix(2, C::Ancho, QString::fromLatin1(ancho));
    }
    QString equiv() const { return cv.MSFlexGrid2.TextMatrix(2, C::CantidadEquiv); }
};

// Runs the rules in sequence: divide by the length for a piece price unit, convert between units,
// multiply by the length for a piece line unit. HO priced in P2 converts as ML, giving 1 × 2 × 30
// × 0.5 = 30, and then 30 × 3 = 90.
TEST_F(MedidasMaderera, QuantityInThePriceUnit)
{
    struct Caso {
        const char* ud;
        const char* udPrecio;
        const char* cantidad;
        const char* largo;
        const char* espesor;
        const char* ancho;
        const char* esperado;
    };
    const Caso casos[] = {
        {"TI", "ML", "5", "3", "", "", "15"},        // strips priced per metre: quantity × length
        {"TI", "ML", "5", "0", "", "", "5"},         // no length: one piece
        {"ML", "TI", "6", "4", "", "", "1.5"},       // metres priced per strip: quantity / length
        {"P2", "M2", "10", "", "2", "", "0.4645"},   // quantity / E / kM2P2
        {"HO", "P2", "1", "3", "2", "30", "90"},     // 1 × 2 × 30 × 0.5 × 3, measures as entered
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ud) + " priced " + c.udPrecio);
        linea(c.ud, c.udPrecio, c.cantidad, c.largo, c.espesor, c.ancho);
        EXPECT_TRUE(cv.CalculaMedidasMaderera(false));
        // The expected number goes through the same cell formatting, so the comparison is between
        // texts of one form.
        EXPECT_EQ(equiv(), platform::number::cellText(M(c.esperado)));
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

// With TI on both sides the quantity is divided and then multiplied. Just after the change that is
// 6 / 3 × 4 = 8; otherwise both steps use the current length, 6 / 4 × 4 = 6, and the quantity is
// unchanged.
TEST_F(MedidasMaderera, AJustChangedLengthDividesByThePreviousLength)
{
    linea("TI", "TI", "6", "4");
    g().setTextMatrix(2, C::LargoAnterior, QStringLiteral("3"));
    EXPECT_TRUE(cv.CalculaMedidasMaderera(true));
    EXPECT_EQ(equiv(), QStringLiteral("8"));
    EXPECT_TRUE(cv.CalculaMedidasMaderera(false));
    EXPECT_EQ(equiv(), QStringLiteral("6"));
}

TEST_F(MedidasMaderera, WithoutAWidthTheLineIsRefusedAndNoOldQuantityRemains)
{
    linea("M2", "ML", "3", "", "2", "0");
    // A leftover result: if it survived the refusal, the line could be priced with a quantity that
    // no longer matches its measures.
    g().setTextMatrix(2, C::CantidadEquiv, QStringLiteral("99"));
    // The expected dialog has to be registered before the calculation that raises it.
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("ancho")), platform::ui::mr::OK,
                            QStringLiteral("Aviso al operador"), platform::ui::mb::OkOnly + platform::ui::mb::Critical);
    EXPECT_FALSE(cv.CalculaMedidasMaderera(false));
    EXPECT_TRUE(cv.mHayError);
    EXPECT_EQ(equiv(), QString());
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes().front().contains(QStringLiteral("ancho")));
}

// Two separate reasons to skip the line, timber mode switched off and a unit that is not a timber
// one. Both return true, since having nothing to calculate is not an error.
TEST_F(MedidasMaderera, OutsideTimberModeNothingIsWritten)
{
    sesion->configuracion().gMaderera = false;
    linea("TI", "ML", "5", "3");
    // Not a number, so any calculated quantity written to the cell would show.
    g().setTextMatrix(2, C::CantidadEquiv, QStringLiteral("viejo"));
    EXPECT_TRUE(cv.CalculaMedidasMaderera(false));
    EXPECT_EQ(equiv(), QStringLiteral("viejo"));
    sesion->configuracion().gMaderera = true;
    // Timber mode is on again, so only the unit keeps this line out.
    linea("   1", "ML", "5", "3");
    EXPECT_TRUE(cv.CalculaMedidasMaderera(false));
    EXPECT_EQ(equiv(), QStringLiteral("viejo"));
}

} // namespace
