#include "sales/forms/tiempos_ventana.h"

#include "platform/grid/widgets/flex_grid_view.h"
#include "sales/forms/frm_mv_ventas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <ctime>

namespace ventas_tiempos {

namespace {

double reloj(clockid_t cual)
{
    timespec t{};
    clock_gettime(cual, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString claseDe(const QObject* o) { return o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("-"); }

// Keys are taken at their first delivery (the shortcut check comes before the
// key press, and a key a shortcut takes never arrives as a press); a screen is
// taken once its window's paint has been flushed, which is when the X server
// has what the cashier will see. Handing the window its paint event from here
// is what lets the time be read after it: Qt has no signal for a finished flush.
class Observador : public QObject {
public:
    Observador(FrmMvVentas& ventana, std::FILE* archivo) : QObject(&ventana), ventana_(&ventana), archivo_(archivo) {}
    ~Observador() override { std::fclose(archivo_); }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(evento);
            // A key whose handling opened a modal window (F2 and its totals
            // screen) goes on to its press or its parents once that window
            // closes, after the keys typed inside it.
            const std::pair<int, quint64> esta{k->key(), k->timestamp()};
            if (std::find(vistas_.begin(), vistas_.end(), esta) != vistas_.end())
                return false;
            vistas_[siguiente_++ % vistas_.size()] = esta;
            const double pared = reloj(CLOCK_MONOTONIC), cpu = reloj(CLOCK_PROCESS_CPUTIME_ID);
            std::fprintf(archivo_, "tecla\t%.3f\t%.3f\t%s\t%s\t%llu\n", pared, cpu,
                         qPrintable(QKeySequence(k->key()).toString()), qPrintable(claseDe(QApplication::activeModalWidget())),
                         static_cast<unsigned long long>(k->timestamp()));
            std::fflush(archivo_);
            return false;
        }
        case QEvent::Paint:
            if (ventana_ && ventana_->vistaGrilla2 && objeto == ventana_->vistaGrilla2->viewport())
                grillaPintada_ = true;
            return false;
        case QEvent::UpdateRequest:
            if (auto* w = qobject_cast<QWidget*>(objeto); w && w->isWindow())
                return pinta(objeto, evento, w);
            return false;
        case QEvent::Expose:
            if (auto* v = qobject_cast<QWindow*>(objeto))
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == v)
                        return pinta(objeto, evento, w);
            return false;
        default:
            return false;
        }
    }

private:
    bool pinta(QObject* objeto, QEvent* evento, QWidget* ventana)
    {
        if (dentro_)
            return false;
        dentro_ = true;
        grillaPintada_ = false;
        objeto->event(evento);
        dentro_ = false;
        const double pared = reloj(CLOCK_MONOTONIC), cpu = reloj(CLOCK_PROCESS_CPUTIME_ID);
        int lineas = -1;
        QString numero;
        if (ventana_ && ventana_->venta) {
            lineas = 0;
            for (const ventas::LineaVenta& l : ventana_->venta->lineas())
                if (!l.codigo.trimmed().isEmpty())
                    ++lineas;
            if (QLineEdit* c = ventana_->caja(QStringLiteral("NUMERO")))
                numero = c->text().trimmed();
        }
        std::fprintf(archivo_, "pantalla\t%.3f\t%.3f\t%s\t%d\t%d\t%s\t%s\n", pared, cpu, qPrintable(claseDe(ventana)),
                     grillaPintada_ ? 1 : 0, lineas, qPrintable(numero.isEmpty() ? QStringLiteral("-") : numero),
                     qPrintable(claseDe(QApplication::activeModalWidget())));
        std::fflush(archivo_);
        return true;
    }

    QPointer<FrmMvVentas> ventana_;
    std::FILE* archivo_;
    std::array<std::pair<int, quint64>, 16> vistas_{};
    std::size_t siguiente_ = 0;
    bool grillaPintada_ = false;
    bool dentro_ = false;
};

} // namespace

void RegistraTiemposVentana(FrmMvVentas& ventana)
{
    const QByteArray ruta = qgetenv("PDV_TIEMPOS_VENTANA");
    if (ruta.isEmpty())
        return;
    std::FILE* f = std::fopen(ruta.constData(), "a");
    if (!f) {
        std::fprintf(stderr, "PDV_TIEMPOS_VENTANA: no se pudo abrir %s\n", ruta.constData());
        return;
    }
    qApp->installEventFilter(new Observador(ventana, f));
}

} // namespace ventas_tiempos
