/*
 * Binds a sales terminal to its point of sale when a terminal server is configured.
 * ConfiguraPuntoDeVenta drives everything: it reads the stored number and, if there is none,
 * settles one with the cashier or the fiscal printer, then has grabaPuntoDeVenta write the key,
 * the optional deletion and the missing voucher types in one transaction. The stored TPV_SUCURSAL
 * key decides whether a start counts as the first, so a cancelled or failed set-up is asked again
 * next time. The SQL builders and number formatters touch no database, while the anonymous helpers
 * work through the session's main connection, gDB, and the server connection, gDBServidorTPV.
 */
#include "sales/configura_terminal.h"

#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <cmath>

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

namespace ventas {

namespace {

const QString kCrLfTerminal = QStringLiteral("\r\n");
const QString kTituloPuntoDeVenta = QStringLiteral("Configuración de Punto de Venta");
// The rows of the other points of sale the first set-up offers to delete.
const QString kCondicionOtrosPuntos = QStringLiteral(" AND (SISTEMA='VENTAS' OR SISTEMA='COMPRAS' OR CODIGO='CC')");

// The numeric value of a point-of-sale text, as the statements write it (0003 gives 3).
QString numeroPuntoTerminal(const QString& punto)
{
    // A non-finite value becomes 0 before rounding, because llround has no defined result for
    // infinity or NaN.
    const double v = vb::Val(punto);
    return QString::number(static_cast<qint64>(std::llround(std::isfinite(v) ? v : 0)));
}

// The first error of the main connection, or a plain text when the write failed
// without one (no configuration table named, say).
QString primerErrorTerminal(DB_Dll& d)
{
    // Reads whatever the last statement left in the connection's error list, so it must be called
    // before another statement clears that list.
    if (d.gCnn.errors().Count() > 0)
        return d.gCnn.errors().Item(0).Description;
    return QStringLiteral("No se pudo guardar la configuración del Punto de Venta.");
}

} // namespace

bool ObtieneCodigoTPV(Session& s, QString& TPVCodigo)
{
    // Errors are passed over: a key that cannot be read counts as blank.
    bool resultado = false;
    platform::ErrorTrap(QStringLiteral("ObtieneCodigoTPV"), platform::TrapStyle::SkipStep)
        .run({
            [&] {
                // Exit ends the run before resultado is set, which is why a terminal without a
                // server returns false and keeps the caller's TPVCodigo.
                if (vb::Trim(ModGlobal::Cfg(s, QStringLiteral("TPV_SERVER"))).isEmpty())
                    return platform::Flow::Exit;
                resultado = true;
                return platform::Flow::Next;
            },
            [&] {
                const QString codigo = vb::Trim(ModGlobal::Cfg(s, QStringLiteral("TPV_CODIGO")));
                TPVCodigo = codigo.isEmpty() ? vb::Trim(ModGlobal::Cfg(s, QStringLiteral("TPV_SUCURSAL"))) : codigo;
            },
        });
    return resultado;
}

const std::vector<TipoCpteTerminal>& TiposCpteTerminal()
{
    // Built once and shared by reference. CC belongs to CONTABLE, not to VENTAS or COMPRAS, so the
    // condition on other points of sale has to name it by its code.
    static const std::vector<TipoCpteTerminal> tipos{
        {QStringLiteral("CBFP"), QStringLiteral("COBRANZA PROFORMA"), QStringLiteral("VENTAS")},
        {QStringLiteral("NCFP"), QStringLiteral("NOTA DE CRÉDITO PROFORMA"), QStringLiteral("VENTAS")},
        {QStringLiteral("PGFP"), QStringLiteral("PAGO PROFORMA"), QStringLiteral("COMPRAS")},
        {QStringLiteral("NCCP"), QStringLiteral("NOTA DE CRÉDITO PROFORMA DE COMPRAS "), QStringLiteral("COMPRAS")},
        {QStringLiteral("NCPE"), QStringLiteral("NOTA DE CRÉDITO PENDIENTE"), QStringLiteral("COMPRAS")},
        {QStringLiteral("FC"), QStringLiteral("FACTURA DE VENTA"), QStringLiteral("VENTAS")},
        {QStringLiteral("TK"), QStringLiteral("TICKET"), QStringLiteral("VENTAS")},
        {QStringLiteral("TKFC"), QStringLiteral("TICKET FACTURA"), QStringLiteral("VENTAS")},
        {QStringLiteral("FP"), QStringLiteral("FACTURA PROFORMA"), QStringLiteral("VENTAS")},
        {QStringLiteral("ND"), QStringLiteral("NOTA DE DÉBITO"), QStringLiteral("VENTAS")},
        {QStringLiteral("NC"), QStringLiteral("NOTA DE CRÉDITO"), QStringLiteral("VENTAS")},
        {QStringLiteral("FCC"), QStringLiteral("FACTURA DE COMPRA"), QStringLiteral("COMPRAS")},
        {QStringLiteral("FPC"), QStringLiteral("FACTURA PROFORMA DE COMPRA"), QStringLiteral("COMPRAS")},
        {QStringLiteral("NCC"), QStringLiteral("NOTA DE CRÉDITO DE COMPRA"), QStringLiteral("COMPRAS")},
        {QStringLiteral("NDC"), QStringLiteral("NOTA DE DÉBITO DE COMPRA"), QStringLiteral("COMPRAS")},
        {QStringLiteral("PG"), QStringLiteral("PAGOS"), QStringLiteral("COMPRAS")},
        {QStringLiteral("CB"), QStringLiteral("COBRANZA"), QStringLiteral("VENTAS")},
        {QStringLiteral("CC"), QStringLiteral("COBRANZA"), QStringLiteral("CONTABLE")},
        {QStringLiteral("CBCT"), QStringLiteral("COBRANZA CONTADO"), QStringLiteral("VENTAS")},
    };
    return tipos;
}

QString SentenciaAltaTipoCpte(const QString& Codigo, const QString& Descripcion, const QString& PuntoDeVenta,
                              const QString& Sistema)
{
    const auto es = [](const QString& a, const char* b) { return vb::sameText(a, QLatin1String(b)); };
    // These starting values are the plain purchase case: FCC, NDC, PG and NCPE pass through the
    // branches below and keep H, E, ABX and 1.
    QString debeHaber = QStringLiteral("H");
    QString entradaSalida = QStringLiteral("E");
    QString letras = QStringLiteral("ABX");
    int signo = 1;
    // Sales types split in two. The credit notes NC and NCFP keep H and E but turn the sign to -1;
    // the rest switch to D and S with sign 1. Of those, FC, ND, CB and CBCT keep the letters ABX,
    // TK, FP and CBFP get X alone, and TKFC gets AB.
    if (es(Sistema, "VENTAS")) {
        if (es(Codigo, "NC")) {
            signo = -1;
        } else if (es(Codigo, "NCFP")) {
            letras = QStringLiteral("X");
            signo = -1;
        } else {
            debeHaber = QStringLiteral("D");
            entradaSalida = QStringLiteral("S");
            if (es(Codigo, "TK") || es(Codigo, "FP") || es(Codigo, "CBFP"))
                letras = QStringLiteral("X");
            else if (es(Codigo, "TKFC"))
                letras = QStringLiteral("AB");
        }
    } else if (es(Codigo, "CC")) {
        // CC is tested by code after the VENTAS branch, so it gets here through its CONTABLE
        // system. It is the one type whose ES value is emptied.
        debeHaber = QStringLiteral("D");
        entradaSalida.clear();
        letras = QStringLiteral("X");
        signo = -1;
    } else if (es(Codigo, "NCC") || es(Codigo, "NCCP")) {
        // Purchase credit notes reverse the purchase defaults: D for H, S for E and -1 for 1. The
        // proforma one, NCCP, is also limited to letter X.
        debeHaber = QStringLiteral("D");
        entradaSalida = QStringLiteral("S");
        letras = es(Codigo, "NCCP") ? QStringLiteral("X") : QStringLiteral("ABX");
        signo = -1;
    } else if (es(Codigo, "PGFP") || es(Codigo, "FPC")) {
        letras = QStringLiteral("X");
    }

    // Texts go through SQLValue for quoting; the numbers and NULL below are written into the list
    // as they stand.
    const auto textoAlta = [](const QString& v) { return DB_Dll::SQLValue(platform::Variant(v)); };
    const QString n = numeroPuntoTerminal(PuntoDeVenta);
    // The 23 values must stay in the order of the INSERT's column list, since nothing but position
    // ties them together. The three groups of 1, 1, 99999999 are the last, first and highest
    // number for letters A, B and X, and n then fills the default point of sale of each letter.
    const QStringList valores{
        textoAlta(Codigo),
        textoAlta(Descripcion),
        textoAlta(Sistema),
        textoAlta(debeHaber),
        textoAlta(entradaSalida),
        QStringLiteral("0"), QStringLiteral("0"),
        textoAlta(letras),
        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("99999999"),
        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("99999999"),
        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("99999999"),
        n, n, n,
        QString::number(signo),
        QStringLiteral("0"),
        QStringLiteral("NULL"),
    };
    return QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO,DESCRIPCION,Sistema,DEBEHABER,ES,PIDEVENCIMIENTO,"
                          "ModificaNumeracion,Letras,A_ULTIMO_NRO,A_NRO_DESDE,A_NRO_HASTA,B_ULTIMO_NRO,B_NRO_DESDE,"
                          "B_NRO_HASTA,X_ULTIMO_NRO,X_NRO_DESDE,X_NRO_HASTA,A_SUC_DEFAULT,B_SUC_DEFAULT,"
                          "X_SUC_DEFAULT,signo,TALONARIO,UNEGOCIO ) ")
           + QStringLiteral(" VALUES(") + valores.join(u',') + QStringLiteral(")");
}

