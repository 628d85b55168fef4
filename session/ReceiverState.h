#pragma once
// A receiver's connection state, which every driver keeps (CInterface) and the status pane shows.

enum class ReceiverState {
    // The driver never started.
    NotStarted = 0,
    // The serial receivers' drivers found no port to open: the status pane says a receiver is
    // connected, the driver waits for its port.
    NoPort = 1,
    // Starting; also what a session without a current driver answers: the status pane says no
    // receiver is connected.
    Starting = 2,
    // The receiver answered: the session writes its connection line.
    Ready = 3,
};
