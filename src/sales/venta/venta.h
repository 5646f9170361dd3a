#pragma once
// A sale: the one door through which a voucher is made. The cashier's work
// comes in as commands (choose the type, set the customer, add an article with
// its quantity, change or remove a line, add a payment, save, drop the voucher,
// start the next one); each runs the voucher's own rules and answers done, or
// refused with the message the cashier was shown. What the voucher holds is
// read back typed, and one notification says what a command changed.
//
// A window, a device, a load from another document, a test or a benchmark
// all make their sales here; none of them needs a window to do it.

#include "platform/basic/currency.h"
#include "sales/comprobante_venta.h"
#include "sales/loading/carga_pendiente.h"
#include "sales/modos_inicio.h"
#include "sales/navegacion_grilla.h"
#include "sales/resultado_venta.h"
#include "sales/tipos_comprobante.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Session;
class DialogoConsultaComprobantes;
class DialogoConsultaBonos;
class clsTotales;
namespace platform::ui { class DialogService; }
namespace CorvPrint2 { class Progreso; }
namespace pagos { class PantallaCobro; }
namespace ModMediosDePago {
class VentanaCuotas;
class VentanaDatosTarjeta;
} // namespace ModMediosDePago
namespace totales { struct SumasTotales; }

namespace ventas {

class GrabacionVenta;

// What a command changed; a view repaints only that.
struct CambiosVenta {
    bool encabezado = false;
    bool lineas = false;
    int linea = -1;          // the one line changed, -1 when several or none
    bool totales = false;
    bool pagos = false;
    bool estado = false;
    // What the screen shows of the entry under way (ComprobanteVenta::estadoPantalla,
    // the detail line): a focus request, or the rest of it.
    bool foco = false;
    bool presentacion = false;

    // Everything: a save, a void or a new voucher changes the whole sale.
    static CambiosVenta todo()
    {
        CambiosVenta c;
        c.encabezado = c.lineas = c.totales = c.pagos = c.estado = true;
        return c;
    }
};

struct EncabezadoVenta {
    QString tipo;            // the entry chosen in the type list ("FC-C", "TK")
    QString tipoBase;        // the voucher type it stores ("FC", "TK")
    QString sucursal, numero, letra;
    QString cuenta, nombre, condicionIva, fecha;
    QString condicionVenta, lista, deposito, vendedor;
    QString moneda;                  // the currency's number ("1" the local one); empty before one is chosen
    platform::Currency cotizacion;   // its quote at the voucher's date when it was chosen
    // Where the goods go: its two lines of 100 characters as the voucher
    // stores them; and the delivery run or trip the voucher goes out on.
    QString lugarEntrega, reparto;
};

struct LineaVenta {
    int fila = 0;            // 1 is the first line
    QString codigo, descripcion, unidad, deposito;
    platform::Currency cantidad;     // as the line shows it, exact to its four decimals
    platform::Currency precio;       // unit price as the line shows it
    platform::Currency descuento;    // percent
    platform::Currency total;        // the line's total as shown, internal taxes included
    QString alicuota;                // VAT rate of the line
    platform::Currency precioSinIva, precioConIva;   // the unit price without and with VAT
    // The line's lot and serial lists, item by item as its stock rows read
    // them: a line given its lots holds them, and each one's quantity in
    // `series`; serial numbers given on a voucher that takes stock out are
    // lot-and-serial items (the lot, U+00FF, the serial) in `lotes` with one
    // unit each in `series`, on one that brings stock in they are `series`;
    // a line loaded from another document holds that document's lots and
    // serials.
    QStringList lotes, series;
    // A line loaded from another document: the number of its source
    // voucher, the quantity of the source line still to apply, and the
    // quantity in the article's base unit.
    QString fuente;
    platform::Currency restoPorAplicar, cantidadBase;
    // The unit's factor, whether it came from the article master, and the
    // unit the line is stored in.
    platform::Currency coeficiente;
    bool coeficienteDelArticulo = false;
    QString unidadGuardada;
};

// A task line of the services grid.
struct TareaVenta {
    int fila = 0;            // 1 is the first line
    QString codigo, descripcion;
    QString duracion;                // as the line shows it: hours, or "h:mm"
    platform::Currency valorHora;    // hourly rate as the line shows it
    platform::Currency valorHoraSinIva;
    platform::Currency total;
};

// A line of the other-concepts grid.
struct OtroConceptoVenta {
    int fila = 0;            // 1 is the first line
    QString cuenta, descripcion;
    platform::Currency importeSinIva, importe;
    // What made the line: "RB", "RI", "Mutual", a coupon's type, "RMS" for
    // the delivery notes an invoice consolidates; empty for the cashier's own.
    QString tipoLinea;
};

struct IvaPorAlicuota {
    QString alicuota;
    platform::Currency neto, iva;
};

struct TotalesVenta {
    platform::Currency netoGravado, netoNoGravado;
    std::vector<IvaPorAlicuota> iva;
    platform::Currency percepciones, impuestosInternos, total;
};

// The typed totals of a totalling's sums (the total itself is left to the caller,
// which rounds it as the voucher shows it).
TotalesVenta TotalesDeLasSumas(const totales::SumasTotales& s);

// A payment as the cashier gives it, a value the save's payment rules apply
// (the same rules the payment screen's boxes run). The code is the payment
// account's short code ("EF" cash, "VI" a card, a cheque or currency
// account); an empty amount is what is still to pay.
struct PagoVenta {
    QString codigo;
    std::optional<platform::Currency> importe;
    int cuotas = 0;          // card instalments; 0 asks none
    // A card's number, coupon and authorisation, for the card-data window.
    QString socio, cupon, autorizacion;
    // A cheque's bank, serie, number and due date.
    QString banco, serie, numero, vencimiento;
    // A foreign-currency account: the amount in that currency and its quote
    // (none: the day's quote).
    std::optional<platform::Currency> cantidadMoneda, cotizacion;

