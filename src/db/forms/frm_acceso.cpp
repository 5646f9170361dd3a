/*
 * Builds the connection dialog, fills it from the file of registered connections and hands the
 * operator's choice back as a DatosAcceso. PideDatosAcceso is the way in: the constructor builds
 * the widgets and loads the list, the current values are then written over the first entry's, and
 * the boxes are read back only if Aceptar was set. Prompts are real text inside the boxes, kept
 * there by aplicaPrompt and taken out by valorSinPrompt. Registering a connection works on the
 * session's shared gDB, closing what it had open, while the launcher button only writes a desktop
 * entry from the boxes.
 */
#include "db/forms/frm_acceso.h"

#include "common/manejo_errores.h"
#include "db/bases_txt.h"
#include "db/registro_ansi.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/paths.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/screen_placement.h"
#include "session/session_state.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;
namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace {

// The suite's data-source registration program, found through the machine's
// table of suite programs.
const QString SeccionProgramas = QStringLiteral("ProgramasSuite");
const QString ProgramaRegistroODBC = QStringLiteral("REGODBC");

// The first registered entry with this key; an unreadable file is shown in the
// helper library's error box and gives no entry.
std::optional<db::bases::Entrada> buscaEntrada(const QString& clave)
{
    // Stays empty both when the key is not registered and when reading raised an error, so the
    // callers see a single case: lstBases_Click leaves the boxes alone and CmdRegistrar_Click
    // treats the key as free.
    std::optional<db::bases::Entrada> entrada;
    platform::ErrorTrap(QStringLiteral("buscaEntrada"), platform::TrapStyle::ReportAndLeave,
                        [](const VbError& e, const QString&) { return Session::actual().gObjUtil().TratarError(e); })
        .run({[&] { entrada = db::bases::buscar(db::bases::ruta(), clave); }});
    return entrada;
}

// String values of a desktop entry escape the backslash and control characters.
QString escapaValor(const QString& valor)
{
    // Built in one pass over the input, so a backslash added here is never escaped again: a\b
    // gives a\\b, and a real line break becomes the two characters \n, which keeps the value on
    // its single line.
    QString out;
    for (const QChar c : valor) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

// Replaces each character other than an ASCII letter, a digit, "-" or "." by one underscore: "Año
// 1" gives "A_o_1". A slash is replaced too, so the result is always a single path component.
QString paraNombreDeArchivo(const QString& texto)
{
    QString out;
    for (const QChar c : texto)
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'.' ? c : QChar(u'_');
    return out;
}

} // namespace

// The order matters: starting texts are set before the signals are connected, so they set off no
// prompt, and Form_Load comes last because it needs every box, the list and the connections in
// place.
frmAcceso::frmAcceso(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, Qt::white);
    setPalette(fondo);
    setAutoFillBackground(true);

    const auto caja = [this](const char* nombre, const QString& ayuda) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nombre));
        e->setToolTip(ayuda);
        return e;
    };
    TxtUserId = caja("TxtUserId", QStringLiteral("Ingrese el nombre de usuario"));
    // A lone space counts as blank for aplicaPrompt, so Form_Load puts the user prompt in its
    // place.
    TxtUserId->setText(QStringLiteral(" "));
    TxtUserPassword = caja("TxtUserPassword", QStringLiteral("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtDbName = caja("TxtDbName", QStringLiteral("ingrese el nombre de la base de datos"));
    TxtServidor = caja("TxtServidor", QStringLiteral("ingrese el nombre del servidor e instancia"));
    TxtPuerto = caja("TxtPuerto", QStringLiteral("Ingrese el Puerto "));
    TxtPuerto->setText(QStringLiteral("1433"));
    CboPlataformaDB = new QComboBox(this);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    const auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nombre));
        // Push buttons in a QDialog are auto-default otherwise, and Enter in a text box would then
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    bcAceptar = boton("bcAceptar", QStringLiteral("Aceptar"));
    bcCancelar = boton("bcCancelar", QStringLiteral("Cancelar"));
    CmdRegistrar = boton("CmdRegistrar", QStringLiteral("Registrar"));
    CmdLineaComando = boton("CmdLineaComando", QStringLiteral("Crear Acceso Directo"));

    auto* marco = new QGroupBox(QStringLiteral("Complete los datos de conexion"), this);
    auto* datos = new QVBoxLayout(marco);
    datos->addWidget(TxtUserId);
    datos->addWidget(TxtUserPassword);
    datos->addWidget(TxtDbName);
    datos->addWidget(TxtServidor);
    auto* plataforma = new QHBoxLayout;
    plataforma->addWidget(CboPlataformaDB, 2);
    plataforma->addWidget(TxtPuerto, 1);
    datos->addLayout(plataforma);
    auto* registradas = new QVBoxLayout;
    registradas->addWidget(new QLabel(QStringLiteral("Conexiones registradas"), this));
    registradas->addWidget(lstBases);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(marco, 3);
    arriba->addLayout(registradas, 2);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {bcAceptar, bcCancelar, CmdRegistrar, CmdLineaComando})
        botones->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(botones);
    // 6780 by 3360 twips at 15 twips a pixel.
    setFixedSize(452, 224);

    connect(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    connect(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
    // currentRowChanged misses a click on the row that is already current, and itemClicked covers
    // it. A click on another row runs lstBases_Click twice, the second time setting the same
    // values.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int) { lstBases_Click(); });
    connect(lstBases, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { lstBases_Click(); });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { lstBases_DblClick(); });
    lstBases->installEventFilter(this);
    // The user box has no textChanged connection; its prompt returns only in Form_Load and when
    // the box gets the focus, through eventFilter.
    TxtUserId->installEventFilter(this);
    connect(TxtUserPassword, &QLineEdit::textChanged, this, [this] { aplicaPrompt(TxtUserPassword, QString()); });
    connect(TxtDbName, &QLineEdit::textChanged, this, [this] { aplicaPrompt(TxtDbName, promptBase()); });
    connect(TxtServidor, &QLineEdit::textChanged, this, [this] { aplicaPrompt(TxtServidor, promptServidor()); });

    Form_Load();
}

