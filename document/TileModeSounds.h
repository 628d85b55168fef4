#pragma once
// The default sounds of the tile modes, by their number in the sound list: the mouse's tile modes
// and the arranging commands (sweeps, peeks) play the same ones.

inline constexpr int kSoundSelect = 1;
inline constexpr int kSoundUnmark = 2;
inline constexpr int kSoundMark = 3;
inline constexpr int kSoundShowHide = 4;
inline constexpr int kSoundPeek = 5;
