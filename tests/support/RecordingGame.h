#pragma once
// A game that writes down every call a receiver makes on it, one line per call:
//   "OnKey 17 5"    handset 17 pressed key 5
//   "Input 17 5"    the second input handler with a key record
//   "Text 17 hello" a whole text sent by handset 17
//   "ResetPupil 17", "ShowAll", "ShowChip 17"
// and counts the keys. A test may hook the key handler to act as a game would (open a window,
// change the receiver's queue) after the call is written down.

#include "games/Chip.h"
#include "games/Game.h"
#include "handsets/Interface.h"

#include <QStringList>

#include <functional>

class CRecordingGame : public CGame {
public:
    int GetKeyWindow() override { return keyWindow; }
    int RedrawsOnSignalChange() override { return redrawsOnSignalChange; }
    int IsReadyForSignal() override { return readyForSignal; }
    int RefusesLateJoiners() override { return refusesLateJoiners; }
    void OnKey(CChip* chip, const CKeyCom& key) override {
        calls << QStringLiteral("OnKey %1 %2").arg(Id(chip)).arg(key.m_key);
        ++keys;
        if (onKey)
            onKey(chip, key);
    }
    void ResetPupil(CChip* chip) override { calls << QStringLiteral("ResetPupil %1").arg(Id(chip)); }
    void OnInput(CChip* chip, const CKeyCom& key) override {
        calls << QStringLiteral("Input %1 %2").arg(Id(chip)).arg(key.m_key);
    }
    void OnReceivedText(CChip* chip, const QString& text) override {
        calls << QStringLiteral("Text %1 %2").arg(Id(chip)).arg(text);
        ++texts;
    }
    void ShowOnAllHandsets() override { calls << QStringLiteral("ShowAll"); }
    void ShowOnChip(CChip* chip) override { calls << QStringLiteral("ShowChip %1").arg(Id(chip)); }

    QStringList calls;
    int keys = 0;
    int texts = 0;
    int keyWindow = 350;
    int redrawsOnSignalChange = 0;
    int readyForSignal = 0;
    int refusesLateJoiners = 0;
    std::function<void(CChip*, const CKeyCom&)> onKey;

private:
    static int Id(const CChip* chip) { return chip ? chip->m_handset : 0; }
};
