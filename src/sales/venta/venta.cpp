// The sale's front door: the cashier's commands on the voucher's own rules.

#include "sales/venta/venta.h"

#include "sales/venta/lineas_leidas.h"

#include "payment/cuotas.h"
#include "payment/datos_tarjeta.h"
#include "payment/pagos_grilla.h"
#include "payment/pantalla_cobro.h"
#include "db/db_dll.h"
#include "common/fecha_servidor.h"
#include "common/grillas.h"
#include "common/registro_acciones.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/number.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/os/paths.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "sales/celdas_articulo.h"
#include "sales/lista_precios.h"
#include "sales/navegacion_grilla.h"
#include "sales/precios_linea.h"
#include "sales/recargo_tarjeta.h"
#include "sales/save/documento_fiscal.h"
#include "sales/save/grabacion_venta.h"
#include "sales/tecla_caja_rapida.h"
#include "sales/tipos_comprobante.h"
#include "session/carga_configuracion.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/acumulacion.h"
#include "totals/cls_totales.h"
#include "totals/totales_llevados.h"
#include "voucher/cls_cmn_cptes.h"
#include "common/columnas_grillas.h"

#include <QObject>
#include <QScopeGuard>
#include <cmath>

namespace ventas {

namespace {

namespace C = ColArticulos;

bool ventaIgual(const QString& a, const char* b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool ventaCfgSi(Session& s, const char* clave)
{
    return ModGlobal::Cfg(s, QLatin1String(clave)).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

// The grid layout's column widths only matter to a window; without one every
// character counts the same.
int ventaAnchoTexto(const QString& texto) { return int(texto.size()) * 120; }

} // namespace

// ---------------------------------------------------------------------------
// The steps the rules ask of a view, done on the voucher alone; the screen
// the sale is shown on, when there is one, does its own part of them.

class Venta::Vista : public VistaVenta {
public:
    explicit Vista(Venta& v) : v_(v), c_(v.cpte_)
    {
        for (QObject* e : {&editorTareas_, &editorArticulos_, &editorOtros_}) {
            e->setProperty("visible", false);
            e->setProperty("text", QString());
        }
    }
    void InicializaGrillas(const QString& TC) override
    {
        if (VistaGrabacion* p = v_.pantalla(); p && p->InicializaGrillas(TC))
            return;
        ClsCmnCptes(c_.sesion()).InicializaGrids(&c_.MSFlexGrid1, &c_.MSFlexGrid2, &c_.MSFlexGrid3, &editorTareas_,
                                      &editorArticulos_, &editorOtros_, ventaAnchoTexto, TC, &c_.MSFlexGrid4);
    }
    void GuardaAnchoColumnas() override
    {
        if (VistaGrabacion* p = v_.pantalla())
            p->GuardaAnchoColumnas();
    }
    void CargaAnchoColumnas() override
    {
        if (VistaGrabacion* p = v_.pantalla())
            p->CargaAnchoColumnas();
    }
    void MnuCliEventual_Click() override
    {
        if (VistaGrabacion* p = v_.pantalla())
            p->MnuCliEventual_Click();
    }
    bool EsEgresoStock(const QString& TC) override { return c_.EsEgresoStock(TC); }
    bool ModificaListaPrecios() override { return modificaListaPrecios; }
    void DetalleOn(bool activar) override
    {
        VistaGrabacion* p = v_.pantalla();
        if (p)
            p->DetalleOnPantalla(activar);
        v_.detalle(activar);
        // The screen shows the header the switch opened or closed before the
        // rule goes on (the occasional-customer form reads its boxes).
        if (p) {
            CambiosVenta c;
            c.encabezado = c.estado = true;
            v_.avisa(c);
        }
    }
    void CargaBonosPendientes() override
    {
        if (VistaGrabacion* p = v_.pantalla(); p && p->CargaBonosPendientes())
            return;
        v_.cargaPendiente(5);
    }

    bool modificaListaPrecios = false;

private:
    Venta& v_;
    ComprobanteVenta& c_;
    QObject editorTareas_, editorArticulos_, editorOtros_;
};

// ---------------------------------------------------------------------------
// What the save sequence asks beyond the voucher: the save itself, the
// payment screen, the next voucher.

class Venta::Pasos : public ComprobanteVenta::PasosGrabar {
public:
    explicit Pasos(Venta& v) : v_(v) {}

    ResultadoGrabacion ActualizarDatos(ComprobanteVenta& cv) override
    {
        GrabacionVenta g(cv);
        if (v_.puertos_.preparaGrabacion)
            v_.puertos_.preparaGrabacion(g);
        const ResultadoGrabacion r = g.ActualizarDatos();
        if (v_.puertos_.alTerminarGrabacion)
            v_.puertos_.alTerminarGrabacion(g);
        return r;
    }
    PendientesFiscales AsientaPendientesFiscales(ComprobanteVenta& cv) override
    {
        switch (AsientaPendientesDeLaVenta(cv)) {
        case PendientesVenta::Sigue:
            break;
        case PendientesVenta::Grabada:
            return PendientesFiscales::Grabada;
        case PendientesVenta::Detenida:
            return PendientesFiscales::Detenida;
        }
        return PendientesFiscales::Sigue;
    }
    // The voucher as the save left it so far: the screen repaints it.
    void Muestra() override { v_.avisa(CambiosVenta::todo()); }
    void IniciaSiguiente(ComprobanteVenta&) override
    {
        v_.reinicia(Venta::Fin::Grabado);
        v_.avisa(CambiosVenta::todo());
    }
    void SeleccionaTC(ComprobanteVenta& cv, int indice) override
    {
        v_.seleccionaEntrada(indice);
        cv.DetalleAplicacion();
        v_.avisa(CambiosVenta::todo());
    }
    void ValidaCuenta(ComprobanteVenta& cv) override
    {
        // An account box the reset left empty has nothing to check.
        if (CampoVenta* c = cv.campo(QStringLiteral("CUENTA")); c && !c->Text.trimmed().isEmpty()) {
            cv.mControlActivo = c;
            cv.CampoValida(*c);
        }
    }
    void PreparaTotales(clsTotales& t) override
    {
        const PuertosVenta& puertos = v_.puertos_;
        if (puertos.totales && puertos.totales(t)) {
        } else {
            // The port's screen, or the sale's own when it offers none.
            t.CreaFrmMvVTotales = [this]() -> std::unique_ptr<::PantallaTotales> {
                if (const auto& crea = v_.puertos_.pantallaCobro)
                    if (auto p = crea([this](pagos::PantallaCobro& p) { v_.tecleaPagos(p); }))
                        return p;
                return std::make_unique<pagos::PantallaCobro>(
                    v_.s_, [this](pagos::PantallaCobro& p) { aceptado = v_.entraPagos(p); });
            };
        }
        // A card surcharge accepted on this save's payment screen becomes this
        // voucher's surcharge line; the screen is told so, not the session.
        auto crea = std::move(t.CreaFrmMvVTotales);
        t.CreaFrmMvVTotales = [crea = std::move(crea), &cv = v_.cpte_]() -> std::unique_ptr<::PantallaTotales> {
            std::unique_ptr<::PantallaTotales> pantalla = crea ? crea() : nullptr;
            if (auto* cobro = dynamic_cast<pagos::PantallaCobro*>(pantalla.get()))
                cobro->estado.agregoRecargo = [&cv](platform::Currency& ImporteTJT) { AgregoRegargo(cv, ImporteTJT); };
            return pantalla;
        };
    }

    void ValidaCantidades(ComprobanteVenta& cv) override
    {
        // The cell editor takes each quantity as typed and confirmed with Enter.
        platform::FlexGridModel& g = cv.MSFlexGrid2;
        for (int fila = 1; fila < g.Rows(); ++fila) {
            if (g.TextMatrix(fila, C::Codigo).trimmed().isEmpty())
                continue;
            // A cell the load closed to the cashier is still the program's to enter.
            EdicionGrilla& e = *v_.edicion_;
            g.setCurrentCell(fila, C::Cantidad);
            if (!e.AbreEditor(Grilla::Articulos, platform::ui::vbkey::Return)) {
                e.Vincula(Grilla::Articulos);
                e.editor(Grilla::Articulos).Visible = true;
            }
            v_.confirma(Grilla::Articulos, g.TextMatrix(fila, C::Cantidad), platform::ui::vbkey::Return, 0);
            e.editor(Grilla::Articulos).Visible = false;
        }
    }

    // The steps only a screen has.
    bool DatosReparto(QString& FechaEntrega, QString& Lugar1, QString& Lugar2, QString& Chofer) override
    {
        VistaGrabacion* p = v_.pantalla();
        return p && p->DatosReparto(FechaEntrega, Lugar1, Lugar2, Chofer);
    }
    // The save's busy flag, lock and progress are the voucher's state, shown at once.
    void PonListo(bool listo) override { v_.cpte_.ponListo(listo); }
    void BloqueaPantalla(bool bloqueada) override { v_.cpte_.bloqueaPantalla(bloqueada); }
    void Mensaje(const QString& texto) override { v_.cpte_.muestraMensajeGrabacion(texto); }
    void AvisaBloqueoPedido(ComprobanteVenta&) override
    {
        if (VistaGrabacion* p = v_.pantalla())
            p->AvisaBloqueoPedido();
    }
    void DevuelvePantalla() override
    {
        if (VistaGrabacion* p = v_.pantalla())
            p->DevuelvePantalla();
    }
    void Reinicia() override
    {
        if (VistaGrabacion* p = v_.pantalla())
            p->Reinicia();
    }

    bool aceptado = false;

private:
    Venta& v_;
};

// ---------------------------------------------------------------------------

Venta::Venta(Session& sesion, PuertosVenta puertos)
    : s_(sesion), puertos_(std::move(puertos)), vista_(std::make_unique<Vista>(*this)),
      edicion_(std::make_unique<EdicionGrilla>(cpte_))
{
    cpte_.setVista(vista_.get());
    cpte_.avisaPantalla = [this] { avisaPendiente(); };
    cpte_.ponDialogos(puertos_.dialogos);
    cpte_.ponProgreso(puertos_.progreso);
    abre();
    // What the load refused was told to the cashier; it is no command's answer.
    cpte_.tomaRechazo();
}

Venta::Venta(Session& sesion, CargaDeLaVentana, PuertosVenta puertos)
    : s_(sesion), puertos_(std::move(puertos)), vista_(std::make_unique<Vista>(*this)),
      edicion_(std::make_unique<EdicionGrilla>(cpte_))
{
    cpte_.setVista(vista_.get());
    cpte_.avisaPantalla = [this] { avisaPendiente(); };
    cpte_.ponDialogos(puertos_.dialogos);
    cpte_.ponProgreso(puertos_.progreso);
    // Until the screen's load reads the user's row, the grids' editors grant
    // no price or discount right.
    edicion_->mPermiteModificarPrecio = usuario_.modificaPrecio;
    edicion_->mPermiteDescuentos = usuario_.descuentos;
    // The screen opens waiting for a voucher: no header box takes a value and
    // no cell editor is open until its load starts one.
    for (auto& c : cpte_.txtfields)
        c.Enabled = false;
    for (Grilla g : {Grilla::Tareas, Grilla::Articulos, Grilla::Otros})
        edicion_->editor(g).Visible = false;
}

Venta::~Venta() = default;

void Venta::abre()
{
    // What the sales screen's load decides about the voucher, in its order.
    vista_->modificaListaPrecios = ObtienePermisoListaPrecios(s_.gDB(), s_.gUsuarioLogeado);
    cpte_.mCuentaYOrden = false;
    AplicaModoModificacion(cpte_, LeeModoInicio(s_.gParametroAdicional));
    abreTablaFormulario();
    cargaTiposDeLaTienda();
    cargaMonedasDeLaTienda();
    cpte_.mTieneImpresoraFiscal = hayImpresoraFiscal_;
    seleccionaEntrada(0);
    seleccionaEntrada(tipos_.Inicial(hayImpresoraFiscal_, cpte_.mModificacionRemitos));
    vista_->InicializaGrillas(cpte_.FNTC());
    // The user's rights and the shop's settings before the voucher starts:
    // its account, checked, turns entry on under those rights.
    leeDatosUsuario();
    leeAjustesDeLaTienda();
    reinicia();
}

const DatosUsuarioVenta& Venta::leeDatosUsuario()
{
    // Rights are denied until the row grants them: a read that fails must not
    // leave the previous user's rights in place.
    DatosUsuarioVenta d;
    const QString usuario = s_.gUsuarioLogeado;
    platform::db::Recordset rs;
    platform::ErrorTrap(QStringLiteral("DatosUsuario"), platform::TrapStyle::SkipStep)
        .run({
            [&] {
                QString sql = QStringLiteral("SELECT * FROM TA_Usuarios WHERE LTRIM(RTRIM(Nombre)) = '")
                              + DB_Dll::SQLTexto(usuario.trimmed()) + QStringLiteral("'");
                s_.gDB().AbrirRecordset(sql, rs);
                d.leida = rs.State() == platform::db::ado::adStateOpen;
                d.existe = d.leida && !rs.Eof();
            },
            [&] {
                if (d.leida && !d.existe)
                    d.modificaPrecio = d.cantidadNegativa = d.descuentos = d.recargos = true;
            },
            [&] {
                if (!d.existe)
                    return;
                const auto valor = [&](const char* campo) { return rs.Fields(QString::fromLatin1(campo)).Value(); };
                const auto derecho = [&](const char* campo) {
                    const platform::Variant v = valor(campo);
                    return v.isNullOrEmpty() ? true : v.toBool();
                };
                const auto bit = [&](const char* campo) {
                    const platform::Variant v = valor(campo);
                    return !v.isNullOrEmpty() && v.toBool();
                };
                d.modificaPrecio = derecho("V_ModificaPrecio");
                d.cantidadNegativa = derecho("V_CantidadNegativa");
                d.descuentos = derecho("V_Descuentos");
                d.recargos = derecho("V_Recargos");
                d.vModificaPrecio = bit("V_ModificaPrecio");
                d.vCantidadNegativa = bit("V_CantidadNegativa");
                d.vDescuentos = bit("V_Descuentos");
                d.vRecargos = bit("V_Recargos");
                d.vAbrircajon = bit("V_Abrircajon");
                if (const platform::Variant cajon = valor("V_Abrircajon"); !cajon.isNullOrEmpty())
                    d.abreCajon = cajon.toBool();
                const platform::Variant caja = valor("idcaja");
                d.idCaja = caja.isNullOrEmpty() ? QString() : caja.toText();
                s_.gCaja = d.idCaja;
                d.idDeposito = valor("IdDeposito").toText();
                if (const QString deposito = d.idDeposito.trimmed(); !deposito.isEmpty())
                    cpte_.ponTexto(QStringLiteral("IdDeposito"), deposito);
                const platform::Variant recargo = valor("PorcRecargo");
                d.porcRecargo = recargo.isNullOrEmpty() ? platform::Currency() : recargo.toCurrency();
                d.idLista = valor("IDLISTA").toText();
            },
            [&] {
                if (rs.State() == platform::db::ado::adStateOpen)
                    s_.gDB().CierraRecordset(rs);
            },
            [&] { d.modificaListaPrecios = d.leida && ObtienePermisoListaPrecios(s_.gDB(), usuario); },
        });
    usuario_ = d;
    vista_->modificaListaPrecios = d.modificaListaPrecios;
    cpte_.mPermiteCantidadNegativa = d.cantidadNegativa;
    edicion_->mPermiteModificarPrecio = d.modificaPrecio;
    edicion_->mPermiteDescuentos = d.descuentos;
    return usuario_;
}

// ---------------------------------------------------------------------------
// The shop's settings and the form's recordset

void Venta::leeAjustesDeLaTienda()
{
    // One switch for both ways into the grids: the editors and the strip.
    cpte_.mHabilitaGridTPV = ventaCfgSi(s_, "HabilitaGridTPV");
    edicion_->mHabilitaGrid = cpte_.mHabilitaGridTPV;
    cpte_.mControlMarkUpBase = ventaCfgSi(s_, "MarkUpBase");
    cpte_.CreditoSoloAviso = ventaCfgSi(s_, "LimiteCreditoSoloAviso");
    cpte_.mFacRMConsDefault = ventaCfgSi(s_, "FacRMConsDefault");
    cpte_.mFacRMConsOpcional = ventaCfgSi(s_, "FacRMConsOpcional");
    // The vouchers saved before the program starts a new copy of itself (0
    // never): the leading number of the setting, to the nearest whole one.
    cpte_.mLimiteMemFac = int(std::lround(platform::vb::Val(ModGlobal::Cfg(s_, QStringLiteral("LimiteMemFac")))));
    // A sale made without the program's start still waits no longer than the shop allows.
    ModGlobal::AplicaEsperaBaseOcupada(s_);
}

Resultado Venta::leeAjustes()
{
    CambiosVenta c;
    c.estado = true;
    return ejecuta(
        [&] {
            leeAjustesDeLaTienda();
            return true;
        },
        c);
}

void Venta::cargaTiposDeLaTienda()
{
    hayImpresoraFiscal_ = ProbarImpresoraFiscal(cpte_);
    // The opening of the sales, with or without the window: a fiscal document
    // a save left unsettled (a crash, a refused commit, a cashier who gave up
    // waiting) is settled with the printer found, before a voucher is chosen
    // and the first fiscal number taken.
    if (hayImpresoraFiscal_)
        AsientaDocumentosFiscales(s_);
    tipos_ = ListaTiposComprobante(s_, cpte_, hayImpresoraFiscal_);
    cpte_.CmbTC = tipos_.lista;
    cpte_.CmbTCListIndex = -1;
}

Resultado Venta::cargaTipos()
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            // An empty list (a modification of orders without their letters)
            // is what the shop offers, not a refusal.
            cargaTiposDeLaTienda();
            return true;
        },
        c);
}

