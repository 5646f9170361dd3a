#pragma once
// The cost-centre rows of a voucher's accounting entry. Some accounts of the
// chart are spread over cost centres: every amount booked to such an account
// is divided among centres in rows of MV_ASIENTOSCCOSTO, which the save puts
// at the head of its batch.
//
// Two pieces live here, both without a window:
// - DistribucionCC: the distribution of one entry line, as the confirmation
//   screen holds it (its grid, labels and flags), with the loading, the
//   decision whether the operator must confirm, the checks behind Accept and
//   the statements written from the rows. The screen (accounting/forms) works
//   on one of these; without a screen the engine runs it alone.
// - ClsCCosto: picks the distributed lines out of a voucher's entry and turns
//   each into its rows, asking the screen through PantallaCCosto when the
//   operator must see a distribution.
//
// A distribution matches its line to the cent: every row's amount is rounded
// to the configured decimals and the last row takes the remainder, and the
// percentages of the rows must add up to 100 exactly.

#include "accounting/asientos.h"
#include "common/resultado.h"
#include "platform/basic/currency.h"
#include "platform/grid/flex_grid_model.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ast {

// The program-wide cost-centre statement counter: 0 or −1 while a script is
// being built, 0 otherwise.
std::int16_t& gSecuenciaCC();

// The placeholders the second path writes for values not known yet.
inline const QString MarcaNumeroAsiento = QStringLiteral("@@@@9999");
inline const QString MarcaSecuencia = QStringLiteral("@@@@8888");
inline const QString TextoCancelado = QStringLiteral("CANCELADO");

// One entry line whose account is distributed over cost centres.
struct LineaCC {
    QString Cuenta;
    QString CCosto;           // exactly four characters when set
    float Porcentaje = 0;
    platform::Currency Importe;
    QString Periodo;
    QString NroAsiento;
    QString DebeHaber;
    QString TipoReg;
    QString Moneda;
    QString Fecha;
    QString TC;
    QString Sucursal;
    QString Numero;
    QString Letra;
    QString Secuencia;
};

// True when the account's amounts are divided among cost centres: it has rows
// of its own in MA_CUENTASCCOSTO, or the chart names a distribution table for it.
bool CuentaConCentrosCosto(Session& s, const QString& Cuenta);

// One MV_ASIENTOSCCOSTO statement. Texts are quoted with their inner quotes
// doubled; the entry number, the month and the sequence are written bare (a
// placeholder stays as it is); the percentage and amount as numbers.
QString SentenciaCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                        const QString& TipoReg, const QString& Moneda, const QString& Fecha, const QString& Cuenta,
                        const QString& Secuencia, const QString& CCosto, platform::Currency Porcentaje,
                        platform::Currency Importe);

// The month (1 to 12) of a date text read day/month/year; 0 when it is no date.
int MesDeFecha(const QString& Fecha);

// A column list and its value list out of "INSERT INTO t (a,b) VALUES ('x,y',2)",
// read with quotes respected: a comma between quotes is part of its value, a
// doubled quote is one quote, and the quotes around a value are dropped.
// False when the text is no such statement.
bool LeeInsert(const QString& Sentencia, QStringList& Columnas, QStringList& Valores);

// The distribution of one line: the confirmation screen's content and the
// members other code calls without showing it.
class DistribucionCC {
public:
    explicit DistribucionCC(Session& s);

    // Columns of the grid.
    enum Columna { ColLinea = 0, ColCCosto = 1, ColDescripcion = 2, ColPorcentaje = 3, ColImporte = 4 };

    platform::FlexGridModel FgCCosto;
    QString lblCuenta = QStringLiteral("...");
    QString lblImporte = QStringLiteral("...");
    QString LblTitulo;
    bool gCancelar = false;
    bool gHayCCostos = false;
    QString CuentaCC;
    // The table choice's item of the stored table the last loading read; empty
    // when the rows came from elsewhere. The screen selects it.
    QString tablaElegida;

    // The widths of the grid's columns, in twips, for a run of n "X"; the
    // screen hands in its font's measure, alone a fixed 120 twips a character.
    std::function<int(int)> anchoCaracteres;

    // The header row only, five columns.
    void MSFLEX_InicializaCC();

    // Loads the line's distribution: from CCostoActual's statements when given,
    // else from the table Dist, the account's table, its business unit's rows
    // or its own rows, in that order. False for a blank account or one without
    // rows that does not use cost centres.
    bool CargarCcostos(const QString& Cuenta, platform::Currency Importe, const QString& Dist = {},
                       const QString& CCostoActual = {});

