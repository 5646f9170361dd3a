#pragma once
// The stored rows of a sales voucher and of the cash receipt saved with it,
// as texts two ways of making the same sale can be compared by: table by
// table, each row its columns "NAME=value" in order, keys and times left out.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

namespace pdv::test {

// Every row of `nombre` that `donde` selects, sorted.
inline QStringList filasDeTabla(platform::db::Connection& cn, const QString& nombre, const QString& donde)
{
    static const QRegularExpression claveOHora(QStringLiteral("^(ID|IDENTIFICADOR|ROWID|ROWGUID)$|HORA|ALTA|MODIFICA|TIMESTAMP"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList filas;
    const auto res = cn.Execute(QStringLiteral("SELECT * FROM ") + nombre + donde);
    EXPECT_TRUE(res.ok) << nombre.toStdString();
    if (!res.recordset)
        return filas;
    for (; !res.recordset->Eof(); res.recordset->MoveNext()) {
        QStringList cols;
        for (int i = 0; i < res.recordset->FieldCount(); ++i) {
            const QString n = res.recordset->Fields(i).Name();
            if (claveOHora.match(n).hasMatch())
                continue;
            cols << n + u'=' + res.recordset->Fields(i).Value().toText();
        }
        filas << nombre + QStringLiteral(": ") + cols.join(u'|');
    }
    filas.sort();
    return filas;
}

// The voucher `id` of type `tc` and its cash receipt: header, lines, stock,
// entries and applications.
inline QStringList filasGuardadas(platform::db::Connection& cn, const QString& tc, const QString& id)
{
    QString recibo;
    {
        const auto res = cn.Execute(QStringLiteral("SELECT SUCURSAL + NUMERO + LETRA FROM MV_APLICACION WHERE TC = 'CBCT' AND "
                                                   "LTRIM(TCO_ORIGEN) = '%1' AND SUCURSAL_ORIGEN + NUMERO_ORIGEN + "
                                                   "LETRA_ORIGEN = '%2'")
                                        .arg(tc, id));
        if (res.ok && res.recordset && !res.recordset->Eof())
            recibo = res.recordset->Fields(0).Value().toText();
    }
    EXPECT_EQ(recibo.size(), 13) << "the receipt of " << tc.toStdString() << ' ' << id.toStdString();
    const QString delCpte = QStringLiteral(" WHERE (LTRIM(TC) = '%1' AND IdComprobante = '%2') OR (TC = 'CBCT' AND "
                                           "IdComprobante = '%3')")
                                .arg(tc, id, recibo);
    const QString delAsiento = QStringLiteral(" WHERE (LTRIM(TC) = '%1' AND SUCURSAL + NUMERO + LETRA = '%2') OR (TC = "
                                              "'CBCT' AND SUCURSAL + NUMERO + LETRA = '%3')")
                                   .arg(tc, id, recibo);
    QStringList r;
    r << filasDeTabla(cn, QStringLiteral("V_MV_CPTE"), delCpte);
    r << filasDeTabla(cn, QStringLiteral("V_MV_CPTEINSUMOS"), delCpte);
    r << filasDeTabla(cn, QStringLiteral("V_MV_STOCK"), delCpte);
    r << filasDeTabla(cn, QStringLiteral("MV_ASIENTOS"), delAsiento);
    r << filasDeTabla(cn, QStringLiteral("MV_APLICACION"), delAsiento);
    return r;
}

// One failure per row that differs, naming the columns that differ.
inline void comparaFilasGuardadas(const QStringList& unas, const char* nombreUnas, const QStringList& otras,
                                  const char* nombreOtras)
{
    ASSERT_EQ(unas.size(), otras.size()) << unas.join(u'\n').toStdString() << "\n--\n" << otras.join(u'\n').toStdString();
    for (qsizetype i = 0; i < unas.size(); ++i) {
        if (unas[i] == otras[i])
            continue;
        const QStringList a = unas[i].split(u'|'), b = otras[i].split(u'|');
        QStringList distintas;
        for (qsizetype c = 0; c < std::min(a.size(), b.size()); ++c)
            if (a[c] != b[c])
                distintas << QString::fromLatin1(nombreUnas) + u' ' + a[c] + QStringLiteral(" / ")
                                 + QString::fromLatin1(nombreOtras) + u' ' + b[c];
        ADD_FAILURE() << "row " << i << ": " << distintas.join(QStringLiteral("; ")).toStdString();
    }
}

} // namespace pdv::test
