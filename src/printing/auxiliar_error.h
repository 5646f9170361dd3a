#pragma once
// The staging of a voucher stops on the first error. An error the database
// layer has already shown to the operator travels as ErrorInformado, so the
// run does not show it a second time.

namespace ModGlobal::auxiliar {

struct ErrorInformado {};

} // namespace ModGlobal::auxiliar
