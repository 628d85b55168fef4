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
#include "services/AppServices.h"
#include "services/Translation.h"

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
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <optional>
#include <sys/statvfs.h>
#include <unistd.h>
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

// What the program's code asks of its application while a run lives, for a benchmark that starts
// none: the English texts, so that a message box reads as the teacher would read it (a file's
// name, a full disk) rather than as the bare number of its text, and the last lines of the log,
// which name the file behind a message that names none. An application object the benchmark
// starts puts its own in place while it lives.
class BenchServices : public CAppServices {
public:
    BenchServices() {
        const QDir languages(GetAppFolder() + QStringLiteral("/language"));
        for (const QString& file : languages.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            ReadLanguageFile(languages.filePath(file), QStringLiteral("eng"), m_texts);
        if (!IsInstalled())
            SetInstance(this);
    }
    ~BenchServices() override {
        if (&Instance() == this)
            SetInstance(nullptr);
    }
    BenchServices(const BenchServices&) = delete;
    BenchServices& operator=(const BenchServices&) = delete;
    const CTranslation& GetTranslation() const override { return m_texts; }
    void WriteLog(const QString& text, LogStart) override {
        m_lastLines.append(text);
        if (m_lastLines.size() > kKeptLines)
            m_lastLines.removeFirst();
    }
    void WriteLogOnce(const QString& text) override { WriteLog(text, LogStart::Continue); }

    // The log's last lines while this object answers for the application, else none.
    static QStringList LastLogLines() {
        const auto* services = dynamic_cast<const BenchServices*>(&Instance());
        return services ? services->m_lastLines : QStringList();
    }

private:
    static constexpr qsizetype kKeptLines = 3;
    CTranslation m_texts;
    QStringList m_lastLines;
};

class BenchEnvironment {
public:
    BenchEnvironment() : m_dir(InTemporaryFolder(QStringLiteral("zk-bench-XXXXXX"))) {
        RequireMade(m_dir);
        const QString base = TemporaryFolder();
        s_base = base;
        s_folder = m_dir.path();
        // A disk that is full or a file size limit lets the folder be made and then refuses the
        // fixtures' files: a first write finds it before any fixture is half written.
        const QString refused = RefusedWrite(m_dir.filePath(QStringLiteral("probe")));
        if (!refused.isEmpty())
            Stop(QStringLiteral("the temporary folder %1 (TMPDIR) takes no files: %2").arg(base, refused));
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
            Fail(QStringLiteral("a message box was shown: \"%1\"%2").arg(text, LogNote()));
        });
    }
    ~BenchEnvironment() {
        // The variables get their values back and the folder goes as the members are destroyed.
        SetMessageBoxHandler({});
        ResetPrivateTempRoot();
        s_folder.clear();
        s_base.clear();
    }
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

    // The run's folder, where its temporary folder (TMPDIR) and its settings lie.
    QString Path() const { return m_dir.path(); }

    // Ends the run at once with status 1, saying why (and that the temporary folder is full, when
    // it is), and leaves no file of the run behind. Its objects are not destroyed on the way (a
    // message box may stop it in the middle of a start).
    [[noreturn]] static void Fail(const QString& why) { Stop(why + FullFolderNote()); }

    // The temporary folder as TMPDIR names it (else /tmp). Qt's own temporary path is empty where
    // TMPDIR names no folder (a missing one, a file, a path under a file), and a folder made from
    // that would lie in the filesystem's root; the name as given keeps every folder of the run
    // inside it, where making one then fails and the run stops (RequireMade).
    static QString TemporaryFolder() {
        return qEnvironmentVariableIsEmpty("TMPDIR") ? QStringLiteral("/tmp")
                                                     : qEnvironmentVariable("TMPDIR");
    }

    // A template for a folder of the run's inside the temporary folder.
    static QString InTemporaryFolder(const QString& name) { return TemporaryFolder() + '/' + name; }

    // Stops the run, naming the temporary folder and why, unless the folder of the run's was made.
    static void RequireMade(const QTemporaryDir& dir) {
        if (!dir.isValid())
            Fail(QStringLiteral("cannot make a folder in the temporary folder %1 (TMPDIR): %2")
                     .arg(TemporaryFolder(), dir.errorString()));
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
    // Less room than this left in the run's folder after a failed write says the disk is full.
    static constexpr qint64 kLittleRoomBytes = 4 * 1024 * 1024;

    static QImage DrawnLetter(char16_t letter, const QFont& font) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(letter)));
        return image;
    }

    // Says why the run stops, removes its folder and ends it with status 1.
    [[noreturn]] static void Stop(const QString& why) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s cannot run: %s\n", program_invocation_short_name, qPrintable(why));
        std::fflush(stderr);
        if (!s_folder.isEmpty())
            QDir(s_folder).removeRecursively();
        std::_Exit(1);
    }

    // What a stop for a message box adds from the program's log: the file its last lines name
    // where the message names none (a picture whose copy could not be written).
    static QString LogNote() {
        const QStringList lines = BenchServices::LastLogLines();
        return lines.isEmpty() ? QString()
                               : QStringLiteral("; the program's log ends: \"%1\"")
                                     .arg(lines.join(QStringLiteral("\", \"")));
    }

    // What a stop adds when the run's folder is full (a disk that filled during the run): the
    // message the program showed then is about a write cut short, or a read of a file that was.
    // Empty while files still fit and room is left.
    static QString FullFolderNote() {
        if (s_folder.isEmpty())
            return {};
        const QString refused = RefusedWrite(s_folder + QStringLiteral("/probe-after-message"));
        if (!refused.isEmpty())
            return QStringLiteral("; the temporary folder %1 (TMPDIR) takes no more files: %2")
                .arg(s_base, refused);
        // A write that failed may have given its part back: little room left still says why.
        struct statvfs room {};
        if (statvfs(QFile::encodeName(s_folder).constData(), &room) != 0)
            return {};
        const qint64 left = qint64(room.f_bavail) * qint64(room.f_frsize);
        if (left >= kLittleRoomBytes)
            return {};
        return QStringLiteral("; the temporary folder %1 (TMPDIR) has only %2 kB free")
            .arg(s_base)
            .arg(left / 1024);
    }

    // Why a file of kProbeBytes cannot be written at path, or empty when it could (it is removed):
    // the system's own words for it ("No space left on device", "File too large").
    static QString RefusedWrite(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        QString refused;
        const QByteArray block(kProbeBytes, 'z');
        for (qsizetype written = 0; written < block.size() && refused.isEmpty();) {
            const ssize_t step = ::write(file, block.constData() + written, size_t(block.size() - written));
            if (step > 0)
                written += step;
            else if (step == 0)
                refused = QStringLiteral("nothing could be written");
            else if (errno != EINTR)
                refused = QString::fromLocal8Bit(std::strerror(errno));
        }
        ::close(file);
        ::unlink(name.constData());
        return refused;
    }

    QTemporaryDir m_dir;
    PointedVariables m_variables;
    // The folder Fail removes: a failing run ends without its objects' destructors.
    static inline QString s_folder;
    // The temporary folder it lies in, as TMPDIR named it.
    static inline QString s_base;
    BenchServices m_services;
};

// A folder of a fixture's files inside the run's folder; a folder that cannot be made stops the run,
// naming it.
class BenchFolder {
public:
    BenchFolder() : m_dir(BenchEnvironment::InTemporaryFolder(QStringLiteral("fixture-XXXXXX"))) {
        BenchEnvironment::RequireMade(m_dir);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
