#include "sales/save/grabacion_venta.h"

#include "sales/save/documento_fiscal.h"
#include "sales/save/venta_impresa.h"

#include "sales/bonos_recepcionados.h"

#include "accounting/asientos.h"
#include "accounting/centros_costo.h"
#include "accounting/conciliaciones.h"
#include "accounting/control_numeros.h"
#include "accounting/numeracion.h"
#include "common/manejo_errores.h"
#include "common/registro_acciones.h"
#include "common/script_runner.h"
#include "db/db_dll.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/pares_ascii.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/bonos_recepcionados.h"
#include "sales/comprobante_venta.h"
#include "sales/textos_venta.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"
#include "common/columnas_grillas.h"
#include "common/sentencias_sql.h"
#include "platform/grid/flex_grid_model.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ventas {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;

namespace {

const QString kRutina = QStringLiteral("ACTUALIZAR DATOS");
const QString kAvisoOperador = QStringLiteral("Aviso al operador");

// The settings a save reads while it composes, read by one query at its start. A key
// missing here is still read alone, and one read here but never asked costs nothing.
QStringList clavesDeLaGrabacion(const QString& tc)
{
    static const QStringList fijas{
        QStringLiteral("AsientosXStock"), QStringLiteral("AsignacionAutomaticaDeLoteING"),
        QStringLiteral("AsignacionAutomaticaDeLoteINGOP"), QStringLiteral("Clase2ConIVA"),
        QStringLiteral("ClasePrecioOferta"), QStringLiteral("CompraCuentaRedondeo"),
        QStringLiteral("CompraImporteListaBruto"), QStringLiteral("CompraSoloLoDeLista"),
        QStringLiteral("ConfirmaUDEquiv"), QStringLiteral("CuentaConsunmidorFinal"), QStringLiteral("CuentaCtroDist"),
        QStringLiteral("CuentaDesCuentosObtenidos"), QStringLiteral("CuentaDesCuentosOtorgados"),
        QStringLiteral("CuentaDesCuentosOtorgados-insumos"), QStringLiteral("CuentaDesCuentosOtorgados-otrosc"),
        QStringLiteral("CuentaDesCuentosOtorgados-servicios"), QStringLiteral("CuentaImpuestoInterno"),
        QStringLiteral("DEPOSITODEFAULT"), QStringLiteral("DescargaInsumosProduccion"),
        QStringLiteral("DescargaStockRemitos"), QStringLiteral("FacturaNPPreparadas"), QStringLiteral("IR_Oblig"),
        QStringLiteral("LenDescripcion"), QStringLiteral("MOTIVOSTOCKDEFAULT"), QStringLiteral("MaestroArticuloConIVA"),
        QStringLiteral("PIVA"), QStringLiteral("PIVARec"), QStringLiteral("PreciosFinales"),
        QStringLiteral("PreciosFinalesPerc"), QStringLiteral("UsaMultiplesDescuentosCompras"),
        QStringLiteral("condiva"), QStringLiteral("NUM_CBCT"), QStringLiteral("EQU_CBCT"),
    };
    QStringList claves = fijas;
    const QString codigo = tc.trimmed();
    if (!codigo.isEmpty())
        claves << QStringLiteral("NUM_") + codigo << QStringLiteral("EQU_") + codigo;
    return claves;
}

// The process name the error rows carry: the executable's name.
QString nombreProceso()
{
    const QString app = QCoreApplication::applicationFilePath();
    return app.isEmpty() ? QString() : QFileInfo(app).fileName();
}

// What the composition changes of the save and of the voucher. A batch refused
// only because a number it claimed other than the voucher's own (an entry,
// stock-voucher, lot, receipt or trip number) was taken meanwhile is composed again
// from the values the pre-save steps left, so the entry steps read their
// numbers afresh and every running total starts over.
struct Instantanea {
    std::vector<QString> lista;
    QString tc, sucNroLetra, complemento, apSucNroLetra, apTC, monedaComprobante, idRecibo, scriptCCosto, resumen;
    platform::Currency totalDebe, totalHaber;
    RegistroLineaAsiento linea;
    std::size_t lineasAsiento = 0;
    QString concepto;
    bool pedidoParcial = false, finalizarPedido = false;
    std::int32_t nroAsientoStock = 0;

    void toma(const GrabacionVenta& g)
    {
        lista = g.ListaDeSentencias;
        tc = g.TC;
        sucNroLetra = g.SucNroLetra;
        complemento = g.Complemento;
        apSucNroLetra = g.AP_SucNroLetra;
        apTC = g.AP_TC;
        monedaComprobante = g.MonedaComprobante;
        idRecibo = g.IdRecibo;
        scriptCCosto = g.ScriptCCosto;
        resumen = g.ResumenAsiento;
        totalDebe = g.TotalDebe;
        totalHaber = g.TotalHaber;
        linea = g.LineaAsiento;
        lineasAsiento = g.LineasAsiento.size();
        concepto = g.Form.texto(QStringLiteral("CONCEPTO"));
        pedidoParcial = g.Form.PedidoParcial;
        finalizarPedido = g.Form.FinalizarPedido;
        nroAsientoStock = g.Form.mCmnCptes().mNroAsientoStock;
    }

