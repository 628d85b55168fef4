#pragma once
// What the handsets do while the class register is the session's document: the register chooses
// the mode and the current receiver shows its screens and routes the pupils' keys and texts.

enum class SignInMode {
    // The resting screen: each pupil's card, or a please-wait screen on the colour handsets.
    Idle = 0,
    // Pupils type their name fields.
    NameEntry = 1,
    // Pupils pick their own name from the class list.
    PickName = 2,
    // Pupils choose one of the teams.
    TeamChoice = 3,
    // The first handset to press wins the buzzer.
    Buzzer = 4,
    // Each handset shows its number and firmware state.
    HandsetStatus = 5,
    // Pupils answer the register's data questions.
    DataEntry = 6,
};
