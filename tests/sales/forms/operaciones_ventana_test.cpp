// The cashier's operations on the demo shop's sales window: the Operations
// menu in its order, partial transfers, the cash balance, the lock while away,
// the fiscal closing, the drawer, collections, the print switch per voucher
// type, the side buttons and their highlight, the remembered grid widths and
// the two logs.

#include "db/forms/frm_input_contrasenia.h"
#include "db/forms/frm_tpv_espera.h"
#include "support/ventana_consulta_muda.h"
#include "payment/forms/frm_tarjeta.h"
#include "common/fecha_servidor.h"
#include "platform/basic/cp1252.h"
#include "platform/basic/dates.h"
#include "platform/os/ini_store.h"
#include "platform/os/paths.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "sales/anchos_columnas.h"
#include "sales/forms/tienda_demo.h"
#include "sales/save/grabacion_venta.h"
#include "session/configuracion.h"
#include "session/parametros_sesion.h"
#include "session/inicio/registro_acceso.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

using testsupport::contains;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::os::files::Qt582xbIni;

// A lookup window that keeps the statement it was asked to list and chooses nothing.
class ConsultaQueAnota : public testsupport::VentanaConsultaMuda {
public:
    // The list belongs to the test and must outlive the window; statements are added in the order
    // the lookups are shown.
    explicit ConsultaQueAnota(QStringList* sentencias) : sentencias_(sentencias) {}
    void Cargar() override
    {
        // Both lists exist but are empty, which stands for a lookup closed without a choice.
        Valores = std::make_shared<QStringList>();
        Cantidades = std::make_shared<QStringList>();
    }
    // Returns at once, so the caller goes on as if the user had left the window. The statement is
    // noted here, when the window is shown, because the caller has set sql by then.
    void MostrarModal() override
    {
        Cargar();
        *sentencias_ << sql;
    }
private:
    QStringList* sentencias_;
};

// Gives each test a loaded sales window with no suite program mapped, no log files, and the
// launcher's and dialogs' records emptied. A test can therefore count calls, messages and log
// lines from zero.
class OperacionesVentana : public ventastest::TiendaDemoVentas {
protected:
    OperacionesVentana()
    {
        sesion->gUsuarioLogeado = QStringLiteral("DEMO");
        sesion->gCaja = QStringLiteral("1");
        sesion->gUnidadNegocio = QStringLiteral("   1");
        // Exits are only recorded, so a test can check both that the program would end and with
        // which code.
        sesion->salir = [this](int codigo) { salidas.push_back(codigo); };
        // The logs are files that grow by a line per call, so lines left by an earlier run would
        // spoil the counts.
        for (const QString& archivo : {platform::os::files::CtCpteErXls, platform::os::files::EventvscLog})
            QFile::remove(platform::os::dataFile(archivo));
        // The mappings are written to an ini file and could remain from another test; each one is
        // blanked before the window loads.
        mapea(QStringLiteral("Pervanto"), QString());
        mapea(QStringLiteral("Quentaro"), QString());
        mapea(QStringLiteral("Quentaro2"), QString());
        mapea(QStringLiteral("Cobranzas"), QString());
        sesion->gFechaOperativa = QStringLiteral("16/12/2026");
        // Loaded after the user, the cash box and the date are set. What the load itself launched
        // or showed is then cleared, so it does not count against the test.
        f = cargaVentanaDeVentas();
        services.launcher->clearCalls();
        dialogos().clearShown();
    }

    // A suite program mapped to an executable of ours ("" leaves it unmapped).
    static void mapea(const QString& programa, const QString& ejecutable)
    {
        platform::os::IniStore(Qt582xbIni).write(QStringLiteral("ProgramasSuite"), programa, ejecutable);
    }

    // Finds an item by object name and gives null when the menu has none, which the menu test uses
    // to detect an optional item.
    QAction* itemOperaciones(const QString& nombre) const
    {
        for (QAction* a : f->MnuComprobante->actions())
            if (a->objectName() == nombre)
                return a;
        return nullptr;
    }

    // A cash invoice to customer 1103010 for article 70002, paid in cash, ready for the save.
    void preparaFactura()
    {
        // Printing is replaced by an empty function, so a save leaves only its database rows.
        f->PreparaGrabacion = [](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [](const QString&, const QString&) {};
        };
        // These ASSERTs leave only this helper, not the test that called it; the caller goes on
        // and fails at its own checks.
        ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
        ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
        ASSERT_TRUE(f->venta->agregaArticulo(QStringLiteral("70002"), QStringLiteral("2")));
        // The payment equals the total, so it has to be added after the article.
        ASSERT_TRUE(f->venta->agregaPago(ventas::PagoVenta::Efectivo(f->venta->totales().total)));
    }

    // The cashier accepts the payment screen with F2; counts how often it was shown.
    void aceptaCobro(int* veces)
    {
        // Must be called before the save, because the payment screen is modal and is answered
        // while the save is still running. The counter is reached through a pointer, so it has to
        // live until then.
        dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [veces](QDialog& d) {
            ++*veces;
            pulsaF2EnLaPantallaDeCobro(d);
            return int(QDialog::Accepted);
        });
    }

    int facturasGrabadas()
    {
        // value(0) gives an empty string when no row comes back, which toInt() turns into 0.
        return filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'")).value(0).toInt();
    }

    // Reads a log as its list of lines; a file that cannot be opened counts as having none.
    static QStringList lineasDe(const QString& archivo)
    {
        QFile file(platform::os::dataFile(archivo));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString texto = platform::cp1252::decode(file.readAll());
        // Each line ends in CR LF, so "a\r\nb\r\n" splits into a, b and an empty piece. Dropping
        // that last piece makes the size equal to the number of lines written.
        QStringList lineas = texto.split(QStringLiteral("\r\n"));
        if (!lineas.isEmpty() && lineas.last().isEmpty())
            lineas.removeLast();
        return lineas;
    }

    // sendEvent delivers the movement before returning, so its effect can be checked on the next
    // line. No real pointer moves, and no button is held.
    void mueveSobre(QWidget* w)
    {
        QMouseEvent m(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &m);
    }

    std::unique_ptr<FrmMvVentas> f;
    std::vector<int> salidas;
};

