#include "wizard/WizardMedia.h"

#include "wall/Image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxDigits = 9;
constexpr int kMaxExtension = 8;
// The largest number an own media name can carry.
constexpr int kLastNumber = 999999999;
// Names tried before the copy is given up: far more than a folder ever holds.
constexpr int kMaxAttempts = 100000;

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetterOrDigit(QChar c) {
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The copy keeps the extension of a picture file, so that its kind shows in the folder; any other
// file keeps its bytes under ".dat", as the media a save stores do.
QString OwnExtension(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    for (const char* picture : {"jpg", "jpeg", "png", "gif", "bmp"})
        if (suffix == QLatin1String(picture))
            return suffix;
    return QStringLiteral("dat");
}

QString Cleaned(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool IsOwnMediaName(const QString& name) {
    if (!name.startsWith(QLatin1String("~zk")))
        return false;
    qsizetype i = 3;
    while (i < name.size() && IsAsciiDigit(name[i]))
        ++i;
    const qsizetype digits = i - 3;
    if (digits < 1 || digits > kMaxDigits || i >= name.size() || name[i] != u'.')
        return false;
    const qsizetype extension = name.size() - i - 1;
    if (extension < 1 || extension > kMaxExtension)
        return false;
    for (++i; i < name.size(); ++i)
        if (!IsAsciiLetterOrDigit(name[i]))
            return false;
    return true;
}

QString KeepAsOwnMedia(const QString& file, const QString& folder, int& lastNumber) {
    if (file.isEmpty() || folder.isEmpty() || !QFileInfo(file).isFile())
        return QString();
    const QString extension = OwnExtension(file);
    // A name already there (a picture kept before, media read with the activity) is never
    // written over.
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        lastNumber = lastNumber >= 0 && lastNumber < kLastNumber ? lastNumber + 1 : 1;
        const QString name = QStringLiteral("~zk%1.%2").arg(lastNumber).arg(extension);
        if (QFileInfo::exists(folder + name))
            continue;
        return QFile::copy(file, folder + name) ? name : QString();
    }
    return QString();
}

QString RecordPictureName(const CwImage& picture) {
    const QString& file = picture.GetFileName();
    if (picture.IsUnopened() || file.isEmpty() || IsMediaFolderName(file))
        return file;
    const QFileInfo info(file);
    const QString folder = picture.GetFolder();
    if (!folder.isEmpty() && info.isAbsolute() && Cleaned(info.absolutePath()) == Cleaned(folder) &&
        IsMediaFolderName(info.fileName()))
        return info.fileName();
    return file;
}

bool IsMediaFolderName(const QString& name) {
    return name.startsWith(QLatin1String("~zk")) && !name.contains(u'/') && !name.contains(u'\\');
}
