#pragma once
// A text made from another, kept beside the text it was made from: rows of one save carry
// the same few source texts (the voucher's type and key, the currency, the user…), so the
// made text is made again only when its source changes.

#include <QString>

struct TextoRecordado {
    QString fuente;
    QString valor;
    bool hay = false;

    template <class Hacer>
    const QString& de(const QString& texto, Hacer&& hacer)
    {
        // The same characters (most rows hand in the very text of the call) are the same text.
        const bool mismos = fuente.constData() == texto.constData() && fuente.size() == texto.size();
        if (!hay || fuente.isNull() != texto.isNull() || (!mismos && fuente != texto)) {
            // Left unset while made: a maker that throws leaves nothing half remembered.
            hay = false;
            valor = hacer();
            fuente = texto;
            hay = true;
        }
        return valor;
    }
};
