#pragma once
// The article line of the sales voucher: filling it from the article record,
// pricing it, netting negative lines. The routines are members of
// ventas::ComprobanteVenta (declared there under "article lines") and work on
// its article grid MSFlexGrid2:
//   bool CalculaLineaArticulo(bool CambioLargo = false);   // linea_articulo.cpp
//   bool CalculaMedidasMaderera(bool CambioLargo = false); // maderera.cpp
//   void AsignaRSArtic(platform::db::Recordset&);          // linea_articulo.cpp
//   void EspecialPDV(double CantidadEsp);
//   void RestaNegativo(int Fila);
//   void MuestraMarca();  void CopiaDatosLineaRepetida(const QString&, int);
//   void ObtieneCoeficienteEquivalencia();                 // equivalencias.cpp
//   bool EsEgresoStock(const QString&); void ValidaFamilia(); void LimpiarGrid(); // reglas_familia.cpp
//   void RefrescaTotalCorriente();
// This header holds the column numbers they share, under the names these
// routines use for the article grid's columns.

#include "common/columnas_grillas.h"

#include "platform/basic/currency.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class clsTotales;
class Session;

namespace platform::db {
class Recordset;
}

namespace ventas::columnas {

inline constexpr int Codigo = ColArticulos::Codigo;
inline constexpr int Descripcion = ColArticulos::Descripcion;
inline constexpr int Espesor = ColArticulos::Espesor;
inline constexpr int Ancho = ColArticulos::Ancho;
inline constexpr int Unidad = ColArticulos::Unidad;
inline constexpr int Deposito = ColArticulos::Deposito;
inline constexpr int Cantidad = ColArticulos::Cantidad;
inline constexpr int Coeficiente = ColArticulos::Coeficiente;  // also the length of a timber piece
inline constexpr int UnidadEquiv = ColArticulos::UnidadEquiv;
inline constexpr int CantidadEquiv = ColArticulos::CantidadEquiv;
inline constexpr int UnidadPrecio = ColArticulos::UnidadMadera;
inline constexpr int ImporteUnidad = ColArticulos::ImporteUnidadMadera;
inline constexpr int Importe = ColArticulos::Importe;
inline constexpr int Total = ColArticulos::Total;
inline constexpr int Exento = ColArticulos::EsExento;
inline constexpr int PrecioSinIva = ColArticulos::PrecioSinIva;
inline constexpr int ListaConIva = ColArticulos::ListaConIva;
inline constexpr int PrecioConIva = ColArticulos::PrecioConIva;
inline constexpr int TipoCoeficiente = ColArticulos::TipoCoeficiente;
inline constexpr int TasaIva = ColArticulos::TasaIva;
inline constexpr int Costo = ColArticulos::Costo;
inline constexpr int UnidadBase = ColArticulos::UnidadBase;
inline constexpr int UnidadCalculada = ColArticulos::UnidadGuardada;
inline constexpr int CantidadBase = ColArticulos::CantidadBase;
inline constexpr int Pesable = ColArticulos::Pesable;
inline constexpr int CodigoBarra = ColArticulos::CodigoBarra;
inline constexpr int PrecioOriginal = ColArticulos::PrecioOld;
inline constexpr int Familia = ColArticulos::Familia;
inline constexpr int LargoAnterior = ColArticulos::LargoAnt;
inline constexpr int MarkUpBase = ColArticulos::MKBaseFamilia;
inline constexpr int MonedaCosto = ColArticulos::Moneda;
inline constexpr int CotizacionCosto = ColArticulos::Cotizacion;

} // namespace ventas::columnas

namespace ventas {

class ComprobanteVenta;

// One pass that reprices the whole article detail (a change of customer or of
// list). Left to themselves, every line of such a pass would total the three
// grids again for the running total and record that total in the action log:
// the work grows with the square of the lines, and only the last figure of
// each survives the pass. While a pass runs, both are only noted as due; the
// pass settles them once, when it ends, from the grids as they then stand.
// The pass also keeps, for its own length only, the answers its lines would
// read again and again (list membership, prices, type descriptions, settings).
// Passes nest: only the outermost one settles.
// A re-check of every line (no repricing) opens a pass that only remembers:
// its lines show their totals, log entries and descriptions as they go, as
// they would alone; only the reads are shared.
class PasadaDeReprecio {
public:
    // Difiere: the lines' totals, log entries and descriptions wait for the end
    // of the pass (a repricing); otherwise the pass only keeps its reads.
    explicit PasadaDeReprecio(ComprobanteVenta& cv, bool Difiere = true);
    ~PasadaDeReprecio();
    PasadaDeReprecio(const PasadaDeReprecio&) = delete;
    PasadaDeReprecio& operator=(const PasadaDeReprecio&) = delete;

