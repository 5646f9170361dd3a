#pragma once
// The number of a new voucher: the numbering type a voucher type shares its
// sequence with, the proposal of branch, number and letter from the voucher
// books (talonarios.h) checked against what is already stored, and the range
// of allowed operating dates.
//
// A proposal is a reading: it writes nothing and reserves nothing, and every
// request for the same type, branch and letter gets the same proposal until a
// save records the number (ast::ConsultaComprobante). The clean-up the
// proposal asks for (the stale control row of the proposed key) is handed to
// the caller as a statement for its save batch.

#include <QDate>
#include <QString>

class DB_Dll;
class Session;

namespace ast {

// The type whose number sequence TC uses: the trimmed value of "NUM_" + TC,
// or TC itself (untrimmed) when that key is absent or blank.
QString ObtieneTCNumeracion(Session& s, const QString& TC);

// Proposes Sucursal ("0000"), Numero ("00000000") and Letra for a new voucher
// of type TC from its numbering type's books. With Validar the proposal is
// moved past the vouchers and entries already stored under TC itself. An empty
// TC changes nothing and answers true. Fecha is accepted and not used.
//
// Returns false when there is no proposal (no usable book, the operator told;
// or a reading failed and the operator left the error box). The outputs are
// then not a number to save under.
//
// Limpieza, when given, receives (appended after a CR LF when it holds text)
// the statement that removes a stale control row of the proposed key, for the
// save batch; empty when none is due. Base: the database to read; the
// session's main one when null.
//
// SinAsiento, when given, is true on return only when the proposal it returns
// was looked up in MV_ASIENTOS (as ast::ExisteAsiento looks a voucher up) and no
// entry line holds it.
bool Obtener_Nro_Comprobante(Session& s, const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                             bool& ModificaNumeracion, bool Validar, const QString& Fecha,
                             const QString& UnidadNegocio, QString* Limpieza = nullptr, DB_Dll* Base = nullptr,
                             bool* SinAsiento = nullptr);

// The statement that removes a stale control row (V_MV_CTROL_CPTE) of the key
// TC / Sucursal / Numero / Letra, for the batch of whoever saves under that
// key, ahead of the rows it writes; empty when TC is a type whose proposal is
// checked otherwise (trips, stock adjustments, the sales types of the books,
// purchase orders). The row goes only while no entry line holds the key.
QString SentenciaControlObsoleto(const QString& TC, const QString& Sucursal, const QString& Numero,
                                 const QString& Letra);

// Whether Fecha lies in the configured operating dates "FECHAOPERDESDE" to
// "FECHAOPERHASTA", both included. A bound that is not a date is told to the
// operator; a missing first date sets no lower bound, a missing last date
// refuses every date.
bool ValidaFechaOperativa(Session& s, const QDate& Fecha);

} // namespace ast
