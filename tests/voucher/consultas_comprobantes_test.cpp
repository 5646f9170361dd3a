// The voucher look-up, the vouchers made from another, the applied charges of
// an account, what is still to deliver, and the two account views, on a
// database built from schema/.

#include "common/sesion_comun.h"
#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "platform/db/db_error.h"
#include "platform/db/fault_injection.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/consultas_comprobantes.h"

#include <functional>
#include <memory>

namespace {

using namespace comuntest;
using platform::Currency;

// The query dialog as the user leaves it: `eleccion` plays the user.
class DialogoFalso : public DialogoConsultaComprobantes {
public:
    // Runs inside MostrarModal; left unset, it stands for a user who closes the dialog without
    // choosing.
    std::function<void(DialogoFalso&)> eleccion;
    // Copies taken before `eleccion` runs, so they show what the caller had put in the dialog and
    // not what the user then changed.
    QString tcAlMostrar, filtroAlMostrar, nroAlMostrar;
    int mostrado = 0;

    void MostrarModal() override
    {
        ++mostrado;
        tcAlMostrar = TC;
        filtroAlMostrar = filtro;
        nroAlMostrar = NroComprobante;
        if (eleccion)
            eleccion(*this);
    }
};

class Consultas : public SesionComun {
protected:
    // A sales voucher made from the origin FA 0001-00000010-A.
    void hijo(const QString& tc, const QString& id, int complemento, const QString& importe, int anulada,
              const QString& tcOrigen = QStringLiteral("FA"), const QString& origen = QStringLiteral("000100000010A"),
              int complementoOrigen = 0)
    {
        // `importe` goes into the statement as raw SQL, which lets a test pass NULL; the type and
        // number texts are quoted by SQLValue, so they may contain apostrophes.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, TCOrigen, ComprobanteOrigen, "
                               "COMPLEMENTOORIGEN, Importe, ANULADA) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                    .arg(DB_Dll::SQLValue(tc), DB_Dll::SQLValue(id), QString::number(complemento),
                         DB_Dll::SQLValue(tcOrigen), DB_Dll::SQLValue(origen), QString::number(complementoOrigen),
                         importe, QString::number(anulada)));
    }

    // Initialised after the SesionComun constructor has run, so the current session is asked for
    // only once the base has been set up.
    ClsCmnCptes c{Session::actual()};
};

// ---- the query dialog

TEST_F(Consultas, LookUpHandsTypeAndFilterToTheDialogAndCopiesTheChoiceBack)
{
    DialogoFalso d;
    // A leftover from an earlier use of the dialog; the look-up has to clear it before showing,
    // which nroAlMostrar checks below.
    d.NroComprobante = QStringLiteral("antes");
    d.eleccion = [](DialogoFalso& x) {
        x.NroComprobante = QStringLiteral("000100000007B");
        x.IdComplemento = QStringLiteral("2");
        // The apostrophe must come back single: the answer is copied as plain text, not quoted for
        // SQL.
        x.Proveedor = QStringLiteral("O'Higgins");
    };
    QString respuesta, complemento, proveedor;
    c.ConsultaComprobante(d, QStringLiteral("PR"), respuesta, QStringLiteral("Cuenta = '2001'"), complemento, proveedor);
    EXPECT_EQ(d.tcAlMostrar, QStringLiteral("PR"));
    EXPECT_EQ(d.filtroAlMostrar, QStringLiteral("Cuenta = '2001'"));
    EXPECT_TRUE(d.nroAlMostrar.isEmpty());
    EXPECT_EQ(respuesta, QStringLiteral("000100000007B"));
    EXPECT_EQ(complemento, QStringLiteral("2"));
    EXPECT_EQ(proveedor, QStringLiteral("O'Higgins"));
}

