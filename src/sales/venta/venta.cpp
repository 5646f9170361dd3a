// The sale's front door: the cashier's commands on the voucher's own rules.

#include "sales/venta/venta.h"

#include "payment/cuotas.h"
#include "payment/datos_tarjeta.h"
#include "payment/pagos_grilla.h"
#include "payment/pantalla_cobro.h"
#include "db/db_dll.h"
#include "platform/basic/error_trap.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "sales/lista_precios.h"
#include "sales/navegacion_grilla.h"
#include "sales/recargo_tarjeta.h"
#include "sales/save/grabacion_venta.h"
#include "sales/tipos_comprobante.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "totals/acumulacion.h"
#include "totals/cls_totales.h"
#include "totals/totales_llevados.h"
#include "voucher/cls_cmn_cptes.h"
#include "voucher/columnas_grillas.h"

#include <QObject>

namespace ventas {

namespace {

namespace C = ColArticulos;

bool ventaIgual(const QString& a, const char* b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool ventaCfgSi(const char* clave)
{
    return ModGlobal::Cfg(QLatin1String(clave)).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

// The grid layout's column widths only matter to a window; without one every
// character counts the same.
int ventaAnchoTexto(const QString& texto) { return int(texto.size()) * 120; }

QString ventaTextoImporte(const platform::Currency& c) { return c.toString(); }

} // namespace

// ---------------------------------------------------------------------------
// The messages the cashier is shown while a command runs: passed on to the
// sale's dialog service, the last refusal kept for the command's answer.

class Venta::Registro : public platform::ui::DialogService {
public:
    explicit Registro(std::shared_ptr<platform::ui::DialogService> destino) : destino_(std::move(destino)) {}

    int msgBox(const QString& text, int style, const QString& title) override
    {
        ultimo = text;
        return destino_ ? destino_->msgBox(text, style, title) : platform::ui::mr::OK;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    bool masked) override
    {
        return destino_ ? destino_->inputBox(prompt, title, defaultText, masked) : std::nullopt;
    }
    void timedNotice(const QString& text, const QString& title, int seconds) override
    {
        if (destino_)
            destino_->timedNotice(text, title, seconds);
    }
    int showModal(QDialog& dialog, const QString& typeName) override
    {
        return destino_ ? destino_->showModal(dialog, typeName) : 0;
    }
    platform::ui::FileDialogResult openFiles(const platform::ui::FileDialogRequest& r) override
    {
        return destino_ ? destino_->openFiles(r) : platform::ui::FileDialogResult{};
    }
    platform::ui::FileDialogResult saveFile(const platform::ui::FileDialogRequest& r) override
    {
        return destino_ ? destino_->saveFile(r) : platform::ui::FileDialogResult{};
    }
    std::optional<QString> pickFolder(const QString& title, const QString& initialFolder) override
    {
        return destino_ ? destino_->pickFolder(title, initialFolder) : std::nullopt;
    }
    std::optional<QString> pickDate(const QString& currentText) override
    {
        return destino_ ? destino_->pickDate(currentText) : std::nullopt;
    }
    QString applicationTitle() const override { return destino_ ? destino_->applicationTitle() : QString(); }

    QString ultimo;

private:
    std::shared_ptr<platform::ui::DialogService> destino_;
};

// While a command runs the session's messages pass through the sale's record.
class RegistroVentaEnCurso {
public:
    RegistroVentaEnCurso(Session& s, std::shared_ptr<platform::ui::DialogService> registro) : s_(s)
    {
        anterior_ = s_.services.dialogs;
        s_.services.dialogs = std::move(registro);
    }
    ~RegistroVentaEnCurso() { s_.services.dialogs = anterior_; }
    RegistroVentaEnCurso(const RegistroVentaEnCurso&) = delete;
    RegistroVentaEnCurso& operator=(const RegistroVentaEnCurso&) = delete;

private:
    Session& s_;
    std::shared_ptr<platform::ui::DialogService> anterior_;
};

// ---------------------------------------------------------------------------
// The steps the rules ask of a view, done on the voucher alone.

class Venta::Vista : public VistaVenta {
public:
    explicit Vista(ComprobanteVenta& c) : c_(c)
    {
        for (QObject* e : {&editorTareas_, &editorArticulos_, &editorOtros_}) {
            e->setProperty("visible", false);
            e->setProperty("text", QString());
        }
    }
    void InicializaGrillas(const QString& TC) override
    {
        ClsCmnCptes().InicializaGrids(&c_.MSFlexGrid1, &c_.MSFlexGrid2, &c_.MSFlexGrid3, &editorTareas_,
                                      &editorArticulos_, &editorOtros_, ventaAnchoTexto, TC, &c_.MSFlexGrid4);
    }
    bool EsEgresoStock(const QString& TC) override { return c_.EsEgresoStock(TC); }
    bool ModificaListaPrecios() override { return modificaListaPrecios; }

    bool modificaListaPrecios = false;

private:
    ComprobanteVenta& c_;
    QObject editorTareas_, editorArticulos_, editorOtros_;
};

// ---------------------------------------------------------------------------
// What the save sequence asks beyond the voucher: the save itself, the
// payment screen, the next voucher.

class Venta::Pasos : public ComprobanteVenta::PasosGrabar {
public:
    explicit Pasos(Venta& v) : v_(v) {}

    void ActualizarDatos(ComprobanteVenta& cv) override
    {
        GrabacionVenta g(cv);
        if (v_.preparaGrabacion)
            v_.preparaGrabacion(g);
        g.ActualizarDatos();
    }
    void SeleccionaTC(ComprobanteVenta& cv, int indice) override
    {
        (void)cv;
        v_.seleccionaEntrada(indice);
    }
    void SeleccionaTicket(ComprobanteVenta& cv) override
    {
        (void)cv;
        v_.tipo(QStringLiteral("TK"));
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
        ModMediosDePago::InstalaRecargoTarjeta(v_.s_, [&cv = v_.cpte_](platform::Currency& ImporteTJT) {
            AgregoRegargo(cv, ImporteTJT);
        });
        t.CreaFrmMvVTotales = pagos::FabricaPantallaCobro(v_.s_, [this](pagos::PantallaCobro& p) {
            aceptado = v_.entraPagos(p);
        });
    }

    bool aceptado = false;

private:
    Venta& v_;
};

// ---------------------------------------------------------------------------

Venta::Venta(Session& sesion, std::shared_ptr<platform::ui::DialogService> dialogos)
    : s_(sesion), registro_(std::make_shared<Registro>(dialogos ? std::move(dialogos) : sesion.services.dialogs)),
      vista_(std::make_unique<Vista>(cpte_)), edicion_(std::make_unique<EdicionGrilla>(cpte_))
{
    cpte_.setVista(vista_.get());
    RegistroVentaEnCurso registro(s_, registro_);
    abre();
}

Venta::~Venta() = default;

void Venta::abre()
{
    // What the sales screen's load decides about the voucher, in its order.
    vista_->modificaListaPrecios = ObtienePermisoListaPrecios(s_.gDB(), s_.gUsuarioLogeado);
    cpte_.mCuentaYOrden = false;
    cpte_.AbrirRecordset(QStringLiteral("V_MV_CPTE"));
    hayImpresoraFiscal_ = ProbarImpresoraFiscal(s_);
    cpte_.mTieneImpresoraFiscal = hayImpresoraFiscal_;
    const TiposComprobante tipos = ListaTiposComprobante(s_, cpte_, hayImpresoraFiscal_);
    cpte_.CmbTC = tipos.lista;
    cpte_.CmbTCListIndex = -1;
    seleccionaEntrada(0);
    seleccionaEntrada(tipos.Inicial(hayImpresoraFiscal_, cpte_.mModificacionRemitos));
    vista_->InicializaGrillas(cpte_.FNTC());
    cpte_.Inicializa();
    leeDatosUsuario();
    cpte_.mHabilitaGridTPV = ventaCfgSi("HabilitaGridTPV");
    edicion_->mHabilitaGrid = cpte_.mHabilitaGridTPV;
    cpte_.mControlMarkUpBase = ventaCfgSi("MarkUpBase");
    cpte_.mLimiteMemFac = 0;
    cpte_.CreditoSoloAviso = ventaCfgSi("LimiteCreditoSoloAviso");
}

void Venta::leeDatosUsuario()
{
    // The signed-in user's row: the cash box the vouchers are stored under, the
    // deposit the voucher starts on and the rights the line rules check.
    // Rights are denied until the row grants them; a user without a row keeps
    // them all, and a Null right is granted.
    bool modificaPrecio = false, cantidadNegativa = false, descuentos = false;
    bool leida = false;
    const QString usuario = s_.gUsuarioLogeado;
    platform::db::Recordset rs;
    platform::ErrorTrap(QStringLiteral("DatosUsuario"), platform::TrapStyle::SkipStep)
        .run({
            [&] {
                QString sql = QStringLiteral("SELECT * FROM TA_Usuarios WHERE LTRIM(RTRIM(Nombre)) = '")
                              + DB_Dll::SQLTexto(usuario.trimmed()) + QStringLiteral("'");
                s_.gDB().AbrirRecordset(sql, rs);
                leida = rs.State() == platform::db::ado::adStateOpen;
            },
            [&] {
                if (!leida)
                    return;
                if (rs.Eof()) {
                    modificaPrecio = cantidadNegativa = descuentos = true;
                    return;
                }
                const auto derecho = [&](const char* campo) {
                    const platform::Variant v = rs.Fields(QString::fromLatin1(campo)).Value();
                    return v.isNullOrEmpty() ? true : v.toBool();
                };
                modificaPrecio = derecho("V_ModificaPrecio");
                cantidadNegativa = derecho("V_CantidadNegativa");
                descuentos = derecho("V_Descuentos");
                const platform::Variant caja = rs.Fields(QStringLiteral("idcaja")).Value();
                s_.gCaja = caja.isNullOrEmpty() ? QString() : caja.toText();
                const QString deposito = rs.Fields(QStringLiteral("IdDeposito")).Value().toText().trimmed();
                if (!deposito.isEmpty())
                    cpte_.ponTexto(QStringLiteral("IdDeposito"), deposito);
            },
            [&] {
                if (rs.State() == platform::db::ado::adStateOpen)
                    s_.gDB().CierraRecordset(rs);
            },
        });
    vista_->modificaListaPrecios = leida && vista_->modificaListaPrecios;
    cpte_.mPermiteCantidadNegativa = cantidadNegativa;
    edicion_->mPermiteModificarPrecio = modificaPrecio;
    edicion_->mPermiteDescuentos = descuentos;
}

void Venta::seleccionaEntrada(int indice)
{
    if (indice < 0 || indice >= cpte_.CmbTC.size() || indice == cpte_.CmbTCListIndex)
        return;
    cpte_.CmbTCListIndex = indice;
    CambiaTipo(s_, cpte_);
}

void Venta::avisa(const CambiosVenta& c)
{
    if (alCambiar_)
        alCambiar_(c);
}

Resultado Venta::ejecuta(const std::function<bool()>& orden, CambiosVenta cambios)
{
    RegistroVentaEnCurso registro(s_, registro_);
    registro_->ultimo.clear();
    const bool hecho = orden();
    avisa(cambios);
    if (hecho)
        return Resultado::Hecho();
    QString mensaje = registro_->ultimo;
    if (mensaje.isEmpty())
        mensaje = QStringLiteral("Operación rechazada");
    return Resultado::Rechazado(mensaje);
}

// ---------------------------------------------------------------------------
// Header

bool Venta::tipo(const QString& codigo)
{
    int indice = -1;
    for (int i = 0; i < cpte_.CmbTC.size(); ++i)
        if (CodigoEntradaTipo(cpte_.CmbTC.at(i)).compare(codigo.trimmed(), Qt::CaseInsensitive) == 0) {
            indice = i;
            break;
        }
    if (indice < 0) {
        registro_->ultimo = QStringLiteral("Tipo de comprobante no disponible: ") + codigo;
        return false;
    }
    seleccionaEntrada(indice);
    cpte_.DetalleAplicacion();
    const QString base = cpte_.FNTC().trimmed();
    if (ventaIgual(base, "TK"))
        cpte_.txtfields[0].Enabled = false;
    // The types whose customer is chosen from the lookup wait for it.
    if (ventaIgual(base, "FP") || ventaIgual(base, "TKFC") || ventaIgual(base, "RM")
        || ventaIgual(CodigoEntradaTipo(cpte_.CmbTCText()), "FC-C"))
        return true;
    CampoVenta& cuenta = cpte_.txtfields[0];
    cpte_.mControlActivo = &cuenta;
    cpte_.CampoValida(cuenta);
    return !cpte_.mHayError;
}

Resultado Venta::eligeTipo(const QString& codigo)
{
    CambiosVenta c;
    c.encabezado = c.estado = c.totales = true;
    return ejecuta([&] { return tipo(codigo); }, c);
}

Resultado Venta::ponCampo(const QString& dataField, const QString& valor)
{
    CambiosVenta c;
    c.encabezado = c.totales = c.lineas = true;
    return ejecuta(
        [&] {
            CampoVenta* campo = cpte_.campo(dataField);
            if (!campo) {
                registro_->ultimo = QStringLiteral("Campo inexistente: ") + dataField;
                return false;
            }
            campo->Text = valor;
            cpte_.mControlActivo = campo;
            cpte_.CampoValida(*campo);
            return !cpte_.mHayError;
        },
        c);
}

Resultado Venta::ponCliente(const QString& cuenta) { return ponCampo(QStringLiteral("CUENTA"), cuenta); }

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
            cpte_.mHayError = false;
            int enter = platform::ui::vbkey::Return;
            cpte_.TxtAux1_KeyPress(enter);
            return !cpte_.mHayError;
        },
        c);
}

