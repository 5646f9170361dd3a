#pragma once
// The shop's settings as the session load leaves them: the keys many parts
// consult, copied from the configuration table once per sign-in so that those
// parts test a member instead of querying the table each time.
//
// A subsystem with keys of its own keeps them in its own struct, in its own
// files, reached through parte<T>(), and hands its loader to alCargar() at
// start-up: the session load runs every loader after the keys below, so a
// setting is never older than the last sign-in.

#include "platform/basic/currency.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

class Session;

class ConfiguracionTienda {
public:
    bool gMostrarStockEnConsultas = false;          // "MostrarStockenConsultas"
    QString gTituloClientes;                        // "TituloClientes": account-code prefix of customers
    QString gTituloProveedores;                     // "TituloProveedores": account-code prefix of suppliers
    bool gExigeClaveConsultaLike = false;           // "EXIGECLAVECONSULTALIKEARTICULOS"
    bool gUsaConsultaLike = false;                  // "UsaConsultaLike"
    QString gCantidadDecimales;                     // "CantidadDecimales": decimals of amounts, as text
    bool gConfidencialidad = false;                 // "SS_CONFIDENCIALIDAD": restricted synonym tables
    bool gUsaMultilesMonedas = false;               // "UsaMultilesMonedas": several currencies in use
    bool gUsaFacturaProforma = false;               // "UsaFacturaProforma", and the user's verproforma
    bool gUsaStkStockUdkg = false;                  // "USA_STK_STOCK_UDKG"
    QString gUnidadMedidaM3;                        // "UNIDADDEMEDIDA_M3"
    QString gUnidadMedidaBL;                        // "UNIDADDEMEDIDA_BL"
    QString gUnidadMedidaKG;                        // "UNIDADDEMEDIDA_KG"
    std::int16_t gPeriodo = 0;                      // "PERIODO": current fiscal year
    bool gRazonSocialPorUneg = false;               // "RazonSocialPorUneg"
    std::int32_t gColorFondo = 0;                   // "CFondo": background of the focused input box
    std::int32_t gColorLetra = 0;                   // "CLetra": text colour of the focused input box
    bool gVModificaCPrecio = false;                 // "V_ModificaCPrecio"
    bool gMaderera = false;                         // "MADERERA": timber-trade mode
    QString gMadTiras;                              // "MAD_TIRAS"
    QString gMadP2;                                 // "MAD_P2"
    QString gMadML;                                 // "MAD_ML"
    QString gMadM2;                                 // "MAD_M2"
    QString gMadHojas;                              // "MAD_HOJAS"
    QString gMadMLP2;                               // "MAD_ML_P2"
    QString gMadM2P2;                               // "MAD_M2_P2"
    QString gMadMLM2;                               // "MAD_ML_M2"
    platform::Currency gMaxDto;                     // "MaxDto": highest discount allowed
    platform::Currency gMaxDtoProforma;             // "MaxDtoProforma"
    bool gPideClaveStockNeg = false;                // "PideClave_StockNeg"
    bool gPideClaveMarkUpBase = false;              // "PideClave_MarkUpBase"
    bool gPideClaveLimiteCredito = false;           // "PideClave_LimiteCredito"
    bool gBloqueoActivo = false;                    // "SS_BloqueoActivo"
    bool gUtilizarFechaDia = false;                 // "UTILIZARFECHADIA"
    bool gAsignacionAutomaticaDeLoteING = false;    // "AsignacionAutomaticaDeLoteING"
    bool gAsignacionAutomaticaDeLoteINGOP = false;  // "AsignacionAutomaticaDeLoteINGOP"
    std::int16_t gCondIvaEmpresa = 0;               // "CONDIVAEMPRESA", else "CONDIVA", else 1

    // The settings struct of one subsystem, made with its defaults on first use.
    template <class Parte>
    Parte& parte()
    {
        std::shared_ptr<void>& p = partes_[std::type_index(typeid(Parte))];
        if (!p)
            p = std::make_shared<Parte>();
        return *static_cast<Parte*>(p.get());
    }

    // A subsystem's loader, run by every session load after the keys above, in
    // the order handed in.
    using Cargador = std::function<void(Session&)>;
    void alCargar(Cargador cargador) { cargadores_.push_back(std::move(cargador)); }
    const std::vector<Cargador>& cargadores() const { return cargadores_; }

private:
    std::map<std::type_index, std::shared_ptr<void>> partes_;
    std::vector<Cargador> cargadores_;
};
