#pragma once
// The rows of one staged voucher, section by section. The builders read the
// stored voucher and append the rows it prints, in print order, to the
// voucher's list; the staging run then writes the whole list in one
// transaction (auxiliar_comprobantes.cpp). Nothing here writes to the
// database.

#include "platform/basic/variant.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class DB_Dll;
class Session;

namespace ModGlobal::auxiliar {

// How a value goes into its statement: a text literal (quotes doubled, Null
// as NULL) or a number with a decimal point.
enum class Clase { Texto, Numero };

// The columns of AUX_MV_CPTE a staged row may fill, in the table's order.
enum class Col : std::uint8_t {
    TC, Usuario, Tipo, Seccion, IdComprobante, IdComplemento,
    Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7, Columna8,
    Encabezado, PieDePagina,
    Columna9, Columna10, Columna11, Columna12, Columna13, Columna14, Columna15, Columna16, Columna17,
    CantidadOrigen, ImporteEnLetras,
};
inline constexpr int kColumnasAuxiliar = static_cast<int>(Col::ImporteEnLetras) + 1;
// The column's name in the table.
QLatin1String NombreColumna(Col c);

struct ValorColumna {
    Col Columna;
    platform::Variant Valor;
    Clase Tipo = Clase::Texto;
};

// One staging row: its kind ("", "M", "3", "TA", "IN", "ZZ", "OC") and its own
// columns in the order they are listed. The key columns, the header text and
// the amount in words are added when the row is written.
struct FilaAuxiliar {
    QString Tipo;
    std::vector<ValorColumna> Columnas;

    void texto(Col columna, const platform::Variant& valor) { Columnas.push_back({columna, valor, Clase::Texto}); }
    void texto(Col columna, QString valor)
    {
        Columnas.push_back({columna, platform::Variant(std::move(valor)), Clase::Texto});
    }
    void numero(Col columna, const platform::Variant& valor) { Columnas.push_back({columna, valor, Clase::Numero}); }
};

// What every section knows of the voucher being staged.
struct CpteAuxiliar {
    Session* s = nullptr;
    DB_Dll* d = nullptr;

    QString UsuarioAux;          // "PC|user", as returned
    QString TC;                  // key form of width 4
    QString Sucursal, Numero, Letra;
    std::int64_t IdComplemento = 0;
    QString WhereCpte;           // " WHERE TC = '…' AND IDCOMPROBANTE = '…' AND IDCOMPLEMENTO = n"
    QString IdTarea;             // empty for the whole voucher
    bool NoMostrarImportesEnOT = false;
    std::int16_t LineasSeparacion = 3;

    // From the voucher row.
    platform::Variant Importe, Moneda, CondicionIva, ComprobanteOrigen, TcOrigen;
    // The articles' and the tasks' nets of the voucher row, which the nets
    // printed on the lines of a letter-A voucher add up to.
    platform::Variant ImporteInsumos, ImporteServicios;

    // Written on every row: the header text ("." when the voucher has none;
    // left out of the rows of a single task) and " " + the amount in words.
    bool ConEncabezado = true;
    QString Encabezado = QStringLiteral(".");
    QString ImporteLetras;

    std::vector<FilaAuxiliar> Filas;

    QString IdComprobante() const { return Sucursal + Numero + Letra; }
};

// The steps that read the voucher's rows answer false when the database
// refused a query: the layer has shown it to the operator, and the staging
// stops there.

// Sets ImporteLetras from the voucher's Importe and Moneda ("Pesos" for the
// local currency, the currency table's name otherwise).
[[nodiscard]] bool CalculaImporteEnLetras(CpteAuxiliar& c);
// Reads the header text (the lowest-ID "EN" observation) into Encabezado.
[[nodiscard]] bool LeeEncabezado(CpteAuxiliar& c);

// A section heading of LineasSeparacion rows: blank rows ("3") with the title
// row ("M") at position LineasSeparacion / 2; at least the title row.
void AgregaTituloSeccion(CpteAuxiliar& c, const QString& TituloSeccion);

// The sections, in the order the run calls them.
void AgregaFilaEncabezado(CpteAuxiliar& c);
[[nodiscard]] bool AgregaFilasTareas(CpteAuxiliar& c);
[[nodiscard]] bool AgregaFilasInsumos(CpteAuxiliar& c);
void AgregaFilaLotes(CpteAuxiliar& c, const QString& LotesComprobante);
[[nodiscard]] bool AgregaInsumosPendientesNP(CpteAuxiliar& c);
[[nodiscard]] bool AgregaOtrosConceptos(CpteAuxiliar& c);
[[nodiscard]] bool AgregaFilaPieDePagina(CpteAuxiliar& c);

// Every section of the voucher, in print order, as the run stages it.
[[nodiscard]] bool ArmaFilasComprobante(CpteAuxiliar& c);

// The INSERT of one row of the voucher, every value a literal of the database
// layer (apostrophes doubled).
QString SentenciaFila(const CpteAuxiliar& c, const FilaAuxiliar& f);
// The same appended to a batch text.
void AgregaSentenciaFila(QString& lote, const CpteAuxiliar& c, const FilaAuxiliar& f);

// The literals every row of the voucher shares (key columns, header text,
// amount in words), made once for the whole voucher.
struct LiteralesComunes {
    QString Columnas;        // ",Encabezado" when the rows carry the header text, then ",IMPORTEENLETRAS"
    QString Inicio;          // "'user','TC','id',complement,"
    QString Final;           // ",'header'" when carried, then ",' amount in words')"
    QString FinalSinEncabezado;   // ",' amount in words')"
    // The statement's opening up to its first value for the last column list
    // written: the rows of a section share it.
    std::vector<Col> UltimasColumnas;
    QString UltimaApertura;
    // The numbers written so far, by type and bits, as SQLValue wrote them: the
    // rows repeat theirs (quantities, rates).
    QHash<std::pair<int, quint64>, QString> Numeros;
};
LiteralesComunes LiteralesDelComprobante(const CpteAuxiliar& c);
void AgregaSentenciaFila(QString& lote, LiteralesComunes& comunes, const CpteAuxiliar& c, const FilaAuxiliar& f);

} // namespace ModGlobal::auxiliar
