// ZOREL: preparing and printing Bulgarian bank payment orders.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ЗОРЕЛ"));
    window.resize(781, 627);
    window.show();
    return app.exec();
}
