/*
 * Checks how a numbering book moves forward when a voucher is saved. The book stores the next
 * number to hand out, so callers pass the used number plus one, and the code either adds a guarded
 * UPDATE and a control row to the caller's SQL or runs the change directly. The book is chosen
 * with the global ast::gTalonario, which each test must set to match the book it creates. The
 * later tests use two connections to show that a proposal reserves nothing, and that the voucher's
 * key is what settles a clash.
 */
#include "accounting/control_numeros.h"
#include "accounting/numeracion.h"
#include "numeracion_fixture.h"

#include <atomic>
#include <map>
#include <thread>

using namespace numeraciontest;
using comuntest::contains;
namespace mr = platform::ui::mr;

namespace {

// Every test starts with book 3 of type FC, where letter A in branch 1 covers 1 to 1000 and stands
// at 125. The 'Contable' argument is what makes control rows due without forcing them; the NP book
// created with 'VENTAS' gets none.
class ControlNumeros : public Numeracion {
protected:
    ControlNumeros()
    {
        libro("FC", 3, "AB", {{"A", 1, 1, 1000, "125"}}, "Sistema", "'Contable'");
        ast::gTalonario = 3;
    }
    // Asks for the statements instead of running them. letra is a local copy, so a letter filled
    // in by the call is lost here; tests that check it call ConsultaComprobante themselves. A
    // refused number shows up as a failed expectation, not as a return value.
    QString enSentencia(const QString& numero, QString letra = QStringLiteral("A"), const QString& previo = {},
                        bool forzar = false, const QString& tc = QStringLiteral("FC"))
    {
        QString sql = previo;
        EXPECT_TRUE(ast::ConsultaComprobante(*sesion, tc, "VENTAS", "0001", numero, letra, true, sql, forzar, false));
        return sql;
    }
    // Reads the stored next number for letter A alone; books of other letters are read with their
    // own column.
    QString ultimo(const QString& tabla = QStringLiteral("V_TA_CPTE"), const QString& codigo = QStringLiteral("FC"))
    {
        return columna(QStringLiteral("SELECT A_ULTIMO_NRO FROM %1 WHERE CODIGO = '%2'").arg(tabla, codigo));
    }
    QStringList controlesGuardados() { return filas(QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE")); }
};

TEST_F(ControlNumeros, TheBookAdvancesOnlyWithANumberAboveTheStoredOne)
{
    // The used number 124: the book already stands at 125, so only the control row is due.
    QString sql = enSentencia(QStringLiteral(" 125"));
    // 125 is not below the stored 125, so no UPDATE is produced. The control row holds the used
    // number, 125 - 1 = 124, padded to eight digits, and the leading space in the input does no
    // harm.
    EXPECT_FALSE(sql.contains(QStringLiteral("UPDATE")));
    EXPECT_EQ(sql, QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('FC','0001','00000124','A')\r\n"));

    // The used number 125 moves it to 126; the number is written as a number.
    sql = enSentencia(QStringLiteral(" 126"));
    // The condition on the stored value is part of the statement, because time passes between
    // building the text and running it. The IS NULL branch is needed since a comparison with NULL
    // is never true in SQL, so a book without a number would otherwise never advance.
    EXPECT_TRUE(sql.startsWith(QStringLiteral(" UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 126 WHERE CODIGO = 'FC' AND "
                                              "TALONARIO=3 AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < 126)\r\n")));
    EXPECT_TRUE(sql.contains(QStringLiteral("VALUES ('FC','0001','00000125','A')")));
    ejecuta(sql);
    EXPECT_EQ(ultimo(), QStringLiteral("126"));
    EXPECT_EQ(controlesGuardados(), QStringList{QStringLiteral("FC|0001|00000125|A")});
}

TEST_F(ControlNumeros, WhatTheCallerHadIsKeptAndNeverGoesBack)
{
    const QString previo = QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento) VALUES ('FC', '000100000200A', 0)");
    const QString sql = enSentencia(QStringLiteral("201"), QStringLiteral("A"), previo);
    EXPECT_TRUE(sql.startsWith(previo + QStringLiteral("\r\n UPDATE V_TA_CPTE SET A_ULTIMO_NRO")));
    // Another terminal moved the book further after this one read it.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 300 WHERE CODIGO = 'FC'"));
    ejecuta(sql);
    EXPECT_EQ(ultimo(), QStringLiteral("300"));
}

TEST_F(ControlNumeros, TheEmptyLetterIsXAndAForeignLetterDoesNotReachTheStatement)
{
    libro("NP", 4, "X", {{"X", 1, 1, 1000, "9"}});
    ast::gTalonario = 4;
    QString letra;
    QString sql;
    // letra is both input and output: it goes in empty and comes back as X, so the caller stores
    // the voucher under the letter whose book advanced.
    ASSERT_TRUE(ast::ConsultaComprobante(*sesion, "NP", "VENTAS", "0001", "10", letra, true, sql, true, false));
    EXPECT_EQ(letra, QStringLiteral("X"));
    EXPECT_TRUE(sql.contains(QStringLiteral("SET X_ULTIMO_NRO")));
    EXPECT_TRUE(sql.contains(QStringLiteral("'0001','00000009','X')")));   // forced control row

    // The letter becomes part of a column name, as in X_ULTIMO_NRO, and a column name cannot be
    // quoted like a value. It is therefore checked against the accepted letters before any text is
    // built, and on refusal the SQL stays empty.
    letra = QStringLiteral("A_NRO_DESDE = 0, B");
    sql.clear();
    dialogos().expectMsgBox(ast::MsgLetraInvalida, mr::OK, "ATENCION");
    EXPECT_FALSE(ast::ConsultaComprobante(*sesion, "NP", "VENTAS", "0001", "10", letra, true, sql, false, false));
    EXPECT_TRUE(sql.isEmpty());

    letra = QStringLiteral("X");
    dialogos().expectMsgBox(contains("no es válido"), mr::OK, "ATENCION");
    // The number is written into the UPDATE without quotes, so input that is not purely a number
    // has to be refused before it gets there.
    EXPECT_FALSE(ast::ConsultaComprobante(*sesion, "NP", "VENTAS", "0001", "10; DROP TABLE X", letra, true, sql, false, false));
    EXPECT_TRUE(sql.isEmpty());
}

TEST_F(ControlNumeros, NoControlRowUnlessAccountingIsForcedOrAPurchaseOrder)
{
    libro("NP", 4, "X", {{"X", 1, 1, 1000, "9"}}, "Sistema", "'VENTAS'");
    ast::gTalonario = 4;
    QString letra = QStringLiteral("X");
    QString sql;
    ASSERT_TRUE(ast::ConsultaComprobante(*sesion, "NP", "VENTAS", "0001", "10", letra, true, sql, false, false));
    EXPECT_FALSE(sql.contains(QStringLiteral("V_MV_CTROL_CPTE")));
    // A branch that is not the book's records nothing.
    sql.clear();
    // Success with empty text is a valid result: even forced, branch 0002 has no book to advance,
    // and the save may go on.
    ASSERT_TRUE(ast::ConsultaComprobante(*sesion, "NP", "VENTAS", "0002", "10", letra, true, sql, true, false));
    EXPECT_TRUE(sql.isEmpty());
}

TEST_F(ControlNumeros, TheDirectFormAdvancesInItsTransactionAndStampsTheTime)
{
    QString letra = QStringLiteral("A");
    QString sql = QStringLiteral("sin tocar");
    // With the statement flag false the change runs at once and the sql argument is left as it
    // was. 130 is above 125, so the book jumps straight to it; gaps are allowed.
    ASSERT_TRUE(ast::ConsultaComprobante(*sesion, "FC", "VENTAS", "0001", "130", letra, false, sql, false, false));
    EXPECT_EQ(sql, QStringLiteral("sin tocar"));
    EXPECT_EQ(ultimo(), QStringLiteral("130"));
    // The workstation's time, stored as a time (it compares as one), not as a "dd/mm/yy hh:mm" text.
    const QString hora = sesion->ahora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    EXPECT_EQ(columna(QStringLiteral("SELECT fechahora_modificacion FROM V_TA_CPTE WHERE CODIGO = 'FC'")), hora);
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE fechahora_modificacion = '%1'").arg(hora)),
              QStringLiteral("1"));
    // The direct form must close the transaction it opened, or later work on this connection would
    // be held inside it.
    EXPECT_EQ(columna(QStringLiteral("SELECT @@TRANCOUNT")), QStringLiteral("0"));

    // 127 is below the stored 130, so the call succeeds without moving the book, the same rule
    // that the UPDATE text enforces.
    ASSERT_TRUE(ast::ConsultaComprobante(*sesion, "FC", "VENTAS", "0001", "127", letra, false, sql, false, false));
    EXPECT_EQ(ultimo(), QStringLiteral("130"));
}

TEST_F(ControlNumeros, TheSuitesBookIsTheOneUpdated)
{
    // This book lives in TA_Comprobantes, not in V_TA_CPTE, so the table in the UPDATE has to
    // follow the book that was found. Passing 61 means 60 was used, which is the number in the
    // control row.
    libro("OC", 2, "X", {{"X", 1, 1, 1000, "50"}}, "SISTEMA", "'COMPRAS'", "TA_Comprobantes");
    ast::gTalonario = 2;
    QString letra = QStringLiteral("X");
    QString sql;
    ASSERT_TRUE(ast::ConsultaComprobante(*sesion, "OC", "COMPRAS", "0001", "61", letra, true, sql, false, false));
    EXPECT_TRUE(sql.contains(QStringLiteral("UPDATE TA_Comprobantes SET X_ULTIMO_NRO")));
    EXPECT_TRUE(sql.contains(QStringLiteral("'OC','0001','00000060','X')")));   // "OC" always keeps a control row
    ejecuta(sql);
    EXPECT_EQ(columna(QStringLiteral("SELECT X_ULTIMO_NRO FROM TA_Comprobantes WHERE CODIGO = 'OC'")), QStringLiteral("61"));

    // The direct form never moves it back either.
    ASSERT_TRUE(ast::ConsultaComprobante(*sesion, "OC", "COMPRAS", "0001", "55", letra, false, sql, false, false));
    EXPECT_EQ(columna(QStringLiteral("SELECT X_ULTIMO_NRO FROM TA_Comprobantes WHERE CODIGO = 'OC'")), QStringLiteral("61"));
}

TEST_F(ControlNumeros, WithoutABookToRecordTheNumberTheSaveStops)
{
    // An external type has nothing to record, and the caller's text stays.
    libro("TK", 1, "B", {}, "EXTERNO", "'SI'");
    // No book has number 99, so from here on a book can be found only by its type and range.
    ast::gTalonario = 99;
    QString letra = QStringLiteral("B");
    QString sql = QStringLiteral("previo");
    EXPECT_TRUE(ast::ConsultaComprobante(*sesion, "TK", "VENTAS", "0001", "5", letra, true, sql, false, false));
    EXPECT_EQ(sql, QStringLiteral("previo"));

    // A type without any book.
    dialogos().expectMsgBox(ast::MsgComprobanteNoConfigurado, mr::OK, "ATENCION");
    EXPECT_FALSE(ast::ConsultaComprobante(*sesion, "PR", "VENTAS", "0001", "5", letra, true, sql, false, false));
    EXPECT_EQ(sql, QStringLiteral("previo"));

    // Books of the type, none of them the remembered one nor holding the number.
    dialogos().expectMsgBox(ast::MsgComprobanteNoConfigurado, mr::OK, "ATENCION");
    letra = QStringLiteral("A");
    // Two ways of finding the FC book fail together: its number is 3 and not 99, and 5000 lies
    // outside its range of 1 to 1000. The caller must stop the save on false.
    EXPECT_FALSE(ast::ConsultaComprobante(*sesion, "FC", "VENTAS", "0001", "5000", letra, true, sql, false, false));
}

// Two terminals on one database file: both are proposed the same number; the
// first save takes it, the second fails on the voucher's key (2627), rolls back,
// asks again and saves the next one.
class DosTerminales : public ControlNumeros {
protected:
    // The base class is built first, so the session already exists when the second connection
    // copies its environment.
    DosTerminales() : otra(sesion->gDB().entorno()) { abre(otra, QStringLiteral("TIENDA")); }

