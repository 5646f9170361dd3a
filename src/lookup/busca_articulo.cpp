#include "lookup/busca_articulo.h"

#include "db/db_dll.h"
#include "lookup/etiqueta_balanza.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"
#include "session/session_state.h"

#include <QStringList>
#include <iterator>

namespace ado = platform::db::ado;
namespace vb = platform::vb;

namespace ModGlobal {

namespace {

// The columns of the article master as the star gives them, read once per
// database: the statements of the further barcodes name them one by one so that
// the unit the barcode stands for takes the place of the article's own IDUNIDAD
// instead of coming back as a second column of that name.
struct ColumnasArticulos {
    QString base;          // the connection they were read on
    QStringList columnas;
};

const QStringList& columnasArticulos(Session& s, DB_Dll& db)
{
    ColumnasArticulos& c = s.objeto<ColumnasArticulos>();
    const QString base = db.gConnString + u'|' + db.gDBName;
    if (c.base == base && !c.columnas.isEmpty())
        return c.columnas;
    platform::db::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT TOP 0 * FROM V_MA_ARTICULOS"), rs);
    QStringList nombres;
    for (int i = 0; i < rs.FieldCount(); ++i)
        nombres << rs.Fields(i).Name();
    db.CierraRecordset(rs);
    c.columnas = nombres;
    c.base = base;
    return c.columnas;
}

// The dispatch-unit barcode and the four further barcodes, in the order they are
// tried, each with the column of the unit it stands for.
struct CodigoAlternativo {
    const char* columna;
    const char* unidad;
};
constexpr CodigoAlternativo kAlternativos[] = {
    {"CODIGOBARRADUN", "UD_TTE"}, {"CODIGOBARRA1", "UMCB1"}, {"CODIGOBARRA2", "UMCB2"},
    {"CODIGOBARRA3", "UMCB3"},    {"CODIGOBARRA4", "UMCB4"},
};

// Which further barcode holds the code, and of which article: the first column in
// the order above, as trying them one after another finds it. Only the key and
// the column's number come back, so that a code no article carries costs one
// short statement. Each arm also names the condition of its column's filtered
// index (the code searched is never blank, so no row is lost by it): the index
// holds only the articles that carry such a barcode and answers the arm whatever
// the statistics say about the column.
QString sentenciaSondaAlternativos(const QString& k)
{
    QString s = QStringLiteral("SELECT TOP 1 * FROM (");
    int n = 0;
    for (const CodigoAlternativo& a : kAlternativos) {
        if (n)
            s += QStringLiteral(" UNION ALL ");
        s += QStringLiteral("SELECT IDARTICULO, %1 AS ORDEN FROM V_MA_ARTICULOS WHERE ").arg(n++)
             + QLatin1String(a.columna) + QStringLiteral(" = '") + k + QStringLiteral("' AND ")
             + QLatin1String(a.columna) + QStringLiteral(" > ''");
    }
    return s + QStringLiteral(") x ORDER BY ORDEN, IDARTICULO");
}

// The row of the article found by a further barcode, with the unit that barcode
// stands for in place of the article's own IDUNIDAD (which stays as UDBASE).
QString sentenciaAlternativo(const QStringList& columnas, const CodigoAlternativo& a, const QString& id)
{
    QStringList lista;
    lista.reserve(columnas.size() + 1);
    for (const QString& c : columnas)
        lista << (c.compare(QLatin1String("IDUNIDAD"), Qt::CaseInsensitive) == 0
                      ? QStringLiteral("ISNULL(") + QLatin1String(a.unidad) + QStringLiteral(",IDUNIDAD) AS IDUNIDAD")
                      : u'[' + c + u']');
    lista << QStringLiteral("V_MA_ARTICULOS.IDUNIDAD AS UDBASE");
    return QStringLiteral("SELECT ") + lista.join(u',') + QStringLiteral(" FROM V_MA_ARTICULOS WHERE IDARTICULO = '")
           + DB_Dll::SQLTexto(id) + u'\'';
}

class Busqueda {
public:
    Busqueda(Session& s, platform::db::Recordset& rs, bool soloLectura, QString& udBase)
        : s_(s), db_(s.gDB()), util_(s.gObjUtil()), rs_(rs), udBase_(udBase),
          cursor_(soloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic),
          bloqueo_(soloLectura ? ado::adLockReadOnly : ado::adLockOptimistic)
    {
    }

