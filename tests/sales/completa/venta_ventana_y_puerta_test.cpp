// The same sale made twice on the same demo shop: once by the sale's front
// door alone, once by a cashier on the real sales window and totals screen.
// Both store the same rows: every column of the voucher, its lines, stock,
// entries, receipt and applications, keys and times excepted.

#include "venta_completa_fixture.h"

#include "payment/forms/frm_mv_ventas_totales.h"
#include "platform/basic/number.h"
#include "sales/forms/frm_mv_ventas.h"
#include "sales/forms/frm_mv_ventas_grabar.h"
#include "sales/venta/venta.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <map>

namespace {

using comuntest::contains;
using platform::Currency;
using ventacompletatest::pulsa;
namespace mr = platform::ui::mr;

const char* const kArticulosDeLaComparacion[] = {"7798000100013", "2000501012500", "3*104"};

class VentanaYPuerta : public ventacompletatest::VentaCompletaBase {
protected:
    // Every stored row of the voucher `id` of type `tc` and of its receipt,
    // table by table, each row its columns "NAME=value" in order, keys and
    // times left out.
    QStringList filasGuardadas(const QString& tc, const QString& id)
    {
        const QString recibo = valor(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' "
                                                    "AND LTRIM(TCO_ORIGEN) = '")
                                     + tc + QStringLiteral("' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + LETRA_ORIGEN = '") + id
                                     + QStringLiteral("'"));
        EXPECT_EQ(recibo.size(), 13) << vistos();
        const QString delCpte = QStringLiteral(" WHERE (LTRIM(TC) = '%1' AND IdComprobante = '%2') OR (TC = 'CBCT' AND "
                                               "IdComprobante = '%3')")
                                    .arg(tc, id, recibo);
        const QString delAsiento = QStringLiteral(" WHERE (LTRIM(TC) = '%1' AND SUCURSAL + NUMERO + LETRA = '%2') OR (TC = "
                                                  "'CBCT' AND SUCURSAL + NUMERO + LETRA = '%3')")
                                       .arg(tc, id, recibo);
        QStringList r;
        r << tabla(QStringLiteral("V_MV_CPTE"), delCpte);
        r << tabla(QStringLiteral("V_MV_CPTEINSUMOS"), delCpte);
        r << tabla(QStringLiteral("V_MV_STOCK"), delCpte);
        r << tabla(QStringLiteral("MV_ASIENTOS"), delAsiento);
        r << tabla(QStringLiteral("MV_APLICACION"), delAsiento);
        return r;
    }

    QStringList tabla(const QString& nombre, const QString& donde)
    {
        static const QRegularExpression claveOHora(QStringLiteral("^(ID|IDENTIFICADOR|ROWID|ROWGUID)$|HORA|ALTA|MODIFICA|TIMESTAMP"),
                                                   QRegularExpression::CaseInsensitiveOption);
        QStringList r;
        const auto res = gDB().gCnn.Execute(QStringLiteral("SELECT * FROM ") + nombre + donde);
        EXPECT_TRUE(res.ok) << nombre.toStdString();
        if (!res.recordset)
            return r;
        QStringList filasTabla;
        for (; !res.recordset->Eof(); res.recordset->MoveNext()) {
            QStringList cols;
            for (int i = 0; i < res.recordset->FieldCount(); ++i) {
                const QString n = res.recordset->Fields(i).Name();
                if (claveOHora.match(n).hasMatch())
                    continue;
                cols << n + u'=' + res.recordset->Fields(i).Value().toText();
            }
            filasTabla << nombre + QStringLiteral(": ") + cols.join(u'|');
        }
        filasTabla.sort();
        return filasTabla;
    }

    // The shop as it was before either sale, for the second one.
    void guardaTiendaIntacta()
    {
        intacta = std::make_unique<QTemporaryDir>();
        for (const QString& n : QDir(nueva->path()).entryList(QDir::Files))
            QFile::copy(QDir(nueva->path()).filePath(n), QDir(intacta->path()).filePath(n));
    }
    void vuelveATiendaIntacta()
    {
        nueva = std::move(intacta);
        abreCopia();
    }

    std::unique_ptr<QTemporaryDir> intacta;
};

