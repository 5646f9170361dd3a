// The save's own steps: the joined batch text, the balance check, the closing
// of origin vouchers inside the transaction, a refused commit, and a taken
// entry number that is composed again instead of renumbering the voucher.

#include "sales/venta/edicion_venta.h"
#include "venta_grabacion_fixture.h"

#include "common/columnas_grillas.h"
#include "common/manejo_errores.h"
#include "common/registro_acciones.h"
#include "session/configuracion_tienda.h"

#include <QRegularExpression>
#include "platform/db/fault_injection.h"

namespace ventatest {
namespace {

const QString CR = QStringLiteral("\r");

namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

// A delivery note sold through the sale, and its save run alone on it, as the
// save command calls it (without the command's renumbering around it).
class SecuenciaDemo : public GrabacionPorLaVenta {
protected:
    void cargaRemito()
    {
        ASSERT_TRUE(venta->eligeTipo(QStringLiteral("RM"))) << vistos();
        ASSERT_TRUE(venta->ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103010"))) << vistos();
        for (const char* articulo : {"101", "102"})
            ASSERT_TRUE(venta->agregaArticulo(QString::fromLatin1(articulo))) << articulo << ": " << vistos();
        services.scripted->clearShown();
    }
    QString donde() const
    {
        return QStringLiteral(" WHERE TC = 'RM' AND IDCOMPROBANTE = '") + clave() + QStringLiteral("'");
    }

    // One save of the voucher under way, as the save command calls it.
    void graba()
    {
        ventas::GrabacionVenta g(cv);
        g.ImprimeReporte = [](const QString&, const QString&) {};
        resultado = g.ActualizarDatos();
        ultimoLote = g.TextoLote;
    }

    ventas::ComprobanteVenta& cv = ventatest::ReglasDeLaVenta(*venta);
    QString ultimoLote;
    // How the last save ended, as it told its caller.
    ventas::ResultadoGrabacion resultado;
};

TEST_F(SecuenciaDemo, TheJoinedBatchOpensTheTransactionAndSeparatesEachEntryWithAReturn)
{
    ventas::GrabacionVenta g(cv);
    g.ListaDeSentencias = {QString(), QStringLiteral("A"), QStringLiteral("B1\r\nB2"), QString()};
    EXPECT_EQ(g.ArmaTextoLote(),
              QStringLiteral("BEGIN TRANSACTION ") + CR + CR + CR + CR + CR + CR + QStringLiteral("A") + CR
                  + QStringLiteral("B1\r\nB2") + CR + CR + CR + CR);

    g.ScriptCCosto = QStringLiteral("CC");
    EXPECT_TRUE(g.ArmaTextoLote().startsWith(QStringLiteral("BEGIN TRANSACTION ") + CR + CR + QStringLiteral("CC") + CR
                                             + CR));
    EXPECT_FALSE(g.ArmaTextoLote().contains(QStringLiteral("COMMIT")));

    // No limit on the number of entries: a batch past 32,767 entries joins whole.
    g.ScriptCCosto.clear();
    g.ListaDeSentencias.assign(40000, QStringLiteral("X"));
    g.ListaDeSentencias.emplace_back();
    EXPECT_EQ(g.ArmaTextoLote().count(QLatin1Char('X')), 40000);
}

TEST_F(SecuenciaDemo, AnEditedDeliveryNoteDeletesWhatWasStoredBeforeWritingItAgain)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    ventas::GrabacionVenta g(cv);
    g.ListaDeSentencias = {QStringLiteral("INSERT X"), QString()};
    cv.mModificacionRemitos = true;
    cv.mModificacionPedidos = true;
    const QString texto = g.ArmaTextoLote();
    // Both edit modes: the deletes come twice, each with the stock rows, all before the rows.
    EXPECT_EQ(texto.count(QStringLiteral("DELETE V_MV_STOCK")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("DELETE V_MV_CPTE WHERE")), 2);
    EXPECT_LT(texto.lastIndexOf(QStringLiteral("DELETE V_MV_CPTE WHERE")), texto.indexOf(QStringLiteral("INSERT X")));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("BEGIN TRANSACTION ")));
}

