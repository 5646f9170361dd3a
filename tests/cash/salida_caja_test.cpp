/*
 * Checks the path of a cash movement from its typed fields to the accounting book. Field
 * validation completes or refuses each text, statement building turns the movement into SQL, and
 * posting runs that SQL in a transaction that stores everything or nothing. Two numbers are at
 * play: the voucher number, which comes with the movement and is guarded by a control table, and
 * the entry number, which is read while posting and read again if it is already taken. The tests
 * compare the outcome with the rows left in the tables, and inject server errors where a conflict
 * is hard to produce.
 */
#include "cash/salida_caja.h"

#include "caja_demo.h"
#include "accounting/control_numeros.h"
#include "platform/db/fault_injection.h"

namespace {

using namespace SalidaCaja;
using testsupport::contains;
namespace mb = platform::ui::mb;
namespace mr = platform::ui::mr;

// The reading helpers filter on type CC, the one these tests post, so entries of other types do
// not disturb the comparisons.
class MovimientoDeCaja : public cajatest::CajaDemo {
protected:
    // The movement the form proposes on the demo shop, with an amount.
    Movimiento movimiento(const QString& importe = QStringLiteral("150,50"))
    {
        // The texts are already in completed form, with padded numbers and a real account code.
        // Posting is called here without running the validation first.
        Movimiento m;
        m[TC] = QStringLiteral("CC");
        m[SUCURSAL] = QStringLiteral("0001");
        m[NUMERO] = QStringLiteral("00000001");
        m[LETRA] = QStringLiteral("X");
        m[CUENTACONTRA] = QStringLiteral("5101004");
        m[FECHA] = QStringLiteral("21/12/2026");
        // The amount is text with a decimal comma: "150,50" is stored as 150.5.
        m[IMPORTE] = importe;
        m[CUENTA] = QStringLiteral("1101001");
        m[OBSERVACIONES] = ConceptoInicial;
        m.Tipo = QStringLiteral("Egresos");
        m.UNegocio = QStringLiteral("   1 CASA CENTRAL");
        return m;
    }

    // Ordered by line within the voucher, so the expected lists put the cash account first and the
    // contra account second.
    QStringList lineas()
    {
        return filas(QStringLiteral(
            "SELECT CUENTA, [DEBE-HABER], SECUENCIA, CABIMPORTE, IMPORTE, TC, SUCURSAL, NUMERO, LETRA, DETALLE "
            "FROM MV_ASIENTOS WHERE TC = 'CC' ORDER BY NUMERO, SECUENCIA"));
    }
    QStringList controles()
    {
        return filas(QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE WHERE TC = 'CC' ORDER BY NUMERO"));
    }
    // value(0) gives an empty text when the type has no row, so a missing book fails the
    // comparison instead of stopping the run.
    QString ultimoDelTalonario()
    {
        return filas(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CC'")).value(0);
    }
    // DISTINCT folds the lines of an entry into one row. A result of one row proves that both
    // lines share the entry number, period and type.
    QStringList asientos()
    {
        return filas(QStringLiteral("SELECT DISTINCT [NUMERO ASIENTO], PERIODO, MES_OPERATIVO, TIPO_REG FROM MV_ASIENTOS "
                                    "WHERE TC = 'CC'"));
    }
};

TEST_F(MovimientoDeCaja, OutflowIsPostedInTwoLinesWithTheVoucherNumber)
{
    const Resultado r = GrabaMovimiento(*sesion, movimiento());
    ASSERT_EQ(r.desenlace, Desenlace::Grabado) << r.resultado.mensaje().toStdString();
    // In an outflow the cash account goes on H and the contra account on D with the same amount,
    // so the entry balances.
    EXPECT_EQ(lineas(), (QStringList{
                            "1101001|H|1|150.5|150.5|CC|0001|00000001|X|Egreso de caja",
                            "5101004|D|2|150.5|150.5|CC|0001|00000001|X|Egreso de caja",
                        }));
    // The business unit is stored as its code alone: "   1" from "   1 CASA CENTRAL", with its
    // leading spaces.
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT MONEDA, COTIZACION, IDCAJAS, UNEGOCIO, USUARIO_LOGEADO, "
                                   "[NUMERO ASIENTO], FECHA FROM MV_ASIENTOS WHERE TC = 'CC'")),
              QStringList{QStringLiteral("   1|1|   1|   1|DEMO|%1|21/12/2026").arg(r.NumeroAsiento)});
    // Year and month come from the movement's date: 21/12/2026 gives 2026 and 12.
    EXPECT_EQ(asientos(), QStringList{QStringLiteral("%1|2026|12|CAJA").arg(r.NumeroAsiento)});
    EXPECT_EQ(controles(), QStringList{"CC|0001|00000001|X"});
    EXPECT_EQ(ultimoDelTalonario(), "2");   // the next number to hand out
    // Without a reception voucher the movement is not applied to anything.
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM MV_APLICACION")).isEmpty());
    EXPECT_TRUE(dialogos().shown().empty());
    // No transaction is left open.
    EXPECT_EQ(filas(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"0"});
}

