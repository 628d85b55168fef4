#include "platform/InstalledSlot.h"
#include "support/WaitForEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace {

// A host that keeps a note only while it answers, as the drawing host keeps the pen's last stroke.
struct NotingHost {
    int note = 0;
    int stoppedAnswering = 0;
    static void StopsAnswering(NotingHost& host) {
        host.note = 0;
        ++host.stoppedAnswering;
    }
};

struct PlainHost {};

// What a receiver's thread asks the slot for, as it asks for the clock.
struct Answer {
    int number = 0;
};

} // namespace

// The last object installed answers; an installer that ends takes its own object out wherever it
// stands, so that an object gone never answers again, whatever order the installers end in.
TEST(InstalledSlot, TheLastInstalledAnswersAndAnEndedInstallerNeverLeavesItsObjectBehind) {
    PlainHost first;
    PlainHost second;
    PlainHost third;
    EXPECT_EQ(InstalledSlot<PlainHost>::Get(), nullptr);
    {
        std::optional<InstalledSlot<PlainHost>::Installer> a(std::in_place, first);
        std::optional<InstalledSlot<PlainHost>::Installer> b(std::in_place, second);
        EXPECT_EQ(InstalledSlot<PlainHost>::Get(), &second);
        // The one below ends first: the one above still answers, and when it ends nothing does.
        a.reset();
        EXPECT_EQ(InstalledSlot<PlainHost>::Get(), &second);
        b.reset();
        EXPECT_EQ(InstalledSlot<PlainHost>::Get(), nullptr);

        // Three deep, the middle one ending first: the top answers, then the bottom.
        a.emplace(first);
        b.emplace(second);
        std::optional<InstalledSlot<PlainHost>::Installer> c(std::in_place, third);
        b.reset();
        EXPECT_EQ(InstalledSlot<PlainHost>::Get(), &third);
        c.reset();
        EXPECT_EQ(InstalledSlot<PlainHost>::Get(), &first);
    }
    EXPECT_EQ(InstalledSlot<PlainHost>::Get(), nullptr);
}

// An object that keeps something only while it answers is told when it stops: when another is
// installed over it and when its own installer ends while it answers, never when it was not
// answering anyway.
TEST(InstalledSlot, AnObjectIsToldWhenItStopsAnswering) {
    NotingHost window;
    NotingHost dialog;
    const InstalledSlot<NotingHost>::Installer windowInstalled(window);
    window.note = 1;
    {
        const InstalledSlot<NotingHost>::Installer dialogInstalled(dialog);
        EXPECT_EQ(window.note, 0);
        EXPECT_EQ(window.stoppedAnswering, 1);
        dialog.note = 2;
    }
    EXPECT_EQ(dialog.note, 0);
    EXPECT_EQ(dialog.stoppedAnswering, 1);
    EXPECT_EQ(InstalledSlot<NotingHost>::Get(), &window);

    // Taken out from below the one answering, it is not told again.
    NotingHost below;
    {
        std::optional<InstalledSlot<NotingHost>::Installer> belowInstalled(std::in_place, below);
        const InstalledSlot<NotingHost>::Installer dialogInstalled(dialog);
        EXPECT_EQ(below.stoppedAnswering, 1);
        belowInstalled.reset();
        EXPECT_EQ(below.stoppedAnswering, 1);
        EXPECT_EQ(InstalledSlot<NotingHost>::Get(), &dialog);
    }
    EXPECT_EQ(InstalledSlot<NotingHost>::Get(), &window);
}

// A receiver's thread asks for the clock while the application's thread puts clocks in place and
// takes them out again: it finds an installed object or none, and never what an ended installer
// held. Each installer is made and freed on its own, after the reader has looked at the slot while
// it answered; the reader tells how far it got without ordering anything (relaxed), so that a
// reader that read an installer would be seen reading freed memory (ThreadSanitizer, the
// AddressSanitizer build).
TEST(InstalledSlot, AnotherThreadReadsTheSlotWhileItsInstallersEnd) {
    Answer answers[2] = {{1}, {2}};
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::atomic<int> found{0};
    std::thread reader([&] {
        while (!done.load(std::memory_order_relaxed)) {
            if (const Answer* answer = InstalledSlot<Answer>::Get()) {
                if (answer->number != 1 && answer->number != 2)
                    wrong.fetch_add(1, std::memory_order_relaxed);
                found.fetch_add(1, std::memory_order_relaxed);
            }
            reads.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Now and then one below the top one, which ends while the top one answers or after it.
        auto below =
            i % 3 == 0 ? std::make_unique<InstalledSlot<Answer>::Installer>(answers[(i + 1) % 2]) : nullptr;
        auto installed = std::make_unique<InstalledSlot<Answer>::Installer>(answers[i % 2]);
        const int before = reads.load(std::memory_order_relaxed);
        // Two reads more: one of them began after these installers did.
        ASSERT_TRUE(WaitUntil([&] { return reads.load(std::memory_order_relaxed) >= before + 2; }));
        if (i % 2)
            below.reset();
        installed.reset();
        below.reset();
    }
    done.store(true, std::memory_order_relaxed);
    reader.join();
    EXPECT_EQ(InstalledSlot<Answer>::Get(), nullptr);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(found.load(), 0) << "the reader never found an object installed";
}