// Walks the expected table and the real menu side by side, comparing name, text, shortcut and
// visibility at each position, so an item out of place fails as well as a missing one.
TEST_F(OperacionesVentana, TheOperationsMenuHasItsItemsInOrderWithTheirShortcuts)
{
    struct Item {
        const char* nombre;
        const char* texto;
        QKeySequence tecla;
        // Whether the item is shown; the balance lookup is in the menu and has its shortcut, but
        // is hidden.
        bool visible;
    };
    const auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };
    const Item esperados[] = {
        {"MnuComprobante1_0", "Comprobante TICKET", ctrl(Qt::Key_A), true},
        {"MnuComprobante1_1", "Comprobante TICKET FACTURA", ctrl(Qt::Key_B), true},
        {"MnuComprobante1_2", "Comprobante FACTURA PROFORMA", ctrl(Qt::Key_C), true},
        {"MnuComprobante1_3", "Comprobante NOTA DE CREDITO ", ctrl(Qt::Key_N), true},
        {"MnuComprobante1_4", "Comprobante FACTURA CONTADO", ctrl(Qt::Key_F), true},
        {"MnuComprobante2_0", "Buscar Cliente", ctrl(Qt::Key_D), true},
        {"MnuComprobante2_1", "Buscar Articulo", ctrl(Qt::Key_E), true},
        {"MnuComprobante3_0", "Salidas de Caja (Egresos)", ctrl(Qt::Key_P), true},
        {"MnuTransParciales", "Transferencias Parciales", ctrl(Qt::Key_G), true},
        {"MnuComprobante5_0", "Consulta Saldos de Caja", ctrl(Qt::Key_S), false},
        {"MnuComprobante4_0", "Punto de Venta en Espera", ctrl(Qt::Key_W), true},
        {"MnuComprobante44_1", "Cierre X-Z Utilidades del Controlador Fiscal ", ctrl(Qt::Key_Z), true},
        {"MnuCierreDiario", "Recepcion Manual de Precios/Clientes", ctrl(Qt::Key_R), true},
        {"MnuComprobante6", "Abrir Cajon", ctrl(Qt::Key_J), true},
        {"mnu_CbzaCtaCte", "Cobranza en Cuenta Corriente", ctrl(Qt::Key_U), true},
        {"MnuCliEventual", "Carga Cliente Eventual", ctrl(Qt::Key_I), true},
        {"MnuLectorBarras", "Configuración Lector de Codigo de Barras", QKeySequence(), true},
        // F11 stays with the special-article search: the item shows no key.
        {"Mnu_LeerBalanza", "Leer Balanza", QKeySequence(), true},
        {"Mnu_ConfigBalanza", "Configuracion Balanza", QKeySequence(), true},
        {"Mnu_CerrarSesion", "Cerrar Sesion", ctrl(Qt::Key_O), true},
        {"MnuSalir", "&Salir", QKeySequence(), true},
    };
    EXPECT_EQ(f->MnuComprobante->title(), QStringLiteral("&Operaciones    [ Alt ]"));
    QList<QAction*> items = f->MnuComprobante->actions();
    std::size_t i = 0;
    for (const Item& e : esperados) {
        // The reader's settings item comes from the reader's own part of the window.
        if (QLatin1String(e.nombre) == QLatin1String("MnuLectorBarras") && !itemOperaciones(QStringLiteral("MnuLectorBarras")))
            continue;
        // The index moves on only for items that are compared, so a skipped table row does not
        // shift those after it.
        SCOPED_TRACE(e.nombre);
        // Checked before indexing, since a menu shorter than the table would be read past its end.
        ASSERT_LT(int(i), items.size());
        QAction* a = items[int(i++)];
        EXPECT_EQ(a->objectName(), QLatin1String(e.nombre));
        EXPECT_EQ(a->text(), QString::fromUtf8(e.texto));
        EXPECT_EQ(a->shortcut(), e.tecla);
        EXPECT_EQ(a->isVisible(), e.visible);
    }
    // Equal only when no item is left over after the table's last one.
    EXPECT_EQ(int(i), items.size());

    QStringList arriba;
    // An entry of the bar may be a menu or a plain action, and each keeps its caption in a
    // different place.
    for (QAction* a : f->menuBar()->actions())
        arriba << (a->menu() ? a->menu()->title() : a->text());
    EXPECT_TRUE(arriba.contains(QStringLiteral("[F2] Grabar"))) << arriba.join(u',').toStdString();
    EXPECT_EQ(arriba.count(QStringLiteral("...")), 2);
}

