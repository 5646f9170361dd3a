/*
 * Carries each fiscal operation to one of two back ends: the library when ModeloEsT900 holds, the
 * control otherwise. Both hang from the Estado kept in the session, so InstalaDispositivo has to
 * run before Control or Biblioteca can be used without raising. The wrappers reduce what the back
 * ends return to a bool, or to "1" and an empty text. Requests that bring data back from the
 * control end in CargarRespuesta, which copies its words into the answer table that
 * RespuestaFiscal reads. On the library side InformaErrorFiscal turns a failure code into a
 * message and a cancel.
 */
#include "fiscal/rt_prnfiscal.h"

#include "fiscal/impresoras_fiscales.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "platform/corvprint2/utiles.h"
#include "platform/fiscal/simulated_device.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

namespace Rt_PrnFiscal {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::vb::sameText;
using platform::vb::Trim;
using platform::vb::UCase;

// ---- module state

Estado& estado(Session& s)
{
    return s.objeto<Estado>();
}

// The previous device is cleared before the factory is looked at, so an empty factory uninstalls:
// the next Control or Biblioteca raises instead of reaching the old one.
void InstalaDispositivo(Session& s, std::function<fiscal::FiscalBackEnd()> fabrica)
{
    Estado& e = estado(s);
    e.control.reset();
    e.biblioteca.reset();
    e.creaControl = {};
    if (!fabrica)
        return;
    // The factory runs once here. The library it gives is kept until the next installation, while
    // the control beside it waits in `pendiente` for the first request.
    fiscal::FiscalBackEnd primero = fabrica();
    e.biblioteca = primero.library;
    // The first host instance takes the control of the same back end.
    auto pendiente = std::make_shared<std::shared_ptr<fiscal::IFiscalControl>>(primero.control);
    // The waiting control sits behind a second shared pointer because copies of a std::function
    // copy what the lambda captured: all of them must see that it has been handed out. Later calls
    // run the factory again and keep only the control of the new back end.
    e.creaControl = [fabrica, pendiente]() -> std::shared_ptr<fiscal::IFiscalControl> {
        if (*pendiente) {
            auto c = std::move(*pendiente);
            pendiente->reset();
            return c;
        }
        return fabrica().control;
    };
}

// The control is made lazily, and a maker that returns null ends in the same error as no maker.
// Fetch the reference anew rather than keeping it: SueltaControl and InstalaDispositivo both let
// go of the object behind it.
fiscal::IFiscalControl& Control(Session& s)
{
    Estado& e = estado(s);
    if (!e.control && e.creaControl)
        e.control = e.creaControl();
    if (!e.control)
        throw platform::VbError(platform::vberr::ObjectNotSet,
                                QStringLiteral("No hay un controlador fiscal instalado en esta terminal"),
                                QStringLiteral("Rt_PrnFiscal"));
    return *e.control;
}

fiscal::IFiscalLibrary& Biblioteca(Session& s)
{
    Estado& e = estado(s);
    if (!e.biblioteca)
        throw platform::VbError(platform::vberr::ObjectNotSet,
                                QStringLiteral("No hay un controlador fiscal instalado en esta terminal"),
                                QStringLiteral("Rt_PrnFiscal"));
    return *e.biblioteca;
}

// `creaControl` and the library stay in place, so only the control is renewed. The port and
// indicator set on the old one have to be sent again.
void SueltaControl(Session& s)
{
    estado(s).control.reset();
}

// Asks the active back end only. An error on the way, such as no device installed, is passed over
// and reads as false.
bool SilencioVisto(Session& s)
{
    bool visto = false;
    sinErrores([&] { visto = ModeloEsT900(s) ? Biblioteca(s).silenceSeen() : Control(s).silenceSeen(); });
    return visto;
}

// Clears both back ends whatever the model, each in its own trap, so a failure in the library does
// not leave the control's mark standing. Control(s) makes a control here when there is none yet.
void OlvidaSilencio(Session& s)
{
    sinErrores([&] { Biblioteca(s).clearSilence(); });
    sinErrores([&] { Control(s).clearSilence(); });
}

QString RespuestaFiscal(Session& s, int i)
{
    // Entries count from 1 and the array from 0: entry 19 is index 18. Anything outside raises the
    // subscript error before the array is touched.
    if (i < 1 || i > 19)
        platform::raiseError(platform::vberr::Subscript, QStringLiteral("RespuestaFiscal"));
    return estado(s).respuesta[static_cast<std::size_t>(i - 1)];
}

namespace {

// The writable way into the table, without the range check of RespuestaFiscal: callers must pass 1
// to 19 themselves.
QString& entrada(Session& s, int i)
{
    return estado(s).respuesta[static_cast<std::size_t>(i - 1)];
}

// The answer text of a buffer: what stands before the first NUL.
QString antesDelNul(const QString& buffer)
{
    // "8A20" followed by NULs gives "8A20"; a buffer that is all NULs gives an empty text, and one
    // without any is returned whole.
    const qsizetype p = buffer.indexOf(QChar(0));
    return p < 0 ? buffer : buffer.left(p);
}

QString bufferNul(int largo)
{
    // The length must equal the size passed to the library with the buffer. Filling it with NULs
    // makes a buffer the library left untouched read back as an empty text.
    return QString(largo, QChar(0));
}

} // namespace

// ---- back end and connection

bool ModeloEsT900(Session& s)
{
    // Only the outer blanks are trimmed. The ones around the hyphen are part of the name, so
    // "Epson TM-T900FA" counts as another model and goes to the control.
    return sameText(Trim(ModGlobal::gRegImpresoraFiscal(s).Modelo), QStringLiteral("Epson TM - T900FA"));
}

QString NumeroPuerto(const QString& puerto)
{
    const QString p = Trim(puerto);
    if (sameText(p, QStringLiteral("USB")))
        return QStringLiteral("USB");
    // The whole number after the third character: "COM10" is port 10, not 1.
    QString digitos;
    // The first three characters are skipped unchecked and reading stops at the first non-digit:
    // "COM12 x" gives 12. "COM0", "COM" and a number too large for an int all end in the empty
    // text.
    for (qsizetype i = 3; i < p.size() && p.at(i).isDigit(); ++i)
        digitos += p.at(i);
    bool ok = false;
    const int n = digitos.toInt(&ok);
    if (!ok || n <= 0)
        return {};
    return QString::number(n);
}

void InicializaImpresoraFiscal(Session& s)
{
    // A reference to the session's record: a blank port is filled in there and so gives "1"
    // without the warning. A port that has text but no usable number warns, and the record keeps
    // that text.
    ModGlobal::RegistroImpresoraFiscal& reg = ModGlobal::gRegImpresoraFiscal(s);
    if (Trim(reg.Puerto).isEmpty())
        reg.Puerto = QStringLiteral("COM1 ");
    QString numero = NumeroPuerto(reg.Puerto);
    if (numero.isEmpty()) {
        s.msgBox(QStringLiteral("ATENCIóN! No se encuentra configurado el COM, se intentará utilizar el COM1"),
                 mb::Critical, QStringLiteral("Atención"));
        // The warning promises COM1, so COM1 is what is set.
        numero = QStringLiteral("1");
    }
    PRNFiscal_ocx_PortNumber(s, numero);
    if (!ModeloEsT900(s))
        FijaIndicadorControl(s, true);
}

bool PRNFiscal_ocx_PortNumber(Session& s, const QString& puerto)
{
    if (ModeloEsT900(s)) {
        // The order is disconnect, configure, connect. A failing step shows its code and the next
        // one still runs, so the false returned here says nothing about whether the connection was
        // made.
        fiscal::IFiscalLibrary& lib = Biblioteca(s);
        const std::int32_t rd = lib.Desconectar();
        if (rd != 0)
            s.msgBox(QString::number(rd), mb::OkOnly, QStringLiteral("Error: Desconectar()"));
        QString p = Trim(puerto);
        if (!sameText(p, QStringLiteral("USB"))) {
            bool ok = false;
            const int n = p.toInt(&ok);
            // A text that is not a positive number goes to the library as "0". The control's
            // branch below raises a type mismatch for a text that is no number.
            p = QString::number(ok && n > 0 ? n : 0);
        } else {
            p = QStringLiteral("USB");
        }
        const std::int32_t rc = lib.ConfigurarPuerto(p);
        if (rc > 0)
            s.msgBox(TextoErrorFiscal(s, rc) + u' ' + QString::number(rc), mb::Information,
                     QStringLiteral("ConfigurarPuerto, PRNFiscal_ocx_PortNumber"));
        const std::int32_t rn = lib.Conectar();
        // The code 16777219 from Conectar is passed over without a message, as are zero and
        // negative codes.
        if (rn > 0 && rn != 16777219)
            s.msgBox(TextoErrorFiscal(s, rn) + u' ' + QString::number(rn), mb::Information,
                     QStringLiteral("Conectar, PRNFiscal_ocx_PortNumber"));
        return false;
    }
    const QString p = Trim(puerto);
    // The control takes its port as 16 bits, with 0 standing for "USB". The range is checked
    // before the cast because 40000 would otherwise turn into -25536.
    std::int16_t numero = 0;
    if (!sameText(p, QStringLiteral("USB"))) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0 || n > 32767)
            platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("PRNFiscal_ocx_PortNumber"));
        numero = static_cast<std::int16_t>(n);
    }
    Control(s).setPortNumber(numero);
    return false;
}