QString LoteAltaTiposCpte(const QString& PuntoDeVenta)
{
    const QString n = numeroPuntoTerminal(PuntoDeVenta);
    QStringList guardadas;
    for (const TipoCpteTerminal& t : TiposCpteTerminal()) {
        // The code in quotes, then blanks up to the width of a four-letter code, so AND stands in one column.
        const QString codigo = QStringLiteral("'") + DB_Dll::SQLTexto(t.codigo) + QStringLiteral("'")
                               + QString(qMax(1, 5 - t.codigo.size()), u' ');
        // The guard looks at the code and X_SUC_DEFAULT together, so the same type may exist once
        // per point of sale. An existing row is left as it is, not updated, and running the batch
        // again adds just what is missing. The padding gives FC three blanks and NCFP one, so
        // there is always a blank before AND.
        guardadas << QStringLiteral(" IF NOT EXISTS(SELECT CODIGO FROM V_TA_CPTE WHERE CODIGO = ") + codigo
                         + QStringLiteral("AND X_SUC_DEFAULT=") + n + QStringLiteral(") ")
                         + SentenciaAltaTipoCpte(t.codigo, t.descripcion, PuntoDeVenta, t.sistema);
    }
    return guardadas.join(kCrLfTerminal);
}

QString FormatoPuntoDeVenta(const QString& PuntoDeVenta)
{
    const QString t = vb::Trim(PuntoDeVenta);
    // Starting from false for an empty text makes a blank point of sale come back blank instead of
    // as 0000.
    bool digitos = !t.isEmpty();
    for (const QChar c : t)
        digitos = digitos && c >= u'0' && c <= u'9';
    if (!digitos)
        return t;
    // Going through the number drops surplus zeros before padding: "00012" becomes 12 and then
    // "0012". A longer number such as 12345 is not cut, because rightJustified does not truncate
    // by default.
    const QString sinCeros = numeroPuntoTerminal(t);
    return sinCeros.rightJustified(4, u'0');
}