    void devuelve(GrabacionVenta& g) const
    {
        g.ListaDeSentencias = lista;
        g.TC = tc;
        g.SucNroLetra = sucNroLetra;
        g.Complemento = complemento;
        g.AP_SucNroLetra = apSucNroLetra;
        g.AP_TC = apTC;
        g.MonedaComprobante = monedaComprobante;
        g.IdRecibo = idRecibo;
        g.ScriptCCosto = scriptCCosto;
        g.ResumenAsiento = resumen;
        g.TotalDebe = totalDebe;
        g.TotalHaber = totalHaber;
        g.LineaAsiento = linea;
        g.LineasAsiento.resize(lineasAsiento);
        g.CuentasDeVenta.clear();
        g.EnTransaccion = false;
        g.Form.ponTexto(QStringLiteral("CONCEPTO"), concepto);
        g.Form.PedidoParcial = pedidoParcial;
        g.Form.FinalizarPedido = finalizarPedido;
        g.Form.mCmnCptes().mNroAsientoStock = nroAsientoStock;
    }
};

// Where a table-name mark first occurs in a text at or after desde, compared
// without case as QString::indexOf(..., Qt::CaseInsensitive) compares: -1 when
// it does not. The batch is long and its statements rarely name the entry
// table, so the search looks for the mark's underscore with the letter after it
// (no other character folds to the underscore) and compares the window around
// each one, instead of folding every character of the batch.
qsizetype buscaMarca(QStringView texto, QStringView marca, qsizetype desde)
{
    // The mark's underscore, a few characters in (read in place: the batch asks it once an entry).
    qsizetype ancla = 0;
    while (ancla < marca.size() && marca[ancla] != u'_')
        ++ancla;
    Q_ASSERT(ancla >= 0 && ancla + 1 < marca.size() && marca[ancla + 1].unicode() < 0x80);
    const platform::ascii::Par par[] = {{platform::ascii::conBit5(u'_'), platform::ascii::conBit5(marca[ancla + 1].unicode())}};
    qsizetype hallado = -1;
    platform::ascii::recorrePares(reinterpret_cast<const char16_t*>(texto.data()), texto.size(), desde + ancla, par, 0,
                                  [&](qsizetype p) {
                                      const qsizetype inicio = p - ancla;
                                      if (texto[p] != u'_' || inicio + marca.size() > texto.size())
                                          return false;
                                      if (texto.mid(inicio, marca.size()).compare(marca, Qt::CaseInsensitive) != 0)
                                          return false;
                                      hallado = inicio;
                                      return true;
                                  });
    return hallado;
}

// Counts the entry-line inserts a text holds, for the choice of the
// reconciliation guard's reading.
int insercionesAsiento(const QString& texto)
{
    static const QString marca = QStringLiteral("INSERT INTO MV_ASIENTOS");
    int n = 0;
    for (qsizetype i = buscaMarca(texto, marca, 0); i >= 0; i = buscaMarca(texto, marca, i + marca.size())) {
        // "MV_ASIENTOSCCOSTO" is the cost-centre table, not an entry line.
        const qsizetype fin = i + marca.size();
        if (fin < texto.size() && (texto.at(fin).isLetterOrNumber() || texto.at(fin) == u'_'))
            continue;
        ++n;
    }
    return n;
}

// A failed batch's duplicate-key errors, as the save must answer them.
enum class Duplicado {
    Ninguno,       // no 2627 among the errors
    NumeroPropio,  // another terminal stored this voucher's own key: renumber
    OtroNumero,    // an entry, stock, lot, receipt or trip number: compose again
};

bool hayClaveDuplicada(const platform::db::Errors& errores)
{
    for (const platform::db::DbError& e : errores.all())
        if (e.NativeError == 2627)
            return true;
    return false;
}

// The only place the save tells its own number from the other numbers its
// batch claims. The server's message names a constraint, not whose number it
// was; what settles it is whether the voucher's key (type and id in
// V_MV_CPTE) is stored now, read after the rollback so that only other
// terminals' rows are seen. A batch that deletes its own stored row first (an
// edited or replaced voucher) cannot collide on that row.
Duplicado clasificaDuplicado(DB_Dll& d, const platform::db::Errors& errores, const QString& tc,
                             const QString& idComprobante, bool borraPropio)
{
    if (!hayClaveDuplicada(errores))
        return Duplicado::Ninguno;
    if (borraPropio)
        return Duplicado::OtroNumero;
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '") + textoSql(tc.trimmed())
                  + QStringLiteral("' AND IDCOMPROBANTE = '") + textoSql(idComprobante) + QStringLiteral("'");
    d.AbrirRecordset(sql, rs);
    const bool guardado = !rs.Eof() && rs[QStringLiteral("N")].Value().toText().toInt() > 0;
    d.CierraRecordset(rs);
    d.gCnn.errors().Clear();
    return guardado ? Duplicado::NumeroPropio : Duplicado::OtroNumero;
}

} // namespace

GrabacionVenta::GrabacionVenta(ComprobanteVenta& form) : Form(form) {}

bool GrabacionVenta::BorraPropio() const
{
    return Form.mModificacionRemitos || Form.mModificacionPedidos || !Form.SqlReemplazoCpte().isEmpty();
}

bool GrabacionVenta::NumeroPropioTomado()
{
    if (BorraPropio())
        return false;
    const QString clave =
        (Form.texto(QStringLiteral("SUCURSAL")) + Form.texto(QStringLiteral("NUMERO")) + Form.texto(QStringLiteral("LETRA")))
            .trimmed();
    QString tipo;
    try {
        tipo = Form.FNTC().trimmed();
    } catch (const std::exception&) {
        return false;
    }
    if (clave.isEmpty() || tipo.isEmpty())
        return false;
    DB_Dll& d = db();
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '") + textoSql(tipo)
                        + QStringLiteral("' AND IDCOMPROBANTE = '") + textoSql(clave) + QStringLiteral("'");
    d.AbrirRecordset(sql, rs);
    const bool tomado = rs.State() == 1 && !rs.Eof() && rs[QStringLiteral("N")].Value().toText().toInt() > 0;
    d.CierraRecordset(rs);
    return tomado;
}

Session& GrabacionVenta::sesion() const { return Form.sesion(); }

int GrabacionVenta::msgBox(const QString& texto, int estilo, const QString& titulo) const
{
    return Form.msgBox(texto, estilo, titulo);
}

std::optional<QString> GrabacionVenta::inputBox(const QString& pregunta, const QString& titulo) const
{
    return Form.inputBox(pregunta, titulo);
}

CorvPrint2::Utiles& GrabacionVenta::utiles() const { return Form.utiles(); }

DB_Dll& GrabacionVenta::db() const { return sesion().gDB(); }

void GrabacionVenta::Agrega(const QString& Sentencia)
{
    if (ListaDeSentencias.empty())
        ListaDeSentencias.emplace_back();
    ListaDeSentencias.back() = Sentencia;
    ListaDeSentencias.emplace_back();
}

bool GrabacionVenta::AbortarGrabacion()
{
    msgBox(MensajeAborto, mb::Critical | mb::OkOnly, QStringLiteral("Atención!!!"));
    // The reason the save ends on is the command's answer; an empty one
    // leaves whatever the refusing step handed.
    if (!MensajeAborto.isEmpty())
        Form.rechaza(MensajeAborto);
    HayError = true;
    return false;
}

void GrabacionVenta::AgregaCabeceraCpte()
{
    Form.ActualizaDetalleComprobante(ListaDeSentencias, TC, SucNroLetra, CondicionIva, CondVta, AP_SucNroLetra, AP_TC,
                                     Cotiza, DescargaStock, Form.mEnComodato);
    Session& s = sesion();
    if (s.configuracion().gMaderera) {
        Form.PedidoParcial = false;
        Form.FinalizarPedido = true;
    }
    // The order note is closed in the voucher's own transaction: a save that
    // fails later leaves the order open, as it was.
    if (igualRecortado(AP_TC, "NP") && Form.PedidoParcial && Form.FinalizarPedido)
        Agrega(QStringLiteral("UPDATE V_MV_CPTE SET FINALIZADA = 1, FECHAFINALIZACION = '")
               + s.ahora().toString(QStringLiteral("dd/MM/yy hh:mm"))
               + QStringLiteral("' WHERE TC = 'NP' AND IDCOMPROBANTE = '") + textoSql(AP_SucNroLetra) + QStringLiteral("'"));
}

void GrabacionVenta::CierraRemitoPorNotaCredito()
{
    if ((igualRecortado(TC, "NC") || igualRecortado(TC, "NCFP")) && igualRecortado(AP_TC, "RM"))
        Agrega(QStringLiteral("UPDATE V_MV_CPTE SET V_MV_CPTE.FINALIZADA = 1  WHERE V_MV_CPTE.IDCOMPROBANTE = '")
               + textoSql(AP_SucNroLetra) + QStringLiteral("' AND V_MV_CPTE.TC = '") + textoSql(AP_TC.trimmed())
               + QStringLiteral("'"));
}