TEST_F(MovimientoDeCaja, TheMovementTypeDecidesTheSidesAndTheSignStaysInTheHeader)
{
    struct Caso {
        const char* tipo;
        const char* importe;
        QStringList esperado;
    };
    // The type is compared without regard to case, and a text that is not "ingresos" posts as an
    // outflow. With -20 the sides stay as they are: CABIMPORTE keeps -20 and IMPORTE holds 20.
    const Caso casos[] = {
        {"INGRESOS", "150,50", {"1101001|D|150.5|150.5", "5101004|H|150.5|150.5"}},
        {"ingresos", "10", {"1101001|D|10|10", "5101004|H|10|10"}},
        {"Otro texto", "10", {"1101001|H|10|10", "5101004|D|10|10"}},
        {"Egresos", "-20", {"1101001|H|-20|20", "5101004|D|-20|20"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        ejecuta(QStringLiteral("DELETE FROM MV_ASIENTOS"));
        // Each case posts voucher 00000001 again. Without clearing the control rows the second
        // case would end as a duplicate number.
        ejecuta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
        Movimiento m = movimiento(QString::fromLatin1(c.importe));
        m.Tipo = QString::fromLatin1(c.tipo);
        ASSERT_EQ(GrabaMovimiento(*sesion, m).desenlace, Desenlace::Grabado);
        EXPECT_EQ(filas(QStringLiteral("SELECT CUENTA, [DEBE-HABER], CABIMPORTE, IMPORTE FROM MV_ASIENTOS "
                                       "WHERE TC = 'CC' ORDER BY SECUENCIA")),
                  c.esperado);
    }
}

TEST_F(MovimientoDeCaja, TheConceptIsStoredAsItWasWritten)
{
    Movimiento m = movimiento();
    // The apostrophe would end the SQL literal early if it were not escaped. It must come back as
    // a single one, and the comma must survive too.
    m[OBSERVACIONES] = QStringLiteral("Pago a D'Angelo, flete");
    ASSERT_EQ(GrabaMovimiento(*sesion, m).desenlace, Desenlace::Grabado);
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT DETALLE FROM MV_ASIENTOS WHERE TC = 'CC'")),
              QStringList{"Pago a D'Angelo, flete"});
}

TEST_F(MovimientoDeCaja, TheStatementsCarryTheNextNumberToTheBookAndTheirOwnToTheControl)
{
    // Filled by hand because nothing is executed here: the test looks at the text of the
    // statements that posting would run.
    Asiento a;
    a.NumeroAsiento = 7;
    a.Periodo = 2026;
    a.TipoReg = QStringLiteral("CAJA");
    QString letra = QStringLiteral("X");
    // Asked with 124, one more than the movement's 123, so the two numbers can be told apart in
    // the SQL. The statements for the number are collected in a.SentenciasNumero.
    ASSERT_TRUE(ast::ConsultaComprobante(*sesion, QStringLiteral("CC"), QStringLiteral("CONTABLE"), QStringLiteral("0001"),
                                         QStringLiteral("124"), letra, true, a.SentenciasNumero, true, false));
    Movimiento m = movimiento();
    m[NUMERO] = QStringLiteral("00000123");
    QString mensaje;
    std::vector<QString> lista = ArmaSentencias(*sesion, m, a, mensaje);
    ASSERT_FALSE(lista.empty());
    // The last statement holds both the voucher's own number for the control row and the next one
    // for the book, so its place at the end of the list matters.
    EXPECT_TRUE(lista.back().contains(QStringLiteral("'00000123'"))) << lista.back().toStdString();
    EXPECT_TRUE(lista.back().contains(QStringLiteral("124"))) << lista.back().toStdString();
    QString todo;
    for (const QString& e : lista)
        todo += e;
    EXPECT_FALSE(todo.contains(QStringLiteral("APLICACION"), Qt::CaseInsensitive));

    // With a reception voucher the movement is applied to it.
    m.Recepcion = QStringLiteral("000200000005X");
    lista = ArmaSentencias(*sesion, m, a, mensaje);
    todo.clear();
    for (const QString& e : lista)
        todo += e;
    EXPECT_TRUE(todo.contains(QStringLiteral("insert into mv_APLICACION"))) << todo.toStdString();
    // The reception comes first, then the movement's own key, joined from branch, number and
    // letter: 0001, 00000123 and X give 000100000123X.
    EXPECT_TRUE(todo.contains(QStringLiteral("'000200000005X' , '000100000123X' , '0'"))) << todo.toStdString();

    // An entry line without its account builds nothing.
    m[CUENTACONTRA] = QStringLiteral("  ");
    // Blanks count as a missing account. The result is an empty list with the reason in mensaje,
    // so a caller has to test for empty before running anything.
    EXPECT_TRUE(ArmaSentencias(*sesion, m, a, mensaje).empty());
    EXPECT_EQ(mensaje, MensajeFaltanCuentas);
}

TEST_F(MovimientoDeCaja, WithoutAContraAccountNothingIsPosted)
{
    Movimiento m = movimiento();
    m[CUENTACONTRA].clear();
    const Resultado r = GrabaMovimiento(*sesion, m);
    // The missing account ends the posting with a message of its own, and neither entry lines nor
    // a control row remain.
    EXPECT_EQ(r.desenlace, Desenlace::Detenido);
    EXPECT_EQ(r.resultado.mensaje(), QStringLiteral("Faltan configurar las cuentas.\r\nImposible realizar el asiento."));
    EXPECT_EQ(r.Titulo, QStringLiteral("Atención"));
    EXPECT_TRUE(lineas().isEmpty());
    EXPECT_TRUE(controles().isEmpty());
}

TEST_F(MovimientoDeCaja, AVoucherNumberAlreadyUsedStoresNothing)
{
    // Another till recorded number 1 without moving the book.
    ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CC', '0001', '00000001', 'X')"));
    // The movement carries the same type, branch, number and letter as the row above, so the
    // control table already holds its key.
    const Resultado r = GrabaMovimiento(*sesion, movimiento());
    EXPECT_EQ(r.desenlace, Desenlace::NumeroDuplicado);
    EXPECT_TRUE(lineas().isEmpty());
    // The book must not move either: it stays at 0, and the transaction is closed although the
    // posting failed.
    EXPECT_EQ(ultimoDelTalonario(), "0");
    EXPECT_EQ(filas(QStringLiteral("SELECT @@TRANCOUNT")), QStringList{"0"});
}

TEST_F(MovimientoDeCaja, ATakenEntryNumberIsReadAgainWithTheSameVoucher)
{
    // Shared with the connection, so the test can still arm a fault from inside the callback while
    // the posting is running.
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    std::vector<std::int32_t> leidos;
    // The callback runs once per attempt, after the entry number has been read and before the
    // statement that is made to fail.
    const Resultado r = GrabaMovimiento(*sesion, movimiento(), [&](int intento, std::int32_t numero) {
        leidos.push_back(numero);
        // Just the first attempt is made to fail. The error names the unique key of the entry
        // number, which is what leads to a new reading instead of a refusal.
        if (intento == 0)
            fallas->failNextStatements(
                1, platform::db::serverError(2627, QStringLiteral("Infracción de la restricción UNIQUE KEY "
                                                                  "'UQ_MV_ASIENTOS_NUMERO'.")));
    });
    ASSERT_EQ(r.desenlace, Desenlace::Grabado) << r.resultado.mensaje().toStdString();
    ASSERT_EQ(leidos.size(), 2u);
    // The result must report the number of the second reading. The two readings need not differ,
    // since no other entry really took the first.
    EXPECT_EQ(r.NumeroAsiento, leidos[1]);
    EXPECT_EQ(asientos(), QStringList{QStringLiteral("%1|2026|12|CAJA").arg(leidos[1])});
    // The retry keeps voucher 00000001: one control row, and the book moves on once.
    EXPECT_EQ(controles(), QStringList{"CC|0001|00000001|X"});
    EXPECT_EQ(ultimoDelTalonario(), "2");   // the next number to hand out
    EXPECT_TRUE(dialogos().shown().empty());
}

TEST_F(MovimientoDeCaja, AnyOtherServerErrorReturnsItsDescriptionAndStoresNothing)
{
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    // The fault is armed on each call whatever the attempt, so a second try could not turn this
    // error into a success.
    const Resultado r = GrabaMovimiento(*sesion, movimiento(), [&](int, std::int32_t) {
        fallas->failNextStatements(1, platform::db::serverError(547, QStringLiteral("Conflicto con la restricción FOREIGN KEY.")));
    });
    EXPECT_EQ(r.desenlace, Desenlace::Rechazado);
    EXPECT_EQ(r.resultado.mensaje(), QStringLiteral("Conflicto con la restricción FOREIGN KEY."));
    // The server's number and description reach the caller unchanged, next to a title for the
    // message box.
    EXPECT_EQ(r.resultado.numero(), 547);
    EXPECT_EQ(r.Titulo, QStringLiteral("KQ - Aviso al Usuario"));
    EXPECT_TRUE(lineas().isEmpty());
    EXPECT_TRUE(controles().isEmpty());
    EXPECT_EQ(ultimoDelTalonario(), "0");
}

// ---- checks of the fields

class CamposDeCaja : public cajatest::CajaDemo {
protected:
    ResultadoCampo valida(const char* campo, const QString& texto) { return CampoValida(*sesion, QString::fromLatin1(campo), texto); }
    // cajaYBanco and medio are SQL literals, so a test can tell a Null ("NULL") from an empty text
    // ("''").
    void cuenta(const QString& codigo, int titulo, const char* cajaYBanco, const char* medio)
    {
        // The first placeholder appears twice, so one value fills both the code and the
        // description.
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, BLOQUEO, DADA_DE_BAJA, CAJAYBANCO, "
                               "MedioDePago) VALUES ('%1', 'CUENTA %1', %2, 0, 0, %3, %4)")
                    .arg(codigo)
                    .arg(titulo)
                    .arg(QString::fromLatin1(cajaYBanco), QString::fromLatin1(medio)));
    }
};