    // The pass under way on that voucher, or null.
    static PasadaDeReprecio* EnCurso(const ComprobanteVenta& cv);
    // The outermost pass on that voucher whose lines leave their totals, log
    // entries and descriptions to it, or null.
    static PasadaDeReprecio* QueDifiere(const ComprobanteVenta& cv);

    // The running total is due again (a line changed).
    void TotalDebido() { totalDebido_ = true; }
    // The running total was just computed over the three grids.
    void TotalAlDia() { totalDebido_ = false; }
    // A line's entry in the action log: the total it records is the current
    // one, or, when the running total is due, the one the pass ends with.
    void RegistroDebido(const QString& tipo, const QString& clave);

    // The articles found in a sale list during this pass (key: code and list,
    // in their key forms): every line asks it for its acceptance and again for
    // its repricing, and the list does not change under a pass that lasts a
    // moment.
    QSet<QString>& ArticulosEnLista() { return articulosEnLista_; }
    // The lists whose articles in the grid were read at once in this pass.
    QSet<QString>& ListasLeidas() { return listasLeidas_; }

    // The descriptions of article types read during this pass, by type code.
    QHash<QString, QString>& TiposDeArticulo() { return tiposDeArticulo_; }

    // The header's descriptions are due again (a line was validated by hand).
    // Lines do not change the header: they are shown once, when the pass ends.
    void RelacionDebida() { relacionDebida_ = true; }

    // The server's day as a voucher without a date is priced at, asked once
    // in this pass (empty: not asked yet).
    QString& FechaDelDia() { return fechaDelDia_; }

    // The shop's default deposit as read once in this pass (empty: not read yet).
    QString& DepositoPorDefecto() { return depositoPorDefecto_; }

    // A price look-up of this pass, by its whole question (see PrecioListaDeLinea).
    struct PrecioRecordado {
        platform::Currency precio;
        std::int16_t clase = 0;
        bool tieneIva = false;
        platform::Currency precioConIva;
        QString fecha;
        QString codArtPro;
        platform::Currency precioLista;
    };
    QHash<QString, PrecioRecordado>& Precios() { return precios_; }

    // An article look-up of this pass that found its article, by the code asked
    // and whether it was asked as a barcode: every line looks its article up for
    // its acceptance and again for its re-validation, and the master does not
    // change under a pass. The row is only read, never written.
    struct ArticuloHallado {
        std::shared_ptr<platform::db::Recordset> fila;
        QString codigo;
        QString unidadBase;
        double cantidad = 0;
        platform::Currency importe;
        // 0: the row is fila's current one (the look-up's own). Otherwise fila holds
        // the articles of the grid read at once, shared by the lines, and this is the
        // position (from 1) of the article's row, to move to before reading it.
        long posicion = 0;
    };
    QHash<QString, ArticuloHallado>& ArticulosHallados() { return articulosHallados_; }
    // Whether the articles of the grid were read at once in this pass.
    bool& ArticulosDeLaGrillaLeidos() { return articulosDeLaGrillaLeidos_; }

    // The rows of one price list and type for the grid's articles, read at once
    // in this pass: every line's price look-up would read its own row of them.
    // A line is answered only by the one row that can match its code: by each
    // code that no other row could be taken for, its position in filas (from 1).
    struct PreciosDeLista {
        std::shared_ptr<platform::db::Recordset> filas;   // null: not read, or the read failed
        QHash<QString, long> posiciones;
    };
    // The rows of the list IdLista (as the price look-up is given it) and type
    // TipoLista, read on the first question of the pass. A failed read answers
    // no line.
    const PreciosDeLista& PreciosDeLaGrilla(const QString& IdLista, const QString& TipoLista);

    // The codes of the article grid in key form, each once.
    QStringList ClavesDeLaGrilla() const;
    // One read of the pass that stands in for many a line would do: each row
    // handed to fila. False when it failed; nothing is shown, so each line then
    // asks on its own, as it would have.
    static bool LeeDeUnaVez(Session& s, const QString& sql, const std::function<void(platform::db::Recordset&)>& fila);
    // The same read, its rows kept for the pass (positioned before the first);
    // null when it failed.
    static std::shared_ptr<platform::db::Recordset> LeeYConserva(Session& s, const QString& sql);
    // A text as the database's text comparison sees it, or coarser: trailing
    // blanks, case and accents left out. Texts the database holds equal have
    // the same form; a pass only answers "no row" for a form nobody holds.
    static QString FormaComparable(const QString& texto);

