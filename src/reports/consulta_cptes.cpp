/*
 * Builds and reads the voucher search list, from the statement to the picked voucher.
 * DecodificaModo splits the requested type into a Modo; SentenciaConsulta writes the SELECT for
 * it, taking the search condition that CondicionBusqueda makes; LectorConsulta runs the statement
 * and passes each record through ArmaFila to a callback; EligeComprobante reads the chosen row
 * back. Encolumnar, ArmaFila and EligeComprobante share one cell order per group of types, so a
 * column moved in one must be moved in the others. The reader is the stateful part: it keeps its
 * place between calls until it is finished.
 */
#include "reports/consulta_cptes.h"

#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/row_reader.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace consultas {

namespace {

// Blanks around tc and its case are ignored, so a type padded to its stored key form still
// matches; codigo must come without blanks.
bool esTipoConsulta(const QString& tc, const char* codigo)
{
    return tc.trimmed().compare(QLatin1String(codigo), Qt::CaseInsensitive) == 0;
}

bool esAlgunTipoConsulta(const QString& tc, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        if (esTipoConsulta(tc, c))
            return true;
    return false;
}

// These lists sort a type into its column group in GrupoDe. TiposCompras repeats TiposProveedor
// without NCPE and NDPR: those two share the supplier columns but are read from MV_ASIENTOS and
// build their number differently.
const std::initializer_list<const char*> TiposComplemento{"OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF"};
const std::initializer_list<const char*> TiposProveedor{"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC", "NCPE", "NDPR"};
const std::initializer_list<const char*> TiposCompras{"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC"};

// The voucher type as the statements compare it: its stored key form, its
// quotes doubled.
QString codigoConsulta(const QString& tc)
{
    return DB_Dll::SQLTexto(CorvPrint2::Utiles().FormatoCodigo(tc.trimmed(), 4));
}

// Without a settings reader each setting counts as not "SI", so the statements take their default
// route.
bool esSiAjuste(const LeeAjuste& ajuste, const char* clave)
{
    return ajuste && ajuste(QLatin1String(clave)).trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
}

QString textoCampo(const CamposFila& c, const QString& nombre) { return CorvPrint2::Utiles().SinNuloTexto(c.valor(nombre)); }

// A flag column: true only when it holds a true value; Null, and a text that
// is no flag, count as false.
bool campoVerdadero(const CamposFila& c, const QString& nombre)
{
    const platform::Variant v = c.valor(nombre);
    if (v.isNullOrEmpty())
        return false;
    // Booleans and numbers convert directly; a text is tested by hand so that an unknown word
    // gives false instead of a conversion error. "True" and "-1" are true, "0" and "x" are false.
    if (v.isBool() || v.isNumber())
        return v.toBool();
    const QString t = v.toText().trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool esNumero = false;
    const double n = t.toDouble(&esNumero);
    return esNumero && n != 0;
}

} // namespace

// The comparison is of whole codes, so "RM-T" and "RMC" do not fall in with "RM". RM-T is no
// stored type: DecodificaModo puts it in tcColumnas to get the transport columns. A type in none
// of the lists, such as TK, ends in Otros.
GrupoTipo GrupoDe(const QString& tc)
{
    if (esTipoConsulta(tc, "RM-T"))
        return GrupoTipo::Transporte;
    if (esAlgunTipoConsulta(tc, TiposComplemento))
        return GrupoTipo::Complemento;
    if (esAlgunTipoConsulta(tc, TiposProveedor))
        return GrupoTipo::Proveedor;
    if (esTipoConsulta(tc, "PR"))
        return GrupoTipo::Presupuesto;
    if (esTipoConsulta(tc, "T3"))
        return GrupoTipo::Terceros;
    if (esTipoConsulta(tc, "OC"))
        return GrupoTipo::Ordenes;
    return GrupoTipo::Otros;
}