TEST_F(CamposDeCaja, EachFieldGivesItsMessageOrCompletesTheText)
{
    // One message serves several reasons: a title account, one not enabled for cash and banks, one
    // whose flag is Null, and a means of payment.
    const QString largo = QStringLiteral("La cuenta ingresada no es válida, no se permite utilizar cuentas de medio de "
                                         "pago, las cuentas deben estar habilitadas para caja y bancos");
    cuenta(QStringLiteral("5109001"), 1, "1", "NULL");    // a title
    cuenta(QStringLiteral("5109002"), 0, "0", "NULL");    // not for cash and banks
    cuenta(QStringLiteral("5109003"), 0, "NULL", "''");   // flag Null: denied
    // etiqueta is the text for the label beside the field. "..." resets it after a refusal, while
    // nullopt means that the field leaves no label to change.
    struct Caso {
        const char* campo;
        QString texto;
        QString mensaje;   // empty: valid
        QString despues;
        std::optional<QString> etiqueta;
    };
    // A refused text comes back as it was typed. An accepted one may be completed: branch "1"
    // becomes "0001", amount "-20" becomes "-20,00", and the short code "EF" becomes account
    // 1101001.
    const Caso casos[] = {
        {"TC", "", "Debe ingresar un tipo de comprobante", "", "..."},
        {"TC", "ZZ", "El TC ingresado no es válido", "ZZ", "..."},
        {"tc", "CC", "", "CC", "MOVIMIENTOS DE CAJA"},
        {"SUCURSAL", " ", "Debe ingresar un número de comprobante", " ", std::nullopt},
        {"SUCURSAL", "1", "", "0001", std::nullopt},
        {"NUMERO", "123", "", "00000123", std::nullopt},
        {"LETRA", "", "Debe ingresar un número de comprobante", "", std::nullopt},
        {"CuentaContra", "", "Debe ingresar una cuenta de contra partida", "", "..."},
        {"CuentaContra", "9999999", "La cuenta ingresada no es válida", "9999999", "..."},
        {"CuentaContra", "1101001", largo, "1101001", "..."},   // a payment means
        {"CuentaContra", "5109001", largo, "5109001", "..."},
        {"CuentaContra", "5109002", largo, "5109002", "..."},
        {"CuentaContra", "5109003", largo, "5109003", "..."},
        {"CuentaContra", "5101004", "", "5101004", "GASTOS VARIOS DE CAJA"},
        {"Fecha", "32/13/2026", "Debe ingresar un formato de fecha válido.", "32/13/2026", std::nullopt},
        {"Fecha", "01/01/2031", "La fecha ingresada no respeta los rangos informados en la configuración", "01/01/2031",
         std::nullopt},
        {"Fecha", "21/12/2026", "", "21/12/2026", std::nullopt},
        {"Importe", "", "Debe ingresar un valor numerico", "", std::nullopt},
        {"Importe", "abc", "Debe ingresar un valor numerico", "abc", std::nullopt},
        {"Importe", "-20", "", "-20,00", std::nullopt},
        {"Cuenta", "", "Debe ingresar una cuenta", "", "..."},
        {"Cuenta", "NOEXISTE", "La cuenta ingresada es incorrecta.", "NOEXISTE", "..."},
        {"Cuenta", "5101004",
         "La cuenta ingresada es incorrecta. Debe ser una cuenta utilizada como Debitos/Creditos bancarios", "5101004",
         "..."},
        {"Cuenta", "EF", "", "1101001", "CAJA EFECTIVO"},
        {"Observaciones", "", "", "", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto.toStdString());
        const ResultadoCampo r = valida(c.campo, c.texto);
        EXPECT_EQ(r.resultado.rechazado(), !c.mensaje.isEmpty());
        EXPECT_EQ(r.resultado.mensaje(), c.mensaje);
        EXPECT_EQ(r.texto, c.despues);
        EXPECT_EQ(r.etiqueta, c.etiqueta);
    }
    // A valid type asks for a new number, except inside a whole validation.
    EXPECT_TRUE(CampoValida(*sesion, QStringLiteral("TC"), QStringLiteral("CC")).asignarNumero);
    // The third argument marks a validation of the whole movement. Asking for a new number there
    // would replace the one being validated.
    EXPECT_FALSE(CampoValida(*sesion, QStringLiteral("TC"), QStringLiteral("CC"), true).asignarNumero);
}

