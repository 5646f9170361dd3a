/*
 * Asks the operator which lots, serials, variants or positions make up the quantity of an article
 * line, and reads the stock figures behind those choices. A ClsCmnCptes request builds a form
 * object on the stack, sets its inputs and calls CargaDatos, which builds the grid rows. Then the
 * installed window runs the form, or the request accepts it directly when no form is to be shown.
 * Typed text waits in TxtEdit until EscribeEditor checks it and moves it to the grid;
 * CmdAceptar_Click turns the grid into pipe lists, which the request copies to its output
 * arguments. Key and quantity lists run in parallel, so item n of one belongs to item n of the
 * other.
 */
#include "voucher/pide_lotes.h"

#include "db/abre_consulta.h"
#include "db/db_dll.h"
#include "platform/basic/error.h"
#include "platform/basic/error_trap.h"
#include "platform/basic/vbstrings.h"
#include "platform/corvprint2/utiles.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialog_service.h"
#include "session/configuracion.h"
#include "session/session_state.h"
#include "stock/stock.h"
#include "voucher/auxiliares_comprobante.h"
#include "voucher/cls_cmn_cptes.h"

#include <cmath>
#include <memory>

namespace vb = platform::vb;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;
using platform::db::Recordset;

namespace {

using auxcpte::utiles;

// The same character as ListasSeriesLotes::SeparadorLoteSerie, so row keys built here can be
// compared with items of stored lists.
const QChar Sep255(255);
const QString Aviso = QStringLiteral("Aviso al Operador");
const QString AvisoExcl = QStringLiteral("Aviso al Operador!!!");

// A code in its stored key form, ready to go between quotes.
QString clave(const QString& codigo, int ancho) { return DB_Dll::SQLTexto(utiles().FormatoCodigo(vb::Trim(codigo), ancho)); }

QString campoSinNulo(Recordset& rs, const QString& nombre) { return utiles().SinNuloTexto(rs.Fields(nombre).Value()); }

double dbl(const QString& t) { return utiles().ValorDoble(vb::Trim(t)); }

// The items of a pipe list, trimmed (no trailing spare element).
std::vector<QString> items(const QString& lista)
{
    // DescomponeSerieLote leaves one empty element after the last item: "|A|B|" gives A, B and a
    // blank. Dropping it makes size() the number of items, and 0 for an empty list.
    std::vector<QString> v;
    ClsCmnCptes::DescomponeSerieLote(lista, v);
    if (!v.empty())
        v.pop_back();
    return v;
}

// Every word with its first letter in capitals and the rest small.
QString mayusculaInicial(const QString& t)
{
    // A letter is raised at the start or after a character that is neither letter nor digit, so
    // "TORNILLO 5MM X/CAJA" becomes "Tornillo 5mm X/Caja".
    QString r = t.toLower();
    for (int i = 0; i < r.size(); ++i)
        if (r[i].isLetter() && (i == 0 || !r[i - 1].isLetterOrNumber()))
            r[i] = r[i].toUpper();
    return r;
}

// TextPropiedades marks quantity columns with this DataField, and CampoValida picks its numeric
// checks by it.
bool esTextoCantidad(const QString& df) { return vb::sameText(vb::Trim(df), QStringLiteral("Cantidad")); }

} // namespace

// Reads the number a text begins with and ignores what follows: "12.5*3" gives 12.5 and "1,5"
// gives 1, since a point is the one decimal mark taken. A text without a leading number, or with a
// sign alone, gives 0.
double NumeroInicial(const QString& texto)
{
    const QString t = texto.trimmed();
    int i = 0;
    QString n;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        n += t[i++];
    // A second point ends the number, so "1.2.3" is read as 1.2.
    bool punto = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit())
            n += t[i];
        else if (t[i] == u'.' && !punto) {
            punto = true;
            n += t[i];
        } else
            break;
    }
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok ? v : 0.0;
}

// Fifteen significant digits drop the residue of binary sums: 0.1 + 0.2 is written "0.3". The
// decimal mark is a point whatever the locale, which is what NumeroInicial expects.
QString TextoNumero(double valor) { return QString::number(valor, 'g', 15); }

// ---------------------------------------------------------------- shared editor

EntradaConEditor::EntradaConEditor(Session& s) : s_(s)
{
    MSFlexGrid1.setRows(2);
    MSFlexGrid1.setCols(2);
    MSFlexGrid1.setFixedRows(1);
    MSFlexGrid1.setFixedCols(1);
    MSFlexGrid1.setWidth(6615);
    MSFlexGrid1.setHeight(2895);
    MSFlexGrid1.setTop(720);
    // Leaving the cell and giving the focus back to the grid both store a pending edit. The grid
    // is also the context object of the connections, so they end when it is destroyed.
    QObject::connect(&MSFlexGrid1, &platform::FlexGridModel::LeaveCell, &MSFlexGrid1, [this] { EscribeEditor(); });
    QObject::connect(&MSFlexGrid1, &platform::FlexGridModel::GotFocus, &MSFlexGrid1, [this] { EscribeEditor(); });
    QObject::connect(&MSFlexGrid1, &platform::FlexGridModel::KeyPress, &MSFlexGrid1,
                     [this](int& k) { MSFlexGrid1_KeyPress(k); });
}

// The window's callbacks are optional. They are tested before each use because the form can also
// run without a window, as PideSerieLote_Salidas does when MostrarForm is false.
void EntradaConEditor::avisa()
{
    if (alCambiarEditor)
        alCambiarEditor();
}

void EntradaConEditor::darFocoGrilla()
{
    if (alDarFocoGrilla)
        alDarFocoGrilla();
    // Stores the edit even when no window callback is set. If the callback already raised
    // GotFocus, the editor is hidden by now and this call returns at once.
    EscribeEditor();
}

void EntradaConEditor::desplazaSiHaceFalta()
{
    // Scrolls down one row when the bottom of the current cell lies below the grid's height, for
    // example a cell at 2700 with height 240 in a grid of 2895. One call moves one row, which is
    // enough after a single step of the cursor.
    if (MSFlexGrid1.Rows() > MSFlexGrid1.FixedRows() && MSFlexGrid1.Height() < MSFlexGrid1.CellTop() + MSFlexGrid1.CellHeight()
        && MSFlexGrid1.TopRow() + 1 < MSFlexGrid1.Rows())
        MSFlexGrid1.setTopRow(MSFlexGrid1.TopRow() + 1);
}

void EntradaConEditor::MSFlexGrid1_KeyPress(int KeyAscii)
{
    // Keys on the heading row or on a column the form does not let the operator edit do not open
    // the editor.
    if (MSFlexGrid1.Row() < MSFlexGrid1.FixedRows() || !PuedeEditar(MSFlexGrid1.Col()))
        return;
    // The column's properties come first, because DataField decides how the text will be checked
    // later.
    TextPropiedades(MSFlexGrid1.Col());
    // A printable key starts a new text with that character, replacing the old one. Codes from 0
    // to 32, Enter and space among them, open the editor on the text the cell already has.
    if (KeyAscii > 32 || KeyAscii < 0)
        TxtEdit.Text = QString(QChar(KeyAscii));
    else
        TxtEdit.Text = MSFlexGrid1.Text();
    // The edit remembers its own cell, so that EscribeEditor writes there even when the grid's
    // current cell has moved since.
    TxtEdit.Fila = MSFlexGrid1.Row();
    TxtEdit.Columna = MSFlexGrid1.Col();
    TxtEdit.Visible = true;
    desplazaSiHaceFalta();
    avisa();
}

void EntradaConEditor::TxtEdit_KeyDown(int KeyCode)
{
    // Enter, Esc, Up and Down end the edit; other keys belong to the text being typed.
    if (!(KeyCode == 13 || KeyCode == 27 || KeyCode == 38 || KeyCode == 40))
        return;
    if (KeyCode == 27) {
        // Esc leaves the cell as it was.
        TxtEdit.Visible = false;
        avisa();
        // The editor is hidden by now, so the GotFocus handler finds nothing to store and the
        // typed text is dropped.
        if (alDarFocoGrilla)
            alDarFocoGrilla();
        return;
    }
    // A refused text leaves the editor open on its cell. An accepted one is stored by EditKeyCode
    // through darFocoGrilla, which runs the check a second time inside EscribeEditor.
    if (!CampoValida())
        return;
    EditKeyCode(KeyCode);
    desplazaSiHaceFalta();
}

