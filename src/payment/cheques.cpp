/*
 * Turns a look-up request into either a text for the caller to write or a payment row already
 * filled in the grid. ConsultaPorTag picks the look-up; for a supplier's serie cell it takes the
 * number and bank chosen in the portfolio list and passes them to AgregaCheque, which reads the
 * cheque again from the database and fills the current row. The look-ups share the session's
 * gConsulta object: the field to return is set before the search and the result is read straight
 * after it.
 */
#include "payment/cheques.h"

#include "common/cuentas_medio_pago.h"
#include "db/db_dll.h"
#include "lookup/def_qconsulta.h"
#include "lookup/lib_clscons3.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

using platform::Variant;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;

namespace ModMediosDePago {

namespace {

QString textoCampo(platform::db::Recordset& rs, const char* campo)
{
    return rs[QLatin1String(campo)].Value().toText();
}

// An amount as the payment grid holds it (the profile's decimal separator).
QString textoImporte(platform::db::Recordset& rs, const char* campo)
{
    // A null amount leaves the cell empty rather than showing a zero.
    const Variant v = rs[QLatin1String(campo)].Value();
    return v.isNullOrEmpty() ? QString() : platform::number::cellText(v.toCurrency());
}

} // namespace

// Both refusals come before the first cell is written, so false means the grid is as it was. The
// recordset stays open while the cells are filled from it and is closed on each return path.
bool AgregaCheque(ContextoCheques& ctx, QString& CodBanco, QString& NroCheque)
{
    Session& s = *ctx.Sesion;
    DB_Dll& db = s.gDB();
    platform::FlexGridModel& g = *ctx.Grilla;
    const CorvPrint2::Utiles u;

    const QString nro = vb::Trim(NroCheque);
    platform::db::Recordset rs;
    db.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_ChequesEnCartera Where IdBanco = '")
                          + DB_Dll::SQLTexto(u.FormatoCodigo(CodBanco, 4))
                          + QStringLiteral("' and NroComprobanteBancario = '") + DB_Dll::SQLTexto(nro)
                          + QStringLiteral("'")),
                      rs);
    if (rs.Eof()) {
        db.CierraRecordset(rs);
        return false;
    }
    // Serie and number are two cells: a stored number that cannot be split
    // would land whole in the serie and leave the number empty.
    const int guion = vb::InStr(nro, QStringLiteral("-"));
    if (guion == 0) {
        db.CierraRecordset(rs);
        s.msgBox(QStringLiteral("El Cheque ") + nro
                     + QStringLiteral(" no tiene serie y número separados por \"-\"; no se puede cargar."),
                 mb::Critical, QStringLiteral("Aviso al operador!!"));
        return false;
    }

    const int fila = g.Row();
    g.setTextMatrix(fila, col::CodBco, CodBanco);
    // InStr counts from 1 and finds the first hyphen: for "A-00012345" guion is 2, so the serie is
    // "A" and the number, from position 3, is "00012345". Later hyphens stay in the number.
    g.setTextMatrix(fila, col::Serie, vb::Left(nro, guion - 1));
    g.setTextMatrix(fila, col::Numero, vb::Mid(nro, guion + 1));
    g.setTextMatrix(fila, col::Importe, textoImporte(rs, "Importe"));
    g.setTextMatrix(fila, col::Vencimiento, textoCampo(rs, "Vencimiento"));
    g.setTextMatrix(fila, col::Clearing, textoCampo(rs, "Clearing"));
    g.setTextMatrix(fila, col::Banco,
                    db.DatosTabla(QStringLiteral("V_TA_BANCOS"), vb::Trim(CodBanco), QStringLiteral("DESCRIPCION"),
                                  QStringLiteral("IDBANCO"))
                        .toText());
    // The payment code is the CodigoOpcional of the account in the cheque's Cuenta, not the
    // account code itself; CuentaOrigen goes to its own cell below.
    g.setTextMatrix(fila, col::Cpte,
                    db.DatosTabla(QStringLiteral("MA_CUENTAS"), vb::Trim(textoCampo(rs, "Cuenta")),
                                  QStringLiteral("CodigoOpcional"), QStringLiteral("Codigo"))
                        .toText());
    g.setTextMatrix(fila, col::AuxCuentaOrigen, u.SinNuloTexto(rs[QStringLiteral("CuentaOrigen")].Value()));

    g.setRows(g.Rows() + 1);

    int enFila = 0;
    // Runs after the cells are filled because it reads its key back from them, with serie and
    // number joined without the hyphen ("A00012345"). If the cheque was on row 1 and is now loaded
    // on row 3, row 1 is the one removed, and the result is still true.
    if (ctx.PagoCpteMPDuplicado
        && ctx.PagoCpteMPDuplicado(vb::Trim(g.TextMatrix(fila, col::Cpte)), vb::Trim(g.TextMatrix(fila, col::CodBco)),
                                   vb::Trim(g.TextMatrix(fila, col::Serie)) + vb::Trim(g.TextMatrix(fila, col::Numero)),
                                   enFila)) {
        s.msgBox(QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila ") + QString::number(enFila),
                 mb::OkOnly);
        if (ctx.PagoCpteMPVaciaLinea)
            ctx.PagoCpteMPVaciaLinea(enFila);
    }
    db.CierraRecordset(rs);
    return true;
}