// The first entry is the heading of the row's own text and the rest are those of its subitems, in
// the order ArmaFila fills them. EligeComprobante reads cells by position, so a change of order
// here has to be made in both. Some headings stay empty for some types, such as ID for PR, because
// ArmaFila puts an empty text there to hold the place.
std::vector<Columna> Encolumnar(const QString& tc)
{
    switch (GrupoDe(tc)) {
    case GrupoTipo::Transporte:
        return {{QStringLiteral("ID"), 5}, {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("COMPLEMENTO"), 6},
                {QStringLiteral("FECHA"), 20}, {QStringLiteral("CUENTA"), 13}};
    case GrupoTipo::Complemento:
        return {{QStringLiteral("FECHA"), 20}, {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("ID"), 5},
                {QStringLiteral("NOMBRE"), 21}, {QStringLiteral("Referencia"), 15}, {QStringLiteral("IMPORTE"), 10}};
    case GrupoTipo::Proveedor:
        return {{QStringLiteral("FECHA"), 13}, {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("PROVEEDOR"), 15},
                {QStringLiteral("NOMBRE"), 21}, {QStringLiteral("CONCEPTO"), 21}, {QStringLiteral("IMPORTE"), 10}};
    case GrupoTipo::Presupuesto:
        return {{QStringLiteral("FECHA"), 13}, {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("NOMBRE"), 21},
                {QStringLiteral("ID"), 5}, {QStringLiteral("Referencia"), 21}, {QStringLiteral("IMPORTE"), 10}};
    case GrupoTipo::Terceros:
        return {{QStringLiteral("Nº Int."), 7}, {QStringLiteral("FECHA"), 13}, {QStringLiteral("COMPROBANTE"), 15},
                {QStringLiteral("ID"), 4}, {QStringLiteral("FH Envio"), 10}, {QStringLiteral("FH Recep"), 10}};
    case GrupoTipo::Ordenes:
        return {{QStringLiteral("FECHA"), 13}, {QStringLiteral("PROVEEDOR"), 13}, {QStringLiteral("COMPROBANTE"), 17},
                {QStringLiteral("IMPORTE"), 9}, {QStringLiteral("COMENTARIOS"), 15}, {QStringLiteral("Inf. Recepción"), 15}};
    case GrupoTipo::Otros: break;
    }
    return {{QStringLiteral("FECHA"), 13}, {QStringLiteral("COMPROBANTE"), 15}, {QStringLiteral("CUENTA"), 15},
            {QStringLiteral("NOMBRE"), 21}, {QStringLiteral("CONCEPTO"), 21}, {QStringLiteral("IMPORTE"), 10}};
}

const QStringList& EtiquetasImagenes()
{
    // The position in this list, counted from 1, is the picture index. A new name belongs at the
    // end, because one put in between shifts the index of those after it.
    static const QStringList etiquetas{
        QStringLiteral("PR"), QStringLiteral("Anulado"), QStringLiteral("Aprobado"), QStringLiteral("FC"),
        QStringLiteral("NC"), QStringLiteral("ND"),      QStringLiteral("OT"),       QStringLiteral("Generico"),
        QStringLiteral("T3"), QStringLiteral("OC"),      QStringLiteral("OCG"),
    };
    return etiquetas;
}

// The result counts from 1: PR gives 1 and OCG gives 11. A name not in the list, such as RM, falls
// back to Generico, which is 8 here; 0 comes back only when the list has no Generico either. The
// fallback is just remembered during the loop, so an exact match further down still wins.
int ObtieneIndiceImagen(const QStringList& etiquetas, const QString& nombre)
{
    const QString buscado = nombre.trimmed();
    int generico = 0;
    for (int i = 0; i < etiquetas.size(); ++i) {
        const QString etiqueta = etiquetas.at(i).trimmed();
        if (etiqueta.compare(buscado, Qt::CaseInsensitive) == 0)
            return i + 1;
        if (etiqueta.compare(QStringLiteral("Generico"), Qt::CaseInsensitive) == 0)
            generico = i + 1;
    }
    return generico;
}

// Splits a request such as "NP/PENDIENTES" into the plain type and its flags. Unlike the type
// tests above, the comparison does not trim, so a request with blanks around it stays undecoded. A
// text that matches no request is taken as the type itself, with both flags left at their
// defaults.
Modo DecodificaModo(const QString& tc)
{
    Modo m;
    m.tc = tc;
    const auto es = [&](const char* modo) { return tc.compare(QLatin1String(modo), Qt::CaseInsensitive) == 0; };
    if (es("RM/PENDIENTES")) {
        m.tc = QStringLiteral("RM");
        m.pendientes = true;
    } else if (es("NP/PENDIENTES")) {
        m.tc = QStringLiteral("NP");
        m.pendientes = true;
    } else if (es("OT/PENDIENTES")) {
        m.tc = QStringLiteral("OT");
        m.pendientes = true;
    } else if (es("RM/PENDIENTES_COMPRAS")) {
        m.tc = QStringLiteral("RMC");
        m.pendientes = true;
    } else if (es("PR/PENDIENTES")) {
        m.tc = QStringLiteral("PR");
        m.pendientes = true;
    } else if (es("FC/ANTICIPOS")) {
        m.tc = QStringLiteral("FC");
    } else if (es("RM/TRANSPORTE")) {
        m.tc = QStringLiteral("RM");
        m.transporte = true;
    } else if (es("FP/PENDIENTES")) {
        m.tc = QStringLiteral("FP");
    }
    // Statement and rows go by tc, which stays "RM" for transport; the separate column type keeps
    // that list out of the Complemento layout RM would otherwise get.
    m.tcColumnas = m.transporte ? QStringLiteral("RM-T") : m.tc;
    return m;
}

