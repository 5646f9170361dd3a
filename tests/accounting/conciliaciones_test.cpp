#include "accounting/conciliaciones.h"
#include "common/sesion_comun.h"

using comuntest::contains;
namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;
using ModConciliaciones::ValidaAsientosConciliados;

namespace {

const QString Cuenta7 =
    QStringLiteral("La cuenta 1101 se encuentra en la Conciliación Nro 7 (01/03/2026 - 31/03/2026) la misma se encuentra "
                   "finalizada, por lo que su acción será cancelada.  Para completarla deberá solicitar la apertura "
                   "momentanea de dicha conciliación");

// An entry line as the save writes it.
QString linea(const QString& cuenta, const QString& fecha, const QString& importe = QStringLiteral("100"),
             const QString& dh = QStringLiteral("D"), const QString& detalle = QStringLiteral("Venta"),
             const QString& numero = QStringLiteral("00000010"))
{
    return QStringLiteral("INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA,SECUENCIA,[NUMERO ASIENTO],MES_OPERATIVO,"
                          "PERIODO,Detalle,Fecha,Cuenta,Importe,[DEBE-HABER]) VALUES ('FC','0001','%1','A',1,5,3,2026,'%2','%3','%4',%5,'%6')")
        .arg(numero, detalle, fecha, cuenta, importe, dh);
}

QString baja(const QString& numero = QStringLiteral("00000010"))
{
    return QStringLiteral("DELETE MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0001' AND NUMERO = '%1' AND LETRA = 'A'").arg(numero);
}

class Conciliaciones : public comuntest::SesionComun {
protected:
    Conciliaciones()
    {
        ejecuta(QStringLiteral("INSERT INTO MV_CONCILIACIONES (IDCONCILIACION, CUENTA, FECHAD, FECHAH, FINALIZADA) VALUES "
                               "(7, '1101', '01/03/2026', '31/03/2026', 1)"));
        ejecuta(QStringLiteral("INSERT INTO MV_CONCILIACIONES (IDCONCILIACION, CUENTA, FECHAD, FECHAH, FINALIZADA) VALUES "
                               "(8, '1102', '01/03/2026', '31/03/2026', 0)"));
    }
    // A stored line, as an earlier save left it.
    void guardada(const QString& cuenta, const QString& fecha, const QString& numero = QStringLiteral("00000010"),
                  int nroAsiento = 1)
    {
        QString s = linea(cuenta, fecha, QStringLiteral("100"), QStringLiteral("D"), QStringLiteral("Venta"), numero);
        s.replace(QStringLiteral(",1,5,3,2026,"), QStringLiteral(",1,%1,3,2026,").arg(nroAsiento));
        ejecuta(s);
    }
    bool nuevo(const std::vector<QString>& lote) { return ValidaAsientosConciliados(*sesion, lote, true, false).hecho(); }
    bool edita(const std::vector<QString>& lote) { return ValidaAsientosConciliados(*sesion, lote, false, true).hecho(); }
    bool borra(const std::vector<QString>& lote) { return ValidaAsientosConciliados(*sesion, lote, false, false).hecho(); }
    void rechazo(const QString& texto = Cuenta7)
    {
        dialogos().expectMsgBox(texto, mr::OK, "Aviso al Usuario", mb::OkOnly + mb::Information);
    }
};

TEST_F(Conciliaciones, NewLinesInsideAndOutsideTheRange)
{
    struct Caso {
        const char* cuenta;
        const char* fecha;
        bool pasa;
    };
    const Caso casos[] = {
        {"1101", "01/03/2026", false},   // on the first day
        {"1101", "31/03/2026", false},   // on the last day
        {"1101", "15/03/2026 00:00:00", false},
        {"1101", "28/02/2026", true},
        {"1101", "01/04/2026", true},
        {"2101", "15/03/2026", true},    // another account
        {"1102", "15/03/2026", true},    // a reconciliation not finalised
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cuenta) + " " + c.fecha);
        if (!c.pasa)
            rechazo();
        EXPECT_EQ(nuevo({QStringLiteral("UPDATE X SET A = 1"), linea(c.cuenta, c.fecha)}), c.pasa);
        dialogos().verify();
    }
    EXPECT_TRUE(nuevo({}));
    EXPECT_TRUE(nuevo({QString(), QStringLiteral("INSERT INTO V_MV_CPTE (TC) VALUES ('FC')")}));
}

// One check reads an account's reconciliation once however many lines name it; the next
// check reads it again, so a reconciliation finalised in between is seen.
TEST_F(Conciliaciones, EachCheckReadsTheReconciliationsAsTheyStandThen)
{
    const std::vector<QString> lote = {linea(QStringLiteral("1102"), QStringLiteral("10/03/2026")),
                                       linea(QStringLiteral("1102"), QStringLiteral("10/03/2026"),
                                             QStringLiteral("100"), QStringLiteral("H"))};
    EXPECT_TRUE(nuevo(lote));
    ejecuta(QStringLiteral("UPDATE MV_CONCILIACIONES SET FINALIZADA = 1 WHERE IDCONCILIACION = 8"));
    rechazo(QString(Cuenta7).replace(QStringLiteral("cuenta 1101"), QStringLiteral("cuenta 1102"))
                .replace(QStringLiteral("Nro 7"), QStringLiteral("Nro 8")));
    EXPECT_FALSE(nuevo(lote));
    dialogos().verify();
}

