// The record of each fiscal document a save sends (MV_DOCUMENTO_FISCAL) and
// its settlement with the printer. The simulator program serves the printer
// over a socat pair. A document the printer closed while the books did not
// take it (the cashier gave up waiting, the commit failed, the till died
// between the close and the commit) is booked once, with its number and all
// the rows its save writes, at the next save or the next opening of the sales;
// one left open is cancelled there, one never begun dropped; no sale prints
// twice.

#include "impresora_en_pty.h"

#include "fiscal/rt_prnfiscal.h"
#include "lookup/cuentas.h"
#include "platform/db/fault_injection.h"
#include "platform/fiscal/serial_link.h"
#include "platform/serial/comm_port.h"
#include "sales/save/grabacion_venta.h"
#include "sales/venta/edicion_venta.h"
#include "support/simulador_en_pty.h"
#include "support/test_database.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

using platform::Currency;
using ventas::PagoVenta;
using ventatest::VentaPorLaPuerta;
namespace mr = platform::ui::mr;

constexpr int kEsperaMs = 1500;

class ComprobanteFiscalAnotado : public ventatest::ImpresoraSimulada {
protected:
    void instala(const QStringList& ensayo = {}, bool biblioteca = false)
    {
        ASSERT_NO_FATAL_FAILURE(instalaImpresora(ensayo, biblioteca, kEsperaMs));
    }

    // A cash sale of the rice with a 10 % surcharge, of the fixture's type
    // (a ticket, or an invoice A).
    std::unique_ptr<ventas::Venta> tique()
    {
        auto v = abreVenta();
        llena(*v);
        return v;
    }
    void llena(ventas::Venta& venta)
    {
        ventas::Venta* v = &venta;
        const bool esTique = tipo == QLatin1String("TK");
        EXPECT_TRUE(v->eligeTipo(tipo)) << vistos();
        EXPECT_TRUE(v->ponCliente(esTique ? QStringLiteral("1103000") : QStringLiteral("1103010"))) << vistos();
        EXPECT_TRUE(v->ponCampo(QStringLiteral("PorcRecargo"), QStringLiteral("10"))) << vistos();
        EXPECT_TRUE(v->agregaArticulo(QStringLiteral("104"))) << vistos();
        EXPECT_TRUE(v->agregaPago(PagoVenta::Efectivo(v->totales().total))) << vistos();
    }

