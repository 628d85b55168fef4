#pragma once
// Saving an export the teacher will look at: ask where (the proposed name in the save dialog),
// write a file beside the target, rename it over the target, then open it with the desktop's
// program for it. A failure says why and leaves any earlier file in place.

#include <QString>

#include <functional>

// write gets the path of the file beside the target and answers false with a reason on failure.
// Returns true when the file is in place (and was handed to the desktop to open); false when the
// teacher cancelled or writing failed (already reported).
bool SaveAndOpenExport(const QString& proposedName, const QString& extension, const QString& filterName,
                       const std::function<bool(const QString& path, QString* reason)>& write);