TEST_F(Conciliaciones, HowTheStatementsAreRecognised)
{
    // Lower case, an owner, the layer's prefix: all of them reach MV_ASIENTOS.
    for (const QString& s : {linea("1101", "10/03/2026").toLower(),
                             linea("1101", "10/03/2026").replace("INTO MV_ASIENTOS", "INTO dbo.MV_ASIENTOS"),
                             linea("1101", "10/03/2026").replace("INTO MV_ASIENTOS", "INTO @ADMIN_MV_ASIENTOS")}) {
        rechazo();
        EXPECT_FALSE(nuevo({s}));
        dialogos().verify();
    }
    // A table whose name only begins with MV_ASIENTOS is taken as well.
    rechazo();
    EXPECT_FALSE(nuevo({QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (CUENTA, Fecha) VALUES ('1101', '10/03/2026')")}));
    dialogos().verify();
    // Without CUENTA there is no line to check.
    EXPECT_TRUE(nuevo({QStringLiteral("INSERT INTO MV_ASIENTOS (CABCUENTA, Fecha) VALUES ('1101', '10/03/2026')")}));
    // Deletes are not a new voucher's concern.
    guardada("1101", "10/03/2026");
    EXPECT_TRUE(nuevo({baja()}));
}

TEST_F(Conciliaciones, ACommaOrAWordInsideATextDoesNotShiftColumns)
{
    rechazo();
    EXPECT_FALSE(nuevo({linea("1101", "10/03/2026", "100", "D", "Venta, contado, ''caja'' 2")}));
    dialogos().verify();
    // The text of an insert inside a literal is no statement.
    EXPECT_TRUE(nuevo({QStringLiteral("UPDATE V_MV_CPTE SET Observaciones = '") + linea("1101", "10/03/2026").replace("'", "''")
                      + QStringLiteral("'")}));
    // Every line of an element counts, not only its first.
    rechazo();
    EXPECT_FALSE(nuevo({linea("2101", "10/03/2026") + QStringLiteral("\r\n") + linea("1101", "10/03/2026")}));
}

TEST_F(Conciliaciones, OnlyTheFirstRefusedLineIsReported)
{
    ejecuta(QStringLiteral("INSERT INTO MV_CONCILIACIONES (IDCONCILIACION, CUENTA, FECHAD, FECHAH, FINALIZADA) VALUES "
                           "(9, '1201', '01/01/2026', '31/12/2026', 1)"));
    rechazo();
    EXPECT_FALSE(nuevo({linea("2101", "10/03/2026"), linea("1101", "10/03/2026"), linea("1201", "10/03/2026")}));
    EXPECT_EQ(dialogos().shown().size(), 1u);
}

// The lines of a batch are asked about together: a reconciled account outside its range among
// others lets the batch through, and one line inside it, wherever it stands, stops it.
TEST_F(Conciliaciones, TheLinesOfABatchAreAskedAboutTogetherWithoutLosingAny)
{
    const std::vector<QString> fuera = {linea("2101", "10/03/2026"), linea("1101", "10/04/2026"),
                                        linea("1102", "10/03/2026"), linea("1101", "28/02/2026", "100", "H")};
    EXPECT_TRUE(nuevo(fuera));
    for (std::size_t i = 0; i <= fuera.size(); ++i) {
        std::vector<QString> lote = fuera;
        lote.insert(lote.begin() + static_cast<std::ptrdiff_t>(i), linea("1101", "31/03/2026"));
        rechazo();
        EXPECT_FALSE(nuevo(lote)) << i;
        dialogos().verify();
    }
}

TEST_F(Conciliaciones, AnEditMayPutBackAReconciledLineUnchanged)
{
    guardada("1101", "15/03/2026");
    EXPECT_TRUE(edita({baja(), linea("1101", "15/03/2026"), linea("2101", "15/03/2026", "100", "H")}));

    struct Caso {
        const char* nombre;
        std::vector<QString> lote;
    };
    const Caso rechazos[] = {
        {"otro importe", {baja(), linea("1101", "15/03/2026", "100.01")}},
        {"otro lado", {baja(), linea("1101", "15/03/2026", "100", "H")}},
        {"sin reponer", {baja(), linea("2101", "15/03/2026")}},
        {"una segunda con otra fecha", {baja(), linea("1101", "15/03/2026"), linea("1101", "16/02/2026")}},
    };
    for (const Caso& c : rechazos) {
        SCOPED_TRACE(c.nombre);
        rechazo();
        EXPECT_FALSE(edita(c.lote));
        dialogos().verify();
    }
}

TEST_F(Conciliaciones, AnEditChecksAllTheDeletionsAndTheNewLines)
{
    guardada("1101", "15/03/2026");
    guardada("1101", "20/03/2026", QStringLiteral("00000011"), 2);
    // The first delete is matched; the second still counts.
    rechazo();
    EXPECT_FALSE(edita({baja(), linea("1101", "15/03/2026"), baja(QStringLiteral("00000011"))}));
    dialogos().verify();

    // A line moved into a reconciled month is a new line there, even when the batch also
    // removes a line of the same account.
    guardada("1101", "15/04/2026", QStringLiteral("00000012"), 3);
    rechazo();
    EXPECT_FALSE(edita({baja(QStringLiteral("00000012")), linea("1101", "15/03/2026", "100", "D", "Venta",
                                                               QStringLiteral("00000012"))}));
    dialogos().verify();
    EXPECT_TRUE(edita({baja(QStringLiteral("00000012")), linea("1101", "15/05/2026", "100", "D", "Venta",
                                                              QStringLiteral("00000012"))}));
}

TEST_F(Conciliaciones, ADeletionOfReconciledLinesIsRefused)
{
    guardada("1101", "15/03/2026");
    guardada("1101", "15/04/2026", QStringLiteral("00000011"), 2);
    EXPECT_TRUE(borra({baja(QStringLiteral("00000011"))}));
    rechazo();
    EXPECT_FALSE(borra({baja(QStringLiteral("00000011")), QStringLiteral("DELETE FROM MV_ASIENTOS  WHERE NUMERO = '00000010'")}));
    dialogos().verify();
    // A delete without a condition removes every line.
    rechazo();
    EXPECT_FALSE(borra({QStringLiteral("DELETE MV_ASIENTOS")}));
}

TEST_F(Conciliaciones, AnErrorTheOperatorDoesNotRetryRefusesTheBatch)
{
    // The layer's own box first (its Abort), then the guard's box, which offers no Ignore.
    dialogos().expectMsgBox(contains("Ha ocurrido el Siguiente Error"), mr::Abort);
    dialogos().expectMsgBox(contains("Ha ocurrido el Siguiente Error"), mr::Cancel, {}, mb::RetryCancel + mb::Critical);
    const auto r = ValidaAsientosConciliados(*sesion, {QStringLiteral("DELETE MV_ASIENTOS WHERE NOEXISTE = 1")}, false, false);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.mensaje(), QStringLiteral("No se pudo leer los asientos que se borran"));
}

TEST(PosicionCampo, PositionOrOtherwiseTheNumberOfElements)
{
    struct Caso {
        const char* texto;
        const char* campo;
        std::int32_t posicion;
    };
    const Caso casos[] = {
        {"TC,SUCURSAL,CUENTA,IMPORTE", "CUENTA", 3},
        {" tc , Cuenta , x", "CUENTA", 2},
        {"TC,SUCURSAL,CUENTA", "FECHA", 3},   // the last element is counted, not compared
        {"A,B,", "Z", 2},
        {"", "A", 0},
        {"TC,[Debe-Haber]) VALUES ('FC'", "[Debe-Haber]", 2},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ModConciliaciones::PosicionCampo(c.texto, c.campo, ","), c.posicion) << c.texto;
}

TEST_F(Conciliaciones, TheLinesMayArriveAsRows)
{
    using ModConciliaciones::SentenciaAsiento;
    SentenciaAsiento s;
    s.linea.Cuenta = QStringLiteral("1101");
    s.linea.Fecha = QDate(2026, 3, 31);
    rechazo();
    const auto r = ValidaAsientosConciliados(*sesion, std::vector<SentenciaAsiento>{s}, true, false);
    EXPECT_FALSE(r);
    // The refusal carries what the operator was shown.
    EXPECT_TRUE(r.mensaje().startsWith(QStringLiteral("La cuenta 1101 se encuentra en la Conciliación Nro ")))
        << r.mensaje().toStdString();
    dialogos().verify();
    s.linea.Fecha = QDate(2026, 4, 1);
    EXPECT_TRUE(ValidaAsientosConciliados(*sesion, std::vector<SentenciaAsiento>{s}, true, false));

    // What the text reader gives for a save's line.
    const auto leidas = ModConciliaciones::LeeSentenciasAsiento(linea("1101", "15/03/2026", "-12.5", "H", "a, b"));
    ASSERT_EQ(leidas.size(), 1u);
    EXPECT_EQ(leidas[0].linea.Cuenta, QStringLiteral("1101"));
    EXPECT_EQ(leidas[0].linea.Fecha, QDate(2026, 3, 15));
    EXPECT_EQ(leidas[0].linea.Importe, platform::Currency::fromDouble(-12.5));
    EXPECT_EQ(leidas[0].linea.DebeHaber, QStringLiteral("H"));
}

} // namespace
