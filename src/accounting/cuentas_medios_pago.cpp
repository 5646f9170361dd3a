/*
 * Decides whether a ledger account may serve as cash, cheque, card, bank or debit, converts
 * between bank codes and bank accounts, and checks chequebooks and cheques. The classifiers find
 * the account in MA_CUENTAS and compare its MedioDePago, and for banks also its TipoVista, with
 * fixed codes. The bank conversions give precedence to the account or bank stored with a
 * chequebook, and otherwise work from the configured prefix and the code width that the chart's
 * levels allow. There is no error trap here: an error raised while reading goes up to the caller,
 * in some classifiers only once the column is really needed.
 */
#include "accounting/cuentas_medios_pago.h"

#include "accounting/niveles_cuentas.h"
#include "accounting/texto_columna.h"
#include "db/db_dll.h"
#include "lookup/cuentas.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <cmath>
#include <exception>

using platform::Variant;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;
using platform::vb::vbCrLf;

namespace ast {

namespace {

// Opens forward only and leaves rs on the first row, so a caller can read that row at once but
// cannot go back after moving on. The recordset belongs to the caller.
bool abreConFilas(Session& s, const QString& sql, platform::db::Recordset& rs)
{
    s.gDB().AbrirRecordset(QString(sql), rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    return !rs.Eof();
}

// One account looked up by a column, its trimmed value compared.
bool porColumna(Session& s, const QString& columna, const QString& valor, platform::db::Recordset& rs)
{
    return s.gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), vb::Trim(valor), columna, &rs, 8, QString(), true);
}

// The account's code is trimmed and put in capitals, so " ch " matches "CH"; the codes in the list
// must therefore be written in capitals. A blank code matches none of the lists used here.
bool medioEs(const QString& medio, std::initializer_list<const char*> medios)
{
    const QString m = vb::UCase(vb::Trim(medio));
    for (const char* x : medios)
        if (m == QLatin1String(x))
            return true;
    return false;
}

bool medioEs(platform::db::Recordset& rs, std::initializer_list<const char*> medios)
{
    return medioEs(textoColumna(rs, "MedioDePago"), medios);
}

// A column of an account's row as the classifiers read it: its text, or what reading it raised,
// raised again where the classifier reads it.
struct DatoCuenta {
    QString texto;
    std::exception_ptr error;
    // Raising the error here, and not when the row was read, means that a column a classifier
    // never asks for cannot make it fail.
    const QString& valor() const
    {
        if (error)
            std::rethrow_exception(error);
        return texto;
    }
};

// What porColumna found, in the columns the classifiers read.
struct FichaCuenta {
    bool hay = false;
    DatoCuenta descripcion, medio, codigo, tipoVista;
};

// porColumna's answer.
FichaCuenta fichaPorColumna(Session& s, const QString& columna, const QString& valor)
{
    platform::db::Recordset rs;
    FichaCuenta f;
    f.hay = porColumna(s, columna, valor, rs);
    if (!f.hay)
        return f;
    // The columns are copied while the local recordset is still there, and each one catches its
    // own error. If TipoVista cannot be read, for example, ValidaCuentaDebito still works because
    // it never calls valor() on it, while ValidaCuentaBanco gets the error.
    const auto dato = [&rs](const char* c) {
        DatoCuenta d;
        try {
            d.texto = textoColumna(rs, c);
        } catch (...) {
            d.error = std::current_exception();
        }
        return d;
    };
    f.descripcion = dato("Descripcion");
    f.medio = dato("MedioDePago");
    f.codigo = dato("Codigo");
    f.tipoVista = dato("TipoVista");
    return f;
}

// Cheque and card: by Codigo, else by CodigoOpcional.
FichaCuenta porCodigoPrimero(Session& s, const QString& CodigoOpcional, const QString& Codigo)
{
    // The choice depends on which code is filled in, not on which one is found: a Codigo that
    // matches no account ends the search, and CodigoOpcional is not tried.
    if (!vb::Trim(Codigo).isEmpty())
        return fichaPorColumna(s, QStringLiteral("Codigo"), Codigo);
    if (!vb::Trim(CodigoOpcional).isEmpty())
        return fichaPorColumna(s, QStringLiteral("CodigoOpcional"), CodigoOpcional);
    return {};
}

// Bank and debit: by CodigoOpcional, else by Codigo; the stored code comes back.
FichaCuenta porOpcionalPrimero(Session& s, const QString& CodigoOpcional, QString& Codigo, QString& Descripcion)
{
    FichaCuenta f;
    if (!vb::Trim(CodigoOpcional).isEmpty())
        f = fichaPorColumna(s, QStringLiteral("CodigoOpcional"), CodigoOpcional);
    else if (!vb::Trim(Codigo).isEmpty())
        f = fichaPorColumna(s, QStringLiteral("Codigo"), Codigo);
    // When no account is found, both outputs keep what the caller had. When one is found they are
    // set before the classifier judges it, so a false answer can come with both filled in.
    if (f.hay) {
        Descripcion = vb::Trim(f.descripcion.valor());
        Codigo = vb::Trim(f.codigo.valor());
    }
    return f;
}

// The width of a bank code under a prefix; the levels box and empty when the
// prefix ends at no level of the chart.
std::optional<int> ancho(Session& s, const QString& prefijo)
{
    // The width depends on the length of the prefix as configured, blanks included, since it is
    // not trimmed here.
    const auto a = AnchoCodigoBanco(static_cast<int>(prefijo.size()), CargaNivelesCuentas(s));
    if (!a)
        s.msgBox(MsgIncoherenciaNiveles, mb::Critical, QStringLiteral("Atención"));
    return a;
}

// An account matches as the chequebook's normal account or as its deferred one, so callers need
// not know which of the two they hold.
QString chequerasPorCuenta(const QString& cuenta)
{
    return QStringLiteral("Select * from V_TA_CTRL_CHEQUERAS  with(nolock)  Where CuentaBanco  = '")
           + DB_Dll::SQLTexto(cuenta) + QStringLiteral("' or CuentaBancoDiferido  = '") + DB_Dll::SQLTexto(cuenta)
           + QStringLiteral("' ");
}

// An empty account, one that MA_CUENTAS does not hold and a Null TITULO all count as not being a
// heading.
bool esTitulo(Session& s, const QString& cuenta)
{
    platform::db::Recordset rs;
    if (cuenta.isEmpty() || !porColumna(s, QStringLiteral("Codigo"), cuenta, rs))
        return false;
    const Variant t = rs[QStringLiteral("TITULO")].Value();
    return !t.isNullOrEmpty() && t.toBool();
}

} // namespace

