// velto-plain-window DATABASE: the baseline of a start from launch to window. A plain window
// (table and status bar) that opens the database, runs one query and leaves once shown.
#include "data/DbConnection.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QMainWindow window;
    window.setCentralWidget(new QTableView(&window));
    window.statusBar()->showMessage(QStringLiteral("Bereit"));
    Settings settings;
    DbConnection db(QStringLiteral("plain"));
    db.open(ConnectionParams::fromSettings(settings, QString::fromLocal8Bit(argv[1])));
    db.scalar(QStringLiteral("select count(*) from VPLAUS"));
    window.show();
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
