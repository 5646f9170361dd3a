/*
 * Checks how the delivery boxes of a voucher are filled: driver, date and two lines of place.
 * PreCarga changes the boxes in place, taking name and address from an account when one is given
 * and the voucher's own values when none is. The two lines travel in one text of 200 characters,
 * which ArmaLugares builds and PreCarga cuts again at 100, so both must agree on that width.
 */
#include "lookup/datos_reparto.h"
#include "sesion_consultas.h"

namespace {

using namespace consultatest;

class DatosRepartoMotor : public SesionConsultas {
protected:
    DatosRepartoMotor()
    {
        // Driver 1 is stored padded and the second driver has no first names, so padding and NULL
        // are both covered. The address parts below carry stray blanks for the same reason.
        ejecuta("INSERT INTO MA_CHOFERES (CODIGO, apellido, Nombres) VALUES ('   1', 'PEREZ', 'JUAN')");
        ejecuta("INSERT INTO MA_CHOFERES (CODIGO, apellido, Nombres) VALUES ('O''K', 'D''ALESSIO', NULL)");
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOVISTA) VALUES ('2110001', 'TRANSPORTES SUR', 'PR')");
        ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, NUMERO, LOCALIDAD) "
                "VALUES ('2110001', ' San Martin ', '120 ', ' Rosario')");
    }
};

TEST_F(DatosRepartoMotor, TheDriverIsFoundByItsTrimmedCodeAndShowsSurnameAndNames)
{
    // The fallback text makes a driver that is not found show up as a plain mismatch.
    EXPECT_EQ(DatosReparto::BuscaChofer(gDB(), "1").value_or("no"), "PEREZ JUAN");
    EXPECT_EQ(DatosReparto::BuscaChofer(gDB(), " 1 ").value_or("no"), "PEREZ JUAN");
    // A code holding an apostrophe is looked up as typed, and a missing name reads as empty.
    EXPECT_EQ(DatosReparto::BuscaChofer(gDB(), "O'K").value_or("no"), "D'ALESSIO ");
    EXPECT_FALSE(DatosReparto::BuscaChofer(gDB(), "99").has_value());
    // Pasted unquoted into a statement, this text would match every row; as a value it matches
    // none.
    EXPECT_FALSE(DatosReparto::BuscaChofer(gDB(), "' OR '1'='1").has_value());
}

TEST(FechaEntrega, AnEmptyDatePassesAndAnyOtherTextMustReadAsADate)
{
    EXPECT_TRUE(DatosReparto::FechaValida(""));
    EXPECT_TRUE(DatosReparto::FechaValida("15/01/2027"));
    // One-digit days and months and a two-digit year are accepted.
    EXPECT_TRUE(DatosReparto::FechaValida("1/2/27"));
    // The form is right but the day does not exist, so the calendar is checked too.
    EXPECT_FALSE(DatosReparto::FechaValida("31/02/2027"));
    EXPECT_FALSE(DatosReparto::FechaValida("mañana"));
    EXPECT_FALSE(DatosReparto::FechaValida("2027/15/01x"));
}

TEST_F(DatosRepartoMotor, ASupplierAccountProposesItsNameAndAddressAndLeavesTheDriverAlone)
{
    // Both place boxes are already filled and are still overwritten, because an account is given.
    // The voucher brings driver 3 and 200 x characters as places, and neither may appear in the
    // result. The typed driver is just trimmed, from " 7 " to "7".
    DatosReparto::Cajas cajas{"", "viejo lugar", "vieja patente", " 7 "};
    DatosReparto::DatosComprobante cpte{" 2110001 ", "21/12/2026", "3", QString(200, u'x')};
    DatosReparto::PreCarga(gDB(), cpte, cajas);
    EXPECT_EQ(cajas.FechaEntrega, "21/12/2026");
    EXPECT_EQ(cajas.Lugar1, "TRANSPORTES SUR");
    EXPECT_EQ(cajas.Lugar2, "San Martin 120  Rosario");
    EXPECT_EQ(cajas.Chofer, "7");

    // A date already typed stays.
    DatosReparto::Cajas otra{"01/01/2027", "", "", ""};
    DatosReparto::PreCarga(gDB(), cpte, otra);
    EXPECT_EQ(otra.FechaEntrega, "01/01/2027");
}

TEST_F(DatosRepartoMotor, WithoutAnAccountTheVouchersOwnValuesFillOnlyTheEmptyBoxes)
{
    // Characters 0 to 99 hold the first line and 100 to 199 the second; the padding is trimmed
    // when they reach the boxes.
    const QString lugares = QString("DEPOSITO CENTRAL").leftJustified(100) + QString("AB 123 CD").leftJustified(100);
    // An account of just blanks counts as no account.
    DatosReparto::DatosComprobante cpte{"  ", "21/12/2026", " 1 ", lugares};

    DatosReparto::Cajas vacias;
    DatosReparto::PreCarga(gDB(), cpte, vacias);
    EXPECT_EQ(vacias.Chofer, "1");
    EXPECT_EQ(vacias.FechaEntrega, "21/12/2026");
    EXPECT_EQ(vacias.Lugar1, "DEPOSITO CENTRAL");
    EXPECT_EQ(vacias.Lugar2, "AB 123 CD");

    // With every box filled nothing from the voucher gets in, unlike the places in the account
    // case.
    DatosReparto::Cajas llenas{"02/01/2027", "mi lugar", "mi patente", "2"};
    DatosReparto::PreCarga(gDB(), cpte, llenas);
    EXPECT_EQ(llenas.Chofer, "2");
    EXPECT_EQ(llenas.FechaEntrega, "02/01/2027");
    EXPECT_EQ(llenas.Lugar1, "mi lugar");
    EXPECT_EQ(llenas.Lugar2, "mi patente");
}

TEST_F(DatosRepartoMotor, AnAccountThatCannotBeFoundFillsNothing)
{
    DatosReparto::Cajas cajas{"", "", "", ""};
    // An unknown account is not treated like an empty one: there is no fallback to the voucher's
    // date, driver or places.
    DatosReparto::PreCarga(gDB(), {"9999", "21/12/2026", "1", "lugar"}, cajas);
    EXPECT_EQ(cajas.FechaEntrega, "");
    EXPECT_EQ(cajas.Lugar1, "");
    EXPECT_EQ(cajas.Chofer, "");
}

TEST(LugaresEntrega, EachLineIsCutOrFilledToAHundredCharacters)
{
    const QString largo(130, u'L');
    // The first line is 30 characters too long. If it were not cut, the second would start at 130
    // instead of 100 and be read back wrongly.
    const QString l = DatosReparto::ArmaLugares(largo, "patente");
    // Stops the test on a wrong length, since the cuts below mean nothing without it.
    ASSERT_EQ(l.size(), 200);
    EXPECT_EQ(l.left(100), QString(100, u'L'));
    EXPECT_EQ(l.mid(100).trimmed(), "patente");
    EXPECT_EQ(DatosReparto::ArmaLugares("", ""), QString(200, u' '));
}

} // namespace
