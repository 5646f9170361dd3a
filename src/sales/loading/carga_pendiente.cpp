// The load command from a pending document: the filter by button, the pick,
// the refusals (all decided before anything is written), the copy into the
// grids and the completion of the header.

#include "sales/loading/carga_pendiente.h"

#include "common/columnas_grillas.h"
#include "lookup/lib_clscons3.h"
#include "sales/loading/copia_remito.h"

#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "sales/navegacion_grilla.h"
#include "session/configuracion.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/consultas_comprobantes.h"

#include <QDate>

namespace ventas {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::Flow;

namespace {

QString cfgCarga(Session& s, const char* clave) { return ModGlobal::Cfg(s, QLatin1String(clave)).trimmed(); }
// Compares a setting with an expected value such as SI or NO. Each lock below names the value that
// turns it on, so a setting with other content leaves that lock off.
bool cfgCargaEs(Session& s, const char* clave, const char* valor)
{
    return vb::sameText(cfgCarga(s, clave), QLatin1String(valor));
}
// Adds the quotes as well as passing the text through SQLTexto, so callers must not put quotes of
// their own around the result.
QString literalCarga(const QString& v) { return QStringLiteral("'") + DB_Dll::SQLTexto(v) + QStringLiteral("'"); }

// A field of the source's header row; Null reads empty.
platform::Variant campoOrigen(platform::db::Recordset& rs, const char* nombre)
{
    return rs.Fields(QLatin1String(nombre)).Value();
}
QString textoOrigen(platform::db::Recordset& rs, const char* nombre)
{
    const platform::Variant v = campoOrigen(rs, nombre);
    return v.isNullOrEmpty() ? QString() : v.toText();
}
// A yes/no column: Null is "not set" and passes the checks that test for true
// (voided) and for false (approved) alike.
std::optional<bool> logicoOrigen(platform::db::Recordset& rs, const char* nombre)
{
    const platform::Variant v = campoOrigen(rs, nombre);
    if (v.isNullOrEmpty())
        return std::nullopt;
    return v.toBool();
}

const QString kRefusalTitle = QStringLiteral("Aviso al Operador!!!");

} // namespace

// The steps are moved in and kept for the whole life of the object. The callbacks cancelar and
// dialogo may be left empty: they are tested before each call.
CargaPendiente::CargaPendiente(ComprobanteVenta& cpte, EdicionGrilla& edicion, PasosCarga pasos)
    : c_(cpte), e_(edicion), p_(std::move(pasos))
{
}

CargaPendiente::~CargaPendiente() = default;

// Joins with AND unless the filter is blank, so the order of the calls does not matter to the
// first clause. A clause with an OR inside must bring its own parentheses, or the AND would bind
// to just one side of it.
void CargaPendiente::agregaClausula(const QString& clausula)
{
    filtro_ = filtro_.trimmed().isEmpty() ? clausula : filtro_ + QStringLiteral(" AND ") + clausula;
}

// Shows the refusal, keeps its text in mensaje_ for the caller and closes the command. It returns
// false in every case, so that a check can refuse and stop with a single return.
bool CargaPendiente::rechaza(const QString& texto, int estilo, const QString& titulo)
{
    mensaje_ = texto;
    c_.msgBox(texto, mb::OkOnly | estilo, titulo);
    fin_ = FinCarga::Rechazado;
    if (p_.cancelar)
        p_.cancelar(true);
    return false;
}

// Runs the command as a chain of steps under one error trap. The steps talk through the members:
// fuente sets the filter, elige the key, leeCabecera the header row, and the later ones act on
// these. A step that answers Exit ends the chain, and then fin_ must already hold the result.
FinCarga CargaPendiente::TbrCargaCpte_ButtonClick(int boton)
{
    Session& s = c_.sesion();
    // The object serves more than one click, so what the last command left in these members is
    // cleared; otherwise a cancelled pick could go on with the former document.
    fin_ = FinCarga::SinDocumento;
    mensaje_.clear();
    tipo_.clear();
    clave_.clear();
    complemento_.clear();
    filtro_.clear();
    modo_.clear();
    monedaConvertida_ = false;
    negativoEnCredito_ = false;
    transporte_.clear();
    encontrado_ = false;
    cabecera_.reset();

    const platform::TrapResult r =
        platform::ErrorTrap(QStringLiteral("TbarCargaCpte"), platform::TrapStyle::Report, s.gDB().reportador())
            .run({
                [&] {
                    // This call with false opens the command and is matched by one with true at
                    // its ends: a refusal, termina, a finished consolidation or the error path.
                    if (p_.cancelar)
                        p_.cancelar(false);
                    // Both delivery round flags start off; pasosRemito turns them on again if the
                    // chosen note has a round.
                    c_.mRepartoDeRemito = false;
                    e_.mRemitoEnReparto = false;
                    cuenta_ = c_.texto(QStringLiteral("CUENTA")).trimmed();
                },
                [&] { return fuente(boton) ? Flow::Next : Flow::Exit; },
                [&] { elige(); },
                [&] {
                    // A pending credit note lives in the entry lines, not among the vouchers.
                    encontrado_ = tipo_ != QLatin1String("NCPE") && leeCabecera(tipo_, clave_, complemento_);
                    // Finding no document is not an exit: the later steps test encontrado_ and do
                    // nothing, so termina is still reached.
                    return Flow::Next;
                },
                [&] {
                    if (!encontrado_)
                        return Flow::Next;
                    // A refusal leaves the chain before the first write, and termina is not needed
                    // because the refusal has already called cancelar.
                    return decide() ? Flow::Next : Flow::Exit;
                },
                [&] {
                    // From here on the voucher is changed. Whatever can refuse the document has to
                    // stay in decide, above this step.
                    if (encontrado_)
                        escribeCabeceraOrigen();
                },
                [&] {
                    if (encontrado_)
                        copia();
                },
                [&] {
                    // The type is tested again because mFacturaNPPreparadas is set for order notes
                    // alone and may still be on from an earlier load. The type and key are those
                    // decide left, which can be a work order's instead of the quote's.
                    if (encontrado_)
                        AjustaLineasPedido(c_, tipo_, clave_, c_.mFacturaNPPreparadas && tipo_ == QLatin1String("NP"),
                                           p_.reingresaArticulo, p_.eventos);
                },
                [&] {
                    // The header comes after the lines, since copia reads the header row again for
                    // the document really loaded.
                    if (encontrado_)
                        completa();
                },
                [&] {
                    // Once the header gave the voucher its letter: what the lines
                    // show is what the voucher charges and stores.
                    if (encontrado_)
                        TotalizaLineasCargadas(c_);
                },
                [&] {
                    // A cancelled pick leaves the voucher as it was.
                    if (tipo_ == QLatin1String("NCPE") && !clave_.trimmed().isEmpty()) {
                        // For this type encontrado_ is false, so the steps for a document's header
                        // and lines have all passed it by.
                        CargaNotaCreditoPendiente(clave_.trimmed());
                        fin_ = FinCarga::Cargado;
                    }
                },
                [&] { termina(); },
            });
    // Whatever the command put into the grids (a document, coupon books,
    // claims, a credit note's lines, or part of a copy left at the error
    // box), the running total is the grids' as they now stand.
    c_.RefrescaTotalCorriente();
    // The trap has already reported the error; this part only brings the flags and the answer into
    // order.
    if (r.leftOnError) {
        // Whatever the command wrote stays; the program stops entering lines.
        // The fault the cashier was shown is the load's answer.
        if (mensaje_.isEmpty() && r.lastError)
            mensaje_ = r.lastError->Description();
        // An error between copia and the first step of completa would leave this flag on, so it is
        // put out here.
        c_.mCargandoDetalle = false;
        if (p_.cancelar)
            p_.cancelar(true);
        // Returned directly, because fin_ may still hold what an earlier step put there.
        return FinCarga::Abandonado;
    }
    // Still SinDocumento if the pick was cancelled or the key had no header row.
    return fin_;
}

// Chooses the query mode and the filter for each button. True means a pick has to follow; false
// means the command ended here, with fin_ set and cancelar called.
bool CargaPendiente::fuente(int boton)
{
    Session& s = c_.sesion();
    const auto& cfg = s.configuracion();
    const QString actual = c_.FNTC();
    // The account box can hold just the customer prefix, gTituloClientes; that is no customer yet
    // and must not narrow the list.
    const bool cuentaCliente = !cuenta_.isEmpty() && cuenta_ != cfg.gTituloClientes;
    const QString clausulaCuenta = QStringLiteral(" CUENTA = ") + literalCarga(cuenta_);
    const QString exclusionCtroDist = QStringLiteral(" CUENTA <> ") + literalCarga(c_.mCuentaCtroDist.trimmed());
    // Within this method the lambda hides the member termina(): it records a result and gives the
    // false that ends the chain.
    const auto termina = [&](FinCarga f) {
        fin_ = f;
        if (p_.cancelar)
            p_.cancelar(true);
        return false;
    };

    switch (boton) {
    case 1:
        modo_ = QStringLiteral("PR/PENDIENTES");
        // Here the customer prefix alone counts as an account too.
        if (!cuenta_.isEmpty())
            agregaClausula(clausulaCuenta);
        return true;
    case 2:
        modo_ = QStringLiteral("OT/PENDIENTES");
        // Work orders must be finished and have complement 0. Approval is asked for as well only
        // when the setting says SI.
        filtro_ = cfgCargaEs(s, "RequiereAprobacionLiquidacion", "SI")
                      ? QStringLiteral(" (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0) AND (APROBADO = 1)")
                      : QStringLiteral(" (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0)");
        if (cuentaCliente)
            agregaClausula(clausulaCuenta);
        return true;
    case 3: {
        // Refused before the query opens, as no choice in the list could make it acceptable.
        if (actual == QLatin1String("NP")) {
            rechaza(QStringLiteral("NO PUEDE GENERAR UN PEDIDO BASADO EN UN REMITO!!!"), 0, QString());
            return false;
        }
        modo_ = QStringLiteral("RM/PENDIENTES");
        const QString sinRecortar = c_.texto(QStringLiteral("CUENTA"));
        if (!sinRecortar.isEmpty() && sinRecortar != cfg.gTituloClientes)
            agregaClausula(clausulaCuenta);
        // Only an FC leaves out the notes of the account in mCuentaCtroDist; other vouchers may
        // take them.
        if (actual == QLatin1String("FC") && !c_.mCuentaCtroDist.trimmed().isEmpty())
            agregaClausula(exclusionCtroDist);
        // A Null mark counts as not being on loan, so such notes appear in the ordinary list and
        // not in the list of loan returns.
        const QString comodato = c_.mDevolucionEnComodato ? QStringLiteral("  (ENCOMODATO = 1)")
                                                          : QStringLiteral("  (ENCOMODATO = 0 OR ENCOMODATO IS NULL)");
        filtro_ = filtro_.trimmed().isEmpty() ? QStringLiteral(" ") + comodato : filtro_ + QStringLiteral(" and ") + comodato;
        // The list offers only the notes the sign rule below lets this voucher
        // take: a return (negative total) into a credit note, any other note
        // into any other voucher; a note without a total goes anywhere.
        const bool credito = actual == QLatin1String("NC") || actual == QLatin1String("NCFP");
        // With an NC open, a note of -120 is listed and one of 120 is not; with an FC it is the
        // other way round. A note of 0 is in both lists. decide applies the sign rule again to the
        // note picked.
        agregaClausula(credito ? QStringLiteral(" (IMPORTE <= 0 OR IMPORTE IS NULL)")
                               : QStringLiteral(" (IMPORTE >= 0 OR IMPORTE IS NULL)"));
        // The default setting consolidates without asking. If it is merely optional the cashier is
        // asked, with No as the preselected button.
        bool consolida = c_.mFacRMConsDefault;
        if (!consolida && c_.mFacRMConsOpcional) {
            const QString pregunta =
                QStringLiteral("¿Desea realizar una consulta de remitos consolidados?\r\n"
                               "Esta opción le permitirá aplicar varios remitos sobre un mismo comprobante (ej. FC) "
                               "realizando un consolidado de los artículos contenidos en cada remito\r\n"
                               "¿Confirma?\r\n"
                               "SI = Consulta de Remitos Consolidados\r\n"
                               "NO = Consulta de Remitos Individual");
            consolida = c_.msgBox(pregunta, mb::YesNo | mb::Question | mb::DefaultButton2, QStringLiteral("Atención")) == mr::Yes;
        }
        // The filter is complete at this point, and ConsultaRemitosSelectiva sets fin_ itself.
        if (consolida) {
            // Several notes at once: the consolidation is the whole command.
            ConsultaRemitosSelectiva(filtro_);
            return false;
        }
        return true;
    }
    case 4:
        modo_ = QStringLiteral("NP/PENDIENTES");
        if (cuentaCliente)
            agregaClausula(clausulaCuenta);
        // Always, even against an empty account: order notes without an account are never offered.
        agregaClausula(exclusionCtroDist);
        return true;
    case 5:
        // One button, two commands: supplier credit notes go through the query like the other
        // documents, while coupon books are loaded at once without a pick.
        if (c_.mCuentaYOrden) {
            // On a supplier's behalf: the supplier's unconciliated pending credit notes.
            modo_ = QStringLiteral("NCPE");
            filtro_ = QStringLiteral(" (CONCILIADO = 0 OR CONCILIADO IS NULL)");
            // Text longer than the supplier prefix is taken as a real account. Otherwise the list
            // covers all accounts but keeps only rows with SECUENCIA = 1.
            if (c_.texto(QStringLiteral("CUENTA")).size() > cfg.gTituloProveedores.size())
                filtro_ += QStringLiteral(" AND CUENTA = ") + literalCarga(cuenta_);
            else
                filtro_ += QStringLiteral(" AND SECUENCIA = 1");
            return true;
        }
        return termina(CargaBonosPendientes() ? FinCarga::Cargado : FinCarga::SinDocumento);
    case 6:
        // The claims are handled entirely by this call; the answer Derivado tells the caller that
        // no document was picked here.
        CargaMutualesAFacturar();
        return termina(FinCarga::Derivado);
    default:
        return termina(FinCarga::SinDocumento);
    }
}

// Opens the query in the chosen mode. Without a dialog nothing is asked and the key stays empty,
// which the later steps treat like a cancelled pick.
void CargaPendiente::elige()
{
    QString clave, complemento, proveedor;
    if (std::unique_ptr<DialogoConsultaComprobantes> d = p_.dialogo ? p_.dialogo() : nullptr)
        c_.mCmnCptes().ConsultaComprobante(*d, modo_, clave, std::optional<QString>(filtro_), complemento, proveedor);
    clave_ = clave;
    // The type is what stands before the bar: RM/PENDIENTES gives RM, while NCPE has no bar and is
    // taken whole.
    const int barra = modo_.indexOf(u'/');
    tipo_ = barra > 0 ? modo_.left(barra) : modo_;
    // The complement as the text of its number: " 0" for values not negative.
    const long long n = complemento.trimmed().isEmpty() ? 0 : static_cast<long long>(vb::Val(complemento));
    complemento_ = n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

// Reads the header row of one document into cabecera_. A blank key returns false and leaves
// cabecera_ as it was.
bool CargaPendiente::leeCabecera(const QString& tipo, const QString& clave, const QString& complemento)
{
    Session& s = c_.sesion();
    if (clave.trimmed().isEmpty())
        return false;
    auto rs = std::make_unique<platform::db::Recordset>();
    // The complement goes in as a number without quotes, so the text " 0" that elige builds
    // becomes 0. The type is brought to its four-wide form because it is compared with TC
    // directly.
    s.gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE IDCOMPROBANTE = ")
                               + literalCarga(clave.trimmed()) + QStringLiteral(" AND IDCOMPLEMENTO = ")
                               + QString::number(static_cast<long long>(vb::Val(complemento))) + QStringLiteral(" AND TC = ")
                               + literalCarga(c_.utiles().FormatoCodigo(tipo.trimmed(), 4))),
                           *rs);
    const bool hay = rs->State() != 0 && !rs->Eof();
    // The recordset is kept even when it has no row; users of cabecera_ after a second read must
    // therefore test State and Eof, as completa does.
    cabecera_ = std::move(rs);
    return hay;
}