// The list goes first: selecting its first row clears the user box and fills the server and base.
// The prompts then land only in the boxes still blank.
void frmAcceso::Form_Load()
{
    platform::ui::centerOnScreen(*this);
    LlenaLista();
    aplicaPrompt(TxtUserId, promptUsuario());
    aplicaPrompt(TxtUserPassword, QString());
    aplicaPrompt(TxtDbName, promptBase());
    aplicaPrompt(TxtServidor, promptServidor());
}

void frmAcceso::LlenaLista()
{
    std::vector<db::bases::Entrada> entradas;
    // Clearing, adding and setCurrentRow would each be able to fire currentRowChanged, and
    // lstBases_Click reads the file on every call. Signals stay blocked until the method returns,
    // so the explicit call below is the only one.
    const QSignalBlocker bloqueo(lstBases);
    // Error trap: the general error handler answers; Retry reads again, Ignore goes on.
    ErrorTrap(QStringLiteral("FormLoad"), TrapStyle::Report, ModGlobal::reportadorManejaError(Session::actual()))
        .run({
            [&] {
                // Clearing belongs to the same step as reading, so a retry starts from an empty
                // list. If reading fails and is ignored, entradas is still empty and the list
                // stays so.
                lstBases->clear();
                entradas = db::bases::leer(db::bases::ruta());
            },
            [&] {
                // A row holds only the key, which is all lstBases_Click has to find the entry
                // again, so blank keys are left out. Two entries with the same key give two rows
                // that both lead to the first one.
                for (const auto& e : entradas)
                    if (!vb::Trim(e.clave).isEmpty())
                        lstBases->addItem(e.clave);
            },
            [&] {
                if (lstBases->count() == 0)
                    return;
                lstBases->setCurrentRow(0);
                lstBases_Click();
            },
        });
}

