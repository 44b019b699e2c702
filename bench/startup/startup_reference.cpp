// The floor the start-up is measured against: a minimal Qt Widgets program that shows a
// maximised main window with a menu bar.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Referenz"));
    for (const char* title : {"&Datei", "&Funktionen", "&Optionen", "&Hilfe"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(title));
        menu->addAction(QStringLiteral("Eintrag"));
    }
    window.showMaximized();
    return QApplication::exec();
}
