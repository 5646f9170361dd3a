// Two tills on one shop database file: two processes sell and save a fixed
// number of vouchers each at the same time, through the sale's front door:
// cash invoices with their receipts and tickets on each till's own fiscal printer.
// Every save commits without a refusal; the books have neither gaps nor
// duplicates; every voucher a till reported is stored. A number another till
// took before the save held the database renumbers the voucher, and the
// cashier is told the number assigned.

#include "sales/venta/venta_fixture.h"

#include "common/manejo_errores.h"
#include "common/registro_acciones.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <map>
#include <set>

namespace ventatest {
namespace {

class DosCajas : public VentaPorLaPuerta {
protected:
    struct Caja {
        std::unique_ptr<QProcess> proceso = std::make_unique<QProcess>();
        QString salida;
    };

    void arranca(Caja& c, int cantidad, const QStringList& extra = {})
    {
        c.proceso->setProcessChannelMode(QProcess::MergedChannels);
        c.proceso->start(QStringLiteral(PDV_CAJA_QUE_VENDE), QStringList{nueva->path(), QString::number(cantidad)} + extra);
        ASSERT_TRUE(c.proceso->waitForStarted(10000));
    }

    void espera(Caja& c)
    {
        ASSERT_TRUE(c.proceso->waitForFinished(120000));
        c.salida = QString::fromLocal8Bit(c.proceso->readAll());
        ASSERT_EQ(c.proceso->exitCode(), 0) << c.salida.toStdString();
    }

    // "TC ID" of every voucher a till reported stored.
    static QStringList guardados(const Caja& c)
    {
        QStringList r;
        for (const QString& l : c.salida.split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("OK ")))
                r << l.mid(3).trimmed();
        return r;
    }

    // Another till that holds the file's write lock until suelta(); back once it holds it.
    void bloquea(Caja& c)
    {
        c.proceso->setProcessChannelMode(QProcess::MergedChannels);
        c.proceso->start(QStringLiteral(PDV_CAJA_QUE_VENDE), {nueva->path(), QStringLiteral("bloquea"), QStringLiteral("120000")});
        ASSERT_TRUE(c.proceso->waitForStarted(10000));
        QByteArray dicho;
        while (!dicho.contains("BLOQUEADA") && c.proceso->state() == QProcess::Running) {
            c.proceso->waitForReadyRead(50);
            dicho += c.proceso->readAll();
        }
        ASSERT_TRUE(dicho.contains("BLOQUEADA")) << dicho.toStdString();
    }
    // The other till lets go of the lock and ends.
    static void suelta(Caja& c)
    {
        c.proceso->closeWriteChannel();
        ASSERT_TRUE(c.proceso->waitForFinished(10000));
    }

    static int renumeraciones(const Caja& c)
    {
        const auto m = QRegularExpression(QStringLiteral("FIN (\\d+) (\\d+)")).match(c.salida);
        return m.hasMatch() ? m.captured(2).toInt() : -1;
    }

    // The book a voucher "TC ID" is numbered in: its type, point of sale and letter.
    static QString claveLibro(const QString& tcId)
    {
        const QString id = tcId.section(u' ', 1);
        return tcId.section(u' ', 0, 0) + u' ' + id.left(4) + u' ' + id.mid(12, 1);
    }

    std::map<QString, long long> ultimosPorLibro()
    {
        std::map<QString, long long> r;
        for (const QString& fila : columna(QStringLiteral("SELECT LTRIM(TC) + ' ' + IDCOMPROBANTE FROM V_MV_CPTE"))) {
            long long& u = r[claveLibro(fila)];
            u = std::max(u, fila.section(u' ', 1).mid(4, 8).toLongLong());
        }
        return r;
    }

    // The first column of every row a read gives.
    QStringList columna(const QString& sql)
    {
        QStringList r;
        platform::db::Recordset rs;
        QString texto = sql;
        gDB().AbrirRecordset(texto, rs);
        for (; rs.State() == 1 && !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).Value().toText();
        return r;
    }