    // Cash on the shop's cash account ("EF").
    static PagoVenta Efectivo(std::optional<platform::Currency> importe = std::nullopt)
    {
        PagoVenta p;
        p.codigo = QStringLiteral("EF");
        p.importe = importe;
        return p;
    }
    // A card by its account's code, in instalments, with the card's data.
    static PagoVenta Tarjeta(const QString& codigo, int cuotas, const QString& socio, const QString& cupon,
                             const QString& autorizacion)
    {
        PagoVenta p;
        p.codigo = codigo;
        p.cuotas = cuotas;
        p.socio = socio;
        p.cupon = cupon;
        p.autorizacion = autorizacion;
        return p;
    }
    // A cheque on a cheque account.
    static PagoVenta Cheque(const QString& codigo, const QString& banco, const QString& serie, const QString& numero,
                            const QString& vencimiento, std::optional<platform::Currency> importe = std::nullopt)
    {
        PagoVenta p;
        p.codigo = codigo;
        p.banco = banco;
        p.serie = serie;
        p.numero = numero;
        p.vencimiento = vencimiento;
        p.importe = importe;
        return p;
    }
    // An amount in a foreign currency on its account, at a quote (none: the day's).
    static PagoVenta Moneda(const QString& codigo, const platform::Currency& cantidad,
                            std::optional<platform::Currency> cotizacion = std::nullopt)
    {
        PagoVenta p;
        p.codigo = codigo;
        p.cantidadMoneda = cantidad;
        p.cotizacion = cotizacion;
        return p;
    }
};

enum class EstadoVenta { EnCurso, Grabada };

// What the voucher under way no longer lets the cashier change: its header
// (an order opened to be changed), its lines (loaded from a document that
// fixes them), and the codes and quantities of its lines.
struct CierresVenta {
    bool encabezado = false, lineas = false, cantidades = false;
};

// The signed-in user's row as the sale read it.
struct DatosUsuarioVenta {
    bool leida = false;      // the table could be read (a user without a row is read too)
    bool existe = false;     // the user has a row
    // The rights the rules check: all denied when the row could not be read,
    // all granted to a user without a row, and a Null column grants.
    bool modificaPrecio = false, cantidadNegativa = false, descuentos = false, recargos = false;
    bool modificaListaPrecios = false;
    // The stored columns as they stand (a Null is false), for the screens that show them.
    bool vModificaPrecio = false, vCantidadNegativa = false, vDescuentos = false, vRecargos = false;
    bool vAbrircajon = false;
    // The cash drawer column when it is not Null.
    std::optional<bool> abreCajon;
    QString idCaja, idDeposito, idLista;
    platform::Currency porcRecargo;
};

// What a sale asks of the screen it is shown on, beyond repainting: the steps
// only a screen has, in a save and in the voucher's rules. Without one the
// sale runs them as no-ops or on the voucher alone. Before each step the sale
// tells the screen what it has to show so far.
class VistaGrabacion {
public:
    virtual ~VistaGrabacion() = default;
    // Entry on or off: the screen's own controls (the sale switches the voucher's).
    virtual void DetalleOnPantalla(bool activar) { (void)activar; }
    // The grids laid out for the base type with the screen's cell editors;
    // false when the screen has none and the sale lays them out itself.
    virtual bool InicializaGrillas(const QString& TC)
    {
        (void)TC;
        return false;
    }
    // The article grid's column widths kept per user, and put back.
    virtual void GuardaAnchoColumnas() {}
    virtual void CargaAnchoColumnas() {}
    // The occasional-customer form over the voucher's header.
    virtual void MnuCliEventual_Click() {}
    // The account's bonus coupons loaded as the load toolbar's button 5 does on
    // the screen; false when the screen has no such button and the sale loads them.
    virtual bool CargaBonosPendientes() { return false; }
    // The delivery form with its four boxes; false when it was not accepted.
    virtual bool DatosReparto(QString& fechaEntrega, QString& lugar1, QString& lugar2, QString& chofer)
    {
        (void)fechaEntrega, (void)lugar1, (void)lugar2, (void)chofer;
        return false;
    }
    // The order note saved was blocked by its checks: tell the cashier.
    virtual void AvisaBloqueoPedido() {}
    // Opened for a voucher named on the command line: the opener gets the screen back.
    virtual void DevuelvePantalla() {}
    // The configured number of vouchers was reached: a new copy of the program.
    virtual void Reinicia() {}
};

// What a sale reaches beyond its session, given when it is built and never
// swapped while it runs: two sales on one session each keep their own. A port
// left empty is answered as a sale without a window answers it.
struct PuertosVenta {
    // The messages and questions of the sale and of the voucher's rules (the
    // supervisor's password without a box of its own, the import's file
    // dialog among them); the session's when null.
    std::shared_ptr<platform::ui::DialogService> dialogos;
    // The screen the sale is shown on, for the steps only a screen has (the
    // delivery form among them); none without a window.
    VistaGrabacion* pantalla = nullptr;
    // The progress window the screen shows, which the rules close before a
    // message; none: the voucher keeps one of its own.
    CorvPrint2::Progreso* progreso = nullptr;
    // The totals object of a save before its screen shows: a window hands
    // the factory of the totals window the cashier types the payments on
    // (true), or leaves the payment screen to the sale (false).
    std::function<bool(clsTotales&)> totales;
    // The payment screen of a save as a window shows it. It is handed what
    // puts the sale's own payments on it when it shows; the cashier sees them
    // there, changes them and accepts the screen. None: the sale's own screen.
    std::function<std::unique_ptr<pagos::PantallaCobro>(std::function<void(pagos::PantallaCobro&)>)> pantallaCobro;
    // The voucher query of the loads and the advance invoices, and the
    // bonus-coupon query of the coupon load (none: nothing is picked).
    std::function<std::unique_ptr<DialogoConsultaComprobantes>()> consultaComprobantes;
    std::function<std::unique_ptr<DialogoConsultaBonos>()> consultaBonos;
    // A card row's instalment and card-data windows on the payment screen;
    // without them the sale's own payment answers them with its values.
    std::function<std::unique_ptr<ModMediosDePago::VentanaCuotas>()> ventanaCuotas;
    std::function<std::unique_ptr<ModMediosDePago::VentanaDatosTarjeta>()> ventanaDatosTarjeta;
    // The supervisor's password box: the text typed, none when cancelled.
    // Without one the password is asked, masked, through `dialogos`.
    std::function<std::optional<QString>()> claveSupervisor;
    // Pending window events, let run once per line a load or an import enters.
    std::function<void()> eventos;
    // What every save is handed before it runs (its printing, a test's
    // stand-ins), and once it ran, before the next voucher starts (the
    // receipt it stored, the time it took).
    std::function<void(GrabacionVenta&)> preparaGrabacion;
    std::function<void(GrabacionVenta&)> alTerminarGrabacion;
    // Told of each change of the cancel command's availability a load from a
    // pending document makes (it takes it away while it runs); the screen
    // shows it from the voucher's state like any other.
    std::function<void(bool habilitado)> cancelarHabilitado;
};

class Venta {
public:
    // The sale works on the session's database, configuration and dialogs,
    // and reaches everything else through its ports.
    explicit Venta(Session& sesion, PuertosVenta puertos = {});
    // A sale whose screen runs its own load (the sales window reads the
    // shop's settings and the user's row into it as it builds its controls).
    // Until that load starts a voucher no header box takes a value and no
    // cell editor is open.
    struct CargaDeLaVentana {};
    Venta(Session& sesion, CargaDeLaVentana, PuertosVenta puertos = {});
    ~Venta();
    Venta(const Venta&) = delete;
    Venta& operator=(const Venta&) = delete;

