#pragma once
// Saving the voucher on the sales screen. The save settles its working values
// from the voucher, composes every statement of the voucher (header, lines,
// stock, applications, entry, receipt, balances) into one batch without
// touching the database, and runs that batch as one transaction: a voucher is
// stored whole or not at all.
//
// One GrabacionVenta is one run of the save. The sale makes one and calls
// ActualizarDatos, which returns how the save ended. Each step is a member
// working on the save's values; the steps live in one file per topic.

#include "sales/save/documento_fiscal.h"
#include "platform/basic/currency.h"
#include "platform/basic/error_trap.h"
#include "sales/resultado_grabacion.h"
#include "sales/save/cuentas_venta.h"
#include "sales/save/linea_asiento.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class DB_Dll;
class Session;
namespace CorvPrint2 { class Utiles; }
namespace platform::db { class Errors; }

namespace ventas {

class ComprobanteVenta;

// How the sales entry ends.
enum class FinAsiento {
    Escrito,      // every row in the batch
    Abortado,     // refused: the operator was told and HayError is raised
    // This voucher's number is used by another voucher (its entry already in
    // the books): the save ends with nothing stored and asks the command for a
    // new number, without a message.
    NumeroAjeno,
};

class GrabacionVenta {
public:
    explicit GrabacionVenta(ComprobanteVenta& form);
    GrabacionVenta(const GrabacionVenta&) = delete;
    GrabacionVenta& operator=(const GrabacionVenta&) = delete;

    ComprobanteVenta& Form;
    // The session the save works on: the voucher's.
    Session& sesion() const;
    // The voucher's dialogs and utilities: the save speaks to the cashier
    // through the sale it belongs to.
    int msgBox(const QString& texto, int estilo, const QString& titulo = {}) const;
    std::optional<QString> inputBox(const QString& pregunta, const QString& titulo = {}) const;
    CorvPrint2::Utiles& utiles() const;

    // The whole save, and how it ended (the operator already told).
    ResultadoGrabacion ActualizarDatos();

    // ---- the save's own outcome, set by its steps while it runs; ActualizarDatos
    // returns it as resultado().
    // A step stopped the save before the commit: nothing is stored.
    bool HayError = false;
    // This voucher's number is another voucher's: nothing stored; number anew.
    bool Renumerar = false;
    // The save took the next free number itself (see ResultadoGrabacion).
    bool NumeroReasignado = false;
    ResultadoGrabacion resultado() const;

    // ---- the statement batch
    // Entries indexed from 0; the last one is always empty. Agrega writes into
    // the last entry and makes the list one entry longer.
    std::vector<QString> ListaDeSentencias;
    void Agrega(const QString& Sentencia);

    // ---- the abort exit: shows MensajeAborto ("Atención!!!", critical, OK),
    // raises HayError and answers false, for the refusing step to hand back at
    // once (`return AbortarGrabacion();`). Every step that may refuse answers
    // false when it did, and its caller stops there: nothing of the batch runs.
    [[nodiscard]] bool AbortarGrabacion();
    QString MensajeAborto;

    // ---- save values (settled by the pre-save steps)
    QString TC;                 // base type in key form; later the numbering type, then the receipt's
    QString SucNroLetra;        // point of sale 4, number 8, letter 1
    QString Complemento = QStringLiteral("0");
    QString FechaCpte;
    QString CondicionIva;
    QString MotivoVenta;
    QString DescripcionMotivo;
    QString CuentaCliente;
    QString CondVta;
    QString AP_SucNroLetra;
    QString AP_TC;
    platform::Currency Cotiza;
    bool DescargaStock = false;
    bool LibroIVA = false;
    bool Contabiliza = false;
    bool EsAnticipo = false;
    bool FacturaDeRemito = false, FacturaDePedido = false, FacturaDeOT = false;
    QString SentenciaAuditoria;
    bool EnTransaccion = false;
    platform::Currency TotalDebe, TotalHaber;
    QString ResumenAsiento;
    QString IdRecibo;
    QString ScriptCCosto;
    QString NroMoneda;
    platform::Currency CotizacionMoneda;
    QString MonedaComprobante;

