#include "platform/net/mail_headers.h"

#include <QUrl>

#include <cctype>

namespace platform::net {

// Encoded words (RFC 2047) of at most 75 characters each: the UTF-8 of whole
// characters, 45 bytes at most, in base64; separated by a folded line, so no
// header line grows past the standard's length.
QByteArray palabrasCodificadas(const QString& texto)
{
    QList<QByteArray> palabras;
    QByteArray trozo;
    for (qsizetype i = 0; i < texto.size();) {
        const qsizetype largo = texto[i].isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QByteArray letra = texto.mid(i, largo).toUtf8();
        if (trozo.size() + letra.size() > 45) {
            palabras << "=?UTF-8?B?" + trozo.toBase64() + "?=";
            trozo.clear();
        }
        trozo += letra;
        i += largo;
    }
    if (!trozo.isEmpty() || palabras.isEmpty())
        palabras << "=?UTF-8?B?" + trozo.toBase64() + "?=";
    return palabras.join("\r\n ");
}

bool esAsciiImprimible(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool tieneControl(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            return true;
    return false;
}

// A header value: printable ASCII as it is, anything else as encoded words.
QByteArray encabezadoCodificado(const QString& texto)
{
    // A long one too, so that no line grows past the standard's length.
    if (esAsciiImprimible(texto) && texto.size() <= 900)
        return texto.toLatin1();
    return palabrasCodificadas(texto);
}

// A display name: plain words as they are, other ASCII as a quoted string,
// letters beyond ASCII as encoded words.
static QByteArray fraseDeNombre(const QString& nombre)
{
    if (!esAsciiImprimible(nombre))
        return palabrasCodificadas(nombre);
    static const QString atext = QStringLiteral("!#$%&'*+-/=?^_`{|}~ ");
    bool simple = true;
    for (QChar c : nombre)
        if (!c.isLetterOrNumber() && !atext.contains(c))
            simple = false;
    if (simple)
        return nombre.toLatin1();
    QByteArray q = "\"";
    for (QChar c : nombre) {
        if (c == u'"' || c == u'\\')
            q += '\\';
        q += char(c.unicode());
    }
    return q + '"';
}

// The address as the server takes it: a host beyond ASCII in its ASCII form.
QByteArray direccionAscii(const QString& direccion)
{
    const qsizetype arroba = direccion.lastIndexOf(u'@');
    return direccion.left(arroba).toLatin1() + '@' + QUrl::toAce(direccion.mid(arroba + 1));
}

QByteArray buzon(const DireccionCorreo& d)
{
    if (d.nombre.isEmpty())
        return direccionAscii(d.direccion);
    // The name, then a blank: an encoded word never touches the "<".
    return fraseDeNombre(d.nombre) + " <" + direccionAscii(d.direccion) + '>';
}

QByteArray listaDeBuzones(const QList<DireccionCorreo>& lista)
{
    QByteArray salida;
    for (const DireccionCorreo& d : lista) {
        if (!salida.isEmpty())
            salida += ",\r\n ";
        salida += buzon(d);
    }
    return salida;
}

// The file name of an attachment: a quoted string when it is printable ASCII,
// else the RFC 2231 form in UTF-8, in pieces that keep each line short.
QByteArray disposicionDeAdjunto(const QString& nombre)
{
    if (esAsciiImprimible(nombre) && nombre.size() <= 200) {
        QByteArray q;
        for (QChar c : nombre) {
            if (c == u'"' || c == u'\\')
                q += '\\';
            q += char(c.unicode());
        }
        return "Content-Disposition: attachment; filename=\"" + q + '"';
    }
    static const QByteArray attrChar = "!#$&+-.^_`|~";
    QList<QByteArray> piezas{"UTF-8''"};
    for (const char b : nombre.toUtf8()) {
        const unsigned char u = static_cast<unsigned char>(b);
        const QByteArray cod = (std::isalnum(u) && u < 0x80) || attrChar.contains(b)
                                   ? QByteArray(1, b)
                                   : "%" + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        if (piezas.last().size() + cod.size() > 60)
            piezas << QByteArray();
        piezas.last() += cod;
    }
    QByteArray h = "Content-Disposition: attachment";
    if (piezas.size() == 1)
        return h + ";\r\n filename*=" + piezas.first();
    for (qsizetype i = 0; i < piezas.size(); ++i)
        h += ";\r\n filename*" + QByteArray::number(i) + "*=" + piezas[i];
    return h;
}

// Control characters written so the operator sees them.
QString visible(const QString& texto)
{
    QString v;
    for (QChar c : texto) {
        if (c == u'\r')
            v += QStringLiteral("\\r");
        else if (c == u'\n')
            v += QStringLiteral("\\n");
        else if (c == u'\t')
            v += QStringLiteral("\\t");
        else if (tieneControl(QString(c)))
            v += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            v += c;
    }
    return v;
}

// The elements of an address list: split at each "," or ";" that stands
// outside a quoted name ("Pérez, Juan" <juan@example.com>, as address books
// write it) and outside the angle brackets of an address.
static QStringList partesDeLista(const QString& lista)
{
    QStringList partes;
    QString actual;
    bool entreComillas = false;
    bool entreAngulos = false;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QChar c = lista[i];
        if (entreComillas && c == u'\\' && i + 1 < lista.size()) {
            actual += c;
            actual += lista[++i];
            continue;
        }
        if (c == u'"' && !entreAngulos)
            entreComillas = !entreComillas;
        else if (c == u'<' && !entreComillas)
            entreAngulos = true;
        else if (c == u'>' && !entreComillas)
            entreAngulos = false;
        if ((c == u',' || c == u';') && !entreComillas && !entreAngulos) {
            partes << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    partes << actual;
    return partes;
}

// A quoted name without its quotes and its escapes ("Pérez, \"Juan\"" reads
// Pérez, "Juan"); any other name as it stands.
static QString nombreSinComillas(const QString& nombre)
{
    if (nombre.size() < 2 || !nombre.startsWith(u'"') || !nombre.endsWith(u'"'))
        return nombre;
    QString n;
    for (qsizetype i = 1; i < nombre.size() - 1; ++i) {
        if (nombre[i] == u'\\' && i + 1 < nombre.size() - 1)
            ++i;
        n += nombre[i];
    }
    return n.trimmed();
}

// One element of a list: "Name <address>" or a bare address.
static std::optional<DireccionCorreo> leeElemento(const QString& parte, QString& error)
{
    // Named between angle quotes: the element may hold quotes of its own.
    const auto malo = [&](const QString& por) {
        error = QStringLiteral("La dirección de correo «%1» no es válida%2.").arg(visible(parte.trimmed()), por);
        return std::nullopt;
    };
    if (tieneControl(parte))
        return malo(QStringLiteral(": tiene un salto de línea u otro carácter de control"));
    DireccionCorreo d;
    QString t = parte.trimmed();
    const qsizetype abre = t.lastIndexOf(u'<');
    if (abre >= 0) {
        const qsizetype cierra = t.indexOf(u'>', abre);
        if (cierra < 0 || !t.mid(cierra + 1).trimmed().isEmpty())
            return malo(QString());
        d.direccion = t.mid(abre + 1, cierra - abre - 1).trimmed();
        d.nombre = nombreSinComillas(t.left(abre).trimmed());
        if (d.nombre.size() > 200)
            return malo(QString());
    } else {
        d.direccion = t;
    }
    if (!d.direccion.isEmpty() && !esDireccionDeCorreo(d.direccion))
        return malo(QString());
    return d;
}

bool esDireccionDeCorreo(const QString& direccion)
{
    const qsizetype arroba = direccion.lastIndexOf(u'@');
    if (arroba <= 0 || arroba > 64 || direccion.size() > 254)
        return false;
    // Local part: dot-atom of ASCII.
    static const QString atext = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    const QStringView local = QStringView(direccion).left(arroba);
    if (local.startsWith(u'.') || local.endsWith(u'.') || local.contains(QStringLiteral("..")))
        return false;
    for (QChar c : local) {
        const char16_t u = c.unicode();
        const bool letra = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!letra && u != u'.' && !atext.contains(c))
            return false;
    }
    // Host: labels of letters, digits and hyphens, at least two of them.
    const QString host = direccion.mid(arroba + 1);
    const QStringList etiquetas = host.split(u'.');
    if (etiquetas.size() < 2)
        return false;
    for (const QString& e : etiquetas) {
        if (e.isEmpty() || e.size() > 63 || e.startsWith(u'-') || e.endsWith(u'-'))
            return false;
        for (QChar c : e)
            if (!(c.isLetterOrNumber() || c == u'-') || tieneControl(QString(c)))
                return false;
    }
    // A host beyond ASCII must have an ASCII form within the same limits.
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty() || ace.size() > 253 || arroba + 1 + ace.size() > 254)
        return false;
    for (const QByteArray& e : ace.split('.'))
        if (e.isEmpty() || e.size() > 63 || e.startsWith('-') || e.endsWith('-'))
            return false;
    for (const char c : ace)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            return false;
    return true;
}

std::optional<QList<DireccionCorreo>> leeListaDeCorreo(const QString& lista, QString& error)
{
    QList<DireccionCorreo> salida;
    for (const QString& parte : partesDeLista(lista)) {
        if (parte.trimmed().isEmpty() && !tieneControl(parte))
            continue;
        const auto d = leeElemento(parte, error);
        if (!d)
            return std::nullopt;
        salida << *d;
    }
    return salida;
}

QStringList direccionesDeCorreo(const QString& lista)
{
    QStringList salida;
    for (const QString& parte : partesDeLista(lista)) {
        QString d = parte.trimmed();
        const qsizetype abre = d.lastIndexOf(QLatin1Char('<'));
        if (abre >= 0) {
            const qsizetype cierra = d.indexOf(QLatin1Char('>'), abre);
            d = d.mid(abre + 1, cierra < 0 ? -1 : cierra - abre - 1).trimmed();
        }
        if (!d.isEmpty())
            salida << d;
    }
    return salida;
}

} // namespace platform::net