    // The numbers of a type stored after `desde`, in order; on one point of sale when one is named.
    std::vector<long long> numeros(const QString& tc, long long desde, const QString& sucursal = {})
    {
        std::vector<long long> r;
        const QString dePuntoDeVenta =
            sucursal.isEmpty() ? QString() : QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4) = '") + sucursal + u'\'';
        for (const QString& id : columna(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE LTRIM(TC) = '") + tc
                                       + u'\'' + dePuntoDeVenta + QStringLiteral(" ORDER BY IDCOMPROBANTE"))) {
            const long long n = id.mid(4, 8).toLongLong();
            if (n > desde)
                r.push_back(n);
        }
        return r;
    }

    long long ultimo(const QString& tc, const QString& sucursal = {})
    {
        return valor(QStringLiteral("SELECT MAX(SUBSTRING(IDCOMPROBANTE, 5, 8)) FROM V_MV_CPTE WHERE LTRIM(TC) = '") + tc
                     + u'\''
                     + (sucursal.isEmpty() ? QString()
                                           : QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4) = '") + sucursal + u'\''))
            .toLongLong();
    }
};

TEST_F(DosCajas, TwoTillsSaveAtOnceWithoutRefusalsGapsOrDuplicates)
{
    // Each till prints its tickets on its own fiscal printer, on its own point of sale.
    ASSERT_NO_FATAL_FAILURE(impresorFiscal());
    const QString puntoA = QStringLiteral("0002"), puntoB = QStringLiteral("0003");
    // The last number of every book (type, point of sale and letter) before the trial.
    const std::map<QString, long long> librosAntes = ultimosPorLibro();
    const long long antesFC = ultimo(QStringLiteral("FC"));
    const long long antesTKA = ultimo(QStringLiteral("TK"), puntoA), antesTKB = ultimo(QStringLiteral("TK"), puntoB);
    const int recibosAntes = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(TC) = 'CBCT'")).toInt();
    // The tills open the file themselves; this connection lets it go meanwhile.
    gDB().gCnn.Close();
    constexpr int kPorCaja = 16;   // half invoices, half tickets
    Caja a, b;
    ASSERT_NO_FATAL_FAILURE(arranca(a, kPorCaja, {QStringLiteral("tiques=2")}));
    ASSERT_NO_FATAL_FAILURE(arranca(b, kPorCaja, {QStringLiteral("tiques=3")}));
    ASSERT_NO_FATAL_FAILURE(espera(a));
    ASSERT_NO_FATAL_FAILURE(espera(b));
    abreCopia();

    const QStringList deA = guardados(a), deB = guardados(b);
    ASSERT_EQ(deA.size(), kPorCaja) << a.salida.toStdString();
    ASSERT_EQ(deB.size(), kPorCaja) << b.salida.toStdString();
    // Every voucher a till was told stored is there, and no two tills hold one number.
    std::set<QString> todos;
    for (const QString& g : deA + deB) {
        EXPECT_TRUE(todos.insert(g).second) << "dos veces: " << g.toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(TC) = '") + g.section(u' ', 0, 0)
                        + QStringLiteral("' AND IDCOMPROBANTE = '") + g.section(u' ', 1) + QStringLiteral("'")),
                  QStringLiteral("1"))
            << g.toStdString();
    }
    // The books run on without a gap: every number after the trial's start is used once.
    // Every book runs on from its last number before the trial, each number used once.
    std::map<QString, std::vector<long long>> nuevos;
    for (const QString& fila : columna(QStringLiteral("SELECT LTRIM(TC) + ' ' + IDCOMPROBANTE FROM V_MV_CPTE "
                                                      "ORDER BY LTRIM(TC), SUBSTRING(IDCOMPROBANTE, 1, 4), "
                                                      "SUBSTRING(IDCOMPROBANTE, 13, 1), IDCOMPROBANTE"))) {
        const QString libro = claveLibro(fila);
        const long long n = fila.section(u' ', 1).mid(4, 8).toLongLong();
        if (n > (librosAntes.count(libro) ? librosAntes.at(libro) : 0))
            nuevos[libro].push_back(n);
    }
    // The counter's invoices, each till's tickets and the receipts of both.
    for (const char* libro : {"FC 0001 B", "TK 0002 X", "TK 0003 X"})
        EXPECT_TRUE(nuevos.count(QString::fromLatin1(libro))) << libro;
    for (const auto& [libro, n] : nuevos) {
        const long long desde = librosAntes.count(libro) ? librosAntes.at(libro) : 0;
        for (std::size_t i = 0; i < n.size(); ++i)
            EXPECT_EQ(n[i], desde + 1 + static_cast<long long>(i)) << libro.toStdString();
    }
    EXPECT_EQ(numeros(QStringLiteral("FC"), antesFC).size(), std::size_t(kPorCaja));
    // Every sale was paid on the spot: one receipt each.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(TC) = 'CBCT'")).toInt() - recibosAntes,
              2 * kPorCaja);
    // Each till's tickets run on in its printer's own book.
    const std::pair<QString, long long> tiques[] = {{puntoA, antesTKA}, {puntoB, antesTKB}};
    for (const auto& [punto, desde] : tiques) {
        const std::vector<long long> n = numeros(QStringLiteral("TK"), desde, punto);
        ASSERT_EQ(n.size(), std::size_t(kPorCaja / 2)) << punto.toStdString();
        for (std::size_t i = 0; i < n.size(); ++i)
            EXPECT_EQ(n[i], desde + 1 + static_cast<long long>(i)) << punto.toStdString();
    }
    // Each voucher whole: its line.
    for (const auto& [tc, desde] : {std::pair<QString, long long>{QStringLiteral("FC"), antesFC},
                                    {QStringLiteral("TK"), std::min(antesTKA, antesTKB)}})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE c WHERE LTRIM(c.TC) = '%2' AND "
                                       "SUBSTRING(c.IDCOMPROBANTE, 5, 8) > '%1' AND (SELECT COUNT(*) FROM "
                                       "V_MV_CPTEINSUMOS i WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) <> 1")
                            .arg(desde, 8, 10, QChar(u'0'))
                            .arg(tc)),
                  QStringLiteral("0"))
            << tc.toStdString();
    const int renumeradas = renumeraciones(a) + renumeraciones(b);
    ASSERT_GE(renumeradas, 0);
    // The closing note's figure.
    std::printf("[ dos cajas ] %d grabaciones, %d renumeraciones\n", 2 * kPorCaja, renumeradas);
    RecordProperty("renumeraciones", renumeradas);
}