    int tiques() { return valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '%1'").arg(tipo)).toInt(); }
    // Records not settled yet: never asked, or closed by the printer with their booking waiting.
    int sinAsentar()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM MV_DOCUMENTO_FISCAL WHERE ESTADO IS NULL OR ESTADO = 'IMPRESO'"))
            .toInt();
    }
    // The records' outcomes in their order ("-" unsettled).
    QString estados()
    {
        QStringList r;
        platform::db::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT ESTADO FROM MV_DOCUMENTO_FISCAL ORDER BY ID"), rs);
        for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext()) {
            const QString e = rs.Fields(0).Value().toText().trimmed();
            r << (e.isEmpty() ? QStringLiteral("-") : e);
        }
        gDB().CierraRecordset(rs);
        return r.join(u'|');
    }

    // Every closed document of the printer is in the books once, with its
    // number, the total shown and all the rows its save writes.
    void compruebaLibros(const Currency& total)
    {
        const QJsonArray docs = simulador.documentos();
        EXPECT_EQ(tiques(), docs.size()) << memoria();
        for (const auto& d : docs) {
            const QJsonObject doc = d.toObject();
            SCOPED_TRACE(QJsonDocument(doc).toJson().toStdString());
            const qint64 numero = doc.value(QStringLiteral("numero")).toInteger();
            const QString id = valor(QStringLiteral("SELECT IdComprobante FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = '%1' "
                                                    "AND NUMERO = '%2' AND Impreso = 1")
                                         .arg(tipo)
                                         .arg(numero, 8, 10, QLatin1Char('0')))
                                   .trimmed();
            ASSERT_EQ(id.size(), 13) << memoria();
            auto c = pdv::test::LeeComprobanteGuardado(gDB().gCnn, tipo, id);
            c.documentoFiscal = doc;
            EXPECT_EQ(c.importe, total);
            pdv::test::LoMostrado visto;
            visto.total = total;
            visto.cobrado = total;
            const QStringList faltas = pdv::test::FaltasDelComprobante(c, visto);
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString() << "\n"
                                          << pdv::test::Describe(c).toStdString();
        }
    }

    // What was shown since the last clearShown, one box a line.
    std::string cajas()
    {
        std::string r;
        for (const auto& m : services.scripted->shown())
            if (m.kind == QLatin1String("msgBox"))
                r += (m.title + QStringLiteral(": ") + m.text).toStdString() + "\n";
        return r;
    }

    std::string memoria()
    {
        QJsonObject m = simulador.memoria();
        QJsonArray diario;
        for (const auto& e : m.value(QStringLiteral("diario")).toArray())
            diario.append(e.toObject().value(QStringLiteral("f")).toString() + u' '
                          + QString::number(e.toObject().value(QStringLiteral("r")).toInt()));
        m[QStringLiteral("diario")] = diario;
        return QJsonDocument(m).toJson().toStdString() + simulador.errores().toStdString();
    }

    bool abiertoEnImpresora()
    {
        return !simulador.memoria().value(QStringLiteral("abierto")).toObject().value(QStringLiteral("tipo")).toString().isEmpty();
    }

    // A ticket the printer closed whose till died before its commit: the
    // books hold nothing of it and its record waits.
    void tiqueQueLaCajaNoGrabo()
    {
        preparaGrabacion = [](ventas::GrabacionVenta& g) {
            g.ImprimeReporte = [](const QString&, const QString&) {};
            g.AntesDeConfirmar = [] { throw std::runtime_error("caida"); };
        };
        {
            auto v = tique();
            services.scripted->clearShown();
            services.scripted->expectMsgBox(QStringLiteral("caida"), mr::OK, QStringLiteral("Grabacion abortada"));
            EXPECT_FALSE(v->graba()) << vistos();
            services.scripted->verify();
        }
        preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    }

    QString tipo = QStringLiteral("TK");
};

// Cancelar at "Impresora fiscal sin respuesta" after the printer closed the
// ticket: the books hold nothing yet and the record waits; the same sale saved
// again once the printer answers is booked with the printer's number, and is
// not printed a second time. On the control and on the maker's library.
class CancelarTrasElCierre : public ComprobanteFiscalAnotado, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelarTrasElCierre, ThenF2BooksTheTicketOnceAndPrintsItOnce)
{
    const bool biblioteca = GetParam();
    // The save's calls of the close: its first cancel sends one before the ticket's own.
    ASSERT_NO_FATAL_FAILURE(instala({QStringLiteral("--ensayo"),
                                     biblioteca ? QStringLiteral("calla CerrarComprobante 4 2")
                                                : QStringLiteral("calla CloseTicket 4 2")},
                                    biblioteca));
    auto v = tique();
    const Currency total = v->totales().total;
    ASSERT_EQ(total, Currency::fromInt(1815)) << vistos();