    // ---- header
    // An entry of the type list by its code ("TK", "FC-C", "FC"): the type
    // applied, a ticket's account box closed, and the account checked again
    // unless the type takes its customer from the lookup; such a type numbers
    // the header's customer under its own point of sale, letter and book. An
    // empty code applies the entry in force again.
    Resultado eligeTipo(const QString& codigo);
    // The voucher's currency by its number in the currency list (1 the
    // first, the local one; 0 none): the currency the lines are priced in
    // and the voucher stores, and its quote at the voucher's date.
    Resultado eligeMoneda(int numero);
    // The customer: account code, optional code or CUIT.
    Resultado ponCliente(const QString& cuenta);
    // Any other header box by its data field ("FECHA", "IDCOND_CPRA_VTA"…).
    Resultado ponCampo(const QString& dataField, const QString& valor);

    // ---- lines (1 is the first line)
    // A code, barcode, scale label or "n*code"; with a quantity when given.
    Resultado agregaArticulo(const QString& codigo, const QString& cantidad = {});
    Resultado cambiaCantidad(int linea, const QString& cantidad);
    Resultado cambiaPrecio(int linea, const QString& precio);
    Resultado cambiaDescuento(int linea, const QString& porcentaje);
    Resultado cambiaUnidad(int linea, const QString& unidad);
    Resultado cambiaDeposito(int linea, const QString& deposito);
    Resultado quitaLinea(int linea);
    // The lots a line is taken from, each with its quantity ("L1", 3): the line
    // becomes a lot line and its quantity their sum, through the quantity rule.
    // The lists are held as a load from another document holds them, for the
    // save's reservations, stock and lot rows.
    Resultado ponLotes(int linea, const std::vector<std::pair<QString, platform::Currency>>& lotes);
    // The serial numbers of a line, one unit each: the quantity is their count.
    // A voucher that takes stock out holds them as lot-and-serial items, the
    // form its stock rows read them in.
    Resultado ponSeries(int linea, const QStringList& series);
    // A task of the services grid: its code, the duration (hours, or "h:mm";
    // empty keeps the task's own) and the hourly rate (empty keeps the task's).
    Resultado agregaTarea(const QString& codigo, const QString& duracion = {}, const QString& valorHora = {});
    // An other concept: the account it is charged to (empty for none), its
    // description and its amount without VAT, whatever the voucher's letter:
    // the cashier types the amount in the "Importe S/Iva" cell (the amount
    // with VAT is never typed) and the line adds the VAT its letter takes.
    Resultado agregaOtroConcepto(const QString& cuenta, const QString& descripcion, const QString& importe);