void FijaIndicadorControl(Session& s, bool valor)
{
    if (ModeloEsT900(s))
        return;
    Control(s).setIndicator(valor);
}

namespace {

// The drawer hangs on this workstation's fiscal printer. Without this
// workstation's record (its key and a model) no port is configured: each
// command would wait on the window's thread for an answer that never comes,
// and the cashier would sit before a frozen screen after every F2. A record
// left by the search that belongs to another workstation is not this one's.
bool CajonConfiguradoEnEstaTerminal(Session& s)
{
    const ModGlobal::RegistroImpresoraFiscal& reg = ModGlobal::gRegImpresoraFiscal(s);
    if (ModGlobal::LimpiaTextoFijo(reg.Modelo).isEmpty())
        return false;
    QString clave;
    // A machine that cannot name itself has no record of its own.
    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("CajonConfiguradoEnEstaTerminal"), platform::TrapStyle::SkipStep).run({[&] {
            // The key has the form machine, bar, user, such as "CAJA1|VENTAS". The same machine
            // under another user therefore does not match the record, and the drawer stays shut.
            clave = s.gObjMaquina().NombrePC() + u'|' + s.gObjMaquina().NombreUsuario();
        }});
    if (r.lastError)
        return false;
    return sameText(ModGlobal::LimpiaTextoFijo(reg.Clave), Trim(clave));
}

} // namespace