// Makes typed text match literally inside a LIKE. Each wildcard is put in brackets, so "50%"
// becomes "50[%]" and "A_1" becomes "A[_]1"; the quotes are dealt with last, over the finished
// pattern.
QString TextoLike(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + 8);
    for (const QChar ch : texto) {
        if (ch == u'%' || ch == u'_' || ch == u'[')
            r += u'[' + QString(ch) + u']';
        else
            r += ch;
    }
    return DB_Dll::SQLTexto(r);
}

// A box that is empty or still shows its hint adds nothing. The number condition replaces the name
// condition instead of joining it, so with both boxes filled the search goes by number alone. The
// result begins with AND and ends with a blank, ready to stand after the quoted type in the
// statement.
QString CondicionBusqueda(const QString& nombre, const QString& numero)
{
    const auto buscaEn = [](const QString& caja, const QString& pista) {
        return !caja.isEmpty() && caja.compare(pista, Qt::CaseInsensitive) != 0;
    };
    QString condicion;
    if (buscaEn(nombre, PistaNombre))
        condicion = QStringLiteral("AND NOMBRE LIKE '%") + TextoLike(nombre.trimmed()) + QStringLiteral("%' ");
    if (buscaEn(numero, PistaNumero))
        condicion = QStringLiteral("AND IDCOMPROBANTE LIKE '%") + TextoLike(numero.trimmed()) + QStringLiteral("%' ");
    return condicion;
}

