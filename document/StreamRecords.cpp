/*
 * Turns small document records into archive fields and back, each writer paired with a reader that
 * takes the fields in the same order, since the stream carries no field names. Readers first take
 * the values into locals and change the caller's object once the archive has not failed, so
 * damaged data leaves it as it was. The two public picture readers differ just in whether the old
 * contents are cleared. CheckStreamCount stands apart as the guard for counts.
 */
#include "document/StreamRecords.h"

#include "wall/Colour.h"
#include "wall/Image.h"
#include "wall/Scheme.h"
#include "wizard/WizardMedia.h"

bool CheckStreamCount(CArchive& ar, int64_t n, int64_t limit, int64_t minBytes) {
    if (ar.Failed())
        return false;
    if (n < 0 || n > limit) {
        ar.Fail(kArchiveGeneric);
        return false;
    }
    const qint64 left = ar.BytesLeft();
    // Dividing instead of multiplying n by minBytes cannot overflow. With 10 bytes left and
    // records of at least 4, the limit is 10 / 4 = 2, so a count of 3 fails. A negative BytesLeft
    // skips this test, and so does a minBytes of 0, which must not divide.
    if (left >= 0 && minBytes > 0 && n > left / minBytes) {
        ar.Fail(kArchiveEndOfFile);
        return false;
    }
    return true;
}

void WritePictureRef(CArchive& ar, const CwImage& picture) {
    ar.WriteInt(picture.GetAspectMode());
    ar.WriteString(picture.GetFileName());
}

namespace {
void ReadPictureRefAs(CArchive& ar, CwImage& picture, const QString& folder, bool fresh) {
    const int32_t mode = ar.ReadInt();
    const QString name = ar.ReadString();
    if (ar.Failed())
        return;
    // The reference is kept as the file holds it, so that a save writes it back. Only one of the
    // document's own media names may ever be opened; any other name could reach outside the
    // document's folder and stays a name. A name with mode 0 shows nothing and stays a name too.
    if (name.isEmpty() || (IsOwnMediaName(name) && mode != CwImage::AspectNone)) {
        if (!fresh)
            picture.Clear();
        picture.SetAspectMode(mode);
        picture.SetFile(name);
    } else {
        picture.SetUnopenedFile(mode, name);
    }
    // Set after either branch, so a name that stays unopened gets the folder too.
    if (!folder.isEmpty())
        picture.SetFolder(folder);
}
} // namespace

void ReadPictureRef(CArchive& ar, CwImage& picture, const QString& folder) {
    ReadPictureRefAs(ar, picture, folder, false);
}

void ReadNewPictureRef(CArchive& ar, CwImage& picture, const QString& folder) {
    ReadPictureRefAs(ar, picture, folder, true);
}

void WriteColour(CArchive& ar, const CColour& colour) {
    ar.WriteRgba({colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha()});
}

void ReadColour(CArchive& ar, CColour& colour) {
    const ArchiveRgba c = ar.ReadRgba();
    // The stream holds alpha last, while SetARGB takes it first.
    if (!ar.Failed())
        colour.SetARGB(c.alpha, c.red, c.green, c.blue);
}

void WriteTileStyle(CArchive& ar, const CScheme& s) {
    ar.WriteString(s.m_fontName);
    ar.WriteInt(s.m_fontSize);
    ar.WriteByte(s.m_shape);
    ar.WriteByte(s.m_border);
    ar.WriteByte(s.m_faceEdge);
    ar.WriteByte(s.m_markedEdge);
    // The order of this list is the stream order; ReadTileStyle must list the same six colours in
    // the same order.
    for (COLORREF c : {s.m_faceFill, s.m_markedFill, s.m_faceOutline, s.m_markedOutline, s.m_faceTextColour,
                       s.m_markedTextColour})
        ar.WriteInt(int32_t(c));
    ar.WriteInt(s.m_option1);
    ar.WriteInt(s.m_option2);
    ar.WriteInt(s.m_option3);
    ar.WriteInt(s.m_option4);
    ar.WriteByte(s.m_option5);
    ar.WriteInt(int32_t(s.m_wallColour));
    ar.WriteByte(s.m_wallGradient);
}

void ReadTileStyle(CArchive& ar, CScheme& s) {
    // Reading into a scheme of its own lets the single check at the end cover every field: s gets
    // the whole style or stays unchanged.
    CScheme read;
    read.m_fontName = ar.ReadString();
    read.m_fontSize = ar.ReadInt();
    read.m_shape = ar.ReadByte();
    read.m_border = ar.ReadByte();
    read.m_faceEdge = ar.ReadByte();
    read.m_markedEdge = ar.ReadByte();
    for (COLORREF* c : {&read.m_faceFill, &read.m_markedFill, &read.m_faceOutline, &read.m_markedOutline,
                        &read.m_faceTextColour, &read.m_markedTextColour})
        *c = COLORREF(ar.ReadInt());
    read.m_option1 = ar.ReadInt();
    read.m_option2 = ar.ReadInt();
    read.m_option3 = ar.ReadInt();
    read.m_option4 = ar.ReadInt();
    read.m_option5 = ar.ReadByte();
    read.m_wallColour = COLORREF(ar.ReadInt());
    read.m_wallGradient = ar.ReadByte();
    if (!ar.Failed())
        s.CopyFrom(read);
}