// A document that live vouchers already took up in full is billed: an
// application names it as origin from a voucher that is not voided (a receipt
// of a paid cash delivery note and a trip link bill nothing). A delivery note
// follows the same pending rule as its list and the consolidation
// ("EntregaParcialRemito": taken up once none of its article quantities is
// left). An order note billed by preparations ("FacturaNPPreparadas") is
// decided by its finished preparations' quantities still to invoice.
bool CargaPendiente::yaAplicado()
{
    Session& s = c_.sesion();
    DB_Dll& d = s.gDB();
    // Partly invoiced order notes would be refused by the query below although finished quantities
    // remain, so in this mode the check in decide is the one that counts.
    if (tipo_ == QLatin1String("NP") && c_.FNTC() != QLatin1String("NP") && cfgCargaEs(s, "FacturaNPPreparadas", "SI"))
        return false;
    // A note still listed as pending passes even if a voucher already applied part of it. Absence
    // from that list is not yet a refusal: the query below must also find a live voucher.
    if (tipo_ == QLatin1String("RM") && remitosYaTomados({clave_.trimmed()}).isEmpty())
        return false;
    platform::db::Recordset rs;
    // A key is branch, number and letter joined together, as 0001, 00000123 and A give
    // 000100000123A. The types are compared without their leading blanks, since codes are stored
    // padded in some places and bare in others.
    d.AbrirRecordset(QString(QStringLiteral("SELECT a.SUCURSAL, a.NUMERO, a.LETRA FROM MV_APLICACION a INNER JOIN V_MV_CPTE c "
                                    "ON LTRIM(c.TC) = LTRIM(a.TC) AND c.IdComprobante = a.SUCURSAL + a.NUMERO + a.LETRA "
                                    "WHERE LTRIM(a.TCO_ORIGEN) = ")
                         + literalCarga(tipo_.trimmed())
                         + QStringLiteral(" AND a.SUCURSAL_ORIGEN + a.NUMERO_ORIGEN + a.LETRA_ORIGEN = ")
                         + literalCarga(clave_.trimmed())
                         + QStringLiteral(" AND LTRIM(RTRIM(a.TC)) NOT IN ('VJ', 'CB', 'CBCT', 'CBFP')"
                                          " AND ISNULL(c.ANULADA, 0) = 0")),
                     rs);
    if (rs.State() == 0 || rs.Eof()) {
        d.CierraRecordset(rs);
        return false;
    }
    CorvPrint2::Utiles& u = c_.utiles();
    // The key is put together before the recordset closes. If several vouchers took the document,
    // the message names just the first row.
    const QString aplicante = u.SinNuloTexto(rs.Fields(QStringLiteral("SUCURSAL")).Value())
                              + u.SinNuloTexto(rs.Fields(QStringLiteral("NUMERO")).Value())
                              + u.SinNuloTexto(rs.Fields(QStringLiteral("LETRA")).Value());
    d.CierraRecordset(rs);
    rechaza(QStringLiteral("El Comprobante ya fue Facturado... ") + aplicante, mb::Critical, kRefusalTitle);
    return true;
}

