#pragma once
// The pictures a wizard record names belong to the activity as its own media: files of the
// activity's media folder (its temporary folder) under names of its own, "~zk", a number, an
// extension. The record names them so, the save stores them with the activity's other media, and
// reopening the wizard or converting the activity finds them there. Only such a name is ever
// opened from a record; any other path (one read from a file) is kept as read and never opened.

#include <QString>

class CwImage;

// A name the activity may hold for its own media: "~zk", 1 to 9 digits, ".", 1 to 8 ASCII letters
// or digits.
bool IsOwnMediaName(const QString& name);

// Copies a picture file into the media folder (ending in a separator) under a new own media name,
// numbered on from lastNumber, which it advances, past names already taken there. The name, or an
// empty string when the file could not be copied.
QString KeepAsOwnMedia(const QString& file, const QString& folder, int& lastNumber);

// The path a record takes for a picture of the activity's pages: the bare name of its file when
// the file lies in the picture's own folder (the activity's media folder), else the file as the
// picture names it. A picture that may not be opened gives its name as it is.
QString RecordPictureName(const CwImage& picture);

// A bare name of a file of the activity's media folder: no folder in it, and the "~zk" the
// activity's own files begin with.
bool IsMediaFolderName(const QString& name);
