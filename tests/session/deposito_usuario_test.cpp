#include "common/sesion_comun.h"
#include "session/configuracion.h"
#include "session/deposito_usuario.h"

using namespace comuntest;

namespace {

// A quoted literal, or NULL for a null text.
QString lit(const QString& v)
{
    return v.isNull() ? QStringLiteral("NULL") : DB_Dll::SQLValue(v);
}

class DepositoUsuario : public SesionComun {
protected:
    DepositoUsuario() { sesion->gTablaConfiguracion = QStringLiteral("ta_configuracion"); }

    void usuario(const QString& nombre, const QString& grupo, const QString& deposito = {},
                 const QString& unidad = {})
    {
        ejecuta(QStringLiteral("DELETE FROM TA_USUARIOS WHERE NOMBRE = ") + lit(nombre));
        ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, IDDEPOSITO, UNegocio) VALUES (")
                + lit(nombre) + u',' + lit(grupo) + u',' + lit(deposito) + u',' + lit(unidad) + u')');
    }
    void deposito(const QString& codigo, const QString& unidad)
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, UNIDADNEGOCIO) VALUES (") + lit(codigo) + u','
                + lit(unidad) + u')');
    }
    void unidadNegocio(const QString& codigo, const QString& asociado, const QString& dif = {},
                       const QString& motivo = {}, const QString& modifica = QStringLiteral("NULL"))
    {
        ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, depositosasociados, IDDEPOSITODIF, "
                               "MOTIVOPARADIFERENCIAS, MODIFICADIFERENCIAS) VALUES (")
                + lit(codigo) + u',' + lit(asociado) + u',' + lit(dif) + u',' + lit(motivo) + u',' + modifica + u')');
    }
    void ajustes(const QString& centro, const QString& porDefecto, const QString& unidad = QStringLiteral("UN1"))
    {
        ASSERT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("DEPOSITO_CENTRODISTRIBUCION"), centro));
        ASSERT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("DepositoDefault"), porDefecto));
        ASSERT_TRUE(ModGlobal::GrabaCfg(Session::actual(), QStringLiteral("UNEGOCIO"), unidad));
    }

    QString motivo = QStringLiteral("sin tocar");
    bool modifica = false;
    QString propuesto(bool dif = false)
    {
        return ModGlobal::ObtieneDepositoUsuario(Session::actual(), QStringLiteral("cajero"), dif, motivo, modifica);
    }
};

