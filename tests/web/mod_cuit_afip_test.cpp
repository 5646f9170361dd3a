/*
 * Exercises ModCuitAFIP::ConsultarCuit against a scripted registry: a test queues the answer,
 * announces any message box it expects, runs the query and compares the outputs with the marker
 * values they held before. A found person fills the outputs and returns true. A refusal, a bad
 * number or an unusable key returns false after a box, while a silent service returns false with a
 * flag and a fixed text and shows no box. Expectations and answers have to be set up before the
 * query, since the call consumes them as it runs.
 */
#include "common/sesion_comun.h"
#include "platform/net/scripted_taxpayer_registry.h"
#include "web/mod_cuit_afip.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace comuntest;
using platform::net::PersonaPadron;
using platform::net::ScriptedTaxpayerRegistry;

// Each text starts with its own marker, so an output left alone can be told from one that was
// cleared or filled from the wrong field.
struct Salidas {
    QString nombre = QStringLiteral("n0"), tipo = QStringLiteral("t0"), apellido = QStringLiteral("a0"),
            calle = QStringLiteral("c0"), localidad = QStringLiteral("l0"), postal = QStringLiteral("p0"),
            provincia = QStringLiteral("v0"), iva = QStringLiteral("i0"), mensaje = QStringLiteral("m0");
    bool error = false;
};

// The test framework builds a new fixture object for each test, so queued answers, recorded calls
// and a changed key path do not carry over.
class ConsultaCuit : public SesionComun {
protected:
    // Gets a new client from the scripted registry for each query, while the calls it makes are
    // recorded in registro, where a test can read them afterwards. The result is the one
    // ConsultarCuit returns.
    bool consulta(const QString& cuit, bool esDni, Salidas& s)
    {
        auto cliente = registro.fabrica()();
        return ModCuitAFIP::ConsultarCuit(*sesion, *cliente, credenciales, cuit, s.nombre, s.tipo, s.apellido, s.calle,
                                          s.localidad, s.postal, s.provincia, s.iva, s.error, s.mensaje, esDni);
    }

    // A complete record whose three names all differ, so a test can see which of them reached an
    // output. Tests blank single fields in their own copy.
    static PersonaPadron persona()
    {
        PersonaPadron p;
        p.Apellido = QStringLiteral("PEREZ");
        p.Denominacion = QStringLiteral("PEREZ JUAN");
        p.RazonSocial = QStringLiteral("PEREZ SA");
        p.Domicilio.Direccion = QStringLiteral("SAN MARTIN 100");
        p.Domicilio.Localidad = QStringLiteral("ROSARIO");
        p.Domicilio.CodigoPostal = QStringLiteral("2000");
        p.Domicilio.IdProvincia = 12;
        p.Domicilio.DescripcionProvincia = QStringLiteral("SANTA FE");
        p.CategoriaIva = 4;
        p.Estado = QStringLiteral("ACTIVO");
        return p;
    }

    ScriptedTaxpayerRegistry registro;
    ModCuitAFIP::Credenciales credenciales{QStringLiteral("20111111112"), QStringLiteral("/certs/Certificado.crt"),
                                           QStringLiteral("/certs/CPrivada.key")};
};

TEST(CondicionIvaAfip, EveryAgencyCategoryMapsToItsCondition)
{
    // The agency's numbers are not the shop's: 5 becomes "3", while "5" comes from 6, 12, 13 and
    // 14. Categories without a condition of their own, here 3, 0, 15 and -1, fall back to "1".
    const std::pair<int, const char*> casos[] = {{1, "1"},  {11, "1"}, {2, "2"},  {5, "3"},  {10, "3"}, {4, "4"},
                                                 {6, "5"},  {12, "5"}, {13, "5"}, {14, "5"}, {7, "6"},  {8, "7"},
                                                 {9, "7"},  {3, "1"},  {0, "1"},  {15, "1"}, {-1, "1"}};
    for (const auto& [categoria, codigo] : casos)
        EXPECT_EQ(ModCuitAFIP::CondicionIva(categoria), QString::fromLatin1(codigo)) << categoria;
}

