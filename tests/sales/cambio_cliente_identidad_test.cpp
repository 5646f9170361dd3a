// A change of customer on a voucher of thirty varied lines (two VAT rates,
// weighed articles, quantities above one, line discounts, a task and an other
// concept), repriced from the new customer's list and letter. Everything the
// change leaves behind — every cell of the three grids, the header boxes, the
// total shown, the action-log rows and the boxes the cashier saw — is compared
// with a reference record (cambio_cliente_identidad.golden), so that making
// the change cheaper can never make it different.
//
// The record is rewritten, instead of compared, when the environment variable
// PDV_REGRABA_CAMBIO_CLIENTE is set.

#include "sales/forms/tienda_demo.h"
#include "sales/sin_impresora_fiscal.h"
#include "lookup/ventanas_guionadas.h"

#include "common/columnas_grillas.h"
#include "common/registro_acciones.h"
#include "sales/comprobante_venta.h"
#include "session/configuracion_tienda.h"
#include "totals/cls_totales.h"
#include "voucher/cls_cmn_cptes.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace {

namespace mr = platform::ui::mr;
namespace mb = platform::ui::mb;

const char* const kPreguntaCliente = "Al cambiar el codigo de cuenta, el sistema revisará y ajustara los precios con la "
                                     "condicion del cliente\r\nSi elige no, se restaura el cliente anterior";

// The cashier: Yes to every question, OK to every notice; each box recorded.
class Cajero : public testsupport::ScriptedDialogs {
public:
    int msgBox(const QString& text, int style, const QString& title) override
    {
        cajas << QStringLiteral("%1|%2|%3").arg(title).arg(style).arg(text);
        return (style & 0x30) == mb::Question ? mr::Yes : mr::OK;
    }
    QStringList cajas;
};

