#pragma once
// The demo shop with a voucher typed through the field rules: a fixed clock,
// an open operating-date range, no fiscal printer, the grids sized as the
// screen makes them, and the helpers a test types with. Each test gets its
// own copy of the shop database.

#include "sales/forms/tienda_demo.h"
#include "sales/sin_impresora_fiscal.h"
#include "lookup/ventanas_guionadas.h"

#include "common/columnas_grillas.h"
#include "platform/corvprint2/utiles.h"
#include "sales/comprobante_venta.h"

#include <QStringList>
#include <string>

namespace ventastest {

class VentaDemo : public TiendaDemoVentas {
protected:
    VentaDemo()
    {
        ventanas.instala(*sesion);
        gDB().gCnn.setClock([] { return QDateTime(QDate(2026, 12, 21), QTime(18, 30)); });
        configura(QStringLiteral("FECHAOPERDESDE"), QStringLiteral("01/01/2020"));
        configura(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("31/12/2030"));
        cv.setMotorFiscal(std::make_shared<SinImpresoraFiscal>());
        cv.mCondivaEmpresa = QStringLiteral("1");
        cv.mTasaIVAGeneral = QStringLiteral("21");
        cv.MSFlexGrid1.setCols(30);
        cv.MSFlexGrid2.setCols(100);
        cv.MSFlexGrid3.setCols(30);
        cv.MSFlexGrid1.setRows(2);
        cv.MSFlexGrid2.setRows(2);
        cv.MSFlexGrid3.setRows(2);
        cv.txtEdit2.Name = QStringLiteral("txtEdit2");
    }

    ventas::CampoVenta& caja(const char* dataField) { return *cv.campo(QString::fromLatin1(dataField)); }
    CorvPrint2::Utiles& util() { return sesion->gObjUtil(); }

    // Types a value into a header box and runs the validator on it, as its Enter key does.
    bool valida(const char* dataField, const QString& valor)
    {
        caja(dataField).Text = valor;
        cv.CampoValida(caja(dataField));
        return !cv.mHayError;
    }

    // Types an article code into the code cell of a new line.
    bool lineaDeArticulo(const QString& codigo)
    {
        auto& g = cv.MSFlexGrid2;
        const int fila = g.Rows() - 1;
        g.setRows(fila + 2);
        g.setRow(fila);
        g.setCol(ColArticulos::Codigo);
        cv.txtEdit2.DataField = QStringLiteral("IDARTICULO");
        cv.txtEdit2.Text = codigo;
        cv.CampoValida(cv.txtEdit2);
        return !cv.mHayError;
    }

    // The message boxes shown so far, for a failing assertion.
    std::string vistos() const
    {
        QStringList r;
        for (const auto& s : services.scripted->shown())
            if (s.kind == QLatin1String("msgBox"))
                r << s.title + QStringLiteral(": ") + s.text;
        return r.join(QStringLiteral(" | ")).toStdString();
    }

    consultatest::VentanasGuionadas ventanas;
    ventas::ComprobanteVenta cv{*sesion};
};

} // namespace ventastest
