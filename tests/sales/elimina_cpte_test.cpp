// Replacing a stored voucher: the deletes a modifying save puts first, and the
// complete removal recorded when a fiscal voucher's number comes up again,
// run in one transaction by the script runner.

#include "venta_fixture.h"

#include "common/script_runner.h"
#include "sales/elimina_cpte.h"

using namespace ventatest;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

// Checks that removing a stored voucher takes the rows that belong to it and leaves the ones next
// to them. The tests that touch rows insert a voucher, put its key in the form, let
// AnulacionCompleta record the statements in cv.mReemplazoCpte, run that list as one script
// through correReemplazo and look at what is left. Recording has to come before running, because
// correReemplazo reads the recorded list without asking whether there is one. The other tests
// compare the text or the number of the generated statements and run none of them.
class EliminaCpte : public Venta {
protected:
    // A stored voucher with a row in every table that hangs on it, plus rows
    // of other keys, complements and observation types that must stay.
    void cargaComprobante(const QString& tc, const QString& suc, const QString& num, const QString& letra,
                          bool anulada = true)
    {
        // Two key forms are in use: some tables hold the point of sale, number and letter joined,
        // others in three columns. 0003, 00000015 and A join to 000300000015A, with no separator,
        // so the parts must already have their full width.
        const QString clave = suc + num + letra;
        // The header row carries both key forms. ANULADA is written as a bare 1 or 0, and a caller
        // that says nothing gets a voided voucher, which matters where a live one would give
        // quantities back to its order.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, "
                               "ANULADA) VALUES ('%1', '%2', 0, '%3', '%4', '%5', %6)")
                    .arg(tc, clave, suc, num, letra, anulada ? QStringLiteral("1") : QStringLiteral("0")));
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento) VALUES ('%1', '%2', 0)")
                    .arg(tc, clave));
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento) VALUES ('%1', '%2', 0)")
                    .arg(tc, clave));
        // Two observation types on the same key: the removal takes OC, while OB has to survive it.
        // With OC alone, a delete that forgot the type would go unnoticed.
        for (const char* tipo : {"OC", "OB"})
            ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs) VALUES "
                                   "('%1', '%2', 0, '%3')")
                        .arg(tc, clave, QString::fromLatin1(tipo)));
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento) VALUES ('%1', '%2', 0)")
                    .arg(tc, clave));
        // Reservations are stored without a complement, so type and joined key are all that a
        // delete can match here.
        ejecuta(QStringLiteral("INSERT INTO V_MV_RESERVAS (TC, IDCOMPROBANTE, IDARTICULO) VALUES ('%1', '%2', 'A1')")
                    .arg(tc, clave));
        ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('%1', '%2', '%3', '%4')")
                    .arg(tc, suc, num, letra));
        // The counter is raised before it is used, so the entries of one test are numbered 1, 2, 3
        // and no two loaded vouchers share an entry number.
        asiento(tc, suc, num, letra, ++asientos);
        // It applied an earlier voucher.
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN) VALUES ('%1', '%2', '%3', '%4', 'RM', '0001', '00000002', 'X')")
                    .arg(tc, suc, num, letra));
    }

    // The cash receipt taken with the voucher: its entry and its application.
    void cargaRecibo(const QString& tc, const QString& suc, const QString& num, const QString& letra)
    {
        // The receipt's own key is fixed at CBCT 0001-00000007-X; the arguments name the voucher
        // it pays. In the application row the receipt therefore fills the plain columns and the
        // voucher the _ORIGEN ones, the reverse of the row cargaComprobante writes. A second call
        // in one test would repeat the receipt's key.
        asiento(QStringLiteral("CBCT"), QStringLiteral("0001"), QStringLiteral("00000007"), QStringLiteral("X"), ++asientos);
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                               "NUMERO_ORIGEN, LETRA_ORIGEN) VALUES ('CBCT', '0001', '00000007', 'X', '%1', '%2', '%3', '%4')")
                    .arg(tc, suc, num, letra));
    }

    // Rows of other keys and complements that no delete may touch.
    void cargaVecinos()
    {
        // This neighbour differs from FC 0003-00000015-A in the last digit of the number alone, so
        // a delete that leaves the number out of its condition is caught.
        cargaComprobante(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000016"), QStringLiteral("A"));
        // Same type and joined key as the voucher under test, but complement 1. These rows
        // disappear if a delete forgets IdComplemento.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento) VALUES ('FC', '000300000015A', 1)"));
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento) VALUES ('FC', '000300000015A', 1)"));
    }

    // Shared by the helpers and by tests that add entries of their own. GoogleTest builds a new
    // fixture object for each test, so the count starts again from 0.
    int asientos = 0;

    // The condition goes into the statement as it is written, so the caller supplies the quotes
    // and it cannot be left empty. COUNT(*) yields a row even when nothing matches, which makes 0
    // a real answer.
    int cuenta(const QString& tabla, const QString& condicion)
    {
        return columna(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabla, condicion)).toInt();
    }

    // Every row of the voucher FC 0003-00000015-A (complement 0) in the tables it lives in.
    int filasDelComprobante()
    {
        // One condition for each key form: k for the tables with the joined key and complement, p
        // for those with three columns. Both are tied to this one voucher, so tests of other keys
        // have to count for themselves.
        const QString k = QStringLiteral("TC = 'FC' AND IdComprobante = '000300000015A' AND IdComplemento = 0");
        const QString p = QStringLiteral("TC = 'FC' AND SUCURSAL = '0003' AND NUMERO = '00000015' AND LETRA = 'A'");
        // The OB observation is left out because it is meant to stay. The receipt's application is
        // counted twice, once by its origin and once as CBCT. That does no harm, since the sum is
        // compared with zero or with an earlier sum, not with a fixed number of rows.
        return cuenta(QStringLiteral("V_MV_CPTE"), k) + cuenta(QStringLiteral("V_MV_CPTEINSUMOS"), k)
               + cuenta(QStringLiteral("V_MV_CPTETAREAS"), k)
               + cuenta(QStringLiteral("V_MV_CPTE_Observ"), k + QStringLiteral(" AND Tipo_Obs = 'OC'"))
               + cuenta(QStringLiteral("V_MV_STOCK"), k)
               + cuenta(QStringLiteral("V_MV_RESERVAS"), QStringLiteral("TC = 'FC' AND IDCOMPROBANTE = '000300000015A'"))
               + cuenta(QStringLiteral("V_MV_CTROL_CPTE"), p) + cuenta(QStringLiteral("MV_ASIENTOS"), p)
               + cuenta(QStringLiteral("MV_APLICACION"), p)
               + cuenta(QStringLiteral("MV_APLICACION"),
                        QStringLiteral("TCO_ORIGEN = 'FC' AND SUCURSAL_ORIGEN = '0003' AND NUMERO_ORIGEN = '00000015' "
                                       "AND LETRA_ORIGEN = 'A'"))
               + cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("TC = 'CBCT'"))
               + cuenta(QStringLiteral("MV_APLICACION"), QStringLiteral("TC = 'CBCT'"))
               + cuenta(QStringLiteral("V_MV_MUTUALES"), QStringLiteral("FACTURA = '000300000015A'"));
    }

    // The header of the voucher being typed.
    void cabecera(const QString& tc, const QString& suc, const QString& num, const QString& letra)
    {
        // SqlEliminaCpte is given no key, so the type chosen here and the three boxes are what its
        // WHERE clauses are built from. Tests that pass a key to AnulacionCompleta use the same
        // values in both places.
        elige(tc);
        cv.ponTexto(QStringLiteral("SUCURSAL"), suc);
        cv.ponTexto(QStringLiteral("NUMERO"), num);
        cv.ponTexto(QStringLiteral("LETRA"), letra);
    }

    // The recorded statements run the way the save runs its batch.
    bool correReemplazo(const QString& extra = {}, int despuesDe = -1)
    {
        // A copy, so that a statement slipped in for a test does not alter the recorded list. The
        // optional must hold a value by now; reading an empty one is undefined behaviour.
        QStringList sentencias = cv.mReemplazoCpte->Sentencias;
        // The new statement goes in front of the one at this index, so despuesDe is also how many
        // recorded statements run before it: 6 lets numbers 0 to 5 run first. The default -1 is no
        // valid index and goes only with an empty extra.
        if (!extra.isEmpty())
            sentencias.insert(despuesDe, extra);
        // Joined into a single script and passed in one call, so that all the statements stand or
        // fall together. Running them one by one would lose what the halfway failure test checks.
        QString script = sentencias.join(QStringLiteral("\r\n"));
        bool fallo = false;
        std::int32_t numero = 0;
        // The result comes back through fallo, which is turned round so that true means the script
        // ran. The other output, numero, is not looked at.
        ModGlobal::gActualizarDatosScript2(Session::actual(), script, fallo, numero);
        return !fallo;
    }
};

