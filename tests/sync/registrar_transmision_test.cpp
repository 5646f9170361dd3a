// The registration of each received table with the central server: what the
// procedure receives, the verdict shown in the progress window, and the cases that
// send nothing.
#include "sync/procedimientos_control.h"
#include "sync/registrar_transmision.h"

#include "common/fecha_servidor.h"
#include "common/sesion_comun.h"
#include "platform/db/embedded_procedures.h"
#include "support/fake_services.h"

using namespace comuntest;

namespace {

// The progress window as the registration drives it, recorded.
class AvisoGrabado : public sincro::AvisoTransmision {
public:
    // Keeps the five numbers in the order of the parameters, so a call reads "deslizar 0 220 5
    // 3000 2910".
    void DeslizarVentana(int Direccion, int Opacidad, int Paso, int Ancho, int Alto) override
    {
        llamadas << QStringLiteral("deslizar %1 %2 %3 %4 %5").arg(Direccion).arg(Opacidad).arg(Paso).arg(Ancho).arg(Alto);
    }
    void ActualizarInfo(int Index, const QString& Dato, const QString& Titulo, const QString& Estado) override
    {
        // The last word is the state: 1 while the row is in progress, then 2 or 3 as the verdict.
        // The three texts are replaced in a single arg call, so a percent sign inside one of them
        // is not taken for a place to fill.
        llamadas << QStringLiteral("fila %1 %2 %3 %4").arg(Index).arg(Dato, Titulo, Estado);
    }
    void PonTitulo(const QString& Titulo) override { llamadas << QStringLiteral("titulo ") + Titulo; }
    // Grows with each call and is never emptied by the class, so a test that looks at one
    // registration alone clears it first.
    QStringList llamadas;
};

// Writes an argument much as it would stand in a statement: text in quotes, numbers bare, and NULL
// for any other kind of value. Quotes inside a text are not doubled, so the result is for
// comparing and not for running.
QString textoArgumentoControl(const platform::db::dialect::Value& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return QLatin1Char('\'') + *s + QLatin1Char('\'');
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    if (const auto* d = std::get_if<double>(&v))
        return QString::number(*d);
    return QStringLiteral("NULL");
}

// A shop joined to a central server that knows one terminal. The control procedure is wrapped:
// enviados keeps what it was given and the real one still runs, so a test can check the arguments
// and the row they produce. The window is the recorder above.
class Registro : public SesionComun {
protected:
    Registro()
    {
        MiruCloud::RegistraProcedimientosControl();
        db.addCentralDatabase(QStringLiteral("CENTRAL"));
        sesion->gServidorRemoto = QStringLiteral("sqlite:") + db.folder();
        sesion->gBaseRemota = QStringLiteral("CENTRAL");
        sesion->gUsuarioRemoto = QStringLiteral("sa");
        sesion->gPasswordRemota = QStringLiteral("x");
        // The registration works over the session's remote connection, so it is opened here and
        // the tests use the same one through central.
        abre(sesion->gDBRemota(), QStringLiteral("CENTRAL"));
        configura(QStringLiteral("TPV_SERVER"), QStringLiteral("CENTRAL"));
        // The terminals' table of the central server, as head office keeps it.
        if (!sesion->gDBRemota().ExisteTablaDB(QStringLiteral("V_TA_TPV")))
            central(QStringLiteral("CREATE TABLE V_TA_TPV (IDCLIENTE varchar(20) NULL, CODIGO varchar(10) NULL, "
                                   "Sucursal varchar(4) NULL, UNegocio varchar(4) NULL, SERVER varchar(100) NULL, "
                                   "CONECTADO bit NULL)"));
        // The code is stored four characters wide, padded with blanks on the left. The tests pass
        // "1" and it must find this row.
        central(QStringLiteral("INSERT INTO V_TA_TPV (IDCLIENTE, CODIGO, Sucursal, UNegocio) VALUES ('C1', '   1', '0001', '1')"));
        // What the procedure receives, as texts, beside what it does.
        original_ = platform::db::findEmbeddedProcedure(QStringLiteral("sp_ActualizaControlTransmision"));
        platform::db::registerEmbeddedProcedure(
            QStringLiteral("sp_ActualizaControlTransmision"),
            [this](platform::db::EmbeddedProcedureContext& motor, const QList<platform::db::dialect::Value>& args) {
                // The arguments are turned into text before the procedure runs, so a call is
                // recorded even if it then fails.
                QStringList t;
                for (const auto& a : args)
                    t << textoArgumentoControl(a);
                // The server's date-time of the call, checked against the server's clock.
                if (t.size() > 2) {
                    // The text starts with a quote, so 19 characters are taken from position 1. A
                    // time within five seconds of the server's is replaced by a fixed mark, which
                    // lets the tests compare whole calls; one further off stays as it is and makes
                    // the comparison fail with the real value in view.
                    const QDateTime enviada = QDateTime::fromString(t[2].mid(1, 19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    const QDateTime servidor = ModGlobal::FechaServidor(*sesion);
                    if (enviada.isValid() && std::abs(enviada.secsTo(servidor)) <= 5)
                        t[2] = QStringLiteral("<fecha del servidor>");
                }
                enviados << t.join(u',');
                return original_(motor, args);
            });
    }
    // The wrapper holds a pointer to this fixture and the register of procedures outlives it. The
    // original must go back, or a later call would reach an object already destroyed.
    ~Registro() override { platform::db::registerEmbeddedProcedure(QStringLiteral("sp_ActualizaControlTransmision"), original_); }

    void central(const QString& sql) { ejecuta(sql, &sesion->gDBRemota()); }

    // One registration as the load makes it; the caller's variables come back.
    struct Llamada {
        QString cliente = QStringLiteral("C1"), codigo = QStringLiteral("1"), tabla, etiqueta = QStringLiteral("E");
        bool conexion = true;
        std::int16_t fila = 0;
    };
    // The fields of l are passed by reference and come back as the registration leaves them. The
    // rest is fixed: transmission 0, no entry in the shop's own table, and the progress shown.
    void registra(Llamada& l)
    {
        std::int32_t transmision = 0, idsincro = 0;
        bool local = false;
        platform::Variant mostrar(true);
        ModBackup::RegistrarTransmision(*sesion, &aviso, l.cliente, l.codigo, l.tabla, l.etiqueta, transmision, local,
                                        l.conexion, l.fila, mostrar, idsincro);
    }
    // The common case, with the fixture's client and terminal. It returns the variables so that a
    // test can see what they were changed to.
    Llamada registra(const QString& tabla)
    {
        Llamada l;
        l.tabla = tabla;
        registra(l);
        return l;
    }

    platform::db::EmbeddedProcedure original_;
    AvisoGrabado aviso;
    QStringList enviados;
};

TEST_F(Registro, TheArticlesAreReportedToTheCentralServerAndTheVerdictIsShown)
{
    ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R1', 'Uno')"));
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, Costo) VALUES ('A1', 'Uno', 10.5)"));
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, Costo) VALUES ('A2', 'Dos', 2.25)"));
    const Llamada l = registra(QStringLiteral("V_MA_ARTICULOS"));