    struct Numero {
        QString sucursal, numero, letra;
    };
    // Asks for the next number through the given connection. Branch and number go in empty and are
    // filled by the call, and the result is a plain copy that holds no lock.
    Numero propone(DB_Dll& d)
    {
        Numero n;
        n.letra = QStringLiteral("A");
        bool modifica = false;
        EXPECT_TRUE(ast::Obtener_Nro_Comprobante(*sesion, "FC", n.sucursal, n.numero, n.letra, modifica, true, {}, {}, nullptr, &d));
        return n;
    }
    // The save: the voucher row and the book's statement in one transaction. The
    // native number of the failure, 0 when it committed.
    int guarda(DB_Dll& d, const Numero& n)
    {
        QString sql;
        QString letra = n.letra;
        // The book's statement is built before the transaction starts and on the same connection
        // that will save. For a proposal of 125 it is asked with 126, the value the book should
        // hold afterwards.
        EXPECT_TRUE(ast::ConsultaComprobante(*sesion, "FC", "VENTAS", n.sucursal, QString::number(n.numero.toInt() + 1), letra, true,
                                             sql, false, false, &d));
        const QString lote = QStringLiteral("BEGIN TRANSACTION \r\r")
                             + QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento) VALUES ('FC', '")
                             + n.sucursal + n.numero + n.letra + QStringLiteral("', 0)\r") + sql;
        // Success of the batch leaves the transaction open, so a failed COMMIT is reported as -1.
        // After any failure of the batch a ROLLBACK must run, because the failed INSERT alone does
        // not undo the UPDATE and control row that follow it.
        if (d.gCnn.Execute(lote).ok)
            return d.gCnn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok ? 0 : -1;
        // One batch can report several errors, so all are searched for 2627, SQL Server's number
        // for a duplicate primary key.
        for (int i = 0; i < d.gCnn.errors().Count(); ++i)
            if (d.gCnn.errors().Item(i).NativeError == 2627) {
                d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
                return 2627;
            }
        d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        return -1;
    }

