#pragma once
// The device side of the report run-time: the screen preview and the printer.
// Both need Qt's print support, which brings Qt Widgets, so the implementation
// lives in the widgets library and the program hands it in (platform::Services).

#include "platform/report/engine.h"

namespace platform::report {

class ReportRuntime {
public:
    virtual ~ReportRuntime() = default;
    // A modal preview of the pages, through the dialog service.
    virtual void preview(const Rendered& report) = 0;
    // Prints on the printer whose name equals `printerName` without regard to case;
    // the default printer when the name is empty or unknown.
    virtual void print(const Rendered& report, const QString& printerName, int copies) = 0;
};

} // namespace platform::report