TEST_F(VentanaYPuerta, LaMismaFacturaPorLaVentanaYPorLaPuertaGuardaLasMismasFilas)
{
    guardaTiendaIntacta();

    // The sale's front door.
    QStringList porLaPuerta;
    {
        ventas::Venta venta(*sesion);
        venta.preparaGrabacion = [](ventas::GrabacionVenta& g) { g.ImprimeReporte = [](const QString&, const QString&) {}; };
        ASSERT_TRUE(venta.eligeTipo(QStringLiteral("FC-C"))) << vistos();
        ASSERT_TRUE(venta.ponCampo(QStringLiteral("FECHA"), QStringLiteral("21/12/2026"))) << vistos();
        ASSERT_TRUE(venta.ponCliente(QStringLiteral("1103000"))) << vistos();
        for (const char* codigo : kArticulosDeLaComparacion)
            ASSERT_TRUE(venta.agregaArticulo(QString::fromLatin1(codigo))) << codigo << ": " << vistos();
        ASSERT_TRUE(venta.agregaPago(ventas::PagoVenta::Efectivo()));
        const auto r = venta.graba();
        ASSERT_TRUE(r) << r.mensaje().toStdString() << " | " << vistos();
        porLaPuerta = filasGuardadas(QStringLiteral("FC"), venta.ultimoComprobante());
    }
    ASSERT_FALSE(porLaPuerta.isEmpty());
    dialogos().clearShown();

    // The same sale by a cashier on the windows, on the shop as it was.
    vuelveATiendaIntacta();
    auto f = std::make_unique<FrmMvVentas>();
    dialogos().expectMsgBox(contains(QStringLiteral("Opcion no Implementada!")), mr::OK);
    ASSERT_TRUE(f->CargaFormulario());
    f->mPrimeraActivacion = false;
    f->show();
    QApplication::processEvents();
    dialogos().clearShown();
    f->MnuComprobante1_Click(4);
    QLineEdit* fecha = f->caja(QStringLiteral("FECHA"));
    ASSERT_NE(fecha, nullptr);
    fecha->setText(QStringLiteral("21/12/2026"));
    ASSERT_TRUE(f->CampoValida(fecha)) << vistos();
    ASSERT_NO_FATAL_FAILURE(clienteDelMostrador(*f));
    for (const char* codigo : kArticulosDeLaComparacion) {
        f->TxtAux1Caja->setText(QString::fromLatin1(codigo));
        f->TxtAux_KeyPress(1, 13);
        QApplication::processEvents();
    }
    const QString id = clave(*f);
    bool visto = false;
    dialogos().onModal(QStringLiteral("FrmMvVentasTotales"), [&](QDialog& d) {
        auto& p = totalesALaVista(d);
        visto = true;
        // The proposed cash for the total: its code and amount confirmed, then F2.
        p.TxtAux1->setFocus(Qt::OtherFocusReason);
        pulsa(p.TxtAux1, Qt::Key_Return);
        p.TxtAux2->setFocus(Qt::OtherFocusReason);
        pulsa(p.TxtAux2, Qt::Key_Return);
        pulsa(QApplication::focusWidget() ? QApplication::focusWidget() : &p, Qt::Key_F2);
        return int(QDialog::Accepted);
    });
    f->Form_KeyDown(113, 0);
    QApplication::processEvents();
    ASSERT_TRUE(visto);
    ASSERT_EQ(f->cpte.mFinGrabar, ventas::ComprobanteVenta::FinGrabar::Grabado) << vistos();
    const QStringList porLaVentana = filasGuardadas(QStringLiteral("FC"), id);

    ASSERT_EQ(porLaVentana.size(), porLaPuerta.size()) << porLaVentana.join(u'\n').toStdString() << "\n--\n"
                                                        << porLaPuerta.join(u'\n').toStdString();
    for (qsizetype i = 0; i < porLaVentana.size(); ++i) {
        if (porLaVentana[i] == porLaPuerta[i])
            continue;
        // Name the columns that differ.
        const QStringList a = porLaVentana[i].split(u'|'), b = porLaPuerta[i].split(u'|');
        QStringList distintas;
        for (qsizetype c = 0; c < std::min(a.size(), b.size()); ++c)
            if (a[c] != b[c])
                distintas << QStringLiteral("window ") + a[c] + QStringLiteral(" / door ") + b[c];
        ADD_FAILURE() << "row " << i << ": " << distintas.join(QStringLiteral("; ")).toStdString();
    }
}

} // namespace