    // The stored distribution tables as the table choice lists them, the empty
    // item first.
    static QStringList TablasDist(Session& s);
    // Rebuilds the grid from the stored table whose item was chosen (its first
    // four characters are the code); the empty item empties the grid.
    void CargaTablaDist(const QString& Item);

    // True when the operator must see and confirm the distribution. A
    // distribution that does not add up is always shown.
    bool Pideconfirmacion();

    // The statements of the rows with a cost centre and a positive percentage,
    // last row first, each followed by CR LF.
    QString SCriptCCosto(const QString& Periodo, const QString& NumeroAsiento, const QString& DH,
                         const QString& TipoReg, const QString& Moneda, const QString& Fecha,
                         const QString& Secuencia);

    // The line amount the labels show, rounded to the configured decimals.
    platform::Currency ImporteLinea() const;
    // Recomputes every qualifying row's amount from its percentage when the
    // percentages add up to 100, the last row taking the remainder. When
    // instead the amounts match the line and the percentages miss 100 only by
    // their row-by-row rounding, the last row's percentage takes the difference.
    void AjustaResto();
    // Adds the grid's sums to the totals; True when the percentages add up to
    // 100 and the amounts to the line amount, to the cent.
    bool Validato(platform::Currency& Porcentaje, platform::Currency& Importe) const;
    // The text of the box Accept shows when Validato fails.
    QString MensajeFueraDeLimites(platform::Currency Porcentaje, platform::Currency Importe) const;

    // The check of one field of the current row (Porcentaje, Importe, CCosto by
    // the editor's data field). On success the row's other cells are updated
    // and `Texto` becomes the formatted value; on failure the message.
    using Resultado = comun::Resultado;
    Resultado CampoValida(const QString& DataField, QString& Texto, int Fila);
    // Every row's cost centre; the first failing row and its message, or -1.
    int ValidaCCostos(QString& Mensaje);

    // Appends a row numbered with its row index.
    void AgregaFila();

private:
    void etiquetas(const QString& Cuenta, platform::Currency Importe);
    void agregaFila(const QString& numero, const QString& ccosto, const QString& porcentaje,
                    platform::Currency importe);
    bool califica(int fila) const;
    platform::Currency importe_;
    Session* s_;
};

// What the engine asks of the confirmation screen: show the distribution
// modally and return when it was accepted or cancelled (gCancelar says which).
class PantallaCCosto {
public:
    virtual ~PantallaCCosto() = default;
    virtual void Muestra(DistribucionCC& Distribucion) = 0;
};

// The session's hand-in: the program installs the screen at start-up.
struct ConfirmacionCCosto {
    std::function<std::unique_ptr<PantallaCCosto>()> crea;
};

class ClsCCosto {
public:
    explicit ClsCCosto(Session& s) : s_(&s) {}

    // Keeps the entry lines whose account is distributed; True when any was kept.
    bool HayCuentasCC(const std::vector<LineaAsiento>& Lineas);
    // The rows of every kept line, CR LF before each line's text; "CANCELADO"
    // when the operator cancelled a line's screen.
    QString SCriptCCosto(bool NumerarSecuencia, const QString& CCostoActual = {});
    // Statements of the kept lines that carry a cost centre, last line first.
    QString SCriptCCosto2() const;
    // Replaces the placeholders in STmp and returns it.
    static QString ActualizaHayCuentasCC2(QString& STmp, const QString& Asiento);
    // Keeps one line of an "account|amount|D/H|currency|date|TC|branch|number|letter|" record.
    bool HayCuentasCC2(QString& LineaVariables, const QString& CCostoActual = {});
    // The stored rows of one entry line, their statements carrying the sequence placeholder.
    QString LeeCCosto(const QString& Periodo, const QString& Mes, const QString& Asiento, const QString& Cuenta,
                      const QString& Secuencia, const QString& TipoReg, const QString& TC, const QString& suc,
                      const QString& Nro, const QString& letra, const QString& NewNroAsiento,
                      const QString& NewPeriodo, bool BuscaSinSecuencia);

    const std::vector<LineaCC>& Lineas() const { return mLineasCC; }

    // The screen; without one a distribution that needs confirmation cancels.
    std::function<std::unique_ptr<PantallaCCosto>()> pantalla;

private:
    std::vector<LineaCC> mLineasCC;
    Session* s_;
};

} // namespace ast
