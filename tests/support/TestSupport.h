#pragma once
// Helpers shared by every test executable.

#include "support/Printers.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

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
