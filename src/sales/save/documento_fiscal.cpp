#include "sales/save/documento_fiscal.h"

#include "db/db_dll.h"
#include "fiscal/lineas_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "sales/comprobante_venta.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/maquina.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/session_state.h"
#include "totals/cls_totales.h"

#include <QStringList>

namespace ventas {

namespace mb = platform::ui::mb;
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

// Books a document the printer closed: its batch and the record's mark in one
// transaction. A voucher already in the books (a commit that went through)
// only marks the record.
bool reserva(Session& s, const DocumentoFiscal& doc, const DesenlaceFiscal& desenlace, QString& error)
{
    DB_Dll& d = s.gDB();
    deshace(d);
    if (guardado(d, doc))
        return MarcaDocumentoFiscal(s, doc.id, desenlace);
    bool ok = false;
    try {
        // The batch as the save runs it.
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

} // namespace

QString DocumentoFiscal::nombre() const { return tc.trimmed() + u' ' + sucursal + u'-' + numero; }

qint64 AnotaDocumentoFiscal(Session& s, const DocumentoFiscal& doc, QString& error)
{
    DB_Dll& d = s.gDB();
    error.clear();
    const QString pc = esteEquipo(s);
    const QString alta =
        QStringLiteral("INSERT INTO ") + kTabla
        + QStringLiteral(" (PC, TC, LETRA, SUCURSAL, NUMERO, TOTAL, TC_CPTE, IDCOMPROBANTE, LOTE, FECHAHORA) VALUES (")
        + texto(pc) + u',' + texto(doc.tc.trimmed()) + u',' + texto(doc.letra.trimmed()) + u',' + texto(doc.sucursal)
        + u',' + texto(doc.numero) + u',' + DB_Dll::SQLValue(platform::Variant(doc.total), QStringLiteral("@")) + u','
        + texto(doc.tcCpte) + u',' + texto(doc.idComprobante) + u',' + texto(doc.lote) + u','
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

QString SentenciaDesenlace(qint64 id, const DesenlaceFiscal& desenlace)
{
    QString sql = QStringLiteral("UPDATE ") + kTabla + QStringLiteral(" SET ESTADO = ") + texto(estado(desenlace.fin));
    if (desenlace.fin == DesenlaceFiscal::Fin::Cerrado)
        sql += QStringLiteral(", NUMERO_IMPRESO = ") + texto(QString::number(desenlace.numero).rightJustified(8, u'0'))
               + QStringLiteral(", TOTAL = ") + DB_Dll::SQLValue(platform::Variant(desenlace.total), QStringLiteral("@"));
    return sql + QStringLiteral(" WHERE ID = ") + QString::number(id) + QStringLiteral(" AND ESTADO IS NULL");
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
    QString sql = QStringLiteral("SELECT ID, PC, TC, LETRA, SUCURSAL, NUMERO, TOTAL, TC_CPTE, IDCOMPROBANTE, LOTE FROM ")
                  + kTabla + QStringLiteral(" WHERE ESTADO IS NULL ORDER BY ID");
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
        doc.lote = rs[QStringLiteral("LOTE")].Value().toText();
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
        a.desenlace = PreguntaALaImpresora(s, doc);
        a.documento = std::move(doc);
        const DocumentoFiscal& d = a.documento;
        switch (a.desenlace.fin) {
        case DesenlaceFiscal::Fin::Cerrado: {
            QString error;
            a.asentado = reserva(s, d, a.desenlace, error);
            if (a.asentado)
                s.msgBox(QStringLiteral("La impresora fiscal había emitido el comprobante ") + d.nombre()
                             + QStringLiteral(" por ") + importe(a.desenlace.total)
                             + QStringLiteral(", que no estaba en los libros: quedó grabado tal como se imprimió."),
                         mb::OkOnly + mb::Information, kAviso);
            else
                s.msgBox(QStringLiteral("La impresora fiscal emitió el comprobante ") + d.nombre()
                             + QStringLiteral(" por ") + importe(a.desenlace.total)
                             + QStringLiteral(", pero no se pudo grabar: ") + error
                             + QStringLiteral("\r\nLa terminal volverá a grabarlo antes de la próxima venta fiscal. "
                                              "Comuniquese con su departamento de sistemas."),
                         mb::OkOnly + mb::Critical, kAviso);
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
        const bool sigue = a.asentado;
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

PendientesVenta AsientaPendientesDeLaVenta(ComprobanteVenta& form)
{
    const qint64 propio = form.mDocumentoFiscalPendiente;
    const std::vector<DocumentoAsentado> asentados =
        AsientaDocumentosFiscales(form.sesion(), form.texto(QStringLiteral("SUCURSAL")));
    for (const DocumentoAsentado& a : asentados) {
        if (a.documento.id != propio || !a.asentado)
            continue;
        form.mDocumentoFiscalPendiente = 0;
        if (a.desenlace.fin != DesenlaceFiscal::Fin::Cerrado)
            continue;
        // This sale's own document, which the printer closed: booked now, it
        // is the sale's voucher, and nothing is printed again.
        const DocumentoFiscal& doc = a.documento;
        form.ponTexto(QStringLiteral("SUCURSAL"), doc.idComprobante.mid(0, 4));
        form.ponTexto(QStringLiteral("NUMERO"), doc.idComprobante.mid(4, 8));
        form.ponTexto(QStringLiteral("LETRA"), doc.idComprobante.mid(12, 1));
        form.UltimoTC = doc.tcCpte;
        form.UltimoIdComprobante = doc.idComprobante;
        return PendientesVenta::Grabada;
    }
    if (TodoAsentado(asentados))
        return PendientesVenta::Sigue;
    form.rechaza(QStringLiteral("Hay un comprobante fiscal anterior sin resolver con la impresora: no se imprime otro "
                                "hasta resolverlo."));
    return PendientesVenta::Detenida;
}

} // namespace ventas