// Reads the entry from the file again instead of keeping a copy, so the boxes show what is
// registered now. With no current row or no entry found, they keep their contents.
void frmAcceso::lstBases_Click()
{
    const QListWidgetItem* elegido = lstBases->currentItem();
    if (!elegido)
        return;
    const std::optional<db::bases::Entrada> e = buscaEntrada(elegido->text());
    if (!e)
        return;
    // The port travels inside the server text, after the first colon: "srv1:1500" puts 1500 in the
    // port box and SRV1 in the server box. Without a colon the text goes in as it is and the port
    // box is not touched.
    const qsizetype dosPuntos = e->servidor.indexOf(u':');
    if (dosPuntos >= 0) {
        TxtPuerto->setText(e->servidor.mid(dosPuntos + 1));
        TxtServidor->setText(vb::UCase(vb::Trim(e->servidor.left(dosPuntos))));
    } else {
        TxtServidor->setText(e->servidor);
    }
    // The entry's login is not copied: the operator has to type user and password for each
    // connection chosen.
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(e->base);
}

void frmAcceso::lstBases_DblClick()
{
    // Loads the row before accepting, so the answer matches the row under the pointer. When the
    // entry is found, this also empties the user and password, and the dialog is accepted with
    // both blank.
    lstBases_Click();
    bcAceptar_Click();
}

void frmAcceso::TxtUserId_GotFocus() { aplicaPrompt(TxtUserId, promptUsuario()); }

// Puts the prompt in a blank box and selects it all, so the first key typed replaces it; other
// text is left alone. It runs from textChanged and changes the text itself: emptying TxtDbName
// calls setText, which enters here again, finds the text equal to the prompt and only selects.
// That equality is what ends the recursion.
void frmAcceso::aplicaPrompt(QLineEdit* caja, const QString& prompt)
{
    if (caja->text() == prompt || vb::Trim(caja->text()).isEmpty()) {
        if (caja->text() != prompt)
            caja->setText(prompt);
        caja->selectAll();
    }
}

// Gives an empty string for a box that still shows its prompt. Only the box's text is trimmed, so
// a prompt with blanks at its ends would never match.
QString frmAcceso::valorSinPrompt(const QLineEdit* caja, const QString& prompt)
{
    const QString t = vb::Trim(caja->text());
    return t == prompt ? QString() : t;
}

void frmAcceso::bcAceptar_Click()
{
    // PideDatosAcceso decides by this flag, not by the dialog's result code, so it has to be set
    // before done() ends the modal loop.
    Aceptar = true;
    done(QDialog::Accepted);
}

void frmAcceso::bcCancelar_Click()
{
    Aceptar = false;
    done(QDialog::Rejected);
}

// Escape and the title bar's close button.
void frmAcceso::reject() { bcCancelar_Click(); }

// The row has already moved on key press, so the release finds the new current row. The event is
// passed on to the base class, so the widgets still handle focus and keys themselves.
bool frmAcceso::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TxtUserId && event->type() == QEvent::FocusIn)
        TxtUserId_GotFocus();
    else if (watched == lstBases && event->type() == QEvent::KeyRelease)
        lstBases_Click();
    return QDialog::eventFilter(watched, event);
}