// Cuts the text at each quote and removes the word only from the pieces outside quotes. "where
// X='a where b'" becomes " X='a where b'": the first piece loses its word and the second is copied
// unchanged. A doubled quote inside a value flips the state twice, with an empty piece between, so
// the rest of the value still counts as quoted.
QString QuitaPalabraWhere(const QString& filtro)
{
    // Only outside quoted values, and only the whole word.
    static const QRegularExpression palabra(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    QString r;
    int desde = 0;
    bool entreComillas = false;
    // The loop runs one step past the last character so that the piece after the final quote is
    // copied too; that step adds no quote.
    for (int i = 0; i <= filtro.size(); ++i) {
        if (i < filtro.size() && filtro.at(i) != u'\'')
            continue;
        QString tramo = filtro.mid(desde, i - desde);
        if (!entreComillas)
            tramo.remove(palabra);
        r += tramo;
        if (i < filtro.size())
            r += u'\'';
        entreComillas = !entreComillas;
        desde = i + 1;
    }
    return r;
}

QString HastaFechaOperativa(const QString& fechaOperativa)
{
    // An empty or malformed date gives no condition at all, so the list then has no upper date
    // limit.
    const QDate dia = QDate::fromString(fechaOperativa.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!dia.isValid())
        return {};
    // Before the next day, so that a note stored with its time of day on the
    // operating date is offered.
    return QStringLiteral(" AND FECHA < '") + dia.addDays(1).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("'");
}

// Picks the SELECT by type and mode. The first matching case returns, so the pending cases must
// stand before the general ones for the same type. filtro and busqueda go into the text as they
// come: filtro must be a condition with no leading AND, and its values must already be quoted and
// escaped. filtro is also an output, since the OC, FP and transport cases leave it without the
// word WHERE.
QString SentenciaConsulta(const Modo& modo, QString& filtro, const QString& busqueda, const LeeAjuste& ajuste)
{
    const QString& tc = modo.tc;
    const QString codigo = codigoConsulta(tc);
    const bool filtroEnBlanco = filtro.trimmed().isEmpty();
    // Changes the caller's filtro. The cases that call this must test again whether it is blank,
    // because a filter of just "where" has nothing left afterwards and an AND before it would
    // break the statement.
    const auto quitaWhere = [&] {
        if (filtro.trimmed().contains(QStringLiteral("where"), Qt::CaseInsensitive))
            filtro = QuitaPalabraWhere(filtro);
    };
    // Made from filtro before the word WHERE is taken out, so the cases that call quitaWhere build
    // their own AND instead of using this.
    const QString conFiltro = filtroEnBlanco ? QString() : QStringLiteral(" AND ") + filtro;

    // Must come before the TiposCompras case, which also contains RMC and would list all the
    // purchase notes instead of the pending ones.
    if (esTipoConsulta(tc, "RMC") && modo.pendientes)
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
                              "C_RemitosPendientes with(nolock) WHERE TC = '")
               + codigo + QStringLiteral("' ") + busqueda + conFiltro + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    if (esTipoConsulta(tc, "RM") && modo.pendientes) {
        // The list offers only what the pick takes: the notes the pending rule
        // of the loads leaves (not voided, not billed, or with quantities left).
        const QString kSoloPendientes = QStringLiteral(
            " AND IDCOMPROBANTE IN (SELECT p.IDCOMPROBANTE FROM V_RemitosPendientes p WHERE p.TC = 'RM')")
                                        + HastaFechaOperativa(modo.fechaOperativa);
        // With UsaRemitoContado the notes come straight from V_RemitosPendientes, so
        // kSoloPendientes is not needed and the date limit is added by itself. Otherwise they come
        // from V_MV_CPTE, and kSoloPendientes narrows them to the same view and adds the date.
        const bool remitoContado = esSiAjuste(ajuste, "UsaRemitoContado");
        if (!filtroEnBlanco) {
            if (remitoContado)
                return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                      "'' AS OBSERVACIONES FROM V_RemitosPendientes with(nolock) WHERE TC = '")
                       + codigo + QStringLiteral("' ") + busqueda + QStringLiteral(" AND ") + filtro
                       + HastaFechaOperativa(modo.fechaOperativa) + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                  "OBSERVACIONES,FechaHora_Grabacion  FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 "
                                  "AND TC = '")
                   + codigo + QStringLiteral("'") + busqueda + QStringLiteral(" AND ") + filtro
                   + QStringLiteral("  AND FINALIZADA = 0 AND BLOQUEADA = 0") + kSoloPendientes
                   + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
        }
        // EntregaParcialRemito matters only without a filter: set to "SI", it sends the query on
        // to V_MV_CPTE even when UsaRemitoContado is on.
        if (remitoContado && !esSiAjuste(ajuste, "EntregaParcialRemito"))
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
                                  "V_RemitosPendientes with(nolock) WHERE TC = '")
                   + codigo + QStringLiteral("'") + busqueda + HastaFechaOperativa(modo.fechaOperativa)
                   + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
                              "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE "
                              "COMPLEMENTARIO = 0 AND TC = '")
               + codigo + QStringLiteral("'") + busqueda
               + QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0") + kSoloPendientes
               + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    }
    // Neither filtro nor busqueda is applied here, so the list is the whole view.
    if (esTipoConsulta(tc, "T3"))
        return QStringLiteral("SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO");
    // These types are read from MV_ASIENTOS. Without a filter SECUENCIA = 1 limits the rows; with
    // one, the filter alone decides which rows of the type come back. The search condition is not
    // used in either case.
    if (esAlgunTipoConsulta(tc, {"NCPE", "NDPR"})) {
        if (!filtroEnBlanco)
            return QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '") + codigo + QStringLiteral("' AND ")
                   + filtro + QStringLiteral(" ORDER BY SUCURSAL, NUMERO, LETRA DESC ");
        return QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '") + codigo
               + QStringLiteral("' AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, LETRA DESC");
    }
    if (esAlgunTipoConsulta(tc, TiposCompras)) {
        if (!filtroEnBlanco)
            return QStringLiteral("SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = '") + codigo + QStringLiteral("'")
                   + busqueda + QStringLiteral(" AND ") + filtro + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC ");
        return QStringLiteral("SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = '") + codigo + QStringLiteral("'")
               + busqueda + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    }
    if (esTipoConsulta(tc, "OT") && modo.pendientes)
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, "
                              "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE "
                              "TC = '")
               + codigo + QStringLiteral("'") + busqueda + conFiltro + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    if (esTipoConsulta(tc, "OT")) {
        if (!filtroEnBlanco)
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, "
                                  "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) "
                                  "WHERE TC = '")
                   + codigo + QStringLiteral("'") + busqueda + QStringLiteral(" AND ") + filtro
                   + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
        // FechaHora_Grabacion is not selected here, so ArmaFila finds no time of recording and
        // shows the plain date for these rows.
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, "
                              "Importe FROM V_OT_Pendientes with(nolock) WHERE TC = '")
               + codigo + QStringLiteral("'") + busqueda + QStringLiteral(" ") + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    }
    // FechaPreparacion is needed by ArmaFila, which shows a prepared order with the Aprobado
    // picture. The time of recording is selected twice under one name; the reader then uses the
    // first of the two.
    if (esTipoConsulta(tc, "NP") && modo.pendientes) {
        if (!filtroEnBlanco)
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
                                  "Importe, FechaPreparacion, fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,"
                                  "fechahora_modificacion FROM V_MV_CPTE  with(nolock)  WHERE TC = '")
                   + codigo + QStringLiteral("'") + busqueda + QStringLiteral(" AND ") + filtro
                   + QStringLiteral(" AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC");
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
                              "Importe,FechaPreparacion,fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,"
                              "fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = '")
               + codigo + QStringLiteral("'") + busqueda
               + QStringLiteral(" AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC");
    }
    // Both variants ask for APROBADO = 1. The one with a filter reads V_MV_CPTE and has to exclude
    // finished quotes itself; the other takes them from V_PR_PENDIENTES without that condition.
    if (esTipoConsulta(tc, "PR") && modo.pendientes) {
        if (!filtroEnBlanco)
            return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                  "comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE "
                                  "TC = '")
                   + codigo + QStringLiteral("'") + busqueda + QStringLiteral(" AND APROBADO = 1 AND ") + filtro
                   + QStringLiteral(" AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC");
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                              "comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = '")
               + codigo + QStringLiteral("'") + busqueda + QStringLiteral(" AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC");
    }
    if (esTipoConsulta(tc, "OC")) {
        quitaWhere();
        // Tested after the word WHERE is gone, since that can leave the filter blank.
        const bool enBlanco = filtro.trimmed().isEmpty();
        return QStringLiteral(" SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, "
                              "comentarios, Garantia FROM C_MV_CPTE  with(nolock) WHERE TC = '")
               + codigo + QStringLiteral("'") + busqueda
               + QStringLiteral(" AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)")
               + (enBlanco ? QString() : QStringLiteral(" AND ")) + filtro + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
    }
    if (esTipoConsulta(tc, "FP")) {
        quitaWhere();
        const bool enBlanco = filtro.trimmed().isEmpty();
        return QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
                              "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = '")
               + codigo + QStringLiteral("' ") + (enBlanco ? QString() : QStringLiteral(" AND ")) + filtro
               + QStringLiteral(" ") + busqueda + QStringLiteral("  AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC");
    }
    // The tests on MV_APLICACION.TC also drop the rows for which the outer join found no match, so
    // only notes applied to an FC, TKFC or TK are listed. A note with several such applications
    // joins into several rows, and the GROUP BY over the selected columns folds them back into
    // one. The search condition is not used.
    if (esTipoConsulta(tc, "RM") && modo.transporte) {
        quitaWhere();
        const bool enBlanco = filtro.trimmed().isEmpty();
        return QStringLiteral(
                   "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, "
                   "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR "
                   " FROM         dbo.V_MV_Stock LEFT OUTER JOIN"
                   " dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND"
                   " dbo.V_MV_Stock.TC = dbo.MV_APLICACION.Tco_Origen"
                   " WHERE     (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND "
                   "(dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = N'TKFC' OR "
                   "dbo.MV_APLICACION.TC = N'TK') ")
               + (enBlanco ? QString() : QStringLiteral(" AND ")) + filtro
               + QStringLiteral(" GROUP BY dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,"
                                "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA DESC,"
                                "dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO");
    }
    // General case for the types not handled above, and for plain FC, RM, NP and PR. RM leaves out
    // the COMPLEMENTARIO rows with or without a filter, but leaves out blocked notes only when
    // there is no filter.
    if (!filtroEnBlanco) {
        if (esTipoConsulta(tc, "RM"))
            return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND TC = '") + codigo
                   + QStringLiteral("'") + busqueda + QStringLiteral(" AND ") + filtro
                   + QStringLiteral(" ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ");
        return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = '") + codigo + QStringLiteral("'")
               + busqueda + QStringLiteral(" AND ") + filtro
               + QStringLiteral(" ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ");
    }
    if (esTipoConsulta(tc, "RM"))
        return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC = '")
               + codigo + QStringLiteral("'") + busqueda + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
    return QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = '") + codigo + QStringLiteral("'") + busqueda
           + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
}

