#pragma once
// What the wall model, the documents and the other lower folders need of the application object:
// the diagnostic log, the sound output, the loaded language's texts, the temporary folder, the
// font rule for texts the installed fonts cannot show and the colour scheme of a new wizard record.
// The application object answers it: Instance() is the application installed (AfxGetApp()) seen as
// these services. A test of the lower folders, which has no application, installs a stand-in of
// its own for its scope (InstalledSlot<CAppServices>), which answers before the application; with
// neither, a plain stand-in keeps nothing and gives every default answer below: no log, no sound,
// no temporary folder of its own, an empty text table, no scheme and no web account.

#include "platform/InstalledSlot.h"

#include <QString>

class CDictionary;
class CScheme;
class CTranslation;
class CTextResource;
class CWebAccount;
class tile;

// Whether a log line continues the log or starts a new one (the run's first line).
enum class LogStart { Continue, NewLog };

class CAppServices {
public:
    CAppServices() = default;
    virtual ~CAppServices() = default;
    CAppServices(const CAppServices&) = delete;
    CAppServices& operator=(const CAppServices&) = delete;

    // A test's stand-in installed, else the application installed; the plain stand-in before the
    // application is built and after it is gone.
    static CAppServices& Instance();
    // True while an application object (or a test's stand-in for one) is installed.
    static bool IsInstalled();

    // Adds a line to this run's log, or starts a new log with it and restarts its time base.
    virtual void WriteLog(const QString& /*text*/, LogStart /*start*/ = LogStart::Continue) {}
    // Appends the line only the first time this run asks for that text.
    virtual void WriteLogOnce(const QString& /*text*/) {}
    // A built-in effect (below 100) or an activity's own sound (100 and up).
    virtual void PlaySound(int /*number*/, int /*volume*/, int /*pan*/, int /*frequency*/) {}
    // Plays a sound file attached to an activity, stopping the one playing before; false with the
    // reason when it cannot be played.
    virtual bool PlaySoundFile(const QString& path, QString* error = nullptr);
    // True when text of the scripts beyond U+0530 needs the font with the wide character set
    // (fonts without glyph fallback); false until the application's start recorded its system.
    virtual bool NeedsWideScriptFont() const { return false; }
    // The colour scheme a new wizard record takes: a random one of the application's second list
    // (not owned); none without an application, or while its schemes are not built.
    virtual CScheme* GetRandomListScheme() const { return nullptr; }
    // This run's temporary folder, ending in a separator; empty without an application.
    virtual QString GetTempFolder() const { return QString(); }
    // The text table of the loaded language; an empty one without an application.
    virtual const CTranslation& GetTranslation() const;
    // The random pick's settings: ticks between two moves of its highlight at full speed, and how
    // long it spins (moves per candidate tile: half its square).
    static constexpr int kDefaultSpin = 2;
    virtual int GetSpinSpeed() const { return kDefaultSpin; }
    virtual int GetSpinDuration() const { return kDefaultSpin; }
    // The receiver settings the drivers read: the name the colour receiver shows its handsets,
    // the radio channel it reported (-1 unknown), whether handsets join by themselves, and the
    // channel the teacher chose (-1 automatic).
    virtual QString GetReceiverName() const { return QString(); }
    virtual int GetHandsetChannel() const { return -1; }
    virtual void SetHandsetChannel(int channel) {}
    virtual int GetAutoJoin() const { return 0; }
    virtual int GetManualChannel() const { return -1; }
    // Predictive text on the handsets: switched on, chosen as the default way of typing when a
    // text game starts, and the title of the word list in the texting folder. Without an
    // application it is off.
    virtual bool IsPredictiveTextOn() const { return false; }
    virtual void SetPredictiveTextOn(bool) {}
    virtual bool IsPredictiveTextDefault() const { return false; }
    virtual void SetPredictiveTextDefault(bool) {}
    virtual QString GetDictionaryName() const { return {}; }
    virtual void SetDictionaryName(const QString&) {}
    // The application's one predictive-text dictionary; null without an application.
    virtual CDictionary* GetDictionary() { return nullptr; }
    // Writes every setting to the registry.
    virtual void SaveSettings() {}
    // Empties the text bank of handset answers (a game's end); without one nothing.
    virtual void ClearTextBank() {}
    // The text games' entries (the frame application takes them over): counts a tile's entries
    // and lists again those of a tile and those without one (all for null).
    virtual int CountTextBankEntries(const tile* t) const { return 0; }
    virtual void RefillTextBankPane(const tile* t) {}
    // The answer games' settings as the application read them, -1 when none is stored: the answer
    // lock-out ("AnswerLockOut", on when not 0) and the reveal threshold ("AnswerFlip"). The
    // session starts from these when they are there.
    virtual int GetAnswerLockOutSetting() const { return -1; }
    virtual int GetAnswerFlipSetting() const { return -1; }

    // The web account as this run knows it, which keeps the password in memory only: the
    // application's; none without one.
    virtual CWebAccount* WebAccount() { return nullptr; }
};