// Each letter's book of a type and point of sale is a legal sequence of its
// own. Two tills sell invoices A and B in turn while the B book runs far ahead
// of the A book. Another till stores an invoice A under the number the first
// till's first invoice A shows, after it was shown and before its save holds
// the file: that save finds its number taken, and the voucher renumbered takes
// its own letter's next number. The collision is made, not hoped for: on a busy
// machine one till may well sell all its vouchers before the other starts.
// Every book runs on whole, each number once.
TEST_F(DosCajas, TwoTillsSellingBothLettersKeepEachLettersBookWhole)
{
    const QString libroA = QStringLiteral("FC 0001 A"), libroB = QStringLiteral("FC 0001 B");
    const std::map<QString, long long> guardados0 = ultimosPorLibro();
    const long long siguienteA = (guardados0.count(libroA) ? guardados0.at(libroA) : 0) + 1;
    const long long adelanteB = ultimo(QStringLiteral("FC"), QStringLiteral("0001")) + 300;
    const auto alta = [&](long long numero, const char* letra) {
        ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, ANULADA) VALUES ('FC', '0001%1%2', 0, 0)")
                    .arg(numero, 8, 10, QChar(u'0'))
                    .arg(QLatin1String(letra)));
    };
    // Another program stored an invoice B far ahead, and the B book went on from there.
    alta(adelanteB, "B");
    // And an invoice A, the last of the A book before the trial.
    alta(siguienteA, "A");
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = %1, B_ULTIMO_NRO = %2 WHERE CODIGO = 'FC' AND Sistema = 'VENTAS'")
                .arg(siguienteA)
                .arg(adelanteB + 1));
    const std::map<QString, long long> librosAntes = ultimosPorLibro();
    ASSERT_EQ(librosAntes.at(libroA), siguienteA);

    gDB().gCnn.Close();
    constexpr int kPorCaja = 12;   // half A, half B
    Caja a, b;
    ASSERT_NO_FATAL_FAILURE(arranca(a, kPorCaja, {QStringLiteral("letras=AB"), QStringLiteral("colision")}));
    ASSERT_NO_FATAL_FAILURE(arranca(b, kPorCaja, {QStringLiteral("letras=BA")}));
    ASSERT_NO_FATAL_FAILURE(espera(a));
    ASSERT_NO_FATAL_FAILURE(espera(b));
    abreCopia();

    const QStringList deA = guardados(a), deB = guardados(b);
    ASSERT_EQ(deA.size(), kPorCaja) << a.salida.toStdString();
    ASSERT_EQ(deB.size(), kPorCaja) << b.salida.toStdString();
    EXPECT_GE(renumeraciones(a) + renumeraciones(b), 1) << a.salida.toStdString() << b.salida.toStdString();
    std::set<QString> todos(deA.begin(), deA.end());
    todos.insert(deB.begin(), deB.end());
    EXPECT_EQ(todos.size(), std::size_t(2 * kPorCaja));

    // Every number of every book after its last one before the trial, in order,
    // once: the invoices A, the invoices B, and the receipts of each letter.
    std::map<QString, std::vector<long long>> nuevos;
    for (const QString& fila : columna(QStringLiteral("SELECT LTRIM(TC) + ' ' + IDCOMPROBANTE FROM V_MV_CPTE "
                                                      "ORDER BY LTRIM(TC), SUBSTRING(IDCOMPROBANTE, 1, 4), "
                                                      "SUBSTRING(IDCOMPROBANTE, 13, 1), IDCOMPROBANTE"))) {
        const QString libro = claveLibro(fila);
        const long long n = fila.section(u' ', 1).mid(4, 8).toLongLong();
        if (n > (librosAntes.count(libro) ? librosAntes.at(libro) : 0))
            nuevos[libro].push_back(n);
    }
    // The tills' invoices A, and the one stored under the first's number unless
    // the other till had taken that number already.
    EXPECT_GE(nuevos[libroA].size(), std::size_t(kPorCaja));
    EXPECT_LE(nuevos[libroA].size(), std::size_t(kPorCaja + 1));
    EXPECT_EQ(nuevos[libroB].size(), std::size_t(kPorCaja));
    for (const auto& [libro, n] : nuevos) {
        const long long desde = librosAntes.count(libro) ? librosAntes.at(libro) : 0;
        for (std::size_t i = 0; i < n.size(); ++i)
            EXPECT_EQ(n[i], desde + 1 + static_cast<long long>(i)) << libro.toStdString() << " #" << i;
    }
    // The A book never reached the B book's numbers.
    ASSERT_FALSE(nuevos[libroA].empty());
    EXPECT_LT(nuevos[libroA].back(), adelanteB);
}

