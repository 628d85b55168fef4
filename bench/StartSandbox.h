#pragma once
// Fresh settings, machine hive, temporary and runtime folders for a benchmark's start of the real
// application, as on a first start; each start listens for a second copy under its own name, so
// starts in one process (and benchmarks side by side) never find each other.

#include "platform/Paths.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class StartSandbox {
public:
    explicit StartSandbox(const QString& serverPrefix) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + "/config"));
        qputenv("TMPDIR", QFile::encodeName(m_dir.path() + "/tmp"));
        qputenv("ZEPHKORA_MACHINE_HIVE", QFile::encodeName(m_dir.path() + "/etc/machine.reg"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path() + "/run"));
        for (const char* folder : {"/config", "/tmp", "/etc", "/run"})
            QDir().mkpath(m_dir.path() + folder);
        QFile::setPermissions(m_dir.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ResetPrivateTempRoot();
        CSingleInstance::SetServerNameOverride(QStringLiteral("%1-%2-%3")
                                                   .arg(serverPrefix)
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(++s_starts));
    }
    ~StartSandbox() {
        CSingleInstance::SetServerNameOverride(QString());
        ResetPrivateTempRoot();
    }
    StartSandbox(const StartSandbox&) = delete;
    StartSandbox& operator=(const StartSandbox&) = delete;

private:
    QTemporaryDir m_dir;
    static inline int s_starts = 0;
};