    // ---- payments, applied through the payment rules when the voucher is saved
    Resultado agregaPago(const PagoVenta& pago);
    Resultado cambiaPago(int indice, const PagoVenta& pago);
    Resultado quitaPago(int indice);

    // ---- the voucher
    // Saves the voucher (its checks, its payments, the save) and starts the next.
    Resultado graba();
    // Drops the voucher under way and starts a new one of the same type.
    Resultado anula();
    // Starts the next voucher (the ticket, or the first type offered).
    Resultado siguiente();

    // ---- the stored voucher a note or delivery note applies
    // The voucher is named by its type ("TK", "FC", "NP") and its key (branch,
    // number and letter, 13 characters): a credit note carries the ticket or
    // invoice it corrects to the printer, a delivery note takes over the
    // reservations of the order note it delivers.
    Resultado aplicaComprobante(const QString& tipo, const QString& clave);

    // ---- state
    EncabezadoVenta encabezado() const;
    std::vector<LineaVenta> lineas() const;
    std::vector<TareaVenta> tareas() const;
    std::vector<OtroConceptoVenta> otrosConceptos() const;
    TotalesVenta totales();
    const std::vector<PagoVenta>& pagos() const { return pagos_; }
    EstadoVenta estado() const { return estado_; }
    // Type and IDCOMPROBANTE of the voucher saved last.
    QString ultimoTipo() const { return cpte_.UltimoTC; }
    QString ultimoComprobante() const { return cpte_.UltimoIdComprobante; }
    bool hayImpresoraFiscal() const { return hayImpresoraFiscal_; }
    // A header box's value as it stands, by its data field ("CONCEPTO",
    // "AP_NUMERO"…); empty for a box the voucher does not have.
    QString campo(const QString& dataField) const { return cpte_.texto(dataField); }
    // The type of the document the voucher was loaded from or applies, as
    // the screen's label names it ("OT", "NP"; "..." for none).
    QString tipoAplicado() const { return cpte_.pantalla.lblTC; }
    CierresVenta cierres() const;
    // The type list's entries as offered now.
    const QStringList& entradasTipo() const { return cpte_.CmbTC; }
    // The currency list offered (empty unless the shop works with several).
    const QStringList& monedas() const { return cpte_.CmbMoneda; }

    // ---- how the saves went
    // The step the last save stopped at, or Grabado when it stored the voucher.
    using FinGrabacion = ComprobanteVenta::FinGrabar;
    FinGrabacion finGrabacion() const { return cpte_.mFinGrabar; }
    // Vouchers saved since the sale opened.
    int grabados() const { return cpte_.mCptesGrabados; }
    // Numbers a save took again because another till had stored them first.
    int renumeraciones() const { return cpte_.mRenumeraciones; }
    // The last command ended on an error the voucher's rules reported.
    bool huboError() const { return cpte_.mHayError; }
    // A command is running (its questions and boxes are on the screen): a
    // view does not start another one from the focus they take.
    bool ocupada() const { return enCurso_ > 0; }

    // The one change notification.
    void alCambiar(std::function<void(const CambiosVenta&)> f) { alCambiar_ = std::move(f); }

private:
    class Vista;
    class Pasos;
    friend class Pasos;

    Resultado ejecuta(const std::function<bool()>& orden, CambiosVenta cambios);
    // The command's own refusal as its answer (false, for the command's rule).
    bool rechaza(const QString& mensaje);
    // The same, unless a rule already handed the reason.
    bool rechazaSinMotivo(const QString& mensaje);
    // Where the sale's own questions go.
    std::shared_ptr<platform::ui::DialogService> dialogos() const;
    bool celda(Grilla grilla, int linea, int columna, const QString& valor);
    bool confirma(Grilla grilla, const QString& texto, int tecla, int shift);
    bool lineaLibre(Grilla grilla, int columnaClave, int& fila);
    void seleccionaEntrada(int indice);
    void detalle(bool activo);
    Resultado eligeComprobante(const char* prefijo, const QString& clave);
    bool tipo(const QString& codigo);
    // The next voucher started as a sale freshly opened on the type in force.
    enum class Fin { Dejado, Grabado };
    void reinicia(Fin fin = Fin::Dejado);
    bool entraPagos(pagos::PantallaCobro& p);
    bool tecleaPagos(pagos::PantallaCobro& p);
    void abre();
    void avisa(const CambiosVenta& c);
    // The notification of what the rules left for the screen, when they left anything.
    void avisaPendiente();
    // The screen the sale is shown on, told first what it has to show so far; null without one.
    VistaGrabacion* pantalla();

