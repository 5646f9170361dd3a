#include "lookup/arma_where.h"

#include "db/db_dll.h"

#include <QRegularExpression>
#include <QStringList>

namespace filtros_carga {

namespace {

bool lleno(const QString& caja) { return !caja.trimmed().isEmpty(); }

// The codes of a box as the inside of an IN list of texts: the box as it was
// typed (blanks kept), each apostrophe doubled, each comma closing one literal
// and opening the next.
QString listaTextos(const QString& caja)
{
    return DB_Dll::SQLTexto(caja).replace(QLatin1Char(','), QStringLiteral("','"));
}

// Appends one list clause: the "where" form while nothing is built yet, the
// "and" form after.
void agregaLista(QString& Where, const QString& columna, const QString& caja)
{
    Where += (Where.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + columna
             + QStringLiteral(" in ('") + listaTextos(caja) + QStringLiteral("') ");
}

// A plain column name, optionally with its table: nothing else may stand
// where the statement names a column.
bool esNombreColumna(const QString& nombre)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?\\s*$"));
    return re.match(nombre).hasMatch();
}

// Order form numbers: whole numbers separated by commas, blanks around each allowed.
bool esListaNumeros(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    const QStringList partes = texto.split(QLatin1Char(','));
    for (const QString& p : partes)
        if (!re.match(p).hasMatch())
            return false;
    return true;
}

} // namespace

QString ArmaWhere(EstadoFiltros& f, bool ConArticulos)
{
    f.Where.clear();
    f.Cancelar = false;

    if (f.FiltroEspecial && lleno(f.Especial)) {
        if (!esNombreColumna(f.EspecialName))
            return QStringLiteral("El filtro especial no tiene una columna válida: \"%1\".").arg(f.EspecialName);
        if (!esListaNumeros(f.Especial))
            return QStringLiteral("Los formularios de toma de stock deben ser números separados por comas.");
        // Only digits, signs, blanks and commas got here, so the list goes in as typed.
        f.Where = QStringLiteral(" where ") + f.EspecialName.trimmed() + QStringLiteral(" in (") + f.Especial
                  + QStringLiteral(") ");
    }

    if (lleno(f.Familias)) {
        // Family codes never hold blanks: the box is tidied for the operator too.
        f.Familias.remove(QLatin1Char(' '));
        // Joined to the stock-take clause rather than replacing it, so that neither filter is lost.
        agregaLista(f.Where, QStringLiteral("idfamilia"), f.Familias);
    }
    if (lleno(f.Marcas))
        agregaLista(f.Where, QStringLiteral("ltrim(IdTipo)"), f.Marcas);
    if (lleno(f.Proveedores))
        agregaLista(f.Where, QStringLiteral("CUENTAPROVEEDOR"), f.Proveedores);
    if (lleno(f.Rubros))
        agregaLista(f.Where, QStringLiteral("ltrim(IdRubro)"), f.Rubros);
    if (ConArticulos && f.FiltroArticulos && lleno(f.Articulos))
        agregaLista(f.Where, QStringLiteral("ltrim(IdArticulo)"), f.Articulos);

    if (f.SinComodato) {
        if (!f.Where.isEmpty())
            f.Where += QStringLiteral(" and (EnComodato = 0 or EnComodato is null) ");
        else
            f.Where = QStringLiteral(" where EnComodato = 0 or EnComodato is null ");
    }

    if (!f.FamiliasPropuestas)
        f.FiltrosFamilias = false;
    return {};
}

void Cancela(EstadoFiltros& f)
{
    f.Cancelar = true;
    f.Where.clear();
    f.FiltrosFamilias = false;
    f.FiltroEspecial = false;
    f.FamiliasPropuestas = false;
}

QString SentenciaArticulos(const QString& Where)
{
    return QStringLiteral("SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS ") + Where;
}

} // namespace filtros_carga
