// Refused openings, refused commands and the error exit of the fiscal print
// run. Whatever the failure, the run leaves no document open on the device:
// the cancel goes to the active back end and the device is asked afterwards.

#include "fiscal/lineas_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/utiles.h"
#include "platform/fiscal/simulated_device.h"
#include "platform/os/paths.h"
#include "platform/services.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <QDir>
#include <QFileInfo>

namespace Rt_PrnFiscal {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::vb::sameText;
using platform::vb::Trim;
using platform::Currency;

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

bool DocumentoFiscalAbierto(Session& s, bool& sabido, bool* cancelado)
{
    sabido = false;
    if (cancelado)
        *cancelado = false;
    // A device that cannot be asked may hold a document open. Only an answer
    // counts: a silent or refused question leaves it unknown.
    bool abierto = true;
    sinErrores([&] {
        if (ModeloEsT900(s)) {
            // The library has no status request: a cancel answers "no document
            // open" when none is, and cancels the one there is otherwise.
            const std::int32_t rc = Biblioteca(s).Cancelar();
            if (rc == fiscal::codigo::Ok || rc == fiscal::codigo::SinComprobanteAbierto) {
                sabido = true;
                abierto = false;
                if (cancelado)
                    *cancelado = rc == fiscal::codigo::Ok;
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

bool ImpresionFiscal::CancelaDocumentoAbierto()
{
    bool sabido = false;
    bool abierto = true;
    for (int intento = 0; intento < 2 && abierto; ++intento) {
        CancelaFacturaAbierta(s);
        abierto = DocumentoFiscalAbierto(s, sabido);
    }
    if (!abierto)
        return true;
    // Never "cancelled" unless the printer said so: the next run's first step
    // cancels whatever the printer holds open.
    const QString comprobante = Trim(pTC) + u' ' + PtoVta + u'-' + NroCpte;
    const QString aviso =
        (sabido ? QStringLiteral("La impresora fiscal no canceló el comprobante ") + comprobante
                      + QStringLiteral(": sigue abierto en la impresora.")
                : QStringLiteral("No se pudo confirmar la cancelación del comprobante ") + comprobante
                      + QStringLiteral(" en la impresora fiscal: puede seguir abierto en la impresora."))
        + CRLF + CRLF + QStringLiteral("Se cancelará antes de imprimir el próximo comprobante fiscal.");
    estado(s).DocumentoIncierto = true;
    s.msgBox(aviso, mb::Critical, QStringLiteral("Error en Impresora Fiscal!"));
    estado(s).AvisoImpresion = aviso;
    return false;
}

namespace {

// Lets the window breathe for a moment while the printer is waited for.
void pausa(int ms)
{
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

const QString kRevise = QStringLiteral("Revise que la impresora fiscal tenga papel, que el cable esté bien conectado y "
                                       "que esté encendida");

// The box once the printer's patience ran out: true for Reintentar.
bool sigueEsperando(Session& s)
{
    const int r = s.msgBox(QStringLiteral("La impresora fiscal no responde. ") + kRevise + u'.' + CRLF + CRLF
                               + QStringLiteral("Reintentar: volver a preguntarle por el comprobante.") + CRLF
                               + QStringLiteral("Cancelar: dejar de esperar; la terminal averiguará qué fue del "
                                                "comprobante cuando la impresora responda, antes de imprimir otro."),
                           mb::RetryCancel + mb::Critical, QStringLiteral("Impresora fiscal sin respuesta"));
    return r == mr::Retry;
}

} // namespace

ImpresionFiscal::DocumentoTrasSilencio ImpresionFiscal::AveriguaDocumento()
{
    bool numeroValido = false;
    const qint64 numero = Trim(NroCpte).toLongLong(&numeroValido);
    QDeadlineTimer paciencia(std::max(estado(s).PacienciaMs, 0));
    bool cancelado = false;
    int cancelaciones = 0;
    // The cashier sees that the terminal waits for the printer, not a frozen screen.
    QElapsedTimer esperando;
    esperando.start();
    const auto aviso = [&](int hecho) {
        if (s.services.dialogs)
            s.services.dialogs->progressNotice(QStringLiteral("Esperando a la impresora fiscal..."), hecho,
                                               std::max(1, estado(s).PacienciaMs / 1000));
    };
    aviso(0);
    struct FinDelAviso {
        std::function<void()> f;
        ~FinDelAviso() { f(); }
    } fin{[&] { aviso(-1); }};
    for (;;) {
        aviso(static_cast<int>(esperando.elapsed() / 1000));
        QElapsedTimer reloj;
        reloj.start();
        // The printer carries out what it was sent in order: once it answers
        // this question, whatever was waiting before it has been done.
        bool respondio = false;
        std::optional<qint64> ultimo;
        sinErrores([&] { ultimo = UltimoNumeroDocumento(s, pTC, LetraCpte, respondio); });
        bool sabido = false;
        bool abierto = true;
        if (respondio) {
            bool cancelo = false;
            abierto = DocumentoFiscalAbierto(s, sabido, &cancelo);
            cancelado = cancelado || cancelo;
        }
        // A printer that keeps the document open after three cancels is
        // waited for as one that does not answer.
        if (!respondio || !sabido || (abierto && cancelaciones >= 3)) {
            if (!paciencia.hasExpired()) {
                if (reloj.elapsed() < 500)
                    pausa(500);
                continue;
            }
            aviso(-1);
            if (sigueEsperando(s)) {
                cancelaciones = 0;
                paciencia.setRemainingTime(std::max(estado(s).PacienciaMs, 0));
                esperando.restart();
                aviso(0);
                continue;
            }
            return DocumentoTrasSilencio::Desconocido;
        }
        if (!abierto) {
            if (numeroValido && ultimo && *ultimo == numero)
                return DocumentoTrasSilencio::Cerrado;
            return cancelado ? DocumentoTrasSilencio::Cancelado : DocumentoTrasSilencio::NoEmpezado;
        }
        // Open: cancelled, then asked again until the printer says so.
        CancelaFacturaAbierta(s);
        cancelado = true;
        ++cancelaciones;
    }
}

int EsperaPuntoDeVentaDeclarado(Session& s)
{
    const int paciencia = std::max(estado(s).PacienciaMs, 0);
    const auto aviso = [&](int hecho) {
        if (s.services.dialogs)
            s.services.dialogs->progressNotice(QStringLiteral("Esperando a la impresora fiscal..."), hecho,
                                               std::max(1, paciencia / 1000));
    };
    int pv = 0;
    for (bool primera = true;; primera = false) {
        QElapsedTimer esperando;
        esperando.start();
        aviso(0);
        QDeadlineTimer plazo(paciencia);
        // After Reintentar the printer is asked at least once more.
        for (bool pregunta = !primera || !plazo.hasExpired(); pregunta; pregunta = !plazo.hasExpired()) {
            QElapsedTimer reloj;
            reloj.start();
            pv = PuntoDeVentaDeclarado(s);
            if (pv > 0)
                break;
            aviso(static_cast<int>(esperando.elapsed() / 1000));
            if (reloj.elapsed() < 500 && !plazo.hasExpired())
                pausa(500);
        }
        aviso(-1);
        if (pv > 0)
            break;
        if (!sigueEsperando(s))
            break;
    }
    // Whatever the silence held back has been answered or given up on.
    OlvidaSilencio(s);
    return pv;
}

std::optional<bool> ImpresionFiscal::DespuesDeSilencio()
{
    if (!SilencioVisto(s))
        return std::nullopt;
    const DocumentoTrasSilencio r = AveriguaDocumento();
    OlvidaSilencio(s);
    const QString comprobante = Trim(pTC) + u' ' + PtoVta + u'-' + NroCpte;
    if (r == DocumentoTrasSilencio::Cerrado) {
        // The printer issued it with what it was sent: the voucher as stored
        // (and adjusted before the close) is what it printed and collected.
        const Currency total = AjustePendiente ? AjustePendiente->total : ImporteCpte;
        ImpresionOk = true;
        pError = 0;
        s.msgBox(QStringLiteral("La impresora fiscal tardó en responder, pero emitió el comprobante ") + comprobante
                     + QStringLiteral(" por ") + total.toFixed(2).replace(u'.', u',')
                     + QStringLiteral(": queda grabado tal como se imprimió.") + CRLF + CRLF + kRevise
                     + QStringLiteral(" antes de seguir."),
                 mb::OkOnly + mb::Information, QStringLiteral("Aviso al operador"));
        return true;
    }
    QString aviso;
    if (r == DocumentoTrasSilencio::Cancelado)
        aviso = QStringLiteral("La impresora fiscal dejó de responder en medio del comprobante ") + comprobante
                + QStringLiteral(". Se canceló en la impresora y la venta no se grabó.") + CRLF + CRLF + kRevise
                + QStringLiteral(", y vuelva a grabar.");
    else if (r == DocumentoTrasSilencio::NoEmpezado)
        aviso = QStringLiteral("La impresora fiscal no respondió y no llegó a abrir el comprobante ") + comprobante
                + QStringLiteral(". La venta no se grabó.") + CRLF + CRLF + kRevise + QStringLiteral(", y vuelva a grabar.");
    else
        aviso = QStringLiteral("La impresora fiscal no respondió: no se sabe si emitió el comprobante ") + comprobante
                + QStringLiteral(". La terminal lo resolverá con la impresora cuando responda, antes de imprimir otro "
                                 "comprobante fiscal: si lo emitió, quedará grabado sin imprimirse de nuevo.");
    estado(s).DocumentoIncierto = r == DocumentoTrasSilencio::Desconocido;
    s.msgBox(aviso, mb::OkOnly + mb::Information, QStringLiteral("Aviso al operador"));
    estado(s).AvisoImpresion = aviso;
    FalloInformado = true;
    pError = -1;
    pFalla = -1;
    ImpresionOk = false;
    return false;
}

void ImpresionFiscal::DiagnosticoAperturaFallida()
{
    if (DespuesDeSilencio()) {
        // Nothing more of the document goes to the printer.
        ImpresionOk = false;
        return;
    }
    // The status words are the printer's answer now, not those an earlier
    // request left in the table: a daily closing that fell due since the
    // voucher was numbered is what the cashier must read.
    if (!EsT900())
        sinErrores([&] { ConsultaEstadoFiscal(s, QStringLiteral("N")); });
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
    const bool nadaAbierto = CancelaDocumentoAbierto();
    pError = -1;
    ImpresionOk = false;
    if (nadaAbierto) {
        // The printer refused to open the document and holds none: it never
        // began, nothing was cancelled. What the printer said is the message.
        const QString comprobante = Trim(pTC) + u' ' + PtoVta + u'-' + NroCpte;
        QString aviso = QStringLiteral("La impresora fiscal no abrió el comprobante ") + comprobante
                        + QStringLiteral(": la venta no se grabó.");
        if (sameText(e2, QStringLiteral("8A20")))
            aviso += CRLF + QStringLiteral("La impresora pide el cierre Z del día anterior.");
        else if (!e1.isEmpty())
            aviso += CRLF + QStringLiteral("Estado de la impresora: ") + e1 + QStringLiteral(", memoria fiscal: ") + e2
                     + u'.';
        if (m.isEmpty())
            s.msgBox(aviso, mb::OkOnly + mb::Critical, QStringLiteral("Error en Impresora Fiscal!"));
        estado(s).AvisoImpresion = aviso;
        estado(s).AperturaRechazada = true;
    }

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
    if (const auto cerrado = DespuesDeSilencio()) {
        // A document the printer closed is the voucher's; the step that ran
        // this sends nothing more of it.
        ImpresionOk = false;
        return;
    }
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
