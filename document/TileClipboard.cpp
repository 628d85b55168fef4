/*
 * Keeps one copied tile together with private copies of its files, and puts copies of those into
 * the document that receives a paste. Store builds the new copy completely before Forget deletes
 * the old one and the members are replaced. PasteInto copies the files again, so one stored tile
 * can be pasted many times. Both take file numbers from the counter in the document's hosts. Sound
 * slots holding 100 or more index the document's sound list, so they are renumbered when the tile
 * reaches another document.
 */
#include "document/TileClipboard.h"

#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/Paths.h"
#include "wall/Image.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

// Visits the three pictures of the tile itself, then those its drawing layers report; a layer that
// was never made is null and is skipped.
void ForEachTilePicture(tile& t, const std::function<void(CwImage&)>& visit) {
    visit(t.m_coverPicture);
    visit(t.m_facePicture);
    visit(t.m_markedPicture);
    for (CSketchArea* layer : {t.GetFaceLayer(), t.GetMarkedLayer(), t.GetCoverLayer()})
        if (layer)
            layer->ForEachCollectMedia(visit);
}

// A copy of the file in the folder under a name not yet taken, numbered on from last; empty when
// it could not be made.
QString CopyUnderNewName(const QString& file, const QString& folder, const QString& stem, int& last) {
    if (file.isEmpty() || !QFileInfo::exists(file))
        return QString();
    // The text after the last dot is kept, so "a.tar.gz" gives ".gz"; a name without one gets
    // ".dat".
    QString suffix = QFileInfo(file).suffix();
    suffix = suffix.isEmpty() ? QStringLiteral(".dat") : u'.' + suffix;
    for (int attempt = 0; attempt < 10000; ++attempt) {
        // The counter moves on for taken names too, so later calls do not try them again. With
        // last at 7 and number 8 taken, the copy gets 9 and last stays at 9.
        const QString target = folder + stem + QString::number(++last) + suffix;
        if (QFileInfo::exists(target))
            continue;
        // A failed copy ends the search at once; another number is tried just for a name already
        // taken.
        return QFile::copy(file, target) ? target : QString();
    }
    return QString();
}

// Gives every picture of the tile a file of its own in the folder. A picture whose file cannot
// be copied keeps the name it had.
void MovePictures(tile& t, const QString& folder, const QString& stem, int& last) {
    ForEachTilePicture(t, [&](CwImage& picture) {
        if (!picture.HasImage() || picture.IsUnopened())
            return;
        // Must come before SetFolder, while the picture still has the folder its name belongs to;
        // the copy needs the resolved path.
        picture.ResolvePath();
        const QString copy = CopyUnderNewName(picture.GetFileName(), folder, stem, last);
        picture.SetFolder(folder);
        if (!copy.isEmpty())
            picture.SetFile(copy);
    });
}

// Returns a pointer into the tile so that PasteInto can write the new number back through it.
BYTE* SoundSlots(tile& t, int i) {
    return i == 0 ? &t.m_markSound : i == 1 ? &t.m_showSound : &t.m_clickSound;
}

} // namespace

CTileClipboard::CTileClipboard() = default;

CTileClipboard::~CTileClipboard() {
    Forget();
}

QString CTileClipboard::Folder() const {
    // The closing slash lets file names be appended directly and keeps Forget's prefix test from
    // matching a sibling folder with a longer name.
    const QString folder = PrivateTempRoot() + QStringLiteral("/tileclipboard/");
    QDir().mkpath(folder);
    return folder;
}

void CTileClipboard::Store(const tile* source, const CZephkoraDoc& from) {
    if (!source)
        return;
    auto copy = std::make_unique<tile>();
    copy->CopyFrom(*source);
    const QString folder = Folder();
    int& last = from.Hosts().numbering.lastClipboardFile;
    MovePictures(*copy, folder, QStringLiteral("~zktileclip"), last);

    // Collected in a local map because Forget still needs m_sounds to delete the previous tile's
    // files.
    std::map<int, Sound> sounds;
    for (int i = 0; i < 3; ++i) {
        const int number = *SoundSlots(*copy, i);
        const int index = number - 100;
        // Sound 103 is index 3 of the list. Numbers below 100 are not attached sounds, and a
        // number used by two slots is copied once.
        if (number < 100 || index >= from.m_soundFiles.size() || sounds.count(number))
            continue;
        const QString file =
            CopyUnderNewName(from.m_soundFiles[index], folder, QStringLiteral("~zktileclip"), last);
        const QString name = index < from.m_soundNames.size() ? from.m_soundNames[index] : QString();
        // When the copy fails, the document's own path is kept; it lies outside the clipboard
        // folder, so Forget does not delete it.
        sounds[number] = {file.isEmpty() ? from.m_soundFiles[index] : file, name};
    }
    // The files of the tile stored before are no longer needed.
    Forget();
    m_tile = std::move(copy);
    m_sounds = std::move(sounds);
    m_sourceFolder = from.m_strTempFolder;
}

void CTileClipboard::Forget() {
    if (m_tile) {
        const QString folder = Folder();
        ForEachTilePicture(*m_tile, [&](CwImage& picture) {
            // A picture that could not be copied still names a file of its activity, which must
            // not be deleted.
            if (picture.GetFileName().startsWith(folder)) {
                const QString file = picture.GetFileName();
                picture.Clear();
                QFile::remove(file);
            }
        });
        for (const auto& [number, sound] : m_sounds)
            if (sound.file.startsWith(folder))
                QFile::remove(sound.file);
    }
    m_tile.reset();
    m_sounds.clear();
    m_sourceFolder.clear();
}

void CTileClipboard::PasteInto(tile& target, CZephkoraDoc& doc) const {
    if (!m_tile)
        return;
    target.CopyFrom(*m_tile);
    int& last = doc.Hosts().numbering.lastClipboardFile;
    MovePictures(target, doc.m_strTempFolder, QStringLiteral("~zkpasted"), last);
    if (doc.m_strTempFolder == m_sourceFolder)
        return; // the same activity: its sound numbers still hold
    // Maps old numbers to new ones, so slots that share a sound share one copy. A failure is
    // remembered as 0 and silences each slot with that number.
    std::map<int, int> renumbered;
    for (int i = 0; i < 3; ++i) {
        BYTE* slot = SoundSlots(target, i);
        if (*slot < 100)
            continue;
        const auto found = m_sounds.find(*slot);
        if (found == m_sounds.end()) {
            *slot = 0; // a sound the tile's activity no longer had
            continue;
        }
        if (!renumbered.count(*slot)) {
            int number = 0;
            if (doc.m_soundFiles.size() < CZephkoraDoc::kMaxSounds) {
                const QString copy = CopyUnderNewName(found->second.file, doc.m_strTempFolder,
                                                      QStringLiteral("~zksfxclip"), last);
                if (!copy.isEmpty()) {
                    // File and name are appended together because both lists are read by the same
                    // index.
                    doc.m_soundFiles.append(copy);
                    doc.m_soundNames.append(found->second.name);
                    // With 12 sounds before the append the list now has 13, giving 100 + 13 - 1 =
                    // 112, which is index 12.
                    number = 100 + int(doc.m_soundFiles.size()) - 1;
                }
            }
            renumbered[*slot] = number;
        }
        *slot = BYTE(renumbered[*slot]);
    }
}
