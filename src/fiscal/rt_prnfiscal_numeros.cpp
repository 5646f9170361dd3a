// Fiscal amounts, numbering and limits: the fixed-digit texts of every amount
// the printer takes, the next fiscal number, the printer's date and the
// maximum amount of a ticket.

#include "fiscal/rt_prnfiscal.h"

#include "platform/basic/error.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <QRegularExpression>
#include <algorithm>

namespace Rt_PrnFiscal {

namespace mb = platform::ui::mb;
using platform::vb::sameText;
using platform::vb::Trim;
using platform::vb::UCase;

namespace {

[[noreturn]] void rechaza(std::int32_t numero, const QString& texto)
{
    throw platform::VbError(numero, texto, QStringLiteral("FormateaImporteFiscal"));
}

bool soloDigitos(const QString& t)
{
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Adds one unit to a digit string in place; true when it carried past the first digit.
bool sumaUno(QString& digitos)
{
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] == u'9') {
            digitos[i] = u'0';
        } else {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return false;
        }
    }
    return true;
}

} // namespace

QString FormateaImporteFiscal(QString& valor, std::int16_t N, std::int16_t M)
{
    // A comma is the operator's decimal separator (and a point then groups
    // thousands): the shared number reading gives the point form.
    if (Trim(valor).contains(u','))
        valor = CorvPrint2::Utiles().ConvertirComaDecimal(valor, N, M);
    valor = Trim(valor);
    const int n = std::max<int>(N, 0);
    const int m = std::max<int>(M, 0);

    QString texto = valor;
    bool negativo = false;
    if (texto.startsWith(u'-') || texto.startsWith(u'+')) {
        negativo = texto.startsWith(u'-');
        texto = texto.mid(1);
    }
    const qsizetype punto = texto.indexOf(u'.');
    QString entero = punto < 0 ? texto : texto.left(punto);
    QString decimales = punto < 0 ? QString() : texto.mid(punto + 1);
    if (!soloDigitos(entero) || !soloDigitos(decimales) || (!texto.isEmpty() && entero.isEmpty() && decimales.isEmpty()))
        rechaza(platform::vberr::TypeMismatch,
                QStringLiteral("El importe \"%1\" no es un número válido para el Controlador Fiscal").arg(valor));

    // Decimals beyond M round half to even on the digits themselves.
    if (decimales.size() > m) {
        const QString resto = decimales.mid(m);
        decimales = decimales.left(m);
        const QChar primero = resto.at(0);
        bool subir = false;
        if (primero > u'5') {
            subir = true;
        } else if (primero == u'5') {
            const bool masAllaDeLaMitad = resto.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
            if (masAllaDeLaMitad) {
                subir = true;
            } else {
                const QString ultimo = decimales.isEmpty() ? (entero.isEmpty() ? QStringLiteral("0") : entero.right(1))
                                                           : decimales.right(1);
                subir = (ultimo.at(0).unicode() - u'0') % 2 == 1;
            }
        }
        if (subir) {
            QString todo = entero + decimales;
            if (todo.isEmpty())
                todo = QStringLiteral("0");
            const bool acarreo = sumaUno(todo);
            if (acarreo)
                todo.prepend(u'1');
            entero = todo.left(todo.size() - decimales.size());
            decimales = todo.right(decimales.size());
        }
    }
    while (decimales.size() < m)
        decimales += u'0';

    // Leading zeros do not count against the digits of the integer part.
    qsizetype z = 0;
    while (z < entero.size() && entero.at(z) == u'0')
        ++z;
    const QString significativo = entero.mid(z);
    const bool esCero = significativo.isEmpty() && !decimales.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negativo && !esCero)
        rechaza(platform::vberr::InvalidCall,
                QStringLiteral("El importe \"%1\" es negativo y el Controlador Fiscal no lo admite").arg(valor));
    if (significativo.size() > n)
        rechaza(platform::vberr::Overflow,
                QStringLiteral("El importe \"%1\" no cabe en %2 dígitos enteros del Controlador Fiscal").arg(valor).arg(n));
    return significativo.rightJustified(n, u'0') + decimales;
}

