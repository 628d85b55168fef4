#pragma once
// Program-wide constants and the registered message numbers, ready before start-up runs.

#include "platform/Geometry.h"
#include "platform/Types.h"

#include <QColor>
#include <QString>

// Tags that open the program's document formats.
extern const QString kTagActivity008;
extern const QString kTagActivityZkf009;
extern const QString kTagActivity009;
extern const QString kTagActivity010;
extern const QString kTagActivity011; // written by every save
extern const QString kTagClassRecord001;
extern const QString kTagClassRecord002; // written by every save
extern const QString kEmptyString;

// Registered messages. The six mouse messages carry exactly the names the mouse-hook side uses.
extern const UINT WM_PROGRESS_INFO;
extern const UINT WM_SERIAL_DEFAULT_COM;
extern const UINT UWM_MOUSEMOVE;
extern const UINT UWM_LBUTTONDOWN;
extern const UINT UWM_RBUTTONDOWN;
extern const UINT UWM_LBUTTONUP;
extern const UINT UWM_RBUTTONUP;
extern const UINT UWM_MOUSEACTIVATE;

// Colours of the owner-drawn list headers: row = the state drawn, column = hue 0..7.
constexpr int kHeaderColourRows = 5;
constexpr int kHeaderColourHues = 8;
QColor HeaderColour(int row, int hue);

// Layout of the creation wizard dialog.
extern const CRect kWizardPreviewRect;
extern const CRect kWizardSettingsRect;

// The symbol page of handset text entry.
extern const QString kHandsetSymbols;
