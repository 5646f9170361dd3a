#include "accounting/asientos.h"
#include "common/sesion_comun.h"
#include "platform/db/db_error.h"

#include <memory>

using namespace comuntest;

namespace {

class Asientos : public SesionComun {
protected:
    // One entry line with the key columns; the rest Null.
    static QString linea(const QString& tc, const QString& numero, int secuencia, int nroAsiento, int mes, int periodo,
                         const QString& tipoReg)
    {
        return QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], "
                              "MES_OPERATIVO, PERIODO, TIPO_REG, Cuenta, Importe, [DEBE-HABER]) VALUES ('%1', '0001', "
                              "'%2', 'B', %3, %4, %5, %6, '%7', '1101', 10, 'D')")
            .arg(tc, numero)
            .arg(secuencia)
            .arg(nroAsiento)
            .arg(mes)
            .arg(periodo)
            .arg(tipoReg);
    }
    void asiento(int nro, int mes = 3, int periodo = 2026, const QString& tipoReg = QStringLiteral("VTA"))
    {
        ejecuta(linea(QStringLiteral("FC"), QStringLiteral("%1").arg(nro, 8, 10, QLatin1Char('0')), 1, nro, mes,
                      periodo, tipoReg));
    }
    void ccosto(int nro, int mes = 3, int periodo = 2026, const QString& tipoReg = QStringLiteral("VTA"))
    {
        ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, "
                               "CUENTA, SECUENCIA, [DEBE-HABER], CCosto, Porcentaje, Importe) VALUES (%1, %2, %3, '%4', "
                               "'1101', 1, 'D', '   1', 100, 10)")
                    .arg(periodo)
                    .arg(mes)
                    .arg(nro)
                    .arg(tipoReg));
    }
    std::int32_t numero(const platform::Variant& mes, const platform::Variant& periodo, const QString& tipo,
                               platform::db::Connection* c = nullptr)
    {
        const auto n = ast::ValidaTCRegistraciones(*sesion, mes, periodo, tipo, c);
        EXPECT_TRUE(n.has_value());
        return n.value_or(-1);
    }
};