QString FormateaImporteFiscal(const QString& valor, std::int16_t N, std::int16_t M)
{
    QString copia = valor;
    return FormateaImporteFiscal(copia, N, M);
}

QString ObtieneFechaFiscal(Session& s)
{
    // A printer that did not answer has no date: never an earlier answer.
    if (!ConsultaFechaHora(s, QStringLiteral("G"), QString(), QString()))
        return {};
    return RespuestaFiscal(s, 3);
}

namespace {

const QString kTituloAtencion = QStringLiteral("Atención");

// The printer's last number of a voucher type and letter as the device gives
// it. The one reading behind both the next number and what became of a
// document after a silence: the two must never name different counters.
struct UltimoLeido {
    bool numera = false;      // the type and letter have a counter on the active interface
    bool leido = false;       // the device answered the counter
    bool respondio = false;   // the device was not silent (a refusal is an answer)
    std::int32_t codigo = 0;  // the library's result code
    QString texto;
};

// Asks straight of the device, without a message; the control's answer goes
// through the answer table, which it leaves as status "A" answered.
UltimoLeido leeUltimoNumero(Session& s, const QString& tipo, const QString& letra)
{
    UltimoLeido r;
    if (ModeloEsT900(s)) {
        const QString codigo = CodigoDocumento(tipo, letra);
        r.numera = !codigo.isEmpty();
        if (!r.numera)
            return r;
        fiscal::IFiscalLibrary& lib = Biblioteca(s);
        QString buffer(60, QChar(0));
        r.codigo = lib.ConsultarNumeroComprobanteUltimo(codigo, buffer, 60);
        r.respondio = !lib.silenceSeen();
        if (r.codigo != 0)
            return r;
        const qsizetype p = buffer.indexOf(QChar(0));
        r.texto = p < 0 ? buffer : buffer.left(p);
        r.leido = true;
        return r;
    }
    const int entrada = EntradaUltimoNumero(tipo, letra);
    r.numera = entrada != 0;
    const bool contadores = ConsultaEstadoFiscal(s, QStringLiteral("A"));
    r.respondio = !Control(s).silenceSeen();
    if (contadores && r.numera) {
        r.texto = RespuestaFiscal(s, entrada);
        r.leido = true;
    }
    return r;
}

// The last number the library reports, false when it could not be had (the
// operator has been told why).
bool ultimoNumeroBiblioteca(Session& s, const QString& tipo, const QString& letra, QString& ultimo)
{
    ultimo.clear();
    if (CodigoDocumento(tipo, letra).isEmpty()) {
        s.msgBox(QStringLiteral("El Controlador Fiscal no numera comprobantes %1 letra %2")
                     .arg(Trim(tipo), Trim(letra)),
                 mb::Information, kTituloAtencion);
        return false;
    }
    Biblioteca(s).Conectar();
    const UltimoLeido r = leeUltimoNumero(s, tipo, letra);
    if (!r.leido) {
        s.msgBox(TextoErrorFiscal(s, r.codigo) + u' ' + QString::number(r.codigo), mb::Information, kTituloAtencion);
        return false;
    }
    ultimo = r.texto;
    return true;
}

QString mensajeNoPuede(const QString& t)
{
    if (t == QLatin1String("TK"))
        return QStringLiteral("No se puede Emitir Tique en el Controlador Fiscal conectado");
    if (t == QLatin1String("TKFC"))
        return QStringLiteral("No se puede Emitir Tique-Factura en el Controlador Fiscal conectado");
    if (t == QLatin1String("ND"))
        return QStringLiteral("No se puede Emitir Factura/Nota de Debito en el Controlador Fiscal conectado");
    return QStringLiteral("No se puede Emitir Factura en el Controlador Fiscal conectado");
}

} // namespace

QString UltimoNumeroImpresora(Session& s, const QString& tipo, const QString& letra)
{
    QString ultimo;
    ultimoNumeroBiblioteca(s, tipo, letra, ultimo);
    return ultimo;
}

