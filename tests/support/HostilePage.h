#pragma once
// A page as a hostile web service could send it: its elements' tooltips ("title" attributes) and its
// own pictures and style sheets name files of the teacher's computer (a red picture, a style sheet
// that paints red, a large file) and /dev/zero, by file: address and by bare path. With it, what
// tells that the program read none of them: inotify on the named files (no rights needed), and the
// program's resident memory, which a read of /dev/zero would grow without end.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes allocated and not yet freed (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The files a hostile page names, in a folder of their own that nothing else uses.
struct HostileFiles {
    explicit HostileFiles(const QString& parent) : folder(parent + "/named") {
        QDir().mkpath(folder);
        picture = folder + "/red.png";
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        red.save(picture);
        sheet = folder + "/red.css";
        QFile css(sheet);
        if (css.open(QIODevice::WriteOnly))
            css.write("p, span, body { background-color: #ff0000 }");
        large = folder + "/large.bin";
        QFile file(large);
        if (file.open(QIODevice::WriteOnly))
            file.resize(qint64(64) << 20);
    }
    // What a watch looks at: the folder (a file opened inside it shows there too) and each file.
    QStringList Watched() const { return {folder, picture, sheet, large}; }

    QString folder;
    QString picture;
    QString sheet;
    QString large;
};

// One element of the page with the tooltip it carries; the elements naming /dev/zero come last,
// so that a test stops at a local file read before it would read without end.
struct HostileElement {
    QString id;
    QString text;
    QString title;
    bool namesDevice = false;
};

inline QList<HostileElement> HostileElements(const HostileFiles& files) {
    const QString pictureUrl = QUrl::fromLocalFile(files.picture).toString();
    return {
        {"bare", "Bild am Pfad", "<img src=\"" + files.picture + "\"> Bild"},
        {"url", "Bild als Adresse", "<img src='" + pictureUrl + "'> Adresse"},
        {"sheet", "Stilvorlage",
         "<link rel=\"stylesheet\" href=\"" + QUrl::fromLocalFile(files.sheet).toString() + "\"><p>Stil</p>"},
        {"large", "Große Datei", "<img src=\"" + files.large + "\"> groß"},
        {"zero", "Gerät am Pfad", "<img src=\"/dev/zero\"> Gerät", true},
        {"zerourl", "Gerät als Adresse", "<img src='file:///dev/zero'> Gerät", true},
    };
}

// The page: each element on a line of its own, large enough to point at, as a span or a link, the
// last of HostileElements at the top: a pointer going through them in their order moves up the
// page, never onto the tooltip just shown below it. The page's own pictures and style sheet name
// the same files.
inline QString HostilePage(const HostileFiles& files, const QString& heading) {
    const QString pictureUrl = QUrl::fromLocalFile(files.picture).toString();
    QString page = "<html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"" +
                   QUrl::fromLocalFile(files.sheet).toString() +
                   "\"></head><body style=\"font-size:24px\"><p id=\"heading\">" + heading + "</p>";
    const QList<HostileElement> elements = HostileElements(files);
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        const HostileElement& e = elements[i];
        const QString title = QString(e.title).toHtmlEscaped();
        if (i % 2 == 0)
            page += "<p><span id=\"" + e.id + "\" title=\"" + title + "\">" + e.text + "</span></p>";
        else
            page += "<p><a id=\"" + e.id + "\" href=\"#" + e.id + "\" title=\"" + title + "\">" + e.text +
                    "</a></p>";
    }
    page += "<p><img src=\"" + files.picture + "\"><img src=\"" + pictureUrl + "\"><img src=\"" +
            files.large + "\"></p></body></html>";
    return page;
}

// A page whose every element, and every attribute of each, names one of the files or /dev/zero: a
// tooltip ("title") holding a picture, a picture's source, a link, a background, a style, a style
// sheet. Among them are blocks with no text (an empty heading, paragraph, list item and cell) and
// the blank lines of a preformatted block, where a browser's tooltip of the block itself would
// show. The local files come first, /dev/zero last, so that a pointer going down the page finds a
// local file opened before anything reads without end.
inline QString HostilePageNamingEverywhere(const HostileFiles& files, const QString& heading) {
    const QStringList targets = {files.picture,
                                 QUrl::fromLocalFile(files.picture).toString(),
                                 files.large,
                                 QUrl::fromLocalFile(files.large).toString(),
                                 QStringLiteral("/dev/zero"),
                                 QStringLiteral("file:///dev/zero")};
    QString page = "<html><head><meta charset=\"utf-8\"><title>" + heading + "</title>";
    for (const QString& target : targets)
        page += "<link rel=\"stylesheet\" href=\"" + target + "\"><style>@import url(\"" + target +
                "\"); p { background-image: url(\"" + target + "\") }</style>";
    page += "</head><body style=\"font-size:20px\"><p>" + heading + "</p>";
    for (const QString& target : targets) {
        const QString named =
            QString("title=\"" + QString("<img src=\"" + target + "\">").toHtmlEscaped() + "\" src=\"" +
                    target + "\" href=\"" + target + "\" background=\"" + target +
                    "\" style=\"background-image:url('" + target + "')\" poster=\"" + target + "\" data=\"" +
                    target + "\" alt=\"" + QString("<img src=\"" + target + "\">").toHtmlEscaped() + "\"");
        page += "<h2 " + named + "></h2><p " + named + "></p><pre " + named + ">\n\n\n</pre><div " + named +
                "><br " + named + "><br " + named + "></div><h3 " + named + ">Titel</h3><p " + named +
                "><span " + named + ">Text</span> <a " + named + ">Verweis</a> <img " + named + "> <b " +
                named + ">fett</b> <i " + named + ">schr\u00e4g</i></p><table " + named + "><tr " + named +
                "><td " + named + ">Zelle</td><td " + named + "></td></tr></table><ul " + named + "><li " +
                named + "></li><li " + named + ">Punkt</li></ul><blockquote " + named +
                "></blockquote><object " + named + "></object><embed " + named + "><input " + named +
                "><video " + named + "></video><iframe " + named + "></iframe>";
    }
    return page + "</body></html>";
}

// Watches files and folders for being opened or read.
class FileAccessWatch {
public:
    explicit FileAccessWatch(const QStringList& paths) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const QString& path : paths) {
            const int wd =
                m_fd < 0 ? -1
                         : inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
            if (wd >= 0)
                m_paths.insert(wd, path);
            else
                m_unwatched << path;
        }
    }
    ~FileAccessWatch() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileAccessWatch(const FileAccessWatch&) = delete;
    FileAccessWatch& operator=(const FileAccessWatch&) = delete;

    // The paths that could not be watched (none when the watch works).
    QStringList Unwatched() const { return m_unwatched; }
    // What was opened or read since the last call: each watched path, and in a watched folder the
    // name opened inside it.
    QStringList Accessed() {
        QStringList seen;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = m_fd < 0 ? -1 : read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                QString path = m_paths.value(event->wd);
                if (event->len > 0)
                    path += '/' + QFile::decodeName(event->name);
                if (!seen.contains(path))
                    seen << path;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return seen;
    }

private:
    int m_fd;
    QHash<int, QString> m_paths;
    QStringList m_unwatched;
};

// The memory the process holds, in bytes: what is resident. Under AddressSanitizer, which keeps
// freed memory resident in its quarantine for a while, what is allocated and not yet freed.
inline qint64 ResidentMemory() {
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
#endif
}