    // The unit equivalences of the grid's articles, asked at once in this pass:
    // the forms of the codes asked and of those found with some.
    struct Equivalencias {
        bool leidas = false;
        QSet<QString> preguntadas;
        QSet<QString> halladas;
    };
    Equivalencias& EquivalenciasDeLaGrilla() { return equivalencias_; }

    // The table of article types read at once in this pass: by the form of each
    // trimmed code, the rows with that form (trimmed code, description).
    struct TablaDeTipos {
        bool leida = false;
        bool completa = false;   // false: the read failed, every line asks on its own
        QHash<QString, std::vector<std::pair<QString, QString>>> filas;
    };
    TablaDeTipos& TablaDeTiposDeArticulo() { return tablaDeTipos_; }

    // Line `fila` of the article grid was repriced and then refused, which ends
    // the pass: the log entry due records the total of the grid as it stood
    // before that repricing (`filaAntes`, the row's cells then), as each line
    // records the total it leaves.
    void RechazoTrasReprecio(int fila, const std::vector<QString>& filaAntes);

    // Settles what is due. Only an outermost pass does anything; a pass left
    // by an exception settles nothing.
    void Cierra();

private:
    static PasadaDeReprecio* Exterior(const ComprobanteVenta& cv, bool SoloLasQueDifieren);

    ComprobanteVenta& cv_;
    PasadaDeReprecio* anterior_;
    bool difiere_;
    bool exterior_;
    bool totalDebido_ = false;
    bool registroDebido_ = false;
    bool registroConTotalFinal_ = false;
    QString tipo_;
    QString clave_;
    QString textoRegistro_;
    QSet<QString> articulosEnLista_;
    QSet<QString> listasLeidas_;
    QHash<QString, QString> tiposDeArticulo_;
    QString depositoPorDefecto_;
    QString fechaDelDia_;
    bool relacionDebida_ = false;
    bool alicuotasLeidas_ = false;
    double alicuotaGeneral_ = 0;

    QHash<QString, PrecioRecordado> precios_;
    QHash<QString, ArticuloHallado> articulosHallados_;
    bool articulosDeLaGrillaLeidos_ = false;
    QHash<QString, PreciosDeLista> preciosDeLaGrilla_;
    Equivalencias equivalencias_;
    TablaDeTipos tablaDeTipos_;

    friend platform::Currency ImporteSinIvaDeLinea(ComprobanteVenta&, clsTotales&, platform::Currency, QString&, bool,
                                                   bool, double);
};

// ast::ObtieneLetraComprobante as the article lines ask it: every line asks
// with the same two conditions, several times over. The routine answers from
// the two texts alone, so the answer to the last pair asked is kept.
QString LetraDeLinea(const QString& CondivaEmpresa, const QString& CondivaCliente);

// clsTotales::ImporteSinIvaSegunLetra for a line. That routine reads the VAT
// rates from the shop's settings again on every call; inside a repricing pass
// the settings are read by the first line and the rest use the same rates.
platform::Currency ImporteSinIvaDeLinea(ComprobanteVenta& cv, clsTotales& t, platform::Currency Importe,
                                        QString& letra, bool exento, bool ClienteExento, double Alic);

// The sale price of an article line from a list (clsTotales::ImporteLista with
// a sale's fixed arguments). Inside a repricing pass every line asks the same
// question twice, for its acceptance and for its repricing: the second one is
// answered from the first when nothing of the answer can differ — the same
// arguments, an article the pass found in that sale list (so the look-up finds
// its row and shows nothing), a valid class, no currency conversion — and the
// look-up found a price. fechaClave is the voucher's date as the caller read
// it (empty when it has none), FechaCPte the date the look-up is given.
platform::Currency PrecioListaDeLinea(ComprobanteVenta& cv, clsTotales& t, const QString& IdLista,
                                      std::int16_t& ClasePR, const QString& CodArticulo, bool& TieneIVA,
                                      platform::Currency& PrecioConIVA, const QString& TipoLista, double TasaIVA,
                                      const QString& fechaClave, QString& FechaCPte, double PorcRecargo,
                                      const QString& MonedaCpte, QString& CodArtPro, platform::Currency& Precio_Lista,
                                      double CantidadOferta, bool* PrecioEncontrado);

} // namespace ventas
