/*
 * Carries a sales voucher through its entry: reset, type, number, header layout, tab order and the
 * check of each field. The constructor names the header boxes from kCamposEncabezado; CampoValida
 * then finds a field's rule through its group in kOrdenDespacho. FNTC folds the chosen list entry
 * into a type code and sets flags that numbering, layout and validation read afterwards.
 * Inicializa must load mCondivaEmpresa first, since CampoValida refuses fields while it is blank.
 * Screen changes are left in estadoPantalla and flagged in pendiente_ until collected. The
 * validator, its rules and VerRelacion share mHayError and FormTag.
 */
#include "sales/comprobante_venta.h"
#include "sales/ceros.h"
#include "sales/reglas_venta.h"
#include "sales/linea_articulo.h"

#include "accounting/letra_comprobante.h"
#include "accounting/numeracion.h"
#include "common/formato_numeros.h"
#include "common/registro_acciones.h"
#include "common/sentencias_sql.h"
#include "db/db_dll.h"
#include "platform/basic/dates.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/progreso.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/os/paths.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/celdas.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace ventas {

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
using platform::ErrorTrap;
using platform::Flow;
using platform::TrapStyle;
using platform::VbError;

// A row's position is the index of its box in txtfields, and several methods use txtfields[0] as
// the account, so CUENTA must stay first. The tag names the table a code is looked up in. Each
// data field also becomes a column of the SELECT that Inicializa builds, so it must exist in the
// voucher's table.
const std::array<DefinicionCampo, 31> kCamposEncabezado{{
    //  data field                tag                  caption           chars row
    {"CUENTA",                 "VT_CLIENTES",       "Cuenta",            15, 1},
    {"DOMICILIO",              "",                  "Domicilio",         30, 2},
    {"LOCALIDAD",              "",                  "Localidad",         22, 2},
    {"CODIGOPOSTAL",           "",                  "C. Postal",          7, 2},
    {"IDPROVINCIA",            "TA_ESTADOS",        "Provincia",          4, 2},
    {"DOCUMENTOTIPO",          "TA_TIPODOCUMENTO",  "Tipo Doc.",          4, 3},
    {"DOCUMENTONUMERO",        "",                  "Nro. Doc.",         15, 3},
    {"SUCURSAL",               "",                  "Pto. Vta.",          4, 3},
    {"NUMERO",                 "",                  "Número",             8, 3},
    {"LETRA",                  "",                  "Letra",              1, 3},
    {"Fecha",                  "fecha",             "Fecha",             10, 3},
    {"AP_SUCURSAL",            "AP_COMPROBANTES",   "Aplica Pto.",        4, 5},
    {"AP_NUMERO",              "AP_COMPROBANTES",   "Aplica Nro.",        8, 5},
    {"AP_LETRA",               "AP_COMPROBANTES",   "Letra",              1, 5},
    {"IDCOND_CPRA_VTA",        "V_TA_Cpra_Vta",     "Cond. Venta",        4, 4},
    {"CLASEPR",                "",                  "Clase Precio",       2, 4},
    {"CONDICIONIVA",           "TA_CONDIVA",        "Cond. IVA",          4, 1},
    {"TELEFONO",               "",                  "Teléfono",          15, 3},
    {"Nombre",                 "",                  "Nombre",            30, 1},
    {"IdMotivoVta",            "V_TA_MotivoVta",    "Motivo",             4, 4},
    {"IdVendedor",             "V_TA_VENDEDORES",   "Vendedor",           4, 4},
    {"IDLISTA",                "V_MA_PRECIOSCAB",   "Lista",              4, 4},
    {"Devoluciones",           "",                  "Devoluciones",       8, 5},
    {"CONCEPTO",               "",                  "Observaciones",     60, 0},
    {"PorcRecargo",            "",                  "% Recargo",          6, 5},
    {"IDDEPOSITO",             "V_TA_DEPOSITO",     "Depósito",           4, 4},
    {"NroComprobanteAsociado", "",                  "Orden de Compra",   15, 5},
    {"CodigoImputacion",       "IMPUTACION",        "Imputación",         8, 5},
    {"RETIVA_IdRetencion",     "v_ta_percepcion",   "Perc. IVA",          4, 4},
    {"RETIBR_IdRetencion",     "v_ta_percepcion",   "Perc. IIBB",         4, 4},
    {"SucursalCuenta",         "MA_CUENTASSUC",     "Suc. Cuenta",        4, 1},
}};

// Each inner list is a group of fields answered by one rule, registered under the group's first
// name. CUENTA and SUCURSALCUENTA therefore run the same rule. CampoValida runs no rule for a
// field missing from this list, only the general checks.
const std::vector<std::vector<QString>> kOrdenDespacho{
    {QStringLiteral("CodigoPostal")},  {QStringLiteral("FECHA")},
    {QStringLiteral("CUENTA"), QStringLiteral("SUCURSALCUENTA")},
    {QStringLiteral("SUCURSAL")},      {QStringLiteral("NUMERO")},
    {QStringLiteral("LETRA")},         {QStringLiteral("IdMotivoVta")},
    {QStringLiteral("CodigoImputacion")}, {QStringLiteral("DOCUMENTOTIPO")},
    {QStringLiteral("IdDeposito")},    {QStringLiteral("IDLISTA")},
    {QStringLiteral("IdListaPrecioArticulo")}, {QStringLiteral("IdDepositoArt")},
    {QStringLiteral("IdUnidad")},      {QStringLiteral("UD_PR")},
    {QStringLiteral("IdUnidadEquiv")}, {QStringLiteral("CLASEPR")},
    {QStringLiteral("DOCUMENTONUMERO")}, {QStringLiteral("CONDICIONIVA")},
    {QStringLiteral("IDCOND_CPRA_VTA")}, {QStringLiteral("IDPROVINCIA")},
    {QStringLiteral("AP_SUCURSAL")},   {QStringLiteral("AP_NUMERO")},
    {QStringLiteral("AP_LETRA")},      {QStringLiteral("IDVENDEDOR")},
    {QStringLiteral("IDARTICULO")},    {QStringLiteral("CANTIDAD")},
    {QStringLiteral("PorcDtoArticulo")}, {QStringLiteral("ARTIMPORTE")},
    {QStringLiteral("Importe_Ud")},    {QStringLiteral("Impuestos")},
    {QStringLiteral("LARGO")},         {QStringLiteral("Espesor")},
    {QStringLiteral("Ancho")},         {QStringLiteral("IDTAREA")},
    {QStringLiteral("HORASESTIMADAS")}, {QStringLiteral("VALORHORA")},
    {QStringLiteral("OCDESCRIPCION")}, {QStringLiteral("OCIMPORTESINIVA")},
    {QStringLiteral("OCIMPORTE")},
};

namespace {

using platform::vb::sameText;

// A configuration switch: on only when the value is "SI", letter case aside, untrimmed.
bool llave(Session& s, const QString& clave) { return sameText(ModGlobal::Cfg(s, clave), QStringLiteral("SI")); }

// First letter of each word in capitals, the rest small.
QString tipoTitulo(const QString& texto)
{
    // Lowering the whole text first makes the result independent of how it was typed: "DETALLE de
    // servicios" becomes "Detalle De Servicios".
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c.isLetterOrNumber()) {
            if (inicio)
                c = c.toUpper();
            // A digit also uses up the start of the word, so "2da" keeps its small "d".
            inicio = false;
        } else {
            // Any character that is neither letter nor digit starts a new word, so "a/b" becomes
            // "A/B".
            inicio = true;
        }
    }
    return r;
}

