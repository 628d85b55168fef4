#pragma once
// The main window as the text games see it: it keeps the text-bank entries handed to it, as the
// application's bank does, and counts those of a tile.

#include "session/SessionHost.h"
#include "session/TextResource.h"

#include <memory>
#include <vector>

class TextBankHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    void AddTextBankEntry(std::unique_ptr<CTextResource> entry) override {
        entries.push_back(std::move(entry));
    }
    int CountTextBankEntries(const tile* t) const override {
        int n = 0;
        for (const auto& entry : entries)
            n += entry->m_tile == t ? 1 : 0;
        return n;
    }
    std::vector<std::unique_ptr<CTextResource>> entries;
};