TEST_F(Consultas, LookUpClosedWithoutChoiceGivesEmptyAnswerAndOmittedFilterIsEmpty)
{
    DialogoFalso d;
    // An omitted filter has to overwrite this old one, not leave it in force.
    d.filtro = QStringLiteral("viejo");
    // Starts non-empty, so an empty answer proves that the output was written.
    QString respuesta = QStringLiteral("x"), complemento, proveedor;
    c.ConsultaComprobante(d, QStringLiteral("OT"), respuesta, std::nullopt, complemento, proveedor);
    EXPECT_EQ(d.mostrado, 1);
    EXPECT_TRUE(d.filtroAlMostrar.isEmpty());
    EXPECT_TRUE(respuesta.isEmpty());
}

TEST_F(Consultas, LookUpFailureIsReportedAndLeavingKeepsTheOutputs)
{
    DialogoFalso d;
    // Thrown while the dialog is open, so the failure falls after the inputs are set and before
    // the choice is copied back.
    d.eleccion = [](DialogoFalso&) { throw platform::VbError(5, QStringLiteral("Llamada no válida")); };
    // Abort leaves the procedure at once, so the copying is skipped and the outputs keep their
    // values. The last pattern also wants the procedure's name in the box.
    dialogos().expectMsgBox(contains(QStringLiteral("Llamada no válida")), mr::Abort,
                            contains(QStringLiteral("ConsultaComprobante")));
    QString respuesta = QStringLiteral("previo"), complemento = QStringLiteral("9"), proveedor;
    c.ConsultaComprobante(d, QStringLiteral("PR"), respuesta, std::nullopt, complemento, proveedor);
    EXPECT_EQ(respuesta, QStringLiteral("previo"));
    EXPECT_EQ(complemento, QStringLiteral("9"));
}

TEST_F(Consultas, LookUpFailureIgnoredGoesOnCopying)
{
    DialogoFalso d;
    // Unlike the number, the complement is not cleared before showing, so this value is what gets
    // copied once the error is ignored.
    d.IdComplemento = QStringLiteral("4");
    d.eleccion = [](DialogoFalso&) { throw platform::VbError(5, QStringLiteral("Llamada no válida")); };
    dialogos().expectMsgBox(contains(QStringLiteral("Llamada no válida")), mr::Ignore);
    QString respuesta = QStringLiteral("previo"), complemento, proveedor;
    c.ConsultaComprobante(d, QStringLiteral("PR"), respuesta, std::nullopt, complemento, proveedor);
    // The number had been emptied before the dialog was shown, so going on replaces "previo" with
    // an empty text.
    EXPECT_TRUE(respuesta.isEmpty());
    EXPECT_EQ(complemento, QStringLiteral("4"));
}

// ---- vouchers made from another

