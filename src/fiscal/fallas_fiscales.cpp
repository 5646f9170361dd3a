// Refused openings, refused commands and the error exit of the fiscal print
// run. Whatever the failure, the run leaves no document open on the device:
// the cancel goes to the active back end and the device is asked afterwards.

#include "fiscal/lineas_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/paths.h"
#include "platform/services.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Rt_PrnFiscal {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::vb::sameText;
using platform::vb::Trim;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The executable that stands for the suite's fiscal utility: the entry
// "QUENTARO" of the section "ProgramasSuite" of the machine's INI; a bare name
// is looked for in the program's folder. "" when not mapped.
QString ejecutableUtilidad()
{
    const QString ejecutable =
        CorvPrint2::Ini()
            .LeerIni(platform::os::files::Qt582xbIni, QStringLiteral("ProgramasSuite"), QStringLiteral("QUENTARO"), QString())
            .trimmed();
    if (ejecutable.isEmpty() || ejecutable.contains(u'/'))
        return ejecutable;
    const QString enCarpeta = QDir(QCoreApplication::applicationDirPath()).filePath(ejecutable);
    return QFileInfo(enCarpeta).isFile() ? enCarpeta : ejecutable;
}

} // namespace

bool DocumentoFiscalAbierto(Session& s, bool& sabido)
{
    sabido = false;
    // A device that cannot be asked may hold a document open.
    bool abierto = true;
    sinErrores([&] {
        if (ModeloEsT900(s)) {
            // The library has no status request: a cancel answers "no document
            // open" when none is, and cancels the one there is otherwise.
            const std::int32_t rc = Biblioteca(s).Cancelar();
            if (rc == 0 || rc == 5) {
                sabido = true;
                abierto = false;
            }
            return;
        }
        fiscal::IFiscalControl& c = Control(s);
        if (!c.Status(QStringLiteral("D")))
            return;
        sabido = true;
        abierto = !Trim(c.Answer(1)).isEmpty();
    });
    return abierto;
}

void ImpresionFiscal::CancelaDocumentoAbierto()
{
    for (int intento = 0; intento < 2; ++intento) {
        CancelaFacturaAbierta(s);
        bool sabido = false;
        if (!DocumentoFiscalAbierto(s, sabido))
            return;
    }
    s.msgBox(QStringLiteral("No se pudo confirmar la cancelación del comprobante en la impresora fiscal. "
                            "Verifique la impresora y cancele el comprobante abierto antes de la próxima venta."),
             mb::Critical, QStringLiteral("Error en Impresora Fiscal!"));
}

void ImpresionFiscal::DiagnosticoAperturaFallida()
{
    const QString e1 = RespuestaFiscal(s, 1);
    const QString e2 = RespuestaFiscal(s, 2);
    QString m;
    if (!e1.isEmpty()) {
        m = QStringLiteral("Estado de Impresora : ") + e1 + CRLF;
        m += QStringLiteral("Estado Memoria Fiscal: ") + e2 + CRLF + CRLF;
        if (sameText(e2, QStringLiteral("B220")))
            m += QStringLiteral(" Posiblemente hay un Comprobante abierto!, debera cancelarlo ") + CRLF;
        else if (sameText(e2, QStringLiteral("8A20")))
            m += QStringLiteral(" Es necesario realizar un Cierre Z ") + CRLF;
    }
    // The library leaves no status words; its own error box has already shown
    // the device's text, and the likely causes follow all the same.
    if (!e1.isEmpty() || EsT900()) {
        m += CRLF + QStringLiteral("Otros Posibles Origenes del Error: ") + CRLF + CRLF
             + QStringLiteral("-----------------------------------") + CRLF
             + QStringLiteral("1: Numero de CUIT Incorrecto ") + CRLF
             + QStringLiteral("2: Faltan datos del Comprador ") + CRLF
             + QStringLiteral("3: Impresora Sin Papel o Desconectada ") + CRLF
             + QStringLiteral("4: El comprobante Anterior Termino con Errores, Debe Cancelarlo ") + CRLF
             + QStringLiteral("5: Requiere un Cierre Z ") + CRLF + QStringLiteral(" ") + CRLF + QStringLiteral(" ");
        s.msgBox(m, mb::OkOnly + mb::Critical, QStringLiteral("Error en Impresora Fiscal!"));
    }
    // A non-fiscal header refused halfway, or an opening the device took in
    // part, must not block the next sale.
    CancelaDocumentoAbierto();
    pError = -1;
    ImpresionOk = false;

    if (UtilidadIniciada)
        return;
    UtilidadIniciada = true;
    const QString ruta = s.gObjUtil().AgregarBarra(QCoreApplication::applicationDirPath()) + QStringLiteral("\\QUENTARO.EXE");
    const QString programa = ejecutableUtilidad();
    qint64 pid = 0;
    if (!programa.isEmpty() && s.services.processes)
        sinErrores([&] { pid = s.services.processes->startDetached(programa, {}); });
    if (pid == 0)
        s.msgBox(QStringLiteral("Archivo ") + ruta + QStringLiteral(" no encontrado !") + ruta + u'\r'
                     + QStringLiteral(" Comuniquese con su proveedor de sistemas"),
                 mb::OkOnly + mb::Critical, QStringLiteral("Atención"));
}

void ImpresionFiscal::AbortaImpresoraApagada()
{
    CancelaDocumentoAbierto();
    s.msgBox(QStringLiteral("Encienda el controlador Fiscal e intente grabar el comprobante nuevamente... "),
             mb::OkOnly + mb::Information, QStringLiteral("Aviso al operador"));
    pError = -1;
    pFalla = -1;
    ImpresionOk = false;
}

void ImpresionFiscal::FallaDocumento(const QString& mensaje)
{
    if (!mensaje.isEmpty())
        s.msgBox(mensaje, mb::OkOnly + mb::Critical, QStringLiteral("Error en Impresora Fiscal!"));
    CancelaDocumentoAbierto();
    pError = -1;
    ImpresionOk = false;
    FalloInformado = true;
}

platform::ErrorTrap ImpresionFiscal::TrampaSalidaError()
{
    // The progress window goes before the box; a box that cannot be shown
    // abandons the run like a Cancel.
    return platform::ErrorTrap(QStringLiteral("IMPRIMIRCPTEFISCAL"), platform::TrapStyle::RetryOrLeave,
                               [this](const platform::VbError& e, const QString& rutina) {
                                   sinErrores([&] { s.objeto<CorvPrint2::Progreso>().Mostrar(false); });
                                   int r = 0;
                                   sinErrores([&] { r = s.gObjUtil().TratarError(e, mb::RetryCancel + mb::Critical, rutina); });
                                   return r;
                               });
}

void ImpresionFiscal::SalidaError()
{
    CancelaDocumentoAbierto();
    s.msgBox(QStringLiteral("Encienda el controlador Fiscal e intente grabar el comprobante nuevamente... "),
             mb::OkOnly + mb::Information, QStringLiteral("Aviso al operador"));
    pError = -1;
    pFalla = -1;
    ImpresionOk = false;
    Abandonada = true;
}

} // namespace Rt_PrnFiscal
