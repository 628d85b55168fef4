#pragma once
// The tile that Copy and Cut keep for Paste Tile, one for every activity made with the same hosts
// (the application's, handed with CDocHosts) so that a tile can go to another page or another open
// activity. The stored tile has its own copies of its picture and sound files in a folder of the
// clipboard's, so it stays whole after its activity is closed; a paste brings copies of them into
// the receiving activity's folder.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class CZephkoraDoc;
class tile;

class CTileClipboard {
public:
    CTileClipboard();
    // Removes the stored tile's files.
    ~CTileClipboard();
    CTileClipboard(const CTileClipboard&) = delete;
    CTileClipboard& operator=(const CTileClipboard&) = delete;

    // Replaces the stored tile by a copy of the tile of that document (null: nothing happens).
    void Store(const tile* source, const CZephkoraDoc& from);
    // The stored tile, or null while none was stored.
    const tile* Get() const { return m_tile.get(); }
    // Copies the stored tile into target (a tile of doc's pages): everything, the position too;
    // its pictures and attached sounds are copied into doc's temporary folder, sounds of another
    // activity appended to doc's sounds under new numbers.
    void PasteInto(tile& target, CZephkoraDoc& doc) const;
    // Drops the stored tile and its files, as at the program's start.
    void Forget();

private:
    QString Folder() const;

    std::unique_ptr<tile> m_tile;
    // The temporary folder of the activity the tile came from.
    QString m_sourceFolder;
    // Attached sounds the tile plays: number -> the clipboard's copy of the file and its name.
    struct Sound {
        QString file;
        QString name;
    };
    std::map<int, Sound> m_sounds;
};
