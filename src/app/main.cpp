#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Terminal Punto de Venta"));
    QMessageBox::information(nullptr, QStringLiteral("Terminal Punto de Venta"),
                             QStringLiteral("El terminal aún no tiene su pantalla de ingreso."));
    return 0;
}