QString PuntoDeVentaValido(const QString& respuesta)
{
    // At most nine characters are let through, so toInt below cannot overflow: 999999999 still
    // fits in an int.
    const QString t = vb::Trim(respuesta);
    if (t.isEmpty() || t.size() > 9)
        return {};
    // Checking each character refuses answers such as "-3", "3.5" or "1 2"; toInt alone would
    // accept the sign.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return {};
    const int n = t.toInt();
    // Zero and five-digit numbers end here: "0000" and "10000" are refused, while "3" and "0003"
    // both give "0003".
    if (n < 1 || n > 9999)
        return {};
    return QString::number(n).rightJustified(4, u'0');
}

namespace {

// The first set-up's question: the point of sale, or empty when the cashier
// cancelled (or left the box empty, which is how an input box cancels).
QString preguntaPuntoDeVenta(Session& s)
{
    // Asks until the answer is valid or the cashier gives up; an invalid answer shows the message
    // and returns to the box.
    for (;;) {
        const std::optional<QString> respuesta =
            s.inputBox(QStringLiteral("Ingrese el Punto de Venta: "), kTituloPuntoDeVenta);
        if (!respuesta || vb::Trim(*respuesta).isEmpty())
            return {};
        const QString punto = PuntoDeVentaValido(*respuesta);
        if (!punto.isEmpty())
            return punto;
        s.msgBox(MsgPuntoDeVentaInvalido, mb::OkOnly | mb::Exclamation, kTituloPuntoDeVenta);
    }
}

// Whether the cashier confirmed, twice, deleting the voucher books of the
// other points of sale; no question when there are none.
bool confirmaBorrarOtrosPuntos(Session& s, const QString& punto)
{
    DB_Dll& d = s.gDB();
    platform::db::Recordset rs;
    // The filter must stay the same as the one in grabaPuntoDeVenta's DELETE, so that the cashier
    // is asked about exactly the rows that would go.
    QString sql = QStringLiteral("SELECT * FROM V_TA_CPTE WHERE X_SUC_DEFAULT<>") + numeroPuntoTerminal(punto)
                  + kCondicionOtrosPuntos;
    d.AbrirRecordset(sql, rs, nullptr, platform::db::ado::adOpenForwardOnly, platform::db::ado::adLockReadOnly);
    // The state is tested before Eof because a recordset that did not open has no position to
    // read. Such a case counts as no rows, and nothing is deleted.
    const bool hay = rs.State() != platform::db::ado::adStateClosed && !rs.Eof();
    d.CierraRecordset(rs);
    if (!hay)
        return false;
    const QString dosLineas = kCrLfTerminal + kCrLfTerminal;
    const int estilo = mb::YesNo | mb::Question;
    if (s.msgBox(QStringLiteral("Se eliminará toda la configuración de comprobantes que no sea del punto de venta ")
                     + punto + QStringLiteral(" ") + dosLineas + QStringLiteral("¿Confirma?"),
                 estilo, QStringLiteral("ATENCIÓN"))
        != mr::Yes)
        return false;
    // Only a Yes to this second question as well lets the deletion go ahead.
    return s.msgBox(QStringLiteral("Si el Punto de Venta ") + punto
                        + QStringLiteral(" es incorrecto o tiene dudas sobre este proceso seleccioné NO, y consulte "
                                         "al servicio de soporte o al administrador del sistema")
                        + dosLineas + QStringLiteral("¿Confirma la eliminación?"),
                    estilo, QStringLiteral("ATENCIÓN"))
           == mr::Yes;
}

// Stores the point of sale, deletes the other points' books when asked and
// adds the missing types, all or nothing. False after telling the cashier the
// first error.
bool grabaPuntoDeVenta(Session& s, const QString& punto, bool borraOtros)
{
    DB_Dll& d = s.gDB();
    const auto corre = [&d](const QString& texto) {
        QString sql = texto;
        // Cleared before each statement, so that the count afterwards speaks for this statement
        // alone and not for an earlier error.
        d.gCnn.errors().Clear();
        d.EjecutaConsultaSQL(sql);
        return d.gCnn.errors().Count() == 0;
    };
    if (!corre(QStringLiteral("BEGIN TRANSACTION"))) {
        s.msgBox(primerErrorTerminal(d), mb::OkOnly);
        return false;
    }
    d.gCnn.errors().Clear();
    // Both the returned flag and the error list are checked, since the write can fail without
    // leaving an error; primerErrorTerminal then supplies its plain text.
    bool ok = ModGlobal::GrabaCfg(s, QStringLiteral("TPV_SUCURSAL"), platform::Variant(vb::Trim(punto)), QString(), false,
                                  QStringLiteral("DATOS"))
              && d.gCnn.errors().Count() == 0;
    // Each step runs only if the previous ones succeeded, and the first failure falls through to
    // the rollback below.
    if (ok && borraOtros)
        ok = corre(QStringLiteral("DELETE  FROM V_TA_CPTE WHERE X_SUC_DEFAULT<>") + numeroPuntoTerminal(punto)
                   + kCondicionOtrosPuntos);
    if (ok)
        ok = corre(LoteAltaTiposCpte(punto));
    if (ok)
        ok = corre(QStringLiteral("COMMIT TRANSACTION"));
    if (ok)
        return true;
    // The text is taken before the rollback because corre clears the error list, which would lose
    // the reason for the failure.
    const QString error = primerErrorTerminal(d);
    corre(QStringLiteral("ROLLBACK TRANSACTION"));
    s.msgBox(error, mb::OkOnly);
    return false;
}

// The terminal server's connection on the session's gDBServidorTPV.
void conectaServidorTerminal(Session& s)
{
    DB_Dll& c = s.gDBServidorTPV();
    // A connection left open by an earlier call is closed first, so the settings read below apply
    // to a fresh one.
    if (c.gOpenFlag) {
        c.gCnn.Close();
        c.gOpenFlag = false;
    }
    c.gServidor = ModGlobal::Cfg(s, QStringLiteral("TPV_SERVER"));
    c.gDBName = ModGlobal::Cfg(s, QStringLiteral("TPV_DBNAME"));
    c.gUsuario = ModGlobal::Cfg(s, QStringLiteral("TPV_USUARIO"));
    // The password may be kept in its stored (encoded) form; a clear one is taken as it is.
    c.gUserPassWord = s.gObjUtil().DecodificarClave(ModGlobal::Cfg(s, QStringLiteral("TPV_PASSWORD")));
    c.OpenServerADODB(false, 3, QString(), true, false);
    // gOpenFlag, reset above if it was set, tells whether the opening worked. Failure is reported
    // but not returned, so the caller carries on locally.
    if (c.gOpenFlag) {
        c.gCnn.setDefaultDatabase(c.gDBName);
        return;
    }
    s.msgBox(QStringLiteral("No se pudo conectar al servidor central, se encuentra trabajando en modo local."),
             mb::OkOnly | mb::Critical, QStringLiteral("Aviso al operador!"));
}

} // namespace

