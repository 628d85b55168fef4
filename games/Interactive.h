#pragma once
// The session engine: binds receivers, pupils, the wall and the running game. Only the options the
// application's settings keep, the engine's mode and the running game's type exist so far; the
// engine grows with the games.

#include "document/Session.h"

#include <QStringList>

class CGame;
class CVoteDoc;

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

    // --- receivers and text games: a seam until the drivers and games come. It holds their state
    // as the application's commands ask about it, and writes down the calls made to it. ---
    enum class Receiver { None, SecondGeneration, FirstGenerationHid, FirstGenerationSerial, Serial };
    Receiver currentReceiver = Receiver::None;
    bool receiverConnected = false;
    bool IsReceiverConnected() const { return receiverConnected; }
    // The second-generation receiver drives colour handset screens.
    bool IsColourReceiver() const { return currentReceiver == Receiver::SecondGeneration; }
    bool IsFirstGenerationReceiver() const {
        return currentReceiver == Receiver::FirstGenerationHid ||
               currentReceiver == Receiver::FirstGenerationSerial;
    }
    bool IsSerialReceiver() const { return currentReceiver == Receiver::Serial; }
    virtual void StartFirmwareUpdate() { receiverCalls << QStringLiteral("StartFirmwareUpdate"); }
    virtual void ConnectReceiver() { receiverCalls << QStringLiteral("ConnectReceiver"); }
    virtual void ShutdownReceiver() { receiverCalls << QStringLiteral("ShutdownReceiver"); }
    // The second-generation receiver reports its radio channel, kept as the channel setting.
    virtual void QueryRadioChannel() { receiverCalls << QStringLiteral("QueryRadioChannel"); }
    // The serial receiver's "Wireless Channel" dialog, run modally.
    virtual void RunChannelDialog() { receiverCalls << QStringLiteral("ChannelDialog"); }
    QStringList receiverCalls;

    // The document the running game plays on, and whether it has a result set.
    CVoteDoc* gameDocument = nullptr;
    bool hasResultSet = false;
    CVoteDoc* GetGameDocument() const { return gameDocument; }
    virtual void RecordCurrentPage(CVoteDoc* document, int page) {
        receiverCalls << QStringLiteral("RecordCurrentPage %1").arg(page);
    }
    // The Joypad Text game is the current game.
    bool joypadTextGame = false;
    bool IsJoypadTextGameCurrent() const { return joypadTextGame; }

private:
    bool m_answerLockOut = false;
    int m_revealThreshold = 0;
    int m_mode = 0;
    int m_previousMode = 0;
    CGame* m_currentGame = nullptr;
    int m_currentGameType = 0;
};
