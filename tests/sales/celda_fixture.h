#pragma once
// A sales voucher with its three detail grids laid out, the VAT settings of a
// registered shop (general rate 21, two decimals) and a way to commit a cell
// the way the cell editors do: the editor gets the column's data field and
// the typed text, and goes through the validator.

#include "venta_fixture.h"

#include "common/columnas_grillas.h"
#include "platform/basic/locale_profile.h"
#include "platform/basic/number.h"
#include "platform/corvprint2/utiles.h"
#include "session/configuracion_tienda.h"
#include "session/session_state.h"

namespace celdatest {

using platform::Currency;

class Celdas : public ventatest::Venta {
protected:
    Celdas() : perfilAnterior_(platform::LocaleProfile::current())
    {
        platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        ejecuta(QStringLiteral("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('1', 'RESPONSABLE INSCRIPTO'), "
                               "('5', 'CONSUMIDOR FINAL'), ('6', 'MONOTRIBUTO')"));
        elige(QStringLiteral("FC"));
        cliente(QStringLiteral("1"));
        for (auto [g, cols] : {std::pair{&cv.MSFlexGrid1, ColTareas::Columnas},
                               std::pair{&cv.MSFlexGrid2, ColArticulos::Columnas},
                               std::pair{&cv.MSFlexGrid3, ColOtros::Columnas}}) {
            g->setCols(cols);
            g->setRows(6);
            g->setFixedCols(0);
            g->setRow(1);
        }
        cv.TxtEdit.Name = QStringLiteral("TxtEdit");
        cv.txtEdit2.Name = QStringLiteral("txtEdit2");
        cv.txtEdit3.Name = QStringLiteral("txtEdit3");
    }

    // The customer's IVA condition in the header: "1" gives letter A, "5" letter B.
    void cliente(const QString& condicion) { cv.ponTexto(QStringLiteral("CONDICIONIVA"), condicion); }

    // Commits `texto` in the cell editor of a grid (1 tasks, 2 articles, 3 other
    // concepts) on row `fila`; true when accepted.
    bool confirma(int grilla, int fila, const QString& dataField, const QString& texto, const QString& tag = {})
    {
        ventas::CampoVenta& ed = grilla == 1 ? cv.TxtEdit : grilla == 2 ? cv.txtEdit2 : cv.txtEdit3;
        platform::FlexGridModel& g = grilla == 1 ? cv.MSFlexGrid1 : grilla == 2 ? cv.MSFlexGrid2 : cv.MSFlexGrid3;
        g.setRow(fila);
        ed.DataField = dataField;
        ed.Tag = tag;
        ed.Text = texto;
        cv.CampoValida(ed);
        return !cv.mHayError;
    }

    static Currency importe(const QString& texto) { return Session::actual().gObjUtil().ValorMoneda(texto); }
    static Currency M(int unidades) { return Currency::fromInt(unidades); }

    // The refusal the validator is to show next.
    void espera(const QString& texto)
    {
        dialogos().expectMsgBox(texto, platform::ui::mr::OK, QStringLiteral("Aviso al operador"),
                                platform::ui::mb::OkOnly + platform::ui::mb::Critical);
    }

    ~Celdas() override { platform::LocaleProfile::setCurrent(perfilAnterior_); }

private:
    platform::LocaleProfile perfilAnterior_;
};

} // namespace celdatest
