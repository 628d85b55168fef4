#pragma once
// What the first-generation handsets' game screens share: texts written in the handsets' mark
// codes, and the joypad games' screen of the tile under a chip.

#include <QString>

#include <initializer_list>

class CChip;
class CInterface_KV1;
class tile;

namespace kv1 {

// A text of the handsets' marks and glyphs, given by their code units.
QString Mark(std::initializer_list<char16_t> units);

// Starts a joypad screen in the cleared message buffer. A chip off the wall rests its handset and
// a chip over an empty cell gets the bare header; answers whether one of them was sent, leaving
// nothing more to compose.
bool SendJoypadScreenWithoutTile(CInterface_KV1& driver, const CChip& chip, const tile* under);

// The joypad games' screen of the tile under a chip, framed while the chip holds it (or the
// screen without a tile).
void SendJoypadTileScreen(CInterface_KV1& driver, const CChip& chip, tile* under);

} // namespace kv1