Resultado Venta::cambiaCelda(int linea, int columna, const QString& valor)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    c.linea = linea;
    return ejecuta(
        [&] {
            platform::FlexGridModel& g = cpte_.MSFlexGrid2;
            if (linea < 1 || linea >= g.Rows() || g.TextMatrix(linea, C::Codigo).trimmed().isEmpty()) {
                registro_->ultimo = QStringLiteral("Línea inexistente");
                return false;
            }
            g.setCurrentCell(linea, columna);
            if (!edicion_->AbreEditor(Grilla::Articulos, platform::ui::vbkey::Return)) {
                registro_->ultimo = QStringLiteral("La celda no se puede modificar");
                return false;
            }
            CampoVenta& editor = edicion_->editor(Grilla::Articulos);
            editor.Text = valor;
            cpte_.mControlActivo = &editor;
            cpte_.mHayError = false;
            const bool aceptada = edicion_->TeclaEditor(Grilla::Articulos, platform::ui::vbkey::Return, 0);
            if (!aceptada) {
                // The cashier leaves the refused value: the cell keeps what it had.
                editor.Visible = false;
                return false;
            }
            return !cpte_.mHayError;
        },
        c);
}

Resultado Venta::cambiaCantidad(int linea, const QString& cantidad) { return cambiaCelda(linea, C::Cantidad, cantidad); }
Resultado Venta::cambiaPrecio(int linea, const QString& precio) { return cambiaCelda(linea, C::Importe, precio); }
Resultado Venta::cambiaDescuento(int linea, const QString& porcentaje)
{
    return cambiaCelda(linea, C::PorcDto, porcentaje);
}
Resultado Venta::cambiaUnidad(int linea, const QString& unidad) { return cambiaCelda(linea, C::Unidad, unidad); }
Resultado Venta::cambiaDeposito(int linea, const QString& deposito) { return cambiaCelda(linea, C::Deposito, deposito); }