// The left joins keep cheques whose accounts have no match in MA_CUENTAS. The origin account is
// preferred for code and description, each falling back separately: an origin code without a
// description is listed with the description of Cuenta.
QString SentenciaChequesEnCartera()
{
    return QStringLiteral(
               " SELECT V_ChequesEnCartera.VENCIMIENTO,V_ChequesEnCartera.IMPORTE,V_ChequesEnCartera.IdBanco AS Banco, ")
           + QStringLiteral(" ISNULL(V_ChequesEnCartera.CuentaOrigen,V_ChequesEnCartera.CUENTA) AS Cuenta,"
                            "ISNULL(MA_CUENTAS1.DESCRIPCION, MA_CUENTAS.DESCRIPCION) AS cDescripcion, ")
           + QStringLiteral(" V_ChequesEnCartera.NroComprobanteBancario, V_ChequesEnCartera.ChPropio FROM "
                            "V_ChequesEnCartera LEFT OUTER JOIN MA_CUENTAS MA_CUENTAS1 ON "
                            "V_ChequesEnCartera.CuentaOrigen = MA_CUENTAS1.CODIGO LEFT ")
           + QStringLiteral(" Outer Join MA_CUENTAS ON V_ChequesEnCartera.Cuenta = MA_CUENTAS.Codigo ORDER BY "
                            "V_ChequesEnCartera.VENCIMIENTO");
}

QString ConsultaChequesEnCartera(Session& s, QString& Banco)
{
    Lib_ClsCons3& c = ModGlobal::gConsulta(s);
    c.CampoDevuelto = QStringLiteral("NROCOMPROBANTEBANCARIO");
    Coleccion campos = std::make_shared<QStringList>();
    *campos << QStringLiteral("Banco") << QStringLiteral("ChPropio");
    c.ConsultaSearch(SentenciaChequesEnCartera(), campos);
    const QString nro = c.ValorDevuelto.toText();
    // Banco is the first name in campos, so its value is read from the first position; reordering
    // that list would return another column as the bank. The emptiness check must precede first(),
    // which needs a non-empty list.
    Banco = (c.Valores && !c.Valores->isEmpty()) ? c.Valores->first() : QString();
    return nro;
}

// The result starts as Nada, so a branch that returns early asks nothing of the caller. Only the
// serie branch touches the grid.
ResultadoConsulta ConsultaPorTag(ContextoCheques& ctx, const QString& Tag)
{
    using Paso = ResultadoConsulta::Paso;
    ResultadoConsulta r;
    const QString t = Tag;
    if (t.isEmpty()) {
        r.Que = Paso::Escribir;
        r.Valor = vb::Trim(ModGlobal::ObtieneCuentasMedioPago(*ctx.Sesion));
        return r;
    }
    if (vb::sameText(t, QStringLiteral("Serie"))) {
        if (!ctx.EsProveedores)
            return r;
        QString banco;
        QString nro = ConsultaChequesEnCartera(*ctx.Sesion, banco);
        if (nro.isEmpty())
            return r;
        // A refused cheque also ends as Nada; where a message is due, AgregaCheque has already
        // shown it.
        if (!AgregaCheque(ctx, banco, nro))
            return r;
        r.Que = Paso::ChequeAgregado;
        // AgregaCheque returns only a bool, so the payment code is read back from the row it
        // filled.
        r.Valor = ctx.Grilla->TextMatrix(ctx.Grilla->Row(), col::Cpte);
        return r;
    }
    if (vb::sameText(t, QStringLiteral("V_TA_BANCOS"))) {
        Lib_ClsCons3& c = ModGlobal::gConsulta(*ctx.Sesion);
        // The list shows descriptions first, but the bank code is what comes back to be written.
        c.CampoDevuelto = QStringLiteral("IDBANCO");
        c.ConsultaSearch(QStringLiteral("SELECT DESCRIPCION,IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION"),
                         std::make_shared<QStringList>());
        r.Que = Paso::Escribir;
        r.Valor = vb::Trim(c.ValorDevuelto.toText());
        return r;
    }
    QString tabla = t;
    QString display, valor, aux, filtro;
    Def_QConsulta::ConsultaTabla(*ctx.Sesion, tabla, display, valor, aux, true, filtro);
    // Tested after the generic look-up, so that look-up runs for this tag too; only its value is
    // dropped.
    if (vb::sameText(t, QStringLiteral("Fecha"))) {
        r.Que = Paso::SoloConfirmar;
        return r;
    }
    r.Que = Paso::Escribir;
    r.Valor = vb::Trim(valor);
    return r;
}

} // namespace ModMediosDePago