// A value that does not convert to a date is shown as its own text, so the cell still tells what
// is stored.
QString TextoFecha(const platform::Variant& v)
{
    if (v.isNullOrEmpty())
        return {};
    try {
        const QDateTime f = v.toDateTime();
        return f.isValid() ? f.toString(QStringLiteral("dd/MM/yy")) : v.toText();
    } catch (const platform::VbError&) {
        return v.toText();
    }
}

// A blank result tells ArmaFila to use the plain date, which is why a text of blanks is also
// treated as empty here.
QString TextoFechaHora(const platform::Variant& v)
{
    if (v.isNullOrEmpty() || v.toText().trimmed().isEmpty())
        return {};
    try {
        const QDateTime f = v.toDateTime();
        return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : v.toText();
    } catch (const platform::VbError&) {
        return v.toText();
    }
}

// Lays out one record in the cell order of Encolumnar. The cases follow SentenciaConsulta, as each
// statement selects different columns; with the reader below, a column that was not selected reads
// as Null and raises no error. An empty text among the subitems holds its place so that the cells
// after it stay under their headings.
FilaConsulta ArmaFila(const Modo& modo, const CamposFila& campos, const Busquedas& busquedas)
{
    const QString& tc = modo.tc;
    const auto t = [&](const char* columna) { return textoCampo(campos, QLatin1String(columna)); };
    const auto fecha = [&] { return TextoFecha(campos.valor(QStringLiteral("fecha"))); };
    const auto imagen = [&](const QString& nombre) { return ObtieneIndiceImagen(EtiquetasImagenes(), nombre); };
    FilaConsulta f;
    if (esTipoConsulta(tc, "RM") && modo.transporte) {
        // The text and the picture keep their defaults, so the ID column is blank; the pick needs
        // only the first two subitems.
        f.subitems = {t("IdComprobante"), t("IdComplemento"), fecha(), t("CuentaProveedor")};
    } else if (esTipoConsulta(tc, "T3")) {
        f.texto = t("id");
        f.subitems = {fecha(), t("IdComprobante"), t("IdComplemento"), t("FECHAENVIADO"), t("FECHARECIBIDO")};
    } else if (esAlgunTipoConsulta(tc, TiposCompras)) {
        f.imagen = campoVerdadero(campos, QStringLiteral("Anulada")) ? imagen(QStringLiteral("Anulado")) : imagen(tc);
        f.texto = fecha();
        f.subitems = {t("IdComprobante"), t("Cuenta"), t("Nombre"), QString(), t("Importe")};
    } else if (esAlgunTipoConsulta(tc, {"NCPE", "NDPR"})) {
        f.imagen = imagen(tc);
        f.texto = fecha();
        // These records hold the number in three columns, joined here without separators: "0001",
        // "00000012" and "A" give "000100000012A". The supplier name comes from the lookup, which
        // is called once per row and may be absent, leaving the cell empty.
        const QString cuenta = t("Cuenta");
        f.subitems = {t("Sucursal") + t("Numero") + t("letra"), cuenta,
                      busquedas.nombreProveedor ? busquedas.nombreProveedor(cuenta) : QString(), t("Detalle"),
                      t("Importe")};
    } else if (esTipoConsulta(tc, "PR")) {
        f.imagen = campoVerdadero(campos, QStringLiteral("Anulada")) ? imagen(QStringLiteral("Anulado")) : imagen(tc);
        f.texto = fecha();
        f.subitems = {t("IdComprobante"), t("Nombre"), QString(), t("comentarios"), t("Importe")};
    } else if (esTipoConsulta(tc, "OC")) {
        // The later test wins: an order with Garantia gets OCG, and if it is also voided it ends
        // with the Anulado picture.
        f.imagen = imagen(tc);
        if (campoVerdadero(campos, QStringLiteral("Garantia")))
            f.imagen = imagen(QStringLiteral("OCG"));
        if (campoVerdadero(campos, QStringLiteral("Anulada")))
            f.imagen = imagen(QStringLiteral("Anulado"));
        f.texto = fecha();
        const QString orden = t("IdComprobante");
        f.subitems = {t("Cuenta") + u' ' + t("Nombre"), orden, t("Importe"), t("comentarios"),
                      busquedas.recepcionOrden ? busquedas.recepcionOrden(orden) : QString()};
    } else {
        f.imagen = imagen(tc);
        if (campoVerdadero(campos, QStringLiteral("Anulada")))
            f.imagen = imagen(QStringLiteral("Anulado"));
        else if (campoVerdadero(campos, QStringLiteral("APROBADO")))
            f.imagen = imagen(QStringLiteral("Aprobado"));
        // A pending order with a preparation date gets the Aprobado picture even if it is not
        // approved. This test would also override Anulado, but the pending NP statements already
        // ask for anulada = 0.
        if (esTipoConsulta(tc, "NP") && modo.pendientes && esTipoConsulta(t("TC"), "NP")
            && !campos.valor(QStringLiteral("FechaPreparacion")).isNullOrEmpty())
            f.imagen = imagen(QStringLiteral("Aprobado"));
        // The time of recording is preferred, and the voucher date takes its place when that
        // column is empty or was not selected.
        f.texto = TextoFechaHora(campos.valor(QStringLiteral("FechaHora_Grabacion")));
        if (f.texto.isEmpty())
            f.texto = fecha();
        // The second cell is what EligeComprobante returns as the complement. It is filled for OT,
        // FC and NP, so picking from a plain RM list gives an empty one.
        f.subitems = {t("IdComprobante"),
                      esAlgunTipoConsulta(tc, {"OT", "FC", "NP"}) ? t("IdComplemento") : QString(), t("Nombre"),
                      esAlgunTipoConsulta(tc, {"NP", "FC", "RM"}) ? t("Observaciones") : QString(), t("Importe")};
    }
    return f;
}