bool Venta::grillaHabilitada() const { return cpte_.mHabilitaGridTPV; }

void Venta::abreTablaFormulario() { cpte_.AbrirRecordset(tablaFormulario_); }

Resultado Venta::abreRecordset()
{
    CambiosVenta c;
    c.estado = true;
    return ejecuta(
        [&] {
            abreTablaFormulario();
            const auto& rs = cpte_.mLrcs;
            if (!rs || rs->State() != platform::db::ado::adStateOpen) {
                return rechazaSinMotivo(QStringLiteral("No se pudo abrir la tabla ") + tablaFormulario_);
            }
            return true;
        },
        c);
}

void Venta::seleccionaEntrada(int indice)
{
    if (indice < 0 || indice >= cpte_.CmbTC.size() || indice == cpte_.CmbTCListIndex)
        return;
    cpte_.CmbTCListIndex = indice;
    // A new type has no lookup of its own yet; the screen waits for its voucher.
    cpte_.habilitaConsulta(false);
    CambiaTipo(s_, cpte_);
    cpte_.vista().DetalleOn(false);
}

void Venta::avisa(const CambiosVenta& c)
{
    // What the rules left for the screen goes with what the command changed.
    CambiosVenta todo = c;
    const PantallaPendiente p = cpte_.tomaPantallaPendiente();
    todo.foco = todo.foco || p.foco;
    todo.presentacion = todo.presentacion || p.presentacion;
    todo.totales = todo.totales || p.total;
    if (alCambiar_)
        alCambiar_(todo);
}

void Venta::avisaPendiente()
{
    const PantallaPendiente& p = cpte_.pantallaPendiente();
    if (p.foco || p.presentacion || p.total)
        avisa({});
}

VistaGrabacion* Venta::pantalla()
{
    if (!puertos_.pantalla)
        return nullptr;
    // The screen's own steps come after what the rule asked it to show so far.
    avisaPendiente();
    return puertos_.pantalla;
}

std::shared_ptr<platform::ui::DialogService> Venta::dialogos() const
{
    return cpte_.dialogos();
}

bool Venta::rechaza(const QString& mensaje)
{
    cpte_.rechaza(mensaje);
    return false;
}

bool Venta::rechazaSinMotivo(const QString& mensaje)
{
    if (!cpte_.hayRechazo())
        cpte_.rechaza(mensaje);
    return false;
}

Resultado Venta::ejecuta(const std::function<bool()>& orden, CambiosVenta cambios)
{
    // A busy database is waited for once per command, not once per statement.
    platform::db::BusyScope espera(s_.gDB().gCnn);
    // The outermost command answers; one run inside it leaves its refusal to it.
    const bool exterior = enCurso_ == 0;
    if (exterior)
        cpte_.tomaRechazo();
    bool hecho = false;
    {
        ++enCurso_;
        const auto fin = qScopeGuard([this] { --enCurso_; });
        hecho = orden();
    }
    avisa(cambios);
    if (!exterior)
        return hecho ? Resultado::Hecho() : cpte_.rechazoPendiente().value_or(Resultado::Rechazado(QString()));
    std::optional<Resultado> rechazo = cpte_.tomaRechazo();
    if (hecho)
        return Resultado::Hecho();
    // A rule that ended the command without handing its reason.
    return rechazo ? *rechazo : Resultado::Rechazado(QStringLiteral("Operación rechazada"));
}

// ---------------------------------------------------------------------------
// Header

bool Venta::tipo(const QString& codigo)
{
    int indice = codigo.trimmed().isEmpty() ? cpte_.CmbTCListIndex : -1;
    for (int i = 0; indice < 0 && !codigo.trimmed().isEmpty() && i < cpte_.CmbTC.size(); ++i)
        if (CodigoEntradaTipo(cpte_.CmbTC.at(i)).compare(codigo.trimmed(), Qt::CaseInsensitive) == 0) {
            indice = i;
            break;
        }
    if (indice < 0) {
        return rechaza(QStringLiteral("Tipo de comprobante no disponible: ") + codigo);
    }
    seleccionaEntrada(indice);
    cpte_.DetalleAplicacion();
    const QString base = cpte_.FNTC().trimmed();
    if (ventaIgual(base, "TK"))
        cpte_.txtfields[0].Enabled = false;
    CampoVenta& cuenta = cpte_.txtfields[0];
    // The types whose customer is chosen from the lookup wait for it. Until
    // then the customer in the header stays, under the point of sale, letter
    // and number of the type chosen, as checking the account gives the other
    // types: a delivery note must not keep an invoice's letter, and with it a
    // number of the invoice's book.
    if (clienteDesdeConsulta()) {
        if (!cpte_.sinCuenta() && !cpte_.mValidacionMasiva && !cpte_.mModificandoPedido) {
            cpte_.AsignarNumeroComprobante(false);
            // A type the fiscal printer issues (a ticket-invoice) takes the
            // printer's point of sale, number and date, as the account
            // checked gives them, not the book's while the lookup is pending.
            ValidacionCampo v;
            v.control = &cuenta;
            const auto ceros = [&](const char* df, int ancho) {
                return QString::number(cpte_.utiles().ValorLargo(cpte_.texto(QString::fromLatin1(df))))
                    .rightJustified(ancho, u'0');
            };
            if (!cpte_.DestinoFiscal(v, ceros("SUCURSAL", 4), ceros("NUMERO", 8)))
                return rechaza(v.MensajeValidacion);
        }
        return true;
    }
    cpte_.mControlActivo = &cuenta;
    return cpte_.CampoValida(cuenta);
}

Resultado Venta::eligeTipo(const QString& codigo)
{
    // The account checked again may re-price the lines, as a customer typed does.
    CambiosVenta c;
    c.encabezado = c.estado = c.totales = c.lineas = true;
    return ejecuta([&] { return tipo(codigo); }, c);
}

bool Venta::clienteDesdeConsulta()
{
    const QString base = cpte_.FNTC().trimmed();
    return ventaIgual(base, "FP") || ventaIgual(base, "TKFC") || ventaIgual(base, "RM")
           || ventaIgual(CodigoEntradaTipo(cpte_.CmbTCText()), "FC-C");
}