TEST_F(ConsultaCuit, AFoundTaxpayerFillsEveryOutputWithTheCredentialsHandedIn)
{
    registro.encontrado(persona());
    Salidas s;
    EXPECT_TRUE(consulta(QStringLiteral("20111111112"), false, s));
    // The name comes from Denominacion and the surname from Apellido; RazonSocial is not used for
    // a CUIT.
    EXPECT_EQ(s.nombre, QStringLiteral("PEREZ JUAN"));
    EXPECT_EQ(s.tipo, QStringLiteral("1"));
    EXPECT_EQ(s.apellido, QStringLiteral("PEREZ"));
    EXPECT_EQ(s.calle, QStringLiteral("SAN MARTIN 100"));
    EXPECT_EQ(s.localidad, QStringLiteral("ROSARIO"));
    EXPECT_EQ(s.postal, QStringLiteral("2000"));
    // The province goes out as its number in text form, not as its description.
    EXPECT_EQ(s.provincia, QStringLiteral("12"));
    EXPECT_EQ(s.iva, QStringLiteral("4"));
    EXPECT_EQ(s.mensaje, QStringLiteral("ACTIVO"));
    EXPECT_FALSE(s.error);

    // Asserted, because the next line takes the first element.
    ASSERT_EQ(registro.llamadas().size(), 1u);
    const auto& ll = registro.llamadas()[0];
    // The CUIT travels as a double, which holds an 11-digit integer exactly.
    EXPECT_DOUBLE_EQ(ll.cuitRepresentada, 20111111112.0);
    EXPECT_TRUE(ll.produccion);
    EXPECT_EQ(ll.certificado, QStringLiteral("/certs/Certificado.crt"));
    EXPECT_EQ(ll.clavePrivada, QStringLiteral("/certs/CPrivada.key"));
    EXPECT_EQ(ll.consultas, std::vector<double>{20111111112.0});
}

TEST_F(ConsultaCuit, ADniAsksForTheCompanyNameAndAnEmptyStreetLeavesTheAddressAlone)
{
    PersonaPadron p = persona();
    // The street decides for the whole address: without it the locality, postal code and province
    // stay at their markers too, although the record has them.
    p.Domicilio.Direccion.clear();
    registro.encontrado(p);
    Salidas s;
    EXPECT_TRUE(consulta(QStringLiteral("12345678"), true, s));
    EXPECT_EQ(s.tipo, QStringLiteral("3"));
    // For a DNI the surname output takes RazonSocial instead of Apellido.
    EXPECT_EQ(s.apellido, QStringLiteral("PEREZ SA"));
    EXPECT_EQ(s.calle, QStringLiteral("c0"));
    EXPECT_EQ(s.localidad, QStringLiteral("l0"));
    EXPECT_EQ(s.postal, QStringLiteral("p0"));
    EXPECT_EQ(s.provincia, QStringLiteral("v0"));
    EXPECT_EQ(s.nombre, QStringLiteral("PEREZ JUAN"));

    // With a street but no locality, the province's description takes the locality's place.
    p = persona();
    p.Domicilio.Localidad.clear();
    registro.encontrado(p);
    Salidas t;
    EXPECT_TRUE(consulta(QStringLiteral("20111111112"), false, t));
    EXPECT_EQ(t.localidad, QStringLiteral("SANTA FE"));
}

