#pragma once
// A ribbon built as the program builds it: an application object with the shipped English texts
// and the built-in sound effects, in a sandbox of its own.

#include "app/ZephkoraApp.h"
#include "platform/audio/AudioOutput.h"
#include "support/TestSupport.h"
#include "ui/Ribbon.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

struct RibbonEnvironment {
    TestSandbox sandbox;
    CZephkoraApp app;
    RibbonEnvironment() {
        app.LoadLanguage();
        app.m_soundEngine.Init(std::make_unique<COfflineAudioOutput>());
    }
};

inline QString ReadFixtureText(const QString& name) {
    return QString::fromUtf8(ReadFileBytes(FixturePath(name)));
}

inline void Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
