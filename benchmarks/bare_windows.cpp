// The floor for start-up: a Qt program that opens the program's two windows at
// their places and sizes, with nothing in them. Whatever the real program takes
// beyond this is our own start-up work.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);

    QWidget drawing;
    drawing.setWindowTitle(QStringLiteral("Interpolation"));
    drawing.move(311, 91);
    drawing.setFixedSize(500, 500);

    QWidget panel;
    panel.setWindowTitle(QStringLiteral("Control Panel"));
    panel.move(5, 83);
    panel.setFixedSize(271, 111);

    // The same order as the program: the drawing window first, then the panel.
    drawing.show();
    panel.show();
    return QApplication::exec();
}
