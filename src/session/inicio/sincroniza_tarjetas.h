#pragma once
// The card-issuer prefixes (TA_TARJETAS) this shop shares with the central
// server, whose table holds every shop's rows told apart by the shop's client
// code ("FTP_CODIGOCTA" of the secondary database). When the sales screen
// opens, the central rows come down: missing ones are added to the shop, the
// shop's accounts follow the central ones, and rows the central server marks
// withdrawn (Baja True or Null) leave the shop. When it closes, the shop's rows
// go up: missing ones are added to the central server and its accounts follow
// the shop's, so a prefix learned at one till reaches the others. Closing never
// deletes a central row nor touches its Baja mark.
//
// A row that cannot be written is passed over with a line in the error log
// KQERR.LOG naming its prefix; the rest go on, and the next start or close
// tries it again. Both show the progress window meanwhile.

class Session;

namespace Rt_Tarjetas {

// The central rows down to the shop; the central connection (gDBRemota) must be open.
void SincronizaTarjetasInicio(Session& s);

// The shop's rows up to the central server. With no shop row nothing is
// connected; otherwise the central connection is opened anew from the
// session's remembered link (ModGlobal::ConectaBaseRemota), and a central
// server that cannot be reached ends the step before any write.
void SincronizaTarjetasCierre(Session& s);

} // namespace Rt_Tarjetas