    // ---- the entry-line record and its row operation (linea_asiento.cpp)
    RegistroLineaAsiento LineaAsiento;

    // ---- save sequence, batch run, error handling (grabacion_venta.cpp)
    // Header row of the voucher (and of the receipt, called again by the
    // receipt step while TC/SucNroLetra hold the receipt's): the V_MV_CPTE row,
    // the timber-trade switch and the closing of an origin order note, all in
    // the batch.
    void AgregaCabeceraCpte();
    // A credit note made from a delivery note closes that delivery note.
    void CierraRemitoPorNotaCredito();
    // Stops the save (with Texto, CR, ResumenAsiento) when the entry written
    // so far does not balance within 0.2: false.
    [[nodiscard]] bool VerificaBalanceAsiento(const QString& Texto);
    // The mark of the mutual-insurer claims loaded as other concepts (column
    // 4 "Mutual", the claim's id in column 5): one UPDATE setting FACTURA to
    // the voucher's key on those claims still pending only; empty when the
    // grid holds no claim. An id that is no whole number stops the save (told;
    // `rechazada` set, the text empty).
    QString MarcaMutualesFacturadas(const QString& IdComprobante, bool* rechazada = nullptr);
    // The same for the coupon books loaded as other concepts (a coupon type in
    // column 4, the book's number in column 5): TC and IDCOMPROBANTE of the
    // books still pending.
    QString MarcaBonosFacturados(const QString& TipoCpte, const QString& IdComprobante, bool* rechazada = nullptr);
    // What the marks must have reached, checked inside the open transaction
    // after the batch ran and before it is committed: the rows of `ids` that
    // `consulta` (a SELECT of the marked ids) does not list were taken by
    // another voucher meanwhile, and the save stops naming them.
    struct MarcaEsperada {
        QString consulta;
        QString columna;
        QStringList ids;
        QString aviso;
    };
    std::vector<MarcaEsperada> MarcasEsperadas;
    // The first mark another voucher took first, as the message that stops the save; empty when all hold.
    QString VerificaMarcasEsperadas();
    // The joined text sent to the server: BEGIN TRANSACTION, the deletes of an
    // edited voucher, the cost-centre script, every entry of the batch.
    QString ArmaTextoLote() const;
    // The last joined text (kept for the error rows and for tests).
    QString TextoLote;
    // The entry numbers the batch takes are refused by the books' unique key
    // when another terminal took them first; the batch is composed again this
    // many times at most before the save gives up.
    static constexpr int MaxReintentosAsiento = ast::ReintentosNumeroAsiento;
    // Called with the attempt (0 first) after the batch has been composed and
    // joined, right before it runs; empty in the program. Tests use it to play
    // another terminal that takes a number meanwhile.
    std::function<void(int Intento)> AntesDeEjecutar;
    // Called once the record of a fiscal document is committed, right before
    // the save's transaction opens; empty in the program. Tests use it to play
    // another till that stores a voucher meanwhile.
    std::function<void()> AntesDeTomarLaBase;
    // Called once the fiscal printer has closed the voucher's document and the
    // save is about to commit; empty in the program. Tests use it to make the
    // commit fail or to stop the process right there.
    std::function<void()> AntesDeConfirmar;
    // The record of this save's fiscal document (MV_DOCUMENTO_FISCAL), committed
    // before the save's transaction opens; 0 when the voucher is not a fiscal
    // one or the record was not written yet.
    qint64 DocumentoFiscalId = 0;
    // The sale that record keeps, as it was written.
    QByteArray VentaAnotada;