TEST_F(OperacionesVentana, TheBalanceLookupListsTodaysViewForTheTerminalsCashBox)
{
    // The server's clock stands still for the test: the lookup's day and the lines' day
    // stay the same one over midnight.
    const QDateTime inicio = QDateTime::currentDateTime();
    // The clock is captured by value, so every later question gets the same moment.
    gDB().gCnn.setClock([inicio] { return inicio; });
    QStringList sentencias;
    // The factory makes a recording window for each lookup, so the click below leaves its SQL in
    // the list instead of a window on screen.
    sesion->objeto<FabricaVentanasConsulta>().Lista = [&]() -> std::unique_ptr<VentanaConsulta> {
        return std::make_unique<ConsultaQueAnota>(&sentencias);
    };
    f->MnuComprobante5_Click(0);
    const QString hoy = platform::dates::format(ModGlobal::FechaServidor(Session::actual()), QStringLiteral("dd/mm/yy"));
    // The size is asserted first because the next check reads element 0.
    ASSERT_EQ(sentencias.size(), 1);
    // The cash box goes into the statement padded to four characters, as '   1', although the
    // session holds it as 1.
    EXPECT_EQ(sentencias[0], QStringLiteral("SELECT IDCAJAS, DESCRIPCION,SALDO ,MONEDA,COTIZACION FROM VT_CONSOLIDADO_CAJA "
                                            "WHERE FECHA = '")
                                 + hoy + QStringLiteral("' AND IDCAJAS = '   1'"));

    // The view answers it: today's cash lines of box 1, debits in and credits out.
    const QString dia = platform::dates::format(ModGlobal::FechaServidor(Session::actual()), QStringLiteral("dd/mm/yyyy"));
    // Adds one journal line for today with the given side, D for debit or H for credit. The
    // statement captured above is then run against these lines.
    const auto linea = [&](int secuencia, const char* lado, int importe) {
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SECUENCIA, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, Fecha, "
                               "Cuenta, Importe, [DEBE-HABER], Moneda, Cotizacion, IdCajas) VALUES ('CC', %1, 900, 12, "
                               "2026, '%2', '1101001', %3, '%4', '   1', 1, '   1')")
                    .arg(secuencia)
                    .arg(dia)
                    .arg(importe)
                    .arg(QLatin1String(lado)));
    };
    linea(1, "D", 500);
    linea(2, "H", 120);
    // 500 in and 120 out leave 380. The other columns are the box, its name, the currency and the
    // rate, joined by bars.
    EXPECT_EQ(filas(sentencias[0]), QStringList{QStringLiteral("   1|CAJA 1|380|   1|1")});
}

// Goes through the three outcomes of the transfer: refused by the cashier, started, and accepted
// with no program mapped for it.
TEST_F(OperacionesVentana, ThePartialTransferAsksAndStartsTheSuitesProgram)
{
    configura(QStringLiteral("TPV_CAJADESTINO"), QStringLiteral("1"));
    // The two blanks before "a la caja" and before "CAJA 1" belong to the text, which is compared
    // whole.
    const QString pregunta = QStringLiteral("Desea realizar una transferencia  a la caja 1  CAJA 1?\r\n-Desea continuar?");
    mapea(QStringLiteral("Pervanto"), QStringLiteral("/opt/suite/pervanto"));

    // No: nothing starts.
    dialogos().expectMsgBox(pregunta, mr::No, QStringLiteral("Atencion"), mb::YesNo);
    f->MnuTransParciales->trigger();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(services.launcher->calls().empty());

    // Two boxes in this order: the question answered with Yes, then the notice that accompanies
    // the launch.
    dialogos().expectMsgBox(pregunta, mr::Yes, QStringLiteral("Atencion"), mb::YesNo);
    dialogos().expectMsgBox(QStringLiteral("Transferencia de Caja, pulse aceptar"), mr::OK, QStringLiteral("Atención"),
                            mb::Information);
    f->MnuTransParciales->trigger();
    EXPECT_TRUE(dialogos().allConsumed());
    ASSERT_EQ(services.launcher->calls().size(), 1u);
    const auto& llamada = services.launcher->calls()[0];
    EXPECT_EQ(llamada.program, QStringLiteral("/opt/suite/pervanto"));
    ASSERT_EQ(llamada.arguments.size(), 1);
    // The text ends in the fixture's operating date, which shows that the session's date is passed
    // on and not today's.
    EXPECT_TRUE(llamada.arguments[0].contains(QStringLiteral("@DESDEPDV1|1|16/12/2026")))
        << llamada.arguments[0].toStdString();

    // Unmapped: the suite's notice, and no word of a transfer.
    mapea(QStringLiteral("Pervanto"), QString());
    // Both records are emptied so the counts below belong to the unmapped case alone.
    services.launcher->clearCalls();
    dialogos().clearShown();
    dialogos().expectMsgBox(pregunta, mr::Yes);
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    f->MnuTransParciales->trigger();
    EXPECT_TRUE(dialogos().allConsumed());
    // Exactly two boxes, the question and the suite's notice; a third would be the announcement of
    // a transfer that never started.
    EXPECT_EQ(dialogos().shown().size(), 2u);
    EXPECT_TRUE(services.launcher->calls().empty());
}