Resultado Venta::quitaLinea(int linea)
{
    CambiosVenta c;
    c.lineas = c.totales = true;
    return ejecuta(
        [&] {
            platform::FlexGridModel& g = cpte_.MSFlexGrid2;
            if (linea < 1 || linea >= g.Rows() || g.TextMatrix(linea, C::Codigo).trimmed().isEmpty()) {
                registro_->ultimo = QStringLiteral("Línea inexistente");
                return false;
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
                registro_->ultimo = QStringLiteral("Falta el código del medio de pago");
                return false;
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
                registro_->ultimo = QStringLiteral("Pago inexistente");
                return false;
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
                registro_->ultimo = QStringLiteral("Pago inexistente");
                return false;
            }
            pagos_.erase(pagos_.begin() + indice);
            return true;
        },
        c);
}

namespace {

// The instalment window, answered with the instalments of the payment.
class CuotasDeVenta : public ModMediosDePago::VentanaCuotas {
public:
    explicit CuotasDeVenta(int cuotas) : cuotas_(cuotas) {}
    void Muestra(ModMediosDePago::EdicionCuotas& e) override
    {
        e.CUOTAS = QString::number(cuotas_);
        e.CampoValida(QStringLiteral("CUOTAS"));
        if (e.mErrorCampo || !e.Aceptar())
            e.Cancelar();
    }

private:
    int cuotas_;
};

// The card-data window, answered with the card data of the payment.
class DatosTarjetaDeVenta : public ModMediosDePago::VentanaDatosTarjeta {
public:
    explicit DatosTarjetaDeVenta(PagoVenta pago) : pago_(std::move(pago)) {}
    void Muestra(ModMediosDePago::DatosTarjeta& d) override
    {
        d.AsignarDatos();
        if (!pago_.socio.isEmpty()) {
            d.SOCIO = pago_.socio;
            d.SocioEnter();
        }
        if (!pago_.cupon.isEmpty())
            d.CUPONNRO = pago_.cupon;
        if (pago_.cuotas > 0)
            d.CUOTAS = QString::number(pago_.cuotas);
        if (!pago_.autorizacion.isEmpty())
            d.AUTORIZACION = pago_.autorizacion;
        if (d.Aceptar() != ModMediosDePago::DatosTarjeta::Aceptacion::Cierra)
            d.Cancelar();
    }

private:
    PagoVenta pago_;
};

} // namespace