Resultado Venta::eligeEntradaTipo(int indice)
{
    CambiosVenta c;
    c.encabezado = c.estado = true;
    return ejecuta(
        [&] {
            if (indice < 0 || indice >= cpte_.CmbTC.size()) {
                return rechaza(QStringLiteral("Tipo de comprobante no disponible"));
            }
            seleccionaEntrada(indice);
            return true;
        },
        c);
}

Resultado Venta::marcaCodigoBarra(bool marcado)
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            cpte_.pantalla.ChkCodigoBarra = marcado ? 1 : 0;
            return true;
        },
        c);
}

Resultado Venta::eligeModoConsulta(const QString& modo)
{
    return ejecuta(
        [&] {
            cpte_.pantalla.TBarTipoConsultaTag = modo;
            s_.gObjIni().GrabarIni(platform::os::files::Qt582xbIni, QStringLiteral("TipoConsulta"),
                                   QStringLiteral("TipoConsultaFacturador"), modo);
            return true;
        },
        CambiosVenta{});
}

Resultado Venta::agregaEntradaTipo(const QString& titulo, const QString& codigo)
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            cpte_.CmbTC << EntradaTipo(titulo, codigo);
            return true;
        },
        c);
}

Resultado Venta::eligeMoneda(int numero)
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            // A list still being filled is taken at its word; a loaded one
            // offers only its own currencies.
            if (numero < 0 || (!cpte_.CmbMoneda.isEmpty() && numero > cpte_.CmbMoneda.size())) {
                return rechaza(QStringLiteral("Moneda no disponible: ") + QString::number(numero));
            }
            QString moneda = QString::number(numero);
            QString fecha = cpte_.texto(QStringLiteral("fecha"));
            cpte_.CmbMonedaListIndex = numero - 1;
            cpte_.mMonedaCpte = moneda;
            // The quote the list shows beside the currency; the save reads it again at its date.
            cpte_.mCotizacionCpte = ModGlobal::ObtieneCotizacion(s_, moneda, fecha);
            return true;
        },
        c);
}

Resultado Venta::ponCampo(const QString& dataField, const QString& valor)
{
    CambiosVenta c;
    c.encabezado = c.totales = c.lineas = true;
    return ejecuta(
        [&] {
            CampoVenta* campo = cpte_.campo(dataField);
            if (!campo) {
                return rechaza(QStringLiteral("Campo inexistente: ") + dataField);
            }
            const QString anterior = campo->Text;
            campo->Text = valor;
            cpte_.mControlActivo = campo;
            // A refused value does not stay in the voucher: the box gets back
            // what it held, unless the rule itself put something there.
            if (!cpte_.CampoValida(*campo)) {
                if (campo->Text == valor)
                    campo->Text = anterior;
                // A rule that refused without words of its own still names the box it refused.
                return rechazaSinMotivo(QStringLiteral("Valor no aceptado en el campo ") + dataField);
            }
            // An invoice's point of sale accepted: the customer's coupon books
            // still to invoice are offered, once the field's check is over.
            if (campo->DataField.compare(QLatin1String("SUCURSAL"), Qt::CaseInsensitive) == 0
                && cpte_.FNTC().trimmed() == QLatin1String("FC") && !cpte_.mCuentaYOrden)
                ConsultaBonosPendientes(cpte_);
            return true;
        },
        c);
}

Resultado Venta::ponCliente(const QString& cuenta) { return ponCampo(QStringLiteral("CUENTA"), cuenta); }

Resultado Venta::aplicaTipo()
{
    CambiosVenta c;
    c.encabezado = c.estado = true;
    return ejecuta(
        [&] {
            cpte_.DetalleAplicacion();
            return true;
        },
        c);
}

Resultado Venta::reaplicaTipo()
{
    CambiosVenta c;
    c.encabezado = c.estado = true;
    return ejecuta(
        [&] {
            CampoVenta& cuenta = cpte_.txtfields[0];
            const bool abierta = cuenta.Enabled;
            // The row of load shortcuts stays as the voucher left it too: a
            // box closing over the window (a question, a lookup, the print
            // preview) neither shows nor blanks it.
            const bool filaCargas = cpte_.pantalla.TbrCargaCpteVisible;
            cpte_.DetalleAplicacion();
            cuenta.Enabled = abierta;
            cpte_.pantalla.TbrCargaCpteVisible = filaCargas;
            return true;
        },
        c);
}

Resultado Venta::numera(bool reasigna)
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            cpte_.AsignarNumeroComprobante(reasigna);
            return true;
        },
        c);
}

Resultado Venta::eligeComprobante(const char* prefijo, const QString& clave)
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            if (clave.trimmed().isEmpty()) {
                return rechaza(QStringLiteral("No se eligió ningún comprobante"));
            }
            const QString p = QLatin1String(prefijo);
            cpte_.ponTexto(p + QStringLiteral("SUCURSAL"), clave.mid(0, 4));
            cpte_.ponTexto(p + QStringLiteral("NUMERO"), clave.mid(4, 8));
            cpte_.ponTexto(p + QStringLiteral("LETRA"), clave.mid(12, 1));
            return true;
        },
        c);
}

Resultado Venta::eligeComprobanteAplicado(const QString& clave) { return eligeComprobante("AP_", clave); }
Resultado Venta::eligePresupuesto(const QString& clave) { return eligeComprobante("PR_", clave); }

Resultado Venta::eligeImputacion(const QString& cuenta)
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            // Nothing chosen leaves the account the voucher had.
            if (!cuenta.isEmpty())
                cpte_.ponTexto(QStringLiteral("CodigoImputacion"), cuenta);
            return true;
        },
        c);
}

Resultado Venta::ponReparto(const QString& reparto)
{
    CambiosVenta c;
    c.encabezado = c.lineas = c.totales = true;
    return ejecuta(
        [&] {
            cpte_.txtReparto.Text = reparto;
            cpte_.mControlActivo = &cpte_.txtReparto;
            return cpte_.CampoValida(cpte_.txtReparto);
        },
        c);
}

Resultado Venta::marcaReparto(bool marcado)
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            if (marcado && !cpte_.pantalla.ChkRepartoVisible) {
                return rechaza(QStringLiteral("El comprobante no sale por reparto"));
            }
            if (!cpte_.pantalla.ChkRepartoEnabled && (cpte_.pantalla.ChkReparto != 0) != marcado) {
                return rechaza(QStringLiteral("El reparto lo fija el tipo de comprobante"));
            }
            cpte_.pantalla.ChkReparto = marcado ? 1 : 0;
            return true;
        },
        c);
}

Resultado Venta::activaDetalle(bool activo)
{
    CambiosVenta c;
    c.encabezado = c.estado = true;
    return ejecuta(
        [&] {
            detalle(activo);
            return true;
        },
        c);
}

void Venta::detalle(bool On)
{
    auto& p = cpte_.pantalla;
    const auto habilita = [&](const char* campo, bool valor) {
        if (CampoVenta* c = cpte_.campo(QLatin1String(campo)))
            c->Enabled = valor;
    };

    // The entry switch: the header takes values only while a voucher is made.
    for (auto& c : cpte_.txtfields)
        c.Enabled = On && !cpte_.mEncabezadoBloqueado;
    habilita("Fecha", On);
    habilita("IdCond_Cpra_Vta", On);
    p.TbrCargaCpteEnabled = On;

    // An invoice applies to no other voucher.
    const bool aplicable = cpte_.FNTC() != QLatin1String("FC");
    habilita("AP_SUCURSAL", aplicable);
    habilita("AP_NUMERO", aplicable);
    habilita("AP_LETRA", aplicable);

    // The loads from source documents the type takes.
    {
        const QString tc = cpte_.FNTC();
        p.TbrCargaCpteVisible = tc == QLatin1String("NP") || tc == QLatin1String("TKFC") || tc == QLatin1String("RM")
                                || tc == QLatin1String("FP") || tc == QLatin1String("FC");
        auto& b = p.TbrCargaCpteBoton;
        b[5] = b[6] = false;
        if (tc == QLatin1String("RM")) {
            b[2] = b[3] = false;
        } else if (tc == QLatin1String("FC")) {
            b[5] = b[6] = true;
            if (cpte_.texto(QStringLiteral("Cuenta")).compare(cpte_.mCuentaCtroDist, Qt::CaseInsensitive) == 0)
                b[4] = false;
        } else if (tc == QLatin1String("NP")) {
            b[2] = b[3] = b[4] = false;
        } else {
            b[3] = b[4] = true;
        }
        if (cpte_.mCuentaYOrden) {
            p.TbrCargaCpteVisible = true;
            p.TbrCargaCpteEnabled = true;
            b[5] = true;
            b[4] = b[3] = b[2] = b[1] = false;
        }
    }
    habilita("Concepto", On);

    // Proformas carry no VAT unless the shop says otherwise.
    p.ChkServiciosExentos = p.ChkInsumosExentos = p.ChkOtrosExentos = false;
    if ((cpte_.FNTC() == QLatin1String("NCFP") || cpte_.FNTC() == QLatin1String("FP")) && !cpte_.mRobaIvaProforma)
        p.ChkServiciosExentos = p.ChkInsumosExentos = p.ChkOtrosExentos = true;

    // An advance invoice has only other concepts.
    cpte_.FNTC();
    if (cpte_.mEsFacturaAnticipo) {
        p.TbrCargaCpteVisible = false;
        p.SolapaVisible = {false, false, true};
    } else {
        // Task and other-concept lines a load or the commission put on a type
        // that hides their tab keep it shown: the cashier sees what is billed,
        // and can explain or remove it.
        const platform::FlexGridModel& otros = cpte_.MSFlexGrid3;
        bool hayOtros = false;
        // A grid not laid out yet has no such columns and holds nothing.
        for (int fila = 1; !hayOtros && otros.Cols() > ColOtros::Cuenta && fila < otros.Rows(); ++fila)
            hayOtros = !otros.TextMatrix(fila, ColOtros::Detalle).trimmed().isEmpty()
                       || !otros.TextMatrix(fila, ColOtros::Cuenta).trimmed().isEmpty();
        const platform::FlexGridModel& tareas = cpte_.MSFlexGrid1;
        bool hayTareas = false;
        for (int fila = 1; !hayTareas && tareas.Cols() > ColTareas::Total && fila < tareas.Rows(); ++fila)
            hayTareas = !tareas.TextMatrix(fila, ColTareas::Codigo).trimmed().isEmpty();
        p.SolapaVisible = {cpte_.mVerSolapaServicios || hayTareas, cpte_.mVerSolapaArticulos,
                           cpte_.mVerSolapaOConceptos || hayOtros};
    }

    // The user's rights and the shop's settings; the point of sale is never typed.
    habilita("PorcRecargo", usuario_.recargos);
    habilita("CLASEPR", s_.configuracion().gVModificaCPrecio);
    habilita("IDLISTA", cpte_.vista().ModificaListaPrecios());
    habilita("SUCURSAL", false);
}

// ---------------------------------------------------------------------------
// Lines

Resultado Venta::agregaArticulo(const QString& codigo, const QString& cantidad)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    return ejecuta(
        [&] {
            cpte_.TxtAux1.Text = codigo;
            cpte_.TxtAux2.Text = cantidad;
            if (!TeclaCajaRapida(cpte_, 1, platform::ui::vbkey::Return))
                return false;
            // A weighed article typed by its short code waits in the price box
            // with its code still in box 1; the weight given with the code is
            // the line's quantity, through the quantity box's own check.
            if (!cantidad.trimmed().isEmpty() && !cpte_.TxtAux1.Text.isEmpty())
                return TeclaCajaRapida(cpte_, 2, platform::ui::vbkey::Return);
            return true;
        },
        c);
}

Resultado Venta::tecleaEntradaRapida(int caja, int tecla)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    return ejecuta(
        [&] { return TeclaCajaRapida(cpte_, caja, tecla); },
        c);
}

Resultado Venta::ingresaCodigoLeido(const QString& codigo)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    return ejecuta(
        [&] {
            cpte_.mHayError = false;
            cpte_.IngresaCodigoLeido(codigo);
            return !cpte_.mHayError;
        },
        c);
}