TEST_F(OperacionesVentana, WithASupervisorPasswordTheTransferAsksForItFirst)
{
    configura(QStringLiteral("TPV_CAJADESTINO"), QStringLiteral("1"));
    configura(QStringLiteral("TPV_ClaveCancelar"), QStringLiteral("Jefe"));
    // Queues an answer for the password window. Inside it the form's iIngresarContra must be set,
    // and the acceptance is given both in the window's own flag and in the dialog result.
    const auto teclea = [&](const QString& clave, bool acepta) {
        dialogos().onModal<FrmInputContrasenia>([=, this](FrmInputContrasenia& d) {
            EXPECT_TRUE(f->iIngresarContra);
            d.txtfields->setText(clave);
            d.iAcepto = acepta;
            return int(acepta ? QDialog::Accepted : QDialog::Rejected);
        });
    };
    // A wrong password, accepted: the error box follows and the transfer question never comes.
    teclea(QStringLiteral("otra"), true);
    dialogos().expectMsgBox(QStringLiteral("CLAVE INCORRECTA, INTENTELO NUEVAMENTE"), mr::OK, QStringLiteral("ATENCION"),
                            mb::Critical);
    f->MnuTransParciales_Click();
    EXPECT_TRUE(dialogos().allConsumed());
    // The flag is down again once the password window has gone, even after a wrong password.
    EXPECT_FALSE(f->iIngresarContra);

    // Cancelled: nothing more.
    dialogos().clearShown();
    // The password is right here but the window is cancelled, so the cancel decides and not the
    // text.
    teclea(QStringLiteral("Jefe"), false);
    f->MnuTransParciales_Click();
    EXPECT_TRUE(dialogos().allConsumed());
    // Only the password window itself was shown, without an error box or a question.
    EXPECT_EQ(dialogos().shown().size(), 1u);

    // The right one, in another case and with blanks: the question follows.
    teclea(QStringLiteral(" jefe "), true);
    // Answered with No, since reaching the question is proof enough that the password passed.
    dialogos().expectMsgBox(contains(QStringLiteral("Desea realizar una transferencia")), mr::No);
    f->MnuTransParciales_Click();
    EXPECT_TRUE(dialogos().allConsumed());
}

TEST_F(OperacionesVentana, ThePointOfSaleOnHoldIsReleasedOnlyWithTheUsersPassword)
{
    // Types into the lock window and presses its own accept button; the result handed back is the
    // one that button left in the dialog.
    const auto teclea = [&](const QString& texto) {
        dialogos().onModal<FrmTPVEspera>([texto](FrmTPVEspera& d) {
            d.TxtContrasenia->setText(texto);
            d.CmdAceptar_Click();
            return d.result();
        });
    };
    // The two attempts are queued around the error box in the order they must happen: wrong
    // password, message, right password. A single menu click has to use up all three.
    teclea(QStringLiteral("mala"));
    dialogos().expectMsgBox(QStringLiteral("Contraseña Incorrecta"), mr::OK, QStringLiteral("Aviso al Operador"),
                            mb::Critical);
    teclea(QStringLiteral("demo"));
    f->MnuComprobante4[0]->trigger();
    EXPECT_TRUE(dialogos().allConsumed());
    int bloqueos = 0;
    // Counts how often the lock window was shown; the error box is recorded under another kind and
    // is not counted.
    for (const auto& v : dialogos().shown())
        bloqueos += v.kind == QLatin1String("modal") && v.text == QLatin1String("FrmTPVEspera");
    // Twice: the wrong password brought the lock back instead of opening the till.
    EXPECT_EQ(bloqueos, 2);
}

TEST_F(OperacionesVentana, TheFiscalCloseDoesNotOpenWithAPendingVoucherAndWithoutOneEndsTheSession)
{
    mapea(QStringLiteral("Quentaro"), QStringLiteral("/opt/suite/quentaro"));
    // The process name decides which utility the closing starts; the next test uses another name
    // and gets the other one.
    gDB().entorno()->nombreProceso = QStringLiteral("KOVARPOSTERMINAL");
    QString formulario;
    // Signs the user in, so that an orderly end has an access record to close.
    ModGlobal::RegistraAccesoUsuario(Session::actual(), formulario);
    ASSERT_GT(sesion->gIdAcceso, 0);

    // An article without payment is enough to make the voucher pending.
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    ASSERT_TRUE(f->venta->ponCliente(QStringLiteral("1103010")));
    ASSERT_TRUE(f->venta->agregaArticulo(QStringLiteral("70002"), QStringLiteral("1")));
    dialogos().expectMsgBox(QStringLiteral("NO PUEDE ABRIR EL CIERRE FISCAL SI TIENE UN COMPROBANTE PENDIENTE"), mr::OK,
                            QStringLiteral("ATENCION"), mb::Information);
    f->MnuComprobante44[1]->trigger();
    EXPECT_TRUE(dialogos().allConsumed());
    // Neither the utility nor the exit may have happened while the voucher is open.
    EXPECT_TRUE(services.launcher->calls().empty());
    EXPECT_TRUE(salidas.empty());

    // On an empty voucher the utility starts under the program's own name and the program ends in order;
    // a utility that cannot start leaves the till open.
    auto vacia = cargaVentanaDeVentas();
    // Unmapped first: the notice appears and no exit is recorded, because the program ends only
    // after the utility has started.
    mapea(QStringLiteral("Quentaro"), QString());
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    vacia->MnuComprobante44_Click(1);
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(salidas.empty());
    mapea(QStringLiteral("Quentaro"), QStringLiteral("/opt/suite/quentaro"));
    services.launcher->clearCalls();
    vacia->MnuComprobante44_Click(1);
    ASSERT_EQ(services.launcher->calls().size(), 1u);
    EXPECT_EQ(services.launcher->calls()[0].program, QStringLiteral("/opt/suite/quentaro"));
    // A single exit with code 0, and the access record below has its exit time written.
    EXPECT_EQ(salidas, std::vector<int>{0});
    abreCopia();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL")), QStringList{"1"});
}