bool Venta::entraPagos(pagos::PantallaCobro& p)
{
    // The card windows answer with the payment's own data while it is typed.
    auto& fabrica = s_.objeto<ModMediosDePago::FabricaVentanaCuotas>();
    auto& fabricaDatos = s_.objeto<ModMediosDePago::FabricaVentanaDatosTarjeta>();
    struct RestauraVentanasVenta {
        ModMediosDePago::FabricaVentanaCuotas& f;
        ModMediosDePago::FabricaVentanaDatosTarjeta& d;
        std::function<std::unique_ptr<ModMediosDePago::VentanaCuotas>()> crea;
        std::function<std::unique_ptr<ModMediosDePago::VentanaDatosTarjeta>()> creaDatos;
        ~RestauraVentanasVenta()
        {
            f.crea = crea;
            d.crea = creaDatos;
        }
    } restaura{fabrica, fabricaDatos, fabrica.crea, fabricaDatos.crea};

    for (const PagoVenta& pago : pagos_) {
        const int cuotas = pago.cuotas;
        fabrica.crea = [cuotas]() -> std::unique_ptr<ModMediosDePago::VentanaCuotas> {
            return std::make_unique<CuotasDeVenta>(cuotas > 0 ? cuotas : 1);
        };
        fabricaDatos.crea = [pago]() -> std::unique_ptr<ModMediosDePago::VentanaDatosTarjeta> {
            return std::make_unique<DatosTarjetaDeVenta>(pago);
        };
        if (!p.TecleaCodigo(pago.codigo))
            return false;
        auto& g = p.MSFlexGrid2;
        const int fila = g.Row();
        const auto celda = [&](int col, const QString& valor) {
            if (!valor.isEmpty())
                g.setTextMatrix(fila, col, valor);
        };
        celda(ModMediosDePago::col::CodBco, pago.banco);
        celda(ModMediosDePago::col::Serie, pago.serie);
        celda(ModMediosDePago::col::Numero, pago.numero);
        celda(ModMediosDePago::col::Vencimiento, pago.vencimiento);
        // A card plan wrote its amount with the surcharge already.
        if (ModMediosDePago::RecargoDeFila(g.TextMatrix(fila, ModMediosDePago::col::Observaciones)).isZero()
            || pago.importe) {
            const QString importe = pago.importe ? ventaTextoImporte(*pago.importe) : p.estado.TxtAux2.Text;
            if (!p.TecleaImporte(importe))
                return false;
        }
    }
    return p.Acepta();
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
            cpte_.GRABAR(pasos);
            if (cpte_.mFinGrabar != ComprobanteVenta::FinGrabar::Grabado)
                return false;
            pagos_.clear();
            estado_ = EstadoVenta::Grabada;
            return true;
        },
        c);
}