    // The cashier does not wait: the box comes at the first unanswered question.
    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 0;
    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("no responde")), mr::Cancel,
                                    QStringLiteral("Impresora fiscal sin respuesta"));
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("La terminal lo resolverá")), mr::OK);
    EXPECT_FALSE(v->graba()) << vistos();
    services.scripted->verify();
    // One message after the box: the printer is asked nothing more.
    EXPECT_EQ(cajas().find("No se puede conectar"), std::string::npos) << cajas();
    EXPECT_EQ(tiques(), 0);
    EXPECT_EQ(sinAsentar(), 1) << estados().toStdString();

    // F2 again: the terminal waits for the printer, finds the ticket closed and books it.
    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 60000;
    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("quedó grabado")), mr::OK);
    const auto segunda = v->graba();
    services.scripted->verify();
    ASSERT_TRUE(segunda) << segunda.mensaje().toStdString() << " | " << vistos() << "\n" << cajas() << memoria();
    const QJsonArray docs = simulador.documentos();
    ASSERT_EQ(docs.size(), 1) << memoria();
    EXPECT_EQ(v->ultimoComprobante().mid(4, 8).toLongLong(), docs.first().toObject().value(QStringLiteral("numero")).toInteger());
    EXPECT_EQ(sinAsentar(), 0) << estados().toStdString();
    EXPECT_EQ(estados(), QStringLiteral("CERRADO"));
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(total));

    // The next sale takes the printer's next number.
    auto otra = tique();
    services.scripted->clearShown();
    const auto tercera = otra->graba();
    ASSERT_TRUE(tercera) << tercera.mensaje().toStdString() << " | " << vistos() << "\n" << cajas();
    EXPECT_EQ(simulador.documentos().size(), 2) << memoria();
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(total));
}

// The cashier gives up on the sale whose ticket the printer closed and types
// another: its F2 settles the first ticket (booked once, told) before it
// prints, and the new sale takes the printer's next number.
TEST_F(ComprobanteFiscalAnotado, AnotherSaleAfterCancelarSettlesTheClosedTicketFirst)
{
    ASSERT_NO_FATAL_FAILURE(instala({QStringLiteral("--ensayo"), QStringLiteral("calla CloseTicket 4 2")}));
    auto v = tique();
    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 0;
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("no responde")), mr::Cancel);
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("La terminal lo resolverá")), mr::OK);
    EXPECT_FALSE(v->graba()) << vistos();
    services.scripted->verify();
    ASSERT_EQ(sinAsentar(), 1) << estados().toStdString();

    // The printer answers again (asked until it does) before the cashier types
    // the next sale, whose number the printer gives.
    for (bool respondio = false; !respondio;)
        Rt_PrnFiscal::UltimoNumeroDocumento(*sesion, QStringLiteral("TK"), QString(), respondio);
    Rt_PrnFiscal::OlvidaSilencio(*sesion);
    ASSERT_EQ(sinAsentar(), 1) << estados().toStdString();
    ASSERT_TRUE(ventas::EdicionVenta(*v).limpia()) << vistos();
    llena(*v);
    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 60000;
    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("TK 0001-00000001 por 1815,00")), mr::OK);
    const auto r = v->graba();
    services.scripted->verify();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << "\n" << cajas();
    const QJsonArray docs = simulador.documentos();
    ASSERT_EQ(docs.size(), 2) << memoria();
    EXPECT_EQ(v->ultimoComprobante().mid(4, 8).toLongLong(), 2);
    EXPECT_EQ(docs.last().toObject().value(QStringLiteral("numero")).toInteger(), 2);
    EXPECT_EQ(estados(), QStringLiteral("CERRADO|CERRADO"));
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(Currency::fromInt(1815)));
}

INSTANTIATE_TEST_SUITE_P(Interfaces, CancelarTrasElCierre, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Library" : "Control");
                         });

// The printer closed the ticket (or the invoice) and then the commit failed,
// or the till died before it (an error thrown between the close and the
// commit, the sale's window then gone): the books hold nothing and the record
// waits. The next opening of the sales books the document once, with every row
// its save writes, and tells the cashier; the next sale prints the printer's
// next number.
enum class Falla { Commit, Caida };
struct CasoSinCommit {
    const char* nombre;
    Falla falla;
    const char* tipo;
};

class CerradoSinCommit : public ComprobanteFiscalAnotado, public ::testing::WithParamInterface<CasoSinCommit> {};

