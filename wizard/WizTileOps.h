#pragma once
// The operations of a wizard entry beyond its data: entries made from texts, the tests and small
// edits the wizard and its generators use.

#include "wizard/WizTile.h"

#include <QString>

wiztile MakeWizTile(const QString& text);
wiztile MakeWizTile(const QString& text, int group);
wiztile MakeWizTile(const QString& text, const QString& text2);

// Both texts empty (pictures and drawings do not count).
bool HasNoTexts(const wiztile& entry);
void SwapTexts(wiztile& entry);
bool HasPicture(const wiztile& entry);
// Face, else marked face, else cover; null when none.
CwImage* GetFirstPicture(const wiztile& entry);
bool HasDrawing(const wiztile& entry);
CSketchArea* GetFirstDrawing(const wiztile& entry);
void ClearSounds(wiztile& entry);
// Column and row -1: the entry has no cell yet.
void ClearPosition(wiztile& entry);