// The batch as it was joined before it was written in one go: the entries first, then each
// head piece put in front of them. The text the save sends must stay the same byte for byte.
QString textoLoteAnterior(ventas::GrabacionVenta& g, ventas::ComprobanteVenta& cv)
{
    QString texto;
    for (const QString& e : g.ListaDeSentencias) {
        texto += CR;
        texto += e;
    }
    texto += CR + CR;
    texto.prepend(g.ScriptCCosto + CR + CR);
    if (cv.mModificacionRemitos)
        cv.SqlEliminaCpte(texto);
    if (cv.mModificacionPedidos)
        cv.SqlEliminaCpte(texto);
    texto.prepend(cv.SqlReemplazoCpte());
    texto.prepend(QStringLiteral("BEGIN TRANSACTION ") + CR + CR);
    texto += CR;
    return texto;
}

TEST_F(SecuenciaDemo, TheBatchJoinedAtOnceIsTheSameTextAsTheOneBuiltInParts)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    const std::vector<std::vector<QString>> listas = {
        {},
        {QString()},
        {QStringLiteral("INSERT A"), QString()},
        {QString(), QStringLiteral("A"), QStringLiteral("B1\r\nB2"), QString(), QStringLiteral("ñandú 'x'"), QString()},
    };
    int casos = 0;
    for (const auto& lista : listas)
        for (const QString& script : {QString(), QStringLiteral("INSERT MV_ASIENTOSCCOSTO X")})
            for (int modos = 0; modos < 4; ++modos)
                for (bool reemplaza : {false, true}) {
                    ventas::GrabacionVenta g(cv);
                    g.ListaDeSentencias = lista;
                    g.ScriptCCosto = script;
                    cv.mModificacionRemitos = (modos & 1) != 0;
                    cv.mModificacionPedidos = (modos & 2) != 0;
                    cv.mReemplazoCpte.reset();
                    if (reemplaza)
                        cv.mReemplazoCpte = ventas::ComprobanteVenta::ReemplazoCpte{
                            QStringLiteral("RM"), QStringLiteral("0001"), QStringLiteral("00000007"),
                            QStringLiteral("R"), {QStringLiteral("DELETE V_MV_CPTE X"), QStringLiteral("DELETE Y")}};
                    EXPECT_EQ(g.ArmaTextoLote(), textoLoteAnterior(g, cv))
                        << lista.size() << " entradas, script " << script.size() << ", modos " << modos
                        << ", reemplazo " << reemplaza;
                    ++casos;
                }
    EXPECT_EQ(casos, 64);
    cv.mModificacionRemitos = cv.mModificacionPedidos = false;
    cv.mReemplazoCpte.reset();
}

struct CasoBalance {
    const char* debe;
    const char* haber;
    bool detiene;
};
// Names the case by its amounts in the test list (the default is a dump of
// the struct's bytes, pointers included).
void PrintTo(const CasoBalance& c, std::ostream* os)
{
    *os << c.debe << " / " << c.haber;
}

class BalanceDemo : public SecuenciaDemo, public ::testing::WithParamInterface<CasoBalance> {};

TEST_P(BalanceDemo, TheEntryBalancesUpToTwentyCents)
{
    const CasoBalance& c = GetParam();
    ventas::GrabacionVenta g(cv);
    g.TotalDebe = sesion->gObjUtil().ValorMoneda(QString::fromLatin1(c.debe));
    g.TotalHaber = sesion->gObjUtil().ValorMoneda(QString::fromLatin1(c.haber));
    g.ResumenAsiento = CR + QStringLiteral("4101 H 100");
    if (c.detiene)
        dialogos().expectMsgBox(QStringLiteral("Atencion el asiento no Balancea Verifique los datos ingresados!!!!") + CR
                                    + CR + QStringLiteral("4101 H 100"),
                                mr::OK, QStringLiteral("Atención!!!"), mb::Critical);
    const bool detuvo =
        !g.VerificaBalanceAsiento(QStringLiteral("Atencion el asiento no Balancea Verifique los datos ingresados!!!!"));
    EXPECT_EQ(detuvo, c.detiene);
    EXPECT_EQ(g.HayError, c.detiene);
    dialogos().verify();
}

INSTANTIATE_TEST_SUITE_P(Differences, BalanceDemo,
                         ::testing::Values(CasoBalance{"100", "100", false}, CasoBalance{"100.2", "100", false},
                                           CasoBalance{"100", "100.2", false}, CasoBalance{"100.2001", "100", true},
                                           CasoBalance{"100", "100.2001", true}));

