#pragma once
// The application's text bank: the pupils' texts that the text games hand over, owned here until
// the bank is cleared. While it holds entries the bank watches the walls' tiles, so that an entry
// whose tile goes lets go of it.

#include "platform/InstalledSlot.h"
#include "session/TextResource.h"
#include "wall/Tile.h"

#include <QMutex>
#include <memory>
#include <optional>
#include <vector>

class CTextBank final : public CTileWatcher {
    using Entries = std::vector<std::unique_ptr<CTextResource>>;

public:
    // Walks the entries in the order they came, as plain pointers: the bank keeps them.
    class Iterator {
    public:
        explicit Iterator(Entries::const_iterator at) : m_at(at) {}
        CTextResource* operator*() const { return m_at->get(); }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        Entries::const_iterator m_at;
    };

    CTextBank() = default;
    CTextBank(const CTextBank&) = delete;
    CTextBank& operator=(const CTextBank&) = delete;
    // Stops watching the tiles before the entries go.
    ~CTextBank() override;

    // Takes the entry over and answers it; from the first entry on the bank watches the tiles.
    CTextResource* Add(std::unique_ptr<CTextResource> entry);
    // Deletes every entry and stops watching the tiles.
    void Clear();

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    CTextResource* operator[](int index) const { return m_entries[size_t(index)].get(); }
    CTextResource* first() const { return m_entries.front().get(); }
    Iterator begin() const { return Iterator(m_entries.cbegin()); }
    Iterator end() const { return Iterator(m_entries.cend()); }

    // An entry bound to the tile that goes is bound to none.
    void TileDestroyed(tile* gone) override;

private:
    void Watch(bool on);

    // Tiles go on any thread (a page's copy drawn elsewhere too): the entries' tile links are
    // guarded while the list changes.
    mutable QMutex m_mutex;
    Entries m_entries;
    // The bank in the tile watcher's slot while it holds entries (begun and ended on the
    // application's thread, as the entries come and go).
    std::optional<InstalledSlot<CTileWatcher>::Installer> m_watching;
};
