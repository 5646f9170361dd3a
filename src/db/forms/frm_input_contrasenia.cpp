/*
 * Builds a small password box in code and records how it was closed; it never checks the password
 * itself. The constructor creates the widgets, wires the two buttons and calls Form_Load last,
 * because centring needs the finished layout. Every way out runs through one of the two Click
 * methods, which set iAcepto before done() closes the form, so the flag is settled by the time the
 * opener reads it.
 */
#include "db/forms/frm_input_contrasenia.h"

#include "db/forms/frm_login_2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

FrmInputContrasenia::FrmInputContrasenia(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInputContrasenia"));
    setWindowTitle(QString());

    auto* cabecera = new QWidget(this);
    cabecera->setObjectName(QStringLiteral("cabecera"));
    QPalette blanco = cabecera->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    cabecera->setPalette(blanco);
    cabecera->setAutoFillBackground(true);
    ImgCandado = new QLabel(cabecera);
    ImgCandado->setObjectName(QStringLiteral("ImgCandado"));
    ImgCandado->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    // The explicit hide keeps the icon out of sight when the form is shown; it appears only once
    // other code makes it visible.
    ImgCandado->setVisible(false);
    lblIndicacion = new QLabel(QStringLiteral("Ingrese la clave de autorizacion "), cabecera);
    lblIndicacionSalir = new QLabel(QStringLiteral("Ingrese la clave de autorizacion para Salir"), cabecera);
    auto* textos = new QVBoxLayout;
    textos->addWidget(lblIndicacion);
    textos->addWidget(lblIndicacionSalir);
    auto* enCabecera = new QHBoxLayout(cabecera);
    enCabecera->addWidget(ImgCandado);
    enCabecera->addLayout(textos);

    txtfields = new QLineEdit(this);
    txtfields->setObjectName(QStringLiteral("txtfields"));
    txtfields->setEchoMode(QLineEdit::Password);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Enter in the password box presses this button. With autoDefault off on Cancelar, Enter still
    // means Aceptar even while Cancelar has the focus.
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(cabecera);
    todo->addWidget(txtfields);
    todo->addLayout(botones);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });

    Form_Load();
}

void FrmInputContrasenia::Form_Load()
{
    login_forms::centraEnPantalla(*this);
}

void FrmInputContrasenia::CmdAceptar_Click()
{
    iAcepto = true;
    done(Accepted);
}

void FrmInputContrasenia::CmdCancelar_Click()
{
    iAcepto = false;
    done(Rejected);
}

void FrmInputContrasenia::reject()
{
    // Goes through the Cancelar path so that iAcepto is cleared: on a form used twice, a true left
    // by the first use would otherwise survive an Esc in the second. done() does not call
    // reject(), so there is no recursion.
    CmdCancelar_Click();
}