// The leading number of a text rounded to a whole number; 0 when the text starts with none.
int enteroDe(const QString& texto)
{
    // Val stops at the first character that cannot belong to a number, so "12abc" gives 12.
    const double v = vb::Val(texto);
    // The range is checked before the conversion because casting an out-of-range double to int is
    // undefined. The raised overflow is swallowed by the steps of ObtieneTabIndex and goes to the
    // error trap in Inicializa.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0)
        platform::raiseError(platform::vberr::Overflow);
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// Equal without regard to case, exactly as sameText() answers: names in ASCII are
// compared here letter by letter, and any other character is left to Qt's
// comparison. Field names are looked up hundreds of times in every save.
bool mismoNombre(const QString& a, const QString& b)
{
    // The length test also keeps the loop below within both texts.
    if (a.size() != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    const auto baja = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t c = x[i].unicode();
        const char16_t d = y[i].unicode();
        if (c == d)
            continue;
        // One character outside ASCII hands the whole pair to Qt, because adding 32 folds only the
        // letters A to Z; "Número" against "NÚMERO" takes this way.
        if (c >= 128 || d >= 128)
            return sameText(a, b);
        if (baja(c) != baja(d))
            return false;
    }
    return true;
}

// Whether the text holds the name anywhere, without regard to case, as
// QString::contains(name, Qt::CaseInsensitive) answers; `minusculas` is the text
// in small letters, ASCII only. A name with any other character goes to Qt.
bool contieneNombre(const QString& texto, const QString& minusculas, const QString& nombre)
{
    // The search works on a small-letter copy of the name, so the caller must pass in minusculas
    // the lowered form of that same texto; with any other text the two branches would disagree.
    QString buscado = nombre;
    for (QChar& c : buscado) {
        const char16_t u = c.unicode();
        if (u >= 128)
            return texto.contains(nombre, Qt::CaseInsensitive);
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return minusculas.contains(buscado);
}

// Answers the position of the group holding the field, or -1 when no group names it. The first
// group that matches wins, so a name repeated in a later group would never reach that group's
// rule.
int grupoDespacho(const QString& dataField)
{
    for (std::size_t i = 0; i < kOrdenDespacho.size(); ++i)
        for (const QString& n : kOrdenDespacho[i])
            if (n.size() == dataField.size() && mismoNombre(n, dataField))
                return int(i);
    return -1;
}

// The key a group's rule is registered under: its first name in upper case,
// made once rather than at every field the validator dispatches.
const QString& claveDespacho(int grupo)
{
    // Built on the first call and kept for the life of the program. The group number must come
    // from grupoDespacho and be zero or more, as the index below is not checked.
    static const std::vector<QString> claves = [] {
        std::vector<QString> c;
        c.reserve(kOrdenDespacho.size());
        for (const std::vector<QString>& g : kOrdenDespacho)
            c.push_back(g.front().toUpper());
        return c;
    }();
    return claves[std::size_t(grupo)];
}

// The order is fixed by ObtieneTabIndex: entry 0 moves the type list, entry 20 the delivery-round
// box and entries 21 to 23 the grids. The others are "Sec_" followed by a header data field, which
// is cut off with mid(4) to find the box.
const char* const kClavesTab[24] = {
    "Sec_Cpte",          "Sec_CUENTA",      "Sec_SUCURSALCUENTA", "Sec_SUCURSAL",
    "Sec_NUMERO",        "Sec_LETRA",       "Sec_AP_SUCURSAL",    "Sec_AP_NUMERO",
    "Sec_AP_LETRA",      "Sec_Fecha",       "Sec_IDCOND_CPRA_VTA", "Sec_PorcRecargo",
    "Sec_IdMotivoVta",   "Sec_CLASEPR",     "Sec_Devoluciones",   "Sec_IDLISTA",
    "Sec_NroComprobanteAsociado", "Sec_IDDEPOSITO", "Sec_IdVendedor", "Sec_CodigoImputacion",
    "Sec_IdReparto",     "Sec_Servicios",   "Sec_Articulos",      "Sec_Otros",
};
// The three grid keys must stay together and last, because the grid's number is worked out from
// its distance to this one: 22 - 21 + 1 gives MSFlexGrid2.
constexpr int kTabServicios = 21;
constexpr int kTabArticulos = 22;
constexpr int kTabOtros = 23;

// The characters the form table's text column of a header field holds; 0 when
// the field is no text column of it, or the table is not open.
int largoDeLaColumnaDelCampo(platform::db::Recordset* tabla, const QString& campo)
{
    // A table not opened yet answers 0, which the validator reads as no limit, so fields can be
    // checked before AbrirRecordset has run.
    if (!tabla || tabla->State() != platform::db::ado::adStateOpen || campo.isEmpty())
        return 0;
    namespace ado = platform::db::ado;
    for (int i = 0; i < tabla->FieldCount(); ++i) {
        platform::db::Field& f = tabla->Fields(i);
        if (!sameText(f.Name(), campo))
            continue;
        const int tipo = f.Type();
        // Only these four column types count as text; a date or numeric column answers 0 and is
        // not measured.
        const bool texto = tipo == ado::adVarChar || tipo == ado::adVarWChar || tipo == 129 || tipo == 130;
        const int largo = f.DefinedSize();
        // Sizes of 8000 and over are taken as no practical limit. A text column of 30 answers 30,
        // and the caller refuses a text of 31 characters.
        return texto && largo > 0 && largo < 8000 ? largo : 0;
    }
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------

ComprobanteVenta::ComprobanteVenta(Session& sesion) : sesion_(sesion)
{
    // The same index reads txtfields and kCamposEncabezado, so the box array must not be longer
    // than the table.
    for (int i = 0; i < int(txtfields.size()); ++i) {
        CampoVenta& c = txtfields[std::size_t(i)];
        c.Name = QStringLiteral("txtfields");
        c.Index = i;
        c.DataField = QString::fromLatin1(kCamposEncabezado[std::size_t(i)].dataField);
        c.Tag = QString::fromLatin1(kCamposEncabezado[std::size_t(i)].tag);
    }
    // This box lives outside txtfields, so campo(), texto() and ponTexto() do not find it by its
    // data field.
    txtReparto.Name = QStringLiteral("txtReparto");
    txtReparto.DataField = QStringLiteral("IDREPARTO");
    txtReparto.Tag = QStringLiteral("V_MV_REPARTO");
    // The names matter beyond display: CompruebaCodigoTabla treats "txtEdit2" and "txtfields"
    // differently from other boxes, and the length check applies only to "txtfields".
    TxtEdit.Name = QStringLiteral("TxtEdit");
    txtEdit2.Name = QStringLiteral("txtEdit2");
    txtEdit3.Name = QStringLiteral("txtEdit3");
    TxtAux1.Name = QStringLiteral("TxtAux1");
    TxtAux2.Name = QStringLiteral("TxtAux2");
    TxtAux3.Name = QStringLiteral("TxtAux3");

    // Pairs a header field with the column that describes its code. On a label the Tag holds that
    // column, while on a box the Tag holds the table; VerRelacion needs both for one lookup.
    const std::array<std::pair<const char*, const char*>, 6> etiquetas{{
        {"IDPROVINCIA", "dESCRIPCION"},
        {"CONDICIONIVA", "DESCRIPCION"},
        {"IdVendedor", "Nombre"},
        {"IdLista", "Nombre"},
        {"IDCOND_CPRA_VTA", "Descripcion"},
        {"IdMotivoVta", "Descripcion"},
    }};
    for (std::size_t i = 0; i < etiquetas.size(); ++i) {
        lblDesc[i].DataField = QString::fromLatin1(etiquetas[i].first);
        lblDesc[i].Tag = QString::fromLatin1(etiquetas[i].second);
        lblDesc[i].Caption = QStringLiteral("...");
    }
    pantalla.SolapaCaption = {QStringLiteral("Detalle De Servicios"), QStringLiteral("Detalle De Artículos"),
                              QStringLiteral("Detalle De Otros Conceptos")};
    pantalla.lblEncabezadoTAB3 = QStringLiteral("Control de Totales");
    // Until rules are registered, CampoValida runs only its general checks and accepts whatever
    // passes them.
    RegistraReglasVenta(*this);
}

ComprobanteVenta::~ComprobanteVenta() = default;

// Gives the voucher its own dialogs in place of the session's. The cached Utiles was built around
// the earlier dialogs, so it is dropped and utiles() builds another on demand; a reference taken
// from utiles() before this call must not be kept.
void ComprobanteVenta::ponDialogos(std::shared_ptr<platform::ui::DialogService> dialogos)
{
    dialogos_ = std::move(dialogos);
    utiles_.reset();
}

// The voucher's own dialogs win over the session's. The result can be null when neither is set,
// which msgBox and inputBox test for.
std::shared_ptr<platform::ui::DialogService> ComprobanteVenta::dialogos() const
{
    return dialogos_ ? dialogos_ : sesion_.services.dialogs;
}

// Without a dialog service the message is not shown and the answer is 0, so a caller that asks a
// question must be ready for a value that matches no button.
int ComprobanteVenta::msgBox(const QString& texto, int estilo, const QString& titulo) const
{
    const auto d = dialogos();
    return d ? d->msgBox(texto, estilo, titulo) : 0;
}

// An empty optional tells "nobody could be asked" apart from an empty text that was typed.
std::optional<QString> ComprobanteVenta::inputBox(const QString& pregunta, const QString& titulo) const
{
    const auto d = dialogos();
    if (!d)
        return std::nullopt;
    return d->inputBox(pregunta, titulo);
}

// A progress window supplied from outside is used first. Otherwise one is created at the first
// request and kept, so later calls, such as the Cerrar in caminoFallo, reach the same window.
CorvPrint2::Progreso& ComprobanteVenta::progreso()
{
    if (progreso_)
        return *progreso_;
    if (!progresoPropio_)
        progresoPropio_ = std::make_unique<CorvPrint2::Progreso>();
    return *progresoPropio_;
}

// With no dialogs of its own the voucher shares the session's helper. With its own it needs a
// separate helper, so that messages raised inside it appear in the voucher's dialogs.
CorvPrint2::Utiles& ComprobanteVenta::utiles() const
{
    if (!dialogos_)
        return sesion_.gObjUtil();
    if (!utiles_)
        utiles_ = std::make_unique<CorvPrint2::Utiles>(dialogos_);
    return *utiles_;
}

// Answers a plain VistaVenta when no screen is attached, so callers use the view without testing
// for null.
VistaVenta& ComprobanteVenta::vista()
{
    if (vista_)
        return *vista_;
    if (!vistaNula_)
        vistaNula_ = std::make_unique<VistaVenta>();
    return *vistaNula_;
}

// ---------------------------------------------------------------------------
// What the screen shows of the entry under way

PanelesVenta::PanelesVenta()
    : platform::ui::StatusPanels({QStringLiteral("DETALLE"), QStringLiteral("ITEMS"), QStringLiteral("UDS"),
                                  QStringLiteral("LINEA"), QStringLiteral("Stock"), QStringLiteral("TOTAL")}),
      cambios_(std::size_t(Count()), 0)
{
}

// Counts the changes of each panel instead of keeping a flag, so two changes between looks are
// still seen as a difference. An index outside the panels is ignored.
void PanelesVenta::panelChanged(int index)
{
    if (index >= 0 && index < int(cambios_.size()))
        ++cambios_[std::size_t(index)];
}

// Hands over the pending marks and clears them in one go. A second call with no change in between
// reports nothing pending, so a caller that takes them must act on them.
PantallaPendiente ComprobanteVenta::tomaPantallaPendiente()
{
    const PantallaPendiente p = pendiente_;
    pendiente_ = {};
    return p;
}

// The callback is optional. Without one the requests simply wait in pendiente_ until
// tomaPantallaPendiente collects them.
void ComprobanteVenta::muestraAhora()
{
    if (avisaPantalla)
        avisaPantalla();
}

// Sets the focus mark alone and does not call muestraAhora, so the move waits until the pending
// marks are next taken. Inicializa relies on the order of its requests: the type list first, then
// possibly the sale condition.
void ComprobanteVenta::pideFoco(const QString& nombre, int indice)
{
    estadoPantalla.foco.pide({nombre, indice});
    pendiente_.foco = true;
}

// Takes the whole list of moves as one request, and their order counts: later moves are meant to
// settle over earlier ones.
void ComprobanteVenta::pideOrdenTab(std::vector<PosicionTab> movimientos)
{
    estadoPantalla.ordenTab.pide(std::move(movimientos));
    pendiente_.presentacion = true;
}

// Boxes are numbered 1 to 3 and stored from 0, so box 3 uses slot 2. Other numbers are ignored,
// which keeps the index inside the array.
void ComprobanteVenta::marcaCajaAux(int caja, bool conFoco)
{
    if (caja < 1 || caja > 3)
        return;
    estadoPantalla.cajaAuxConFoco[std::size_t(caja - 1)] = conFoco;
    pendiente_.presentacion = true;
}

// Waits for the next collection of pending marks, unlike the locks further down, which are shown
// at once.
void ComprobanteVenta::habilitaConsulta(bool habilitada)
{
    estadoPantalla.consultaHabilitada.pide(habilitada);
    pendiente_.presentacion = true;
}

void ComprobanteVenta::habilitaCancelar(bool habilitado)
{
    estadoPantalla.cancelarHabilitado.pide(habilitado);
    pendiente_.presentacion = true;
}

// Only ever asks to enable; there is no argument to turn it off again.
void ComprobanteVenta::habilitaGrabarArticulo()
{
    estadoPantalla.grabarPorArticulo.pide(true);
    pendiente_.presentacion = true;
}

void ComprobanteVenta::ponPunteroEspera(bool espera)
{
    estadoPantalla.punteroEspera.pide(espera);
    pendiente_.presentacion = true;
    // The pointer changes before the wait, not after it.
    muestraAhora();
}

// Leaves the account for the screen to pick up with the next presentation pass, without
// interrupting the rule that asked for it.
void ComprobanteVenta::pideAlertaCuenta(const QString& cuenta)
{
    estadoPantalla.alertaCuenta.pide(cuenta);
    pendiente_.presentacion = true;
}

// Shown at once, so the screen agrees with the voucher's state before the caller goes on.
void ComprobanteVenta::ponListo(bool listo)
{
    estadoPantalla.listo.pide(listo);
    pendiente_.presentacion = true;
    muestraAhora();
}

// The lock is shown before control returns, so that it is in force during the work that follows
// it.
void ComprobanteVenta::bloqueaPantalla(bool bloqueada)
{
    estadoPantalla.pantallaBloqueada.pide(bloqueada);
    pendiente_.presentacion = true;
    muestraAhora();
}

// Like bloqueaPantalla, this must reach the screen before the import starts and again as soon as
// it ends.
void ComprobanteVenta::bloqueaImportacion(bool importando)
{
    estadoPantalla.importando.pide(importando);
    pendiente_.presentacion = true;
    muestraAhora();
}

void ComprobanteVenta::muestraMensajeGrabacion(const QString& texto)
{
    estadoPantalla.mensajeGrabacion.pide(texto);
    pendiente_.presentacion = true;
    // The step's text shows before the step runs.
    muestraAhora();
}

// Marks only the total; the amount itself is read when the mark is taken.
void ComprobanteVenta::totalCambiado() { pendiente_.total = true; }

void ComprobanteVenta::detalleCambiado()
{
    // A counter rather than a yes or no: two lines entered before the screen looks still leave a
    // number different from the last one seen.
    ++estadoPantalla.detalleAlDia;
    pendiente_.presentacion = true;
    // The article just entered reads at once, before any message about it.
    muestraAhora();
}

// The session's connection, shared with the rest of the program; the voucher does not own it.
DB_Dll& ComprobanteVenta::db() const { return sesion_.gDB(); }

// Created at first use and kept with the voucher, so callers share one object and whatever state
// it holds.
ClsCmnCptes& ComprobanteVenta::mCmnCptes()
{
    if (!cmnCptes_)
        cmnCptes_ = std::make_unique<ClsCmnCptes>(sesion());
    return *cmnCptes_;
}

// Answers an empty text when no entry is selected or the index has fallen outside the list.
QString ComprobanteVenta::CmbTCText() const
{
    if (CmbTCListIndex < 0 || CmbTCListIndex >= CmbTC.size())
        return {};
    return CmbTC.at(CmbTCListIndex);
}

// Answers the first box whose data field matches, letter case aside, or -1. "Sucursal" and
// "SUCURSAL" reach the same box, which the code relies on since it writes the names in both forms.
int ComprobanteVenta::IndiceCampo(const QString& dataField) const
{
    // Names that differ in length are never equal without regard to case: most
    // boxes are passed over on their length alone.
    for (std::size_t i = 0; i < txtfields.size(); ++i) {
        const QString& nombre = txtfields[i].DataField;
        if (nombre.size() == dataField.size() && mismoNombre(nombre, dataField))
            return int(i);
    }
    return -1;
}

// The pointer is null when no box has that data field, so callers test it before use. It points
// into txtfields and is not owned by the caller.
CampoVenta* ComprobanteVenta::campo(const QString& dataField)
{
    const int i = IndiceCampo(dataField);
    return i < 0 ? nullptr : &txtfields[std::size_t(i)];
}

// An unknown field and a blank box both give an empty text; use campo() where the difference
// matters.
QString ComprobanteVenta::texto(const QString& dataField) const
{
    const int i = IndiceCampo(dataField);
    return i < 0 ? QString() : txtfields[std::size_t(i)].Text;
}

// Writes the text without running any check or rule, and does nothing when the field has no box.
// Call CampoValida afterwards when the value's consequences are needed.
void ComprobanteVenta::ponTexto(const QString& dataField, const QString& valor)
{
    if (CampoVenta* c = campo(dataField))
        c->Text = valor;
}

// ---------------------------------------------------------------------------
// Type folding and header layout

QString ComprobanteVenta::FNTC()
{
    // The flags are cleared before matching, so after a call they describe the current entry
    // alone. Several entries fold into one code, and only these flags tell them apart: FC-C and
    // FC-R both answer "FC".
    mEsCpteInterno = false;
    mEsFacturaContado = false;
    mEsFacturaYRemito = false;
    mEsFacturaAnticipo = false;
    mEsRemitoTransporte = false;

    // The entry's last four characters, looked at in place: the fold runs at every
    // field the validator checks.
    const QStringView entrada = CmbTCListIndex < 0 || CmbTCListIndex >= CmbTC.size()
                                    ? QStringView()
                                    : QStringView(CmbTC.at(CmbTCListIndex));
    // Only the last four places hold the type, so short types must be padded in the list: an entry
    // ending in two blanks and "FC" gives "FC", while "Ticket TK" would give "t TK" and match
    // nothing.
    const QStringView cola = (entrada.size() > 4 ? entrada.right(4) : entrada).trimmed();
    // Entries equal without regard to case are as long as each other (no character
    // that folds to a plain letter takes two places). A plain ASCII entry is put in
    // capitals once and matched byte for byte against the types, all written in
    // capitals: for ASCII that is the same answer without regard to case. Any other
    // character goes to Qt's folding, as before.
    char mayusculas[4] = {};
    // The length condition protects the four-place buffer filled below.
    bool ascii = cola.size() <= 4;
    for (qsizetype i = 0; ascii && i < cola.size(); ++i) {
        const char16_t c = cola[i].unicode();
        if (c >= 128)
            ascii = false;
        else
            mayusculas[i] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
    }
    // Equal lengths are required first, so memcmp reads only the places that were filled and "FC"
    // cannot match the start of "FC-C".
    const auto igual = [&cola, &mayusculas, ascii](QLatin1String tipo) {
        if (cola.size() != tipo.size())
            return false;
        if (ascii)
            return std::memcmp(mayusculas, tipo.data(), std::size_t(tipo.size())) == 0;
        return cola.compare(tipo, Qt::CaseInsensitive) == 0;
    };

    if (igual(QLatin1String("FC")))
        return QStringLiteral("FC");
    // The cash variant leaves the caller with plain "FC"; DetalleAplicacion reads
    // mEsFacturaContado to give it the default account.
    if (igual(QLatin1String("FC-C"))) {
        mEsFacturaContado = true;
        return QStringLiteral("FC");
    }
    if (igual(QLatin1String("FC-R"))) {
        mEsFacturaYRemito = true;
        return QStringLiteral("FC");
    }
    // Shares its flag with FC-R but answers "RM", so the code and the flag together tell which of
    // the two was chosen.
    if (igual(QLatin1String("RM-F"))) {
        mEsFacturaYRemito = true;
        return QStringLiteral("RM");
    }
    if (igual(QLatin1String("FC-A"))) {
        mEsFacturaAnticipo = true;
        return QStringLiteral("FC");
    }
    if (igual(QLatin1String("NC")))
        return QStringLiteral("NC");
    if (igual(QLatin1String("NCFP")))
        return QStringLiteral("NCFP");
    if (igual(QLatin1String("ND")))
        return QStringLiteral("ND");
    if (igual(QLatin1String("RM")))
        return QStringLiteral("RM");
    // This type writes to the header as well: each fold puts 9999 back in the point of sale, so
    // another value there does not survive the next validated field. AsignarNumeroComprobante uses
    // the same 9999 when mEsCpteInterno is set.
    if (igual(QLatin1String("RM-C"))) {
        mEsCpteInterno = true;
        ponTexto(QStringLiteral("Sucursal"), QStringLiteral("9999"));
        return QStringLiteral("RM");
    }
    if (igual(QLatin1String("RM-T"))) {
        mEsRemitoTransporte = true;
        return QStringLiteral("RM");
    }
    // Internal like RM-C, with the same fixed point of sale, but folded to the proforma code.
    if (igual(QLatin1String("FP-C"))) {
        mEsCpteInterno = true;
        ponTexto(QStringLiteral("Sucursal"), QStringLiteral("9999"));
        return QStringLiteral("FP");
    }
    if (igual(QLatin1String("FP")))
        return QStringLiteral("FP");
    if (igual(QLatin1String("NP")))
        return QStringLiteral("NP");
    // Besides the cash-invoice flag this sets mEsContado, which is not among the flags cleared at
    // the top; Inicializa sets it for a new voucher.
    if (igual(QLatin1String("TK"))) {
        mEsFacturaContado = true;
        mEsContado = true;
        return QStringLiteral("TK");
    }
    if (igual(QLatin1String("TKFC")))
        return QStringLiteral("TKFC");
    // No entry chosen, or an ending that is not in the list, answers an empty text.
    return {};
}

// Inicializa puts the configured account prefix in the box for the cashier to continue, so a box
// holding nothing but that prefix still counts as having no account.
bool ComprobanteVenta::sinCuenta() const
{
    const QString t = txtfields[0].Text.trimmed();
    return t.isEmpty() || sameText(t, sesion().configuracion().gTituloClientes.trimmed());
}

// Adapts the header to the chosen type: the caption of the applied voucher, the default account,
// the exempt boxes, the delivery-round box and the tables that accounts and motives come from.
// Each part reads the type folded at the start and the flags that fold left behind.
void ComprobanteVenta::DetalleAplicacion()
{
    Session& s = sesion();
    CampoVenta& cuenta = txtfields[0];

    QString TC = FNTC();
    const QString cuentaDefecto = ModGlobal::Cfg(sesion(), QStringLiteral("CuentaConsunmidorFinal")).trimmed();

    if (sameText(TC, QStringLiteral("TKFC")) || sameText(TC, QStringLiteral("TK")) || sameText(TC, QStringLiteral("FP"))
        || sameText(TC, QStringLiteral("FC"))) {
        pantalla.lblTituloAplicacion = QStringLiteral("Cpte Asoc.");
        pantalla.lblTCVisible = true;
        // A TK counts as cash by its code. An FC counts only when the fold raised
        // mEsFacturaContado, that is when the entry was FC-C; FC-R and FC-A fold to the same code
        // without it.
        const bool contado = sameText(TC, QStringLiteral("TK"))
                             || ((sameText(TC, QStringLiteral("TKFC")) || sameText(TC, QStringLiteral("FC")))
                                 && mEsFacturaContado);
        if (contado && sinCuenta())
            cuenta.Text = cuentaDefecto;
    } else {
        pantalla.lblTituloAplicacion = QStringLiteral("Aplicacion");
        pantalla.lblTCVisible = false;
    }

    // Here the default account applies to whatever type is chosen, but only when one is
    // configured; with none, the box keeps the prefix it shows.
    if (!cuentaDefecto.isEmpty() && sinCuenta())
        cuenta.Text = cuentaDefecto;

    // A proforma marks the three kinds of lines as exempt unless RobaIvaProforma is on.
    // TotalizaGrillas passes these three boxes to the totals, so they change the amounts and not
    // just the screen.
    if (sameText(TC, QStringLiteral("FP")) && !mRobaIvaProforma) {
        pantalla.ChkServiciosExentos = true;
        pantalla.ChkInsumosExentos = true;
        pantalla.ChkOtrosExentos = true;
    }

    // The delivery-round box is offered only to types that take goods out of stock and only when
    // the module is in use. FijarEgresoPorReparto ticks and locks it; otherwise the cashier's own
    // tick is kept.
    if (vista().EsEgresoStock(TC) && llave(sesion(), QStringLiteral("UsaModuloRepartos"))) {
        pantalla.ChkRepartoVisible = true;
        if (llave(sesion(), QStringLiteral("FijarEgresoPorReparto"))) {
            pantalla.ChkReparto = 1;
            pantalla.ChkRepartoEnabled = false;
        } else {
            pantalla.ChkRepartoEnabled = true;
        }
    } else {
        // The tick is cleared along with hiding the box, so no unseen choice remains in force.
        pantalla.ChkReparto = 0;
        pantalla.ChkRepartoVisible = false;
    }

    const QString modo = s.gParametroAdicional;
    // Only the start of the mode is compared, 18 and 21 characters being the lengths of the two
    // names, so a mode may carry more text after them. In these two modes the account settings
    // below are left as they were.
    const bool modoProveedores = sameText(modo.left(18), QStringLiteral("DebitosProveedores"))
                                 || sameText(modo.left(21), QStringLiteral("DevolucionProveedores"));
    if (!modoProveedores) {
        // The code FC is not enough, as other invoices share it. The entry's first 30 characters,
        // trimmed, must be this caption, so the list has to keep the caption within those places,
        // before the type.
        const bool cuentaYOrden = sameText(TC, QStringLiteral("FC"))
                                  && sameText(CmbTCText().left(30).trimmed(), QStringLiteral("Factura por Cuenta y Orden"));
        // These five values must change together. With mCuentaYOrden on, ValidaCodigoTabla looks
        // motives up in the purchases table, and mCircuito decides which price lists VerRelacion
        // accepts.
        mCuentaYOrden = cuentaYOrden;
        mEsProveedor = cuentaYOrden;
        mTablaCuentas = cuentaYOrden ? QStringLiteral("VT_Proveedores") : QStringLiteral("VT_Clientes");
        mCircuito = cuentaYOrden ? QStringLiteral("C") : QStringLiteral("V");
        mTablaMotivos = cuentaYOrden ? QStringLiteral("V_TA_MotivoCpra") : QStringLiteral("V_TA_MotivoVta");
    }

    pantalla.TbrCargaCpteVisible = false;

    TC = FNTC();
    if (sameText(TC, QStringLiteral("TK"))) {
        if (sinCuenta() && !cuentaDefecto.isEmpty())
            cuenta.Text = cuentaDefecto;
    } else {
        cuenta.Enabled = true;
    }
}

// Splits a 13-character key by position: "000100000123B" gives point of sale "0001", number
// "00000123" and letter "B". CampoValida joins the same three boxes again and reads lblTC to know
// whether an order, a delivery note or a work order is being billed.
void ComprobanteVenta::AplicaComprobante(const QString& TC, const QString& SucNroLetra)
{
    ponTexto(QStringLiteral("AP_SUCURSAL"), SucNroLetra.mid(0, 4));
    ponTexto(QStringLiteral("AP_NUMERO"), SucNroLetra.mid(4, 8));
    ponTexto(QStringLiteral("AP_LETRA"), SucNroLetra.mid(12, 1));
    pantalla.lblTC = TC.trimmed();
}

// ---------------------------------------------------------------------------
// Numbering

void ComprobanteVenta::AsignarNumeroComprobante(bool Reasignar)
{
    // Works as a chain of steps under one error trap, each using what the earlier ones left in the
    // shared variables: type and letter, then point of sale and number, then the boxes, then
    // whether those may be edited, and last the deposit. Moving a step means checking which
    // variables it reads.
    Session& s = sesion();
    DB_Dll& base = db();
    CorvPrint2::Utiles& util = utiles();

    // The three parts of the number are locked or released together, so the key cannot be half
    // editable.
    const auto habilitaNumeracion = [&](bool habilitar) {
        for (const char* df : {"SUCURSAL", "NUMERO", "LETRA"})
            if (CampoVenta* c = campo(QString::fromLatin1(df)))
                c->Enabled = habilitar;
    };

    QString C, TC, letra, sucursal, numero;

    // The highest stored number of the type on a point of sale, plus one, in
    // the book of the voucher's own letter: each letter's book is a legal
    // sequence of its own, and a number past another letter's would leave a
    // gap in it.
    const auto siguienteNumero = [&](const QString& suc) {
        // Reads TC and letra by reference at the moment of the call, so it may only be used after
        // the steps that settle both.
        platform::db::Recordset rs;
        QString sql = QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_CPTE WHERE TC = '")
                      + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE, 1, 4)= '")
                      + DB_Dll::SQLTexto(suc) + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE, 13, 1) = '")
                      + DB_Dll::SQLTexto(letra.trimmed()) + QStringLiteral("'");
        base.AbrirRecordset(sql, rs, &base.gCnn, 0, 1, -1, true);
        // The answer for a book with no vouchers yet.
        QString r = QStringLiteral("00000001");
        if (rs.State() == 1 && !rs.Eof()) {
            const platform::Variant ultimo = rs.Fields(QStringLiteral("ULTIMO")).Value();
            // MAX over no rows still returns one row holding Null, so testing for the end of the
            // recordset is not enough.
            if (!ultimo.isNull()) {
                // The key holds point of sale, number and letter in 4, 8 and 1 places. From
                // "000100000123B" the middle part gives 123, and the result is "00000124".
                const qint64 n = qint64(vb::Val(ultimo.toText().mid(4, 8))) + 1;
                r = ConCeros(n, 8);
            }
        }
        if (rs.State() == 1)
            base.CierraRecordset(rs);
        return r;
    };

    const auto reportador = [&base](const VbError& e, const QString& rutina) {
        return base.TratamientoErrores(e, std::nullopt, rutina);
    };

    // Declared outside the steps because one step reads it and the next applies it. Starting from
    // false keeps the boxes locked if the setting could not be read.
    bool modifica = false;
    ErrorTrap(QStringLiteral("AsignarNumeroComprobante"), TrapStyle::Report, reportador)
        .run(totales::pasos(
            [&] {
                // When delivery notes or orders are being modified the number in the boxes stands.
                // The exit skips all the steps that follow, the default deposit included.
                if (mModificacionRemitos || mModificacionPedidos) {
                    habilitaNumeracion(true);
                    return Flow::Exit;
                }
                return Flow::Next;
            },
            [&] {
                C = texto(QStringLiteral("CONDICIONIVA")).trimmed();
                TC = FNTC();
                // The letter follows from the tax conditions of the company and of the customer,
                // so the customer's condition should be in its box before a number is assigned.
                letra = ast::ObtieneLetraComprobante(mCondivaEmpresa.trimmed(), C);
                // Val compares the number and not the text, so a condition written "7" or "0007"
                // turns B into E alike.
                if (letra == QLatin1String("B") && vb::Val(C) == 7)
                    letra = QStringLiteral("E");
            },
            [&] {
                // These types do not keep the letter worked out above: it is replaced by one from
                // the type's own record.
                if (TC == QLatin1String("RM") || TC == QLatin1String("NP") || TC == QLatin1String("TK")
                    || TC == QLatin1String("FP")) {
                    const QString letras = base.DatosTabla(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("LETRAS"),
                                                           QStringLiteral("CODIGO"))
                                               .toText()
                                               .trimmed();
                    // Only the first of the stored letters is used: "XR" gives "X". A type with
                    // none stored also takes "X".
                    letra = letras.isEmpty() ? QStringLiteral("X") : letras.left(1);
                }
            },
            [&] {
                // Internal vouchers have a fixed point of sale and letter and continue from the
                // highest number stored there; the general numbering is not consulted.
                if ((TC == QLatin1String("RM") || TC == QLatin1String("FP")) && mEsCpteInterno) {
                    sucursal = QStringLiteral("9999");
                    letra = QStringLiteral("X");
                    numero = siguienteNumero(sucursal);
                    return;
                }
                bool ignorado = false;
                ast::Obtener_Nro_Comprobante(s, TC, sucursal, numero, letra, ignorado, true,
                                             texto(QStringLiteral("FECHA")), s.gUnidadNegocio);
                // The proposed key may have been saved by someone else in the meantime. It is
                // looked up exactly as it would be stored, and only if it is taken does the number
                // move past the highest one in that book.
                if (Reasignar) {
                    platform::db::Recordset rs;
                    QString sql = QStringLiteral("SELECT TC,IDCOMPROBANTE From V_MV_CPTE WHERE TC = '")
                                  + DB_Dll::SQLTexto(TC) + QStringLiteral("' AND IDCOMPROBANTE = '")
                                  + DB_Dll::SQLTexto(sucursal + numero + letra) + QStringLiteral("'");
                    base.AbrirRecordset(sql, rs, &base.gCnn, 0, 1, -1, true);
                    const bool existe = rs.State() == 1 && !rs.Eof();
                    if (rs.State() == 1)
                        base.CierraRecordset(rs);
                    if (existe)
                        numero = siguienteNumero(sucursal);
                }
            },
            [&] {
                // Padding gives the widths the stored key needs: point of sale 3 becomes "0003"
                // and number 45 becomes "00000045". Without it the fixed positions used to read
                // keys back would not line up.
                ponTexto(QStringLiteral("SUCURSAL"),
                         ConCeros(util.ValorLargo(sucursal), 4));
                ponTexto(QStringLiteral("NUMERO"),
                         ConCeros(util.ValorLargo(numero), 8));
                ponTexto(QStringLiteral("LETRA"), letra.trimmed());
            },
            [&] {
                const auto r = base.gCnn.Execute(QStringLiteral("SELECT MODIFICANUMERACION FROM V_TA_CPTE WHERE CODIGO = '")
                                                 + DB_Dll::SQLTexto(TC) + QStringLiteral("'"));
                // A failed query is raised as an error so that the trap reports it, instead of
                // being mistaken for a type that does not exist.
                if (!r.ok)
                    platform::raiseError(platform::vberr::InvalidCall, QStringLiteral("AsignarNumeroComprobante"));
                if (!r.recordset || r.recordset->Eof()) {
                    msgBox(QStringLiteral("Error Grabe, el comprobante seleccionado es inexistente"), mb::OkOnly);
                    modifica = false;
                } else {
                    // A type stored without the setting keeps its boxes locked.
                    const platform::Variant v = r.recordset->Fields(QStringLiteral("Modificanumeracion")).Value();
                    modifica = v.isNullOrEmpty() ? false : v.toBool();
                }
            },
            [&] { habilitaNumeracion(modifica); },
            [&] {
                // During a mass validation the deposit is left alone. Otherwise a blank box is
                // filled from the voucher type, then from DEPOSITODEFAULT; a deposit already in
                // the box is kept.
                if (mValidacionMasiva)
                    return;
                CampoVenta* deposito = campo(QStringLiteral("IdDeposito"));
                if (!deposito)
                    return;
                const QString porDefecto = ModGlobal::Cfg(sesion(), QStringLiteral("DEPOSITODEFAULT")).trimmed();
                if (deposito->Text.isEmpty()) {
                    const QString d = base.DatosTabla(QStringLiteral("V_TA_CPTE"), FNTC(), QStringLiteral("IdDeposito"),
                                                      QStringLiteral("Codigo"))
                                          .toText()
                                          .trimmed();
                    deposito->Text = d.isEmpty() ? porDefecto : d;
                }
                // Still blank means that neither the type nor the configuration named a deposit,
                // so the seller's own is tried.
                if (deposito->Text.isEmpty()) {
                    const QString d = base.DatosTabla(QStringLiteral("V_TA_VENDEDORES"),
                                                      texto(QStringLiteral("IdVendedor")).trimmed(),
                                                      QStringLiteral("IdDeposito"), QStringLiteral("IdVendedor"))
                                          .toText()
                                          .trimmed();
                    deposito->Text = d.isEmpty() ? porDefecto : d;
                }
            }
        ));
}

// Opens the table whose columns describe the header. CampoValida reads the column sizes from mLrcs
// to refuse texts that are too long, so this must have run for that check to have any effect.
void ComprobanteVenta::AbrirRecordset(const QString& lTablaActiva)
{
    DB_Dll& base = db();
    const auto reportador = [&base](const VbError& e, const QString& rutina) {
        return base.TratamientoErrores(e, std::nullopt, rutina);
    };
    ErrorTrap(QStringLiteral("Abrir Recordser"), TrapStyle::Report, reportador)
        .run({
            [&] {
                if (!mLrcs)
                    mLrcs = std::make_shared<platform::db::Recordset>();
            },
            [&] {
                // The same recordset object is reused for another table, so it is closed before it
                // is opened again.
                if (mLrcs->State() == 1)
                    mLrcs->Close();
                // One row is enough, as the length check needs the column definitions and not the
                // data.
                QString sql = QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva;
                base.AbrirRecordset(sql, *mLrcs, &base.gCnn, 0, 1,
                                    -1, true);
            },
        });
}

// ---------------------------------------------------------------------------
// Reset for a new voucher

void ComprobanteVenta::LimpiaEncabezadoAnterior()
{
    // These boxes outlive the cleaning. Inicializa rewrites the account and the date itself later,
    // while a kept deposit is not replaced by the defaults in AsignarNumeroComprobante.
    static const char* const kConservados[] = {"CUENTA", "Fecha", "SUCURSAL", "NUMERO", "IDDEPOSITO"};
    for (CampoVenta& c : txtfields) {
        // A box with no data field belongs to no column and is left as it is.
        bool conserva = c.DataField.trimmed().isEmpty();
        for (const char* df : kConservados)
            conserva = conserva || sameText(c.DataField, QLatin1String(df));
        if (!conserva)
            c.Text.clear();
    }
    mValidacionMasiva = false;
}

// Prepares the voucher for a new entry in a fixed order: values wanted from the last voucher are
// saved first, then the header is cleaned, the switches are read, the grids are rebuilt and the
// saved values are put back. Steps share results through members and the locals below, so a step
// cannot move ahead of the one that feeds it.
void ComprobanteVenta::Inicializa()
{
    Session& s = sesion();
    DB_Dll& base = db();
    const auto reportador = [&base](const VbError& e, const QString& rutina) {
        // A focus request while the form is still hidden is passed over.
        if (e.Number() == platform::vberr::InvalidCall)
            return platform::ui::mr::Ignore;
        return base.TratamientoErrores(e, std::nullopt, rutina);
    };

    // Read with the other switches in one step and applied to the screen by later ones, hence
    // declared outside them all.
    bool usaDevoluciones = false, usaListas = false;
    bool noPR = false, noOT = false, noNP = false;

    ErrorTrap(QStringLiteral("Inicializa"), TrapStyle::Report, reportador)
        .run(totales::pasos(
            [&] {
                mReiniciando = false;
                mRemitosConsolidados = false;
                mCantidadesRemitos.clear();
            },
            [&] {
                // A stored voucher goes only with the save of the one replacing it.
                mReemplazoCpte.reset();
                mValidaNumeroFiscalAlGrabar = llave(sesion(), QStringLiteral("PFValidaNumeroAlGrabar"));
            },
            [&] {
                mSaldoClienteTexto = QStringLiteral("No Obtenido");
                mSaldoVendedorLeido = {};
                // An advance invoice chosen for one voucher is never applied by the next.
                mNroAnticipo.clear();
                mImporteAnticipo.clear();
            },
            [&] {
                // The notice is kept in AvisoServidor as well as shown, so the text remains
                // available after LblMsj is used for something else.
                DB_Dll& tpv = s.gDBServidorTPV();
                pantalla.AvisoServidor = tpv.gOpenFlag ? QStringLiteral("Servidor: ") + tpv.gServidor
                                                             + QStringLiteral(" Db: ") + tpv.gDBName
                                                       : QStringLiteral("Servidor: NO CONECTADO");
                pantalla.LblMsj = pantalla.AvisoServidor;
            },
            [&] { PonTituloCarga(); },
            [&] {
                mLugarEntrega.clear();
                mFechaEntrega.clear();
                mChoferEntrega.clear();
                mRepartoDeRemito = false;
            },
            [&] { pantalla.cmdRecalComisionVisible = false; },
            [&] {
                // Saved here because a later step overwrites the date; that step puts this one
                // back when the fixed-date button is pressed.
                mFechaAnterior = texto(QStringLiteral("FECHA"));
                mPorcDescuento1 = mPorcDescuento2 = mPorcDescuento3 = mPorcDescuento4 = 0;
            },
            [&] {
                // The account is remembered only when the reset follows a save, so an abandoned
                // entry does not pass its account on to the next voucher.
                if (mGrabando)
                    mCuentaAnterior = texto(QStringLiteral("CUENTA"));
            },
            [&] { LimpiaEncabezadoAnterior(); },
            [&] {
                mCuentaEsProveedor = false;
                mDetalleBloqueado = false;
                mDetalleDeViaje = false;
                mEncabezadoBloqueado = false;
                mAlicuotaIVAOrigen = 0;
                mModificandoPedido = false;
                // A delivery round belongs to the voucher it was loaded with.
                mIdRepartoOrigen = 0;
                CmbMonedaEnabled = true;
            },
            [&] {
                // The switches are read again at each reset, not once per session. The locals
                // usaDevoluciones and usaListas feed the steps that show or hide their boxes.
                usaDevoluciones = llave(sesion(), QStringLiteral("UsaItemDevoluciones"));
                mVerSolapaServicios = false;
                mVerSolapaArticulos = true;
                mVerSolapaOConceptos = false;
                usaListas = llave(sesion(), QStringLiteral("UsaListasDePrecios"));
                mRobaIvaProforma = llave(sesion(), QStringLiteral("RobaIvaProforma"));
                mPideOrdenDeCompraFC = llave(sesion(), QStringLiteral("PideOrdenDeCompraFC"));
                mAcotaLargoOCenFC = llave(sesion(), QStringLiteral("AcotaLargoOCenFC"));
                mUsaTipoArtEnDescripcion = llave(sesion(), QStringLiteral("UsaTipoArtEnDescripcionDeArt"));
                mUsaFacturaProformaSinRegistracion = llave(sesion(), QStringLiteral("UsaFacturaProformaSinRegistracion"));
                // While this is blank CampoValida refuses the field it is given with a message, so
                // nothing can be validated before this step has run.
                mCondivaEmpresa = ModGlobal::Cfg(sesion(), QStringLiteral("CONDIVA"));
                // This switch reads the other way round: the value "NO" turns it on, and a missing
                // setting leaves it off.
                mConsultaNoSelectiva = sameText(ModGlobal::Cfg(sesion(), QStringLiteral("ConsultaArticulosSelectiva")),
                                             QStringLiteral("NO"));
                if (llave(sesion(), QStringLiteral("V_DescuentoPorArticulos")))
                    mVentasModificaDescuento = llave(sesion(), QStringLiteral("VentasModificaDescuento"));
                mVentasModificaPrecio = llave(sesion(), QStringLiteral("VentasModificaPrecio"));
                mPideDepositoEnCptes = llave(sesion(), QStringLiteral("PideDepositoEnCptes"));
                mListaPreciosPorItem = llave(sesion(), QStringLiteral("V_ListaPreciosPorItemArticulos"));
                noPR = llave(sesion(), QStringLiteral("NoHabilitaPREnVentas"));
                noOT = llave(sesion(), QStringLiteral("NoHabilitaOTEnVentas"));
                noNP = llave(sesion(), QStringLiteral("NoHabilitaNPEnVentas"));
                mNPReposicionFiltro = llave(sesion(), QStringLiteral("NPReposicionFiltro"));
                mCuentaCtroDist = ModGlobal::Cfg(sesion(), QStringLiteral("CuentaCtroDist")).trimmed();
                mDetalleCargado = false;
                mCpteBloqueado = false;
                mPideNroReparto = llave(sesion(), QStringLiteral("PideNroReparto"));
                pantalla.lblRepartoVisible = mPideNroReparto;
                txtReparto.Visible = mPideNroReparto;
                mConfirmaUDEquiv = llave(sesion(), QStringLiteral("ConfirmaUDEquiv"));
            },
            [&] {
                // The settings say what is not allowed, so each is inverted to give the state of
                // its button.
                pantalla.TbrCargaCpteBoton[1] = !noPR;
                pantalla.TbrCargaCpteBoton[2] = !noOT;
                pantalla.TbrCargaCpteBoton[4] = !noNP;
            },
            [&] {
                const QString clases = ModGlobal::Cfg(sesion(), QStringLiteral("NombreClases")).trimmed();
                pantalla.lblTituloNombreClases = clases.isEmpty() ? QStringLiteral("Clase Precio") : clases;
            },
            [&] {
                mConsultaNotaPedido = false;
                pantalla.SolapaVisible = {mVerSolapaServicios, mVerSolapaArticulos, mVerSolapaOConceptos};
            },
            [&] {
                // The column list comes from the boxes themselves, so a new header field enters
                // the query without further work, provided the table has that column. Boxes
                // without a data field are left out, since an empty name would break the
                // statement.
                QStringList columnas;
                for (const CampoVenta& c : txtfields)
                    if (!c.DataField.trimmed().isEmpty())
                        columnas << c.DataField;
                mSQLFormulario = QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", "))
                                 + QStringLiteral(" FROM ") + mTablaActiva;
            },
            [&] {
                // The quick-entry boxes and the price left waiting with them are cleared together,
                // so no half-entered article passes to the next voucher.
                pantalla.lblDescVencimiento.clear();
                TxtAux1.Text.clear();
                TxtAux2.Text.clear();
                TxtAux3.Text.clear();
                mPrecioPendiente = false;
                pantalla.LblDescAux.clear();
            },
            [&] { vista().GuardaAnchoColumnas(); },
            [&] { vista().InicializaGrillas(FNTC()); },
            [&] { vista().CargaAnchoColumnas(); },
            [&] {
                pantalla.lblDevolucionesVisible = usaDevoluciones;
                if (CampoVenta* c = campo(QStringLiteral("Devoluciones")))
                    c->Visible = usaDevoluciones;
                pantalla.lblOCVisible = mPideOrdenDeCompraFC;
                if (CampoVenta* c = campo(QStringLiteral("NroComprobanteAsociado")))
                    c->Visible = mPideOrdenDeCompraFC;
            },
            [&] {
                // The applied voucher goes with its type: a key left in the boxes would
                // tie the next voucher to the document the last one billed.
                pantalla.lblTC = QStringLiteral("...");
                ponTexto(QStringLiteral("AP_SUCURSAL"), QString());
                ponTexto(QStringLiteral("AP_NUMERO"), QString());
                ponTexto(QStringLiteral("AP_LETRA"), QString());
                // The imputation account's description goes with the last
                // voucher's account: the next one names its own when its box is checked.
                LblImputacion.clear();
            },
            [&] {
                // The last date is repeated only when the button is pressed and the saved text is
                // a valid date. In any other case, such as the first voucher of the session, the
                // operating date is used.
                const bool fijarFecha = pantalla.TbarImp[2] == 1 && !mFechaAnterior.isEmpty()
                                        && platform::dates::toDateTime(mFechaAnterior).has_value();
                ponTexto(QStringLiteral("FECHA"), fijarFecha ? mFechaAnterior : s.gFechaOperativa);
            },
            [&] {
                // A caption set in the configuration replaces the standard one. Both pass through
                // tipoTitulo, so "Detalle de Servicios" is shown as "Detalle De Servicios", as the
                // constructor first sets it.
                const std::array<std::pair<const char*, QString>, 3> solapas{{
                    {"SolapaServicios", QStringLiteral("Detalle de Servicios")},
                    {"SolapaArticulos", QStringLiteral("Detalle de Artículos")},
                    {"SolapaOConceptos", QStringLiteral("Detalle de Otros Conceptos")},
                }};
                for (std::size_t i = 0; i < solapas.size(); ++i) {
                    const QString v = ModGlobal::Cfg(sesion(), QString::fromLatin1(solapas[i].first)).trimmed();
                    pantalla.SolapaCaption[i] = tipoTitulo(v.isEmpty() ? solapas[i].second : v);
                }
            },
            [&] { vista().DetalleOn(false); },
            [&] {
                pantalla.LblTotal = ModGlobal::FormateaNumero(sesion().configuracion(), QStringLiteral("0"), platform::Variant(-1), true).toText();
            },
            [&] { mTotales.reset(); },
            [&] {
                pantalla.ChkServiciosExentos = false;
                pantalla.ChkInsumosExentos = false;
                pantalla.ChkOtrosExentos = false;
            },
            [&] {
                // Opens on the first visible tab; with the values set above that is index 1, the
                // articles.
                for (int i = 0; i < 3; ++i)
                    if (pantalla.SolapaVisible[std::size_t(i)]) {
                        pantalla.SolapaActual = i;
                        break;
                    }
            },
            [&] { vista().DetalleOn(false); },
            [&] {
                // The box starts with the account prefix and the cursor after it, so the cashier
                // types only the rest. sinCuenta still takes this as no account.
                const QString prefijo = s.configuracion().gTituloClientes.trimmed();
                txtfields[0].Text = prefijo;
                txtfields[0].SelStart = int(prefijo.size());
                txtfields[0].SelLength = 0;
            },
            [&] { pideFoco(QStringLiteral("CmbTC")); },
            [&] { pantalla.TxtCliente = QStringLiteral("..."); },
            [&] {
                // Keeps the account after a save when its button is pressed. It must come after
                // the step that writes the prefix, which would erase it, and it goes through
                // CampoValida because the cleaning removed the customer's other data. The focus
                // request then replaces the one made for the type list.
                if (pantalla.TbarImp[3] == 1 && !mCuentaAnterior.isEmpty() && mGrabando) {
                    txtfields[0].Text = mCuentaAnterior;
                    CampoValida(txtfields[0]);
                    pideFoco(QStringLiteral("txtfields"), IndiceCampo(QStringLiteral("IDCOND_CPRA_VTA")));
                }
            },
            [&] {
                // The print choice is stored per machine and per folded type, so FC and FC-C share
                // one setting. Any number other than 0 presses the button; a blank or missing
                // value reads as 0.
                const QString v = s.gObjIni().LeerIni(platform::os::files::Qt582xbIni,
                                                      s.gClaveMaquina + QStringLiteral("ImpresionVentas"), FNTC());
                pantalla.TbarImp[1] = enteroDe(v) != 0 ? 1 : 0;
            },
            [&] { pantalla.FrmObservVisible = false; },
            [&] {
                for (platform::FlexGridModel* g : {&MSFlexGrid1, &MSFlexGrid2, &MSFlexGrid3}) {
                    // Row 0 is not a line, so a grid that has nothing beyond it keeps its current
                    // position.
                    if (g->Rows() > 1) {
                        g->setRow(1);
                        g->setCol(0);
                    }
                }
            },
            [&] { ObtieneTabIndex(false); },
            [&] {
                pantalla.TBarTipoConsultaTag = s.gObjIni().LeerIni(platform::os::files::Qt582xbIni, QStringLiteral("TipoConsulta"),
                                                                   QStringLiteral("TipoConsultaFacturador"),
                                                                   QStringLiteral("NAA"));
            },
            [&] {
                // The price-list box, its button and its title go together, so that a shop without
                // lists sees none of the three.
                if (CampoVenta* c = campo(QStringLiteral("IDLISTA")))
                    c->Visible = usaListas;
                pantalla.CmdListaVisible = usaListas;
                pantalla.lblTituloIdListaVisible = usaListas;
            },
            [&] {
                mMonedaCpte.clear();
                mCotizacionCpte = platform::Currency();
            },
            [&] {
                if (CampoVenta* c = campo(QStringLiteral("SucursalCuenta")))
                    c->Enabled = llave(sesion(), QStringLiteral("UsaSucursalCliente"));
            },
            [&] {
                if (CampoVenta* c = campo(QStringLiteral("PorcRecargo"))) {
                    c->TabStop = false;
                    c->Text.clear();
                }
            },
            [&] {
                // The balance, credit limit and main account belong to the last customer and must
                // not be compared with the next one's purchase.
                mSaldoCliente = 0;
                mLimiteCredito = 0;
                mCuentaPrincipal.clear();
            },
            [&] {
                pantalla.cmdAbrirInfoRepVisible = false;
                pantalla.frmInfoRepVisible = false;
                mAvisoCreditoMostrado = false;
                txtReparto.Text.clear();
                // The trip a start mode locked in the box went with its voucher.
                txtReparto.Enabled = true;
            },
            [&] {
                pantalla.TbrCargaCpteEnabled = false;
                pantalla.TbrCargaCpteVisible = false;
            },
            [&] {
                // A new voucher starts as cash until something entered later says otherwise.
                mEsContado = true;
                pantalla.LBLDetalle.clear();
            },
            [&] {
                QString textoRegistro;
                ModGlobal::RegistraIngresoComprobante(sesion(), QString(), QString(), textoRegistro, false, true);
            }
        ));
}

