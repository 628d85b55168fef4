#pragma once
// Helpers of the activity document tests: an application object with the English texts, message
// boxes and file dialogs answered without windows, the hosts the documents are made with (a host
// that writes down what the document asks of the main window, and the application's session), and
// small pictures, sounds and drawing objects.

#include "app/ZephkoraApp.h"
#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/FrameworkTestSupport.h"
#include "platform/Paths.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "services/TextHelpers.h"
#include "support/FakeClock.h"
#include "support/TestDocHosts.h"
#include "support/TestSupport.h"
#include "wall/SketchArea.h"
#include "wall/SketchObject.h"
#include "wall/Wall.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// A message about a file as the document shows it: the file's name on the line above.
inline QString Named(const QString& path, const QString& message) {
    return QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + message;
}

// A message that a stream stopped says so in the teacher's words (it ends early, a count does not
// fit, the disk failed) and shows no technical code: that goes to the log.
inline bool SaysDamaged(const QString& message) {
    const QStringList lines = message.split(QStringLiteral("\r\n"));
    const bool words =
        lines.contains(GetText(1945)) || lines.contains(GetText(1946)) || lines.contains(GetText(1947));
    return words && !message.contains(QStringLiteral("EArchive")) &&
           !message.contains(QStringLiteral("EFile"));
}

class RecordingHost : public CDocumentHost {
public:
    void SetGridText(const QString& text) override { gridText = text; }
    QString GridText() const { return gridText; }

    QString gridText;
    int uploads = 0;
    int sharingAsked = 0;
    bool allowSharing = false;
    QList<int> textStyles;
    CDocument* activeDocument = nullptr;

    void PrepareUpload(CZephkoraDoc&) override { ++uploads; }
    bool AskSharingPermission(CWizardSettings&) override {
        ++sharingAsked;
        return allowSharing;
    }
    void SelectTextStyle(int item) override { textStyles.append(item); }
    CDocument* GetActiveChildDocument() const override { return activeDocument; }
};

class DocTest : public ::testing::Test {
public:
    void SetUp() override {
        app = std::make_unique<CZephkoraApp>();
        app->WriteLog(QStringLiteral("test"), LogStart::NewLog);
        ASSERT_TRUE(app->LoadLanguage());
        ASSERT_EQ(GetText(147), QStringLiteral("Untitled"));
        // The documents take part in the application's session, and ask their main window's part
        // of the recording host.
        hosts.document = &host;
        hosts.session = &app->m_session;
        SetMessageBoxHandler([this](const QString& text, UINT type) {
            messages.append(text);
            types.append(type);
            return answer;
        });
        CFileDialog::SetHandler([this](CFileDialog& dialog) {
            dialogs.append(dialog.GetInitialFileName());
            if (chosenPath.isEmpty())
                return false;
            dialog.SetChosenPath(chosenPath);
            return true;
        });
    }
    void TearDown() override {
        CFileDialog::SetHandler({});
        SetMessageBoxHandler({});
        app.reset();
    }

    QString Log() const { return QString::fromUtf8(ReadFileBytes(app->LogFilePath())); }
    QString Folder(const QString& name) const {
        const QString path = sandbox.Path() + '/' + name;
        QDir().mkpath(path);
        return path;
    }

    TestSandbox sandbox;
    std::unique_ptr<CZephkoraApp> app;
    RecordingHost host;
    // What the documents of a test are made with.
    TestDocHosts hosts;
    QStringList messages;
    QList<UINT> types;
    int answer = IDOK;
    QStringList dialogs;
    QString chosenPath;
};

// A picture file of the given size; noise makes it large, a flat colour small.
inline QString WritePicture(const QString& path, int width, int height, bool noise, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    if (noise) {
        QRandomGenerator random(width * 7919 + height);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
    } else {
        image.fill(QColor(40, 160, 90));
    }
    image.save(path, format);
    return path;
}

// A mono 16-bit PCM WAVE file of n samples.
inline QByteArray WaveBytes(int samples, int value) {
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        data.append(char(value & 0xFF));
        data.append(char((value >> 8) & 0xFF));
    }
    const auto le32 = [](uint32_t v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    const auto le16 = [](uint16_t v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); };
    QByteArray out = "RIFF" + le32(uint32_t(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
                     le32(8000) + le32(16000) + le16(2) + le16(16) + "data" + le32(uint32_t(data.size())) +
                     data;
    return out;
}

// A filled rectangle on a layer, from (x1, y1) to (x2, y2) in layer pixels.
inline CSketchObject* AddBox(CSketchArea& layer, float x1, float y1, float x2, float y2, int fill) {
    auto box = std::make_unique<CSketchRect>(&layer, x1, y1);
    box->Resize(x2, y2);
    box->SetFillColour(fill);
    box->RecalcBounds();
    return layer.AddObject(std::move(box));
}
