// The field validator frame, the code-table check and the header descriptions.

#include "venta_fixture.h"

#include "platform/basic/error.h"

using namespace ventatest;
using comuntest::contains;
using ventas::ComprobanteVenta;
using ventas::FinRegla;
using ventas::ValidacionCampo;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

namespace {

// Seeds a few rows in the code tables and chooses voucher type FC before each test. Some keys are
// stored padded to four characters ('   2') and others bare ('1'), so the tests also show which
// lookups accept a code typed without its padding.
class Validador : public Venta {
protected:
    Validador()
    {
        ejecuta(QStringLiteral("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES ('1', 'BUENOS AIRES')"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'RESPONSABLE INSCRIPTO')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE) VALUES ('   2', 'ana perez')"));
        // This list is of type C, so it counts as missing until a test sets mCircuito to "C".
        ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOSCAB (IDLISTA, NOMBRE, TIPOLISTA) VALUES ('   1', 'Lista Compra', 'C')"));
        // Condition 1 has no side recorded and passes with both flags off. Condition 2 is marked
        // 'C' and needs the supplier flag or the loan flag, as the table of cases further down
        // shows.
        ejecuta(QStringLiteral("INSERT INTO V_TA_Cpra_Vta (IDCOND_CPRA_VTA, Descripcion, HABILITADOPARA) VALUES "
                               "('   1', 'Contado', NULL), ('   2', 'Cuenta proveedor', 'C')"));
        // Sale motives hold code 1 and purchase motives code 7, so a lookup in the wrong one of
        // the two tables finds nothing instead of a plausible description.
        ejecuta(QStringLiteral("INSERT INTO V_TA_MotivoVta (IdMotivoVta, Descripcion) VALUES ('   1', 'Venta')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_MotivoCpra (IDMOTIVOCPRA, DESCRIPCION) VALUES ('   7', 'Compra reventa')"));
        ejecuta(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('1', 'Salón')"));
        elige(QStringLiteral("FC"));
    }

    // The result of campo is dereferenced without a test, so dataField must name an existing box.
    // The reference is to the live box: text written through it is what the validator reads, and
    // the tooltip it sets can be read back.
    ventas::CampoVenta& caja(const char* dataField) { return *cv.campo(QString::fromLatin1(dataField)); }

    // A rule the way the later field rules are written: the code-table check.
    void reglaDeTabla(const char* dataField)
    {
        // The lambda captures nothing and the name is converted to a QString of its own, so the
        // rule does not depend on the dataField pointer after this call returns.
        cv.registraRegla(QString::fromLatin1(dataField), [](ComprobanteVenta& c, ValidacionCampo& v) {
            return c.CompruebaCodigoTabla(v) ? FinRegla::Exito : FinRegla::Fallo;
        });
    }
};

TEST_F(Validador, AnEmptyRequiredFieldIsRefused)
{
    for (const char* df : {"CUENTA", "LETRA", "IdMotivoVta"}) {
        SCOPED_TRACE(df);
        // The expected box is queued before CampoValida runs, because the dialog is answered while
        // the validator is still working.
        dialogos().expectMsgBox(QStringLiteral("Se debe informar el Campo: ") + QString::fromLatin1(df), mr::OK,
                                QStringLiteral("Aviso al operador"), mb::OkOnly + mb::Critical);
        // Three blanks rather than an empty text: a required box holding nothing but spaces counts
        // as not filled in.
        caja(df).Text = QStringLiteral("   ");
        cv.CampoValida(caja(df));
        EXPECT_TRUE(cv.mHayError);
    }
    // These boxes may stay empty. The loop above left mHayError at true, so a false here also
    // shows that the validator resets the flag on a new call instead of carrying over the last
    // refusal.
    for (const char* df : {"SucursalCuenta", "DOCUMENTONUMERO", "AP_LETRA"}) {
        SCOPED_TRACE(df);
        caja(df).Text.clear();
        cv.CampoValida(caja(df));
        EXPECT_FALSE(cv.mHayError);
    }
    dialogos().verify();
}

TEST_F(Validador, FieldNamesAreComparedIgnoringCaseAsQtComparesThem)
{
    // A box is found by its name in any letter case, never by a name one letter
    // or one character away; names beyond ASCII fold as Qt folds them.
    const int clase = cv.IndiceCampo(QStringLiteral("CLASEPR"));
    ASSERT_GE(clase, 0);
    for (const char* n : {"clasepr", "ClasePr", "cLASEPr"})
        EXPECT_EQ(cv.IndiceCampo(QString::fromLatin1(n)), clase) << n;
    // Near misses: last letter changed, one letter short, one too many, a blank inside, and a
    // first character that is no letter. Each must give -1, the result for a name that no box has.
    for (const char* n : {"CLASEPX", "CLASEP", "CLASEPRR", "CLASE PR", "@LASEPR"})
        EXPECT_EQ(cv.IndiceCampo(QString::fromLatin1(n)), -1) << n;
    // The index is taken before the loops below rename this box, since afterwards it can no longer
    // be found as TELEFONO.
    const int telefono = cv.IndiceCampo(QStringLiteral("TELEFONO"));
    const struct {
        QString guardado, buscado;
    } otros[] = {
        {QStringLiteral("DESCRIPCIÓN"), QStringLiteral("descripción")},
        {QStringLiteral("DESCRIPCIÓN"), QStringLiteral("descripcion")},
        {QStringLiteral("KILOS"), QStringLiteral("\u212Ailos")},   // the Kelvin sign folds to k
        {QStringLiteral("\u017FUCURSAL2"), QStringLiteral("sucursal2")},   // so does the long s to s
    };
    for (const auto& o : otros) {
        SCOPED_TRACE(o.buscado.toStdString());
        cv.txtfields[std::size_t(telefono)].DataField = o.guardado;
        // Qt's own comparison decides the expected result, so no folding rule is copied into the
        // test. "DESCRIPCIÓN" against "descripción" is equal and must give telefono; against
        // "descripcion" the accent differs and the answer must be -1.
        const bool igualesParaQt = o.guardado.compare(o.buscado, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(cv.IndiceCampo(o.buscado), igualesParaQt ? telefono : -1);
    }

    // The required boxes are named in one text: a name is required when that text
    // holds it, whatever its case.
    const struct {
        // The search runs one way: the name must be found inside the required text. NUMEROS is
        // therefore optional although it begins with the required NUMERO, and NÚMERO is optional
        // because the accent is not dropped. The long s folds to s, which makes that spelling of
        // sucursal required.
        QString nombre;
        bool requerido;
    } nombres[] = {
        {QStringLiteral("numero"), true},        {QStringLiteral("CondicionIva"), true},
        {QStringLiteral("NUMEROS"), false},      {QStringLiteral("TELEFONO"), false},
        {QStringLiteral("\u017Fucursal"), true}, {QStringLiteral("NÚMERO"), false},
    };
    for (const auto& n : nombres) {
        SCOPED_TRACE(n.nombre.toStdString());
        ventas::CampoVenta& c = cv.txtfields[std::size_t(telefono)];
        // Renaming the same box for each row leaves the name as the one thing that varies, as the
        // text is emptied every time.
        c.DataField = n.nombre;
        c.Text.clear();
        if (n.requerido)
            dialogos().expectMsgBox(QStringLiteral("Se debe informar el Campo: ") + n.nombre, mr::OK);
        cv.CampoValida(c);
        // Verified inside the loop, so a box that was expected and not shown is reported under the
        // name in the current trace.
        dialogos().verify();
    }
}

TEST_F(Validador, WithoutTheCompanysVatConditionNoFieldPasses)
{
    // A single blank counts as no VAT condition, just as an empty text would be expected to.
    cv.mCondivaEmpresa = QStringLiteral(" ");
    // A marker value: if it is still there at the end, the refusal came before anything wrote a
    // new voucher type.
    cv.mTCActual = QStringLiteral("ANTES");
    const QString aviso = QStringLiteral(
        "No se ha Informado la Condición de Iva de la empresa, no podrá continuar. Infórmela en la configuración y "
        "vuelva a intentarlo!!!");
    for (const char* df : {"CUENTA", "TELEFONO", "DOCUMENTONUMERO"}) {
        SCOPED_TRACE(df);
        dialogos().expectMsgBox(aviso, mr::OK, QStringLiteral("Aviso al operador"));
        // The box is filled in, so the required-field step has nothing to object to and the
        // refusal must come from the company's VAT condition.
        caja(df).Text = QStringLiteral("X");
        cv.CampoValida(caja(df));
        EXPECT_TRUE(cv.mHayError);
    }
    dialogos().expectMsgBox(aviso, mr::OK);
    cv.CampoValida(caja("TELEFONO"));
    EXPECT_EQ(cv.mTCActual, QStringLiteral("ANTES"));
}

TEST_F(Validador, AnUnknownCodeInABoxWithATableIsRefused)
{
    reglaDeTabla("IDPROVINCIA");
    reglaDeTabla("DOCUMENTOTIPO");
    // Code 1 is the one province seeded by the fixture, so 99 gets as far as the table lookup and
    // fails there.
    caja("IDPROVINCIA").Text = QStringLiteral("99");
    dialogos().expectMsgBox(QStringLiteral("El Código informado para el Campo: IDPROVINCIA no existe"), mr::OK,
                            QStringLiteral("Aviso al operador"));
    cv.CampoValida(caja("IDPROVINCIA"));
    EXPECT_TRUE(cv.mHayError);
    // A refused code leaves no description behind in the tooltip.
    EXPECT_TRUE(caja("IDPROVINCIA").ToolTipText.isEmpty());

    caja("IDPROVINCIA").Text = QStringLiteral("1");
    cv.CampoValida(caja("IDPROVINCIA"));
    EXPECT_FALSE(cv.mHayError);
    // The tooltip keeps the description as stored, in capitals, while the label below shows it
    // with initial capitals.
    EXPECT_EQ(caja("IDPROVINCIA").ToolTipText, QStringLiteral("BUENOS AIRES"));
    EXPECT_EQ(cv.lblDesc[0].Caption, QStringLiteral("Buenos Aires"));

    // The check itself lets an empty code through; the required-field step is what refuses it.
    bool error = false;
    QString mensaje;
    // Calls the check directly, without the frame around it. The outcome comes back in error and
    // mensaje, and both stay as they were for an empty code.
    cv.ValidaCodigoTabla(QStringLiteral("DOCUMENTOTIPO"), QString(), QStringLiteral("TA_TIPODOCUMENTO"), error, mensaje,
                         caja("DOCUMENTOTIPO"));
    EXPECT_FALSE(error);
    EXPECT_TRUE(mensaje.isEmpty());
    dialogos().expectMsgBox(QStringLiteral("Se debe informar el Campo: DOCUMENTOTIPO"), mr::OK);
    cv.CampoValida(caja("DOCUMENTOTIPO"));
    EXPECT_TRUE(cv.mHayError);
    dialogos().verify();
}

TEST_F(Validador, TheSaleConditionLooksAtTheSideAndTheLoan)
{
    ventas::CampoVenta& cond = caja("IDCOND_CPRA_VTA");
    struct Caso {
        const char* codigo;
        bool proveedor, comodato, pasa;
    };
    // Code 2 is refused with both flags off and passes with either one on. The empty code is
    // refused here, unlike the empty DOCUMENTOTIPO in the previous test, so the sale condition has
    // a stricter rule for empty input.
    const Caso casos[] = {
        {"1", false, false, true},  // stored as "   1"
        {"2", false, false, false}, {"2", true, false, true}, {"2", false, true, true},
        {"", false, false, false},  {"9", false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 prov=%2 comodato=%3").arg(QString::fromLatin1(c.codigo)).arg(c.proveedor).arg(c.comodato).toStdString());
        // Both outputs are declared afresh for each row, so a refusal in one case cannot be
        // mistaken for the result of the next.
        bool error = false;
        QString mensaje;
        cv.mCuentaEsProveedor = c.proveedor;
        cv.mEnComodato = c.comodato;
        cv.ValidaCodigoTabla(QStringLiteral("IDCOND_CPRA_VTA"), QString::fromLatin1(c.codigo), cond.Tag, error, mensaje, cond);
        EXPECT_EQ(error, !c.pasa);
        if (c.pasa)
            EXPECT_FALSE(cond.ToolTipText.isEmpty());
        else
            EXPECT_EQ(mensaje, QStringLiteral("El campo Seleccionado para la Tabla V_TA_Cpra_Vta no existe"));
    }
}

TEST_F(Validador, ACodeWithApostrophesIsOnlyACode)
{
    ventas::CampoVenta& cond = caja("IDCOND_CPRA_VTA");
    bool error = false;
    QString mensaje;
    // Pasted into the SQL text as it stands, this code would close the quoted literal and make the
    // condition true for every row. The not-found message shows that it was compared as a plain
    // value.
    cv.ValidaCodigoTabla(QStringLiteral("IDCOND_CPRA_VTA"), QStringLiteral("1' OR '1'='1"), cond.Tag, error, mensaje, cond);
    EXPECT_TRUE(error);
    EXPECT_EQ(mensaje, QStringLiteral("El campo Seleccionado para la Tabla V_TA_Cpra_Vta no existe"));
    // A statement broken by the apostrophes would be expected to show up as a message; the joined
    // texts are printed if there are some.
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(u'\n').toStdString();
}

TEST_F(Validador, PurchaseMotivesAndTheGridsWarehouse)
{
    ventas::CampoVenta& motivo = caja("IdMotivoVta");
    bool error = false;
    QString mensaje;
    // With this flag on, the motive is looked up among the purchase motives even though the box
    // and its Tag are the same.
    cv.mCuentaYOrden = true;
    // Code 1 exists as a sale motive, so its refusal proves which table was read. The message also
    // names IdMotivoCpra instead of the box's own field.
    cv.ValidaCodigoTabla(QStringLiteral("IdMotivoVta"), QStringLiteral("   1"), motivo.Tag, error, mensaje, motivo);
    EXPECT_TRUE(error);
    EXPECT_EQ(mensaje, QStringLiteral("El Código informado para el Campo: IdMotivoCpra  no existe"));
    // Cleared by hand, so that the false expected below belongs to the second call and not to the
    // refusal just seen.
    error = false;
    cv.ValidaCodigoTabla(QStringLiteral("IdMotivoVta"), QStringLiteral("7"), motivo.Tag, error, mensaje, motivo);
    EXPECT_FALSE(error);
    EXPECT_EQ(motivo.ToolTipText, QStringLiteral("Compra reventa"));

    // The grid's editing box has to be given its field and table by hand before the check can use
    // it.
    cv.txtEdit2.DataField = QStringLiteral("IdDepositoArt");
    cv.txtEdit2.Tag = QStringLiteral("V_TA_DEPOSITO");
    error = false;
    cv.ValidaCodigoTabla(QStringLiteral("IdDepositoArt"), QStringLiteral("1"), cv.txtEdit2.Tag, error, mensaje, cv.txtEdit2);
    EXPECT_FALSE(error);
    EXPECT_EQ(cv.txtEdit2.ToolTipText, QStringLiteral("Salón"));
}

TEST_F(Validador, ACodeWithoutADescriptionWarnsThatTheCodeDoesNotExist)
{
    caja("CUENTA").Text = QStringLiteral("C0001");
    caja("IDPROVINCIA").Text = QStringLiteral("88");  // filled earlier from a customer record
    caja("IdVendedor").Text = QStringLiteral("   2");
    caja("CONDICIONIVA").Text.clear();
    // The box being validated is the seller's, yet the complaint is about the province: after a
    // field passes, the descriptions of the other coded boxes are refreshed too, and a code
    // without a description refuses the field.
    dialogos().expectMsgBox(QStringLiteral("Codigo Inexistente, Tabla TA_ESTADOS"), mr::OK,
                            QStringLiteral("Aviso al operador..."), mb::OkOnly + mb::Information);
    cv.CampoValida(caja("IdVendedor"));
    EXPECT_TRUE(cv.mHayError);
    // The seller is described although the province failed, so one missing code does not keep the
    // others from being filled in.
    EXPECT_EQ(cv.lblDesc[2].Caption, QStringLiteral("Ana Perez"));
    // An empty code shows dots and raises no message.
    EXPECT_EQ(cv.lblDesc[1].Caption, QStringLiteral("..."));
    EXPECT_EQ(caja("CUENTA").SelStart, 0);
    // The whole account text is selected after the refusal: C0001 has 5 characters, starting at
    // position 0.
    EXPECT_EQ(caja("CUENTA").SelLength, 5);
    dialogos().verify();

    // A price list of the other side counts as missing.
    caja("IDPROVINCIA").Text = QStringLiteral("1");
    caja("IDLISTA").Text = QStringLiteral("   1");
    dialogos().expectMsgBox(QStringLiteral("Codigo Inexistente, Tabla V_MA_PRECIOSCAB"), mr::OK);
    cv.CampoValida(caja("IdVendedor"));
    EXPECT_TRUE(cv.mHayError);
    // The seeded list has type C, so the same code that was missing a moment ago is now found and
    // the field passes.
    cv.mCircuito = QStringLiteral("C");
    cv.CampoValida(caja("IdVendedor"));
    EXPECT_FALSE(cv.mHayError);
    EXPECT_EQ(cv.lblDesc[3].Caption, QStringLiteral("Lista Compra"));

    // The re-validation of a save refreshes nothing and reports nothing.
    caja("IDPROVINCIA").Text = QStringLiteral("88");
    // The unknown province 88 would be refused in a normal validation, as above; with this flag on
    // it passes silently.
    cv.mValidacionMasiva = true;
    cv.CampoValida(caja("IdVendedor"));
    EXPECT_FALSE(cv.mHayError);
    dialogos().verify();
}

TEST_F(Validador, OnTheSupplierSideTheMotiveIsDescribedFromThePurchaseMotives)
{
    // The description refresh is under test, not the motive's own rule.
    cv.registraRegla(QStringLiteral("IdMotivoVta"), [](ComprobanteVenta&, ValidacionCampo&) { return FinRegla::Exito; });
    caja("IdMotivoVta").Text = QStringLiteral("   7");
    // The refresh picks the motive table by this flag, whereas the direct check two tests back was
    // switched by mCuentaYOrden.
    cv.mEsProveedor = true;
    cv.CampoValida(caja("IdMotivoVta"));
    EXPECT_FALSE(cv.mHayError);
    EXPECT_EQ(cv.lblDesc[5].Caption, QStringLiteral("Compra Reventa"));

    // Same box, same code 7, but now it is sought among the sale motives, which hold only code 1.
    cv.mEsProveedor = false;
    dialogos().expectMsgBox(QStringLiteral("Codigo Inexistente, Tabla V_TA_MotivoVta"), mr::OK);
    cv.CampoValida(caja("IdMotivoVta"));
    EXPECT_TRUE(cv.mHayError);
    dialogos().verify();
}

TEST_F(Validador, TheAccountRuleAlsoServesTheAccountsBranch)
{
    QStringList vistos;
    // The rule is registered under one name and is reached from both boxes; NombreCampo tells it
    // which one is being validated. The list is captured by reference, so these fields must not be
    // validated after the test body ends.
    cv.registraRegla(QStringLiteral("SUCURSALCUENTA"), [&](ComprobanteVenta&, ValidacionCampo& v) {
        vistos << v.NombreCampo;
        return FinRegla::Exito;
    });
    caja("CUENTA").Text = QStringLiteral("C1");
    caja("SucursalCuenta").Text = QStringLiteral("2");
    cv.CampoValida(caja("CUENTA"));
    cv.CampoValida(caja("SucursalCuenta"));
    EXPECT_EQ(vistos, QStringList({QStringLiteral("CUENTA"), QStringLiteral("SucursalCuenta")}));
    EXPECT_EQ(cv.mTCActual, QStringLiteral("FC"));
}

TEST_F(Validador, AFailureBeforeAnyMessageRefusesTheFieldAndIsReported)
{
    // The return type has to be written out: the body only throws, so the compiler would otherwise
    // deduce void.
    cv.registraRegla(QStringLiteral("FECHA"), [](ComprobanteVenta&, ValidacionCampo&) -> FinRegla {
        throw platform::VbError(13, QStringLiteral("No coinciden los tipos"));
    });
    caja("Fecha").Text = QStringLiteral("01/01/2026");
    dialogos().expectMsgBox(contains(QStringLiteral("No coinciden los tipos")), mr::Abort);
    cv.CampoValida(caja("Fecha"));
    EXPECT_TRUE(cv.mHayError);
    dialogos().verify();

    // Retry runs the rule again: once it passes the field is accepted.
    int intentos = 0;
    // Registering the same name again replaces the earlier rule, otherwise the first one would
    // throw on the retry as well.
    cv.registraRegla(QStringLiteral("FECHA"), [&](ComprobanteVenta&, ValidacionCampo&) -> FinRegla {
        if (++intentos == 1)
            throw platform::VbError(13, QStringLiteral("No coinciden los tipos"));
        return FinRegla::Exito;
    });
    dialogos().expectMsgBox(contains(QStringLiteral("No coinciden los tipos")), mr::Retry);
    cv.CampoValida(caja("Fecha"));
    EXPECT_FALSE(cv.mHayError);
    // One run that threw plus one after Retry.
    EXPECT_EQ(intentos, 2);
}

TEST_F(Validador, AFailureWithAMessageShowsTheErrorInsteadOfTheMessage)
{
    // The rule leaves a message and the flag before it throws, as a rule that breaks half way
    // would. The error text must win and the pending message must not be shown as well.
    cv.registraRegla(QStringLiteral("NUMERO"), [](ComprobanteVenta& c, ValidacionCampo& v) -> FinRegla {
        v.MensajeValidacion = QStringLiteral("Número fuera de rango");
        c.mHayError = true;
        throw platform::VbError(3021, QStringLiteral("No hay registro actual"));
    });
    caja("NUMERO").Text = QStringLiteral("00000001");
    dialogos().expectMsgBox(contains(QStringLiteral("No hay registro actual")), mr::Abort);
    cv.CampoValida(caja("NUMERO"));
    EXPECT_TRUE(cv.mHayError);
    EXPECT_FALSE(mensajes().contains(QStringLiteral("Número fuera de rango")));

    // While lines load in bulk nothing is shown at all.
    services.scripted->clearShown();
    // The rule still throws, so the field is still refused; the caller has to read mHayError,
    // because no box will tell.
    cv.mCargandoDetalle = true;
    cv.CampoValida(caja("NUMERO"));
    EXPECT_TRUE(cv.mHayError);
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Validador, InBarcodeModeTheRefusalStaysOnTheLine)
{
    cv.MSFlexGrid2.setCols(8);
    cv.MSFlexGrid2.setRows(3);
    // The current row tells the validator which line the refusal belongs to, and the text is
    // expected in column 1 of that row.
    cv.MSFlexGrid2.setRow(2);
    cv.MSFlexGrid2.setCol(0);
    // This option together with the bulk-load flag sends the message to the grid; in the previous
    // test the flag alone silenced it.
    cv.pantalla.ChkCodigoBarra = 1;
    cv.mCargandoDetalle = true;
    cv.registraRegla(QStringLiteral("IDARTICULO"), [](ComprobanteVenta& c, ValidacionCampo& v) {
        v.MensajeValidacion = QStringLiteral("Artículo inexistente");
        c.mHayError = true;
        return FinRegla::Fallo;
    });
    cv.txtEdit2.DataField = QStringLiteral("IDARTICULO");
    cv.txtEdit2.Text = QStringLiteral("777");
    cv.CampoValida(cv.txtEdit2);
    EXPECT_TRUE(cv.mHayError);
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(2, 1), QStringLiteral("Artículo inexistente"));
    EXPECT_EQ(cv.MSFlexGrid2.CellBackColor(), 0);
    // White bold text on a black background, read from the current cell.
    EXPECT_EQ(cv.MSFlexGrid2.CellForeColor(), 0xFFFFFF);
    EXPECT_TRUE(cv.MSFlexGrid2.CellFontBold());
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Validador, TheWarehouseGoesToTheLinesWithAnArticle)
{
    cv.MSFlexGrid2.setCols(8);
    cv.MSFlexGrid2.setRows(4);
    cv.MSFlexGrid2.setTextMatrix(1, 0, QStringLiteral("A1"));
    // Blanks alone count as a line without an article, so this line must receive no warehouse.
    cv.MSFlexGrid2.setTextMatrix(2, 0, QStringLiteral("  "));
    cv.MSFlexGrid2.setTextMatrix(3, 0, QStringLiteral("A3"));
    cv.registraRegla(QStringLiteral("IdDeposito"), [](ComprobanteVenta& c, ValidacionCampo& v) {
        // The check comes first, so an unknown warehouse returns before it can be copied to the
        // lines.
        if (!c.CompruebaCodigoTabla(v))
            return FinRegla::Fallo;
        c.PropagaDeposito(v);
        return FinRegla::Exito;
    });
    caja("IDDEPOSITO").Text = QStringLiteral("1");
    cv.CampoValida(caja("IDDEPOSITO"));
    EXPECT_FALSE(cv.mHayError);
    // Column 6 holds the line's warehouse, which is why the grid is given 8 columns above.
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(1, 6), QStringLiteral("1"));
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(2, 6), QString());
    EXPECT_EQ(cv.MSFlexGrid2.TextMatrix(3, 6), QStringLiteral("1"));
}

} // namespace