void AbrirCajon(Session& s)
{
    sinErrores([&] { AbrirCajonImpresora(s, QStringLiteral("1")); });
}

void AbrirCajonImpresora(Session& s, const QString& cajon)
{
    if (!CajonConfiguradoEnEstaTerminal(s))
        return;
    // Nobody reads the drawer's answers: the commands go to the printer's link
    // and the screen goes on at once, even when the printer does not answer.
    // The record and the model are read here, before they can change.
    if (ModeloEsT900(s)) {
        // Two traps for two moments: the outer one covers reaching the library and handing the
        // work over, the inner one covers the command itself whenever it runs.
        sinErrores([&] {
            Biblioteca(s).runIgnoringAnswers([](fiscal::IFiscalLibrary& lib) {
                sinErrores([&] { lib.EnviarComando(QStringLiteral("0707|0000")); });
            });
        });
        return;
    }
    sinErrores([&] {
        // `cajon` is captured by value because the work may run after this function has returned,
        // when the caller's text may be gone. Each command has its own trap, so the indicator is
        // switched back on even if the drawer command fails.
        Control(s).runIgnoringAnswers([cajon](fiscal::IFiscalControl& control) {
            sinErrores([&] { control.setIndicator(false); });
            sinErrores([&] { control.Drawer(cajon); });
            sinErrores([&] { control.setIndicator(true); });
        });
    });
}

void ProcedimientoVacio() {}

// ---- code tables

std::int32_t CodigoFormaPago(const QString& descripcion)
{
    // -1 is a mark and not a payment code: PagoTique and PRNFiscal_ocx_SendInvoicePayment test for
    // a negative value and send a discount instead of a payment. Any description outside the list
    // gives 20.
    const QString d = Trim(descripcion);
    if (sameText(d, QStringLiteral("Efectivo")))
        return 8;
    if (sameText(d, QStringLiteral("Cheques")))
        return 3;
    if (sameText(d, QStringLiteral("Cuenta Corriente")))
        return 6;
    if (sameText(d, QStringLiteral("Descuento")))
        return -1;
    return 20;
}

std::int32_t CodigoIva(const QString& tasa)
{
    // The four-digit text must match exactly: "0" or "21.00" gives 0 just as an unknown rate does.
    const QString t = Trim(tasa);
    if (t == QLatin1String("2700"))
        return 6;
    if (t == QLatin1String("2100"))
        return 5;
    if (t == QLatin1String("1050"))
        return 4;
    if (t == QLatin1String("0000"))
        return 1;
    return 0;
}

bool TasaEnBiblioteca(const QString& tasa)
{
    const QString t = Trim(tasa);
    // CodigoIva returns 0 for "0" as well as for "1900". The blank and zero tests let the first
    // through, and the second is refused.
    return CodigoIva(t) != 0 || t.isEmpty() || t.toInt() == 0;
}

