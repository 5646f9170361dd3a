/*
 * Validates the cheque fields of the current payment row, one field at a time. InstalaCasosCheque
 * hangs one handler per field on the screen state; when called, a handler builds a context with
 * ContextoDe and passes the text to CampoValidaCheque, which picks the check. Each check returns a
 * message, empty when the text is accepted, and that message becomes the rejection and the
 * screen's error. Checks read the other fields from the row's cells, so the number check depends
 * on the bank and serie already being there.
 */
#include "payment/valida_cheques.h"

#include "accounting/cuentas_medios_pago.h"
#include "db/db_dll.h"
#include "payment/estado_totales.h"
#include "payment/totales_pagos.h"
#include "platform/basic/dates.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "platform/grid/flex_grid_model.h"
#include "session/session_state.h"

using platform::Currency;
namespace vb = platform::vb;

namespace ModMediosDePago {

namespace {

// A name missing here is reported as not attended, even if CampoValidaCheque had a branch for it.
const char* const Casos[] = {"MP_CLEARING", "MP_SERIE", "MP_COMPROBANTE", "MP_BANCO", "MP_VENCIMIENTO"};

// Reads from the grid's current row, so the row must not move while a field is being checked.
// ctx.Grilla must be set; CampoValidaCheque makes sure of it before calling the checks.
QString celda(const ContextoCheques& ctx, int columna)
{
    return vb::Trim(ctx.Grilla->TextMatrix(ctx.Grilla->Row(), columna));
}

// Decides whether an empty field is an error: the checks for number, bank and due date demand a
// value only when the row's account is a cheque account.
bool esFilaDeCheque(const ContextoCheques& ctx)
{
    QString descripcion;
    return ast::ValidaCuentaCheque(*ctx.Sesion, celda(ctx, col::Cpte), descripcion, QString());
}

QString nombreBanco(Session& s, const QString& codigo)
{
    return vb::Trim(s.gDB()
                        .DatosTabla(QStringLiteral("V_TA_BANCOS"), codigo, QStringLiteral("DESCRIPCION"),
                                    QStringLiteral("IDBANCO"))
                        .toText());
}

QString clearing(ContextoCheques& ctx, const QString& texto)
{
    // An empty clearing is accepted. If the row already has a bank the cell is filled with 48;
    // without one it stays empty.
    if (texto.isEmpty()) {
        if (!celda(ctx, col::CodBco).isEmpty())
            ctx.Grilla->setTextMatrix(ctx.Grilla->Row(), col::Clearing, QStringLiteral("48"));
        return {};
    }
    if (!platform::number::isNumeric(texto))
        return QStringLiteral("Campo Clearing: Se requiere un valor numerico");
    // The whole value counts: "48,5" is not a 48-hour clearing.
    const Currency v = platform::number::parseCurrency(texto).value_or(Currency());
    // Accepts whole days from 24 to 168: 48 and 72 pass, 36 fails the division by 24, and 0 and
    // 192 are out of range. Text that cannot be converted became zero above and so is refused too.
    if (v.fix() == v && !v.isNegative()) {
        const std::int64_t horas = v.toLong();
        if (horas >= 24 && horas <= 168 && horas % 24 == 0)
            return {};
    }
    return QStringLiteral("Campo Clearing: Valor incorrecto");
}

// The supplier's own cheques must come from a chequebook, be unsigned and
// stand on one row; a third party's cheque must be in the portfolio.
QString chequeProveedor(ContextoCheques& ctx, const QString& numero)
{
    DB_Dll& db = ctx.Sesion->gDB();
    platform::db::Recordset cuenta;
    // An unknown account, or one of a kind other than "CH" or "DB", has no cheque to control and
    // is accepted.
    if (!db.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), celda(ctx, col::Cpte), QStringLiteral("CodigoOpcional"),
                          &cuenta))
        return {};
    const QString medio = vb::UCase(vb::Trim(cuenta[QStringLiteral("MedioDePago")].Value().toText()));
    if (medio != QLatin1String("CH") && medio != QLatin1String("DB"))
        return {};
    const QString banco = celda(ctx, col::CodBco);
    const QString serie = celda(ctx, col::Serie);
    // Two forms of the same number are in use: "A-123" for the signed-cheque and portfolio
    // look-ups, and "A123" for the duplicate check, which cuts the serie off the front itself.
    const QString serieNumero = serie + QStringLiteral("-") + numero;

