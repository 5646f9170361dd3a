#pragma once
// The fiscal print run of stored vouchers, step by step. IMPRIMIRCPTEFISCAL
// (imprimir_cpte_fiscal.h) makes one ImpresionFiscal per call; its members are
// the run's shared state and its steps, one file per topic:
//   imprimir_cpte_fiscal.cpp  the run: settings, selection, the voucher loop
//   apertura_fiscal.cpp       the opening of each document and the buyer block
//   lineas_fiscales.cpp       task, article and other-concept lines
//   cierre_fiscal.cpp         closing a ticket and every other document kind
//   ajuste_redondeo.cpp       the rewrite of a voucher to the printer's totals
//   fallas_fiscales.cpp       refused openings, refused commands, the error exit
//
// Every failure of a voucher ends with no document left open on the device
// (the cancel is checked), pError raised and the operator told once.

#include "fiscal/impresoras_fiscales.h"
#include "platform/basic/currency.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/db/recordset.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class Session;
class clsTotales;

namespace Rt_PrnFiscal {

// The current fiscal line: the texts one line step hands to the device.
struct LineaFiscal {
    QString Descripcion;
    QString TextoExtra1, TextoExtra2, TextoExtra3;
    QString CantidadOcx;       // 5+3 fixed digits
    QString PrecioOcx;         // 7+2 fixed digits
    QString CantidadTexto;     // 4 decimals
    QString PrecioTexto;       // 4 decimals
    QString PrecioNetoTexto;   // 4 decimals
    QString TasaIva;           // 2+2 fixed digits ("2100")
    QString TasaIvaRecargo;
    QString Operacion;         // "M" sale, "R" return
    QString ImpInternosOcx;    // 9+8 fixed digits
    QString ImpInternosTexto;  // 4 decimals, or empty
    QString Unidad;
    QString CodigoArticulo;
    // The unit price, without the internal taxes, and the taxes a unit, as amounts.
    platform::Currency PrecioUnitario;
    platform::Currency ImpInternos;
};

// ---- pieces of the run that depend on nothing but their inputs

// The description width of the printer record: field 13, 20 when it is 1 or
// less, and 20 on any "TM-2000" model.
int AnchoDescripcion(const ModGlobal::RegistroImpresoraFiscal& reg);

// A text for a width: whole when it fits; else its first `ancho` characters,
// or, when `partir`, cut in order into ceil(length / ancho) pieces of `ancho`
// characters, at most four (Descripcion, TextoExtra1, TextoExtra2, TextoExtra3).
struct Piezas {
    QString Descripcion, TextoExtra1, TextoExtra2, TextoExtra3;
};
Piezas PartirTexto(const QString& texto, int ancho, bool partir);

// The document kind letter of a voucher type ("G" ticket, "T", "F", "D", "N"
// or "M", "E"); "" for a type with no fiscal kind.
QString TipoDocFiscalDe(const QString& tc, const QString& modeloImpresora);
// The seller's IVA letter of the "CONDIVA" setting.
QString LetraIvaEmisor(const QString& condIva);
// The buyer's IVA letter and the library's code of the voucher's CondicionIva.
struct IvaComprador {
    QString letra;
    std::int16_t codigo = 1;
};
IvaComprador IvaCompradorDe(const QString& condicionIva);
// The library's identity-type code: 3 for CUIT or CUIL, else by the stored
// type ("6" 1, "3" 2, "1" 3, "2" 4, "5" 5, "LC" 6, "4" 7), 0 for any other.
std::int16_t CodigoTipoDocumento(bool esCuit, const QString& documentoTipo);

// An amount as N+M fixed digits (its absolute value: a sign never becomes a digit).
QString Fijo(const platform::Currency& valor, std::int16_t N, std::int16_t M);
// An amount with 4 decimals (halves to even) and the system's decimal separator.
QString Texto4(Session& s, const platform::Currency& valor);
// Characters 1-10, the separator and 11-12 of an answer entry, as an amount.
platform::Currency ImporteRespuesta(Session& s, const QString& entrada);
// A rate of four digits as the whole number a discount line carries ("2100" 2100, else 0).
std::int32_t TasaEntera(const QString& tasa);
// The amount the device gives an item: the quantity and unit price as it
// received them multiplied and rounded once to the cent, halves to even.
platform::Currency ImporteItemImpresora(const platform::Currency& cantidad, const platform::Currency& precio);
// The item that makes the device print a line's own amount. The device
// multiplies the quantity and the unit price it is sent, each rounded to its
// slot's decimals (`decimalesCantidad`, `decimalesPrecio`), while the sale
// works the line exactly: the price goes up to the next step of its slot when
// the product would fall short of the line, and the discount is what the item
// is above it, sent as the device's own discount of that item. `ajustable`
// is false when the line cannot be sent so (its amount above what any price
// of the slot gives it); the item then goes as it came.
// With `exacto` (a line the cashier gave no discount), a price of the slot
// whose item is the line itself, the nearest to the line's own, goes first:
// the device then prints no discount nobody gave.
struct ItemConDescuento {
    platform::Currency cantidad, precio, descuento;
    bool ajustable = true;
};
ItemConDescuento ItemDeLaLinea(const platform::Currency& cantidad, const platform::Currency& precio,
                               const platform::Currency& importeLinea, int decimalesCantidad, int decimalesPrecio,
                               bool exacto = false);

// The VAT inside an amount at a rate in hundredths of a percent, to the cent,
// halves away from zero: as the voucher's VAT book works it back per rate.
platform::Currency IvaDentro(const platform::Currency& importe, int tasa);

// The open document as the device holds it, worked from what it was sent as
// the device works it: each item's quantity and price as its slots took them,
// multiplied and rounded once to the cent; its internal taxes beside the price
// (the quantity times the taxes a unit, rounded once) and outside the VAT base; the VAT of each rate once on the rate's whole amount (with VAT or net,
// as the document takes its prices), halves to even. The library answers no
// subtotal: this is how the run knows that printer's total.
struct DocumentoEnImpresora {
    bool conIva = true;
    std::map<int, platform::Currency> base;   // by rate, in hundredths of a percent
    platform::Currency internos, otros;
    int ultimaTasa = 0;
    void item(const platform::Currency& cantidad, const platform::Currency& precio, int tasa, bool devolucion,
              const platform::Currency& internosPorUnidad);
    void descuento(const platform::Currency& importe);
    platform::Currency ivaDeTasa(int tasa) const;
    platform::Currency iva() const;
    platform::Currency total() const;
    platform::Currency neto() const;
};

// Whether the device still holds an open document: the one question behind
// every check of a cancel and behind what became of a document after a
// silence. `sabido` is false when the device could not tell (silent, or
// refusing the question): the document is then taken as open. With the
// library the question is itself a cancel; `cancelado` tells whether it
// cancelled one.
bool DocumentoFiscalAbierto(Session& s, bool& sabido, bool* cancelado = nullptr);

// The configuration key of the largest difference between the printer's
// subtotal and the stored total that is adjusted (default 1,00); beyond it the
// document is cancelled.
inline const QString kClaveDiferenciaMaxima = QStringLiteral("PFDifMaximaAjuste");

class ImpresionFiscal {
public:
    ImpresionFiscal(Session& s, std::int16_t& pError, QString& pTC, const QString& pSucursal, const QString& pNumero,
                    const QString& pLetra, const QString& pComplemento, clsTotales& pTotales, std::int16_t& pFalla,
                    const QString& pSucursalHasta, const QString& pNumeroHasta, const QString& pLetraHasta,
                    const QString& pComplementoHasta, const QString& pListaID, const QString& pListaIdComprobante,
                    const platform::Currency& pEfectivo, const platform::Currency& pCheques,
                    const platform::Currency& pTarjetas, platform::Currency& pDescuento, QString& pRespuesta,
                    const QString& pCpteAsociado, QString& pTextoTarjeta, const QString& pTextoEfectivo);