int TasaDeCodigoIva(std::int32_t codigo)
{
    // The reverse of CodigoIva, as a number. Code 1 and unknown codes both give 0, so the result
    // alone does not tell a zero rate from a missing one.
    switch (codigo) {
    case 6: return 2700;
    case 5: return 2100;
    case 4: return 1050;
    default: return 0;
    }
}

std::int32_t CodigoUnidad(const QString& unidad)
{
    struct Fila { const char* textos; std::int32_t codigo; };
    static const Fila tabla[] = {
        {"KG,KGS,KILO", 1}, {"MT,MTS", 2}, {"M2", 3}, {"M3", 4}, {"LT,LTS,LITROS", 5}, {"UD,UDS", 7},
        {"GR,GRAMOS,GRAMO", 14}, {"MM", 15}, {"MM3", 16}, {"KM", 17}, {"CM,CMS", 20}, {"CM3", 27},
        {"BL", 62}, {"HORMA", 63},
    };
    // Each row is split at its commas and compared by whole words, so "mts" finds 2 while "M"
    // finds nothing, although several rows begin with it. A blank or unknown unit gives 0.
    const QString u = UCase(Trim(unidad));
    for (const Fila& f : tabla)
        if (QString::fromLatin1(f.textos).split(u',').contains(u))
            return f.codigo;
    return 0;
}

QString CodigoDocumento(const QString& tipo, const QString& letra)
{
    // The letter does not count for "TK". For the other types a pair outside the table, such as
    // "TKFC" with "C", falls through to the empty text.
    const QString t = UCase(Trim(tipo));
    const QString l = UCase(Trim(letra));
    if (t == QLatin1String("TK"))
        return QStringLiteral("083");
    if (t == QLatin1String("TKFC")) {
        if (l == QLatin1String("A"))
            return QStringLiteral("081");
        if (l == QLatin1String("B"))
            return QStringLiteral("082");
    } else if (t == QLatin1String("NC")) {
        if (l == QLatin1String("A"))
            return QStringLiteral("112");
        if (l == QLatin1String("B") || l == QLatin1String("X"))
            return QStringLiteral("113");
        if (l == QLatin1String("C"))
            return QStringLiteral("114");
    } else if (t == QLatin1String("ND")) {
        if (l == QLatin1String("A"))
            return QStringLiteral("115");
        if (l == QLatin1String("B"))
            return QStringLiteral("116");
        if (l == QLatin1String("C"))
            return QStringLiteral("117");
    }
    return {};
}

QString ImporteBiblioteca(const QString& importe)
{
    // "000012345" becomes "0000123.45". Two characters or fewer come back as they are, and the
    // text is not checked for a point it already has, so convert an amount once only.
    if (importe.size() <= 2)
        return importe;
    return importe.left(importe.size() - 2) + u'.' + importe.right(2);
}

// ---- command wrappers

QString PRNFiscal_ocx_OpenTicket(Session& s, QString& tipo, QString& argumento)
{
    // The library works from `tipo` alone and the control from `argumento` alone. Callers that do
    // not know the model must fill both.
    if (ModeloEsT900(s)) {
        const QString t = UCase(Trim(tipo));
        std::int32_t codigo = 21;
        if (t == QLatin1String("TK"))
            codigo = 1;
        else if (t == QLatin1String("TKFC"))
            codigo = 2;
        else if (t == QLatin1String("NC"))
            codigo = 3;
        else if (t == QLatin1String("ND"))
            codigo = 4;
        const std::int32_t rc = Biblioteca(s).AbrirComprobante(codigo);
        if (rc != 0)
            return InformaErrorFiscal(s, rc, QStringLiteral("OpenTicket"));
        return QStringLiteral("1");
    }
    return Control(s).OpenTicket(argumento) ? QStringLiteral("1") : QString();
}

bool PRNFiscal_ocx_OpenInvoice(Session& s, QStringList& textos)
{
    // The caller's own list is lengthened, so the first entry can be read below and the control
    // receives at least 19 texts.
    while (textos.size() < 19)
        textos.append(QString());
    if (ModeloEsT900(s)) {
        // Only the first text matters to the library, where it picks the document code; "N" and
        // "M" share one. The rest of the list reaches the control only.
        const QString k = UCase(Trim(textos.at(0)));
        std::int32_t codigo = 21;
        if (k == QLatin1String("G"))
            codigo = 1;
        else if (k == QLatin1String("T"))
            codigo = 2;
        else if (k == QLatin1String("N") || k == QLatin1String("M"))
            codigo = 3;
        else if (k == QLatin1String("D"))
            codigo = 4;
        else if (k == QLatin1String("E"))
            codigo = 22;
        const std::int32_t rc = Biblioteca(s).AbrirComprobante(codigo);
        if (rc != 0) {
            // The text returned is dropped on purpose: the call is made for its message and its
            // cancel.
            InformaErrorFiscal(s, rc, QStringLiteral("OpenInvoice"));
            return false;
        }
        return true;
    }
    return Control(s).OpenInvoice(textos);
}

