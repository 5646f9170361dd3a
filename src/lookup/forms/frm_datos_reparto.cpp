/*
 * Runs a modal dialog of five text boxes and three buttons for the delivery data of a voucher. The
 * event filter installed on its controls turns key and focus events into the handler methods; a
 * navigation key in a box runs CampoValida, which leaves its verdict in lHayError for the caller
 * to read. A lookup writes the chosen value into the box and then replays Enter on it, so picked
 * and typed values pass the same check. Accepting checks the date and the driver once more before
 * Aceptar is set, and Mostrar returns that flag after the dialog closes.
 */
#include "lookup/forms/frm_datos_reparto.h"

#include "db/db_dll.h"
#include "lookup/datos_reparto.h"
#include "lookup/def_qconsulta.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/dates.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/controles.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/control_info.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "platform/ui/widgets/form_keys.h"
#include "platform/ui/widgets/screen_placement.h"
#include "session/session_state.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;

// Form_KeyDown compares this with the same kind of key code as vbkey::F5, not with a Qt::Key
// value.
constexpr int TeclaF2 = 113;

const QString AvisoOperador() { return QStringLiteral("Aviso al operador..."); }

// The index of the box whose data field is the name, letter case ignored; -1 when none.
int IndiceCampo(const QString& nombre, const std::array<QLineEdit*, 5>& cajas)
{
    for (std::size_t i = 0; i < cajas.size(); ++i)
        if (platform::ui::controlInfo(cajas[i]).DataField.compare(nombre, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

// Builds the controls from one table, then lays them out, chains the tab order and calls Form_Load
// last, because that reads the boxes and sizes the finished layout.
FrmDatosReparto::FrmDatosReparto(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmDatosReparto"));
    setWindowTitle(QStringLiteral("Datos de Entrega"));

    // One box: its data field, its lookup tag, its length limit (0 for no limit set here) and its
    // label.
    struct Definicion {
        const char* campo;
        const char* tag;
        int largo;
        const char* etiqueta;
    };
    // The position in this table is the box's index in txtfields. The layout, the tab order and
    // Form_Load use those indices as plain numbers, so reordering the rows means changing them
    // too.
    static const std::array<Definicion, 5> definiciones{{
        {"FechaEntrega", "FECHA", 10, "Fecha estimada de entrega"},
        {"Lugar1", "", 100, "Lugar de entrega"},
        {"Lugar2", "", 100, "Patente"},
        {"Chofer", "MA_CHOFERES", 4, "Chofer Asignado:"},
        {"ZONA", "ZONA", 0, "Zona:"},
    }};
    for (std::size_t i = 0; i < definiciones.size(); ++i) {
        const Definicion& d = definiciones[i];
        auto* caja = new QLineEdit(this);
        caja->setObjectName(QStringLiteral("txtfields%1").arg(i));
        // A limit of 0 would stop the zone box from taking any character, so it is left at the Qt
        // default.
        if (d.largo > 0)
            caja->setMaxLength(d.largo);
        platform::ui::ControlInfo info;
        info.Name = QStringLiteral("txtfields");
        info.Index = int(i);
        info.DataField = QString::fromLatin1(d.campo);
        info.Tag = QString::fromLatin1(d.tag);
        info.MaxLength = d.largo;
        // CampoValida, Consultar and IndiceCampo recognise a box by the DataField and Tag stored
        // here, not by its position.
        platform::ui::setControlInfo(caja, info);
        caja->installEventFilter(this);
        txtfields[i] = caja;
        lblCampos[i] = new QLabel(QString::fromUtf8(d.etiqueta), this);
    }
    // The dots stand for no driver; CampoValida puts them back when the code is emptied.
    LblChofer = new QLabel(QStringLiteral("..."), this);
    LblChofer->setObjectName(QStringLiteral("LblChofer"));
    LblChofer->setMinimumWidth(220);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdConsultar = new QPushButton(QStringLiteral("C&onsultar"), this);
    CmdConsultar->setObjectName(QStringLiteral("CmdConsultar"));
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdConsultar}) {
        // Enter in a box validates it and moves on; it never presses a button by itself.
        b->setAutoDefault(false);
        // With the filter on the buttons too, F5, F2 and Esc work while a button has the focus,
        // and CmdConsultar reports its own focus.
        b->installEventFilter(this);
    }
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });

    // On screen the driver comes first, then the date, the place lines and the zone.
    auto* grilla = new QGridLayout;
    // Each entry is a box index and its position is the grid row: row 0 holds box 3, row 1 box 0,
    // and so on.
    const std::array<int, 5> orden{3, 0, 1, 2, 4};
    for (int fila = 0; fila < int(orden.size()); ++fila) {
        const auto i = std::size_t(orden[std::size_t(fila)]);
        grilla->addWidget(lblCampos[i], fila, 0);
        grilla->addWidget(txtfields[i], fila, 1);
    }
    // Row 0 is the driver's row, so the name appears beside its code; a change in orden has to
    // move this label as well.
    grilla->addWidget(LblChofer, 0, 2);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    botones->addWidget(CmdConsultar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(grilla);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    // The chain follows the screen: driver, date, two place lines, zone, then the buttons. Enter
    // uses it as well, since txtfields_KeyDown moves on with focusNextChild.
    QWidget* anterior = txtfields[3];
    for (QWidget* w : {static_cast<QWidget*>(txtfields[0]), static_cast<QWidget*>(txtfields[1]),
                       static_cast<QWidget*>(txtfields[2]), static_cast<QWidget*>(txtfields[4]),
                       static_cast<QWidget*>(CmdAceptar), static_cast<QWidget*>(CmdCancelar),
                       static_cast<QWidget*>(CmdConsultar)}) {
        setTabOrder(anterior, w);
        anterior = w;
    }

    Form_Load();
}

