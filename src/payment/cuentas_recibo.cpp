/*
 * Answers accounting questions from the settings and the account tables, and proposes the
 * identification of the next receipt. The voucher-type helpers build a setting key from a prefix
 * and a type and read it through Cfg. ProximoNumeroRecibo first derives the letter with
 * LetraRecibo, then passes it to the numbering routine and pads what comes back. The functions
 * keep no state between calls; everything is read through the session.
 */
#include "payment/cuentas_recibo.h"

#include "accounting/letra_comprobante.h"
#include "accounting/numeracion.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "session/configuracion.h"
#include "session/session_state.h"

namespace vb = platform::vb;

namespace pagos {

bool EsBiendeUso(Session& s, const QString& QueCuenta, QString& CDAcum, QString& CdEjer)
{
    DB_Dll& db = s.gDB();
    bool resultado = false;
    // codigo and rs live outside the steps because each step is a separate lambda: the first sets
    // the code, the second opens the recordset and the third reads it.
    QString codigo;
    platform::db::Recordset rs;
    // Error trap: the database layer's error box under the routine's own name.
    platform::ErrorTrap(QStringLiteral("UsaBienesDeUso"), platform::TrapStyle::Report, db.reportador())
        .run({
            [&] { codigo = vb::Trim(QString(QueCuenta).remove(QChar(u'\0'))); },
            [&] {
                QString sql = QStringLiteral("SELECT BIENES, Codigo_Deprec_Acumulada, Codigo_Deprec_Ejercicio "
                                             "FROM MA_CUENTAS WHERE CODIGO = ")
                              + DB_Dll::SQLValue(platform::Variant(codigo));
                db.AbrirRecordset(sql, rs, &db.gCnn);
            },
            [&] {
                // An unknown account clears both outputs, so values the caller passed in do not
                // survive as depreciation accounts.
                if (rs.Eof()) {
                    resultado = false;
                    CDAcum.clear();
                    CdEjer.clear();
                    return;
                }
                resultado = rs[QStringLiteral("BIENES")].Value().toBool();
                CDAcum = rs[QStringLiteral("Codigo_Deprec_Acumulada")].Value().toText();
                CdEjer = rs[QStringLiteral("Codigo_Deprec_Ejercicio")].Value().toText();
            },
        });
    return resultado;
}

QString ObtieneEQCpteCont(Session& s, const QString& tc)
{
    const QString tipo = vb::Trim(tc);
    for (const char* base : {"FC", "NC", "ND", "CB"}) {
        // The key is built from the matched constant, not from tc, so " fc " still reads "EQU_FC".
        if (vb::sameText(tipo, QLatin1String(base)))
            return vb::Trim(ModGlobal::Cfg(s, QStringLiteral("EQU_") + QLatin1String(base)));
    }
    return {};
}

QString ObtieneTipoRegCont(Session& s) { return ModGlobal::Cfg(s, QStringLiteral("TIPOREGFACTURACION")); }

QString NumerarEnBaseA(Session& s, const QString& tc)
{
    const QString valor = vb::Trim(ModGlobal::Cfg(s, QStringLiteral("NUM_") + vb::Trim(tc)));
    return valor.isEmpty() ? tc : valor;
}

QString LetraRecibo(Session& s, const QString& cuenta)
{
    const QString condicionEmpresa = ModGlobal::Cfg(s, QStringLiteral("CONDIVA"));
    const QString condicionCliente =
        s.gDB().DatosTabla(QStringLiteral("MA_CUENTASADIC"), cuenta, QStringLiteral("IVA")).toText();
    return ast::ObtieneLetraComprobante(condicionEmpresa, condicionCliente);
}

NumeroRecibo ProximoNumeroRecibo(Session& s, const QString& cuenta)
{
    NumeroRecibo r;
    r.Letra = LetraRecibo(s, cuenta);
    // The numbering routine gets a working copy of the letter; r.Letra is set again afterwards
    // from whatever that copy then holds.
    QString sucursal, numero, letra = r.Letra;
    bool modifica = false;
    r.valido = ast::Obtener_Nro_Comprobante(s, QStringLiteral("CB"), sucursal, numero, letra, modifica, true, QString(),
                                            QString());
    auto& u = s.gObjUtil();
    // Padding sets a minimum width and never cuts: branch 3 becomes "0003" and number 125 becomes
    // "00000125". It is done even when valido is false, so callers must test that flag before
    // using the texts.
    r.Sucursal = QStringLiteral("%1").arg(u.ValorLargo(sucursal), 4, 10, QLatin1Char('0'));
    r.Numero = QStringLiteral("%1").arg(u.ValorLargo(numero), 8, 10, QLatin1Char('0'));
    r.Letra = vb::Trim(letra);
    return r;
}

} // namespace pagos
