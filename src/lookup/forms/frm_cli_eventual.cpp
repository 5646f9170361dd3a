/*
 * Runs the dialog that takes the data of an occasional or regular customer or supplier. The
 * controls and starting values are made on first use by asegurarCarga, so esCliente and
 * EsDesdeMaestro must be set before anything touches a control. Codes typed in the boxes are
 * checked against their tables by CampoValida, and the boxes can also be filled from the taxpayer
 * registry or from a table search. Accepting passes the texts to AltaCuentas::Agrega, which
 * receives gCodigo, and the outcome is left in Aceptar. Key handlers share one convention: a
 * KeyCode set to 0 has been consumed.
 */
#include "lookup/forms/frm_cli_eventual.h"

#include "db/db_dll.h"
#include "lookup/alta_cuentas.h"
#include "lookup/cuentas_configuracion.h"
#include "lookup/cuit.h"
#include "lookup/def_qconsulta.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "web/mod_cuit_afip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QUrl>
#include <optional>

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;

namespace {

// Asks the current session on each call, so no reference to the database is kept between uses.
DB_Dll& gDB() { return Session::actual().gDB(); }

// One box of the form. The array below fixes the order on screen, while indice is only the key by
// which the code finds the box: the first row shown is box 4.
struct DefinicionCaja {
    int indice;
    const char* campo;
    // Copied to the box's Tag, the table that Consultar searches; empty for a box that has no code
    // table.
    const char* tabla;
    int largo;
    const char* titulo;
};

// Top to bottom, as the form shows them.
const DefinicionCaja cajas[] = {
    {4, "NUMERO_DOCUMENTO", "", 13, "CUIT / DNI"},
    {0, "CONTACTO", "", 150, "Nombre"},
    {7, "FANTASIA", "", 150, "Fantasia"},
    {1, "CALLE", "", 150, "Domicilio"},
    {2, "LOCALIDAD", "", 150, "Localidad"},
    {8, "CPOSTAL", "", 4, "CP"},
    {6, "PROVINCIA", "TA_ESTADOS", 4, "Codigo Prov."},
    {3, "IVA", "TA_CONDIVA", 4, "Cond. de IVA:"},
    {5, "DOCUMENTOTIPO", "TA_TIPODOCUMENTO", 4, "Tipo Doc."},
    {9, "MAIL", "", 150, "E - MAIL.........:"},
};

// The other programs of the suite under which "[F2]" is never offered.
const char* const programasSinHabitual[] = {"KOVARPOSTERMINAL", "CALDORIN", "BRUNDALI", "PERVANTO"};

// Stands in a detail label when there is no description to show, and on the status line when there
// is nothing to report.
const QString tresPuntos = QStringLiteral("...");

// The description of a code of a table, found by its trimmed code; nullopt when no row has it.
std::optional<QString> descripcion(const QString& tabla, const QString& codigo)
{
    platform::db::Recordset rs;
    if (!gDB().ExisteEnTabla(tabla, codigo, QStringLiteral("Codigo"), &rs, 8, QString(), true))
        return std::nullopt;
    // A row with a blank description still yields a value, so callers can tell it from a code that
    // does not exist.
    return Session::actual().gObjUtil().SinNuloTexto(rs[QStringLiteral("Descripcion")].Value());
}

} // namespace

// Creates no controls. That waits for asegurarCarga, which leaves the caller room to set the mode
// flags that Form_Load reads only once.
FrmCliEventual::FrmCliEventual(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmCliEventual"));
    // Starting value, so that a factory exists even if the caller assigns none; a caller with a
    // real registry must replace it before CmdValidaCuit_Click runs.
    FabricaRegistro = platform::net::fabricaRegistroNoDisponible();
}

FrmCliEventual::~FrmCliEventual() = default;

