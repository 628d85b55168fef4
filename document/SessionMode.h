#pragma once
// The session engine's mode: whether it is idle, busy with the receiver, or voting on a document
// with or without a running game. The documents ask the engine for it through their seam to it
// (Session.h), so the document is the lowest floor that compares the values.

#include <cstdint>

enum class SessionMode : int32_t {
    // No session: the wall draws its grid marks and the documents may be edited.
    Idle = 0,
    // Blocking receiver work or a reconnection is under way: the periodic poll leaves the receiver
    // alone, and the receivers ignore what comes in.
    Busy = 1,
    // Entered by no part of the program: a session that is neither idle nor busy, and neither
    // paused nor running a game.
    Unused = 2,
    // The document's handset mode without a running game, entered by its pause command: the chips
    // stay on the wall and the handsets' keys are ignored.
    Paused = 3,
    // A game runs on the document.
    Running = 4,
};