// Every refusal of the command, before it writes anything.
bool CargaPendiente::decide()
{
    Session& s = c_.sesion();
    // Called only with encontrado_ set, so cabecera_ holds a row here.
    platform::db::Recordset& h = *cabecera_;
    const QString actual = c_.FNTC();
    const bool credito = actual == QLatin1String("NC") || actual == QLatin1String("NCFP");

    // Comes first, because the other checks and the question about the work order make no sense
    // for a voided document. Null counts as not voided.
    if (logicoOrigen(h, "Anulada").value_or(false))
        return rechaza(QStringLiteral("El Comprobante seleccionado fue anulado previamente!!!!"), mb::Critical,
                       kRefusalTitle);

    if (tipo_ == QLatin1String("RM")) {
        // A total of -500 is refused for an FC and accepted for an NC; a total of 500 is the
        // reverse. Zero passes both tests. The list filter has the same rule, but the pick is
        // checked by itself.
        const platform::Currency importe = c_.utiles().ValorMoneda(textoOrigen(h, "Importe"));
        if (!credito && importe < platform::Currency())
            return rechaza(QStringLiteral("Para procesar un Remito con total en negativo debe generar una Nota de Credito"),
                           mb::Information, QStringLiteral("Aviso al Operador"));
        if (credito && importe > platform::Currency())
            return rechaza(QStringLiteral("Solamente puede hacer Nota de Credito por Remitos generados por Devolucion "
                                          "(Totales en negativo)"),
                           mb::Information, QStringLiteral("Aviso al Operador"));
        // Remembered for pasosRemito, which then locks the lines and fixes their quantities.
        negativoEnCredito_ = credito && importe < platform::Currency();
    } else if (tipo_ == QLatin1String("PR")) {
        // Only an explicit false refuses; a quote whose approval is Null goes on.
        if (!logicoOrigen(h, "APROBADO").value_or(true))
            return rechaza(QStringLiteral("El Comprobante seleccionado no fue aprobado!!!!"), mb::Critical, kRefusalTitle);
        // Looks for a work order that is not voided and names this quote as its origin.
        platform::db::Recordset ot;
        s.gDB().AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TCORIGEN=")
                                   + literalCarga(c_.utiles().FormatoCodigo(tipo_.trimmed(), 4))
                                   + QStringLiteral(" AND COMPROBANTEORIGEN=") + literalCarga(clave_.trimmed())
                                   + QStringLiteral(" AND TC = ") + literalCarga(c_.utiles().FormatoCodigo(QStringLiteral("OT"), 4))
                                   + QStringLiteral(" AND ANULADA = 0")),
                               ot);
        if (ot.State() != 0 && !ot.Eof()) {
            const QString idOT = textoOrigen(ot, "IdComprobante");
            const QString compOT = textoOrigen(ot, "IdComplemento");
            const QString pregunta = QStringLiteral("El Presupuesto Seleccionado ( ") + clave_.trimmed()
                                     + QStringLiteral(" ) está incluido en la Orden de Trabajo ( ") + idOT.trimmed()
                                     + QStringLiteral(") ¿Desea Realizar la Factura en base a la Orden de Trabajo ?");
            if (c_.msgBox(pregunta, mb::YesNo | mb::Question, QStringLiteral("Aviso al operador")) == mr::Yes) {
                // The load goes on with the work order, and yaAplicado below tests that one.
                // cabecera_ still holds the quote's row until copia reads the header again.
                tipo_ = QStringLiteral("OT");
                clave_ = idOT;
                complemento_ = compOT;
            }
        }
        s.gDB().CierraRecordset(ot);
    } else if (tipo_ == QLatin1String("NP") && actual != QLatin1String("NP")
               && cfgCargaEs(s, "FacturaNPPreparadas", "SI")) {
        platform::db::Recordset prep;
        // The joins keep lines whose preparation has a finishing date and that still have a
        // quantity to invoice. A note prepared but fully invoiced gives no row, like one never
        // prepared.
        s.gDB().AbrirRecordset(QString(
            QStringLiteral(" Select v_mv_cpteinsumos.idarticulo, v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles "
                           " inner join mv_preparacion on mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion "
                           "and not mv_preparacion.fecha_finalizacion is null inner join v_mv_cpteinsumos on "
                           "mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and mv_preparacion_detalles.idcomprobante="
                           "v_mv_cpteinsumos.idcomprobante and mv_preparacion_detalles.IdArticulo = v_mv_cpteinsumos.IdArticulo"
                           "   and v_mv_cpteinsumos.cantidadafacturar > 0  WHERE  v_mv_cpteinsumos.TC=")
                + DB_Dll::SQLValue(tipo_) + QStringLiteral(" and  v_mv_cpteinsumos.idcomprobante= ")
                + DB_Dll::SQLValue(clave_)),
            prep);
        // One such line is enough for the note to be accepted; the lines themselves are adjusted
        // later by AjustaLineasPedido.
        const bool preparada = prep.State() != 0 && !prep.Eof();
        s.gDB().CierraRecordset(prep);
        if (!preparada) {
            mensaje_ = QStringLiteral("No puede Facturar esta nota de Pedido\r\nDebe ser preparada previamente");
            c_.msgBox(mensaje_, mb::OkOnly | mb::Critical, QStringLiteral("Imposible Facturar NP"));
            fin_ = FinCarga::Rechazado;
            if (p_.cancelar)
                p_.cancelar(true);
            return false;
        }
    }

    // The pending rule the query list follows, also for a pick the list did
    // not filter: a document billed by live vouchers is not billed again.
    if (yaAplicado())
        return false;
    return true;
}