bool FrmDatosReparto::Mostrar()
{
    Aceptar = false;
    // The outcome is read from Aceptar, which CmdAceptar_Click and CmdCancelar_Click set before
    // they close the dialog.
    Session::actual().services.dialogs->showModal(*this, QStringLiteral("FrmDatosReparto"));
    return Aceptar;
}

void FrmDatosReparto::Form_Load()
{
    adjustSize();
    platform::ui::centerOnScreen(*this);
    // Boxes 0 to 3 are trimmed and the zone, box 4, is left as it is. The call in the constructor
    // finds the boxes empty, so the trim matters only when Form_Load is called again after they
    // are filled.
    for (std::size_t i = 0; i <= 3; ++i)
        txtfields[i]->setText(txtfields[i]->text().trimmed());
}

// Checks one box and answers through lHayError, so callers must read the flag right after the
// call. Only the driver and the delivery date have a check; the place lines and the zone pass.
void FrmDatosReparto::CampoValida(QLineEdit* caja)
{
    DB_Dll& db = Session::actual().gDB();
    // A box missing from the array is passed over quietly; any other error goes to the database layer's box.
    const platform::ErrorReporter reportar = [&db](const platform::VbError& e, const QString& rutina) {
        if (e.Number() == 340)
            return platform::ui::mr::Ignore;
        return db.TratamientoErrores(e, std::nullopt, rutina);
    };
    // Declared outside the steps because the second step fills them and the third reads them.
    // While campo is empty neither field test matches, so no check is made.
    QString texto;
    QString campo;
    platform::ErrorTrap(QStringLiteral("CAMPO_VALIDA"), platform::TrapStyle::Report, reportar)
        .run({
            [&] { lHayError = false; },
            [&] {
                // Raises the error number that reportar ignores, so a null box ends without a
                // message box.
                if (!caja)
                    platform::raiseError(340, QStringLiteral("txtfields"));
                texto = caja->text();
                campo = platform::ui::controlInfo(caja).DataField;
            },
            [&] {
                if (campo.compare(QStringLiteral("CHOFER"), Qt::CaseInsensitive) == 0) {
                    // An empty code is valid and means no driver, so the database is not asked. A
                    // code of blanks is not empty and does go to the search.
                    if (texto.isEmpty()) {
                        LblChofer->setText(QStringLiteral("..."));
                        return platform::Flow::Exit;
                    }
                    const auto chofer = DatosReparto::BuscaChofer(db, texto);
                    if (!chofer) {
                        lHayError = true;
                        Session::actual().msgBox(QStringLiteral("El Chofer informado no Existe!!!"), mb::Critical,
                                                 AvisoOperador());
                        return platform::Flow::Exit;
                    }
                    LblChofer->setText(*chofer);
                    return platform::Flow::Exit;
                }
                // The text goes to FechaValida even when it is empty, whereas CmdAceptar_Click
                // lets a blank date through without a check.
                if (campo.compare(QStringLiteral("FECHAENTREGA"), Qt::CaseInsensitive) == 0
                    && !DatosReparto::FechaValida(texto)) {
                    lHayError = true;
                    Session::actual().msgBox(QStringLiteral("La Fecha Ingresada no es válida!!!"), mb::Critical,
                                             AvisoOperador());
                }
                return platform::Flow::Next;
            },
        });
}