    // ---- booking a document the fiscal printer closed
    // The save of a printed document, from its record: the same composition,
    // under the write lock with the numbers free then, and the same checks,
    // but nothing is printed and the voucher takes the printer's number and
    // figures. A claim or credit another voucher took meanwhile does not stop
    // it (the document exists): it is booked as printed, and each conflict is
    // kept in Conflictos for the cashier and the owner.
    struct DocumentoImpreso {
        qint64 id = 0;                 // the record
        platform::Currency total;      // the printer's total
        // The record's sale: with the printer's figures beside it when its
        // save saw the printer adjust them, which the booking then takes.
        QByteArray venta;
    };
    std::optional<DocumentoImpreso> Asentando;
    QStringList Conflictos;
    // The voucher of the booked document was already in the books (a commit
    // that went through before the record was marked): only the record is marked.
    bool YaEnLosLibros = false;

    // ---- two tills on one database
    // The save's transaction is opened before the first number of the voucher is
    // read (the voucher's own, then entry, receipt, stock, lot and trip numbers
    // while composing) and holds the database until the commit: on the embedded
    // engine that is the write lock, so two tills never read the same number.
    // False plays an engine whose transaction lets other terminals write while
    // the batch is composed (tests of the collisions such an engine can meet).
    bool TransaccionAlComponer = true;
    // Whether this voucher's key is stored by another voucher: never for a
    // voucher that replaces or edits its own stored row.
    bool NumeroPropioTomado();
    // Whether the batch deletes this voucher's stored rows first (an edited or
    // replaced voucher): its own key then is no collision.
    bool BorraPropio() const;

    // ---- pre-save steps (pre_grabacion.cpp)
    // Steps before the header row, in their order: number present, credit
    // limit, default deposit and motive, header values, currency and rate, the
    // batch started (audit row first), origin type, flags by voucher type,
    // empty article lines blanked. False: a step refused (the operator was
    // told, HayError raised) and the steps after it did not run.
    // The reservations (Form.GeneraReservas) follow the header row, in
    // ActualizarDatos.
    [[nodiscard]] bool PasosPrevios();
    // The steps one by one, for a caller or test that needs them apart; false: refused.
    [[nodiscard]] bool VerificaNumero();            // NUMERO 0 or empty: "Debe informar el numero del Comprobante!"
    [[nodiscard]] bool VerificaCredito();           // credit limit; may compose SentenciaAuditoria
    [[nodiscard]] bool VerificaDepositoYMotivo();   // Form.ValidacionesPrevias
    [[nodiscard]] bool TomaValoresEncabezado();     // key, date, due date, currency, batch start, header values
    void DeterminaTipoOrigen();                     // AP_TC and FacturaDeRemito/Pedido/OT
    [[nodiscard]] bool DeterminaIndicadores();      // DescargaStock, LibroIVA, Contabiliza, EsAnticipo by type
    // The MA_CLAVEPIN audit row of an accepted credit excess, stamped with the
    // clock's date ("dd/mm/yy") and time ("hh:mm"); every value quoted.
    QString ArmaSentenciaAuditoria(const QDateTime& Ahora) const;

    // ---- article rows (filas_articulos.cpp); task, concept and observation rows (filas_otros.cpp);
    //      action row, stock movements, applications (stock_aplicaciones.cpp)
    // One V_MV_CPTEINSUMOS insert per article line (and the order-note pending
    // quantity reset when invoicing a prepared order note). False: a line
    // cannot be stored whole (told, naming the line).
    [[nodiscard]] bool AgregaLineasArticulos();
    // Task rows (Form.Actualiza_Tareas), one "OC" observation per other-concept
    // line and the applied advance invoice's observation.
    void AgregaLineasOtrosConceptos();
    // Each of these answers false when it stopped the save (the operator told).
    // The voucher's action-log row (V_MV_CPTEACCIONES).
    [[nodiscard]] bool AgregaAccionCpte();
    // The stock movements of the article lines (run only when DescargaStock);
    // aborts the save when the stock builder fails.
    [[nodiscard]] bool AgregaMovimientosStock();
    // The MV_APLICACION rows tying the voucher to its origin voucher(s).
    [[nodiscard]] bool AgregaAplicaciones();
    // The voucher applied to its origin (nothing when there is no origin).
    [[nodiscard]] bool AgregaAplicacion();
    // The origin voucher (label + application fields) applied to this voucher.
    [[nodiscard]] bool AgregaAplicacionInversa();
    // One application per delivery note listed on the "RMS" lines of the
    // other-concepts grid.
    [[nodiscard]] bool GeneraAplicacionRemitos();

