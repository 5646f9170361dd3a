#pragma once
// Works a real modal dialog from inside its own event loop: waits until a modal
// widget is up, then hands it to the test's action.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace uitest {

inline void whenModalShows(std::function<void(QWidget*)> action, int attempts = 500)
{
    QTimer::singleShot(10, [action = std::move(action), attempts]() mutable {
        if (QWidget* w = QApplication::activeModalWidget()) {
            QPointer<QWidget> guard(w);
            action(w);
            // A failed check must not leave the test waiting on the dialog.
            QTimer::singleShot(3000, [guard] {
                if (guard && QApplication::activeModalWidget() == guard)
                    if (auto* d = qobject_cast<QDialog*>(guard.data()))
                        d->done(0);
            });
        } else if (attempts > 0) {
            whenModalShows(std::move(action), attempts - 1);
        }
    });
}

} // namespace uitest
