#pragma once
// Voucher books (talonarios): the rows of V_TA_CPTE that give a voucher type,
// per letter, the branch it numbers for, its range, the next number to hand
// out and an expiry date.
//
// Everything here only reads. A book moves on only when a voucher that used
// its number is saved (ast::ConsultaComprobante, control_numeros.h), inside
// the save's transaction. Two terminals that ask at the same time get the same
// proposal; the keys of the voucher tables decide which save wins.
//
// A letter names columns of the book (A_ULTIMO_NRO, XVence…), so only the
// letters of LetrasComprobante ever reach a statement; any other is refused.

#include <QString>
#include <cstdint>

class DB_Dll;
class Session;

namespace ast {

// The letters a book has a column group for, as the messages list them.
inline const QString LetrasComprobante = QStringLiteral("A,B,C,E,R,X,M");

// True for one of the letters of LetrasComprobante (one character, any case,
// blanks around ignored).
bool EsLetraComprobante(const QString& Letra);

// The book last chosen by Obtener_Nro_Comprobante_Contable or last matched by
// ValidaNumeracion; 0 until then. ConsultaComprobante records into it.
extern std::int32_t gTalonario;

// Messages of the books.
inline const QString MsgLetraInvalida =
    QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + LetrasComprobante;
inline const QString MsgConfigurarNumeracion = QStringLiteral("Debe configurar la numeracióN de Comprobantes");
inline const QString MsgVerifiqueTabla =
    QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");

// Chooses the book of the voucher type TC for a branch, a letter and a
// business unit (empty: any), and proposes its next number. A leading "*" on
// Sucursal or Letra asks for books of that branch or letters. For "OT", "FC",
// "NC" and "ND" without a branch the logged user's default branch and letter
// (TA_USUARIOS.sucot, letot) are the wish. On success Sucursal is "0000"-
// formatted, Numero "00000000"-formatted, NroHasta the book's last number, and
// gTalonario the book.
//
// Returns false, with the operator told, when no book can be taken: the type
// has none, every suitable one is used up, or the ones there are expired or
// number another branch; also when a reading failed and the operator left the
// error box (Retry and Cancel only: a proposal cannot be skipped). The outputs
// are then not a proposal and must not be used.
// Base: the database to read; the session's main one when null.
bool Obtener_Nro_Comprobante_Contable(Session& s, const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& ModificaNumeracion, const QString& Fecha, const QString& UnidadNegocio,
                                      QString& NroHasta, DB_Dll* Base = nullptr);

// Checks a number the operator typed against the books of the branch: the
// letter, the book whose range holds the number (remembered in gTalonario),
// its expiry against Fecha (empty: no check) and its range. An empty Letra
// comes back as "X". False with the reason in Mensaje; True with Mensaje
// empty. Types numbered outside the books (EXTERNO) accept any number.
// Errors reach the caller.
bool ValidaNumeracion(Session& s, const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                      QString& Mensaje, const QString& Fecha, DB_Dll* Base = nullptr);

// Whether the branch is configured for the type, and the next number of the
// branch's book for the letter (into Numero; past the highest entry number
// when ValidarAsiento and an entry already uses it). A branch of another
// business unit than UnidadNegocio (when given) is told to the operator and
// answers False. A reading that fails answers False.
bool ObtieneUltimoNumeroCpte(Session& s, const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero,
                             bool ValidarAsiento, const QString& UnidadNegocio, DB_Dll* Base = nullptr);

} // namespace ast