TEST_P(CerradoSinCommit, TheDocumentIsBookedOnceAtTheNextOpening)
{
    const Falla falla = GetParam().falla;
    tipo = QString::fromLatin1(GetParam().tipo);
    ASSERT_NO_FATAL_FAILURE(instala());
    auto fallas = std::make_shared<platform::db::FaultInjector>();
    gDB().gCnn.setFaultInjector(fallas);
    preparaGrabacion = [fallas, falla](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [](const QString&, const QString&) {};
        g.AntesDeConfirmar = [fallas, falla] {
            if (falla == Falla::Commit)
                fallas->failNextStatements(1, platform::db::serverError(1105, QStringLiteral("Disco lleno")));
            else
                throw std::runtime_error("caida");
        };
    };
    {
        auto v = tique();
        services.scripted->clearShown();
        if (falla == Falla::Commit) {
            services.scripted->expectMsgBox(QStringLiteral("Disco lleno"), mr::OK);
            services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("quedó anotado")), mr::OK);
        } else {
            services.scripted->expectMsgBox(QStringLiteral("caida"), mr::OK, QStringLiteral("Grabacion abortada"));
        }
        EXPECT_FALSE(v->graba()) << vistos();
        services.scripted->verify();
    }
    preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    gDB().gCnn.setFaultInjector(nullptr);
    ASSERT_EQ(simulador.documentos().size(), 1) << memoria();
    EXPECT_EQ(tiques(), 0);
    EXPECT_EQ(sinAsentar(), 1) << estados().toStdString();

    // The next opening settles it: one message with the type, number and total.
    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("quedó grabado")), mr::OK);
    auto v = tique();
    services.scripted->verify();
    const QString visto = QString::fromStdString(cajas());
    const qint64 numero = simulador.documentos().last().toObject().value(QStringLiteral("numero")).toInteger();
    EXPECT_TRUE(visto.contains(QStringLiteral("%1 0001-%2").arg(tipo).arg(numero, 8, 10, QLatin1Char('0')))) << cajas();
    EXPECT_TRUE(visto.contains(QStringLiteral("1815,00"))) << cajas();
    EXPECT_EQ(sinAsentar(), 0) << estados().toStdString();
    EXPECT_EQ(tiques(), 1);
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(Currency::fromInt(1815)));

    // The sale goes on with the printer's next number, printed once.
    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << "\n" << cajas();
    EXPECT_EQ(simulador.documentos().size(), 2) << memoria();
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(Currency::fromInt(1815)));
    EXPECT_EQ(estados(), QStringLiteral("CERRADO|CERRADO"));
}

const CasoSinCommit kSinCommit[] = {
    {"TicketCommitRefused", Falla::Commit, "TK"},
    {"TicketTillDied", Falla::Caida, "TK"},
    {"InvoiceCommitRefused", Falla::Commit, "FC"},
};

INSTANTIATE_TEST_SUITE_P(Fallas, CerradoSinCommit, ::testing::ValuesIn(kSinCommit),
                         [](const ::testing::TestParamInfo<CasoSinCommit>& i) { return std::string(i.param.nombre); });

// A document left open on the printer (the cashier gave up waiting after the
// payment) is cancelled at the next opening; one the printer never began (the
// till died once the record was written, before the printer heard of the
// sale) is dropped. Either way nothing is booked, and the sale saved again
// prints once.
enum class Pendiente { Abierto, NoEmpezado };

class SinCerrar : public ComprobanteFiscalAnotado, public ::testing::WithParamInterface<Pendiente> {};

