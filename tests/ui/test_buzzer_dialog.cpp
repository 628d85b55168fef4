// The buzzer window: the chip of the pupil who buzzed first, large and outlined, with the pupil's
// name under it sized from the room left, or alone and centred; and the session's windows, which
// open it over the main window when a receiver asks once its tick is over. A screenshot goes into the build
// folder's "screenshots".

#include "games/GameDialogSupport.h"

#include "handsets/FirstGenHidReceiver.h"
#include "handsets/KV2Receiver.h"
#include "handsets/ProgramSession.h"
#include "results/Student.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "support/ScriptedReceiverWindows.h"
#include "ui/games/BuzzerDlg.h"
#include "ui/games/ReceiverDlgWindows.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

class BuzzerWindow : public ::testing::Test {
protected:
    void TearDown() override { chip.m_student = nullptr; }
    // The window as it paints itself at a size.
    QImage Paint(CBuzzerDlg& dialog, QSize size) {
        dialog.setFixedSize(size);
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        dialog.render(&picture);
        return picture;
    }
    static bool IsBlack(QRgb pixel) { return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40; }
    // Rows of the picture that hold a dark pixel within the box.
    static int DarkPixels(const QImage& picture, const QRect& box) {
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (IsBlack(picture.pixel(x, y)))
                    ++dark;
        return dark;
    }

    DialogServices services;
    CChip chip{7, 2};
    CStudent pupil{3};
};

TEST_F(BuzzerWindow, AChipWithoutANameStandsAloneInTheMiddle) {
    CBuzzerDlg dialog;
    dialog.m_pChip = &chip;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), GetText(1737));
    for (QSize size : {QSize(300, 220), QSize(140, 300)}) {
        SCOPED_TRACE(size.width());
        const QImage picture = Paint(dialog, size);
        const QRect chipRect = CBuzzerDlg::ChipRect(size, QString());
        EXPECT_EQ(chipRect, QRect((size.width() - 100) / 2, (size.height() - 100) / 2, 100, 100));
        // The black outline on the square's edges, the chip inside, nothing below it.
        EXPECT_TRUE(IsBlack(picture.pixel(chipRect.left(), chipRect.center().y())));
        EXPECT_TRUE(IsBlack(picture.pixel(chipRect.right(), chipRect.center().y())));
        EXPECT_TRUE(IsBlack(picture.pixel(chipRect.center().x(), chipRect.top())));
        EXPECT_TRUE(IsBlack(picture.pixel(chipRect.center().x(), chipRect.bottom())));
        EXPECT_NE(picture.pixel(chipRect.center()), picture.pixel(2, 2));
        EXPECT_EQ(DarkPixels(picture, QRect(0, chipRect.bottom() + 3, size.width(),
                                            size.height() - chipRect.bottom() - 3)),
                  0);
    }
}

TEST_F(BuzzerWindow, ANameGoesUnderTheChipSizedFromTheRoomLeft) {
    pupil.GetDisplayNameBuffer() = QStringLiteral("Amelia");
    chip.m_student = &pupil;
    CBuzzerDlg dialog;
    dialog.m_pChip = &chip;
    dialog.OnInitDialog();
    for (QSize size : {QSize(300, 220), QSize(160, 150)}) {
        SCOPED_TRACE(size.height());
        const QImage picture = Paint(dialog, size);
        const QRect chipRect = CBuzzerDlg::ChipRect(size, dialog.GetName());
        EXPECT_EQ(chipRect, QRect((size.width() - 100) / 2, 10, 100, 100));
        EXPECT_TRUE(IsBlack(picture.pixel(chipRect.left(), chipRect.center().y())));
        const QRect nameBox = CBuzzerDlg::NameRect(size, chipRect);
        EXPECT_EQ(nameBox, QRect(0, 110, size.width(), size.height() - 110));
        EXPECT_EQ(CBuzzerDlg::NamePixelSize(nameBox), (size.height() - 110) / 2);
        // The name is written, in black, in the box under the chip.
        EXPECT_GT(DarkPixels(picture, nameBox.adjusted(0, 2, 0, 0)), 20);
        if (size.width() == 300)
            picture.save(ScreenshotFolder() + QStringLiteral("/buzzer_window.png"));
    }
}