    // The whole run.
    void Ejecutar();

    // ---- the arguments
    Session& s;
    std::int16_t& pError;
    QString& pTC;
    const QString pSucursal, pNumero, pLetra, pComplemento;
    clsTotales& pTotales;
    std::int16_t& pFalla;
    const QString pSucursalHasta, pNumeroHasta, pLetraHasta, pComplementoHasta;
    const QString pListaID, pListaIdComprobante;
    const platform::Currency pEfectivo, pCheques, pTarjetas;
    platform::Currency& pDescuento;
    QString& pRespuesta;
    const QString pCpteAsociado;
    QString& pTextoTarjeta;
    const QString pTextoEfectivo;

    // ---- run state
    platform::db::Recordset rsCpte;
    QString WhereCpte;
    QString PtoVta, NroCpte, LetraCpte, Complemento;
    bool ImpresionOk = false;
    QString TipoDocFiscal;
    bool TresDecimales = false;
    bool EsCaldorin = false;
    bool MuestraSaldo = false;
    QString AlicIvaCfg, AlicIvaRecCfg;
    platform::Currency RetIBImporte;
    QString TextoCierre;
    platform::Currency DifSubtotal;
    platform::Currency SubtotalImpresora;
    bool SubtotalLeido = false;
    QString EstadoFiscal;
    platform::Currency ImporteCpte;   // the current voucher's stored total
    platform::Currency IvaCpte;       // and its stored VAT
    int TasasIvaCpte = 0;             // the VAT rates it carries an amount of
    platform::Currency DiferenciaMaxima;
    LineaFiscal Linea;
    // What the device holds of the open document (reset at each opening).
    DocumentoEnImpresora Impreso;
    // Whether the open document takes its prices with VAT on the device:
    // tickets, and the control's documents of a letter other than A.
    bool PreciosConIvaEnImpresora();
    // The kind the device gives the document when told nothing.
    bool PreciosConIvaDelDispositivo();
    // The first VAT rate of the voucher's lines (as "5,00") that the active
    // interface cannot carry; empty when it carries them all.
    QString TasaQueLaImpresoraNoImprime();
    // Adds the item just accepted by the device, from the texts it was sent.
    void RegistraItemEnviado();

