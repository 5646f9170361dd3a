// Two tills on one shop database file: two processes sell and save a fixed
// number of cash invoices with their receipts each at the same time, through the sale's front door.
// Every save commits without a refusal; the books have neither gaps nor
// duplicates; every voucher a till reported is stored. A number another till
// took before the save held the database renumbers the voucher, and the
// cashier is told the number assigned.

#include "sales/venta/venta_fixture.h"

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

    static int renumeraciones(const Caja& c)
    {
        const auto m = QRegularExpression(QStringLiteral("FIN (\\d+) (\\d+)")).match(c.salida);
        return m.hasMatch() ? m.captured(2).toInt() : -1;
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

    // The numbers of a type stored on a point of sale after `desde`, in order.
    std::vector<long long> numeros(const QString& tc, long long desde)
    {
        std::vector<long long> r;
        for (const QString& id : columna(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE LTRIM(TC) = '") + tc
                                       + QStringLiteral("' ORDER BY IDCOMPROBANTE"))) {
            const long long n = id.mid(4, 8).toLongLong();
            if (n > desde)
                r.push_back(n);
        }
        return r;
    }

    long long ultimo(const QString& tc)
    {
        return valor(QStringLiteral("SELECT MAX(SUBSTRING(IDCOMPROBANTE, 5, 8)) FROM V_MV_CPTE WHERE LTRIM(TC) = '") + tc
                     + QStringLiteral("'"))
            .toLongLong();
    }
};

TEST_F(DosCajas, DosCajasGrabanALaVezSinRechazosNiHuecosNiDuplicados)
{
    const long long antesFC = ultimo(QStringLiteral("FC")), antesCB = ultimo(QStringLiteral("CBCT"));
    // The tills open the file themselves; this connection lets it go meanwhile.
    gDB().gCnn.Close();
    constexpr int kPorCaja = 16;
    Caja a, b;
    ASSERT_NO_FATAL_FAILURE(arranca(a, kPorCaja));
    ASSERT_NO_FATAL_FAILURE(arranca(b, kPorCaja));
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
    const std::pair<QString, long long> libros[] = {{QStringLiteral("FC"), antesFC}, {QStringLiteral("CBCT"), antesCB}};
    for (const auto& [tc, desde] : libros) {
        const std::vector<long long> n = numeros(tc, desde);
        ASSERT_FALSE(n.empty()) << tc.toStdString();
        for (std::size_t i = 0; i < n.size(); ++i)
            EXPECT_EQ(n[i], desde + 1 + static_cast<long long>(i)) << tc.toStdString();
    }
    EXPECT_EQ(numeros(QStringLiteral("FC"), antesFC).size(), std::size_t(2 * kPorCaja));
    EXPECT_EQ(numeros(QStringLiteral("CBCT"), antesCB).size(), std::size_t(2 * kPorCaja));
    // Each voucher whole: its line and its receipt's application.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE c WHERE LTRIM(c.TC) = 'FC' AND "
                                   "SUBSTRING(c.IDCOMPROBANTE, 5, 8) > '%1' AND (SELECT COUNT(*) FROM V_MV_CPTEINSUMOS i "
                                   "WHERE i.TC = c.TC AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) <> 1")
                        .arg(antesFC, 8, 10, QChar(u'0'))),
              QStringLiteral("0"));
    const int renumeradas = renumeraciones(a) + renumeraciones(b);
    ASSERT_GE(renumeradas, 0);
    // The closing note's figure.
    std::printf("[ dos cajas ] %d grabaciones, %d renumeraciones\n", 2 * kPorCaja, renumeradas);
    RecordProperty("renumeraciones", renumeradas);
}

TEST_F(DosCajas, UnNumeroQueOtraCajaTomoAntesDeGrabarSeRenumeraYSeAvisa)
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
TEST_F(DosCajas, OtraCajaRetieneLaBaseLaGrabacionLoDiceYLaSiguienteGraba)
{
    auto venta = abreVenta();
    ASSERT_TRUE(venta->eligeTipo(QStringLiteral("FC-C"))) << vistos();
    ASSERT_TRUE(venta->ponCliente(QStringLiteral("1103000"))) << vistos();
    ASSERT_TRUE(venta->agregaArticulo(QStringLiteral("101"))) << vistos();
    ASSERT_TRUE(venta->agregaPago(ventas::PagoVenta::Efectivo(venta->totales().total))) << vistos();
    const QString id = (venta->comprobante().texto(QStringLiteral("SUCURSAL")) + venta->comprobante().texto(QStringLiteral("NUMERO"))
                        + venta->comprobante().texto(QStringLiteral("LETRA")))
                           .trimmed();
    gDB().gCnn.setCommandTimeout(1);
    int avisos = 0;
    gDB().gCnn.setBusyNotice([&](int esperado, int) { avisos += esperado > 0 ? 1 : 0; });

    Caja bloqueo;
    bloqueo.proceso->setProcessChannelMode(QProcess::MergedChannels);
    bloqueo.proceso->start(QStringLiteral(PDV_CAJA_QUE_VENDE), {nueva->path(), QStringLiteral("bloquea"), QStringLiteral("2500")});
    ASSERT_TRUE(bloqueo.proceso->waitForStarted(10000));
    QByteArray dicho;
    while (!dicho.contains("BLOQUEADA") && bloqueo.proceso->state() == QProcess::Running) {
        bloqueo.proceso->waitForReadyRead(50);
        dicho += bloqueo.proceso->readAll();
    }
    ASSERT_TRUE(dicho.contains("BLOQUEADA")) << dicho.toStdString();

    services.scripted->clearShown();
    services.scripted->expectMsgBox(testsupport::TextMatcher::containing(QStringLiteral("ocupada por otra terminal")),
                                    platform::ui::mr::OK, QStringLiteral("Aviso al operador"));
    EXPECT_FALSE(venta->graba());
    services.scripted->verify();
    EXPECT_GT(avisos, 0);
    for (const auto& m : services.scripted->shown())
        EXPECT_FALSE(m.text.contains(QStringLiteral("Tiempo de espera agotado"))) << m.text.toStdString();

    ASSERT_TRUE(bloqueo.proceso->waitForFinished(10000));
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

} // namespace
} // namespace ventatest
