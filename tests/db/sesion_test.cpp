/*
 * Pins the life of the installed Session and of the DB_Dll instances it hands out: installing null
 * empties the slot, and an instance once created keeps its address until it is released.
 */
#include "dbdll_fixture.h"

namespace {

using namespace dbdlltest;

TEST(SesionInstalada, IsReachedThroughItsAccessorAndWithoutInstallingItIsAnError)
{
    Session::instalar(nullptr);
    EXPECT_FALSE(Session::instalada());
    EXPECT_THROW(Session::actual(), platform::VbError);
    auto s = std::make_unique<Session>(testsupport::makeTestServices());
    Session* esperada = s.get();
    Session::instalar(std::move(s));
    EXPECT_EQ(&Session::actual(), esperada);
    // Leaves no session installed for tests that run later in the same process.
    Session::instalar(nullptr);
}

using InstanciasDeLaSesion = SesionDePrueba;

TEST_F(InstanciasDeLaSesion, TheyAreCreatedOnFirstUseAndTheMainOneIsGDB)
{
    DB_Dll& principal = sesion.gDB();
    EXPECT_EQ(&principal, &sesion.gDB());
    EXPECT_NE(&sesion.gDBSecundaria(), &principal);
    EXPECT_FALSE(sesion.gDBServidorTPV().gOpenFlag);
    // The SQL Server string and the main-instance steps read gDB's values.
    sesion.gDB().gServidor = QStringLiteral("PRINCIPAL");
    EXPECT_EQ(sesion.gDBRemota().entorno()->principal().gServidor, QStringLiteral("PRINCIPAL"));
    // After the release the next gDB() builds a new instance, so the gServidor set above is gone.
    sesion.liberaGDB();
    EXPECT_TRUE(sesion.gDB().gServidor.isEmpty());
}

} // namespace