Resultado Venta::anula()
{
    const CambiosVenta c = CambiosVenta::todo();
    return ejecuta(
        [&] {
            cpte_.Inicializa();
            cpte_.AbrirRecordset(QStringLiteral("V_MV_CPTE"));
            cpte_.DetalleAplicacion();
            pagos_.clear();
            estado_ = EstadoVenta::EnCurso;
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
    return e;
}

std::vector<LineaVenta> Venta::lineas() const
{
    const platform::FlexGridModel& g = cpte_.MSFlexGrid2;
    auto& u = s_.gObjUtil();
    std::vector<LineaVenta> r;
    for (int f = 1; f < g.Rows(); ++f) {
        if (g.TextMatrix(f, C::Codigo).trimmed().isEmpty())
            continue;
        LineaVenta l;
        l.fila = f;
        l.codigo = g.TextMatrix(f, C::Codigo).trimmed();
        l.descripcion = g.TextMatrix(f, C::Descripcion).trimmed();
        l.unidad = g.TextMatrix(f, C::Unidad).trimmed();
        l.deposito = g.TextMatrix(f, C::Deposito).trimmed();
        l.cantidad = u.ValorDoble(g.TextMatrix(f, C::Cantidad));
        l.precio = u.ValorMoneda(g.TextMatrix(f, C::Importe));
        l.descuento = u.ValorDoble(g.TextMatrix(f, C::PorcDto));
        l.total = u.ValorMoneda(g.TextMatrix(f, C::Total));
        l.alicuota = g.TextMatrix(f, C::TasaIva).trimmed();
        r.push_back(l);
    }
    return r;
}

TotalesVenta Venta::totales()
{
    RegistroVentaEnCurso registro(s_, registro_);
    clsTotales& t = cpte_.totales();
    totales::SumasTotales s;
    const auto& p = cpte_.pantalla;
    // The kept sums of the lines, not a walk over every line's cells.
    totales::TotalesLlevados& llevados = t.LineasLlevadas();
    llevados.AcumulaTareas(t, &cpte_.MSFlexGrid1, p.ChkServiciosExentos, s);
    llevados.AcumulaArticulos(t, &cpte_.MSFlexGrid2, p.ChkInsumosExentos, s);
    llevados.AcumulaOtrosConceptos(t, &cpte_.MSFlexGrid3, p.ChkOtrosExentos, s);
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
    // The total as the voucher shows it: the totals engine's own rounding.
    r.total = t.ObtieneImporte(&cpte_.MSFlexGrid1, &cpte_.MSFlexGrid2, &cpte_.MSFlexGrid3,
                               cpte_.texto(QStringLiteral("CONDICIONIVA")), cpte_.texto(QStringLiteral("LETRA")),
                               cpte_.texto(QStringLiteral("RETIBR_IdRetencion")),
                               cpte_.texto(QStringLiteral("RETIVA_IdRetencion")), p.ChkServiciosExentos,
                               p.ChkInsumosExentos, p.ChkOtrosExentos);
    return r;
}

} // namespace ventas
