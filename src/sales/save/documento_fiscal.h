#pragma once
// The record of each fiscal document this till sends its printer
// (MV_DOCUMENTO_FISCAL), and its settlement with the printer.
//
// The printer is the legal record: what it closes must be in the books once,
// and a sale must never print twice. The save holds the voucher's rows in an
// open transaction while the printer prints, so a crash, a refused commit or a
// cashier who gives up waiting would leave a printed document without its
// voucher. Before the save's transaction opens, the save commits a record of
// the document in a transaction of its own, with the sale as values (never its
// statements: other tills take entry, receipt and stock numbers meanwhile);
// the save marks it when it ends. A record left unmarked is settled with the
// printer (its status and last number) before the next fiscal number is
// taken: a document the printer closed is booked once by the save itself,
// composed afresh under the lock in its booking mode; one still open is
// cancelled, one never begun is dropped. What a record keeps for booking is
// dropped once it is settled.

#include "platform/basic/currency.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

class Session;

namespace ventas {

class ComprobanteVenta;

// What became of a fiscal document this till sent its printer.
struct DesenlaceFiscal {
    enum class Fin {
        Cerrado,      // the printer closed it: `numero` and `total` are its
        Cancelado,    // it was open and is cancelled on the printer
        NoEmpezado,   // the printer never opened it
        Desconocido,  // the printer did not say (silent, or not asked yet)
    };
    Fin fin = Fin::Desconocido;
    qint64 numero = 0;
    platform::Currency total;

    static DesenlaceFiscal cerrado(qint64 numero, const platform::Currency& total)
    {
        return {Fin::Cerrado, numero, total};
    }
    static DesenlaceFiscal cancelado() { return {Fin::Cancelado, 0, {}}; }
    static DesenlaceFiscal noEmpezado() { return {Fin::NoEmpezado, 0, {}}; }
    bool sabido() const { return fin != Fin::Desconocido; }
};

// The record of one document.
struct DocumentoFiscal {
    qint64 id = 0;
    QString pc;                  // the workstation that sent it (the printer is known by `sucursal`)
    QString tc;                  // the voucher's type as the printing asks the printer ("TK", "FC")
    QString letra;
    QString sucursal, numero;    // the point of sale and the number expected (4 and 8 digits)
    platform::Currency total;
    QString tcCpte, idComprobante;   // the voucher's key in the books
    // What books the voucher: the sale as the printer prints it (a JSON text,
    // see venta_impresa.h).
    QString venta;
    // A record of an earlier build holds its save's batch instead, numbers
    // and all: it is run once as it stands.
    QString lote;
    // The printer said it closed the document, whose booking has not gone
    // through yet: the settlement books it without asking the printer again.
    bool impreso = false;
    qint64 numeroImpreso = 0;

    // "TK 0001-00000012"
    QString nombre() const;
};

// Commits the record in a transaction of its own, with this till's name; the
// record's id, or 0 when it could not be written (the reason in `error`).
qint64 AnotaDocumentoFiscal(Session& s, const DocumentoFiscal& doc, QString& error);
// The statement that marks a record with a known outcome, to run in the
// transaction that books (or drops) the voucher.
QString SentenciaDesenlace(qint64 id, const DesenlaceFiscal& desenlace);
// Marks a record alone, in a transaction of its own (the voucher's own
// transaction was rolled back). False when the mark could not be written.
bool MarcaDocumentoFiscal(Session& s, qint64 id, const DesenlaceFiscal& desenlace);
// Marks a record whose document the printer closed (with its number and
// total) while its voucher is not in the books yet, in a transaction of its
// own: the settlement books it without asking the printer again.
// A non-empty `venta` is written over the sale the record keeps (the same sale
// with the printer's figures beside it).
bool MarcaImpresoSinAsentar(Session& s, qint64 id, qint64 numero, const platform::Currency& total,
                            const QString& venta = {});

// Books a document the printer closed (`desenlace`) from its record, with the
// save in its booking mode, and marks the record in the same commit. False,
// the reason in `error`, when the books refused it: the record waits.
bool AsientaDocumentoImpreso(Session& s, const DocumentoFiscal& doc, const DesenlaceFiscal& desenlace,
                             QString& error, QStringList& conflictos);
// The records left unmarked, of every printer of the shop, oldest first.
std::vector<DocumentoFiscal> DocumentosFiscalesPendientes(Session& s);

// One record the settlement took up.
struct DocumentoAsentado {
    DocumentoFiscal documento;
    DesenlaceFiscal desenlace;
    // What the booking found taken by another voucher meanwhile (a claim,
    // a coupon, a credit), booked as printed all the same.
    QStringList conflictos;
    // The record is marked now; false: the printer did not say what became of
    // it, or the books refused the voucher (the cashier was told), and the
    // record waits for the next settlement.
    bool asentado = false;
    // The printer closed the document: whether or not its booking went
    // through, the printer may print the next one.
    bool impresoraLibre = false;
};

// What became of a document, asked of the printer with the fiscal module's own
// question after a silence (its last number and status, a document left open
// cancelled); Desconocido when the cashier gave up waiting for an answer.
DesenlaceFiscal PreguntaALaImpresora(Session& s, const DocumentoFiscal& doc);

// Settles the records of the printer this till talks to, oldest first, and
// stops at the first that stays unsettled. A record belongs to the printer it
// was sent to, known by its point of sale: the printer is asked who it is, and
// only the records of the point of sale it states are taken up (another
// printer's are its till's, whatever workstation sent them). A document the
// printer closed is booked with its batch, once, and the cashier is told in one
// message (type, number, total).
// A printer that does not say who it is settles nothing. When a record may be
// its own (of `puntoDeVenta`, the point of sale the caller took from it, or
// sent by this workstation) it is waited for as after a silence; a cashier who
// stops waiting leaves those records unsettled (told in one message), and
// nothing is printed on this till until they are.
std::vector<DocumentoAsentado> AsientaDocumentosFiscales(Session& s, const QString& puntoDeVenta = {});
// Whether every record the settlement took up is settled.
bool TodoAsentado(const std::vector<DocumentoAsentado>& asentados);
// Whether nothing the settlement took up keeps the printer from the next
// document (a document whose fate the printer did not say).
bool ImpresoraLibre(const std::vector<DocumentoAsentado>& asentados);

// How the settlement before a fiscal save of the sale on screen ended.
enum class PendientesVenta {
    Sigue,      // nothing left unsettled: the save goes on
    Grabada,    // the record this sale left was the printer's closed document, booked now as its voucher
    Detenida,   // a record stays unsettled (told): nothing is printed
};
// Settles this till's records before a fiscal save of `form`. When the record
// the sale left is booked, the sale's key and its last voucher are the booked
// document's.
PendientesVenta AsientaPendientesDeLaVenta(ComprobanteVenta& form);

} // namespace ventas
