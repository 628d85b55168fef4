#pragma once
// A poll as the receivers see it: the game hands every key and screen to the current receiver's
// poll operations with its private flag; the test sets that flag and the display mode.

#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <initializer_list>

class CPollTestGame : public CGame {
public:
    GameType GetType() const override { return privatePoll ? GameType::PrivatePoll : GameType::PublicPoll; }
    bool IsPrivate() const override { return privatePoll; }
    bool IsPollFamily() const override { return true; }
    bool SupportsPause() const override { return true; }
    void OnHandsetKey(CChip* chip, const CKeyCom& key) override {
        if (CInterface* receiver = Receiver())
            receiver->OnPollKey(chip, key, IsPrivate());
    }
    void SendToHandsets() override {
        if (CInterface* receiver = Receiver())
            receiver->PollScreenAll(IsPrivate());
    }
    void UpdatePupilScreen(CChip* chip) override {
        chip->m_screenDirty = 1;
        if (CInterface* receiver = Receiver())
            receiver->PollScreenOne(chip, IsPrivate());
    }

    CInteractive* session = nullptr;
    bool privatePoll = false;

private:
    CInterface* Receiver() const { return session ? session->GetCurrentReceiver() : nullptr; }
};

// A wall of columns x rows single-cell tiles in reading order, numbered 1.. in that order as a
// poll numbers them; the tiles listed as unnumbered get the no-number flag and no number.
inline void BuildPollWall(CWall& wall, int columns, int rows, int tiles,
                          std::initializer_list<int> unnumbered = {}) {
    wall.m_columns = columns;
    wall.m_rows = rows;
    int next = 1;
    for (int i = 0; i < tiles; ++i) {
        tile* t = wall.AddTile(i % columns, i / columns, 1, 1);
        t->m_faceText = QStringLiteral("T%1").arg(i);
        bool skip = false;
        for (int u : unnumbered)
            skip = skip || u == i;
        t->m_noNumber = skip ? 1 : 0;
        t->m_number = skip ? 0 : next++;
    }
}
