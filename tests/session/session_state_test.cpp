#include "session/session_state.h"

#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/reportes.h"
#include "support/fake_services.h"

#include <gtest/gtest.h>

namespace {

TEST(EstadoSesion, TheAuxiliaryLibraryIsCreatedOnFirstUseAndRenewedAfterReleasingIt)
{
    auto servicios = testsupport::makeTestServices();
    Session sesion(servicios);

    // The machine instance answers from the session's own services.
    EXPECT_EQ(sesion.gObjMaquina().NombrePC(), QStringLiteral("CAJA01"));
    EXPECT_EQ(&sesion.gObjUtil(), &sesion.gObjUtil());

    // Report settings live for the whole session, until the session end releases them.
    sesion.gObjReportes().RutaReportes(QStringLiteral("/informes"));
    EXPECT_EQ(sesion.gObjReportes().RutaReportes(), QStringLiteral("/informes"));
    sesion.liberaObjetosBiblioteca();
    EXPECT_TRUE(sesion.gObjReportes().RutaReportes().isEmpty());
}

} // namespace