bool Venta::confirma(Grilla grilla, const QString& texto, int tecla, int shift)
{
    CampoVenta& editor = edicion_->editor(grilla);
    editor.Text = texto;
    cpte_.mControlActivo = &editor;
    return edicion_->ConfirmaConTecla(grilla, tecla, shift);
}

bool Venta::celda(Grilla grilla, int linea, int columna, const QString& valor)
{
    edicion_->grilla(grilla).setCurrentCell(linea, columna);
    if (!edicion_->AbreEditor(grilla, platform::ui::vbkey::Return)) {
        return rechaza(QStringLiteral("La celda no se puede modificar"));
    }
    if (confirma(grilla, valor, platform::ui::vbkey::Return, 0))
        return true;
    // The cashier leaves the refused value: the cell keeps what it had.
    edicion_->editor(grilla).Visible = false;
    return false;
}

Resultado Venta::editaCelda(Grilla grilla, int linea, int columna, const QString& valor)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    c.linea = linea;
    return ejecuta(
        [&] {
            const platform::FlexGridModel& g = edicion_->grilla(grilla);
            const int clave = grilla == Grilla::Tareas ? ColTareas::Codigo
                              : grilla == Grilla::Articulos ? C::Codigo
                                                            : ColOtros::Detalle;
            if (linea < 1 || linea >= g.Rows() || columna < 0 || columna >= g.Cols()
                || (grilla != Grilla::Otros && g.TextMatrix(linea, clave).trimmed().isEmpty())) {
                return rechaza(QStringLiteral("Línea inexistente"));
            }
            return celda(grilla, linea, columna, valor);
        },
        c);
}

Resultado Venta::cambiaCantidad(int linea, const QString& cantidad)
{
    return editaCelda(Grilla::Articulos, linea, C::Cantidad, cantidad);
}
Resultado Venta::cambiaPrecio(int linea, const QString& precio)
{
    return editaCelda(Grilla::Articulos, linea, C::Importe, precio);
}
Resultado Venta::cambiaDescuento(int linea, const QString& porcentaje)
{
    return editaCelda(Grilla::Articulos, linea, C::PorcDto, porcentaje);
}
Resultado Venta::cambiaUnidad(int linea, const QString& unidad)
{
    return editaCelda(Grilla::Articulos, linea, C::Unidad, unidad);
}
Resultado Venta::cambiaDeposito(int linea, const QString& deposito)
{
    return editaCelda(Grilla::Articulos, linea, C::Deposito, deposito);
}

Resultado Venta::ponLotes(int linea, const std::vector<std::pair<QString, platform::Currency>>& lotes)
{
    QString nombres, cantidades;
    platform::Currency suma;
    for (const auto& [lote, cantidad] : lotes) {
        nombres += lote.trimmed() + u'|';
        cantidades += platform::number::cellText(cantidad) + u'|';
        suma += cantidad;
    }
    if (lotes.empty())
        return Resultado::Rechazado(QStringLiteral("Debe informar los lotes"));
    if (Resultado r = cambiaCantidad(linea, platform::number::cellText(suma)); !r)
        return r;
    CambiosVenta c;
    c.lineas = true;
    c.linea = linea;
    return ejecuta(
        [&] {
            auto& g = cpte_.MSFlexGrid2;
            g.setTextMatrix(linea, C::PideLote, QStringLiteral("-1"));
            g.setTextMatrix(linea, C::NroLote, nombres);
            g.setTextMatrix(linea, C::NroSerie, cantidades);
            return true;
        },
        c);
}

Resultado Venta::ponSeries(int linea, const QStringList& series)
{
    if (series.isEmpty())
        return Resultado::Rechazado(QStringLiteral("Debe informar los números de serie"));
    if (Resultado r = cambiaCantidad(linea, QString::number(series.size())); !r)
        return r;
    CambiosVenta c;
    c.lineas = true;
    c.linea = linea;
    return ejecuta(
        [&] {
            // The stock rows read a voucher's serials where its direction
            // keeps them: coming in, the serial list; going out, lot-and-serial
            // items (no lot) with one unit each.
            const bool sale = cpte_.mCmnCptes().ObtieneSignoComprobante(cpte_.FNTC().trimmed(), false) < 0;
            QString lista, unidades;
            for (const QString& serie : series) {
                lista += (sale ? QString(QChar(0xFF)) : QString()) + serie.trimmed() + u'|';
                unidades += QStringLiteral("1|");
            }
            auto& g = cpte_.MSFlexGrid2;
            g.setTextMatrix(linea, C::PideSerie, QStringLiteral("-1"));
            if (sale) {
                g.setTextMatrix(linea, C::NroLote, u'|' + lista);
                g.setTextMatrix(linea, C::NroSerie, u'|' + unidades);
            } else {
                g.setTextMatrix(linea, C::NroSerie, lista);
            }
            return true;
        },
        c);
}

Resultado Venta::abreCelda(Grilla grilla, int tecla)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    c.linea = edicion_->grilla(grilla).Row();
    return ejecuta([&] { return edicion_->AbreEditor(grilla, tecla); }, c);
}

Resultado Venta::confirmaCelda(Grilla grilla, const QString& texto, int tecla, int shift)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    c.linea = edicion_->grilla(grilla).Row();
    return ejecuta(
        [&] {
            CampoVenta& editor = edicion_->editor(grilla);
            editor.Text = texto;
            // Whether the key was taken is the answer; a refused value keeps
            // the editor open with the rule's message already shown.
            return edicion_->TeclaEditor(grilla, tecla, shift);
        },
        c);
}

Resultado Venta::mueveCelda(Grilla grilla, const QString& texto, int tecla, int shift)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    c.linea = edicion_->grilla(grilla).Row();
    return ejecuta(
        [&] {
            edicion_->editor(grilla).Text = texto;
            edicion_->EditKeyCode(grilla, tecla, shift);
            return true;
        },
        c);
}

namespace {

// Whether an other concept's cell may keep a text left in it without Enter:
// an amount its column's check refuses never is.
bool otroConceptoAdmisible(const CampoVenta& editor, const QString& texto)
{
    return !EdicionGrilla::CampoNumerico(editor.DataField) || VacioONumero(texto.trimmed());
}

} // namespace

Resultado Venta::dejaCelda(Grilla grilla, const QString& texto)
{
    CambiosVenta c;
    c.lineas = true;
    c.linea = edicion_->grilla(grilla).Row();
    return ejecuta(
        [&] {
            CampoVenta& editor = edicion_->editor(grilla);
            if (!editor.Visible)
                return true;
            if (grilla != Grilla::Otros) {
                // A task's or an article's value reaches its cell only through
                // the column's rule (Enter, Up, Down): a text the rule refused,
                // or never saw, would show in the cell and be charged at the
                // save while the line and the TOTAL stand at the value before.
                // Leaving the editor drops it, as Esc does.
                editor.Visible = false;
                return true;
            }
            // An amount its check would refuse is not kept: the cell shows
            // the amount the line charges.
            if (!otroConceptoAdmisible(editor, texto)) {
                editor.Visible = false;
                return true;
            }
            editor.Text = texto;
            edicion_->Confirma(grilla);
            return true;
        },
        c);
}

Resultado Venta::conservaOtroConcepto(const QString& texto)
{
    CambiosVenta c;
    c.lineas = true;
    platform::FlexGridModel& m = cpte_.MSFlexGrid3;
    c.linea = m.Row();
    return ejecuta(
        [&] {
            const CampoVenta& editor = edicion_->editor(Grilla::Otros);
            if (!editor.Visible || m.Row() < m.FixedRows()
                || !m.TextMatrix(m.Row(), ColOtros::IdBono).trimmed().isEmpty()
                || !otroConceptoAdmisible(editor, texto))
                return false;
            m.setTextMatrix(m.Row(), m.Col(), texto);
            return true;
        },
        c);
}

Resultado Venta::teclaGrilla(Grilla grilla, int tecla, AccionTecla* accion)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    return ejecuta(
        [&] {
            const AccionTecla a = edicion_->MsflexKey(grilla, tecla);
            if (accion)
                *accion = a;
            return true;
        },
        c);
}

bool Venta::lineaLibre(Grilla grilla, int columnaClave, int& fila)
{
    platform::FlexGridModel& g = edicion_->grilla(grilla);
    for (int f = g.FixedRows(); f < g.Rows(); ++f)
        if (g.TextMatrix(f, columnaClave).trimmed().isEmpty()) {
            fila = f;
            return true;
        }
    // Every line is taken: a new one below the last, as Enter on the last line adds it.
    g.setCurrentCell(g.Rows() - 1, 0);
    if (!edicion_->SiguienteFila(grilla, platform::ui::vbkey::Return)) {
        return rechazaSinMotivo(QStringLiteral("No se pueden agregar más líneas"));
    }
    fila = g.Row();
    return true;
}

Resultado Venta::agregaTarea(const QString& codigo, const QString& duracion, const QString& valorHora)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    return ejecuta(
        [&] {
            namespace T = ColTareas;
            int fila = 0;
            if (!lineaLibre(Grilla::Tareas, T::Codigo, fila))
                return false;
            c.linea = fila;
            const bool hecho = celda(Grilla::Tareas, fila, T::Codigo, codigo)
                               && !edicion_->grilla(Grilla::Tareas).TextMatrix(fila, T::Codigo).trimmed().isEmpty()
                               && (duracion.isEmpty() || celda(Grilla::Tareas, fila, T::Cantidad, duracion))
                               && (valorHora.isEmpty() || celda(Grilla::Tareas, fila, T::Importe, valorHora));
            if (!hecho) {
                // A refused task leaves no half line behind.
                ModGlobal::LimpiaFilaGrilla(edicion_->grilla(Grilla::Tareas), fila, 0);
                edicion_->RefrescaTotal();
                rechazaSinMotivo(QStringLiteral("El Código Informado no es correcto"));
            }
            return hecho;
        },
        c);
}

Resultado Venta::agregaOtroConcepto(const QString& cuenta, const QString& descripcion, const QString& importe)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    return ejecuta(
        [&] {
            namespace O = ColOtros;
            int fila = 0;
            if (!lineaLibre(Grilla::Otros, O::Detalle, fila))
                return false;
            c.linea = fila;
            // An account comes as the account lookup hands it to the description.
            const QString marca(2, QChar(255));
            const QString detalle = cuenta.trimmed().isEmpty()
                                        ? descripcion
                                        : marca + cuenta.trimmed() + marca + descripcion;
            // The cashier's cell is the amount without VAT on every letter; the
            // line works out the amount with VAT.
            const bool hecho = celda(Grilla::Otros, fila, O::Detalle, detalle)
                               && celda(Grilla::Otros, fila, O::ImporteSinIva, importe);
            if (!hecho) {
                ModGlobal::LimpiaFilaGrilla(edicion_->grilla(Grilla::Otros), fila, 0);
                edicion_->RefrescaTotal();
            }
            return hecho;
        },
        c);
}

Resultado Venta::quitaLinea(int linea)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    return ejecuta(
        [&] {
            platform::FlexGridModel& g = cpte_.MSFlexGrid2;
            if (linea < 1 || linea >= g.Rows() || g.TextMatrix(linea, C::Codigo).trimmed().isEmpty()) {
                return rechaza(QStringLiteral("Línea inexistente"));
            }
            const int filas = g.Rows();
            g.setCurrentCell(linea, C::Codigo);
            edicion_->MsflexKey(Grilla::Articulos, platform::ui::vbkey::Delete);
            return g.Rows() < filas || g.TextMatrix(linea, C::Codigo).trimmed().isEmpty();
        },
        c);
}

// ---------------------------------------------------------------------------
// Payments

Resultado Venta::agregaPago(const PagoVenta& pago)
{
    CambiosVenta c;
    c.pagos = true;
    return ejecuta(
        [&] {
            if (pago.codigo.trimmed().isEmpty()) {
                return rechaza(QStringLiteral("Falta el código del medio de pago"));
            }
            pagos_.push_back(pago);
            return true;
        },
        c);
}