    Session& s_;
    PuertosVenta puertos_;
    // Commands run inside other commands (a rule that loads coupons, a
    // repaint that types a box): only the outermost one answers.
    int enCurso_ = 0;
    ComprobanteVenta cpte_{s_};
    std::unique_ptr<Vista> vista_;
    std::unique_ptr<EdicionGrilla> edicion_;
    // The typed lines of the three grids, each read from its cells once per change.
    struct Lecturas;
    mutable std::unique_ptr<Lecturas> lecturas_;
    Lecturas& lecturas() const;
    std::vector<PagoVenta> pagos_;
    EstadoVenta estado_ = EstadoVenta::EnCurso;
    bool hayImpresoraFiscal_ = false;
    std::function<void(const CambiosVenta&)> alCambiar_;
    DatosUsuarioVenta usuario_;
    // The table the form's recordset is opened on.
    QString tablaFormulario_ = QStringLiteral("V_MV_CPTE");
    void abreTablaFormulario();
    void leeAjustesDeLaTienda();
    TiposComprobante tipos_;
    void cargaTiposDeLaTienda();

    // The payment screen's "print the receipt" switch at the next save.
    bool imprimeRecibo_ = false;

public:
    // ---- loads from pending documents
    // The load toolbar's button: 1 a quote (F12), 2 a work order (F7), 3 a
    // delivery note (F8), 4 an order note (F9) picked from the voucher query
    // and copied into the voucher; 5 and 6 end at once. Refused with the
    // message shown (the voucher untouched); done when a document was loaded
    // or nothing was picked.
    Resultado cargaPendiente(int boton);
    // How the last load ended, and its source.
    FinCarga finCarga() const { return finCarga_; }

private:
    FinCarga finCarga_ = FinCarga::SinDocumento;

public:
    // ---- coupon books and claims
    // The "Recalcular" button of an invoice issued on a supplier's behalf:
    // the consignment commission written again as row 4 of the other
    // concepts; refused with the message shown when row 4 holds another concept.
    Resultado recalculaComision();

    // The cashier abandons the voucher under way (the cancel command): asked
    // as `confirmaAbandono` asks, and on Yes the abandonment goes to the
    // action log and the voucher is dropped as `anula` drops it. A wrong or
    // missing password or a No changes nothing.
    Resultado abandona();

private:
    // The password and the question of `confirmaAbandono` on the running total.
    bool preguntaAbandono(const platform::Currency& total);
    // The currency list the shop offers, read by the sale's load.
    void cargaMonedasDeLaTienda();

    // ---- start modes and the voucher named on the command line, reached
    // through the window's start-up adapter (sales/venta/arranque_venta.h)
    // The start mode's modification of stored delivery notes or order notes
    // (the sale's own load reads the session's mode); the type list is
    // built for it afterwards.
    Resultado leeModoInicio(const QString& parametroAdicional);
    // A loan mode: its delivery-note entry ("Remito Comodato" or "Remito Dev.
    // Comodato") appended and chosen, the loan flags set. Other modes change nothing.
    Resultado aplicaModoComodato(const QString& parametroAdicional);
    // The stored voucher named on the command line copied into this one: the
    // customer validated first (a refused one loads nothing), the lines and
    // header copied, `lblTC` and the applied-voucher boxes naming the source.
    // An order note with `facturaPreparados` takes each line's quantity still
    // to invoice (a line with none left goes) and its finished preparation's
    // lots and serials. A key not of a stored key's form is refused with a
    // message and not searched for.
    Resultado cargaCpteDeParametros(const CpteDeParametros& p, bool facturaPreparados);

    // ---- members the screen keeps ready, reached through the window's
    // start-up adapter: the form recordset's voucher shown, the customer's
    // advance invoices, article lines from a text file

    // The voucher the form's recordset stands on shown: the grids laid out
    // again, then the header and the stored lines of the voucher (see
    // ventas::AsignarDatos). Nothing else is shown on an empty recordset.
    Resultado muestraComprobanteDelRecordset();
    // For an invoice of `cliente`: its advance invoices pending application
    // offered in the voucher query (`dialogoComprobantes`), the one picked
    // kept for the save with its net amount (see ventas::ConsultaFCAnticipos).
    Resultado consultaAnticipos(const QString& cliente);