TEST_F(Consultas, RelatedCountsVoidedVouchersOnlyWhenAsked)
{
    // The only voucher made from the invoice so far is a voided one, so the two answers below
    // differ by the last argument alone.
    hijo(QStringLiteral("RM"), QStringLiteral("000100000001R"), 0, QStringLiteral("10"), 1);
    // The spaces around the identifier must be trimmed, since the stored origin has none.
    const QString fa = QStringLiteral("FA"), id = QStringLiteral(" 000100000010A "), cero = QStringLiteral("0");
    EXPECT_FALSE(c.EstaRelacionadoAOtroComprobante(fa, id, cero, false));
    EXPECT_TRUE(c.EstaRelacionadoAOtroComprobante(fa, id, cero, true));
    // Another complement of the origin is another voucher.
    EXPECT_FALSE(c.EstaRelacionadoAOtroComprobante(fa, id, QStringLiteral("1"), true));
    // A live voucher beside the voided one is enough for a yes without asking for voided ones.
    hijo(QStringLiteral("RM"), QStringLiteral("000100000002R"), 0, QStringLiteral("10"), 0);
    EXPECT_TRUE(c.EstaRelacionadoAOtroComprobante(fa, id, cero, false));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Consultas, NumericTypeIsLookedUpInItsKeyFormAndQuotesAreData)
{
    // The stored type is padded to four characters, while the calls pass a bare "7": the match
    // works only if the look-up pads it the same way.
    hijo(QStringLiteral("RM"), QStringLiteral("000100000001R"), 0, QStringLiteral("10"), 0, QStringLiteral("   7"),
         QStringLiteral("0001'0' OR 1"));
    EXPECT_TRUE(c.EstaRelacionadoAOtroComprobante(QStringLiteral("7"), QStringLiteral("0001'0' OR 1"),
                                                  QStringLiteral("0"), false));
    EXPECT_EQ(c.ObtieneImporteCptesAsociados(QStringLiteral("7"), QStringLiteral("0001'0' OR 1")), Currency::fromInt(10));
    // Pasted unquoted into the query, this text would make the condition true and find the stored
    // voucher. Taken as data it equals no origin, so the answer is no.
    EXPECT_FALSE(c.EstaRelacionadoAOtroComprobante(QStringLiteral("7"), QStringLiteral("' OR ''='"),
                                                   QStringLiteral("0"), true));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Consultas, OriginNotOfAVouchersFormIsToldAndNotSearched)
{
    // A live voucher of the valid origin exists, so a search that ignored the malformed part could
    // answer yes.
    hijo(QStringLiteral("RM"), QStringLiteral("000100000001R"), 0, QStringLiteral("10"), 0);
    struct Caso { const char* tc; const char* id; const char* complemento; };
    // Each case spoils one part of an otherwise valid origin. The first identifier has 15
    // characters where the valid one has 13, and the last two have a complement that is not a
    // number.
    const Caso casos[] = {
        {"FA", "000100000010A00", "0"},   // identifier too long
        {"FA", "   ", "0"},               // no identifier
        {"FACTU", "000100000010A", "0"},  // type too long
        {"FA", "000100000010A", "0 OR 1=1"},
        {"FA", "000100000010A", ""},
    };
    for (const Caso& k : casos) {
        // One message is queued for each case, because every refused call has to tell the user on
        // its own.
        dialogos().expectMsgBox(contains(QStringLiteral("no es válido")), mr::OK);
        EXPECT_FALSE(c.EstaRelacionadoAOtroComprobante(QString::fromLatin1(k.tc), QString::fromLatin1(k.id),
                                                       QString::fromLatin1(k.complemento), true))
            << k.id << " " << k.complemento;
    }
    // The amount query makes the same check on the origin and answers zero after the message.
    dialogos().expectMsgBox(contains(QStringLiteral("no es válido")), mr::OK);
    EXPECT_EQ(c.ObtieneImporteCptesAsociados(QStringLiteral("FA"), QStringLiteral("000100000010A00")), Currency());
}

TEST_F(Consultas, AssociatedAmountSumsLiveVouchersOfEveryComplement)
{
    // With nothing made from the invoice yet, the sum over no rows must come out as zero.
    EXPECT_EQ(c.ObtieneImporteCptesAsociados(QStringLiteral("FA"), QStringLiteral("000100000010A")), Currency());
    hijo(QStringLiteral("RM"), QStringLiteral("000100000001R"), 0, QStringLiteral("10.25"), 0);
    // Made from complement 3 of the invoice. The amount query takes no complement, so this 5
    // counts, whereas the relation check above tells complements apart.
    hijo(QStringLiteral("RM"), QStringLiteral("000100000002R"), 0, QStringLiteral("5"), 0, QStringLiteral("FA"),
         QStringLiteral("000100000010A"), 3);
    // The next three add nothing: one is voided, one has no amount and one comes from another
    // type. The sum stays 10.25 + 5 = 15.25.
    hijo(QStringLiteral("RM"), QStringLiteral("000100000003R"), 0, QStringLiteral("100"), 1);
    hijo(QStringLiteral("RM"), QStringLiteral("000100000004R"), 0, QStringLiteral("NULL"), 0);
    hijo(QStringLiteral("RM"), QStringLiteral("000100000005R"), 0, QStringLiteral("7"), 0, QStringLiteral("FB"));
    EXPECT_EQ(c.ObtieneImporteCptesAsociados(QStringLiteral(" FA "), QStringLiteral("000100000010A")),
              Currency::fromDouble(15.25));
}

