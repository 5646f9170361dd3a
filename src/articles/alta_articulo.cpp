/*
 * Finds an article by its barcode and saves a new or changed article together with its code-table
 * rows, list price and unit equivalences. Both saves check the typed amounts first, then open a
 * LoteAlta, which runs each statement on the session's connection and rolls back unless the commit
 * went through. The rubro, type and unit codes are settled first, because the article row and the
 * price row carry them. The literals come from shared helpers that bring codes to a fixed-width
 * key form and amounts to a decimal point. A failed step leaves through fallaAlta, which puts the
 * reason into the returned Grabacion.
 */
#include "articles/alta_articulo.h"

#include "articles/codigos_maestros.h"
#include "db/db_dll.h"
#include "lookup/busca_articulo.h"
#include "session/session_state.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/ado.h"

#include <QStringList>
#include <array>
#include <optional>

namespace AltaArticulo {

Busqueda BuscaCodigoBarra(DB_Dll& db, const QString& Codigo, platform::db::Recordset& Articulo)
{
    const QString recortado = platform::vb::Trim(Codigo);
    const QString clave = CorvPrint2::Utiles().FormatoCodigo(recortado, 25);
    // The stored key form first, then the text as typed (codes stored unpadded), each
    // an equality on the indexed column.
    QStringList formas{clave};
    // When the typed text already equals its key form, a second query would only repeat the first.
    if (recortado != clave)
        formas << recortado;
    for (const QString& forma : formas) {
        // A hit returns at once with Articulo on the row, so an article stored under the key form
        // wins over one stored as typed.
        if (db.ExisteEnTablaST(QStringLiteral("V_MA_ARTICULOS"), forma, QStringLiteral("codigobarra"), &Articulo, 8,
                               QString(), true))
            return Busqueda::Encontrado;
        // A lookup that ran leaves its recordset open, even without rows.
        if (Articulo.State() == platform::db::ado::adStateClosed)
            return Busqueda::Fallo;
    }
    return Busqueda::NoEncontrado;
}

namespace {

namespace vbalt = platform::vb;
namespace adoalt = platform::db::ado;

// SQL Server's number for a violated primary key or unique constraint. GrabaNuevo goes on to
// another code only after this number; any other refusal ends the save.
constexpr int claveDuplicadaAlta = 2627;
const QString crLfAlta = QStringLiteral("\r\n");

// The code is trimmed before it is formatted, so blanks typed around it do not count towards the
// width. Article codes and barcodes use 25, the code tables and the price list 4; a lookup with
// another width would miss the stored rows.
QString claveAlta(const QString& codigo, int ancho)
{
    return CorvPrint2::Utiles().FormatoCodigo(vbalt::Trim(codigo), ancho);
}

// A text value, NULL when blank.
QString textoAlta(const QString& valor)
{
    // Only the test uses the trimmed text; the value is written as given, so the leading blanks of
    // a key form reach the table. A key made of blanks alone becomes NULL too.
    return vbalt::Trim(valor).isEmpty() ? QStringLiteral("NULL") : DB_Dll::SQLValue(valor);
}

// An amount typed into a box, written as SQL reads a number.
QString importeAlta(const QString& texto)
{
    // A decimal comma would split the number into two values inside a VALUES list, so 12,5 goes
    // out as 12.5. The result is put into the SQL without quotes.
    return CorvPrint2::Utiles().ValorMoneda(texto).toString().replace(u',', u'.');
}

// The statements of one save, run one by one inside a transaction on the main
// connection; the first refusal is kept and ends the save.
class LoteAlta {
public:
    // Both arguments are kept as references, so the connection and the options must outlive the
    // batch.
    LoteAlta(DB_Dll& db, const OpcionesAlta& o) : db_(db), o_(o) {}
    // This is what lets the saves leave with a plain return at any point: a batch begun and not
    // committed is undone here. The result has already copied the error text and number by then,
    // so the rollback cannot change what the caller reads.
    ~LoteAlta()
    {
        if (abierta_)
            corre(QStringLiteral("ROLLBACK TRANSACTION"));
    }