    // ---- entry rows and sales accounts (linea_asiento.cpp, cuentas_venta.cpp)
    // Appends one "INSERT INTO MV_ASIENTOS " row from LineaAsiento (nothing for a
    // blank account or a zero amount), numbers it in Secuencia, writes the header
    // and VAT-book columns on the entry's first row, and adds the amount to
    // TotalDebe or TotalHaber by its side. Also keeps the row in LineasAsiento.
    // False: the voucher's VAT-book sign is unknown (told) and the save stops.
    [[nodiscard]] bool AgregaLineaAsiento();
    // Every entry row appended to the batch, in batch order, as typed values
    // (columns named without brackets): what the cost-centre distribution
    // (ast::ClsCCosto::HayCuentasCC) and the reconciliation guard
    // (SentenciasConciliacion) read instead of parsing the statements back.
    std::vector<ast::LineaAsiento> LineasAsiento;
    // Builds CuentasDeVenta anew from the article accounts, the header's
    // imputation account or V_TA_INPUT_VENTAS for MotivoVenta and CondicionIva.
    // Ends the save (AbortarGrabacion, false) when no source names an account
    // or the motive's row cannot be read.
    [[nodiscard]] bool ArmaCuentasDeVenta();
    // Position of the first entry of CuentasDeVenta whose account equals Cuenta
    // (trimmed) without regard to case; empty when there is none.
    std::optional<std::size_t> BuscaCuentaEnLista(const QString& Cuenta) const;
    // The sales accounts and net amounts the sales entry turns into lines.
    std::vector<CuentaDeVenta> CuentasDeVenta;

    // ---- the sales entry (asiento_venta.cpp)
    // The voucher's accounting entry: customer, VAT, sales accounts, discounts,
    // taxes and perceptions through AgregaLineaAsiento, then the cost-of-goods
    // entry, a rounding line for a gap of at most 0.2 and the currency
    // conversion. Fills ResumenAsiento; a refusal stops the save through
    // AbortarGrabacion.
    [[nodiscard]] FinAsiento GeneraAsientoVenta();
    // Set only while the entry is written again for the fiscal printer's
    // amounts: the voucher's entry, just written by the batch, is then expected.
    bool RegenerandoAsiento = false;
    // The statements that turn the rows of one entry into the voucher's
    // currency (amounts times the rate, currency code and rate stored); Sql is
    // left untouched for the local currency (code below 2).
    void ArmaSQLAsientosMoneda(const QString& TipoCpte, const QString& Sucursal, const QString& Numero,
                               const QString& Letra, int MesOperativo, std::int32_t NumeroAsiento,
                               const QString& TipoReg, const QString& Periodo, const QString& Moneda,
                               const platform::Currency& Cotizacion, QString& Sql);

    // ---- the sale receipt (recibo.cpp)
    // The receipt of the payments taken on the totals screen (its payment
    // grid MSFlexGrid2): the book statement of its number, its entry (customer,
    // one line per payment row, discounts), its application to the voucher and
    // its header row. Leaves TC holding the receipt's type ("CBCT"/"CBFP").
    // Stops the save (AbortarGrabacion, false) on a missing account or datum,
    // and on a payment row that would book nothing.
    [[nodiscard]] bool GeneraReciboCobranza();
    // A voucher key as the application row writes it.
    struct ClaveAplicacion {
        QString TC, Sucursal, Numero, Letra;
    };
    // Appends the MV_APLICACION row of Aplica applied to Origen for Importe
    // (never more than the voucher total); nothing when either type is "...".
    void GeneraAplicacionRecibo(const ClaveAplicacion& Aplica, const ClaveAplicacion& Origen,
                                platform::Currency Importe);
    // What the receipt leaves for the printing after the commit.
    std::int32_t SecuenciaRecibo = 0;
    std::int32_t NumeroAsientoRecibo = 0;
    platform::Currency TotalEfectivo, TotalVuelto, TotalCheques, TotalTarjetas;

