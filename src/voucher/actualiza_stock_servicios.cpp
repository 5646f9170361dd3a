// The database's own answers to what the stock rows and the stock entry ask.

#include "voucher/actualiza_stock.h"
#include "voucher/cls_cmn_cptes.h"

#include "accounting/asientos.h"
#include "accounting/contrapartidas.h"
#include "accounting/control_numeros.h"
#include "accounting/numeracion.h"
#include "db/db_dll.h"
#include "lookup/busca_articulo.h"
#include "platform/basic/variant.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "session/session_state.h"
#include "stock/stock.h"


namespace {

// The database's own reader of an article's inputs, on the voucher's session; told
// apart from a caller's stand-in by its type.
struct InsumosDeLaBaseDe {
    // Borrowed, never owned: the session must outlive every copy of the reader kept in the
    // services.
    Session* s;
    bool operator()(const QString& articulo, std::vector<RegistroInsumo>& insumos) const
    {
        return Stock::IdArticuloTieneInsumos(*s, articulo, insumos, false);
    }
};

} // namespace

// target gives a pointer only when the stored callable has exactly this type. A lambda that made
// the very same Stock call would answer false, and so would an empty Insumos.
bool InsumosDeLaBase(const ServiciosStockComprobante& servicios)
{
    return servicios.Insumos.target<InsumosDeLaBaseDe>() != nullptr;
}

// Most of these lambdas hold the voucher by reference, so the returned services must not be used
// once that voucher is gone.
ServiciosStockComprobante ServiciosStockPorDefecto(ClsCmnCptes& c)
{
    ServiciosStockComprobante sv;
    sv.SignoComprobante = [&c](const QString& TC) { return c.ObtieneSignoComprobante(TC, false); };
    sv.LoteAutomatico = [&c] { return c.ObtieneLoteAutomatico(); };
    sv.TieneSPNL = [&c](const QString& TC, const QString& Id) { return c.TieneSPNL(TC, Id); };
    sv.CuentaSeriesLotes = [](const QString& s, const QString& l, bool sinConsolidar) {
        return ClsCmnCptes::Cuenta_Series_Lotes(s, l, sinConsolidar);
    };
    sv.ExtraeSerieLote = [](const QString& lista, int posicion) { return ClsCmnCptes::ExtraeSerieLote(lista, posicion); };
    // Must stay this named type and not become a lambda like its neighbours, or InsumosDeLaBase
    // would stop recognising the database's reader.
    sv.Insumos = InsumosDeLaBaseDe{&c.sesion()};
    sv.NumeroComprobanteStock = [&c](const QString& TC, const QString& suc, const QString& letra) {
        return Stock::AsignarNumeroComprobante(c.sesion(), TC, suc, letra);
    };
    sv.LotesArticulo = [&c](const QString& articulo, const QString& deposito, std::vector<RegistroInsumo>& lotes,
                          double cantidad) {
        return Stock::ArticuloTieneLotes(c.sesion(), articulo, deposito, lotes, cantidad);
    };
    // The code goes in by reference, so a change the search makes to it reaches the caller. The
    // record and the other results land in locals and are dropped; only found or not found comes
    // back.
    sv.BuscaArticulo = [&c](QString& codigo) {
        platform::db::Recordset rs;
        bool porCodigoBarra = true;
        QString descripcion, udBase, prefijo;
        double cantidad = 0;
        platform::Currency importe;
        std::int16_t modo = 0;
        return ModGlobal::BuscaArticulo(c.sesion(), codigo, rs, true, porCodigoBarra, descripcion, QString(), udBase, QString(),
                                        cantidad, importe, prefijo, QString(), modo);
    };
    sv.SentenciaTalonario = [&c](const QString& TC, const QString& sistema, const QString& suc, const QString& numero,
                                const QString& letra, QString& sentencia) {
        QString l = letra;
        // Emptied first, so that text left from an earlier call cannot pass for this one's answer.
        sentencia.clear();
        return ast::ConsultaComprobante(c.sesion(), TC, sistema, suc, numero, l, true, sentencia, false, false);
    };
    // The proposal of the type's books for the same branch and letter; only its number is taken.
    sv.NumeroComprobante = [&c](const QString& TC, const QString& suc, const QString& letra) {
        // Working copies: what the numbering routine does to branch and letter stays here, and a
        // failure comes back as an empty text, which GeneraAsientoStock tests for.
        QString s = suc, numero, l = letra;
        bool modifica = false;
        if (!ast::Obtener_Nro_Comprobante(c.sesion(), TC, s, numero, l, modifica, true, QString(), QString()))
            return QString();
        return numero;
    };
    sv.ExisteAsiento = [&c](const QString& TC, const QString& suc, const QString& nro, const QString& letra) {
        QString asiento;
        return ast::ExisteAsiento(c.sesion(), TC, suc, nro, letra, asiento, QString(), true);
    };
    sv.TipoRegistro = [&c](const QString& TC) { return ast::ObtieneTipoRegCont(c.sesion(), TC); };
    sv.NumeroAsiento = [&c](int mes, const QString& periodo, const QString& tipoReg) -> std::int32_t {
        // No answer becomes 0, which GeneraAsientoStock refuses along with any negative number.
        const auto n = ast::ValidaTCRegistraciones(c.sesion(), platform::Variant(mes), platform::Variant(periodo), tipoReg);
        return n ? *n : 0;
    };
    return sv;
}