// Descripcion is emptied first, so it is blank when no account is found. When one is found it is
// filled even if its means of payment is not one of the cash codes, so the caller must go by the
// returned value.
bool ValidaCuentaEfectivo(Session& s, const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo)
{
    Descripcion.clear();
    platform::db::Recordset rs;
    bool hay = false;
    if (!vb::Trim(Codigo).isEmpty()) {
        hay = porColumna(s, QStringLiteral("Codigo"), Codigo, rs);
    } else if (!vb::Trim(CodigoOpcional).isEmpty()) {
        // The lookup gets copies, so nothing it does to its arguments can reach the caller's code.
        QString codigo = vb::Trim(CodigoOpcional);
        bool porOpcional = true;
        hay = ModGlobal::BuscaCuenta(s, codigo, rs, true, porOpcional);
    }
    if (!hay)
        return false;
    Descripcion = vb::Trim(textoColumna(rs, "Descripcion"));
    return medioEs(rs, {"EF", "RI", "RG", "RB", "RO"});
}

// Unlike the cash check, this leaves Descripcion untouched when no account is found, and fills it
// when the account exists but is not a cheque account.
bool ValidaCuentaCheque(Session& s, const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo)
{
    const FichaCuenta f = porCodigoPrimero(s, CodigoOpcional, Codigo);
    if (!f.hay)
        return false;
    Descripcion = vb::Trim(f.descripcion.valor());
    return medioEs(f.medio.valor(), {"CH"});
}