    // Opening (apertura_fiscal.cpp)
    QString ModeloImpresora, CondIvaEmisor, CodIvaComprador, AnchoCliente;
    std::int16_t IdIvaComprador = 1;
    QString NombreLinea1, NombreLinea2, DomicilioLinea1, DomicilioLinea2, DomicilioLinea3;
    QString TipoDocumentoTexto, NumeroDocumento, ComprobanteAsociado, ValorDeclarado;
    std::int16_t IdTipoDocumento = 0;

    // The printer's totals of a pending adjustment: written to the stored
    // voucher while the document is open when the run prints from the save's
    // transaction, else once the device has accepted the close.
    struct Ajuste {
        platform::Currency total, iva, neto, diferencia;
    };
    std::optional<Ajuste> AjustePendiente;
    // The adjustment is written and waits for the close to be answered.
    bool AjusteEscrito = false;
    // The save's part of the rewrite (the entry and the receipt), run in its
    // transaction right after the header and lines; false refuses it, with the
    // reason in the text, or an empty text when the cashier was already told.
    std::function<bool(QString& error)> AjusteLibros;
    // A failure already told to the operator and cleaned up on the device.
    bool FalloInformado = false;
    // The run ended where it stood: the operator abandoned it at the error
    // exit, or the vendor library refused the buyer data. No statement of the
    // run goes to the device after it.
    bool Abandonada = false;
    bool UtilidadIniciada = false;