// Moves the pending text to the cell where the edit began, if it passes the form's check. A
// refused text is discarded here: the editor closes and the cell keeps what it had.
void EntradaConEditor::EscribeEditor()
{
    if (!TxtEdit.Visible)
        return;
    // Hidden first, so that the check's message box cannot bring us back here.
    TxtEdit.Visible = false;
    const int f = TxtEdit.Fila;
    const int c = TxtEdit.Columna;
    // The grid may have been rebuilt with fewer rows or columns since the edit began, and a cell
    // that no longer exists is skipped.
    if (f >= MSFlexGrid1.FixedRows() && f < MSFlexGrid1.Rows() && c >= 0 && c < MSFlexGrid1.Cols()) {
        const int fa = MSFlexGrid1.Row();
        const int ca = MSFlexGrid1.Col();
        // Signals are blocked because the current cell is moved to the edited one and back, and
        // this must not look to listeners like the operator leaving a cell.
        const QSignalBlocker b(&MSFlexGrid1);
        // The check reads the editor's row; put it current while it runs.
        MSFlexGrid1.setCurrentCell(f, c);
        if (CampoValida())
            MSFlexGrid1.setTextMatrix(f, c, TxtEdit.Text);
        // The cursor goes back to where the caller had it, so a move that triggered the store
        // still stands.
        MSFlexGrid1.setCurrentCell(fa, ca);
    }
    avisa();
}

// Leaves Lotes, Series, Posiciones and the quantity untouched. In the stock form the first two
// were loaded with the earlier choice, so cancelling hands that choice back.
void EntradaConEditor::CmdCancelar_Click() { oculta(); }

void EntradaConEditor::oculta()
{
    TxtEdit.Visible = false;
    Oculto = true;
    avisa();
}

void EntradaConEditor::ajustaAnchoColumnas()
{
    // The heading counts for the width too. A column without text keeps the width it had, which is
    // how the empty lot column of LoteyPosicion stays at 0.
    for (int c = 0; c < MSFlexGrid1.Cols(); ++c) {
        int largo = 0;
        for (int r = 0; r < MSFlexGrid1.Rows(); ++r)
            largo = std::max(largo, int(MSFlexGrid1.TextMatrix(r, c).size()));
        if (largo > 0)
            MSFlexGrid1.setColWidth(c, W(largo));
    }
}

// ---------------------------------------------------------------- lots and serials

CargaLotesSeries::CargaLotesSeries(Session& s) : EntradaConEditor(s)
{
    Caption = QStringLiteral("Numeros de Serie");
    lblArticulo = QStringLiteral("Artículo-Descripción");
    // Read once, when the form is built. When set, CmdAceptar_Click demands serials written as
    // serial*quantity.
    SerieAsterisco = vb::sameText(ModGlobal::Cfg(s, QStringLiteral("ART_FormatoSerieAsterisco")), QStringLiteral("SI"));
}

// The key of a row is lot, separator and serial. The separator is there even when one part is
// blank, so a lot without serial differs from a serial without lot, and a blank row has the
// separator alone as its key.
QString CargaLotesSeries::ClaveFila(int Fila) const
{
    return vb::Trim(MSFlexGrid1.TextMatrix(Fila, 0)) + Sep255 + vb::Trim(MSFlexGrid1.TextMatrix(Fila, 1));
}

void CargaLotesSeries::CargaDatos()
{
    // The flags are settled first because the later steps choose columns by them. The order of the
    // steps matters as well: the grid is emptied, rows and earlier choices are loaded, other
    // lines' quantities are taken off the stock, and then widths are measured on the final texts.
    EsSerieYLote = EsSerie && EsLote;
    const QString dep = QStringLiteral(" (Deposito: ") + Deposito + QStringLiteral(")");
    if (EsTalle) {
        Caption = QStringLiteral("Talles, Colores, Sexo") + dep;
        if (EsSerieYLote) {
            // A variant article marked with both flags is handled as serials alone. With EsLote
            // cleared, the entry form reloads the earlier items into column 1 and returns the list
            // in Series.
            EsSerieYLote = false;
            EsLote = false;
        }
    } else if (EsSerieYLote)
        Caption = QStringLiteral("Números de Lote y Serie") + dep;
    else if (EsSerie)
        Caption = QStringLiteral("Números de Serie") + dep;
    else if (EsLote)
        Caption = QStringLiteral("Números de Lote") + dep;
    lblArticulo = mayusculaInicial(ArticuloDescripcion);
    InicializaGrid();
    VerificaAnteriores();
    VerificaExistenciasEnGrilla();
    ajustaAnchoColumnas();
    // The cursor starts on the column that PuedeEditar accepts, so typing can begin at once.
    if (MSFlexGrid1.Rows() > 1)
        MSFlexGrid1.setCurrentCell(1, EsConsultaDeSerieLote ? 3 : 1);
}

void CargaLotesSeries::InicializaGrid()
{
    platform::FlexGridModel& g = MSFlexGrid1;
    if (EsConsultaDeSerieLote) {
        g.Clear();
        g.setCols(4);
        g.setFixedCols(2);
        // Just the heading row is left; VerificaAnteriores appends one row per stock record.
        g.setRows(1);
        g.setTextMatrix(0, 0, EsTalle ? QStringLiteral("TALLE-COLOR-SEXO") : QStringLiteral("LOTE"));
        g.setTextMatrix(0, 1, QStringLiteral("SERIE"));
        g.setTextMatrix(0, 2, QStringLiteral("CANT. STOCK"));
        g.setTextMatrix(0, 3, QStringLiteral("CANT. "));
        g.setColWidth(0, EsLote ? W(18) : 0);
        g.setColWidth(1, EsSerie ? W(25) : 0);
        g.setColWidth(2, W(12));
        g.setColWidth(3, W(25));
        g.setColAlignment(0, 3);
        g.setColAlignment(1, 3);
    } else {
        // Without a stock query the grid has one blank row per unit plus the heading: a quantity
        // of 3 gives 4 rows. A fraction is rounded to the nearest whole number.
        g.setRows(int(std::nearbyint(Cantidad)) + 1);
        if (EsSerie) {
            g.setTextMatrix(0, 1, QStringLiteral("Número de Serie"));
            g.setColWidth(1, W(25));
        }
        g.setColWidth(0, 0);
    }
}

