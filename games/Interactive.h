#pragma once
// The session engine: binds receivers, pupils, the wall and the running game. Only the options the
// application's settings keep, the engine's mode and the running game's type exist so far; the
// engine grows with the games.

#include "document/Session.h"

class CGame;

class CInteractive : public CSession {
public:
    void SetAnswerLockOut(bool on) { m_answerLockOut = on; }
    bool GetAnswerCheckOption() const { return m_answerLockOut; }
    void SetRevealThreshold(int threshold) { m_revealThreshold = threshold; }
    int GetRevealThreshold() const { return m_revealThreshold; }

    // The engine's mode (0 idle); the previous mode is kept so a caller can restore it. While the
    // mode is 1 the periodic poll leaves the receiver alone.
    void SetMode(int mode) override {
        m_previousMode = m_mode;
        m_mode = mode;
    }
    int GetMode() const override { return m_mode; }
    int GetPreviousMode() const override { return m_previousMode; }
    bool IsMode(int mode) const override { return m_mode == mode; }

    // The running game (not owned; null when none) and its type number (14 hangs chips below
    // their tiles).
    void SetCurrentGame(CGame* game, int type) override {
        m_currentGame = game;
        m_currentGameType = game ? type : 0;
    }
    CGame* GetCurrentGame() const override { return m_currentGame; }
    int GetCurrentGameType() const override { return m_currentGame ? m_currentGameType : 0; }

private:
    bool m_answerLockOut = false;
    int m_revealThreshold = 0;
    int m_mode = 0;
    int m_previousMode = 0;
    CGame* m_currentGame = nullptr;
    int m_currentGameType = 0;
};