TEST_P(SinCerrar, IsSettledAtTheNextOpeningAndTheSaleSavedAgainPrintsOnce)
{
    const bool abierto = GetParam() == Pendiente::Abierto;
    ASSERT_NO_FATAL_FAILURE(instala(abierto ? QStringList{QStringLiteral("--ensayo"), QStringLiteral("calla TicketPayment 4 2")}
                                            : QStringList{}));
    {
        auto v = tique();
        services.scripted->clearShown();
        if (abierto) {
            Rt_PrnFiscal::estado(*sesion).PacienciaMs = 0;
            services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("no responde")), mr::Cancel);
            services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("La terminal lo resolverá")), mr::OK);
        } else {
            preparaGrabacion = [](ventas::GrabacionVenta& g) {
                g.ImprimeReporte = [](const QString&, const QString&) {};
                g.ImprimeFiscal = [](ventas::GrabacionVenta&, bool&, QString&, Currency&) {
                    throw std::runtime_error("caida");
                };
            };
            services.scripted->expectMsgBox(QStringLiteral("caida"), mr::OK, QStringLiteral("Grabacion abortada"));
        }
        EXPECT_FALSE(v->graba()) << vistos();
        services.scripted->verify();
        preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
    }
    EXPECT_EQ(tiques(), 0);
    EXPECT_EQ(sinAsentar(), 1) << estados().toStdString();
    EXPECT_EQ(simulador.documentos().size(), 0) << memoria();

    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 60000;
    services.scripted->clearShown();
    auto v = tique();
    EXPECT_EQ(sinAsentar(), 0) << estados().toStdString() << "\n" << cajas() << memoria();
    EXPECT_EQ(estados(), abierto ? QStringLiteral("CANCELADO") : QStringLiteral("NO EMPEZADO"));
    EXPECT_FALSE(abiertoEnImpresora()) << memoria();
    EXPECT_EQ(tiques(), 0);

    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << "\n" << cajas();
    EXPECT_EQ(simulador.documentos().size(), 1) << memoria();
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(Currency::fromInt(1815)));
    EXPECT_EQ(estados(), abierto ? QStringLiteral("CANCELADO|CERRADO") : QStringLiteral("NO EMPEZADO|CERRADO"));
}

INSTANTIATE_TEST_SUITE_P(Pendientes, SinCerrar, ::testing::Values(Pendiente::Abierto, Pendiente::NoEmpezado),
                         [](const ::testing::TestParamInfo<Pendiente>& i) {
                             return std::string(i.param == Pendiente::Abierto ? "LeftOpen" : "NeverBegun");
                         });

// The till died between the printer's close and its commit, and another till
// then stored entries under the numbers the dead save had composed with. The
// record holds the sale, not its statements: the next opening books the
// printed ticket with entry numbers free then, once, and what the record kept
// for booking is gone once it is settled.
TEST_F(ComprobanteFiscalAnotado, AClosedTicketIsBookedWithFreshNumbersAfterAnotherTillTookThem)
{
    ASSERT_NO_FATAL_FAILURE(instala());
    ASSERT_NO_FATAL_FAILURE(tiqueQueLaCajaNoGrabo());
    ASSERT_EQ(simulador.documentos().size(), 1) << memoria();
    ASSERT_EQ(sinAsentar(), 1) << estados().toStdString();
    // The record keeps the sale as values, no statement of it.
    const QString venta = valor(QStringLiteral("SELECT VENTA FROM MV_DOCUMENTO_FISCAL"));
    EXPECT_TRUE(venta.startsWith(u'{')) << venta.left(200).toStdString();
    EXPECT_FALSE(venta.contains(QStringLiteral("INSERT INTO"), Qt::CaseInsensitive));
    EXPECT_TRUE(valor(QStringLiteral("SELECT LOTE FROM MV_DOCUMENTO_FISCAL")).isEmpty());

    // Another till's entries take the next numbers of every book of entries.
    platform::db::Recordset rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT PERIODO, MES_OPERATIVO, TIPO_REG, MAX([NUMERO ASIENTO]) AS N FROM "
                                        "MV_ASIENTOS GROUP BY PERIODO, MES_OPERATIVO, TIPO_REG"),
                         rs);
    QStringList altas;
    for (; rs.State() != 0 && !rs.Eof(); rs.MoveNext())
        for (int k = 1; k <= 4; ++k)
            altas << QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, TIPO_REG, [NUMERO ASIENTO], "
                                    "SECUENCIA) VALUES (%1, %2, '%3', %4, 1)")
                         .arg(rs.Fields(0).Value().toText(), rs.Fields(1).Value().toText(),
                              rs.Fields(2).Value().toText(),
                              QString::number(rs.Fields(3).Value().toText().toLongLong() + k));
    gDB().CierraRecordset(rs);
    // The demo's fresh file may hold no entry yet: the ticket's own books then start there.
    if (altas.isEmpty())
        for (int k = 1; k <= 4; ++k)
            altas << QStringLiteral("INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, TIPO_REG, [NUMERO ASIENTO], "
                                    "SECUENCIA) VALUES (2026, 12, '', %1, 1)")
                         .arg(k);
    for (const QString& a : altas)
        ejecuta(a);

    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("quedó grabado")), mr::OK);
    auto v = tique();
    services.scripted->verify();
    EXPECT_EQ(sinAsentar(), 0) << estados().toStdString() << "\n" << cajas();
    EXPECT_EQ(estados(), QStringLiteral("CERRADO"));
    EXPECT_EQ(tiques(), 1);
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(Currency::fromInt(1815)));
    // Settled, the record keeps what it was, not what booked it.
    EXPECT_TRUE(valor(QStringLiteral("SELECT VENTA FROM MV_DOCUMENTO_FISCAL")).isEmpty());

    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << "\n" << cajas();
    EXPECT_EQ(simulador.documentos().size(), 2) << memoria();
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(Currency::fromInt(1815)));
}