// Chooses the lookup by the tag of the current box: FECHA opens the date picker, ZONA lists the
// zones in use, and any other tag is taken as a table name, as with MA_CHOFERES. The place lines
// have no tag and therefore no lookup.
void FrmDatosReparto::Consultar()
{
    // The pointer is null until a key reaches a box or CmdConsultar gets the focus or is clicked.
    if (!mCampoActual)
        return;
    const QString tag = platform::ui::controlInfo(mCampoActual).Tag;
    if (tag.isEmpty())
        return;
    QString valor;
    const bool esFecha = tag.compare(QStringLiteral("FECHA"), Qt::CaseInsensitive) == 0;
    if (esFecha) {
        Session::actual().gObjUtil().ElegirFecha(valor);
    } else if (tag.compare(QStringLiteral("ZONA"), Qt::CaseInsensitive) == 0) {
        Lib_ClsCons3& consulta = ModGlobal::gConsulta(Session::actual());
        consulta.CampoDevuelto = QStringLiteral("zona");
        QString clave, campoBusqueda, where, opcional, defecto;
        bool arbol = false;
        // The grouping gives one row per distinct zone, however many accounts share it.
        consulta.ConsultaSearch(QStringLiteral("select zona from ma_cuentasadic group by zona"), nullptr, clave,
                                campoBusqueda, where, opcional, arbol, defecto);
        valor = consulta.ValorDevuelto.toText();
        // A lookup closed without a choice leaves the zone as it was.
        const int i = IndiceCampo(QStringLiteral("ZONA"), txtfields);
        if (i >= 0 && !valor.trimmed().isEmpty()) {
            txtfields[std::size_t(i)]->setText(valor.trimmed());
            enterEn(i);
        }
    } else {
        QString tabla = tag;
        QString columnas, campoAux, filtro;
        Def_QConsulta::ConsultaTabla(Session::actual(), tabla, columnas, valor, campoAux, true, filtro);
    }
    // A lookup closed without a choice leaves the box and the focus alone.
    if (valor.trimmed().isEmpty())
        return;
    mCampoActual->setText(esFecha ? valor : valor.trimmed());
    // Replaying Enter validates the chosen value and moves on; for the driver it also fills in the
    // name next to the code.
    enterEn(indiceDe(mCampoActual));
}

// F5 and F2 act as the Consultar and Aceptar buttons, and only while those are available. KeyCode
// is not cleared, so the key is not marked as used here.
void FrmDatosReparto::Form_KeyDown(int& KeyCode, int /*Shift*/)
{
    if (KeyCode == platform::ui::vbkey::F5) {
        if (platform::ui::isAvailable(CmdConsultar))
            CmdConsultar_Click();
    } else if (KeyCode == TeclaF2) {
        if (platform::ui::isAvailable(CmdAceptar))
            CmdAceptar_Click();
    }
}

// The index outlives the loss of focus, so when the operator presses Consultar it still names the
// box they came from. It starts at 0, the date.
void FrmDatosReparto::txtfields_GotFocus(int Index) { mIndiceActual = Index; }

void FrmDatosReparto::txtfields_LostFocus(int Index)
{
    if (Index < 0 || Index >= int(txtfields.size()))
        return;
    QLineEdit* caja = txtfields[std::size_t(Index)];
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    caja->setPalette(p);
}

// Validates on the keys that EsTeclaNavegacion accepts and lets the rest through. A failed check
// returns before the focus moves, which keeps the operator in the box.
void FrmDatosReparto::txtfields_KeyDown(int Index, int& KeyCode, int /*Shift*/)
{
    if (Index < 0 || Index >= int(txtfields.size()))
        return;
    mCampoActual = txtfields[std::size_t(Index)];
    if (!CorvPrint2::Controles().EsTeclaNavegacion(KeyCode))
        return;
    CampoValida(mCampoActual);
    if (lHayError)
        return;
    // Enter moves on to the next control and is used up; the other keys stay where they are.
    if (KeyCode == vbkey::Return) {
        focusNextChild();
        KeyCode = 0;
    }
}

void FrmDatosReparto::txtfields_KeyPress(int Index, int& KeyAscii)
{
    if (Index < 0 || Index >= int(txtfields.size()))
        return;
    // Errors in the filter are passed over: the character goes in as typed.
    const int tecleada = KeyAscii;
    try {
        CorvPrint2::Controles().FiltrarTecla(txtfields[std::size_t(Index)], KeyAscii);
    } catch (const std::exception&) {
        KeyAscii = tecleada;
    }
}

