#pragma once
// What a benchmark runs in: a folder of its own for everything it writes, and the stops that end
// it at once, naming what is missing, when the machine lacks what it measures with. A benchmark
// that went on without them would write where it was never meant to (a folder that could not be
// made has an empty path, and its files land in the filesystem's root), wait for ever on a message
// box nobody answers, or time a page drawn without its text.
//
// Every benchmark's main makes a BenchEnvironment first, before the application object: the
// temporary, settings, cache and runtime folders, the machine's settings and the home folder then
// all lie inside one temporary folder, removed when the run ends, and any message box stops the
// run. After the application object, a benchmark that reads the program's data folder or draws
// text says so (RequireData, RequireTextFonts).

#include "platform/Paths.h"
#include "platform/framework/MessageBox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// Environment variables pointed at places of a run for as long as it lives, then given back
// their values (or unset again).
class PointedVariables {
public:
    PointedVariables() = default;
    ~PointedVariables() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }
    PointedVariables(const PointedVariables&) = delete;
    PointedVariables& operator=(const PointedVariables&) = delete;

    void Point(const char* variable, const QString& path) {
        m_saved.emplace_back(variable, qEnvironmentVariableIsSet(variable)
                                           ? std::optional<QByteArray>(qgetenv(variable))
                                           : std::nullopt);
        qputenv(variable, QFile::encodeName(path));
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

class BenchEnvironment {
public:
    BenchEnvironment() : m_dir(InTemporaryFolder(QStringLiteral("zk-bench-XXXXXX"))) {
        const QString base = QDir::tempPath();
        if (!m_dir.isValid())
            Fail(QStringLiteral("cannot make a folder in the temporary folder %1 (TMPDIR): %2")
                     .arg(base, m_dir.errorString()));
        s_folder = m_dir.path();
        // A disk that is full or a file size limit lets the folder be made and then refuses the
        // fixtures' files: a first write finds it before any fixture is half written.
        const QString refused = RefusedWrite(m_dir.filePath(QStringLiteral("probe")));
        if (!refused.isEmpty())
            Fail(QStringLiteral("the temporary folder %1 (TMPDIR) takes no files: %2").arg(base, refused));
        for (const char* folder : {"tmp", "config", "cache", "run", "etc", "home"})
            MakeFolder(m_dir.filePath(QString::fromLatin1(folder)));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const std::pair<const char*, const char*> places[] = {{"TMPDIR", "tmp"},
                                                              {"XDG_CONFIG_HOME", "config"},
                                                              {"XDG_CACHE_HOME", "cache"},
                                                              {"XDG_RUNTIME_DIR", "run"},
                                                              {"ZEPHKORA_MACHINE_HIVE", "etc/machine.reg"},
                                                              {"HOME", "home"}};
        for (const auto& [variable, inside] : places)
            m_variables.Point(variable, m_dir.filePath(QString::fromLatin1(inside)));
        ResetPrivateTempRoot();
        SetMessageBoxHandler([](const QString& text, UINT) -> int {
            Fail(QStringLiteral("a message box was shown: \"%1\"").arg(text));
        });
    }
    ~BenchEnvironment() {
        // The variables get their values back and the folder goes as the members are destroyed.
        SetMessageBoxHandler({});
        ResetPrivateTempRoot();
        s_folder.clear();
    }
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

    // The run's folder, where its temporary folder (TMPDIR) and its settings lie.
    QString Path() const { return m_dir.path(); }

    // Ends the run at once with status 1, saying why, and leaves no file of the run behind. Its
    // objects are not destroyed on the way (a message box may stop it in the middle of a start).
    [[noreturn]] static void Fail(const QString& why) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s cannot run: %s\n", program_invocation_short_name, qPrintable(why));
        std::fflush(stderr);
        if (!s_folder.isEmpty())
            QDir(s_folder).removeRecursively();
        std::_Exit(1);
    }

    // A template for a folder of the run's inside the temporary folder (TMPDIR, else /tmp). Qt
    // gives no temporary folder when TMPDIR names none (a missing folder, a file), and a path
    // made from that would begin at the filesystem's root: the run stops instead, naming it.
    static QString InTemporaryFolder(const QString& name) {
        const QString named =
            qEnvironmentVariableIsEmpty("TMPDIR") ? QStringLiteral("/tmp") : qEnvironmentVariable("TMPDIR");
        const QString base = QDir::tempPath();
        if (base.isEmpty() || !QFileInfo(base).isDir())
            Fail(QStringLiteral("cannot make a folder in the temporary folder %1 (TMPDIR): "
                                "there is no such folder")
                     .arg(named));
        return base + '/' + name;
    }

    // Makes a folder (and those above it) for the run's files, or stops the run naming it.
    static void MakeFolder(const QString& path) {
        if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
            Fail(QStringLiteral("cannot make the folder %1").arg(path));
    }

    // Stops the run unless the program's data folder holds each of the given folders with at
    // least one file matching its pattern ("language/*.xml"), as the program's start, the
    // handsets' fonts or the wizard's samples read them.
    static void RequireData(std::initializer_list<const char*> entries) {
        const QString data = GetAppFolder();
        for (const char* entry : entries) {
            const QFileInfo pattern(data + '/' + QString::fromLatin1(entry));
            if (QDir(pattern.path()).entryList({pattern.fileName()}, QDir::Files).isEmpty())
                Fail(QStringLiteral("the data folder %1 holds no %2 (ZEPHKORA_DATA_DIR names the "
                                    "program's data folder)")
                         .arg(data, QString::fromLatin1(entry)));
        }
    }

    // Stops the run when no font can draw text. Without fonts the toolkit still offers its
    // fallback families, but draws every character as one and the same box (or as nothing): a
    // drawing of tiles, charts or lists would be timed without its texts. Two letters drawn alike
    // show it.
    static void RequireTextFonts() {
        QFont font = QGuiApplication::font();
        font.setPixelSize(32);
        if (DrawnLetter(u'A', font) == DrawnLetter(u'B', font)) {
            const QByteArray config = qgetenv("FONTCONFIG_FILE");
            Fail(QStringLiteral("no fonts: fontconfig finds none to draw text with%1")
                     .arg(config.isEmpty()
                              ? QString()
                              : QStringLiteral(" (FONTCONFIG_FILE=%1)").arg(QFile::decodeName(config))));
        }
    }

private:
    static constexpr qint64 kProbeBytes = 64 * 1024;

    static QImage DrawnLetter(char16_t letter, const QFont& font) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(letter)));
        return image;
    }

    // Why a file of kProbeBytes cannot be written at path, or empty when it could (it is removed).
    static QString RefusedWrite(const QString& path) {
        QFile probe(path);
        QString refused;
        const QByteArray block(kProbeBytes, 'z');
        if (!probe.open(QIODevice::WriteOnly) || probe.write(block) != block.size() || !probe.flush())
            refused = probe.errorString();
        probe.close();
        probe.remove();
        return refused;
    }

    QTemporaryDir m_dir;
    PointedVariables m_variables;
    // The folder Fail removes: a failing run ends without its objects' destructors.
    static inline QString s_folder;
};

// A folder of a fixture's files inside the run's folder; a folder that cannot be made stops the run,
// naming it.
class BenchFolder {
public:
    BenchFolder() : m_dir(BenchEnvironment::InTemporaryFolder(QStringLiteral("fixture-XXXXXX"))) {
        if (!m_dir.isValid())
            BenchEnvironment::Fail(
                QStringLiteral("cannot make a folder in the temporary folder %1 (TMPDIR): %2")
                    .arg(QDir::tempPath(), m_dir.errorString()));
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
