/*
 * Checks the sounds a document carries: importing files, compacting the list and playing through
 * the application. An import copies the file into the document's temporary folder as "~zksfx" plus
 * its index, keeps the original name in a parallel list and returns 100 plus the index, the number
 * a tile stores. Compaction shifts those indexes, so files, names and tile numbers have to move
 * together. Playback starts from the application, which finds the sound through the active
 * document, so the last test needs a main window and an activated document first.
 */
#include "DocTestSupport.h"
#include "document/ActivityStream.h"

#include "platform/audio/AudioOutput.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/View.h"

#include <QFileInfo>

namespace {

using DocSounds = DocTest;

// Imports n sounds of distinct lengths; tile i of the page carries the given mark sound numbers.
void AddSounds(DocTest& test, CZephkoraDoc& doc, int n) {
    const QString folder = test.sandbox.Path() + "/snd";
    QDir().mkpath(folder);
    for (int i = 0; i < n; ++i) {
        const QString path = folder + QStringLiteral("/s%1.wav").arg(i);
        WriteFileBytes(path, WaveBytes(100 * (i + 1), 1000));
        // The expected number holds only for a document that has no sounds yet. A failed assertion
        // leaves this helper alone; the calling test goes on.
        ASSERT_EQ(doc.ImportSoundFile(path), 100 + i);
    }
}

TEST_F(DocSounds, CompactionKeepsTheSoundsInUseNumberedWithoutGaps) {
    struct Case {
        QList<int> used; // sound numbers on tiles
        QList<int> kept; // original indexes that remain, in order
        QList<int> after;
    };
    // In the last case sound 1 is unused and goes, so index 2 becomes 1 and both tiles with 102
    // now hold 101. The kept order is that of the list, not of the tiles, and 7 stays because
    // numbers below 100 are not the document's own.
    const Case cases[] = {
        {{102}, {2}, {100}},
        {{}, {}, {}},
        {{100, 101, 102}, {0, 1, 2}, {100, 101, 102}},
        {{102, 100, 102, 7}, {0, 2}, {101, 100, 101, 7}},
    };
    for (const Case& c : cases) {
        CZephkoraDoc doc(hosts);
        AddSounds(*this, doc, 3);
        // Names and bytes are taken before compaction, which reuses the file names for other
        // contents.
        const QStringList files = doc.m_soundFiles;
        QList<QByteArray> bytes;
        for (const QString& f : files)
            bytes.append(ReadFileBytes(f));
        for (int i = 0; i < c.used.size(); ++i)
            doc.m_pWall->AddTile(i, 0, 1, 1)->m_showSound = BYTE(c.used[i]);
        doc.CompactSounds();
        ASSERT_EQ(doc.GetSoundCount(), c.kept.size());
        ASSERT_EQ(doc.m_soundNames.size(), c.kept.size());
        for (int k = 0; k < c.kept.size(); ++k) {
            // The file is renamed to its new index while the shown name stays: with {0, 2} kept,
            // "~zksfx1.wav" goes with "s2.wav".
            EXPECT_EQ(doc.m_soundFiles[k], doc.m_strTempFolder + QStringLiteral("~zksfx%1.wav").arg(k));
            EXPECT_EQ(doc.m_soundNames[k], QStringLiteral("s%1.wav").arg(c.kept[k]));
            EXPECT_EQ(ReadFileBytes(doc.m_soundFiles[k]), bytes[c.kept[k]]);
        }
        for (int i = 0; i < c.used.size(); ++i)
            EXPECT_EQ(doc.m_pWall->GetTile(i)->m_showSound, c.after[i]);
        // Nothing else is left in the folder.
        const QStringList left = QDir(doc.m_strTempFolder).entryList({"~zksfx*"}, QDir::Files);
        EXPECT_EQ(left.size(), c.kept.size());
    }
}

TEST_F(DocSounds, ImportsThatASaveCouldNotCarryAreRefused) {
    CZephkoraDoc doc(hosts);
    const QString folder = Folder("imp");
    // The stored copy gets a lower-case extension; the name shown keeps its case.
    WriteFileBytes(folder + "/SONG.MP3", QByteArray(1000, 'm'));
    EXPECT_EQ(doc.ImportSoundFile(folder + "/SONG.MP3"), 100);
    EXPECT_EQ(doc.m_soundFiles[0], doc.m_strTempFolder + "~zksfx0.mp3");
    EXPECT_EQ(doc.GetSoundName(0), QStringLiteral("SONG.MP3"));

    // The limit is inclusive: exactly kBufferSize bytes are accepted, one more is refused.
    WriteFileBytes(folder + "/limit.wav", QByteArray(ActivityStreamHost::kBufferSize, 'w'));
    WriteFileBytes(folder + "/over.wav", QByteArray(ActivityStreamHost::kBufferSize + 1, 'w'));
    WriteFileBytes(folder + "/text.txt", "x");
    EXPECT_EQ(doc.ImportSoundFile(folder + "/limit.wav"), 101);
    EXPECT_TRUE(messages.isEmpty());
    for (const char* refused : {"/over.wav", "/text.txt", "/missing.wav"}) {
        messages.clear();
        EXPECT_EQ(doc.ImportSoundFile(folder + refused), -1) << refused;
        EXPECT_EQ(messages, QStringList({GetText(139)})) << refused;
        EXPECT_EQ(types.last(), MB_OK | MB_ICONERROR);
    }
    // Refused imports use up no number.
    EXPECT_EQ(doc.GetSoundCount(), 2);

    // A tile byte holds 100 + 155 at most: the 157th sound is refused.
    WriteFileBytes(folder + "/tiny.wav", WaveBytes(10, 1));
    // The assertion also ends the loop: if an import failed, the count would stop growing.
    while (doc.GetSoundCount() < CZephkoraDoc::kMaxSounds)
        ASSERT_GT(doc.ImportSoundFile(folder + "/tiny.wav"), 0);
    EXPECT_EQ(doc.GetSoundCount(), 156);
    messages.clear();
    EXPECT_EQ(doc.ImportSoundFile(folder + "/tiny.wav"), -1);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(doc.GetSoundName(156), QString());
    EXPECT_EQ(doc.GetSoundName(-1), QString());
}

TEST_F(DocSounds, TheActivitysSoundsPlayThroughTheSoundEngineFromTheApplication) {
    ASSERT_TRUE(app->m_soundEngine.Init(std::make_unique<COfflineAudioOutput>()));
    // The application's main window, in which the activity comes to the front.
    CMDIFrameWnd main;
    // The guard is declared after the window, so it clears the pointer before the window is
    // destroyed, also when an assertion returns early.
    AfxSetMainWnd(&main);
    const struct MainWindowGone {
        ~MainWindowGone() { AfxSetMainWnd(nullptr); }
    } mainWindowGone;
    main.show();

    // Without an active activity document nothing plays and no name is given.
    app->PlaySound(100, 0, 0, 22050);
    EXPECT_FALSE(app->m_soundEngine.IsFilePlaying());
    EXPECT_EQ(app->GetSoundName(22), QString());

    const auto made = CMultiDocTemplate::Make<CZephkoraDoc, CMDIChildWnd, RecordingView>(
        187, QStringLiteral("\n\n\n\n.zkf"), hosts.Hosts());
    auto* document = dynamic_cast<CZephkoraDoc*>(made->OpenDocumentFile(QString(), false, true));
    ASSERT_NE(document, nullptr);
    CZephkoraDoc& doc = *document;
    AddSounds(*this, doc, 2);
    // Activation may need events to be processed, and the names and sounds below are looked up in
    // the active document.
    ASSERT_TRUE(PumpUntil([&] { return main.GetActiveDocument() == &doc; }));
    // Names use another base than playback: 21 is still the engine's own, 22 is the document's
    // index 0.
    EXPECT_EQ(app->GetSoundName(21), app->m_soundEngine.GetName(21));
    EXPECT_EQ(app->GetSoundName(22), QStringLiteral("s0.wav"));
    EXPECT_EQ(app->GetSoundName(23), QStringLiteral("s1.wav"));
    EXPECT_EQ(app->GetSoundName(24), QString());

    // Number 101 is index 1, which AddSounds wrote with 100 * 2 = 200 samples.
    app->PlaySound(101, 0, 0, 22050);
    EXPECT_TRUE(app->m_soundEngine.IsFilePlaying());
    EXPECT_EQ(app->m_soundEngine.Mixer().PlayingVoiceCount(), 1);
    // The sound's samples come out of the mixer: 200 samples at 8000 per second.
    std::vector<int16_t> out(2 * 22050);
    app->m_soundEngine.Mixer().Render(out.data(), 22050);
    int sounding = 0;
    // The output interleaves two channels, so every second value counts each frame once.
    for (size_t i = 0; i < out.size(); i += 2)
        sounding += out[i] != 0 ? 1 : 0;
    // At an output rate of 22050, for example, 200 * 22050 / 8000 gives 551 frames; the tolerance
    // allows for resampling and samples that are zero.
    EXPECT_NEAR(sounding, int(200 * app->m_soundEngine.Mixer().OutputRate() / 8000), 3);

    // A number past the list plays nothing and stops nothing; playing another replaces it.
    app->PlaySound(100, 0, 0, 22050);
    app->PlaySound(102, 0, 0, 22050);
    EXPECT_TRUE(app->m_soundEngine.IsFilePlaying());
    EXPECT_EQ(app->m_soundEngine.Mixer().PlayingVoiceCount(), 1);
    app->m_soundOn = false;
    // Stopped first, so that silence afterwards shows the switch kept the new sound from starting.
    app->m_soundEngine.StopFile();
    app->PlaySound(100, 0, 0, 22050);
    EXPECT_FALSE(app->m_soundEngine.IsFilePlaying());

    // A file that cannot be opened is written to the log.
    app->m_soundOn = true;
    // The list still names the file, so the failure comes at opening. PlayCustomSound takes the
    // index, not the tile number.
    QFile::remove(doc.m_soundFiles[0]);
    doc.PlayCustomSound(0);
    EXPECT_TRUE(Log().contains("Sound Open Error: "));
}

} // namespace
