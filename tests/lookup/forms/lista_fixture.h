#pragma once
// An installed session on a fresh shop database holding an article list of the
// given size: code, description, price, order point and stock, one article
// with an apostrophe in its description.

#include "common/sesion_comun.h"

#include <QString>

namespace listatest {

// Descriptions cycle through a few words so that searches have several hits.
inline QString descripcionArticulo(int i)
{
    static const char* palabras[] = {"CAJA ROJA", "CAJA AZUL", "TAZA BLANCA", "VASO ROJO", "PLATO HONDO"};
    return QString::fromLatin1(palabras[i % 5]) + QStringLiteral(" ") + QString::number(i);
}

class SesionLista : public comuntest::SesionComun {
protected:
    static QString codigo(int i) { return QString::number(10000 + i); }

    void creaArticulos(int cantidad, const QString& tabla = QStringLiteral("LST_ARTICULOS"))
    {
        ejecuta(QStringLiteral("CREATE TABLE ") + tabla
                + QStringLiteral(" (IDARTICULO varchar(25) NOT NULL PRIMARY KEY, DESCRIPCION varchar(200) NULL, "
                                 "PRECIO1 money NULL, PUNTOPEDIDO money NULL, Stock money NULL)"));
        ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        QString lote;
        int enLote = 0;
        for (int i = 1; i <= cantidad; ++i) {
            const QString desc = i == 4242 ? QStringLiteral("GALLETITAS D'ANGELO") : descripcionArticulo(i);
            // Codes all five digits wide, so that their text order is their number order.
            lote += (enLote ? QStringLiteral(",") : QString()) + QStringLiteral("('") + codigo(i)
                    + QStringLiteral("','") + QString(desc).replace(QStringLiteral("'"), QStringLiteral("''"))
                    + QStringLiteral("',") + QString::number(i % 97) + QStringLiteral(".5,")
                    + QString::number(i % 3 == 0 ? 10 : 0) + QStringLiteral(",") + QString::number(i % 13)
                    + QStringLiteral(")");
            if (++enLote == 500 || i == cantidad) {
                ejecuta(QStringLiteral("INSERT INTO ") + tabla
                        + QStringLiteral(" (IDARTICULO, DESCRIPCION, PRECIO1, PUNTOPEDIDO, Stock) VALUES ") + lote);
                lote.clear();
                enLote = 0;
            }
        }
        ejecuta(QStringLiteral("COMMIT TRANSACTION"));
    }
};

} // namespace listatest