    // ---- steps
    // Each answers false when the run ended (Abandonada).
    [[nodiscard]] bool AbreDocumentoFiscal();
    [[nodiscard]] bool ImprimeLineasTareas();
    [[nodiscard]] bool ImprimeLineasArticulos();
    [[nodiscard]] bool ImprimeLineasObservaciones();
    [[nodiscard]] bool EnviaLineaFiscal();
    // The common tail of the line loops: sends the current line (unless told
    // not to), then moves to the next row; false when the document failed or
    // the run ended.
    bool EnviaYAvanza(platform::db::Recordset& rs, bool enviar,
                      const platform::Currency& descuento = platform::Currency());
    // The device's discount of the item just sent (a ticket's or another
    // document's discount line, at the item's rate); a refusal aborts the
    // document as a refused item does. False when the run ended.
    [[nodiscard]] bool EnviaDescuentoLinea(const platform::Currency& descuento);
    // Opens the voucher's rows of one kind under the error exit; false when
    // there are none or the run ended.
    bool AbreFilas(platform::db::Recordset& rs, QString sql);
    [[nodiscard]] bool CierreTique();
    [[nodiscard]] bool CierreDocumento();
    // The payments sent to the device: the caller's, the first of them raised
    // by what a printer that ended above the voucher lacks to be paid in full.
    struct Pagos {
        platform::Currency efectivo, cheques, tarjetas;
    };
    Pagos PagosQueCubrenElTotal() const;
    // Compares the printer's subtotal with the stored total: keeps a pending
    // adjustment (AjusteAntesDelCierre, AjusteRedondeo), or fails the document
    // beyond the limit.
    void ComparaSubtotal();
    // The comparison with the printer's total, VAT and net.
    void ComparaConImpresora(const platform::Currency& total, const platform::Currency& iva,
                             const platform::Currency& neto);
    // In the save's transaction, with the document still open: the pending
    // adjustment written (header, lines, then AjusteLibros); a failure cancels
    // the document (FalloInformado). False when the run ended.
    [[nodiscard]] bool AjusteAntesDelCierre();
    // The printer's subtotal compared and the books moved to it, before the
    // payments: empty while the document goes on, else what the closing returns
    // (false: the run ended; true: the document failed and was told).
    [[nodiscard]] std::optional<bool> ComparaYAjusta();
    // The daily-closing warning of a document the printer would not finish,
    // shown only when the printer says a closing is due.
    void AvisoCierreZ();
    // After the accepted close: the adjustment written before answered, or the
    // pending one written now (a voucher printed outside a save). False when
    // the run ended.
    [[nodiscard]] bool AjusteRedondeo();
    // Rewrites the stored voucher and pTotales to the pending adjustment;
    // `escrito` false with the reason in `error` when it could not. False
    // when the run ended.
    [[nodiscard]] bool EscribeAjuste(bool& escrito, QString& error);
    void DiagnosticoAperturaFallida();
    void AbortaImpresoraApagada();
    // After a failed step, when the printer went silent in it (it may carry
    // out later what it was sent): before anything else reaches the printer,
    // waits for it to speak and asks it whether the document closed, is still
    // open or never began; a closed one is the voucher's (stored as printed),
    // an open one is cancelled and seen cancelled, one that never began leaves
    // nothing. Then one message tells the cashier. nullopt when the printer was
    // not silent (a refusal, handled as before); else whether the printer
    // closed the document.
    std::optional<bool> DespuesDeSilencio();
    enum class DocumentoTrasSilencio { Cerrado, Cancelado, NoEmpezado, Desconocido };
    DocumentoTrasSilencio AveriguaDocumento();
    // Cancels the open document on the active back end and checks that none is
    // left open; cancels again, then, when the printer does not confirm it,
    // tells the operator so (the run's message, AvisoImpresion) and answers false.
    bool CancelaDocumentoAbierto();
    // Fails the current voucher with a message of its own (no printer-off text;
    // none when the message is empty: the operator was told already).
    void FallaDocumento(const QString& mensaje);

    // Runs one statement of the run under the error exit ("IMPRIMIRCPTEFISCAL"):
    // the utility library's box with Retry and Cancel, Retry running the statement
    // again; skipping a failed statement would print a document that differs from
    // the stored voucher. Anything else abandons the run (SalidaError). False when
    // the run has ended; once it has, no statement runs.
    template <class F>
    [[nodiscard]] bool paso(F&& f)
    {
        if (Abandonada)
            return false;
        const platform::TrapResult r = TrampaSalidaError().run({[this, &f] {
            if (Abandonada)
                return platform::Flow::Exit;
            (void)f();
            return platform::Flow::Next;
        }});
        if (r.leftOnError) {
            SalidaError();
            return false;
        }
        return !Abandonada;
    }
    // The trap of the statements of the run (see paso).
    platform::ErrorTrap TrampaSalidaError();
    // The error exit once the operator has not asked for a retry: it cancels the
    // document, tells the operator, raises both flags and ends the run.
    void SalidaError();

    bool EsT900();
    // The voucher's current row value as text (Null as "").
    QString Campo(const QString& nombre);
    platform::Currency CampoImporte(const QString& nombre);
};

} // namespace Rt_PrnFiscal