// Loads the rows and the earlier choice. The entry form puts earlier serials into its ready-made
// rows; the stock form reads the rows from the database, adds earlier keys missing there and then
// fills in the quantities.
void CargaLotesSeries::VerificaAnteriores()
{
    platform::FlexGridModel& g = MSFlexGrid1;
    if (!EsConsultaDeSerieLote) {
        if (!(EsSerie && !EsLote))
            return;
        // The row counter is shared by both lists, so the items of the second go on below those of
        // the first.
        int fila = 1;
        for (const QString& lista : {SeriesAnteriores, LotesAnteriores}) {
            if (vb::Trim(QString(lista).remove(u'|')).isEmpty())
                continue;
            QString resto = vb::Trim(lista);
            // Up to two opening bars are dropped, so "||A|" and "|A|" both begin with the item A
            // and leave no blank row at the top.
            for (int k = 0; k < 2 && resto.startsWith(u'|'); ++k)
                resto.remove(0, 1);
            while (!vb::Trim(resto).isEmpty()) {
                const int p = resto.indexOf(u'|');
                // Stops at an item without its closing bar or when the rows run out: for 2 units,
                // "|A|B|C|" fills two rows and C is left out.
                if (p < 0 || fila >= g.Rows())
                    break;
                g.setTextMatrix(fila++, 1, resto.left(p));
                resto = resto.mid(p + 1);
            }
        }
        return;
    }
    Recordset rs;
    int registros = 0;
    try {
        // Records without stock are not offered. The order by lot and then serial also decides the
        // proposal, which fills rows from the top.
        abreConsulta(s_.gDB(), QString(QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '"))
                                    + clave(Articulo, 25) + QStringLiteral("' AND CANTIDAD > 0  AND IDDEPOSITO = '")
                                    + DB_Dll::SQLTexto(Deposito) + QStringLiteral("' ORDER BY NROLOTE, NROSERIE "),
                                rs);
        if (rs.State() != 0) {
            for (; !rs.Eof(); rs.MoveNext()) {
                ++registros;
                // Every stock row carries its lot, serial and stock, serials too, so
                // that each one is checked against what it holds.
                g.AddItem(vb::Trim(campoSinNulo(rs, QStringLiteral("NroLote"))) + u'\t' + vb::Trim(campoSinNulo(rs, QStringLiteral("NroSerie")))
                          + u'\t' + campoSinNulo(rs, QStringLiteral("Cantidad")) + u'\t');
            }
        }
    } catch (const platform::VbError&) {
        return;
    }
    // Earlier keys no longer in stock come back as rows without stock.
    std::vector<QString> enStock;
    // The keys are taken before rows are added, so an earlier item is compared with real stock
    // rows and not with rows appended for other items.
    for (int r = 1; r < g.Rows(); ++r)
        enStock.push_back(ClaveFila(r));
    for (const QString& it : items(Lotes)) {
        // A lone separator is the key of a blank row from an earlier acceptance and stands for no
        // lot or serial.
        if (it == QString(Sep255) || it.isEmpty())
            continue;
        bool hay = false;
        // An item saved without a separator is a lot alone and gets one here, because row keys
        // have it.
        for (const QString& k : enStock)
            hay = hay || vb::sameText(k, it.contains(Sep255) ? it : it + Sep255);
        if (hay)
            continue;
        const int p = it.indexOf(Sep255);
        // Stock and quantity start at 0; the quantity chosen earlier is put in below, once the row
        // exists.
        g.AddItem((p < 0 ? it : it.left(p)) + u'\t' + (p < 0 ? QString() : it.mid(p + 1)) + QStringLiteral("\t0\t0"));
    }
    if (registros > 0)
        g.AddItem(QString());
    if (!Lotes.isEmpty()) {
        // The earlier choice is kept, also when the stock query found nothing.
        for (int r = 1; r < g.Rows(); ++r) {
            // The position of the key in Lotes is also the position of its quantity in Series.
            // With two keys and "|2|5|", the row of the second key gets 5. Busca_Lotes_Series
            // returns the count plus one for a key it does not find, here 3, so the upper limit is
            // what tells a match from a miss.
            const int pos = ClsCmnCptes::Busca_Lotes_Series(Lotes, ClaveFila(r));
            if (pos > 0 && pos <= ClsCmnCptes::Cantidad_Series_Lotes(Lotes))
                g.setTextMatrix(r, 3, TextoNumero(NumeroInicial(ClsCmnCptes::ExtraeSerieLote(Series, pos))));
        }
    } else
        CompletaCantidades();
}

// Takes off the stock column what the voucher's other lines already use. With no earlier choice it
// then makes the proposal again from those net figures.
void CargaLotesSeries::VerificaExistenciasEnGrilla()
{
    if (!EsConsultaDeSerieLote)
        return;
    platform::FlexGridModel& g = MSFlexGrid1;
    if (!LotesExistentes.isEmpty()) {
        const std::vector<QString> claves = items(LotesExistentes);
        const std::vector<QString> cants = items(SeriesExistentes);
        for (std::size_t i = 0; i < claves.size(); ++i) {
            const QString k = claves[i].contains(Sep255) ? claves[i] : claves[i] + Sep255;
            for (int r = 1; r < g.Rows(); ++r) {
                // Lot and serial alike: the whole key must match.
                if (vb::sameText(ClaveFila(r), k)) {
                    // A stock of 10 with 4 on another line leaves 6. A key used by two lines
                    // appears twice in the list and is subtracted twice, each time with that
                    // line's quantity. A missing quantity counts as 0.
                    const double otros = i < cants.size() ? NumeroInicial(cants[i]) : 0.0;
                    g.setTextMatrix(r, 2, TextoNumero(NumeroInicial(g.TextMatrix(r, 2)) - otros));
                    break;
                }
            }
        }
    }
    if (Lotes.isEmpty()) {
        // CompletaCantidades proposed from the stock before other lines were taken off. Those
        // figures are cleared because ProponeCantidades adds to what a row already has.
        for (int r = 1; r < g.Rows(); ++r)
            g.setTextMatrix(r, 3, QStringLiteral("0"));
        ProponeCantidades();
    }
}

// Shares Cantidad among the rows from the top, up to the net stock of each. For 10 units and
// stocks of 6 and 7, the first row gets 6, the remainder becomes 10 - 6 = 4, and the second row
// gets 4. If the stock runs out, the sum stays below Cantidad and CmdAceptar_Click deals with the
// difference.
void CargaLotesSeries::ProponeCantidades()
{
    platform::FlexGridModel& g = MSFlexGrid1;
    double resto = Cantidad;
    for (int r = 1; r < g.Rows() && resto > 0; ++r) {
        // No row is given more than it holds, a single row neither.
        const double q = NumeroInicial(g.TextMatrix(r, 3));
        // Net stock can drop below zero after the other lines are subtracted; such a row counts as
        // holding nothing.
        const double d = std::max(0.0, NumeroInicial(g.TextMatrix(r, 2)));
        if (q + resto <= d) {
            g.setTextMatrix(r, 3, TextoNumero(q + resto));
            resto = 0;
        } else {
            g.setTextMatrix(r, 3, TextoNumero(std::max(q, d)));
            resto = Cantidad - SumaFilas(-1);
        }
    }
}

// A first share-out on the stock as read from the database: for 5 units and stocks of 3 and 4 it
// writes 3 and 2. Rows after the point where nothing is left are not written.
void CargaLotesSeries::CompletaCantidades()
{
    platform::FlexGridModel& g = MSFlexGrid1;
    double resto = Cantidad;
    for (int r = 1; r < g.Rows() && resto > 0; ++r) {
        double x = std::min(dbl(g.TextMatrix(r, 2)), resto);
        if (x <= 0)
            x = 0;
        resto -= x;
        g.setTextMatrix(r, 3, TextoNumero(x));
    }
}

// Adds the quantity column, leaving out row MenosCual. Rows start at 1, so -1 leaves out none. The
// two-column entry grid has no quantity column and gives 0.
double CargaLotesSeries::SumaFilas(int MenosCual) const
{
    double t = 0;
    for (int r = 1; r < MSFlexGrid1.Rows(); ++r)
        if (r != MenosCual && MSFlexGrid1.Cols() > 3)
            t += dbl(MSFlexGrid1.TextMatrix(r, 3));
    return t;
}

// Compared without a tolerance. Typed quantities must be whole numbers here, and sums of those are
// exact at ordinary sizes.
bool CargaLotesSeries::ValidaCantidadCantidadPedida() const { return SumaFilas(-1) == Cantidad; }

// Copies the text of the first row into the rows still blank; rows with a text of their own keep
// it. A blank first row changes nothing.
void CargaLotesSeries::CompletaTodoIgual()
{
    platform::FlexGridModel& g = MSFlexGrid1;
    if (g.Rows() < 2)
        return;
    const QString t = vb::Trim(g.TextMatrix(1, 1));
    for (int r = 1; r < g.Rows(); ++r)
        if (vb::Trim(g.TextMatrix(r, 1)).isEmpty())
            g.setTextMatrix(r, 1, t);
}

void CargaLotesSeries::TextPropiedades(int Col)
{
    TxtEdit.DataField.clear();
    TxtEdit.Tag.clear();
    // The text limit equals the width that clave gives to lots and serials in the stock queries.
    TxtEdit.MaxLength = 25;
    if (EsConsultaDeSerieLote && (Col == 2 || Col == 3)) {
        TxtEdit.DataField = QStringLiteral("Cantidad");
        TxtEdit.MaxLength = 0;
    }
}

bool CargaLotesSeries::PuedeEditar(int Col) const { return EsConsultaDeSerieLote ? Col == 3 : Col == 1; }

// Checks the pending text and, for the first row of a lot entry, spreads it over the blank rows. A
// failure is shown in a box and returns false, which keeps the text out of the grid.
bool CargaLotesSeries::CampoValida()
{
    error_ = false;
    const QString texto = vb::Trim(TxtEdit.Text);
    QString fallo;
    if (esTextoCantidad(TxtEdit.DataField)) {
        if (!EsConsultaDeSerieLote)
            return true;
        const double v = utiles().ValorDoble(texto);
        // The stock to compare with is that of the edited row, which need not be the current one;
        // the current row serves when the editor has none. A quantity of 0 passes whatever the
        // stock, so a row can be emptied.
        const int r = TxtEdit.Fila >= 1 ? TxtEdit.Fila : MSFlexGrid1.Row();
        if (v < 0)
            fallo = QStringLiteral("La Cantidad no puede ser Menor a Cero");
        else if (v - std::nearbyint(v) != 0)
            fallo = QStringLiteral("No Puede Informase Cantidades que no Sean Enteras");
        else {
            IdDeposito = !Deposito.isEmpty() ? Deposito : QStringLiteral("Ignorar");
            // Lot and serial rows alike hold no more than their stock net of
            // the voucher's other lines: a serial cannot go out twice.
            if (v > 0 && v > dbl(MSFlexGrid1.TextMatrix(r, 2)))
                fallo = QStringLiteral("La Cantidad supera a la cantidad disponible en Stock");
        }
    } else if (!EsConsultaDeSerieLote && TxtEdit.Fila == 1 && !(EsSerie && !EsLote && !EsTalle)) {
        // The first lot fills the blank rows; serials are one per unit, never copied.
        MSFlexGrid1.setTextMatrix(1, TxtEdit.Columna, TxtEdit.Text);
        // Works because the typed text was put in row 1 just before: the copy is made from the
        // grid, not from the editor.
        CompletaTodoIgual();
    }
    if (!fallo.isEmpty()) {
        error_ = true;
        s_.msgBox(fallo, mb::Critical, Aviso);
        return false;
    }
    return true;
}

void CargaLotesSeries::EditKeyCode(int KeyCode)
{
    platform::FlexGridModel& g = MSFlexGrid1;
    // Stores the edit before the cursor moves, so the new position is not mixed up with the cell
    // being written.
    darFocoGrilla();
    if (KeyCode == 13) {
        // The last matching test wins. In the two-column entry grid the result is 1 whatever the
        // flags, so Enter goes down one row and stays put on the last.
        int ultima = 2;
        if (EsSerieYLote)
            ultima = 3;
        if (EsConsultaDeSerieLote)
            ultima = 3;
        if (EsSerie)
            ultima = 2;
        if (g.Cols() == 2)
            ultima = 1;
        if (g.Col() == ultima) {
            if (g.Row() + 1 < g.Rows())
                g.setRow(g.Row() + 1);
            else
                g.setCol(1);
            if (EsSerieYLote && g.Cols() > 2)
                g.setCol(2);
        } else if (EsSerieYLote && g.Col() + 1 < g.Cols())
            g.setCol(g.Col() + 1);
        if (EsConsultaDeSerieLote)
            g.setCol(3);
    } else if (KeyCode == 38) {
        if (g.Row() > 1)
            g.setRow(g.Row() - 1);
    } else if (KeyCode == 40) {
        if (g.Row() + 1 < g.Rows())
            g.setRow(g.Row() + 1);
        // Down keeps the cursor on the entry column.
        g.setCol(EsConsultaDeSerieLote ? 3 : 1);
    }
}

// Button 1 copies the current cell to the rows below it in the same column; other buttons blank
// those rows. The texts do not pass through CampoValida, which is one reason CmdAceptar_Click
// checks the rows again.
void CargaLotesSeries::Toolbar1_ButtonClick(int Index)
{
    platform::FlexGridModel& g = MSFlexGrid1;
    if (g.Row() < 1)
        return;
    const QString t = vb::Trim(g.Text());
    for (int r = g.Row() + 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, g.Col(), Index == 1 ? t : QString());
}

// Builds a list with one item per row, from the row keys or from one column. A blank becomes "-"
// instead of being left out, so key and quantity lists keep the same length: "|2|-|" still says
// that the second key has no quantity, and NumeroInicial reads "-" as 0.
QString CargaLotesSeries::ListaColumna(int Col, bool Claves) const
{
    QString l = QStringLiteral("|");
    for (int r = 1; r < MSFlexGrid1.Rows(); ++r) {
        const QString t = Claves ? ClaveFila(r) : vb::Trim(MSFlexGrid1.TextMatrix(r, Col));
        l += (vb::Trim(t).isEmpty() ? QStringLiteral("-") : t) + u'|';
    }
    // Reached by a grid without rows, whose list is a bare bar; the result is then empty.
    if (vb::Trim(QString(l).remove(u'|')).isEmpty())
        return {};
    return l;
}

void CargaLotesSeries::CmdAceptar_Click()
{
    // A text still in the editor is stored first; without this the check and the lists would miss
    // the last thing typed.
    EscribeEditor();
    platform::FlexGridModel& g = MSFlexGrid1;
    if (EsConsultaDeSerieLote) {
        // Every row again, since proposals and earlier choices were never typed.
        for (int r = 1; r < g.Rows(); ++r) {
            const double v = dbl(g.TextMatrix(r, 3));
            QString fallo;
            if (v < 0)
                fallo = QStringLiteral("La Cantidad no puede ser Menor a Cero");
            else if (v > 0 && v > dbl(g.TextMatrix(r, 2)))
                fallo = QStringLiteral("La Cantidad supera a la cantidad disponible en Stock");
            if (!fallo.isEmpty()) {
                // The cursor is left on the refused row so the operator can correct it.
                g.setCurrentCell(r, 3);
                s_.msgBox(fallo, mb::Critical, Aviso);
                return;
            }
        }
        if (!ValidaCantidadCantidadPedida()) {
            const double suma = SumaFilas(-1);
            // With no form on screen nobody can complete the quantities. The routine leaves before
            // the lists are rebuilt, so the caller gets back the earlier ones and the quantity
            // unchanged.
            if (suma < Cantidad && !MostrarForm) {
                s_.msgBox(QStringLiteral("El Stock es Menor a la cantidad solicitada "), mb::Information, AvisoExcl);
                return;
            }
            const QString primera =
                suma > Cantidad
                    ? QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario de Carga de Datos")
                    : QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de Carga de Datos");
            if (s_.msgBox(primera + QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?"),
                          mb::YesNo + mb::Question, AvisoExcl)
                != mr::Yes) {
                s_.msgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + TextoNumero(Cantidad), mb::Critical,
                          Aviso);
                return;
            }
            // The operator agreed to change the quantity of the line; PideSerieLote_Salidas passes
            // the new one to its caller.
            Cantidad = suma;
        }
        // Both lists cover the same rows in the same order, which VerificaAnteriores relies on
        // when the choice is opened again.
        Lotes = ListaColumna(0, true);
        Series = ListaColumna(3, false);
    } else {
        // Blank rows are filled from the first before the list is built, except for plain serials,
        // where a blank stays blank.
        if (!(EsSerie && !EsLote && !EsTalle))
            CompletaTodoIgual();
        if (EsSerie) {
            std::vector<QString> vistos;
            for (int r = 1; r < g.Rows(); ++r) {
                const QString t = vb::Trim(g.TextMatrix(r, 1));
                // Blank rows are no error here; ListaColumna writes them as "-".
                if (t.isEmpty())
                    continue;
                if (SerieAsterisco && !t.contains(u'*')) {
                    s_.msgBox(QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\n"
                                             "Verifique la configuracion del sistema - Stock / Otros"),
                              mb::OkOnly);
                    return;
                }
                // A serial names one unit: the same one twice in a line is refused.
                const QString serie = vb::Trim(SerieAsterisco ? t.section(u'*', 0, 0) : t);
                // The comparison ignores case and, in the serial*quantity form, the quantity:
                // "A1*2" and "a1*3" count as the same serial.
                for (const QString& v : vistos)
                    if (vb::sameText(v, serie)) {
                        g.setCurrentCell(r, 1);
                        s_.msgBox(QStringLiteral("El Número de Serie ") + serie + QStringLiteral(" está repetido"),
                                  mb::Critical, Aviso);
                        return;
                    }
                vistos.push_back(serie);
            }
        }
        const QString lista = ListaColumna(1, false);
        // The texts come from the same column in each case; the flags decide which list carries
        // them, and the other is cleared so that no old value goes out with it. Lots with serials
        // travel in Series.
        if (EsSerieYLote || !EsLote) {
            Series = lista;
            Lotes.clear();
        } else {
            Lotes = lista;
            Series.clear();
        }
    }
    oculta();
}