PuntoDeVentaTerminal ConfiguraPuntoDeVenta(Session& s, const std::function<QString()>& puntoFiscal)
{
    PuntoDeVentaTerminal r;
    QString codigo;
    if (!ObtieneCodigoTPV(s, codigo))
        return r;
    // Set before the steps run, so the result reports a configured server even when a later step
    // fails or the cashier cancels.
    r.servidor = true;
    // These three live outside the steps because each step hands its outcome to the next through
    // them, and a retried step finds them again.
    QString punto;
    bool primera = false;
    bool borraOtros = false;

    // Error trap: the helper library's error box; Retry runs the step again,
    // Ignore goes on with the next one, anything else leaves the set-up.
    platform::ErrorTrap(QString(), platform::TrapStyle::Report,
                        [&s](const platform::VbError& e, const QString&) {
                            return s.gObjUtil().TratarError(e, -1, QString());
                        })
        .run({
            [&] {
                punto = vb::Trim(ModGlobal::Cfg(s, QStringLiteral("TPV_SUCURSAL")));
                // Must be fixed here: once the cashier answers, punto is no longer blank and could
                // not tell a first set-up from a later start.
                primera = punto.isEmpty();
            },
            [&] {
                if (!primera)
                    return;
                punto = preguntaPuntoDeVenta(s);
            },
            [&] {
                // A cancelled question leaves punto blank and skips the printer too, so its number
                // can replace an answer but not stand in for a missing one.
                if (!primera || punto.isEmpty() || !puntoFiscal)
                    return;
                // The fiscal printer's own point of sale replaces the typed one.
                const QString fiscal = vb::Trim(puntoFiscal());
                if (!fiscal.isEmpty())
                    punto = fiscal;
            },
            [&] {
                // Asked after the printer step, so that the cashier confirms the number that will
                // really be kept.
                if (primera && !punto.isEmpty())
                    borraOtros = confirmaBorrarOtrosPuntos(s, punto);
            },
            [&] {
                // Clearing punto after a failed save keeps the next step from reporting a point of
                // sale that was not stored.
                if (primera && !punto.isEmpty() && !grabaPuntoDeVenta(s, punto, borraOtros))
                    punto.clear();
            },
            [&] {
                // The header form is made here for new and stored numbers alike: a stored "5" is
                // shown as "0005".
                if (!punto.isEmpty())
                    r.puntoDeVenta = FormatoPuntoDeVenta(punto);
            },
            [&] {
                // Does not depend on punto, so the server is connected even after a cancelled or
                // failed set-up. A blank TPV_PORINTERNET opens nothing.
                if (vb::sameText(vb::Trim(ModGlobal::Cfg(s, QStringLiteral("TPV_PORINTERNET"))), QStringLiteral("NO")))
                    conectaServidorTerminal(s);
            },
        });
    return r;
}

} // namespace ventas
