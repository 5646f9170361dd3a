// The voucher-type and lookup shortcuts of the Operations menu and the
// occasional customer: the cashier switches to a common type with one key
// and is led to the customer, opens the customer or article lookup at once,
// or types a walk-in customer's data into the customer form.

#include "sales/forms/frm_mv_ventas.h"

#include "lookup/forms/frm_cli_eventual.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/dialog_service.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

namespace vb = platform::vb;

// The voucher type of each MnuComprobante1 index.
const char* const kTiposAtajo[] = {"TK", "TKFC", "FP", "NC", "FC-C"};

// The last four characters of a type-list entry, trimmed: its type code.
QString codigoEntrada(const QString& entrada)
{
    return entrada.right(4).trimmed();
}

// The menu's shortcuts win over the focused box's own (Ctrl+A, Ctrl+C and
// Ctrl+E are also editing keys of a text box), as a menu accelerator does:
// the box is told the key is not its own, so the menu item runs.
class PrioridadAtajos : public QObject {
public:
    explicit PrioridadAtajos(FrmMvVentas* f) : QObject(f), f_(f) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::ShortcutOverride)
            return false;
        auto* w = qobject_cast<QWidget*>(objeto);
        if (!w || !(w == f_ || f_->isAncestorOf(w)))
            return false;
        const auto* k = static_cast<QKeyEvent*>(evento);
        const QKeySequence tecla(k->keyCombination());
        for (QAction* a : f_->MnuComprobante ? f_->MnuComprobante->actions() : QList<QAction*>{}) {
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == tecla) {
                evento->ignore();
                return true;
            }
        }
        return false;
    }

private:
    FrmMvVentas* f_;
};

} // namespace

QAction* FrmMvVentas::MnuComprobante1Item(int Index) const
{
    if (Index >= 0 && Index < 3)
        return MnuComprobante1[std::size_t(Index)];
    if (Index >= 3 && Index < 5)
        return MnuComprobante1NCyFCC[std::size_t(Index - 3)];
    return nullptr;
}

void FrmMvVentas::CreaMenuComprobante()
{
    MnuComprobante = menuBar()->addMenu(QStringLiteral("&Operaciones    [ Alt ]"));
    MnuComprobante->setObjectName(QStringLiteral("MnuComprobante"));
    // A menu left without a choice gives the keyboard back to the box it was
    // in. Left with Escape, Qt keeps the menu bar holding the keyboard: the
    // next scan would go to the menu's titles and its Enter open it again.
    connect(MnuComprobante, &QMenu::aboutToShow, this, [this] { focoAntesDelMenu_ = QApplication::focusWidget(); });
    connect(MnuComprobante, &QMenu::aboutToHide, this, [this] {
        // After the hiding is over: Escape hands the menu bar the keyboard only then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The window's focus child: a window that lost its activation to the
                // menu gets it back on the menu bar otherwise.
                if (focusWidget() != menuBar())
                    return;
                QWidget* antes = focoAntesDelMenu_;
                if (antes && antes != menuBar() && antes->isEnabled() && antes->isVisible())
                    antes->setFocus(Qt::OtherFocusReason);
                else
                    AplicaFoco(cpte.estadoPantalla.foco.valor.nombre, cpte.estadoPantalla.foco.valor.indice);
            },
            Qt::QueuedConnection);
    });

    const char* const otros[] = {"Comprobante NOTA DE CREDITO ", "Comprobante FACTURA CONTADO"};
    const QKeySequence teclasOtros[] = {QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_F)};
    for (int i = 0; i < 2; ++i) {
        auto* a = new QAction(QString::fromLatin1(otros[i]), this);
        a->setObjectName(QStringLiteral("MnuComprobante1_%1").arg(i + 3));
        a->setShortcut(teclasOtros[i]);
        MnuComprobante1NCyFCC[std::size_t(i)] = a;
    }
    for (int i = 0; i < 5; ++i) {
        QAction* a = MnuComprobante1Item(i);
        if (!a)
            continue;
        MnuComprobante->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { MnuComprobante1_Click(i); });
    }

    const char* const consultas[] = {"Buscar Cliente", "Buscar Articulo"};
    const QKeySequence teclasConsulta[] = {QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_E)};
    for (int i = 0; i < 2; ++i) {
        auto* a = MnuComprobante->addAction(QString::fromLatin1(consultas[i]));
        a->setObjectName(QStringLiteral("MnuComprobante2_%1").arg(i));
        a->setShortcut(teclasConsulta[i]);
        MnuComprobante2[std::size_t(i)] = a;
        connect(a, &QAction::triggered, this, [this, i] { MnuComprobante2_Click(i); });
    }

    MnuCliEventual = MnuComprobante->addAction(QStringLiteral("Carga Cliente Eventual"));
    MnuCliEventual->setObjectName(QStringLiteral("MnuCliEventual"));
    MnuCliEventual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(MnuCliEventual, &QAction::triggered, this, [this] { MnuCliEventual_Click(); });

    CreaMenuSalidasCaja();

    qApp->installEventFilter(new PrioridadAtajos(this));
}

void FrmMvVentas::AbreConsulta(QLineEdit* caja, bool validaAlSalir)
{
    if (!caja)
        return;
    caja->setFocus();
    // The lookup is for this box even when it could not take the focus (a
    // box the voucher closed, a window not yet active): otherwise the lookup
    // would run for whatever box had the focus last.
    mEditorActivo = caja;
    caja->setProperty("CausesValidation", validaAlSalir);
    Vendrix1->control().consultaenabled = true;
    // The lookup starts from an empty box, and the sale works on that box.
    if (caja == TxtAux1Caja) {
        ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("TxtAux1"));
        ventas::EdicionVenta(*venta).tecleaCajaRapida(1, QString());
    } else {
        const int i = caja->property("Index").toInt();
        if (i >= 0 && i < int(txtfields.size()) && txtfields[std::size_t(i)] == caja) {
            ventas::EdicionVenta(*venta).entraEnCampo(QStringLiteral("txtfields"), i);
            ventas::EdicionVenta(*venta).tecleaCampo(i, QString());
        }
    }
    caja->clear();
    CmdConsultar();
}

