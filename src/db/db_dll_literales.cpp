// Values written into SQL texts, the classes of the field types and the helpers
// that take table, owner and file names apart.

#include "db/db_dll.h"

#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"

#include <algorithm>
#include <initializer_list>

using platform::Currency;
using platform::Variant;
using platform::VarType;
using platform::VbError;
namespace vb = platform::vb;

namespace {

bool enClase(int tipo, std::initializer_list<int> clase)
{
    return std::find(clase.begin(), clase.end(), tipo) != clase.end();
}

// A number literal is built only from a number: a text that is not one would
// otherwise end up as 0 in the row, or as part of the statement.
Currency comoImporte(const Variant& valor)
{
    const auto rechazo = [&valor] {
        return VbError(platform::vberr::TypeMismatch,
                       QStringLiteral("El valor '%1' no es un número y no puede escribirse en la sentencia SQL.")
                           .arg(valor.toText()),
                       QStringLiteral("DB_Dll.SQLValue"));
    };
    if (valor.isEmpty())
        return Currency();
    if (valor.isString()) {
        if (vb::Trim(valor.stringRef()).isEmpty())
            return Currency();
        const std::optional<Currency> c = platform::number::parseCurrency(valor.stringRef());
        if (!c)
            throw rechazo();
        return *c;
    }
    if (!valor.isNumber())
        throw rechazo();
    return valor.toCurrency();
}

} // namespace

QString DB_Dll::SQLTexto(const QString& Valor)
{
    QString t = Valor;
    return t.replace(u'\'', QStringLiteral("''"));
}

QString DB_Dll::SQLValue(const Variant& Valor, const QString& Tipo)
{
    // No error trap: a value that cannot be written reaches the caller's trap.
    const bool numero = Tipo == QLatin1String("@");
    const bool texto = Tipo == QLatin1String("'");
    if (Valor.isNull())
        return numero ? QStringLiteral("0") : QStringLiteral("NULL");
    if (numero)
        return comoImporte(Valor).toString();
    if (texto) {
        // One text made once: a voucher's lines quote a few hundred values.
        const QString v = Valor.toText();
        QString out;
        out.reserve(v.size() + 2);
        out += u'\'';
        if (v.contains(u'\''))
            out += SQLTexto(v);
        else
            out += v;
        out += u'\'';
        return out;
    }
    return Valor.toText();
}

bool DB_Dll::adodate(int Qtype) { return enClase(Qtype, {7, 64, 133, 134, 135, 137}); }

bool DB_Dll::ADOText(int Qtype) { return enClase(Qtype, {8, 129, 130, 200, 201, 202, 203}); }

bool DB_Dll::ADONumeric(int Qtype) { return enClase(Qtype, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131}); }

bool DB_Dll::ADOCurrency(int Qtype) { return Qtype == 6; }

bool DB_Dll::ADOBoolean(int Qtype) { return Qtype == 11; }

QString DB_Dll::ADOComilla(int Qtype)
{
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

QString DB_Dll::StripOwner(QString& rsTblName)
{
    const int p = vb::InStr(rsTblName, QStringLiteral("."));
    if (p == 0)
        return rsTblName;
    rsTblName = vb::Mid(rsTblName, p + 1);
    return rsTblName;
}

QString DB_Dll::stSTF(QString& rsName, short rnPart)
{
    const int p = vb::InStr(rsName, QStringLiteral("."));
    if (p > 0 && vb::InStr(p + 1, rsName, QStringLiteral(".")) > 0)
        return StripOwner(rsName);
    if (rnPart == 0)
        return vb::Left(rsName, p - 1);   // a name without a dot has no owner part: error 5
    return vb::Mid(rsName, p + 1);
}

QString DB_Dll::AddBrackets(const QString& rObjName)
{
    if (rObjName.contains(u' ') && !rObjName.startsWith(u'['))
        return QStringLiteral("[") + rObjName + QStringLiteral("]");
    return rObjName;
}

QString DB_Dll::StripBrackets(const QString& rsObjName)
{
    if (!rsObjName.startsWith(u'['))
        return rsObjName;
    return vb::Mid(rsObjName, 2, vb::Len(rsObjName) - 2);   // "[" alone: error 5
}

QString DB_Dll::StripConnect(const QString& rsTblName)
{
    const int p = vb::InStr(rsTblName, QStringLiteral("->"));
    if (p == 0)
        return rsTblName;
    return vb::Left(rsTblName, p - 2);   // the arrow at the start: error 5
}

QString DB_Dll::StripFileName(const QString& rsFileName)
{
    const int p = vb::InStrRev(rsFileName, QStringLiteral("\\"));
    return p > 0 ? vb::Left(rsFileName, p - 1) : QString();
}