// ---------------------------------------------------------------------------
// Tab order and type index

void ComprobanteVenta::ObtieneTabIndex(bool Leer)
{
    // Every step is passed over when it fails: a key with an impossible
    // value or a control that cannot take the position changes nothing.
    const auto paso = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };

    // The moves are gathered first and handed to the screen as a single request, so the screen
    // never works from a half-built order.
    std::vector<PosicionTab> movimientos;
    const auto mueve = [&](const QString& nombre, int indice, int posicion) {
        movimientos.push_back({nombre, indice, posicion});
    };

    if (Leer)
        for (int i = 0; i < 24; ++i)
            paso([&] { posicionesTab[std::size_t(i)] = 0; posicionesTab[std::size_t(i)] = enteroDe(ModGlobal::Cfg(sesion(), QString::fromLatin1(kClavesTab[i]))); });

    // Configured positions count from 1 and the screen's from 0, so a setting of 5 asks for
    // position 4. Zero or less means not configured, and the control is not moved.
    for (int i = 0; i < 24; ++i) {
        const int p = posicionesTab[std::size_t(i)];
        if (p <= 0)
            continue;
        paso([&] {
            const QString clave = QString::fromLatin1(kClavesTab[i]);
            if (i == 0) {
                mueve(QStringLiteral("CmbTC"), -1, p - 1);
            } else if (i == 20) {
                mueve(QStringLiteral("txtReparto"), -1, p - 1);
            } else if (i >= kTabServicios) {
                // Entry 21 gives MSFlexGrid1, 22 gives MSFlexGrid2 and 23 gives MSFlexGrid3.
                mueve(QStringLiteral("MSFlexGrid%1").arg(i - kTabServicios + 1), -1, p - 1);
            } else {
                // "Sec_NUMERO" without its first four characters gives the data field NUMERO. A
                // key whose field has no box is passed over.
                const int idx = IndiceCampo(clave.mid(4));
                if (idx >= 0)
                    mueve(QStringLiteral("txtfields"), idx, p - 1);
            }
        });
    }

    // These are references, so the defaults given below are written into posicionesTab and a later
    // call that does not read the configuration finds them there.
    int& serv = posicionesTab[kTabServicios];
    int& art = posicionesTab[kTabArticulos];
    int& otros = posicionesTab[kTabOtros];
    if (serv == 0)
        serv = 97;
    if (art == 0)
        art = 98;
    if (otros == 0)
        otros = 98;

    // Opens the tab whose grid comes first in the order. With articles set to 10 and the others
    // left at 97 and 98, the articles tab opens. The comparisons are strict, so a tie for first
    // place leaves the current tab as it is.
    if (serv < art && serv < otros)
        pantalla.SolapaActual = 0;
    else if (art < serv && art < otros)
        pantalla.SolapaActual = 1;
    else if (otros < serv && otros < art)
        pantalla.SolapaActual = 2;

    // These four moves are added last, after the configured ones, so the type, the account and the
    // two quick-entry boxes end up in the first four places whatever the settings say.
    paso([&] { mueve(QStringLiteral("CmbTC"), -1, 0); });
    paso([&] { mueve(QStringLiteral("txtfields"), 0, 1); });
    paso([&] { mueve(QStringLiteral("TxtAux1"), -1, 2); });
    paso([&] { mueve(QStringLiteral("TxtAux2"), -1, 3); });
    // The screen takes the pass's moves in their order.
    pideOrdenTab(std::move(movimientos));
}