    // ---- the fiscal printing, inside the save's transaction, and what comes
    // after the commit: report and receipt printing (despues_grabacion.cpp)
    // The fiscal printer issues the voucher only once everything that can
    // refuse the save has passed: the batch has run in the save's open
    // transaction (numbers, entry balance, receipt, marks), and the printing
    // reads the voucher as it will be stored. When the printer's figures differ,
    // header, lines, entry and receipt take them in the same transaction before
    // the printer closes the document. False: the printer did not issue the
    // voucher (the document cancelled on the printer), or the books refused
    // the printer's figures; the cashier was told, the sale's totals are as
    // before, and the caller rolls the save back: nothing is stored. True also
    // when the voucher is not a fiscal one. The voucher printed is marked so in
    // the same transaction.
    [[nodiscard]] bool ImprimeEnControladorFiscal();
    // The rounding account the receipt's rounding row takes when the printer
    // closes a few cents away ("CompraCuentaRedondeo", else
    // "CuentaDesCuentosOtorgados"); empty when neither is set.
    QString CuentaRedondeo() const;
    // Step 20 of the save, run only after the commit: the report and the
    // receipt printing.
    void DespuesDeGrabar();
    // The fiscal printing of the voucher: Rt_PrnFiscal::IMPRIMIRCPTEFISCAL
    // unless a test hands in the printer's answers. HayError: the printing
    // failed; FacturaAplicada: the applied invoice in, "AJUSTARIMPORTES" out
    // when the printer's amounts (now in the totals object) differ.
    using ImpresionFiscal = std::function<void(GrabacionVenta& g, bool& HayError, QString& FacturaAplicada,
                                               platform::Currency& ImporteDescuento)>;
    ImpresionFiscal ImprimeFiscal;
    // The stored entry written again from the printer's amounts (now in the
    // totals object), and the receipt's customer row, application and rounding
    // row moved by the difference from TotalAntesFiscal, in the save's open
    // transaction. False: refused, with the reason in `error`, or `error`
    // empty when a step told the cashier already; the caller rolls back.
    [[nodiscard]] bool AjustaImportesFiscales(const platform::Currency& TotalAntesFiscal, QString& error);
    // The voucher the fiscal printer issued is stored as printed.
    void MarcaImpresoFiscal();
    QString SentenciaImpresoFiscal() const;
    // The report printing of the voucher and the receipt printing; a staging
    // that failed prints nothing. Tests may replace the printing itself.
    std::function<void(const QString& TC, const QString& IdComprobante)> ImprimeReporte;
    bool ImprimeComprobanteVenta();
    bool ImprimeReciboVenta();
    // What the steps after the commit did (tests and the bench read it).
    bool FallaFiscal = false;
    bool AjusteFiscal = false;
    bool ComprobanteImpreso = false;
    bool ReciboImpreso = false;

private:
    DB_Dll& db() const;
    // The save's sequence under its error trap; its outcome is left in
    // HayError, Renumerar and NumeroReasignado.
    void Graba();