TEST_F(SecuenciaDemo, ACreditNoteOfADeliveryNoteFinishesItInTheBatch)
{
    ventas::GrabacionVenta g(cv);
    g.ListaDeSentencias = {QString()};
    g.AP_SucNroLetra = QStringLiteral("000100000005R");
    g.AP_TC = QStringLiteral("RM  ");
    g.TC = QStringLiteral("RM");
    g.CierraRemitoPorNotaCredito();
    EXPECT_EQ(g.ListaDeSentencias.size(), 1u);
    g.TC = QStringLiteral("NC");
    g.CierraRemitoPorNotaCredito();
    ASSERT_EQ(g.ListaDeSentencias.size(), 2u);
    EXPECT_EQ(g.ListaDeSentencias[0],
              QStringLiteral("UPDATE V_MV_CPTE SET V_MV_CPTE.FINALIZADA = 1  WHERE V_MV_CPTE.IDCOMPROBANTE = "
                             "'000100000005R' AND V_MV_CPTE.TC = 'RM'"));
    EXPECT_TRUE(g.ListaDeSentencias.back().isEmpty());
}

// The order note closed by a partial delivery is closed with the voucher, in
// its transaction: a save that fails leaves it open.
TEST_F(SecuenciaDemo, TheOrderClosedByAPartialDeliveryIsClosedOnlyIfTheVoucherIsSaved)
{
    ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA, FINALIZADA) "
                           "VALUES ('NP', '000100000077X', 0, 0, 0)"));
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    ASSERT_TRUE(venta->aplicaComprobante(QStringLiteral("NP"), QStringLiteral("000100000077X"))) << vistos();
    cv.PedidoParcial = true;
    cv.FinalizarPedido = true;
    const QString finalizada = QStringLiteral("V_MV_CPTE WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000077X' AND FINALIZADA = 1");

    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral(
        "CREATE TRIGGER prueba_falla BEFORE INSERT ON V_MV_CPTEINSUMOS BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END")));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("falla de prueba")), mr::OK);
    graba();
    EXPECT_EQ(resultado.fin, ventas::FinGrabacion::Fallida);
    EXPECT_EQ(cuenta(finalizada), 0);
    EXPECT_TRUE(ultimoLote.contains(QRegularExpression(QStringLiteral(
        "UPDATE V_MV_CPTE SET FINALIZADA = 1, FECHAFINALIZACION = '\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d' WHERE TC = 'NP' "
        "AND IDCOMPROBANTE = '000100000077X'"))))
        << ultimoLote.toStdString();

    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral("DROP TRIGGER prueba_falla")));
    graba();
    ASSERT_EQ(resultado.fin, ventas::FinGrabacion::Grabada) << vistos();
    EXPECT_EQ(cuenta(finalizada), 1) << ultimoLote.toStdString();
    dialogos().verify();
}

TEST_F(SecuenciaDemo, AtTheTimberYardTheHeaderNeverClosesTheOrder)
{
    sesion->configuracion().gMaderera = true;
    ventas::GrabacionVenta g(cv);
    g.ListaDeSentencias = {QString()};
    g.TC = QStringLiteral("RM");
    g.AP_TC = QStringLiteral("NP");
    g.AP_SucNroLetra = QStringLiteral("000100000077X");
    cv.PedidoParcial = true;
    cv.FinalizarPedido = false;
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    g.SucNroLetra = clave();
    g.AgregaCabeceraCpte();
    EXPECT_FALSE(cv.PedidoParcial);
    EXPECT_TRUE(cv.FinalizarPedido);
    for (const QString& s : g.ListaDeSentencias)
        EXPECT_FALSE(s.contains(QStringLiteral("FINALIZADA = 1"))) << s.toStdString();
}

// A batch the database refuses: the cashier reads the server's number once, then
// its words; the refusal handed on carries them apart.
TEST_F(SecuenciaDemo, ARefusedBatchShowsTheServersNumberOnceBeforeItsWords)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    // One save the database refuses with 547 "falla forzada": one box, nothing stored.
    const auto rechazada = [&] {
        dialogos().expectMsgBox(QStringLiteral("547 falla forzada"), mr::OK, QStringLiteral("Aviso al operador"), mb::Critical);
        graba();
        dialogos().verify();
        EXPECT_EQ(resultado.fin, ventas::FinGrabacion::Fallida);
        const auto rechazo = cv.tomaRechazo();
        ASSERT_TRUE(rechazo);
        EXPECT_EQ(rechazo->numero(), 547);
        EXPECT_EQ(rechazo->mensaje(), QStringLiteral("falla forzada"));
        EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 0);
    };
    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral(
        "CREATE TRIGGER prueba_falla BEFORE INSERT ON V_MV_CPTEINSUMOS BEGIN SELECT RAISE(ABORT, 'falla forzada'); END")));
    rechazada();
    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral("DROP TRIGGER prueba_falla")));

    // The database refuses the opening of the save's transaction (the save reads its
    // settings with one statement first): the same box, the same refusal.
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    fallas->failNextStatements(2, platform::db::serverError(547, QStringLiteral("falla forzada")));
    rechazada();
    fallas->reset();
}

