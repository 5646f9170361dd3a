#pragma once
// The lookup definitions file: fixed-length records of 1202 bytes (name 100,
// table 100, columns 500, filter 500, CR LF), one per table, that tell the
// lookups which columns to show.

#include <QString>

namespace ModGlobal {

// Appends the eleven default lines (articles, customers, suppliers, contacts,
// salespeople, technicians, maintenance items, accounts, tasks, business
// units, warehouses) to the file named by gConsulta().gRutaMascaraConsultas,
// creating it. No error trap: a file that cannot be written raises error 75.
void CargaDefinicionTablas();

} // namespace ModGlobal