QString PuntoDeVentaImpresora(Session& s)
{
    fiscal::IFiscalLibrary& lib = Biblioteca(s);
    lib.Conectar();
    QString buffer(20, QChar(0));
    const std::int32_t rc = lib.ConsultarNumeroPuntoDeVenta(buffer, 20);
    if (rc != 0)
        s.msgBox(TextoErrorFiscal(s, rc) + u' ' + QString::number(rc), mb::Information,
                 QStringLiteral("PFGetSucursal_kq"));
    const qsizetype p = buffer.indexOf(QChar(0));
    return p < 0 ? buffer : buffer.left(p);
}

QString PuntoDeVentaFiscal(Session& s)
{
    if (ModeloEsT900(s))
        return PuntoDeVentaImpresora(s);
    ConsultaEstadoFiscal(s, QStringLiteral("C"));
    return RespuestaFiscal(s, 4);
}

int PuntoDeVentaDeclarado(Session& s)
{
    bool dijo = false;
    QString texto;
    sinErrores([&] {
        if (ModeloEsT900(s)) {
            fiscal::IFiscalLibrary& lib = Biblioteca(s);
            lib.Conectar();
            QString buffer(20, QChar(0));
            dijo = lib.ConsultarNumeroPuntoDeVenta(buffer, 20) == 0;
            const qsizetype p = buffer.indexOf(QChar(0));
            texto = p < 0 ? buffer : buffer.left(p);
            return;
        }
        dijo = ConsultaEstadoFiscal(s, QStringLiteral("C"));
        texto = RespuestaFiscal(s, 4);
    });
    bool numero = false;
    const int pv = Trim(texto).toInt(&numero);
    return dijo && numero && pv > 0 ? pv : 0;
}

QString ObtieneNumeroFiscal(Session& s, const QString& tipo, QString& letra, QString& puntoVenta, QString& numero)
{
    const QString l = UCase(Trim(letra));
    if (l != QLatin1String("B") && l != QLatin1String("A") && l != QLatin1String("C") && l != QLatin1String("X")
        && l != QLatin1String("R"))
        return {};
    const QString t = UCase(Trim(tipo));
    QString ultimo;
    if (ModeloEsT900(s)) {
        if (!ultimoNumeroBiblioteca(s, tipo, letra, ultimo))
            return {};
        QString pv = PuntoDeVentaFiscal(s);
        pv.remove(QChar(0));
        pv = Trim(pv);
        bool ok = false;
        const qint64 npv = pv.toLongLong(&ok);
        // Without a point of sale the voucher key would be wrong; the query has
        // already told the operator why.
        if (pv.isEmpty())
            return {};
        puntoVenta = ok ? QString::number(npv).rightJustified(4, u'0') : pv;
    } else {
        Estado& e = estado(s);
        if (!ConsultaEstadoFiscal(s, QStringLiteral("P")))
            return {};
        e.PuedeTique = sameText(Trim(RespuestaFiscal(s, 8)), QStringLiteral("S"));
        e.PuedeTiqueFactura = sameText(Trim(RespuestaFiscal(s, 9)), QStringLiteral("S"));
        e.PuedeFactura = sameText(Trim(RespuestaFiscal(s, 10)), QStringLiteral("S"));
        puntoVenta = PuntoDeVentaFiscal(s);
        if (Trim(puntoVenta).isEmpty()) {
            s.msgBox(QStringLiteral("No se pudo leer el punto de venta del Controlador Fiscal"), mb::Information,
                     kTituloAtencion);
            return {};
        }
        const UltimoLeido leido = leeUltimoNumero(s, tipo, letra);
        bool puede = true;
        if (t == QLatin1String("TK"))
            puede = e.PuedeTique;
        else if (t == QLatin1String("TKFC"))
            puede = e.PuedeTiqueFactura;
        else if (t == QLatin1String("FC") || t == QLatin1String("RM") || t == QLatin1String("ND"))
            puede = e.PuedeFactura;
        else if (t == QLatin1String("NC"))
            puede = e.PuedeFactura || e.PuedeTiqueFactura;
        if (!puede) {
            s.msgBox(mensajeNoPuede(t), mb::OkOnly);
            return {};
        }
        if (t == QLatin1String("TK") && (l == QLatin1String("A") || l == QLatin1String("R")))
            letra = QStringLiteral("X");
        // A counter that could not be read must not restart the numbering at 1.
        if (!leido.leido) {
            s.msgBox(!leido.numera
                         ? QStringLiteral("El Controlador Fiscal no numera comprobantes %1 letra %2").arg(Trim(tipo), Trim(letra))
                         : QStringLiteral("No se pudo leer el último número del Controlador Fiscal"),
                     mb::Information, kTituloAtencion);
            return {};
        }
        ultimo = leido.texto;
    }
    ultimo = Trim(ultimo);
    bool ok = !ultimo.isEmpty() && soloDigitos(ultimo);
    const qint64 valor = ok ? ultimo.toLongLong(&ok) : 0;
    if (!ok || valor < 0 || valor >= 99999999) {
        s.msgBox(QStringLiteral("El Controlador Fiscal informó un último número no válido: \"%1\"").arg(ultimo),
                 mb::Information, kTituloAtencion);
        return {};
    }
    numero = QString::number(valor + 1).rightJustified(8, u'0');
    return puntoVenta + numero + letra;
}