bool ValidaCuentaTarjeta(Session& s, const QString& CodigoOpcional, QString& Descripcion, const QString& Codigo)
{
    const FichaCuenta f = porCodigoPrimero(s, CodigoOpcional, Codigo);
    if (!f.hay)
        return false;
    Descripcion = vb::Trim(f.descripcion.valor());
    return medioEs(f.medio.valor(), {"TJ"});
}

// Needs both marks: TipoVista "BC" and means of payment "CH". Codigo goes in as a search key and
// comes back as the stored code, even when the account is then refused. The unnamed parameter
// plays no part.
bool ValidaCuentaBanco(Session& s, const QString& CodigoOpcional, QString& Codigo, const QString&, QString& Descripcion)
{
    const FichaCuenta f = porOpcionalPrimero(s, CodigoOpcional, Codigo, Descripcion);
    if (!f.hay)
        return false;
    // TipoVista is tested first, so the means of payment is not read for an account of another
    // kind.
    return vb::UCase(vb::Trim(f.tipoVista.valor())) == QLatin1String("BC") && medioEs(f.medio.valor(), {"CH"});
}

bool ValidaCuentaDebito(Session& s, const QString& CodigoOpcional, QString& Codigo, const QString&, QString& Descripcion)
{
    const FichaCuenta f = porOpcionalPrimero(s, CodigoOpcional, Codigo, Descripcion);
    if (!f.hay)
        return false;
    return medioEs(f.medio.valor(), {"DB"});
}

// Gives the same accounts in three forms: Lista has one "code: description" line for each, the
// returned text has the optional codes and Cuentas the account codes. Both code lists start with
// the separator, as in " , 10 , 20", so a caller has to expect it at the front.
QString ListaCuentasMedioPago(Session& s, QString& Lista, QString& Cuentas)
{
    Lista.clear();
    Cuentas.clear();
    QString resultado;
    platform::db::Recordset rs;
    s.gDB().AbrirRecordset(QStringLiteral("Select Codigo,CodigoOpcional,Descripcion from ma_cuentas where (MedioDePago "
                                        "is not null AND MEDIODEPAGO <> '') order by CodigoOpcional"),
                         rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString opcional = textoColumna(rs, "CodigoOpcional");
        // Accounts without an optional code are left out of all three results, which keeps the two
        // code lists in step.
        if (vb::Trim(opcional).isEmpty())
            continue;
        Lista += opcional + QStringLiteral(": ") + textoColumna(rs, "Descripcion") + vbCrLf;
        resultado += QStringLiteral(" , ") + opcional;
        Cuentas += QStringLiteral(" , ") + textoColumna(rs, "Codigo");
    }
    s.gDB().CierraRecordset(rs);
    return resultado;
}

// The bank stored with a chequebook wins over the one read from the digits. With a width of 4, an
// account ending in 0015 and named by no chequebook gives "15", and one ending in 0000 gives an
// empty text.
QString ObtieneBancoDeCuenta(Session& s, const QString& Cuenta, const QString&, bool)
{
    // When the prefix fits no level, the operator sees the box and the search goes on with width
    // 0: a chequebook can still give the bank, but without one the result is empty.
    const int w = ancho(s, ModGlobal::Cfg(s, QStringLiteral("TituloBancos"))).value_or(0);
    const QString cuenta = vb::Trim(Cuenta);
    // Too short to hold a bank code, so the text goes back exactly as it came.
    if (cuenta.size() < w)
        return Cuenta;
    platform::db::Recordset rs;
    if (abreConFilas(s, chequerasPorCuenta(Cuenta), rs))
        return textoColumna(rs, "IdBanco");
    // No chequebook names the account: its last digits are the bank's code.
    QString codigo = cuenta.mid(cuenta.size() - w);
    while (codigo.startsWith(QLatin1Char('0')))
        codigo.remove(0, 1);
    return codigo;
}

