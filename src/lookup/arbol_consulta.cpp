/*
 * Keeps a code hierarchy as a flat vector of nodes that name each other by index, with a hash from
 * lower-case key to index beside it. A builder empties the tree, then walks a recordset and hangs
 * each row below a node added earlier, so the order of the rows decides the shape. Once built, the
 * tree answers searches and carries ticks, and two functions turn the ticks or a chosen code into
 * values of the requested field, asking the database where needed.
 */
#include "lookup/arbol_consulta.h"

#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/db/recordset.h"

using platform::ErrorTrap;
using platform::TrapStyle;
using platform::VbError;

namespace arbol_consulta {

namespace {

constexpr int NivelesMarca = 6;

// A part shorter than the text is compared whole and fails; an empty text matches any part, so an
// empty search stops at the root.
bool comienzaCon(const QString& parte, const QString& texto)
{
    return QStringView(parte).left(texto.size()).compare(texto, Qt::CaseInsensitive) == 0;
}

// The field named `campoDevuelto` of the first table that has the code.
std::optional<QString> buscaEn(DB_Dll& db, const QString& tabla, const QString& campo, const QString& codigo,
                               const QString& campoDevuelto)
{
    // No value means that no row was found; callers use that to try another table or to leave the
    // code out.
    platform::db::Recordset rs;
    if (!db.ExisteEnTabla(tabla, codigo, campo, &rs, 8, QString(), true))
        return std::nullopt;
    QString valor;
    if (!rs.Eof())
        valor = rs.Fields(campoDevuelto).Value().toText();
    db.CierraRecordset(rs);
    return valor;
}

// The tree is emptied first, so a closed or empty recordset leaves just the root. Each row is a
// trapped step of its own that reads the fields itself, so Retry reads the same row again.
template <class Agregar>
void armar(Arbol& arbol, platform::db::Recordset& rs, const QString& rutina, const platform::ErrorReporter& reportar,
           Agregar agregarFila)
{
    arbol.limpiar();
    if (rs.State() == platform::db::ado::adStateClosed || rs.Eof())
        return;
    const ErrorTrap trap(rutina, TrapStyle::Report, reportar);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (trap.run({[&] { agregarFila(); }}).leftOnError)
            return;
    }
}

} // namespace

void Arbol::limpiar()
{
    nodos_.clear();
    porClave_.clear();
    Nodo raiz;
    raiz.clave = QStringLiteral("A");
    raiz.texto = QStringLiteral("Consulta...");
    nodos_.push_back(raiz);
    porClave_.insert(QStringLiteral("a"), 0);
}

int Arbol::indice(const QString& clave) const
{
    return porClave_.value(clave.toLower(), -1);
}

int Arbol::agregar(const QString& clave, const QString& texto, const QString& clavePadre)
{
    const int padre = indice(clavePadre);
    // Both checks come before any change, so a refused node leaves the vector, the hash and the
    // child lists as they were.
    if (padre < 0)
        throw VbError(PadreInexistente, QStringLiteral("No se encontró el elemento"), QStringLiteral("TreeView"));
    if (indice(clave) >= 0)
        throw VbError(ClaveDuplicada, QStringLiteral("La clave no es única en la colección"), QStringLiteral("TreeView"));
    Nodo n;
    n.clave = clave;
    n.texto = texto;
    n.padre = padre;
    const int i = size();
    nodos_.push_back(n);
    nodos_[static_cast<std::size_t>(padre)].hijos.push_back(i);
    porClave_.insert(clave.toLower(), i);
    return i;
}

int Arbol::padreAutomatico(const QString& clave) const
{
    // The key is shortened from its end: with A, A1 and A11 in the tree, A1102 tries A1102, A110
    // and A11 and stops there. A key already present finds itself, and agregar then refuses it as
    // a duplicate.
    for (qsizetype largo = clave.size(); largo >= 1; --largo) {
        const int i = indice(clave.left(largo));
        if (i >= 0)
            return i;
    }
    return 0;
}

int Arbol::buscarComienzo(const QString& texto) const
{
    for (int i = 0; i < size(); ++i) {
        const QString& t = nodo(i).texto;
        // The first hyphen divides: "12 - Caja - chica" gives "12" and "Caja - chica". A text
        // without one, such as the root's, counts as description.
        const qsizetype guion = t.indexOf(u'-');
        const QString codigoParte = guion < 0 ? QString() : t.left(guion).trimmed();
        const QString descripcion = guion < 0 ? t.trimmed() : t.mid(guion + 1).trimmed();
        if (comienzaCon(codigoParte, texto) || comienzaCon(descripcion, texto))
            return i;
    }
    return -1;
}

