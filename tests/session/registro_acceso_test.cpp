/*
 * Checks the access log in CONTROL_ACCESO: a sign-in inserts a row and leaves its id in the
 * session's gIdAcceso, and a sign-out writes EGRESO into the row that id points at. The tests move
 * a fake clock between the steps, so the expected times are exact, and compare rows as text joined
 * with bars. Closing a row needs the main connection, so the end of the session must write the
 * exit time before it releases that connection.
 */
#include "common/sesion_comun.h"
#include "session/inicio/registro_acceso.h"

using namespace comuntest;

namespace {

// Day comes first, as in the expected texts, while QDate wants the year first: fh(3, 3, 2026, 14,
// 5) is 03/03/2026 14:05.
QDateTime fh(int d, int m, int y, int hh, int mm) { return QDateTime(QDate(y, m, d), QTime(hh, mm)); }

class RegistroAcceso : public SesionComun {
protected:
    RegistroAcceso() { services.fakeClock->setNow(fh(3, 3, 2026, 14, 5)); }

    void ingresa(const QString& usuario, QString formulario = {})
    {
        // The user is set on gDB() first because the call is not given one. With an empty
        // formulario the row carries the program's name, PDVPRUEBA by default here.
        gDB().gUsuario = usuario;
        ModGlobal::RegistraAccesoUsuario(Session::actual(), formulario);
    }
    // The rows as Maquina|Usuario|Formulario|Tarea|Ingreso|NombreUsuario|EGRESO, in id order.
    QStringList accesos(DB_Dll* d = nullptr)
    {
        // Ordering by id keeps the rows in the order they were inserted, which the expected lists
        // rely on.
        return filas(QStringLiteral("SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario, EGRESO "
                                    "FROM CONTROL_ACCESO ORDER BY id"),
                     d);
    }
};

TEST_F(RegistroAcceso, SigningInAndOutWritesAndClosesASingleRow)
{
    // Rows of other workstations come first, so the session's id is not simply 1.
    ejecuta(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina, Usuario, Ingreso) VALUES ('CAJA02', 'ANA', '02/03/26 09:00')"));
    ejecuta(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina, Usuario, Ingreso) VALUES ('CAJA03', 'LUIS', '02/03/26 09:10')"));

    ingresa(QStringLiteral("cajero1"));
    EXPECT_EQ(sesion->gUsuarioLogeado, QStringLiteral("cajero1"));
    // The two rows inserted above take ids 1 and 2, so this sign-in gets 3.
    EXPECT_EQ(sesion->gIdAcceso, 3);
    // Usuario is stored in capitals while NombreUsuario keeps the spelling used to sign in; EGRESO
    // is still Null, hence the bar at the end.
    EXPECT_EQ(filas(QStringLiteral("SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario, EGRESO "
                                   "FROM CONTROL_ACCESO WHERE id = ")
                    + QString::number(sesion->gIdAcceso)),
              QStringList{QStringLiteral("CAJA01|CAJERO1|PDVPRUEBA||03/03/2026 14:05:00|cajero1|")});

    // The clock moves again before the second sign-out, so a row written twice would show 19:00
    // instead of 18:40.
    services.fakeClock->setNow(fh(3, 3, 2026, 18, 40));
    ModGlobal::RegistraEgresoUsuario(Session::actual());
    services.fakeClock->setNow(fh(3, 3, 2026, 19, 0));
    ModGlobal::RegistraEgresoUsuario(Session::actual());   // the row is closed: nothing changes
    EXPECT_EQ(accesos(), (QStringList{QStringLiteral("CAJA02|ANA|||02/03/2026 09:00:00||"),
                                      QStringLiteral("CAJA03|LUIS|||02/03/2026 09:10:00||"),
                                      QStringLiteral("CAJA01|CAJERO1|PDVPRUEBA||03/03/2026 14:05:00|cajero1|"
                                                     "03/03/2026 18:40:00")}));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(RegistroAcceso, AfterAUserChangeTheSessionEndClosesOnlyTheSecondRow)
{
    ingresa(QStringLiteral("cajero1"));
    services.fakeClock->setNow(fh(3, 3, 2026, 15, 30));
    ingresa(QStringLiteral("supervisor2"));
    // The session holds a single id, so the second sign-in replaces 1 with 2 and the first row can
    // no longer be closed from here.
    EXPECT_EQ(sesion->gIdAcceso, 2);

    services.fakeClock->setNow(fh(3, 3, 2026, 21, 2));
    ModGlobal::FinalizaSesion(Session::actual());
    // gDB was released: a later use gets a new instance, not yet connected.
    EXPECT_FALSE(gDB().gOpenFlag);

    // The main connection is gone at this point, so the rows are read through a separate one
    // opened on the same test database.
    auto cn = db.open();
    QStringList out;
    const auto r = cn->Execute(QStringLiteral("SELECT Usuario, Ingreso, EGRESO FROM CONTROL_ACCESO ORDER BY id"));
    ASSERT_TRUE(r.ok);
    for (; !r.recordset->Eof(); r.recordset->MoveNext())
        out << r.recordset->Fields(0).Value().toText() + u'|' + r.recordset->Fields(1).Value().toText() + u'|'
                   + r.recordset->Fields(2).Value().toText();
    EXPECT_EQ(out, (QStringList{QStringLiteral("CAJERO1|03/03/2026 14:05:00|"),
                                QStringLiteral("SUPERVISOR2|03/03/2026 15:30:00|03/03/2026 21:02:00")}));
}

TEST_F(RegistroAcceso, TheTaskComesFromTheUsersMenuOrFromTheProgramName)
{
    // Proceso holds a path and an extension here, yet it has to match the bare program name
    // PDVPRUEBA.
    ejecuta(QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('V01', 'C:\\KOVAR\\PDVPRUEBA.EXE', "
                           "'Ventas mostrador')"));
    ejecuta(QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('C01', 'CAJAS.EXE', 'Cajas')"));
    ejecuta(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('juan', 'V01')"));
    ejecuta(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('pedro', 'C01')"));
    ejecuta(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('O''Brien', 'V01')"));

    struct Caso {
        QString usuario, ejecutable, formulario;
        QString formularioEscrito, tarea;
    };
    // JUAN's task V01 points at PDVPRUEBA, so its menu name is written in capitals. pedro only has
    // C01, so PDVPRUEBA gives him an empty task and the form cajas gives CAJAS. tienda and
    // Supervisor have no rows in TA_TAREAS and expect the program name. QT582XB expects MENU
    // PRINCIPAL even though pedro has no task for it.
    const Caso casos[] = {
        {QStringLiteral("JUAN"), QStringLiteral("PDVPRUEBA"), {}, QStringLiteral("PDVPRUEBA"), QStringLiteral("VENTAS MOSTRADOR")},
        {QStringLiteral("pedro"), QStringLiteral("PDVPRUEBA"), {}, QStringLiteral("PDVPRUEBA"), QString()},
        {QStringLiteral("pedro"), QStringLiteral("PDVPRUEBA"), QStringLiteral("cajas"), QStringLiteral("CAJAS"), QStringLiteral("CAJAS")},
        {QStringLiteral("tienda"), QStringLiteral("PDVPRUEBA"), {}, QStringLiteral("PDVPRUEBA"), QStringLiteral("PDVPRUEBA")},
        {QStringLiteral("Supervisor"), QStringLiteral("PDVPRUEBA"), {}, QStringLiteral("PDVPRUEBA"), QStringLiteral("PDVPRUEBA")},
        {QStringLiteral("pedro"), QStringLiteral("QT582XB"), {}, QStringLiteral("QT582XB"), QStringLiteral("MENU PRINCIPAL")},
        {QStringLiteral("O'Brien"), QStringLiteral("PDVPRUEBA"), {}, QStringLiteral("PDVPRUEBA"), QStringLiteral("VENTAS MOSTRADOR")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario.toStdString() + " " + c.ejecutable.toStdString());
        ejecuta(QStringLiteral("DELETE FROM CONTROL_ACCESO"));
        gDB().entorno()->nombreProceso = c.ejecutable;
        ingresa(c.usuario, c.formulario);
        // The row is found by the session's id, since deleting the earlier rows need not restart
        // the numbering.
        EXPECT_EQ(filas(QStringLiteral("SELECT Usuario, Formulario, Tarea, NombreUsuario FROM CONTROL_ACCESO WHERE id = ")
                        + QString::number(sesion->gIdAcceso)),
                  QStringList{c.usuario.toUpper() + u'|' + c.formularioEscrito + u'|' + c.tarea + u'|' + c.usuario});
    }
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(RegistroAcceso, ARefusedInsertIsShownAndKeepsThePreviousId)
{
    ingresa(QStringLiteral("cajero1"));
    ASSERT_EQ(sesion->gIdAcceso, 1);
    // Machine names longer than the column are refused by the server.
    services.fakeMachine->setComputerName(QString(60, u'X'));
    // The library objects are created on first use, so releasing them makes the next use build new
    // ones after the computer name has changed.
    sesion->liberaObjetosBiblioteca();
    // The message must be announced before the call that shows it; any text is accepted, and
    // verify() then checks that it appeared.
    dialogos().expectMsgBox(TextMatcher::any(), mr::OK);
    ingresa(QStringLiteral("cajero2"));
    dialogos().verify();
    // A failed insert must not clear or advance the id, or the sign-out below would miss the row
    // of cajero1.
    EXPECT_EQ(sesion->gIdAcceso, 1);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), QStringList{QStringLiteral("1")});

    // The end of the session then closes the row it still points at.
    ModGlobal::RegistraEgresoUsuario(Session::actual());
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL")),
              QStringList{QStringLiteral("1")});
}

// The end of the program (a refused sign-in, a dialog closed without a date)
// writes the exit time while the main connection is still open, then closes it;
// an end that finds the connection already gone sends nothing.
TEST_F(RegistroAcceso, TheProgramsEndClosesTheRowBeforeClosingTheConnectionAndOnlyOnce)
{
    // The session reaches the exit record through this hook, so the test has to install it before
    // ending anything.
    sesion->registraEgreso = [] { ModGlobal::RegistraEgresoUsuario(Session::actual()); };
    std::vector<int> salidas;
    // Replacing the exit action records the code and lets the test go on after terminarPrograma().
    sesion->salir = [&](int codigo) { salidas.push_back(codigo); };

    // Before any row nothing is written.
    sesion->cierraSesion();
    EXPECT_FALSE(gDB().gOpenFlag);
    // Each end closes the connection, so it is opened again before the next sign-in.
    abre(gDB(), QStringLiteral("TIENDA"));

    ingresa(QStringLiteral("cajero1"));
    services.fakeClock->setNow(fh(3, 3, 2026, 14, 20));
    sesion->terminarPrograma();
    EXPECT_EQ(salidas, std::vector<int>{1});
    EXPECT_FALSE(gDB().gOpenFlag);
    // A second end sends nothing on the closed connection and shows nothing.
    services.fakeClock->setNow(fh(3, 3, 2026, 14, 30));
    // The clock now reads 14:30, so a second write would show in the last check, which expects
    // 14:20 for CAJERO1.
    sesion->cierraSesion();
    EXPECT_TRUE(dialogos().shown().empty());

    abre(gDB(), QStringLiteral("TIENDA"));
    ingresa(QStringLiteral("cajero2"));
    // The connection was lost: the row cannot be written, and nothing is tried.
    gDB().gOpenFlag = false;
    sesion->terminarPrograma();
    EXPECT_TRUE(dialogos().shown().empty());

    abre(gDB(), QStringLiteral("TIENDA"));
    // CAJERO2 keeps an empty EGRESO because its session ended with the connection marked as
    // closed.
    EXPECT_EQ(filas(QStringLiteral("SELECT Usuario, EGRESO FROM CONTROL_ACCESO ORDER BY id")),
              (QStringList{QStringLiteral("CAJERO1|03/03/2026 14:20:00"), QStringLiteral("CAJERO2|")}));
}

} // namespace