QString ObtieneCuentaBanco(Session& s, const QString& Codigo, bool Diferido, bool EsCuenta)
{
    QString prefijo = ModGlobal::Cfg(s, QStringLiteral("TituloBancos"));
    platform::db::Recordset rs;
    // A code longer than the prefix is taken for a whole account. With a prefix of 5 characters,
    // "7" is a bank code and "1110207" an account. An account is returned only if a chequebook
    // names it. The comparison uses the normal prefix even for a deferred account, since the
    // prefix is changed further down.
    if (EsCuenta || vb::Trim(Codigo).size() > vb::Trim(prefijo).size())
        return abreConFilas(s, chequerasPorCuenta(Codigo), rs) ? Codigo : QString();

    if (Diferido)
        prefijo = ModGlobal::Cfg(s, QStringLiteral("TITULOBANCOSDIFERIDO"));
    const auto w = ancho(s, prefijo);
    if (!w)
        return {};
    const QString codigo = vb::Trim(Codigo);
    QString relleno;
    // With a width of 4, "7" becomes "0007" and "12345" keeps its last four digits, "2345". A
    // numeric code that is not all digits is rounded first and not cut if it is longer; text is
    // used as it stands.
    if (vb::onlyDigits(codigo) && !codigo.isEmpty())
        relleno = (QString(*w, QLatin1Char('0')) + codigo).right(*w);
    else if (vb::IsNumeric(codigo))
        relleno = QString::number(static_cast<qlonglong>(std::round(vb::Val(codigo)))).rightJustified(*w, QLatin1Char('0'));
    else
        relleno = codigo;

    // The chequebook is sought by the bank code in its stored form of width 4, not by relleno,
    // whose width follows the chart. Its account takes precedence; prefix and padded code are
    // joined only when the bank has no chequebook.
    QString cuenta;
    if (abreConFilas(s, QStringLiteral("Select * from V_TA_CTRL_CHEQUERAS  with(nolock)  Where IdBanco  = '")
                 + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(codigo, 4)) + QStringLiteral("'"),
             rs))
        cuenta = textoColumna(rs, Diferido ? "CuentaBancoDiferido" : "CuentaBanco");
    else
        cuenta = prefijo + relleno;
    // A heading of the chart takes no postings.
    return esTitulo(s, cuenta) ? QString() : cuenta;
}

// True only when a chequebook of the bank and series covers the number, both ends included: a
// range from 100 to 200 accepts 100 and 200 but not 201. MostrarRangos silences just the last
// message; those for a series that is not found appear in any case.
bool ValidaChequera(Session& s, const QString& Banco, const QString& Serie, double Numero, bool MostrarRangos)
{
    const QString banco = DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(vb::Trim(Banco), 4));
    const QString delBanco =
        QStringLiteral("SELECT * FROM V_TA_CTRL_CHEQUERAS  with(nolock)  Where IDBANCO = '") + banco + QStringLiteral("'");
    platform::db::Recordset rs;
    if (!abreConFilas(s, delBanco + QStringLiteral(" and SERIE = '") + DB_Dll::SQLTexto(vb::Trim(Serie)) + QStringLiteral("'"),
              rs)) {
        if (!abreConFilas(s, delBanco, rs)) {
            s.msgBox(QStringLiteral("No hay Chequeras Habilitadas "), mb::Information, QStringLiteral("Atención!"));
            return false;
        }
        // Each row is put in front of the earlier ones, so the last one read heads the list.
        QString lineas;
        for (; !rs.Eof(); rs.MoveNext())
            lineas = QStringLiteral("Serie: ") + textoColumna(rs, "Serie") + QStringLiteral(" Desde: ")
                     + textoColumna(rs, "Numero_Desde") + QStringLiteral(" Hasta: ") + textoColumna(rs, "Numero_Hasta") + vbCrLf
                     + lineas;
        s.msgBox(QStringLiteral("Chequeras Habilitadas:") + vbCrLf + lineas, mb::Information, QStringLiteral("Atención!"));
        return false;
    }
    QString desde;
    QString hasta;
    for (; !rs.Eof(); rs.MoveNext()) {
        const Variant d = rs[QStringLiteral("Numero_Desde")].Value();
        const Variant h = rs[QStringLiteral("Numero_Hasta")].Value();
        // Kept outside the loop for the message after it, which shows the range of the last row
        // read.
        desde = d.toText();
        hasta = h.toText();
        // A range with a Null end cannot accept any number, so the search moves on to the next
        // row.
        if (!d.isNull() && !h.isNull() && d.toDouble() <= Numero && Numero <= h.toDouble())
            return true;
    }
    if (MostrarRangos)
        s.msgBox(QStringLiteral("Rangos Habilitados: ") + vbCrLf + QStringLiteral("Serie: ") + Serie
                     + QStringLiteral(" Desde: ") + desde + QStringLiteral(" Hasta: ") + hasta,
                 mb::Information, QStringLiteral("Atención!"));
    return false;
}

