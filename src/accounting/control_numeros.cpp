#include "accounting/control_numeros.h"

#include "accounting/numeracion.h"
#include "accounting/numeracion_comun.h"
#include "accounting/talonarios.h"
#include "common/formatos.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"

#include <optional>

using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::Variant;
using platform::VbError;
namespace mb = platform::ui::mb;
namespace vb = platform::vb;
using namespace ast::numeracion;
using platform::vb::vbCrLf;

namespace ast {

namespace {

// The used number plus one as the whole number it must be.
std::optional<std::int64_t> numeroEntero(const QString& numero)
{
    const QString t = vb::Trim(numero);
    if (t.isEmpty() || !vb::onlyDigits(t) || t.size() > 12)
        return std::nullopt;
    return t.toLongLong();
}

// The book's next number moves to n unless it already stands at n or beyond,
// whatever another terminal wrote since the row was read.
QString avance(const QString& L, std::int64_t n)
{
    const QString col = L + QStringLiteral("_ULTIMO_NRO");
    const QString v = QString::number(n);
    return col + QStringLiteral(" = CASE WHEN ") + col + QStringLiteral(" IS NULL OR ") + col + QStringLiteral(" < ") + v
           + QStringLiteral(" THEN ") + v + QStringLiteral(" ELSE ") + col + QStringLiteral(" END");
}

// The same move inside a save's batch: the number goes where the database
// layer can bind it, so a batch that comes back with the next number is
// prepared once and not composed again.
// Written into one text sized for it: a save composes two of these.
QString avanceEnLote(const QString& tabla, const QString& L, std::int64_t n, const QString& condicion)
{
    const QString v = QString::number(n);
    const QLatin1StringView ultimo("_ULTIMO_NRO");
    QString r;
    r.reserve(64 + tabla.size() + condicion.size() + 3 * (L.size() + ultimo.size()) + 2 * v.size());
    r += QLatin1StringView(" UPDATE ");
    r += tabla;
    r += QLatin1StringView(" SET ");
    r += L;
    r += ultimo;
    r += QLatin1StringView(" = ");
    r += v;
    r += QLatin1StringView(" WHERE ");
    r += condicion;
    r += QLatin1StringView(" AND (");
    r += L;
    r += ultimo;
    r += QLatin1StringView(" IS NULL OR ");
    r += L;
    r += ultimo;
    r += QLatin1StringView(" < ");
    r += v;
    r += u')';
    return r;
}

void agrega(QString& SQL, const QString& sentencia)
{
    if (!SQL.isEmpty() && !SQL.endsWith(u'\n') && !SQL.endsWith(u'\r'))
        SQL += vbCrLf;
    SQL += sentencia;
}

} // namespace

bool ConsultaComprobante(Session& s, const QString& TC, const QString& Sistema, const QString& Sucursal, const QString& Numero,
                         QString& Letra, bool GeneraSQL, QString& SQL, bool ForzarControl, bool SinActualizar,
                         DB_Dll* Base)
{
    DB_Dll& d = base(s, Base);
    const QString tcNum = ObtieneTCNumeracion(s, TC);
    const QString clave = claveTipo(tcNum);
    platform::db::Recordset rs;
    std::optional<LibrosDelTipo> librosLeidos;
    bool ok = true;

    const auto falla = [&](const QString& texto) {
        s.msgBox(texto, mb::Critical, QStringLiteral("ATENCION"));
        ok = false;
        return Flow::Exit;
    };

    if (vb::Trim(Letra).isEmpty())
        Letra = QStringLiteral("X");
    const QString L = letraColumna(Letra);
    if (L.isEmpty()) {
        falla(MsgLetraInvalida);
        return false;
    }
    const std::optional<std::int64_t> numero = numeroEntero(Numero);
    if (!numero || *numero < 1) {
        falla(QStringLiteral("El número de comprobante (") + vb::Trim(Numero) + QStringLiteral(") no es válido"));
        return false;
    }

    // The control row of the used number, in statement form only.
    const auto control = [&](const Variant& sistemaLibro) {
        if (vb::sameText(texto(sistemaLibro), QStringLiteral("Contable")) || ForzarControl
            || vb::sameText(vb::Trim(tcNum), QStringLiteral("OC"))) {
            const QLatin1StringView entre("','");
            const QString tipo = DB_Dll::SQLTexto(clave);
            const QString sucursal = formato(valorTexto(Sucursal), 4);
            const QString usado = formato(*numero - 1, 8);
            const QString letra = DB_Dll::SQLTexto(L);
            QString fila;
            fila.reserve(80 + tipo.size() + sucursal.size() + usado.size() + letra.size());
            fila += QLatin1StringView(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('");
            fila += tipo;
            fila += entre;
            fila += sucursal;
            fila += entre;
            fila += usado;
            fila += entre;
            fila += letra;
            fila += QLatin1StringView("')\r\n");
            agrega(SQL, fila);
        }
    };
    // The direct form: the book's row moves on at once, in a transaction of its own.
    const auto directo = [&](const QString& tabla, const QString& condicion) {
        const QString sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + avance(L, *numero)
                                  + QStringLiteral(", fechahora_modificacion = ") + DB_Dll::SQLValue(Variant(s.ahora()))
                                  + QStringLiteral(" WHERE ") + condicion;
        const auto r = d.gCnn.Execute(QStringLiteral("BEGIN TRANSACTION ") + vbCrLf + vbCrLf + d.ReglaAdmin(sentencia));
        if (r.ok && d.gCnn.Execute(QStringLiteral("COMMIT TRANSACTION")).ok)
            return;
        const VbError e = d.gCnn.errors().Count()
                              ? VbError(d.gCnn.errors().Item(0).NativeError, d.gCnn.errors().Item(0).Description)
                              : VbError(3704, QStringLiteral("No se pudo actualizar el talonario"));
        d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
        throw e;
    };

    // Error trap: the database layer's box with Retry and Cancel; a used number that cannot
    // be recorded must not let the save go on as if it were.
    const auto reportar = [&](const VbError& e, const QString& rutina) { return reportaSinOmitir(d, e, rutina); };
    const platform::TrapResult r =
        ErrorTrap(QStringLiteral("ConsultaComprobante"), TrapStyle::Report, reportar)
            .run({
                [&] {
                    // Only to find the book whose range holds the number.
                    QString mensaje;
                    QString letra = L;
                    librosLeidos.reset();
                    validaNumeracion(s, tcNum, Sucursal, Numero, letra, mensaje, QString(), Base, &librosLeidos);
                },
                [&] {
                    // The book ValidaNumeracion has just looked at. In statement form the type's
                    // books it read serve as they are: nothing has been written since. The direct
                    // form, which may run this step again after its own write failed, reads them
                    // anew (answered by the database layer from what it kept, LibrosDelTipo), or,
                    // when they cannot serve, reads the book in ValidaNumeracion's own words
                    // (lecturaLibro).
                    const QString sucursal = L + QStringLiteral("_SUC_DEFAULT");
                    const QString ultimoNro = L + QStringLiteral("_ULTIMO_NRO");
                    const std::optional<LibrosDelTipo> libros =
                        GeneraSQL && librosLeidos
                            ? librosLeidos
                            : LibrosDelTipo::lee(d, clave, {QStringLiteral("Talonario"), sucursal, ultimoNro, QStringLiteral("Sistema")},
                                                 {QStringLiteral("Talonario")});
                    int fila = -1;
                    if (libros) {
                        const std::vector<int> libro = libros->donde(QStringLiteral("Talonario"), gTalonario);
                        if (libro.empty())
                            return Flow::Next;
                        fila = libro.front();
                    } else {
                        if (!abre(d, lecturaLibro(clave, gTalonario), rs))
                            throw VbError(3704, QStringLiteral("No se pudo leer V_TA_CPTE"));
                        if (rs.Eof())
                            return Flow::Next;
                    }
                    const auto columna = [&](const QString& c) { return libros ? libros->valor(fila, c) : rs[c].Value(); };
                    if (valor(columna(sucursal)) != valorTexto(Sucursal))
                        return Flow::Exit;
                    const Variant ultimo = columna(ultimoNro);
                    const bool avanza = ultimo.isNullOrEmpty() || *numero > valor(ultimo);
                    QString condicion = QStringLiteral("CODIGO = '");
                    condicion.reserve(40 + clave.size());
                    condicion += DB_Dll::SQLTexto(clave);
                    condicion += QLatin1StringView("' AND TALONARIO=");
                    condicion += QString::number(gTalonario);
                    if (GeneraSQL) {
                        if (avanza && !SinActualizar)
                            agrega(SQL, avanceEnLote(QStringLiteral("V_TA_CPTE"), L, *numero, condicion));
                        control(columna(QStringLiteral("Sistema")));
                    } else {
                        directo(QStringLiteral("V_TA_CPTE"), condicion);
                    }
                    return Flow::Exit;
                },
                [&] {
                    const QString condicion = QStringLiteral("CODIGO = '") + DB_Dll::SQLTexto(clave)
                                              + QStringLiteral("' AND SISTEMA = '") + DB_Dll::SQLTexto(vb::Trim(Sistema))
                                              + QStringLiteral("' AND TALONARIO = ") + QString::number(gTalonario);
                    if (!abre(d, QStringLiteral("SELECT * FROM TA_Comprobantes WHERE ") + condicion, rs))
                        throw VbError(3704, QStringLiteral("No se pudo leer TA_Comprobantes"));
                    if (rs.Eof())
                        return Flow::Next;
                    if (valor(rs[L + QStringLiteral("_SUC_DEFAULT")].Value()) != valorTexto(Sucursal))
                        return Flow::Exit;
                    const Variant ultimo = rs[L + QStringLiteral("_ULTIMO_NRO")].Value();
                    const bool avanza = ultimo.isNullOrEmpty() || *numero > valor(ultimo);
                    if (GeneraSQL) {
                        // The row was found in the suite's books: that is the row the save moves on.
                        if (avanza && !SinActualizar)
                            agrega(SQL, avanceEnLote(QStringLiteral("TA_Comprobantes"), L, *numero, condicion));
                        control(rs[QStringLiteral("Sistema")].Value());
                    } else {
                        directo(QStringLiteral("TA_Comprobantes"), condicion);
                    }
                    return Flow::Exit;
                },
                [&] {
                    if (!abre(d, QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = '")
                                     + DB_Dll::SQLTexto(clave) + QStringLiteral("'"),
                              rs))
                        throw VbError(3704, QStringLiteral("No se pudo leer V_TA_CPTE"));
                    const QString externo = rs.Eof() ? QString() : vb::Trim(texto(rs[QStringLiteral("Externo")].Value()));
                    // A type numbered outside the books has nothing to record; the caller's
                    // statements stay as they are.
                    if (!externo.isEmpty() && ModGlobal::ValorLogico(externo, Variant(true)))
                        return Flow::Exit;
                    // No book holds the number: recording nothing would hand the same number
                    // out again.
                    return falla(MsgComprobanteNoConfigurado);
                },
            });
    d.CierraRecordset(rs);
    return ok && !r.leftOnError;
}

} // namespace ast
