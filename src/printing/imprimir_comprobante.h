#pragma once
// Printing one stored voucher that the fiscal printer does not print: the
// accounting types show their entry instead; the others get the company
// formulas, the printer, copies and destination of their type and letter, the
// report file and selection of their type, and go to the report run-time, to
// the order printer or nowhere, copy after copy.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class Session;

namespace ModGlobal {

// The order-ticket printing of the serial order printer (TC, IdComprobante,
// destination text "Comandera : <name>", kitchen only, bar only). It lives above
// this library: the program hands it in; without it an order ticket is not printed.
using FuncionImprimeComanda = std::function<void(const QString& TC, const QString& IdComprobante,
                                                 const QString& Destino, bool SoloCocina, bool SoloBar)>;
void InstalaImprimeComanda(Session& s, FuncionImprimeComanda imprime);

// Copy labels of the printed copies.
inline const QString LeyendaOriginal = QStringLiteral("ORIGINAL");
inline const QString LeyendaDuplicado = QStringLiteral("DUPLICADO");
inline const QString LeyendaTriplicado = QStringLiteral("TRIPLICADO");

// Prints the voucher TC / IdComprobante (13 characters: point of sale, number,
// letter) / IdComplemento. Orden: sort fields (callers pass one empty entry);
// Seleccion: extended with the type's selection and returned; Parametros:
// further formula assignments appended to the company formulas (the receipt
// parameters); Destino: -1 takes the configured default, the code used comes
// back; Formulario "Todos" or empty prints the configured file of each copy,
// another text is one report file printed once (for accounting types,
// "Asientos con Centro de Costo" asks for the cost-centre layout); EsAsiento:
// true on entry prints the entry, and comes back true for accounting types.
// The report object is always released (Liberar 30) once the voucher is done,
// also when the dispatch leaves on an error.
void ImprimirComprobante(Session& s, const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                         const QString& Reporte, QStringList& Orden, QString& Seleccion,
                         const QStringList& Parametros, std::int16_t& Destino, bool SinFiltroComprobante,
                         const QString& Fecha, const QString& Formulario, bool& EsAsiento, bool UnaCopia);

// "No se encuentra el Formulario " + path, information icon, title "Atención".
void MensajeFormularioInexistente(Session& s, const QString& Archivo);

} // namespace ModGlobal