TEST_F(BuzzerWindow, TheSessionsWindowsOpenItOverTheirOwnerUntilItCloses) {
    auto mainWindow = std::make_unique<QWidget>();
    CReceiverDlgWindows windows;
    windows.SetOwner(mainWindow.get());
    // Runs the window, finding it while it runs and closing it as the teacher would: the chip it
    // showed and the window it opened over.
    auto run = [&] {
        QPointer<CBuzzerDlg> opened;
        std::pair<CChip*, QWidget*> seen{nullptr, reinterpret_cast<QWidget*>(1)};
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = dynamic_cast<CBuzzerDlg*>(w); dialog && dialog->isVisible())
                    opened = dialog;
            if (opened) {
                seen = {opened->m_pChip, opened->parentWidget()};
                opened->reject();
            }
        });
        windows.RunBuzzer(chip);
        // Closed and gone once it returns.
        EXPECT_TRUE(opened.isNull());
        return seen;
    };
    EXPECT_EQ(run(), std::make_pair(&chip, mainWindow.get()));
    // Once the main window has gone the window opens on its own.
    mainWindow.reset();
    EXPECT_EQ(run(), std::make_pair(&chip, static_cast<QWidget*>(nullptr)));
}

// The colour receiver bound to the session without a device; its commands stay in its queues.
class BuzzerReceiver : public CInterface_KV2_HID {
public:
    using CInterface_KV2_HID::InitialiseBase;
};

TEST_F(BuzzerWindow, ABuzzThroughTheColourReceiverOpensTheWindowOnlyAfterTheTick) {
    QWidget mainWindow;
    CReceiverDlgWindows windows;
    windows.SetOwner(&mainWindow);
    ProgramSession session(windows);
    BuzzerReceiver receiver;
    receiver.InitialiseBase(&session);
    CChip* first = session.ConnectHandset(7, -1, false, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(session.ConnectHandset(9, -1, false, 0), nullptr);

    auto openWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CBuzzerDlg*>(w); dialog && dialog->isVisible())
                return dialog;
        return static_cast<CBuzzerDlg*>(nullptr);
    };
    CKeyCom buzz;
    buzz.m_key = 100;
    buzz.m_handset = 7;
    receiver.QueueKey(buzz);
    receiver.ProcessSignInInput(SignInMode::Buzzer);
    receiver.ClearKeyQueue();
    // The tick is over and the window not open yet; the buzzer is taken.
    EXPECT_EQ(openWindow(), nullptr);
    EXPECT_EQ(session.GetBuzzerHolder(), 7);

    CChip* shown = nullptr;
    QWidget* shownOver = nullptr;
    int lateHolder = -1;
    QTimer::singleShot(0, [&] {
        CBuzzerDlg* dialog = openWindow();
        if (!dialog)
            return;
        shown = dialog->m_pChip;
        shownOver = dialog->parentWidget();
        // Another buzz while the window is open is not taken.
        CKeyCom late = buzz;
        late.m_handset = 9;
        receiver.QueueKey(late);
        receiver.ProcessSignInInput(SignInMode::Buzzer);
        receiver.ClearKeyQueue();
        lateHolder = session.GetBuzzerHolder();
        dialog->reject();
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, first);
    EXPECT_EQ(shownOver, &mainWindow);
    EXPECT_EQ(lateHolder, 7);
    // Closed: the buzzer is free again.
    EXPECT_EQ(session.GetBuzzerHolder(), 0);
    EXPECT_EQ(openWindow(), nullptr);
    session.RemoveAllChips();
}

// The first-generation receiver, bound the same way.
class FirstGenBuzzerReceiver : public CInterface_KV1_HID {
public:
    using CInterface_KV1_HID::InitialiseBase;
};

