#pragma once
// The program's diagnostic log as every folder writes it: a line appended to the application's log,
// nothing without an application.

#include <QString>

// Appends the line to the log.
void AppendToLog(const QString& text);
// Appends the line only the first time this run asks for that text.
void AppendToLogOnce(const QString& text);