// Cancelar at the silent printer's box after it closed the ticket; the cashier
// then adds an article to the sale still on screen and presses F2. The ticket
// the printer printed is booked as printed, the cashier is told that what is
// on screen was neither printed nor stored, and nothing is declared saved.
// Taking off what was sold already, the next F2 prints and books the rest:
// what was collected is what the books hold is what the printer printed.
TEST_F(ComprobanteFiscalAnotado, TheSaleChangedAfterCancelarIsNotDeclaredSavedAndTheRestIsSoldApart)
{
    ASSERT_NO_FATAL_FAILURE(instala({QStringLiteral("--ensayo"), QStringLiteral("calla CloseTicket 10 2")}));
    auto v = tique();
    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 0;
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("no responde")), mr::Cancel);
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("La terminal lo resolverá")), mr::OK);
    EXPECT_FALSE(v->graba()) << vistos();
    services.scripted->verify();
    ASSERT_EQ(sinAsentar(), 1) << estados().toStdString();
    for (bool respondio = false; !respondio;)
        Rt_PrnFiscal::UltimoNumeroDocumento(*sesion, QStringLiteral("TK"), QString(), respondio);
    Rt_PrnFiscal::OlvidaSilencio(*sesion);
    Rt_PrnFiscal::estado(*sesion).PacienciaMs = 60000;

    ASSERT_TRUE(v->agregaArticulo(QStringLiteral("101"))) << vistos();
    const Currency conAgregado = v->totales().total;
    ASSERT_GT(conAgregado, Currency::fromInt(1815));
    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("quedó grabado")), mr::OK);
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("no se imprimió ni se grabó")), mr::OK);
    const auto r = v->graba();
    services.scripted->verify();
    EXPECT_FALSE(r) << vistos();
    EXPECT_TRUE(r.mensaje().contains(QStringLiteral("no se imprimió ni se grabó"))) << r.mensaje().toStdString();
    EXPECT_EQ(simulador.documentos().size(), 1) << memoria();
    EXPECT_EQ(tiques(), 1);
    EXPECT_EQ(estados(), QStringLiteral("CERRADO"));
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(Currency::fromInt(1815)));
    // The sale is still on screen, whole.
    EXPECT_EQ(v->totales().total, conAgregado);

    // The cashier takes off the rice already sold and collects the rest.
    ASSERT_TRUE(v->quitaLinea(1)) << vistos();
    const Currency resto = v->totales().total;
    EXPECT_EQ(resto, conAgregado - Currency::fromInt(1815));
    while (!v->pagos().empty())
        ASSERT_TRUE(v->quitaPago(0)) << vistos();
    ASSERT_TRUE(v->agregaPago(PagoVenta::Efectivo(resto))) << vistos();
    services.scripted->clearShown();
    const auto otra = v->graba();
    ASSERT_TRUE(otra) << otra.mensaje().toStdString() << " | " << vistos() << "\n" << cajas();
    const QJsonArray docs = simulador.documentos();
    ASSERT_EQ(docs.size(), 2) << memoria();
    Currency impreso, grabado;
    for (const auto& d : docs)
        impreso += Currency::fromDouble(d.toObject().value(QStringLiteral("total")).toString().replace(u',', u'.').toDouble())
                       .roundHalfEven(2);
    grabado = importe(QStringLiteral("SELECT SUM(IMPORTE) FROM V_MV_CPTE WHERE LTRIM(RTRIM(TC)) = 'TK'"));
    EXPECT_EQ(impreso, Currency::fromInt(1815) + resto);
    EXPECT_EQ(grabado, impreso);
}

