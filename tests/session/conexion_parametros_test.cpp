/*
 * Checks the text in which session parameters are passed along, a run of "@key=value;" pairs,
 * together with a few small text helpers. The first tests build that text with the Arma functions
 * and then read it back key by key or compare it letter for letter. The later ones hand written
 * strings to the readers and to the helpers that pick a list element, shorten a server name and
 * form a machine key. The functions under test get plain strings, with no session or database
 * behind them, and no test depends on another.
 */
#include "session/parametros_sesion.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using namespace ModGlobal;

TEST(ParametrosSesion, EachValueComesBackIntactEvenWithSeparatorsBlanksOrPercentSigns)
{
    // The samples hold what the format itself uses: ";" and "=" part the pairs, "|" and "@" part
    // the keys inside an additional parameter, and "%3B" looks like an escape already made. Blanks
    // at the ends are there because the reader trims a value. The null QString compares equal to
    // the empty text that is read back.
    const QString raros[] = {
        QStringLiteral("cl;a=ve"), QStringLiteral("=;=;"), QStringLiteral("  con blancos  "), QStringLiteral("50%off"),
        QStringLiteral("%3B literal"), QStringLiteral("a|b@c"), QString(),
    };
    for (const QString& v : raros) {
        // Server and database get a prefix of their own, so that a mix-up between these two keys
        // shows even though all six values share v.
        const QString texto = ArmaParametrosConexion(QStringLiteral("SRV") + v, QStringLiteral("DB") + v, v, v, v, v);
        EXPECT_EQ(ValorParametroSesion(texto, QStringLiteral("@server")), QStringLiteral("SRV") + v) << texto.toStdString();
        EXPECT_EQ(ValorParametroSesion(texto, QStringLiteral("@dbname")), QStringLiteral("DB") + v) << texto.toStdString();
        EXPECT_EQ(ValorParametroSesion(texto, QStringLiteral("@usuario")), v) << texto.toStdString();
        EXPECT_EQ(ValorParametroSesion(texto, QStringLiteral("@Password")), v) << texto.toStdString();
        EXPECT_EQ(ValorParametroSesion(texto, QStringLiteral("@ParametroAdicional")), v) << texto.toStdString();
        EXPECT_EQ(ValorParametroSesion(texto, QStringLiteral("@Caja")), v) << texto.toStdString();
    }
}

TEST(ParametrosSesion, AValueWithoutSpecialCharactersIsWrittenAsAlways)
{
    // An empty argument still writes its key, as in "@Caja=;". The closing marker follows the last
    // ";" directly.
    EXPECT_EQ(ArmaParametrosConexion(QStringLiteral("SRV"), QStringLiteral("TIENDA"), QStringLiteral("sa"),
                                     QStringLiteral("x1"), QString(), QString()),
              QStringLiteral("@server=SRV; @dbname=TIENDA; @usuario=sa; @Password=x1; @ParametroAdicional=; @Caja=;")
                  + MarcadorCierre);
    // This form takes no password and writes "@Password=" empty. The "@" and "|" of the additional
    // parameter stay as they are, and the marker stands before the logged user and the cash box
    // instead of at the end.
    EXPECT_EQ(ArmaParametrosPrograma(QStringLiteral("SRV"), QStringLiteral("TIENDA"), QStringLiteral("sa"),
                                     QStringLiteral("@DESDEPDV|7"), QStringLiteral("ANA"), QStringLiteral("2")),
              QStringLiteral(" ; @server=SRV; @dbname=TIENDA; @usuario=sa; @Password=; @ParametroAdicional=@DESDEPDV|7; ")
                  + MarcadorCierre + QStringLiteral(" ; @UsuarioLogeado = ANA; @Caja=2;"));
}

TEST(ParametrosSesion, ParametrosSinClaveEmptiesOnlyThePasswordValue)
{
    const QString texto = ArmaParametrosConexion(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("u"),
                                                 QStringLiteral("cl;a=ve"), QString(), QStringLiteral("2"));
    // The password holds ";" and "=", so removing it must take its whole written form and not stop
    // at a separator within the value. What follows the closing marker has to survive as it was.
    const QString sinClave = ParametrosSinClave(texto + QStringLiteral(" ;@PREVIAINSTANCIA"));
    EXPECT_EQ(sinClave, ArmaParametrosConexion(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("u"), QString(),
                                               QString(), QStringLiteral("2"))
                            + QStringLiteral(" ;@PREVIAINSTANCIA"));
    // The key is found in upper case and keeps its spelling. With no ";" after it, the value up to
    // the end goes, its leading blank included.
    EXPECT_EQ(ParametrosSinClave(QStringLiteral("@server=S; @PASSWORD= x")), QStringLiteral("@server=S; @PASSWORD="));
}