QString PRNFiscal_ocx_SendTicketItem(Session& s, QStringList& t)
{
    while (t.size() < 16)
        t.append(QString());
    if (ModeloEsT900(s)) {
        fiscal::IFiscalLibrary& lib = Biblioteca(s);
        bool impuestos = true;
        // Entry 15 counts only when it is a number above zero. Otherwise it is blanked in the
        // caller's list and the item goes out with the tax flag off.
        if (!(platform::vb::Val(t[15]) > 0 && !Trim(t[15]).isEmpty())) {
            t[15] = QString();
            impuestos = false;
        }
        // A rate without a code goes out as 0 with no complaint here; TasaEnBiblioteca is the
        // check to make before sending the line.
        const std::int32_t iva = CodigoIva(t[3]);
        const std::int32_t unidad = CodigoUnidad(t[8]);
        for (int i = 12; i <= 14; ++i)
            if (!Trim(t[i]).isEmpty())
                lib.CargarTextoExtra(t[i]);
        if (t[9].isEmpty())
            t[9] = QStringLiteral("*");
        // The library takes entries 10 and 11, while the control gets just the first eight entries
        // of the list. "R" in entry 4 sends operation 204, anything else 200.
        const std::int32_t rc = lib.ImprimirItem(Trim(t[4]) == QLatin1String("R") ? 204 : 200, t[0], t[10], t[11],
                                                 iva, impuestos, t[15], 1, t[9], QString(), unidad);
        if (rc != 0)
            return InformaErrorFiscal(s, rc, QStringLiteral("SendTicketItem"));
        return QStringLiteral("1");
    }
    return Control(s).TicketItem(t.mid(0, 8)) ? QStringLiteral("1") : QString();
}

bool ItemFactura(Session& s, QStringList& t)
{
    while (t.size() < 12)
        t.append(QString());
    if (ModeloEsT900(s))
        return false;
    // Entry 8, when filled, moves to the front and the others shift: entries 0, 7 and 8 holding A,
    // B and C become C, A and B. This changes the caller's list, so sending the same list twice
    // can rotate it again.
    if (!Trim(t[8]).isEmpty()) {
        const QString viejo1 = t[0];
        const QString viejo8 = t[7];
        t[0] = t[8];
        t[7] = viejo1;
        t[8] = viejo8;
    }
    return Control(s).InvoiceItem(t);
}

bool OtrosTributos(Session& s, QString& descripcion, QString& tipo, QString& importe, QString& cuarto,
                   std::int32_t codigoTributo)
{
    // `codigoTributo` is used by the library only, `tipo` and `cuarto` by the control only.
    if (ModeloEsT900(s))
        return Biblioteca(s).CargarOtrosTributos(codigoTributo, descripcion, importe, 0) == 0;
    return Control(s).OtherTax(descripcion, tipo, importe, cuarto);
}

namespace {

// With prefix "0B04|0000|", amount "000001000" and rate 2100 the command is
// "0B04|0000|Descuento|000001000|2100|0|7". With rate 0 it ends in "|0|0|0".
QString comandoDescuento(const QString& prefijo, const QString& importe, std::int32_t tasaIva)
{
    return prefijo + QStringLiteral("Descuento|") + importe + u'|' + QString::number(tasaIva) + QStringLiteral("|0|")
           + (tasaIva != 0 ? u'7' : u'0');
}

std::int32_t operacionPago(const QString& tipoPago)
{
    return sameText(Trim(tipoPago), QStringLiteral("D")) ? 201 : 200;
}

} // namespace

