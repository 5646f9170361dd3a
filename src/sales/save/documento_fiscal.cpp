#include "sales/save/documento_fiscal.h"

#include "db/db_dll.h"
#include "fiscal/lineas_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "sales/comprobante_venta.h"
#include "sales/save/grabacion_venta.h"
#include "sales/save/venta_impresa.h"
#include "common/manejo_errores.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/maquina.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QStringList>

namespace ventas {

namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::Currency;

namespace {

const QString kTabla = QStringLiteral("MV_DOCUMENTO_FISCAL");
const QString kAviso = QStringLiteral("Aviso al operador");

QString texto(const QString& t) { return u'\'' + DB_Dll::SQLTexto(t) + u'\''; }

QString esteEquipo(Session& s) { return s.gObjMaquina().NombrePC().trimmed(); }

QString importe(const Currency& c) { return c.toFixed(2).replace(u'.', u','); }

// A point of sale as a number ("0001" and "1" are the same printer); 0 for none.
int puntoDeVentaDe(const QString& texto)
{
    bool ok = false;
    const int pv = texto.trimmed().toInt(&ok);
    return ok && pv > 0 ? pv : 0;
}

// Runs one statement; false (and the server's reason) when it failed.
bool ejecuta(DB_Dll& d, const QString& sql, QString& error)
{
    d.gCnn.errors().Clear();
    const bool ok = d.gCnn.Execute(sql).ok && d.gCnn.errors().Count() == 0;
    if (!ok && error.isEmpty())
        error = d.gCnn.errors().Count() > 0 ? d.gCnn.errors().Item(0).Description
                                            : QStringLiteral("No se pudo ejecutar la sentencia.");
    d.gCnn.errors().Clear();
    return ok;
}

void deshace(DB_Dll& d)
{
    d.gCnn.errors().Clear();
    while (d.gCnn.transactionCount() > 0)
        if (!d.gCnn.Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok)
            break;
    d.gCnn.errors().Clear();
}

QString estado(DesenlaceFiscal::Fin f)
{
    switch (f) {
    case DesenlaceFiscal::Fin::Cerrado:
        return QStringLiteral("CERRADO");
    case DesenlaceFiscal::Fin::Cancelado:
        return QStringLiteral("CANCELADO");
    case DesenlaceFiscal::Fin::NoEmpezado:
        return QStringLiteral("NO EMPEZADO");
    case DesenlaceFiscal::Fin::Desconocido:
        break;
    }
    return {};
}

// A document the printer said it closed, whose booking has not gone through:
// the printer is not asked again (it has printed others since), the booking is.
const QString kImpreso = QStringLiteral("IMPRESO");
// A document an earlier build recorded with its batch, which no longer runs:
// left to the owner.
const QString kNoAsentado = QStringLiteral("NO ASENTADO");

bool guardado(DB_Dll& d, const DocumentoFiscal& doc)
{
    platform::db::Recordset rs;
    QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM V_MV_CPTE WHERE TC = ") + texto(doc.tcCpte)
                  + QStringLiteral(" AND IDCOMPROBANTE = ") + texto(doc.idComprobante);
    d.AbrirRecordset(sql, rs);
    const bool hay = rs.State() == 1 && !rs.Eof() && rs[QStringLiteral("N")].Value().toText().toInt() > 0;
    d.CierraRecordset(rs);
    d.gCnn.errors().Clear();
    return hay;
}

// A record of an earlier build: its batch, numbers and all, run once as it
// stands, with the record's mark in its transaction.
bool reservaLote(Session& s, const DocumentoFiscal& doc, const DesenlaceFiscal& desenlace, QString& error)
{
    DB_Dll& d = s.gDB();
    bool ok = false;
    try {
        QString lote = doc.lote;
        d.gCnn.errors().Clear();
        d.EjecutaConsultaSQL(lote);
        ok = d.gCnn.errors().Count() == 0;
        if (!ok)
            error = d.gCnn.errors().Item(0).Description;
        ok = ok && ejecuta(d, SentenciaDesenlace(doc.id, desenlace), error);
        while (ok && d.gCnn.transactionCount() > 0)
            ok = ejecuta(d, QStringLiteral("COMMIT TRANSACTION"), error);
    } catch (const std::exception& e) {
        ok = false;
        if (error.isEmpty())
            error = QString::fromLocal8Bit(e.what());
    }
    if (!ok)
        deshace(d);
    return ok;
}

// What the booking would have said to the cashier: kept, not shown, for the
// settlement's one message. A question is answered as the printed document
// asks (it exists: it is booked), a retry is not taken (the next settlement
// tries again).
class DialogosDeLaReserva : public platform::ui::DialogService {
public:
    QStringList dichos;
    int msgBox(const QString& text, int style, const QString&) override
    {
        dichos << text;
        switch (style & mb::ButtonsMask) {
        case mb::YesNo:
        case mb::YesNoCancel:
            return mr::Yes;
        case mb::RetryCancel:
            return mr::Cancel;
        case mb::AbortRetryIgnore:
            return mr::Abort;
        default:
            return mr::OK;
        }
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&, bool) override { return {}; }
    void timedNotice(const QString& text, const QString&, int) override { dichos << text; }
    int showModal(QDialog&, const QString&) override { return 0; }
    platform::ui::FileDialogResult openFiles(const platform::ui::FileDialogRequest&) override { return {}; }
    platform::ui::FileDialogResult saveFile(const platform::ui::FileDialogRequest&) override { return {}; }
    std::optional<QString> pickFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> pickDate(const QString&) override { return {}; }
    QString applicationTitle() const override { return {}; }
};

// Books a document the printer closed with the save itself, in its booking
// mode: the sale the record holds, composed under the lock with the numbers
// free now and the save's checks, the voucher stored as printed and the
// record settled in the same commit. A voucher already in the books (a commit
// that went through) only marks the record.
bool reserva(Session& s, const DocumentoFiscal& doc, const DesenlaceFiscal& desenlace, QString& error,
             QStringList& conflictos)
{
    DB_Dll& d = s.gDB();
    deshace(d);
    if (guardado(d, doc))
        return MarcaDocumentoFiscal(s, doc.id, desenlace);
    if (doc.venta.isEmpty())
        return reservaLote(s, doc, desenlace, error);
    ComprobanteVenta cv(s);
    auto dialogos = std::make_shared<DialogosDeLaReserva>();
    cv.ponDialogos(dialogos);
    if (!DevuelveVentaImpresa(cv, doc.venta.toUtf8(), error))
        return false;
    GrabacionVenta g(cv);
    g.Asentando = GrabacionVenta::DocumentoImpreso{doc.id, desenlace.total, doc.venta.toUtf8()};
    const ResultadoGrabacion r = g.ActualizarDatos();
    conflictos = g.Conflictos;
    if (g.YaEnLosLibros)
        return MarcaDocumentoFiscal(s, doc.id, desenlace);
    if (r.fin == FinGrabacion::Grabada && !g.HayError) {
        if (desenlace.total != cv.totales().mTotal)
            conflictos << QStringLiteral("La impresora lo cerró por ") + importe(desenlace.total)
                              + QStringLiteral(" y los libros lo tienen por ") + importe(cv.totales().mTotal) + u'.';
        return true;
    }
    if (const std::optional<comun::Resultado> rechazo = cv.tomaRechazo(); rechazo && !rechazo->mensaje().isEmpty())
        error = rechazo->mensaje();
    if (error.isEmpty() && !dialogos->dichos.isEmpty())
        error = dialogos->dichos.last();
    if (error.isEmpty())
        error = QStringLiteral("la grabación no terminó.");
    deshace(d);
    return false;
}

// The settlement's words to the owner too: the shop's error log keeps them.
void anotaParaElDueno(Session& s, const QString& texto)
{
    try {
        ModGlobal::GrabaErrorSQL(s, texto, QStringLiteral("Comprobante fiscal"), 0, texto);
    } catch (...) {
    }
}

} // namespace

QString DocumentoFiscal::nombre() const { return tc.trimmed() + u' ' + sucursal + u'-' + numero; }

qint64 AnotaDocumentoFiscal(Session& s, const DocumentoFiscal& doc, QString& error)
{
    DB_Dll& d = s.gDB();
    error.clear();
    const QString pc = esteEquipo(s);
    const QString alta =
        QStringLiteral("INSERT INTO ") + kTabla
        + QStringLiteral(" (PC, TC, LETRA, SUCURSAL, NUMERO, TOTAL, TC_CPTE, IDCOMPROBANTE, VENTA, LOTE, FECHAHORA) VALUES (")
        + texto(pc) + u',' + texto(doc.tc.trimmed()) + u',' + texto(doc.letra.trimmed()) + u',' + texto(doc.sucursal)
        + u',' + texto(doc.numero) + u',' + DB_Dll::SQLValue(platform::Variant(doc.total), QStringLiteral("@")) + u','
        + texto(doc.tcCpte) + u',' + texto(doc.idComprobante) + u',' + texto(doc.venta) + QStringLiteral(",'',")
        + DB_Dll::SQLValue(platform::Variant(s.ahora())) + u')';
    if (!ejecuta(d, QStringLiteral("BEGIN TRANSACTION"), error))
        return 0;
    qint64 id = 0;
    if (ejecuta(d, alta, error)) {
        platform::db::Recordset rs;
        // The connection's own insert: two tills of one workstation share its name.
        d.AbrirRecordset(QStringLiteral("SELECT @@IDENTITY AS ID"), rs);
        if (rs.State() == 1 && !rs.Eof())
            id = rs[QStringLiteral("ID")].Value().toText().toLongLong();
        d.CierraRecordset(rs);
        d.gCnn.errors().Clear();
    }
    if (id == 0 || !ejecuta(d, QStringLiteral("COMMIT TRANSACTION"), error)) {
        deshace(d);
        if (error.isEmpty())
            error = QStringLiteral("No se pudo anotar el comprobante fiscal.");
        return 0;
    }
    return id;
}

namespace {

QString sentenciaEstado(qint64 id, const QString& nuevo, const DesenlaceFiscal& desenlace, bool suelta,
                        const QString& venta = {})
{
    QString sql = QStringLiteral("UPDATE ") + kTabla + QStringLiteral(" SET ESTADO = ") + texto(nuevo);
    if (!suelta && !venta.isEmpty())
        sql += QStringLiteral(", VENTA = ") + texto(venta);
    if (desenlace.fin == DesenlaceFiscal::Fin::Cerrado)
        sql += QStringLiteral(", NUMERO_IMPRESO = ") + texto(QString::number(desenlace.numero).rightJustified(8, u'0'))
               + QStringLiteral(", TOTAL = ") + DB_Dll::SQLValue(platform::Variant(desenlace.total), QStringLiteral("@"));
    // Settled, the record keeps what it was, not what booked it.
    if (suelta)
        sql += QStringLiteral(", VENTA = NULL, LOTE = ''");
    return sql + QStringLiteral(" WHERE ID = ") + QString::number(id) + QStringLiteral(" AND (ESTADO IS NULL OR ESTADO = ")
           + texto(kImpreso) + u')';
}

// One statement in a transaction of its own.
bool ejecutaSolo(Session& s, const QString& sql)
{
    DB_Dll& d = s.gDB();
    QString error;
    deshace(d);
    const bool ok = ejecuta(d, QStringLiteral("BEGIN TRANSACTION"), error) && ejecuta(d, sql, error)
                    && ejecuta(d, QStringLiteral("COMMIT TRANSACTION"), error);
    if (!ok)
        deshace(d);
    return ok;
}

// A closed document whose booking waits: marked so in a transaction of its own.
bool marcaImpreso(Session& s, qint64 id, const DesenlaceFiscal& desenlace, const QString& venta = {})
{
    return ejecutaSolo(s, sentenciaEstado(id, kImpreso, desenlace, false, venta));
}

} // namespace

QString SentenciaDesenlace(qint64 id, const DesenlaceFiscal& desenlace)
{
    return sentenciaEstado(id, estado(desenlace.fin), desenlace, true);
}

bool MarcaImpresoSinAsentar(Session& s, qint64 id, qint64 numero, const platform::Currency& total,
                            const QString& venta)
{
    return id > 0 && marcaImpreso(s, id, DesenlaceFiscal::cerrado(numero, total), venta);
}

bool AsientaDocumentoImpreso(Session& s, const DocumentoFiscal& doc, const DesenlaceFiscal& desenlace,
                             QString& error, QStringList& conflictos)
{
    return reserva(s, doc, desenlace, error, conflictos);
}

bool MarcaDocumentoFiscal(Session& s, qint64 id, const DesenlaceFiscal& desenlace)
{
    if (id <= 0 || !desenlace.sabido())
        return false;
    DB_Dll& d = s.gDB();
    QString error;
    const bool ok = ejecuta(d, QStringLiteral("BEGIN TRANSACTION"), error)
                    && ejecuta(d, SentenciaDesenlace(id, desenlace), error)
                    && ejecuta(d, QStringLiteral("COMMIT TRANSACTION"), error);
    if (!ok)
        deshace(d);
    return ok;
}

std::vector<DocumentoFiscal> DocumentosFiscalesPendientes(Session& s)
{
    DB_Dll& d = s.gDB();
    std::vector<DocumentoFiscal> docs;
    platform::db::Recordset rs;
    // Every printer's: only the printer a record was sent to can say what
    // became of it, and its till picks its own by the point of sale.
    QString sql = QStringLiteral("SELECT ID, PC, TC, LETRA, SUCURSAL, NUMERO, TOTAL, TC_CPTE, IDCOMPROBANTE, VENTA, LOTE, "
                                 "ESTADO, NUMERO_IMPRESO FROM ")
                  + kTabla + QStringLiteral(" WHERE ESTADO IS NULL OR ESTADO = ") + texto(kImpreso)
                  + QStringLiteral(" ORDER BY ID");
    d.AbrirRecordset(sql, rs);
    for (; rs.State() == 1 && !rs.Eof(); rs.MoveNext()) {
        DocumentoFiscal doc;
        doc.id = rs[QStringLiteral("ID")].Value().toText().toLongLong();
        doc.pc = rs[QStringLiteral("PC")].Value().toText().trimmed();
        doc.tc = rs[QStringLiteral("TC")].Value().toText().trimmed();
        doc.letra = rs[QStringLiteral("LETRA")].Value().toText().trimmed();
        doc.sucursal = rs[QStringLiteral("SUCURSAL")].Value().toText().trimmed();
        doc.numero = rs[QStringLiteral("NUMERO")].Value().toText().trimmed();
        doc.total = rs[QStringLiteral("TOTAL")].Value().toCurrency();
        doc.tcCpte = rs[QStringLiteral("TC_CPTE")].Value().toText();
        doc.idComprobante = rs[QStringLiteral("IDCOMPROBANTE")].Value().toText();
        doc.venta = rs[QStringLiteral("VENTA")].Value().toText();
        doc.lote = rs[QStringLiteral("LOTE")].Value().toText();
        doc.impreso = rs[QStringLiteral("ESTADO")].Value().toText().trimmed() == kImpreso;
        doc.numeroImpreso = rs[QStringLiteral("NUMERO_IMPRESO")].Value().toText().trimmed().toLongLong();
        docs.push_back(std::move(doc));
    }
    d.CierraRecordset(rs);
    d.gCnn.errors().Clear();
    return docs;
}

DesenlaceFiscal PreguntaALaImpresora(Session& s, const DocumentoFiscal& doc)
{
    // The fiscal module's one question after a silence: the printer's last
    // number of the type and its status, a document left open cancelled.
    std::int16_t error = 0, falla = 0;
    QString tc = doc.tc;
    clsTotales totales(s);
    Currency descuento;
    QString respuesta, tarjeta;
    Rt_PrnFiscal::ImpresionFiscal impresion(s, error, tc, doc.sucursal, doc.numero, doc.letra, QStringLiteral("0"),
                                            totales, falla, QString(), QString(), QString(), QString(), QString(),
                                            QString(), Currency(), Currency(), Currency(), descuento, respuesta,
                                            QString(), tarjeta, QString());
    impresion.PtoVta = doc.sucursal;
    impresion.NroCpte = doc.numero;
    impresion.LetraCpte = doc.letra;
    using T = Rt_PrnFiscal::ImpresionFiscal::DocumentoTrasSilencio;
    const T r = impresion.AveriguaDocumento();
    Rt_PrnFiscal::OlvidaSilencio(s);
    switch (r) {
    case T::Cerrado:
        return DesenlaceFiscal::cerrado(doc.numero.toLongLong(), doc.total);
    case T::Cancelado:
        return DesenlaceFiscal::cancelado();
    case T::NoEmpezado:
        return DesenlaceFiscal::noEmpezado();
    case T::Desconocido:
        break;
    }
    return {};
}

std::vector<DocumentoAsentado> AsientaDocumentosFiscales(Session& s, const QString& puntoDeVenta)
{
    std::vector<DocumentoAsentado> asentados;
    std::vector<DocumentoFiscal> pendientes = DocumentosFiscalesPendientes(s);
    if (pendientes.empty())
        return asentados;
    // A record is settled only with the printer it was sent to, known by the
    // point of sale that printer states: two tills of one workstation each
    // have their printer, and a machine renamed or replaced keeps its printer.
    int pv = Rt_PrnFiscal::PuntoDeVentaDeclarado(s);
    if (pv == 0) {
        // A silent printer settles nothing. It may still be finishing a
        // document of this till (the one this sale left, or one of this
        // workstation's): then it is waited for, and while it stays silent
        // nothing is printed on this till.
        const int esperado = puntoDeVentaDe(puntoDeVenta);
        const QString equipo = esteEquipo(s);
        std::vector<DocumentoFiscal> propios;
        for (const DocumentoFiscal& doc : pendientes)
            if ((esperado > 0 && puntoDeVentaDe(doc.sucursal) == esperado)
                || doc.pc.compare(equipo, Qt::CaseInsensitive) == 0)
                propios.push_back(doc);
        if (propios.empty())
            return asentados;
        pv = Rt_PrnFiscal::EsperaPuntoDeVentaDeclarado(s);
        if (pv == 0) {
            QStringList nombres;
            for (DocumentoFiscal& doc : propios) {
                nombres << doc.nombre() + QStringLiteral(" por ") + importe(doc.total);
                DocumentoAsentado a;
                a.documento = std::move(doc);
                asentados.push_back(std::move(a));
            }
            const bool uno = nombres.size() == 1;
            s.msgBox(QStringLiteral("La impresora fiscal no respondió: no se sabe qué fue ")
                         + (uno ? QStringLiteral("del comprobante ") : QStringLiteral("de los comprobantes "))
                         + nombres.join(QStringLiteral(", "))
                         + (uno ? QStringLiteral(". La terminal lo resolverá") : QStringLiteral(". La terminal los resolverá"))
                         + QStringLiteral(" con la impresora que los imprimía cuando responda, antes de imprimir otro "
                                          "comprobante fiscal."),
                     mb::OkOnly + mb::Information, kAviso);
            return asentados;
        }
    }
    for (DocumentoFiscal& doc : pendientes) {
        if (puntoDeVentaDe(doc.sucursal) != pv)
            continue;
        DocumentoAsentado a;
        a.desenlace = doc.impreso ? DesenlaceFiscal::cerrado(doc.numeroImpreso > 0 ? doc.numeroImpreso
                                                                                    : doc.numero.toLongLong(),
                                                             doc.total)
                                  : PreguntaALaImpresora(s, doc);
        a.documento = std::move(doc);
        const DocumentoFiscal& d = a.documento;
        switch (a.desenlace.fin) {
        case DesenlaceFiscal::Fin::Cerrado: {
            // What the printer said is kept before the booking: the printer
            // is not asked again about a document it closed.
            if (!d.impreso && !marcaImpreso(s, d.id, a.desenlace)) {
                s.msgBox(QStringLiteral("La impresora fiscal emitió el comprobante ") + d.nombre()
                             + QStringLiteral(" por ") + importe(a.desenlace.total)
                             + QStringLiteral(", pero la base de datos no lo pudo anotar. La terminal volverá a "
                                              "intentarlo antes de imprimir otro comprobante fiscal."),
                         mb::OkOnly + mb::Critical, kAviso);
                break;
            }
            QString error;
            a.asentado = reserva(s, d, a.desenlace, error, a.conflictos);
            // Booked or not, the printer may go on: the document's booking
            // waits for the next settlement, and never blocks the till.
            a.impresoraLibre = true;
            if (!a.asentado && d.venta.isEmpty()) {
                // An earlier build's batch that no longer runs is not run
                // again at every sale: the owner books the document by hand.
                const QString texto = QStringLiteral("La impresora fiscal emitió el comprobante ") + d.nombre()
                                      + QStringLiteral(" por ") + importe(a.desenlace.total)
                                      + QStringLiteral(", pero no se pudo grabar: ") + error
                                      + QStringLiteral("\r\nLo anotó una versión anterior del programa y no se puede "
                                                       "volver a grabar: debe cargarlo el encargado (registro ")
                                      + QString::number(d.id) + QStringLiteral("). Puede seguir vendiendo.");
                anotaParaElDueno(s, texto);
                s.msgBox(texto, mb::OkOnly + mb::Critical, kAviso);
                a.asentado = ejecutaSolo(s, sentenciaEstado(d.id, kNoAsentado, a.desenlace, false));
                break;
            }
            const QString conflictos =
                a.conflictos.isEmpty() ? QString()
                                       : QStringLiteral("\r\n\r\nAtención: ") + a.conflictos.join(QStringLiteral("\r\n"))
                                             + QStringLiteral("\r\nSe grabó igual, porque el comprobante ya está "
                                                              "impreso. Revise esas líneas con el encargado.");
            if (a.asentado) {
                const QString texto = QStringLiteral("La impresora fiscal había emitido el comprobante ") + d.nombre()
                                      + QStringLiteral(" por ") + importe(a.desenlace.total)
                                      + QStringLiteral(", que no estaba en los libros: quedó grabado tal como se "
                                                       "imprimió.")
                                      + conflictos;
                if (!a.conflictos.isEmpty())
                    anotaParaElDueno(s, texto);
                s.msgBox(texto, mb::OkOnly + (a.conflictos.isEmpty() ? mb::Information : mb::Exclamation), kAviso);
            } else {
                const QString texto = QStringLiteral("La impresora fiscal emitió el comprobante ") + d.nombre()
                                      + QStringLiteral(" por ") + importe(a.desenlace.total)
                                      + QStringLiteral(", pero no se pudo grabar: ") + error
                                      + QStringLiteral("\r\nLa terminal volverá a grabarlo al abrir las ventas y antes "
                                                       "de cada venta fiscal; puede seguir vendiendo. "
                                                       "Comuniquese con su departamento de sistemas.");
                anotaParaElDueno(s, texto);
                s.msgBox(texto, mb::OkOnly + mb::Critical, kAviso);
            }
            break;
        }
        case DesenlaceFiscal::Fin::Cancelado:
        case DesenlaceFiscal::Fin::NoEmpezado:
            a.asentado = MarcaDocumentoFiscal(s, d.id, a.desenlace);
            break;
        case DesenlaceFiscal::Fin::Desconocido:
            s.msgBox(QStringLiteral("La impresora fiscal no respondió: no se sabe si emitió el comprobante ") + d.nombre()
                         + QStringLiteral(" por ") + importe(d.total)
                         + QStringLiteral(". La terminal lo resolverá cuando la impresora responda, antes de "
                                          "imprimir otro comprobante fiscal."),
                     mb::OkOnly + mb::Information, kAviso);
            break;
        }
        const bool sigue = a.asentado || a.impresoraLibre;
        asentados.push_back(std::move(a));
        if (!sigue)
            break;
    }
    return asentados;
}

bool TodoAsentado(const std::vector<DocumentoAsentado>& asentados)
{
    for (const DocumentoAsentado& a : asentados)
        if (!a.asentado)
            return false;
    return true;
}

bool ImpresoraLibre(const std::vector<DocumentoAsentado>& asentados)
{
    for (const DocumentoAsentado& a : asentados)
        if (!a.asentado && !a.impresoraLibre)
            return false;
    return true;
}

PendientesVenta AsientaPendientesDeLaVenta(ComprobanteVenta& form)
{
    const qint64 propio = form.mDocumentoFiscalPendiente;
    const std::vector<DocumentoAsentado> asentados =
        AsientaDocumentosFiscales(form.sesion(), form.texto(QStringLiteral("SUCURSAL")));
    for (const DocumentoAsentado& a : asentados) {
        if (a.documento.id != propio || !a.desenlace.sabido())
            continue;
        if (a.desenlace.fin != DesenlaceFiscal::Fin::Cerrado) {
            // Cancelled or never begun: the sale on screen was not printed.
            if (a.asentado)
                form.mDocumentoFiscalPendiente = 0;
            continue;
        }
        const DocumentoFiscal& doc = a.documento;
        if (!a.asentado) {
            // Printed, its booking waits (told): the sale on screen is that
            // document and stays until it is in the books; it is never
            // printed again.
            form.rechaza(QStringLiteral("El comprobante ") + doc.nombre()
                         + QStringLiteral(" ya se imprimió y todavía no se pudo grabar: la venta queda en pantalla "
                                          "hasta que se grabe."));
            return PendientesVenta::Detenida;
        }
        form.mDocumentoFiscalPendiente = 0;
        if (!doc.venta.isEmpty() && !EsLaVentaImpresa(form, doc.venta.toUtf8())) {
            // The cashier changed the sale after the printer was asked: what
            // the printer printed is booked as printed, and what is on screen
            // now was neither printed nor booked.
            const QString texto =
                QStringLiteral("La venta en pantalla cambió después de que la impresora fiscal emitiera el comprobante ")
                + doc.nombre() + QStringLiteral(" por ") + importe(a.desenlace.total)
                + QStringLiteral(". Se grabó el comprobante tal como se imprimió; lo que está en pantalla no se "
                                 "imprimió ni se grabó. Quite de la venta lo que ya se emitió y grabe lo que falta "
                                 "vender.");
            form.msgBox(texto, mb::OkOnly + mb::Exclamation, kAviso);
            form.rechaza(texto);
            return PendientesVenta::Detenida;
        }
        // This sale's own document, which the printer closed: booked now, it
        // is the sale's voucher, and nothing is printed again.
        form.ponTexto(QStringLiteral("SUCURSAL"), doc.idComprobante.mid(0, 4));
        form.ponTexto(QStringLiteral("NUMERO"), doc.idComprobante.mid(4, 8));
        form.ponTexto(QStringLiteral("LETRA"), doc.idComprobante.mid(12, 1));
        form.UltimoTC = doc.tcCpte;
        form.UltimoIdComprobante = doc.idComprobante;
        return PendientesVenta::Grabada;
    }
    if (ImpresoraLibre(asentados))
        return PendientesVenta::Sigue;
    form.rechaza(QStringLiteral("Hay un comprobante fiscal anterior sin resolver con la impresora: no se imprime otro "
                                "hasta resolverlo."));
    return PendientesVenta::Detenida;
}

} // namespace ventas
