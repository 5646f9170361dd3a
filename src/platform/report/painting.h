#pragma once
// Paints laid-out report pages onto a paged device (a PDF writer, a printer);
// QtGui only, so it runs wherever a QGuiApplication exists.

#include "platform/report/engine.h"

#include <QByteArray>

class QPagedPaintDevice;
class QPainter;

namespace platform::report {

// Sets the device's paper to the report's and paints every page.
void paintReport(const Rendered& report, QPagedPaintDevice& device);
// Paints onto a painter already begun on `device` (the print preview's printer).
void paintPages(const Rendered& report, QPainter& painter, QPagedPaintDevice& device);
// The report as a PDF document.
QByteArray toPdf(const Rendered& report);

} // namespace platform::report