    // The amount is the sum of the costs, 10.5 + 2.25 = 12.75, followed by the count of 2. C1-0
    // joins the client and the transmission number. The code sent is the padded one, although the
    // caller passed "1".
    EXPECT_EQ(enviados, QStringList{QStringLiteral("'M','C1-0',<fecha del servidor>,'   1',12.75,2,0,0,'0001','Articulos','   1','Maestros',0")});
    // The statement as text, built without a server. The amount arrives as text and is written
    // bare, as a number, while the dates and codes go in quotes.
    EXPECT_EQ(ModBackup::SentenciaControlTransmision(true, QStringLiteral("C1"), 0, QStringLiteral("21/12/2026 10:15:00"),
                                                     QStringLiteral("   1"), QStringLiteral("12.75"), 2, QStringLiteral("0001"),
                                                     QStringLiteral("Articulos"), QStringLiteral("   1"),
                                                     QStringLiteral("Maestros"), 0),
              QStringLiteral("exec sp_ActualizaControlTransmision 'M','C1-0','21/12/2026 10:15:00','   1',12.75,2,0,0,'0001',"
                             "'Articulos','   1','Maestros',0"));
    // Proves that the real procedure ran behind the wrapper and left its row on the central side.
    EXPECT_EQ(filas(QStringLiteral("SELECT Registros FROM MV_TRANSMISIONESCTROL WHERE CODIGO = 'Articulos'"), &sesion->gDBRemota()),
              QStringList{QStringLiteral("2")});
    // The window slides in once, the row goes up as in progress with state 1, and the verdict
    // replaces it with state 2.
    EXPECT_EQ(aviso.llamadas, (QStringList{QStringLiteral("deslizar 0 220 5 3000 2910"),
                                           QStringLiteral("fila 0 Articulos Recibiendo Información 1"),
                                           QStringLiteral("fila 0 Articulos Recibiendo Información 2")}));
    // The three variables are changed for the caller: the code is padded, the table becomes the
    // group and the label becomes the short name. A caller that uses them again has to fill them
    // in anew.
    EXPECT_EQ(l.codigo, QStringLiteral("   1"));
    EXPECT_EQ(l.tabla, QStringLiteral("Maestros"));
    EXPECT_EQ(l.etiqueta, QStringLiteral("Articulos"));
    EXPECT_TRUE(dialogos().shown().empty());
    // The local flag was false, so the shop's own table has no entry yet. The part below sets it
    // to true.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MV_TRANSMISIONESCTROL")), QStringList{QStringLiteral("0")});