TEST_F(Asientos, EachSalesTypeReadsItsEquivalenceKeyAndTheOthersAreRecordedWithTheirOwnCode)
{
    const struct {
        const char* clave;
        const char* valor;
    } claves[] = {{"EQU_FCC", "FCCX"}, {"EQU_FPC", " FPCX "}, {"EQU_FP", "FPX"}, {"EQU_NCC", "NCCX"},
                  {"EQU_NDC", "NDCX"}, {"EQU_PG", "PGX"},     {"EQU_FC", " FV "}, {"EQU_NC", "NCV"},
                  {"EQU_ND", "NDV"},   {"EQU_CB", "CBV"},     {"EQU_CBCT", "CBC"}, {"EQU_TKFC", "TKF"}};
    for (const auto& c : claves)
        configura(QString::fromUtf8(c.clave), QString::fromUtf8(c.valor));

    const struct {
        const char* tipo;
        const char* esperado;
    } casos[] = {
        {"FCC", "FCCX"}, {"FPC", "FPCX"}, {"FP", "FPX"},   {"NCC", "NCCX"},  {"LNCC", "NCCX"}, {"NDC", "NDCX"},
        {"lndc", "NDCX"}, {"PG", "PGX"},  {" fc ", "FV"},   {"NC", "NCV"},    {"ND", "NDV"},    {"CB", "CBV"},
        {"CBCT", "CBC"}, {"TKFC", "TKF"}, {"TK", ""},        // "EQU_TK" has no row
        {"RM", "RM"},    {" np ", "np"},  {"CBFP", "CBFP"}, {"LIQV", "LIQV"}, {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ast::ObtieneTCEquivalente(*sesion, QString::fromUtf8(c.tipo)), QString::fromUtf8(c.esperado)) << c.tipo;
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Asientos, TheRecordTypeIsTheStoredSubsidiaryJournalOrFourBlanksWhenThereIsNoValidOne)
{
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('VTA')"));
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('FV', 'VTA')"));
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('CBV', 'CAJA')"));

    EXPECT_EQ(ast::ObtieneTipoRegCont(*sesion, QStringLiteral(" FV ")), QStringLiteral("VTA"));
    EXPECT_EQ(ast::ObtieneTipoRegCont(*sesion, QStringLiteral("CBV")), QStringLiteral("    "));   // subdiary without a row
    EXPECT_EQ(ast::ObtieneTipoRegCont(*sesion, QStringLiteral("RM")), QStringLiteral("    "));    // type without a row
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(Asientos, ANullSubsidiaryJournalIsAnErrorThatOffersNoIgnoreAndLeavesTheTypeEmpty)
{
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, SUBDIARIO) VALUES ('FV', NULL)"));
    dialogos().expectMsgBox(contains(QStringLiteral("Null")), mr::Cancel, {}, mb::RetryCancel | mb::Critical);
    EXPECT_EQ(ast::ObtieneTipoRegCont(*sesion, QStringLiteral("FV")), QString());
}

TEST_F(Asientos, TheNextNumberSkipsThoseTakenInTheCostCentres)
{
    EXPECT_EQ(numero(3, 2026, QStringLiteral("VTA")), 1);   // an empty series starts at 1

    for (int n = 1; n <= 41; ++n)
        asiento(n);
    ccosto(42);
    ccosto(45);
    EXPECT_EQ(numero(3, 2026, QStringLiteral("VTA")), 46);

    ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOSCCOSTO"));
    ccosto(40);
    ccosto(45);
    EXPECT_EQ(numero(3, 2026, QStringLiteral("VTA")), 42);
    // Another month, period or registration type is another series.
    EXPECT_EQ(numero(4, 2026, QStringLiteral("VTA")), 1);
    EXPECT_EQ(numero(3, 2025, QStringLiteral("VTA")), 1);
    EXPECT_EQ(numero(3, 2026, QStringLiteral("CPR")), 1);
    // A reading reserves nothing: asked twice, the same number.
    EXPECT_EQ(numero(3, 2026, QStringLiteral("VTA")), 42);
}

// The cost-centre rows decide the number the same whether their highest number settles it
// (none there, or below the candidate) or the candidate has to be looked up among them.
TEST_F(Asientos, TheCostCentresDecideAlikeByTheirHighestAsByLookingUpTheCandidate)
{
    for (int n = 1; n <= 41; ++n)
        asiento(n);
    const auto texto = [](const char* nro) {
        return QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, CUENTA, "
                              "SECUENCIA, [DEBE-HABER], CCosto, Porcentaje, Importe) VALUES (2026, 3, %1, 'VTA', '1101', "
                              "1, 'D', '   1', 100, 10)")
            .arg(QString::fromLatin1(nro));
    };
    const struct {
        std::vector<int> ccostos;   // numbers of month 3, period 2026, type VTA
        const char* otra;           // one more row written as is; empty: none
        std::int32_t esperado;
    } casos[] = {
        {{}, "", 42},
        {{10, 41}, "", 42},         // all below the candidate
        {{42}, "", 43},             // the candidate taken
        {{42, 44}, "", 45},         // past the highest
        {{40, 45}, "", 42},         // a gap at the candidate
        {{}, "NULL", 42},           // a row without a number holds none
        {{42}, "NULL", 43},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::PrintToString(c.ccostos) + " " + c.otra);
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOSCCOSTO"));
        for (int n : c.ccostos)
            ccosto(n);
        ccosto(42, 4);   // another month's series
        ccosto(42, 3, 2026, QStringLiteral("CPR"));
        if (*c.otra)
            ejecuta(texto(c.otra));
        EXPECT_EQ(numero(3, 2026, QStringLiteral("VTA")), c.esperado);
        EXPECT_EQ(gDB().gCnn.errors().Count(), 0);
    }
}

// A cost-centre table that cannot be read is told as it always was: the quiet read of its
// highest number leaves no trace of its own.
TEST_F(Asientos, WithoutTheCostCentreTableTheReadIsReportedAsAlways)
{
    asiento(7);
    ejecuta(QStringLiteral("DROP TABLE MV_ASIENTOSCCOSTO"));
    // The layer's own box about the read, passed over; then the routine's, which offers no Ignore.
    dialogos().expectMsgBox(contains(QStringLiteral("MV_ASIENTOSCCOSTO")), mr::Ignore, contains(QStringLiteral("AbrirRecordset")));
    dialogos().expectMsgBox(contains(QStringLiteral("3704")), mr::Cancel, contains(QStringLiteral("ValidaTCRegistraciones")),
                            mb::RetryCancel | mb::Critical);
    EXPECT_FALSE(ast::ValidaTCRegistraciones(*sesion, 3, 2026, QStringLiteral("VTA")).has_value());
}