// Builds the widgets from cajas, one grid row per entry, and connects the buttons. It gives them
// no mode-dependent state; Form_Load does that afterwards.
void FrmCliEventual::construye()
{
    if (construido_)
        return;
    construido_ = true;
    setWindowTitle(QStringLiteral("Cliente | Cliente Eventual"));
    auto* grid = new QGridLayout(this);
    int fila = 0;
    const auto etiqueta = [this](const QString& texto) { return new QLabel(texto, this); };
    for (const DefinicionCaja& d : cajas) {
        auto* caja = new QLineEdit(this);
        // All the boxes share this object name; the Index in their ControlInfo and the key in
        // txtFields_ tell them apart.
        caja->setObjectName(QStringLiteral("txtFields"));
        caja->setMaxLength(d.largo);
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("txtFields");
        info.Index = d.indice;
        // campo and CampoValida recognise a box by this name, so renaming an entry in cajas also
        // means changing the literals used with them.
        info.DataField = QString::fromLatin1(d.campo);
        info.Tag = QString::fromLatin1(d.tabla);
        info.MaxLength = d.largo;
        platform::ui::setControlInfo(caja, info);
        // Focus changes and keys of the box reach the form's handlers through eventFilter, which
        // finds the box again in txtFields_.
        caja->installEventFilter(this);
        txtFields_[d.indice] = caja;
        causaValidacion_[d.indice] = true;
        grid->addWidget(etiqueta(QString::fromLatin1(d.titulo)), fila, 0);
        grid->addWidget(caja, fila, 1);
        if (d.indice == 4) {
            CmdValidaCuit_ = new QPushButton(QStringLiteral("[F7] &Obtener Datos AFIP"), this);
            CmdValidaCuit_->setObjectName(QStringLiteral("CmdValidaCuit"));
            grid->addWidget(CmdValidaCuit_, fila, 2);
        }
        // Detail labels have their own numbering: box 6 (PROVINCIA) uses label 1, box 3 (IVA)
        // label 3 and box 5 (DOCUMENTOTIPO) label 0. For the other boxes the result is -1 and no
        // label is made. CampoValida relies on these same numbers.
        const int detalle = d.indice == 6 ? 1 : d.indice == 3 ? 3 : d.indice == 5 ? 0 : -1;
        if (detalle >= 0) {
            auto* l = new QLabel(tresPuntos, this);
            l->setObjectName(QStringLiteral("lblDetalle"));
            lblDetalle_[detalle] = l;
            grid->addWidget(l, fila, 2);
        }
        ++fila;
    }
    CmdConstancia_ = new QPushButton(QStringLiteral("Descargar constancia inscripcion"), this);
    CmdConstancia_->setObjectName(QStringLiteral("CmdConstancia"));
    grid->addWidget(CmdConstancia_, fila++, 1);

    auto* botones = new QHBoxLayout;
    CmdEventual_ = new QPushButton(QStringLiteral("[F3] Cliente Eventual"), this);
    CmdEventual_->setObjectName(QStringLiteral("CmdEventual"));
    CmdAceptar_ = new QPushButton(QStringLiteral("[F2] Cliente Habitual"), this);
    CmdAceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    cmdConsultar_ = new QPushButton(QStringLiteral("[F5]  Consultar"), this);
    cmdConsultar_->setObjectName(QStringLiteral("cmdConsultar"));
    CmdCancelar_ = new QPushButton(QStringLiteral("[ESC] &Cancelar"), this);
    CmdCancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    for (QPushButton* b : {CmdEventual_, CmdAceptar_, cmdConsultar_, CmdCancelar_}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // click one of them instead of just moving on from the box.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    CmdValidaCuit_->setAutoDefault(false);
    CmdConstancia_->setAutoDefault(false);
    grid->addLayout(botones, fila++, 0, 1, 3);
    LblProceso_ = new QLabel(tresPuntos, this);
    LblProceso_->setObjectName(QStringLiteral("LblProceso"));
    LblProceso_->setWordWrap(true);
    grid->addWidget(LblProceso_, fila++, 0, 1, 3);
    // Ties the dialog to the layout's size hint, so it grows or shrinks with its labels and cannot
    // be resized by hand.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdValidaCuit_, &QPushButton::clicked, this, [this] { CmdValidaCuit_Click(); });
    connect(CmdConstancia_, &QPushButton::clicked, this, [this] { CmdConstancia_Click(); });
    connect(CmdEventual_, &QPushButton::clicked, this, [this] { CmdEventual_Click(); });
    connect(CmdAceptar_, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cmdConsultar_, &QPushButton::clicked, this, [this] { Consultar(); });
    connect(CmdCancelar_, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
}

// Builds and loads the form on the first call and does nothing afterwards. Members that touch
// controls call it first, so they also work before the form has been shown.
void FrmCliEventual::asegurarCarga()
{
    if (cargado_)
        return;
    // Set before the work, not after: Form_Load calls campo and CampoValida, which come back here
    // and would otherwise recurse without end.
    cargado_ = true;
    construye();
    Form_Load();
}

// Gives the box with that index and raises the control array error for an unknown one, such as 10,
// since the form defines 0 to 9. It does not return null.
QLineEdit* FrmCliEventual::txtFields(int Index)
{
    asegurarCarga();
    const auto it = txtFields_.find(Index);
    if (it == txtFields_.end())
        platform::raiseError(platform::vberr::ControlArrayElement, QStringLiteral("FrmCliEventual"));
    return it->second;
}

// Finds a box by its field name, ignoring case; null when no box has it. The calls in this code
// use names listed in cajas and therefore do not test the result.
QLineEdit* FrmCliEventual::campo(const QString& DataField)
{
    asegurarCarga();
    for (const auto& [indice, caja] : txtFields_)
        if (platform::ui::controlInfo(caja).DataField.compare(DataField, Qt::CaseInsensitive) == 0)
            return caja;
    return nullptr;
}

// Labels exist only at 0 (DOCUMENTOTIPO), 1 (PROVINCIA) and 3 (IVA).
QLabel* FrmCliEventual::lblDetalle(int Index)
{
    asegurarCarga();
    return lblDetalle_.at(Index);
}

// These accessors load the form first, so merely asking for a button runs Form_Load and settles
// the mode. Set esCliente and EsDesdeMaestro before using them.
QLabel* FrmCliEventual::LblProceso() { asegurarCarga(); return LblProceso_; }
QPushButton* FrmCliEventual::CmdValidaCuit() { asegurarCarga(); return CmdValidaCuit_; }
QPushButton* FrmCliEventual::CmdConstancia() { asegurarCarga(); return CmdConstancia_; }
QPushButton* FrmCliEventual::CmdEventual() { asegurarCarga(); return CmdEventual_; }
QPushButton* FrmCliEventual::CmdAceptar() { asegurarCarga(); return CmdAceptar_; }
QPushButton* FrmCliEventual::cmdConsultar() { asegurarCarga(); return cmdConsultar_; }
QPushButton* FrmCliEventual::CmdCancelar() { asegurarCarga(); return CmdCancelar_; }

int FrmCliEventual::Mostrar()
{
    asegurarCarga();
    // Clears the answer of an earlier showing, so closing the form without accepting cannot leave
    // it true. The boxes are not cleared: Form_Load runs once per object.
    Aceptar = false;
    return Session::actual().services.dialogs->showModal(*this, QStringLiteral("FrmCliEventual"));
}

// Sets the starting values and adapts titles and buttons to the mode, which is read here and not
// looked at again for the captions.
void FrmCliEventual::Form_Load()
{
    adjustSize();
    platform::ui::centerOnScreen(*this);

    QLineEdit* iva = campo(QStringLiteral("IVA"));
    iva->setText(QStringLiteral("1"));
    // Validating the preset "1" by hand fills the IVA description and the document type at once,
    // without waiting for the operator to visit the box.
    CampoValida(iva);

    if (EsDesdeMaestro) {
        setWindowTitle(QStringLiteral("Cliente | Cliente Eventual"));
        CmdEventual_->setText(QStringLiteral("[F3] Cliente Eventual"));
        CmdAceptar_->setText(QStringLiteral("[F2] Aceptar"));
        // Disabled as well as hidden, so that F3, which checks the button's state in Form_KeyDown,
        // is refused too.
        CmdEventual_->setEnabled(false);
        CmdEventual_->setVisible(false);
        // Leaves before the program check at the end, so with EsDesdeMaestro set the F2 button
        // stays enabled under any program.
        return;
    }
    CmdEventual_->setVisible(true);
    CmdEventual_->setEnabled(true);
    if (esCliente) {
        setWindowTitle(QStringLiteral("Cliente | Cliente Eventual"));
        CmdEventual_->setText(QStringLiteral("[F3] Cliente Eventual"));
        CmdAceptar_->setText(QStringLiteral("[F2] Cliente Habitual"));
    } else {
        setWindowTitle(QStringLiteral("Carga de Datos de Proveedores"));
        CmdEventual_->setText(QStringLiteral("[F3] Proveedor Eventual"));
        CmdAceptar_->setText(QStringLiteral("[F2] Proveedor Habitual"));
    }
    // In the listed programs the button stays visible but disabled, and Form_KeyDown then ignores
    // F2 as well. The name is compared without regard to case.
    const QString programa = Session::actual().nombreEjecutable();
    for (const char* nombre : programasSinHabitual)
        if (programa.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            CmdAceptar_->setEnabled(false);
}

void FrmCliEventual::muestraProceso(const QString& texto)
{
    LblProceso_->setText(texto);
    // Paints at once instead of waiting for the event loop; otherwise "Procesando..." would not
    // appear while the registry query holds the thread.
    LblProceso_->repaint();
}

// Checks the code in a box against its table and shows the description beside it. Only PROVINCIA,
// IVA and DOCUMENTOTIPO are checked; other boxes, an empty code and a null Control pass. The
// result is left in mFallaValidacion, which speaks only of the latest call, so read it right after
// calling.
void FrmCliEventual::CampoValida(QLineEdit* Control)
{
    asegurarCarga();
    mFallaValidacion = false;
    if (!Control)
        return;
    const QString valor = vb::Trim(Control->text());
    const QString dato = platform::ui::controlInfo(Control).DataField;
    QString mensaje;
    if (vb::sameText(dato, QStringLiteral("PROVINCIA"))) {
        if (valor.isEmpty())
            return;
        if (const auto d = descripcion(QStringLiteral("TA_ESTADOS"), valor)) {
            lblDetalle_[1]->setText(*d);
        } else {
            lblDetalle_[1]->setText(tresPuntos);
            mFallaValidacion = true;
            mensaje = QStringLiteral("La Provincia ingresada no existe");
        }
    } else if (vb::sameText(dato, QStringLiteral("IVA"))) {
        if (valor.isEmpty()) {
            lblDetalle_[3]->setText(tresPuntos);
            return;
        }
        if (const auto d = descripcion(QStringLiteral("TA_CONDIVA"), valor)) {
            lblDetalle_[3]->setText(*d);
            // A valid IVA code also decides the document type: "3" gives "3", any other gives the
            // code from ObtieneCodigoCUIT. This replaces whatever was typed there. Only the text
            // changes; the description of the type is refreshed when that box is validated itself.
            campo(QStringLiteral("DOCUMENTOTIPO"))
                ->setText(valor == QLatin1String("3") ? QStringLiteral("3") : vb::Trim(ModGlobal::ObtieneCodigoCUIT(Session::actual())));
        } else {
            mFallaValidacion = true;
            mensaje = QStringLiteral("La condicion de Iva ingresada no existe");
            lblDetalle_[3]->setText(tresPuntos);
        }
    } else if (vb::sameText(dato, QStringLiteral("DOCUMENTOTIPO"))) {
        if (valor.isEmpty()) {
            lblDetalle_[0]->setText(tresPuntos);
            return;
        }
        if (const auto d = descripcion(QStringLiteral("TA_TIPODOCUMENTO"), valor)) {
            lblDetalle_[0]->setText(*d);
        } else {
            mFallaValidacion = true;
            lblDetalle_[0]->setText(tresPuntos);
            mensaje = QStringLiteral("El tipo de documento ingresado no existe");
        }
    }
    if (!mensaje.isEmpty())
        muestraProceso(mensaje);
}

// Checks the number, asks the registry about it and fills the boxes with the answer. Until the
// answer has been obtained, no box is changed.
void FrmCliEventual::CmdValidaCuit_Click()
{
    asegurarCarga();
    muestraProceso(QStringLiteral("Procesando..."));
    QString mensaje;
    // Replaces "Procesando..." on every way out. It captures mensaje by reference, so each path
    // must set the text before it returns or the status line ends up blank.
    const auto fin = qScopeGuard([&] { muestraProceso(mensaje); });

    QLineEdit* numero = campo(QStringLiteral("NUMERO_DOCUMENTO"));
    const QString texto = numero->text();
    QString sinPuntos = texto;
    sinPuntos.remove(u'.');
    // Only dots are discounted for the length: "12.345.678" leaves 8 characters and is checked as
    // type "3", while "20-12345678-6" has 13 and is checked as type "1". The same flag is passed
    // on to the query.
    const bool esDni = sinPuntos.size() == 8;
    if (!ModGlobal::ValidaCUIT(Session::actual(), texto, esDni ? QStringLiteral("3") : QStringLiteral("1"))) {
        mensaje = QStringLiteral("El Cuit Informado no es válido!");
        return;
    }
    // The query uses this cleaned number; the box receives it only after a successful answer, so a
    // failure leaves the text as typed.
    const QString limpio = Session::actual().gObjUtil().QuitarCaracteres(
        Session::actual().gObjUtil().QuitarCaracteres(texto, QStringLiteral("-"), QStringLiteral("/"),
                                                      QStringLiteral(".")),
        QStringLiteral(" "));

    const ConfiguracionCuentas& cfg = Session::actual().configuracion().parte<ConfiguracionCuentas>();
    const ModCuitAFIP::Credenciales credenciales{cfg.gCuitRepresentada, cfg.rutaCertificado(), cfg.rutaClavePrivada()};
    QString nombre, tipoPersona, apellido, calle, localidad, postal, provincia, iva, mensajeLookup;
    bool error = false;
    // An empty FabricaRegistro falls back to the constructor's default, so there is a factory to
    // call before cliente is dereferenced.
    std::unique_ptr<platform::net::TaxpayerRegistry> cliente = FabricaRegistro
                                                                   ? FabricaRegistro()
                                                                   : platform::net::fabricaRegistroNoDisponible()();
    const bool obtenido = ModCuitAFIP::ConsultarCuit(Session::actual(), *cliente, credenciales, limpio, nombre, tipoPersona, apellido, calle,
                                                     localidad, postal, provincia, iva, error, mensajeLookup, esDni);
    if (error) {
        QPalette p = LblProceso_->palette();
        p.setColor(QPalette::Window, Qt::white);
        LblProceso_->setAutoFillBackground(true);
        LblProceso_->setPalette(p);
        mensaje = mensajeLookup;
        lblDetalle_[0]->setText(tresPuntos);
        lblDetalle_[3]->setText(tresPuntos);
        // Shown now because the message box below blocks, and the guard would update the status
        // line only after it closes.
        muestraProceso(mensaje);
        Session::actual().msgBox(mensajeLookup, mb::Information, QStringLiteral("Atencion"));
        return;
    }
    if (!obtenido) {
        // A refused login or question returns nothing: what the operator typed stays.
        mensaje = QStringLiteral("No se obtuvieron los datos del padrón; los datos cargados no se modificaron");
        return;
    }
    campo(QStringLiteral("CONTACTO"))->setText(nombre);
    campo(QStringLiteral("CALLE"))->setText(calle);
    campo(QStringLiteral("LOCALIDAD"))->setText(localidad);
    numero->setText(limpio);
    // With no IVA code in the answer, "3" is used, and validating it below sets the document type
    // to "3" too.
    campo(QStringLiteral("IVA"))->setText(iva.isEmpty() ? QStringLiteral("3") : iva);
    campo(QStringLiteral("DOCUMENTOTIPO"))->setText(vb::Trim(ModGlobal::ObtieneCodigoCUIT(Session::actual())));
    campo(QStringLiteral("PROVINCIA"))->setText(CodProvincia(provincia));
    campo(QStringLiteral("CPOSTAL"))->setText(vb::Trim(postal));
    // setText alone refreshes no description, hence these calls. IVA must come before
    // DOCUMENTOTIPO, because validating IVA may rewrite the document type; the last call then
    // describes the final code.
    CampoValida(campo(QStringLiteral("PROVINCIA")));
    CampoValida(campo(QStringLiteral("IVA")));
    CampoValida(campo(QStringLiteral("DOCUMENTOTIPO")));
    mensaje = tresPuntos;
}

// Translates the registry's province code into the one used in TA_ESTADOS and returns it only if
// that table has it. For example "2" becomes "3"; if "3" is not in the table but "03" is, the
// result is "03". A code without an entry, such as "15", gives an empty string, which leaves the
// province box blank.
QString FrmCliEventual::CodProvincia(const QString& Provincia)
{
    static const std::pair<const char*, const char*> tabla[] = {
        {"0", "0"},   {"1", "1"},   {"2", "3"},   {"3", "4"},   {"4", "5"},   {"5", "2"},   {"6", "9"},
        {"7", "12"},  {"8", "11"},  {"9", "15"},  {"10", "17"}, {"11", "18"}, {"12", "21"}, {"13", "19"},
        {"14", "22"}, {"16", "6"},  {"17", "7"},  {"18", "8"},  {"19", "13"}, {"20", "14"}, {"21", "10"},
        {"22", "16"}, {"23", "20"}, {"24", "23"},
    };
    QString codigo;
    for (const auto& [agencia, nuestro] : tabla)
        if (Provincia.compare(QLatin1String(agencia), Qt::CaseInsensitive) == 0)
            codigo = QLatin1String(nuestro);
    // LTRIM lets a code stored with leading spaces match. A State() of 0 counts as not found, and
    // Eof is then not read.
    const auto existe = [](const QString& c) {
        platform::db::Recordset rs;
        gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM TA_ESTADOS WHERE LTRIM(CODIGO)='")
                                     + DB_Dll::SQLTexto(c) + QStringLiteral("'")),
                             rs, nullptr, 0, 1);
        return rs.State() != 0 && !rs.Eof();
    };
    if (existe(codigo))
        return codigo;
    // Only one-digit codes get a second try with a leading zero; "17" is either in the table as it
    // is or not found.
    if (codigo.size() == 1 && existe(QStringLiteral("0") + codigo))
        return QStringLiteral("0") + codigo;
    return QString();
}

// Searches the table of the box that last had the focus, remembered in mIndice, because clicking
// the button has already taken the focus away from it. A box without a table does nothing.
void FrmCliEventual::Consultar()
{
    asegurarCarga();
    const auto it = txtFields_.find(mIndice);
    if (it == txtFields_.end())
        return;
    QLineEdit* caja = it->second;
    QString tabla = platform::ui::controlInfo(caja).Tag;
    if (tabla.isEmpty())
        return;
    QString display, devuelto, aux, where;
    const auto reportar = [](const platform::VbError& e, const QString& rutina) {
        return Session::actual().gObjUtil().TratarError(e, -1, rutina);
    };
    // Error trap: the helper library's box; Retry runs the step again, Ignore goes on.
    platform::ErrorTrap(QStringLiteral("Consultar"), platform::TrapStyle::Report, reportar)
        .run({
            [&] { Def_QConsulta::ConsultaTabla(Session::actual(), tabla, display, devuelto, aux, true, where); },
            [&] {
                // Nothing was chosen: the box keeps its text and the validation below is skipped.
                if (vb::Trim(devuelto).isEmpty())
                    return platform::Flow::Exit;
                caja->setText(vb::Trim(devuelto));
                // Handles the chosen code as if the operator had typed it and pressed Enter, so it
                // goes through the same validation and focus move.
                int enter = vbkey::Return;
                txtFields_KeyDown(mIndice, enter, 0);
                return platform::Flow::Next;
            },
        });
}

// Collects the ten boxes exactly as they stand, untrimmed, and asks AltaCuentas to write the
// account. gCodigo goes along as an argument, and CmdEventual_Click reads it afterwards. On
// failure it explains itself on the status line and returns false, which callers take as a sign to
// keep the form open.
bool FrmCliEventual::registra(bool proveedor, bool eventual)
{
    AltaCuentas::Campos c;
    c.CONTACTO = campo(QStringLiteral("CONTACTO"))->text();
    c.FANTASIA = campo(QStringLiteral("FANTASIA"))->text();
    c.CALLE = campo(QStringLiteral("CALLE"))->text();
    c.CPOSTAL = campo(QStringLiteral("CPOSTAL"))->text();
    c.LOCALIDAD = campo(QStringLiteral("LOCALIDAD"))->text();
    c.PROVINCIA = campo(QStringLiteral("PROVINCIA"))->text();
    c.IVA = campo(QStringLiteral("IVA"))->text();
    c.DOCUMENTOTIPO = campo(QStringLiteral("DOCUMENTOTIPO"))->text();
    c.NUMERO_DOCUMENTO = campo(QStringLiteral("NUMERO_DOCUMENTO"))->text();
    c.MAIL = campo(QStringLiteral("MAIL"))->text();
    if (AltaCuentas::Agrega(Session::actual(), proveedor, eventual, c, gCodigo))
        return true;
    muestraProceso(QStringLiteral("No se pudo registrar la cuenta; corrija los datos o reintente"));
    return false;
}

bool FrmCliEventual::AgregarCliente(bool ConsFinal)
{
    asegurarCarga();
    return registra(false, ConsFinal);
}

bool FrmCliEventual::AgregarProveedor(bool ProveedoresVarios)
{
    asegurarCarga();
    return registra(true, ProveedoresVarios);
}

// Does not touch the form, so unlike its neighbours it does not load it.
QString FrmCliEventual::UltimoClienteProveedor(const QString& Titulo, bool EsProveedor)
{
    return AltaCuentas::UltimoClienteProveedor(Session::actual(), Titulo, EsProveedor);
}

// Accepts with the shared account for occasional customers or suppliers. That account is created
// from the boxes only while its configuration key is blank; once the key holds a code, nothing is
// written and the form just closes as accepted.
void FrmCliEventual::CmdEventual_Click()
{
    asegurarCarga();
    const QString clave = esCliente ? QStringLiteral("CUENTACONSUMIDORFINAL") : QStringLiteral("CUENTAPROVEEDORESVARIOS");
    QString aux;
    if (vb::Trim(ModGlobal::Cfg(Session::actual(), clave, aux)).isEmpty()) {
        const bool ok = esCliente ? AgregarCliente(true) : AgregarProveedor(true);
        if (!ok)
            return;
        if (!gCodigo.isEmpty()) {
            // Storing the code is what keeps the next use from creating another shared account. An
            // empty gCodigo is not stored, so the key stays blank and a later use creates one
            // again.
            ModGlobal::GrabaCfg(Session::actual(), clave, vb::Trim(gCodigo), QString(), false, QStringLiteral("DATOS"));
            gCodigo.clear();
        }
    }
    Aceptar = true;
    // The result is set before hiding, because hiding a QDialog ends its modal loop and exec then
    // returns that result.
    setResult(QDialog::Accepted);
    hide();
}

// Accepts with a regular account. With EsDesdeMaestro set no account is written here; the form
// only reports acceptance, and the data stays in the boxes.
void FrmCliEventual::CmdAceptar_Click()
{
    asegurarCarga();
    if (!EsDesdeMaestro) {
        const bool ok = esCliente ? AgregarCliente(false) : AgregarProveedor(false);
        // The form stays open, with the reason on its status line, until the account is written.
        if (!ok)
            return;
    }
    Aceptar = true;
    setResult(QDialog::Accepted);
    hide();
}

void FrmCliEventual::CmdCancelar_Click()
{
    Aceptar = false;
    // Calls the base version by name: the form's own reject leads back here and would recurse
    // without end.
    QDialog::reject();
}

// QDialog calls reject for the window's close button too, so that way of leaving also clears
// Aceptar.
void FrmCliEventual::reject() { CmdCancelar_Click(); }

void FrmCliEventual::CmdConstancia_Click()
{
    asegurarCarga();
    // Only the digits of the number go into the address; errors are ignored.
    try {
        // "20-12345678-6" becomes "20123456786". The comparison admits only the digits 0 to 9, not
        // the other Unicode digits that QChar::isDigit accepts. With no digits left, nothing is
        // opened.
        QString digitos;
        for (const QChar c : vb::Trim(campo(QStringLiteral("NUMERO_DOCUMENTO"))->text()))
            if (c >= u'0' && c <= u'9')
                digitos += c;
        if (digitos.isEmpty())
            return;
        QUrl url(HostConstancia);
        url.setPath(QStringLiteral("/sr-padron/v1/constancia/") + digitos);
        // Without a process service the click has no effect.
        if (auto p = Session::actual().services.processes)
            p->openDocument(url.toString(QUrl::FullyEncoded));
    } catch (const std::exception&) {
    }
}

// Function keys of the whole form, called both for keys typed in a box and for those reaching the
// dialog. It zeroes KeyCode for each key it knows, even when the button is not offered, so a
// refused F2 or F3 goes no further.
void FrmCliEventual::Form_KeyDown(int& KeyCode, int /*Shift*/)
{
    asegurarCarga();
    // A key runs its button's action only while that button is offered.
    const auto ofrecido = [](QPushButton* b) { return b->isEnabled() && !b->isHidden(); };
    switch (KeyCode) {
    case vbkey::F1 + 1:   // F2
        if (ofrecido(CmdAceptar_))
            CmdAceptar_Click();
        KeyCode = 0;
        break;
    case vbkey::F1 + 2:   // F3
        if (ofrecido(CmdEventual_))
            CmdEventual_Click();
        KeyCode = 0;
        break;
    case vbkey::F1 + 4:   // F5
        Consultar();
        KeyCode = 0;
        break;
    case vbkey::F1 + 6:   // F7
        CmdValidaCuit_Click();
        KeyCode = 0;
        break;
    case vbkey::Escape:
        CmdCancelar_Click();
        KeyCode = 0;
        break;
    default:
        break;
    }
}

void FrmCliEventual::txtFields_GotFocus(int Index)
{
    // Arms the validation again, since txtFields_KeyDown may have switched it off on an earlier
    // visit.
    causaValidacion_[Index] = true;
    mIndice = Index;
}

// On a navigation key, validates the box and moves the focus only if its code is good. Other keys
// return untouched.
void FrmCliEventual::txtFields_KeyDown(int Index, int& KeyCode, int /*Shift*/)
{
    try {
        if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
            return;
        CampoValida(txtFields_.at(Index));
        // The box has just been checked; without this the focus change below would make
        // txtFields_Validate query the table a second time.
        causaValidacion_[Index] = false;
        // The focus stays in the box so the code can be corrected, and KeyCode is left as it came.
        if (mFallaValidacion)
            return;
        // Up goes to the previous control; every other navigation key goes to the next one.
        if (KeyCode == vbkey::Up)
            focusPreviousChild();
        else
            focusNextChild();
        KeyCode = 0;
    } catch (const std::exception&) {
    }
}

void FrmCliEventual::txtFields_KeyPress(int Index, int& KeyAscii)
{
    const int tecleada = KeyAscii;
    try {
        CorvPrint2::Controles().FiltrarTecla(txtFields_.at(Index), KeyAscii);
    } catch (const std::exception&) {
        // If the filter fails, the key goes through as typed, even if the filter had already
        // altered it.
        KeyAscii = tecleada;
    }
}

// Runs when the focus leaves by a route that has not validated yet, such as a mouse click. It does
// not hold the focus: a bad code shows its message and the operator can move on.
void FrmCliEventual::txtFields_Validate(int Index)
{
    try {
        if (causaValidacion_[Index])
            CampoValida(txtFields_.at(Index));
    } catch (const std::exception&) {
    }
}

void FrmCliEventual::txtFields_LostFocus(int Index)
{
    QLineEdit* caja = txtFields_.at(Index);
    QPalette p = caja->palette();
    // Leaves the box black on white, whatever colours it had while in use.
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    caja->setPalette(p);
}

// Turns the Qt events of the boxes into the handlers above. A watched object that is not one of
// the boxes goes straight to QDialog.
bool FrmCliEventual::eventFilter(QObject* watched, QEvent* event)
{
    int indice = -1;
    for (const auto& [i, caja] : txtFields_)
        if (caja == watched)
            indice = i;
    if (indice < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        txtFields_GotFocus(indice);
        break;
    // Qt also sends this when the whole window is deactivated, so a box can be validated without
    // the operator having moved to another control.
    case QEvent::FocusOut:
        // Cancel does not validate the box being left.
        if (focusWidget() != CmdCancelar_)
            txtFields_Validate(indice);
        txtFields_LostFocus(indice);
        break;
    case QEvent::KeyPress:
        // The form's keys, the box's keys and the character filter are handed over together. A
        // true result stops the event here, so the line edit does not see the key.
        if (platform::ui::routeBoxKey(*static_cast<QKeyEvent*>(event), txtFields_.at(indice),
                                      {[this](int& c, int s) { Form_KeyDown(c, s); },
                                       [&](int& c, int s) { txtFields_KeyDown(indice, c, s); },
                                       [&](int& a) { txtFields_KeyPress(indice, a); }}))
            return true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Receives keys pressed while a button has the focus and those a box did not use. A code of 0
// means the key was handled; the rest keep QDialog's usual behaviour.
void FrmCliEventual::keyPressEvent(QKeyEvent* event)
{
    int codigo = platform::ui::vbKeyCode(event->key(), event->modifiers());
    Form_KeyDown(codigo, platform::ui::vbShiftMask(event->modifiers()));
    if (codigo == 0)
        return;
    QDialog::keyPressEvent(event);
}