    // On request the same entry is kept in the shop's own control table.
    QString cliente = QStringLiteral("C1"), codigo = QStringLiteral("1"), tabla = QStringLiteral("V_MA_ARTICULOS"),
            etiqueta = QStringLiteral("E");
    std::int32_t transmision = 5, idsincro = 0;
    bool local = true, conexion = true;
    std::int16_t fila = 1;
    platform::Variant mostrar(false);
    ModBackup::RegistrarTransmision(*sesion, &aviso, cliente, codigo, tabla, etiqueta, transmision, local, conexion, fila,
                                    mostrar, idsincro);
    // Tipo keeps the E the caller passed as label, while Codigo carries the short name that
    // replaces it. Transmision is the 5 passed in, and the count and the amount are the same that
    // go to the central server.
    EXPECT_EQ(filas(QStringLiteral("SELECT Fecha, Codigo, Sucursal, TPV, Unegocio, Tipo, Tabla, Transmision, PDV_ORG, Registros, "
                                   "Importe FROM MV_TRANSMISIONESCTROL")),
              QStringList{QStringLiteral("%1|Articulos|0001|   1|   1|E|Maestros|5|   1|2|12.75")
                              .arg(ModGlobal::FechaServidor(*sesion).date().toString(QStringLiteral("dd/MM/yyyy")))});
    // Not shown: only the verdict reaches the window.
    EXPECT_EQ(aviso.llamadas.last(), QStringLiteral("fila 1 Articulos Recibiendo Información 2"));
}

TEST_F(Registro, WhatIsSentDependsOnTheTableAndOnTheDirection)
{
    // Without the constraint a price can be stored for A1 while the articles stay empty, and the
    // first case needs that empty table.
    ejecuta(QStringLiteral("ALTER TABLE V_MA_Precios DROP CONSTRAINT FK_V_MA_Precios_V_MA_ARTICULOS"));
    ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, COSTO) VALUES ('1', 'A1', 4.5)"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C9', 'Cliente')"));
    // The piece in enviado begins after the terminal's code and covers amount, count, two zeros,
    // branch and label.
    struct Caso {
        const char* tabla;
        const char* enviado;     // from the amount to the label
        const char* etiqueta;
    };
    const std::vector<Caso> casos = {
        {"V_MA_ARTICULOS", "1,0,0,0,'0001','Articulos'", "Articulos"},   // empty: 1 in the amount, no cost
        {"V_MA_PRECIOS", "4.5,1,0,0,'0001','Precios'", "Precios"},
        {"MA_CUENTAS", "1,1,0,0,'0001','Cuentas'", "Cuentas"},            // no cost sum
        {"v_ma_articulos", "1,0,0,0,'0001','Articulos'", "Articulos"},
        {"V_MV_CPTE", "1,0,0,0,'0001','E'", "E"},                         // a table of the schema outside the list
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabla);
        // Emptied for each table, so that the size of one below means one call for this case.
        enviados.clear();
        const Llamada l = registra(QString::fromLatin1(c.tabla));
        ASSERT_EQ(enviados.size(), 1);
        // The code in front and the comma behind fix both ends of the piece, so a longer number or
        // label cannot pass for the expected one.
        EXPECT_TRUE(enviados.front().contains(QStringLiteral("'   1',") + QString::fromLatin1(c.enviado) + QLatin1Char(',')))
            << enviados.front().toStdString();
        EXPECT_EQ(l.etiqueta, QString::fromLatin1(c.etiqueta));
    }

    // Without a central server the terminal is sending.
    configura(QStringLiteral("TPV_SERVER"), QStringLiteral(" "));
    enviados.clear();
    aviso.llamadas.clear();
    registra(QStringLiteral("V_MA_PRECIOS"));
    ASSERT_EQ(enviados.size(), 1);
    // When sending, the type is A, and the amount and count move to the second pair: 0,0,4.5,1
    // where the reception of the same table gave 4.5,1,0,0.
    EXPECT_TRUE(enviados.front().startsWith(QStringLiteral("'A','C1-0',<fecha del servidor>,'   1',0,0,4.5,1,'0001','Precios'")))
        << enviados.front().toStdString();
    EXPECT_TRUE(aviso.llamadas.contains(QStringLiteral("fila 0 Precios Enviando Información 1")));
}