TEST_F(OperacionesVentana, TheFiscalCloseUnderAnotherProgramNameUsesTheOtherUtility)
{
    // Only this second program is mapped, the fixture having blanked the first, so the launch
    // itself shows which one was chosen.
    mapea(QStringLiteral("Quentaro2"), QStringLiteral("/opt/suite/quentaro2"));
    gDB().entorno()->nombreProceso = QStringLiteral("KOVARPOS1");
    f->MnuComprobante44_Click(1);
    ASSERT_EQ(services.launcher->calls().size(), 1u);
    EXPECT_EQ(services.launcher->calls()[0].program, QStringLiteral("/opt/suite/quentaro2"));
    gDB().entorno()->nombreProceso = QStringLiteral("KOVARPOSTERMINAL");
    // The name is read at the time of the call, so a change after the window was loaded takes
    // effect.
    EXPECT_EQ(f->NombreEjecutableLogico(), QStringLiteral("KOVARPOSTERMINAL"));
}

TEST_F(OperacionesVentana, TheDrawerFollowsTheUsersRightInTheMenuAndOnTheSideButton)
{
    // Off first and then on, in the same window, so the second turn also proves that the item and
    // the button are enabled again.
    for (const bool derecho : {false, true}) {
        SCOPED_TRACE(derecho);
        ejecuta(QStringLiteral("UPDATE TA_USUARIOS SET V_Abrircajon = %1 WHERE NOMBRE = 'DEMO'").arg(derecho ? 1 : 0));
        // Reads the user's rights again; the table was changed behind the window's back.
        f->DatosUsuario();
        EXPECT_EQ(f->MnuComprobante6->isEnabled(), derecho);
        EXPECT_EQ(f->Image1[11]->isEnabled(), derecho);
        // Pressing either with the right off does nothing, and never complains.
        f->MnuComprobante6_Click();
        f->Image1_Click(11);
        // Checked in both turns, so opening the drawer with the right granted shows no message
        // either.
        EXPECT_TRUE(dialogos().shown().empty());
    }
}

TEST_F(OperacionesVentana, TheCollectionStartsTheSuitesProgramWithTheParametersInASingleArgument)
{
    mapea(QStringLiteral("Cobranzas"), QStringLiteral("/opt/suite/cobranzas"));
    f->mnu_CbzaCtaCte->trigger();
    ASSERT_EQ(services.launcher->calls().size(), 1u);
    const auto& llamada = services.launcher->calls()[0];
    EXPECT_EQ(llamada.program, QStringLiteral("/opt/suite/cobranzas"));
    // The whole parameter text travels as one argument, blanks and semicolons included, so the
    // checks below search inside a single string.
    ASSERT_EQ(llamada.arguments.size(), 1);
    const QString texto = llamada.arguments[0];
    EXPECT_TRUE(texto.startsWith(QStringLiteral("  ; @server="))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("; @dbname=DEMO; @usuario="))) << texto.toStdString();
    // The extra parameter is empty in this session but its name is still written, followed by the
    // operating date.
    EXPECT_TRUE(texto.contains(QStringLiteral("; @ParametroAdicional=;@FHOPERATIVA=16/12/2026; ")))
        << texto.toStdString();
    // The cash box goes through CodificaValorParametro, so the expected text is built with the
    // same function and not from the raw value.
    EXPECT_TRUE(texto.endsWith(QStringLiteral(" ; @UsuarioLogeado = DEMO; @Caja=")
                               + ModGlobal::CodificaValorParametro(sesion->gCaja) + QStringLiteral(";")))
        << texto.toStdString();
    // The password never goes on the command line.
    EXPECT_TRUE(texto.contains(QStringLiteral("; @Password=; "))) << texto.toStdString();

    mapea(QStringLiteral("Cobranzas"), QString());
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    f->mnu_CbzaCtaCte_Click();
    EXPECT_TRUE(dialogos().allConsumed());
}

// Follows the switch from the ini file to the screen and back: read on choosing the type, written
// on each click, and read again on returning to the type.
TEST_F(OperacionesVentana, ThePrintSwitchIsStoredPerFoldedType)
{
    // The section name starts with the machine's key, so each machine has its own set of switches,
    // with one entry per voucher type.
    const QString seccion = sesion->gClaveMaquina + QStringLiteral("ImpresionVentas");
    // Stored as off before the type is chosen, because choosing it is what reads the value into
    // the switch.
    platform::os::IniStore(Qt582xbIni).write(seccion, QStringLiteral("FC"), QStringLiteral("0"));
    f->MnuComprobante1_Click(4);   // Factura Contado
    ASSERT_EQ(f->FNTC().trimmed(), QStringLiteral("FC"));
    ASSERT_FALSE(f->TbarImpImprimir->isChecked());
    f->TbarImpImprimir->trigger();
    EXPECT_EQ(platform::os::IniStore(Qt582xbIni).read(seccion, QStringLiteral("FC")), QStringLiteral("1"));

    // Another type, then the invoice: the switch comes back down from what was stored.
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("NC")));
    // Going through the credit note forces the invoice's value to be read again; without the
    // detour the switch would merely still be down.
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    EXPECT_TRUE(f->TbarImpImprimir->isChecked());
    f->TbarImpImprimir->trigger();
    EXPECT_EQ(platform::os::IniStore(Qt582xbIni).read(seccion, QStringLiteral("FC")), QStringLiteral("0"));
}