TEST_F(Asientos, TheSeriesWithoutARecordTypeCountsTheBlanksButNotTheRS)
{
    asiento(1, 5, 2026, QString());
    asiento(2, 5, 2026, QStringLiteral("   "));
    asiento(9, 5, 2026, QStringLiteral("RS"));
    asiento(7, 5, 2026, QString(QChar(0xFF)) + QStringLiteral("RS"));

    EXPECT_EQ(numero(5, 2026, QString()), 8);
    EXPECT_EQ(numero(5, 2026, QStringLiteral("    ")), 8);
    EXPECT_EQ(numero(5, 2026, QStringLiteral("RS")), 10);
}

TEST_F(Asientos, MonthAndPeriodAsTextOrAsNumberGiveTheSameSeries)
{
    asiento(4, 3, 2026);
    EXPECT_EQ(numero(QStringLiteral("03"), QStringLiteral("2026"), QStringLiteral("VTA")), 5);
    EXPECT_EQ(numero(3, 2026, QStringLiteral(" VTA ")), 5);
    EXPECT_EQ(numero(QStringLiteral("3"), QStringLiteral("2026 / 2027"), QStringLiteral("VTA")), 5);
    // Numbers as doubles are the same series; a month that is no whole number matches none.
    EXPECT_EQ(numero(platform::Variant(3.0), platform::Variant(2026.0), QStringLiteral("VTA")), 5);
    EXPECT_EQ(numero(platform::Variant(3.5), 2026, QStringLiteral("VTA")), 1);
    EXPECT_EQ(numero(QStringLiteral("3.0"), QStringLiteral("2026.0"), QStringLiteral("VTA")), 5);
    // A period that does not start with a number is period 0.
    asiento(2, 3, 0);
    EXPECT_EQ(numero(3, QStringLiteral("X2026"), QStringLiteral("VTA")), 3);
}

TEST_F(Asientos, AFailedReadGivesNoNumberAndOffersNoIgnore)
{
    platform::db::Connection cerrada;   // never opened: every reading fails
    // The layer's own box about the open, passed over; then the routine's, which offers no Ignore.
    dialogos().expectMsgBox(TextMatcher::any(), mr::Ignore, contains(QStringLiteral("AbrirRecordset")));
    dialogos().expectMsgBox(TextMatcher::any(), mr::Cancel, contains(QStringLiteral("ValidaTCRegistraciones")),
                            mb::RetryCancel | mb::Critical);
    const auto n = ast::ValidaTCRegistraciones(*sesion, 3, 2026, QStringLiteral("VTA"), &cerrada);
    EXPECT_FALSE(n.has_value());
}

