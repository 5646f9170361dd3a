// Mailing a voucher's report by its type's template.

#include "web/forms/frm_enviar.h"

#include "common/archivos_temporales.h"
#include "common/manejo_errores.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/reportes.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/win_path.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/widgets/html_preview.h"
#include "printing/auxiliar_comprobantes.h"
#include "printing/imp_recibos.h"
#include "printing/imprimir_comprobante.h"
#include "printing/mails_cuenta.h"
#include "printing/reporte_comprobante.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "web/email_aux.h"
#include "web/plantilla_correo.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QLineEdit>

namespace {

using platform::Flow;

bool tipoEntreCorreo(const QString& tc, std::initializer_list<const char*> lista)
{
    for (const char* t : lista)
        if (tc.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The report object's export settings as a run found them, put back on every
// way out: left set, the next voucher printed anywhere in the program would go
// into the mail folder instead of its printer.
class ReportesComoEstabanCorreo {
public:
    explicit ReportesComoEstabanCorreo(CorvPrint2::Reportes& r)
        : rep_(r), destino_(r.Destino()), archivo_(r.PrintFileName()), tipo_(r.PrintFileType())
    {
    }
    ~ReportesComoEstabanCorreo()
    {
        rep_.Destino(destino_);
        rep_.AsignarPropiedad(QStringLiteral("PrintFileName"), platform::Variant(archivo_));
        rep_.AsignarPropiedad(QStringLiteral("PrintFileType"), platform::Variant(tipo_));
    }
    ReportesComoEstabanCorreo(const ReportesComoEstabanCorreo&) = delete;
    ReportesComoEstabanCorreo& operator=(const ReportesComoEstabanCorreo&) = delete;

private:
    CorvPrint2::Reportes& rep_;
    std::int16_t destino_;
    QString archivo_;
    int tipo_;
};

// A file name part taken from data: no folder may be named through it.
void compruebaNombreArchivoCorreo(const QString& nombre)
{
    if (nombre.contains(u'/') || nombre.contains(u'\\') || nombre.trimmed() == QLatin1String("..")
        || nombre.trimmed() == QLatin1String("."))
        throw platform::VbError(52, QStringLiteral("Nombre o número de archivo incorrecto: ") + nombre,
                                QStringLiteral("VerificaeMail"));
}

} // namespace

void FrmEnviar::VerificaeMail(QString& cuenta, QString& tc, QString& idComprobante, bool& porPantalla,
                              bool& forzarEnvio)
{
    Session& s = Session::actual();
    CorvPrint2::Reportes& rep = s.gObjReportes();
    CorvPrint2::Utiles& u = s.gObjUtil();
    const ReportesComoEstabanCorreo comoEstaban(rep);

    QStringList orden{QString()};
    QStringList parametros{QString()};
    bool enviarYa = false;
    std::optional<correo::PlantillaCorreo> plantilla;
    QString carpeta, copiaHtml, adjunto, seleccion, pie;
    bool soloVista = false;

    const bool esCaja = tipoEntreCorreo(tc, {"@CJA"});
    const bool esCobro = tipoEntreCorreo(tc, {"CB", "CBCT", "CBFP"});
    const bool esPago = tipoEntreCorreo(tc, {"PG", "PGFP", "OPG", "IBR", "IVA", "GAN"});
    const bool esRecibo = esCobro || esPago;

    const auto imprime = [&] {
        // Each print starts from the run's own selection and sort lists, so the
        // voucher's filter is not added twice.
        QStringList o = orden;
        QString sel = seleccion;
        std::int16_t destino = rep.Destino();
        bool esAsiento = false;
        ModGlobal::ImprimirComprobante(s, tc, idComprobante, QStringLiteral("0"), tc, o, sel, parametros, destino,
                                       false, QString(), esRecibo ? QString() : QStringLiteral("Todos"), esAsiento,
                                       true);
    };
    const auto conCaja = [&](auto paso) {
        return [&, paso]() -> Flow {
            if (esCaja)
                return Flow::Next;
            return paso();
        };
    };

    // Error trap: the shared error box with the routine's name; Retry runs the
    // step again, Ignore goes on, any other answer leaves at once with the form
    // and the files as they stand.
    const platform::ErrorTrap trap(QStringLiteral("VerificaeMail"), platform::TrapStyle::Report,
                                   [](const platform::VbError& e, const QString& rutina) {
                                       return ModGlobal::ManejaError(Session::actual(), e, std::nullopt, rutina);
                                   });
    const platform::TrapResult r = trap.run(platform::pasos(
        // The template, unless the send is forced without one.
        [&] {
            if (forzarEnvio) {
                enviarYa = false;
                porPantalla = false;
                return Flow::Next;
            }
            plantilla = correo::BuscaPlantillaCorreo(s, tc);
            if (!plantilla) {
                return Flow::Exit;
            }
            enviarYa = plantilla->SinConfirmacion;
            return Flow::Next;
        },
        // Export: the files are named after the account, or the voucher when there is none.
        [&] {
            if (cuenta.trimmed().isEmpty())
                cuenta = idComprobante;
        },
        [&] {
            compruebaNombreArchivoCorreo(cuenta);
            carpeta = correo::CreaCarpetaEnvioCorreo(s, s.ahora());
            copiaHtml = u.AgregarBarra(carpeta) + cuenta + QStringLiteral(".htm");
            // Two runs in one second share the folder: what an earlier run left
            // must not pass for this run's export.
            QFile::remove(platform::os::WinPath(copiaHtml));
            rep.AsignarPropiedad(QStringLiteral("PrintFileName"), platform::Variant(copiaHtml));
            rep.AsignarPropiedad(QStringLiteral("PrintFileType"), platform::Variant(QStringLiteral("22")));
        },
        [&] { rep.Destino(porPantalla ? rep.DestinoPantalla() : rep.DestinoArchivo()); },
        [&] {
            if (tipoEntreCorreo(tc, {"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"}))
                seleccion = QStringLiteral("{C_MV_CPTE.CUENTA}= '") + cuenta.trimmed() + u'\'';
            else if (esCaja)
                seleccion = QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= ") + idComprobante.trimmed();
        },
        // A cash closing: its report once, the HTML copy only.
        [&] {
            if (!esCaja)
                return;
            QString auxiliar;
            const QString formula1 = QStringLiteral("empresa = '") + ModGlobal::Cfg(s, QStringLiteral("NOMBRE"), auxiliar)
                                     + u'\'';
            ModGlobal::ArchivosCopia archivos;
            const QString informe = ModGlobal::NombreReporte(s, QStringLiteral("RP_CIERRECAJA"), QString(), archivos);
            rep.Imprimir(informe, orden, seleccion, s.gCadenaODBC, formula1, {}, {}, {}, {},
                         QStringLiteral("rp_cierrecajasr"), QStringLiteral("rp_cierrecajasrc"), {});
        },
        // The rows the voucher's report reads; a staging that failed was told and prints nothing.
        conCaja([&] {
            const QString suc = idComprobante.mid(0, 4), num = idComprobante.mid(4, 8), letra = idComprobante.mid(12, 1);
            bool hecho = false;
            if (esRecibo) {
                const std::int32_t copias = u.ValorLargo(ModGlobal::Cfg(s, QStringLiteral("CobranzasCopiasPorPagina")));
                const std::int32_t items = u.ValorLargo(ModGlobal::Cfg(s, QStringLiteral("CobranzasItems")));
                hecho = IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(s, tc, suc, num, letra,
                                                                       esCobro ? QString() : cuenta, parametros,
                                                                       copias, items);
            } else {
                hecho = ModGlobal::GeneraAuxiliarComprobantes(s, tc, suc, num, letra, QStringLiteral("0"), 3);
            }
            return hecho ? Flow::Next : Flow::Exit;
        }),
        conCaja([&] {
            imprime();
            return Flow::Next;
        }),
        // The attachment: a PDF is first exported as our report snapshot, then converted.
        conCaja([&] {
            QString formato = correo::FormatoAdjuntoCorreo(s);
            if (formato.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0)
                formato = QStringLiteral("RPT");
            adjunto = u.AgregarBarra(carpeta) + cuenta + QStringLiteral("1.") + formato;
            QFile::remove(platform::os::WinPath(adjunto));
            rep.AsignarPropiedad(QStringLiteral("PrintFileName"), platform::Variant(adjunto));
            rep.AsignarPropiedad(QStringLiteral("PrintFileType"), platform::Variant(correo::CodigoExportacionCorreo(formato)));
            return Flow::Next;
        }),
        conCaja([&] {
            imprime();
            return Flow::Next;
        }),
        conCaja([&] {
            const QString formato = correo::FormatoAdjuntoCorreo(s);
            if (formato.compare(QLatin1String("PDF"), Qt::CaseInsensitive) != 0)
                return Flow::Next;
            const QString destino = u.AgregarBarra(carpeta) + cuenta + QStringLiteral("1.") + formato;
            QFile::remove(platform::os::WinPath(destino));
            eMailAux::ExportarArchivo(s, adjunto, destino, 31);
            adjunto = destino;
            // A conversion that wrote nothing was told by the conversion: no mail
            // leaves without its voucher.
            return QFileInfo(destino).isFile() ? Flow::Next : Flow::Exit;
        }),
        [&] {
            if (!porPantalla)
                return Flow::Next;
            soloVista = true;
            return Flow::Exit;
        },
        // The footer in the form's page view; the form loads here.
        [&] {
            asegurarCarga();
            WebBrowser1->setVisible(true);
            QString ruta;
            ModGlobal::CreaPiePagina(Session::actual(), ruta);
            WebBrowser1->Navigate(ruta);
            WebBrowser1->TheaterMode = false;
            update();
        },
        // Fill.
        [&] { ModGlobal::CreaPiePagina(Session::actual(), pie); },
        [&] {
            MostrarAntes = !enviarYa;
            ArchivoWeb = pie;
            TC = tc;
            IdComprobante = idComprobante;
            Cuenta = cuenta;
            txtAttach->setText(esCaja ? QString() : adjunto);
        },
        [&] {
            if (forzarEnvio) {
                ponTexto(indiceCampo(QStringLiteral("Mensaje")), QString());
                TxtComen->clear();
                return;
            }
            ponTexto(indiceCampo(QStringLiteral("De")), plantilla->De);
            QString para = ModGlobal::ObtieneMailsCuenta(s, tc, cuenta);
            if (para.trimmed().isEmpty())
                para = plantilla->Para;
            ponTexto(indiceCampo(QStringLiteral("Para")), para);
            ponTexto(indiceCampo(QStringLiteral("Asunto")),
                     plantilla->Asunto + u'(' + tc + u' ' + idComprobante + u')');
            ponTexto(indiceCampo(QStringLiteral("Mensaje")), plantilla->mensaje);
            QString comentario = plantilla->mensaje;
            comentario.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            TxtComen->setPlainText(comentario);
        },
        [&] { MostrarAntes = false; },
        [&] {
            if (enviarYa) {
                cmdSend_Click();
                Unload();
                return;
            }
            MostrarAntes = true;
            s.services.dialogs->showModal(*this, QStringLiteral("FrmEnviar"));
            Unload();
        },
        // The HTML copy goes; the attachment and the folders stay.
        [&] {
            const QString ruta = platform::os::WinPath(copiaHtml);
            if (!QFileInfo::exists(ruta))
                throw platform::VbError(53, QStringLiteral("No se encontró el archivo: ") + copiaHtml,
                                        QStringLiteral("VerificaeMail"));
            if (!QFile::remove(ruta))
                throw platform::VbError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + copiaHtml,
                                        QStringLiteral("VerificaeMail"));
        }));
    if (r.leftOnError || soloVista)
        return;
    Unload();
}
