// The action-log row and the MV_APLICACION rows of a saved voucher: which
// voucher applies which, for what amount, with the keys split into their
// parts; run on a real database and read back.

#include "sales/venta_fixture.h"

#include "common/columnas_grillas.h"
#include "sales/save/grabacion_venta.h"
#include "totals/cls_totales.h"

#include <gtest/gtest.h>

namespace {

using testsupport::contains;
namespace mr = platform::ui::mr;

using platform::Currency;

// Two steps of the save are tried here: AgregaAplicaciones, which says which voucher applies
// which, and AgregaAccionCpte, which logs the save. The fixture gives g fixed keys and totals,
// tipos picks the pair of types, and aplica composes, runs the batch and reads the rows back. The
// steps share g.ListaDeSentencias, which must hold one empty entry before each of them. Failing
// cases check the message, the result and, mostly, that the list did not grow.
const QString kClaveAplicada = QStringLiteral("000200000031A");
// Both keys are 13 characters: four of point of sale, eight of number and one letter, so this one
// is stored as 0001, 00000045 and R.
const QString kOrigen = QStringLiteral("000100000045R");

class Aplicaciones : public ventatest::Venta {
protected:
    Aplicaciones() : g(cv)
    {
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid3.setRows(1);
        // The blanks around the account must be gone from the stored row, which is expected as
        // 1103010.
        cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral(" 1103010 "));
        g.SucNroLetra = kClaveAplicada;
        g.AP_SucNroLetra = kOrigen;
        // The last entry is the open slot that the next statement fills; a step that succeeds
        // leaves a new empty one behind it.
        g.ListaDeSentencias.assign(1, QString());
        // The net amounts add up to 350, and with 21% VAT they make the total of 423.5, so an
        // expected row shows which of the two was applied.
        clsTotales& t = cv.totales();
        t.mServiciosSinIVA = Currency::fromInt(100);
        t.mRepuestosSinIVA = Currency::fromInt(200);
        t.mOtrosSinIVA = Currency::fromInt(50);
        t.mTotal = Currency::fromDouble(423.5);
    }

    // The voucher's type, the chosen type entry (for the base type) and the origin shown in the label.
    void tipos(const QString& tc, const QString& apTc, const QString& entrada = {})
    {
        g.TC = tc;
        g.AP_TC = apTc;
        cv.pantalla.lblTC = apTc;
        elige(entrada.isEmpty() ? tc : entrada);
    }