// What the source's header gives the voucher (business unit, transport) and
// the steps of its type that set the locks and the delivery round.
void CargaPendiente::escribeCabeceraOrigen()
{
    platform::db::Recordset& h = *cabecera_;
    // The unit is taken over only when the source belongs to the account in mCuentaCtroDist; for
    // other accounts mUnegocioDestino stays as it is.
    const QString unidad = textoOrigen(h, "UNegocio");
    if (!unidad.trimmed().isEmpty() && textoOrigen(h, "Cuenta").trimmed() == c_.mCuentaCtroDist.trimmed())
        c_.mUnegocioDestino = unidad;
    const QString nombre = textoOrigen(h, "transporte_nombre");
    if (!nombre.isEmpty()) {
        // The name fills its 100 characters, so that the save finds the
        // address from character 101 whatever the name's length.
        c_.mLugarEntrega = nombre.leftJustified(100, u' ', true) + textoOrigen(h, "transporte_domicilio");
        // Kept apart because the header step in completa can overwrite mLugarEntrega; it is put
        // back from here.
        transporte_ = c_.mLugarEntrega;
    }
    if (tipo_ == QLatin1String("RM"))
        pasosRemito();
    else
        pasosTrabajoYPedido();
}

// Sets the locks, the applied document boxes and the delivery round for a delivery note. The cases
// at the end can only tighten the locks that the setting gave.
void CargaPendiente::pasosRemito()
{
    Session& s = c_.sesion();
    const QString actual = c_.FNTC();
    // The value NO forbids changes to what comes from a note, except when the voucher being made
    // is itself an RM.
    const bool bloquea = cfgCargaEs(s, "ModificaFaturaDeRemito", "NO") && actual != QLatin1String("RM");
    c_.mDetalleBloqueado = bloquea;
    c_.mEncabezadoBloqueado = bloquea;
    // The key has fixed positions: 000100000123A gives branch 0001, number 00000123 and letter A.
    // The boxes are filled before the round or the application is handled, so both paths find them
    // set.
    c_.ponTexto(QStringLiteral("AP_SUCURSAL"), clave_.mid(0, 4));
    c_.ponTexto(QStringLiteral("AP_NUMERO"), clave_.mid(4, 8));
    c_.ponTexto(QStringLiteral("AP_LETRA"), clave_.mid(12, 1));
    // A note that already has a round ties the voucher to it: the box is ticked and disabled, and
    // the lines are locked whatever the setting says. DetalleAplicacion is then not called.
    if (actual != QLatin1String("RM") && c_.RepartoPorRemito(clave_)) {
        c_.mRepartoDeRemito = true;
        e_.mRemitoEnReparto = true;
        c_.pantalla.ChkRepartoEnabled = false;
        c_.pantalla.ChkReparto = 1;
        c_.mDetalleBloqueado = true;
    } else {
        c_.DetalleAplicacion();
    }
    if (negativoEnCredito_) {
        // copia hands this mark on to AsignarDatosComprobante, unless mDevolucionEnComodato
        // replaces it with -98 first.
        c_.mIdRepartoOrigen = -99;
        c_.mDetalleBloqueado = true;
        e_.mCantidadesFijas = true;
    }
}