bool PagoTique(Session& s, QString& descripcion, QString& importe, QString& tipoPago, std::int32_t tasaIva,
               QString& tipoComprobante)
{
    // Failures come back as false without a message or a cancel, unlike
    // PRNFiscal_ocx_SendInvoicePayment; the caller has to deal with them.
    if (!ModeloEsT900(s))
        return Control(s).TicketPayment(descripcion, importe, tipoPago);
    fiscal::IFiscalLibrary& lib = Biblioteca(s);
    const QString original = importe;
    // The caller's text is rewritten to the form with a point and stays so on return, except after
    // a discount on a document other than "TK".
    importe = ImporteBiblioteca(importe);
    const std::int32_t forma = CodigoFormaPago(descripcion);
    std::int32_t rc = 0;
    if (forma < 0) {
        if (sameText(Trim(tipoComprobante), QStringLiteral("TK"))) {
            rc = lib.CargarAjuste(400, QStringLiteral("Descuento"), importe, tasaIva != 0 ? 7 : 0, QStringLiteral("0"));
        } else {
            // The raw command carries the amount without the point, so the text as it came in is
            // put back.
            importe = original;
            rc = lib.EnviarComando(comandoDescuento(QStringLiteral("0B04|0000|"), importe, tasaIva));
        }
    } else {
        rc = lib.CargarPago(operacionPago(tipoPago), forma, 0, importe, QString(), descripcion, QString(), QString());
    }
    return rc == 0;
}

QString PRNFiscal_ocx_SendInvoicePayment(Session& s, QString& descripcion, QString& importe, QString& tipoPago,
                                         std::int32_t tasaIva, QString& tipoComprobante)
{
    if (!ModeloEsT900(s))
        return Control(s).InvoicePayment(descripcion, importe, tipoPago) ? QStringLiteral("1") : QString();
    fiscal::IFiscalLibrary& lib = Biblioteca(s);
    const QString original = importe;
    importe = ImporteBiblioteca(importe);
    const std::int32_t forma = CodigoFormaPago(descripcion);
    const QString d = Trim(descripcion);
    // This line is reported as done without sending anything to the library.
    if (sameText(d, QStringLiteral("GRACIAS POR SU COMPRA")))
        return QStringLiteral("1");
    // The way CancelaComprobanteAbierto cancels through the library. The empty text returned here
    // does not mean the cancel failed, since its outcome is not looked at.
    if (sameText(d, QStringLiteral("CANCELAR"))) {
        lib.Cancelar();
        return {};
    }
    std::int32_t rc = 0;
    if (forma < 0) {
        const QString t = UCase(Trim(tipoComprobante));
        // The discount command depends on the document it goes into; a type other than "TK" or
        // "NC", blank included, takes the last prefix.
        const QString prefijo = t == QLatin1String("TK")   ? QStringLiteral("0A04|0000|")
                                : t == QLatin1String("NC") ? QStringLiteral("0D04|0000|")
                                                           : QStringLiteral("0B04|0000|");
        importe = original;
        rc = lib.EnviarComando(comandoDescuento(prefijo, importe, tasaIva));
    } else {
        // An amount that is not above zero and has no description is skipped and counts as done. A
        // description alone is enough to send it.
        if (!(platform::vb::Val(importe) > 0 || !descripcion.isEmpty()))
            return QStringLiteral("1");
        rc = lib.CargarPago(operacionPago(tipoPago), forma, 0, importe, QString(), descripcion, QString(), QString());
        if (rc != 0 && rc != fiscal::codigo::SinRespuesta)
            s.msgBox(QStringLiteral("PRNFiscal_ocx_SendInvoicePayment \n") + TextoErrorFiscal(s, rc), mb::OkOnly);
    }
    // A refusal cancels the document on the printer, while a silent printer gets no cancel. Both
    // return the empty text, so callers tell them apart through SilencioVisto.
    if (rc != 0)
        return InformaErrorFiscal(s, rc, QStringLiteral("SendInvoicePayment/Descuento"));
    return QStringLiteral("1");
}

bool SubtotalTique(Session& s, QString& texto1, QString& texto2)
{
    if (ModeloEsT900(s))
        return false;
    // The request must come before the reading, as the table takes the words the control holds
    // afterwards. It is refilled whether or not the request succeeded.
    const bool r = Control(s).TicketSubtotal(texto1, texto2);
    CargarRespuesta(s);
    return r;
}

bool SubtotalDeFactura(Session& s, QString& texto1, QString& texto2)
{
    if (ModeloEsT900(s)) {
        QString buffer = bufferNul(10);
        Biblioteca(s).ConsultarSubTotalNetoComprobanteActual(buffer, 10);
        return false;
    }
    const bool r = Control(s).InvoiceSubtotal(texto1, texto2);
    CargarRespuesta(s);
    return r;
}

