// The properties a cell editor takes for the column of the cell it serves.

#include "common/columnas_grillas.h"
#include "platform/ui/control_info.h"
#include "session/session_state.h"
#include "support/fake_services.h"
#include "voucher/cls_cmn_cptes.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

using platform::ui::ControlInfo;

// PropiedadesColumna is called on the class itself, so this table needs no session, database or
// control. It takes the editor's name and the column index and hands back a whole entry to compare
// in one go.
TEST(PropiedadesEditor, EachEditorTakesTheEntryOfItsGridsColumn)
{
    // The three values of esperado are, in order, the field name, the tag and the maximum length.
    // The first row therefore reads as field IdTarea, tag v_ta_tareas and at most 4 characters,
    // while a plain {} stands for the empty entry.
    struct Caso {
        const char* nombre;
        int columna;
        PropiedadesEditor esperado;
    };
    // The column index alone does not settle the entry, because three sets of column constants are
    // in play. The editor's name picks the set: TxtEdit goes with ColTareas, TxtEdit2 and the
    // boxes TxtAux1 to TxtAux3 with ColArticulos, and TxtEdit3 with ColOtros. A new editor needs
    // its name known to that choice, or it ends like TxtAux4 with nothing.
    const Caso casos[] = {
        {"TxtEdit", ColTareas::Codigo, {"IdTarea", "v_ta_tareas", 4}},
        {"TxtEdit", ColTareas::Descripcion, {"Descripcion", "", 0}},
        {"TxtEdit", ColTareas::Cantidad, {"HorasEstimadas", "", 0}},
        {"TxtEdit", ColTareas::Importe, {"ValorHora", "", 0}},
        {"TxtEdit", ColTareas::Total, {"Total", "", 0}},
        {"TxtEdit2", ColArticulos::Codigo, {"IdArticulo", "v_ma_articulos", 35}},
        {"TxtEdit2", ColArticulos::Descripcion, {"Descripcion", "", 50}},
        {"TxtEdit2", ColArticulos::Lista, {"IdListaPrecioArticulo", "V_MA_PRECIOS", 4}},
        {"TxtEdit2", ColArticulos::Espesor, {"Espesor", "", 0}},
        {"TxtEdit2", ColArticulos::Ancho, {"Ancho", "", 0}},
        {"TxtEdit2", ColArticulos::Unidad, {"IdUnidad", "V_TA_UNIDAD", 4}},
        {"TxtEdit2", ColArticulos::Deposito, {"IdDepositoArt", "V_TA_DEPOSITO", 4}},
        {"TxtEdit2", ColArticulos::Cantidad, {"Cantidad", "", 0}},
        {"TxtEdit2", ColArticulos::Largo, {"Largo", "", 0}},
        {"TxtEdit2", ColArticulos::UnidadEquiv, {"IdUnidadEquiv", "V_TA_UNIDAD", 4}},
        {"TxtEdit2", ColArticulos::CantidadEquiv, {"CantidadEquiv", "", 0}},
        {"TxtEdit2", ColArticulos::PorcDto, {"PorcDtoArticulo", "", 0}},
        {"TxtEdit2", ColArticulos::UnidadMadera, {"Ud_Pr", "V_TA_UNIDAD", 4}},
        {"TxtEdit2", ColArticulos::ImporteUnidadMadera, {"Importe_Ud", "", 0}},
        {"TxtEdit2", ColArticulos::Importe, {"ArtImporte", "", 0}},
        {"TxtEdit2", ColArticulos::Total, {"Total", "", 0}},
        {"TxtEdit2", ColArticulos::Impuestos, {"Impuestos", "", 0}},
        {"TxtEdit2", ColArticulos::Itc, {"ITC", "", 0}},
        {"TxtEdit3", ColOtros::Detalle, {"OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200}},
        {"TxtEdit3", ColOtros::ImporteSinIva, {"OCImporteSinIva", "", 0}},
        {"TxtEdit3", ColOtros::Importe, {"OCImporte", "", 0}},
        // The quick-entry boxes are set up like the articles editor.
        {"TxtAux1", ColArticulos::Codigo, {"IdArticulo", "v_ma_articulos", 35}},
        {"TXTAUX2", ColArticulos::Cantidad, {"Cantidad", "", 0}},
        {"txtaux3", ColArticulos::Importe, {"ArtImporte", "", 0}},
        // The name is compared without surrounding blanks and ignoring case.
        {" txtEDIT3 ", ColOtros::Detalle, {"OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200}},
        {"txtedit", ColTareas::Codigo, {"IdTarea", "v_ta_tareas", 4}},
        // Columns without an entry, and other controls, get nothing.
        {"TxtEdit2", ColArticulos::EsExento, {}},
        {"TxtEdit2", ColArticulos::CodProveedor, {}},
        {"TxtEdit", ColTareas::EsExento, {}},
        {"TxtEdit", ColTareas::TasaIva, {}},
        {"TxtEdit3", ColOtros::Cuenta, {}},
        {"TxtAux4", ColArticulos::Codigo, {}},
        {"Text1", 0, {}},
        {"", 0, {}},
        {"TxtEdit2", -1, {}},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, and the name and column in
    // the message tell which row it was.
    for (const Caso& c : casos)
        EXPECT_EQ(ClsCmnCptes::PropiedadesColumna(QLatin1String(c.nombre), c.columna), c.esperado)
            << c.nombre << " column " << c.columna;
}

// The editor is moved from cell to cell with one descriptor, so each call has to overwrite what
// the last one set without rebuilding the rest.
TEST(PropiedadesEditor, TextPropiedadesRewritesTheThreePropertiesAndKeepsTheRest)
{
    QObject editor;
    ControlInfo info;
    info.Name = QStringLiteral("TxtEdit2");
    info.DataField = QStringLiteral("IdArticulo");
    info.Tag = QStringLiteral("v_ma_articulos");
    info.MaxLength = 35;
    // This and Content are not among the three rewritten properties, so they have to come out
    // below exactly as they went in.
    info.CausesValidation = false;
    info.Content = platform::ui::ContentKind::Number;
    platform::ui::setControlInfo(&editor, info);

    // Services, session and class are declared in this order because each is built on the one
    // before, and they are destroyed in reverse.
    const auto servicios = testsupport::makeTestServices();
    Session sesion(servicios);
    ClsCmnCptes c(sesion);
    c.TextPropiedades(editor, ColArticulos::Cantidad);
    // despues is a copy taken at this moment. It does not follow later changes, which is why it is
    // read again after the next calls.
    ControlInfo despues = platform::ui::controlInfo(&editor);
    EXPECT_EQ(despues.DataField, QStringLiteral("Cantidad"));
    // The article code had left a tag and a length of 35. The entry for the quantity is empty and
    // 0 there, and those values must be written too, not skipped as if nothing had been given.
    EXPECT_EQ(despues.Tag, QString());
    EXPECT_EQ(despues.MaxLength, 0);
    EXPECT_FALSE(despues.CausesValidation);
    EXPECT_EQ(despues.Content, platform::ui::ContentKind::Number);
    EXPECT_EQ(despues.Name, QStringLiteral("TxtEdit2"));

    // A column not in the table clears what the previous cell left.
    c.TextPropiedades(editor, ColArticulos::Codigo);
    c.TextPropiedades(editor, ColArticulos::PideSerie);
    despues = platform::ui::controlInfo(&editor);
    EXPECT_EQ(despues.DataField, QString());
    EXPECT_EQ(despues.Tag, QString());
    EXPECT_EQ(despues.MaxLength, 0);
}

// No descriptor is attached here, so the lookup has to fall back on the object name, which again
// matches whatever its case. The call also leaves a descriptor behind, from which the three
// properties are then read.
TEST(PropiedadesEditor, AnEditorWithoutDescriptorIsKnownByItsObjectName)
{
    QObject editor;
    editor.setObjectName(QStringLiteral("txtEdit3"));
    const auto servicios = testsupport::makeTestServices();
    Session sesion(servicios);
    ClsCmnCptes c(sesion);
    c.TextPropiedades(editor, ColOtros::Detalle);
    const ControlInfo info = platform::ui::controlInfo(&editor);
    EXPECT_EQ(info.DataField, QStringLiteral("OCDescripcion"));
    EXPECT_EQ(info.Tag, QStringLiteral("MA_CUENTAS/SOLOIMPUTABLES"));
    EXPECT_EQ(info.MaxLength, 200);
}

} // namespace
