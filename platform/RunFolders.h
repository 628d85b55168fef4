#pragma once
// The working folders a run makes in the temporary root ("zktemp1/", "zktemp2/", ...: an
// activity's unpacked pictures and sounds), the root a run makes for itself where the shared one
// cannot be used, and how a later start tells those of a run that has ended from those of a run
// still at work. A run that ends in order removes its own; one that was killed or crashed leaves
// them, and the next start removes them.
//
// A folder is marked with the run that made it: the system's boot, the process's number and the
// moment the process started, which together name one process of one boot, however often the
// system hands the number out again. A folder whose mark names no living process is of a run that
// has ended. A folder without the mark is never removed: it may be one being made this moment, or
// not the program's at all.

#include <QByteArray>
#include <QString>

// The mark of this run: "<boot id> <process number> <start time in clock ticks since boot>";
// empty where the system does not say.
QByteArray CurrentRunStamp();
// The mark file's name inside a marked folder.
QString RunMarkFileName();
// Marks the folder this run has just made as its own (the mark is put in place whole or not at
// all). A folder that cannot be marked is left to the run's own end, as before.
void MarkRunFolder(const QString& folder);
// True while the process the mark names runs.
bool IsRunAlive(const QByteArray& stamp);
// Removes from the temporary root every working folder "zktemp<n>" (n from 1) that is the user's
// own, a real folder, and carries the mark of a run that has ended: its files and links (never
// followed), then the folder; a folder holding a folder of its own keeps it and stays. The number
// of folders removed.
int RemoveFoldersOfEndedRuns(const QString& root);
// Removes from the system's temporary folder every root "zephkora-XXXXXX" that a run made for
// itself (where the shared root was not the user's private folder) and that is the user's own, a
// real folder closed to others, and marked by a run that has ended: everything in it (links as
// links, never followed), then the root. The number of roots removed.
int RemoveTempRootsOfEndedRuns(const QString& systemTemp);
