#pragma once
// Where the program finds its shipped folders and keeps its temporary files.

#include <QString>

// The data folder ("language", "texting", "fonts", "help", "clipart", "web.ini"), without a
// trailing separator: ZEPHKORA_DATA_DIR when set, else ../share/zephkora beside the program, else
// the build's or the repository's data folder.
QString GetAppFolder();

// The system's temporary folder, without a trailing separator: TMPDIR when it names a folder, else
// "/tmp". Never empty: a TMPDIR naming a missing folder would otherwise put every temporary file
// in the filesystem's root.
QString SystemTempFolder();
// The user's guide (README.md) as this copy of the program finds it: the installed guide,
// <prefix>/share/doc/zephkora/README.md beside a program in <prefix>/bin, else the repository's
// README.md for a program run from its build folder; an absolute path, empty when neither is there.
QString GetGuidePath();
// The same for a program in programFolder.
QString GuidePathBeside(const QString& programFolder);

// The per-user private temporary root ("zephkora-<uid>"), created with mode 0700 and checked
// (owned by the user, a real folder, mode 0700); when the check fails a fresh private folder is
// made instead. Ends with '/'.
QString PrivateTempRoot();
// The root is one made fresh for this run, the shared "zephkora-<uid>" being unusable.
bool IsRunOwnTempRoot();
// Forgets the cached root, so a test can point TMPDIR elsewhere.
void ResetPrivateTempRoot();
// At the end of a run: removes the root with everything in it when it was made fresh for this
// run (the shared "zephkora-<uid>" was unusable), and forgets it; the shared root stays.
void RemoveRunOwnTempRoot();

// The per-user folder for sockets and lock files that no other account may reach and that every
// copy of the program finds again: "$XDG_RUNTIME_DIR/zephkora/" when the runtime folder is the
// user's own and closed to others (the "zephkora" folder made with mode 0700 and checked like the
// temporary root), else the temporary folder's "zephkora-<uid>" when it passes that check, else
// "zephkora/run/" in the user's configuration folder (checked the same way). Ends with '/'.
QString UserRuntimeFolder();
