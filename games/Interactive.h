#pragma once
// The session engine: binds receivers, pupils, the wall and the running game. Only the options the
// application's settings keep exist so far; the engine grows with the games.

class CInteractive {
public:
    void SetAnswerLockOut(bool on) { m_answerLockOut = on; }
    bool GetAnswerCheckOption() const { return m_answerLockOut; }
    void SetRevealThreshold(int threshold) { m_revealThreshold = threshold; }
    int GetRevealThreshold() const { return m_revealThreshold; }

private:
    bool m_answerLockOut = false;
    int m_revealThreshold = 0;
};
