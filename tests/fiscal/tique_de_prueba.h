/*
 * One function prints a fixed ticket through the module, from opening to closing, and another
 * checks what the device stored for it. Call them in that order, on a session whose printer is set
 * up, and fetch the memory after the ticket is closed. The ASSERT macros leave only the helper
 * they are in, so a caller that must stop on failure has to check for it, for example with
 * ASSERT_NO_FATAL_FAILURE.
 */
#pragma once
// The ticket the end-to-end tests print through the fiscal module on either
// back end: two items (2 × 150,00 at 21 % and 1 × 80,50 at 10,5 %), a
// discount of 10,00 and 370,50 in cash.

#include "fiscal/rt_prnfiscal.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fiscaltest {

inline QStringList itemTique(const QString& descripcion, const QString& cantidad, const QString& precio,
                             const QString& tasa)
{
    // Sixteen empty strings, so that any index up to 15 can be read; 5, 6, 12, 13 and 14 stay
    // empty.
    QStringList t(16);
    t[0] = descripcion;
    t[1] = Rt_PrnFiscal::FormateaImporteFiscal(cantidad, 5, 3);
    t[2] = Rt_PrnFiscal::FormateaImporteFiscal(precio, 7, 2);
    t[3] = Rt_PrnFiscal::FormateaImporteFiscal(tasa, 2, 2);
    t[4] = QStringLiteral("M");
    t[7] = Rt_PrnFiscal::FormateaImporteFiscal(QStringLiteral("0"), 7, 2);
    t[8] = QStringLiteral("UD");
    t[9] = QStringLiteral("A1");
    // Quantity and price go in twice: formatted in 1 and 2, and here as the caller wrote them.
    t[10] = cantidad;
    t[11] = precio;
    t[15] = QStringLiteral("0");
    return t;
}

// Prints the ticket; every step must succeed.
inline void imprimeTique(Session& s)
{
    // Clears a document left open by earlier steps, which could otherwise get in the way of the
    // opening.
    Rt_PrnFiscal::CancelaComprobanteAbierto(s);
    QString tipo = QStringLiteral("TK");
    QString argumento;
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_OpenTicket(s, tipo, argumento), QStringLiteral("1"));
    QStringList a = itemTique(QStringLiteral("YERBA"), QStringLiteral("2"), QStringLiteral("150.00"),
                              QStringLiteral("21"));
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendTicketItem(s, a), QStringLiteral("1"));
    // This price has a decimal comma and the first item's a point. The stored total comes out
    // right only if both are read as decimals.
    QStringList b = itemTique(QStringLiteral("AZUCAR"), QStringLiteral("1"), QStringLiteral("80,50"),
                              QStringLiteral("10.5"));
    ASSERT_EQ(Rt_PrnFiscal::PRNFiscal_ocx_SendTicketItem(s, b), QStringLiteral("1"));
    QString d = QStringLiteral("Descuento");
    QString importe = Rt_PrnFiscal::FormateaImporteFiscal(QStringLiteral("10"), 7, 2);
    QString kd = QStringLiteral("D");
    // Discount and payment share this call and differ in the kind, D or T. The discount goes
    // first: 2 × 150.00 + 80.50 = 380.50, less 10.00 is 370.50, which the cash then covers
    // exactly.
    ASSERT_TRUE(Rt_PrnFiscal::PagoTique(s, d, importe, kd, 2100, tipo));
    QString e = QStringLiteral("Efectivo");
    QString pago = Rt_PrnFiscal::FormateaImporteFiscal(QStringLiteral("370.50"), 7, 2);
    QString kt = QStringLiteral("T");
    ASSERT_TRUE(Rt_PrnFiscal::PagoTique(s, e, pago, kt, 0, tipo));
    QString estadoFiscal;
    ASSERT_TRUE(Rt_PrnFiscal::CerrarTique(s, estadoFiscal)) << estadoFiscal.toStdString();
}

// The last closed document of the fiscal memory shows the ticket.
inline void compruebaTiqueEnMemoria(const QJsonObject& memoria, std::int64_t numero)
{
    const QJsonArray docs = memoria.value(QStringLiteral("documentos")).toArray();
    // Must stop here when empty, because last() needs at least one element.
    ASSERT_FALSE(docs.isEmpty());
    const QJsonObject doc = docs.last().toObject();
    EXPECT_EQ(doc.value(QStringLiteral("tipo")).toString(), QStringLiteral("TK"));
    EXPECT_EQ(doc.value(QStringLiteral("numero")).toInteger(), numero);
    EXPECT_EQ(doc.value(QStringLiteral("items")).toArray().size(), 2);
    // The total is stored as text, so the comparison includes both decimals: 370.5 would fail.
    EXPECT_EQ(doc.value(QStringLiteral("total")).toString(), QStringLiteral("370.50"));
    const QJsonObject iva = doc.value(QStringLiteral("ivaPorTasa")).toObject();
    EXPECT_TRUE(iva.contains(QStringLiteral("21.00"))) << QJsonDocument(doc).toJson().toStdString();
    EXPECT_TRUE(iva.contains(QStringLiteral("10.50"))) << QJsonDocument(doc).toJson().toStdString();
    const QJsonArray pagos = doc.value(QStringLiteral("pagos")).toArray();
    // The discount also went through PagoTique but belongs under descuentos, so one payment is
    // expected. A fatal check, since at(0) follows.
    ASSERT_EQ(pagos.size(), 1);
    EXPECT_EQ(pagos.at(0).toObject().value(QStringLiteral("forma")).toInt(), 8);
    EXPECT_EQ(pagos.at(0).toObject().value(QStringLiteral("importe")).toString(), QStringLiteral("370.50"));
    EXPECT_EQ(doc.value(QStringLiteral("descuentos")).toArray().size(), 1);
    // No document may remain open. A missing key also reads as an empty string, so this holds
    // whether abierto is absent or empty.
    EXPECT_EQ(memoria.value(QStringLiteral("abierto")).toObject().value(QStringLiteral("tipo")).toString(), QString());
}

} // namespace fiscaltest