TEST_F(DosCajas, ANumberAnotherTillTookBeforeSavingIsRenumberedAndReported)
{
    const long long antes = ultimo(QStringLiteral("FC"));
    gDB().gCnn.Close();
    Caja a;
    ASSERT_NO_FATAL_FAILURE(arranca(a, 1, {QStringLiteral("colision")}));
    ASSERT_NO_FATAL_FAILURE(espera(a));
    abreCopia();
    // The other till's voucher holds the number shown; this one took the next.
    const QString tomado = QStringLiteral("0001%1B").arg(antes + 1, 8, 10, QChar(u'0'));
    const QString propio = QStringLiteral("0001%1B").arg(antes + 2, 8, 10, QChar(u'0'));
    EXPECT_EQ(guardados(a), QStringList{QStringLiteral("FC ") + propio}) << a.salida.toStdString();
    EXPECT_EQ(renumeraciones(a), 1);
    EXPECT_TRUE(a.salida.contains(QStringLiteral("AVISO El numero asignado es: 0001 %1B").arg(antes + 2, 8, 10, QChar(u'0'))))
        << a.salida.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = '") + propio
                    + QStringLiteral("'")),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = '") + tomado
                    + QStringLiteral("'")),
              QStringLiteral("0"));
}

// Another till holds the database past the time-out while this one saves: the
// cashier is told the database is busy (never a raw engine error), a notice was
// up while the save waited, nothing is stored, and once the other till lets go
// the same voucher saves.
TEST_F(DosCajas, AnotherTillHoldsTheDatabaseTheSaveSaysSoAndTheNextOneSaves)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total))) << vistos();
    const QString id = (venta->campo(QStringLiteral("SUCURSAL")) + venta->campo(QStringLiteral("NUMERO"))
                        + venta->campo(QStringLiteral("LETRA")))
                           .trimmed();
    gDB().gCnn.setCommandTimeout(1);
    int avisos = 0;
    gDB().gCnn.setBusyNotice([&](int esperado, int) { avisos += esperado > 0 ? 1 : 0; });

    Caja bloqueo;
    ASSERT_NO_FATAL_FAILURE(bloquea(bloqueo));

    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("ocupada por otra terminal")),
                                    platform::ui::mr::OK, QStringLiteral("Aviso al operador"));
    EXPECT_FALSE(venta->graba());
    services.scripted->verify();
    EXPECT_GT(avisos, 0);
    for (const auto& m : services.scripted->shown())
        EXPECT_FALSE(m.text.contains(QStringLiteral("Tiempo de espera agotado"))) << m.text.toStdString();

    ASSERT_NO_FATAL_FAILURE(suelta(bloqueo));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '") + id
                    + QStringLiteral("'")),
              QStringLiteral("0"));
    services.scripted->clearShown();
    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(venta->ultimoComprobante(), id);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = '") + id
                    + QStringLiteral("'")),
              QStringLiteral("1"));
}

