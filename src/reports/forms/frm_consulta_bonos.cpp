/*
 * Fills a modal list with bonus books, lets the cashier tick or select rows, and leaves the answer
 * in OUT_NroComprobante. The IN_ fields have to be set before MostrarModal, because it runs
 * Form_Load, which builds the statement from them, before the window appears. Buttons, double
 * click, Enter and closing the window all end in CmdAceptar_Click or CmdCancelar_Click. Both empty
 * the list through Form_Unload and then finish the dialog with done().
 */
#include "reports/forms/frm_consulta_bonos.h"

#include "reports/consulta_bonos.h"
#include "reports/forms/lista_comprobantes.h"

#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/twips.h"
#include "session/session_state.h"

#include <QKeyEvent>
#include <QPushButton>

frmConsultaBONOS::frmConsultaBONOS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsultaBONOS"));
    setWindowTitle(QStringLiteral("Consulta de Chequeras de Bonos"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // 7245 × 4575 twips outside.
    // The inside holds the list and the buttons, whose bottom edge is 4455 twips down, with a margin.
    setFixedSize(platform::ui::twips(this, 7215), platform::ui::twips(this, 4455 + 120));
    // Positions and sizes are given in twips; each of the four values is converted to pixels on
    // its own.
    const auto caja = [this](int x, int y, int w, int h) {
        return QRect(platform::ui::twips(this, x), platform::ui::twips(this, y), platform::ui::twips(this, w),
                     platform::ui::twips(this, h));
    };
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setGeometry(caja(3960, 4200, 2055, 255));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(caja(1320, 4200, 2055, 255));
    ListView1 = new ListaComprobantes(consultas::EtiquetasImagenesBonos(), this);
    ListView1->setGeometry(caja(0, 0, 7215, 4095));
    // With default handling off, QDialog presses no button by itself on Enter: eventFilter decides
    // by the control that has the focus.
    for (QPushButton* b : {CmdCancelar, CmdAceptar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(this);
    }
    ListView1->installEventFilter(this);
    setTabOrder(CmdCancelar, CmdAceptar);
    setTabOrder(CmdAceptar, ListView1);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
}

frmConsultaBONOS::~frmConsultaBONOS() = default;

void frmConsultaBONOS::MostrarModal()
{
    Form_Load();
    // Enter right after the window opens presses Cancelar.
    CmdCancelar->setFocus(Qt::OtherFocusReason);
    Session::actual().services.dialogs->showModal(*this, QStringLiteral("frmConsultaBONOS"));
}

void frmConsultaBONOS::Form_Load()
{
    // The flag is not reset by Form_Unload, so one window object loads its list a single time.
    if (mCargado)
        return;
    mCargado = true;
    ListView1->clear();
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Must come before agregaFilas, which gives each row its check box as it creates the row.
    ListView1->setCheckBoxes(true);
    ListView1->Encolumnar({{QStringLiteral("FECHA"), 13},
                           {QStringLiteral("CHEQUERA"), 15},
                           {QStringLiteral("CUENTA"), 15},
                           {QStringLiteral("NOMBRE"), 21},
                           {QStringLiteral("DESDE"), 11},
                           {QStringLiteral("HASTA"), 11},
                           {QStringLiteral("TOTAL"), 10}});
    // A blank type becomes type 1, padded to four characters, and is written back into the IN_
    // field.
    if (IN_idTipoBONO.trimmed().isEmpty())
        IN_idTipoBONO = QStringLiteral("   1");
    setWindowTitle(consultas::TituloBonos(IN_SoloChequerasPendientes, IN_SoloChequerasFacturadas));
    mSentencia =
        consultas::SentenciaBonos(IN_Cuenta, IN_idTipoBONO, IN_SoloChequerasPendientes, IN_SoloChequerasFacturadas);
    // Rows are gathered first and added in one call, so the column widths are fitted once rather
    // than per row.
    std::vector<consultas::FilaConsulta> filas;
    consultas::LeeBonos(Session::actual().gDB(), mSentencia, [&](consultas::FilaBono&& b) {
        filas.push_back({std::move(b.texto), std::move(b.subitems), b.imagen});
    });
    ListView1->agregaFilas(filas);
}

void frmConsultaBONOS::CmdAceptar_Click()
{
    // Subitem 0 is the CHEQUERA column, since FECHA is the row's own text; value(0) gives an empty
    // string if it is missing.
    std::vector<consultas::BonoElegible> filas;
    for (const auto& f : ListView1->filasElegibles())
        filas.push_back({f.subitems.value(0), f.tildada});
    // The selected index counts in the same order as filas, and is -1 with no selection. Both must
    // be read before Form_Unload clears the list.
    OUT_NroComprobante = consultas::EligeBonos(filas, ListView1->filaSeleccionada());
    Form_Unload();
    done(QDialog::Accepted);
}

void frmConsultaBONOS::CmdCancelar_Click()
{
    Form_Unload();
    done(QDialog::Rejected);
}

// QDialog sends Escape and the title bar's close button here, so they unload the list as Cancelar
// does.
void frmConsultaBONOS::reject() { CmdCancelar_Click(); }

void frmConsultaBONOS::Form_Unload()
{
    ListView1->clear();
    hide();
}

bool frmConsultaBONOS::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (objeto == ListView1)
                CmdAceptar_Click();
            else if (auto* boton = qobject_cast<QPushButton*>(objeto))
                boton->click();
            // The key stops here; passed on, QDialog or the list could act on the same Enter
            // again.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