void FrmMvVentas::MnuComprobante1_Click(int Index)
{
    // Error trap: each step that fails is passed over.
    QLineEdit* cuenta = txtfields[0];
    const bool conTipo = Index >= 0 && Index < 5;
    const QString tc = conTipo ? QString::fromLatin1(kTiposAtajo[Index]) : QString();
    std::vector<platform::Step> pasos;
    if (conTipo) {
        pasos = {
            [&] {
                // The type is the sale's to apply (a ticket's account box
                // closed, the account checked again); a type missing from the
                // list leaves the one in force, applied again.
                bool enLista = false;
                for (int i = 0; i < CmbTC->count() && !enLista; ++i)
                    enLista = vb::sameText(codigoEntrada(CmbTC->itemText(i)), tc);
                venta->eligeTipo(enLista ? tc : QString());
            },
            [&] {
                if (cuenta->isEnabled())
                    cuenta->setFocus();
            },
            [&] {
                if (ventas::EdicionVenta(*venta).clienteDesdeConsulta())
                    AbreConsulta(cuenta, false);
            },
        };
    }
    pasos.push_back([&] {
        if (TxtAux1Caja)
            TxtAux1Caja->setFocus();
    });
    platform::ErrorTrap(QStringLiteral("MnuComprobante1_Click"), platform::TrapStyle::SkipStep).run(pasos);
}

void FrmMvVentas::MnuComprobante2_Click(int Index)
{
    // Error trap: each step that fails is passed over.
    platform::ErrorTrap(QStringLiteral("MnuComprobante2_Click"), platform::TrapStyle::SkipStep).run({
        [&] {
            if (Index == 0) {
                if (vb::sameText(FNTC().trimmed(), QStringLiteral("TK")) && !txtfields[0]->text().trimmed().isEmpty()) {
                    Session::actual().msgBox(
                        QStringLiteral("Los comprobantes tickets solo pueden ser a Consumidor Final"),
                        platform::ui::mb::OkOnly);
                    return;
                }
                const QString antes = txtfields[0]->text().trimmed();
                AbreConsulta(txtfields[0], false);
                // Left without a customer (Escape, "Cancelar"): the previous one
                // is put back in the box, now open, since the cashier asked to
                // change the customer and may type its code there instead; the
                // cashier goes on with the articles.
                if (!QApplication::activeModalWidget() && txtfields[0]->text().trimmed().isEmpty() && !antes.isEmpty()) {
                    ventas::EdicionVenta(*venta).tecleaCampo(0, antes);
                    ventas::EdicionVenta(*venta).habilitaCampo(QStringLiteral("CUENTA"), true);
                }
                if (!QApplication::activeModalWidget() && TxtAux1Caja && TxtAux1Caja->isEnabled()
                    && txtfields[0]->text().trimmed() == antes)
                    TxtAux1Caja->setFocus();
            } else if (Index == 1) {
                AbreConsulta(TxtAux1Caja, true);
            }
        },
    });
}

void FrmMvVentas::MnuCliEventual_Click()
{
    // Sales header box and customer form box, in the order they are copied.
    static const std::pair<const char*, const char*> kIntercambio[] = {
        {"Nombre", "CONTACTO"},         {"DOMICILIO", "CALLE"},
        {"LOCALIDAD", "LOCALIDAD"},     {"CONDICIONIVA", "IVA"},
        {"DOCUMENTOTIPO", "DOCUMENTOTIPO"}, {"DOCUMENTONUMERO", "NUMERO_DOCUMENTO"},
        {"IDPROVINCIA", "PROVINCIA"},
    };

    // The renumbering and the VAT condition run whatever happens to the form:
    // a failure inside it (the taxpayer lookup, say) is reported by the
    // database layer's error box and the voucher goes on from there.
    const platform::ErrorReporter reportaCliEventual = [](const platform::VbError& e, const QString& rutina) {
        return Session::actual().gDB().TratamientoErrores(e, std::nullopt, rutina);
    };
    platform::ErrorTrap(QStringLiteral("MnuCliEventual_Click"), platform::TrapStyle::ReportAndLeave,
                        reportaCliEventual)
        .run({[&] {
            auto frm = std::make_unique<FrmCliEventual>(this);
            frm->esCliente = true;
            for (const auto& [encabezado, formulario] : kIntercambio) {
                QLineEdit* destino = frm->campo(QString::fromLatin1(formulario));
                QLineEdit* origen = caja(QString::fromLatin1(encabezado));
                if (!destino)
                    continue;
                if (vb::sameText(QString::fromLatin1(encabezado), QStringLiteral("CONDICIONIVA")))
                    destino->setText(QStringLiteral("1"));
                else if (origen)
                    destino->setText(origen->text());
            }
            frm->CmdValidaCuit_Click();
            frm->Mostrar();
            if (frm->Aceptar) {
                for (const auto& [encabezado, formulario] : kIntercambio) {
                    QLineEdit* origen = frm->campo(QString::fromLatin1(formulario));
                    QLineEdit* destino = caja(QString::fromLatin1(encabezado));
                    if (origen && destino)
                        destino->setText(origen->text());
                }
            }
        }});
    AsignarNumeroComprobante(false);
    CampoValida(caja(QStringLiteral("CONDICIONIVA")));
}