    // What only a screen does around the import.
    struct PasosImportacion {
        // Pending window events, let run after each line.
        std::function<void()> eventos;
    };
    // A line of the file that did not become a line of the voucher, and why.
    struct LineaNoImportada {
        int numero = 0;       // its line number in the file
        QString codigo;
        QString motivo;
    };
    // The import of article lines from a text file of code, description and
    // quantity separated by tabs: the question, the open dialog, the article
    // grid cut to its first two lines (asked first when that drops lines the
    // cashier typed), then each line's code and quantity typed into a new
    // line at the end of the grid through the cell editor and confirmed with
    // Enter, with the program's loading flag set, so every rule of typed entry
    // applies. A zero or empty quantity enters 1; a line whose quantity is no
    // number is not entered. "Proceso Completado!" closes it, followed by one
    // message naming the lines left out. A No, a cancelled dialog or an
    // unreadable file (reported as "Especial") leaves the voucher as it was
    // and is done with nothing imported. `noImportadas`, when given, receives
    // the lines left out.
    Resultado importaArticulos(const PasosImportacion& pasos, std::vector<LineaNoImportada>* noImportadas = nullptr);

private:
    // One line of the file typed into the grid; false with the reason when it
    // did not become a line.
    bool importaLineaArticulo(const QString& codigo, const QString& cantidad, QString& motivo);

    // ---- screens opened by other programs, reached through the window's
    // start-up adapter
    // The session's additional parameter naming a stored order: with
    // "ModificacionPedidos|" and its key the type list holds the order note
    // only and the order is opened to be changed; with "RM|NP", its key and a
    // trip's, the type list holds the delivery note only and the order is
    // copied into it (lines, header, the applied-voucher boxes, the trip in
    // the locked delivery box), its lines priced from the trip's purchases and
    // their cells kept closed. A parameter that names a mode wrongly is
    // refused with its message and changes nothing; other parameters nothing.
    Resultado procesaParametrosInicio(const QString& parametroAdicional);
    // The credit note of received coupons (the "NCBONOS" start, and again
    // after each such note is saved): done when the ticked dates' lines are
    // loaded; `finBonos` says why not (no account, or the dates cancelled).
    Resultado cargaBonosRecepcionados(platform::Currency porcIva, platform::Currency porcIvaRec);
    ComprobanteVenta::FinBonos finBonos() const { return finBonos_; }

private:
    ComprobanteVenta::FinBonos finBonos_ = ComprobanteVenta::FinBonos::Cargados;

    // The keystroke-level commands of a screen, reached through its editing
    // adapter (sales/venta/edicion_venta.h), not through the sale's door.
    friend class EdicionVenta;

    // ---- what the cashier does in a box before it is confirmed, and the
    // screen's own switches and panels: the screen sends these as they
    // happen instead of writing into the voucher. Typing changes nothing
    // else the screen shows, so the typing commands raise no notification
    // and never clear the message of a command they happen inside.

    // The cashier enters a box, named as the voucher names its controls:
    // "txtfields" with the header box's index, "txtReparto", a quick-entry
    // box "TxtAux1".."TxtAux3", or a grid's cell editor "TxtEdit", "txtEdit2",
    // "txtEdit3". It becomes the box the rules work on. A quick-entry box
    // runs its entry rules: the code box stands the article grid on its last
    // line and selects what it holds; the quantity and price boxes send the
    // cashier back to the code box while it is empty. A cell editor is bound
    // to the column of its grid's current cell. Refused for a box the voucher
    // does not have. What the entry rules leave for the screen (the strip's
    // colours, a focus sent elsewhere) is notified.
    Resultado entraEnCampo(const QString& nombre, int indice = -1);
    // The cashier leaves a quick-entry box: its colours go, and leaving the
    // quantity box shows the running total again; notified as entering is.
    // Leaving any other box changes nothing.
    Resultado saleDeCampo(const QString& nombre);
    // The text of a header box as the cashier types it, not yet checked: its
    // rule runs when the box is confirmed (`ponCampo`) or at the save's checks.
    Resultado tecleaCampo(int indice, const QString& texto);
    // The delivery box's text as typed; `ponReparto` checks it.
    Resultado tecleaReparto(const QString& texto);
    // A quick-entry box's text (1 code, 2 quantity, 3 price) as typed; a key
    // in it (`tecleaEntradaRapida`) takes what it holds.
    Resultado tecleaCajaRapida(int caja, const QString& texto);
    // The open cell editor's text as typed, not yet confirmed.
    Resultado tecleaCelda(Grilla grilla, const QString& texto);
    // The grid's current cell moved: its editor is bound to the new column,
    // and a closed article editor forgets the text it held, so that the next
    // cell opens on its own value.
    Resultado entraEnCelda(Grilla grilla);
    // The grid's cell editor bound to the column of its current cell (data
    // field, table, length), for the key filter and the lookup that read it;
    // nothing else of the cell changes (the cell may be one the cashier
    // already left, as after End).
    Resultado vinculaEditor(Grilla grilla);
    // The current cell of a grid entered (`entra`) or left: the item and
    // unit counters on the status panels, as the line the cashier stands on
    // shows them. Not while lines are validated or loaded in bulk, except
    // the other concepts' on leaving.
    Resultado cuentaItems(Grilla grilla, bool entra);
    // The lookup's pick for the grid's current cell: the editor opens over it
    // holding the value; confirming it (`confirmaCelda`) runs the column's rule.
    Resultado eligeParaCelda(Grilla grilla, const QString& valor);
    // The article lookup's multiple selection: each code picked is typed
    // into the current article line's code cell and confirmed with Enter,
    // then its quantity from the list (the one the code left when the list
    // has none) into the quantity cell, so every rule of typed entry applies.
    // A refused article leaves no half line (the next one takes its place); a
    // refused quantity keeps the one the code left. Done when every article
    // went in; refused with the last message when one did not.
    Resultado agregaArticulosElegidos(const QStringList& codigos, const QStringList& cantidades);
    // The lookup's pick for the quick-entry code box: the code in the box and
    // the description of the article entered before it gone; Enter takes it.
    Resultado eligeCodigoRapido(const QString& codigo);
    // A switch of the print toolbar: 1 "Imprimir Comprobante" (the save
    // prints the voucher on a non-fiscal destination), 2 "Fijar Fecha de
    // Facturación" (the next voucher keeps this one's date), 3 "Fijar
    // Cliente" (the next voucher starts on this one's customer).
    Resultado marcaImpresion(int boton, bool marcado);
    // The replenishment panel opened (its open button hidden) or closed.
    Resultado muestraPanelReposicion(bool abierto);
    // The detail tab the cashier has in front (0 services, 1 articles, 2
    // other concepts); a load that fills another one brings that one forward.
    Resultado muestraSolapa(int solapa);
    int solapaActual() const { return cpte_.pantalla.SolapaActual; }
    // A header box by its data field opened to the cashier or closed (the
    // signed-in user's rights: the surcharge and the price list).
    Resultado habilitaCampo(const QString& dataField, bool habilitado);
    // The banner naming the terminal server the workstation works against.
    Resultado muestraAvisoTerminal(const QString& texto);

private:
    // The box of that name and index, none when the voucher has no such box.
    CampoVenta* campoDeNombre(const QString& nombre, int indice);

