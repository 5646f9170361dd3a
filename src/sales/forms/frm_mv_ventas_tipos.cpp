// The voucher-type list, filled once per load: which types this shop and this
// workstation offer, whether the workstation has a fiscal printer, and the
// entry the screen starts with.

#include "sales/forms/frm_mv_ventas.h"

#include "session/configuracion.h"
#include "db/db_dll.h"
#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/basic/error.h"
#include "platform/toolbar/widgets/vendrix_widget.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/keys.h"
#include "session/session_state.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

namespace mb = platform::ui::mb;
namespace vbkey = platform::ui::vbkey;

// A switch is on only for "SI", in any letter case and untrimmed.
bool activa(const char* clave)
{
    return ModGlobal::Cfg(QLatin1String(clave)).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

QString entrada(const QString& titulo, const QString& codigo)
{
    return titulo + QString(30, u' ') + codigo;
}

} // namespace

bool FrmMvVentas::TieneLetras(const QString& codigo)
{
    const platform::Variant v = Session::actual().gDB().DatosTabla(
        QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("LETRAS"), QStringLiteral("CODIGO"), 8, QString(), true, true);
    return !v.toText().trimmed().isEmpty();
}

void FrmMvVentas::SeleccionaTC(int indice)
{
    if (indice == CmbTC->currentIndex())
        return;
    CmbTC->setCurrentIndex(indice);
}

void FrmMvVentas::CargaTiposComprobante()
{
    auto& s = Session::actual();
    const auto& cfg = s.configuracion();

    // 1.
    for (QAction* m : MnuComprobante1)
        m->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        Image1[std::size_t(i)]->setEnabled(false);
        Image1[std::size_t(i)]->setVisible(false);
    }

    // 3. and 4. The list is filled without raising its click handling: only the
    // selections below apply a type.
    QStringList lista;
    if (cpte.mModificacionRemitos) {
        lista << (activa("UsaRemitoTransporte") ? entrada(QStringLiteral("Remito Transporte"), QStringLiteral("RM-T"))
                                                : entrada(QStringLiteral("Remito"), QStringLiteral("RM")));
    } else if (cpte.mModificacionPedidos) {
        if (TieneLetras(QStringLiteral("NP")))
            lista << entrada(QStringLiteral("Nota de Pedidos"), QStringLiteral("NP"));
    } else {
        lista << entrada(QStringLiteral("Factura"), QStringLiteral("FC"));
        lista << entrada(QStringLiteral("Factura Contado"), QStringLiteral("FC-C"));
        if (activa("UsaFacturaProformaAnticipo"))
            lista << entrada(QStringLiteral("Factura de Anticipo"), QStringLiteral("FC-A"));
        if (activa("UsaFacturaYRemito"))
            lista << entrada(QStringLiteral("Factura y Remito"),
                             cfg.gMaderera ? QStringLiteral("RM-F") : QStringLiteral("FC-R"));
        lista << entrada(QStringLiteral("Nota de Crédito"), QStringLiteral("NC"));
        lista << entrada(QStringLiteral("Nota de Débito"), QStringLiteral("ND"));
        if (activa("UsaRemitoTransporte"))
            lista << entrada(QStringLiteral("Remito Transporte"), QStringLiteral("RM-T"));
        else
            lista << entrada(QStringLiteral("Remito"), QStringLiteral("RM"));
        if (activa("UsaRemitoContado"))
            lista << entrada(QStringLiteral("Remito Contado"), QStringLiteral("RM-C"));
        if (TieneLetras(QStringLiteral("NP")))
            lista << entrada(QStringLiteral("Nota de Pedidos"), QStringLiteral("NP"));
        if (cfg.gUsaFacturaProforma && TieneLetras(QStringLiteral("FP"))) {
            lista << entrada(QStringLiteral("Factura Proforma"), QStringLiteral("FP"));
            MnuComprobante1[2]->setEnabled(true);
            Image1[2]->setEnabled(true);
            if (activa("UsaFacturaProformaContado"))
                lista << entrada(QStringLiteral("Factura Proforma Contado"), QStringLiteral("FP-C"));
        }
        if (cfg.gUsaFacturaProforma && TieneLetras(QStringLiteral("NCFP")))
            lista << entrada(QStringLiteral("Nota de Crédito Proforma"), QStringLiteral("NCFP"));
        lista << entrada(QStringLiteral("Factura por Cuenta y Orden"), QStringLiteral("FC"));
    }

    // 5. The fiscal printer probe. The port set-up raises when it cannot reach
    // the device; the workstation then works as one without a printer rather
    // than offering tickets it cannot print.
    ModGlobal::LeeImpresorasFiscales(s, mHayImpresoraFiscal);
    if (mHayImpresoraFiscal) {
        try {
            Rt_PrnFiscal::InicializaImpresoraFiscal(s);
        } catch (const std::exception&) {
            s.msgBox(QStringLiteral("Se detecto un error en la comunicacion con el impresor fiscal, se deshabilitan "
                                    "las opciones del controlador fiscal"),
                     mb::Critical, QStringLiteral("Aviso al operador"));
            mHayImpresoraFiscal = false;
        }
    }

    // 6. ticket entries
    int ticket = -1;
    if (mHayImpresoraFiscal && !cpte.mModificacionRemitos) {
        for (int i = 0; i < 2; ++i) {
            MnuComprobante1[std::size_t(i)]->setEnabled(true);
            Image1[std::size_t(i)]->setEnabled(true);
            Image1[std::size_t(i)]->setVisible(true);
        }
        if (TieneLetras(QStringLiteral("TK"))) {
            ticket = int(lista.size());
            lista << entrada(QStringLiteral("Ticket"), QStringLiteral("TK"));
        }
        if (TieneLetras(QStringLiteral("TKFC")))
            lista << entrada(QStringLiteral("Ticket Factura"), QStringLiteral("TKFC"));
    }

    {
        const QSignalBlocker bloqueo(CmbTC);
        CmbTC->clear();
        CmbTC->addItems(lista);
        CmbTC->setCurrentIndex(-1);
    }
    cpte.CmbTC = lista;
    cpte.CmbTCListIndex = -1;

    // 7. the starting entry
    SeleccionaTC(0);
    if (!mHayImpresoraFiscal || cpte.mModificacionRemitos) {
        if (CmbTC->count() >= 2)
            SeleccionaTC(1);
    } else {
        SeleccionaTC(ticket >= 0 ? ticket : CmbTC->count() - 1);
    }
}