// Two workstations on one database file, both handed the same number before
// either batch runs: the unique key lets one commit, the other's batch fails on
// that key alone and the save reads again and commits with the next number.
TEST_F(Asientos, TwoConnectionsSavingAtOnceDoNotShareTheEntryNumber)
{
    asiento(1);
    const auto a = db.open();
    const auto b = db.open();
    const std::int32_t na = numero(3, 2026, QStringLiteral("VTA"), a.get());
    const std::int32_t nb = numero(3, 2026, QStringLiteral("VTA"), b.get());
    ASSERT_EQ(na, 2);
    ASSERT_EQ(nb, 2);

    const auto lote = [](const QString& voucher, std::int32_t nro) {
        return QStringLiteral("BEGIN TRANSACTION \r") + linea(QStringLiteral("FC"), voucher, 1, nro, 3, 2026, "VTA")
               + QStringLiteral("\r") + linea(QStringLiteral("FC"), voucher, 2, nro, 3, 2026, "VTA");
    };
    // The save's loop: run, and on a collision on the entry number alone, roll back, read again and run again.
    const auto graba = [&](platform::db::Connection& c, const QString& voucher, std::int32_t nro, int& intentos) {
        for (intentos = 1; intentos <= ast::ReintentosNumeroAsiento; ++intentos) {
            c.errors().Clear();
            const bool ok = c.Execute(lote(voucher, nro)).ok && c.errors().Count() == 0;
            if (ok) {
                c.Execute(QStringLiteral("COMMIT TRANSACTION"));
                return true;
            }
            const bool reintentar = ast::SoloDuplicadoNumeroAsiento(c.errors());
            c.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
            if (!reintentar)
                return false;
            nro = numero(3, 2026, QStringLiteral("VTA"), &c);
        }
        return false;
    };
    int intentosA = 0;
    int intentosB = 0;
    EXPECT_TRUE(graba(*a, QStringLiteral("00000010"), na, intentosA));
    EXPECT_TRUE(graba(*b, QStringLiteral("00000011"), nb, intentosB));
    EXPECT_EQ(intentosA, 1);
    EXPECT_EQ(intentosB, 2);
    EXPECT_EQ(filas(QStringLiteral("SELECT NUMERO, [NUMERO ASIENTO], COUNT(*) FROM MV_ASIENTOS WHERE NUMERO > '00000001' "
                                   "GROUP BY NUMERO, [NUMERO ASIENTO] ORDER BY NUMERO")),
              (QStringList{QStringLiteral("00000010|2|2"), QStringLiteral("00000011|3|2")}));
}

TEST_F(Asientos, InsideTheCallersTransactionTheNumberSeesTheLinesAlreadyWritten)
{
    const auto a = db.open();
    ASSERT_TRUE(a->Execute(QStringLiteral("BEGIN TRANSACTION")).ok);
    const std::int32_t n1 = numero(3, 2026, QStringLiteral("VTA"), a.get());
    ASSERT_TRUE(a->Execute(linea(QStringLiteral("FC"), QStringLiteral("00000001"), 1, n1, 3, 2026, "VTA")).ok);
    // The receipt's entry of the same save, in the same series, asked after the voucher's lines went in.
    EXPECT_EQ(numero(3, 2026, QStringLiteral("VTA"), a.get()), n1 + 1);
    ASSERT_TRUE(a->Execute(QStringLiteral("ROLLBACK TRANSACTION")).ok);
    EXPECT_EQ(numero(3, 2026, QStringLiteral("VTA")), 1);
}

TEST_F(Asientos, OnlyTheEntryNumberKeyCountsAsADuplicateNumber)
{
    EXPECT_TRUE(ast::EsDuplicadoNumeroAsiento(
        2627, QStringLiteral("Infracción de la restricción UNIQUE KEY 'UQ_MV_ASIENTOS_NUMERO'. No se puede insertar una "
                             "clave duplicada en el objeto 'dbo.MV_ASIENTOS'.")));
    EXPECT_FALSE(ast::EsDuplicadoNumeroAsiento(
        2627, QStringLiteral("Infracción de la restricción PRIMARY KEY 'PK_V_MV_CPTE'. No se puede insertar una clave "
                             "duplicada en el objeto 'dbo.V_MV_CPTE'.")));
    EXPECT_FALSE(ast::EsDuplicadoNumeroAsiento(547, QStringLiteral("UQ_MV_ASIENTOS_NUMERO")));

    // A batch that also collided on the voucher's own key is not retried for a new entry number.
    using platform::db::serverError;
    const auto entrada = serverError(2627, QStringLiteral("Infracción de la restricción UNIQUE KEY "
                                                          "'UQ_MV_ASIENTOS_NUMERO'."));
    const auto voucher = serverError(2627, QStringLiteral("Infracción de la restricción PRIMARY KEY 'PK_V_MV_CPTE'."));
    const auto terminada = serverError(3621, QStringLiteral("Se terminó la instrucción."));
    platform::db::Errors errores;
    errores.replace({entrada, terminada, entrada, terminada});
    EXPECT_TRUE(ast::SoloDuplicadoNumeroAsiento(errores));
    errores.replace({entrada, terminada, voucher, terminada});
    EXPECT_FALSE(ast::SoloDuplicadoNumeroAsiento(errores));
    errores.replace({});
    EXPECT_FALSE(ast::SoloDuplicadoNumeroAsiento(errores));
}

} // namespace
