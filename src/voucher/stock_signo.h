#pragma once
// The stock sign and VAT-book sign of a voucher type, the production orders'
// special rows and the automatic lots: members of ClsCmnCptes
// (ObtieneSignoComprobante, TieneSPNL, ObtieneLoteAutomatico), declared in
// voucher/cls_cmn_cptes.h. Claiming the numbers: stock/numeros_stock.h.

#include "stock/numeros_stock.h"
#include "voucher/cls_cmn_cptes.h"
