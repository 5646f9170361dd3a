#pragma once

// The cashier's hand on a box of the window, for the tests that drive it by
// mouse and keys (they link Qt Test).

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace ventacompletatest {

// The click the cashier gives a box, and what is typed into it, with Enter.
inline void escribeEn(QLineEdit* caja, const QString& texto)
{
    QTest::mouseClick(caja, Qt::LeftButton, {}, caja->rect().center());
    QApplication::processEvents();
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(caja, texto);
    QTest::keyClick(caja, Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace ventacompletatest
