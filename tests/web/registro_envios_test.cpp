// The sent-mail log: a row per finished send, its status, and the answered mark.

#include "common/sesion_comun.h"
#include "web/registro_envios.h"

namespace {

// Checks the sent-mail log by calling the correo functions on the session and reading
// V_MA_EMAILMOV back as text, one string per row with columns joined by a bar. The constructor
// sets the logged-in user before any test runs, and that name must come back in the Usuario
// column. The tests cover a finished send, the answered mark, and a log that can't be written.
class RegistroEnvios : public comuntest::SesionComun {
protected:
    RegistroEnvios() { sesion->gUsuarioLogeado = QStringLiteral("DEMO"); }
    QStringList log()
    {
        // FechaHora is reduced to a null test, giving 1 when set, so expected rows don't depend on
        // the clock. ORDER BY ID keeps them in insertion order.
        return filas(QStringLiteral("SELECT De, Para, Asunto, mensaje, Adjunto, CodigoActivador, Usuario, TC, IdComprobante, "
                                    "Status, Cuenta, CuentaEmail, Tipo, FechaHora IS NOT NULL FROM V_MA_EMAILMOV ORDER BY ID"));
    }
};

TEST_F(RegistroEnvios, EachFinishedSendLeavesItsRowWithTheStatus)
{
    correo::MensajeEnviado m{QStringLiteral("Tienda Demo<ventas@tienda.test>"), QStringLiteral("cliente@example.com"),
                             QStringLiteral("Factura(FC K)"), QStringLiteral("Ver adjunto\r\n\r\n\r\nHola"),
                             QStringLiteral("/tmp/a.pdf;/tmp/b.txt"), QStringLiteral("FC"), QStringLiteral("000100000001B"),
                             QStringLiteral("1103010"), QStringLiteral("ventas@tienda.test")};
    // With the flag false the status is OK and the error text passed here must not appear in the
    // row.
    correo::RegistrarEnvio(*sesion, m, false, QStringLiteral("no se usa"), QString());
    // With the flag true the error text itself becomes the Status; fields left unset come back
    // empty.
    correo::RegistrarEnvio(*sesion, correo::MensajeEnviado{.Para = QStringLiteral("x@y.z")}, true,
                           QStringLiteral("La dirección de correo y/o la contraseña no son correctas."), QString());
    EXPECT_EQ(log(), (QStringList{
                         "Tienda Demo<ventas@tienda.test>|cliente@example.com|Factura(FC K)|Ver adjunto\r\n\r\n\r\nHola|"
                         "/tmp/a.pdf;/tmp/b.txt||DEMO|FC|000100000001B|OK|1103010|ventas@tienda.test|E|1",
                         QString::fromUtf8("|x@y.z|||||DEMO|||La dirección de correo y/o la contraseña no son correctas.|||E|1"),
                     }));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(RegistroEnvios, AnAnsweredMessageIsMarkedByItsUidlOnly)
{
    // The doubled quote stores the uidl u'1, so the update below must cope with a quote inside its
    // key.
    ejecuta(QStringLiteral("INSERT INTO V_MA_EMAILMOV (uidl, Status) VALUES ('u''1', 'NUEVO')"));
    ejecuta(QStringLiteral("INSERT INTO V_MA_EMAILMOV (uidl, Status) VALUES ('u2', 'NUEVO')"));
    // The padded user is stored trimmed, as sa, and Status turns from NUEVO to HTML; row u2 must
    // stay untouched.
    correo::ActualizaContestado(*sesion, QStringLiteral("  sa  "), QStringLiteral("u'1"), QStringLiteral("otra"));
    EXPECT_EQ(filas(QStringLiteral("SELECT uidl, Status, contestadopor FROM V_MA_EMAILMOV ORDER BY ID")),
              (QStringList{"u'1|HTML|sa", "u2|NUEVO|"}));
}

TEST_F(RegistroEnvios, AFailingLogShowsTheSharedBoxAndStoresNothing)
{
    ejecuta(QStringLiteral("DROP TABLE V_MA_EMAILMOV"));
    // Both boxes are scripted before the call, since the failing insert raises them while it runs.
    dialogos().expectMsgBox(comuntest::contains(QStringLiteral("v_ma_emailmov")), comuntest::mr::Abort);
    dialogos().expectMsgBox(comuntest::contains(QStringLiteral("Ha ocurrido el Siguiente Error")), comuntest::mr::Abort);
    correo::RegistrarEnvio(*sesion, correo::MensajeEnviado{}, false, QString(), QString());
    dialogos().verify();
}

} // namespace
