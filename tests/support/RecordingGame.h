#pragma once
// A game that writes down every call a receiver makes on it, one line per call:
//   "OnKey 17 5"    handset 17 pressed key 5
//   "Text 17 hello" a whole text sent by handset 17
//   "Joined 17"     handset 17 joined while the game runs
//   "ShowAll", "ShowChip 17"  the screens sent to every handset and to one
// and counts the keys. A test may hook the key handler to act as a game would (open a window,
// change the receiver's queue) after the call is written down.

#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interface.h"

#include <QStringList>

#include <functional>

class CRecordingGame : public CGame {
public:
    int GetKeyWindow() const override { return keyWindow; }
    bool IsPollFamily() const override { return pollFamily; }
    bool SupportsPause() const override { return supportsPause; }
    bool UsesTeamTurns() const override { return teamTurns; }
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override {
        calls << QStringLiteral("OnKey %1 %2").arg(Id(chip)).arg(key.m_key);
        ++keys;
        if (onKey)
            onKey(chip, key);
    }
    void OnChipJoined(CChip* chip, CInteractive*) override {
        calls << QStringLiteral("Joined %1").arg(Id(chip));
    }
    void OnHandsetText(CChip* chip, const QString& text) override {
        calls << QStringLiteral("Text %1 %2").arg(Id(chip)).arg(text);
        ++texts;
    }
    void SendToHandsets() override { calls << QStringLiteral("ShowAll"); }
    void UpdatePupilScreen(CChip* chip) override { calls << QStringLiteral("ShowChip %1").arg(Id(chip)); }

    QStringList calls;
    int keys = 0;
    int texts = 0;
    int keyWindow = 350;
    bool pollFamily = false;
    bool supportsPause = false;
    bool teamTurns = false;
    std::function<void(CChip*, const CKeyCom&)> onKey;

private:
    static int Id(const CChip* chip) { return chip ? chip->m_handset : 0; }
};
