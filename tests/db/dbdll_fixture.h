#pragma once
// A session on a fresh shop database: gDB opened on it through the embedded
// server, scripted dialogs, a fixed clock, and the program's end recorded
// instead of taken.

#include "db/db_dll.h"
#include "session/session_state.h"
#include "support/fake_services.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace dbdlltest {

using testsupport::contains;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

class SesionDePrueba : public ::testing::Test {
protected:
    SesionDePrueba() : services(testsupport::makeTestServices()), sesion(services)
    {
        sesion.salir = [this](int codigo) { salidas.push_back(codigo); };
    }

    testsupport::ScriptedDialogs& dialogos() { return *services.scripted; }

    // Sets the parameters of an instance for the fixture's database (or another of its folder).
    void parametros(DB_Dll& d, const QString& base = QStringLiteral("TIENDA"))
    {
        d.gServidor = QStringLiteral("sqlite:") + db.folder();
        d.gDBName = base;
        d.gUsuario = QStringLiteral("sa");
        d.gUserPassWord = QStringLiteral("clave");
    }

    // Opens gDB as the connection set-up does, without error boxes.
    DB_Dll& abreGDB()
    {
        parametros(sesion.gDB());
        sesion.gDB().OpenServerADODB(false, 3, QString(), true, false);
        EXPECT_TRUE(sesion.gDB().gOpenFlag);
        return sesion.gDB();
    }

    // Runs a text that must succeed on gDB's connection.
    void ejecuta(const QString& texto)
    {
        const auto r = sesion.gDB().gCnn.Execute(texto);
        ASSERT_TRUE(r.ok) << texto.toStdString() << " -> "
                          << (sesion.gDB().gCnn.errors().Count()
                                  ? sesion.gDB().gCnn.errors().Item(0).Description.toStdString()
                                  : std::string());
    }

    pdv::test::TestDatabase db;
    testsupport::TestServices services;
    Session sesion;
    std::vector<int> salidas;
};

} // namespace dbdlltest
