#include "lookup/etiqueta_balanza.h"

#include "platform/basic/vbstrings.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <array>

namespace mb = platform::ui::mb;

namespace ModGlobal {

namespace {

enum class Valor { Importe, Peso, Cuenta };

// One layout, with digit positions counted from 1 in a 13-digit label; a 12-digit
// label has every position one lower.
struct Formato {
    const char* nombre;
    int codigoDesde, codigoHasta;
    Valor valor;
    int valorDesde, valorHasta;
    bool sinCeros;   // the article digits read as a whole number
};

// The value digits of "CCCC0TTTTTT", "CCCCC0PPPPP" and "CCCCC0QQQQQ" are read at the
// places their letters mark: a weighed or priced label that sold one unit at the list
// price would charge the wrong amount.
constexpr std::array<Formato, 13> kFormatos{{
    {"CCCCCTTTTTT", 2, 6, Valor::Importe, 7, 12, false},
    {"CCCC0TTTTTT", 2, 5, Valor::Importe, 7, 12, false},
    {"CCCCCCTTTTT", 2, 7, Valor::Importe, 8, 12, false},
    {"CCCCC0PPPPP", 2, 6, Valor::Peso, 8, 12, false},
    {"CCCCC0QQQQQ", 2, 6, Valor::Cuenta, 8, 12, false},
    {"CCCCCCPPPPP", 2, 7, Valor::Peso, 8, 12, false},
    {"CCCCCTTTTT", 3, 7, Valor::Importe, 8, 12, false},
    {"CCCCTTTTT", 4, 7, Valor::Importe, 8, 12, false},
    {"CCCCCCQQQQQ", 2, 7, Valor::Cuenta, 8, 12, true},
    {"00CCCCPPPPP", 4, 7, Valor::Peso, 8, 12, false},
    {"00CCCCQQQQQ", 4, 7, Valor::Cuenta, 8, 12, false},
    {"0CCCCCPPPPP", 3, 7, Valor::Peso, 8, 12, false},
    {"0CCCCCQQQQQ", 3, 7, Valor::Cuenta, 8, 12, false},
}};

const Formato* formatoDe(const QString& tipo)
{
    for (const Formato& f : kFormatos)
        if (tipo.compare(QLatin1String(f.nombre), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Digits desde..hasta (1-based, both included) of the label.
QString digitos(const QString& etiqueta, int desde, int hasta)
{
    return etiqueta.mid(desde - 1, hasta - desde + 1);
}

} // namespace

std::optional<int> DivisorEAN(const QString& DecimalesEAN)
{
    static constexpr int divisores[] = {1, 10, 100, 1000, 10000};
    const QString t = DecimalesEAN.trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    for (int i = 0; i <= 4; ++i)
        if (d == i)
            return divisores[i];
    return std::nullopt;
}

double PesoMaximoEtiqueta(const QString& TipoEAN, const QString& DecimalesEAN)
{
    int cifras = 5;
    if (const Formato* f = formatoDe(TipoEAN); f && f->valor == Valor::Peso)
        cifras = f->valorHasta - f->valorDesde + 1;
    double maximo = 1;
    for (int i = 0; i < cifras; ++i)
        maximo *= 10;
    return (maximo - 1) / DivisorEAN(DecimalesEAN).value_or(100);
}

bool EsTipoEAN(const QString& TipoEAN)
{
    return formatoDe(TipoEAN) != nullptr;
}

bool DigitoControlEANValido(const QString& Digitos)
{
    if (!platform::vb::onlyDigits(Digitos) || (Digitos.size() != 13 && Digitos.size() != 12))
        return false;
    const QString d = Digitos.size() == 12 ? QStringLiteral("0") + Digitos : Digitos;
    int suma = 0;
    for (int i = 0; i < 12; ++i)
        suma += (d[i].unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return (10 - suma % 10) % 10 == d[12].unicode() - u'0';
}

LecturaEtiqueta LeeEtiqueta(const QString& Codigo, const QString& TipoEAN, const QString& DecimalesEAN)
{
    LecturaEtiqueta r;
    const QString c = Codigo.trimmed();
    const bool menos = c.startsWith(u'-');
    const QString d = menos ? c.mid(1) : c;
    if (!platform::vb::onlyDigits(d))
        return r;
    const bool trece = d.size() == 13 && d.startsWith(u'2');
    const bool doce = d.size() == 12 && d.startsWith(u'0');
    if (!trece && !doce)
        return r;
    r.esEtiqueta = true;
    r.signo = menos ? -1 : 1;
    r.sinSigno = d;

    const Formato* f = formatoDe(TipoEAN);
    if (!f || !DigitoControlEANValido(d))
        return r;
    const std::optional<int> divisor = DivisorEAN(DecimalesEAN);
    if (!divisor)
        return r;

    const int corrimiento = doce ? 1 : 0;
    r.articulo = digitos(d, f->codigoDesde - corrimiento, f->codigoHasta - corrimiento);
    if (f->sinCeros)
        r.articulo = QString::number(r.articulo.toLongLong());
    const qint64 crudo = digitos(d, f->valorDesde - corrimiento, f->valorHasta - corrimiento).toLongLong();
    const platform::Currency v = platform::Currency::fromRaw(crudo * (platform::Currency::Scale / *divisor));
    // One sign rule for every layout: the sign of a return goes on the quantity, and
    // an amount comes back as the label prints it. A negative amount on a negative
    // quantity would make a return a sale again.
    if (f->valor == Valor::Importe) {
        r.cantidad = static_cast<double>(r.signo);
        r.importe = v;
    } else {
        r.cantidad = v.toDouble() * r.signo;
    }
    r.decodificada = true;
    return r;
}

bool DecodificaEtiqueta(QString& Codigo, double& Cantidad, platform::Currency& Importe, const QString& TipoEAN,
                        const QString& DecimalesEAN)
{
    const LecturaEtiqueta l = LeeEtiqueta(Codigo, TipoEAN, DecimalesEAN);
    if (!l.esEtiqueta)
        return false;
    if (!l.decodificada) {
        Codigo = l.sinSigno;
        return false;
    }
    Codigo = l.articulo;
    if (l.cantidad)
        Cantidad = *l.cantidad;
    if (l.importe)
        Importe = *l.importe;
    return true;
}

namespace {

// The settings of the session, with their loader handed to the session load the
// first time anything reads or loads them.
EtiquetasBalanza& registradas(Session& s)
{
    EtiquetasBalanza& e = s.configuracion().parte<EtiquetasBalanza>();
    if (!e.registrada) {
        e.registrada = true;
        s.configuracion().alCargar(&CargaEtiquetasBalanza);
    }
    return e;
}

} // namespace

EtiquetasBalanza& AjustesEtiquetas(Session& s)
{
    EtiquetasBalanza& e = registradas(s);
    if (!e.cargada)
        CargaEtiquetasBalanza(s);
    return e;
}

void CargaEtiquetasBalanza(Session& s)
{
    EtiquetasBalanza& e = registradas(s);
    e.cargada = true;
    e.gTipoEAN = Cfg(s, QStringLiteral("TIPOEAN"));
    e.gDecimalesEAN = Cfg(s, QStringLiteral("DECIMALESEAN")).trimmed();
    if (e.gDecimalesEAN.isEmpty())
        e.gDecimalesEAN = QStringLiteral("2");

    if (!EsTipoEAN(e.gTipoEAN) || DivisorEAN(e.gDecimalesEAN)) {
        e.decimalesAvisados.clear();
        return;
    }
    if (e.decimalesAvisados == e.gDecimalesEAN)
        return;
    e.decimalesAvisados = e.gDecimalesEAN;
    s.msgBox(QStringLiteral("La cantidad de decimales de las etiquetas de balanza (clave DECIMALESEAN) es \"")
                 + e.gDecimalesEAN
                 + QStringLiteral("\" y debe ser un número entero de 0 a 4.\nHasta que se corrija, las etiquetas de "
                                  "balanza no se leen: el código se busca completo."),
             mb::Exclamation | mb::OkOnly, QStringLiteral("Aviso al Operador"));
}

} // namespace ModGlobal
