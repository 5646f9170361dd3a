/*
 * Runs a save as one transaction and repeats it when another terminal took a number first.
 * GrabaConNumerosStock opens the transaction, has a callback build the SQL batch, runs it and
 * commits; EsColisionNumeroStock reads the connection's errors to tell a lost race from any other
 * failure. The batch takes part in this by carrying the claim statements built here. The first
 * candidate number comes from a replaceable service held in a process-wide slot or, when that is
 * empty, from the voucher books.
 */
#include "stock/numeros_stock.h"

#include "accounting/numeracion.h"
#include "db/db_dll.h"
#include "session/session_state.h"
#include "platform/db/db_error.h"

namespace Stock {

namespace {

ServicioNumeracion& servicio()
{
    static ServicioNumeracion s;
    return s;
}

constexpr std::int32_t ClaveDuplicada = 2627;

// Where a batch went wrong: its first error that is not the closing 3621.
comun::Resultado primerError(const platform::db::Errors& errores)
{
    for (const platform::db::DbError& e : errores.all()) {
        if (e.NativeError == 3621)
            continue;
        return comun::Resultado::Rechazado(e.Description, e.NativeError ? e.NativeError : e.Number);
    }
    // Reached when the list is empty or holds nothing but 3621: the save is still refused, without
    // a description.
    return comun::Resultado::Rechazado(QString());
}

} // namespace

// Installing an empty function brings the voucher books back, because ProximoNumeroLibro tests the
// slot before using it.
void InstalaServicioNumeracion(ServicioNumeracion Servicio) { servicio() = std::move(Servicio); }

QString ProximoNumeroLibro(Session& s, const QString& TC, const QString& Sucursal, const QString& Letra)
{
    if (servicio())
        return servicio()(s, TC, Sucursal, Letra);
    // The books may move the branch and letter of their proposal; only the number is wanted.
    QString suc = Sucursal;
    QString numero;
    QString letra = Letra;
    bool modifica = false;
    const bool hay = ast::Obtener_Nro_Comprobante(s, TC, suc, numero, letra, modifica, true, QString(), s.gUnidadNegocio,
                                                  nullptr, &s.gDB());
    // Without a proposal the search starts from the first number and goes on past the stored ones.
    if (!hay || numero.size() != 8)
        return QStringLiteral("00000001");
    return numero;
}

QString SentenciaReservaComprobante(const QString& TC, const QString& IdComprobante)
{
    return QStringLiteral("INSERT INTO STK_NUMEROS_STOCK (TC, IDCOMPROBANTE) VALUES (")
           + DB_Dll::SQLValue(platform::Variant(TC)) + QStringLiteral(",")
           + DB_Dll::SQLValue(platform::Variant(IdComprobante)) + QStringLiteral(")");
}

QString SentenciaReservaLote(const QString& NroLote)
{
    return QStringLiteral("INSERT INTO STK_LOTES_AUTOMATICOS (NroLote) VALUES (")
           + DB_Dll::SQLValue(platform::Variant(NroLote)) + QStringLiteral(")");
}

bool EsColisionNumeroStock(const platform::db::Errors& Errores)
{
    for (const platform::db::DbError& e : Errores.all()) {
        if (e.NativeError != ClaveDuplicada)
            continue;
        // SQL Server names the violated key in the message. A 2627 on another table's key does not
        // match, so it ends the save instead of repeating it.
        if (e.Description.contains(QStringLiteral("PK_STK_NUMEROS_STOCK"), Qt::CaseInsensitive)
            || e.Description.contains(QStringLiteral("PK_STK_LOTES_AUTOMATICOS"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

ResultadoGrabacion GrabaConNumerosStock(DB_Dll& Base, const std::function<bool(QString& Lote)>& ArmaLote, int Intentos)
{
    ResultadoGrabacion r;
    platform::db::Connection& cn = Base.gCnn;
    // A count of zero or less still runs the batch once.
    for (int i = 0; i < std::max(1, Intentos); ++i) {
        // Starting from a fresh result keeps an earlier collision out of the final answer: a
        // collision followed by a commit gives Intentos 2 and ColisionNumeros false.
        r = ResultadoGrabacion{};
        r.Intentos = i + 1;
        if (!cn.Execute(QStringLiteral("BEGIN TRANSACTION ")).ok) {
            r.resultado = primerError(cn.errors());
            return r;
        }
        QString lote;
        bool armado = false;
        try {
            armado = ArmaLote(lote);
        } catch (...) {
            // The exception goes on to the caller, but the connection must not keep an open
            // transaction.
            cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
            throw;
        }
        if (!armado) {
            cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
            r.resultado =
                comun::Resultado::Rechazado(QStringLiteral("No se pudieron armar las sentencias del comprobante."));
            return r;
        }
        // The builder's own reads may have left errors on the connection, and the count below
        // would charge them to the batch.
        cn.errors().Clear();
        // A blank batch is not sent and counts as a success.
        const bool ok = lote.trimmed().isEmpty() || cn.Execute(lote).ok;
        if (ok && cn.errors().Count() == 0) {
            if (cn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok) {
                r.resultado = comun::Resultado::Hecho();
                return r;
            }
            r.resultado = primerError(cn.errors());
            cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
            return r;
        }
        // Copied before the rollback, which runs on the same connection and could replace its
        // error list.
        const platform::db::Errors errores = cn.errors();
        r.resultado = primerError(errores);
        cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        if (!EsColisionNumeroStock(errores))
            return r;
        r.ColisionNumeros = true;
    }
    return r;
}

} // namespace Stock