// ---- applied charges

class Cargos : public Consultas {
protected:
    Cargos()
    {
        // Created afresh and empty for the fixture, with SALDO allowing NULL, so a test can tell
        // an account without rows from one whose balance is NULL.
        ejecuta(QStringLiteral("CREATE TABLE V_MV_CargosAplicados (CUENTA varchar(15), SALDO money)"));
    }
};

TEST_F(Cargos, BalanceOfTheAccountsChargesAndZeroWhenItHasNone)
{
    // Account 2001 adds up to 10.5 - 3 = 7.5. The doubled quote stores the account O'B. Account
    // 2002 has a row but no balance, and must give zero just as the unknown 9999 does.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CargosAplicados VALUES ('2001', 10.5), ('2001', -3), ('O''B', 4), ('2002', NULL)"));
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral(" 2001 ")), Currency::fromDouble(7.5));
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("O'B")), Currency::fromInt(4));
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("2002")), Currency());
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("9999")), Currency());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Cargos, FailingQueryIsReportedAndGivesZero)
{
    // With this row a working query would give 10.5, so the zero below can come only from the
    // failure.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CargosAplicados VALUES ('2001', 10.5)"));
    auto faults = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(faults);
    // Both the next recordset open and the next statement are made to fail, so the test does not
    // depend on which of the two the query uses.
    faults->failNextOpens(1, platform::db::serverError(245, QStringLiteral("Error de conversión.")));
    faults->failNextStatements(1, platform::db::serverError(245, QStringLiteral("Error de conversión.")));
    // Ignore lets the function go on after the error, and its result must still be zero.
    dialogos().expectMsgBox(contains(QStringLiteral("conversión")), mr::Ignore);
    EXPECT_EQ(c.ImporteCargosReales(QStringLiteral("2001")), Currency());
}

TEST_F(Cargos, ChargesFormGetsCustomerAndRegistrationAndIsShown)
{
    struct Form : FormularioCargosReales {
        QString alMostrar;
        // Records the two fields at the moment of showing, which proves they were filled before
        // the call and not after it.
        void MostrarModal() override { alMostrar = Cliente + u'/' + Matricula; }
    } f;
    c.ControlDeCargosReales(f, QStringLiteral("2001"), QStringLiteral("AB 123"));
    EXPECT_EQ(f.alMostrar, QStringLiteral("2001/AB 123"));
}

// ---- pending deliveries

class Reparto : public Consultas {
protected:
    // The lines of the order note and the stock rows later vouchers made
    // from it: the two views the question reads sum them per article.
    void pedido(const QString& art, const QString& cant)
    {
        // `cant` is raw SQL so that a NULL quantity can be stored. Repeated calls for one article
        // add further lines to the same order note.
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad) "
                               "VALUES ('NP', '000100000001X', 0, %1, %2)")
                    .arg(DB_Dll::SQLValue(art), cant));
    }
    void entregado(const QString& art, const QString& cant)
    {
        // The delivery points back at the order note through the origin type and number, which is
        // how it is counted against the ordered quantity.
        ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad, Tc_Origen, "
                               "IdComprobante_Origen) VALUES ('RM', '000100000009R', 0, %1, %2, 'NP', '000100000001X')")
                    .arg(DB_Dll::SQLValue(art), cant));
    }
    double pendiente(const QString& art, double& aplicado)
    {
        // The leading space in the number makes each of these tests depend on the trimming as
        // well.
        return c.CantRepartoPend(QStringLiteral("NP"), QStringLiteral(" 000100000001X"), art, aplicado);
    }
};