    // The step's statements, run in one transaction; the rows read back.
    QStringList aplica()
    {
        // Several tests call this more than once: without a new list the earlier statements would
        // run again, and without the DELETE their rows would be read again.
        g.ListaDeSentencias.assign(1, QString());
        ejecuta(QStringLiteral("DELETE FROM MV_APLICACION"));
        EXPECT_TRUE(g.AgregaAplicaciones());
        EXPECT_TRUE(g.ListaDeSentencias.back().isEmpty());
        QString texto = QStringLiteral("BEGIN TRANSACTION");
        // The empty last entry adds just a bare separator to the batch.
        for (const QString& s : g.ListaDeSentencias)
            texto += QStringLiteral("\r") + s;
        ejecuta(texto + QStringLiteral("\rCOMMIT TRANSACTION"));
        return filas(QStringLiteral("SELECT CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                                    "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE FROM MV_APLICACION"));
    }

    ventas::GrabacionVenta g;
};

TEST_F(Aplicaciones, TheRowNamesTheApplyingVoucherItsOriginAndTheNetAmount)
{
    tipos(QStringLiteral("FC"), QStringLiteral("RM"));
    EXPECT_EQ(aplica(), QStringList{QStringLiteral("1103010|FC|0002|00000031|A|RM|0001|00000045|R|350")});
    ASSERT_FALSE(g.ListaDeSentencias.empty());
    EXPECT_TRUE(g.ListaDeSentencias.front().startsWith(
        QStringLiteral("INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,SUCURSAL_ORIGEN,"
                       "NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES (")))
        << g.ListaDeSentencias.front().toStdString();
}

TEST_F(Aplicaciones, WhichPairsOfTypesGetARow)
{
    struct Caso {
        const char* tc;
        const char* apTc;
        const char* entrada;   // the type list entry, for the base type
        bool fila;
    };
    // An invoice or ticket gets a row over an order, a quote or a delivery note, but not over
    // another invoice or ticket, nor over "...". With no flag set, a delivery note gets one over
    // NP alone, and NC over FC alone.
    const Caso casos[] = {
        {"FC", "OT", "FC", true},   {"FC", "NP", "FC", true},   {"FC", "PR", "FC", true},
        {"FC", "FC", "FC", false},  {"FC", "TK", "FC", false},  {"TKFC", "NP", "TKFC", true},
        {"TK", "PR", "TK", true},   {"TK", "...", "TK", false}, {"TKFC", "...", "TKFC", false},
        {"FP", "RM", "FP", true},   {"FP", "FC", "FP", false},  {"RM", "NP", "RM", true},
        {"RM", "FC", "RM", false},  {"RM", "RM", "RM", false},  {"NC", "FC", "NC", true},
        {"NC", "RM", "NC", false},  {"NCFP", "FC", "NCFP", false}, {"NP", "PR", "NP", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tc) + " on " + c.apTc);
        tipos(QString::fromLatin1(c.tc), QString::fromLatin1(c.apTc), QString::fromLatin1(c.entrada));
        EXPECT_EQ(aplica().size(), c.fila ? 1 : 0);
    }
}

TEST_F(Aplicaciones, ACreditNoteCancelsItsInvoiceWithVat)
{
    tipos(QStringLiteral("NC"), QStringLiteral("FC"));
    // A credit note applies the total with VAT, 423.5, where the other pairs apply the net 350.
    EXPECT_EQ(aplica(), QStringList{QStringLiteral("1103010|NC|0002|00000031|A|FC|0001|00000045|R|423.5")});
}

TEST_F(Aplicaciones, ADeliveryNoteOnADeliveryNoteIsALoanReturnOnly)
{
    tipos(QStringLiteral("RM"), QStringLiteral("RM"));
    // The generated flag alone gives no row for this pair; it stays set below, where the loan
    // return is what adds the row.
    cv.EsCpteGenerado = true;
    EXPECT_EQ(aplica(), QStringList());
    cv.mDevolucionEnComodato = true;
    EXPECT_EQ(aplica(), QStringList{QStringLiteral("1103010|RM|0002|00000031|A|RM|0001|00000045|R|350")});
}

TEST_F(Aplicaciones, AGeneratedDeliveryNoteIsTheOriginOfTheInvoiceJustSaved)
{
    tipos(QStringLiteral("RM"), QStringLiteral("FC"));
    EXPECT_EQ(aplica(), QStringList());
    cv.EsCpteGenerado = true;
    // The two sides change places: the invoice in AP_SucNroLetra becomes the applying voucher and
    // the delivery note in SucNroLetra its origin. The amount is still the net 350.
    EXPECT_EQ(aplica(), QStringList{QStringLiteral("1103010|FC|0001|00000045|R|RM|0002|00000031|A|350")});
}

TEST_F(Aplicaciones, AKeyThatIsNotPointOfSaleNumberAndLetterStopsTheSave)
{
    tipos(QStringLiteral("FC"), QStringLiteral("RM"));
    // Eleven characters instead of 13, so the key cannot be split into its parts.
    g.AP_SucNroLetra = QStringLiteral("0001000045R");
    dialogos().expectMsgBox(contains(QStringLiteral("0001000045R")), mr::OK, QStringLiteral("Atención!!!"));
    EXPECT_FALSE(g.AgregaAplicaciones());
    EXPECT_TRUE(g.HayError);
    // One entry is the empty slot the list began with, so no statement was added.
    EXPECT_EQ(g.ListaDeSentencias.size(), 1u);
    dialogos().verify();
}

TEST_F(Aplicaciones, AnInvoiceOfSeveralDeliveryNotesAppliesEachForItsStoredAmount)
{
    // The FC row shares its key with the second delivery note: reading 999 instead of 60.5 would
    // mean the amount was looked up by key without the type.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IMPORTE) VALUES "
                           "('RM', '000100000001R', 0, 121), ('RM', '000100000002R', 0, 60.5), "
                           "('FC', '000100000002R', 0, 999)"));
    tipos(QStringLiteral("FC"), QStringLiteral("RMS"));
    cv.MSFlexGrid3.setRows(3);
    // Row 1 has no line type, so its text must not be read as keys; only row 2, marked RMS,
    // carries the list.
    cv.MSFlexGrid3.setTextMatrix(1, ColOtros::Detalle, QStringLiteral("Flete"));
    cv.MSFlexGrid3.setTextMatrix(2, ColOtros::Detalle, QStringLiteral("000100000001R;000100000002R"));
    cv.MSFlexGrid3.setTextMatrix(2, ColOtros::TipoLinea, QStringLiteral("RMS"));
    EXPECT_EQ(aplica(), (QStringList{QStringLiteral("1103010|FC|0002|00000031|A|RM|0001|00000001|R|121"),
                                     QStringLiteral("1103010|FC|0002|00000031|A|RM|0001|00000002|R|60.5")}));

    // A delivery note that is not stored is not applied for nothing.
    cv.MSFlexGrid3.setTextMatrix(2, ColOtros::Detalle, QStringLiteral("000100000001R;000100000009R"));
    g.ListaDeSentencias.assign(1, QString());
    dialogos().expectMsgBox(contains(QStringLiteral("000100000009R")), mr::OK, QStringLiteral("Atención!!!"));
    // The first key is stored and valid, yet one unknown key is enough to refuse the step.
    EXPECT_FALSE(g.AgregaAplicaciones());
    dialogos().verify();

    // A key one character short shifts every key after it: nothing is applied.
    cv.MSFlexGrid3.setTextMatrix(2, ColOtros::Detalle, QStringLiteral("00010000001R;000100000002R"));
    g.ListaDeSentencias.assign(1, QString());
    // Keys are cut by position: the first 13 characters are the 12 of the short key plus the
    // semicolon, and that piece is what the message shows.
    dialogos().expectMsgBox(contains(QStringLiteral("00010000001R;")), mr::OK, QStringLiteral("Atención!!!"));
    EXPECT_FALSE(g.AgregaAplicaciones());
    EXPECT_EQ(g.ListaDeSentencias.size(), 1u);
    dialogos().verify();
}