Resultado Venta::cambiaPago(int indice, const PagoVenta& pago)
{
    CambiosVenta c;
    c.pagos = true;
    return ejecuta(
        [&] {
            if (indice < 0 || indice >= int(pagos_.size())) {
                return rechaza(QStringLiteral("Pago inexistente"));
            }
            pagos_[std::size_t(indice)] = pago;
            return true;
        },
        c);
}

Resultado Venta::quitaPago(int indice)
{
    CambiosVenta c;
    c.pagos = true;
    return ejecuta(
        [&] {
            if (indice < 0 || indice >= int(pagos_.size())) {
                return rechaza(QStringLiteral("Pago inexistente"));
            }
            pagos_.erase(pagos_.begin() + indice);
            return true;
        },
        c);
}

bool Venta::entraPagos(pagos::PantallaCobro& p)
{
    if (!tecleaPagos(p))
        return false;
    if (imprimeRecibo_)
        p.estado.ChkImprimeCobranza = true;
    return p.Acepta();
}

bool Venta::tecleaPagos(pagos::PantallaCobro& p)
{
    pagos::EstadoTotales& e = p.estado;
    // What the cashier types on this screen afterwards opens the sale's own
    // card windows, when it has them.
    if (puertos_.ventanaCuotas)
        e.ventanaCuotas = puertos_.ventanaCuotas;
    if (puertos_.ventanaDatosTarjeta)
        e.ventanaDatosTarjeta = puertos_.ventanaDatosTarjeta;
    // Each payment is a value the screen's payment rules enter.
    for (const PagoVenta& pago : pagos_) {
        pagos::Pago valor;
        valor.codigo = pago.codigo;
        valor.importe = pago.importe;
        valor.cuotas = pago.cuotas;
        valor.socio = pago.socio;
        valor.cupon = pago.cupon;
        valor.autorizacion = pago.autorizacion;
        valor.banco = pago.banco;
        valor.serie = pago.serie;
        valor.numero = pago.numero;
        valor.vencimiento = pago.vencimiento;
        valor.cantidadMoneda = pago.cantidadMoneda;
        valor.cotizacion = pago.cotizacion;
        if (!p.AgregaPago(valor))
            return rechazaSinMotivo(e.mRechazo.isEmpty() ? QStringLiteral("Medio de pago rechazado: ") + pago.codigo
                                                         : e.mRechazo);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The voucher

Resultado Venta::graba()
{
    const CambiosVenta c = CambiosVenta::todo();
    return ejecuta(
        [&] {
            Pasos pasos(*this);
            cpte_.mTieneImpresoraFiscal = cpte_.mTieneImpresoraFiscal || hayImpresoraFiscal_;
            if (cpte_.GRABAR(pasos) != ComprobanteVenta::FinGrabar::Grabado)
                return false;
            pagos_.clear();
            estado_ = EstadoVenta::Grabada;
            return true;
        },
        c);
}

// Every way a voucher ends (saved, abandoned, voided, cleared after a refused
// save, dropped) and the window's opening start the next one here: what a sale
// freshly opened on the type in force holds, its account checked as the
// cashier would have it checked, entry on as that check leaves it. After a
// save the workstation's ticket is the type where the list has one, and the
// customer "Fijar Cliente" kept is checked; the save itself records the end
// of the voucher it saved.
void Venta::reinicia(Fin fin)
{
    const bool grabado = fin == Fin::Grabado;
    // What the rules ask of the screen on the way goes with the command's one notification.
    struct SinAvisos {
        explicit SinAvisos(ComprobanteVenta& cv) : c(cv), antes(cv.avisaPantalla) { c.avisaPantalla = nullptr; }
        ~SinAvisos() { c.avisaPantalla = antes; }
        ComprobanteVenta& c;
        std::function<void()> antes;
    } sinAvisos(cpte_);
    // A new voucher is not the sale whose fiscal document waits for the
    // printer: its record stays for the settlement, which books it apart.
    cpte_.mDocumentoFiscalPendiente = 0;
    cpte_.Inicializa();
    abreTablaFormulario();
    cpte_.DetalleAplicacion();
    // The type applied again, as choosing it does: after a save the
    // workstation's ticket where the list has one.
    const bool hayTipo = cpte_.CmbTCListIndex >= 0 && cpte_.CmbTCListIndex < cpte_.CmbTC.size();
    QString codigo;
    if (grabado)
        for (const QString& e : cpte_.CmbTC)
            if (CodigoEntradaTipo(e).compare(QLatin1String("TK"), Qt::CaseInsensitive) == 0)
                codigo = QStringLiteral("TK");
    if (hayTipo)
        tipo(codigo);
    // The other types checked the account as they were applied. One that
    // takes its customer from the lookup starts on the shop's final consumer
    // the reset put in the account box (or, after a save, on the customer
    // "Fijar Cliente" kept): checked, so that the header names that account
    // until the cashier picks another, and the box and entry are as that
    // check leaves them, as when the window opened.
    CampoVenta& cuenta = cpte_.txtfields[0];
    const QString consumidorFinal = ModGlobal::Cfg(s_, QStringLiteral("CuentaConsunmidorFinal")).trimmed();
    const QString enLaCaja = cuenta.Text.trimmed();
    const bool cuentaDeLaTienda = !enLaCaja.isEmpty() && (grabado || (!consumidorFinal.isEmpty() && enLaCaja == consumidorFinal));
    if (hayTipo && clienteDesdeConsulta() && cuentaDeLaTienda) {
        // No customer the cashier chose: the account compared with the next
        // one typed stays the one the cashier last accepted.
        const QString anterior = cpte_.mCuentaAnterior;
        cpte_.mControlActivo = &cuenta;
        cpte_.CampoValida(cuenta);
        if (!grabado)
            cpte_.mCuentaAnterior = anterior;
    }
    if (!grabado) {
        pagos_.clear();
        estado_ = EstadoVenta::EnCurso;
    }
}

Resultado Venta::anula()
{
    const CambiosVenta c = CambiosVenta::todo();
    return ejecuta(
        [&] {
            reinicia();
            return true;
        },
        c);
}

Resultado Venta::siguiente()
{
    const CambiosVenta c = CambiosVenta::todo();
    return ejecuta(
        [&] {
            pagos_.clear();
            estado_ = EstadoVenta::EnCurso;
            return true;
        },
        c);
}

Resultado Venta::limpia()
{
    const CambiosVenta c = CambiosVenta::todo();
    return ejecuta(
        [&] {
            reinicia();
            return true;
        },
        c);
}

// ---------------------------------------------------------------------------
// The stored voucher a note or delivery note applies

Resultado Venta::aplicaComprobante(const QString& tipo, const QString& clave)
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            if (tipo.trimmed().isEmpty() || clave.trimmed().size() != 13) {
                return rechaza(QStringLiteral("No se eligió ningún comprobante"));
            }
            cpte_.AplicaComprobante(tipo, clave.trimmed());
            return true;
        },
        c);
}

// ---------------------------------------------------------------------------
// State

EncabezadoVenta Venta::encabezado() const
{
    auto& c = const_cast<ComprobanteVenta&>(cpte_);
    EncabezadoVenta e;
    e.tipo = CodigoEntradaTipo(c.CmbTCText());
    e.tipoBase = c.FNTC().trimmed();
    const auto t = [&](const char* campo) { return c.texto(QLatin1String(campo)).trimmed(); };
    e.sucursal = t("SUCURSAL");
    e.numero = t("NUMERO");
    e.letra = t("LETRA");
    e.cuenta = t("CUENTA");
    e.nombre = t("Nombre");
    e.condicionIva = t("CONDICIONIVA");
    e.fecha = t("Fecha");
    e.condicionVenta = t("IDCOND_CPRA_VTA");
    e.lista = t("IDLISTA");
    e.deposito = t("IDDEPOSITO");
    e.vendedor = t("IdVendedor");
    e.moneda = c.mMonedaCpte.trimmed();
    e.cotizacion = c.mCotizacionCpte;
    e.lugarEntrega = c.mLugarEntrega;
    e.reparto = c.txtReparto.Text;
    return e;
}

CierresVenta Venta::cierres() const
{
    CierresVenta c;
    c.encabezado = cpte_.mEncabezadoBloqueado;
    c.lineas = cpte_.mDetalleBloqueado;
    c.cantidades = edicion_ && edicion_->mCantidadesFijas;
    return c;
}

namespace {

std::optional<LineaVenta> leeLinea(const platform::FlexGridModel& g, int f)
{
    if (g.TextMatrix(f, C::Codigo).trimmed().isEmpty())
        return std::nullopt;
    const auto n = [&](int columna) { return platform::number::parseCurrency(g.TextMatrix(f, columna)).value_or(platform::Currency()); };
    LineaVenta l;
    l.codigo = g.TextMatrix(f, C::Codigo).trimmed();
    l.descripcion = g.TextMatrix(f, C::Descripcion).trimmed();
    l.unidad = g.TextMatrix(f, C::Unidad).trimmed();
    l.deposito = g.TextMatrix(f, C::Deposito).trimmed();
    l.cantidad = n(C::Cantidad);
    l.precio = n(C::Importe);
    l.descuento = n(C::PorcDto);
    // The total the line shows, its internal taxes included.
    const QString visible = g.TextMatrix(f, C::TotalVisible).trimmed();
    l.total = n(visible.isEmpty() ? C::Total : C::TotalVisible);
    l.alicuota = g.TextMatrix(f, C::TasaIva).trimmed();
    l.precioSinIva = n(C::PrecioSinIva);
    l.precioConIva = n(C::PrecioConIva);
    l.lotes = g.TextMatrix(f, C::NroLote).split(u'|', Qt::SkipEmptyParts);
    l.series = g.TextMatrix(f, C::NroSerie).split(u'|', Qt::SkipEmptyParts);
    l.fuente = g.TextMatrix(f, C::NroCpteFuente).trimmed();
    l.restoPorAplicar = n(C::RestoPorAplicar);
    l.cantidadBase = n(C::CantidadBase);
    l.coeficiente = n(C::Coeficiente);
    l.coeficienteDelArticulo = g.TextMatrix(f, C::TipoCoeficiente).trimmed() == QLatin1String("*");
    l.unidadGuardada = g.TextMatrix(f, C::UnidadGuardada).trimmed();
    return l;
}

std::optional<TareaVenta> leeTarea(const platform::FlexGridModel& g, int f)
{
    namespace T = ColTareas;
    if (g.TextMatrix(f, T::Codigo).trimmed().isEmpty())
        return std::nullopt;
    const auto n = [&](int columna) { return platform::number::parseCurrency(g.TextMatrix(f, columna)).value_or(platform::Currency()); };
    TareaVenta t;
    t.codigo = g.TextMatrix(f, T::Codigo).trimmed();
    t.descripcion = g.TextMatrix(f, T::Descripcion).trimmed();
    t.duracion = g.TextMatrix(f, T::Cantidad).trimmed();
    t.valorHora = n(T::Importe);
    t.valorHoraSinIva = n(T::ImporteSinIva);
    t.total = n(T::Total);
    return t;
}

std::optional<OtroConceptoVenta> leeOtroConcepto(const platform::FlexGridModel& g, int f)
{
    namespace O = ColOtros;
    if (g.TextMatrix(f, O::Detalle).trimmed().isEmpty() && g.TextMatrix(f, O::ImporteSinIva).trimmed().isEmpty())
        return std::nullopt;
    const auto n = [&](int columna) { return platform::number::parseCurrency(g.TextMatrix(f, columna)).value_or(platform::Currency()); };
    OtroConceptoVenta o;
    o.cuenta = g.TextMatrix(f, O::Cuenta).trimmed();
    o.descripcion = g.TextMatrix(f, O::Detalle).trimmed();
    o.importeSinIva = n(O::ImporteSinIva);
    o.importe = n(O::Importe);
    o.tipoLinea = g.TextMatrix(f, O::TipoLinea).trimmed();
    return o;
}

} // namespace

