/*
 * Fills six editable boxes from fixed lists and from this computer's stored port and interval,
 * then turns the box texts back into a port number, a settings string and an interval. Saving runs
 * in a fixed order: the texts the port depends on are checked, the sales screen's port is closed,
 * set and reopened, its timer is set, and the three rows are written last. A refusal therefore
 * comes before the live port or the configuration is touched. The port and the timer are held by
 * reference and belong to the caller, so both must outlive the dialog.
 */
#include "devices/forms/frm_config_lector.h"

#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/serial/comm_port.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/timer.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

namespace mb = platform::ui::mb;
namespace vb = platform::vb;

// Key prefixes: the computer's name is appended, so with a name of CAJA1 the port row is
// "CfgScannerPuerto_CAJA1". Form_Load and CmdGuardar_Click build the keys the same way; a prefix
// changed here would leave the rows already stored unfound.
const QString kLectorPuerto = QStringLiteral("CfgScannerPuerto_");
const QString kLectorAjustes = QStringLiteral("CfgScannerSettings_");
const QString kLectorIntervalo = QStringLiteral("CfgScannerTimer_");

QComboBox* comboLector(QWidget* padre, const char* nombre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    // The operator picks an entry or types any text.
    c->setEditable(true);
    // Without this, pressing Enter on a typed text would append it to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Clearing first lets Form_Load run again without doubling the entries. Filling an empty box makes
// its first entry current, so a caller that wants another choice sets it after this call.
void llenaComboLector(QComboBox* c, const QStringList& lista)
{
    c->clear();
    c->addItems(lista);
}

// The number at the start of a text as a whole number, when it holds one.
std::optional<double> numeroInicialLector(const QString& texto)
{
    const QString t = vb::LTrim(texto);
    // Val gives 0 for a text with no number, which could not be told from a real 0, so the first
    // character decides beforehand: "abc" and "" give nullopt, "0" gives 0.
    if (t.isEmpty() || !(t[0].isDigit() || ((t[0] == u'-' || t[0] == u'+' || t[0] == u'.') && t.size() > 1)))
        return std::nullopt;
    const double v = vb::Val(t);
    if (!std::isfinite(v))
        return std::nullopt;
    // Halves go to the even neighbour in the default rounding mode: "2.5" gives 2, "3.5" gives 4.
    return std::nearbyint(v);
}

QString nombreComputadoraLector()
{
    return Session::actual().gObjMaquina().NombrePC();
}

} // namespace