void FrmMvVentas::AsignarNumeroComprobante(bool Reasignar)
{
    TomaComprobante();
    cpte.AsignarNumeroComprobante(Reasignar);
    MuestraComprobante();
}

void FrmMvVentas::Inicializa()
{
    TomaComprobante();
    cpte.Inicializa();
    Vendrix1->control().listo = true;
    MuestraComprobante();
}

void FrmMvVentas::SeleccionaTipoInicial(const QString& modo, bool proforma)
{
    if (proforma)
        SeleccionaTC(cpte.ObtieneIndexTC(QStringLiteral("FP")));
    const auto comodato = [&](const QString& titulo) {
        const QString e = entrada(titulo, QStringLiteral("RM"));
        CmbTC->addItem(e);
        cpte.CmbTC << e;
        SeleccionaTC(CmbTC->count() - 1);
        CmbTC->setEnabled(false);
    };
    if (modo.compare(QLatin1String("NP"), Qt::CaseInsensitive) == 0) {
        SeleccionaTC(cpte.ObtieneIndexTC(QStringLiteral("NP")));
        int tecla = vbkey::Return;
        CmbTC_KeyDown(tecla, 0);
    } else if (modo.compare(QLatin1String("EnComodato"), Qt::CaseInsensitive) == 0) {
        comodato(QStringLiteral("Remito Comodato"));
    } else if (modo.compare(QLatin1String("DevolucionEnComodato"), Qt::CaseInsensitive) == 0) {
        comodato(QStringLiteral("Remito Dev. Comodato"));
    }
}
