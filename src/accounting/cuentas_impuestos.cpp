/*
 * Works out the ledger accounts for taxes, discounts and retentions by reading a motive row, then
 * the general account row, then settings, keeping the first value that is not blank. Each of the
 * three public functions hands a list of steps to ejecuta, which runs them in order under one
 * error reporter and turns the outcome into the bool the caller gets. The steps share a recordset
 * and the pointer d, which the first step sets and the later steps and the reporter use. The order
 * of the steps and of the siVacia calls is the order of precedence, so moving one changes which
 * account wins.
 */
#include "accounting/cuentas_impuestos.h"

#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;
namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace vb = platform::vb;

namespace ast {

namespace {

// There is no filter and no order: the callers read just the row the cursor opens on, so a second
// row in the table would make the choice arbitrary. On SQL Server the nolock hint reads without
// shared locks, so changes not yet committed may be seen.
const QString SqlTablaIVA = QStringLiteral("SELECT * FROM TA_CUENTASIVA with(nolock)  ");

// A column of the current row, Null read as empty, trimmed.
QString col(platform::db::Recordset& rs, const char* nombre)
{
    // Trimming here is what lets a column holding only blanks count as missing, so that the next
    // source gets its turn in siVacia.
    return vb::Trim(rs[QLatin1String(nombre)].Value().toText());
}

// Sets the account only while it is still empty, so a run of calls reads as a list of sources from
// strongest to weakest. The second argument is evaluated even when the account is already known,
// so an error while reading a fallback column reaches the reporter in that case too.
void siVacia(QString& cuenta, const QString& valor)
{
    if (cuenta.isEmpty())
        cuenta = valor;
}

// Settings are trimmed like the columns, so a blank setting leaves the account empty instead of
// giving an account made of spaces.
QString clave(Session& s, const char* k)
{
    return vb::Trim(ModGlobal::Cfg(s, QLatin1String(k)));
}

// Runs the steps under the reporter of the routine: Retry reads again, Cancel
// leaves; Ignore is not offered, since the caller needs every account.
bool ejecuta(const QString& rutina, std::vector<platform::Step> pasos, DB_Dll*& d)
{
    // d is captured by reference because it is still null when this reporter is built. An error
    // raised before the first step has set it cannot be shown by the database layer and simply
    // leaves with Abort.
    const auto reportar = [&d](const VbError& e, const QString& r) -> int {
        return d ? d->TratamientoErrores(e, mb::RetryCancel | mb::Critical, r) : mr::Abort;
    };
    // Only leaving on an error gives false. A list cut short by Flow::Exit still counts as
    // success, which is how a missing configuration row is told apart from a failed reading.
    return !ErrorTrap(rutina, TrapStyle::Report, reportar).run(std::move(pasos)).leftOnError;
}

// The motive and condition keys in their stored form of width 4.
QString claveMotivo(Session& s, const QString& motivo)
{
    return s.gObjUtil().FormatoCodigo(vb::Trim(motivo), 4);
}

// The condition is a number in the code but text in the motive tables, so it needs the same stored
// form as the motive before the two can be compared.
QString claveCondicion(Session& s, std::int16_t condicion)
{
    return s.gObjUtil().FormatoCodigo(QString::number(condicion), 4);
}

} // namespace

// Both sources fill the same outputs: the motive row assigns directly, and the general row then
// completes what is blank. CuentaIVA2 is the exception, since the motive row gives nothing for it
// and it comes from DFI_IVAREC alone.
bool CuentaIVADF(Session& s, std::int16_t CondicionIVA, QString& CuentaIVA, QString& CuentaIVA2, QString& CuentaPercIVA,
                 QString& CuentaPercIB, QString& CuentaImpInterno, QString& CuentaDescuento,
                 const QString& CodigoMotivo, QString& CuentaImpITC)
{
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;
    // Conditions 2 and 6 take the motive row's DFI_IVARNI; the other conditions take its
    // DFI_IVARI.
    const bool conRecargo = CondicionIVA == 2 || CondicionIVA == 6;

    return ejecuta(QStringLiteral("CuentaIVADF"),
                   {
                       [&] {
                           // The outputs are emptied before anything can fail, so no account from
                           // an earlier call survives, and siVacia depends on finding them empty.
                           // A Retry in a later step does not come back here, so what the motive
                           // row gave is kept.
                           CuentaIVA.clear();
                           CuentaIVA2.clear();
                           CuentaPercIVA.clear();
                           CuentaPercIB.clear();
                           CuentaImpInterno.clear();
                           CuentaDescuento.clear();
                           CuentaImpITC.clear();
                           d = &s.gDB();
                       },
                       [&] {
                           if (CodigoMotivo.isEmpty())
                               return;
                           d->AbrirRecordset(QString(
                               QStringLiteral("SELECT * FROM V_TA_INPUT_VENTAS  with(nolock)  WHERE IDMOTIVOVTA = '")
                                   + DB_Dll::SQLTexto(claveMotivo(s, CodigoMotivo)) + QStringLiteral("' AND CONDIVA = '")
                                   + DB_Dll::SQLTexto(claveCondicion(s, CondicionIVA)) + QStringLiteral("'")),
                               rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
                           // A motive without a row for this condition is no error: the outputs
                           // stay empty and the next step fills them.
                           if (rs.Eof())
                               return;
                           CuentaIVA = col(rs, conRecargo ? "DFI_IVARNI" : "DFI_IVARI");
                           CuentaPercIVA = col(rs, "V_DFI_PERCIVA");
                           CuentaPercIB = col(rs, "V_DFI_PERCIB");
                           CuentaImpInterno = col(rs, "V_DFI_IMPINT");
                           CuentaImpITC = col(rs, "V_DFI_IMPITC");
                           CuentaDescuento = col(rs, "V_DFI_DESCUENTO");
                       },
                       [&] {
                           d->AbrirRecordset(QString(SqlTablaIVA), rs, nullptr, ado::adOpenForwardOnly,
                                             ado::adLockReadOnly);
                           // Exit also passes over the settings further down, so without a
                           // configuration row the result is just what the motive row gave.
                           if (rs.Eof())
                               return Flow::Exit;
                           siVacia(CuentaIVA, col(rs, "DFI_IVARI"));
                           if (CuentaIVA.isEmpty()) {
                               switch (CondicionIVA) {
                               case 1: case 7: case 8: CuentaIVA = col(rs, "DFI_IVARI"); break;
                               case 2: case 6: CuentaIVA = col(rs, "DFI_IVARNI"); break;
                               case 3: case 4: CuentaIVA = col(rs, "DFI_IVACF"); break;
                               case 5: CuentaIVA = col(rs, "DFI_IVARM"); break;
                               default: break;
                               }
                           }
                           siVacia(CuentaIVA2, col(rs, "DFI_IVAREC"));
                           siVacia(CuentaPercIVA, col(rs, "V_DFI_PERCIVA"));
                           // Second choice for the same account, reached when V_DFI_PERCIVA is
                           // blank; CuentaPercIB goes from V_DFI_PERCIB to DFI_RETIBTOS in the
                           // same way.
                           siVacia(CuentaPercIVA, col(rs, "DFI_RETPERC"));
                           siVacia(CuentaPercIB, col(rs, "V_DFI_PERCIB"));
                           siVacia(CuentaPercIB, col(rs, "DFI_RETIBTOS"));
                           siVacia(CuentaImpInterno, col(rs, "V_DFI_IMPINT"));
                           siVacia(CuentaImpInterno, clave(s, "CuentaImpuestoInterno"));
                           // This has to follow the two lines for CuentaImpInterno, because it
                           // copies their final value: with no ITC account of its own, that tax is
                           // posted with the internal taxes, even when their account came from the
                           // setting.
                           siVacia(CuentaImpITC, CuentaImpInterno);
                           siVacia(CuentaDescuento, col(rs, "V_DFI_DESCUENTO"));
                           siVacia(CuentaDescuento, clave(s, "CuentaDesCuentosOtorgados"));
                           return Flow::Next;
                       },
                       [&] { d->CierraRecordset(rs); },
                   },
                   d);
}

// Follows the same steps as CuentaIVADF over the purchase tables, but here the VAT condition also
// decides whether a second VAT account is given: condition 2 can fill CuentaIVA2 and every other
// condition gives it back empty.
bool CuentaIVACF(Session& s, std::int16_t CondicionIVA, QString& CuentaIVA, QString& CuentaIVA2, QString& CuentaImpInterno,
                 QString& CuentaDescuento, QString& CuentaPercIVA, QString& CuentaPercIB,
                 QString& CuentaPercGanancias, const QString& CodigoMotivo, QString& CuentaImpITC)
{
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;

    return ejecuta(QStringLiteral("CuentaIVACF"),
                   {
                       [&] {
                           CuentaIVA.clear();
                           CuentaIVA2.clear();
                           CuentaImpInterno.clear();
                           CuentaDescuento.clear();
                           CuentaPercIVA.clear();
                           CuentaPercIB.clear();
                           CuentaPercGanancias.clear();
                           CuentaImpITC.clear();
                           d = &s.gDB();
                       },
                       [&] {
                           if (CodigoMotivo.isEmpty())
                               return;
                           d->AbrirRecordset(QString(
                               QStringLiteral("SELECT * FROM V_TA_INPUT_COMPRAS  with(nolock)  WHERE IDMOTIVOCPRA = '")
                                   + DB_Dll::SQLTexto(claveMotivo(s, CodigoMotivo)) + QStringLiteral("' AND CONDIVA = '")
                                   + DB_Dll::SQLTexto(claveCondicion(s, CondicionIVA)) + QStringLiteral("'")),
                               rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
                           if (rs.Eof())
                               return;
                           CuentaIVA = col(rs, "CFI_IVARI");
                           // Only condition 2 uses a second account, so for the others the column
                           // is not even read.
                           CuentaIVA2 = CondicionIVA == 2 ? col(rs, "CFI_IVARNI") : QString();
                           CuentaPercIVA = col(rs, "C_CFI_PERCIVA");
                           CuentaPercIB = col(rs, "C_CFI_PERCIB");
                           CuentaPercGanancias = col(rs, "C_CFI_PERCGAN");
                           CuentaImpInterno = col(rs, "C_CFI_IMPINT");
                           CuentaImpITC = col(rs, "C_CFI_IMPITC");
                           CuentaDescuento = col(rs, "C_CFI_DESCUENTO");
                       },
                       [&] {
                           d->AbrirRecordset(QString(SqlTablaIVA), rs, nullptr, ado::adOpenForwardOnly,
                                             ado::adLockReadOnly);
                           if (rs.Eof())
                               return Flow::Exit;
                           // Each group of conditions has its own column in the general row. For
                           // example, condition 3 without a motive takes CFI_IVARI2, while
                           // condition 2 takes CFI_IVARI and, as second account, CFI_IVARI1. An
                           // account already given by the motive row is kept.
                           switch (CondicionIVA) {
                           case 1: case 4: case 7:
                               siVacia(CuentaIVA, col(rs, "CFI_IVARI"));
                               CuentaIVA2.clear();
                               break;
                           case 2:
                               siVacia(CuentaIVA, col(rs, "CFI_IVARI"));
                               siVacia(CuentaIVA2, col(rs, "CFI_IVARI1"));
                               break;
                           case 3: case 6:
                               siVacia(CuentaIVA, col(rs, "CFI_IVARI2"));
                               CuentaIVA2.clear();
                               break;
                           case 5:
                               siVacia(CuentaIVA, col(rs, "CFI_IVARI3"));
                               CuentaIVA2.clear();
                               break;
                           default:
                               break;
                           }
                           // Last resort for conditions 3, 5 and 6 when their own column is blank,
                           // and the only general source for a condition outside 1 to 7.
                           siVacia(CuentaIVA, col(rs, "CFI_IVARI"));
                           siVacia(CuentaPercIVA, col(rs, "C_CFI_PERCIVA"));
                           siVacia(CuentaPercIB, col(rs, "C_CFI_PERCIB"));
                           siVacia(CuentaPercGanancias, col(rs, "C_CFI_PERCGAN"));
                           siVacia(CuentaImpInterno, col(rs, "C_CFI_IMPINT"));
                           siVacia(CuentaImpInterno, clave(s, "CuentaImpuestoInterno"));
                           // Must stay after the CuentaImpInterno lines, whose final value it
                           // takes over.
                           siVacia(CuentaImpITC, CuentaImpInterno);
                           siVacia(CuentaDescuento, col(rs, "C_CFI_DESCUENTO"));
                           siVacia(CuentaDescuento, clave(s, "CuentaDesCuentosRecibidos"));
                           return Flow::Next;
                       },
                       [&] { d->CierraRecordset(rs); },
                   },
                   d);
}

// Unlike the two VAT functions, this one does not empty its outputs first. They are assigned after
// the reading, so when the row cannot be read and the operator leaves, the caller keeps the values
// it passed in.
bool ObtieneCuentasRetencion(Session& s, QString& CuentaRetIVA, QString& CuentaRetIB, QString& CuentaRetGanancias,
                             QString& CuentaDescuento, bool EsCobranza)
{
    DB_Dll* d = nullptr;
    platform::db::Recordset rs;

    return ejecuta(QStringLiteral("ObtieneCuentasRetencion"),
                   {
                       [&] { d = &s.gDB(); },
                       [&] {
                           d->AbrirRecordset(QString(SqlTablaIVA), rs, nullptr, ado::adOpenForwardOnly,
                                             ado::adLockReadOnly);
                           // Without a configuration row the retention accounts are emptied, but
                           // the discount account can still come from the setting.
                           if (rs.Eof()) {
                               CuentaRetIVA.clear();
                               CuentaRetGanancias.clear();
                               CuentaRetIB.clear();
                               CuentaDescuento = clave(s, "CuentaDesCuentosObtenidos");
                               return;
                           }
                           // The CB_ columns serve a collection and the PG_ columns a payment. The
                           // values go into locals first, so that an error in one of the readings
                           // does not leave the caller with a mix of old and new accounts.
                           QString iva = col(rs, EsCobranza ? "CB_RETIVA" : "PG_RETIVA");
                           QString gan = col(rs, EsCobranza ? "CB_RETGAN" : "PG_RETGAN");
                           QString ib = col(rs, EsCobranza ? "CB_RETIB" : "PG_RETIB");
                           QString desc = col(rs, EsCobranza ? "CB_DESCUENTO" : "PG_DESCUENTO");
                           // The CFI_ columns and the discount setting are common to collections
                           // and payments, used when the specific column is blank.
                           siVacia(iva, col(rs, "CFI_RETPERC"));
                           siVacia(gan, col(rs, "CFI_RETIGAN"));
                           siVacia(ib, col(rs, "CFI_RETIBTOS"));
                           siVacia(desc, clave(s, "CuentaDesCuentosObtenidos"));
                           CuentaRetIVA = iva;
                           CuentaRetGanancias = gan;
                           CuentaRetIB = ib;
                           CuentaDescuento = desc;
                       },
                       [&] { d->CierraRecordset(rs); },
                   },
                   d);
}

} // namespace ast