FrmConfigLector::FrmConfigLector(serial::CommPort& puerto, platform::ui::Timer& temporizador, QWidget* parent)
    : QDialog(parent), puerto_(puerto), temporizador_(temporizador)
{
    setObjectName(QStringLiteral("FrmConfigLector"));
    setWindowTitle(QStringLiteral("Configuracion de Lector de Codigo de Barras"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* raiz = new QVBoxLayout(this);

    auto* clases = new QHBoxLayout;
    Option1 = new QRadioButton(QStringLiteral("Lector USB"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Lector RS-232"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    clases->addWidget(Option1);
    clases->addWidget(Option2);
    raiz->addLayout(clases);

    auto* cajas = new QGridLayout;
    CmbPuertos = comboLector(this, "CmbPuertos");
    CmbBaudios = comboLector(this, "CmbBaudios");
    CmbParidad = comboLector(this, "CmbParidad");
    CmbBits = comboLector(this, "CmbBits");
    CmbParada = comboLector(this, "CmbParada");
    CmbIntervalo = comboLector(this, "CmbIntervalo");
    const std::pair<const char*, QComboBox*> filas[] = {
        {"Puerto:", CmbPuertos},        {"Baudios:", CmbBaudios},          {"Paridad:", CmbParidad},
        {"Bits de Datos:", CmbBits},    {"Bits de Parada:", CmbParada},    {"Intervalo de Actualizacion", CmbIntervalo},
    };
    int fila = 0;
    for (const auto& [rotulo, combo] : filas) {
        auto* l = new QLabel(QString::fromUtf8(rotulo), this);
        l->setBuddy(combo);
        cajas->addWidget(l, fila, 0);
        cajas->addWidget(combo, fila, 1);
        ++fila;
    }
    raiz->addLayout(cajas);

    auto* botones = new QHBoxLayout;
    CmdGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
    CmdGuardar->setObjectName(QStringLiteral("CmdGuardar"));
    CmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    // Push buttons in a QDialog are auto-default, so Enter in one of the boxes could otherwise
    // press Guardar and store half-typed settings.
    for (QPushButton* b : {CmdGuardar, CmdSalir}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    raiz->addLayout(botones);
    connect(CmdGuardar, &QPushButton::clicked, this, [this] { CmdGuardar_Click(); });
    connect(CmdSalir, &QPushButton::clicked, this, [this] { CmdSalir_Click(); });
    // Wide enough for its caption to read whole in the title bar.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 2 + 80);
}

FrmConfigLector::~FrmConfigLector() = default;

void FrmConfigLector::Mostrar()
{
    Form_Load();
    if (const auto& dialogos = Session::actual().services.dialogs)
        dialogos->showModal(*this, QStringLiteral("FrmConfigLector"));
}

void FrmConfigLector::Form_Load()
{
    Option2->setChecked(true);
    QStringList puertos;
    // Entry position plus one is the port number, which the selection below relies on: a stored
    // "3" selects index 2, COM3.
    for (int n = 1; n <= 6; ++n)
        puertos << QStringLiteral("COM%1").arg(n);
    llenaComboLector(CmbPuertos, puertos);
    const QString nombre = nombreComputadoraLector();
    const QString puerto = ModGlobal::Cfg(Session::actual(), kLectorPuerto + nombre);
    if (puerto.isEmpty()) {
        CmbPuertos->setCurrentIndex(0);
    } else {
        const double n = numeroInicialLector(puerto).value_or(0);
        if (n >= 1 && n <= 6) {
            CmbPuertos->setCurrentIndex(int(n) - 1);
        } else {
            // The selection is dropped before the text is set, because setEditText leaves the
            // current index alone. A stored value without a usable number leaves the box blank,
            // and CmdGuardar_Click refuses a blank port.
            CmbPuertos->setCurrentIndex(-1);
            // A port beyond the list (saved from a typed "COM7") is shown as
            // its text, so saving again keeps it.
            CmbPuertos->setEditText(n > 6 && n <= 32767 ? QStringLiteral("COM%1").arg(qint64(n)) : QString());
        }
    }
    llenaComboLector(CmbBaudios, {QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("1200"), QStringLiteral("2400"),
                                  QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                                  QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200"),
                                  QStringLiteral("230400"), QStringLiteral("460800"), QStringLiteral("921600")});
    // On an editable box this sets the text and leaves the current index at the first entry, so
    // the chosen speed must be read with currentText(), as CmdGuardar_Click does, and not through
    // the index.
    CmbBaudios->setCurrentText(QStringLiteral("9600"));
    llenaComboLector(CmbBits, {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    CmbBits->setCurrentText(QStringLiteral("8"));
    // "200" twice, first and third, as the list always had it.
    llenaComboLector(CmbIntervalo, {QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"),
                                    QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("600"),
                                    QStringLiteral("700"), QStringLiteral("800"), QStringLiteral("900")});
    llenaComboLector(CmbParidad, {QStringLiteral("Par"), QStringLiteral("Impar"), QStringLiteral("Ninguna"),
                                  QStringLiteral("Marca"), QStringLiteral("Espacio")});
    CmbParidad->setCurrentText(QStringLiteral("Ninguna"));
    llenaComboLector(CmbParada, {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
    CmbParada->setCurrentText(QStringLiteral("1"));
    const QString intervalo = vb::Trim(ModGlobal::Cfg(Session::actual(), kLectorIntervalo + nombre));
    // The interval is shown as text, since a stored value need not be in the list; an empty one
    // shows as 200.
    CmbIntervalo->setCurrentIndex(-1);
    CmbIntervalo->setEditText(intervalo.isEmpty() ? QStringLiteral("200") : intervalo);
}

// Matches the whole text without regard to case and without trimming: "IMPAR" gives "o", while
// "Par " with a trailing space gives "", which the caller treats as a refusal.
QString FrmConfigLector::LetraParidad(const QString& texto)
{
    const std::pair<const char*, const char*> letras[] = {
        {"Par", "e"}, {"Impar", "o"}, {"Ninguna", "n"}, {"Marca", "m"}, {"Espacio", "s"},
    };
    for (const auto& [palabra, letra] : letras)
        if (texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0)
            return QLatin1String(letra);
    return {};
}

void FrmConfigLector::CmdGuardar_Click()
{
    Session& s = Session::actual();
    const auto rehusa = [&](const QString& texto, QComboBox* caja) {
        s.msgBox(texto, mb::OkOnly + mb::Exclamation, QStringLiteral("Atencion"));
        caja->setFocus();
    };
    // What no port takes is refused here, before anything changes: stored, it
    // would stop the next start of the sales screen when it opens the port.
    const std::optional<double> numeroPuerto = numeroInicialLector(CmbPuertos->currentText().mid(3));
    // The first three characters were dropped unread, so "COM7" gives 7 while a bare "7" gives no
    // number and is refused. The upper limit is what the std::int16_t below can hold.
    if (!numeroPuerto || *numeroPuerto < 1 || *numeroPuerto > 32767) {
        rehusa(QStringLiteral("El puerto debe ser COM seguido de su número, por ejemplo COM1."), CmbPuertos);
        return;
    }
    if (!numeroInicialLector(CmbBaudios->currentText())) {
        rehusa(QStringLiteral("La velocidad (Baudios) debe ser un número, por ejemplo 9600."), CmbBaudios);
        return;
    }
    const QString letra = LetraParidad(CmbParidad->currentText());
    if (letra.isEmpty()) {
        rehusa(QStringLiteral("La paridad debe ser Par, Impar, Ninguna, Marca o Espacio."), CmbParidad);
        return;
    }
    const std::int16_t numero = static_cast<std::int16_t>(*numeroPuerto);
    // With the loaded defaults this reads "9600,n,8,1".
    const QString ajustes = CmbBaudios->currentText() + u',' + letra + u',' + CmbBits->currentText() + u','
                            + CmbParada->currentText();
    try {
        // A throwaway port takes the settings first, so a text it rejects is found while the sales
        // screen's port is still untouched.
        serial::CommPort prueba;
        prueba.setSettings(ajustes);
    } catch (const platform::VbError&) {
        rehusa(QStringLiteral("La velocidad, los bits de datos o los bits de parada no son válidos: ") + ajustes,
               CmbBaudios);
        return;
    }

    // The sales screen's port reopened at once. A port that cannot open is
    // told; the rows are stored all the same, as the reader may be plugged in later.
    const platform::ErrorTrap pasos(QStringLiteral("CmdGuardar_Click"), platform::TrapStyle::SkipStep);
    // Each step stands alone: a close that fails does not keep the number and the settings from
    // being tried. The close goes first so that the port is reopened below with the new values.
    pasos.run({
        [&] {
            if (puerto_.PortOpen())
                puerto_.setPortOpen(false);
        },
        [&] { puerto_.setCommPort(numero); },
        [&] { puerto_.setSettings(ajustes); },
    });
    try {
        // Outside the trap, which would pass over the failure in silence; here the operator has to
        // learn of it.
        puerto_.setPortOpen(true);
    } catch (const platform::VbError& e) {
        s.msgBox(e.Description(), mb::OkOnly + mb::Exclamation, QStringLiteral("Atencion"));
    }
    temporizador_.setInterval(200);
    const QString nombre = nombreComputadoraLector();
    const double intervalo = numeroInicialLector(CmbIntervalo->currentText()).value_or(0);
    // One step per row, so a row that fails to store leaves the others to be written. The port is
    // stored as a bare number, "3" and not "COM3", the form Form_Load can read back.
    pasos.run({
        [&] { ModGlobal::GrabaCfg(Session::actual(), kLectorPuerto + nombre, platform::Variant(QString::number(numero)), QString(), false,
                                  QStringLiteral("DATOS"), true); },
        [&] { ModGlobal::GrabaCfg(Session::actual(), kLectorAjustes + nombre, platform::Variant(ajustes), QString(), false,
                                  QStringLiteral("DATOS"), true); },
        [&] { ModGlobal::GrabaCfg(Session::actual(), kLectorIntervalo + nombre, platform::Variant(QString::number(qint64(intervalo))),
                                  QString(), false, QStringLiteral("DATOS"), true); },
    });
    s.msgBox(QStringLiteral("Para que los cambios tengan efectos deberá salir y volver a ingresar al sistema"),
             mb::OkOnly + mb::Information, QStringLiteral("Atencion"));
    done(QDialog::Accepted);
}

void FrmConfigLector::CmdSalir_Click()
{
    // Calls done() and not reject(): reject() is overridden to come back here, and the two would
    // call each other without end.
    done(QDialog::Rejected);
}

void FrmConfigLector::reject()
{
    // The close box and Esc are Salir: nothing stored.
    CmdSalir_Click();
}