// ---------------------------------------------------------------- positions and lots

LoteyPosicion::LoteyPosicion(Session& s) : EntradaConEditor(s)
{
    Caption = QStringLiteral("Posiciones");
    lblArticulo = QStringLiteral("Artículo-Descripción");
}

void LoteyPosicion::CargaDatos()
{
    EsPosicionYLote = EsPosicion && EsLote;
    const QString dep = QStringLiteral(" (Deposito: ") + Deposito + QStringLiteral(")");
    if (EsPosicionYLote)
        Caption = QStringLiteral("Posiciones y Lotes") + dep;
    else if (EsPosicion)
        Caption = QStringLiteral("Posiciones") + dep;
    else if (EsLote)
        Caption = QStringLiteral("Números de Lote") + dep;
    lblArticulo = mayusculaInicial(ArticuloDescripcion);
    InicializaGrid();
    VerificaAnteriores();
    if (MSFlexGrid1.Cols() > 4)
        MSFlexGrid1.setCurrentCell(MSFlexGrid1.Rows() - 1, 4);
    ajustaAnchoColumnas();
}

void LoteyPosicion::InicializaGrid()
{
    platform::FlexGridModel& g = MSFlexGrid1;
    g.Clear();
    g.setCols(5);
    // Without positions no headings are set, and VerificaAnteriores loads no rows either.
    if (!EsPosicion)
        return;
    // The lot heading is blank when lots are not used, so ajustaAnchoColumnas finds no text in
    // that column and leaves it hidden.
    const QStringList t{QStringLiteral("POSICION"), EsPosicionYLote ? QStringLiteral("LOTE") : QString(),
                        QStringLiteral("UNIDAD"), QStringLiteral("DISPONIBLE"), QStringLiteral("CANT.")};
    for (int c = 0; c < 5; ++c)
        g.setTextMatrix(0, c, t[c]);
    if (!EsPosicionYLote)
        g.setColWidth(1, 0);
    g.setRows(1);
    g.setColAlignment(0, 3);
    g.setColAlignment(1, 3);
}