// The shop sets how long a command waits while another till holds the
// database ("TiempoEsperaBaseOcupada", here a second, far below the
// connection's time-out): a windowless sale's line and its save each answer
// within about that second, the save refused with the busy database's message
// and nothing of the voucher or its log stored; once the other till lets go the
// same sale saves.
TEST_F(DosCajas, TheShopsBusyWaitBoundsTheLineAndTheSaveAndTheSameSaleSavesAfterwards)
{
    configura(QStringLiteral("TiempoEsperaBaseOcupada"), QStringLiteral("1"));
    gDB().gCnn.setCommandTimeout(300);
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    const QString id = (venta->campo(QStringLiteral("SUCURSAL")) + venta->campo(QStringLiteral("NUMERO"))
                        + venta->campo(QStringLiteral("LETRA")))
                           .trimmed();
    QStringList avisos;
    const ModGlobal::AvisoRegistroFallido anterior =
        ModGlobal::AlFallarElRegistro([&](const QString& m) { avisos << m; });
    struct Devuelve {
        ModGlobal::AvisoRegistroFallido a;
        ~Devuelve() { ModGlobal::AlFallarElRegistro(a); }
    } devuelve{anterior};
    const QString registros = valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES"));

    Caja otra;
    ASSERT_NO_FATAL_FAILURE(bloquea(otra));
    services.scripted->clearShown();
    QElapsedTimer reloj;
    reloj.start();
    const ventas::Resultado linea = venta->agregaArticulo(QStringLiteral("101"));
    const qint64 esperaLinea = reloj.elapsed();
    // The line's only write is its log row: the line goes on, the failure is told.
    EXPECT_TRUE(linea) << linea.mensaje().toStdString() << " | " << vistos();
    EXPECT_GE(esperaLinea, 900);
    EXPECT_LT(esperaLinea, 5000);
    ASSERT_FALSE(avisos.isEmpty());
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("ocupada"))) << avisos.front().toStdString();

    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total))) << vistos();
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("ocupada por otra terminal")),
                                    platform::ui::mr::OK, QStringLiteral("Aviso al operador"));
    reloj.restart();
    const ventas::Resultado rechazada = venta->graba();
    const qint64 esperaGrabacion = reloj.elapsed();
    EXPECT_FALSE(rechazada);
    EXPECT_TRUE(rechazada.mensaje().contains(QStringLiteral("ocupada por otra terminal"))) << rechazada.mensaje().toStdString();
    services.scripted->verify();
    EXPECT_GE(esperaGrabacion, 900);
    EXPECT_LT(esperaGrabacion, 5000);

    ASSERT_NO_FATAL_FAILURE(suelta(otra));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '") + id
                    + QStringLiteral("'")),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), registros);
    services.scripted->clearShown();
    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(venta->ultimoComprobante(), id);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = '") + id
                    + QStringLiteral("'")),
              QStringLiteral("1"));
}

