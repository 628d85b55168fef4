#pragma once
// What the receiver fuzz targets share: the application object their lessons need (the wizard
// lays the pages out with real fonts, so a GUI application on the offscreen platform), and the
// games and receivers their sessions hold, installed as the program installs them.

#include "fuzz/GameLessonFuzz.h"

#include <QGuiApplication>

inline void StartReceiverFuzzApplication(char* name) {
    static int argc = 1;
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}
