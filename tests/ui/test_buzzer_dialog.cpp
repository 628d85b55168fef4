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
#include <memory>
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

// A receiver of the family bound to the session.
template <class Receiver> std::unique_ptr<CInterface> BoundReceiver(CInteractive& session) {
    auto receiver = std::make_unique<Receiver>();
    receiver->InitialiseBase(&session);
    return receiver;
}

// A receiver that ends while its buzzer window is open (the window runs its own loop) is not
// touched once the window closes, whichever family it is.
TEST_F(BuzzerWindow, AReceiverThatEndsWhileTheWindowIsOpenIsLeftAlone) {
    struct Family {
        const char* name;
        std::unique_ptr<CInterface> (*make)(CInteractive&);
        int buzzerKey;
    };
    const Family families[] = {
        {"colour", &BoundReceiver<BuzzerReceiver>, 100},
        {"first generation", &BoundReceiver<FirstGenBuzzerReceiver>, 14},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        ScriptedReceiverWindows windows;
        ProgramSession session(windows);
        std::unique_ptr<CInterface> receiver = family.make(session);
        CChip* buzzed = session.ConnectHandset(7, -1, false, 0);
        ASSERT_NE(buzzed, nullptr);
        std::vector<CChip*> shown;
        windows.buzzer = [&](CChip& chip) {
            shown.push_back(&chip);
            receiver.reset();
        };
        CKeyCom buzz;
        buzz.m_key = BYTE(family.buzzerKey);
        buzz.m_handset = 7;
        receiver->QueueKey(buzz);
        receiver->ProcessSignInInput(SignInMode::Buzzer);
        receiver->ClearKeyQueue();
        ASSERT_EQ(session.GetBuzzerHolder(), 7);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, std::vector<CChip*>{buzzed});
        EXPECT_EQ(receiver, nullptr);
        session.RemoveAllChips();
    }
}

} // namespace