    bool empieza()
    {
        // The flag follows the outcome of BEGIN, so a refused one is not followed by a rollback of
        // a transaction that does not exist.
        abierta_ = corre(QStringLiteral("BEGIN TRANSACTION"));
        return abierta_;
    }
    bool termina()
    {
        if (!corre(QStringLiteral("COMMIT TRANSACTION")))
            return false;
        // Cleared only after the server took the COMMIT; after a refused one the flag stays set
        // and the destructor rolls back.
        abierta_ = false;
        return true;
    }
    // A statement that writes; false when the server refused it.
    bool escribe(const QString& sql)
    {
        // The hook gets the number of writes tried so far, counted from 0. A refused write counts
        // as well, while BEGIN, COMMIT and ROLLBACK go straight to corre and do not.
        if (o_.antesDeEscribir)
            o_.antesDeEscribir(escritas_);
        ++escritas_;
        return corre(sql);
    }
    // Number of the latest refused statement, 0 while none was refused. A later success does not
    // reset it, nor the text in error(), so both have a meaning only right after a refusal.
    int nativo() const { return nativo_; }
    const QString& error() const { return error_; }
    int escritas() const { return escritas_; }
    // Reads and the code maker use this same connection, so they run inside the open transaction
    // and see its uncommitted rows.
    DB_Dll& db() { return db_; }

private:
    bool corre(const QString& texto)
    {
        QString sql = texto;
        // A success leaves the collection as it was: what it holds now is this statement's.
        db_.gCnn.errors().Clear();
        db_.EjecutaConsultaSQL(sql);
        // The outcome is judged by the connection's error collection, not by a return value. When
        // the server leaves several errors, the first one is kept.
        if (db_.gCnn.errors().Count() == 0)
            return true;
        nativo_ = db_.gCnn.errors().Item(0).NativeError;
        error_ = db_.gCnn.errors().Item(0).Description;
        return false;
    }

