/*
 * Answers the application's service calls from public fields a test may change at any time, and
 * keeps the log lines and sounds it is sent for the test to read back. Texts come from its own
 * translation, filled by the constructor and SetText. Code that looks the services up must run
 * within this object's lifetime.
 */
#pragma once
// Just enough of an application for the session engine and the receiver drivers: the log lines and
// sounds they produce, the texts they load and the receiver settings they read, installed for the
// object's lifetime.

#include "services/AppServices.h"
#include "services/Translation.h"
#include "support/GuardedLog.h"

#include <QDir>
#include <QStringList>

#include <initializer_list>
#include <utility>

class SessionServices : public CAppServices {
public:
    explicit SessionServices(std::initializer_list<std::pair<int, QString>> texts = {}) {
        m_translation.Reset();
        m_translation.SetCode(QStringLiteral("eng"));
        for (const auto& [id, text] : texts)
            m_translation.SetText(id, text);
    }
    SessionServices(const SessionServices&) = delete;
    SessionServices& operator=(const SessionServices&) = delete;

    void SetText(int id, const QString& text) { m_translation.SetText(id, text); }

    // The LogStart argument is dropped, so a test can't tell from the log how a line was to begin.
    void WriteLog(const QString& text, LogStart) override { log.Append(text); }
    void WriteLogOnce(const QString& text) override { log.AppendOnce(text); }
    // Nothing is played: PlaySound(3, 80, 0, 1000) adds "3 80 0 1000" to sounds.
    void PlaySound(int number, int volume, int pan, int frequency) override {
        sounds << QStringLiteral("%1 %2 %3 %4").arg(number).arg(volume).arg(pan).arg(frequency);
    }
    // Reports failure without setting the error text or adding to sounds.
    bool PlaySoundFile(const QString&, QString*) override { return false; }
    QString GetTempFolder() const override { return QDir::tempPath() + '/'; }
    const CTranslation& GetTranslation() const override { return m_translation; }
    QString GetReceiverName() const override { return receiverName; }
    int GetHandsetChannel() const override { return handsetChannel; }
    void SetHandsetChannel(int channel) override { handsetChannel = channel; }
    int GetAutoJoin() const override { return autoJoin; }
    int GetManualChannel() const override { return manualChannel; }

    GuardedLog log;
    QStringList sounds;
    QString receiverName = QStringLiteral("ZK.123");
    int handsetChannel = -1;
    int autoJoin = 0;
    int manualChannel = -1;

private:
    CTranslation m_translation;
    // Declared last, so the other members exist before installation and outlast removal.
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
};
