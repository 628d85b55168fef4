#include "app/TextBank.h"

CTextBank::~CTextBank() {
    Clear();
}

CTextResource* CTextBank::Add(std::unique_ptr<CTextResource> entry) {
    CTextResource* added = entry.get();
    {
        QMutexLocker lock(&m_mutex);
        m_entries.push_back(std::move(entry));
    }
    Watch(true);
    return added;
}

void CTextBank::Clear() {
    Watch(false);
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

void CTextBank::TileDestroyed(tile* gone) {
    QMutexLocker lock(&m_mutex);
    for (const std::unique_ptr<CTextResource>& entry : m_entries)
        if (entry->m_tile == gone)
            entry->m_tile = nullptr;
}

void CTextBank::Watch(bool on) {
    // Only while there are entries to let go of a tile: every other tile goes unwatched.
    if (on && !m_watching)
        m_watching.emplace(*this);
    else if (!on)
        m_watching.reset();
}