// A statement that failed earlier on the connection (a missing table, as a
// faulty report or an old script would run) is not the save's: the next valid
// voucher saved on the same connection is stored.
TEST_F(DosCajas, AnEarlierFailedStatementDoesNotPreventSavingTheNextSale)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total))) << vistos();
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO TABLA_QUE_NO_ESTA (A) VALUES (1)"));
    ASSERT_GT(gDB().gCnn.errors().Count(), 0);
    EXPECT_EQ(gDB().gCnn.errors().Item(0).NativeError, 208);

    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = '")
                    + venta->ultimoComprobante() + QStringLiteral("'")),
              QStringLiteral("1"));
}

// Another till holds the database while this one enters a line: the action
// log's write fails, and that is told (to the listener and to KQERR.LOG), not
// swallowed; the line is entered all the same, and once the other till lets
// go the voucher saves.
TEST_F(DosCajas, AnActionLogThatIsNotSavedIsReportedAndTheSaleGoesOn)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    QStringList avisos;
    const ModGlobal::AvisoRegistroFallido anterior =
        ModGlobal::AlFallarElRegistro([&](const QString& m) { avisos << m; });
    struct Devuelve {
        ModGlobal::AvisoRegistroFallido a;
        ~Devuelve() { ModGlobal::AlFallarElRegistro(a); }
    } devuelve{anterior};
    QFile::remove(ModGlobal::CarpetaLogErrores(Session::actual()) + QStringLiteral("KQERR.LOG"));
    gDB().gCnn.setCommandTimeout(1);

    Caja otra;
    ASSERT_NO_FATAL_FAILURE(bloquea(otra));
    services.scripted->clearShown();
    const ventas::Resultado linea = venta->agregaArticulo(QStringLiteral("101"));
    EXPECT_TRUE(linea) << linea.mensaje().toStdString() << " | " << vistos();
    EXPECT_TRUE(services.scripted->shown().empty()) << vistos();
    ASSERT_FALSE(avisos.isEmpty());
    EXPECT_TRUE(avisos.front().contains(QStringLiteral("No se pudo registrar")) && avisos.front().contains(QStringLiteral("ocupada")))
        << avisos.front().toStdString();
    QFile log(ModGlobal::CarpetaLogErrores(Session::actual()) + QStringLiteral("KQERR.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains(QStringLiteral("No se pudo registrar")));

    ASSERT_NO_FATAL_FAILURE(suelta(otra));
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total))) << vistos();
    const ventas::Resultado r = venta->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = '")
                    + venta->ultimoComprobante() + QStringLiteral("'")),
              QStringLiteral("1"));
}

} // namespace
} // namespace ventatest