// Tests the typed data by opening a real connection on the session's shared gDB, and saves them
// only if it opens. The connection gDB had before is closed and not reopened, and its server,
// user, password and base keep the values tried here.
void frmAcceso::CmdRegistrar_Click()
{
    DB_Dll& gDB = Session::actual().gDB();
    QString clave;

    // Error trap: closing what is not open and the usual start-up notices of a
    // server pass; anything else is shown once and ends the registration.
    const auto reportar = [](const VbError& e, const QString&) -> int {
        switch (e.Number()) {
        case 3704:
        case 1056:
        case 440:
        case 20480:
        // The cast is needed because error numbers are signed: 0x80070420 does not fit in 32
        // signed bits and has to be compared as -2147023840.
        case static_cast<std::int32_t>(0x80070420u):
            return mr::Ignore;
        default:
            break;
        }
        // A number that is not negative gets a blank where the minus sign would stand.
        Session::actual().msgBox(QStringLiteral("SQL Server start failed.  ") + QStringLiteral("\r") + QStringLiteral("SQL-DMO error:  ")
                    + (e.Number() >= 0 ? QStringLiteral(" ") : QString()) + QString::number(e.Number())
                    + QStringLiteral(" ") + db::ocultaClaves(e.Description()),
                mb::OkOnly);
        return 0;
    };

    ErrorTrap(QStringLiteral("CmdRegistrar_Click"), TrapStyle::Report, reportar)
        .run({
            [&] { clave = db::bases::claveConexion(TxtDbName->text(), TxtServidor->text()); },
            [&] {
                const auto existente = buscaEntrada(clave);
                // An entry whose server is blank does not count as registered, so its key can be
                // registered again. Leaving at this step happens before the shared connection has
                // been touched.
                if (existente && !vb::Trim(existente->servidor).isEmpty()) {
                    Session::actual().msgBox(QStringLiteral("La conexion que intenta registrar ya existe "), mb::Information,
                            QStringLiteral("Atencion"));
                    return Flow::Exit;
                }
                return Flow::Next;
            },
            [&] {
                // The trimmed texts are written back because the later steps read the boxes again.
                for (QLineEdit* c : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
                    c->setText(vb::Trim(c->text()));
            },
            [&] {
                if (gDB.gOpenFlag)
                    gDB.gCnn.Close();
            },
            // The connection is tested only with the login the operator typed.
            [&] {
                // OpenServerADODB receives none of these four as arguments, so they must be in gDB
                // before the call.
                gDB.gServidor = TxtServidor->text();
                gDB.gUsuario = TxtUserId->text();
                gDB.gUserPassWord = TxtUserPassword->text();
                gDB.gDBName = TxtDbName->text();
                gDB.OpenServerADODB(false, 3, QString(), true, true);
            },
            [&] {
                // Both the flag and the connection's own state must agree before anything is
                // saved; otherwise the steps end here and neither the file nor the data source
                // changes.
                if (gDB.gOpenFlag && gDB.gCnn.State() != 0)
                    return Flow::Next;
                Session::actual().msgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text()
                            + QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                        mb::Information, QStringLiteral("AVISO AL OPERADOR"));
                return Flow::Exit;
            },
            [&] {
                // Reached only with a connection that opened. The list is reloaded at the end so
                // the new key appears, which also selects the first row and replaces what was
                // typed in the boxes.
                LBM_Common::GrabarDatosBase(clave, TxtDbName->text(), TxtUserId->text(), TxtUserPassword->text(),
                                            TxtServidor->text());
            },
            [&] { registraFuenteDeDatos(TxtServidor->text(), TxtDbName->text()); },
            [&] { gDB.gCnn.Close(); },
            [&] { LlenaLista(); },
        });
}

// This registration is optional: with no program in the ini file, a path that is not a file, or no
// process service, it returns silently and the connection stays registered.
void frmAcceso::registraFuenteDeDatos(const QString& servidor, const QString& base)
{
    Session& s = Session::actual();
    const QString programa = s.gObjIni().LeerIni(platform::os::files::Qt582xbIni, SeccionProgramas,
                                                 ProgramaRegistroODBC);
    if (vb::Trim(programa).isEmpty() || !QFileInfo(programa).isFile() || !s.services.processes)
        return;
    // Server and base go as one argument, such as "Server=SRV1;DB=ventas;". The program is not
    // waited for, so its outcome is not known here.
    s.services.processes->startDetached(programa, {QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") + base
                                                   + QStringLiteral(";")});
}

// Quotes one argument by the rules of a desktop entry's Exec key. Inside the quotes, a double
// quote, backquote, dollar or backslash takes a backslash, so a$b gives "a\$b". A percent sign is
// doubled because a single one starts a field code: 50% gives "50%%".
QString frmAcceso::argumentoExec(const QString& argumento)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argumento) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    return out + u'"';
}

