#include "platform/report/painting.h"

#include "platform/basic/error.h"
#include "platform/report/code39.h"

#include <QBuffer>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace platform::report {

namespace {

// Code 39 bars across the box's upper three quarters, the text centred under
// them. A text Code 39 cannot draw is printed as text alone, so the label
// still says what it should have carried.
void paintBarcode(QPainter& painter, const QRectF& r, const Placed& p)
{
    constexpr int ancho = 3;   // a wide element is three narrow ones: readable at low resolution
    const QString modulos = code39Modules(p.text, ancho);
    const QRectF texto(r.left(), r.top() + r.height() * 0.75, r.width(), r.height() * 0.25);
    if (modulos.isEmpty()) {
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, p.text);
        return;
    }
    const QRectF barras(r.left(), r.top(), r.width(), r.height() * 0.75);
    const double modulo = barras.width() / double(modulos.size());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (qsizetype i = 0; i < modulos.size();) {
        qsizetype j = i;
        while (j < modulos.size() && modulos.at(j) == modulos.at(i))
            ++j;
        if (modulos.at(i) == u'1')
            painter.drawRect(QRectF(barras.left() + double(i) * modulo, barras.top(), double(j - i) * modulo, barras.height()));
        i = j;
    }
    painter.restore();
    painter.drawText(texto, Qt::AlignCenter | Qt::TextSingleLine, p.text);
}

} // namespace

void paintPages(const Rendered& report, QPainter& painter, QPagedPaintDevice& device)
{
    const double unitsPerMm = device.logicalDpiX() / 25.4;
    const double unitsPerMmY = device.logicalDpiY() / 25.4;
    // The device may keep margins of its own (a printer's unprintable border): our
    // positions are from the paper's corner, so take them back out.
    const QRectF paint = device.pageLayout().paintRect(QPageLayout::Millimeter);
    const QPointF shift(-paint.left(), -paint.top());
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        for (const Line& line : report.pages[i].lines) {
            for (const Placed& p : line.items) {
                if (p.text.isEmpty())
                    continue;
                QFont f(p.font.family);
                f.setPointSizeF(p.font.size);
                f.setBold(p.font.bold);
                f.setItalic(p.font.italic);
                painter.setFont(f);
                const QRectF mm = p.box.translated(shift);
                const QRectF r(mm.left() * unitsPerMm, mm.top() * unitsPerMmY, mm.width() * unitsPerMm,
                               mm.height() * unitsPerMmY);
                if (p.barcode) {
                    paintBarcode(painter, r, p);
                    continue;
                }
                // A text the layout broke into lines prints them one under the other.
                int flags = Qt::AlignVCenter | (p.text.contains(u'\n') ? 0 : Qt::TextSingleLine);
                flags |= p.align == Align::Right ? Qt::AlignRight : p.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
                painter.drawText(r, flags, p.text);
            }
        }
    }
}

void paintReport(const Rendered& report, QPagedPaintDevice& device)
{
    device.setPageLayout(report.pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        throw platform::VbError(482, QStringLiteral("No se pudo comenzar la impresión del informe."), QStringLiteral("Reportes"));
    paintPages(report, painter, device);
    painter.end();
}

QByteArray toPdf(const Rendered& report)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("terminal-pdv"));
        paintReport(report, writer);
    }
    return bytes;
}

} // namespace platform::report
