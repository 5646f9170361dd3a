#pragma once
// The three answers a save needs before it writes a voucher's accounting
// entry: the accounting voucher type a sales type is registered under, the
// registration type (subdiary) whose series numbers its entries, and the next
// entry number of a series.
//
// An entry number is a reading, not a reservation. MV_ASIENTOS carries the
// unique key UQ_MV_ASIENTOS_NUMERO (PERIODO, MES_OPERATIVO, TIPO_REG,
// [NUMERO ASIENTO], SECUENCIA), so two saves that were handed the same number
// cannot both commit: the second gets error 2627 on that key. The caller takes
// the number either inside its own open transaction (pass the connection that
// ran "BEGIN TRANSACTION": the embedded engine then holds the write lock, and
// the reading sees the caller's own uncommitted lines), or reads it before the
// batch and, when the batch fails on that key (EsDuplicadoNumeroAsiento), rolls
// back, reads again and runs the batch again, at most ReintentosNumeroAsiento
// times. A collision on that key is never a collision on the voucher's number.

#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class Session;
namespace platform::db { class Connection; class Errors; struct DbError; }

namespace ast {

// An entry line a builder put into a batch, kept beside its statement text so
// that whoever checks the batch afterwards (the reconciliation guard, the
// cost-centre distribution) reads typed values instead of parsing the text
// back: a comma or a quote inside a detail cannot move a column.
struct LineaAsiento {
    QStringList columnas;                  // as written in the statement, without brackets
    std::vector<platform::Variant> valores;  // the same order; Null where the statement writes NULL

    // The value of a column, its name compared without regard to case; Empty when absent.
    platform::Variant valor(const QString& columna) const;
    void agrega(const QString& columna, const platform::Variant& valor);
    void fija(const QString& columna, const platform::Variant& valor);   // replaces, or adds at the end
};

// The messages the save stops with when a question has no answer.
inline const QString MsgSinEquivalencia =
    QStringLiteral("No se ha informado la equivalencia del Tipo de comprobante al sistema contable");
inline const QString MsgSinTipoRegistro =
    QStringLiteral("No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde configuración y "
                   "vuelva a intentarlo");
inline const QString MsgSinNumeroAsiento =
    QStringLiteral("No se pudo obtener el Número de Asiento, corrija esto desde configuración y vuelva a intentarlo");

// The name of the key that makes entry numbers unique.
inline const QString RestriccionNumeroAsiento = QStringLiteral("UQ_MV_ASIENTOS_NUMERO");
// How many times a save runs its batch again after a collision on that key.
constexpr int ReintentosNumeroAsiento = 3;

// The voucher type the accounting side registers a sales type under: the
// trimmed value of the type's "EQU_" key ("FC" reads "EQU_FC", "NCC"/"LNCC"
// read "EQU_NCC" …); empty when that key is absent or blank. A type without a
// key of its own ("RM", "NP", "CBFP" …) is registered under itself, trimmed.
QString ObtieneTCEquivalente(Session& s, const QString& TipoComprobante);

// The type a voucher's entry rows are stored under, in key form: its
// equivalent, or the voucher's own type where no equivalent is configured.
// Whoever deletes or rewrites a stored entry finds it by this, not by the
// voucher's type.
QString TCDelAsiento(Session& s, const QString& TipoComprobante);

// The registration type of a voucher type: MA_SUBDIARIOSCOMPROBANTES.Subdiario
// as stored, when that subdiary exists in MA_SUBDIARIOS. Four blanks when the
// type has no row, or its subdiary has none: its entries are then numbered in
// the series without registration type. Empty when the reading failed and the
// operator left the error box (Retry and Abort only: there is no value to go
// on with), which the callers refuse with MsgSinTipoRegistro.
QString ObtieneTipoRegCont(Session& s, const QString& TC);

// The next entry number of the month (1 to 12, a number or its text), period
// (a number, or a text read from its leading number) and registration type
// (blank = the series without one): the highest number of MV_ASIENTOS plus
// one, or past the cost-centre rows' highest when that number is already taken
// there. Empty when the reading failed and the operator left the error box:
// the caller stops with MsgSinNumeroAsiento, never numbers an entry 0.
// Conexion: where to read (the caller's transaction); the main connection when null.
std::optional<std::int32_t> ValidaTCRegistraciones(Session& s, const platform::Variant& MesOperativo,
                                                   const platform::Variant& Periodo, const QString& TipoReg,
                                                   platform::db::Connection* Conexion = nullptr);

// True when a server error is the duplicate of an entry number (2627 on
// UQ_MV_ASIENTOS_NUMERO), as opposed to any other key of the batch.
bool EsDuplicadoNumeroAsiento(const platform::db::DbError& Error);
bool EsDuplicadoNumeroAsiento(std::int32_t NumeroNativo, const QString& Descripcion);
// True when a batch failed only because an entry number it used was taken
// meanwhile: some error is that duplicate and the others are the "statement
// terminated" notes (3621) that follow each. The save then rolls back, reads
// the numbers again and runs the batch again; any other error is its own.
bool SoloDuplicadoNumeroAsiento(const platform::db::Errors& Errores);

} // namespace ast