TEST(ParametrosSesion, TheValueRule)
{
    struct Caso {
        const char* texto;
        const char* clave;
        const char* valor;
        // Tells an empty value from a missing key, since both give an empty text: "@Caja=;" is
        // found and "@server=a;" has no "@Caja".
        bool hallada;
    };
    // The value is what lies between the key and the next ";", without the "=" and trimmed. That
    // explains "Logeado  ANA": after "@Usuario" comes "Logeado = ANA", and dropping the "=" leaves
    // two blanks.
    const Caso casos[] = {
        {"@server=a; @Caja=;", "@Caja", "", true},
        {"@server=a;", "@Caja", "", false},
        {"@SERVER=Principal; @dbname=x;", "@Server", "Principal", true},
        {"@dbname=   TIENDA  ;", "@DbName", "TIENDA", true},
        {"@Password=;@usuario=sa;", "@Password", "", true},
        // "@Usuario" is found at its first occurrence, inside the longer key.
        {"@UsuarioLogeado = ANA; @usuario=sa;", "@Usuario", "Logeado  ANA", true},
        {"@UsuarioLogeado = ANA; @usuario=sa;", "@UsuarioLogeado", "ANA", true},
        // A key that no ";" follows runs to the end of the text.
        {"@server=a; @Menu=Ventas", "@Menu", "Ventas", true},
    };
    for (const Caso& c : casos) {
        // Starts as the opposite of what is expected, so a reader that leaves the flag alone fails
        // the check.
        bool hallada = !c.hallada;
        EXPECT_EQ(ValorParametroSesion(QString::fromUtf8(c.texto), QString::fromUtf8(c.clave), &hallada),
                  QString::fromUtf8(c.valor))
            << c.texto << " / " << c.clave;
        EXPECT_EQ(hallada, c.hallada) << c.texto << " / " << c.clave;
    }
}

TEST(ParametrosSesion, ObtieneParametroReadsUpToTheBarOrToTheEnd)
{
    const QString linea = QStringLiteral(" ; @server=S; @ParametroAdicional=@DESDEPDV|@TC=FA|@Sucursal= 0003 |@numero=12|@Letra=B");
    struct Caso {
        const char* clave;
        const char* valor;
    };
    // Trimming turns " 0003 " into "0003", "@Numero" finds "@numero", and "@Letra" has no bar
    // after it and runs to the end. A missing key gives an empty text.
    const Caso casos[] = {
        {"@TC", "FA"}, {"@Sucursal", "0003"}, {"@Numero", "12"}, {"@Letra", "B"}, {"@Cliente", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ObtieneParametro(linea, QString::fromUtf8(c.clave)).toText(), QString::fromUtf8(c.valor)) << c.clave;

    // The voucher keys travel escaped inside the session string another program receives.
    const QString recibida = ArmaParametrosPrograma(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("u"),
                                                    QStringLiteral("@DESDEPDV|@TC=FB|@Numero=77|"), QStringLiteral("ANA"),
                                                    QStringLiteral("1"));
    // Here the keys lie inside the value of "@ParametroAdicional", so the reader has to undo the
    // escape. The bar after 77 keeps the rest of the session string out of the value.
    EXPECT_EQ(ObtieneParametro(recibida, QStringLiteral("@TC")).toText(), QStringLiteral("FB"));
    EXPECT_EQ(ObtieneParametro(recibida, QStringLiteral("@Numero")).toText(), QStringLiteral("77"));
}

TEST(ParametrosSesion, ObtieneElemento)
{
    struct Caso {
        const char* texto;
        int n;
        const char* valor;
    };
    // Positions count from 1 and elements are trimmed. Position 4 of three elements is empty,
    // while "uno,dos,", which ends in the separator, gives "dos" for position 3.
    const Caso casos[] = {
        {" uno ,  dos , tres ", 2, "dos"}, {" uno ,  dos , tres ", 3, "tres"}, {" uno ,  dos , tres ", 4, ""},
        {"uno,dos,", 3, "dos"},             {"", 1, ""},                        {"  solo  ", 1, "solo"},
        {"solo", 2, ""},                    {",b", 1, ""},                      {",b", 2, "b"},
    };
    const QString coma = QStringLiteral(",");
    for (const Caso& c : casos) {
        const std::int32_t n = c.n;
        EXPECT_EQ(ObtieneElemento(QString::fromUtf8(c.texto), n, coma), QString::fromUtf8(c.valor))
            << c.texto << " n=" << c.n;
    }
    // A separator of letters is found without regard to case.
    EXPECT_EQ(ObtieneElemento(QStringLiteral("aXb"), 2, QStringLiteral("x")), QStringLiteral("b"));
}

TEST(ParametrosSesion, LimpiaNombreServidor)
{
    struct Caso {
        const char* servidor;
        const char* limpio;
    };
    // What stands before the "/" and the port after ":" are dropped, but an instance after "\"
    // belongs to the name and blanks stay. A "sqlite:" text holds both signs and comes back whole.
    const Caso casos[] = {
        {"PC01/SERVIDOR:1433", "SERVIDOR"}, {"SERVIDOR\\INSTANCIA", "SERVIDOR\\INSTANCIA"},
        {"SERVIDOR:1433", "SERVIDOR"},      {"PC01/SERVIDOR", "SERVIDOR"},
        {" SERVIDOR ", " SERVIDOR "},       {"sqlite:/var/lib/pdv", "sqlite:/var/lib/pdv"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LimpiaNombreServidor(QString::fromUtf8(c.servidor)), QString::fromUtf8(c.limpio)) << c.servidor;
}

TEST(ParametrosSesion, MachineKeyInUpperCaseCutTo50)
{
    EXPECT_EQ(ArmaClaveMaquina(QStringLiteral("caja01"), QStringLiteral("Cajero")), QStringLiteral("CAJA01|CAJERO"));
    const QString pc = QStringLiteral("terminal-de-mostrador-numero-1");   // 30
    const QString usuario = QStringLiteral("encargado_del_turno_1");       // 21: 52 in all
    const QString clave = ArmaClaveMaquina(pc, usuario);
    EXPECT_EQ(clave.size(), 50);
    // 30 characters, the bar and 21 more make 52, so the cut drops the closing "_1" of the user.
    EXPECT_EQ(clave, (pc.toUpper() + u'|' + usuario.toUpper()).left(50));
    // Exactly 50 stays whole.
    EXPECT_EQ(ArmaClaveMaquina(pc, usuario.left(19)).size(), 50);
}

} // namespace
