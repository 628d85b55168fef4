/*
 * Defines the program's shared constants: format tags, message numbers, header colours, wizard
 * rectangles and the symbol page. The message numbers are fetched while static objects are set up.
 * C++ fixes no order for that between source files, so another file's static initialiser must not
 * rely on these constants. The colour table is private to this file and is reached through
 * HeaderColour.
 */
#include "services/Globals.h"

#include "platform/WindowMessages.h"

// The tags differ in length (kTagActivityZkf009 has 6 characters, kTagActivity009 has 15), so each
// must be compared over its own length.
const QString kTagActivity008 = QStringLiteral("ZEPHKORADATA008");
const QString kTagActivityZkf009 = QStringLiteral("ZKF009");
const QString kTagActivity009 = QStringLiteral("ZEPHKORADATA009");
const QString kTagActivity010 = QStringLiteral("ZEPHKORADATA010");
const QString kTagActivity011 = QStringLiteral("ZEPHKORADATA011");
const QString kTagClassRecord001 = QStringLiteral("ZEPHKORACR001");
const QString kTagClassRecord002 = QStringLiteral("ZEPHKORACR002");
const QString kEmptyString;

// These numbers come from calls at run time, so they cannot be case labels in a switch.
const UINT WM_PROGRESS_INFO =
    RegisterWindowMessage(QStringLiteral("WM_PROGRESS_INFO-44E531B1_14D3_11d5_A025_006067718D04"));
const UINT WM_SERIAL_DEFAULT_COM = RegisterWindowMessage(QStringLiteral("CSerialWnd_DefaultComMsg"));
const UINT UWM_MOUSEMOVE =
    RegisterWindowMessage(QStringLiteral("UWM_MOUSEMOVE_MSG-44E531B1_14D3_11d5_A025_006067718D04"));
const UINT UWM_LBUTTONDOWN =
    RegisterWindowMessage(QStringLiteral("UWM_LBUTTONDOWN_MSG-44E531B1_14D3_11d5_A025_006067718D04"));
const UINT UWM_RBUTTONDOWN =
    RegisterWindowMessage(QStringLiteral("UWM_RBUTTONDOWN_MSG-44E531B1_14D3_11d5_A025_006067718D04"));
const UINT UWM_LBUTTONUP =
    RegisterWindowMessage(QStringLiteral("UWM_LBUTTONUP_MSG-44E531B1_14D3_11d5_A025_006067718D04"));
const UINT UWM_RBUTTONUP =
    RegisterWindowMessage(QStringLiteral("UWM_RBUTTONUP_MSG-44E531B1_14D3_11d5_A025_006067718D04"));
const UINT UWM_MOUSEACTIVATE =
    RegisterWindowMessage(QStringLiteral("UWM_MOUSEACTIVATE_MSG-44E531B1_14D3_11d5_A025_006067718D04"));

namespace {
// Each triple is red, green, blue. A row left out would still compile and be drawn black, because
// missing elements become zero.
constexpr uint8_t kHeaderColours[kHeaderColourRows][kHeaderColourHues][3] = {
    {{153, 177, 240},
     {194, 153, 240},
     {240, 153, 221},
     {240, 153, 155},
     {240, 216, 153},
     {199, 240, 153},
     {153, 240, 172},
     {153, 240, 238}},
    {{125, 156, 236},
     {177, 125, 236},
     {236, 125, 211},
     {236, 125, 129},
     {236, 205, 125},
     {184, 236, 125},
     {125, 236, 150},
     {125, 236, 233}},
    {{97, 134, 233},
     {162, 97, 233},
     {233, 97, 202},
     {233, 97, 100},
     {233, 196, 97},
     {168, 233, 97},
     {97, 233, 128},
     {97, 233, 230}},
    {{67, 77, 103},
     {84, 67, 103},
     {103, 67, 95},
     {103, 67, 68},
     {103, 94, 67},
     {86, 103, 67},
     {67, 103, 75},
     {67, 103, 102}},
    {{196, 202, 217},
     {206, 196, 217},
     {217, 196, 213},
     {217, 196, 197},
     {217, 211, 196},
     {207, 217, 196},
     {196, 217, 201},
     {196, 217, 217}},
};
} // namespace

QColor HeaderColour(int row, int hue) {
    // Out-of-range indexes are clamped, not rejected: row 7 becomes 4 and hue -1 becomes 0.
    row = qBound(0, row, kHeaderColourRows - 1);
    hue = qBound(0, hue, kHeaderColourHues - 1);
    const uint8_t* c = kHeaderColours[row][hue];
    return QColor(c[0], c[1], c[2], 255);
}

const CRect kWizardPreviewRect(10, 30, 472, 472);
const CRect kWizardSettingsRect(490, 30, 785, 255);

// Each symbol is one UTF-16 unit, so an index into the string picks a whole symbol.
const QString kHandsetSymbols =
    QStringLiteral("@_&#*~°±²³µ¼½¾$¡¿àáâãäåæçèéêëìíîïðñòóôõöøùúûüýÿ→∆∏∑∂∞←≠≈≤≥√αβγδεζηθλπρω");