TEST_F(DepositoUsuario, TheAccountIsEnabledAccordingToTheGroupsThatListIt)
{
    usuario(QStringLiteral("ana"), QStringLiteral("A"));
    usuario(QStringLiteral("beto"), QStringLiteral("B"));
    usuario(QStringLiteral("carla"), QString());
    usuario(QStringLiteral("diego"), QStringLiteral("  "));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES ('1.1.01', 'B')"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES ('1.1.02', 'A')"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES ('1.1.02', 'B')"));
    // An account code that reads as a condition when it is not quoted; listed for group B only.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES ('X'' OR ''A''=''A', 'B')"));

    struct Caso {
        const char* usuario;
        const char* cuenta;
        bool conBloqueo;
        bool habilitada;
    };
    const Caso casos[] = {
        {"ana", "1.1.01", true, false},     // listed for group B only
        {"beto", "1.1.01", true, true},
        {"ana", "1.1.02", true, true},      // listed for both groups
        {"ana", "9.9.99", true, true},      // listed for no group: open to everyone
        {"beto", "9.9.99", true, true},
        {"ana", " 1.1.01 ", true, false},   // the listing is found with the code trimmed
        {"carla", "1.1.01", true, true},    // no group
        {"diego", "1.1.01", true, true},    // a blank group
        {"nadie", "1.1.01", true, true},    // no user row
        {"ana", "1.1.01", false, true},     // without the lock every account is open
        {"ana", "1'1", true, true},         // an apostrophe typed by the cashier is only a character
        {"ana", "X' OR 'A'='A", true, false},   // the typed code is text, not a condition
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + c.cuenta);
        sesion->configuracion().gBloqueoActivo = c.conBloqueo;
        EXPECT_EQ(ModGlobal::CuentaHabilitadaUsuario(Session::actual(), QString::fromUtf8(c.usuario), QString::fromUtf8(c.cuenta)),
                  c.habilitada);
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DepositoUsuario, TheUnitsWarehousesAreWalkedInCodeOrder)
{
    for (const char* codigo : {"3", "1", "2"})
        deposito(QString::fromLatin1(codigo), QStringLiteral("UN1"));
    deposito(QStringLiteral("4"), QStringLiteral("UN2"));
    // A unit whose associated warehouse is Null does not answer by itself.
    unidadNegocio(QStringLiteral("UN1"), QString());

    struct Caso {
        const char* centro;
        const char* delUsuario;
        const char* porDefecto;
        const char* esperado;
    };
    const Caso casos[] = {
        {"2", "3", "", "2"},    // the centre comes before the user's warehouse
        {"2", "1", "", "1"},    // the user's warehouse comes before the centre
        {"", "1", "3", "1"},    // the default is never reached
        {"", "3", "1", "1"},    // the default is seen before the user's warehouse
        {"", "9", "2", "2"},    // neither is there: the default overrides the last one
        {"", "9", "", "3"},     // nothing matches: the last one
        {"3", "", "1", "3"},    // the centre wins over a default seen earlier
        {"", "9", "7", "3"},    // a default outside the unit is never seen
        {"", " 1", "", "3"},    // stored with a leading blank: never equal to a trimmed code
        {"", " 1", "2", "2"},
        {"9", "4", "", "3"},    // a warehouse of another unit is not walked
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("centro=") + c.centro + " usuario=[" + c.delUsuario + "] defecto=" + c.porDefecto);
        ajustes(QString::fromLatin1(c.centro), QString::fromLatin1(c.porDefecto));
        usuario(QStringLiteral("cajero"), QStringLiteral("A"), QString::fromLatin1(c.delUsuario), QStringLiteral("UN1"));
        EXPECT_EQ(propuesto(), QString::fromLatin1(c.esperado));
        EXPECT_EQ(motivo, QStringLiteral("sin tocar"));
    }

    // A user without a unit takes the configured one.
    ajustes(QString(), QString(), QStringLiteral("UN2"));
    usuario(QStringLiteral("cajero"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral(" "));
    EXPECT_EQ(propuesto(), QStringLiteral("4"));
    ajustes(QString(), QString(), QStringLiteral("UN9"));
    EXPECT_EQ(propuesto(), QString());
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DepositoUsuario, TheWarehouseLinkedToTheUnitIsImposedWithItsMotive)
{
    ajustes(QStringLiteral("1"), QStringLiteral("1"));
    deposito(QStringLiteral("1"), QStringLiteral("7"));
    // The unit is looked up in its four-character code form; its warehouses by the code as read.
    unidadNegocio(QStringLiteral("   7"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("Traslado"),
                  QStringLiteral("0"));
    usuario(QStringLiteral("cajero"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("7"));

    EXPECT_EQ(propuesto(), QStringLiteral("5"));
    EXPECT_EQ(motivo, QStringLiteral("Traslado"));
    EXPECT_TRUE(modifica);
    modifica = false;
    EXPECT_EQ(propuesto(true), QStringLiteral("6"));
    EXPECT_TRUE(modifica);

    struct Caso {
        const char* modificaDiferencias;
        bool esperado;
    };
    for (const Caso& c : {Caso{"1", false}, Caso{"NULL", true}}) {
        SCOPED_TRACE(c.modificaDiferencias);
        ejecuta(QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET MODIFICADIFERENCIAS = ")
                + QString::fromLatin1(c.modificaDiferencias));
        modifica = !c.esperado;
        EXPECT_EQ(propuesto(), QStringLiteral("5"));
        EXPECT_EQ(modifica, c.esperado);
    }

    // An empty text (not Null) is an answer: no warehouse, though the unit has one.
    ejecuta(QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET depositosasociados = '', MOTIVOPARADIFERENCIAS = NULL"));
    EXPECT_EQ(propuesto(), QString());
    EXPECT_EQ(motivo, QString());

    // Null lets the unit's warehouses answer, and the outputs stay as they were.
    ejecuta(QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET depositosasociados = NULL"));
    motivo = QStringLiteral("sin tocar");
    modifica = false;
    EXPECT_EQ(propuesto(), QStringLiteral("1"));
    EXPECT_EQ(motivo, QStringLiteral("sin tocar"));
    EXPECT_FALSE(modifica);
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DepositoUsuario, AUnitWithAnApostropheIsOnlySearchedForAsText)
{
    unidadNegocio(QStringLiteral("UN1"), QStringLiteral("5"));
    deposito(QStringLiteral("1"), QStringLiteral("UN1"));
    // The user's row has no unit, so the configured one is used.
    usuario(QStringLiteral("cajero"), QStringLiteral("A"));
    ajustes(QString(), QString(), QStringLiteral("X' OR '1'='1"));
    EXPECT_EQ(propuesto(), QString());
    usuario(QStringLiteral("cajero"), QStringLiteral("A"), QString(), QStringLiteral("U'1"));
    EXPECT_EQ(propuesto(), QString());
    EXPECT_EQ(motivo, QStringLiteral("sin tocar"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(DepositoUsuario, AWarehouseBelongsToItsUnitOrToAllIfItHasNoUnit)
{
    deposito(QStringLiteral("   5"), QStringLiteral("UN1"));
    deposito(QStringLiteral("   6"), QString());
    deposito(QStringLiteral("   8"), QStringLiteral(""));
    deposito(QStringLiteral("A1"), QStringLiteral(" un1"));

    struct Caso {
        const char* unidad;
        const char* deposito;
        bool pertenece;
    };
    const Caso casos[] = {
        {"UN1", "5", true},           // the code is looked up in its four-character form
        {"un1 ", "5", true},          // units compared trimmed, without regard to case
        {"UN2", "5", false},
        {"UN2", "6", true},           // Null unit: every unit
        {"UN2", "8", true},           // empty unit: every unit
        {"UN1", "A1", true},
        {"UN1", "99", false},         // no such warehouse
        {"", "99", false},
        {"UN1", "99' OR '1'='1", false},    // the typed code is text, not a condition
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.unidad) + " / " + c.deposito);
        EXPECT_EQ(ModGlobal::ObtieneUnidadNegocioDeposito(Session::actual(), QString::fromUtf8(c.unidad), QString::fromUtf8(c.deposito)),
                  c.pertenece);
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

} // namespace