TEST_F(OperacionesVentana, TheSideButtonsRunTheActionOfTheirMenu)
{
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    // The window is never shown in this test, so the question is whether the bar would be visible
    // within it.
    ASSERT_TRUE(f->BarraImagenes->isVisibleTo(f.get()));
    int consultas = 0;
    // The lookup is replaced by a counter, so pressing a button opens nothing.
    f->CmdConsultar = [&] { ++consultas; };
    mapea(QStringLiteral("Cobranzas"), QStringLiteral("/opt/suite/cobranzas"));
    configura(QStringLiteral("TPV_CAJADESTINO"), QStringLiteral("1"));

    // Both lookup buttons use the same command; what tells them apart is the active control set
    // first, the article code box for button 4 and the customer box for button 5.
    f->Image1[4]->click();
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(f->cpte.mControlActivo, &f->cpte.TxtAux1);
    f->Image1[5]->click();
    EXPECT_EQ(consultas, 2);
    EXPECT_EQ(f->cpte.mControlActivo, &f->cpte.txtfields[0]);

    f->Image1[7]->click();
    ASSERT_EQ(services.launcher->calls().size(), 1u);
    EXPECT_EQ(services.launcher->calls()[0].program, QStringLiteral("/opt/suite/cobranzas"));

    // Rejecting the lock window at once is enough, since only its appearance matters here.
    dialogos().onModal<FrmTPVEspera>([](FrmTPVEspera&) { return int(QDialog::Rejected); });
    f->Image1[8]->click();
    // Queued before the click; the No keeps the launcher from being called again.
    dialogos().expectMsgBox(contains(QStringLiteral("Desea realizar una transferencia  a la caja 1")), mr::No);
    f->Image1[9]->click();
    EXPECT_TRUE(dialogos().allConsumed());

    // The credit note's button switches the voucher type as Ctrl+N does.
    f->Image1[3]->click();
    EXPECT_EQ(f->FNTC().trimmed(), QStringLiteral("NC"));
    // Cancel and close are the toolbar's commands: each asks before leaving the voucher.
    for (const std::size_t boton : {std::size_t(12), std::size_t(13)}) {
        SCOPED_TRACE(boton);
        dialogos().expectMsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), mr::No);
        f->Image1[boton]->click();
        EXPECT_TRUE(dialogos().allConsumed());
    }
    // The fiscal closing's button refuses while the voucher has an amount.
    ASSERT_TRUE(f->venta->agregaArticulo(QStringLiteral("70002"), QStringLiteral("1")));
    dialogos().expectMsgBox(QStringLiteral("NO PUEDE ABRIR EL CIERRE FISCAL SI TIENE UN COMPROBANTE PENDIENTE"), mr::OK);
    // The article just added gives the voucher an amount, so the closing is refused and no exit is
    // recorded.
    f->Image1[10]->click();
    EXPECT_TRUE(dialogos().allConsumed());
    EXPECT_TRUE(salidas.empty());

    // The pictures are ours and every button has one; they sit in a column, each below the last.
    for (std::size_t i = 0; i < f->Image1.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(f->Image1[i]->icon().isNull());
    }
    // The order on screen is not that of the indexes: button 14 sits between 8 and 9.
    EXPECT_LT(f->Image1[8]->y(), f->Image1[14]->y());
    EXPECT_LT(f->Image1[14]->y(), f->Image1[9]->y());
    EXPECT_LT(f->Image1[12]->y(), f->Image1[13]->y());
}

