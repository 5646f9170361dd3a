#pragma once
// The voucher-record services: the columns of the four detail grids of a
// voucher and the properties of the cell editors that serve them.
//
// The grids are engine models; the sales window only shows them. Column
// numbers are those of voucher/columnas_grillas.h.

#include <QString>
#include <functional>

#include "platform/basic/currency.h"

#include <optional>

class QObject;
class DialogoConsultaComprobantes;
class FormularioCargosReales;
namespace platform { class FlexGridModel; }

// What the grid layout depends on besides the voucher type. Read from the
// database by ClsCmnCptes::LeeAjustesGrillas; a test or a caller that already
// knows them hands them to ClsCmnCptes::DisponeGrillas directly.
struct AjustesGrillas {
    QString Sistema;                        // SISTEMA of the type's V_TA_CPTE row, trimmed
    bool PideDepositoEnCptes = false;       // "PideDepositoEnCptes"
    bool NoMostrarImportesEnOT = false;     // "NoMostrarImportesEnOT" (read for "OT" only)
    bool ListaPreciosPorItem = false;       // "V_ListaPreciosPorItemArticulos"
    bool ConfirmaUDEquiv = false;           // "ConfirmaUDEquiv"
    bool DescuentoPorArticulos = false;     // "V_DescuentoPorArticulos"
    bool ComprasDescuentoPorArticulo = false;  // "ComprasDescuentoPorArticulo", trimmed
    bool TransporteCombustibles = false;    // "TransporteCombustibles"
    QString NombreArticulos;                // "NombreArticulos" as stored: the article-code caption
    bool Maderera = false;                  // timber-trade mode of the session
};

// What a cell editor takes for one column: the field the validator and the
// lookup dispatcher switch on, the table the lookup offers, and the most
// characters the user may type (0: no limit).
struct PropiedadesEditor {
    QString DataField;
    QString Tag;
    int MaxLength = 0;
    friend bool operator==(const PropiedadesEditor&, const PropiedadesEditor&) = default;
};

class ClsCmnCptes {
public:
    // The sales form's text-width function: the width in twips of a text in the
    // form's current font. Column widths are counted in capital X of that font.
    using AnchoTexto = std::function<int(const QString&)>;

    // The fixed adjustment of the description column in the stock layout.
    static constexpr int AjusteDescripcionStock = 480;  // twips

    // Gives the grids their columns for the voucher type about to be entered:
    // count, captions, widths (0 hides a column and keeps its data) and the
    // alignment of the description columns. It empties the grids, so it runs
    // only when a voucher starts. Any grid may be null and is then left alone;
    // the tasks and other-concepts editors must be given with their grid (the
    // articles editor may be null). Editors are the window's text boxes (or any
    // object with "visible" and "text" properties): the tasks and articles
    // editors are hidden, the other-concepts editor's text emptied.
    // Errors (no V_TA_CPTE row for the type, a failing query, a missing editor)
    // are raised to the caller's error handler.
    void InicializaGrids(platform::FlexGridModel* MSFlexGrid1, platform::FlexGridModel* MSFlexGrid2,
                         platform::FlexGridModel* MSFlexGrid3, QObject* TxtEdit, QObject* txtEdit2,
                         QObject* txtEdit3, const AnchoTexto& TextWidth, const QString& TC,
                         platform::FlexGridModel* MSFlexGrid4 = nullptr);

    // The settings the layout reads: the type's system from V_TA_CPTE, the
    // configuration keys and the session's timber switch. Keys that only the
    // articles grid uses are read when that grid is laid out.
    static AjustesGrillas LeeAjustesGrillas(const QString& TC, bool conArticulos = true);

    // The layout itself, on settings already read.
    static void DisponeGrillas(const AjustesGrillas& Ajustes, platform::FlexGridModel* MSFlexGrid1,
                               platform::FlexGridModel* MSFlexGrid2, platform::FlexGridModel* MSFlexGrid3,
                               QObject* TxtEdit, QObject* txtEdit2, QObject* txtEdit3, const AnchoTexto& TextWidth,
                               const QString& TC, platform::FlexGridModel* MSFlexGrid4 = nullptr);

    // Sets the editor's DataField, Tag and MaxLength (its control descriptor)
    // for the column of the cell it is about to serve. The editor is told apart
    // by its control name: "TxtEdit" the tasks grid; "TxtEdit2", "TxtAux1",
    // "TxtAux2", "TxtAux3" the articles grid; "TxtEdit3" the other-concepts
    // grid (blanks around the name and letter case do not matter). A column
    // without an entry, or another name, leaves the three cleared.
    //
    // Only the descriptor changes: the window applies MaxLength to the text box
    // when it places the editor over a cell, so that text already typed into
    // the box is never cut by a shorter limit.
    void TextPropiedades(QObject& Editor, int Columna);

    // The properties for a control name and a column, as TextPropiedades sets them.
    static PropiedadesEditor PropiedadesColumna(const QString& NombreControl, int Columna);

    // The caption of the article-code column for the configured value: the
    // value with the first letter of each word in capitals and the rest in
    // small letters; "Código" when it is empty or blanks only.
    static QString TituloCodigoArticulo(const QString& NombreArticulos);

    // ---- the voucher action log (voucher/buchon.cpp)

    // The log row of a saved voucher: "A" when lEsAlta, else "M" when
    // lEsModificacion, else "B", stamped with the server's date and time. With
    // GeneraSentencia the INSERT goes to SentenciaSQL for the caller's batch and
    // nothing is written; otherwise it runs at once. Every value is quoted; the
    // complement must be a whole number and an empty entry number writes 0.
    // False when the row could not be built or written; the operator has then
    // been shown the error.
    bool ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento, bool lEsAlta,
                         bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL,
                         const QString& NroAsiento);

    // ---- voucher look-ups (voucher/consultas_comprobantes.cpp)

    // Lets the user pick a stored voucher in the query dialog: Respuesta gets
    // the chosen identifier (empty when nothing was chosen), IdComplemento and
    // Proveedor the dialog's values. An error is shown with the database
    // layer's reporter; leaving on it keeps the outputs not yet copied.
    void ConsultaComprobante(DialogoConsultaComprobantes& Dialogo, const QString& TC, QString& Respuesta,
                             const std::optional<QString>& filtro, QString& IdComplemento, QString& Proveedor);

    // Whether a voucher names the given one as its origin (voided ones only
    // when TenerEnCuentaAnulados). An origin whose identifier or complement
    // is not of a voucher's form is told to the operator and gives false.
    bool EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra, const QString& Complemento,
                                         bool TenerEnCuentaAnulados);

    // The total of the live vouchers, of any complement, made from the given
    // one; 0 when there is none or the origin is not of a voucher's form.
    platform::Currency ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra);

    // The balance of the applied charges of an account; 0 when there is none
    // or the operator leaves on an error.
    platform::Currency ImporteCargosReales(const QString& Cuenta);

    // Hands the customer and the registration to the caller's charges form and shows it.
    void ControlDeCargosReales(FormularioCargosReales& FrmCtrlCargosReales, const QString& Cliente,
                               const QString& Matricula);

    // How much of an article of a voucher is still to deliver: the first
    // line's ordered quantity less what stock has moved, never below 0.
    // Aplicado gets the delivered quantity.
    double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& idArticulo,
                           double& Aplicado);

    // ---- loading a stored voucher into the grids

    // ---- grid checks, status texts and the item-count grid

    // ---- stock sign, automatic lots, lot and serial lists

    // ---- stock movement rows, the stock entry and component discharge
};