TEST_F(EliminaCpte, TheFullVoidLeavesTheVoucherWithoutRowsAndFreesItsLinks)
{
    cargaComprobante(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
    cargaRecibo(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
    cargaVecinos();
    // FACTURA holds the joined key of the invoice a claim is tied to. Claim 1 points at the
    // voucher and claim 2 at its neighbour, which shows whether the release is limited to the
    // right key.
    ejecuta(QStringLiteral("INSERT INTO V_MV_MUTUALES (ID, CUENTA, FACTURA) VALUES (1, '100', '000300000015A')"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_MUTUALES (ID, CUENTA, FACTURA) VALUES (2, '100', '000300000016A')"));
    // Without this, the zero expected after the run would also be reached if the loading had
    // inserted nothing.
    ASSERT_GT(filasDelComprobante(), 0);

    cabecera(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
    cv.AnulacionCompleta(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
    // An ASSERT rather than an EXPECT, because correReemplazo goes on to read the recorded list.
    ASSERT_TRUE(cv.mReemplazoCpte.has_value());
    // Recording deletes nothing: the old voucher stays until the new one is saved.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE"), QStringLiteral("IdComprobante = '000300000015A' AND IdComplemento = 0")), 1);

    ASSERT_TRUE(correReemplazo());
    // The claim leaves this count because its FACTURA is cleared, not because its row is deleted.
    // The receipt's entry and application have to be gone as well.
    EXPECT_EQ(filasDelComprobante(), 0);
    // The claim is free again; the neighbours' rows stay.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_MUTUALES"), QStringLiteral("ID = 1 AND FACTURA IS NULL")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_MUTUALES"), QStringLiteral("ID = 2 AND FACTURA = '000300000016A'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE"), QStringLiteral("IdComprobante = '000300000016A'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE"), QStringLiteral("IdComprobante = '000300000015A' AND IdComplemento = 1")), 1);
    // The condition names no complement on purpose: there were two rows, complement 0 from the
    // voucher and complement 1 from the neighbours, and one has to be left.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS"), QStringLiteral("IdComprobante = '000300000015A'")), 1);
    // Observations of another type than the one the save writes are not the replacement's.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE_Observ"), QStringLiteral("IdComprobante = '000300000015A' AND Tipo_Obs = 'OB'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("NUMERO = '00000016'")), 1);
    // The deletion is in the action log, written by the same transaction.
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, Usuario, SYSTEMUSER FROM "
                                   "V_MV_CPTEACCIONES")),
              QStringList{QStringLiteral("FC|000300000015A|0|B|CAJERO_N2|PDVPRUEBA")});
}

// The removal takes what the voucher kept of its origins with it, so that the
// voucher saved under its number does not inherit it; a live voucher gives a
// prepared order back what it took of it, a voided one gave it at its void,
// and an order line it only kept having taken from is given nothing.
TEST_F(EliminaCpte, TheRemovalTakesWhatTheVoucherKeptOfItsOriginsAndGivesALiveOnesOrderBack)
{
    for (const bool anulada : {false, true}) {
        SCOPED_TRACE(anulada ? "voided voucher" : "live voucher");
        // Both passes share one database, so the three tables read at the end are emptied first.
        // Otherwise the second pass would find the order lines of the first.
        ejecuta(QStringLiteral("DELETE FROM MV_APLICACION_INSUMOS"));
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTE"));
        ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
        cargaComprobante(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"), anulada);
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad, "
                               "CANTIDADAFACTURAR) VALUES ('NP', '000100000040X', 0, 'A1', 5, 0), "
                               "('NP', '000100000042X', 0, 'A1', 5, 5)"));
        // The insert gives no ID, so the one the database assigned is read back. The application
        // rows need it in IdLineaOrigen to point at the exact order line.
        const QString linea = columna(QStringLiteral("SELECT ID FROM V_MV_CPTEINSUMOS WHERE IdComprobante = '000100000040X'"));
        const QString otra = columna(QStringLiteral("SELECT ID FROM V_MV_CPTEINSUMOS WHERE IdComprobante = '000100000042X'"));
        // A prepared order's row, which took its quantity off the order line;
        // a row that only kept which order line an F8 load took 2 of.
        ejecuta(QStringLiteral("INSERT INTO MV_APLICACION_INSUMOS (TC, IdComprobante, TCO_ORIGEN, IdComprobanteOrigen, "
                               "IdArticulo, Cantidad, IdLineaOrigen, DevuelveAFacturar) VALUES ('FC', '000300000015A', 'NP', "
                               "'000100000040X', 'A1', 3, %1, 1), ('FC', '000300000015A', 'NP', '000100000042X', 'A1', 2, %2, "
                               "NULL), ('FC', '000300000015A', 'RM', '000100000041R', 'A1', 2, NULL, NULL), "
                               "('FC', '000300000016A', 'RM', '000100000041R', 'A1', 1, NULL, NULL)")
                    .arg(linea, otra));
        cabecera(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
        cv.AnulacionCompleta(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
        ASSERT_TRUE(correReemplazo());
        // Three of the four rows belong to 000300000015A and go, whatever their origin or flag.
        // The fourth has the same RM origin but belongs to 000300000016A, so it shows that the
        // delete goes by the voucher and not by the origin.
        EXPECT_EQ(filas(QStringLiteral("SELECT IdComprobante, Cantidad FROM MV_APLICACION_INSUMOS")),
                  QStringList{QStringLiteral("000300000016A|1")});
        // For the live voucher, order 40 goes from 0 to 3, the quantity its application row took
        // with DevuelveAFacturar at 1. Order 42 stays at 5 instead of rising to 7, because its row
        // has that flag at NULL. For the voided voucher, order 40 stays at 0; adding 3 here would
        // give the quantity back twice.
        EXPECT_EQ(filas(QStringLiteral("SELECT IdComprobante, CANTIDADAFACTURAR FROM V_MV_CPTEINSUMOS WHERE TC = 'NP' "
                                       "ORDER BY IdComprobante")),
                  (QStringList{anulada ? QStringLiteral("000100000040X|0") : QStringLiteral("000100000040X|3"),
                               QStringLiteral("000100000042X|5")}));
    }
}

TEST_F(EliminaCpte, ACreditNoteFreesItsCoupons)
{
    cargaComprobante(QStringLiteral("NC"), QStringLiteral("0003"), QStringLiteral("00000004"), QStringLiteral("B"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_BONOS_DETALLE (IDBONO, IDNC) VALUES (1, '000300000004B')"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_BONOS_DETALLE (IDBONO, IDNC) VALUES (2, '000300000009B')"));
    // FACTURA carries no voucher type, so this claim matches the credit note's key exactly. It
    // stays tied only if the choice of statement depends on the type.
    ejecuta(QStringLiteral("INSERT INTO V_MV_MUTUALES (ID, CUENTA, FACTURA) VALUES (1, '100', '000300000004B')"));
    cabecera(QStringLiteral("NC"), QStringLiteral("0003"), QStringLiteral("00000004"), QStringLiteral("B"));
    cv.AnulacionCompleta(QStringLiteral("NC"), QStringLiteral("0003"), QStringLiteral("00000004"), QStringLiteral("B"));
    ASSERT_TRUE(correReemplazo());
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE"), QStringLiteral("TC = 'NC'")), 0);
    // A NULL reads as empty text, so "1|" is coupon 1 with its credit note cleared. The coupon row
    // itself stays.
    EXPECT_EQ(filas(QStringLiteral("SELECT IDBONO, IDNC FROM V_MV_BONOS_DETALLE ORDER BY IDBONO")),
              (QStringList{QStringLiteral("1|"), QStringLiteral("2|000300000009B")}));
    // Claims belong to invoices only.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_MUTUALES"), QStringLiteral("FACTURA = '000300000004B'")), 1);
}

// A shop that files its tickets' entries as invoices and its receipts under a
// type of their own: the entries go with the ticket all the same, and an
// invoice's entry with the ticket's number stays.
TEST_F(EliminaCpte, TheEntriesAreDeletedByTheEquivalentType)
{
    // A setting named EQU_ plus a type gives the type its entries are filed under. Both are set
    // before the statements are built, because that is when the equivalent type has to be known.
    configura(QStringLiteral("EQU_TK"), QStringLiteral("FC"));
    configura(QStringLiteral("EQU_CBCT"), QStringLiteral("RCB"));
    cargaComprobante(QStringLiteral("TK"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("X"));
    // cargaComprobante filed the entry as TK; renaming it gives the shop's real layout, with the
    // voucher under TK and its entry under FC.
    ejecuta(QStringLiteral("UPDATE MV_ASIENTOS SET TC = 'FC' WHERE TC = 'TK'"));
    // Only the receipt's entry takes the equivalent type RCB. Its application row below still says
    // CBCT, so the two deletes for one receipt need different types.
    asiento(QStringLiteral("RCB"), QStringLiteral("0001"), QStringLiteral("00000007"), QStringLiteral("X"), ++asientos);
    ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
                           "NUMERO_ORIGEN, LETRA_ORIGEN) VALUES ('CBCT', '0001', '00000007', 'X', 'TK', '0003', "
                           "'00000015', 'X')"));
    // Once tickets are filed as FC, this invoice matches the ticket's entry in type, point of sale
    // and number. The letter alone, A against X, keeps it from being deleted.
    asiento(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"), ++asientos);
    ASSERT_EQ(cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("LETRA = 'X'")), 2);

    cabecera(QStringLiteral("TK"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("X"));
    cv.AnulacionCompleta(QStringLiteral("TK"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("X"));
    ASSERT_TRUE(correReemplazo());
    EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("LETRA = 'X'")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("MV_APLICACION"), QStringLiteral("TC = 'CBCT'")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("MV_ASIENTOS"), QStringLiteral("TC = 'FC' AND LETRA = 'A'")), 1);
}

TEST_F(EliminaCpte, AFailureHalfwayThroughTheReplacementLeavesTheVoucherWhole)
{
    cargaComprobante(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
    cargaRecibo(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
    ejecuta(QStringLiteral("INSERT INTO V_MV_MUTUALES (ID, CUENTA, FACTURA) VALUES (1, '100', '000300000015A')"));
    const int antes = filasDelComprobante();
    cabecera(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
    cv.AnulacionCompleta(QStringLiteral("FC"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("A"));
    // Announced before the run, because the failing script reports itself in a message box while
    // it is being run.
    dialogos().expectMsgBox({}, mr::OK, QStringLiteral("Aviso al Operador!"));
    // Halfway, so that there are deletes both before and after the failure. A list of 13 would
    // give 6: six statements run and then have to be undone.
    const int mitad = int(cv.mReemplazoCpte->Sentencias.size()) / 2;
    // The table does not exist, so the statement fails when it is reached, whatever rows are
    // stored.
    EXPECT_FALSE(correReemplazo(QStringLiteral("DELETE TABLA_QUE_NO_EXISTE WHERE TC = 'FC'"), mitad));
    EXPECT_EQ(filasDelComprobante(), antes);
    // The log row belongs to the same transaction, so a failed replacement must not leave a record
    // of a deletion that did not happen.
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEACCIONES"), QStringLiteral("Tipo_accion = 'B'")), 0);
}

TEST_F(EliminaCpte, TheReceiptIsDeletedOnlyWhenTheFirstApplicationIsACollection)
{
    cargaComprobante(QStringLiteral("TK"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("X"));
    cabecera(QStringLiteral("TK"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("X"));
    // The statements are built from what is stored at the time of the call and are not run. The
    // voucher's own application of an RM is present here, which shows that not just any
    // application brings in the receipt.
    const QStringList sin = ventas::SentenciasAnulacionCompleta(cv, QStringLiteral("TK"), QStringLiteral("0003"),
                                                                QStringLiteral("00000015"), QStringLiteral("X"));
    EXPECT_FALSE(sin.join(u'\n').contains(QStringLiteral("CBCT")));
    // A ticket frees neither coupons nor claims.
    EXPECT_FALSE(sin.join(u'\n').contains(QStringLiteral("UPDATE")));
    EXPECT_EQ(sin.size(), 10);
    cargaRecibo(QStringLiteral("TK"), QStringLiteral("0003"), QStringLiteral("00000015"), QStringLiteral("X"));
    const QStringList con = ventas::SentenciasAnulacionCompleta(cv, QStringLiteral("TK"), QStringLiteral("0003"),
                                                                QStringLiteral("00000015"), QStringLiteral("X"));
    // The receipt adds three statements to the ten of the ticket. The size is asserted because
    // at(0) on an empty list would abort the whole test program.
    ASSERT_EQ(con.size(), 13);
    EXPECT_EQ(con.at(0), QStringLiteral("DELETE MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL = '0001' AND NUMERO = "
                                        "'00000007' AND LETRA = 'X'"));
}

TEST_F(EliminaCpte, TheModificationBatchDeletesComplementZeroAndItsOCObservations)
{
    cabecera(QStringLiteral("RM"), QStringLiteral("0001"), QStringLiteral("00000005"), QStringLiteral("X"));
    const QString donde = QStringLiteral("TC = 'RM' AND IDCOMPROBANTE = '000100000005X' AND IdComplemento = 0");
    // Any text will do, since the batch is never run; it shows that the deletes are put in front
    // of what the batch already holds.
    QString lote = QStringLiteral("INSERT ...");
    cv.mModificacionRemitos = true;
    cv.SqlEliminaCpte(lote);
    // The order is part of the check: the rows that hang on the voucher go first and its V_MV_CPTE
    // row last, followed by the text that was there before. Each statement ends in a line break,
    // so the next one starts on its own line.
    EXPECT_EQ(lote, QStringLiteral("DELETE V_MV_STOCK WHERE ") + donde + QStringLiteral("\r\n")
                        + QStringLiteral("DELETE V_MV_CPTE_OBSERV WHERE ") + donde
                        + QStringLiteral(" AND TIPO_OBS = 'OC'\r\n") + QStringLiteral("DELETE V_MV_CPTETAREAS WHERE ")
                        + donde + QStringLiteral("\r\n") + QStringLiteral("DELETE V_MV_CPTEINSUMOS WHERE ") + donde
                        + QStringLiteral("\r\n") + QStringLiteral("DELETE V_MV_CPTE WHERE ") + donde
                        + QStringLiteral("\r\nINSERT ..."));
    // Modifying an order note: no stock delete, the block starts with an empty line.
    cv.mModificacionRemitos = false;
    cv.mModificacionPedidos = true;
    QString vacio;
    cv.SqlEliminaCpte(vacio);
    EXPECT_TRUE(vacio.startsWith(QStringLiteral("\r\nDELETE V_MV_CPTE_OBSERV")));
    EXPECT_FALSE(vacio.contains(QStringLiteral("V_MV_STOCK")));
}

TEST_F(EliminaCpte, AnApostropheInTheBoxDoesNotBreakTheStatement)
{
    cabecera(QStringLiteral("RM"), QStringLiteral("0001"), QStringLiteral("0000'; DROP"), QStringLiteral("X"));
    QString lote;
    cv.SqlEliminaCpte(lote);
    // The apostrophe is doubled, which SQL reads as one character inside the literal. The whole
    // box, DROP included, therefore stays part of the key being compared, with the letter X still
    // attached.
    EXPECT_TRUE(lote.contains(QStringLiteral("IDCOMPROBANTE = '00010000''; DROPX'")));
}

} // namespace

namespace {

TEST_F(EliminaCpte, ADebitNoteThatSettledAPendingCreditNoteLeavesItUnreconciled)
{
    cabecera(QStringLiteral("ND"), QStringLiteral("0003"), QStringLiteral("00000002"), QStringLiteral("A"));
    // The AP_ boxes and lblTC name the voucher the debit note is applied to. No rows are loaded in
    // this test, so the two extra statements can only come from the form.
    cv.ponTexto(QStringLiteral("AP_SUCURSAL"), QStringLiteral("0001"));
    cv.ponTexto(QStringLiteral("AP_NUMERO"), QStringLiteral("00000009"));
    cv.ponTexto(QStringLiteral("AP_LETRA"), QStringLiteral("A"));
    cv.pantalla.lblTC = QStringLiteral("NCPE");
    const QStringList s = ventas::SentenciasAnulacionCompleta(cv, QStringLiteral("ND"), QStringLiteral("0003"),
                                                              QStringLiteral("00000002"), QStringLiteral("A"));
    ASSERT_EQ(s.size(), 12);
    // The first extra statement looks the credit note's entry up by its three key columns and sets
    // it back to unreconciled without deleting it. The ten before it are the usual removal.
    EXPECT_EQ(s.at(10), QStringLiteral("UPDATE MV_ASIENTOS SET CONCILIADO = 0 WHERE TC = 'NCPE' AND SUCURSAL = '0001' "
                                       "AND NUMERO = '00000009' AND LETRA = 'A'"));
    EXPECT_EQ(s.at(11), QStringLiteral("DELETE MV_ASIENTOS WHERE TC_ORIGEN = 'NCPE' AND CPTE_ORIGEN = '000100000009A'"));
    // Without the pending credit note, a debit note frees nothing.
    cv.pantalla.lblTC = QStringLiteral("FC");
    // The AP_ boxes are still filled and only the type has changed, so it is the type NCPE that
    // brings in the two extra statements: 12 become 10.
    EXPECT_EQ(ventas::SentenciasAnulacionCompleta(cv, QStringLiteral("ND"), QStringLiteral("0003"),
                                                  QStringLiteral("00000002"), QStringLiteral("A"))
                  .size(),
              10);
}

} // namespace
