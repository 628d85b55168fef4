#include "app/ZephkoraApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zephkora"));
    QApplication::setOrganizationName(QStringLiteral("Zephkora"));

    CZephkoraApp app;
    const bool started = app.InitServices();
    app.ExitInstance();
    return started ? 0 : 1;
}