// Both lookups hold a reference to db, so the result must not be used after the connection object
// is gone. Each call asks the database again and keeps nothing.
Busquedas BusquedasEn(DB_Dll& db)
{
    Busquedas b;
    b.nombreProveedor = [&db](const QString& cuenta) {
        return db.DatosTabla(QStringLiteral("VT_PROVEEDORES"), cuenta, QStringLiteral("RAZON_SOCIAL"),
                             QStringLiteral("Codigo"), 8, QString(), true, false)
            .toText();
    };
    // Looks in v_mv_stock for the IR record whose origin is this order and returns its
    // idcomprobante. The order number is escaped because it goes into a quoted literal.
    b.recepcionOrden = [&db](const QString& orden) {
        return db.DatosTabla(QStringLiteral("v_mv_stock"), QStringLiteral("OC"), QStringLiteral("idcomprobante"),
                             QStringLiteral("TC_origen"), 8,
                             QStringLiteral(" TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='")
                                 + DB_Dll::SQLTexto(orden) + QStringLiteral("'"),
                             true, false)
            .toText();
    };
    return b;
}

// A row the reader fetched, read by column name through the names resolved once.
class LectorConsulta::Campos : public CamposFila {
public:
    explicit Campos(const platform::db::RowReader& lector)
    {
        // Going backwards, a later insert overwrites the same key. In the pending NP list the time
        // of recording stands at positions 11 and 14: 14 is stored first and then replaced by 11.
        for (int i = lector.FieldCount() - 1; i >= 0; --i)   // the first of a repeated name wins
            indices_.insert(lector.column(i).name.toLower(), i);
    }
    // Keeps just a pointer: the row must stay alive and in place until the next call. lee sets it
    // again for each row before ArmaFila reads.
    void fila(const std::vector<platform::Variant>* f) { fila_ = f; }
    platform::Variant valor(const QString& columna) const override
    {
        // Names are compared in lower case on both sides, since statements and callers write them
        // in mixed case. An unknown column, no current row or a row that is too short gives Null.
        const auto it = indices_.constFind(columna.toLower());
        if (it == indices_.constEnd() || !fila_ || std::size_t(*it) >= fila_->size())
            return platform::Variant::null();
        return (*fila_)[std::size_t(*it)];
    }

private:
    QHash<QString, int> indices_;
    const std::vector<platform::Variant>* fila_ = nullptr;
};