bool GrabacionVenta::VerificaBalanceAsiento(const QString& Texto)
{
    static const platform::Currency tolerancia = platform::Currency::fromRaw(2000);   // 0.2
    if (TotalDebe != TotalHaber && (TotalDebe - TotalHaber).abs() > tolerancia) {
        MensajeAborto = Texto + CR + ResumenAsiento;
        return AbortarGrabacion();
    }
    return true;
}


QString GrabacionVenta::MarcaMutualesFacturadas(const QString& IdComprobante, bool* rechazada)
{
    if (rechazada)
        *rechazada = false;
    const platform::FlexGridModel& g = Form.MSFlexGrid3;
    QString lista;
    QStringList ids;
    for (int i = 1; i < g.Rows(); ++i) {
        if (!igualRecortado(g.TextMatrix(i, ColOtros::TipoLinea), "Mutual"))
            continue;
        const QString id = g.TextMatrix(i, ColOtros::IdBono).trimmed();
        if (!ModGlobal::EsNumeroDeFila(id)) {
            MensajeAborto = QStringLiteral("La mutual de la línea ") + QString::number(i)
                            + QStringLiteral(" no tiene un número válido: ") + id;
            (void)AbortarGrabacion();
            if (rechazada)
                *rechazada = true;
            return {};
        }
        lista += (lista.isEmpty() ? QStringLiteral(" where ID =") : QStringLiteral(" or ID =")) + id;
        ids << id;
    }
    if (lista.isEmpty())
        return {};
    const QString clave = textoSql(IdComprobante);
    MarcasEsperadas.push_back({QStringLiteral("SELECT ID FROM V_MV_MUTUALES WHERE FACTURA = '") + clave
                                   + QStringLiteral("' AND ID IN (") + ids.join(u',') + QStringLiteral(")"),
                               QStringLiteral("ID"), ids,
                               QStringLiteral("Otro comprobante ya facturó la mutual: ")});
    // Only claims still pending: a claim another voucher invoiced keeps its invoice.
    return QStringLiteral("UPDATE V_MV_MUTUALES SET FACTURA='") + clave + QStringLiteral("' ")
           + QStringLiteral(" where (") + lista.mid(7) + QStringLiteral(") AND (FACTURA IS NULL OR FACTURA='')");
}