    // Runs one statement into the caller's recordset; true when it returned a row,
    // whose base unit is then taken.
    bool abre(const QString& sentencia)
    {
        QString texto = sentencia;
        db_.AbrirRecordset(texto, rs_, nullptr, cursor_, bloqueo_, -1, true);
        if (rs_.Eof())
            return false;
        udBase_ = util_.SinNuloTexto(rs_.Fields(QStringLiteral("UdBase")).Value());
        return true;
    }

    QString clave(const QString& codigo) const { return DB_Dll::SQLTexto(util_.FormatoCodigo(codigo, 25)); }

    bool porCodigo(const QString& k)
    {
        return abre(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE IDARTICULO = '") + k
                    + u'\'');
    }
    bool porCodigoBarra(const QString& k)
    {
        return abre(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE codigobarra =  '") + k
                    + u'\'');
    }
    // Whether an article carries the code as its main barcode: only the key is read,
    // so that a scale label, which seldom is one, costs one short statement more.
    bool llevaCodigoBarra(const QString& k)
    {
        platform::db::Recordset sonda;
        QString texto = QStringLiteral("SELECT TOP 1 IDARTICULO FROM V_MA_ARTICULOS WHERE codigobarra = '") + k + u'\'';
        db_.AbrirRecordset(texto, sonda);
        return !sonda.Eof();
    }
    // The article code, then the main barcode, in one statement.
    bool porCodigoYCodigoBarra(const QString& k)
    {
        const QString lit = u'\'' + k + u'\'';
        return abre(QStringLiteral("SELECT TOP 1 *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE IDARTICULO = ") + lit
                    + QStringLiteral(" OR codigobarra = ") + lit + QStringLiteral(" ORDER BY CASE WHEN IDARTICULO = ")
                    + lit + QStringLiteral(" THEN 0 ELSE 1 END, IDARTICULO"));
    }
    // A code no further barcode holds leaves the caller's recordset as the search
    // before left it: open and empty, with the article's columns.
    bool porAlternativos(const QString& k)
    {
        platform::db::Recordset sonda;
        db_.AbrirRecordset(sentenciaSondaAlternativos(k), sonda);
        if (sonda.Eof())
            return false;
        const QString id = sonda.Fields(QStringLiteral("IDARTICULO")).Value().toText();
        const int n = static_cast<int>(sonda.Fields(QStringLiteral("ORDEN")).Value().toDouble());
        db_.CierraRecordset(sonda);
        if (n < 0 || n >= static_cast<int>(std::size(kAlternativos)))
            return false;
        return abre(sentenciaAlternativo(columnasArticulos(s_, db_), kAlternativos[n], id));
    }

    bool porProveedor(const QString& k, const QString& cuenta)
    {
        return abre(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE CodigoArtProveedor = '")
                    + k + QStringLiteral("' and CuentaProveedor = '") + DB_Dll::SQLTexto(cuenta) + u'\'');
    }

    QString idArticulo() { return rs_.Fields(QStringLiteral("idArticulo")).Value().toText(); }

    // An empty recordset for a search that runs no statement, so that the caller
    // meets the same open recordset as after any search that found nothing.
    void vacio()
    {
        QString texto = QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE 1 = 0");
        db_.AbrirRecordset(texto, rs_, nullptr, cursor_, bloqueo_, -1, true);
    }

