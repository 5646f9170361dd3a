// Trips written by the save: a transport delivery note opens a trip whose
// number is taken inside the save's transaction; a voucher put into an
// existing trip is tied to it once.

#include "sales/forms/tienda_demo.h"
#include "sales/venta_fixture.h"

#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "totals/cls_totales.h"

#include <gtest/gtest.h>

namespace {

using platform::Currency;

// Composes the SQL that opens or links a trip, runs it on a test database and reads the tables
// back. SetUp leaves a form with a driver, totals and a trip book; viaje asks the form for the
// batch and corre executes it. The two steps are separate so that a test can do other work between
// them. A list goes in with one empty slot, which a successful opening fills before adding a new
// empty one; a refused call leaves the list as it was.
class ViajeGrabacion : public ventatest::Venta {
protected:
    // The values carry what the composed SQL has to cope with: apostrophes in the driver's surname
    // and the delivery place, blanks around the account, and a driver code given as 7 that the
    // master stores padded to four characters.
    void SetUp() override
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        libro(QStringLiteral("VJ"), 1, QStringLiteral("X"), {numeraciontest::GrupoLetra{QStringLiteral("X"), 1, 1, 99999999, QStringLiteral("1")}});
        ejecuta(QStringLiteral("INSERT INTO MA_CHOFERES (CODIGO, apellido, Nombres, VEHICULO) "
                               "VALUES ('   7', 'O''Brien', 'Juan', 'AB 123 CD')"));
        cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral(" 1001 "));
        cv.mChoferEntrega = QStringLiteral("7");
        cv.mFechaEntrega = QStringLiteral("20/06/2026");
        cv.mLugarEntrega = QStringLiteral(" Depósito d'Avila ");
        // Each total has its own value so that a swapped column shows: 1500.5 must end in the
        // link's IMPORTE, and 12.5, 3 and 0.75 in the trip's kilos, packages and cubic metres.
        clsTotales& t = cv.totales();
        t.mTotal = Currency::fromDouble(1500.5);
        t.mTotalKG = Currency::fromDouble(12.5);
        t.mTotalBL = Currency::fromDouble(3);
        t.mTotalM3 = Currency::fromDouble(0.75);
    }

    // Runs the batch in one transaction, as the save does.
    void corre(const std::vector<QString>& lista)
    {
        QString texto = QStringLiteral("BEGIN TRANSACTION");
        // Statements are separated by a carriage return, so the empty last slot of a list adds
        // only a blank line.
        for (const QString& s : lista)
            texto += QStringLiteral("\r") + s;
        ejecuta(texto + QStringLiteral("\rCOMMIT TRANSACTION"));
    }

    std::vector<QString> viaje(const QString& sucNroLetra)
    {
        std::vector<QString> lista(1);
        cv.ActualizaViaje(lista, QStringLiteral("RM"), sucNroLetra);
        return lista;
    }
};

TEST_F(ViajeGrabacion, ATransportDeliveryNoteOpensATripTiedToItAndTheBookRecordsIt)
{
    const std::vector<QString> lista = viaje(QStringLiteral("000100000012X"));
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_TRUE(lista.back().isEmpty());
    corre(lista);

    EXPECT_EQ(filas(QStringLiteral("SELECT TC, IDCOMPROBANTE, fecha, vehiculo, chofer, Nombre_chofer, Precinto, "
                                   "Observaciones, Total_kilos, Total_bultos, Total_m3 FROM MV_VIAJES")),
              QStringList{QStringLiteral("VJ|000100000001X|20/06/2026|AB 123 CD|   7|O'Brien, Juan||"
                                         "Depósito d'Avila|12.5|3|0.75")});
    // The trip is the target of the link and the delivery note its origin. Each 13-character key
    // is also stored split as 4 + 8 + 1, so 000100000012X gives 0001, 00000012 and X.
    EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                                   "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN, "
                                   "IDCOMPLEMENTO_ORIGEN FROM MV_APLICACION")),
              QStringList{QStringLiteral("1001|VJ|0001|00000001|X|RM|0001|00000012|X|1500.5|000100000001X|"
                                         "000100000012X|0")});
    // Despite its name the column holds the next number to hand out: trip 1 was used, so it reads
    // 2.
    EXPECT_EQ(columna(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'VJ'")), QStringLiteral("2"));
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE")),
              QStringList{QStringLiteral("VJ|0001|00000001|X")});
}