TEST_F(Reparto, PendingIsOrderedLessDeliveredNeverBelowZero)
{
    pedido(QStringLiteral("A"), QStringLiteral("10"));
    entregado(QStringLiteral("A"), QStringLiteral("1.5"));
    entregado(QStringLiteral("A"), QStringLiteral("2.5"));
    pedido(QStringLiteral("B"), QStringLiteral("10"));
    entregado(QStringLiteral("B"), QStringLiteral("12"));
    pedido(QStringLiteral("N"), QStringLiteral("NULL"));
    entregado(QStringLiteral("N"), QStringLiteral("NULL"));
    struct Caso { const char* art; double pendiente; double aplicado; };
    // A leaves 10 - (1.5 + 2.5) = 6. B was delivered 12 of 10, so the pending part stops at 0
    // while the applied quantity stays 12. C has no rows and N has only NULL quantities, and both
    // count as zero.
    const Caso casos[] = {{"A", 6, 4}, {"B", 0, 12}, {"C", 0, 0}, {"N", 0, 0}};
    for (const Caso& k : casos) {
        // Starts at -1 so that a zero result shows the output was really written.
        double aplicado = -1;
        EXPECT_DOUBLE_EQ(pendiente(QString::fromLatin1(k.art), aplicado), k.pendiente) << k.art;
        EXPECT_DOUBLE_EQ(aplicado, k.aplicado) << k.art;
    }
}

TEST_F(Reparto, EveryLineOfTheArticleCountsAndNumericCodesUseTheirKeyForm)
{
    // The key form of a numeric article code: right-aligned in 25 characters, here 24 spaces and
    // the digit. The call below passes " 5 " and must arrive at the same text.
    const QString cinco = QString(24, u' ') + u'5';
    pedido(cinco, QStringLiteral("3"));
    pedido(cinco, QStringLiteral("10"));
    // A stock quantity of -1 counts as 1 delivered, so 3 + 10 ordered leaves 12 pending.
    entregado(cinco, QStringLiteral("-1"));
    double aplicado = 0;
    EXPECT_DOUBLE_EQ(pendiente(QStringLiteral(" 5 "), aplicado), 12);
    EXPECT_DOUBLE_EQ(aplicado, 1);
    // A quote in the code is part of the code.
    pedido(QStringLiteral("A'B"), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(pendiente(QStringLiteral("A'B"), aplicado), 4);
    // The variable still held 1 from the call for the other article, so zero means it was set
    // again.
    EXPECT_DOUBLE_EQ(aplicado, 0);
}

// ---- the account views

TEST_F(Consultas, AccountViewsLeaveWhatWasAppliedAndIgnoreVoidedVouchersAndTrips)
{
    // The debit note has the same branch, number and letter as the invoice, so it keeps its 10
    // only if payments are matched by type too. The voided invoice of 40 and the PR of 70 must
    // appear in neither view.
    ejecuta(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, IdVendedor, Importe, ANULADA) "
        "VALUES ('FC', '000100000001A', 0, '0001', '00000001', 'A', '2001', '   7', 100, 0), "
        "('ND', '000100000001A', 0, '0001', '00000001', 'A', '2001', '   7', 10, 0), "
        "('FC', '000100000002A', 0, '0001', '00000002', 'A', '2001', '   7', 40, 1), "
        "('PR', '000100000001A', 0, '0001', '00000001', 'A', '2001', '   7', 70, 0), "
        "('NC', '000100000005A', 0, '0001', '00000005', 'A', '2001', '   7', 30, 0), "
        "('CBCT', '000100000006X', 0, '0001', '00000006', 'X', '2001', '   7', 25, 0)"));
    // The credit note settles 30 of the invoice; a trip link to the invoice is no payment.
    ejecuta(QStringLiteral(
        "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, "
        "LETRA_ORIGEN, IMPORTE) VALUES ('2001', 'NC', '0001', '00000005', 'A', 'FC', '0001', '00000001', 'A', 30), "
        "('2001', 'VJ', '0001', '00000099', 'A', 'FC', '0001', '00000001', 'A', 100)"));
    // The receipt collected 25: its entry's customer line.
    ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], MES_OPERATIVO, "
                           "PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ('CBCT', '0001', '00000006', 'X', 1, 1, "
                           "12, 2026, 'CB', '2001', 25, 'H')"));
    // The invoice is left with 100 - 30 = 70. Had the VJ link counted as a payment, nothing would
    // remain of it.
    EXPECT_EQ(filas(QStringLiteral("SELECT Cuenta, IdVendedor, SALDO FROM VE_CPTES_IMPAGOS ORDER BY SALDO")),
              QStringList({QStringLiteral("2001|   7|10"), QStringLiteral("2001|   7|70")}));
    // The credit note is used up by the invoice, 30 - 30 = 0, so the receipt's 25 is all the
    // credit left.
    EXPECT_EQ(filas(QStringLiteral("SELECT SUM(SALDO) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE Cuenta = '2001'")),
              QStringList({QStringLiteral("25")}));
}

