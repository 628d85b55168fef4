#pragma once
// Where a session gets its receivers. The drivers live a floor above the session, which implements
// this (handsets/SessionReceivers.h); the session is handed one when it is made (CSessionParts).
// This plain one makes receivers that never start, so a session runs alone without handsets.

#include <memory>

class CInterface;

// The receiver families a session holds one driver of.
enum class ReceiverFamily {
    Colour,         // the second-generation USB receiver, which drives colour handset screens
    FirstGenSerial, // the first-generation USB-serial receiver
    FirstGenHid,    // the first-generation USB receiver
    Tindrel,        // the second handset family's serial receiver
};

class CReceiverMaker {
public:
    CReceiverMaker() = default;
    virtual ~CReceiverMaker() = default;
    CReceiverMaker(const CReceiverMaker&) = delete;
    CReceiverMaker& operator=(const CReceiverMaker&) = delete;

    // A new driver of the family.
    virtual std::unique_ptr<CInterface> MakeReceiver(ReceiverFamily family) const;
};