TEST_F(ViajeGrabacion, TwoNotesComposedAtOnceTakeTwoTripsAndTheBookRecordsTheNumbersUsed)
{
    // Both batches are composed before either runs, as on two terminals.
    const std::vector<QString> a = viaje(QStringLiteral("000100000012X"));
    // Nothing has run yet, so both compositions meet the same counter, 1. A number fixed while
    // composing would give both notes trip 1; only one taken when the batch runs lets the second
    // note get 2.
    const std::vector<QString> b = viaje(QStringLiteral("000100000013X"));
    corre(a);
    corre(b);

    EXPECT_EQ(filas(QStringLiteral("SELECT IDCOMPROBANTE FROM MV_VIAJES ORDER BY IDCOMPROBANTE")),
              (QStringList{QStringLiteral("000100000001X"), QStringLiteral("000100000002X")}));
    EXPECT_EQ(filas(QStringLiteral("SELECT IDCOMPROBANTE_ORIGEN, IDCOMPROBANTE, NUMERO FROM MV_APLICACION "
                                   "ORDER BY IDCOMPROBANTE_ORIGEN")),
              (QStringList{QStringLiteral("000100000012X|000100000001X|00000001"),
                           QStringLiteral("000100000013X|000100000002X|00000002")}));
    EXPECT_EQ(columna(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'VJ'")), QStringLiteral("3"));
    EXPECT_EQ(filas(QStringLiteral("SELECT NUMERO FROM V_MV_CTROL_CPTE ORDER BY NUMERO")),
              (QStringList{QStringLiteral("00000001"), QStringLiteral("00000002")}));
}

TEST_F(ViajeGrabacion, TripsStoredPastTheBookAreSkipped)
{
    // The book still stands at 1, but trip 41 is already stored for branch 0001, so the next one
    // is 42 and the counter moves to 43. The 90 belongs to branch 0002 and must not count, or the
    // trip would be 91.
    ejecuta(QStringLiteral("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000041X')"));
    ejecuta(QStringLiteral("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000200000090X')"));
    corre(viaje(QStringLiteral("000100000012X")));
    EXPECT_EQ(columna(QStringLiteral("SELECT IDCOMPROBANTE FROM MV_APLICACION")), QStringLiteral("000100000042X"));
    EXPECT_EQ(columna(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'VJ'")), QStringLiteral("43"));
}

TEST_F(ViajeGrabacion, ADriverTheMasterLacksLeavesVehicleAndNameEmpty)
{
    cv.mChoferEntrega = QStringLiteral("99");
    corre(viaje(QStringLiteral("000100000012X")));
    // An unknown driver does not stop the trip: the code is still stored, padded to four
    // characters, and only the values read from the master stay empty.
    EXPECT_EQ(filas(QStringLiteral("SELECT chofer, vehiculo, Nombre_chofer FROM MV_VIAJES")),
              QStringList{QStringLiteral("  99||")});
}

TEST_F(ViajeGrabacion, WithoutATripBookTheSaveStopsInsteadOfHandingOutAnUnrecordedNumber)
{
    ejecuta(QStringLiteral("DELETE FROM V_TA_CPTE WHERE CODIGO = 'VJ'"));
    // Both boxes are expected before the call throws; matching a fragment leaves the rest of their
    // wording free.
    dialogos()
        .expectMsgBox(testsupport::contains(QStringLiteral("Debe configurar la numeraci")), 1)
        .expectMsgBox(testsupport::contains(QStringLiteral("no se ha encontrado el comprobante configurado")), 1);
    std::vector<QString> lista(1);
    EXPECT_THROW(cv.ActualizaViaje(lista, QStringLiteral("RM"), QStringLiteral("000100000012X")), platform::VbError);
    EXPECT_EQ(lista, std::vector<QString>(1));
}

TEST_F(ViajeGrabacion, AnyTypeButTheDeliveryNoteOpensNoTrip)
{
    for (const char* tc : {"FC", "NP", "TK", ""}) {
        std::vector<QString> lista(1);
        cv.ActualizaViaje(lista, QString::fromLatin1(tc), QStringLiteral("000100000012X"));
        EXPECT_EQ(lista, std::vector<QString>(1)) << tc;
    }
}

TEST_F(ViajeGrabacion, AVoucherPutIntoATripTwiceKeepsOneLink)
{
    elige(QStringLiteral("FC"));
    cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("1"));
    cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("12"));
    cv.ponTexto(QStringLiteral("LETRA"), QStringLiteral("A"));
    cv.txtReparto.Text = QStringLiteral("000300000005X");
    // The first round stores its link before the second composes, so the second meets an existing
    // one. It must still succeed, yet the table ends with a single row.
    for (int vez = 0; vez < 2; ++vez) {
        std::vector<QString> lista(1);
        QString mensaje;
        ASSERT_TRUE(cv.ActualizaVinculoViaje(lista, QStringLiteral("000100000012A"), mensaje));
        EXPECT_TRUE(lista.back().isEmpty());
        corre(lista);
    }
    // The account is stored exactly as the form holds it, blanks included, while the opening of a
    // trip trims it.
    EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                                   "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, IDCOMPROBANTE_ORIGEN, "
                                   "IDCOMPLEMENTO_ORIGEN FROM MV_APLICACION")),
              QStringList{QStringLiteral(" 1001 |VJ|0003|00000005|X|FC|0001|00000012|A|1500.5|000300000005X|"
                                         "000100000012A|0")});
}

