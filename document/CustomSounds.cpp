// The activity's own sounds: importing a file, playing it, and compacting the list before a save
// so that the file holds only the sounds that tiles use, numbered without gaps.

#include "document/ActivityStream.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/MessageBox.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "wall/Wall.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool TileUsesSound(const tile* t, int number) {
    return t->m_markSound == number || t->m_showSound == number || t->m_clickSound == number;
}

bool WallUsesSound(const CWall& wall, int number) {
    for (const tile* t : wall.Tiles()) {
        if (TileUsesSound(t, number))
            return true;
    }
    return false;
}

void RenumberSound(CWall& wall, int from, int to) {
    for (tile* t : wall.Tiles()) {
        for (BYTE* sound : {&t->m_markSound, &t->m_showSound, &t->m_clickSound}) {
            if (*sound == from)
                *sound = BYTE(to);
        }
    }
}

// A source above this cannot be carried by the file: the transfer buffer holds no more.
constexpr qint64 kMaxSoundBytes = ActivityStreamHost::kBufferSize;

} // namespace

void CZephkoraDoc::CompactSounds() {
    const int n = int(m_soundFiles.size());
    if (n == 0)
        return;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        bool used = false;
        for (const std::unique_ptr<CWall>& wall : m_pages)
            used = used || WallUsesSound(*wall, 100 + i);
        const QString file = m_soundFiles[i];
        if (used) {
            const QString target =
                m_strTempFolder + QStringLiteral("~zksfx") + IntToString(k) + QStringLiteral(".wav");
            if (target == file || QFile::rename(file, target)) {
                m_soundFiles[i] = target;
            } else {
                // The sound keeps its file under the old name, so it is still saved with the
                // activity; only its number changes.
                AppendToLog(QStringLiteral("Sound rename failed: ") + file);
            }
            for (const std::unique_ptr<CWall>& wall : m_pages)
                RenumberSound(*wall, 100 + i, 100 + k);
            ++k;
        } else {
            if (!QFile::remove(file) && QFileInfo::exists(file))
                AppendToLog(QStringLiteral("Sound delete failed: ") + file);
            m_soundFiles[i].clear();
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        if (m_soundFiles[i].isEmpty()) {
            m_soundFiles.removeAt(i);
            if (i < m_soundNames.size())
                m_soundNames.removeAt(i);
        }
    }
}

int CZephkoraDoc::ImportSoundFile(const QString& path) {
    const auto refuse = [] {
        AfxMessageBox(GetText(139), MB_OK | MB_ICONERROR);
        return -1;
    };
    const QString extension = path.right(4).toLower();
    if (extension != QStringLiteral(".wav") && extension != QStringLiteral(".mp3"))
        return refuse();
    // A tile keeps a sound as 100 + index in one byte, so 156 sounds are all a file can use.
    if (m_soundFiles.size() >= kMaxSounds)
        return refuse();
    const QString target =
        m_strTempFolder + QStringLiteral("~zksfx") + IntToString(int(m_soundNames.size())) + extension;

    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return refuse();
    if (source.size() > kMaxSoundBytes)
        return refuse();
    QFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return refuse();
    const QByteArray bytes = source.readAll();
    if (bytes.size() != source.size() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        copy.close();
        copy.remove();
        return refuse();
    }
    copy.close();

    QString name = path;
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0)
        name = name.mid(cut + 1);
    m_soundNames.append(name);
    m_soundFiles.append(target);
    return 100 + int(m_soundFiles.size()) - 1;
}

void CZephkoraDoc::PlayCustomSound(int index) {
    if (index < 0 || index >= m_soundFiles.size())
        return;
    // The engine stops the sound playing before and plays this file straight from the
    // document's temporary folder; only one of the activities' sounds plays at a time.
    QString error;
    if (!CAppServices::Instance().PlaySoundFile(m_soundFiles[index], &error))
        AppendToLog(QStringLiteral("Sound Open Error: ") + error);
}

QString CZephkoraDoc::GetSoundName(int index) const {
    if (index < 0 || index >= GetSoundCount())
        return QString();
    return m_soundNames.value(index);
}
