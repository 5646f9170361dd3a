#pragma once
// Print staging of stored sales vouchers: each selected voucher is laid out in
// AUX_MV_CPTE, one row per printed line, under the workstation's machine key
// ("PC|user" as the helper library returns it), for the report printing to
// read in ID order. Sections in a fixed order: header row, tasks, articles with
// the "ZZ" lot row, pending supplies of the source order note (delivery notes
// of a retail shop), other concepts, footer row. Every row carries the
// voucher's header text and its amount in words.
//
// Each voucher is staged in one transaction with every value bound as a
// literal of the database layer (apostrophes kept): a refused row or any error
// shows its message and leaves none of that voucher's rows.

#include <QString>
#include <cstdint>

class Session;

namespace ModGlobal {

// Stages the vouchers of type TC (any case; used in its key form of width 4)
// selected by, the first rule that applies:
//  - ListaComprobantes: comma-separated voucher ids (quoted or not);
//  - ListaIds: comma-separated V_MV_CPTE.ID numbers;
//  - the range Desde..Hasta (point of sale 4, number 8, letter 1, complement);
//    all Hasta inputs empty stages the Desde voucher alone.
// The save calls it for one stored voucher: its id split from the 13-character
// identifier, complement "0", LineasSeparacion from "LineasSeparacionCapitulos"
// (3 when 0), empty lists and task, NoBorrar false.
// LineasSeparacion: rows of each section heading (title row in the middle).
// IdTarea: empty for whole vouchers; a task id stages that task only (and the
// amount in words, and pending supplies where they apply).
// NoBorrar: keeps the workstation's earlier rows; otherwise they are deleted
// first (also when nothing is selected).
// Vouchers are staged in key order. Returns true when every selected voucher
// was staged whole (also when none was selected); false when one failed, after
// its message was shown: none of its rows stay and no later voucher is staged,
// so the caller prints nothing. A list or complement that is not what it must
// be (ids not numbers, a complement not a number) is refused with a message
// before anything is deleted.
bool GeneraAuxiliarComprobantes(Session& s, const QString& TC, const QString& SucursalDesde,
                                const QString& NumeroDesde, const QString& LetraDesde,
                                const QString& ComplementoDesde, std::int16_t LineasSeparacion,
                                const QString& SucursalHasta = {}, const QString& NumeroHasta = {},
                                const QString& LetraHasta = {}, const QString& ComplementoHasta = {},
                                const QString& ListaIds = {}, const QString& ListaComprobantes = {},
                                const QString& IdTarea = {}, bool NoBorrar = false);

// The staging key of this workstation's voucher rows: NombrePC "|" NombreUsuario
// of the helper library, as returned (not trimmed, case kept).
QString UsuarioAuxiliar(Session& s);

} // namespace ModGlobal
