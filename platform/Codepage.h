#pragma once
// Windows-1252 ("ANSI code page") text as stored in activity files, class records and handset
// packets. Characters the code page lacks become '?', as the system's default character.

#include <QByteArray>
#include <QString>

QByteArray ToWindows1252(const QString& text);
QString FromWindows1252(const QByteArray& bytes);
QString FromWindows1252(const char* bytes, qsizetype length);
// One character; 0 for characters outside the code page is never returned: '?' instead.
char CharToWindows1252(QChar c);
QChar CharFromWindows1252(unsigned char b);