// A record an earlier build left holds its save's batch instead of the sale.
// A batch that no longer runs is tried once: the cashier is told plainly that
// the owner must book the document, the owner finds it in the error log, and
// the till sells on without being asked about it again.
TEST_F(ComprobanteFiscalAnotado, AnEarlierBuildsBatchThatNoLongerRunsIsLeftToTheOwnerAndTheTillSellsOn)
{
    ASSERT_NO_FATAL_FAILURE(instala());
    ASSERT_NO_FATAL_FAILURE(tiqueQueLaCajaNoGrabo());
    ejecuta(QStringLiteral("UPDATE MV_DOCUMENTO_FISCAL SET VENTA = NULL, LOTE = 'INSERT INTO TABLA_QUE_YA_NO_ESTA (ID) "
                           "VALUES (1)'"));

    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("debe cargarlo el encargado")), mr::OK);
    auto v = tique();
    services.scripted->verify();
    EXPECT_TRUE(QString::fromStdString(cajas()).contains(QStringLiteral("TK 0001-00000001 por 1815,00"))) << cajas();
    EXPECT_EQ(estados(), QStringLiteral("NO ASENTADO"));
    EXPECT_EQ(sinAsentar(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE Proceso = 'Comprobante fiscal' AND sql LIKE "
                                    "'%debe cargarlo el encargado%'"))
                  .toInt(),
              1);

    services.scripted->clearShown();
    const auto r = v->graba();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << "\n" << cajas();
    EXPECT_EQ(cajas().find("encargado"), std::string::npos) << cajas();
    EXPECT_EQ(simulador.documentos().size(), 2) << memoria();
    EXPECT_EQ(tiques(), 1);
}

// The printer closed the ticket and the till died; at the next opening the
// books refuse its booking (the disk is full). The cashier is told what
// failed and sells on: the record waits, and the next sale's F2 books it,
// without asking the printer again, before its own document prints.
TEST_F(ComprobanteFiscalAnotado, ABookingTheBooksRefuseIsToldAndRetriedAndTheTillSellsOn)
{
    ASSERT_NO_FATAL_FAILURE(instala());
    ASSERT_NO_FATAL_FAILURE(tiqueQueLaCajaNoGrabo());
    const QString archivo = QDir(nueva->path()).filePath(QStringLiteral("DEMO.sqlite"));
    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("CREATE TRIGGER DISCO_LLENO BEFORE INSERT ON V_MV_CPTE "
                                                               "BEGIN SELECT RAISE(ABORT, 'Disco lleno'); END")),
              QString());

    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("pero no se pudo grabar")), mr::OK);
    auto v = tique();
    services.scripted->verify();
    const QString visto = QString::fromStdString(cajas());
    EXPECT_TRUE(visto.contains(QStringLiteral("TK 0001-00000001 por 1815,00, pero no se pudo grabar"))) << cajas();
    EXPECT_TRUE(visto.contains(QStringLiteral("Disco lleno"))) << cajas();
    EXPECT_TRUE(visto.contains(QStringLiteral("puede seguir vendiendo"))) << cajas();
    EXPECT_EQ(estados(), QStringLiteral("IMPRESO"));
    EXPECT_EQ(tiques(), 0);

    ASSERT_EQ(pdv::test::sqliteDirecto(archivo, QStringLiteral("DROP TRIGGER DISCO_LLENO")), QString());
    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("quedó grabado")), mr::OK);
    const auto r = v->graba();
    services.scripted->verify();
    ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos() << "\n" << cajas();
    EXPECT_EQ(estados(), QStringLiteral("CERRADO|CERRADO"));
    EXPECT_EQ(simulador.documentos().size(), 2) << memoria();
    ASSERT_NO_FATAL_FAILURE(compruebaLibros(Currency::fromInt(1815)));
}