void FrmDatosReparto::CmdConsultar_GotFocus() { mCampoActual = txtfields[std::size_t(mIndiceActual)]; }

void FrmDatosReparto::CmdConsultar_Click()
{
    // Set again here because F5 reaches this method with the focus still in a box, without
    // CmdConsultar_GotFocus having run.
    mCampoActual = txtfields[std::size_t(mIndiceActual)];
    Consultar();
}

// Checks the date first, then the driver, and closes only if both pass; on a failure the form
// stays open with its texts. A blank date is accepted.
void FrmDatosReparto::CmdAceptar_Click()
{
    const int i = IndiceCampo(QStringLiteral("fechaentrega"), txtfields);
    if (i >= 0) {
        const QString fecha = txtfields[std::size_t(i)]->text();
        if (!fecha.trimmed().isEmpty() && !platform::dates::toDateTime(fecha)) {
            Session::actual().msgBox(QStringLiteral("Fecha Incorrecta"), mb::Information, QStringLiteral("Atención"));
            return;
        }
    }
    // A driver code typed and never confirmed with Enter is checked here too: the
    // voucher must not leave with a driver that does not exist.
    const int c = IndiceCampo(QStringLiteral("chofer"), txtfields);
    if (c >= 0) {
        CampoValida(txtfields[std::size_t(c)]);
        if (lHayError) {
            txtfields[std::size_t(c)]->setFocus();
            return;
        }
    }
    // Must come before the dialog closes, as Mostrar returns this flag once showModal ends.
    Aceptar = true;
    done(QDialog::Accepted);
}

void FrmDatosReparto::CmdCancelar_Click()
{
    Aceptar = false;
    // Closes with done and not with reject, because reject is overridden to call this method and
    // the two would call each other without end.
    done(QDialog::Rejected);
}

void FrmDatosReparto::reject()
{
    // Esc and the window's close box are the cancel.
    CmdCancelar_Click();
}

// Gives -1 for anything that is not one of the boxes, which is how eventFilter tells a box from a
// button.
int FrmDatosReparto::indiceDe(const QObject* o) const
{
    for (std::size_t i = 0; i < txtfields.size(); ++i)
        if (txtfields[i] == o)
            return int(i);
    return -1;
}

void FrmDatosReparto::enterEn(int Index)
{
    // A local variable is needed because the handler takes the key code by reference and clears it
    // when Enter is used up. An index of -1 is harmless, as the handler returns on it.
    int tecla = vbkey::Return;
    txtfields_KeyDown(Index, tecla, 0);
}

// Sends key presses through the form's handler and, for a box, its own handlers, and keeps track
// of the focus. Whatever is not used up goes on to the control.
bool FrmDatosReparto::eventFilter(QObject* watched, QEvent* event)
{
    const int indice = indiceDe(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The form sees every key before its controls; Esc is its Cancel from any of them.
        platform::ui::BoxKeyHandlers teclas{[this](int& c, int s) {
                                                Form_KeyDown(c, s);
                                                if (c == vbkey::Escape) {
                                                    if (platform::ui::isAvailable(CmdCancelar))
                                                        CmdCancelar_Click();
                                                    // Clearing the code marks Esc as used; QDialog's own
                                                    // handling of Esc calls reject, which would run the
                                                    // cancel a second time.
                                                    c = 0;
                                                }
                                            },
                                            {},
                                            {}};
        // For a button the two box handlers stay empty, so only the form's handling applies.
        if (indice >= 0) {
            teclas.keyDown = [&](int& c, int s) { txtfields_KeyDown(indice, c, s); };
            teclas.keyPress = [&](int& KeyAscii) { txtfields_KeyPress(indice, KeyAscii); };
        }
        if (platform::ui::routeBoxKey(*static_cast<QKeyEvent*>(event),
                                      indice >= 0 ? txtfields[std::size_t(indice)] : nullptr, teclas))
            return true;
        break;
    }
    case QEvent::FocusIn:
        if (indice >= 0)
            txtfields_GotFocus(indice);
        else if (watched == CmdConsultar)
            CmdConsultar_GotFocus();
        break;
    case QEvent::FocusOut:
        if (indice >= 0)
            txtfields_LostFocus(indice);
        break;
    default:
        break;
    }
    // Focus events always end up here, so the controls still do their own focus work after the
    // handlers have run.
    return QDialog::eventFilter(watched, event);
}