// A receiver bound to the session, made in storage the test keeps: its end runs its destructor and
// keeps the bytes the destructor leaves, so that anything the program writes to the ended receiver
// afterwards shows as a change of them. Freed, the receiver's memory would take such a write unseen
// in a normal build (only a sanitizer would see it).
template <class Receiver> class KeptReceiver {
public:
    explicit KeptReceiver(CInteractive& session)
        : m_storage(static_cast<unsigned char*>(::operator new(sizeof(Receiver), kAlignment))),
          m_receiver(new (m_storage) Receiver) {
        m_receiver->InitialiseBase(&session);
    }
    ~KeptReceiver() {
        End();
        ::operator delete(m_storage, kAlignment);
    }
    KeptReceiver(const KeptReceiver&) = delete;
    KeptReceiver& operator=(const KeptReceiver&) = delete;

    Receiver* operator->() const { return m_receiver; }
    bool Ended() const { return m_receiver == nullptr; }
    void End() {
        if (!m_receiver)
            return;
        m_receiver->~Receiver();
        m_receiver = nullptr;
        m_left.assign(m_storage, m_storage + sizeof(Receiver));
    }
    // The bytes of the ended receiver that changed since its end.
    int BytesWrittenSinceItsEnd() const {
        int changed = 0;
        for (size_t i = 0; i < m_left.size(); ++i)
            changed += m_left[i] != m_storage[i] ? 1 : 0;
        return changed;
    }

private:
    static constexpr std::align_val_t kAlignment{alignof(Receiver)};
    unsigned char* m_storage;
    Receiver* m_receiver;
    std::vector<unsigned char> m_left;
};

// The receiver buzzes for handset 7 and ends while its buzzer window is open (the window runs its
// own loop). What is wrong once the window has closed, or nothing: the ended receiver is written to,
// or a signal goes out for it (the session's chip counts every packet sent to its handset).
template <class Receiver> std::string EndWhileTheBuzzerWindowIsOpen(int buzzerKey) {
    ScriptedReceiverWindows windows;
    ProgramSession session(windows);
    KeptReceiver<Receiver> receiver(session);
    CChip* buzzed = session.ConnectHandset(7, -1, false, 0);
    if (!buzzed)
        return "handset 7 did not join";
    std::vector<CChip*> shown;
    int32_t sequenceAtTheEnd = 0;
    windows.buzzer = [&](CChip& chip) {
        shown.push_back(&chip);
        receiver.End();
        sequenceAtTheEnd = buzzed->m_sequence;
    };
    CKeyCom buzz;
    buzz.m_key = BYTE(buzzerKey);
    buzz.m_handset = 7;
    receiver->QueueKey(buzz);
    receiver->ProcessSignInInput(SignInMode::Buzzer);
    receiver->ClearKeyQueue();
    if (session.GetBuzzerHolder() != 7)
        return "the buzz was not taken";
    QCoreApplication::processEvents();
    std::string wrong;
    if (shown != std::vector<CChip*>{buzzed})
        wrong += "the window did not show the chip that buzzed, once; ";
    if (!receiver.Ended())
        return wrong + "the receiver did not end";
    if (const int bytes = receiver.BytesWrittenSinceItsEnd())
        wrong +=
            std::to_string(bytes) + " bytes of the ended receiver were written after its window closed; ";
    if (buzzed->m_sequence != sequenceAtTheEnd)
        wrong += "a packet went out to the handset for the ended receiver; ";
    session.RemoveAllChips();
    return wrong;
}

// A receiver that ends while its buzzer window is open is not touched once the window closes,
// whichever family it is. Each runs in a child process of the test program: a write to the ended
// receiver's freed members damages the heap, which a normal build may only notice later, anywhere;
// the child's exit says what went wrong, or that it broke off.
TEST_F(BuzzerWindow, AReceiverThatEndsWhileTheWindowIsOpenIsLeftAlone) {
    // A child that starts afresh rather than a fork of this process and its threads.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [](std::string (*scenario)(int), int buzzerKey) {
        const std::string wrong = scenario(buzzerKey);
        std::fputs(wrong.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(wrong.empty() ? 0 : 1);
    };
    EXPECT_EXIT(run(&EndWhileTheBuzzerWindowIsOpen<BuzzerReceiver>, 100), testing::ExitedWithCode(0), "")
        << "colour";
    EXPECT_EXIT(run(&EndWhileTheBuzzerWindowIsOpen<FirstGenBuzzerReceiver>, 14), testing::ExitedWithCode(0),
                "")
        << "first generation";
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
