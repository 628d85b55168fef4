#pragma once
// The raster paint engine's arithmetic for putting premultiplied colours over pixels, for the
// fills drawn straight into pictures.

#include <QtGlobal>

// Each of the pixel's four channels times a / 255, rounded as the engine rounds.
inline uint ByteMul(uint x, uint a) {
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}
