#pragma once
// What a cashier reads when a server cannot be reached or answers badly: the
// transfer library's failures in Spanish. Its own words ("Weird server
// reply", "response reading failed (errno: 115)") go to the program's log.

#include <QString>

namespace platform::net {

// The Spanish text of a libcurl failure code; `detalle` is the library's own
// message, written to the log only. "" for success (0).
QString textoErrorTransporte(int codigoCurl, const QString& detalle = {});

} // namespace platform::net