bool CerrarTique(Session& s, QString& estadoFiscal)
{
    // Stays empty after a success and on the library; it is filled only when the control did not
    // close the ticket.
    estadoFiscal = QString();
    if (ModeloEsT900(s))
        return Biblioteca(s).CerrarComprobante() == 0;
    fiscal::IFiscalControl& c = Control(s);
    if (c.CloseTicket())
        return true;
    // The status word is read before the cancelling payment is sent, so the caller gets the one
    // that followed the failed close. Even after that payment the result is false.
    estadoFiscal = c.FiscalStatus();
    if (sameText(Trim(estadoFiscal), QStringLiteral("B640"))) {
        s.msgBox(c.Answer(1), mb::Information, QStringLiteral("Atencion"));
        c.InvoicePayment(QStringLiteral("CANCELACION"), QStringLiteral("000"), QStringLiteral("C"));
    }
    return false;
}

bool PRNFiscal_ocx_CloseInvoice(Session& s, QString& texto1, QString& texto2, QString& texto3)
{
    if (ModeloEsT900(s)) {
        const std::int32_t rc = Biblioteca(s).CerrarComprobante();
        if (rc != 0) {
            // A silent printer gives false without a message. Neither case cancels the document
            // here.
            if (rc != fiscal::codigo::SinRespuesta)
                s.msgBox(QStringLiteral("PRNFiscal_ocx_CloseInvoice\n") + TextoErrorFiscal(s, rc), mb::OkOnly);
            return false;
        }
        return true;
    }
    return Control(s).CloseInvoice(texto1, texto2, texto3);
}

bool ConsultaEstadoFiscal(Session& s, const QString& letra)
{
    if (ModeloEsT900(s)) {
        // The library has no status command: its printer issues tickets and
        // ticket-invoices only, and the counters are asked one by one.
        Estado& e = estado(s);
        const QString l = UCase(Trim(letra));
        if (l == QLatin1String("P")) {
            e.PuedeFactura = false;
            e.PuedeTique = true;
            e.PuedeTiqueFactura = true;
        } else if (l == QLatin1String("A")) {
            // Emptied so that a last number left by an earlier answer is not taken for the
            // printer's present one.
            entrada(s, 5).clear();
            entrada(s, 7).clear();
        }
        return false;
    }
    const bool r = Control(s).Status(letra);
    CargarRespuesta(s);
    return r;
}

bool ImpresoraPideCierreZ(Session& s)
{
    QString palabra;
    sinErrores([&] {
        if (ModeloEsT900(s)) {
            // The word is kept only when the library answers Ok. A refusal, a silence or an error
            // leaves it empty, and the comparison below then gives false.
            QString buffer = bufferNul(10);
            if (Biblioteca(s).ConsultarEstadoFiscal(buffer, 10) == fiscal::codigo::Ok)
                palabra = antesDelNul(buffer);
            return;
        }
        // Whatever the plain status request answers, its words are the printer's.
        ConsultaEstadoFiscal(s, QStringLiteral("N"));
        palabra = RespuestaFiscal(s, 2);
    });
    return sameText(Trim(palabra), fiscal::estado::CierreZPendiente);
}

bool ConsultaFechaHora(Session& s, const QString& accion, const QString& fecha, const QString& hora)
{
    if (ModeloEsT900(s)) {
        // The library's own date query answers the date request; it lands
        // where the control's answer would (entry 3). A query that failed
        // leaves no earlier answer there to be taken for the printer's date.
        if (!sameText(Trim(accion), QStringLiteral("G")))
            return false;
        QString buffer = bufferNul(20);
        const bool respondio = Biblioteca(s).ConsultarFecha(buffer, 20) == 0;
        entrada(s, 3) = respondio ? antesDelNul(buffer) : QString();
        return respondio;
    }
    const bool r = Control(s).DateTime(accion, fecha, hora);
    CargarRespuesta(s);
    return r;
}

bool CierreFiscalXZ(Session& s, const QString& tipo, const QString& opcion)
{
    // The library gets the type in capitals, so "z" closes as "Z". `opcion` goes to the control
    // only.
    if (ModeloEsT900(s))
        return Biblioteca(s).CierreDiario(UCase(Trim(tipo))) == 0;
    return Control(s).Closing(tipo, opcion);
}

bool TextoNoFiscal(Session& s, const QString& texto)
{
    if (ModeloEsT900(s))
        return Biblioteca(s).ImprimirTextoNoFiscal(texto) == 0;
    return Control(s).NonFiscalLine(texto);
}

bool PreciosConIvaEnDocumento(Session& s, bool conIva)
{
    if (ModeloEsT900(s))
        return Biblioteca(s).ConfigurarPreciosConIva(conIva) == 0;
    return Control(s).PricesWithVat(conIva);
}

bool CerrarNoFiscal(Session& s)
{
    if (ModeloEsT900(s))
        return Biblioteca(s).CerrarTextoNoFiscal() == 0;
    return Control(s).CloseNonFiscal();
}