class CambioClienteIdentidad : public ventastest::TiendaDemoVentas {
protected:
    CambioClienteIdentidad()
    {
        sesion->services.dialogs = cajero;
        ventanas.instala(*sesion);
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        // The log's open row belongs to the run, not to a database: start without one.
        QString nada;
        ModGlobal::RegistraIngresoComprobante(Session::actual(), QString(), QString(), nada, false, true);
        cv.setMotorFiscal(std::make_shared<ventastest::SinImpresoraFiscal>());
        cv.CmbTC = {ventastest::entradaTC("Factura", "FC"), ventastest::entradaTC("Ticket", "TK")};
        cv.CmbTCListIndex = cv.ObtieneIndexTC(QStringLiteral("FC"));
        cv.mCondivaEmpresa = QStringLiteral("1");
        cv.mTasaIVAGeneral = QStringLiteral("21");
        cv.MSFlexGrid1.setCols(ColTareas::Columnas);
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid3.setCols(ColOtros::Columnas);
        cv.MSFlexGrid1.setRows(2);
        cv.MSFlexGrid2.setRows(2);
        cv.MSFlexGrid3.setRows(2);
        cv.TxtEdit.Name = QStringLiteral("TxtEdit");
        cv.txtEdit2.Name = QStringLiteral("txtEdit2");
        cv.txtEdit3.Name = QStringLiteral("txtEdit3");
        // Line discounts up to 20 %.
        configura(QStringLiteral("MaxDto"), QStringLiteral("20"));
        sesion->configuracion().gMaxDto = platform::Currency::fromInt(20);
        cv.ponTexto(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        cv.ponTexto(QStringLiteral("NUMERO"), QStringLiteral("00000077"));
    }

    bool cuenta(const QString& codigo)
    {
        cv.txtfields[0].Text = codigo;
        cv.CampoValida(cv.txtfields[0]);
        return !cv.mHayError;
    }

    // Commits a cell of a grid (1 tasks, 2 articles, 3 other concepts) as its editor does.
    bool celda(int grilla, int fila, int columna, const QString& texto)
    {
        ventas::CampoVenta& ed = grilla == 1 ? cv.TxtEdit : grilla == 2 ? cv.txtEdit2 : cv.txtEdit3;
        platform::FlexGridModel& g = grilla == 1 ? cv.MSFlexGrid1 : grilla == 2 ? cv.MSFlexGrid2 : cv.MSFlexGrid3;
        if (g.Rows() <= fila + 1)
            g.setRows(fila + 2);
        g.setRow(fila);
        g.setCol(columna);
        const PropiedadesEditor p = ClsCmnCptes::PropiedadesColumna(ed.Name, columna);
        ed.DataField = p.DataField;
        ed.Tag = p.Tag;
        ed.MaxLength = p.MaxLength;
        ed.Text = texto;
        cv.CampoValida(ed);
        return !cv.mHayError;
    }

    // Everything the voucher shows and the log holds, one item a line.
    QStringList estado()
    {
        QStringList r;
        for (const auto& [nombre, g] : {std::pair{"G1", &cv.MSFlexGrid1}, std::pair{"G2", &cv.MSFlexGrid2},
                                        std::pair{"G3", &cv.MSFlexGrid3}})
            for (int f = 0; f < g->Rows(); ++f)
                for (int c = 0; c < g->Cols(); ++c)
                    if (!g->TextMatrix(f, c).isEmpty())
                        r << QStringLiteral("%1 %2,%3=%4").arg(QString::fromLatin1(nombre)).arg(f).arg(c).arg(
                                 g->TextMatrix(f, c));
        for (std::size_t i = 0; i < cv.txtfields.size(); ++i)
            if (!cv.txtfields[i].Text.isEmpty())
                r << QStringLiteral("caja %1 %2=%3").arg(i).arg(cv.txtfields[i].DataField, cv.txtfields[i].Text);
        r << QStringLiteral("total=") + cv.pantalla.LblTotal;
        r << QStringLiteral("mTotal=") + cv.totales().mTotal.toString();
        r << QStringLiteral("exentos=%1%2%3")
                 .arg(int(cv.pantalla.ChkServiciosExentos))
                 .arg(int(cv.pantalla.ChkInsumosExentos))
                 .arg(int(cv.pantalla.ChkOtrosExentos));
        r << QStringLiteral("cuentaAnterior=") + cv.mCuentaAnterior;
        for (const QString& fila : filas(QStringLiteral("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, "
                                                        "Usuario, SYSTEMUSER FROM V_MV_CPTEACCIONES ORDER BY ID")))
            r << QStringLiteral("log ") + fila;
        for (const QString& c : cajero->cajas)
            r << QStringLiteral("caja mostrada ") + c;
        cajero->cajas.clear();
        return r;
    }

    std::shared_ptr<Cajero> cajero = std::make_shared<Cajero>();

    consultatest::VentanasGuionadas ventanas;
    ventas::ComprobanteVenta cv{*sesion};
};

QString referencia() { return QStringLiteral(PDV_SOURCE_DIR "/tests/sales/cambio_cliente_identidad.golden"); }

TEST_F(CambioClienteIdentidad, TheCustomerChangeLeavesExactlyWhatItUsedToLeave)
{
    ASSERT_TRUE(cuenta(QStringLiteral("1103010")));

    // Thirty lines: the eighteen articles of both lists, then repeats with a
    // quantity, a discount or both.
    struct Linea {
        const char* codigo;
        const char* cantidad;
        const char* descuento;
    };
    const Linea lineas[] = {
        {"101", nullptr, nullptr},   {"102", nullptr, nullptr},   {"103", nullptr, nullptr},
        {"104", nullptr, nullptr},   {"105", nullptr, nullptr},   {"106", nullptr, nullptr},
        {"107", nullptr, nullptr},   {"108", nullptr, nullptr},   {"109", nullptr, nullptr},
        {"110", nullptr, nullptr},   {"111", nullptr, nullptr},   {"112", nullptr, nullptr},
        {"00501", "0.75", nullptr},  {"00502", nullptr, nullptr}, {"00503", "1.5", nullptr},
        {"00504", "2.25", "5"},      {"00505", nullptr, nullptr}, {"00506", "3", nullptr},
        {"101", "3", nullptr},       {"110", "2", "10"},          {"112", "5", nullptr},
        {"105", nullptr, "5"},       {"107", "4", nullptr},       {"109", "2", "15"},
        {"102", "6", nullptr},       {"103", nullptr, nullptr},   {"111", "12", "2.5"},
        {"106", "2", nullptr},       {"108", "10", "20"},         {"104", "7", nullptr},
    };
    int fila = 1;
    for (const Linea& l : lineas) {
        ASSERT_TRUE(celda(2, fila, ColArticulos::Codigo, QString::fromLatin1(l.codigo)))
            << l.codigo << cajero->cajas.join(u'\n').toStdString();
        if (l.cantidad) {
            ASSERT_TRUE(celda(2, fila, ColArticulos::Cantidad, QString::fromLatin1(l.cantidad)))
                << l.codigo << cajero->cajas.join(u'\n').toStdString();
        }
        if (l.descuento) {
            ASSERT_TRUE(celda(2, fila, ColArticulos::PorcDto, QString::fromLatin1(l.descuento)))
                << l.codigo << cajero->cajas.join(u'\n').toStdString();
        }
        ++fila;
    }
    ASSERT_TRUE(celda(1, 1, 0, QStringLiteral("71")));
    ASSERT_TRUE(celda(3, 1, 0, QStringLiteral("FLETE")));
    ASSERT_TRUE(celda(3, 1, 1, QStringLiteral("1500")));
    const QStringList cargado = estado();
    ASSERT_TRUE(cargado.filter(QStringLiteral("caja mostrada")).isEmpty()) << cargado.join(u'\n').toStdString();

    // To the wholesaler on list 2; to a small taxpayer (letter B) on list 1;
    // to the exempt cooperative, moved for this test to the December promotion
    // list, which holds only three of the articles: the others are refused.
    ejecuta(QStringLiteral("UPDATE MA_CUENTASADIC SET IdLISTA = '  14' WHERE CODIGO = '1103011'"));
    const bool aceptadoMayorista = cuenta(QStringLiteral("1103016"));
    const QStringList mayorista = estado();
    const bool aceptadoMonotributo = cuenta(QStringLiteral("1103012"));
    const QStringList monotributo = estado();
    const bool aceptadoExento = cuenta(QStringLiteral("1103011"));
    const QStringList exento = estado();

    QStringList todo;
    todo << QStringLiteral("== mayorista %1").arg(aceptadoMayorista) << mayorista
         << QStringLiteral("== monotributo %1").arg(aceptadoMonotributo) << monotributo
         << QStringLiteral("== exento %1").arg(aceptadoExento) << exento;
    // The changes really repriced: the record would be worthless otherwise.
    EXPECT_TRUE(aceptadoMayorista);
    EXPECT_TRUE(aceptadoMonotributo);
    EXPECT_EQ(mayorista.filter(QStringLiteral("caja mostrada")),
              QStringList{QStringLiteral("caja mostrada Atencion!|36|") + QString::fromUtf8(kPreguntaCliente)});
    EXPECT_NE(cargado.filter(QStringLiteral("G2 1,14=")), mayorista.filter(QStringLiteral("G2 1,14=")));
    EXPECT_NE(mayorista.filter(QStringLiteral("G2 1,14=")), monotributo.filter(QStringLiteral("G2 1,14=")));

    // One item a line: the line breaks inside a message are written as \r and \n.
    for (QString& item : todo)
        item.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (qEnvironmentVariableIsSet("PDV_REGRABA_CAMBIO_CLIENTE")) {
        QFile f(referencia());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream(&f) << todo.join(QLatin1Char('\n')) << '\n';
        GTEST_SKIP() << "reference rewritten";
    }
    QFile f(referencia());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << referencia().toStdString();
    QStringList esperado = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!esperado.isEmpty() && esperado.back().isEmpty())
        esperado.removeLast();
    int diferencias = 0;
    for (qsizetype i = 0; i < std::max(esperado.size(), todo.size()) && diferencias < 20; ++i) {
        const QString e = i < esperado.size() ? esperado[i] : QStringLiteral("(nada)");
        const QString a = i < todo.size() ? todo[i] : QStringLiteral("(nada)");
        if (e != a) {
            ADD_FAILURE() << "item " << i << "\n  esperado: " << e.toStdString() << "\n  obtenido: " << a.toStdString();
            ++diferencias;
        }
    }
    EXPECT_EQ(esperado.size(), todo.size());
}

} // namespace