// Compares the entry's own ending, not the folded code, so asking for "FC-C" does not stop at
// "FC". A type that is not in the list answers 0, the first entry, and the caller cannot tell that
// apart from a real match there.
int ComprobanteVenta::ObtieneIndexTC(const QString& TcDefault) const
{
    const QString buscado = TcDefault.trimmed();
    for (int i = 0; i < CmbTC.size(); ++i) {
        const QString& e = CmbTC.at(i);
        if (sameText((e.size() > 4 ? e.right(4) : e).trimmed(), buscado))
            return i;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The field validator

void ComprobanteVenta::registraRegla(const QString& dataField, ReglaCampo regla)
{
    // A field in a group is stored under the group's key, so registering SUCURSALCUENTA also sets
    // the rule of CUENTA, and a second registration replaces the first. A field in no group is
    // stored under its own name, which CampoValida does not look up.
    const int g = grupoDespacho(dataField);
    const QString clave = g >= 0 ? claveDespacho(g) : dataField.trimmed().toUpper();
    reglas_[clave] = std::move(regla);
}

// Checks one box and answers whether its value is accepted. The general checks run first and
// cheaply: company condition, required fields, text length. Only then does the field's own rule
// run, which may look up tables and fill other boxes. A refusal is shown through caminoFallo and
// an acceptance refreshes the descriptions.
bool ComprobanteVenta::CampoValida(CampoVenta& control)
{
    ValidacionCampo v;
    v.control = &control;
    // The flag belongs to the voucher, not to this call. A rule that validates another field in
    // the middle of its work finds the flag reset and then set by that inner check, so it must
    // read the flag before starting one.
    mHayError = false;
    // Kept apart from mHayError because a rule can end in Fallo by its answer alone.
    bool alFallo = false;   // a step ended on the failure path
    std::optional<QString> tipoAlEntrar;   // the voucher type as the first step folded it

    // A fault in any step: with a message already gathered the database
    // layer's error box replaces it (Retry runs the step again, Ignore goes
    // on); a fault before any message refuses the field and is reported, so
    // a half-run rule never passes for an accepted value.
    const auto reportador = [&](const VbError& e, const QString& rutina) -> int {
        tipoAlEntrar.reset();
        // With no message gathered, only Retry lets the field go on; Ignore ends as an abort too,
        // and the field stays refused. While a detail is being loaded no box is shown.
        if (v.MensajeValidacion.isEmpty()) {
            mHayError = true;
            if (mCargandoDetalle)
                return platform::ui::mr::Abort;
            const int r = db().TratamientoErrores(e, std::nullopt, rutina);
            if (r == platform::ui::mr::Retry) {
                // The step runs again from a clean state, so the refusal set for the fault must
                // not outlast a successful second try.
                mHayError = false;
                return r;
            }
            return platform::ui::mr::Abort;
        }
        marcaCeldaCodigoBarra(v);
        if (mCargandoDetalle) {
            mHayError = true;
            return platform::ui::mr::Abort;
        }
        ponPunteroEspera(false);
        const int r = db().TratamientoErrores(e, std::nullopt, rutina);
        // Retry and Ignore leave the flag as the steps had it; any other answer refuses the field.
        if (r != platform::ui::mr::Retry && r != platform::ui::mr::Ignore)
            mHayError = true;
        return r;
    };

    const platform::TrapResult resultado =
        ErrorTrap(QStringLiteral("CAMPO_VALIDA"), TrapStyle::Report, reportador)
            .run(totales::pasos(
                [&] {
                    v.MensajeValidacion.clear();
                    v.ClaveAplicada = texto(QStringLiteral("AP_SUCURSAL")) + texto(QStringLiteral("AP_NUMERO"))
                                      + texto(QStringLiteral("AP_LETRA"));
                    tipoAlEntrar = FNTC();
                    const QString tc = tipoAlEntrar->trimmed();
                    // Only these four types bill an earlier voucher. For a credit note, for
                    // instance, the three flags below stay false even if a voucher is applied.
                    const bool facturable = sameText(tc, QStringLiteral("FC")) || sameText(tc, QStringLiteral("FP"))
                                            || sameText(tc, QStringLiteral("TKFC")) || sameText(tc, QStringLiteral("TK"));
                    // At least one of the three key boxes must hold something. The flags compare
                    // the same lblTC with different types, so no more than one of them can be
                    // true.
                    const bool aplicada = facturable && !v.ClaveAplicada.trimmed().isEmpty();
                    const QString tipoAplicado = pantalla.lblTC.trimmed();
                    v.FacturaDeRemito = aplicada && sameText(tipoAplicado, QStringLiteral("RM"));
                    v.FacturaDePedido = aplicada && sameText(tipoAplicado, QStringLiteral("NP"));
                    v.FacturaDeOT = aplicada && sameText(tipoAplicado, QStringLiteral("OT"));
                },
                [&] {
                    v.ValorCampo = control.Text.trimmed();
                    v.NombreCampo = control.DataField.trimmed();
                    // Taken from the control at each check. CompruebaCodigoTabla may replace it
                    // during the rule, and the end of this method reads it to decide whether the
                    // descriptions need refreshing.
                    FormTag = control.Tag.trimmed();
                    v.CondIvaEncabezado = texto(QStringLiteral("CONDICIONIVA")).trimmed();
                },
                [&] {
                    if (mCondivaEmpresa.trimmed().isEmpty()) {
                        v.MensajeValidacion = QStringLiteral(
                            "No se ha Informado la Condición de Iva de la empresa, no podrá continuar. Infórmela en la "
                            "configuración y vuelva a intentarlo!!!");
                        mHayError = true;
                        alFallo = true;
                        return Flow::Exit;
                    }
                    return Flow::Next;
                },
                [&] {
                    // The type folded when the field came in still stands unless a fault
                    // came between (its box could let the type change); the fold's flags
                    // are set again either way.
                    mTCActual = tipoAlEntrar ? *tipoAlEntrar : FNTC();
                    mClaveCpteActual = (texto(QStringLiteral("SUCURSAL")) + texto(QStringLiteral("NUMERO"))
                                        + texto(QStringLiteral("LETRA")))
                                           .trimmed();
                    const double clase = vb::Val(texto(QStringLiteral("ClasePr")));
                    // Written as a negated comparison so that a value that is not a number, for
                    // which a comparison answers false, is raised as an overflow as well.
                    if (!(std::fabs(clase) <= 32767.5))
                        platform::raiseError(platform::vberr::Overflow);
                    v.ClasePrecioCpte = std::int16_t(std::nearbyint(clase));
                    v.ListaPrecioCpte = utiles().FormatoCodigo(texto(QStringLiteral("IdLista")), 4);
                },
                [&] {
                    // The list is one text searched by substring. NOMBRE is found and may not be
                    // blank; SucursalCuenta and AP_NUMERO do not appear whole and may be. When
                    // adding a field, check that no optional name is contained in it.
                    static const QString requeridos = QStringLiteral(
                        "CUENTA, SUCURSAL , NUMERO , LETRA , NOMBRE , DOMICILIO , LOCALIDAD ,  CondicionIVA , "
                        "DOCUMENTOTIPO , IDCOND_CPRA_VTA ,  CLASEPR, IdMotivoVta");
                    static const QString requeridosMinusculas = requeridos.toLower();
                    // The empty name is excluded first because an empty text is found inside any
                    // other.
                    if (!v.NombreCampo.isEmpty() && v.ValorCampo.isEmpty()
                        && contieneNombre(requeridos, requeridosMinusculas, v.NombreCampo)) {
                        mHayError = true;
                        v.MensajeValidacion = QStringLiteral("Se debe informar el Campo: ") + v.NombreCampo;
                        alFallo = true;
                        return Flow::Exit;
                    }
                    return Flow::Next;
                },
                [&] {
                    // A header text longer than its column could never be stored: the
                    // save would be refused for it long after the cashier typed it.
                    if (!sameText(control.Name, QStringLiteral("txtfields")))
                        return Flow::Next;
                    const int largo = largoDeLaColumnaDelCampo(mLrcs.get(), v.NombreCampo);
                    // A text exactly as long as the column passes: 30 characters fit a column of
                    // 30, and 31 are refused.
                    if (largo <= 0 || v.ValorCampo.size() <= largo)
                        return Flow::Next;
                    QString rotulo = v.NombreCampo;
                    // The message uses the caption the cashier knows when the box has one in the
                    // table, and the data field's name otherwise.
                    if (control.Index >= 0 && control.Index < int(kCamposEncabezado.size()))
                        rotulo = QString::fromUtf8(kCamposEncabezado[std::size_t(control.Index)].rotulo);
                    mHayError = true;
                    v.MensajeValidacion = QStringLiteral("El campo %1 admite hasta %2 caracteres (se ingresaron %3).")
                                              .arg(rotulo)
                                              .arg(largo)
                                              .arg(v.ValorCampo.size());
                    alFallo = true;
                    return Flow::Exit;
                },
                [&] {
                    // A field without a group, or whose group has no rule, is accepted here on the
                    // strength of the general checks.
                    const int g = grupoDespacho(v.NombreCampo);
                    if (g < 0)
                        return;
                    const auto it = reglas_.find(claveDespacho(g));
                    if (it == reglas_.end() || !it->second)
                        return;
                    // The rule receives the shared facts in v and leaves its refusal there, where
                    // caminoFallo picks the message up.
                    if (it->second(*this, v) == FinRegla::Fallo)
                        alFallo = true;
                }
            ));

    // The answer is the flag as the whole check leaves it: after the refusal's
    // box, and after the descriptions, which refuse a code their table lacks.
    if (resultado.leftOnError)
        return !mHayError;
    // Either sign of refusal is enough: a rule may set mHayError and still end normally, or answer
    // Fallo without setting it. In the second case the method still answers from the flag.
    if (alFallo || mHayError) {
        caminoFallo(v);
        return !mHayError;
    }
    // A field with no table has no description to show, and a mass validation would repeat the
    // same lookups for each box.
    if (!FormTag.isEmpty() && !mValidacionMasiva) {
        // A repricing pass shows the header's descriptions once, at its end.
        if (PasadaDeReprecio* pasada = PasadaDeReprecio::QueDifiere(*this))
            pasada->RelacionDebida();
        else
            VerRelacion();
    }
    return !mHayError;
}

// Writes a refusal into the article grid itself, since a cashier who is scanning looks at the
// lines. The message must still be in v, so this runs before caminoFallo clears it.
void ComprobanteVenta::marcaCeldaCodigoBarra(const ValidacionCampo& v)
{
    if (pantalla.ChkCodigoBarra == 0)
        return;
    // Only a cell the cashier scanned into is marked: a code or quantity
    // refused in the quick-entry boxes stays in its box, and the grid's
    // current row there is the empty line no code went on.
    if (v.control == &TxtAux1 || v.control == &TxtAux2 || v.control == &TxtAux3)
        return;
    if (!(sameText(v.NombreCampo, QStringLiteral("IDARTICULO")) || sameText(v.NombreCampo, QStringLiteral("IDUNIDAD"))
          || sameText(v.NombreCampo, QStringLiteral("CANTIDAD"))))
        return;
    // White bold text on black makes the refused cell stand out.
    MSFlexGrid2.setCellBackColor(0);
    MSFlexGrid2.setCellForeColor(0xFFFFFF);
    MSFlexGrid2.setCellFontBold(true);
    // The message goes to column 1 of the current row whichever field was refused. The bounds are
    // tested because the grid may have too few columns or no such row.
    if (MSFlexGrid2.Cols() > 1 && MSFlexGrid2.Row() < MSFlexGrid2.Rows())
        MSFlexGrid2.setTextMatrix(MSFlexGrid2.Row(), 1, v.MensajeValidacion);
}

// Does nothing without a message, so a refusal that has nothing to say, or whose message was
// already shown, opens no box.
void ComprobanteVenta::caminoFallo(ValidacionCampo& v)
{
    if (v.MensajeValidacion.isEmpty())
        return;
    rechaza(v.MensajeValidacion);
    marcaCeldaCodigoBarra(v);
    // During a load no box interrupts the work; the message is marked in the grid when that
    // applies and stays in v.
    if (mCargandoDetalle)
        return;
    // The waiting pointer and the progress window are removed first, because the message box stops
    // everything until it is answered.
    ponPunteroEspera(false);
    progreso().Cerrar();
    // A re-check's held-back log rewrites are written before the cashier reads the refusal.
    ModGlobal::EscribeIngresoPendiente();
    msgBox(v.MensajeValidacion, mb::OkOnly + mb::Critical, QStringLiteral("Aviso al operador"));
    // Cleared once read, so the same refusal is not shown a second time.
    v.MensajeValidacion.clear();
}

// Helper for rules whose value is a code from a table. It reads the box again, since the rule may
// have changed its text or table after CampoValida copied them. Boxes other than these two kinds
// use the values already in FormTag and v.
bool ComprobanteVenta::CompruebaCodigoTabla(ValidacionCampo& v)
{
    CampoVenta& control = *v.control;
    if (sameText(control.Name, QStringLiteral("txtEdit2"))) {
        FormTag = control.Tag;
        v.ValorCampo = control.Text;
    } else if (sameText(control.Name, QStringLiteral("txtfields"))) {
        if (CampoVenta* c = campo(v.NombreCampo)) {
            FormTag = c->Tag;
            v.ValorCampo = c->Text;
        }
    }
    ValidaCodigoTabla(v.NombreCampo, v.ValorCampo, FormTag, mHayError, v.MensajeValidacion, control);
    // ValidaCodigoTabla only ever raises the flag, so an error already present before the call
    // also makes this answer false.
    return !mHayError;
}

// Copies the header's deposit to column 6 of the article lines. Row 0 is skipped, and so are rows
// with a blank first column, which hold no article.
void ComprobanteVenta::PropagaDeposito(const ValidacionCampo& v)
{
    for (int r = 1; r < MSFlexGrid2.Rows(); ++r)
        if (!MSFlexGrid2.TextMatrix(r, 0).trimmed().isEmpty())
            MSFlexGrid2.setTextMatrix(r, 6, v.ValorCampo);
}

// Looks the code up in the table named by Tag. A hit leaves the description as the box's tooltip;
// a miss clears it and, with the exceptions below, sets the error and the message. The error flag
// is never lowered here, so the caller has to start from a clean one.
void ComprobanteVenta::ValidaCodigoTabla(const QString& DtF, const QString& Campo, const QString& Tag, bool& lHayError,
                                         QString& mensaje, CampoVenta& Texto)
{
    // The key column normally has the field's own name. Three shared tables use CODIGO instead,
    // and the line's deposit field is looked up under the header's name for it.
    QString clave = DtF;
    if (sameText(Tag, QStringLiteral("TA_ESTADOS")) || sameText(Tag, QStringLiteral("TA_CONDIVA"))
        || sameText(Tag, QStringLiteral("TA_TIPODOCUMENTO")))
        clave = QStringLiteral("CODIGO");
    if (sameText(clave, QStringLiteral("IdDepositoArt")))
        clave = QStringLiteral("IdDeposito");

    platform::db::Recordset rs;
    // Gives an empty text when the search left no open row, so that the tooltip can be set without
    // further tests.
    const auto descripcion = [&rs] {
        return rs.State() == 1 && !rs.Eof() ? rs.Fields(QStringLiteral("Descripcion")).Value().toText() : QString();
    };

    if (!sameText(Tag, QStringLiteral("V_TA_CPRA_VTA"))) {
        // An invoice for account and order takes its motive from the purchases table, although the
        // box still carries the sales table in its Tag.
        if (sameText(Tag, QStringLiteral("V_TA_MOTIVOVTA")) && mCuentaYOrden) {
            if (ModGlobal::BuscaRegistro(sesion(), QStringLiteral("V_TA_MOTIVOCPRA"), Campo, QStringLiteral("IDMOTIVOCPRA"), &rs, 8)) {
                Texto.ToolTipText = descripcion();
                return;
            }
            Texto.ToolTipText.clear();
            if (!Campo.trimmed().isEmpty()) {
                lHayError = true;
                mensaje = QStringLiteral("El Código informado para el Campo: IdMotivoCpra  no existe");
            }
            return;
        }
        if (ModGlobal::BuscaRegistro(sesion(), Tag, Campo, clave, &rs, 8)) {
            Texto.ToolTipText = descripcion();
            return;
        }
        Texto.ToolTipText.clear();
        // A blank code that is not found is accepted here; whether the field may be blank was
        // decided by the required list in CampoValida.
        if (!Campo.trimmed().isEmpty()) {
            lHayError = true;
            mensaje = QStringLiteral("El Código informado para el Campo: ") + DtF + QStringLiteral(" no existe");
        }
        return;
    }

    const QString forma = utiles().FormatoCodigo(Campo, 4);
    QString condicion = QStringLiteral(" ") + clave + QStringLiteral("='") + DB_Dll::SQLTexto(forma) + QStringLiteral("'");
    // The sale condition must also be enabled for this kind of account, unless mEnComodato is on.
    // A blank HABILITADOPARA suits everyone. For a customer "V" is searched: in "CV" it is found
    // at position 2 and passes, in "C" the answer is 0 and the condition is refused.
    if (!mEnComodato)
        condicion += QStringLiteral(" AND (HABILITADOPARA IS NULL OR HABILITADOPARA = '' OR CHARINDEX('")
                     + (mCuentaEsProveedor ? QStringLiteral("C") : QStringLiteral("V"))
                     + QStringLiteral("',HABILITADOPARA,1)>0)");
    if (db().ExisteEnTabla(Tag, forma, clave, &rs, 8, condicion)) {
        Texto.ToolTipText = descripcion();
        return;
    }
    Texto.ToolTipText.clear();
    // There is no exception for a blank code in this branch: whatever is not found is refused.
    lHayError = true;
    mensaje = QStringLiteral("El campo Seleccionado para la Tabla ") + Tag + QStringLiteral(" no existe");
}

// Refreshes the descriptions beside the coded boxes, all of them and not just the one being
// checked. A code without a description therefore refuses the current field even when it sits in
// another box.
void ComprobanteVenta::VerRelacion()
{
    try {
        for (EtiquetaDescripcion& b : lblDesc) {
            // Every label is matched against every box: the label's name is trimmed
            // once, and boxes whose trimmed name differs in length are passed over
            // before any comparison without regard to case.
            const QString etiqueta = b.DataField.trimmed();
            for (CampoVenta& box : txtfields) {
                const QStringView df = QStringView(box.DataField).trimmed();
                if (df.isEmpty() || df.size() != etiqueta.size())
                    continue;
                const QStringView tag = QStringView(box.Tag).trimmed();
                // Here the tag must be a table to search; the date box carries a word that only
                // describes its kind, and boxes without a tag have nothing to look up.
                if (tag.isEmpty() || tag.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0)
                    continue;
                if (df.compare(etiqueta, Qt::CaseInsensitive) != 0)
                    continue;
                const QString codigo = box.Text.trimmed();
                if (codigo.isEmpty()) {
                    // A blank code goes back to the placeholder, so the description of an earlier
                    // code does not remain beside an empty box.
                    b.Caption = QStringLiteral("...");
                    continue;
                }
                QString clave = b.DataField.trimmed();
                // These two tables keep their codes in CODIGO and not in a column named after the
                // header field.
                if (sameText(clave, QStringLiteral("idprovincia")) || sameText(clave, QStringLiteral("Condicioniva")))
                    clave = QStringLiteral("CODIGO");
                QString tabla = box.Tag;
                QString condicion;
                if (sameText(clave, QStringLiteral("IdLista"))) {
                    clave = QStringLiteral("IdLista");
                    // Lists of sales and purchases share the table, so the list must belong to the
                    // circuit chosen in DetalleAplicacion: "V" for customers, "C" for account and
                    // order.
                    condicion = QStringLiteral(" TipoLista = '") + DB_Dll::SQLTexto(mCircuito) + QStringLiteral("' ");
                } else if (sameText(clave, QStringLiteral("IdMotivoVta")) && mEsProveedor) {
                    // The box keeps its sales table, so the supplier case replaces both table and
                    // key column for this lookup only.
                    tabla = QStringLiteral("V_TA_MotivoCpra");
                    clave = QStringLiteral("IdMotivoCpra");
                }
                const QString desc = db().DatosTabla(tabla, codigo, b.Tag, clave, 8, condicion, true, false).toText();
                b.Caption = tipoTitulo(desc);
                if (desc.isEmpty()) {
                    // An existing code whose description is blank is treated the same as a missing
                    // one. CampoValida reads this flag after the call, which is how the refusal
                    // reaches its answer.
                    mHayError = true;
                    const QString aviso = QStringLiteral("Codigo Inexistente, Tabla ") + box.Tag;
                    msgBox(aviso, mb::OkOnly + mb::Information, QStringLiteral("Aviso al operador..."));
                    rechaza(aviso);
                    txtfields[0].SelStart = 0;
                    txtfields[0].SelLength = int(txtfields[0].Text.trimmed().size());
                }
            }
        }
    } catch (const std::exception&) {
        // The labels refreshed so far keep their captions; nothing is reported.
    }
}

} // namespace ventas
