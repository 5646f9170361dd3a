/*
 * Composes the text of an UPDATE and hands it back through Sql; nothing here runs it. The currency
 * code decides first whether there is anything to build, then the period is checked, and the quote
 * is rendered once so that every multiplication uses the same literal. Sql is assigned last, so an
 * early return or a raise leaves the caller's text untouched.
 */
#include "payment/asientos_moneda.h"

#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"

#include <QStringList>

namespace vb = platform::vb;

namespace ModMediosDePago {

namespace {

// The period is compared as a number; only a whole number may stand unquoted
// in the statement.
QString periodoNumerico(const QString& Periodo)
{
    // Going through an integer also normalises the text: " 012 " comes out as "12", while an empty
    // period fails the conversion and raises.
    const QString p = Periodo.trimmed();
    bool ok = false;
    const qlonglong n = p.toLongLong(&ok);
    if (!ok)
        throw platform::VbError(13, QStringLiteral("El período del asiento no es un número: '") + Periodo
                                        + QStringLiteral("'"),
                                QStringLiteral("ArmaSQLAsientosMoneda"));
    return QString::number(n);
}

} // namespace

void ArmaSQLAsientosMoneda(const QString& TipoCpte, const QString& Sucursal, const QString& Numero,
                           const QString& Letra, std::int16_t MesOperativo, std::int32_t NumeroAsiento,
                           const QString& TipoReg, const QString& Periodo, const QString& Moneda,
                           const platform::Currency& Cotizacion, QString& Sql)
{
    // Tested before the period, so a local-currency voucher with an unreadable period returns
    // quietly instead of raising.
    if (vb::Val(Moneda) < 2)
        return;
    const QString periodo = periodoNumerico(Periodo);
    const QString q = DB_Dll::SQLValue(platform::Variant(Cotizacion), QStringLiteral("@"));
    const CorvPrint2::Utiles u;

    QStringList lineas;
    lineas << QStringLiteral("update mv_asientos set importe = importe * ") + q + QStringLiteral(", Moneda = '")
                  + DB_Dll::SQLTexto(u.FormatoCodigo(Moneda.trimmed(), 4)) + QStringLiteral("', COTIZACION =  ") + q;
    // The rows are multiplied in place and the WHERE does not exclude converted ones: 100 at a
    // quote of 50 becomes 5000, and a second run would make it 250000.
    for (const char* c : {"CabImporte", "LIVA_ImpNetoGrav", "LIVA_ImpNetoNGrav", "LIVA_EXENTO", "LIVA_ImpIVA",
                          "LIVA_ImpIVARec", "LIVA_Ret_Perc", "LIVA_Ret_IBtos", "LIVA_Ret_Ganancias", "LIVA_TOTAL",
                          "LIVA_ImpIva2", "LIVA_ImpIva3", "LIVA_ImpIva4"}) {
        const QString columna = QString::fromLatin1(c);
        lineas << QStringLiteral(",") + columna + QStringLiteral(" = ") + columna + QStringLiteral(" * ") + q;
    }
    lineas << QStringLiteral(" WHERE (MES_OPERATIVO = ") + QString::number(MesOperativo)
                  + QStringLiteral(" AND [NUMERO ASIENTO] = ") + QString::number(NumeroAsiento)
                  + QStringLiteral(" AND TIPO_REG = '") + DB_Dll::SQLTexto(TipoReg)
                  + QStringLiteral("' AND PERIODO = ") + periodo + QStringLiteral(" AND (TC = '")
                  + DB_Dll::SQLTexto(TipoCpte) + QStringLiteral("' AND SUCURSAL = '") + DB_Dll::SQLTexto(Sucursal)
                  + QStringLiteral("' AND NUMERO = '") + DB_Dll::SQLTexto(Numero) + QStringLiteral("' AND LETRA = '")
                  + DB_Dll::SQLTexto(Letra) + QStringLiteral("'))");
    // The head, 13 columns, the WHERE and this empty entry make up the 16 lines, so the text ends
    // in a carriage return.
    lineas << QString();

    QString sql;
    for (const QString& l : lineas)
        sql += QChar(u'\r') + l;
    Sql = sql;
}

} // namespace ModMediosDePago
