// A till with a fixed serial scanner: the reader's settings from the
// "Operaciones" menu, the poll that takes what the reader sent on each tick of
// Timer1 and enters it as a code, and the advertising pictures that the same
// tick turns over in the band below the voucher.

#include "sales/forms/cuadro_publicidad.h"
#include "sales/forms/frm_mv_ventas.h"

#include "platform/basic/error_trap.h"

#include "devices/forms/frm_config_lector.h"
#include "devices/lector_barras.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/ansi_text_file.h"
#include "platform/os/paths.h"
#include "platform/ui/ui_pump.h"
#include "platform/ui/widgets/twips.h"
#include "sales/venta/edicion_venta.h"
#include "session/session_state.h"
#include "web/mod_descarga_img.h"

#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>

namespace {

// The advertising folder beside the program's files, each level made when
// missing; error 75 when one cannot be made.
QString carpetaPublicidadVentas()
{
    QString carpeta = platform::os::dataFolder();
    for (const char* nivel : {"IMAGENES", "IMAGENES_PUBLICIDAD"}) {
        carpeta = QDir(carpeta).filePath(QLatin1String(nivel));
        if (!QDir(carpeta).exists() && !QDir().mkdir(carpeta))
            platform::raiseError(75, QStringLiteral("ActivaPublicidad"));
    }
    return carpeta;
}

} // namespace

CuadroPublicidad::CuadroPublicidad(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

bool CuadroPublicidad::CargaImagen(const QString& archivo)
{
    QImageReader lector(archivo);
    lector.setAutoTransform(true);
    QImage leida = lector.read();
    if (leida.isNull())
        return false;
    imagen_ = std::move(leida);
    archivo_ = archivo;
    ajusta();
    return true;
}

void CuadroPublicidad::resizeEvent(QResizeEvent* evento)
{
    QLabel::resizeEvent(evento);
    ajusta();
}

void CuadroPublicidad::ajusta()
{
    if (imagen_.isNull())
        return;
    setPixmap(QPixmap::fromImage(imagen_.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void FrmMvVentas::CreaLectorYPublicidad()
{
    MnuLectorBarras = MnuComprobante->addAction(QStringLiteral("Configuración Lector de Codigo de Barras"));
    MnuLectorBarras->setObjectName(QStringLiteral("MnuLectorBarras"));
    connect(MnuLectorBarras, &QAction::triggered, this, [this] { MnuLectorBarras_Click(); });

    // The band below the voucher, as wide and tall as it was drawn where the
    // screen has room; on a 768-line screen the voucher comes first and the
    // band takes what is left, its picture fitted to it.
    PicPublicidad = new CuadroPublicidad(centralWidget());
    PicPublicidad->setObjectName(QStringLiteral("PicPublicidad"));
    const platform::ui::Twips medida(*PicPublicidad);
    PicPublicidad->setFixedWidth(medida.px(10695));
    PicPublicidad->setMinimumHeight(0);
    PicPublicidad->setMaximumHeight(medida.px(1455));
    PicPublicidad->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    if (auto* columnas = qobject_cast<QBoxLayout*>(centralWidget()->layout()))
        columnas->addWidget(PicPublicidad, 0, Qt::AlignLeft);

    Timer1->onTimer([this] { Timer1_Timer(); });
}

void FrmMvVentas::MnuLectorBarras_Click()
{
    // A failure opening the reader's settings is shown in the helper library's error box; nothing else runs.
    const platform::ErrorReporter reportaLector = [](const platform::VbError& e, const QString& rutina) {
        return Session::actual().gObjUtil().TratarError(e, -1, rutina);
    };
    platform::ErrorTrap(QStringLiteral("MnuLectorBarras_Click"), platform::TrapStyle::ReportAndLeave, reportaLector)
        .run({[&] {
            if (!frmConfigLector)
                frmConfigLector = std::make_shared<FrmConfigLector>(*MSComm1, *Timer1, this);
            frmConfigLector->Mostrar();
        }});
}

void FrmMvVentas::Timer1_Timer()
{
    // Every failure of a tick is passed over; the next tick starts afresh.
    // Codes end at the reader's terminator (CR or LF); a reader that sends
    // none has its code taken at the first tick that brings nothing more.
    bool llegoAlgo = false;
    try {
        const QString llegado = MSComm1->PortOpen() ? MSComm1->Input() : QString();
        if (!llegado.isEmpty()) {
            mLecturaLector += llegado;
            llegoAlgo = true;
        }
    } catch (...) {
    }
    // A tick that comes while a code is entered (a message box is up) holds
    // what arrives for later.
    if (!mEntrandoLectura && !mLecturaLector.isEmpty()) {
        mEntrandoLectura = true;
        try {
            while (const auto codigo = devices::SiguienteCodigoLector(mLecturaLector))
                IngresaCodigoLeido(*codigo);
            if (!llegoAlgo)
                if (const auto codigo = devices::RestoLector(mLecturaLector))
                    IngresaCodigoLeido(*codigo);
        } catch (...) {
        }
        mEntrandoLectura = false;
    }
    try {
        RefrescaPublicidad();
    } catch (...) {
    }
}

void FrmMvVentas::IngresaCodigoLeido(const QString& codigo)
{
    // Each code on its own: one that fails leaves the next ones to go in.
    try {
        if (iIngresarContra) {
            // The supervisor's code is scanned into the password box, nothing more.
            if (mCajaContrasenia)
                mCajaContrasenia->setText(codigo);
        } else {
            // In place of what is selected in the code box, after what the
            // cashier typed there ("3*" for three), then Enter.
            ventas::EdicionVenta(*venta).ingresaCodigoLeido(codigo);
        }
    } catch (...) {
    }
}

void FrmMvVentas::ActivaPublicidad()
{
    ModDescargaIMG::MostrarSiguienteImagen(*PicPublicidad, carpetaPublicidadVentas());
}

void FrmMvVentas::RefrescaPublicidad()
{
    ModDescargaIMG::MostrarSiguienteImagen(*PicPublicidad, carpetaPublicidadVentas());
}

void FrmMvVentas::CrearArchivo(const QString& Ruta, const QString& Dato, bool NoAgrega)
{
    platform::os::writeAnsiLine(Ruta, Dato, NoAgrega);
    platform::ui::UiPump::processPending();
}
