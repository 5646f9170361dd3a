#pragma once
// Statements built from a list of column and literal pairs, the record lookup
// and a few small text helpers of the shared module.
//
// Each statement is built on its own field list (CamposSQL): the writer that
// builds it owns the list, so a log row written in between (the access log,
// the voucher action log) can never overwrite or clear it. The order of calls
// is the usual one: AgregaCampo with the new-list flag for the first column,
// without it for the others, then ArmaSentenciaSQL or ArmaInsert.

#include "platform/basic/currency.h"
#include "platform/basic/variant.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

namespace platform::db { class Recordset; }
namespace CorvPrint2 { class Utiles; }
class DB_Dll;

class Session;

namespace ModGlobal {

// A column name as a view whose length the compiler counts: a view made from a plain
// u"..." array counts its characters each time it is made, and a row names some fifty
// columns.
inline namespace Literales {
constexpr QStringView operator""_col(const char16_t* Texto, std::size_t Largo) noexcept
{
    return QStringView(Texto, static_cast<qsizetype>(Largo));
}
} // namespace Literales

// One column and the exact text that stands for its value in the statement
// ('ABC' with its apostrophes, 12.5, Null).
struct CampoSQL {
    QString Campo;
    QString Valor;
    friend bool operator==(const CampoSQL&, const CampoSQL&) = default;
};

// A field list, indexed from 0. A caller may also size it and set entries by index.
using CamposSQL = std::vector<CampoSQL>;

// Adds the column with the literal of Valor of the kind Tipo (DB_Dll::SQLValue:
// "'" quoted, apostrophes doubled; "@" a number, an empty value 0; any other
// kind bare). "NULL" in any letter case gives Null whatever the kind. The new
// list flag starts the list again with this pair as its only entry.
void AgregaCampo(CamposSQL& Campos, const QString& Campo, const QString& Valor, const QString& Tipo,
                 bool NuevaLista);

// The amount of a grid cell as CorvPrint2::Utiles::ValorMoneda reads it (0 for
// a text that is no number). The texts lines carry most (empty, or a whole
// number) are read at once; any other goes to ValorMoneda.
platform::Currency ImporteCelda(const CorvPrint2::Utiles& Utiles, const QString& Texto);

// The number literal DB_Dll::SQLValue(Currency, "@") writes for an amount.
QString LiteralImporte(platform::Currency Valor);

// Appends an INSERT (Actualiza false) or an UPDATE of Tabla built from the list
// to the batch, followed by an empty entry. An UPDATE's condition gets " WHERE "
// in front when it holds no WHERE, and the caller's variable receives it.
// Without Mantener the list is left with one empty pair. An empty list raises 9.
void ArmaSentenciaSQL(CamposSQL& Campos, std::vector<QString>& Lote, const QString& Tabla, bool Actualiza,
                      QString& Condicion, bool Mantener = false);
void ArmaSentenciaSQL(CamposSQL& Campos, std::vector<QString>& Lote, const QString& Tabla, bool Actualiza,
                      const QString& Condicion = {}, bool Mantener = false);

// The INSERT head in Sentencia followed by "(columns) VALUES (literals)", with
// nothing put in between. Limpia empties the list. An empty list raises 9.
void ArmaInsert(QString& Sentencia, CamposSQL& Campos, bool Limpia);

// A row's columns and literals written as they come into two texts the row
// keeps from one statement to the next, so that a voucher's few hundred rows
// are built without a text per value. The statement is the one ArmaInsert or
// ArmaSentenciaSQL writes from a CamposSQL with the same pairs in the same order.
class FilaSQL {
public:
    // Starts a new row; the room of the texts stays.
    void Nueva();
    bool Vacia() const { return n_ == 0; }
    // The column with its literal as written (a number, Null, a literal already quoted).
    void Literal(QStringView Campo, QStringView Valor);
    // The column with the text quoted as DB_Dll::SQLValue(Valor, "'") writes it.
    void Texto(QStringView Campo, QStringView Valor);
    // The column with the amount as LiteralImporte writes it.
    void Importe(QStringView Campo, platform::Currency Valor);
    // The column with the code in its key form (AgregaClaveSQL); AgregaClave as AgregaCampo
    // writes that key form as a text (Null for the word NULL).
    void Clave(QStringView Campo, QStringView Texto, int Ancho);
    void AgregaClave(QStringView Campo, QStringView Texto, int Ancho);
    // The column with the literal AgregaCampo gives Valor of the kind Tipo; AgregaTexto
    // and AgregaNumero are the kinds "'" and "@".
    void Agrega(QStringView Campo, const QString& Valor, const QString& Tipo);
    void AgregaTexto(QStringView Campo, QStringView Valor);
    void AgregaNumero(QStringView Campo, const QString& Valor);
    // The size of "(columns) VALUES (literals)".
    qsizetype Largo() const { return columnas_.n + valores_.n + 12; }
    // Appends Cabeza and "(columns) VALUES (literals)" as ArmaInsert does, in one piece of
    // room grown by doubling; an empty row raises 9, with nothing appended.
    void ArmaInsert(QString& Sentencia, QStringView Cabeza = {}) const;
    // Appends the INSERT into Tabla and an empty entry to the batch, as ArmaSentenciaSQL
    // does; an empty row raises 9.
    void ArmaSentenciaInsert(std::vector<QString>& Lote, QStringView Tabla) const;

private:
    // Characters used as room: n written, the rest of its size free. Its own storage, not a
    // shared text, so that writing into it needs no check for another owner.
    // Reserva is asked a few times a column, so it is written here to be inlined; only growing
    // the room is a call.
    struct Tramo {
        std::vector<QChar> texto;
        qsizetype n = 0;
        QChar* Reserva(qsizetype k)
        {
            if (n + k > static_cast<qsizetype>(texto.size()))
                Crece(n + k);
            QChar* p = texto.data() + n;
            n += k;
            return p;
        }
        void Crece(qsizetype minimo);
        QStringView Escrito() const { return QStringView(texto.data(), n); }
    };
    void Columna(QStringView Campo)
    {
        if (n_ > 0) {
            QChar* p = columnas_.Reserva(Campo.size() + 1);
            *p++ = u',';
            std::copy(Campo.begin(), Campo.end(), p);
            *valores_.Reserva(1) = u',';
        } else {
            std::copy(Campo.begin(), Campo.end(), columnas_.Reserva(Campo.size()));
        }
        ++n_;
    }
    Tramo columnas_, valores_;
    int n_ = 0;
};

// Appends Valor between apostrophes with its apostrophes doubled: DB_Dll::SQLValue(Valor, "'").
void AgregaTextoSQL(QString& Destino, QStringView Valor);
// Appends the literal of a code in its stored key form: the trimmed text as
// CorvPrint2::Utiles::FormatoCodigo gives it for that width (digits only right-aligned
// in the width with blanks, any other text as it is), quoted as AgregaTextoSQL.
void AgregaClaveSQL(QString& Destino, QStringView Texto, int Ancho);
// Appends the amount's number literal, the text LiteralImporte gives.
void AgregaImporteSQL(QString& Destino, platform::Currency Valor);

// Adds the column with a literal of the kind its type in the recordset asks
// for: numbers and amounts unquoted, booleans '1'/'0', an invalid date Null,
// texts trimmed (blank gives Null; short code columns in their key form). The
// caller's Campo loses its brackets and Valor receives the value as written.
void ValorCampoSQL(CamposSQL& Campos, platform::db::Recordset& Lrcs, QString& Campo, QString& Valor,
                   bool NuevaLista);

// Whether a row of Tabla has Valor in Campo (type code 8 text, 7 date, 3/4/5
// number, other plain), or satisfies Condicion when one is given. With Lrcs the
// row is left open there: read-only, or with the recordset's own cursor and
// lock types when SoloLectura is false. Errors are shown ("Aviso al Operador",
// Abort/Retry/Ignore) and answered.
bool BuscaRegistro(Session& Sesion, const QString& Tabla, const QString& Valor, const QString& Campo,
                   platform::db::Recordset* Lrcs = nullptr, int Tipodato = 8, const QString& Condicion = {},
                   bool SoloLectura = true);

// Col + Operador + Comilla + value + Comilla for each value, joined by Union;
// blank values after the first skipped with SaltaBlancos; " is null " added
// with IncluyeNulos. Any failure gives "1=1".
QString ArmaCondicion(const QString& Columna, const QString& Operador, const std::vector<QString>& Valores,
                      const QString& Union, const QString& Comilla, const platform::Variant& IncluyeNulos,
                      bool SaltaBlancos);

// TOP n and LEN rewritten for an Oracle connection of gDB; otherwise unchanged.
QString AdaptaSQLOracle(Session& Sesion, const QString& Sentencia);

// The first index from Inicio whose element equals Buscado without regard to
// case; -1 when none.
int BuscaEnArreglo(const std::vector<QString>& Arreglo, const QString& Buscado, int Inicio = 0);

// The texts as a list of quoted literals for an IN (...) condition: "'a','b'".
QString ListaDeLiterales(const QStringList& Textos);

// The rows of Tabla whose key Columna equals any of Claves (stored key forms, each
// asked for once), in one read that reports nothing: Fila is called with each row,
// positioned on it, and the index of the key it answers, in the order read. False,
// after which the caller reads key by key as it always did, when the read cannot
// answer each key beyond doubt: a key of other than ASCII letters, digits and
// blanks (the one kind whose equality every collation of the shop's databases
// agrees on, but for letter case and trailing blanks), two keys the database
// takes as one, a row that answers none of them, an Oracle connection (its
// statements go through the layer's own translation), an error standing on the
// connection before, or a read that fails (its error is cleared: nobody asked).
// Columnas names what the read brings ("*", every column, unless told); it must hold Columna.
bool LeePorClaves(DB_Dll& Db, const QString& Tabla, const QString& Columna, const QStringList& Claves,
                  const std::function<void(qsizetype Indice, platform::db::Recordset& Fila)>& Fila,
                  const QString& Columnas = QStringLiteral("*"));

bool TieneApostrofe(const QString& Texto);

// A row number the grid holds, fit to go into a statement unquoted: one to ten
// digits, blanks around them aside.
bool EsNumeroDeFila(const QString& Texto);

} // namespace ModGlobal
