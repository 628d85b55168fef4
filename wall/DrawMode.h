#pragma once
// How the wall draws its tiles. The document's interaction modes are these values: the wall looks
// at two of them (select marks the selected tiles, object select frames them with their drawing
// objects) and draws the others alike. A few drawings belong to no mode: a plain print, and the
// tiles as they are for thumbnails, previews and prints.
//
// The order counts: the document treats every mode from object select on as one that works on
// drawing objects, and every one from the pen on as a drawing tool.

#include <cstdint>

enum class DrawMode : int32_t {
    // A worksheet printed in print colours: white and grey fills, black lines and text, no bevels.
    PlainPrint = -2,
    // No mode: the tiles without selection marks or frames. A game that asks for no mode at its
    // start keeps the document's own.
    None = -1,
    Select = 0,
    Mark = 1,
    Hide = 2,
    Peek = 3,
    ObjectSelect = 4,
    Pen = 5,
    Highlighter = 6,
    Shape = 7,
    Eraser = 8,
    Text = 9,
    Camera = 10,
    // The tiles as they are, with no selection marks or frames: a mode that marks nothing.
    Plain = Mark,
};

// Object select and every drawing tool after it: the pointer works on drawing objects.
constexpr bool IsToolMode(DrawMode mode) {
    return mode >= DrawMode::ObjectSelect;
}

// The pen, highlighter, shape, eraser, text and camera tools.
constexpr bool IsDrawingTool(DrawMode mode) {
    return mode >= DrawMode::Pen;
}