void CargaPendiente::pasosTrabajoYPedido()
{
    Session& s = c_.sesion();
    if (tipo_ == QLatin1String("OT")) {
        // For a work order one setting locks the lines and the header together.
        const bool bloquea = cfgCargaEs(s, "ModificaFaturaDeOT", "NO");
        c_.mDetalleBloqueado = bloquea;
        c_.mEncabezadoBloqueado = bloquea;
    } else if (tipo_ == QLatin1String("NP")) {
        // An order note follows the delivery notes' setting, but only for its lines: the header
        // stays open to changes.
        c_.mDetalleBloqueado = cfgCargaEs(s, "ModificaFaturaDeRemito", "NO");
        c_.mEncabezadoBloqueado = false;
        // Stored for the step after copia, which passes it to AjustaLineasPedido. When such a note
        // is billed the quantities are fixed, since they come from the preparations.
        c_.mFacturaNPPreparadas = cfgCargaEs(s, "FacturaNPPreparadas", "SI");
        if (c_.FNTC() != QLatin1String("NP") && c_.mFacturaNPPreparadas)
            e_.mCantidadesFijas = true;
    }
    // A quote, switched to its work order or not, leaves the locks as they were.
}

// Copies the chosen document into the three grids. They are laid out empty first, so the document
// replaces the lines entered so far instead of adding to them.
void CargaPendiente::copia()
{
    Session& s = c_.sesion();
    c_.vista().InicializaGrillas(c_.FNTC());
    if (c_.mDevolucionEnComodato)
        c_.mIdRepartoOrigen = -98;

    bool convertir = false;
    if (tipo_ == QLatin1String("NP")) {
        const QString moneda = textoOrigen(*cabecera_, "Moneda");
        // Only an order note can be converted, and only from a currency other than 1: "2" brings
        // the question, "1" or a blank does not.
        if (!moneda.trimmed().isEmpty() && vb::Val(moneda) != 1) {
            const QString pregunta = QStringLiteral("El comprobante seleccionado fue cargado en la moneda ") + moneda
                                     + QStringLiteral(" Cotizacion: ") + textoOrigen(*cabecera_, "Cotizacion")
                                     + QStringLiteral("\r\n¿Desea realizar la conversión a la moneda de curso legal ?");
            if (c_.msgBox(pregunta, mb::YesNo | mb::Question, QStringLiteral("Atención")) == mr::Yes) {
                if (s.configuracion().gUsaMultilesMonedas)
                    c_.CmbMonedaListIndex = 0;
                // The copy converts the amounts now; this flag makes completa set the voucher to
                // currency 1 at rate 1, so that the header matches the converted lines.
                monedaConvertida_ = true;
                convertir = true;
            }
        }
    }
    QString letra;
    std::unique_ptr<platform::db::Recordset> leida;
    c_.mCmnCptes().AsignarDatosComprobante(tipo_, clave_, complemento_, c_.MSFlexGrid1, c_.MSFlexGrid2, c_.MSFlexGrid3,
                                           false, &leida, false, QString(), c_.mIdRepartoOrigen, convertir, QString(),
                                           QString(), letra);
    // The header the rest reads is the document actually loaded (a quote
    // switched to its work order reads the work order's).
    leeCabecera(tipo_, clave_, complemento_);
    // Stays on while AjustaLineasPedido works on the copied lines; completa puts it out in its
    // first step.
    c_.mCargandoDetalle = true;
}