    // View "BC" marks the supplier's own cheques. The first failed control gives the message, in
    // the order chequebook, already signed, repeated on another row.
    if (vb::sameText(vb::Trim(cuenta[QStringLiteral("TipoVista")].Value().toText()), QStringLiteral("BC"))) {
        if (!ast::ValidaChequera(*ctx.Sesion, banco, serie, vb::Val(numero), true))
            return QStringLiteral("El Numero informado no es valido, verifique el control de Chequeras");
        if (ast::ExisteChequeFirmado(*ctx.Sesion, ast::ObtieneCuentaBanco(*ctx.Sesion, banco, true, false), serieNumero))
            return QStringLiteral("El Numero de Cheque ya se encuentra registrado");
        int enFila = 0;
        // The duplicate control is optional: a context without the callback skips it. enFila is
        // filled by the call and names the other row in the message.
        if (ctx.PagoCpteMPDuplicado
            && ctx.PagoCpteMPDuplicado(celda(ctx, col::Cpte), banco, serie + numero, enFila))
            return QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila ") + QString::number(enFila);
        return {};
    }

    platform::db::Recordset rs;
    if (ast::ObtieneImporteChequeCartera(*ctx.Sesion, banco, serieNumero, rs, Currency())) {
        // The values above are const, so the call works on its own copies.
        QString b = banco;
        QString n = serieNumero;
        AgregaCheque(ctx, b, n);
        return {};
    }
    return QStringLiteral("El Cheque Informado es Inexistente!!");
}

QString comprobante(ContextoCheques& ctx, const QString& texto)
{
    if (texto.isEmpty())
        return esFilaDeCheque(ctx) ? QStringLiteral("Numero Comprobante: Se requiere un valor") : QString();
    if (!platform::number::isNumeric(texto))
        return QStringLiteral("Numero Comprobante: Se requiere un valor numerico");
    // The controls against chequebooks and portfolio apply to suppliers only; otherwise being
    // numeric is enough.
    return ctx.EsProveedores ? chequeProveedor(ctx, texto) : QString();
}

QString banco(ContextoCheques& ctx, const QString& texto)
{
    if (texto.isEmpty())
        return esFilaDeCheque(ctx) ? QStringLiteral("Codigo de Banco: Se requiere un valor") : QString();
    const QString nombre = nombreBanco(*ctx.Sesion, texto);
    // Written before the result is judged, so an unknown bank clears the name left by an earlier
    // code.
    ctx.Grilla->setTextMatrix(ctx.Grilla->Row(), col::Banco, nombre);
    if (nombre.isEmpty())
        return QStringLiteral("Codigo de Banco Inexistente!!1");
    if (!ctx.EsProveedores)
        return {};
    QString codigo, sinUso, descripcion;
    // For a supplier's bank account it is not enough that the bank exists: it must lead to an
    // account that is present in MA_CUENTAS. An empty account code is refused without that second
    // query.
    if (ast::ValidaCuentaBanco(*ctx.Sesion, celda(ctx, col::Cpte), codigo, sinUso, descripcion)) {
        const QString cuentaBanco = ast::ObtieneCuentaBanco(*ctx.Sesion, texto, false, false);
        if (cuentaBanco.isEmpty()
            || !ctx.Sesion->gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), cuentaBanco, QStringLiteral("Codigo")))
            return QStringLiteral("El Banco Informado no es correcto!!");
    }
    return {};
}

QString vencimiento(ContextoCheques& ctx, const QString& texto)
{
    if (texto.isEmpty())
        return esFilaDeCheque(ctx) ? QStringLiteral("Campo Vencimiento: Se requiere una Fecha") : QString();
    // Only whether the text reads as a date is checked; past and future dates both pass, and the
    // cell is not rewritten.
    if (!platform::dates::toDateTime(texto))
        return QStringLiteral("Campo Vencimiento: Se requiere una Fecha");
    return {};
}

} // namespace