// A commit the database refuses (a deferred key checked only then) is rolled
// back: nothing is stored and no transaction stays open.
TEST_F(SecuenciaDemo, ARefusedCommitIsUndoneAndDoesNotLeaveTheTransactionOpen)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral(
        "CREATE TABLE PRUEBA_PADRE (id INTEGER PRIMARY KEY);"
        "CREATE TABLE PRUEBA_DIFERIDA (x INTEGER REFERENCES PRUEBA_PADRE(id) DEFERRABLE INITIALLY DEFERRED);"
        "CREATE TRIGGER prueba_diferida AFTER INSERT ON V_MV_CPTE BEGIN INSERT INTO PRUEBA_DIFERIDA VALUES (99); END")));
    const int errores = cuenta(QStringLiteral("AUX_ERR WHERE sql = 'COMMIT TRANSACTION'"));
    dialogos().expectMsgBox(testsupport::TextMatcher::any(), mr::OK, QStringLiteral("Aviso al operador"), mb::Critical);
    dialogos().expectMsgBox(QStringLiteral("Transaccion Abortada... \r\nComuniquese con su departamento de sistemas"), mr::OK,
                            QStringLiteral("Aviso al operador"), mb::Critical);
    graba();
    EXPECT_EQ(resultado.fin, ventas::FinGrabacion::Fallida);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 0);
    EXPECT_EQ(cuenta(QStringLiteral("AUX_ERR WHERE sql = 'COMMIT TRANSACTION'")), errores + 1);
    dialogos().verify();
}

// The voucher's "IN" row of the action log is closed by the save's own batch:
// it goes with a stored voucher and stays while the voucher is not stored.
TEST_F(SecuenciaDemo, TheActionLogEntryIsClosedOnlyWithTheVoucherSaved)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    QString texto = QStringLiteral("ALTA");
    ModGlobal::RegistraIngresoComprobante(Session::actual(), QStringLiteral("RM"), clave(), texto, false, false);
    const QString ingreso = QStringLiteral("V_MV_CPTEACCIONES") + donde() + QStringLiteral(" AND Tipo_accion = 'IN'");
    ASSERT_EQ(cuenta(ingreso), 1);

    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral(
        "CREATE TRIGGER prueba_falla BEFORE INSERT ON V_MV_CPTEINSUMOS BEGIN SELECT RAISE(ABORT, 'falla de prueba'); END")));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("falla de prueba")), mr::OK);
    graba();
    EXPECT_EQ(resultado.fin, ventas::FinGrabacion::Fallida);
    EXPECT_EQ(cuenta(ingreso), 1);

    ASSERT_NO_FATAL_FAILURE(sqliteDirecto(QStringLiteral("DROP TRIGGER prueba_falla")));
    graba();
    ASSERT_EQ(resultado.fin, ventas::FinGrabacion::Grabada) << vistos();
    EXPECT_EQ(cuenta(ingreso), 0);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 1);
    EXPECT_TRUE(ModGlobal::SqlCierreIngresoComprobante().isEmpty());
    dialogos().verify();
}

// An unexpected error while the batch is composed: the box offers Retry and
// Cancel only (a skipped step would store a voucher without its rows); Retry
// runs the step again from where it began, Cancel stores nothing.
TEST_F(SecuenciaDemo, AnUnexpectedErrorWhileComposingStopsTheSaveWithoutStoringAnything)
{
    // The shop delivers, and the note goes out on the round: its lines are reserved.
    configura(QStringLiteral("UsaModuloRepartos"), QStringLiteral("SI"));
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    ASSERT_TRUE(ventas::EdicionVenta(*venta).marcaReparto(true)) << vistos();
    // A flag cell that is not a number makes the reservations step fail.
    cv.MSFlexGrid2.setTextMatrix(1, ColArticulos::Perecedero, QStringLiteral("x"));
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Retry,
                            testsupport::contains(QStringLiteral("ACTUALIZAR DATOS")), mb::RetryCancel | mb::Critical);
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Ha ocurrido el Siguiente Error")), mr::Cancel,
                            testsupport::contains(QStringLiteral("ACTUALIZAR DATOS")), mb::RetryCancel | mb::Critical);
    graba();
    EXPECT_EQ(resultado.fin, ventas::FinGrabacion::Fallida);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 0);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    dialogos().verify();

    // Put right, the same voucher saves whole, its reservations once each.
    cv.MSFlexGrid2.setTextMatrix(1, ColArticulos::Perecedero, QStringLiteral("0"));
    graba();
    ASSERT_EQ(resultado.fin, ventas::FinGrabacion::Grabada) << vistos();
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_RESERVAS") + donde()), 2);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde()), 2);
}