struct Venta::Lecturas {
    LineasLeidas<TareaVenta> tareas;
    LineasLeidas<LineaVenta> articulos;
    LineasLeidas<OtroConceptoVenta> otros;
};

Venta::Lecturas& Venta::lecturas() const
{
    // Made at the first read: from then on the grids tell it what changed.
    if (!lecturas_)
        lecturas_.reset(new Lecturas{{cpte_.MSFlexGrid1, leeTarea},
                                     {cpte_.MSFlexGrid2, leeLinea},
                                     {cpte_.MSFlexGrid3, leeOtroConcepto}});
    return *lecturas_;
}

std::vector<LineaVenta> Venta::lineas() const { return lecturas().articulos.lineas(); }

std::vector<TareaVenta> Venta::tareas() const { return lecturas().tareas.lineas(); }

std::vector<OtroConceptoVenta> Venta::otrosConceptos() const { return lecturas().otros.lineas(); }

TotalesVenta TotalesDeLasSumas(const totales::SumasTotales& s)
{
    TotalesVenta r;
    r.netoGravado = s.lNetoGravado;
    r.netoNoGravado = s.lNetoNoGravado;
    const auto tasa = [](float a) { return QString::number(double(a), 'g', 4); };
    if (!s.lNetoGravado1.isZero() || !s.lImporteIVA.isZero())
        r.iva.push_back({tasa(s.lAlic1), s.lNetoGravado1, s.lImporteIVA});
    if (!s.lNetoGravado2.isZero() || !s.lImporteIVA2.isZero())
        r.iva.push_back({tasa(s.lAlic2), s.lNetoGravado2, s.lImporteIVA2});
    if (!s.lNetoGravado3.isZero() || !s.lImporteIVA3.isZero())
        r.iva.push_back({tasa(s.lAlic3), s.lNetoGravado3, s.lImporteIVA3});
    r.percepciones = s.lPercepcionIVA + s.lPercepcionIBrutos;
    r.impuestosInternos = s.lImpuestoInterno + s.lImpuestoITC;
    return r;
}

TotalesVenta Venta::totales()
{
    clsTotales& t = cpte_.totales();
    totales::SumasTotales s;
    const auto& p = cpte_.pantalla;
    // The kept sums of the lines, not a walk over every line's cells.
    totales::TotalesLlevados& llevados = t.LineasLlevadas();
    llevados.AcumulaTareas(t, &cpte_.MSFlexGrid1, p.ChkServiciosExentos, s);
    llevados.AcumulaArticulos(t, &cpte_.MSFlexGrid2, p.ChkInsumosExentos, s);
    llevados.AcumulaOtrosConceptos(t, &cpte_.MSFlexGrid3, p.ChkOtrosExentos, s);
    // As the totalling does: on prices with VAT, net and VAT come from the lines' amounts.
    totales::DerivaDeLosPreciosConIva(t, s, cpte_.texto(QStringLiteral("LETRA")),
                                      cpte_.texto(QStringLiteral("CONDICIONIVA")));
    TotalesVenta r = TotalesDeLasSumas(s);
    // The total as the voucher shows it: the totals engine's own rounding.
    r.total = t.ObtieneImporte(&cpte_.MSFlexGrid1, &cpte_.MSFlexGrid2, &cpte_.MSFlexGrid3,
                               cpte_.texto(QStringLiteral("CONDICIONIVA")), cpte_.texto(QStringLiteral("LETRA")),
                               cpte_.texto(QStringLiteral("RETIBR_IdRetencion")),
                               cpte_.texto(QStringLiteral("RETIVA_IdRetencion")), p.ChkServiciosExentos,
                               p.ChkInsumosExentos, p.ChkOtrosExentos);
    return r;
}

// ---- a line at the end of a grid

Resultado Venta::abreLineaAlFinal(Grilla grilla)
{
    CambiosVenta c;
    c.lineas = true;
    return ejecuta(
        [&] {
            platform::FlexGridModel& g = edicion_->grilla(grilla);
            const int ultima = g.Rows() - 1;
            if (ultima >= g.FixedRows() && g.TextMatrix(ultima, 0).trimmed().isEmpty()) {
                g.setCurrentCell(ultima, 0);
                c.linea = ultima;
                return true;
            }
            g.setCurrentCell(ultima, 0);
            if (!edicion_->SiguienteFila(grilla, platform::ui::vbkey::Return)) {
                return rechazaSinMotivo(QStringLiteral("No se pueden agregar más líneas"));
            }
            c.linea = g.Row();
            return true;
        },
        c);
}

// ---------------------------------------------------------------------------
// Loads from pending documents

Resultado Venta::cargaPendiente(int boton)
{
    return ejecuta(
        [&] {
            PasosCarga pasos;
            pasos.dialogo = puertos_.consultaComprobantes;
            pasos.eventos = puertos_.eventos;
            pasos.cancelar = [this](bool habilitado) {
                // The load's own state for the screen, shown at once: the
                // cashier cannot cancel while the lines go in.
                cpte_.habilitaCancelar(habilitado);
                cpte_.muestraAhora();
                if (puertos_.cancelarHabilitado)
                    puertos_.cancelarHabilitado(habilitado);
            };
            pasos.dialogoBonos = puertos_.consultaBonos;
            pasos.reingresaArticulo = [this](int fila) {
                // The code entered again exactly as typed and confirmed with
                // Enter; a cell the load closed to the cashier is still the
                // program's to enter.
                edicion_->grilla(Grilla::Articulos).setCurrentCell(fila, C::Codigo);
                const QString codigo = edicion_->grilla(Grilla::Articulos).TextMatrix(fila, C::Codigo);
                if (!edicion_->AbreEditor(Grilla::Articulos, platform::ui::vbkey::Return)) {
                    edicion_->Vincula(Grilla::Articulos);
                    edicion_->editor(Grilla::Articulos).Visible = true;
                }
                confirma(Grilla::Articulos, codigo, platform::ui::vbkey::Return, 0);
                edicion_->editor(Grilla::Articulos).Visible = false;
            };
            CargaPendiente carga(cpte_, *edicion_, std::move(pasos));
            finCarga_ = carga.TbrCargaCpte_ButtonClick(boton);
            if (finCarga_ == FinCarga::Rechazado || (finCarga_ == FinCarga::Abandonado && !carga.mensaje().isEmpty()))
                rechaza(carga.mensaje());
            return finCarga_ != FinCarga::Rechazado && finCarga_ != FinCarga::Abandonado;
        },
        CambiosVenta::todo());
}

Resultado Venta::recalculaComision()
{
    return ejecuta(
        [&] {
            if (cpte_.RecalculaComisionConsignacion())
                return true;
            return rechaza(QStringLiteral("La cuarta fila debe ser la de comisión."));
        },
        CambiosVenta::todo());
}

// ---------------------------------------------------------------------------
// The currency list

void Venta::cargaMonedasDeLaTienda()
{
    // As the currency box lists them: only when the shop works with several
    // currencies, the first one (the local one) chosen.
    const ModGlobal::ComboMonedas monedas = ModGlobal::CargaListaMonedas(s_);
    cpte_.CmbMoneda = monedas.Descripciones;
    cpte_.CmbMonedaListIndex = monedas.Descripciones.isEmpty() ? -1 : 0;
    cpte_.CmbMonedaVisible = monedas.Visible;
}

Resultado Venta::cargaMonedas()
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            cargaMonedasDeLaTienda();
            return true;
        },
        c);
}

// ---------------------------------------------------------------------------
// The cancel and close commands

bool Venta::preguntaAbandono(const platform::Currency& total)
{
    namespace mb = platform::ui::mb;
    namespace mr = platform::ui::mr;
    // A voucher with an amount on it, negative too, is abandoned only with
    // the supervisor's password when the shop sets one.
    const QString clave = ModGlobal::Cfg(s_, QStringLiteral("TPV_ClaveCancelar")).trimmed();
    if (!clave.isEmpty() && !total.isZero()) {
        const std::optional<QString> tecleada =
            puertos_.claveSupervisor
                ? puertos_.claveSupervisor()
                : (dialogos() ? dialogos()->inputBox(QStringLiteral("Ingrese la clave del supervisor"),
                                                     QStringLiteral("ATENCION"), QString(), true)
                              : std::nullopt);
        if (!tecleada) {
            return rechaza(QStringLiteral("Clave del supervisor no ingresada"));
        }
        if (!cpte_.utiles().VerificarClave(tecleada->trimmed(), clave)) {
            cpte_.msgBox(QStringLiteral("CLAVE INCORRECTA, INTENTELO NUEVAMENTE"), mb::OkOnly + mb::Critical,
                      QStringLiteral("ATENCION"));
            return rechaza(QStringLiteral("CLAVE INCORRECTA, INTENTELO NUEVAMENTE"));
        }
    }
    if (cpte_.msgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                  mb::YesNo + mb::Question + mb::DefaultButton2, QStringLiteral("Aviso al Operador"))
        == mr::Yes)
        return true;
    return rechaza(QStringLiteral("La carga de datos sigue en curso"));
}

Resultado Venta::confirmaAbandono()
{
    // The running total as the voucher shows it.
    totales();
    const platform::Currency total = cpte_.totales().mTotal;
    return ejecuta([&] { return preguntaAbandono(total); }, CambiosVenta{});
}

Resultado Venta::abandona()
{
    totales();
    const platform::Currency total = cpte_.totales().mTotal;
    const Resultado r = ejecuta(
        [&] {
            if (!preguntaAbandono(total))
                return false;
            QString texto = total.toString() + QStringLiteral(" / Cancelcion autorizada ");
            ModGlobal::RegistraIngresoComprobante(s_, QString(), QString(), texto, false, false);
            return true;
        },
        CambiosVenta{});
    return r ? anula() : r;
}

} // namespace ventas

// ---------------------------------------------------------------------------
// Start modes and the voucher named on the command line

namespace ventas {

Resultado Venta::leeModoInicio(const QString& parametroAdicional)
{
    CambiosVenta c;
    c.estado = true;
    return ejecuta(
        [&] {
            AplicaModoModificacion(cpte_, LeeModoInicio(parametroAdicional));
            return true;
        },
        c);
}

Resultado Venta::aplicaModoComodato(const QString& parametroAdicional)
{
    CambiosVenta c;
    c.encabezado = c.estado = true;
    return ejecuta(
        [&] {
            const ModoInicio modo = LeeModoInicio(parametroAdicional);
            if (!modo.enComodato)
                return true;
            cpte_.mEnComodato = true;
            cpte_.mDevolucionEnComodato = modo.devolucionEnComodato;
            cpte_.CmbTC << EntradaTipo(modo.devolucionEnComodato ? QStringLiteral("Remito Dev. Comodato")
                                                                 : QStringLiteral("Remito Comodato"),
                                       QStringLiteral("RM"));
            return true;
        },
        c);
}

Resultado Venta::cargaCpteDeParametros(const CpteDeParametros& p, bool facturaPreparados)
{
    return ejecuta(
        [&] {
            if (!p.completo())
                return true;
            cpte_.mCpteDesdeParametros = true;
            const QString defecto = p.defectoDeForma();
            if (!defecto.isEmpty()) {
                cpte_.msgBox(defecto, platform::ui::mb::OkOnly | platform::ui::mb::Exclamation,
                          QStringLiteral("Aviso al operador"));
                return rechaza(defecto);
            }
            CampoVenta* cuenta = cpte_.campo(QStringLiteral("CUENTA"));
            if (!cuenta)
                return false;
            cuenta->Text = p.Cliente;
            cpte_.mControlActivo = cuenta;
            if (!cpte_.CampoValida(*cuenta))
                return false;

            const QString tc = p.TC.trimmed();
            vista_->InicializaGrillas(cpte_.FNTC());
            std::unique_ptr<platform::db::Recordset> leida;
            std::int32_t reparto = 0;
            QString letraDestino;
            if (!cpte_.mCmnCptes().AsignarDatosComprobante(tc, p.clave(), QStringLiteral("0"), cpte_.MSFlexGrid1,
                                                           cpte_.MSFlexGrid2, cpte_.MSFlexGrid3, true, &leida, false,
                                                           QString(), reparto, false, QString(), QString(), letraDestino))
                return false;
            {
                DB_Dll& d = s_.gDB();
                platform::db::Recordset cabecera;
                d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = '")
                                     + DB_Dll::SQLTexto(p.clave()) + QStringLiteral("' AND IDCOMPLEMENTO = 0 AND TC = '")
                                     + DB_Dll::SQLTexto(tc) + QStringLiteral("'")),
                                 cabecera, &d.gCnn, 0, 1, -1, true);
                if (cabecera.State() == 1 && !cabecera.Eof())
                    cpte_.AsignaDatosEncabezadoCpte(cabecera);
                if (cabecera.State() == 1)
                    d.CierraRecordset(cabecera);
            }
            cpte_.pantalla.lblTC = tc;
            if (tc.compare(QLatin1String("NP"), Qt::CaseInsensitive) == 0 && facturaPreparados) {
                cpte_.mDetalleCargado = true;
                AjustaLineasPedido(cpte_, tc, p.clave(), true, nullptr, puertos_.eventos, true);
            }
            cpte_.pantalla.lblTC = tc;
            cpte_.ponTexto(QStringLiteral("AP_Sucursal"), p.Sucursal);
            cpte_.ponTexto(QStringLiteral("AP_Numero"), p.Numero);
            cpte_.ponTexto(QStringLiteral("AP_Letra"), p.Letra);
            // Once the header gave the voucher its letter, the lines are totalled
            // as every other load totals them: the copy wrote what the document
            // stored for its own quantities and letter (a line's total without its
            // internal taxes), and the lines shown are then what the invoice stores.
            TotalizaLineasCargadas(cpte_);
            return true;
        },
        CambiosVenta::todo());
}

} // namespace ventas