TEST_F(ConsultaCuit, ARefusedLoginOrQuestionShowsTheRegistryTextAndTouchesNoOutput)
{
    // Two answers are queued, one per round of the loop, and the boxes below are expected in the
    // same order: the refused login first, then the unknown person.
    registro.loginRechazado(QStringLiteral("Certificado vencido"));
    registro.noEncontrado(QStringLiteral("No existe persona con ese Id"));
    dialogos().expectMsgBox(QStringLiteral("Certificado vencido"), mr::OK, {}, mb::OkOnly);
    dialogos().expectMsgBox(QStringLiteral("No existe persona con ese Id"), mr::OK, {}, mb::OkOnly);
    for (int i = 0; i < 2; ++i) {
        // New markers for each round, so the second is not judged by what the first left.
        Salidas s;
        EXPECT_FALSE(consulta(QStringLiteral("20111111112"), false, s));
        // A refusal has already been shown to the user, so it does not raise the flag that marks a
        // service without an answer.
        EXPECT_FALSE(s.error);
        EXPECT_EQ(s.nombre, QStringLiteral("n0"));
        EXPECT_EQ(s.calle, QStringLiteral("c0"));
        EXPECT_EQ(s.mensaje, QStringLiteral("m0"));
    }
}

TEST_F(ConsultaCuit, AServiceThatDoesNotAnswerSetsTheFlagAndTheFixedMessage)
{
    registro.sinRespuesta();
    Salidas s;
    EXPECT_FALSE(consulta(QStringLiteral("20111111112"), false, s));
    EXPECT_TRUE(s.error);
    EXPECT_EQ(s.mensaje, QStringLiteral("Error al intentar obtener los datos del sitio \r\n\r\n\r\nPosibles motivos del "
                                        "error: \r\nEl sitio esta inactivo temporalmente\r\n-Puede volver a intentarlo "
                                        "mas tarde...\r\n\r\nRECOMENDAMOS COMPLETAR LA INFORMACION MANUALMENTE"));
    EXPECT_EQ(s.nombre, QStringLiteral("n0"));
    // This failure is handed to the caller through the flag and the message; the routine itself
    // opens no box.
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(ConsultaCuit, TheInstallationsClientSaysTheServiceIsNotAvailable)
{
    platform::net::UnavailableTaxpayerRegistry cliente;
    Salidas s;
    dialogos().expectMsgBox(QStringLiteral("Servicio de padrón no disponible en esta instalación"), mr::OK);
    // Called directly because the helper would use a client of the scripted registry instead of
    // this one.
    EXPECT_FALSE(ModCuitAFIP::ConsultarCuit(*sesion, cliente, credenciales, QStringLiteral("20111111112"), s.nombre, s.tipo,
                                            s.apellido, s.calle, s.localidad, s.postal, s.provincia, s.iva, s.error,
                                            s.mensaje, false));
    EXPECT_FALSE(s.error);
}

TEST_F(ConsultaCuit, ANumberThatIsNoNumberGoesToTheErrorBox)
{
    // A person is queued, so a number that got through by mistake would return true and fail the
    // test.
    registro.encontrado(persona());
    dialogos().expectMsgBox(contains(QStringLiteral("Ha ocurrido el Siguiente Error (13)")), mr::Abort,
                            QStringLiteral("ConsultarCuit"));
    Salidas s;
    EXPECT_FALSE(consulta(QStringLiteral("20-1111"), false, s));
    EXPECT_FALSE(s.error);
    EXPECT_EQ(s.nombre, QStringLiteral("n0"));
}

TEST_F(ConsultaCuit, APrivateKeyOthersCanReadIsNotUsed)
{
    QTemporaryDir dir;
    const QString clave = dir.filePath(QStringLiteral("CPrivada.key"));
    QFile f(clave);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("clave");
    f.close();
    // Read permission for other users is what gets the key refused. The file has to exist for
    // this, so it is written first.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    credenciales.clavePrivada = clave;
    registro.encontrado(persona());
    dialogos().expectMsgBox(contains(QStringLiteral("no debe poder leerlo otro usuario")), mr::OK);
    Salidas s;
    EXPECT_FALSE(consulta(QStringLiteral("20111111112"), false, s));
    // The registry still records a call, but without the certificate path: the credentials were
    // not handed over.
    EXPECT_TRUE(registro.llamadas().back().certificado.isEmpty());

    // The same file, now readable by its owner only, is accepted, so the refusal came from the
    // permissions and not from the path or the content.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    registro.encontrado(persona());
    EXPECT_TRUE(consulta(QStringLiteral("20111111112"), false, s));
}

} // namespace
