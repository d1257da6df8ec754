// The baseline of the painted stall benchmark: a Qt window of the interface's size that does
// nothing, measured by the same probe on the same display at the same time.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setCentralWidget(new QLabel(QStringLiteral("bare window")));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