QString frmAcceso::contenidoAccesoDirecto(const QString& nombre, const QString& ejecutable, const QString& servidor,
                                          const QString& base, const QString& usuario)
{
    // The three values form a single argument, blanks included, so it must be quoted as a whole.
    // The password is not part of it.
    const QString parametros = QStringLiteral("@Server=") + servidor + QStringLiteral("; @DbName=") + base
                               + QStringLiteral("; @Usuario=") + usuario + QStringLiteral(";");
    // The line is escaped twice, in this order: argumentoExec quotes each argument, then
    // escapaValor escapes the whole value. A dollar becomes \$ and then \\$ in the file; a reader
    // of the entry undoes the two in reverse.
    const QString exec = argumentoExec(ejecutable) + u' ' + argumentoExec(parametros);
    return QStringLiteral("[Desktop Entry]\n") + QStringLiteral("Type=Application\n") + QStringLiteral("Name=")
           + escapaValor(nombre + QStringLiteral(" - ") + db::bases::claveConexion(base, servidor))
           + QStringLiteral("\n") + QStringLiteral("Exec=") + escapaValor(exec) + QStringLiteral("\n")
           + QStringLiteral("Terminal=false\n");
}

void frmAcceso::CmdLineaComando_Click()
{
    Session& s = Session::actual();
    // A folder set in carpetaEscritorio wins over the system's desktop, and the home folder's
    // Desktop is used only when the system names none.
    QString carpeta = carpetaEscritorio;
    if (carpeta.isEmpty())
        carpeta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath() + QStringLiteral("/Desktop");

    // For a platform other than the first, the server is marked with a final "#": SRV1 becomes
    // SRV1#. One that already contains the mark is not given a second.
    QString servidor = valorSinPrompt(TxtServidor, promptServidor());
    if (CboPlataformaDB->currentIndex() > 0 && !servidor.contains(u'#'))
        servidor += u'#';
    const QString base = valorSinPrompt(TxtDbName, promptBase());
    const QString usuario = valorSinPrompt(TxtUserId, promptUsuario());
    const QString nombre = s.nombreEjecutable();
    // The file name takes the server only up to the colon: "tienda", "ventas" and "SRV1:1500" give
    // tienda-ventas-SRV1.desktop. Launchers that differ only in the port share that name, and the
    // later one replaces the earlier.
    const QString archivo = carpeta + u'/'
                            + paraNombreDeArchivo(nombre + u'-' + base + u'-' + servidor.section(u':', 0, 0))
                            + QStringLiteral(".desktop");

    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure leaves
    // an existing launcher intact. A failed write makes commit() return false, which is why
    // write() is not checked.
    QSaveFile f(archivo);
    bool ok = QDir().mkpath(carpeta) && f.open(QIODevice::WriteOnly);
    if (ok) {
        f.write(contenidoAccesoDirecto(nombre, QCoreApplication::applicationFilePath(), servidor, base, usuario)
                    .toUtf8());
        ok = f.commit();
    }
    // Desktops start only launchers their owner may execute.
    if (ok)
        ok = QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Also reached when the file was written but its permissions could not be set.
    if (!ok)
        Session::actual().msgBox(QStringLiteral("No se pudo crear el acceso directo en ") + carpeta, mb::Exclamation);
}

// Gives no value both when there is no dialog service and when the operator cancels, so the caller
// cannot tell them apart.
std::optional<DatosAcceso> PideDatosAcceso(const DatosAcceso& actuales)
{
    auto dialogs = Session::actual().services.dialogs;
    if (!dialogs)
        return std::nullopt;
    // The constructor has already loaded the first registered connection; the values set next
    // replace it, so the dialog opens on the current connection.
    frmAcceso f;
    f.TxtDbName->setText(actuales.gDBName);
    f.TxtServidor->setText(actuales.gServidor);
    f.TxtUserId->setText(actuales.gUsuario);
    f.TxtUserPassword->setText(actuales.gUserPassWord);
    f.CboPlataformaDB->setCurrentIndex(0);
    dialogs->showModal(f, QStringLiteral("frmAcceso"));
    if (!f.Aceptar)
        return std::nullopt;
    // The texts go back as they stand in the boxes, untrimmed, with the platform as its position
    // in the combo box. The port box is not returned, so a port has to be part of the server text.
    return DatosAcceso{f.TxtDbName->text(), f.TxtServidor->text(), f.TxtUserId->text(), f.TxtUserPassword->text(),
                       f.CboPlataformaDB->currentIndex()};
}

void instalaFormularioAcceso(Session& sesion) { sesion.formularioAcceso = PideDatosAcceso; }
