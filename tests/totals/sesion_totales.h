#pragma once
// An installed session on a fresh shop database with the VAT settings of a
// registered shop (general rate 21, surcharge 10.5), two decimals for amounts
// and the Argentine number format, and helpers to build detail-grid rows.

#include "common/columnas_grillas.h"
#include "common/sesion_comun.h"
#include "platform/basic/locale_profile.h"
#include "platform/grid/flex_grid_model.h"
#include "totals/cls_totales.h"

#include <memory>

namespace totalestest {

using namespace comuntest;
using platform::Currency;

inline Currency M(const char* texto)
{
    const QString t = QString::fromLatin1(texto);
    const int punto = t.indexOf(u'.');
    const bool neg = t.startsWith(u'-');
    const QString entero = punto < 0 ? t.mid(neg ? 1 : 0) : t.mid(neg ? 1 : 0, punto - (neg ? 1 : 0));
    return *Currency::fromParts(neg, entero, punto < 0 ? QString() : t.mid(punto + 1));
}

class SesionTotales : public SesionComun {
protected:
    SesionTotales()
    {
        platform::LocaleProfile::setCurrent(platform::LocaleProfile::argentina());
        // The server's clock stands still on the fixture's day.
        gDB().gCnn.setClock([] { return pdv::test::TestDatabase::fixedNow(); });
        sesion->gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
        sesion->configuracion().gCantidadDecimales = QStringLiteral("2");
        configura(QStringLiteral("PIVA"), QStringLiteral("21"));
        configura(QStringLiteral("PIVARec"), QStringLiteral("10.5"));
        configura(QStringLiteral("condiva"), QStringLiteral("1"));
    }

    void quita(const QString& clave)
    {
        ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ") + DB_Dll::SQLValue(clave));
    }

    std::unique_ptr<clsTotales> nuevo() { return std::make_unique<clsTotales>(*sesion); }

    // A grid of the given columns with a caption row and `lineas` empty lines.
    static std::unique_ptr<platform::FlexGridModel> grilla(int columnas, int lineas = 1)
    {
        auto g = std::make_unique<platform::FlexGridModel>();
        g->setCols(columnas);
        g->setRows(lineas + 1);
        g->setFixedCols(0);
        return g;
    }
};

} // namespace totalestest
