#include "platform/InstalledSlot.h"

#include <gtest/gtest.h>

#include <optional>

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
