#pragma once
// Recording a used voucher number: the voucher book moves on to the number
// after it, and books that keep a control of used numbers get a row in
// V_MV_CTROL_CPTE.
//
// A book never moves backwards: the statement sets the next number to the
// greater of the stored one and the given one, inside the transaction it runs
// in, so a terminal that saved an older number later cannot undo a newer one.
// The control row's key refuses a number saved twice (error 2627).

#include <QString>

class DB_Dll;
class Session;

namespace ast {

inline const QString MsgComprobanteNoConfigurado =
    QStringLiteral("Error en grabación del Comprobante, no se ha encontrado el comprobante configurado");

// Records that the number before Numero (the used number plus one) of the type
// TC, branch Sucursal and letter Letra (empty: "X", given back) was used.
//
// GeneraSQL true: appends to SQL (after a CR LF when it holds text; what the
// caller had is kept) the statement that moves the book, when it has to move
// and SinActualizar is false, and the control row when the book's system is
// "Contable", ForzarControl is set or the numbering type is "OC". The caller
// runs it in its save batch.
// GeneraSQL false: moves the book at once, in a transaction of its own, and
// stamps its modification time; SQL is not touched.
// The book updated is the one where its row was found: V_TA_CPTE, or the
// system's book of TA_Comprobantes.
//
// Returns false, with the operator told, when the number cannot be recorded:
// no book of the type holds it, the letter or the number is not valid, or a
// statement failed and the operator left the error box. A branch that is not
// the book's, or a type numbered outside the books, records nothing and
// answers true.
bool ConsultaComprobante(Session& s, const QString& TC, const QString& Sistema, const QString& Sucursal, const QString& Numero,
                         QString& Letra, bool GeneraSQL, QString& SQL, bool ForzarControl, bool SinActualizar,
                         DB_Dll* Base = nullptr);

} // namespace ast