// Fills in the header once the lines are in the grids. The steps depend on their order: the
// document's header data first, then what must prevail over them, such as the transport, the
// converted currency and the reference text.
void CargaPendiente::completa()
{
    Session& s = c_.sesion();
    platform::db::Recordset& h = *cabecera_;
    // copia has read the header again, and that read may have found nothing, so the row is tested
    // before it is used.
    const bool hayFila = h.State() != 0 && !h.Eof();
    // This part has a trap of its own, whose result is not read: once it returns, the load counts
    // as Cargado.
    platform::ErrorTrap(QStringLiteral("TbarCargaCpte"), platform::TrapStyle::Report, s.gDB().reportador())
        .run({
            [&] { c_.mCargandoDetalle = false; },
            [&] {
                // A zero means the source brought no round, and the number already in the box is
                // left alone.
                if (c_.mPideNroReparto && c_.mIdRepartoOrigen != 0) {
                    c_.mIdReparto = c_.mIdRepartoOrigen;
                    c_.txtReparto.Text = QString::number(c_.mIdRepartoOrigen);
                }
            },
            [&] {
                // A quote is left out here and in the reference text below; it gives its lines but
                // not its header data.
                if (!hayFila || !(tipo_ == QLatin1String("RM") || tipo_ == QLatin1String("NP") || tipo_ == QLatin1String("OT")))
                    return;
                c_.AsignaDatosEncabezadoCpte(h);
                // The account's validation proposes the customer's own
                // delivery place; the document's transport stays.
                if (!transporte_.isEmpty())
                    c_.mLugarEntrega = transporte_;
            },
            [&] {
                // Placed after the header step so that the converted currency has the last word
                // over what the document brought.
                if (tipo_ == QLatin1String("NP") && monedaConvertida_) {
                    c_.mMonedaCpte = QStringLiteral("1");
                    c_.mCotizacionCpte = platform::Currency::fromDouble(1);
                    c_.CmbMonedaListIndex = 0;
                    c_.CmbMonedaEnabled = false;
                }
            },
            [&] {
                if (!hayFila || !(tipo_ == QLatin1String("RM") || tipo_ == QLatin1String("NP") || tipo_ == QLatin1String("OT")))
                    return;
                // A note without a valid date gets empty parentheses. With one, an observation
                // "Urgente" becomes "Urgente RM 000100000123A (dd/MM/yyyy)", with the day filled
                // in.
                const QDateTime fecha = campoOrigen(h, "fecha").toDateTime();
                // The reference follows the note's own observation, a blank between them.
                QString observacion = c_.texto(QStringLiteral("CONCEPTO")).trimmed();
                if (!observacion.isEmpty())
                    observacion += u' ';
                c_.ponTexto(QStringLiteral("CONCEPTO"), observacion + tipo_
                                                            + QStringLiteral(" ") + textoOrigen(h, "IdComprobante")
                                                            + QStringLiteral(" (")
                                                            + (fecha.isValid() ? fecha.toString(QStringLiteral("dd/MM/yyyy"))
                                                                               : QString())
                                                            + QStringLiteral(")"));
            },
            [&] {
                // For a delivery note this repeats what pasosRemito wrote; the other types get
                // their boxes here, with the work order's key if the quote was switched.
                c_.ponTexto(QStringLiteral("AP_SUCURSAL"), clave_.mid(0, 4));
                c_.ponTexto(QStringLiteral("AP_NUMERO"), clave_.mid(4, 8));
                c_.ponTexto(QStringLiteral("AP_LETRA"), clave_.mid(12, 1));
            },
            [&] { c_.pantalla.lblTC = tipo_; },
            [&] { c_.vista().DetalleOn(true); },
        });
    fin_ = FinCarga::Cargado;
}