TEST_F(ViajeGrabacion, ATripKeyOfAnotherLengthIsRefusedInsteadOfSplitShifted)
{
    elige(QStringLiteral("FC"));
    // Twelve characters instead of thirteen: cut at fixed positions, the number would swallow the
    // letter, giving 0003 and 0000005X with no letter left.
    cv.txtReparto.Text = QStringLiteral("00030000005X");
    std::vector<QString> lista(1);
    QString mensaje;
    EXPECT_FALSE(cv.ActualizaVinculoViaje(lista, QStringLiteral("000100000012A"), mensaje));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("00030000005X")));
    EXPECT_EQ(lista, std::vector<QString>(1));
}

// Here the trip book and the drivers come from the demo shop's own data instead of SetUp. The base
// class is constructed first, so the session exists when cv binds to it.
class ViajeDemo : public ventastest::TiendaDemoVentas {
protected:
    ventas::ComprobanteVenta cv{*sesion};
};

TEST_F(ViajeDemo, TheDemoShopNumbersItsTripsFromOne)
{
    cv.mChoferEntrega = QStringLiteral("1");
    cv.mFechaEntrega = QStringLiteral("22/12/2026");
    std::vector<QString> lista(1);
    cv.ActualizaViaje(lista, QStringLiteral("RM"), QStringLiteral("000100000001R"));
    ejecuta(QStringLiteral("BEGIN TRANSACTION\r") + lista.front() + QStringLiteral("\rCOMMIT TRANSACTION"));
    EXPECT_EQ(filas(QStringLiteral("SELECT IDCOMPROBANTE, Nombre_chofer FROM MV_VIAJES")),
              QStringList{QStringLiteral("000100000001X|Gómez, Carlos")});
    EXPECT_EQ(filas(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'VJ'")), QStringList{"2"});
}

} // namespace
