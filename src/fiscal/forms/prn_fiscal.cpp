/*
 * Builds the fiscal utilities window in code and turns its buttons into calls to the fiscal
 * module. The constructor places the controls, connects their signals and then blanks the answer
 * fields. The status command and the two closings run inside protegido and then copy the module's
 * answers into the labels, while the cancel buttons call the module directly and leave the labels
 * alone. MuestraUtilidadesFiscales shows the window modally and releases the module's control once
 * the window is destroyed.
 */
#include "fiscal/forms/prn_fiscal.h"

#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/error.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The session is kept by reference, so it must outlive the window.
PRNFiscal::PRNFiscal(Session& s, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      s_(s)
{
    setObjectName(QStringLiteral("PRNFiscal"));
    setWindowTitle(QStringLiteral("Utilidades para Controlador Fiscal"));
    const platform::ui::Twips tw(*this);
    setFixedSize(tw.px(8250), tw.px(5775));

    auto boton = [&](QWidget* padre, const QString& nombre, const QString& texto, int x, int y, int w, int h) {
        auto* b = new QPushButton(texto, padre);
        b->setObjectName(nombre);
        b->setGeometry(tw.caja(x, y, w, h));
        // Push buttons in a QDialog are auto-default, so without this the Enter key could start a
        // closing by accident.
        b->setAutoDefault(false);
        return b;
    };
    Command2[1] = boton(this, QStringLiteral("Command2_1"), QStringLiteral("REALIZAR UN CIERRE Z"), 120, 0, 2655, 375);
    Command2[0] = boton(this, QStringLiteral("Command2_0"), QStringLiteral("REALIZAR UN CIERRE X"), 120, 480, 2655, 255);
    CmdCancela = boton(this, QStringLiteral("CmdCancela"), QStringLiteral("Cancela (FC o TKFC) Abierto"), 120, 840, 2655, 255);
    CmdCancelaTickets =
        boton(this, QStringLiteral("CmdCancelaTickets"), QStringLiteral("Cancela Tickets Abierto"), 120, 1200, 2655, 255);
    CmdSalir = boton(this, QStringLiteral("CmdSalir"), QStringLiteral("&Salir"), 120, 1560, 2655, 495);

    auto* marco = new QGroupBox(QStringLiteral("Comandos de Diagnosticos"), this);
    marco->setGeometry(tw.caja(3000, 0, 5175, 2175));
    const QString opciones[5] = {
        QStringLiteral("&N (Información Normal)"),
        QStringLiteral("&P (Caracteristicas del Controlador Fiscal)"),
        QStringLiteral("&C (Información del Contribuyente)"),
        QStringLiteral("&A (Contadores de Documentos)"),
        QStringLiteral("&D (Información del Documento en Curso)"),
    };
    // Rows stand 240 twips apart: option 4 lands at 240 + 240 * 4 = 1200. The letter after the
    // ampersand is also the command sent, so changing a caption's mnemonic changes the command.
    for (int i = 0; i < 5; ++i) {
        OptEstado[i] = new QRadioButton(opciones[i], marco);
        OptEstado[i]->setObjectName(QStringLiteral("OptEstado_%1").arg(i));
        OptEstado[i]->setGeometry(tw.caja(120, 240 + 240 * i, i == 0 ? 3135 : 4335, 255));
    }
    OptEstado[0]->setChecked(true);
    CmdComando = boton(marco, QStringLiteral("CmdComando"), QStringLiteral("Ejecutar Comando >>>"), 2520, 1800, 2535, 255);

    auto* respuesta = new QGroupBox(this);
    respuesta->setGeometry(tw.caja(120, 2160, 8055, 3495));
    LabelsTitulo = new QLabel(QStringLiteral("Respuesta del Comando"), respuesta);
    LabelsTitulo->setObjectName(QStringLiteral("Labels_31"));
    LabelsTitulo->setAlignment(Qt::AlignCenter);
    LabelsTitulo->setAutoFillBackground(true);
    LabelsTitulo->setStyleSheet(QStringLiteral("background-color: #C0FFFF;"));
    LabelsTitulo->setGeometry(tw.caja(120, 120, 7815, 255));
    // Two columns of ten. For i = 13 the row is 3, so the pair stands at 420 + 300 * 3 = 1320 in
    // the right column, with the name in Label2[13] and the value in Labels[14].
    for (int i = 0; i < 20; ++i) {
        const bool izquierda = i < 10;
        const int fila = izquierda ? i : i - 10;
        Label2[i] = new QLabel(respuesta);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        Label2[i]->setGeometry(tw.caja(izquierda ? 120 : 4320, 420 + 300 * fila, izquierda ? 1875 : 1275, 255));
        const int k = i + 1;
        Labels[k] = new QLabel(respuesta);
        Labels[k]->setObjectName(QStringLiteral("Labels_%1").arg(k));
        Labels[k]->setFrameShape(QFrame::Box);
        Labels[k]->setToolTip(QStringLiteral("Respuesta%1").arg(k));
        Labels[k]->setGeometry(tw.caja(izquierda ? 2040 : 5820, 420 + 300 * fila, 2115, 255));
    }

    connect(CmdComando, &QPushButton::clicked, this, [this] { CmdComando_Click(); });
    connect(Command2[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(Command2[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });
    connect(CmdCancela, &QPushButton::clicked, this, [this] { CmdCancela_Click(); });
    connect(CmdCancelaTickets, &QPushButton::clicked, this, [this] { CmdCancelaTickets_Click(); });
    connect(CmdSalir, &QPushButton::clicked, this, [this] { CmdSalir_Click(); });

    // Runs last because it writes to labels that must already exist.
    Form_Load();
}

// Only VbError is caught; other exceptions pass through. When paso throws, its remaining steps are
// skipped, so the labels may still show an earlier answer.
template <class F>
void PRNFiscal::protegido(const QString& rutina, F&& paso)
{
    try {
        paso();
    } catch (const platform::VbError& e) {
        s_.msgBox(QStringLiteral("Ha ocurrido el Siguiente Error (%1) %2").arg(e.Number()).arg(e.Description()),
                  platform::ui::mb::Critical, rutina);
    }
}

void PRNFiscal::Form_Load()
{
    for (int i = 1; i <= 20; ++i) {
        // Label2 counts from 0 and Labels from 1, so field 1 pairs Label2[0] with Labels[1].
        Label2[i - 1]->setText(QStringLiteral("Campo %1").arg(i));
        Labels[i]->clear();
    }
}

void PRNFiscal::CargarCampos()
{
    for (int i = 1; i <= 19; ++i)
        Labels[i]->setText(Rt_PrnFiscal::RespuestaFiscal(s_, i));
    Labels[20]->clear();
}

void PRNFiscal::CmdComando_Click()
{
    for (QRadioButton* o : OptEstado) {
        if (!o->isChecked())
            continue;
        // In "&P (Caracteristicas ...)" the ampersand is at 0 and the letter is "P". A caption
        // with no ampersand, or with nothing after it, sends no command.
        const QString texto = o->text();
        const qsizetype amp = texto.indexOf(u'&');
        if (amp < 0 || amp + 1 >= texto.size())
            return;
        const QString letra = texto.mid(amp + 1, 1);
        protegido(QStringLiteral("CmdComando"), [&] {
            Rt_PrnFiscal::ConsultaEstadoFiscal(s_, letra);
            CargarCampos();
        });
        return;
    }
}

// Index 0 asks for closing X, and any other index takes the Z branch. The fields are loaded in the
// same protected step, so a closing that throws does not reload them.
void PRNFiscal::Command2_Click(int Index)
{
    protegido(QStringLiteral("Command2"), [&] {
        if (Index == 0)
            Rt_PrnFiscal::CierreFiscalXZ(s_, QStringLiteral("X"), QStringLiteral("P"));
        else
            Rt_PrnFiscal::CierreFiscalXZ(s_, QStringLiteral("Z"), QString());
        CargarCampos();
    });
}

// The two cancel buttons cancel what their captions say; the cancel routines
// pass over every error themselves.
void PRNFiscal::CmdCancela_Click()
{
    Rt_PrnFiscal::CancelaFacturaAbierta(s_);
}

void PRNFiscal::CmdCancelaTickets_Click()
{
    Rt_PrnFiscal::CancelaComprobanteAbierto(s_);
}

void PRNFiscal::CmdSalir_Click()
{
    hide();
    done(QDialog::Rejected);
}

namespace Rt_PrnFiscal {

void MuestraUtilidadesFiscales(Session& s)
{
    {
        // The inner block destroys the window before SueltaControl runs, so no button can use the
        // control after it is dropped. Without a dialog service nothing is shown, yet the control
        // is still dropped.
        PRNFiscal form(s);
        if (s.services.dialogs)
            s.services.dialogs->showModal(form, QStringLiteral("PRNFiscal"));
    }
    SueltaControl(s);
}

void MuestraUtilidadesFiscales()
{
    MuestraUtilidadesFiscales(Session::actual());
}

} // namespace Rt_PrnFiscal
