#pragma once
// Message boxes with the framework's flags and answers. Tests install a handler that answers
// without showing a window.

#include "platform/Types.h"

#include <QString>
#include <functional>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
// The second button is the default one, which Return presses: a question whose first answer loses
// data (Yes, OK) asks with it, so that the answer that keeps the data is the default.
constexpr UINT MB_DEFBUTTON2 = 0x100;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDRETRY = 4;

// Shows a modal message box titled with the program's name; answers the button pressed.
int AfxMessageBox(const QString& text, UINT type = MB_OK);
// The same with the loaded language's text of an id.
int AfxMessageBox(int textId, UINT type = MB_OK);

// Where a message box given a text id finds its text: the loaded language's text table, installed
// by the program's text helpers. Without a lookup the box shows "<id>", as for a missing text.
void SetMessageTextLookup(std::function<QString(int textId)> lookup);

using MessageBoxHandler = std::function<int(const QString& text, UINT type)>;
// Replaces the window with a handler (tests); an empty handler restores the window.
void SetMessageBoxHandler(MessageBoxHandler handler);