// An error after the commit (here while the voucher's report prints): the voucher
// stays stored, the error is shown with OK alone, and the save still tells its
// caller the voucher is stored: a failure would leave the sale on screen to be
// saved (numbered anew, and printed on a fiscal printer) a second time.
TEST_F(SecuenciaDemo, AnErrorAfterTheCommitIsShownWithOkAndTheSaveStillEndsStored)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    cv.pantalla.TbarImp[1] = 1;
    ventas::GrabacionVenta g(cv);
    int impresiones = 0;
    g.ImprimeReporte = [&impresiones](const QString&, const QString&) {
        ++impresiones;
        throw platform::VbError(57, QStringLiteral("Error de E/S del dispositivo"));
    };
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("Error de E/S del dispositivo")), mr::OK,
                            testsupport::contains(QStringLiteral("ACTUALIZAR DATOS")), mb::OkOnly | mb::Critical);
    const ventas::ResultadoGrabacion r = g.ActualizarDatos();
    EXPECT_EQ(impresiones, 1);
    EXPECT_EQ(r.fin, ventas::FinGrabacion::Grabada);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 1);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    dialogos().verify();
}

// Another terminal took an entry number the batch uses: the batch is composed
// and run again, and the voucher keeps its own number.
class AsientoTomado : public SecuenciaDemo {
protected:
    // The save, with an entry line on the number another terminal takes
    // before each of the first `colisiones` runs.
    void grabaConColision(int colisiones)
    {
        ventas::GrabacionVenta g(cv);
        // Another terminal writes between the composition and the run: an engine
        // whose save does not hold the database while composing.
        g.TransaccionAlComponer = false;
        g.AntesDeEjecutar = [&](int intento) {
            ++intentos;
            const int numero = 900 + intento;
            const QString fila = QStringLiteral("(2026, 12, '   1', ") + QString::number(numero)
                                 + QStringLiteral(", 1, '4101', 'H', 10)");
            if (intento < colisiones)
                sqliteDirecto(QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, TIPO_REG, "
                                             "[NUMERO ASIENTO], SECUENCIA, CUENTA, [Debe-Haber], IMPORTE) VALUES ")
                              + fila);
            g.TextoLote.replace(QStringLiteral("COMMIT"), QString());
            const qsizetype fin = g.TextoLote.lastIndexOf(QLatin1Char('\r'));
            g.TextoLote.insert(fin, QStringLiteral("\rINSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, TIPO_REG, "
                                                   "[NUMERO ASIENTO], SECUENCIA, CUENTA, [Debe-Haber], IMPORTE) VALUES ")
                                        + fila + QStringLiteral("\r"));
        };
        resultado = g.ActualizarDatos();
    }
    int intentos = 0;
};

TEST_F(AsientoTomado, IsComposedAgainAndTheVoucherKeepsItsNumber)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    const QString propia = clave();
    grabaConColision(1);
    EXPECT_EQ(resultado.fin, ventas::FinGrabacion::Grabada) << vistos();
    EXPECT_EQ(intentos, 2);
    EXPECT_EQ(clave(), propia);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTEINSUMOS") + donde()), 2);
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
}

TEST_F(AsientoTomado, IfAlwaysTakenItGivesUpWithoutRenumberingAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(cargaRemito());
    dialogos().expectMsgBox(testsupport::contains(QStringLiteral("2627")), mr::OK, QStringLiteral("Aviso al operador"),
                            mb::Critical);
    grabaConColision(100);
    EXPECT_EQ(resultado.fin, ventas::FinGrabacion::Fallida);
    EXPECT_EQ(intentos, ventas::GrabacionVenta::MaxReintentosAsiento + 1);
    EXPECT_EQ(cuenta(QStringLiteral("V_MV_CPTE") + donde()), 0);
    EXPECT_EQ(gDB().gCnn.transactionCount(), 0);
    dialogos().verify();
}

} // namespace
} // namespace ventatest
