// The terminal and what lies outside it, late in the window's load: its point
// of sale and terminal server, the barcode reader's port and timer, and the
// central server with the card issuers.

#include "sales/forms/frm_mv_ventas.h"

#include "db/db_dll.h"
#include "fiscal/rt_prnfiscal.h"
#include "lookup/cuentas_configuracion.h"
#include "platform/basic/error.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/maquina.h"
#include "sales/configura_terminal.h"
#include "session/configuracion.h"
#include "session/inicio/conexion_remota.h"
#include "session/inicio/sincroniza_tarjetas.h"
#include "session/parametros_sesion.h"
#include "session/session_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <limits>

namespace vb = platform::vb;

namespace {

// A whole number as the port's setting is converted: a text that is no number
// is a type mismatch, one beyond a 16-bit integer an overflow.
std::int16_t puertoLectorEntero(const QString& texto)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(vb::Trim(texto), &ok);
    if (!ok || !std::isfinite(v))
        platform::raiseError(platform::vberr::TypeMismatch, QStringLiteral("Form_Load"));
    const double redondo = std::nearbyint(v);
    if (redondo < std::numeric_limits<std::int16_t>::min() || redondo > std::numeric_limits<std::int16_t>::max())
        platform::raiseError(platform::vberr::Overflow, QStringLiteral("Form_Load"));
    return static_cast<std::int16_t>(redondo);
}

// The number that begins the timer's value, as a 32-bit integer.
std::int32_t intervaloLectorEntero(const QString& texto)
{
    const double v = std::nearbyint(vb::Val(texto));
    if (!std::isfinite(v) || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        platform::raiseError(platform::vberr::Overflow, QStringLiteral("Form_Load"));
    return static_cast<std::int32_t>(v);
}

} // namespace

platform::ui::Timer* FrmMvVentas::nuevoTimer1()
{
    // As placed on the form: on, with an interval of 0, so it ticks once the load gives it one.
    auto* t = new platform::ui::Timer(this);
    t->setObjectName(QStringLiteral("Timer1"));
    t->setEnabled(true);
    return t;
}

QString FrmMvVentas::LineaDeComandosDelPrograma()
{
    return ModGlobal::LineaDeComandos();
}

void FrmMvVentas::SincronizaTarjetasCierreDeLaSesion()
{
    Rt_Tarjetas::SincronizaTarjetasCierre(Session::actual());
}

bool FrmMvVentas::ObtieneCodigoTPV()
{
    return ventas::ObtieneCodigoTPV(Session::actual(), cpte.TPVCodigo);
}

void FrmMvVentas::ConfiguraPuntoDeVenta()
{
    auto& s = Session::actual();
    const bool conImpresora = venta->hayImpresoraFiscal();
    const ventas::PuntoDeVentaTerminal r = ventas::ConfiguraPuntoDeVenta(s, [&]() -> QString {
        if (!conImpresora)
            return {};
        QString letra = QStringLiteral("A");
        QString punto;
        QString numero;
        Rt_PrnFiscal::ObtieneNumeroFiscal(s, FNTC(), letra, punto, numero);
        return punto;
    });
    if (!r.servidor || r.puntoDeVenta.isEmpty())
        return;
    if (QLineEdit* sucursal = caja(QStringLiteral("sucursal")))
        sucursal->setText(r.puntoDeVenta);
}

void FrmMvVentas::MarcaServidorTerminal()
{
    DB_Dll& tpv = Session::actual().gDBServidorTPV();
    QString texto = QStringLiteral("Servidor: NO CONECTADO");
    if (tpv.gOpenFlag) {
        texto = QStringLiteral("Servidor: ") + tpv.gServidor + QStringLiteral(" Db: ") + tpv.gDBName;
        // A mark that cannot be written is no matter for the cashier.
        QString marca = QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE SERVER = ")
                        + DB_Dll::SQLValue(platform::Variant(tpv.gServidor));
        tpv.EjecutaConsultaSQL(marca);
    }
    // The banner is the sale's; its notification paints it.
    ventas::EdicionVenta(*venta).muestraAvisoTerminal(texto);
}

void FrmMvVentas::AbreLectorCodigoBarras()
{
    auto& s = Session::actual();
    const QString nombre = s.gObjMaquina().NombrePC();
    const QString puerto = ModGlobal::Cfg(Session::actual(), QStringLiteral("CfgScannerpuerto_") + nombre);
    const QString ajustes = ModGlobal::Cfg(Session::actual(), QStringLiteral("CfgScannerSettings_") + nombre);
    const QString intervalo = ModGlobal::Cfg(Session::actual(), QStringLiteral("CfgScannerTimer_") + nombre);
    if (vb::Trim(puerto).isEmpty() || vb::Trim(ajustes).isEmpty() || vb::Trim(intervalo).isEmpty())
        return;
    MSComm1->setCommPort(puertoLectorEntero(puerto));
    MSComm1->setSettings(ajustes);
    MSComm1->setPortOpen(true);
    Timer1->setInterval(intervaloLectorEntero(intervalo));
}

void FrmMvVentas::IntervaloLectorPorDefecto()
{
    if (Timer1->Interval() == 0)
        Timer1->setInterval(10000);
}

void FrmMvVentas::ConectaServidorCentral(const QString& linea)
{
    if (linea.contains(QLatin1String("@PREVIAINSTANCIA"), Qt::CaseInsensitive))
        return;
    auto& s = Session::actual();
    // Without a remembered link the central server's keys are read from the
    // secondary database: without it there is nothing to connect to, and
    // trying would only raise error boxes about the closed connection.
    if (vb::Trim(s.gServidorRemoto).isEmpty() && !s.gDBSecundaria().gOpenFlag)
        return;
    Conectado = ModGlobal::ConectaBaseRemota(Session::actual(), s.gServidorRemoto, s.gBaseRemota, s.gUsuarioRemoto, s.gPasswordRemota,
                                             QString(), QString());
    if (Conectado)
        Rt_Tarjetas::SincronizaTarjetasInicio(s);
}