// A fiscal invoice on account to a customer whose limit with seller 11 leaves
// room for one invoice of 15 400. Its record is committed, and before its save
// holds the database another till stores such an invoice. The save's check,
// holding the lock, reads that balance: the invoice is refused before anything
// is printed, its record is dropped, and one invoice stands.
TEST_F(ComprobanteFiscalAnotado, AnInvoiceOnAccountAnotherTillStoredBeforeTheLockIsSeenByTheSavesCheck)
{
    tipo = QStringLiteral("FC");
    ASSERT_NO_FATAL_FAILURE(instala());
    const QString cuenta = QStringLiteral("1103010");
    const Currency antes = ModGlobal::ObtieneSaldoCuenta(*sesion, cuenta, QStringLiteral("11"));
    ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET LIMITE_CREDITO = 0, Limite_Credito1 = %1 WHERE CODIGO = '%2'")
                .arg((antes + Currency::fromInt(20000)).toString(), cuenta));
    configura(QStringLiteral("MedioDePagoContado"), QString());
    auto v = abreVenta();
    ASSERT_TRUE(v->eligeTipo(QStringLiteral("FC"))) << vistos();
    ASSERT_TRUE(v->ponCliente(cuenta)) << vistos();
    ASSERT_TRUE(v->ponCampo(QStringLiteral("IDVENDEDOR"), QStringLiteral("11"))) << vistos();
    ASSERT_TRUE(v->agregaArticulo(QStringLiteral("101"), QStringLiteral("4"))) << vistos();
    ASSERT_EQ(v->totales().total, Currency::fromInt(15400));
    preparaGrabacion = [this, cuenta](ventas::GrabacionVenta& g) {
        g.ImprimeReporte = [](const QString&, const QString&) {};
        g.AntesDeTomarLaBase = [this, cuenta] {
            ASSERT_EQ(sinAsentar(), 1) << estados().toStdString();
            ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, SUCURSAL, NUMERO, LETRA, "
                                   "Cuenta, IdVendedor, Importe) VALUES ('FC', '005000000009A', 0, '0050', '00000009', "
                                   "'A', '%1', '  11', 15400)")
                        .arg(cuenta));
        };
    };
    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::contains(QStringLiteral("(para el vendedor: 11)")), mr::OK);
    services.scripted->expectMsgBox(QStringLiteral("No puede Grabar el comprobante con el Credito Excedido!"), mr::OK);
    const auto r = v->graba();
    EXPECT_FALSE(r) << vistos();
    EXPECT_TRUE(services.scripted->allConsumed()) << cajas();
    EXPECT_EQ(simulador.documentos().size(), 0) << memoria();
    EXPECT_FALSE(abiertoEnImpresora()) << memoria();
    EXPECT_EQ(estados(), QStringLiteral("NO EMPEZADO"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND Cuenta = '%1' AND IMPORTE = 15400")
                        .arg(cuenta))
                  .toInt(),
              1);
}

} // namespace