    // ---- the screen's own commands, reached through its editing adapter:
    // the type list as the screen's list chooses its entries, the lookups'
    // picks, the header's switches, the quick-entry strip's keys, the grids'
    // cell editors, and the questions of the screen's cancel and close.
    // An entry of the type list by its position (0 the first), as the list's
    // own choice makes it: the type's layout, print switch and caption, entry
    // off. The type's application settings follow with `aplicaTipo`.
    Resultado eligeEntradaTipo(int indice);
    // One more entry at the end of the type list, for a voucher the shop's
    // list does not offer (the loan modes' delivery notes): its caption and
    // the voucher type it stores. `eligeEntradaTipo` chooses it.
    Resultado agregaEntradaTipo(const QString& titulo, const QString& codigo);
    // Whether the type chosen takes its customer from the account lookup
    // instead of checking the account the voucher holds.
    bool clienteDesdeConsulta();
    // The type chosen on the list applied to the voucher: the detail, the
    // applied-voucher and load settings of the type.
    Resultado aplicaTipo();
    // The type in force laid out again as the window comes back to the front
    // (a message box, a print dialog or a lookup closed over it): the same
    // settings, but the account box stays open or closed, and the row of load
    // shortcuts shown or blank, as the voucher left them. Only choosing a
    // type, accepting an account or the customer lookup open or close it, so that a shop whose cashiers may not type over an
    // accepted customer keeps that rule past any box shown.
    Resultado reaplicaTipo();
    // The voucher's number from the type's numbering (`reasigna`: again,
    // over the one it holds).
    Resultado numera(bool reasigna);
    // The voucher chosen from the applied-voucher or budget lookup, by its
    // key (branch, number and letter, 13 characters).
    Resultado eligeComprobanteAplicado(const QString& clave);
    Resultado eligePresupuesto(const QString& clave);
    // The imputation account chosen from its lookup.
    Resultado eligeImputacion(const QString& cuenta);
    // The delivery run the voucher goes out on, checked against its table.
    Resultado ponReparto(const QString& reparto);
    // The voucher goes out on the delivery round (the header's switch, when the
    // type offers it).
    Resultado marcaReparto(bool marcado);
    // Entry on (a voucher is being made) or off (the screen waits for one):
    // which header boxes take values, the load toolbar, the VAT exemption
    // and the tabs of the type.
    Resultado activaDetalle(bool activo);

    // The "Cod.Barra" switch: codes come from a barcode scanner (an unknown
    // one becomes a placeholder line and the entry moves on), or are typed.
    Resultado marcaCodigoBarra(bool marcado);
    // The article lookup's mode by its tag ("NM" standard, "MP" several
    // articles at once, "NA", "NAA" grouped, "CT" with the brand), kept for
    // the next start on this workstation.
    Resultado eligeModoConsulta(const QString& modo);
    // A key in the quick-entry strip's box 1 (code), 2 (quantity) or 3
    // (price), what the boxes hold as typed: Enter takes the code and its
    // quantity into a line, as `agregaArticulo` does.
    Resultado tecleaEntradaRapida(int caja, int tecla);
    // A code the barcode reader sent, entered as the code box's Enter
    // enters it, wherever the cashier's focus is.
    Resultado ingresaCodigoLeido(const QString& codigo);
    // The entry chosen on the type list (-1 none).
    int entradaTipo() const { return cpte_.CmbTCListIndex; }