    DB_Dll& db_;
    const OpcionesAlta& o_;
    bool abierta_ = false;
    int escritas_ = 0;
    int nativo_ = 0;
    QString error_;
};

// numero: the server's error number when the database refused the statement.
Grabacion fallaAlta(Grabacion g, const QString& mensaje, const OpcionesAlta& o, int numero = 0)
{
    // g is a copy that keeps the codes filled in so far, so after a refusal its fields may name
    // codes that were rolled back. Callers must look at resultado first.
    g.resultado = comun::Resultado::Rechazado(mensaje, numero);
    // An empty message means that the reason was already shown, as codigosAlta does through
    // ElCodigo; showing it here would put up a blank box.
    if (!mensaje.isEmpty() && o.avisa)
        o.avisa(mensaje);
    return g;
}

// A typed amount that is no number would be written as 0; one out of range
// would stop the save with an overflow, or store what no shop means.
std::optional<QString> importeInvalidoAlta(const DatosArticulo& d)
{
    if (const auto malo = ImporteInvalido(CampoImporte::Costo, d.Costo))
        return malo;
    if (const auto malo = ImporteInvalido(CampoImporte::Precio, d.Precio))
        return malo;
    // The rate is checked for being a number only, and a blank one passes.
    const QString tasa = vbalt::Trim(d.TasaIVA);
    if (!tasa.isEmpty() && !vbalt::IsNumeric(tasa))
        return QStringLiteral("La alicuota de IVA informado no es un numero: ") + tasa;
    return std::nullopt;
}

// The rubro, brand and unit codes: a typed code as it is, a blank one (or, when
// `sigueDescripcion`, any) from its description, made inside the save's transaction.
bool codigosAlta(LoteAlta& lote, const DatosArticulo& d, bool sigueDescripcion, const OpcionesAlta& o, Grabacion& g,
                 DatosArticulo& limpios)
{
    CodigosMaestros::Opciones oc;
    oc.avisa = o.avisa;
    oc.intentos = o.intentos;
    // These inserts are made by CodigosMaestros and not by escribe, so the hook gets the current
    // count without advancing it: the batch's next write reports the same number.
    oc.antesDeInsertar = [&lote, &o] {
        if (o.antesDeEscribir)
            o.antesDeEscribir(lote.escritas());
    };
    // One code box with its description and the two places that receive the outcome. The pointers
    // lead into g and limpios, which the loop fills directly.
    struct Par {
        const char* tabla;
        QString codigo;
        QString descripcion;
        QString* destino;
        QString* descripcionLimpia;
    };
    Par pares[] = {
        {"v_ta_rubros", d.IdRubro, d.DescRubro, &g.IdRubro, &limpios.DescRubro},
        {"V_TA_TipoArticulo", d.IdTipo, d.DescTipo, &g.IdTipo, &limpios.DescTipo},
        {"v_ta_unidad", d.IdUnidad, d.DescUnidad, &g.IdUnidad, &limpios.DescUnidad},
    };
    for (Par& p : pares) {
        QString codigo = vbalt::Trim(p.codigo);
        *p.descripcionLimpia = p.descripcion;
        // With code 12 and a description typed, GrabaNuevo keeps 12, while Actualiza passes
        // sigueDescripcion and takes the code that belongs to the description. Without a
        // description the typed code stays in both cases, and when both boxes are blank the code
        // stays blank and its table is left alone.
        if ((sigueDescripcion || codigo.isEmpty()) && !vbalt::Trim(p.descripcion).isEmpty()) {
            // A working copy handed to ElCodigo; whatever text it holds after the call goes to
            // limpios and from there to the code tables, while d keeps what was typed.
            QString descripcion = p.descripcion;
            codigo = CodigosMaestros::ElCodigo(lote.db(), QString::fromLatin1(p.tabla), descripcion, oc);
            *p.descripcionLimpia = descripcion;
            // Its message was shown: the code could not be found or made.
            if (codigo.isEmpty())
                return false;
        }
        *p.destino = claveAlta(codigo, 4);
    }
    return true;
}

// Takes the descriptions from limpios rather than from the form, so the tables get the text the
// codes were found or made with. It stops at the first refused statement.
bool sentenciasCodigosAlta(LoteAlta& lote, const Grabacion& g, const DatosArticulo& limpios)
{
    for (const QString& sql : SentenciasCodigos(g.IdRubro, limpios.DescRubro, g.IdTipo, limpios.DescTipo, g.IdUnidad,
                                                limpios.DescUnidad))
        if (!lote.escribe(sql))
            return false;
    return true;
}

// The price columns of the article row: the sale price in the sale class and, in
// retail mode, the cost in the supplier-list class; one column when both classes
// are the same, and then it holds the cost.
std::vector<std::pair<QString, QString>> preciosAlta(const DatosArticulo& d, const AjustesAlta& a)
{
    std::vector<std::pair<QString, QString>> v;
    const QString venta = QStringLiteral("PRECIO") + a.ClasePrecio;
    if (!a.Retail) {
        v.emplace_back(venta, importeAlta(d.Precio));
        return v;
    }
    // SQL Server refuses a statement that names a column twice, hence the comparison. With sale
    // class 1 and supplier class 2, PRECIO1 gets the price and PRECIO2 the cost; with 1 and 1
    // there is a single PRECIO1.
    const QString proveedor = QStringLiteral("PRECIO") + a.ClaseListaProv;
    if (proveedor.compare(venta, Qt::CaseInsensitive) != 0)
        v.emplace_back(venta, importeAlta(d.Precio));
    v.emplace_back(proveedor, importeAlta(d.Costo));
    return v;
}

// Every column the save writes into the article row, with its literal.
std::vector<std::pair<QString, QString>> columnasAlta(const DatosArticulo& d, const AjustesAlta& a, const Grabacion& g)
{
    // The same list feeds the INSERT and the UPDATE, so a column added here reaches both. It must
    // not be one that insertArticuloAlta or the UPDATE already names. g must have its codes and
    // picture path by now.
    std::vector<std::pair<QString, QString>> c{
        {QStringLiteral("CodigoBarra"), textoAlta(claveAlta(d.Codigo, 25))},
        {QStringLiteral("Descripcion"), DB_Dll::SQLValue(d.Descripcion)},
        {QStringLiteral("IdUnidad"), textoAlta(g.IdUnidad)},
        {QStringLiteral("idTipo"), textoAlta(g.IdTipo)},
        {QStringLiteral("idRubro"), textoAlta(g.IdRubro)},
        {QStringLiteral("Costo"), importeAlta(d.Costo)},
    };
    for (const auto& p : preciosAlta(d, a))
        c.push_back(p);
    c.emplace_back(QStringLiteral("TasaIVA"), importeAlta(d.TasaIVA));
    c.emplace_back(QStringLiteral("Exento"), d.Exento ? QStringLiteral("1") : QStringLiteral("0"));
    c.emplace_back(QStringLiteral("CuentaProveedor"), textoAlta(vbalt::Trim(d.CuentaProveedor)));
    c.emplace_back(QStringLiteral("CodigoArtProveedor"), textoAlta(claveAlta(d.CodigoArtProveedor, 25)));
    c.emplace_back(QStringLiteral("RutaImagen"), textoAlta(g.RutaImagen));
    return c;
}

QString insertArticuloAlta(const QString& idArticulo, const std::vector<std::pair<QString, QString>>& columnas)
{
    // Names and values are built in step: seven fixed ones in the same order, then the pairs of
    // columnas. The values of those pairs must already be SQL literals, as nothing is quoted here.
    QString nombres = QStringLiteral("IdArticulo,UsaSerie,UsaLote,Suspendido,fhultimocosto,fhalta,DESDETRIGGER");
    QString valores = DB_Dll::SQLValue(idArticulo) + QStringLiteral(",0,0,0,GETDATE(),GETDATE(),0");
    for (const auto& [columna, valor] : columnas) {
        nombres += u',' + columna;
        valores += u',' + valor;
    }
    return QStringLiteral("INSERT INTO V_MA_ARTICULOS (") + nombres + QStringLiteral(") VALUES (") + valores + u')';
}

// The list's row of an article: the name it is given, cost, sale price and description.
QString insertPrecioAlta(const DatosArticulo& d, const AjustesAlta& a, const Grabacion& g, const QString& nombre)
{
    // The row has one price column, that of the sale class, and the cost goes to COSTO even in
    // retail mode. The names and the values below must keep the same order.
    return QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA,NOMBRE,IDARTICULO,CONIVA,COSTO,PRECIO") + a.ClasePrecio
           + QStringLiteral(",IDMONEDA,TIPOLISTA,DESCRIPCIONARTICULO,RUBRO,Idunidad) VALUES (")
           + DB_Dll::SQLValue(claveAlta(a.IdLista, 4)) + u',' + DB_Dll::SQLValue(nombre) + u','
           + DB_Dll::SQLValue(g.IdArticulo) + QStringLiteral(",1,") + importeAlta(d.Costo) + u','
           + importeAlta(d.Precio) + QStringLiteral(",'   1',") + DB_Dll::SQLValue(a.TipoLista) + u','
           + DB_Dll::SQLValue(d.Descripcion) + u',' + textoAlta(g.IdRubro) + u',' + textoAlta(g.IdUnidad) + u')';
}

// The barcode made from the article's row number, in key form.
bool codigoBarraAutomaticoAlta(LoteAlta& lote, const Grabacion& g)
{
    // The row number exists only once the article row is in the table, so this must run after the
    // insert. It replaces whatever barcode the article's own columns were written with.
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT id FROM V_MA_ARTICULOS WHERE IdArticulo = ") + DB_Dll::SQLValue(g.IdArticulo);
    lote.db().AbrirRecordset(sql, rs, nullptr, adoalt::adOpenForwardOnly, adoalt::adLockReadOnly, -1, true);
    if (rs.State() == adoalt::adStateClosed || rs.Eof())
        return false;
    const QString id = rs.Fields(0).Value().toText();
    rs.Close();
    return lote.escribe(QStringLiteral("UPDATE V_MA_ARTICULOS SET CodigoBarra = ") + textoAlta(claveAlta(id, 25))
                        + QStringLiteral(" WHERE IdArticulo = ") + DB_Dll::SQLValue(g.IdArticulo));
}

// The highest numeric article code (key form: a leading blank, no "e"), read
// backwards along the code's index; nothing when there is none.
std::optional<QString> mayorCodigoAlta(DB_Dll& db, const QString& debajoDe)
{
    platform::db::Recordset rs;
    // With an empty debajoDe the range runs from a blank up to the exclamation mark, the next
    // character, and so takes in the codes that begin with a blank. Codes padded on the left to
    // one width sort as text the way their numbers do, so the first row in descending order is the
    // highest.
    QString sql = QStringLiteral("SELECT TOP 1 IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO >= ' ' AND IDARTICULO < ")
                  + DB_Dll::SQLValue(debajoDe.isEmpty() ? QStringLiteral("!") : debajoDe)
                  + QStringLiteral(" AND CHARINDEX('e',IDARTICULO,1) = 0 ORDER BY IDARTICULO DESC");
    db.AbrirRecordset(sql, rs, nullptr, adoalt::adOpenForwardOnly, adoalt::adLockReadOnly, -1, true);
    if (rs.State() == adoalt::adStateClosed || rs.Eof())
        return std::nullopt;
    return rs.Fields(0).Value().toText();
}

// The code after m: m's number plus one, as wide as m's digits, in key form.
QString siguienteCodigoAlta(const QString& m)
{
    const QString digitos = vbalt::Trim(m);
    QString n = QString::number(static_cast<qint64>(CorvPrint2::Utiles().ValorDoble(digitos)) + 1);
    // Keeps leading zeros: 000099 gives 100, which is filled up to 000100. When the number
    // outgrows its digits it simply gets wider, as 999 becomes 1000.
    if (digitos.size() > n.size())
        n = n.rightJustified(digitos.size(), u'0');
    return claveAlta(n, 25);
}

// Whether another article answers to the code at the till (a barcode or a
// supplier's code equal to it): the new article could not be sold by its code.
bool otroArticuloRespondeAlta(Session& s, const QString& candidato)
{
    // The variables from here on are places for BuscaArticulo to write to and are dropped
    // afterwards; only whether it found an article counts.
    QString texto = candidato;
    platform::db::Recordset rs;
    bool porCodigoBarra = false;
    QString descripcion, unidad, prefijo;
    double cantidad = 0;
    platform::Currency importe;
    std::int16_t modo = 0;
    return ModGlobal::BuscaArticulo(s, texto, rs, true, porCodigoBarra, descripcion, QString(), unidad, QString(),
                                    cantidad, importe, prefijo, QString(), modo);
}

} // namespace

std::optional<QString> ImporteInvalido(CampoImporte campo, const QString& texto)
{
    const QString nombre = campo == CampoImporte::Costo ? QStringLiteral("El costo") : QStringLiteral("El precio de venta");
    const QString t = vbalt::Trim(texto);
    if (t.isEmpty())
        return std::nullopt;
    // Built ahead because both the exception and the upper limit use it. The typed text is cut to
    // 40 characters so that a long entry does not swell the message.
    const QString fueraDeRango = nombre + QStringLiteral(" informado esta fuera de rango (hasta 99999999999,99): ")
                                 + t.left(40);
    std::optional<platform::Currency> valor;
    // Both the number test and the conversion stand inside the try, so a text too large for the
    // currency becomes a message instead of an exception in the form.
    try {
        if (!vbalt::IsNumeric(t))
            return nombre + QStringLiteral(" informado no es un numero: ") + t.left(40);
        valor = platform::number::parseCurrency(t);
    } catch (const std::exception&) {
        // Beyond the currency itself.
        return fueraDeRango;
    }
    if (!valor)
        return nombre + QStringLiteral(" informado no es un numero: ") + t.left(40);
    if (*valor < platform::Currency())
        return nombre + QStringLiteral(" informado no puede ser negativo: ") + t.left(40);
    // The limit itself is refused: 99999999999,99 passes and 100000000000 does not. Zero passes,
    // as the test above stops only amounts below it.
    if (*valor >= platform::Currency::fromInt(ImporteMaximoAlta))
        return fueraDeRango;
    return std::nullopt;
}

std::vector<QString> SentenciasCodigos(const QString& IdRubro, const QString& DescRubro, const QString& IdTipo,
                                       const QString& DescTipo, const QString& IdUnidad, const QString& DescUnidad)
{
    struct Tabla {
        const char* tabla;
        const char* columna;
        const QString& codigo;
        const QString& descripcion;
    };
    const Tabla tablas[] = {{"v_ta_rubros", "idrubro", IdRubro, DescRubro},
                            {"v_ta_TipoArticulo", "idTipo", IdTipo, DescTipo},
                            {"v_ta_unidad", "idunidad", IdUnidad, DescUnidad}};
    std::vector<QString> v;
    for (const Tabla& t : tablas) {
        // Without a code there is no key to write under, so both statements are left out for this
        // table.
        if (vbalt::Trim(t.codigo).isEmpty())
            continue;
        const QString tabla = QString::fromLatin1(t.tabla);
        const QString columna = QString::fromLatin1(t.columna);
        const QString codigo = DB_Dll::SQLValue(t.codigo);
        // The two statements work as a pair, in this order. If code 12 is missing, the first
        // inserts it and the second sets the same description again; if it is there, the first
        // does nothing and the second replaces the description.
        v.push_back(QStringLiteral("if not exists(select ") + columna + QStringLiteral(" from ") + tabla
                    + QStringLiteral(" where ") + columna + QStringLiteral(" = ") + codigo + QStringLiteral(") ")
                    + crLfAlta + QStringLiteral(" insert into ") + tabla + QStringLiteral(" (") + columna
                    + QStringLiteral(", descripcion) values (") + codigo + u',' + DB_Dll::SQLValue(t.descripcion) + u')');
        if (!vbalt::Trim(t.descripcion).isEmpty())
            v.push_back(QStringLiteral("if exists(select ") + columna + QStringLiteral(" from ") + tabla
                        + QStringLiteral(" where ") + columna + QStringLiteral(" = ") + codigo + QStringLiteral(") ")
                        + crLfAlta + QStringLiteral(" update ") + tabla + QStringLiteral(" set descripcion = ")
                        + DB_Dll::SQLValue(t.descripcion) + QStringLiteral(" where ") + columna + QStringLiteral(" = ")
                        + codigo);
    }
    return v;
}

Grabacion GrabaNuevo(Session& s, const DatosArticulo& d, const AjustesAlta& a, const OpcionesAlta& o)
{
    DB_Dll& db = s.gDB();
    Grabacion g;
    // Checked before the transaction opens, so a bad amount costs no statement and no lock.
    if (const auto malo = importeInvalidoAlta(d))
        return fallaAlta(g, *malo, o);
    LoteAlta lote(db, o);
    if (!lote.empieza())
        return fallaAlta(g, lote.error(), o, lote.nativo());
    DatosArticulo limpios = d;
    if (!codigosAlta(lote, d, false, o, g, limpios))
        return fallaAlta(g, QString(), o);
    if (!sentenciasCodigosAlta(lote, g, limpios))
        return fallaAlta(g, lote.error(), o, lote.nativo());

    // The code is claimed inside the transaction: another till that takes the same
    // one first makes this insert fail on the code's key, and the next one is tried.
    const std::optional<QString> mayor = mayorCodigoAlta(db, QString());
    // Without any numeric code in the table, numbering starts at 1.
    QString candidato = mayor ? siguienteCodigoAlta(*mayor) : claveAlta(QStringLiteral("1"), 25);
    bool insertado = false;
    // The first try is not counted as a retry: with intentos at 5 up to six codes are tried.
    for (int intento = 0; intento <= o.intentos && !insertado; ++intento) {
        g.IdArticulo = candidato;
        if (otroArticuloRespondeAlta(s, candidato))
            return fallaAlta(g,
                             QStringLiteral("Error al obtener el nuevo codigo ") + candidato + crLfAlta
                                 + QStringLiteral("No se pudo dar de alta automaticamente"),
                             o);
        // The path depends on the code, so it is asked for again with each candidate, and before
        // columnasAlta reads it from g.
        g.RutaImagen = o.rutaImagen ? o.rutaImagen(vbalt::Trim(candidato)) : QString();
        if (lote.escribe(insertArticuloAlta(candidato, columnasAlta(d, a, g)))) {
            insertado = true;
            break;
        }
        if (lote.nativo() != claveDuplicadaAlta)
            return fallaAlta(g, lote.error(), o, lote.nativo());
        // Error 2627 does not tell which key was violated. The candidate is looked up to see
        // whether its code is the one taken; if not, another code would not help.
        platform::db::Recordset rs;
        if (!db.ExisteEnTablaST(QStringLiteral("V_MA_ARTICULOS"), candidato, QStringLiteral("IdArticulo"), &rs, 8,
                                QString(), true))
            return fallaAlta(g, lote.error(), o, lote.nativo());   // a duplicate of another key: not the code's
        // Taken: the highest code now, or the one after this when it is the highest.
        const std::optional<QString> otro = mayorCodigoAlta(db, QString());
        const QString despues = siguienteCodigoAlta(candidato);
        // If 101 was taken and the highest is now 105, the next try is 106; if the highest is
        // still 101, it is 102. Key forms of one width compare as text like numbers. The result is
        // never below the candidate's own successor, so the loop cannot try the same code twice.
        candidato = otro && siguienteCodigoAlta(*otro) > despues ? siguienteCodigoAlta(*otro) : despues;
    }
    if (!insertado)
        return fallaAlta(g, QStringLiteral("No se pudo obtener un codigo libre para el articulo"), o);

    if (a.CodigoBarraAutomatico && !codigoBarraAutomaticoAlta(lote, g))
        return fallaAlta(g, lote.error(), o, lote.nativo());
    // The new article's row of the list is named after the article.
    if (!vbalt::Trim(a.IdLista).isEmpty() && !lote.escribe(insertPrecioAlta(d, a, g, d.Descripcion)))
        return fallaAlta(g, lote.error(), o, lote.nativo());
    if (!lote.termina())
        return fallaAlta(g, lote.error(), o, lote.nativo());
    g.resultado = comun::Resultado::Hecho();
    return g;
}

Grabacion Actualiza(Session& s, const DatosArticulo& d, const AjustesAlta& a, bool EsNuevo, bool Existe,
                    const OpcionesAlta& o)
{
    DB_Dll& db = s.gDB();
    Grabacion g;
    g.IdArticulo = claveAlta(d.IdArticulo, 25);
    if (const auto malo = importeInvalidoAlta(d))
        return fallaAlta(g, *malo, o);
    // With both flags false the article, its price row and its barcode are skipped and just the
    // code tables are written, so a blank article code is accepted then.
    if ((Existe || EsNuevo) && vbalt::Trim(d.IdArticulo).isEmpty())
        return fallaAlta(g, QStringLiteral("Falta el codigo del articulo"), o);
    g.RutaImagen = o.rutaImagen ? o.rutaImagen(vbalt::Trim(d.IdArticulo)) : QString();
    LoteAlta lote(db, o);
    if (!lote.empieza())
        return fallaAlta(g, lote.error(), o, lote.nativo());
    DatosArticulo limpios = d;
    // Here the descriptions lead: a changed description selects or makes its own code, even when
    // the code box still holds the old one.
    if (!codigosAlta(lote, d, true, o, g, limpios))
        return fallaAlta(g, QString(), o);
    if (!sentenciasCodigosAlta(lote, g, limpios))
        return fallaAlta(g, lote.error(), o, lote.nativo());
    const std::vector<std::pair<QString, QString>> columnas = columnasAlta(d, a, g);
    // Existe is tested first, so with both flags set the article is updated and the equivalences
    // below are left alone.
    if (Existe) {
        QString pares;
        for (const auto& [columna, valor] : columnas)
            pares += (pares.isEmpty() ? QString() : QStringLiteral(",")) + columna + QStringLiteral(" = ") + valor;
        if (!lote.escribe(QStringLiteral("UPDATE v_ma_articulos SET ") + pares
                          + QStringLiteral(",DESDETRIGGER = 0 Where IdArticulo = ") + DB_Dll::SQLValue(g.IdArticulo)))
            return fallaAlta(g, lote.error(), o, lote.nativo());
    } else if (EsNuevo) {
        if (!lote.escribe(insertArticuloAlta(g.IdArticulo, columnas)))
            return fallaAlta(g, lote.error(), o, lote.nativo());
    }
    if (EsNuevo && !Existe) {
        // The unit's equivalences that hold for every article become the new article's own.
        platform::db::Recordset rs;
        const QString unidad = DB_Dll::SQLValue(g.IdUnidad);
        const QString articulo = DB_Dll::SQLValue(g.IdArticulo);
        // The unit may stand on either side of an equivalence, hence the two halves of the
        // condition. The grouping reduces the same equivalence, stored under many articles, to one
        // row.
        QString sql = QStringLiteral("SELECT IDUNIDAD,IDUNIDAD_EQUIV,COEFICIENTE FROM S_TA_EQUIV WHERE (IDARTICULO <> ")
                      + articulo + QStringLiteral(" AND IDUNIDAD=") + unidad
                      + QStringLiteral(" AND PARATODOS=1) OR (IDARTICULO <> ") + articulo
                      + QStringLiteral(" AND IDUNIDAD_EQUIV=") + unidad
                      + QStringLiteral(" AND PARATODOS=1) GROUP BY IDUNIDAD,IDUNIDAD_EQUIV,COEFICIENTE");
        db.AbrirRecordset(sql, rs, nullptr, adoalt::adOpenForwardOnly, adoalt::adLockReadOnly, -1, true);
        if (rs.State() == adoalt::adStateClosed)
            return fallaAlta(g, QStringLiteral("No se pudieron leer las equivalencias de la unidad"), o);
        // The rows are gathered and the recordset closed before anything is written, because the
        // loop below deletes from and inserts into the table being read.
        std::vector<std::array<QString, 3>> pares;
        for (; !rs.Eof(); rs.MoveNext())
            pares.push_back({rs.Fields(0).Value().toText(), rs.Fields(1).Value().toText(),
                             rs.Fields(2).Value().toText()});
        rs.Close();
        for (const auto& [u1, u2, coef] : pares) {
            // Deleting first keeps one row per pair of units for this article. If a pair was read
            // with two coefficients, the one read last stays.
            if (!lote.escribe(QStringLiteral("delete s_ta_equiv where idarticulo = ") + articulo
                              + QStringLiteral(" and idunidad = ") + DB_Dll::SQLValue(u1)
                              + QStringLiteral(" and IDUNIDAD_EQUIV = ") + DB_Dll::SQLValue(u2))
                || !lote.escribe(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo,IdUnidad,IDUNIDAD_EQUIV,Coeficiente,"
                                                "PARATODOS) VALUES (")
                                 + articulo + u',' + DB_Dll::SQLValue(u1) + u',' + DB_Dll::SQLValue(u2) + u','
                                 + importeAlta(coef) + QStringLiteral(",1)")))
                return fallaAlta(g, lote.error(), o, lote.nativo());
        }
    }
    if ((Existe || EsNuevo) && !vbalt::Trim(a.IdLista).isEmpty()) {
        const QString lista = claveAlta(a.IdLista, 4);
        platform::db::Recordset rs;
        // A new article is not looked up and goes straight to the insert.
        const bool tieneFila = Existe && db.ExisteEnTablaST(
            QStringLiteral("V_MA_PRECIOS"), QString(), QString(), &rs, 8,
            QStringLiteral("IDLISTA=") + DB_Dll::SQLValue(lista) + QStringLiteral(" AND IDARTICULO=")
                + DB_Dll::SQLValue(g.IdArticulo), true);
        if (rs.State() != adoalt::adStateClosed)
            rs.Close();
        // An existing row gets just its sale price and currency, and keeps its stored cost, name
        // and description. A missing one is inserted under the list's own name from
        // V_MA_PRECIOSCAB, where GrabaNuevo uses the article's description.
        const QString sql = tieneFila ? QStringLiteral("UPDATE V_MA_PRECIOS SET PRECIO") + a.ClasePrecio
                                            + QStringLiteral(" = ") + importeAlta(d.Precio)
                                            + QStringLiteral(", IDMONEDA = '   1' Where IdArticulo = ")
                                            + DB_Dll::SQLValue(g.IdArticulo) + QStringLiteral(" AND IDLISTA = ")
                                            + DB_Dll::SQLValue(lista)
                                      : insertPrecioAlta(d, a, g,
                                                         db.DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), lista,
                                                                       QStringLiteral("Nombre"), QStringLiteral("IdLista"),
                                                                       8, QString(), true, false)
                                                             .toText());
        if (!lote.escribe(sql))
            return fallaAlta(g, lote.error(), o, lote.nativo());
    }
    // Comes after the article statement, which wrote the typed barcode, so the automatic one is
    // what remains.
    if (a.CodigoBarraAutomatico && (Existe || EsNuevo) && !codigoBarraAutomaticoAlta(lote, g))
        return fallaAlta(g, lote.error(), o, lote.nativo());
    if (!lote.termina())
        return fallaAlta(g, lote.error(), o, lote.nativo());
    g.resultado = comun::Resultado::Hecho();
    return g;
}

} // namespace AltaArticulo