// ---------------------------------------------------------------------------
// Members the screen keeps ready: the form recordset's voucher, the advance
// invoices, article lines from a text file

#include "platform/corvprint2/dialogo_archivo.h"
#include "sales/loading/miembros_formulario.h"
#include "voucher/consultas_comprobantes.h"


namespace ventas {

Resultado Venta::muestraComprobanteDelRecordset()
{
    return ejecuta(
        [&] {
            AsignarDatos(cpte_);
            return true;
        },
        CambiosVenta::todo());
}

Resultado Venta::consultaAnticipos(const QString& cliente)
{
    CambiosVenta c;
    c.encabezado = true;
    return ejecuta(
        [&] {
            std::unique_ptr<DialogoConsultaComprobantes> d =
                puertos_.consultaComprobantes ? puertos_.consultaComprobantes() : nullptr;
            ConsultaFCAnticipos(cpte_, cliente, d.get());
            return true;
        },
        c);
}

bool Venta::importaLineaArticulo(const QString& codigo, const QString& cantidad, QString& motivo)
{
    platform::FlexGridModel& g = edicion_->grilla(Grilla::Articulos);
    // The grid's last line when it is still empty, else a new one below it.
    int fila = g.Rows() - 1;
    if (fila < g.FixedRows() || !g.TextMatrix(fila, C::Codigo).trimmed().isEmpty()) {
        g.setCurrentCell(fila, C::Codigo);
        if (!edicion_->SiguienteFila(Grilla::Articulos, platform::ui::vbkey::Return) || g.Rows() - 1 == fila) {
            motivo = QStringLiteral("no hay lugar para más líneas");
            return false;
        }
        fila = g.Rows() - 1;
    }
    cpte_.mCargandoDetalle = true;
    const auto fin = qScopeGuard([this] {
        cpte_.mCargandoDetalle = false;
        edicion_->editor(Grilla::Articulos).Visible = false;
    });
    // A value typed into a cell and confirmed with Enter; a cell the program
    // fills is open to it even where the cashier's key would not open it.
    const auto teclea = [&](int columna, const QString& valor) {
        g.setCurrentCell(fila, columna);
        if (!edicion_->AbreEditor(Grilla::Articulos, platform::ui::vbkey::Return)) {
            edicion_->Vincula(Grilla::Articulos);
            edicion_->editor(Grilla::Articulos).Visible = true;
        }
        return confirma(Grilla::Articulos, valor, platform::ui::vbkey::Return, 0);
    };
    if (!teclea(C::Codigo, codigo) || g.TextMatrix(fila, C::Codigo).trimmed().isEmpty()) {
        // The refused code's cell keeps what it had: the line stays empty for the next one.
        motivo = QStringLiteral("código no aceptado");
        return false;
    }
    // With the barcode switch on, a code no article has becomes a placeholder
    // line at no price, which a scanner's cashier sees and fixes; a file's
    // code is nobody's scan, and such a line would go on the invoice.
    const QString descripcion = g.TextMatrix(fila, C::Descripcion);
    if (descripcion.startsWith(QLatin1String("** CODIGO ")) && descripcion.endsWith(QLatin1String(" INEXISTENTE ***"))) {
        ModGlobal::LimpiaFilaGrilla(g, fila, 0);
        motivo = QStringLiteral("no hay artículo con ese código");
        return false;
    }
    // A refused quantity leaves the line as its rule left it, with its message shown.
    teclea(C::Cantidad, cantidad);
    return true;
}

Resultado Venta::importaArticulos(const PasosImportacion& pasos, std::vector<LineaNoImportada>* noImportadas)
{
    namespace mb = platform::ui::mb;
    namespace mr = platform::ui::mr;
    std::vector<LineaNoImportada> fuera;
    const Resultado r = ejecuta(
        [&] {
            if (cpte_.msgBox(QStringLiteral("Este proceso toma el contenido del archivo de texto seleccionado para "
                                         "ingresarlo a la grilla\r\nCampos: Codigo, Descripcion, Cantidad (Separados "
                                         "por tabuladores)"),
                          mb::YesNo, QStringLiteral("Atención"))
                != mr::Yes)
                return true;
            CorvPrint2::DialogoArchivo dialogo(dialogos());
            dialogo.Filtro = QStringLiteral("Archivos de Texto|*.Txt;");
            dialogo.Titulo = QStringLiteral("Buscar Archivos");
            dialogo.IndiceFiltro = 1;
            dialogo.ExigirExistente = true;
            dialogo.MostrarAbrir();
            const QString ruta = dialogo.NombreArchivo;
            if (ruta.trimmed().isEmpty())
                return true;

            platform::FlexGridModel& g = edicion_->grilla(Grilla::Articulos);
            // Lines past the second are dropped before the import: lines the
            // cashier typed there are not lost without a word.
            int tecleadas = 0;
            for (int i = 3; i < g.Rows(); ++i)
                if (!g.TextMatrix(i, C::Codigo).trimmed().isEmpty())
                    ++tecleadas;
            if (tecleadas > 0
                && cpte_.msgBox(QStringLiteral("La importación deja en la grilla solo sus dos primeras líneas: se quitarán ")
                                 + QString::number(tecleadas)
                                 + (tecleadas == 1 ? QStringLiteral(" línea ya ingresada.") : QStringLiteral(" líneas ya ingresadas."))
                                 + QStringLiteral("\r\n¿Desea continuar?"),
                             mb::YesNo | mb::Question | mb::DefaultButton2, QStringLiteral("Atención"))
                       != mr::Yes)
                return true;

            const CorvPrint2::Utiles u(dialogos());
            u.CursorEspera(1);
            cpte_.bloqueaImportacion(true);
            const auto fin = qScopeGuard([&] {
                cpte_.bloqueaImportacion(false);
                u.CursorEspera(0);
            });
            const auto reportaEspecial = [&u](const platform::VbError& e, const QString& rutina) {
                return u.TratarError(e, -1, rutina);
            };
            std::vector<LineaArchivoArticulos> lineas;
            const platform::TrapResult leido =
                platform::ErrorTrap(QStringLiteral("Especial"), platform::TrapStyle::Report, reportaEspecial)
                    .run({[&] { lineas = LeeArchivoArticulos(ruta); }});
            // A file that could not be read leaves the grid as it was.
            if (leido.leftOnError)
                return true;
            if (g.Rows() > 3)
                g.setRows(3);
            for (const LineaArchivoArticulos& l : lineas) {
                QString motivo;
                if (!l.cantidadValida)
                    fuera.push_back({l.numero, l.codigo, QStringLiteral("la cantidad \"") + l.cantidadLeida
                                                             + QStringLiteral("\" no es un número")});
                else if (!importaLineaArticulo(l.codigo, l.cantidad, motivo))
                    fuera.push_back({l.numero, l.codigo, motivo});
                if (pasos.eventos)
                    pasos.eventos();
            }
            cpte_.msgBox(QStringLiteral("Proceso Completado!"), mb::OkOnly, QString());
            if (!fuera.empty()) {
                QString texto = QStringLiteral("No se ingresaron estas líneas del archivo:");
                for (const LineaNoImportada& l : fuera)
                    texto += QStringLiteral("\r\nLínea ") + QString::number(l.numero) + QStringLiteral(", código ")
                             + l.codigo + QStringLiteral(": ") + l.motivo;
                cpte_.msgBox(texto, mb::OkOnly | mb::Exclamation, QStringLiteral("Atención"));
            }
            return true;
        },
        CambiosVenta::todo());
    if (noImportadas)
        *noImportadas = std::move(fuera);
    return r;
}

} // namespace ventas

// ---------------------------------------------------------------------------
// Screens opened by other programs: an order to change, an order's delivery
// note for a trip, the credit note of received coupons

