#pragma once
// The rules of the voucher key in the header: date, point of sale, number and
// letter (with what a stored voucher of the same key means), and the header
// code fields (sale motive, imputation account, document type, deposit).

#include <QString>

namespace ventas {

class ComprobanteVenta;
struct ValidacionCampo;
enum class FinRegla;

FinRegla ReglaCodigoPostal(ComprobanteVenta& cpte, ValidacionCampo& v);
FinRegla ReglaFecha(ComprobanteVenta& cpte, ValidacionCampo& v);
FinRegla ReglaSucursal(ComprobanteVenta& cpte, ValidacionCampo& v);
FinRegla ReglaNumero(ComprobanteVenta& cpte, ValidacionCampo& v);
FinRegla ReglaLetra(ComprobanteVenta& cpte, ValidacionCampo& v);

FinRegla ReglaMotivoVenta(ComprobanteVenta& cpte, ValidacionCampo& v);
FinRegla ReglaCodigoImputacion(ComprobanteVenta& cpte, ValidacionCampo& v);
FinRegla ReglaTipoDocumento(ComprobanteVenta& cpte, ValidacionCampo& v);
FinRegla ReglaDeposito(ComprobanteVenta& cpte, ValidacionCampo& v);

// The voucher types whose stored voucher the fiscal printer may replace.
bool EsTipoFiscalReemplazable(const QString& TC);

} // namespace ventas