    DB_Dll otra;
};

TEST_F(DosTerminales, TheyStoreDifferentNumbersOrTheSecondGetsTheDuplicate)
{
    const Numero a = propone(gDB());
    Numero b = propone(otra);
    EXPECT_EQ(a.numero, b.numero);   // a proposal reserves nothing

    EXPECT_EQ(guarda(gDB(), a), 0);
    EXPECT_EQ(guarda(otra, b), 2627);
    // The number is asked for again because b still holds 125; saving it once more would only hit
    // the same key. The book now stands at 126, left there by the first save.
    b = propone(otra);
    EXPECT_NE(b.numero, a.numero);
    EXPECT_EQ(guarda(otra, b), 0);

    EXPECT_EQ(filas(QStringLiteral("SELECT IdComprobante FROM V_MV_CPTE WHERE TC = 'FC' ORDER BY IdComprobante")),
              (QStringList{QStringLiteral("000100000125A"), QStringLiteral("000100000126A")}));
    // One past the last used number, 126. The failed attempt was rolled back, so it left neither a
    // gap nor a control row.
    EXPECT_EQ(ultimo(), QStringLiteral("127"));
    EXPECT_EQ(controlesGuardados(), (QStringList{QStringLiteral("FC|0001|00000125|A"), QStringLiteral("FC|0001|00000126|A")}));
}

// The same on two threads, each with its own connection, saving at the same
// time: every save reads the book outside its transaction, as a terminal does,
// and runs the statement the book gave for that number. Collisions end in 2627
// and a new attempt; no number is given twice and the book ends past the last.
TEST_F(DosTerminales, TwoThreadsSavingAtOnceNeverRepeatANumber)
{
    constexpr int porHilo = 15;
    std::map<int, QString> sentencias;
    // Prepares statements for 125 to 156 on the main thread, so the workers never share the
    // session. Thirty saves use 125 to 154, and the last two entries are spare. Each statement
    // contains its UPDATE because the book is still at 125 while they are built.
    for (int n = 125; n < 125 + 2 * porHilo + 2; ++n) {
        QString letra = QStringLiteral("A");
        QString sql;
        ASSERT_TRUE(ast::ConsultaComprobante(*sesion, "FC", "VENTAS", "0001", QString::number(n + 1), letra, true, sql, false, false));
        sentencias[n] = sql;
    }
    std::atomic<int> colisiones{0};
    std::atomic<int> fallas{0};
    // Both threads run this same lambda and capture by reference, so the locals must outlive them,
    // which the joins below ensure. The map is only read from then on, and the counters are atomic
    // because both threads add to them.
    const auto terminal = [&] {
        auto c = db.open();
        c->setCommandTimeout(30);
        int guardados = 0;
        // A clash uses up an attempt without saving anything, so the limit of 50 * 15 = 750 keeps
        // a thread that makes no progress from looping for good.
        for (int intento = 0; guardados < porHilo && intento < 50 * porHilo; ++intento) {
            const auto r = c->Execute(QStringLiteral("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC' AND TALONARIO = 3"));
            if (!r.ok || !r.recordset || r.recordset->Eof()) {
                ++fallas;
                continue;
            }
            const int n = r.recordset->Fields(0).Value().toLong();
            const auto s = sentencias.find(n);
            if (s == sentencias.end()) {
                ++fallas;
                break;
            }
            const QString lote = QStringLiteral("BEGIN TRANSACTION \r\rINSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento) "
                                                "VALUES ('FC', '0001")
                                 + QString::number(n).rightJustified(8, u'0') + QStringLiteral("A', 0)\r") + s->second;
            if (c->Execute(lote).ok && c->Execute(QStringLiteral("COMMIT TRANSACTION")).ok) {
                ++guardados;
                continue;
            }
            bool duplicado = false;
            for (int i = 0; i < c->errors().Count(); ++i)
                duplicado = duplicado || c->errors().Item(i).NativeError == 2627;
            // The server may already have ended the transaction, for example after a deadlock, and
            // a bare ROLLBACK would then fail. The open state must be cleared before the next
            // attempt, or its BEGIN would nest inside the old one.
            c->Execute(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
            if (duplicado)
                ++colisiones;
            else
                ++fallas;
        }
    };
    std::thread a(terminal);
    std::thread b(terminal);
    a.join();
    b.join();

    QStringList esperados;
    QStringList controles;
    for (int n = 125; n < 125 + 2 * porHilo; ++n) {
        esperados << QStringLiteral("0001") + QString::number(n).rightJustified(8, u'0') + QStringLiteral("A");
        controles << QStringLiteral("FC|0001|") + QString::number(n).rightJustified(8, u'0') + QStringLiteral("|A");
    }
    // Exactly 125 to 154 must be present, which rules out both repeats and gaps, and the book must
    // end at 125 + 30 = 155.
    EXPECT_EQ(filas(QStringLiteral("SELECT IdComprobante FROM V_MV_CPTE WHERE TC = 'FC' ORDER BY IdComprobante")), esperados);
    EXPECT_EQ(ultimo(), QString::number(125 + 2 * porHilo));
    EXPECT_EQ(filas(QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE ORDER BY NUMERO")), controles);
    EXPECT_EQ(fallas.load(), 0);
    // Clashes depend on how the threads happen to interleave, so their count is recorded and not
    // asserted; any other failure is an error.
    RecordProperty("colisiones", colisiones.load());
}

} // namespace