void LoteyPosicion::CargaFilas(bool ConLote)
{
    // Joining on the position leaves out balances without one, since a null matches nothing;
    // AgregaFilaDeposito reads those. The order, by lot, then entry order, then position, is the
    // order in which CompletaCantidades uses up the stock.
    QString sql = QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion,")
                        + (ConLote ? QStringLiteral("AC_SALDOSLAYOUT.nrolote,") : QString())
                        + QStringLiteral("AC_SALDOSLAYOUT.idunidadbase, isnull(AC_SALDOSLAYOUT.saldo,0) as disponible "
                                         "FROM AC_SALDOSLAYOUT, ma_posiciones WHERE  ac_saldoslayout.iddeposito=ma_posiciones.iddeposito "
                                         "and ac_saldoslayout.idposicion=ma_posiciones.idposicion and  ac_saldoslayout.IDDEPOSITO='")
                        + clave(Deposito, 4) + QStringLiteral("' and ac_saldoslayout.idarticulo='") + clave(Articulo, 25)
                        + QStringLiteral("' and ac_saldoslayout.saldo > 0 order by ac_saldoslayout.nrolote,ma_posiciones.ordeningreso,"
                                         "ac_saldoslayout.idposicion  ");
    Recordset rs;
    abreConsulta(s_.gDB(), sql, rs);
    if (rs.State() == 0)
        return;
    // Error trap ("CargaDatos"): a row whose quantity cannot be converted goes to the
    // database layer's box and is passed over, whatever the answer.
    const platform::ErrorTrap trampaFila(QStringLiteral("CargaDatos"), platform::TrapStyle::Report,
                                         [this](const platform::VbError& e, const QString& rutina) {
                                             s_.gDB().TratamientoErrores(e, std::nullopt, rutina);
                                             return mr::Ignore;
                                         });
    for (; !rs.Eof(); rs.MoveNext()) {
        QString base = utiles().FormatoCodigo(campoSinNulo(rs, QStringLiteral("idunidadbase")), 4);
        // The trap is run once per record, so a failure ends that row and the loop goes on with
        // the next.
        trampaFila.run({[&] {
            const double disp = Stock::ConvierteCantidadUnidadInversa(
                s_, Articulo, const_cast<QString&>(IUNIDAD), dbl(campoSinNulo(rs, QStringLiteral("disponible"))), base);
            MSFlexGrid1.AddItem(vb::Trim(campoSinNulo(rs, QStringLiteral("idposicion"))) + u'\t'
                                + (ConLote ? vb::Trim(campoSinNulo(rs, QStringLiteral("nrolote"))) : QString()) + u'\t'
                                + IUNIDAD + u'\t' + TextoNumero(disp) + QStringLiteral("\t0"));
        }});
    }
}

// Adds the row for stock held by the deposit without a position. With no such record the row is
// added just when Siempre asks for it, with balance 0; otherwise filaDeposito_ stays at -1.
void LoteyPosicion::AgregaFilaDeposito(bool Siempre)
{
    filaDeposito_ = -1;
    Recordset rs;
    abreConsulta(s_.gDB(), QStringLiteral("SELECT (ISNULL(SALDO,0)) AS SALDO FROM AC_SALDOSLAYOUT WHERE IDDEPOSITO='")
                                + clave(Deposito, 4) + QStringLiteral("' AND IDARTICULO='") + clave(Articulo, 25)
                                + QStringLiteral("' and idposicion is null"),
                            rs);
    QString saldo;
    if (rs.State() != 0 && !rs.Eof())
        saldo = campoSinNulo(rs, QStringLiteral("SALDO"));
    else if (!Siempre)
        return;
    else
        saldo = QStringLiteral("0");
    MSFlexGrid1.AddItem(QStringLiteral("DEPOSITO ") + Deposito + QStringLiteral("\t\t\t") + saldo + QStringLiteral("\t0"));
    // The index is kept because this row is recognised by its number and not by its text. Code
    // that moves rows must update it.
    filaDeposito_ = MSFlexGrid1.Rows() - 1;
}

// Splits the earlier positions into names and quantities: "|P1*3|*2|" gives P1 with 3 and a blank
// name with 2, the blank meaning the deposit itself. An item without its bar or its asterisk is
// reported and ends the reading; the items before it stay in Pos and Cant, but Lot is not filled.
bool LoteyPosicion::CuentaSeriesYLotes(std::vector<QString>& Pos, std::vector<QString>& Cant, std::vector<QString>& Lot)
{
    Pos.clear();
    Cant.clear();
    QString resto = vb::Trim(PosicionesAnteriores);
    if (resto.startsWith(u'|'))
        resto.remove(0, 1);
    while (!vb::Trim(resto).isEmpty()) {
        const int p = resto.indexOf(u'|');
        if (p < 0) {
            s_.gDB().TratamientoErrores(platform::VbError(5, QStringLiteral("Lista de posiciones sin cierre")), std::nullopt,
                                        QStringLiteral("Cuenta_Series_Y_Lotes%"));
            return false;
        }
        const QString e = vb::Trim(resto.left(p));
        resto = resto.mid(p + 1);
        const int a = e.indexOf(u'*');
        if (a < 0) {
            s_.gDB().TratamientoErrores(platform::VbError(5, QStringLiteral("Posición sin cantidad")), std::nullopt,
                                        QStringLiteral("Cuenta_Series_Y_Lotes%"));
            return false;
        }
        Pos.push_back(e.left(a));
        Cant.push_back(e.mid(a + 1));
    }
    ClsCmnCptes::DescomponeSerieLote(LotesAnteriores, Lot);
    return true;
}