TEST_F(CamposDeCaja, TheValidationWalksTheFieldsInOrderAndStopsAtTheFirst)
{
    Movimiento m;
    m[TC] = QStringLiteral("CC");
    m[SUCURSAL] = QStringLiteral("1");
    m[NUMERO] = QStringLiteral("7");
    m[LETRA] = QStringLiteral("X");
    m[CUENTACONTRA] = QStringLiteral("5101004");
    m[FECHA] = QStringLiteral("21/12/2026");
    // An empty amount is the first fault in field order, so the account that follows it must not
    // be visited.
    m[IMPORTE] = QString();
    m[CUENTA] = QStringLiteral("EF");
    std::vector<int> vistos;
    // The return value is the index of the refused field. The callback sees that field too, which
    // is why IMPORTE closes the list of visited ones.
    EXPECT_EQ(ValidaDatos(*sesion, m, [&](int i, const ResultadoCampo&) { vistos.push_back(i); }), int(IMPORTE));
    EXPECT_EQ(vistos, (std::vector<int>{TC, SUCURSAL, NUMERO, LETRA, CUENTACONTRA, FECHA, IMPORTE}));
    // Completed texts are written back into the movement even though a later field was refused.
    EXPECT_EQ(m[SUCURSAL], "0001");
    EXPECT_EQ(m[NUMERO], "00000007");

    m[IMPORTE] = QStringLiteral("5");
    // -1 means that no field was refused. The branch and number padded by the first run pass the
    // second one unchanged.
    EXPECT_EQ(ValidaDatos(*sesion, m), -1);
    EXPECT_EQ(m[CUENTA], "1101001");
}