// True means that the bank holds a cheque with that number, not that its amount agrees, so the
// caller must compare the amount in Rs. Rs stays open on the chosen row. With cheques of 100 and
// 250, an Importe of 250 stops on the second, while 300 comes back to the first and still answers
// true.
bool ObtieneImporteChequeCartera(Session& s, const QString& Banco, const QString& NroComprobanteBancario,
                                 platform::db::Recordset& Rs, platform::Currency Importe)
{
    // A static cursor, so that the cheque of the amount can be sought among several
    // and the first one come back to when none has it.
    s.gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_ChequesEnCartera Where IdBanco = '")
                             + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(vb::Trim(Banco), 4))
                             + QStringLiteral("' and NroComprobanteBancario = '")
                             + DB_Dll::SQLTexto(vb::Trim(NroComprobanteBancario)) + QStringLiteral("'")),
                         Rs, nullptr, ado::adOpenStatic, ado::adLockReadOnly);
    if (Rs.Eof())
        return false;
    // A single cheque is accepted without looking at its amount, and an Importe of zero or less
    // turns the search off.
    if (Importe > platform::Currency() && Rs.RecordCount() != 1) {
        for (; !Rs.Eof(); Rs.MoveNext()) {
            const Variant v = Rs[QStringLiteral("Importe")].Value();
            if (!v.isNull() && v.toCurrency() == Importe)
                return true;
        }
        Rs.MoveFirst();
    }
    return true;
}

// Both values are trimmed before the comparison, and the answer is just whether a row exists.
bool ExisteChequeFirmado(Session& s, const QString& Cuenta, const QString& NroComprobanteBancario)
{
    platform::db::Recordset rs;
    return abreConFilas(s, QStringLiteral("SELECT * FROM V_ChequesFirmados  with(nolock)  Where CUENTA = '")
                    + DB_Dll::SQLTexto(vb::Trim(Cuenta)) + QStringLiteral("' and NroComprobanteBancario = '")
                    + DB_Dll::SQLTexto(vb::Trim(NroComprobanteBancario)) + QStringLiteral("'"),
                rs);
}

// Despite its name it hands back no account: it tells whether the entry has a line on an account
// whose TipoVista is 'CL'. TC is put in its stored form and Sucursal trimmed, but Numero and Letra
// are compared as given, so the caller must pass them as they are stored.
bool ObtieneCuentaClienteAsiento(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra)
{
    platform::db::Recordset rs;
    return abreConFilas(s, QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  INNER JOIN MA_CUENTAS ON  MV_ASIENTOS.CUENTA = "
                               "MA_CUENTAS.CODIGO  WHERE MA_CUENTAS.TipoVista = 'CL' AND TC = '")
                    + DB_Dll::SQLTexto(s.gObjUtil().FormatoCodigo(vb::Trim(TC), 4))
                    + QStringLiteral("' AND SUCURSAL = '") + DB_Dll::SQLTexto(vb::Trim(Sucursal))
                    + QStringLiteral("' AND NUMERO = '") + DB_Dll::SQLTexto(Numero) + QStringLiteral("' AND LETRA = '")
                    + DB_Dll::SQLTexto(Letra) + QStringLiteral("'"),
                rs);
}

} // namespace ast