// Also runs when nothing was picked. With several currencies in use, the currency can be changed
// only while no document number is applied, as its lines are already priced in one.
void CargaPendiente::termina()
{
    Session& s = c_.sesion();
    if (s.configuracion().gUsaMultilesMonedas)
        c_.CmbMonedaEnabled = c_.texto(QStringLiteral("AP_NUMERO")).trimmed().isEmpty();
    if (p_.cancelar)
        p_.cancelar(true);
}

// ---------------------------------------------------------------------------
// Several delivery notes into one voucher

void CargaPendiente::ConsultaRemitosSelectiva(QString& Condicion)
{
    // Lets the cashier tick several delivery notes and merges them into the voucher. Condicion
    // holds clauses without a leading AND. The copy is all or nothing: if one note fails, the
    // grids are emptied and the flags and boxes restored.
    Session& s = c_.sesion();
    consolidados_.clear();
    fin_ = FinCarga::SinDocumento;
    // Each return below goes through this lambda, which gives the closing cancelar call that the
    // chain would otherwise miss, since termina is not reached from here.
    const auto fin = [&] {
        if (p_.cancelar)
            p_.cancelar(true);
    };

    // All the notes end in one voucher, so they must belong to one customer; without an account
    // the list would mix several.
    if (c_.texto(QStringLiteral("CUENTA")).trimmed().isEmpty()) {
        mensaje_ = QStringLiteral("Debe informar un Cliente para la consulta de Remitos Selectiva!!!");
        c_.msgBox(mensaje_, mb::OkOnly | mb::Information, QStringLiteral("Aviso al Usuario"));
        fin_ = FinCarga::Rechazado;
        return fin();
    }

    Lib_ClsCons3& consulta = ModGlobal::gConsulta(s);
    // Turns on ticking, so the choice comes back as the collection Valores and not as the single
    // key.
    consulta.Checks = true;
    consulta.CampoDevuelto = QStringLiteral("IdComprobante");
    QString sql = QStringLiteral(" SELECT FECHA,IDCOMPROBANTE, NOMBRE, Importe FROM V_MV_CPTE WHERE TC = 'RM' AND FINALIZADA = 0 ");
    // No voucher of the operating date may bill a note dated after it.
    const QDate operativa = QDate::fromString(s.gFechaOperativa.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // The limit is the start of the next day, excluded, so a note of the operating date counts
    // whatever its hour. If the date cannot be read, no limit is set.
    if (operativa.isValid())
        sql += QStringLiteral("AND FECHA < '") + operativa.addDays(1).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("' ");
    if (!Condicion.trimmed().isEmpty())
        sql += QStringLiteral(" and ");
    sql += Condicion + QStringLiteral(" ORDER BY FECHA, IDCOMPROBANTE");
    QString clave, campo, where, opcional, defecto;
    bool arbol = false;
    consulta.ConsultaSearch(sql, nullptr, clave, campo, where, opcional, arbol, defecto);
    const Coleccion valores = consulta.Valores;
    if (!valores || valores->isEmpty())
        return fin();

    // The list shows every note not finished, billed or not: those live
    // vouchers already took up in full are not billed again.
    QStringList claves;
    // Blank and repeated keys are dropped: a note taken twice would double its quantities. Keys
    // are trimmed here because remitosYaTomados compares them with trimmed ones.
    for (const QString& v : *valores)
        if (!v.trimmed().isEmpty() && !claves.contains(v.trimmed()))
            claves << v.trimmed();
    const QStringList tomados = remitosYaTomados(claves);
    if (!tomados.isEmpty()) {
        // The notes still pending go on; the command is refused only if none is left.
        for (const QString& t : tomados)
            claves.removeAll(t);
        mensaje_ = QStringLiteral("Estos remitos ya fueron facturados y no se cargan:\r\n") + tomados.join(QStringLiteral("\r\n"));
        c_.msgBox(mensaje_, mb::OkOnly | mb::Information, QStringLiteral("Aviso al Usuario"));
        if (claves.isEmpty()) {
            fin_ = FinCarga::Rechazado;
            return fin();
        }
    }

    // Taken before the first write of the consolidation, so that deshaceConsolidacion can restore
    // these values.
    antesConsolidar_ = {c_.mDetalleBloqueado, c_.mRemitosConsolidados, c_.pantalla.lblTC,
                        c_.texto(QStringLiteral("AP_SUCURSAL")), c_.texto(QStringLiteral("AP_NUMERO")),
                        c_.texto(QStringLiteral("AP_LETRA"))};
    c_.mDetalleBloqueado = true;
    c_.mRemitosConsolidados = true;
    c_.vista().InicializaGrillas(c_.FNTC());
    QStringList avisos;
    // One memory serves all the notes, so that each copy knows what the earlier ones brought and
    // the quantities of each note can be handed to the save.
    MemoriaCopiaRemitos memoria;
    // Notes are copied in the order of claves, and the first of them gives the voucher its
    // reference below.
    for (const QString& k : claves) {
        if (!AsignarDatosPresupuesto(s, c_.mCmnCptes(), k, c_.MSFlexGrid1, c_.MSFlexGrid2, c_.MSFlexGrid3, &avisos, &memoria)) {
            // Half of a set of notes must never be saved as the whole.
            deshaceConsolidacion();
            mensaje_ = QStringLiteral("Se abandonó la copia del remito ") + k
                       + QStringLiteral(": no se cargó ninguno de los remitos elegidos.");
            c_.msgBox(mensaje_, mb::OkOnly | mb::Exclamation, QStringLiteral("Aviso al Usuario"));
            fin_ = FinCarga::Abandonado;
            return fin();
        }
    }
    // Done once, after the last note, because equal articles of different notes share a line.
    TotalizaLineasCargadas(c_);
    c_.pantalla.lblTC = QStringLiteral("RMS");
    // The save keeps what each note gave: the lines merge their equal articles.
    c_.mCantidadesRemitos = memoria.tomado;
    // The boxes hold a single key, so they show the first note; the full set is recorded by the
    // marks in the third grid.
    const QString primera = claves.first();
    c_.ponTexto(QStringLiteral("AP_SUCURSAL"), primera.mid(0, 4));
    c_.ponTexto(QStringLiteral("AP_NUMERO"), primera.mid(4, 8));
    c_.ponTexto(QStringLiteral("AP_LETRA"), primera.mid(12, 1));

    platform::FlexGridModel& g = c_.MSFlexGrid3;
    for (const QString& marca : TextosMarcaRemitos(claves)) {
        // A last row without detail is reused and a row is added only when it is taken, so no
        // blank row is left between the marks.
        if (!g.TextMatrix(g.Rows() - 1, ColOtros::Detalle).isEmpty())
            g.setRows(g.Rows() + 1);
        const int r = g.Rows() - 1;
        g.setTextMatrix(r, ColOtros::Detalle, marca);
        // The amounts are zero so that a mark adds nothing to the total; the line type RMS tells
        // it from a real concept.
        g.setTextMatrix(r, ColOtros::ImporteSinIva, QStringLiteral("0"));
        g.setTextMatrix(r, ColOtros::Importe, QStringLiteral("0"));
        g.setTextMatrix(r, ColOtros::TipoLinea, QStringLiteral("RMS"));
    }
    if (!avisos.isEmpty())
        c_.msgBox(avisos.join(QStringLiteral("\r\n")), mb::OkOnly | mb::Information, QStringLiteral("Aviso al Usuario"));
    // From here the object describes the consolidation: all keys in consolidados_, the first one
    // in clave_ and RMS as type.
    consolidados_ = claves;
    tipo_ = QStringLiteral("RMS");
    clave_ = primera;
    fin_ = FinCarga::Cargado;
    fin();
}

// The keys among `claves` the pending rule of the voucher query no longer
// lists: notes voided, or taken up in full by live vouchers.
QStringList CargaPendiente::remitosYaTomados(const QStringList& claves)
{
    QStringList tomados;
    // Without keys the statement would end in an empty IN list, which is not valid SQL.
    if (claves.isEmpty())
        return tomados;
    QStringList literales;
    for (const QString& k : claves)
        literales << literalCarga(k);
    DB_Dll& d = c_.sesion().gDB();
    platform::db::Recordset rs;
    // The view gives the notes still pending, and the answer is the rest. If the recordset does
    // not open, no key is found pending and all count as taken.
    d.AbrirRecordset(QString(QStringLiteral("SELECT IDCOMPROBANTE FROM V_RemitosPendientes WHERE TC = 'RM' AND IDCOMPROBANTE IN (")
                             + literales.join(u',') + QStringLiteral(")")),
                     rs);
    QStringList pendientes;
    for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
        pendientes << textoOrigen(rs, "IDCOMPROBANTE").trimmed();
    d.CierraRecordset(rs);
    // Keeps the order of claves. The comparison is exact, so the keys must come in trimmed, as
    // both callers send them.
    for (const QString& k : claves)
        if (!pendientes.contains(k))
            tomados << k;
    return tomados;
}

// Needs antesConsolidar_ as filled before the copy began. Lines that were in the grids before the
// command are not brought back.
void CargaPendiente::deshaceConsolidacion()
{
    // The grids laid out empty; flags and boxes as they were before.
    c_.vista().InicializaGrillas(c_.FNTC());
    const AntesDeConsolidar& a = antesConsolidar_;
    c_.mDetalleBloqueado = a.detalleBloqueado;
    c_.mRemitosConsolidados = a.consolidados;
    // Emptied and not restored: the quantities by note have no meaning once the notes' lines are
    // gone.
    c_.mCantidadesRemitos.clear();
    c_.pantalla.lblTC = a.lblTC;
    c_.ponTexto(QStringLiteral("AP_SUCURSAL"), a.sucursal);
    c_.ponTexto(QStringLiteral("AP_NUMERO"), a.numero);
    c_.ponTexto(QStringLiteral("AP_LETRA"), a.letra);
}

} // namespace ventas