QString LimpiaTextoFiscal(QString& texto)
{
    // Capitals come first because the filter stops at code 90: lower-case letters lie above it and
    // would be dropped.
    texto = UCase(texto);
    // Plain letters for accented ones: "PEÑA" must print as "PENA", not "PEA".
    const QString plano = texto.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(plano.size());
    for (const QChar c : plano) {
        const char16_t u = c.unicode();
        // Decomposition splits "Ñ" into "N" and a combining tilde, whose code is far above 90, so
        // just the letter passes. Characters such as "_" (95) are lost too: "Año_5" gives "ANO5".
        if (u >= 32 && u <= 90)
            r.append(c);
    }
    return r;
}

QString TextoErrorFiscal(Session& s, std::int32_t codigo)
{
    // The library is asked whatever the model, so this raises when no device is installed.
    // InformaErrorFiscal wraps it in a trap for that reason among others.
    QString buffer = bufferNul(200);
    Biblioteca(s).ConsultarDescripcionDeError(codigo, buffer, 200);
    return antesDelNul(buffer);
}

QString InformaErrorFiscal(Session& s, std::int32_t codigo, const QString& titulo)
{
    // A printer that did not answer may still carry out what it was sent: no
    // cancel goes after it blindly, and the print run asks the printer what
    // became of the document before telling the cashier anything.
    if (codigo == fiscal::codigo::SinRespuesta)
        return {};
    const QString t = Trim(titulo).isEmpty() ? QStringLiteral("Error") : titulo;
    QString texto;
    // The description is a help only: if asking for it fails, the message still appears without it
    // and the cancel still goes out.
    sinErrores([&] { texto = Trim(TextoErrorFiscal(s, codigo)); });
    s.msgBox(QStringLiteral("Se abortará el proceso\n") + texto, mb::Critical, t);
    sinErrores([&] { Biblioteca(s).Cancelar(); });
    return {};
}

void CargarRespuesta(Session& s)
{
    // Reads the control without looking at the model, so callers on the library's side must return
    // before reaching this.
    fiscal::IFiscalControl& c = Control(s);
    // Error trap ("CargarRespuesta"): the utility library's Abort/Retry/Ignore box per
    // entry; Retry reads the entry again, Ignore keeps its old value and goes on,
    // anything else leaves the rest as they were.
    std::vector<platform::Step> entradas;
    entradas.reserve(19);
    // Entries 3 to 19 take answers 1 to 17. `i` is captured by value because the steps run after
    // the loop has ended; the references are good since they run before this function returns.
    for (int i = 1; i <= 19; ++i)
        entradas.emplace_back([&s, &c, i] {
            if (i == 1)
                entrada(s, i) = c.PrinterStatus();
            else if (i == 2)
                entrada(s, i) = c.FiscalStatus();
            else
                entrada(s, i) = c.Answer(i - 2);
        });
    platform::ErrorTrap(QStringLiteral("CargarRespuesta"), platform::TrapStyle::Report,
                        [&s](const platform::VbError& err, const QString& rutina) {
                            return s.gObjUtil().TratarError(err, -1, rutina);
                        })
        .run(entradas);
}

void CancelaComprobanteAbierto(Session& s)
{
    // Each stage has its own trap, so the cancel and the close are tried even when an earlier
    // stage fails. The indicator is left off on return.
    sinErrores([&] { FijaIndicadorControl(s, false); });
    sinErrores([&] {
        // The wrapper takes its texts by reference and may rewrite them, hence the named
        // variables. The library recognises the word and calls Cancelar; the control receives it
        // as an ordinary invoice payment.
        QString d = QStringLiteral("CANCELAR");
        QString i = QStringLiteral("000");
        QString k = QStringLiteral("C");
        QString t;
        PRNFiscal_ocx_SendInvoicePayment(s, d, i, k, 0, t);
    });
    sinErrores([&] {
        QString estadoFiscal;
        // The close follows the cancel on both back ends, and its result is not used. On the
        // control it can still show the message for status "B640".
        CerrarTique(s, estadoFiscal);
    });
}

void CancelaFacturaAbierta(Session& s)
{
    // Sends the cancel alone, with no close after it and no change to the indicator, unlike
    // CancelaComprobanteAbierto. Errors are passed over, so the caller learns nothing of the
    // outcome.
    sinErrores([&] {
        if (ModeloEsT900(s))
            Biblioteca(s).CancelarComprobanteFactura();
        else
            Control(s).InvoicePayment(QStringLiteral("CANCELACION"), QStringLiteral("000"), QStringLiteral("C"));
    });
}

} // namespace Rt_PrnFiscal