    Session& s_;
    DB_Dll& db_;
    CorvPrint2::Utiles& util_;
    platform::db::Recordset& rs_;
    QString& udBase_;
    int cursor_;
    int bloqueo_;
};

bool numerico(const QString& t)
{
    return !t.isEmpty() && vb::IsNumeric(t);
}

} // namespace

bool BuscaArticulo(Session& s, QString& Codigo, platform::db::Recordset& RsArticulo, bool SoloLectura,
                   bool& PorCodigoBarra, QString& DescArticulo, const QString& CuentaProveedor, QString& UdBase,
                   const QString& IdLista, double& Cantidad, platform::Currency& Importe, QString& Prefijo,
                   const QString& /*TC*/, std::int16_t& /*ModoUnidadNegocio*/)
{
    // Error style: none of its own; a failed statement is reported by the database
    // layer, and what reaches here goes on to the caller's handler.
    if (Codigo.trimmed().isEmpty())
        return false;
    UdBase.clear();
    if (Codigo.size() <= 3)
        PorCodigoBarra = false;

    CorvPrint2::Utiles& util = s.gObjUtil();

    // A quantity in front of an asterisk.
    const qsizetype asterisco = Codigo.indexOf(u'*');
    if (asterisco >= 0 && Codigo.size() >= 3) {
        Cantidad = util.ValorMoneda(Codigo.left(asterisco)).toDouble();
        if (Cantidad != 0)
            Codigo = Codigo.mid(asterisco + 1).trimmed();
    }

    // A lot prefix in front of the letter A.
    const ConfiguracionTienda& cfg = s.configuracion();
    if (cfg.gAsignacionAutomaticaDeLoteING || cfg.gAsignacionAutomaticaDeLoteINGOP) {
        const qsizetype p = Codigo.indexOf(u'A', 0, Qt::CaseInsensitive);
        if (Codigo.size() >= 3 && p >= 0) {
            const QString antes = Codigo.left(p);
            const QString despues = Codigo.mid(p + 1);
            if (numerico(antes) && numerico(despues)) {
                Prefijo = antes.trimmed();
                Codigo = despues.trimmed();
            } else if (p == 0 && numerico(despues)) {
                Prefijo.clear();
                Codigo = despues.trimmed();
            }
        }
    }

    Busqueda b(s, RsArticulo, SoloLectura, UdBase);
    const auto encontrado = [&] {
        Codigo = b.idArticulo();
        DescArticulo = util.SinNuloTexto(RsArticulo.Fields(QStringLiteral("Descripcion")).Value());
        return true;
    };

    // A quantity with nothing after it names no article: searching the empty code
    // would pick any article whose barcode is blank.
    if (Codigo.trimmed().isEmpty()) {
        b.vacio();
        return false;
    }

    // A scale label. A code an article carries as its own barcode is that article,
    // whatever the label layout would read in it.
    const EtiquetasBalanza& ean = AjustesEtiquetas(s);
    const LecturaEtiqueta etiqueta = LeeEtiqueta(Codigo, ean.gTipoEAN, ean.gDecimalesEAN);
    if (etiqueta.esEtiqueta) {
        Codigo = etiqueta.sinSigno;
        if (etiqueta.decodificada) {
            if (b.llevaCodigoBarra(b.clave(Codigo)) && b.porCodigoBarra(b.clave(Codigo)))
                return encontrado();
            Codigo = etiqueta.articulo;
            if (etiqueta.cantidad)
                Cantidad = *etiqueta.cantidad;
            if (etiqueta.importe)
                Importe = *etiqueta.importe;
        }
    }

    // Code and barcodes, in the order the caller asked for. The article code and the
    // main barcode are one statement, and the five further barcodes one question,
    // each finding the row that the statements of one column at a time find first.
    const QString k = b.clave(Codigo);
    if (PorCodigoBarra) {
        if (b.porCodigoBarra(k) || b.porAlternativos(k) || b.porCodigo(k))
            return encontrado();
    } else {
        if (b.porCodigoYCodigoBarra(k) || b.porAlternativos(k))
            return encontrado();
    }

    // A supplier's own code for the article.
    if (CuentaProveedor.trimmed().isEmpty())
        return false;
    const QString cuenta = CuentaProveedor.trimmed();
    bool fila = false;
    bool porLista = false;
    if (!IdLista.trimmed().isEmpty()) {
        porLista = b.abre(QStringLiteral("SELECT IDARTICULO,IDARTICULOPROVEEDOR,idunidad as UdBase FROM V_MA_PRECIOS "
                                         "WHERE IDARTICULOPROVEEDOR = '")
                          + k + QStringLiteral("' and IDLISTA = '")
                          + DB_Dll::SQLTexto(util.FormatoCodigo(IdLista.trimmed(), 4))
                          + QStringLiteral("' AND TIPOLISTA = 'C'"));
        if (porLista) {
            Codigo = b.idArticulo();
            fila = b.abre(QStringLiteral("SELECT *,IDUNIDAD AS UDBASE  FROM V_MA_ARTICULOS WHERE idarticulo = '")
                          + b.clave(Codigo) + u'\'');
        }
    }
    if (!porLista)
        fila = b.porProveedor(k, cuenta);
    if (fila)
        return encontrado();
    // A supplier code with a dot is kept as typed, not in key form.
    if (Codigo.contains(u'.') && b.porProveedor(DB_Dll::SQLTexto(Codigo.trimmed()), cuenta))
        return encontrado();
    return false;
}

} // namespace ModGlobal