bool EsCampoCheque(const QString& CampoDatos)
{
    for (const char* c : Casos)
        if (vb::sameText(CampoDatos, QLatin1String(c)))
            return true;
    return false;
}

ResultadoCampoCheque CampoValidaCheque(ContextoCheques& ctx, const QString& CampoDatos, const QString& Texto)
{
    ResultadoCampoCheque r;
    // Atendido stays false for a foreign field or a missing grid, which tells the caller that
    // nothing was checked. It is true for a cheque field whether or not the text is accepted.
    if (!EsCampoCheque(CampoDatos) || !ctx.Grilla)
        return r;
    r.Atendido = true;
    const QString texto = vb::Trim(Texto);
    // Put in upper case so the comparisons below fit the names whatever case the caller used.
    const QString caso = vb::UCase(CampoDatos);
    QString mensaje;
    if (caso == QLatin1String("MP_CLEARING"))
        mensaje = clearing(ctx, texto);
    else if (caso == QLatin1String("MP_COMPROBANTE"))
        mensaje = comprobante(ctx, texto);
    else if (caso == QLatin1String("MP_BANCO"))
        mensaje = banco(ctx, texto);
    else if (caso == QLatin1String("MP_VENCIMIENTO"))
        mensaje = vencimiento(ctx, texto);
    // MP_SERIE is taken as typed.
    if (!mensaje.isEmpty())
        r.resultado = comun::Resultado::Rechazado(mensaje);
    return r;
}

// The context points into estado and its callbacks hold a reference to it, so it must not outlive
// estado.
ContextoCheques ContextoDe(pagos::EstadoTotales& estado)
{
    ContextoCheques ctx;
    ctx.Sesion = &estado.sesion;
    ctx.Grilla = &estado.p.MSFlexGrid2;
    ctx.EsProveedores = estado.p.pEsProveedores.interno();
    // Bridges the row number's types: the check writes a 16-bit value, the context hands out an
    // int. Enfila is 0 when no other row matches.
    ctx.PagoCpteMPDuplicado = [&estado](const QString& Tco, const QString& Banco, const QString& Cheque, int& Enfila) {
        std::int16_t fila = 0;
        const bool hay = pagos::PagoCpteMPDuplicado(estado, Tco, Banco, Cheque, fila);
        Enfila = fila;
        return hay;
    };
    ctx.PagoCpteMPVaciaLinea = [&estado](int Enfila) { pagos::PagoCpteMPVaciaLinea(estado, Enfila); };
    return ctx;
}

void InstalaCasosCheque(pagos::EstadoTotales& estado)
{
    const auto caso = [](const char* campo) {
        const QString dato = QString::fromLatin1(campo);
        // The field name is captured by value because the handler outlives this call. The context
        // is built anew at each validation, so a later change of pEsProveedores is taken into
        // account.
        return [dato](pagos::EstadoTotales& e, pagos::Control&, const QString& Text) {
            ContextoCheques ctx = ContextoDe(e);
            const ResultadoCampoCheque r = CampoValidaCheque(ctx, dato, Text);
            // Only a rejection is written; an accepted text leaves mMensaje and mErrorCampo as
            // they were, so resetting them is up to the caller.
            if (r.resultado.rechazado()) {
                e.mMensaje = r.resultado.mensaje();
                e.mErrorCampo = true;
            }
        };
    };
    estado.casosPago.MP_CLEARING = caso("MP_CLEARING");
    estado.casosPago.MP_SERIE = caso("MP_SERIE");
    estado.casosPago.MP_COMPROBANTE = caso("MP_COMPROBANTE");
    estado.casosPago.MP_BANCO = caso("MP_BANCO");
    estado.casosPago.MP_VENCIMIENTO = caso("MP_VENCIMIENTO");
}

} // namespace ModMediosDePago