namespace ventas {

Resultado Venta::procesaParametrosInicio(const QString& parametroAdicional)
{
    return ejecuta(
        [&] {
            const ParametroInicio p = LeeParametroInicio(parametroAdicional);
            if (!p.defecto.isEmpty()) {
                cpte_.msgBox(p.defecto, platform::ui::mb::OkOnly | platform::ui::mb::Exclamation,
                          QStringLiteral("Aviso al operador"));
                return rechaza(p.defecto);
            }
            const auto tipoUnico = [&](const char* titulo, const char* codigo) {
                cpte_.CmbTC = QStringList{EntradaTipo(QString::fromUtf8(titulo), QLatin1String(codigo))};
                cpte_.CmbTCListIndex = -1;
                seleccionaEntrada(0);
                cpte_.DetalleAplicacion();
            };
            switch (p.modo) {
            case ParametroInicio::Modo::Ninguno:
                return true;
            case ParametroInicio::Modo::ModificacionPedido: {
                // The order is opened for editing by completing its key: the
                // letter's rule checks it may change and loads it.
                cpte_.mModificacionPedidos = true;
                tipoUnico("Nota de Pedidos", "NP");
                cpte_.ponTexto(QStringLiteral("SUCURSAL"), p.Sucursal);
                cpte_.ponTexto(QStringLiteral("NUMERO"), p.Numero);
                CampoVenta* letra = cpte_.campo(QStringLiteral("LETRA"));
                if (!letra)
                    return false;
                letra->Text = p.Letra;
                cpte_.mControlActivo = letra;
                return cpte_.CampoValida(*letra);
            }
            case ParametroInicio::Modo::RemitoDeViaje: {
                tipoUnico("Remito", "RM");
                cpte_.pantalla.lblTC = QStringLiteral("NP");
                cpte_.ponTexto(QStringLiteral("AP_SUCURSAL"), p.Sucursal);
                cpte_.ponTexto(QStringLiteral("AP_NUMERO"), p.Numero);
                cpte_.ponTexto(QStringLiteral("AP_LETRA"), p.Letra);
                cpte_.txtReparto.Text = p.Viaje;
                cpte_.txtReparto.Enabled = false;
                vista_->InicializaGrillas(cpte_.FNTC());
                std::int32_t reparto = 0;
                QString letraDestino;
                if (!cpte_.mCmnCptes().AsignarDatosComprobante(QStringLiteral("NP"), p.clave(), QStringLiteral("0"),
                                                               cpte_.MSFlexGrid1, cpte_.MSFlexGrid2, cpte_.MSFlexGrid3,
                                                               false, nullptr, false, QString(), reparto, false,
                                                               QString(), QString(), letraDestino))
                    return false;
                {
                    DB_Dll& d = s_.gDB();
                    platform::db::Recordset cabecera;
                    d.AbrirRecordset(QString(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = 'NP' AND IDCOMPROBANTE = '")
                                             + DB_Dll::SQLTexto(p.clave()) + QStringLiteral("'")),
                                     cabecera, &d.gCnn, 0, 1, -1, true);
                    if (cabecera.State() == 1 && !cabecera.Eof())
                        cpte_.AsignaDatosEncabezadoCpte(cabecera);
                    if (cabecera.State() == 1)
                        d.CierraRecordset(cabecera);
                }
                // The header copy may have taken the order's own boxes: the
                // delivery note keeps naming the order and the trip.
                cpte_.pantalla.lblTC = QStringLiteral("NP");
                cpte_.ponTexto(QStringLiteral("AP_SUCURSAL"), p.Sucursal);
                cpte_.ponTexto(QStringLiteral("AP_NUMERO"), p.Numero);
                cpte_.ponTexto(QStringLiteral("AP_LETRA"), p.Letra);
                cpte_.txtReparto.Text = p.Viaje;
                cpte_.txtReparto.Enabled = false;
                // The trip is shown even where the shop asks no delivery run.
                cpte_.txtReparto.Visible = true;
                // Once the header gave the note its letter, the order's lines are
                // totalled as every other load totals them: the copy wrote what the
                // order stored (a line's total without its internal taxes).
                TotalizaLineasCargadas(cpte_);
                cpte_.CargaDetalleViaje();
                cpte_.mDetalleDeViaje = true;
                cpte_.RefrescaTotalCorriente();
                return true;
            }
            }
            return true;
        },
        CambiosVenta::todo());
}

Resultado Venta::cargaBonosRecepcionados(platform::Currency porcIva, platform::Currency porcIvaRec)
{
    return ejecuta(
        [&] {
            finBonos_ = cpte_.CargaBonosRecepcionados(porcIva, porcIvaRec);
            return finBonos_ == ComprobanteVenta::FinBonos::Cargados;
        },
        CambiosVenta::todo());
}

// ---------------------------------------------------------------------------
// The cashier in a box: entering it, typing in it, the screen's switches.
// These run while the screen repaints and inside other commands (a rule
// that moves the focus, a repaint that sets a box's text): they keep the
// message of the command under way and notify only what the screen does
// not already show.

CampoVenta* Venta::campoDeNombre(const QString& nombre, int indice)
{
    const auto es = [&](const char* n) { return nombre.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (es("txtfields"))
        return indice >= 0 && indice < int(cpte_.txtfields.size()) ? &cpte_.txtfields[std::size_t(indice)] : nullptr;
    if (es("txtReparto"))
        return &cpte_.txtReparto;
    if (es("TxtAux1"))
        return &cpte_.TxtAux1;
    if (es("TxtAux2"))
        return &cpte_.TxtAux2;
    if (es("TxtAux3"))
        return &cpte_.TxtAux3;
    Grilla g;
    if (EdicionGrilla::grillaDeEditor(nombre, g))
        return &edicion_->editor(g);
    return nullptr;
}

Resultado Venta::entraEnCampo(const QString& nombre, int indice)
{
    CampoVenta* campo = campoDeNombre(nombre, indice);
    if (!campo)
        return Resultado::Rechazado(QStringLiteral("Campo inexistente: ") + nombre);
    // The box is the active one before its own entry rules run: a rule that
    // sends the cashier on to another box makes that one the active box.
    cpte_.mControlActivo = campo;
    if (campo == &cpte_.TxtAux1)
        cpte_.TxtAux1_GotFocus();
    else if (campo == &cpte_.TxtAux2)
        cpte_.TxtAux2_GotFocus();
    else if (campo == &cpte_.TxtAux3)
        cpte_.TxtAux3_GotFocus();
    else if (Grilla g; EdicionGrilla::grillaDeEditor(campo->Name, g))
        edicion_->Vincula(g);
    // The strip's colours and a focus the box's rules sent elsewhere.
    avisaPendiente();
    return Resultado::Hecho();
}

Resultado Venta::saleDeCampo(const QString& nombre)
{
    CampoVenta* campo = campoDeNombre(nombre, -1);
    if (!campo)
        return Resultado::Rechazado(QStringLiteral("Campo inexistente: ") + nombre);
    if (campo == &cpte_.TxtAux1) {
        cpte_.TxtAux1_LostFocus();
    } else if (campo == &cpte_.TxtAux2) {
        cpte_.TxtAux2_LostFocus();
        CambiosVenta c;
        c.totales = true;
        avisa(c);
    } else if (campo == &cpte_.TxtAux3) {
        cpte_.TxtAux3_LostFocus();
    }
    avisaPendiente();
    return Resultado::Hecho();
}

Resultado Venta::tecleaCampo(int indice, const QString& texto)
{
    if (indice < 0 || indice >= int(cpte_.txtfields.size()))
        return Resultado::Rechazado(QStringLiteral("Campo inexistente: ") + QString::number(indice));
    cpte_.txtfields[std::size_t(indice)].Text = texto;
    return Resultado::Hecho();
}

Resultado Venta::tecleaReparto(const QString& texto)
{
    cpte_.txtReparto.Text = texto;
    return Resultado::Hecho();
}

Resultado Venta::tecleaCajaRapida(int caja, const QString& texto)
{
    CampoVenta* campo = campoDeNombre(QStringLiteral("TxtAux") + QString::number(caja), -1);
    if (caja < 1 || caja > 3 || !campo)
        return Resultado::Rechazado(QStringLiteral("Campo inexistente: TxtAux") + QString::number(caja));
    // A key typed over a selection ends it: the caret stays after the text.
    if (campo->Text != texto) {
        campo->SelStart = int(texto.size());
        campo->SelLength = 0;
    }
    campo->Text = texto;
    return Resultado::Hecho();
}

Resultado Venta::tecleaCelda(Grilla grilla, const QString& texto)
{
    edicion_->editor(grilla).Text = texto;
    return Resultado::Hecho();
}

Resultado Venta::entraEnCelda(Grilla grilla)
{
    CampoVenta& editor = edicion_->editor(grilla);
    if (grilla == Grilla::Articulos && !editor.Visible)
        editor.Text.clear();
    edicion_->Vincula(grilla);
    return Resultado::Hecho();
}

Resultado Venta::vinculaEditor(Grilla grilla)
{
    edicion_->Vincula(grilla);
    return Resultado::Hecho();
}

Resultado Venta::cuentaItems(Grilla grilla, bool entra)
{
    // Lines validated or loaded in bulk move the current cell at every line:
    // the counters are left for the end, except the other concepts' on leaving.
    const bool masiva = cpte_.mValidacionMasiva || (grilla == Grilla::Articulos && cpte_.mCargandoDetalle);
    if (masiva && (entra || grilla != Grilla::Otros))
        return Resultado::Hecho();
    const bool conUnidades = entra && grilla == Grilla::Articulos;
    edicion_->CuentaItems(grilla == Grilla::Tareas || !entra ? QStringLiteral("Items:  ") : QStringLiteral("Items: "),
                          conUnidades);
    if (grilla == Grilla::Articulos && edicion_->MuestraMarca)
        edicion_->MuestraMarca();
    CambiosVenta c;
    c.presentacion = true;
    avisa(c);
    return Resultado::Hecho();
}

Resultado Venta::eligeParaCelda(Grilla grilla, const QString& valor)
{
    CampoVenta& editor = edicion_->editor(grilla);
    editor.Text = valor;
    editor.Visible = true;
    cpte_.mControlActivo = &editor;
    // Only the editor changed; the screen shows it over the cell.
    return Resultado::Hecho();
}

Resultado Venta::agregaArticulosElegidos(const QStringList& codigos, const QStringList& cantidades)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    return ejecuta(
        [&] {
            platform::FlexGridModel& g = cpte_.MSFlexGrid2;
            CampoVenta& editor = edicion_->editor(Grilla::Articulos);
            const int enter = platform::ui::vbkey::Return;
            bool todos = true;
            std::optional<Resultado> rechazo;
            edicion_->mSeleccionMultiple = true;
            for (int i = 0; i < codigos.size(); ++i) {
                cpte_.tomaRechazo();
                const int fila = g.Row();
                g.setTextMatrix(fila, C::Codigo, codigos.at(i));
                g.setTextMatrix(fila, C::CantidadBase, g.TextMatrix(fila, C::Cantidad));
                g.setCol(C::Codigo);
                edicion_->Vincula(Grilla::Articulos);
                // The code is checked as typed even on a cell the line keeps closed.
                edicion_->AbreEditor(Grilla::Articulos, enter);
                confirma(Grilla::Articulos, codigos.at(i), enter, 0);
                if (editor.Visible) {
                    editor.Visible = false;
                    for (int col = 0; col < g.Cols(); ++col)
                        g.setTextMatrix(fila, col, QString());
                    todos = false;
                    rechazo = cpte_.tomaRechazo();
                    continue;
                }
                g.setCurrentCell(fila, C::Cantidad);
                edicion_->Vincula(Grilla::Articulos);
                if (edicion_->AbreEditor(Grilla::Articulos, enter)) {
                    const QString cantidad =
                        i < cantidades.size() && !cantidades.at(i).isEmpty() ? cantidades.at(i) : editor.Text;
                    confirma(Grilla::Articulos, cantidad, enter, 0);
                    if (editor.Visible) {
                        editor.Visible = false;
                        edicion_->SiguienteFila(Grilla::Articulos, enter);
                        todos = false;
                        rechazo = cpte_.tomaRechazo();
                    }
                } else {
                    edicion_->SiguienteFila(Grilla::Articulos, enter);
                }
            }
            edicion_->mSeleccionMultiple = false;
            if (rechazo)
                cpte_.rechaza(rechazo->mensaje(), rechazo->numero());
            return todos;
        },
        c);
}

Resultado Venta::eligeCodigoRapido(const QString& codigo)
{
    cpte_.pantalla.LblDescAux.clear();
    cpte_.TxtAux1.Text = codigo;
    cpte_.mControlActivo = &cpte_.TxtAux1;
    // The strip repaints with the lines.
    CambiosVenta c;
    c.lineas = true;
    avisa(c);
    return Resultado::Hecho();
}

Resultado Venta::marcaImpresion(int boton, bool marcado)
{
    if (boton < 1 || boton >= int(cpte_.pantalla.TbarImp.size()))
        return Resultado::Rechazado(QStringLiteral("Botón inexistente: ") + QString::number(boton));
    cpte_.pantalla.TbarImp[std::size_t(boton)] = marcado ? 1 : 0;
    return Resultado::Hecho();
}

Resultado Venta::muestraPanelReposicion(bool abierto)
{
    auto& p = cpte_.pantalla;
    p.frmInfoRepVisible = abierto;
    p.cmdAbrirInfoRepVisible = !abierto;
    CambiosVenta c;
    c.encabezado = true;
    avisa(c);
    return Resultado::Hecho();
}

Resultado Venta::muestraSolapa(int solapa)
{
    if (solapa < 0 || solapa >= int(cpte_.pantalla.SolapaVisible.size()))
        return Resultado::Rechazado(QStringLiteral("Solapa inexistente: ") + QString::number(solapa));
    cpte_.pantalla.SolapaActual = solapa;
    return Resultado::Hecho();
}

Resultado Venta::habilitaCampo(const QString& dataField, bool habilitado)
{
    CampoVenta* c = cpte_.campo(dataField);
    if (!c)
        return Resultado::Rechazado(QStringLiteral("Campo inexistente: ") + dataField);
    c->Enabled = habilitado;
    CambiosVenta cambios;
    cambios.encabezado = true;
    avisa(cambios);
    return Resultado::Hecho();
}

Resultado Venta::muestraAvisoTerminal(const QString& texto)
{
    cpte_.pantalla.LblMsj = texto;
    cpte_.pantalla.AvisoServidor = texto;
    CambiosVenta c;
    c.encabezado = true;
    avisa(c);
    return Resultado::Hecho();
}

} // namespace ventas
