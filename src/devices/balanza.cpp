/*
 * Supplies the rules and texts for weighing and labelling: it words serial port events, turns
 * typed settings into intervals and label counts, builds article lines, queries and report
 * filters, and checks whether a user is an administrator. Most functions work only on their
 * arguments and leave running the SQL they return to the caller; EsAdministrador alone queries the
 * database, through the session. Unusable input gives a fallback value or nullopt.
 */
#include "devices/balanza.h"

#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"

#include <cmath>
#include <cstdlib>

namespace balanza {

namespace {

// One instance, built at first use and shared by later calls.
const CorvPrint2::Utiles& utilesBalanza()
{
    static const CorvPrint2::Utiles u;
    return u;
}

} // namespace

// Codes 3 to 7 fill the first text and the error codes above 1000 the second, so the caller can
// tell a notice from an error. Codes 1, 1004 and 1009 leave both empty, meaning there is nothing
// to tell.
TextoEvento TextoDeEvento(int commEvent)
{
    switch (commEvent) {
    case 1:
    case 1004:
    case 1009:
        return {};
    case 3: return {QStringLiteral("Detectado cambio en CTS"), {}};
    case 4: return {QStringLiteral("Detectado cambio en DSR"), {}};
    case 5: return {QStringLiteral("Detectado cambio en CD"), {}};
    case 6: return {QStringLiteral("El teléfono está sonando"), {}};
    case 7: return {QStringLiteral("Detectado el final del archivo"), {}};
    case 1001: return {{}, QStringLiteral("Parada recibida")};
    case 1002: return {{}, QStringLiteral("Soprepasado el tiempo de espera de CTS")};
    case 1003: return {{}, QStringLiteral("Sobrepasado el tiempo de espera de DSR")};
    case 1006: return {{}, QStringLiteral("Error de sobrecarga")};
    case 1007: return {{}, QStringLiteral("Sobrepasado el tiempo de espera de detección de portadora")};
    case 1008: return {{}, QStringLiteral("Desbordamiento en el búfer de recepción")};
    case 1010: return {{}, QStringLiteral("Búfer de transmisión lleno")};
    case 1011: return {{}, QStringLiteral("Error recibiendo DCB")};
    default: break;
    }
    return {{}, QStringLiteral("Error o evento desconocido")};
}

// The result is in milliseconds. `valido` is false only when the text is no number; a number out
// of range still counts as valid and gives 1000.
int IntervaloLectura(const QString& segundos, bool& valido)
{
    const auto valor = platform::number::parseCurrency(segundos);
    valido = valor.has_value();
    if (!valido)
        return 1000;
    // A 16-bit whole number, as the setting was read; anything out of 1 to 9 is one second.
    const std::int64_t n = valor->toInt64RoundedHalfEven();
    // Rounding comes before the range check: 2.5 seconds becomes 2 and gives 2000, while 9.5
    // becomes 10 and falls back to 1000.
    return n >= 1 && n <= 9 ? int(n) * 1000 : 1000;
}

double NumeroInicial(const QString& texto)
{
    // Val skips blanks anywhere and stops at the first other character; it
    // raises only beyond a double's range, which is no count of kilos or labels.
    try {
        return platform::vb::Val(texto);
    } catch (...) {
        return 0;
    }
}

QString LineaProducto(const QString& descripcion, const QString& codigo)
{
    const auto& u = utilesBalanza();
    // The code is the last field, 15 wide, and CodigoDeLinea cuts it out by that width. Change
    // both together.
    return u.CompletarDerecha(descripcion, 45) + u.CompletarDerecha(codigo.trimmed(), 15);
}

QString CodigoDeLinea(const QString& linea)
{
    return linea.right(15).trimmed();
}

QString SentenciaPesables()
{
    return QStringLiteral("SELECT idArticulo,Descripcion FROM V_MA_ARTICULOS where pesable = 1 and suspendidov=0 and "
                          "suspendido = 0 ");
}

std::optional<QString> SentenciaComprobantes(const QString& pTCs, const QString& pIdComprobantes)
{
    const QStringList tipos = pTCs.split(u',');
    const QStringList numeros = pIdComprobantes.split(u',');
    // Every type is paired with a number; a shorter list of numbers is a
    // caller's mistake, and listing by half of it would list the wrong lines.
    if (numeros.size() < tipos.size())
        return std::nullopt;
    QString clausulas;
    // Entry 0 is not read: the lists are expected to begin with a comma, and a list of one entry
    // gives nullopt. With types ",A,,B" and numbers ",10,,20" the clauses pair A with 10 and B
    // with 20; the blank type is skipped along with its number.
    for (qsizetype i = 1; i < tipos.size(); ++i) {
        const QString tipo = tipos[i].trimmed();
        if (tipo.isEmpty())
            continue;
        const QString par = QStringLiteral("(TC=") + DB_Dll::SQLValue(tipo) + QStringLiteral(" AND IDCOMPROBANTE=")
                            + DB_Dll::SQLValue(numeros[i].trimmed()) + u')';
        clausulas += clausulas.isEmpty() ? u' ' + par + u' ' : QStringLiteral(" OR ") + par;
    }
    // No clause would leave the statement without a condition: every voucher line.
    if (clausulas.isEmpty())
        return std::nullopt;
    // The parentheses around the clauses are needed because AND binds tighter than OR; without
    // them the article conditions would apply to the last voucher only. Those conditions also drop
    // lines whose article is not found, as their joined columns are null.
    return QStringLiteral("SELECT dbo.V_MV_CpteInsumos.IDARTICULO, dbo.V_MV_CpteInsumos.TC, "
                          "dbo.V_MV_CpteInsumos.IDCOMPROBANTE, dbo.V_MV_CpteInsumos.DESCRIPCION,")
           + QStringLiteral(" dbo.V_MA_ARTICULOS.SUSPENDIDO , dbo.V_MA_ARTICULOS.Pesable, dbo.V_MA_ARTICULOS.SuspendidoV")
           + QStringLiteral(" FROM dbo.V_MV_CpteInsumos LEFT OUTER JOIN dbo.V_MA_ARTICULOS ON "
                            "dbo.V_MV_CpteInsumos.IDARTICULO = dbo.V_MA_ARTICULOS.IDARTICULO")
           + QStringLiteral(" WHERE (") + clausulas + QStringLiteral(") AND PESABLE=1 AND SUSPENDIDOV=0 AND SUSPENDIDO=0");
}

int CantidadEtiquetas(const QString& copias, platform::Currency bultos)
{
    const auto redondea = [](double v) {
        // Halves go to the even neighbour, as a whole-number conversion does.
        const double r = std::nearbyint(v);
        // Limited while still a double, since converting one beyond int's range is undefined.
        // Negative counts become 0.
        return r < 0 ? 0 : r > 1000000 ? 1000000 : int(r);
    };
    // More than one package overrides the typed copies: 2.5 packages give 2 labels. With exactly 1
    // or fewer the typed text decides, so "3.5" gives 4 and text without a number gives 0.
    if (bultos > platform::Currency::fromInt(1))
        return int(std::min<std::int64_t>(bultos.toInt64RoundedHalfEven(), 1000000));
    return redondea(NumeroInicial(copias));
}

QString TextoCliente(const QString& cuenta, const QString& nombre)
{
    return cuenta.trimmed() + QStringLiteral(" - ") + nombre.trimmed();
}

QString TextoPedido(const QString& entradaTipo, const QString& sucursal, const QString& numero, const QString& letra)
{
    // Only the last five characters of the entry type are used, and the parts are joined without
    // separators.
    return entradaTipo.right(5).trimmed() + sucursal.trimmed() + numero.trimmed() + letra.trimmed();
}

QString FormulaCliente(const QString& cliente)
{
    return QStringLiteral("cliente='") + cliente + u'\'';
}

QString FormulaPedido(const QString& pedido)
{
    return QStringLiteral("nroPedido='") + pedido + u'\'';
}

QString FormulaEan(const QString& codigoBarras)
{
    return QStringLiteral("Ean='*") + codigoBarras + QStringLiteral("*'");
}

// Answers true only when the first row found holds exactly 1. A blank name, a failed query, no
// row, a null or a standard exception, even from getting the connection, all deny.
bool EsAdministrador(Session& s, const QString& usuario)
{
    if (usuario.trimmed().isEmpty())
        return false;
    try {
        DB_Dll& db = s.gDB();
        const auto r = db.gCnn.Execute(QStringLiteral("SELECT Administrador FROM TA_USUARIOS WHERE NOMBRE = ")
                                       + DB_Dll::SQLValue(usuario.trimmed()));
        if (!r.ok || !r.recordset || r.recordset->Eof())
            return false;
        const platform::Variant v = r.recordset->Fields(QStringLiteral("Administrador")).Value();
        // Null is tested first so that the conversion only sees a real value.
        return !v.isNullOrEmpty() && v.toCurrency() == platform::Currency::fromInt(1);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace balanza
