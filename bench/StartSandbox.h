#pragma once
// Fresh settings, machine hive, temporary and runtime folders for a benchmark's start of the real
// application, as on a first start, inside the run's folder (BenchEnvironment); each start listens
// for a second copy under its own name, so starts in one process (and benchmarks side by side)
// never find each other.

#include "BenchEnvironment.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

class StartSandbox {
public:
    explicit StartSandbox(const QString& serverPrefix) {
        m_variables.Point("XDG_CONFIG_HOME", m_dir.path() + "/config");
        m_variables.Point("TMPDIR", m_dir.path() + "/tmp");
        m_variables.Point("ZEPHKORA_MACHINE_HIVE", m_dir.path() + "/etc/machine.reg");
        m_variables.Point("XDG_RUNTIME_DIR", m_dir.path() + "/run");
        for (const char* folder : {"/config", "/tmp", "/etc", "/run"})
            BenchEnvironment::MakeFolder(m_dir.path() + folder);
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
    BenchFolder m_dir;
    // Given back at the end, so that what the run makes after this start lies in the run's folder.
    PointedVariables m_variables;
    static inline int s_starts = 0;
};
