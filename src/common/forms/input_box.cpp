/*
 * Builds a one-line question dialog in code and runs it on behalf of a settings object. The caller
 * fills clsInputBox and calls Abrir, which makes a form, copies the settings into its widgets,
 * shows it modally and reads the answer back. Aceptar, Cancelar, Esc and the close box end in one
 * of two handlers that set pAcepto before closing, and that flag alone decides whether the typed
 * text is returned.
 */
#include "common/forms/input_box.h"

#include "platform/basic/error.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/screen_placement.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <limits>
#include <memory>

namespace {

using platform::ui::Twips;

// The label only stores a picture for Abrir to copy into ImgPrincipal, so it stays hidden; padre
// owns it and deletes it with the form.
QLabel* imagen(QWidget* padre, QStyle::StandardPixmap dibujo)
{
    auto* l = new QLabel(padre);
    l->setPixmap(padre->style()->standardIcon(dibujo).pixmap(32, 32));
    l->hide();
    return l;
}

} // namespace

FrmInputBox::FrmInputBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInputBox"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    const Twips t(*this);
    setFixedSize(t.px(6645), t.px(2160));

    auto* cabecera = new QWidget(this);
    cabecera->setGeometry(t.caja(0, 0, 6615, 975));
    // A child widget paints its palette's Window colour only with auto-fill on; without it the
    // white band would not show.
    cabecera->setAutoFillBackground(true);
    QPalette fondo = cabecera->palette();
    fondo.setColor(QPalette::Window, Qt::white);
    cabecera->setPalette(fondo);

    ImgPrincipal = new QLabel(cabecera);
    ImgPrincipal->setObjectName(QStringLiteral("ImgPrincipal"));
    // 480 twips are 32 pixels at 96 dots an inch, the size imagen() asks for; scaling the contents
    // covers other densities.
    ImgPrincipal->setGeometry(t.caja(360, 240, 480, 480));
    ImgPrincipal->setScaledContents(true);

    lblDescripcion = new QLabel(QStringLiteral("Ingrese el titulo para las contraseñas"), cabecera);
    lblDescripcion->setObjectName(QStringLiteral("lblDescripcion"));
    lblDescripcion->setGeometry(t.caja(1080, 120, 5415, 855));
    lblDescripcion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDescripcion->setWordWrap(true);
    QFont negrita = lblDescripcion->font();
    negrita.setFamily(QStringLiteral("Sans Serif"));
    negrita.setPointSizeF(8.25);
    negrita.setBold(true);
    lblDescripcion->setFont(negrita);
    QPalette azul = lblDescripcion->palette();
    azul.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    lblDescripcion->setPalette(azul);

    txtfields = new QLineEdit(this);
    txtfields->setObjectName(QStringLiteral("txtfields"));
    txtfields->setGeometry(t.caja(1080, 1080, 5415, 285));

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(t.caja(1560, 1680, 1815, 255));
    CmdAceptar->setDefault(true);
    CmdAceptar->setAutoDefault(true);

    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setGeometry(t.caja(3840, 1680, 1815, 255));
    // Enter still means Aceptar while Cancelar has the focus, since a button without auto-default
    // does not take over that role.
    CmdCancelar->setAutoDefault(false);

    ImgCortaplumas = imagen(this, QStyle::SP_FileDialogDetailedView);
    ImgConfiguracion = imagen(this, QStyle::SP_ComputerIcon);
    ImgCandado = imagen(this, QStyle::SP_DriveHDIcon);
    Imgusuarios = imagen(this, QStyle::SP_DirHomeIcon);
    imgLibro = imagen(this, QStyle::SP_FileIcon);
    ImgDefecto = imagen(this, QStyle::SP_MessageBoxQuestion);

    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });

    platform::ui::centerOnScreen(*this);
}

void FrmInputBox::CmdAceptar_Click()
{
    pAcepto = true;
    done(QDialog::Accepted);
}

void FrmInputBox::CmdCancelar_Click()
{
    pAcepto = false;
    done(QDialog::Rejected);
}

// QDialog routes Esc and the close event here. done() does not call reject(), so there is no loop.
void FrmInputBox::reject()
{
    CmdCancelar_Click();
}

void clsInputBox::setIcono(std::int32_t v)
{
    // The check comes before the cast, which would turn 65537 into 1 and choose a wrong picture.
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        platform::raiseError(platform::vberr::Overflow);
    icono_ = static_cast<std::int16_t>(v);
}

QString clsInputBox::Abrir()
{
    // A new form for every question, released when it is answered.
    auto frm = std::make_unique<FrmInputBox>();
    frm->setWindowTitle(titulo_);
    frm->lblDescripcion->setText(textoDetalle_);
    if (passWordChar_.isEmpty()) {
        frm->txtfields->setEchoMode(QLineEdit::Normal);
    } else {
        frm->txtfields->setEchoMode(QLineEdit::Password);
        // Only the first character of the mask counts; unicode() gives its code, 42 for an
        // asterisk.
        frm->txtfields->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                                          .arg(passWordChar_.at(0).unicode()));
    }
    frm->txtfields->setText(respuestaDefault_);

    // Numbers without a case, such as 0 and 4, keep the default picture.
    QLabel* origen = frm->ImgDefecto;
    switch (icono_) {
    case 1: origen = frm->ImgCortaplumas; break;
    case 2: origen = frm->ImgConfiguracion; break;
    case 3: origen = frm->ImgCandado; break;
    case 5: origen = frm->Imgusuarios; break;
    case 6: origen = frm->imgLibro; break;
    default: break;
    }
    frm->ImgPrincipal->setPixmap(origen->pixmap());

    Session::actual().services.dialogs->showModal(*frm, QStringLiteral("FrmInputBox"));
    // An accepted empty line and a cancelled dialog both come back as an empty string.
    return frm->pAcepto ? frm->txtfields->text() : QString();
}