// Without an earlier choice, loads the stock and proposes quantities. With one, loads the same
// rows and writes each earlier quantity on the row with its position, and its lot when lots are
// used.
void LoteyPosicion::VerificaAnteriores()
{
    platform::FlexGridModel& g = MSFlexGrid1;
    if (!EsPosicion)
        return;
    if (EsConsultaDePosicionLote) {
        std::vector<QString> pos, cant, lot;
        // Read before the rows, because a blank position among the earlier ones decides whether
        // the deposit row is needed.
        CuentaSeriesYLotes(pos, cant, lot);
        CargaFilas(EsPosicionYLote);
        bool sinPosicion = false;
        for (const QString& p : pos)
            sinPosicion = sinPosicion || p.isEmpty();
        // An earlier quantity held by the deposit itself needs its row even at balance 0.
        AgregaFilaDeposito(sinPosicion);
        for (std::size_t i = 0; i < pos.size(); ++i) {
            // Lots run parallel to positions; a list that is shorter, or was not read, gives a
            // blank lot.
            const QString lote = i < lot.size() ? lot[i] : QString();
            int fila = -1;
            if (pos[i].isEmpty())
                fila = filaDeposito_;
            else
                for (int r = 1; r < g.Rows() && fila < 0; ++r)
                    if (r != filaDeposito_ && vb::sameText(g.TextMatrix(r, 0), pos[i])
                        && (!EsPosicionYLote || vb::sameText(g.TextMatrix(r, 1), lote)))
                        fila = r;
            // This can happen to named positions alone, since a blank one forced the deposit row
            // to be added above.
            if (fila < 0) {
                // A position without stock now keeps its earlier quantity in a row of its own.
                g.AddItem(pos[i] + u'\t' + (EsPosicionYLote ? lote : QString()) + u'\t' + IUNIDAD + QStringLiteral("\t0\t"));
                fila = g.Rows() - 1;
                if (filaDeposito_ > 0) {
                    // The deposit row stays last.
                    const QString dep = [&] {
                        QStringList c;
                        for (int k = 0; k < 5; ++k)
                            c << g.TextMatrix(filaDeposito_, k);
                        return c.join(u'\t');
                    }();
                    // With the deposit at row 3 and the new position at 4, removing row 3 moves
                    // the position up to 3, and the deposit is added again at 4. Both indexes are
                    // worked out afresh from the row count.
                    g.RemoveItem(filaDeposito_);
                    g.AddItem(dep);
                    fila = g.Rows() - 2;
                    filaDeposito_ = g.Rows() - 1;
                }
            }
            g.setTextMatrix(fila, 4, cant[i]);
        }
        return;
    }
    CargaFilas(EsPosicionYLote);
    AgregaFilaDeposito(false);
    // The deposit row was added last, so the proposal uses stock in positions before stock without
    // one.
    CompletaCantidades();
}

// Shares Cantidad1 from the top within what is available: 8 units over 5, 0 and 9 give 5, 0 and 3.
// It adds to quantities already in the rows, so they must be 0 at the start, as CargaFilas and
// AgregaFilaDeposito leave them.
void LoteyPosicion::CompletaCantidades()
{
    platform::FlexGridModel& g = MSFlexGrid1;
    double resto = Cantidad1;
    for (int r = 1; r < g.Rows() && resto > 0; ++r) {
        // A single row too is given no more than it holds.
        const double q = NumeroInicial(g.TextMatrix(r, 4));
        const double d = std::max(0.0, NumeroInicial(g.TextMatrix(r, 3)));
        if (resto + q <= d) {
            g.setTextMatrix(r, 4, TextoNumero(q + resto));
            resto = 0;
        } else {
            g.setTextMatrix(r, 4, TextoNumero(std::max(q, d)));
            resto = Cantidad1 - SumaFilas(-1);
        }
    }
}

double LoteyPosicion::SumaFilas(int MenosCual) const
{
    double t = 0;
    for (int r = 1; r < MSFlexGrid1.Rows(); ++r)
        if (r != MenosCual && MSFlexGrid1.Cols() > 4)
            t += dbl(MSFlexGrid1.TextMatrix(r, 4));
    return t;
}

bool LoteyPosicion::ValidaCantidadCantidadPedida() const { return SumaFilas(-1) == Cantidad1; }

void LoteyPosicion::TextPropiedades(int Col)
{
    TxtEdit.DataField.clear();
    TxtEdit.Tag.clear();
    TxtEdit.MaxLength = 25;
    if (Col == 4) {
        TxtEdit.DataField = QStringLiteral("Cantidad");
        TxtEdit.MaxLength = 0;
    }
}

bool LoteyPosicion::PuedeEditar(int Col) const { return Col == 4; }

// Unlike the lots form, fractions are accepted here; the limits are zero and the amount available
// in the row.
bool LoteyPosicion::CampoValida()
{
    error_ = false;
    if (!esTextoCantidad(TxtEdit.DataField))
        return true;
    const QString texto = vb::Trim(TxtEdit.Text);
    const int r = TxtEdit.Fila >= 1 ? TxtEdit.Fila : MSFlexGrid1.Row();
    QString fallo;
    if (utiles().ValorDoble(texto) < 0)
        fallo = QStringLiteral("La Cantidad no puede ser Menor a Cero");
    else if (utiles().ValorDoble(texto) > NumeroInicial(MSFlexGrid1.TextMatrix(r, 3)))
        fallo = QStringLiteral("No hay disponible para esa posicion");
    if (fallo.isEmpty())
        return true;
    error_ = true;
    s_.msgBox(fallo, mb::Critical, Aviso);
    return false;
}

void LoteyPosicion::EditKeyCode(int KeyCode)
{
    platform::FlexGridModel& g = MSFlexGrid1;
    darFocoGrilla();
    if (KeyCode == 13) {
        if (g.Col() == 4) {
            // Enter goes down the quantity column, and from the last row to the accept button when
            // the window supplies that step.
            if (g.Row() + 1 < g.Rows())
                g.setRow(g.Row() + 1);
            else if (alIrAAceptar)
                alIrAAceptar();
        } else if (EsPosicionYLote)
            g.setCol(g.Col() + 1);
        if (EsPosicionYLote)
            g.setCol(4);
    } else if (KeyCode == 38) {
        if (g.Row() > g.FixedRows())
            g.setRow(g.Row() - 1);
    } else if (KeyCode == 40) {
        if (g.Row() + 1 < g.Rows())
            g.setRow(g.Row() + 1);
        // Down keeps the cursor on the quantity column, the only one typed into.
        g.setCol(4);
    }
}

void LoteyPosicion::Toolbar1_ButtonClick(int Index)
{
    platform::FlexGridModel& g = MSFlexGrid1;
    if (Index == 3) {
        g.setRow(0);
        // The column must be cleared before sharing again. Otherwise a row with 5 of 10 available
        // would take another 5 for a quantity of 5 and end with 10.
        for (int r = 1; r < g.Rows(); ++r)
            g.setTextMatrix(r, 4, QStringLiteral("0"));
        CompletaCantidades();
        if (g.Rows() > 1)
            g.setCurrentCell(g.Rows() - 1, 4);
        return;
    }
    if (g.Col() != 4 || g.Row() < 1)
        return;
    // Button 1 repeats the current quantity in the rows below; the others put 0 there. The amounts
    // are checked against what is available on acceptance.
    const QString t = Index == 1 ? vb::Trim(g.Text()) : QStringLiteral("0");
    for (int r = g.Row() + 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, 4, t);
}