platform::Currency ImporteMaximoTique(Session& s, const QString& tipo)
{
    const QString t = UCase(Trim(tipo));
    if (ModeloEsT900(s)) {
        platform::Currency importe = platform::Currency::fromInt(15000);
        sinErrores([&] {
            if (t == QLatin1String("TK"))
                importe = s.gObjUtil().ValorMoneda(ModGlobal::Cfg(s, QStringLiteral("ImporteMaxTKFis")));
            else if (t == QLatin1String("TKFC"))
                importe = s.gObjUtil().ValorMoneda(ModGlobal::Cfg(s, QStringLiteral("ImporteMaxTKFCFis")));
        });
        if (importe.isZero())
            importe = platform::Currency::fromInt(5000);
        return importe;
    }
    sinErrores([&] { ConsultaEstadoFiscal(s, QStringLiteral("C")); });
    if (t == QLatin1String("TK"))
        return platform::Currency::fromInt(25000);
    if (t == QLatin1String("TKFC") || t == QLatin1String("NC")) {
        platform::Currency importe;
        sinErrores([&] { importe = s.gObjUtil().ValorMoneda(RespuestaFiscal(s, 7)); });
        return importe.isZero() ? platform::Currency::fromInt(250000) : importe;
    }
    return {};
}

int EntradaUltimoNumero(const QString& tipo, const QString& letra)
{
    const QString t = UCase(Trim(tipo));
    const bool a = UCase(Trim(letra)) == QLatin1String("A");
    if (t == QLatin1String("TK"))
        return 5;
    if (t == QLatin1String("TKFC") || t == QLatin1String("FC") || t == QLatin1String("ND"))
        return a ? 7 : 5;
    if (t == QLatin1String("NC"))
        return a ? 11 : 12;
    if (t == QLatin1String("RM"))
        return 13;
    return 0;
}

std::optional<qint64> UltimoNumeroDocumento(Session& s, const QString& tipo, const QString& letra, bool& respondio)
{
    respondio = false;
    // Whether the device speaks now is the question: a silence before it does not count.
    if (ModeloEsT900(s))
        Biblioteca(s).clearSilence();
    else
        Control(s).clearSilence();
    const UltimoLeido r = leeUltimoNumero(s, tipo, letra);
    respondio = r.respondio;
    if (!r.numera && ModeloEsT900(s)) {
        // Nothing to ask of this type; whether the device speaks is asked all the same.
        QString buffer(20, QChar(0));
        Biblioteca(s).ConsultarNumeroPuntoDeVenta(buffer, 20);
        respondio = !Biblioteca(s).silenceSeen();
    }
    if (!r.numera)
        return std::nullopt;
    bool ok = false;
    const qint64 n = r.leido ? Trim(r.texto).toLongLong(&ok) : 0;
    // A counter the device would not give is no answer: what became of a
    // document is never judged without it.
    if (!ok) {
        respondio = false;
        return std::nullopt;
    }
    return n;
}

} // namespace Rt_PrnFiscal