// Nothing is opened yet; the statement runs at the first call of lee. The reference to db must
// stay valid as long as this object reads.
LectorConsulta::LectorConsulta(DB_Dll& db, Modo modo, QString sentencia, Busquedas busquedas)
    : db_(db), modo_(std::move(modo)), sentencia_(std::move(sentencia)), busquedas_(std::move(busquedas))
{
}

// Defined here because Campos is complete only in this file, and destroying the pointer to it
// needs the full type.
LectorConsulta::~LectorConsulta() = default;

// Passes up to cuantas further rows to alFila and keeps the place, so the next call goes on from
// there. It returns false only when the run was left on an error; reaching the end, or being
// stopped by alFila, gives true. Once finished, further calls return true without reading.
bool LectorConsulta::lee(int cuantas, const std::function<bool(FilaConsulta&&)>& alFila)
{
    if (terminado_)
        return true;
    std::vector<std::vector<platform::Variant>> tanda;
    int leidas = 0;
    // One trap over the read: the invalid-value error is passed over, any other
    // is shown in the layer's box with no routine name.
    DB_Dll& db = db_;
    const platform::ErrorReporter reporta = [&db](const platform::VbError& e, const QString&) {
        return e.Number() == 380 ? 5 : db.TratamientoErrores(e);
    };
    const platform::TrapResult r =
        platform::ErrorTrap(QString(), platform::TrapStyle::Report, reporta)
            .run({
                [&] {
                    // Opened once for the life of the object. The flag is set after the opening,
                    // so it stays false if that raised an error.
                    if (!abierto_) {
                        db_.AbrirLector(sentencia_, lector_);
                        abierto_ = true;
                    }
                },
                [&]() -> platform::Flow {
                    if (!lector_) {
                        terminado_ = true;
                        return platform::Flow::Exit;
                    }
                    // Built from the column names of the open reader and kept for the following
                    // calls, so the names are not resolved again for each batch.
                    if (!campos_)
                        campos_ = std::make_unique<Campos>(*lector_);
                    return platform::Flow::Next;
                },
                [&] {
                    while (!terminado_ && leidas < cuantas && !lector_->atEnd()) {
                        tanda.clear();
                        // The batch never goes beyond what the caller still wants: for 300 rows it
                        // asks for 256 and then 44. A row fetched in excess would be lost, as the
                        // batch does not outlive the call.
                        if (!lector_->fetch(std::min(256, cuantas - leidas), tanda))
                            throw platform::VbError(-2147467259, QStringLiteral("No se pudieron leer los comprobantes."),
                                                    QStringLiteral("ConsultaCptes"));
                        // Without this, a fetch that succeeds with no rows while the reader is not
                        // at its end would loop forever.
                        if (tanda.empty())
                            break;
                        leidas += int(tanda.size());
                        for (const auto& fila : tanda) {
                            campos_->fila(&fila);
                            // When alFila refuses, the break leaves only this batch and terminado_
                            // ends the outer loop. The rest of the batch is dropped.
                            if (!alFila(ArmaFila(modo_, *campos_, busquedas_))) {
                                terminado_ = true;
                                break;
                            }
                        }
                    }
                    // Checked again after the loop so that the reader is released in the same call
                    // that took the last row, even when cuantas was reached exactly.
                    if (lector_->atEnd())
                        terminado_ = true;
                },
            });
    // An error ends the reading for good. The false result is given once; a later call returns
    // true with no rows.
    if (r.leftOnError)
        terminado_ = true;
    if (terminado_) {
        // The statement is let go as soon as its rows are in: an open read holds
        // the database's snapshot.
        campos_.reset();
        lector_.reset();
    }
    return !r.leftOnError;
}

