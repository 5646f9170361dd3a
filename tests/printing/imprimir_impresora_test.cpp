/*
 * Checks two lookups against the test database: the print settings for a voucher type and letter,
 * and the mail addresses of an account. A test puts rows in the tables through the fixture, calls
 * the ModGlobal function with the fixture's session, and compares what comes back. Two small
 * classes wrap the repeated call or insert, so the tests show little besides data and expected
 * results.
 */
#include "imprimir_fixture.h"
#include "printing/impresora_comprobante.h"
#include "printing/mails_cuenta.h"

using namespace imprimirtest;

namespace {

class ImpresoraDelTipo : public ImprimirBase {
protected:
    struct Salida {
        QString impresora, destino, usuario;
        // The -7 start values let a test tell a field the lookup wrote from one it left alone.
        std::int16_t copias = -7, lineas = -7;
    };
    Salida obtiene(const QString& tc, const QString& letra, QString usuario = {})
    {
        Salida s;
        s.destino = QStringLiteral("previo");
        s.usuario = usuario;
        ModGlobal::ObtieneImpresoraComprobante(*sesion, tc, letra, s.impresora, s.copias, s.lineas, s.destino, s.usuario);
        return s;
    }
};

TEST_F(ImpresoraDelTipo, TheWorkstationsRowWinsOverTheDefaultRow)
{
    // The default row has outer blanks on purpose: after the delete below, " Comun | LPT1 " must
    // come back as "Comun | LPT1", trimmed at the ends but not around the bar.
    configuracionImpresion(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral(" Comun | LPT1 "), QStringLiteral("2"),
                           QStringLiteral(" Pantalla "));
    // "3 copias" must yield 3, so the number at the start of the text counts and the rest is
    // dropped.
    configuracionImpresion(QStringLiteral("FC"), QStringLiteral("A"), QStringLiteral("Puesto|COM1"), QStringLiteral("3 copias"),
                           QStringLiteral("Impresora"), puesto());
    Salida s = obtiene(QStringLiteral("FC"), QStringLiteral("A"));
    EXPECT_EQ(s.impresora, QStringLiteral("Puesto|COM1"));
    EXPECT_EQ(s.copias, 3);
    EXPECT_EQ(s.lineas, 20);
    EXPECT_EQ(s.destino, QStringLiteral("Impresora"));
    EXPECT_EQ(s.usuario, puesto());

    // Removing the rows that name a user leaves the default row, so the same call must now fall
    // back to it.
    ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE WHERE USUARIO IS NOT NULL"));
    s = obtiene(QStringLiteral("FC"), QStringLiteral("A"));
    EXPECT_EQ(s.impresora, QStringLiteral("Comun | LPT1"));
    EXPECT_EQ(s.copias, 2);
    EXPECT_EQ(s.destino, QStringLiteral("Pantalla"));
}

TEST_F(ImpresoraDelTipo, WithoutRowsThereIsNoPrinterOrCopiesAndTheRestStaysAsItWas)
{
    const Salida s = obtiene(QStringLiteral("ND"), QStringLiteral("C"), QStringLiteral("OTRO|usuario"));
    EXPECT_TRUE(s.impresora.isEmpty());
    EXPECT_EQ(s.copias, 0);
    EXPECT_EQ(s.lineas, -7);
    EXPECT_EQ(s.destino, QStringLiteral("previo"));
    EXPECT_EQ(s.usuario, QStringLiteral("OTRO|usuario"));
}

TEST_F(ImpresoraDelTipo, CopiesWithoutANumberAreZero)
{
    for (const auto& [texto, copias] : {std::pair{QString(), 0}, std::pair{QStringLiteral("x"), 0},
                                        std::pair{QStringLiteral("3"), 3}, std::pair{QStringLiteral("2.5"), 2}}) {
        // The table is emptied on each pass so that the row just inserted is the one being read.
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIG_IMP_CPTE"));
        configuracionImpresion(QStringLiteral("TK"), QStringLiteral("B"), QString(), texto, QStringLiteral("Pantalla"));
        EXPECT_EQ(obtiene(QStringLiteral("TK"), QStringLiteral("B")).copias, copias) << texto.toStdString();
    }
    // The last pass left a row with no printer name and the destination "Pantalla"; that is enough
    // for the check to return true.
    EXPECT_TRUE(ModGlobal::VerificaImpresoraComprobante(*sesion, QStringLiteral("TK"), QStringLiteral("B")));
}

class MailsDeLaCuenta : public ImprimirBase {
protected:
    // The two flags go into the statement unquoted, so pass them as SQL numbers.
    void contacto(const QString& mail, const QString& pgcb, const QString& ot, const QString& cuenta = QStringLiteral("1120001"))
    {
        ejecuta(QStringLiteral("INSERT INTO MA_CONTACTOS (CuentaRel, email, mailPGCB, MAILOT, MAILOC) VALUES (%1, %2, %3, %4, 0)")
                    .arg(DB_Dll::SQLValue(cuenta), DB_Dll::SQLValue(mail), pgcb, ot));
    }
};

TEST_F(MailsDeLaCuenta, AddressesByTypeAndTheAccountsOwnWithoutContacts)
{
    contacto(QStringLiteral("a@x.com"), QStringLiteral("1"), QStringLiteral("0"));
    contacto(QStringLiteral("b@x.com"), QStringLiteral("1"), QStringLiteral("1"));
    contacto(QStringLiteral("c@x.com"), QStringLiteral("0"), QStringLiteral("1"));
    EXPECT_EQ(ModGlobal::ObtieneMailsCuenta(*sesion, QStringLiteral("cb"), QStringLiteral("1120001")),
              QStringLiteral("a@x.com;b@x.com"));
    // The contact c has MAILOT set but not mailPGCB and is left out, while b has both, so MAILOT
    // alone does not select a contact here.
    EXPECT_EQ(ModGlobal::ObtieneMailsCuenta(*sesion, QStringLiteral("OT"), QStringLiteral("1120001")), QStringLiteral("b@x.com"));
    EXPECT_EQ(ModGlobal::ObtieneMailsCuenta(*sesion, QStringLiteral("FC"), QStringLiteral("1120001")),
              QStringLiteral("a@x.com;b@x.com"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('1120002', ' g@x.com; ')"));
    contacto(QStringLiteral("d@x.com"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1120002"));
    // The contact d, with MAILOT alone, does not count, so the account's own address is used,
    // without its blanks and closing semicolon.
    EXPECT_EQ(ModGlobal::ObtieneMailsCuenta(*sesion, QStringLiteral("OT"), QStringLiteral("1120002")), QStringLiteral("g@x.com"));
    EXPECT_TRUE(ModGlobal::ObtieneMailsCuenta(*sesion, QStringLiteral("OT"), QStringLiteral("9")).isEmpty());
}

} // namespace