TEST_F(Registro, NothingIsSentWithoutTerminalWithoutConnectionOrWithANameThatIsNoTable)
{
    // A terminal head office does not know: the row stays in progress.
    Llamada l;
    l.tabla = QStringLiteral("V_TA_RUBROS");
    // The central table of terminals has code 1 alone, so 7 finds no row and the registration
    // stops after showing the table.
    l.codigo = QStringLiteral("7");
    registra(l);
    EXPECT_TRUE(enviados.isEmpty());
    EXPECT_EQ(aviso.llamadas.last(), QStringLiteral("fila 0 Rubros Recibiendo Información 1"));

    // No central connection: nothing at all.
    aviso.llamadas.clear();
    // The registration before changed these variables by reference, so they start again from their
    // defaults.
    l = Llamada{};
    l.tabla = QStringLiteral("V_TA_RUBROS");
    l.conexion = false;
    registra(l);
    EXPECT_TRUE(enviados.isEmpty());
    EXPECT_TRUE(aviso.llamadas.isEmpty());
    // The name comes back untouched, which shows that the call returned before it reached the part
    // that rewrites the caller's variables.
    EXPECT_EQ(l.tabla, QStringLiteral("V_TA_RUBROS"));

    // A name that is no table of the shop is refused before any statement.
    dialogos().expectMsgBox(contains(QStringLiteral("no es una tabla")), mr::OK, QStringLiteral("Aviso al Operador"), mb::Critical);
    registra(QStringLiteral("V_TA_RUBROS; DELETE FROM MA_CUENTAS"));
    dialogos().verify();
    EXPECT_TRUE(enviados.isEmpty());
    EXPECT_TRUE(aviso.llamadas.isEmpty());
}

TEST_F(Registro, TheVerdictComparesWithTheCentralCountAndDoesNotDependOnTheWorkstationClock)
{
    // The central side's count of the label's table.
    central(QStringLiteral("CREATE TABLE Rubros (Id int NULL)"));
    // The central side gets 125 rows and the shop 120, so the shop is five short and the verdict
    // is 3.
    for (int i = 0; i < 125; ++i) {
        central(QStringLiteral("INSERT INTO Rubros (Id) VALUES (%1)").arg(i));
        if (i < 120)
            ejecuta(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('%1', 'x')").arg(i));
    }
    // The workstation a day off the server.
    services.fakeClock->setNow(QDateTime(QDate(2026, 12, 22), QTime(0, 30)));
    registra(QStringLiteral("V_TA_RUBROS"));
    EXPECT_EQ(aviso.llamadas.last(), QStringLiteral("fila 0 Rubros Recibiendo Información 3"));

    // Leaves ids 0 to 114, which is 115 rows on the central side. The shop's 120 now cover them
    // and the verdict goes to 2.
    central(QStringLiteral("DELETE FROM Rubros WHERE Id >= 115"));
    aviso.llamadas.clear();
    Llamada l;
    l.tabla = QStringLiteral("V_TA_RUBROS");
    // A row other than 0: the window is not slid in again, and the two calls expected below are
    // both for the row.
    l.fila = 4;
    registra(l);
    EXPECT_EQ(aviso.llamadas, (QStringList{QStringLiteral("fila 4 Rubros Recibiendo Información 1"),
                                           QStringLiteral("fila 4 Rubros Recibiendo Información 2")}));
}

TEST_F(Registro, ACentralServerErrorIsShownInABox)
{
    // Takes the place of the fixture's wrapper, so nothing is recorded in enviados here. The
    // answer carries an error and no rows, as a server that refuses the call would give. The
    // destructor puts the original back.
    platform::db::registerEmbeddedProcedure(
        QStringLiteral("sp_ActualizaControlTransmision"),
        [](platform::db::EmbeddedProcedureContext&, const QList<platform::db::dialect::Value>&) {
            platform::db::ExecOutcome out;
            out.errors.push_back(platform::db::serverError(50000, QStringLiteral("Cliente bloqueado")));
            return out;
        });
    // The server's own words must reach the operator, in a box that offers nothing but OK.
    dialogos().expectMsgBox(contains(QStringLiteral("Cliente bloqueado")), mr::OK, TextMatcher::any(), mb::OkOnly);
    registra(QStringLiteral("V_TA_RUBROS"));
    dialogos().verify();
}

} // namespace