// Reads the whole list in one call: the limit is the largest int, so lee stops at the end of the
// rows, on an error or when alFila returns false.
bool LeeFilas(DB_Dll& db, const Modo& modo, QString sentencia, const Busquedas& busquedas,
              const std::function<bool(FilaConsulta&&)>& alFila)
{
    LectorConsulta lector(db, modo, std::move(sentencia), busquedas);
    return lector.lee(std::numeric_limits<int>::max(), alFila);
}

// Reads the pick from the cells by position, in the order ArmaFila wrote them for this group. An
// index outside the rows gives an empty choice, even when some rows are ticked.
Eleccion EligeComprobante(const QString& tc, const std::vector<FilaElegible>& filas, int seleccionada)
{
    Eleccion e;
    if (seleccionada < 0 || seleccionada >= int(filas.size()))
        return e;
    const FilaElegible& elegida = filas[std::size_t(seleccionada)];
    // Counts from 1, as list subitems do, so sub(f, 1) is the cell right after the row text. A row
    // with fewer cells gives an empty text.
    const auto sub = [](const FilaElegible& f, int n) { return n <= f.subitems.size() ? f.subitems.at(n - 1) : QString(); };
    switch (GrupoDe(tc)) {
    case GrupoTipo::Transporte:
    case GrupoTipo::Complemento:
        e.NroComprobante = sub(elegida, 1);
        e.IdComplemento = sub(elegida, 2);
        break;
    case GrupoTipo::Proveedor:
        e.NroComprobante = sub(elegida, 1);
        e.Proveedor = sub(elegida, 2);
        break;
    case GrupoTipo::Presupuesto:
        e.NroComprobante = sub(elegida, 1);
        e.IdComplemento = QStringLiteral("0");
        break;
    case GrupoTipo::Terceros:
        // In this group the row text is the internal id, and that is what identifies the voucher
        // here; the printed number in the first subitem is not used.
        e.NroComprobante = elegida.texto;
        e.IdComplemento = QStringLiteral("0");
        break;
    // Several orders can be taken together: the numbers of the ticked rows are joined by commas in
    // list order. The selected row counts only when nothing is ticked, so one that is selected but
    // not ticked is left out otherwise. The number is in the second subitem because the supplier
    // comes first.
    case GrupoTipo::Ordenes: {
        QStringList tildadas;
        for (const FilaElegible& f : filas)
            if (f.tildada)
                tildadas << sub(f, 2);
        e.NroComprobante = tildadas.isEmpty() ? sub(elegida, 2) : tildadas.join(u',');
        e.IdComplemento = QStringLiteral("0");
        break;
    }
    // The complement and the supplier keep their defaults here.
    case GrupoTipo::Otros: e.NroComprobante = sub(elegida, 1); break;
    }
    return e;
}

// Any state other than ascending goes to ascending, so the first change from an unsorted list
// sorts it upwards.
Orden SiguienteOrden(Orden actual) { return actual == Orden::Ascendente ? Orden::Descendente : Orden::Ascendente; }

} // namespace consultas
