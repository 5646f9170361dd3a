/*
 * Supplies the reads and conversions from which the numbering routines build a number. valor and
 * valorTexto turn stored values into whole numbers and formato writes them back at a fixed width,
 * so the next number is the value read, plus one, formatted. existeAsiento and
 * siguienteNumeroAsiento open through abre and throw when that fails. columnaDelTipo and
 * LibrosDelTipo read quietly instead: the first falls back to DatosTabla, the second returns empty
 * and leaves the reading to its caller.
 */
#include "accounting/numeracion_comun.h"

#include "accounting/lectura_conjunta.h"
#include "db/db_dll.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <cmath>

namespace ado = platform::db::ado;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
namespace vb = platform::vb;

namespace ast::numeracion {

DB_Dll& base(Session& s, DB_Dll* b)
{
    return b ? *b : s.gDB();
}

QString claveTipo(const QString& tc)
{
    // The helper library's code format shows nothing: no session's instance is needed.
    static const CorvPrint2::Utiles formato;
    return formato.FormatoCodigo(vb::Trim(tc), 4);
}

std::int64_t valorTexto(const QString& t)
{
    // Val reads the leading number and the fraction is cut towards zero: "12.9 x" gives 12, and a
    // text without a leading number gives 0.
    return static_cast<std::int64_t>(std::trunc(vb::Val(t)));
}

std::int64_t valor(const platform::Variant& v)
{
    if (v.isNullOrEmpty())
        return 0;
    if (v.isString())
        return valorTexto(v.stringRef());
    return v.toInt64();
}

QString formato(std::int64_t n, int ancho)
{
    // The sign counts in the width: formato(-5, 4) gives "-005", and formato(42, 8) gives
    // "00000042".
    if (n < 0)
        return QStringLiteral("-") + QString::number(-n).rightJustified(ancho - 1, u'0');
    return QString::number(n).rightJustified(ancho, u'0');
}

QString texto(const platform::Variant& v)
{
    return v.toText();
}

bool abre(DB_Dll& d, const QString& sql, platform::db::Recordset& rs)
{
    d.AbrirRecordset(QString(sql), rs, &d.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    // The state after the call is the test of success, so callers have to check the result before
    // they touch rs.
    return rs.State() == ado::adStateOpen;
}

QString lecturaLibro(const QString& clave, std::int32_t talonario)
{
    return QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = '") + DB_Dll::SQLTexto(clave)
           + QStringLiteral("' AND TALONARIO =") + QString::number(talonario);
}

platform::Variant columnaDelTipo(DB_Dll& d, const QString& clave, const QString& columna)
{
    // The column is looked up by name in a row that holds just these two, so another name fails
    // inside the quiet read and leads to DatosTabla. A type without a row answers Null, which
    // counts as an answer and is returned as such.
    if (const auto v = PrimerValor(d,
                                   QStringLiteral("SELECT TOP 1 SISTEMA, EXTERNO FROM V_TA_CPTE with(nolock)  WHERE "
                                                  "LTRIM(RTRIM(Codigo)) ='")
                                       + DB_Dll::SQLTexto(vb::Trim(clave)) + QStringLiteral("' "),
                                   columna))
        return *v;
    return d.DatosTabla(QStringLiteral("V_TA_CPTE"), clave, columna, QStringLiteral("Codigo"), 8, QString(), true,
                        false);
}

QString externoDelTipo(DB_Dll& d, const QString& clave)
{
    return vb::Trim(texto(columnaDelTipo(d, clave, QStringLiteral("EXTERNO"))));
}

std::optional<LibrosDelTipo> LibrosDelTipo::lee(DB_Dll& d, const QString& clave, const QStringList& columnas,
                                                const QStringList& comparadas)
{
    LibrosDelTipo l;
    l.columnas_ = columnas;
    // Returning early from the lambda still counts as a successful read, so a missing column needs
    // this flag of its own.
    bool completa = true;
    const bool leida = LecturaCallada(
        d, QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO='") + DB_Dll::SQLTexto(clave) + u'\'',
        [&](platform::db::Recordset& rs) {
            // Positions are resolved once, in the order of columnas, so that position i of a kept
            // row belongs to columnas_[i]; indice and valor rely on this.
            std::vector<int> indices;
            indices.reserve(columnas.size());
            for (const QString& c : columnas) {
                const int i = rs.fieldIndex(c);
                if (i < 0) {
                    completa = false;
                    return;
                }
                indices.push_back(i);
            }
            for (; !rs.Eof(); rs.MoveNext()) {
                std::vector<platform::Variant> fila;
                fila.reserve(indices.size());
                for (int i : indices)
                    fila.push_back(rs.Fields(i).Value());
                l.filas_.push_back(std::move(fila));
            }
        });
    if (!leida || !completa)
        return std::nullopt;
    for (const QString& c : comparadas) {
        const int i = l.indice(c);
        // A compared column must also be among those asked, because donde uses its position
        // without testing it.
        if (i < 0)
            return std::nullopt;
        for (const auto& fila : l.filas_)
            if (!fila[i].isNull() && !EsEnteroLeido(fila[i]))
                return std::nullopt;
    }
    return l;
}

int LibrosDelTipo::indice(const QString& columna) const
{
    for (qsizetype i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].compare(columna, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

std::vector<int> LibrosDelTipo::donde(const QString& columna, std::int64_t n) const
{
    std::vector<int> r;
    const int c = indice(columna);
    // Null rows are skipped, as "=" in SQL would skip them. The toInt64 comparison relies on the
    // check made in lee, so the column has to be one of comparadas. The result holds row positions
    // in reading order, ready for valor, and is empty when nothing matches.
    for (std::size_t f = 0; f < filas_.size(); ++f)
        if (!filas_[f][c].isNull() && filas_[f][c].toInt64() == n)
            r.push_back(static_cast<int>(f));
    return r;
}

const platform::Variant& LibrosDelTipo::valor(int fila, const QString& columna) const
{
    // Neither position is checked: fila has to come from donde and columna has to be one that lee
    // was asked for. The reference points into this object and lasts no longer than it does.
    return filas_[static_cast<std::size_t>(fila)][static_cast<std::size_t>(indice(columna))];
}

QString letraColumna(const QString& letra)
{
    const QString l = vb::Trim(letra).toUpper();
    // The length is tested because contains also accepts longer pieces and the empty text: "AB"
    // would pass without it. " b " gives "B".
    if (l.size() != 1 || !QStringLiteral("ABCERXM").contains(l))
        return {};
    return l;
}

int reportaSinOmitir(DB_Dll& d, const platform::VbError& e, const QString& rutina)
{
    const int r = d.TratamientoErrores(e, mb::RetryCancel + mb::Critical, rutina);
    // Whatever the box returns other than Retry becomes Abort, so the trap gets one of two
    // answers.
    return r == mr::Retry ? mr::Retry : mr::Abort;
}

bool existeAsiento(DB_Dll& d, const QString& tc, const QString& sucursal, const QString& numero, const QString& letra)
{
    if (vb::sameText(vb::Trim(tc), QStringLiteral("OC")))
        return false;
    platform::db::Recordset rs;
    const QString sql = QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '") + DB_Dll::SQLTexto(claveTipo(tc))
                        + QStringLiteral("' AND SUCURSAL = '") + DB_Dll::SQLTexto(sucursal) + QStringLiteral("' AND NUMERO = '")
                        + DB_Dll::SQLTexto(numero) + QStringLiteral("' AND LETRA = '") + DB_Dll::SQLTexto(letra) + QStringLiteral("'");
    // Without the exception a failed read would look like a voucher without an entry, and its
    // number would be taken as free.
    if (!abre(d, sql, rs))
        throw platform::VbError(3704, QStringLiteral("No se pudo leer el asiento del comprobante"));
    const bool hay = !rs.Eof();
    d.CierraRecordset(rs);
    return hay;
}

QString siguienteNumeroAsiento(DB_Dll& d, const QString& tc, const QString& sucursal, const QString& letra)
{
    platform::db::Recordset rs;
    const QString sql = QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) WHERE TC = '")
                        + DB_Dll::SQLTexto(tc) + QStringLiteral("' AND SUCURSAL= '") + DB_Dll::SQLTexto(sucursal)
                        + QStringLiteral("' AND LETRA = '") + DB_Dll::SQLTexto(letra) + QStringLiteral("'");
    if (!abre(d, sql, rs))
        throw platform::VbError(3704, QStringLiteral("No se pudo leer el último número de asiento"));
    QString r = QStringLiteral("00000001");
    // The maximum is Null when no entry matches, and the first number then stays. A highest number
    // of "00000123" gives "00000124".
    if (!rs.Eof() && !rs[QStringLiteral("ULTIMO")].Value().isNull())
        r = formato(valor(rs[QStringLiteral("ULTIMO")].Value()) + 1, 8);
    d.CierraRecordset(rs);
    return r;
}

} // namespace ast::numeracion