TEST_F(Aplicaciones, AnApostropheInTheAccountIsStoredAsTyped)
{
    // The account becomes part of the SQL text, where a single apostrophe would end the literal
    // and break the batch.
    cv.ponTexto(QStringLiteral("CUENTA"), QStringLiteral("O'NEIL"));
    tipos(QStringLiteral("FC"), QStringLiteral("RM"));
    EXPECT_EQ(aplica(), QStringList{QStringLiteral("O'NEIL|FC|0002|00000031|A|RM|0001|00000045|R|350")});
}

TEST_F(Aplicaciones, TheActionRowIsANewVoucherUnlessItReplacesTheStoredOne)
{
    const auto accion = [&] {
        g.ListaDeSentencias.assign(1, QString());
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        EXPECT_TRUE(g.AgregaAccionCpte());
        // Two entries are the log statement and the new empty slot, so front() is the whole step.
        EXPECT_EQ(g.ListaDeSentencias.size(), 2u);
        ejecuta(QStringLiteral("BEGIN TRANSACTION\r") + g.ListaDeSentencias.front() + QStringLiteral("\rCOMMIT TRANSACTION"));
        return filas(QStringLiteral("SELECT TC, IdComprobante, IdComplemento, Tipo_accion FROM V_MV_CPTEACCIONES"));
    };
    g.TC = QStringLiteral("FC");
    EXPECT_EQ(accion(), QStringList{QStringLiteral("FC|000200000031A|0|A")});
    // The parts join to 000200000031A, the key being saved, and the type is the same, so the
    // action changes from A to B.
    cv.mReemplazoCpte = ventas::ComprobanteVenta::ReemplazoCpte{QStringLiteral("FC"), QStringLiteral("0002"),
                                                                QStringLiteral("00000031"), QStringLiteral("A"), {}};
    EXPECT_EQ(accion(), QStringList{QStringLiteral("FC|000200000031A|0|B")});
}

} // namespace