    // ---- the grids' cells as a screen edits them (1 is the first line)
    // A cell's value, typed over the cell and confirmed with Enter: the
    // column's rule runs, a refused value leaves the cell as it was.
    Resultado editaCelda(Grilla grilla, int linea, int columna, const QString& valor);
    // The cashier opens the editor over the grid's current cell with a key
    // (a typed character starts the text, a control key takes the cell's).
    Resultado abreCelda(Grilla grilla, int tecla);
    // The open editor's text confirmed with a key (Enter, Up, Down, Esc):
    // the column's rule, then the move to the next cell. Refused when the key
    // confirms nothing or the value was refused (the editor stays open).
    Resultado confirmaCelda(Grilla grilla, const QString& texto, int tecla, int shift = 0);
    // The open editor's text committed or dropped by a key, without the
    // column's rule, and the move.
    Resultado mueveCelda(Grilla grilla, const QString& texto, int tecla, int shift = 0);
    // The cashier leaves the open editor (the grid takes the focus back or
    // moves to another cell) without confirming it: a task's or an article's
    // cell keeps what it had (only the column's rule writes it), an other
    // concept's takes the text as typed unless its check would refuse it (an
    // amount that is no number), which leaves the cell as it was.
    Resultado dejaCelda(Grilla grilla, const QString& texto);
    // The focus leaves an open other-concept editor by the mouse or Tab: the
    // text typed is kept in its cell and the editor stays, unless the line is
    // a coupon's, which the cashier cannot retype, or the text is an amount
    // its check would refuse.
    Resultado conservaOtroConcepto(const QString& texto);
    // A grid's own key with no editor open: Delete removes the line, Insert
    // opens one below, End leaves the grid (`accion` says so).
    Resultado teclaGrilla(Grilla grilla, int tecla, AccionTecla* accion = nullptr);

    // ---- a line at the end of a grid, for a value entered through its cell editor
    // (the scale window writes its weighed article there)

    // The grid's last line when it is still empty, else one more line below it
    // as Enter on the last line adds it (the line limit applies); it becomes the
    // current cell at column 0.
    Resultado abreLineaAlFinal(Grilla grilla);

    // Whether the cashier may leave the voucher under way, as the cancel and
    // close commands ask it: with a supervisor password configured
    // ("TPV_ClaveCancelar") and an amount on the voucher, negative too, the
    // password first; then whether to abandon. Done on the right password and
    // a Yes; nothing changes either way.
    Resultado confirmaAbandono();
    // The screen's own clearing: the voucher under way cleared, keeping its
    // type, for the next one.
    Resultado limpia();

    // The notification of what a routine run outside the sale's commands left
    // for the screen (the quick-entry boxes' focus handling); nothing when
    // nothing changed.
    void muestraPantalla() { avisaPendiente(); }

    friend class ArranqueVenta;

    // ---- the window's load, reached through its start-up adapter
    // (sales/venta/arranque_venta.h)
    // The screen was opened for one voucher named on the command line (or
    // not): once that voucher is saved, the screen goes back to its opener.
    void ponDesdeParametros(bool desdeParametros) { cpte_.mCpteDesdeParametros = desdeParametros; }
    bool desdeParametros() const { return cpte_.mCpteDesdeParametros; }

    // The configured number of saved vouchers was reached: the screen starts
    // a new copy of the program.
    bool reiniciando() const { return cpte_.mReiniciando; }

    // Reads the signed-in user's row again (the sale's load does it; a change
    // of user on the screen asks it): the cash box the vouchers are stored
    // under, the deposit the voucher starts on, the rights the line rules check.
    const DatosUsuarioVenta& leeDatosUsuario();
    const DatosUsuarioVenta& usuario() const { return usuario_; }

    // ---- the shop's settings and the form's recordset, which a screen's
    // load asks of the sale instead of writing them into the voucher
    // Reads the shop's settings the voucher's entry follows: whether the
    // cashier types in the detail grids ("HabilitaGridTPV", for the grids'
    // editors and the quick-entry strip alike) and whether a price is checked
    // against the article's base mark-up ("MarkUpBase"), and whether a
    // customer over the credit limit is only a warning at the save
    // ("LimiteCreditoSoloAviso"), and after how many saved vouchers the
    // screen starts a new copy of the program ("LimiteMemFac").
    Resultado leeAjustes();
    bool grillaHabilitada() const;
    // Opens the voucher's form recordset on the vouchers' table; the sale's
    // load does it, and a voided voucher opens it again.
    Resultado abreRecordset();
    const QString& tablaFormulario() const { return tablaFormulario_; }
    // The voucher-type list this shop and workstation offer, after probing the
    // workstation's fiscal printer: the list becomes the voucher's with no
    // entry chosen yet; the load that asked chooses the first one.
    Resultado cargaTipos();
    const TiposComprobante& tipos() const { return tipos_; }
    // The currency list the shop offers (none unless it works with several
    // currencies), the first one, the local one, on the list; the sale's
    // load does it. No currency is chosen yet: `eligeMoneda` chooses one.
    Resultado cargaMonedas();
};

} // namespace ventas
