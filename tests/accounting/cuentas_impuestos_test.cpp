/*
 * Checks which account each tax, discount and withholding is posted to, for sales (CuentaIVADF),
 * purchases (CuentaIVACF), and collections and payments (ObtieneCuentasRetencion). For sales and
 * purchases the motive's row comes first, then the TA_CUENTASIVA row, then the configuration keys.
 * The planted accounts begin with M., T. or K. after those three sources, so an expected value
 * shows which source won. Outputs mostly go in holding "x", which exposes one that was left
 * untouched.
 */
#include "accounting/cuentas_impuestos.h"
#include "common/sesion_comun.h"

using namespace comuntest;

namespace {

// Holds the outputs of the sales lookup. The expected lists compare by position, so the order of
// lista() is part of each expectation.
struct Ventas {
    QString iva, iva2, percIva, percIb, impInt, desc, itc;
    QStringList lista() const { return {iva, iva2, percIva, percIb, impInt, desc, itc}; }
};

// The order differs from Ventas: internal tax and discount come before the perceptions, and there
// is one account more. An expected list of one cannot serve for the other.
struct Compras {
    QString iva, iva2, impInt, desc, percIva, percIb, percGan, itc;
    QStringList lista() const { return {iva, iva2, impInt, desc, percIva, percIb, percGan, itc}; }
};

class CuentasImpuestos : public SesionComun {
protected:
    // The lookup must return true even when it finds no account; an empty output is a valid
    // answer, not a failure.
    Ventas ventas(std::int16_t condicion, const QString& motivo)
    {
        Ventas v{QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                 QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
        EXPECT_TRUE(ast::CuentaIVADF(*sesion, condicion, v.iva, v.iva2, v.percIva, v.percIb, v.impInt, v.desc, motivo, v.itc));
        return v;
    }
    // The outputs are all QString, so two swapped arguments would still compile. The motive sits
    // between percGan and itc, and has to stay there.
    Compras compras(std::int16_t condicion, const QString& motivo)
    {
        Compras c{QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"),
                  QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
        EXPECT_TRUE(ast::CuentaIVACF(*sesion, condicion, c.iva, c.iva2, c.impInt, c.desc, c.percIva, c.percIb, c.percGan,
                                     motivo, c.itc));
        return c;
    }
    // The configuration row: every column named after itself, so an output says where it came from.
    void filaTabla(const QStringList& vacias = {})
    {
        const QStringList columnas{
            "CFI_IVARI",     "CFI_IVARI1",    "CFI_IVARI2",   "CFI_IVARI3",     "C_CFI_PERCIVA", "C_CFI_PERCIB",
            "C_CFI_PERCGAN", "C_CFI_IMPINT",  "C_CFI_DESCUENTO", "DFI_IVARI",    "DFI_IVARNI",    "DFI_IVACF",
            "DFI_IVARM",     "DFI_IVAREC",    "V_DFI_PERCIVA", "DFI_RETPERC",    "V_DFI_PERCIB",  "DFI_RETIBTOS",
            "V_DFI_IMPINT",  "V_DFI_DESCUENTO", "CB_RETIVA",   "CB_RETIB",       "CB_RETGAN",     "CB_DESCUENTO",
            "PG_RETIVA",     "PG_RETIB",      "PG_RETGAN",    "PG_DESCUENTO",   "CFI_RETPERC",   "CFI_RETIBTOS",
            "CFI_RETIGAN"};
        QStringList valores;
        // Names are cut to 11 characters after "T.", so DFI_RETIBTOS reads back as T.DFI_RETIBTO.
        // V_DFI_PERCIVA and V_DFI_PERCIB both become T.V_DFI_PERCI and cannot be told apart by
        // value. Columns listed in vacias get blanks, which count as no account.
        for (const QString& c : columnas)
            valores << (vacias.contains(c) ? QStringLiteral("'  '") : QStringLiteral("'T.") + c.left(11) + "'");
        ejecuta(QStringLiteral("INSERT INTO TA_CUENTASIVA (") + columnas.join(u',') + QStringLiteral(") VALUES (")
                + valores.join(u',') + QStringLiteral(")"));
    }
    // percIb and itc are raw SQL, quotes included, so that a test can pass NULL. motivo and
    // condicion are stored as given, so the caller pads them to four characters.
    void motivoVentas(const QString& motivo, const QString& condicion, const QString& percIb = QStringLiteral("'M.PIB'"),
                      const QString& itc = QStringLiteral("'M.ITC'"))
    {
        // DFI_IVARI is filled as well, so getting M.IVARNI for condition 2 shows a choice between
        // two columns and not the only one available.
        ejecuta(QStringLiteral("INSERT INTO V_TA_INPUT_VENTAS (IDMOTIVOVTA, CONDIVA, DFI_IVARI, DFI_IVARNI, "
                               "V_DFI_PERCIVA, V_DFI_PERCIB, V_DFI_IMPINT, V_DFI_IMPITC, V_DFI_DESCUENTO) VALUES ('%1', "
                               "'%2', ' M.IVA ', 'M.IVARNI', 'M.PIVA', %3, 'M.II', %4, 'M.DESC')")
                    .arg(motivo, condicion, percIb, itc));
    }
};

TEST_F(CuentasImpuestos, WithNeitherConfigurationRowNorMotiveEverythingStaysEmptyAndNoKeyIsRead)
{
    // The keys are set on purpose: without a TA_CUENTASIVA row they are not reached, and the
    // results stay empty.
    configura(QStringLiteral("CuentaImpuestoInterno"), QStringLiteral("K.II"));
    configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral("K.DO"));
    EXPECT_EQ(ventas(1, QString()).lista(), QStringList(7, QString()));
    EXPECT_EQ(compras(1, QString()).lista(), QStringList(8, QString()));
}

TEST_F(CuentasImpuestos, WithoutAConfigurationRowTheMotiveGivesExactlyItsColumns)
{
    // The row holds codes padded on the left to four characters, while the lookup is given " 3 "
    // and the number 2. Both forms must meet for the row to be found.
    motivoVentas(QStringLiteral("   3"), QStringLiteral("   2"));
    const Ventas v = ventas(2, QStringLiteral(" 3 "));
    EXPECT_EQ(v.lista(), (QStringList{"M.IVARNI", "", "M.PIVA", "M.PIB", "M.II", "M.DESC", "M.ITC"}));
    // A motive of blanks is looked up like any other; only the empty text skips the step.
    EXPECT_EQ(ventas(2, QStringLiteral("  ")).lista(), QStringList(7, QString()));
}

TEST_F(CuentasImpuestos, SalesTheConfigurationRowFillsInWhatTheMotiveLeavesEmpty)
{
    filaTabla();
    configura(QStringLiteral("CuentaImpuestoInterno"), QStringLiteral("K.II"));
    // A blank perception and a NULL itc both count as empty. The perception is then taken from the
    // table, but itc takes M.II, the internal-tax account already chosen from the motive.
    motivoVentas(QStringLiteral("   3"), QStringLiteral("   2"), QStringLiteral("' '"), QStringLiteral("NULL"));
    const Ventas v = ventas(2, QStringLiteral("3"));
    // The motive row's DFI_IVARNI wins over the table's DFI_IVARI; the surcharge comes from the table.
    EXPECT_EQ(v.lista(), (QStringList{"M.IVARNI", "T.DFI_IVAREC", "M.PIVA", "T.V_DFI_PERCI", "M.II", "M.DESC", "M.II"}));
    // Without a motive row: DFI_IVARI serves every condition; the surcharge account is there for condition 1 too.
    for (std::int16_t c : {0, 1, 2, 5, 9}) {
        const Ventas sin = ventas(c, QString());
        EXPECT_EQ(sin.iva, QStringLiteral("T.DFI_IVARI")) << c;
        EXPECT_EQ(sin.iva2, QStringLiteral("T.DFI_IVAREC")) << c;
        EXPECT_EQ(sin.impInt, QStringLiteral("T.V_DFI_IMPIN")) << c;
        // The planted table row has no itc column, so itc repeats the internal-tax account. K.II
        // is not used because the table's column is filled.
        EXPECT_EQ(sin.itc, QStringLiteral("T.V_DFI_IMPIN")) << c;
    }
}

TEST_F(CuentasImpuestos, SalesWithTheDfiIvariColumnBlankEachConditionTakesItsColumn)
{
    filaTabla({"DFI_IVARI", "V_DFI_PERCIVA", "V_DFI_PERCIB", "V_DFI_IMPINT", "V_DFI_DESCUENTO"});
    configura(QStringLiteral("CuentaImpuestoInterno"), QStringLiteral(" K.II "));
    configura(QStringLiteral("CuentaDesCuentosOtorgados"), QStringLiteral("K.DO"));
    // Conditions 2 and 6 share a column, as do 3 and 4. Those expected empty stay so although the
    // other columns are filled: no condition borrows another's account.
    const struct {
        std::int16_t condicion;
        const char* iva;
    } casos[] = {{1, ""}, {7, ""}, {8, ""}, {2, "T.DFI_IVARNI"}, {6, "T.DFI_IVARNI"}, {3, "T.DFI_IVACF"},
                 {4, "T.DFI_IVACF"}, {5, "T.DFI_IVARM"}, {0, ""}, {9, ""}};
    for (const auto& c : casos)
        EXPECT_EQ(ventas(c.condicion, QString()).iva, QString::fromUtf8(c.iva)) << c.condicion;
    const Ventas v = ventas(1, QString());
    // With their V_ columns blank, the perceptions fall back to DFI_RETPERC and DFI_RETIBTOS,
    // still inside the table row and before any key.
    EXPECT_EQ(v.percIva, QStringLiteral("T.DFI_RETPERC"));
    EXPECT_EQ(v.percIb, QStringLiteral("T.DFI_RETIBTO"));
    // The key was stored as " K.II " and comes back trimmed; itc copies it again.
    EXPECT_EQ(v.impInt, QStringLiteral("K.II"));
    EXPECT_EQ(v.itc, QStringLiteral("K.II"));
    EXPECT_EQ(v.desc, QStringLiteral("K.DO"));
}

TEST_F(CuentasImpuestos, PurchasesEachConditionTakesItsColumnAndTheSecondOnlyForConditionTwo)
{
    filaTabla({"CFI_IVARI3", "C_CFI_IMPINT", "C_CFI_DESCUENTO"});
    configura(QStringLiteral("CuentaDesCuentosRecibidos"), QStringLiteral("K.DR"));
    // Unlike sales, an unlisted condition such as 9 gets the general account CFI_IVARI, and so
    // does condition 5 when its own column is blank.
    const struct {
        std::int16_t condicion;
        const char* iva;
        const char* iva2;
    } casos[] = {{1, "T.CFI_IVARI", ""},  {2, "T.CFI_IVARI", "T.CFI_IVARI1"}, {3, "T.CFI_IVARI2", ""},
                 {6, "T.CFI_IVARI2", ""}, {5, "T.CFI_IVARI", ""},  // CFI_IVARI3 blank
                 {9, "T.CFI_IVARI", ""}};
    for (const auto& c : casos) {
        const Compras r = compras(c.condicion, QString());
        EXPECT_EQ(r.iva, QString::fromUtf8(c.iva)) << c.condicion;
        EXPECT_EQ(r.iva2, QString::fromUtf8(c.iva2)) << c.condicion;
    }
    const Compras r = compras(2, QString());
    EXPECT_EQ(r.percGan, QStringLiteral("T.C_CFI_PERCG"));
    EXPECT_EQ(r.impInt, QString());   // no column and no "CuentaImpuestoInterno": the save refuses internal taxes
    EXPECT_EQ(r.desc, QStringLiteral("K.DR"));

    // For condition 2 a purchase motive gives CFI_IVARI as the main account and CFI_IVARNI as the
    // second, whereas a sales motive gives DFI_IVARNI as the main one.
    ejecuta(QStringLiteral("INSERT INTO V_TA_INPUT_COMPRAS (IDMOTIVOCPRA, CONDIVA, CFI_IVARI, CFI_IVARNI, C_CFI_IMPITC) "
                           "VALUES ('CP', '   2', 'M.IVA', 'M.IVARNI', 'M.ITC')"));
    const Compras m = compras(2, QStringLiteral("CP"));
    EXPECT_EQ(m.iva, QStringLiteral("M.IVA"));
    EXPECT_EQ(m.iva2, QStringLiteral("M.IVARNI"));
    EXPECT_EQ(m.itc, QStringLiteral("M.ITC"));
}

TEST_F(CuentasImpuestos, CollectionAndPaymentWithholdingsWithTheirFallbacks)
{
    configura(QStringLiteral("CuentaDesCuentosObtenidos"), QStringLiteral("K.DOB"));
    QString iva = QStringLiteral("x"), ib = QStringLiteral("x"), gan = QStringLiteral("x"), desc;
    ASSERT_TRUE(ast::ObtieneCuentasRetencion(*sesion, iva, ib, gan, desc, true));
    // Here the discount key is read even without a TA_CUENTASIVA row, which sales and purchases do
    // not do.
    EXPECT_EQ((QStringList{iva, ib, gan, desc}), (QStringList{"", "", "", "K.DOB"}));

    // The last argument picks the CB_ columns when true and the PG_ ones when false. A blank
    // withholding column falls back to the purchase one: CB_RETIVA to CFI_RETPERC, PG_RETIB to
    // CFI_RETIBTOS. A blank discount falls back to the key.
    filaTabla({"CB_RETIVA", "CB_DESCUENTO", "PG_RETIB"});
    ASSERT_TRUE(ast::ObtieneCuentasRetencion(*sesion, iva, ib, gan, desc, true));
    EXPECT_EQ((QStringList{iva, ib, gan, desc}), (QStringList{"T.CFI_RETPERC", "T.CB_RETIB", "T.CB_RETGAN", "K.DOB"}));
    ASSERT_TRUE(ast::ObtieneCuentasRetencion(*sesion, iva, ib, gan, desc, false));
    EXPECT_EQ((QStringList{iva, ib, gan, desc}),
              (QStringList{"T.PG_RETIVA", "T.CFI_RETIBTO", "T.PG_RETGAN", "T.PG_DESCUENT"}));
}

} // namespace