void LoteyPosicion::CmdAceptar_Click()
{
    EscribeEditor();
    platform::FlexGridModel& g = MSFlexGrid1;
    // Proposed, copied and earlier quantities are checked here as well, since they reached the
    // grid without passing through CampoValida.
    for (int r = 1; r < g.Rows(); ++r) {
        const double v = dbl(g.TextMatrix(r, 4));
        QString fallo;
        if (v < 0)
            fallo = QStringLiteral("La Cantidad no puede ser Menor a Cero");
        else if (v > NumeroInicial(g.TextMatrix(r, 3)))
            fallo = QStringLiteral("No hay disponible para esa posicion");
        if (!fallo.isEmpty()) {
            g.setCurrentCell(r, 4);
            s_.msgBox(fallo, mb::Critical, Aviso);
            return;
        }
    }
    if (!ValidaCantidadCantidadPedida()) {
        const double suma = SumaFilas(-1);
        // Without a form the lists are not built when the quantity falls short, since the operator
        // cannot complete it.
        if (suma < Cantidad1 && !MostrarForm) {
            s_.msgBox(QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada "), mb::Information,
                      AvisoExcl);
            return;
        }
        const QString primera =
            suma > Cantidad1
                ? QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario de Carga de Datos")
                : QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de Carga de Datos");
        if (s_.msgBox(primera + QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?"),
                      mb::YesNo + mb::Question, AvisoExcl)
            != mr::Yes) {
            s_.msgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + TextoNumero(Cantidad1), mb::Critical,
                      Aviso);
            return;
        }
        Cantidad1 = suma;
    }
    // Builds the position list or the lot list. The same test skips rows without a quantity in
    // both, so the lists stay parallel: P1 with lot L1 and 3, P2 with 0, and the deposit with 2
    // give "|P1*3|*2|" and "|L1||".
    auto lista = [&](bool posiciones) {
        QString l = QStringLiteral("|");
        for (int r = 1; r < g.Rows(); ++r) {
            const QString q = vb::Trim(g.TextMatrix(r, 4));
            if (q.isEmpty() || q == QStringLiteral("0"))
                continue;
            // The deposit goes out as a blank position, the form in which CuentaSeriesYLotes
            // expects to find it again.
            const QString item = r == filaDeposito_ ? QString() : vb::Trim(g.TextMatrix(r, posiciones ? 0 : 1));
            l += posiciones ? item + u'*' + q + u'|' : item + u'|';
        }
        return l;
    };
    if (EsPosicionYLote) {
        Posiciones = lista(true);
        Lotes = lista(false);
    } else if (EsPosicion)
        Posiciones = lista(true);
    oculta();
}

// ---------------------------------------------------------------- the requests

void InstalaVentanasLotes(Session& s, VentanasLotes ventanas) { s.objeto<VentanasLotes>() = std::move(ventanas); }

// The callbacks are kept per session. A request tests the one it needs before calling it, as a
// session may have none installed.
VentanasLotes& ventanasLotes(Session& s) { return s.objeto<VentanasLotes>(); }

void ClsCmnCptes::PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                                QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle)
{
    // No units means no serials or lots, so earlier lists are not carried over.
    if (Cantidad == 0) {
        SerieNvo.clear();
        LoteNvo.clear();
        return;
    }
    const auto cuerpo = [&] {
        CargaLotesSeries f(sesion());
        f.Cantidad = Cantidad;
        f.EsSerie = Serie;
        f.EsLote = Lote;
        f.EsTalle = Talle;
        f.Articulo = Articulo;
        f.SeriesAnteriores = SerieAnt;
        f.LotesAnteriores = LoteAnt;
        f.CargaDatos();
        // Set after CargaDatos, which writes its own text in this label.
        f.lblArticulo = Articulo;
        if (auto& v = ventanasLotes(sesion()).CargaLotesySeries)
            v(f);
        SerieNvo = vb::Trim(f.Series);
        LoteNvo = vb::Trim(f.Lotes);
    };
    // Error trap ("PideSerieLote"): the database layer's box, then the routine leaves.
    platform::ErrorTrap(QStringLiteral("PideSerieLote"), platform::TrapStyle::ReportAndLeave, sesion().gDB().reportador())
        .run({cuerpo});
}

// Joins the lots and quantities of the grid's lines for one article, from columns 21 and 22,
// leaving out the line being edited.
void ClsCmnCptes::CuentaLotesEnGrilla(const platform::FlexGridModel& Grilla, const QString& Articulo,
                                      QString& LotesEnGrid, QString& CantidadesEnGrid, const QString& ExcluyeLista,
                                      const QString& ExcluyeCantidades)
{
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    bool excluir = !ExcluyeLista.isEmpty();
    for (int r = 1; r < Grilla.Rows(); ++r) {
        if (!vb::sameText(Grilla.TextMatrix(r, 0), Articulo))
            continue;
        const QString l = Grilla.TextMatrix(r, 21);
        const QString c = Grilla.TextMatrix(r, 22);
        // The line is recognised by its two lists, and the flag is dropped after the first match.
        // Two lines with the same choice therefore still count once, as the other line's use of
        // stock.
        if (excluir && l == ExcluyeLista && c == ExcluyeCantidades) {
            excluir = false;
            continue;
        }
        // The opening bar of each further list is cut, so "|A|" and "|B|" join as "|A|B|". Both
        // columns are joined in the same order and stay parallel.
        LotesEnGrid += LotesEnGrid.isEmpty() ? l : l.mid(1);
        CantidadesEnGrid += CantidadesEnGrid.isEmpty() ? c : c.mid(1);
    }
}

void ClsCmnCptes::PideSerieLote_Salidas(const platform::FlexGridModel& Grilla, const QString& Articulo,
                                        const QString& Descripcion, double& Cantidad, const QString& SeriesLoteAnt,
                                        const QString& CantidadANT, QString& SeriesLoteNvo, QString& CantidadesNvo,
                                        bool Lote, bool Serie, bool Talle, QString& Deposito, bool MostrarForm)
{
    // Deposito is a reference, so the default chosen here also reaches the caller.
    if (Deposito.isEmpty())
        Deposito = ModGlobal::Cfg(sesion(), QStringLiteral("DepositoDefault"));
    // Unlike PideSerieLote, a zero quantity leaves the output lists as the caller had them.
    if (Cantidad == 0)
        return;
    const auto cuerpo = [&] {
        CargaLotesSeries f(sesion());
        f.Cantidad = Cantidad;
        f.Articulo = Articulo;
        f.EsConsultaDeSerieLote = true;
        f.EsLote = Lote;
        f.EsSerie = Serie;
        f.EsTalle = Talle;
        f.Deposito = utiles().FormatoCodigo(vb::Trim(Deposito), 4);
        // Lotes and Series carry the earlier choice in and the result out. A cancelled or refused
        // form therefore returns the earlier choice.
        f.Lotes = SeriesLoteAnt;
        f.Series = CantidadANT;
        // What the voucher's other lines already take: the line itself, when it
        // is in the grid, counts once, through its own earlier choice.
        QString lotes, cants;
        CuentaLotesEnGrilla(Grilla, Articulo, lotes, cants, SeriesLoteAnt, CantidadANT);
        f.LotesExistentes = lotes;
        f.SeriesExistentes = cants;
        f.CargaDatos();
        f.lblArticulo = Articulo + QStringLiteral(" - ") + Descripcion;
        f.MostrarForm = MostrarForm;
        // Without the form, the proposal or the earlier choice is accepted at once, with the same
        // checks as the button.
        if (MostrarForm) {
            if (auto& v = ventanasLotes(sesion()).CargaLotesySeries)
                v(f);
        } else
            f.CmdAceptar_Click();
        SeriesLoteNvo = f.Lotes;
        CantidadesNvo = f.Series;
        Cantidad = f.Cantidad;
    };
    // Error trap ("PideSerieLote"): the database layer's box, then the routine leaves.
    platform::ErrorTrap(QStringLiteral("PideSerieLote"), platform::TrapStyle::ReportAndLeave, sesion().gDB().reportador())
        .run({cuerpo});
}

