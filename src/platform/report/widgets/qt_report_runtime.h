#pragma once
// The report preview and printer on Qt's print support. The preview is a modal
// QPrintPreviewDialog shown through the dialog service (type name
// "QPrintPreviewDialog"), so tests script it like any other form.

#include "platform/report/report_runtime.h"

#include <functional>
#include <memory>

class QPrinter;

namespace platform::ui { class DialogService; }

namespace platform::report {

class QtReportRuntime : public ReportRuntime {
public:
    // `log` receives the one line written when a printer name is not found.
    explicit QtReportRuntime(std::shared_ptr<ui::DialogService> dialogs,
                             std::function<void(const QString&)> log = {});

    void preview(const Rendered& report) override;
    void print(const Rendered& report, const QString& printerName, int copies) override;

    // The printer a name selects: the system printer of that name without regard to
    // case; the default printer otherwise (logged when a name was given).
    QString choosePrinter(const QString& printerName) const;

protected:
    // Where the pages go; tests replace it to keep the PDF instead of a printer.
    virtual void send(const Rendered& report, QPrinter& printer);

private:
    std::shared_ptr<ui::DialogService> dialogs_;
    std::function<void(const QString&)> log_;
};

} // namespace platform::report