    // ---- the steps of the save's sequence (grabacion_venta.cpp)
    // The state of one run of Graba, shared by its steps.
    struct Corrida;
    Corrida* corrida_ = nullptr;
    // How a run of the batch ended.
    enum class FinLote {
        Confirmado,   // committed
        Reintentar,   // another terminal took a number the batch claimed: compose again
        Terminado,    // the save ends here (told, or the command renumbers)
    };
    // Steps 1 to 21 in their order.
    void Secuencia();
    // The shop's settings the composition reads, in one query.
    void AbreMemoriaCfg();
    // A composing step whose Retry starts from where it began; false from the
    // body stops the composition.
    platform::Step Paso(std::function<bool()> cuerpo);
    // The save's transaction opened before any number is read; false: the
    // database could not be had (told, HayError raised).
    [[nodiscard]] bool AbreTransaccion();
    // A refused save rolled back: nothing of the batch ran.
    void TerminaRechazada();
    // Another voucher holds this number: rolled back, the command renumbers.
    void TerminaNumeroAjeno();
    // Runs composing steps under the "ACTUALIZAR DATOS" trap; false: the save ends.
    [[nodiscard]] bool Compone(std::vector<platform::Step> pasos);
    // Steps 2 to 17: header, reservations, lines, other rows, action row,
    // stock, applications, the closed delivery note, sales entry, numbering
    // type, receipt, marks, cost centres, reconciliation guard, balances, the
    // voucher book and the join.
    [[nodiscard]] bool ComponeLote(const QString& tcCabecera);
    [[nodiscard]] bool PasoAsientoVenta();                      // 10
    [[nodiscard]] bool PasoReciboCobranza();                    // 12
    [[nodiscard]] bool PasoMarcas(const QString& tcCabecera);   // 13
    [[nodiscard]] bool PasoCentrosCosto();                      // 14
    [[nodiscard]] bool PasoConciliacion();                      // 15
    [[nodiscard]] bool PasoLibroDeComprobantes(const QString& tcBase, const QString& tcCabecera);
    // Step 18: the batch run in the open transaction, the marks checked, the
    // fiscal printing, then the commit; or the rollback and what it calls for.
    FinLote EjecutaLote(bool ultimo, const QString& tcPropio);
    FinLote LoteFallido(const platform::db::Errors& errores, bool ultimo, const QString& tcPropio);
    FinLote ConfirmaLote();
    FinLote ErrorAlEjecutar(const std::exception& ex, bool ultimo, const QString& tcPropio);
    // Everything of the open transaction rolled back and the errors cleared.
    void Deshace();
    // ---- the record of the fiscal document (documento_fiscal.h)
    // The settlement before a fiscal save: what it left of the sale.
    PendientesVenta AsientaPendientes();
    // The record of the voucher's document, with the sale as values, committed
    // in a transaction of its own before the save's transaction opens; false:
    // told, HayError raised.
    [[nodiscard]] bool AnotaDocumentoFiscal();
    // Booking a printed document whose record keeps the printer's figures:
    // the books move to them as the save that printed it did. False, rolled
    // back, when the books refuse them.
    [[nodiscard]] bool AjustaALaImpresora();
    // After the save failed: the record dropped when the printer holds no
    // document of it, else left for the settlement (the sale keeps it).
    void TrasFalloFiscal(bool impresoraSinDocumento);
    // Whether the print run has started (a document may be on the printer).
    bool ImpresoraTocada = false;
    // Step 19: the action log and the connection's transactions after the commit.
    void AsientaDespuesDeConfirmar();
    // Step 21: the end of the save.
    void TerminaGrabacion();

    // ---- the steps of the sale receipt (recibo.cpp)
    struct DatosRecibo;
    enum class ClasePago : int;
    // 1 to 5: start values, the sides, the receipts' accounts, the checks and the entry's type.
    [[nodiscard]] bool ReciboComienzo(DatosRecibo& r);
    // 6: the receipt's number and the book statement that records it.
    [[nodiscard]] bool ReciboNumero(const DatosRecibo& r);
    // 8: debits beyond what was collected and credited, confirmed by the cashier.
    [[nodiscard]] bool ReciboVerificaDebitos();
    // 9: the receipt entry's number.
    [[nodiscard]] bool ReciboNumeroAsiento(DatosRecibo& r);
    // 11: the entry line of one payment row; refuses a row that would book nothing.
    [[nodiscard]] bool ReciboLineaPago(const DatosRecibo& r, int fila);
    // The account and the payment data of one row, by its kind.
    [[nodiscard]] bool ReciboCuentaDelPago(const DatosRecibo& r, int fila, const QString& codigo, ClasePago clase,
                                           const platform::Currency& importe);
    // A written line in the summary the balance check shows.
    void AgregaResumenRecibo(QLatin1StringView clase);
    // Stops the save with `mensaje` (the abort exit): false.
    [[nodiscard]] bool RehusaRecibo(const QString& mensaje);
};

} // namespace ventas
