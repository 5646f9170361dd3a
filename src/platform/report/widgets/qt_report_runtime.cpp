/*
 * Shows a laid-out report in a modal print preview or sends it to a printer, drawing the pages
 * with the same painting functions in both cases. The preview paints whenever the dialog asks for
 * it, while print first resolves the printer's name, then sets copies and title, and hands the
 * printer to the replaceable send. Only the preview needs the dialog service.
 */
#include "platform/report/widgets/qt_report_runtime.h"

#include "platform/basic/error.h"
#include "platform/report/painting.h"
#include "platform/ui/dialog_service.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QToolBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtDebug>

#include <algorithm>

namespace platform::report {

QtReportRuntime::QtReportRuntime(std::shared_ptr<ui::DialogService> dialogs, std::function<void(const QString&)> log)
    : dialogs_(std::move(dialogs)), log_(std::move(log))
{
    // With a default in place, choosePrinter can call log_ without testing it.
    if (!log_)
        log_ = [](const QString& line) { qWarning().noquote() << line; };
}

void QtReportRuntime::preview(const Rendered& report)
{
    if (!dialogs_)
        throw platform::VbError(platform::vberr::ObjectNotSet, QStringLiteral("No hay vista previa disponible para el informe."));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(report.title.isEmpty() ? QStringLiteral("Vista previa") : report.title);
    // The report is captured by reference and must stay alive as long as the dialog can ask for a
    // repaint.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&report](QPrinter* p) {
        // The dialog lets the user alter the page setup, so the report's layout is put back before
        // the painter begins.
        p->setPageLayout(report.pageLayout());
        QPainter painter(p);
        paintPages(report, painter, *p);
    });
    // Left to itself the preview opens at two thirds of the screen, narrower
    // than its toolbar on a 1024-pixel screen: the print button at the
    // toolbar's right end then hides behind the overflow arrow. It opens as
    // wide as the whole toolbar and as tall as the screen allows.
    if (const QScreen* pantalla = dialog.screen()) {
        const QRect libre = pantalla->availableGeometry();
        int ancho = dialog.sizeHint().width();
        if (const auto* barra = dialog.findChild<QToolBar*>())
            ancho = std::max(ancho, barra->sizeHint().width() + 40);
        // With 1024 free pixels and a 900-pixel toolbar the width is 940: above the two-thirds
        // minimum of 682 and below the limit of 1008.
        ancho = std::min(std::max(ancho, libre.width() * 2 / 3), libre.width() - 16);
        const int alto = libre.height() * 9 / 10 - 32;   // the title bar above it
        dialog.resize(ancho, alto);
        dialog.move(libre.x() + (libre.width() - ancho) / 2, libre.y() + std::max(0, (libre.height() - alto - 32) / 2));
    }
    dialogs_->showModal(dialog, QStringLiteral("QPrintPreviewDialog"));
}

QString QtReportRuntime::choosePrinter(const QString& printerName) const
{
    const QString wanted = printerName.trimmed();
    if (!wanted.isEmpty()) {
        for (const QString& name : QPrinterInfo::availablePrinterNames()) {
            // Returns the system's spelling of the name, not the caller's.
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    const QString fallback = QPrinterInfo::defaultPrinterName();
    if (!wanted.isEmpty())
        log_(QStringLiteral("Reportes: no existe la impresora \"%1\"; se usa la predeterminada \"%2\".").arg(wanted, fallback));
    return fallback;
}

void QtReportRuntime::print(const Rendered& report, const QString& printerName, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    const QString chosen = choosePrinter(printerName);
    // With no default printer the name is empty, and QPrinter keeps the one it chose itself.
    if (!chosen.isEmpty())
        printer.setPrinterName(chosen);
    // Zero or a negative count still prints one copy.
    printer.setCopyCount(std::max(1, copies));
    printer.setDocName(report.title);
    send(report, printer);
}

void QtReportRuntime::send(const Rendered& report, QPrinter& printer)
{
    if (!printer.isValid())
        throw platform::VbError(482, QStringLiteral("No hay impresora disponible para el informe."), QStringLiteral("Reportes"));
    paintReport(report, printer);
}

} // namespace platform::report