TEST_F(CamposDeCaja, TheUnitsStartWithTheUsersAndThenThoseStartingWithA)
{
    // A2 goes in before A1, so finding A1 first below shows that the list is sorted and not in
    // order of insertion.
    ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('A2', 'SUCURSAL NORTE')"));
    ejecuta(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('A1', 'SUCURSAL SUR')"));
    // Each entry is a code filled to four characters, a space and the description, as in "A1
    // SUCURSAL SUR". The user's own unit leads although its code does not start with A.
    EXPECT_EQ(CargarUnidadesNegocio(*sesion, QString()),
              (QStringList{"   1 CASA CENTRAL", "A1   SUCURSAL SUR", "A2   SUCURSAL NORTE"}));
    // A given unit comes first, and is not listed twice.
    EXPECT_EQ(CargarUnidadesNegocio(*sesion, QStringLiteral("A2")),
              (QStringList{"A2   SUCURSAL NORTE", "A1   SUCURSAL SUR"}));
    // A user without a unit gets the first unit of the table.
    sesion->gUsuarioLogeado = QStringLiteral("NADIE");
    EXPECT_EQ(CargarUnidadesNegocio(*sesion, QString()).value(0), QStringLiteral("   1 CASA CENTRAL"));
}

TEST_F(CamposDeCaja, TheOpeningProposesTheConfiguredTypeAndTheCashAccount)
{
    const Apertura a = DatosApertura(*sesion);
    EXPECT_EQ(a.TC_DEFAULT, "CC");
    EXPECT_EQ(a.CUENTA_DEFAULT, "1101001");
    // The branch is padded to four digits, and the book of the demo shop, still at 0, gives 1 as
    // the first number.
    const Numeracion n = AsignarNumero(*sesion, QStringLiteral("CC"), QStringLiteral("1"));
    EXPECT_EQ(n.Sucursal + " " + n.Numero + n.Letra, "0001 00000001X");
}

} // namespace
