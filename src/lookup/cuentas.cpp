/*
 * Answers questions about accounts from the session's database: what a customer owes, which
 * account or branch a typed code or document number belongs to, and which accounts are for taxes
 * and discounts. Small helpers at the top quote values, open recordsets and treat a missing row or
 * a null amount as nothing found. The two searches by code run as a list of steps under an error
 * trap, where each step decides whether the next one runs, and they leave their row in the
 * caller's recordset. The other functions use recordsets of their own and let errors pass through.
 * The balance needs the account settings loaded first, because they choose its source.
 */
#include "lookup/cuentas.h"

#include "common/manejo_errores.h"
#include "db/db_dll.h"
#include "lookup/cuentas_configuracion.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/db/sqlite_provider.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <array>

namespace vb = platform::vb;
using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;

namespace ModGlobal {

namespace {

// Gives only the inside of an SQL text literal; the statements here write the apostrophes on both
// sides themselves.
QString literal(const QString& valor) { return DB_Dll::SQLTexto(valor); }

// The currency of a field; null gives nothing.
bool leeMoneda(platform::db::Recordset& rs, const QString& campo, platform::Currency& valor)
{
    // State is asked first, so Eof is not called on a closed recordset. A false return leaves
    // valor as it was; the balance code ignores the result and relies on that, since its amounts
    // start at 0.
    if (rs.State() == 0 || rs.Eof())
        return false;
    const platform::Variant v = rs[campo].Value();
    if (v.isNullOrEmpty())
        return false;
    valor = v.toCurrency();
    return true;
}

void abre(Session& Sesion, QString sql, platform::db::Recordset& rs, bool soloLectura)
{
    // As in ADO, 0 and 1 ask for a forward-only, read-only recordset, while 2 and 3 ask for a
    // dynamic cursor with optimistic locking, which the caller can also edit through.
    if (soloLectura)
        Sesion.gDB().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    else
        Sesion.gDB().AbrirRecordset(sql, rs, nullptr, 2, 3, -1, true);
}

bool hayFila(const platform::db::Recordset& rs) { return rs.State() != 0 && !rs.Eof(); }

} // namespace

// Picks one of four sources: the terminal server's running balances, the whole-account view, the
// embedded file's kept sums, or the two voucher views. The order of the tests matters: the server
// setting wins even on the embedded engine, and the empty seller is dealt with before the branches
// that filter by seller.
platform::Currency ObtieneSaldoCuenta(Session& Sesion, const platform::Variant& Cuenta, const QString& Vendedor)
{
    // No trap of its own: an error reaches the caller's handler.
    Session& s = Sesion;
    const QString cuenta = Cuenta.toText();
    platform::Currency resultado;

    // Both sides are trimmed, so padding around the stored or the given code does not hide the
    // match. The function returns before any balance is read.
    if (vb::sameText(vb::Trim(Cfg(Sesion, QStringLiteral("CuentaConsunmidorFinal"))), vb::Trim(cuenta)))
        return resultado;

    DB_Dll& db = s.gDB();
    platform::db::Recordset rs;
    if (s.configuracion().parte<ConfiguracionCuentas>().gUsaServidorTPV) {
        // An empty seller is not formatted but searched as '', so the whole balance comes from the
        // row whose idvendedor is empty, not from adding up the sellers' rows.
        const QString vendedor = Vendedor.isEmpty() ? QString() : s.gObjUtil().FormatoCodigo(Vendedor);
        db.AbrirRecordset(QString(QStringLiteral("Select * from ma_cuentas_saldos where Cuenta = '") + literal(cuenta)
                              + QStringLiteral("' and idvendedor = '") + literal(vendedor) + QStringLiteral("'")),
                          rs, nullptr, 0, 1);
        leeMoneda(rs, QStringLiteral("Saldo"), resultado);
    } else if (Vendedor.isEmpty()) {
        // The sum of the account's vouchers' shares, whoever wrote them (the
        // suite's other programs record receipts and invoices on account with
        // their own statements); on the embedded engine the view reads the
        // shares the file keeps, one range by account.
        db.AbrirRecordset(QString(QStringLiteral("Select * from Ve_SaldosCta where Cuenta = '") + literal(cuenta)
                              + QStringLiteral("'")),
                          rs, nullptr, 0, 1);
        leeMoneda(rs, QStringLiteral("Saldo"), resultado);
    } else if (platform::db::embeddedProviderOf(db.gCnn) != nullptr) {
        // The embedded file keeps each open voucher's share (triggers, whoever
        // writes it) and their sum by account and seller: one row, where the
        // views would look up every voucher's applications, and what the
        // vouchers still queued change in it. The same shares the whole sums.
        const QString vendedor = s.gObjUtil().FormatoCodigo(Vendedor, 4);
        const QString donde = QStringLiteral(" where Cuenta = '") + literal(cuenta) + QStringLiteral("' AND IdVendedor = '")
                              + literal(vendedor) + QStringLiteral("'");
        // SUM over no rows is null, and null plus a number is null, so each half needs its own
        // ISNULL. With 150 kept and nothing queued the result is 150 + 0; without the second
        // ISNULL it would be null and leeMoneda would leave the balance at 0.
        db.AbrirRecordset(QString(QStringLiteral("Select ISNULL((Select SUM(SALDO) from TA_SALDO_CUENTA_VENDEDOR") + donde
                              + QStringLiteral("), 0) + ISNULL((Select SUM(SALDO) from VE_SALDO_CPTE_COLA") + donde
                              + QStringLiteral("), 0) AS SALDO")),
                          rs, nullptr, 0, 1);
        leeMoneda(rs, QStringLiteral("SALDO"), resultado);
    } else {
        const QString vendedor = s.gObjUtil().FormatoCodigo(Vendedor, 4);
        // Both start at 0 and stay so when their SUM is null. Unpaid vouchers of 500 and pending
        // credits of 120 give 380; credits of 120 alone give -120, a balance in the customer's
        // favour.
        platform::Currency debe, haber;
        db.AbrirRecordset(QString(QStringLiteral("Select SUM(SALDO) AS TOTALDEBE from VE_CPTES_IMPAGOS where Cuenta = '")
                              + literal(cuenta) + QStringLiteral("' AND IdVendedor = '") + literal(vendedor)
                              + QStringLiteral("'")),
                          rs, nullptr, 0, 1);
        leeMoneda(rs, QStringLiteral("TOTALDEBE"), debe);
        // The same recordset serves the second query, so the first result is closed before it is
        // opened again.
        db.CierraRecordset(rs);
        db.AbrirRecordset(QString(QStringLiteral("Select SUM(SALDO) AS TOTALHABER from VE_CPTES_CREDITOS_PENDIENTES where "
                                                 "Cuenta = '")
                              + literal(cuenta) + QStringLiteral("' AND IdVendedor = '") + literal(vendedor)
                              + QStringLiteral("'")),
                          rs, nullptr, 0, 1);
        leeMoneda(rs, QStringLiteral("TOTALHABER"), haber);
        resultado = debe - haber;
    }
    db.CierraRecordset(rs);
    return resultado;
}

bool BuscaCuentaSucursal(Session& Sesion, QString Tabla, QString& Codigo, platform::db::Recordset& Lrcs, bool SoloLectura,
                         std::int32_t Sucursal)
{
    bool resultado = false;
    // Error trap: the general error handler; Retry runs the statement again, Ignore goes on.
    ErrorTrap(QStringLiteral("BuscaCuentaSucursal"), TrapStyle::Report, reportadorManejaError(Sesion))
        .run({
            [&] {
                // Without a branch number the step passes on to the account searches below.
                if (Sucursal <= 0)
                    return Flow::Next;
                abre(Sesion, QStringLiteral("SELECT * FROM ma_cuentassuc  with(nolock)  WHERE CODIGO = '")
                         + literal(vb::Trim(Codigo)) + QStringLiteral("' and SUCURSAL = ") + QString::number(Sucursal),
                     Lrcs, SoloLectura);
                resultado = hayFila(Lrcs);
                // Leaves the search whether or not a row came back: a branch that does not exist
                // is never replaced by the main account. Codigo is not rewritten here.
                return Flow::Exit;
            },
            [&] {
                // Reached when no branch was asked for. The searches below look for accounts, so
                // the branch table's name is swapped for the accounts table; Tabla is a copy, and
                // the caller's text does not change.
                if (vb::sameText(Tabla, QStringLiteral("MA_CUENTASSUC")))
                    Tabla = QStringLiteral("MA_CUENTAS");
            },
            [&] {
                abre(Sesion, QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral("  with (nolock)  WHERE CODIGO = '")
                         + literal(vb::Trim(Codigo)) + QStringLiteral("'"),
                     Lrcs, SoloLectura);
                if (hayFila(Lrcs)) {
                    resultado = true;
                    return Flow::Exit;
                }
                return Flow::Next;
            },
            [&] {
                abre(Sesion, QStringLiteral("SELECT * FROM ") + Tabla
                         + QStringLiteral(" with(nolock)   WHERE CODIGOOPCIONAL = '") + literal(vb::Trim(Codigo))
                         + QStringLiteral("'"),
                     Lrcs, SoloLectura);
                if (hayFila(Lrcs)) {
                    resultado = true;
                    // The caller typed an optional code, so Codigo is replaced by the account's
                    // own code, which later lookups by code need.
                    Codigo = Sesion.gObjUtil().SinNuloTexto(Lrcs[QStringLiteral("Codigo")].Value());
                }
            },
        });
    return resultado;
}

QString VerificaNumeroDocumento(Session& Sesion, QString& Documento, bool EsCliente)
{
    // No trap of its own: an error reaches the caller's handler.
    DB_Dll& db = Sesion.gDB();
    const QString vista = EsCliente ? QStringLiteral("VT_CLIENTES") : QStringLiteral("VT_PROVEEDORES");
    // Looks up one written form of the number. codigo is set only on a match, so a failed try
    // leaves nothing behind for the next one.
    const auto busca = [&](const QString& candidato, QString& codigo) {
        platform::db::Recordset rs;
        if (!db.ExisteEnTabla(vista, candidato, QStringLiteral("NUMERO_DOCUMENTO"), &rs, 8, QString(), true))
            return false;
        codigo = Sesion.gObjUtil().SinNuloTexto(rs[QStringLiteral("Codigo")].Value());
        return true;
    };

    QString codigo;
    if (busca(Documento, codigo))
        return codigo;
    // The separators are removed from a copy, because Documento must keep its typed form if this
    // second search succeeds.
    QString numero = Documento;
    for (const QString& separador : {QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("\\"),
                                     QStringLiteral("."), QStringLiteral(" ")})
        numero.remove(separador, Qt::CaseInsensitive);
    if (busca(numero, codigo))
        return codigo;
    // From here on the caller's text is the bare number, even when one of the dashed or dotted
    // forms below is then found.
    Documento = vb::Trim(numero);
    if (vb::Len(numero) > 6) {
        for (const QString& separador : {QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("\\"),
                                         QStringLiteral("."), QStringLiteral(" ")}) {
            // Splits off the first two characters and the last one; Mid counts from 1. For
            // 20123456789, of length 11, the parts are 20, the 8 characters from the third on, and
            // 9, giving 20-12345678-9 on the first pass. The length test above keeps the middle
            // part at four characters or more.
            const QString forma = vb::Left(numero, 2) + separador + vb::Mid(numero, 3, vb::Len(numero) - 3)
                                  + separador + vb::Right(numero, 1);
            if (busca(forma, codigo))
                return codigo;
        }
    }
    return QString();
}

// Tries at most two searches. With PorCodigoOpcional false and Codigo "ABC", the first step looks
// for the code ABC, the second passes on, and the third looks for the optional code ABC; if that
// row's code is 1234, Codigo becomes 1234 and the flag true. With the flag true, the first step
// takes the optional code and the second the code. Codigo is searched as given, without trimming.
bool BuscaCuenta(Session& Sesion, QString& Codigo, platform::db::Recordset& Lrcs, bool SoloLectura, bool& PorCodigoOpcional)
{
    bool resultado = false;
    const QString porCodigo = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE Codigo =  '");
    const QString porOpcional = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE CodigoOpcional =  '");
    // Reads the row Lrcs stands on, so it may be called only after hayFila has said there is one.
    const auto codigoDeFila = [&] {
        return Sesion.gObjUtil().SinNuloTexto(Lrcs[QStringLiteral("Codigo")].Value());
    };
    // Error trap: the general error handler; Retry runs the statement again, Ignore goes on.
    ErrorTrap(QStringLiteral("BuscaCuenta"), TrapStyle::Report, reportadorManejaError(Sesion))
        .run({
            [&] {
                abre(Sesion, (PorCodigoOpcional ? porOpcional : porCodigo) + literal(Codigo) + QStringLiteral("'"), Lrcs,
                     SoloLectura);
                if (hayFila(Lrcs)) {
                    resultado = true;
                    Codigo = codigoDeFila();
                    return Flow::Exit;
                }
                return Flow::Next;
            },
            [&] {
                if (!PorCodigoOpcional)
                    return Flow::Next;
                abre(Sesion, porCodigo + literal(Codigo) + QStringLiteral("'"), Lrcs, SoloLectura);
                resultado = hayFila(Lrcs);
                // Ends here even without a row, since the optional code was already tried in the
                // first step. A match leaves Codigo and the flag as they were passed in.
                return Flow::Exit;
            },
            [&] {
                abre(Sesion, porOpcional + literal(Codigo) + QStringLiteral("'"), Lrcs, SoloLectura);
                if (hayFila(Lrcs)) {
                    resultado = true;
                    PorCodigoOpcional = true;
                    Codigo = codigoDeFila();
                }
            },
        });
    return resultado;
}

QString ObtieneCuentasImpuestos(Session& Sesion)
{
    // No trap of its own: an error reaches the caller's handler.
    DB_Dll& db = Sesion.gDB();
    const CorvPrint2::Utiles& utiles = Sesion.gObjUtil();
    QString lista;
    // Puts each code in front of the list with a comma after it. Adding A and then B gives 'A',
    // and then 'B','A', so the list ends in a comma whenever it holds anything. Blank codes are
    // skipped and repeated ones are kept.
    const auto agrega = [&](const QString& valor) {
        const QString v = vb::Trim(valor);
        if (!v.isEmpty())
            lista = QStringLiteral("'") + literal(v) + QStringLiteral("',") + lista;
    };
    for (const QString& clave : {QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral("CuentaDesCuentosRecibidos"),
                                 QStringLiteral("CuentaPercepcionIVA"), QStringLiteral("CuentaPercepcionIB"),
                                 QStringLiteral("CuentaImpuestoInterno")})
        agrega(Cfg(Sesion, clave));

    platform::db::Recordset rs;
    db.AbrirRecordset(QStringLiteral("Select * from Ta_CuentasIVA with(nolock)  "), rs, nullptr, 0, 1);
    // Only the first row is read; an empty table adds nothing to the configured accounts.
    if (hayFila(rs)) {
        // The array size must follow the number of names: a slot left over would be a null pointer
        // and would be read as a column without a name.
        static const std::array<const char*, 16> columnas = {
            "CFI_IVARI",   "CFI_IVARI1",  "CFI_IVARI2",   "CFI_IVARI3", "CFI_IVARI4",  "CFI_IVARI5",
            "CFI_RETPERC", "CFI_RETIGAN", "CFI_RETIBTOS", "DFI_IVARI",  "DFI_IVARNI",  "DFI_IVAREC",
            "DFI_RETPERC", "DFI_RETIBTOS", "DFI_IVARM",   "DFI_IVACF"};
        for (const char* c : columnas)
            agrega(utiles.SinNuloTexto(rs[QString::fromLatin1(c)].Value()));
    }
    db.CierraRecordset(rs);
    // Drops the comma after the last code; an empty list has none to drop.
    if (lista.endsWith(u','))
        lista.chop(1);
    return lista;
}

} // namespace ModGlobal