QString GrabacionVenta::MarcaBonosFacturados(const QString& TipoCpte, const QString& IdComprobante, bool* rechazada)
{
    if (rechazada)
        *rechazada = false;
    const platform::FlexGridModel& g = Form.MSFlexGrid3;
    QStringList ids;
    for (int i = 1; i < g.Rows(); ++i) {
        const QString tipo = g.TextMatrix(i, ColOtros::TipoLinea).trimmed();
        if (tipo.isEmpty() || igualRecortado(tipo, "Mutual") || igualRecortado(tipo, "RMS"))
            continue;
        const QString id = g.TextMatrix(i, ColOtros::IdBono).trimmed();
        if (!ModGlobal::EsNumeroDeFila(id)) {
            MensajeAborto = QStringLiteral("El bono de la línea ") + QString::number(i)
                            + QStringLiteral(" no tiene un número válido: ") + id;
            (void)AbortarGrabacion();
            if (rechazada)
                *rechazada = true;
            return {};
        }
        if (!ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        return {};
    const QString tipo = textoSql(TipoCpte.trimmed());
    const QString clave = textoSql(IdComprobante);
    MarcasEsperadas.push_back({QStringLiteral("SELECT IDBONO FROM V_MV_BONOS WHERE LTRIM(TC) = '") + tipo
                                   + QStringLiteral("' AND IDCOMPROBANTE = '") + clave + QStringLiteral("' AND IDBONO IN (")
                                   + ids.join(u',') + QStringLiteral(")"),
                               QStringLiteral("IDBONO"), ids,
                               QStringLiteral("Otro comprobante ya facturó el bono: ")});
    return QStringLiteral("UPDATE V_MV_BONOS SET TC='") + tipo + QStringLiteral("', IDCOMPROBANTE='") + clave
           + QStringLiteral("' WHERE IDBONO IN (") + ids.join(u',')
           + QStringLiteral(") AND TC IS NULL AND IDCOMPROBANTE IS NULL");
}

QString GrabacionVenta::VerificaMarcasEsperadas()
{
    DB_Dll& d = sesion().gDB();
    for (const MarcaEsperada& m : MarcasEsperadas) {
        platform::db::Recordset rs;
        QString consulta = m.consulta;
        d.AbrirRecordset(consulta, rs);
        QStringList marcados;
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
            marcados << rs.Fields(m.columna).Value().toText().trimmed();
        d.CierraRecordset(rs);
        QStringList faltan;
        for (const QString& id : m.ids)
            if (!marcados.contains(id))
                faltan << id;
        if (!faltan.isEmpty())
            return m.aviso + faltan.join(QStringLiteral(", ")) + CRLF
                   + QStringLiteral("El comprobante no se grabó. Quite esa línea y vuelva a grabar.");
    }
    return {};
}

QString GrabacionVenta::ArmaTextoLote() const
{
    // The head is made first and the batch written once, in its final order: the entries run
    // to a few hundred kilobytes, and putting the head in front of them afterwards would move
    // them all once per piece.
    static constexpr QStringView kInicio = u"BEGIN TRANSACTION \r\r";
    // A stored voucher the new one replaces: its action row and deletes head the batch.
    const QString reemplazo = Form.SqlReemplazoCpte();
    // An edited voucher's stored rows go next, so its rows are written anew. Each edit mode puts
    // its block in front of what is there, so the second block comes before the first.
    QString eliminacion;
    if (Form.mModificacionRemitos)
        Form.SqlEliminaCpte(eliminacion);
    if (Form.mModificacionPedidos)
        Form.SqlEliminaCpte(eliminacion);

    qsizetype largo = kInicio.size() + reemplazo.size() + eliminacion.size() + ScriptCCosto.size() + 5;
    for (const QString& e : ListaDeSentencias)
        largo += e.size() + 1;
    QString texto(largo, Qt::Uninitialized);
    QChar* p = texto.data();
    const auto copia = [&p](QStringView t) { p = std::copy(t.begin(), t.end(), p); };
    copia(kInicio);
    copia(reemplazo);
    copia(eliminacion);
    copia(ScriptCCosto);
    *p++ = u'\r';
    *p++ = u'\r';
    for (const QString& e : ListaDeSentencias) {
        *p++ = u'\r';
        copia(e);
    }
    *p++ = u'\r';
    *p++ = u'\r';
    *p++ = u'\r';
    Q_ASSERT(p == texto.data() + texto.size());
    return texto;
}

ResultadoGrabacion GrabacionVenta::ActualizarDatos()
{
    HayError = false;
    Renumerar = false;
    NumeroReasignado = false;
    Graba();
    return resultado();
}

ResultadoGrabacion GrabacionVenta::resultado() const
{
    // A renumbering asked for ends the save whether or not a step also failed: the
    // caller numbers the voucher anew and saves again.
    const FinGrabacion fin = Renumerar ? FinGrabacion::Renumerar
                             : HayError ? FinGrabacion::Fallida
                                        : FinGrabacion::Grabada;
    return {fin, NumeroReasignado};
}

// The state of one run of the save, shared by its steps.
struct GrabacionVenta::Corrida {
    explicit Corrida(DB_Dll& d) : transaccion{d} {}
    // The save's own transaction, opened before any number is read and held to the
    // commit. Whatever way the save leaves, nothing of it stays open.
    struct TransaccionDeGrabacion {
        DB_Dll& d;
        bool abierta = false;
        ~TransaccionDeGrabacion()
        {
            if (!abierta || d.gCnn.transactionCount() == 0)
                return;
            try {
                d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
            } catch (...) {
            }
        }
    };
    // Where each composing step started: the batch, the entry lines, the totals,
    // the summary and the type, so that a Retry starts the step over.
    struct Marca {
        std::size_t lista = 0, lineas = 0;
        platform::Currency debe, haber;
        QString resumen, tc;
    };
    std::vector<Marca> marcas;
    // The sales entry found another voucher holding this voucher's number.
    bool numeroAjeno = false;
    // The voucher is committed: whatever fails after it, it is stored.
    bool confirmada = false;
    // The voucher's own base type.
    QString tcBase;
    // The shop's settings, read once while a batch is composed.
    std::optional<ModGlobal::MemoriaCfg> memoriaCfg;
    TransaccionDeGrabacion transaccion;
    platform::ErrorReporter reportar;
};

void GrabacionVenta::Graba()
{
    DB_Dll& d = db();
    Corrida corrida(d);
    // Error trap ("ACTUALIZAR DATOS"): an unexpected error while composing shows
    // the database layer's box with Retry and Cancel. Retry composes the step
    // again from where it started; anything else stops the save with nothing
    // stored. Ignore is not offered: a skipped step would store a voucher
    // without some of its rows.
    corrida.reportar = [&d](const VbError& e, const QString& rutina) {
        return d.TratamientoErrores(e, mb::RetryCancel | mb::Critical, rutina);
    };
    corrida.tcBase = [&] {
        try {
            return Form.FNTC();
        } catch (const std::exception&) {
            return QString();
        }
    }();
    struct EnCorrida {
        GrabacionVenta& g;
        ~EnCorrida() { g.corrida_ = nullptr; }
    } enCorrida{*this};
    corrida_ = &corrida;
    AbreMemoriaCfg();

    // Error trap ("ACTUALIZAR DATOS"): an error its steps did not settle is shown
    // with OK and the save ends there. After the commit (the bookkeeping, the
    // printing, the end of the save) the voucher is stored, and printed when it
    // is a fiscal one: the save still ends stored, so that the sale is not left
    // on screen to be saved, numbered and printed a second time.
    const platform::TrapResult r = ErrorTrap(kRutina, TrapStyle::ReportAndLeave,
                                             [&d](const VbError& e, const QString& rutina) {
                                                 return d.TratamientoErrores(e, mb::OkOnly | mb::Critical, rutina);
                                             })
                                       .run({[this] { Secuencia(); }});
    if (r.leftOnError && !corrida.confirmada)
        HayError = true;
}

void GrabacionVenta::Secuencia()
{
    // A record committed for a document the printer never began is dropped
    // however the save ends before the printing.
    struct SinImprimir {
        GrabacionVenta& g;
        ~SinImprimir()
        {
            if (g.DocumentoFiscalId == 0 || g.ImpresoraTocada || g.Asentando)
                return;
            try {
                g.Deshace();
                g.TrasFalloFiscal(true);
            } catch (...) {
            }
        }
    } sinImprimir{*this};

    if (Asentando) {
        DocumentoFiscalId = Asentando->id;
    } else {
        // A fiscal document a save left unsettled is settled with the printer
        // before this one can print: the same sale never prints twice.
        switch (AsientaPendientes()) {
        case PendientesVenta::Sigue:
            break;
        case PendientesVenta::Detenida:
            return;
        case PendientesVenta::Grabada:
            corrida_->confirmada = true;
            AsientaDespuesDeConfirmar();
            TerminaGrabacion();
            return;
        }
        // The record of the fiscal document is committed before the save's
        // transaction opens: the checks and the writes stay under one lock.
        if (!AnotaDocumentoFiscal())
            return;
    }
    if (AntesDeTomarLaBase)
        AntesDeTomarLaBase();
    if (!AbreTransaccion())
        return;
    // Holding the database, the voucher's number is checked first: another till
    // may have stored it since it was shown. The next free number is taken now,
    // while no other till can take it, and the command tells the cashier.
    if (TransaccionAlComponer && NumeroPropioTomado()) {
        if (Asentando) {
            // The printed document's voucher is in the books: a commit that
            // went through before its record was marked.
            YaEnLosLibros = true;
            Deshace();
            return;
        }
        Form.AsignarNumeroComprobante(true);
        NumeroReasignado = true;
        if (DocumentoFiscalId != 0) {
            // The record names the number the printer is to print: it is
            // written again for the new one, before the lock is taken again.
            Deshace();
            TrasFalloFiscal(true);
            if (!AnotaDocumentoFiscal() || !AbreTransaccion())
                return;
        }
    }

    // 1. Pre-save steps: checks, header values, the batch started.
    if (!Compone({Paso([this] { return PasosPrevios(); })}))
        return;

    Instantanea inicio;
    inicio.toma(*this);

    bool confirmada = false;
    for (int intento = 0; !confirmada; ++intento) {
        if (intento > 0) {
            inicio.devuelve(*this);
            if (!AbreTransaccion())
                return;
            // The number the pre-save steps settled cannot change now: taken
            // meanwhile, the command numbers the voucher anew.
            if (TransaccionAlComponer && NumeroPropioTomado()) {
                if (Asentando) {
                    YaEnLosLibros = true;
                    Deshace();
                    return;
                }
                Renumerar = true;
                HayError = true;
                return;
            }
            AbreMemoriaCfg();
        }
        corrida_->marcas.clear();
        // The voucher's own key as the header row stores it; TC is moved to
        // the numbering type while composing.
        const QString tcCabecera = TC;

        // 2. to 17.
        if (!ComponeLote(tcCabecera))
            return;
        corrida_->memoriaCfg.reset();

        if (AntesDeEjecutar)
            AntesDeEjecutar(intento);

        // 18. Run, then rollback or commit.
        switch (EjecutaLote(intento >= MaxReintentosAsiento, tcCabecera)) {
        case FinLote::Confirmado:
            confirmada = true;
            break;
        case FinLote::Reintentar:
            break;
        case FinLote::Terminado:
            return;
        }
    }

    corrida_->confirmada = true;

    // 19. Bookkeeping after the commit.
    AsientaDespuesDeConfirmar();
    // 20. The printing after the commit (a booked document was printed then).
    if (!Asentando)
        DespuesDeGrabar();
    // 21. End of the save.
    TerminaGrabacion();
}

void GrabacionVenta::AbreMemoriaCfg()
{
    Session& s = sesion();
    corrida_->memoriaCfg.emplace(s);
    ModGlobal::MemoriaCfg::LeeJuntas(s, clavesDeLaGrabacion(corrida_->tcBase));
}

platform::Step GrabacionVenta::Paso(std::function<bool()> cuerpo)
{
    // Each step starts from the batch and the totals it found, so a Retry does
    // not append its statements twice. A step answering false refused the save
    // (it told the operator and raised HayError): the composition stops there.
    std::vector<Corrida::Marca>& marcas = corrida_->marcas;
    const std::size_t i = marcas.size();
    marcas.emplace_back();
    return platform::Step([this, i, cuerpo = std::move(cuerpo), primera = true]() mutable -> Flow {
        Corrida::Marca& m = corrida_->marcas[i];
        if (primera) {
            m = {ListaDeSentencias.size(), LineasAsiento.size(), TotalDebe, TotalHaber, ResumenAsiento, TC};
            primera = false;
        } else {
            ListaDeSentencias.resize(m.lista);
            if (!ListaDeSentencias.empty())
                ListaDeSentencias.back().clear();
            LineasAsiento.resize(m.lineas);
            TotalDebe = m.debe;
            TotalHaber = m.haber;
            ResumenAsiento = m.resumen;
            TC = m.tc;
        }
        return cuerpo() ? Flow::Next : Flow::Exit;
    });
}

bool GrabacionVenta::AbreTransaccion()
{
    // False: the database could not be had (another till holds it past the time-out),
    // said to the cashier; nothing is written and the voucher stays on screen.
    DB_Dll& d = db();
    Corrida::TransaccionDeGrabacion& transaccion = corrida_->transaccion;
    transaccion.abierta = false;
    if (!TransaccionAlComponer)
        return true;
    if (d.gCnn.Execute(QStringLiteral("BEGIN TRANSACTION")).ok) {
        transaccion.abierta = true;
        return true;
    }
    const platform::db::DbError e =
        d.gCnn.errors().Count() > 0 ? d.gCnn.errors().Item(0) : platform::db::lostConnectionError(QString());
    d.gCnn.errors().Clear();
    const QString motivo = e.Number == platform::db::hr::Timeout
                               ? e.Description
                               : QString::number(e.NativeError) + QStringLiteral(" ") + e.Description;
    msgBox(motivo, mb::Critical | mb::OkOnly, kAvisoOperador);
    // The refusal carries the server's number apart, as a refused batch does: in its words
    // too, whoever shows it with its number would show the number twice.
    Form.rechaza(e.Description, int(e.NativeError));
    HayError = true;
    return false;
}

void GrabacionVenta::TerminaRechazada()
{
    // A refused save: the refusing step has shown its message and raised
    // HayError; nothing of the batch ran and nothing of it stays open.
    DB_Dll& d = db();
    if ((EnTransaccion || corrida_->transaccion.abierta) && d.gCnn.transactionCount() > 0)
        d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EnTransaccion = false;
}

void GrabacionVenta::TerminaNumeroAjeno()
{
    // Another voucher holds this number (its entry is in the books): nothing of
    // the batch ran; the command numbers the voucher anew and saves again.
    DB_Dll& d = db();
    if (d.gCnn.transactionCount() > 0)
        d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EnTransaccion = false;
    d.gCnn.errors().Clear();
    Renumerar = true;
    HayError = true;
}

bool GrabacionVenta::Compone(std::vector<platform::Step> pasos)
{
    // False: the save ends (HayError raised) and whatever ended it is settled.
    const platform::TrapResult r = ErrorTrap(kRutina, TrapStyle::RetryOrLeave, corrida_->reportar).run(pasos);
    if (r.leftOnError || !r.completed) {
        HayError = true;
        if (corrida_->numeroAjeno)
            TerminaNumeroAjeno();
        else if (!r.leftOnError)
            TerminaRechazada();
        return false;
    }
    return true;
}

bool GrabacionVenta::ComponeLote(const QString& tcCabecera)
{
    Session& s = sesion();
    const QString tcBase = corrida_->tcBase;
    return Compone({
        // 2. Header row.
        Paso([this] { AgregaCabeceraCpte(); return true; }),
        // 3. Reservations.
        Paso([this] {
            Form.GeneraReservas(ListaDeSentencias, TC, SucNroLetra, AP_TC, AP_SucNroLetra);
            return true;
        }),
        // 4. Article lines.
        Paso([this] { return AgregaLineasArticulos(); }),
        // 5. Task, other-concept and observation rows.
        Paso([this] { AgregaLineasOtrosConceptos(); return true; }),
        // 6. Action row.
        Paso([this] { return AgregaAccionCpte(); }),
        // 7. Stock movements.
        Paso([this] { return !DescargaStock || AgregaMovimientosStock(); }),
        // 8. Applications to origin vouchers.
        Paso([this] { return AgregaAplicaciones(); }),
        // 9. Delivery note closed by a credit note.
        Paso([this] { CierraRemitoPorNotaCredito(); return true; }),
        // 10. Sales entry.
        Paso([this] { return PasoAsientoVenta(); }),
        // 11. Numbering type.
        Paso([this, &s] {
            TC = utiles().FormatoCodigo(ast::ObtieneTCNumeracion(sesion(), TC).trimmed(), 4);
            return true;
        }),
        // 12. Sale receipt.
        Paso([this] { return PasoReciboCobranza(); }),
        // 13. Mutual-insurer and coupon-book marks.
        Paso([this, tcCabecera] { return PasoMarcas(tcCabecera); }),
        // 14. Cost-centre distribution of the entry lines.
        Paso([this] { return PasoCentrosCosto(); }),
        // 15. Reconciliation guard.
        Paso([this] { return PasoConciliacion(); }),
        // 16. Customer balances, by the voucher's own base type.
        Paso([this, tcBase] {
            return !Contabiliza || Form.ActualizaAcumulador(ListaDeSentencias, tcBase) || AbortarGrabacion();
        }),
        // The voucher book and the action log move with the voucher, in
        // its transaction: a failed save leaves both as they were.
        Paso([this, tcBase, tcCabecera] { return PasoLibroDeComprobantes(tcBase, tcCabecera); }),
        // 17. Join.
        Paso([this] {
            TextoLote = ArmaTextoLote();
            return true;
        }),
    });
}

bool GrabacionVenta::PasoAsientoVenta()
{
    if (!Contabiliza)
        return true;
    if (Form.texto(QStringLiteral("CONCEPTO")).trimmed().isEmpty())
        Form.ponTexto(QStringLiteral("CONCEPTO"), DescripcionMotivo);
    switch (GeneraAsientoVenta()) {
    case FinAsiento::Escrito:
        break;
    case FinAsiento::NumeroAjeno:
        corrida_->numeroAjeno = true;
        return false;
    case FinAsiento::Abortado:
        return false;
    }
    return VerificaBalanceAsiento(QStringLiteral("Atencion el asiento no Balancea Verifique los datos ingresados!!!!"));
}

bool GrabacionVenta::PasoReciboCobranza()
{
    if (!Form.totales().mTienePagos)
        return true;
    // A fiscal voucher's receipt takes the printer's rounding on
    // this account: checked before the printer opens a document.
    if (Form.PEnControladorFiscal && CuentaRedondeo().isEmpty()) {
        MensajeAborto = QStringLiteral(
            "No se puede grabar el comprobante fiscal: falta la cuenta de redondeo "
            "(CompraCuentaRedondeo o CuentaDesCuentosOtorgados) que ajusta el cobro a los importes "
            "del controlador fiscal.");
        return AbortarGrabacion();
    }
    ResumenAsiento.clear();
    Form.ponTexto(QStringLiteral("CONCEPTO"), QStringLiteral("Cob.") + TC + QStringLiteral(" ") + SucNroLetra);
    return GeneraReciboCobranza()
           && VerificaBalanceAsiento(
               QStringLiteral("Atencion el asiento de cobranza no Balancea Verifique los datos ingresados!!!!"));
}

bool GrabacionVenta::PasoMarcas(const QString& tcCabecera)
{
    MarcasEsperadas.clear();
    // A mark whose id is no whole number has stopped the save (told).
    bool rechazada = false;
    const QString mutuales = MarcaMutualesFacturadas(SucNroLetra, &rechazada);
    if (rechazada)
        return false;
    ListaDeSentencias.push_back(mutuales);
    ListaDeSentencias.emplace_back();
    // A credit note of received coupons carries "id|date" in the
    // coupon column: its own marks below, not a book's invoicing.
    const QString bonos = Form.mModoNCBonos ? QString() : MarcaBonosFacturados(tcCabecera, SucNroLetra, &rechazada);
    if (rechazada)
        return false;
    if (!bonos.isEmpty())
        Agrega(bonos);
    // The received coupons a credit note of coupons sums: another
    // note that took them meanwhile stops this one, then exactly
    // those coupons take this note's key.
    if (Form.mModoNCBonos) {
        const QString acreditados = Form.BonosYaAcreditados();
        if (!acreditados.isEmpty()) {
            MensajeAborto = acreditados;
            return AbortarGrabacion();
        }
        for (const QString& marca : SentenciasMarcaBonos(Form.MSFlexGrid3, SucNroLetra))
            Agrega(marca);
    }
    return true;
}

bool GrabacionVenta::PasoCentrosCosto()
{
    ScriptCCosto.clear();
    if (LineasAsiento.empty())
        return true;
    ast::ClsCCosto cc(sesion());
    if (!cc.HayCuentasCC(LineasAsiento))
        return true;
    ScriptCCosto = cc.SCriptCCosto(true, QString());
    if (ScriptCCosto.trimmed() == ast::TextoCancelado) {
        MensajeAborto = QStringLiteral("Grabación Cancelada por el Usuario");
        return AbortarGrabacion();
    }
    return true;
}

bool GrabacionVenta::PasoConciliacion()
{
    // The entry lines the save's own row operation wrote are read as
    // the typed rows it kept; when the batch holds entry lines of
    // other builders too (the cost-of-goods entry), every entry
    // statement is read with its literals respected.
    std::vector<QString> candidatas;
    int inserciones = 0;
    for (const QString& e : ListaDeSentencias)
        if (buscaMarca(e, u"MV_ASIENTOS", 0) >= 0) {
            candidatas.push_back(e);
            inserciones += insercionesAsiento(e);
        }
    if (candidatas.empty())
        return true;
    const comun::Resultado valida =
        inserciones == static_cast<int>(LineasAsiento.size())
            ? ModConciliaciones::ValidaAsientosConciliados(sesion(), SentenciasConciliacion(LineasAsiento), true, false)
            : ModConciliaciones::ValidaAsientosConciliados(sesion(), candidatas, true, false);
    if (valida)
        return true;
    // The guard's reason is the save's answer; the abort's box follows it as before.
    Form.rechaza(valida.mensaje(), valida.numero());
    return AbortarGrabacion();
}

bool GrabacionVenta::PasoLibroDeComprobantes(const QString& tcBase, const QString& tcCabecera)
{
    QString libro;
    QString letra = SucNroLetra.mid(12, 1);
    const std::int64_t numero = SucNroLetra.mid(4, 8).toLongLong();
    if (!ast::ConsultaComprobante(sesion(), tcBase, QStringLiteral("VENTAS"), SucNroLetra.left(4),
                                  QStringLiteral(" ") + QString::number(numero + 1), letra, true, libro, false, false))
        return AbortarGrabacion();
    if (!libro.isEmpty())
        Agrega(libro);
    // A stale control row of the voucher's own key goes in the same
    // batch, ahead of its rows (while no entry line holds the key).
    const QString limpieza =
        ast::SentenciaControlObsoleto(tcCabecera, SucNroLetra.left(4), SucNroLetra.mid(4, 8), SucNroLetra.mid(12, 1));
    if (!limpieza.isEmpty())
        ListaDeSentencias.insert(ListaDeSentencias.begin(), limpieza);
    const QString cierre = ModGlobal::SqlCierreIngresoComprobante();
    if (!cierre.isEmpty())
        Agrega(cierre);
    return true;
}

void GrabacionVenta::Deshace()
{
    DB_Dll& d = db();
    d.gCnn.errors().Clear();
    if (d.gCnn.transactionCount() > 0)
        d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
    d.gCnn.errors().Clear();
    EnTransaccion = false;
}

GrabacionVenta::FinLote GrabacionVenta::EjecutaLote(bool ultimo, const QString& tcPropio)
{
    DB_Dll& d = db();
    ImpresoraTocada = false;
    try {
        EnTransaccion = true;
        d.EjecutaConsultaSQL(TextoLote);
        if (d.gCnn.errors().Count() > 0) {
            const platform::db::Errors errores = d.gCnn.errors();
            const platform::db::DbError& e = errores.Item(0);
            ModGlobal::GrabaErrorSQL(sesion(), TextoLote, nombreProceso(), e.NativeError, e.Description);
            d.gCnn.errors().Clear();
            TC = corrida_->tcBase;
            const FinLote fin = LoteFallido(errores, ultimo, tcPropio);
            // Composed again, the batch keeps the record: nothing was printed.
            if (fin != FinLote::Reintentar)
                TrasFalloFiscal(true);
            return fin;
        }
        TC = corrida_->tcBase;
        if (const QString tomada = VerificaMarcasEsperadas(); !tomada.isEmpty()) {
            if (Asentando) {
                // The document exists as printed: it is booked, and the
                // conflict is told.
                Conflictos << tomada.section(CRLF, 0, 0);
            } else {
                // A claim or book another voucher billed meanwhile: nothing of this one is kept.
                Deshace();
                TrasFalloFiscal(true);
                Renumerar = false;
                HayError = true;
                msgBox(tomada, mb::Critical | mb::OkOnly, kAvisoOperador);
                Form.rechaza(tomada);
                return FinLote::Terminado;
            }
        }
        if (Asentando) {
            // Printed already: the voucher is stored as printed, with the
            // printer's number, and its record is settled in the same commit.
            SucNroLetra = (Form.texto(QStringLiteral("SUCURSAL")) + Form.texto(QStringLiteral("NUMERO"))
                           + Form.texto(QStringLiteral("LETRA")))
                              .trimmed();
            if (!AjustaALaImpresora())
                return FinLote::Terminado;
            MarcaImpresoFiscal();
            d.EjecutaConsultaSQL(SentenciaDesenlace(
                DocumentoFiscalId,
                DesenlaceFiscal::cerrado(Form.texto(QStringLiteral("NUMERO")).trimmed().toLongLong(), Asentando->total)));
        } else {
            ImpresoraTocada = DocumentoFiscalId != 0;
            if (!ImprimeEnControladorFiscal()) {
                // The fiscal printer did not issue the voucher (cancelled on
                // the printer, the cashier told): nothing of it is kept. A printer
                // that did not say, or a document it closed whose figures the
                // books refused, leaves the record to the settlement.
                Deshace();
                TrasFalloFiscal(FallaFiscal && !Rt_PrnFiscal::estado(sesion()).DocumentoIncierto);
                Renumerar = false;
                HayError = true;
                return FinLote::Terminado;
            }
            // The record is marked closed in the voucher's own commit.
            if (DocumentoFiscalId != 0)
                d.EjecutaConsultaSQL(SentenciaDesenlace(
                    DocumentoFiscalId, DesenlaceFiscal::cerrado(Form.texto(QStringLiteral("NUMERO")).trimmed().toLongLong(),
                                                                Form.totales().mTotal)));
        }
        if (AntesDeConfirmar)
            AntesDeConfirmar();
        const FinLote fin = ConfirmaLote();
        if (fin == FinLote::Confirmado) {
            Form.mDocumentoFiscalPendiente = 0;
            if (!Asentando)
                DocumentoFiscalId = 0;
        } else {
            // The printer closed the document: what it printed is kept for the
            // settlement, which books it without asking the printer again.
            // The printer's adjustment is kept with the sale: the booking
            // then holds the figures the printer printed.
            if (DocumentoFiscalId != 0 && !Asentando)
                (void)MarcaImpresoSinAsentar(
                    sesion(), DocumentoFiscalId, Form.texto(QStringLiteral("NUMERO")).trimmed().toLongLong(),
                    Form.totales().mTotal,
                    AjusteFiscal ? QString::fromUtf8(ConCifrasDeLaImpresora(VentaAnotada, Form.totales())) : QString());
            TrasFalloFiscal(false);
        }
        return fin;
    } catch (const std::exception& ex) {
        FinLote fin = ErrorAlEjecutar(ex, ultimo, tcPropio);
        // A document on the printer is never composed and printed again.
        if (fin == FinLote::Reintentar && ImpresoraTocada) {
            HayError = true;
            fin = FinLote::Terminado;
        }
        if (fin != FinLote::Reintentar)
            TrasFalloFiscal(!ImpresoraTocada);
        return fin;
    }
}

bool GrabacionVenta::AjustaALaImpresora()
{
    clsTotales& t = Form.totales();
    const platform::Currency antes = t.mTotal;
    if (!PonCifrasDeLaImpresora(Asentando->venta, t))
        return true;
    // The save that printed it took the printer's figures in its open
    // transaction (the voucher, its action row, then the entry and the
    // receipt): the booking does the same, or books nothing and waits.
    LineaAsiento.Sucursal = Form.texto(QStringLiteral("SUCURSAL")).trimmed();
    LineaAsiento.Numero = Form.texto(QStringLiteral("NUMERO")).trimmed();
    LineaAsiento.Letra = Form.texto(QStringLiteral("LETRA")).trimmed();
    Session& s = sesion();
    DB_Dll& d = db();
    const CorvPrint2::Utiles& u = utiles();
    QString error;
    d.gCnn.errors().Clear();
    ModGlobal::RegistraAccionComprobante(s, TC.trimmed(), SucNroLetra, QStringLiteral("0"), false, true, {},
                                         QStringLiteral("ajuste x redondeo automatico"));
    const QStringList voucher = Rt_PrnFiscal::SentenciasAjusteImpresora(
        s, TC.trimmed(), SucNroLetra, QStringLiteral("0"),
        {t.mTotal, t.mNetoGravado, t.mNetoNoGravado, t.mImporteIVA, t.mImporteIVA2, t.mImporteIVA3,
         u.ValorMoneda(t.mAlicIVA), u.ValorMoneda(t.mAlicIVA2), u.ValorMoneda(t.mAlicIVA3)},
        t.mTotal - antes);
    for (QString sentencia : voucher)
        if (d.gCnn.errors().Count() == 0)
            d.EjecutaConsultaSQL(sentencia);
    if (d.gCnn.errors().Count() > 0) {
        error = d.gCnn.errors().Item(0).Description;
        d.gCnn.errors().Clear();
    } else {
        AjusteFiscal = AjustaImportesFiscales(antes, error);
    }
    if (AjusteFiscal)
        return true;
    Deshace();
    HayError = true;
    // A refused entry has told its reason; another refusal says it here.
    if (!error.isEmpty())
        Form.rechaza(QStringLiteral("Los libros no tomaron las cifras de la impresora: ") + error);
    return false;
}

bool GrabacionVenta::AnotaDocumentoFiscal()
{
    if (!Form.PEnControladorFiscal || HayError)
        return true;
    Session& s = sesion();
    DocumentoFiscal doc;
    doc.tc = corrida_->tcBase.trimmed();
    doc.sucursal = Form.texto(QStringLiteral("SUCURSAL")).trimmed();
    doc.numero = Form.texto(QStringLiteral("NUMERO")).trimmed();
    doc.letra = Form.texto(QStringLiteral("LETRA")).trimmed();
    doc.total = Form.totales().mTotal;
    doc.tcCpte = utiles().FormatoCodigo(corrida_->tcBase.trimmed(), 4);
    doc.idComprobante = (Form.texto(QStringLiteral("SUCURSAL")) + Form.texto(QStringLiteral("NUMERO"))
                         + Form.texto(QStringLiteral("LETRA")))
                            .trimmed();
    // The sale as values: its booking composes it under the lock when it runs.
    VentaAnotada = TomaVentaImpresa(Form);
    doc.venta = QString::fromUtf8(VentaAnotada);
    QString error;
    DocumentoFiscalId = ::ventas::AnotaDocumentoFiscal(s, doc, error);
    if (DocumentoFiscalId == 0) {
        MensajeAborto = QStringLiteral("No se pudo anotar el comprobante fiscal antes de imprimirlo: ") + error;
        (void)AbortarGrabacion();
        return false;
    }
    return true;
}

void GrabacionVenta::TrasFalloFiscal(bool impresoraSinDocumento)
{
    // A booking that failed leaves its record for the next settlement.
    if (DocumentoFiscalId == 0 || Asentando)
        return;
    if (impresoraSinDocumento) {
        // A document the printer refused to open never began: nothing was cancelled.
        const bool empezado = ImpresoraTocada && !Rt_PrnFiscal::estado(sesion()).AperturaRechazada;
        (void)MarcaDocumentoFiscal(sesion(), DocumentoFiscalId,
                                   empezado ? DesenlaceFiscal::cancelado() : DesenlaceFiscal::noEmpezado());
    } else {
        Form.mDocumentoFiscalPendiente = DocumentoFiscalId;
    }
    DocumentoFiscalId = 0;
}

PendientesVenta GrabacionVenta::AsientaPendientes()
{
    if (!Form.PEnControladorFiscal)
        return PendientesVenta::Sigue;
    const PendientesVenta r = AsientaPendientesDeLaVenta(Form);
    if (r == PendientesVenta::Grabada)
        SucNroLetra = Form.UltimoIdComprobante;
    else if (r == PendientesVenta::Detenida)
        HayError = true;
    return r;
}

GrabacionVenta::FinLote GrabacionVenta::LoteFallido(const platform::db::Errors& errores, bool ultimo,
                                                    const QString& tcPropio)
{
    DB_Dll& d = db();
    const platform::db::DbError& e = errores.Item(0);
    const std::int32_t nativo = e.NativeError;
    const QString descripcion = e.Description;
    d.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
    // Nothing of a failed batch may stay pending on the connection.
    Deshace();
    ModGlobal::GrabaErrorSQL(sesion(), TextoLote, nombreProceso(), nativo, descripcion);
    const Duplicado dup = clasificaDuplicado(d, errores, tcPropio, SucNroLetra, BorraPropio());
    Renumerar = dup == Duplicado::NumeroPropio;
    if (dup == Duplicado::OtroNumero && !ultimo)
        return FinLote::Reintentar;
    HayError = true;
    if (!Renumerar) {
        msgBox(QString::number(nativo) + QStringLiteral(" ") + descripcion, mb::Critical | mb::OkOnly,
                        kAvisoOperador);
        Form.rechaza(descripcion, int(nativo));
    }
    return FinLote::Terminado;
}

GrabacionVenta::FinLote GrabacionVenta::ConfirmaLote()
{
    DB_Dll& d = db();
    Session& s = sesion();
    d.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
    // The batch's own transaction sits inside the save's: the save's
    // commit is the one that stores the voucher.
    if (d.gCnn.errors().Count() == 0 && corrida_->transaccion.abierta && d.gCnn.transactionCount() > 0)
        d.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
    if (d.gCnn.errors().Count() == 0)
        return FinLote::Confirmado;
    const platform::db::DbError e = d.gCnn.errors().Item(0);
    // A commit the server refused leaves the transaction open;
    // it is rolled back so that nothing stays half done.
    Deshace();
    ModGlobal::GrabaErrorSQL(s, QStringLiteral("COMMIT TRANSACTION"), nombreProceso(), e.NativeError, e.Description);
    msgBox(e.Description, mb::Critical | mb::OkOnly, kAvisoOperador);
    // A fiscal document the printer closed stays in its record: the
    // settlement books it, once, before the next fiscal sale.
    const QString anotado =
        DocumentoFiscalId != 0
            ? CRLF + CRLF
                  + QStringLiteral("La impresora fiscal ya emitió el comprobante: quedó anotado y la terminal lo "
                                   "grabará antes de imprimir otro comprobante fiscal.")
            : QString();
    msgBox(QStringLiteral("Transaccion Abortada... ") + CRLF + QStringLiteral("Comuniquese con su departamento de sistemas")
               + anotado,
             mb::Critical | mb::OkOnly, kAvisoOperador);
    Form.rechaza(e.Description, int(e.NativeError));
    HayError = true;
    return FinLote::Terminado;
}

GrabacionVenta::FinLote GrabacionVenta::ErrorAlEjecutar(const std::exception& ex, bool ultimo, const QString& tcPropio)
{
    DB_Dll& d = db();
    if (!EnTransaccion) {
        d.TratamientoErrores(ErrorTrap::toVbError(ex), mb::OkOnly | mb::Critical, kRutina);
        HayError = true;
        return FinLote::Terminado;
    }
    // An unexpected error while the transaction is open.
    Renumerar = false;
    TC = corrida_->tcBase;
    const platform::db::Errors errores = d.gCnn.errors();
    Deshace();
    const Duplicado dup = clasificaDuplicado(d, errores, tcPropio, SucNroLetra, BorraPropio());
    if (dup == Duplicado::NumeroPropio) {
        const QString condicion = QStringLiteral(" TC = '") + textoSql(tcPropio) + QStringLiteral("'");
        const QString pc = d.DatosTabla(QStringLiteral("V_MV_CPTEACCIONES"), SucNroLetra, QStringLiteral("PC"),
                                        QStringLiteral("IDCOMPROBANTE"), 8, condicion, true, false)
                               .toText();
        const QString usuario = d.DatosTabla(QStringLiteral("V_MV_CPTEACCIONES"), SucNroLetra,
                                             QStringLiteral("USUARIO"), QStringLiteral("IDCOMPROBANTE"), 8, condicion,
                                             true, false)
                                    .toText();
        const int r = msgBox(QStringLiteral("La Terminal: ") + pc + QStringLiteral(", Usuario (") + usuario
                                   + QStringLiteral(") Actualizó el comprobante: (") + SucNroLetra
                                   + QStringLiteral(") desea que el sistema Cambie Automaticamente el Número "),
                               mb::Question | mb::YesNo, QStringLiteral("Aviso al Operador"));
        if (r == mr::Yes)
            Renumerar = true;
        else
            HayError = true;
        return FinLote::Terminado;
    }
    if (dup == Duplicado::OtroNumero && !ultimo)
        return FinLote::Reintentar;
    const auto* vb = dynamic_cast<const VbError*>(&ex);
    const QString descripcion = vb ? vb->Description() : QString::fromLocal8Bit(ex.what());
    HayError = true;
    msgBox(descripcion, mb::Critical | mb::OkOnly, QStringLiteral("Grabacion abortada"));
    Form.rechaza(descripcion);
    return FinLote::Terminado;
}

void GrabacionVenta::AsientaDespuesDeConfirmar()
{
    // The book and the log moved in the batch; the log forgets the row the
    // batch removed.
    EnTransaccion = false;
    QString nada;
    ModGlobal::RegistraIngresoComprobante(sesion(), Form.UltimoTC, Form.UltimoIdComprobante, nada, false, true);
    ModGlobal::CierraTransacciones(sesion());
}

void GrabacionVenta::TerminaGrabacion()
{
    CuentasDeVenta.clear();
    ListaDeSentencias.clear();
    ListaDeSentencias.emplace_back();
    ModGlobal::CierraTransacciones(sesion());
}

} // namespace ventas