void Arbol::marcar(int i, bool marcado)
{
    nodos_[static_cast<std::size_t>(i)].marcado = marcado;
    // Goes down level by level: the first round ticks the children, the sixth is the last, and a
    // node seven levels down keeps its mark. Ancestors are not touched.
    std::vector<int> nivel = nodo(i).hijos;
    for (int n = 0; n < NivelesMarca && !nivel.empty(); ++n) {
        std::vector<int> siguiente;
        for (int h : nivel) {
            nodos_[static_cast<std::size_t>(h)].marcado = marcado;
            siguiente.insert(siguiente.end(), nodo(h).hijos.begin(), nodo(h).hijos.end());
        }
        nivel = std::move(siguiente);
    }
}

QString SentenciaFamilias()
{
    // With 01, 0101 and 0102, the parent of 0102 is 01, because 0101 is not shorter; 01 itself
    // gets NULL and goes under the root. Sorting by IdFamilia puts a parent's row before its
    // children, which agregar needs.
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ")
           + QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ")
           + QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) ")
           + QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia");
}

void ArmarFamilias(Arbol& arbol, platform::db::Recordset& rs, const platform::ErrorReporter& reportar)
{
    armar(arbol, rs, QStringLiteral("ArmarTreeVFamilias"), reportar, [&] {
        const QString id = rs.Fields(QStringLiteral("IdFamilia")).Value().toText();
        const platform::Variant relativo = rs.Fields(QStringLiteral("relative")).Value();
        const QString padre = relativo.isNull() ? QStringLiteral("A") : QStringLiteral("A") + relativo.toText();
        arbol.agregar(QStringLiteral("A") + id,
                      id + QStringLiteral(" - ") + rs.Fields(QStringLiteral("Descripcion")).Value().toText(), padre);
    });
}

void ArmarAutomatico(Arbol& arbol, platform::db::Recordset& rs, const platform::ErrorReporter& reportar)
{
    armar(arbol, rs, QStringLiteral("ArmarTreeVAutomatico"), reportar, [&] {
        const QString codigo = rs.Fields(0).Value().toText();
        const QString descripcion = rs.FieldCount() > 1 ? rs.Fields(1).Value().toText() : QString();
        const QString clave = QStringLiteral("A") + codigo;
        // The parent is sought among the rows already added: 11 must come before 1101, or 1101
        // lands higher up.
        const int padre = arbol.padreAutomatico(clave);
        arbol.agregar(clave, codigo + QStringLiteral(" - ") + descripcion, arbol.nodo(padre).clave);
    });
}

QStringList ValoresMarcados(const Arbol& arbol, const QString& campoDevuelto, DB_Dll& db)
{
    QStringList valores;
    const bool familia = campoDevuelto.compare(QLatin1String("IDFAMILIA"), Qt::CaseInsensitive) == 0;
    const bool codigo = campoDevuelto.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0;
    const bool posicion = campoDevuelto.compare(QLatin1String("IDPOSICION"), Qt::CaseInsensitive) == 0;
    for (int i = 0; i < arbol.size(); ++i) {
        if (!arbol.nodo(i).marcado)
            continue;
        // Families and codes come from the tree alone, trimmed; a position costs one query per
        // ticked node and is left out when its row is not found.
        if (familia || codigo) {
            valores << arbol.codigo(i).trimmed();
        } else if (posicion) {
            if (const auto v = buscaEn(db, QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), arbol.codigo(i),
                                       campoDevuelto))
                valores << *v;
        }
    }
    return valores;
}

std::optional<QString> ValorElegido(const QString& codigo, const QString& campoDevuelto, DB_Dll& db)
{
    // A code that is not found becomes an empty string, which sets it apart from the nullopt of an
    // unsupported field.
    if (campoDevuelto.compare(QLatin1String("IDFAMILIA"), Qt::CaseInsensitive) == 0)
        return buscaEn(db, QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), codigo, campoDevuelto)
            .value_or(QString());
    if (campoDevuelto.compare(QLatin1String("IDPOSICION"), Qt::CaseInsensitive) == 0)
        return buscaEn(db, QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo, campoDevuelto)
            .value_or(QString());
    if (campoDevuelto.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0) {
        // TA_CCOSTO is asked first, so a code present in both tables is answered from there.
        if (auto v = buscaEn(db, QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO"), codigo, campoDevuelto))
            return v;
        return buscaEn(db, QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), codigo, campoDevuelto).value_or(QString());
    }
    return std::nullopt;
}

} // namespace arbol_consulta
