#pragma once
// Helpers shared by every test executable.

#include "support/Printers.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <chrono>

// A fresh folder that stands in for the user's configuration, temporary and machine-hive places
// while it lives: each test that touches settings, the log or temporary files gets its own.
class TestSandbox {
public:
    TestSandbox();
    ~TestSandbox();
    QString Path() const { return m_dir.path(); }
    QString ConfigFolder() const { return m_dir.path() + "/config"; }
    QString TempFolder() const { return m_dir.path() + "/tmp"; }
    QString MachineHive() const { return m_dir.path() + "/etc/machine.reg"; }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved[3];
};

QString FixturePath(const QString& name);
QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// The tests' main fails the running test when a modal dialog or a popup menu stays open this long
// (the tests' hang limit) with no test to answer it, naming it, and then closes it. A test of that guard
// shortens the wait while the object lives.
class UnansweredWindowWait {
public:
    explicit UnansweredWindowWait(std::chrono::milliseconds wait);
    ~UnansweredWindowWait();
    UnansweredWindowWait(const UnansweredWindowWait&) = delete;
    UnansweredWindowWait& operator=(const UnansweredWindowWait&) = delete;

private:
    std::chrono::milliseconds m_saved;
};