// The menu opened with the mouse and left with Escape: the keyboard is back in
// the code box, so the next scan makes its line instead of going to the menu
// bar, whose Enter would open the menu again.
TEST_F(OperacionesVentana, TheOperationsMenuLeftWithEscapeGivesTheKeyboardBackToTheCodeBox)
{
    // The bar-code box is left unticked, so the test does not depend on that setting when the code
    // is typed by hand.
    f->ChkCodigoBarra->setChecked(false);
    f->show();
    f->activateWindow();
    // Activation comes from the window system some time after the request. The wait is bounded to
    // 500 turns of at most 10 ms each, about five seconds, and the ASSERT below reports a failure
    // to get it.
    for (int i = 0; i < 500 && !f->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(f->isActiveWindow());
    // The focus is placed before the menu opens, because giving it back to this box is what the
    // test is about.
    f->TxtAux1Caja->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f->TxtAux1Caja);

    QMenuBar* barra = f->menuBar();
    // Clicks the middle of the menu's caption on the bar, as the mouse would, instead of opening
    // the menu from code.
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(f->MnuComprobante->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->MnuComprobante->isVisible(); }));
    QTest::keyClick(f->MnuComprobante, Qt::Key_Escape);
    // The window's own focus child, whether or not a virtual screen's popup took
    // the window's activation (getting it back would move the focus itself).
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->focusWidget() == f->TxtAux1Caja; }))
        << (f->focusWidget() ? f->focusWidget()->metaObject()->className() : "none");
    EXPECT_FALSE(f->MnuComprobante->isVisible());

    // The keys go to whichever child has the focus, not to the code box by name, so a wrong focus
    // shows up as a missing line.
    QTest::keyClicks(f->focusWidget(), QStringLiteral("104"));
    QTest::keyClick(f->focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    // Enter must have ended the code and not opened the menu again.
    EXPECT_FALSE(f->MnuComprobante->isVisible());
    ASSERT_EQ(f->venta->lineas().size(), 1u);
    EXPECT_EQ(f->venta->lineas().front().codigo.trimmed(), QStringLiteral("104"));
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(OperacionesVentana, TheHighlightAppearsAfterTwoMovesAndGoesAwayOverTheForm)
{
    ASSERT_TRUE(f->venta->eligeTipo(QStringLiteral("FC")));
    // Needed because isVisible() is false for every child of a window that is not shown.
    f->show();
    QApplication::processEvents();
    int consultas = 0;
    f->CmdConsultar = [&] { ++consultas; };

    // The first movement over a new button shows the marker and hides it at once; the second keeps it.
    mueveSobre(f->Image1[5]);
    EXPECT_FALSE(f->LblFlecha->isVisible());
    // The button is remembered already on the first movement, although its marker is hidden again;
    // that is how the second one is recognised.
    EXPECT_EQ(f->mImagenBajoCursor, 5);
    mueveSobre(f->Image1[5]);
    EXPECT_TRUE(f->LblFlecha->isVisible());
    EXPECT_TRUE(f->ImgMov->isVisible());
    EXPECT_EQ(f->LblFlecha->text(), QStringLiteral(" *"));
    // The marker is level with its button and to its right, while the click area lies over the
    // button itself.
    EXPECT_EQ(f->LblFlecha->y(), f->Image1[5]->y());
    EXPECT_GT(f->LblFlecha->x(), f->Image1[5]->x());
    EXPECT_TRUE(f->ImgMov->geometry().intersects(f->Image1[5]->geometry()));

    // The click area runs the marked button: the customer lookup.
    QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(4, 4), f->ImgMov->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A press and a release sent by hand make up the click; the release event lists no button as
    // still held.
    QApplication::sendEvent(f->ImgMov, &pulsa);
    QMouseEvent suelta(QEvent::MouseButtonRelease, QPointF(4, 4), f->ImgMov->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f->ImgMov, &suelta);
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(f->cpte.mControlActivo, &f->cpte.txtfields[0]);

    // Over the bare form: hidden, and no button under the pointer.
    mueveSobre(f->BarraImagenes);
    EXPECT_FALSE(f->LblFlecha->isVisible());
    EXPECT_FALSE(f->ImgMov->isVisible());
    // 1000 is what the field holds when no button is under the pointer, well beyond the last index
    // of the column.
    EXPECT_EQ(f->mImagenBajoCursor, 1000);
    // Back on the button marked last: the first movement shows it.
    mueveSobre(f->Image1[5]);
    EXPECT_TRUE(f->LblFlecha->isVisible());

    // The pointer leaving the column once the button was used: the marker goes with it.
    mueveSobre(f->Image1[12]);
    // Two movements, since button 12 was not the one marked last and its first movement does not
    // keep the marker.
    mueveSobre(f->Image1[12]);
    ASSERT_TRUE(f->LblFlecha->isVisible());
    QEvent sale(QEvent::Leave);
    // A synthetic leave event on the bar, sent straight to it; both the marker and the click area
    // must go.
    QApplication::sendEvent(f->BarraImagenes, &sale);
    EXPECT_FALSE(f->LblFlecha->isVisible());
    EXPECT_FALSE(f->ImgMov->isVisible());

    // A disabled button takes no movement and shows no marker.
    mueveSobre(f->BarraImagenes);
    f->Image1[11]->setEnabled(false);
    mueveSobre(f->Image1[11]);
    // Two movements would mark an enabled button. Qt drops mouse events sent to a disabled widget,
    // so the field stays at 1000.
    mueveSobre(f->Image1[11]);
    EXPECT_FALSE(f->LblFlecha->isVisible());
    EXPECT_EQ(f->mImagenBajoCursor, 1000);
}

TEST_F(OperacionesVentana, WithTheToolbarsSaveOffF2DoesNothingButTheMenuAndTheButtonSave)
{
    // Counts the payment screens, which tells a save that never began from one that did.
    int cobros = 0;
    preparaFactura();
    const int antes = facturasGrabadas();
    // Turned off after the invoice is ready, right before each way of saving is tried, so that
    // every attempt meets the same state.
    f->Vendrix1->control().grabarenabled = false;
    // No answer for the payment screen has been queued yet, because F2 must not get that far.
    f->Form_KeyDown(113, 0);   // F2
    EXPECT_EQ(cobros, 0);
    EXPECT_EQ(facturasGrabadas(), antes);

    aceptaCobro(&cobros);
    f->Vendrix1->control().grabarenabled = false;
    f->MnuGrabar->trigger();
    EXPECT_EQ(cobros, 1);
    // One more invoice than before, from the menu, with the toolbar's save still off.
    EXPECT_EQ(facturasGrabadas(), antes + 1);

    // A fresh invoice for the second save, as the first one has already been stored.
    preparaFactura();
    aceptaCobro(&cobros);
    f->Vendrix1->control().grabarenabled = false;
    f->Image1[14]->click();
    EXPECT_EQ(cobros, 2);
    EXPECT_EQ(facturasGrabadas(), antes + 2);
}

// Saving a voucher is also what stores the column widths, under a key that carries the user's
// name; loading a window or calling CargaAnchoColumnas brings them back.
TEST_F(OperacionesVentana, TheGridWidthsAreStoredOnSavingAndComeBackOnAnotherSignIn)
{
    int cobros = 0;
    preparaFactura();
    // An unusual width, so the stored value can be recognised as this one.
    f->MSFlexGrid2.setColWidth(1, 5000);
    const int columna0 = f->MSFlexGrid2.ColWidth(0);
    ASSERT_GT(columna0, 0);
    aceptaCobro(&cobros);
    f->MnuGrabar_Click();
    ASSERT_EQ(cobros, 1);
    const QStringList guardado = filas(QStringLiteral("SELECT GRUPO, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'CFG_GRIDART_DEMO'"));
    ASSERT_EQ(guardado.size(), 1);
    // The widths are themselves separated by bars, the same sign filas puts between columns.
    // Section 0 is therefore the group, and everything from section 1 on is the list:
    // DATOS|w0|5000|... gives w0, 5000 and so on.
    const QStringList anchos = guardado[0].section(u'|', 1).split(u'|');
    EXPECT_EQ(guardado[0].section(u'|', 0, 0), QStringLiteral("DATOS"));
    ASSERT_GT(anchos.size(), 2);
    EXPECT_EQ(anchos[1], QStringLiteral("5000"));
    // Each width is closed by a bar, the last one too, so the split list ends in an empty piece.
    EXPECT_TRUE(guardado[0].endsWith(u'|'));

    // A new sign-in puts them back and fits them to the grid: the columns keep their proportions.
    auto otra = cargaVentanaDeVentas();
    // Fitting to the grid changes the widths themselves, so only their ratio can be compared with
    // what was stored.
    const double proporcion = double(otra->MSFlexGrid2.ColWidth(1)) / otra->MSFlexGrid2.ColWidth(0);
    EXPECT_NEAR(proporcion, 5000.0 / anchos[0].toInt(), 0.01);
    EXPECT_NE(anchos[0].toInt(), 0);
    (void)columna0;

    // Another user keeps his own.
    configura(QStringLiteral("CFG_GridArt_OTRO"), QString());
    ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALORAUX = '1000|3000|' WHERE CLAVE = 'CFG_GridArt_OTRO'"));
    // The user is changed in the session and the widths are loaded again in the same window, which
    // must look them up under the new name.
    sesion->gUsuarioLogeado = QStringLiteral("OTRO");
    otra->CargaAnchoColumnas();
    EXPECT_NEAR(double(otra->MSFlexGrid2.ColWidth(1)) / otra->MSFlexGrid2.ColWidth(0), 3500.0 / 1000.0, 0.01);
    sesion->gUsuarioLogeado = QStringLiteral("DEMO");
}

TEST_F(OperacionesVentana, TheControlFileAndTheEventLogGainOneLinePerCall)
{
    f->ControlCptes(QStringLiteral("primera"));
    QStringList lineas = lineasDe(platform::os::files::CtCpteErXls);
    // One call, one line; the fixture removed the file beforehand.
    ASSERT_EQ(lineas.size(), 1);
    // On an empty screen the nine fields are all there, the total 0.
    const QStringList campos = lineas[0].split(u'\t');
    // Fields are separated by tabs. Those checked are the database user in 0, the voucher type in
    // 2, the total in 6 and the caller's text in 8, the last.
    ASSERT_EQ(campos.size(), 9) << lineas[0].toStdString();
    EXPECT_EQ(campos[0], gDB().gUsuario);
    EXPECT_EQ(campos[2], f->FNTC());
    EXPECT_EQ(campos[6], QStringLiteral("0"));
    EXPECT_EQ(campos[8], QStringLiteral("primera"));
    f->ControlCptes(QStringLiteral("con\ttab"));
    lineas = lineasDe(platform::os::files::CtCpteErXls);
    ASSERT_EQ(lineas.size(), 2);
    // A tab in the text is written as it is, so the line reads back as ten fields instead of nine.
    EXPECT_EQ(lineas[1].split(u'\t').size(), 10);
    f->ControlCptes2(QStringLiteral("nada"));
    // ControlCptes2 adds nothing to this file.
    EXPECT_EQ(lineasDe(platform::os::files::CtCpteErXls).size(), 2);

    // The log takes its time from this clock. A fixed moment lets the whole line be compared.
    services.fakeClock->setNow(QDateTime(QDate(2020, 3, 5), QTime(14, 7, 31)));
    f->cpte.mTCActual = QStringLiteral("FC");
    f->cpte.mIdCpteActual = QStringLiteral("0001000001234A");
    f->RegistraEventosVsC(QStringLiteral("ABC"));
    f->RegistraEventosVsC(QStringLiteral("DEF"));
    // The seconds are dropped, so 14:07:31 is written as 14:07. The type and the key are parted by
    // a blank, but the text follows the key directly: 0001000001234A and ABC give
    // 0001000001234AABC.
    EXPECT_EQ(lineasDe(platform::os::files::EventvscLog),
              (QStringList{QStringLiteral("05/03/20 14:07PDVPRUEBAFC 0001000001234AABC"),
                           QStringLiteral("05/03/20 14:07PDVPRUEBAFC 0001000001234ADEF")}));
}

} // namespace

namespace {

TEST_F(OperacionesVentana, TheCardsWindowIsShownWithoutWaitingAndGoesAwayWhenClosed)
{
    f->MuestraTarjeta();
    QApplication::processEvents();
    // Shown without a modal display: the sales window goes on at once.
    EXPECT_TRUE(dialogos().shown().empty());
    // A QPointer turns null when its object is deleted, so it can tell a window that was destroyed
    // from one that was only hidden.
    QPointer<frmTarjeta> ventana = f->findChild<frmTarjeta*>();
    ASSERT_TRUE(ventana);
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_FALSE(ventana->isModal());
    // The window must already have its cards listed when it appears.
    EXPECT_GT(ventana->LstTarjetas->count(), 0);
    ventana->close();
    QApplication::processEvents();
    // A deletion put off with deleteLater is not sure to be carried out by processEvents outside a
    // running event loop, so the pending deletions are delivered explicitly before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
}

} // namespace
