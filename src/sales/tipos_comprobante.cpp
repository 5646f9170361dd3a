// The type list and the change of type, shared by every way a sale is made.

#include "sales/tipos_comprobante.h"

#include "db/db_dll.h"
#include "fiscal/impresoras_fiscales.h"
#include "fiscal/rt_prnfiscal.h"
#include "platform/corvprint2/ini.h"
#include "platform/corvprint2/utiles.h"
#include "platform/os/ini_store.h"
#include "platform/os/paths.h"
#include "platform/ui/dialog_service.h"
#include "sales/comprobante_venta.h"
#include "session/configuracion.h"
#include "session/session_state.h"

#include <exception>

namespace ventas {

namespace {

// A switch is on only for "SI", in any letter case and untrimmed.
bool tipoConfiguradoSi(Session& s, const char* clave)
{
    return ModGlobal::Cfg(s, QLatin1String(clave)).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The code goes last so that CodigoEntradaTipo can read it back from the end, which holds only for
// codes of up to four characters.
QString EntradaTipo(const QString& titulo, const QString& codigo) { return titulo + QString(30, u' ') + codigo; }

// A shorter code brings some of the padding blanks with it, and the trim drops them: "FC" is read
// as "  FC", "NCFP" fills all four places.
QString CodigoEntradaTipo(const QString& entrada) { return entrada.right(4).trimmed(); }

bool TieneLetras(Session& s, const QString& codigo)
{
    const platform::Variant v = s.gDB().DatosTabla(QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("LETRAS"),
                                                   QStringLiteral("CODIGO"), 8, QString(), true, true);
    return !v.toText().trimmed().isEmpty();
}

bool ProbarImpresoraFiscal(ComprobanteVenta& cpte)
{
    Session& s = cpte.sesion();
    // Stays false unless the read of the printer set-up finds one, and then nothing is initialised
    // and no message is shown.
    bool hay = false;
    ModGlobal::LeeImpresorasFiscales(s, hay);
    if (!hay)
        return false;
    try {
        // A configured printer counts only once it initialises. A failure is told to the operator
        // and gives the same false as no printer, so a type list built from that answer has no
        // tickets.
        Rt_PrnFiscal::InicializaImpresoraFiscal(s);
    } catch (const std::exception&) {
        cpte.msgBox(QStringLiteral("Se detecto un error en la comunicacion con el impresor fiscal, se deshabilitan "
                                   "las opciones del controlador fiscal"),
                    platform::ui::mb::Critical, QStringLiteral("Aviso al operador"));
        return false;
    }
    return true;
}

int TiposComprobante::Inicial(bool hayImpresoraFiscal, bool modificacionRemitos) const
{
    // Position 1 in a new sale is "Factura Contado". When delivery notes are modified the list has
    // a single entry, so the answer is 0, with a printer or without.
    if (!hayImpresoraFiscal || modificacionRemitos)
        return lista.size() >= 2 ? 1 : 0;
    // Without a TK entry the last one is taken, which is "Ticket Factura" when TKFC has letters.
    return ticket >= 0 ? ticket : int(lista.size()) - 1;
}

// The order of the entries matters: Inicial answers with positions in this list, and ticket is an
// index into it.
TiposComprobante ListaTiposComprobante(Session& s, const ComprobanteVenta& cpte, bool hayImpresoraFiscal)
{
    const auto& cfg = s.configuracion();
    TiposComprobante t;
    QStringList& lista = t.lista;
    if (cpte.mModificacionRemitos) {
        lista << (tipoConfiguradoSi(s, "UsaRemitoTransporte") ? EntradaTipo(QStringLiteral("Remito Transporte"), QStringLiteral("RM-T"))
                                                           : EntradaTipo(QStringLiteral("Remito"), QStringLiteral("RM")));
    } else if (cpte.mModificacionPedidos) {
        // This is the one entry of this mode, so the list stays empty here when NP has no letters.
        if (TieneLetras(s, QStringLiteral("NP")))
            lista << EntradaTipo(QStringLiteral("Nota de Pedidos"), QStringLiteral("NP"));
    } else {
        // These two are added unconditionally and first, which keeps "Factura Contado" at position
        // 1 whatever the switches below add.
        lista << EntradaTipo(QStringLiteral("Factura"), QStringLiteral("FC"));
        lista << EntradaTipo(QStringLiteral("Factura Contado"), QStringLiteral("FC-C"));
        if (tipoConfiguradoSi(s, "UsaFacturaProformaAnticipo"))
            lista << EntradaTipo(QStringLiteral("Factura de Anticipo"), QStringLiteral("FC-A"));
        // The caption is the same either way; only the code behind it depends on gMaderera.
        if (tipoConfiguradoSi(s, "UsaFacturaYRemito"))
            lista << EntradaTipo(QStringLiteral("Factura y Remito"),
                                 cfg.gMaderera ? QStringLiteral("RM-F") : QStringLiteral("FC-R"));
        lista << EntradaTipo(QStringLiteral("Nota de Crédito"), QStringLiteral("NC"));
        lista << EntradaTipo(QStringLiteral("Nota de Débito"), QStringLiteral("ND"));
        if (tipoConfiguradoSi(s, "UsaRemitoTransporte"))
            lista << EntradaTipo(QStringLiteral("Remito Transporte"), QStringLiteral("RM-T"));
        else
            lista << EntradaTipo(QStringLiteral("Remito"), QStringLiteral("RM"));
        if (tipoConfiguradoSi(s, "UsaRemitoContado"))
            lista << EntradaTipo(QStringLiteral("Remito Contado"), QStringLiteral("RM-C"));
        if (TieneLetras(s, QStringLiteral("NP")))
            lista << EntradaTipo(QStringLiteral("Nota de Pedidos"), QStringLiteral("NP"));
        // The cash proforma depends on this block too: its own switch has no effect unless
        // proformas are in use and FP has letters. The proforma credit note below checks its own
        // letters instead.
        if (cfg.gUsaFacturaProforma && TieneLetras(s, QStringLiteral("FP"))) {
            lista << EntradaTipo(QStringLiteral("Factura Proforma"), QStringLiteral("FP"));
            t.proforma = true;
            if (tipoConfiguradoSi(s, "UsaFacturaProformaContado"))
                lista << EntradaTipo(QStringLiteral("Factura Proforma Contado"), QStringLiteral("FP-C"));
        }
        if (cfg.gUsaFacturaProforma && TieneLetras(s, QStringLiteral("NCFP")))
            lista << EntradaTipo(QStringLiteral("Nota de Crédito Proforma"), QStringLiteral("NCFP"));
        // Carries the same code as the first entry, so CodigoEntradaTipo gives "FC" for both and
        // only the caption or the position tells them apart.
        lista << EntradaTipo(QStringLiteral("Factura por Cuenta y Orden"), QStringLiteral("FC"));
    }

    // Tickets are added when orders are modified as well. The tickets flag follows the printer
    // alone, even if neither ticket type has letters.
    if (hayImpresoraFiscal && !cpte.mModificacionRemitos) {
        t.tickets = true;
        if (TieneLetras(s, QStringLiteral("TK"))) {
            // Taken before the append, so the size is the index the new entry will get: after six
            // entries, ticket is 6.
            t.ticket = int(lista.size());
            lista << EntradaTipo(QStringLiteral("Ticket"), QStringLiteral("TK"));
        }
        if (TieneLetras(s, QStringLiteral("TKFC")))
            lista << EntradaTipo(QStringLiteral("Ticket Factura"), QStringLiteral("TKFC"));
    }
    return t;
}

void CambiaTipo(Session& s, ComprobanteVenta& cpte)
{
    cpte.DetalleAplicacion();
    const QString valor = s.gObjIni().LeerIni(platform::os::files::Qt582xbIni,
                                               s.gClaveMaquina + QStringLiteral("ImpresionVentas"), cpte.FNTC());
    // Any number other than zero switches printing on and is stored as 1.
    cpte.pantalla.TbarImp[1] = s.gObjUtil().ValorLargo(valor) != 0 ? 1 : 0;
    cpte.PonTituloCarga();
}

QString AvisoImpresionMalUbicada(Session& s)
{
    // Section name and file must stay the same as those CambiaTipo reads, or the notice would
    // point to the wrong place.
    const QString sufijo = QStringLiteral("ImpresionVentas");
    const QString propia = s.gClaveMaquina + sufijo;
    const platform::os::IniStore ini(platform::os::files::Qt582xbIni);
    QStringList ajenas;
    for (const QString& seccion : ini.sections()) {
        if (!seccion.endsWith(sufijo, Qt::CaseInsensitive) || seccion.compare(propia, Qt::CaseInsensitive) == 0)
            continue;
        const QString clave = seccion.left(seccion.size() - sufijo.size());
        const qsizetype barra = clave.indexOf(u'|');
        // A bar with text on both sides marks another workstation's section:
        // "PC1|ANAImpresionVentas" is skipped, while "ImpresionVentas", "PC1ImpresionVentas" or
        // "|ANAImpresionVentas" is reported.
        if (barra > 0 && barra < clave.size() - 1)
            continue;
        ajenas << seccion;
    }
    // The base types the switch is read under (FC-C, FC-R and FC-A share FC).
    static const QStringList base{QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("NCFP"), QStringLiteral("ND"),
                                  QStringLiteral("RM"), QStringLiteral("FP"), QStringLiteral("NP"), QStringLiteral("TK"),
                                  QStringLiteral("TKFC")};
    QStringList claves;
    // Keys are compared whole, so "FC-C" is reported although "FC" is in the base list.
    for (const QString& k : ini.keys(propia))
        if (!base.contains(k, Qt::CaseInsensitive))
            claves << k;
    if (ajenas.isEmpty() && claves.isEmpty())
        return {};
    QString m = QStringLiteral("La impresión de comprobantes de esta terminal se configura en QT582xb.INI, sección [")
                + propia + QStringLiteral("], con una clave por tipo de comprobante (") + base.join(QStringLiteral(", "))
                + QStringLiteral(") y el valor 1.");
    if (!ajenas.isEmpty())
        m += QStringLiteral("\nNo se lee la sección [") + ajenas.join(QStringLiteral("], [")) + QStringLiteral("].");
    if (!claves.isEmpty())
        m += QStringLiteral("\nNo se leen las claves ") + claves.join(QStringLiteral(", "))
             + QStringLiteral(" (la Factura Contado y las letras usan FC).");
    return m;
}

} // namespace ventas
