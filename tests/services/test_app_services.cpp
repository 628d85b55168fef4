#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "services/Translation.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// An application stand-in that writes its log down, installed while it lives as the fixtures of
// the other folders install theirs.
class RecordingServices : public CAppServices {
public:
    // The prefix keeps the start flag visible in the recorded line: "0 " for NewLog, "1 " for the
    // other case.
    void WriteLog(const QString& text, LogStart start) override {
        lines << (start == LogStart::NewLog ? "0 " : "1 ") + text;
    }
    void WriteLogOnce(const QString& text) override { lines << "once " + text; }
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString*) override { return true; }
    bool NeedsWideScriptFont() const override { return true; }
    QString GetTempFolder() const override { return QStringLiteral("/run/app/"); }
    const CTranslation& GetTranslation() const override { return m_translation; }

    QStringList lines;

private:
    const InstalledSlot<CAppServices>::Installer m_installed{*this};
    CTranslation m_translation;
};

} // namespace

TEST(AppServices, WithoutAnApplicationThePlainStandInAnswersNothingThere) {
    // An object left installed by an earlier test would answer all the calls below, so the test
    // stops here in that case.
    ASSERT_FALSE(CAppServices::IsInstalled());
    CAppServices& plain = CAppServices::Instance();
    AppendToLog(QStringLiteral("nobody reads this"));
    AppendToLogOnce(QStringLiteral("nor this"));
    plain.PlaySound(6, 0, 0, 22050);
    QString reason;
    EXPECT_FALSE(plain.PlaySoundFile(QStringLiteral("/no/such.wav"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(plain.NeedsWideScriptFont());
    EXPECT_TRUE(plain.GetTempFolder().isEmpty());
    EXPECT_TRUE(plain.GetTranslation().code.isEmpty());
    EXPECT_EQ(GetText(1018), QStringLiteral("<1018>"));
    EXPECT_TRUE(IsTextMissing(1018));
    EXPECT_EQ(plain.GetSpinSpeed(), CAppServices::kDefaultSpin);
    EXPECT_EQ(plain.GetHandsetChannel(), -1);
    plain.SetHandsetChannel(3);
    EXPECT_EQ(plain.GetHandsetChannel(), -1) << "the stand-in keeps no setting";
    EXPECT_FALSE(plain.IsPredictiveTextOn());
    EXPECT_EQ(plain.GetDictionary(), nullptr);
}

TEST(AppServices, TheLogFunctionsReachTheInstalledApplicationAndPutTheStandInBackAfter) {
    {
        RecordingServices app;
        EXPECT_TRUE(CAppServices::IsInstalled());
        EXPECT_EQ(&CAppServices::Instance(), &app);
        AppendToLog(QStringLiteral("a line"));
        AppendToLogOnce(QStringLiteral("a line once"));
        // AppendToLog passes a start other than NewLog, hence the "1 " prefix; the once variant
        // arrives through WriteLogOnce.
        EXPECT_EQ(app.lines, QStringList({"1 a line", "once a line once"}));
        {
            // A second stand-in over the first gives the first back when it goes.
            RecordingServices inner;
            AppendToLog(QStringLiteral("inner"));
            EXPECT_EQ(inner.lines, QStringList({"1 inner"}));
        }
        EXPECT_EQ(&CAppServices::Instance(), &app);
    }
    // The first one had found the plain stand-in: putting that back leaves no application.
    EXPECT_FALSE(CAppServices::IsInstalled());
    EXPECT_TRUE(CAppServices::Instance().GetTempFolder().isEmpty());
}