void ClsCmnCptes::PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad,
                                   const QString& Deposito, const QString& PosicionAnt, const QString& LoteAnt,
                                   QString& PosicionNVO, QString& LoteNvo, bool Posicion, bool Lote)
{
    if (Cantidad == 0) {
        PosicionNVO.clear();
        LoteNvo.clear();
        return;
    }
    const auto cuerpo = [&] {
        LoteyPosicion f(sesion());
        f.Cantidad1 = Cantidad;
        // One earlier list is enough to reopen a choice; with neither, the form proposes
        // quantities.
        f.EsConsultaDePosicionLote = !PosicionAnt.isEmpty() || !LoteAnt.isEmpty();
        f.EsPosicion = Posicion;
        f.EsLote = Lote;
        f.IUNIDAD = IdUnidad;
        f.Articulo = Articulo;
        f.Deposito = Deposito;
        f.PosicionesAnteriores = PosicionAnt;
        f.LotesAnteriores = LoteAnt;
        f.CargaDatos();
        f.lblArticulo = Articulo;
        if (auto& v = ventanasLotes(sesion()).LoteyPosicion)
            v(f);
        PosicionNVO = vb::Trim(f.Posiciones);
        LoteNvo = vb::Trim(f.Lotes);
    };
    // Error trap ("PideSerieLote"): the database layer's box, then the routine leaves.
    platform::ErrorTrap(QStringLiteral("PideSerieLote"), platform::TrapStyle::ReportAndLeave, sesion().gDB().reportador())
        .run({cuerpo});
}

void ClsCmnCptes::ObtieneStockxEquiv(const QString& IdDeposito, const QString& idArticulo, const QString& UdBase,
                                     const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv)
{
    StockUdBase = Stock::ControlStock(sesion(), IdDeposito, idArticulo, UdBase);
    // With no unit asked for there is nothing to convert, and the base stock alone is returned.
    if (udEquivBuscada.isEmpty()) {
        StockEquiv = 0;
        return;
    }
    QString base = UdBase;
    try {
        StockEquiv = Stock::ConvierteCantidadUnidad(sesion(), idArticulo, base, StockUdBase, udEquivBuscada);
    } catch (const platform::VbError& e) {
        // A unit the article has no equivalence for has no stock in it.
        if (e.Number() != Stock::ErrorEquivalencia)
            throw;
        StockEquiv = 0;
    }
}

namespace {

// A SUM over no records still returns one row, holding null; campoSinNulo removes the null before
// the conversion to a number.
double sumaStock(Session& s, const QString& condiciones)
{
    Recordset rs;
    abreConsulta(s.gDB(), QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES ") + condiciones, rs);
    if (rs.State() == 0 || rs.Eof())
        return 0;
    return utiles().ValorDoble(campoSinNulo(rs, QStringLiteral("SaldoStock")));
}

// The word stands for a criterion that must not be applied, as distinct from an empty text.
bool ignorar(const QString& t) { return vb::sameText(t, QStringLiteral("Ignorar")); }

} // namespace

// Stock of one lot in one deposit. An empty lot asks for stock recorded without a lot, stored as
// an empty text or as null, and not for the sum of the lots.
double ClsCmnCptes::ObtieneStockLOTE(const QString& idArticulo, const QString& IdDeposito, const QString& NroLote)
{
    double stock = 0;
    const auto cuerpo = [&] {
        QString c = QStringLiteral(" WHERE IDARTICULO = '") + clave(idArticulo, 25) + QStringLiteral("' AND IdDeposito = '")
                    + DB_Dll::SQLTexto(utiles().FormatoCodigo(IdDeposito, 4)) + QStringLiteral("' ");
        if (!NroLote.isEmpty())
            c += QStringLiteral(" AND NroLote = '") + clave(NroLote, 25) + QStringLiteral("' ");
        else
            c += QStringLiteral(" AND (NroLote = '' OR NROLOTE IS NULL)");
        stock = sumaStock(sesion(), c);
    };
    // Error trap ("ObtieneStock"): the database layer's box, then no stock.
    platform::ErrorTrap(QStringLiteral("ObtieneStock"), platform::TrapStyle::ReportAndLeave, sesion().gDB().reportador())
        .run({cuerpo});
    return stock;
}

// Stock under the criteria given. With lot and serial both "Ignorar" it asks for the article's
// general stock; otherwise it sums the lot and serial records. In the first case a deposit or unit
// of "Ignorar" is replaced by the default deposit or the article's own unit, and the caller
// receives the value used.
double ClsCmnCptes::ObtieneStock(const QString& idArticulo, QString& IdDeposito, const QString& NroLote,
                                 const QString& NroSerie, const QString& IdPosicion, QString& IdUnidad)
{
    Session& s = sesion();
    double stock = 0;
    const auto cuerpo = [&] {
        if (ignorar(NroLote) && ignorar(NroSerie)) {
            if (ignorar(IdDeposito))
                IdDeposito = utiles().FormatoCodigo(vb::Trim(ModGlobal::Cfg(sesion(), QStringLiteral("DepositoDefault"))), 4);
            if (ignorar(IdUnidad))
                IdUnidad = utiles().FormatoCodigo(
                    vb::Trim(s.gDB().DatosTabla(QStringLiteral("v_ma_articulos"), utiles().FormatoCodigo(vb::Trim(idArticulo), 25), QStringLiteral("IdUnidad"),
                                                QStringLiteral("IdArticulo"))
                                 .toText()),
                    4);
            stock = Stock::ControlStock(s, IdDeposito, idArticulo, IdUnidad);
            return;
        }
        Recordset rs;
        abreConsulta(s.gDB(), QStringLiteral("SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = '")
                                   + clave(idArticulo, 25) + QStringLiteral("' "),
                               rs);
        if (rs.State() == 0)
            return;
        // An unknown article is raised as an error, so the operator sees a message and not just a
        // stock of 0.
        if (rs.Eof())
            throw platform::VbError(3021, QStringLiteral("El artículo ") + vb::Trim(idArticulo) + QStringLiteral(" no existe"));
        const bool usaSerie = rs.Fields(QStringLiteral("USASERIE")).Value().toBool();
        const bool usaLote = rs.Fields(QStringLiteral("USALOTE")).Value().toBool();
        QString c = QStringLiteral(" WHERE IDARTICULO = '") + clave(idArticulo, 25) + u'\'';
        // Adds a condition when the criterion has a value. An empty text or "Ignorar" adds none,
        // so lot "L1" with serial "Ignorar" and no deposit sums that lot across serials and
        // deposits. This differs from ObtieneStockLOTE, where an empty lot is itself a condition.
        auto agrega = [&](const QString& v, const QString& col, const QString& valor) {
            if (!vb::Trim(v).isEmpty() && !ignorar(vb::Trim(v)))
                c += QStringLiteral(" AND ") + col + QStringLiteral(" = '") + valor + QStringLiteral("' ");
        };
        agrega(IdDeposito, QStringLiteral("IdDeposito"), DB_Dll::SQLTexto(utiles().FormatoCodigo(IdDeposito, 4)));
        agrega(NroLote, QStringLiteral("NroLote"), clave(NroLote, 25));
        agrega(NroSerie, QStringLiteral("NroSerie"), clave(NroSerie, 25));
        agrega(IdPosicion, QStringLiteral("IdPosicion"), clave(IdPosicion, 15));
        // For an article that uses serials but not lots, records that carry a lot are left out;
        // the next test does the same the other way round. An article with both, or with neither,
        // gets no such limit.
        if (usaSerie && !usaLote)
            c += QStringLiteral(" AND NroLote is NULL ");
        if (usaLote && !usaSerie)
            c += QStringLiteral(" AND NroSerie is NULL ");
        stock = sumaStock(s, c);
    };
    // Error trap ("ObtieneStock"): the database layer's box, then no stock.
    platform::ErrorTrap(QStringLiteral("ObtieneStock"), platform::TrapStyle::ReportAndLeave, s.gDB().reportador())
        .run({cuerpo});
    return stock;
}