// Which kinds count: every kind of the sales system that owes or pays. An
// unpaid voucher of each counting kind shows with its whole amount on its side
// (a collection receipt with its amount, a sale's receipt with what its entry's
// customer line collected); the kinds that never post to the account show on
// neither.
TEST_F(Consultas, AccountViewsCountTheKindsTheSavePostsToTheAccount)
{
    struct Caso {
        const char* tc;
        const char* lado;   // "D" owed by the account, "H" owed to it, "" neither
    };
    // FCC begins like FC and still belongs on neither side, so a kind has to be matched whole and
    // not by its first letters.
    const Caso casos[] = {{"FC", "D"},   {"TK", "D"},   {"TKFC", "D"}, {"ND", "D"},   {"FP", "D"},
                          {"NC", "H"},   {"NCFP", "H"}, {"CB", "H"},   {"CBCT", "H"}, {"CBFP", "H"}, {"RM", ""},
                          {"NP", ""},    {"PR", ""},    {"OT", ""},    {"VJ", ""},    {"FCC", ""}};
    int n = 0;
    // Inside this loop `c` is the case and hides the fixture's member of the same name.
    for (const Caso& c : casos) {
        // A separate account for each kind, C1, C2 and so on, keeps one kind's balance out of
        // another's query.
        const QString cuenta = QStringLiteral("C%1").arg(++n);
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, Cuenta, "
                               "IdVendedor, Importe, ANULADA) VALUES ('%1', '000100000001B', 0, '0001', '00000001', 'B', "
                               "'%2', '   1', 121.5, 0)")
                    .arg(QLatin1String(c.tc), cuenta));
        // Holds for CB, CBCT and CBFP. Their entry credits the account with the same 121.5 as the
        // header, so the expected figure does not depend on which of the two the view reads. The
        // counter keeps the entry numbers apart.
        if (QLatin1String(c.tc).startsWith(QLatin1String("CB")))
            ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                                   "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ('%1', '0001', "
                                   "'00000001', 'B', 1, %2, 12, 2026, 'CB', '%3', 121.5, 'H')")
                        .arg(QLatin1String(c.tc))
                        .arg(n)
                        .arg(cuenta));
        // Joining the rows turns no rows into an empty text, which is what a kind that does not
        // count must give, while a voucher listed twice would read "121.5,121.5" and fail.
        const QString debe = filas(QStringLiteral("SELECT SALDO FROM VE_CPTES_IMPAGOS WHERE Cuenta = '%1'").arg(cuenta)).join(u',');
        const QString haber =
            filas(QStringLiteral("SELECT SALDO FROM VE_CPTES_CREDITOS_PENDIENTES WHERE Cuenta = '%1'").arg(cuenta)).join(u',');
        // Both sides are checked for each kind, so one that showed up as debt and as credit at
        // once would fail too.
        EXPECT_EQ(debe, QLatin1String(c.lado) == QLatin1String("D") ? QStringLiteral("121.5") : QString()) << c.tc;
        EXPECT_EQ(haber, QLatin1String(c.lado) == QLatin1String("H") ? QStringLiteral("121.5") : QString()) << c.tc;
    }
}

} // namespace
