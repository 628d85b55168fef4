#pragma once
// The picture of a wall background, of a tile side or of a picture drawing object: the name of its
// file, the decoded picture and a render of it at the size it was last drawn, so that drawing it
// again at the same place costs one block copy.

#include "platform/Geometry.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class QPainter;

// What a picture needs of the tile that owns it: the colour shown under its transparent parts is
// white for a hidden tile, else the fill of the face in view.
struct CPictureOwner {
    bool shown = true;
    bool marked = false;
    COLORREF faceFill = 0xFFFFFF;
    COLORREF markedFill = 0xFFFFFF;
};

class CwImage {
public:
    // How the picture fills the rectangle it is drawn into; 0 means no picture is assigned.
    enum AspectMode : int32_t {
        AspectNone = 0,
        AspectStretch = 1, // drawn at the whole rectangle
        AspectFit = 2,     // scaled to fit inside, centred; only its own area is drawn
        AspectTiled = 3,   // repeated from the top-left corner
        AspectFill = 4,    // scaled to cover, centred, the overflow cut off
    };

    CwImage();
    ~CwImage();
    CwImage(const CwImage&) = delete;
    CwImage& operator=(const CwImage&) = delete;

    // Forgets the picture: no bitmap, no render, mode 0, empty path.
    void Clear();
    // Releases the decoded picture (and its file); path, mode and render bitmap stay.
    void Unload();
    // Gives up what drawing made of the picture and can make again: the render, and the decoded
    // picture when it is still its file's as read (not pasted, resized or cropped here).
    void ReleaseDecoded();
    bool HasImage() const { return m_aspect != AspectNone; }
    bool IsLoaded() const { return Part().bitmap != nullptr; }
    // Whether drawing shows a picture: one is assigned and its file decodes (loaded now when
    // needed). A picture whose file is missing or damaged keeps its name but paints as none.
    bool CanDraw();

    // Names the file without loading it.
    void SetFile(const QString& path);
    // Names a file that an activity holds but that may not be opened (not one of the document's
    // own media names, or a name with mode 0): mode and name stay as read and are written back on
    // save, but the picture never loads that name; it shows empty.
    void SetUnopenedFile(int mode, const QString& name);
    // True while the picture names such a file.
    bool IsUnopened() const { return !Part().unopened.isEmpty() && Path() == Part().unopened; }
    // Sets mode and path, then loads; false when nothing could be loaded.
    bool Load(const QString& path, int aspect);
    // Sets the path (mode 1 when none was set) and loads.
    bool LoadFile(const QString& path);
    // Decodes the picture's file. A file that is missing or does not decode keeps its path and mode, so that
    // the picture is drawn empty but a save still refers to it. An unopened name, or a mode outside
    // 0..4, loads nothing and keeps the reference as it is; an empty path or mode 0 clears.
    bool LoadPicture();
    // A name that begins with "~" lies in the media folder.
    void ResolvePath();
    void SetAspectMode(int mode);
    int GetAspectMode() const { return m_aspect; }

    // Takes a copy of a bitmap (mode 1 when none was set); the path stays empty.
    void SetBitmap(const QImage& bitmap);
    // Loads the source's file again with its mode; the source's "~" name is resolved first.
    bool CopyFrom(CwImage& source);

    int GetWidth() const;
    int GetHeight() const;
    // The picture composed on opaque black; a null image when nothing is loaded.
    QImage GetHBITMAP() const;
    // The decoded picture (ARGB32 premultiplied) or null.
    const QImage* GetBitmap() const { return Part().bitmap.get(); }

    // Scales the picture to width x height (smooth); path and render stay as they are.
    void Resize(int width, int height);
    // Keeps the part (x, y, width, height) of the picture.
    void Crop(int x, int y, int width, int height);
    // Scales the picture down, keeping its aspect, until it fits the limit. A shrunk picture is
    // written as a new JPEG file in the media folder and the picture names that file; the original
    // file is never overwritten.
    void ShrinkToFit(const CRect& limit);
    // Writes the picture to its file as JPEG of the given quality (0..100).
    bool SaveJpeg(int quality);
    bool SaveJpegAs(const QString& path, int quality);

    // Adds the picture (on black) to the clipboard, keeping what is there in other formats.
    void CopyToClipboard() const;
    // Takes the clipboard's picture and writes it as a new "~zkclip<n>.jpg" in the media folder
    // (the private temporary folder when none is set). False when the clipboard has no picture.
    bool PasteFromClipboard();

    // Draws the picture into rect by its aspect mode, with a one-pixel black frame when frame is
    // set. owner (may be null) gives the colour under transparent parts.
    void Draw(QPainter& dc, const CRect& rect, bool frame, const CPictureOwner* owner);

    // Around a document save: remember the path and release the file, then load it again.
    void SavePathAndRelease();
    void ReloadSavedFile();

    const QString& GetFileName() const { return Path(); }
    const QString& GetSavedPath() const { return Part().savedPath; }
    void SetSavedPath(const QString& path) { MadePart().savedPath = path; }
    const QString& GetFolder() const { return m_folder; }
    void SetFolder(const QString& folder) { m_folder = folder; }
    COLORREF GetBackgroundColour() const { return Part().background; }
    void SetBackgroundColour(COLORREF colour) { MadePart().background = colour; }
    // The rectangle of the last render; empty when the next Draw renders again.
    const CRect& GetCacheRect() const { return Part().cacheRect; }

    // Where the picture lands inside a w x h rectangle for the fit and fill modes (drawn size and
    // offset, in integers as the render uses them), and the scale they use.
    struct Placement {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    static Placement PlaceFit(int pictureWidth, int pictureHeight, int w, int h);
    static Placement PlaceFill(int pictureWidth, int pictureHeight, int w, int h);

    // The program-wide number of the next pasted picture; starts at 0 with each run.
    static int NextClipNumber();
    static void ResetClipNumber();

private:
    void MarkStale() {
        if (m_part)
            m_part->cacheRect.SetRectEmpty();
    }
    void RenderCache(const CRect& rect, bool frame, const CPictureOwner* owner, qreal ratio);
    bool WriteJpegToNewFile(const QString& folder, const QString& prefix, int* counter, int quality);

    int32_t m_aspect = AspectNone;
    QString m_folder;
    // What only a picture that names a file, or was loaded, drawn, saved or named by an unopened
    // file has. Every tile holds three pictures and most show none, so this part is made when first
    // written.
    struct LoadedPart {
        // The picture's file (empty for none).
        QString path;
        QString savedPath;
        // The name that must not be opened (see SetUnopenedFile); empty when there is none.
        QString unopened;
        std::unique_ptr<QImage> bitmap;
        // The bitmap is the file at path as read, so it can be read again.
        bool readFromFile = false;
        COLORREF background = 0xFFFFFF;
        CRect cacheRect;
        QImage cache;
    };
    // Read: the made part, or an empty one. Write: the part, made when needed.
    const LoadedPart& Part() const;
    LoadedPart& MadePart();
    const QString& Path() const { return Part().path; }
    // A picture without a part keeps no empty path: it has one already.
    void SetPath(const QString& path) {
        if (m_part || !path.isEmpty())
            MadePart().path = path;
    }
    std::unique_ptr<LoadedPart> m_part;
};

// The position of the image writer for a MIME type among the installed writers and its format
// name, or -1 when there is none.
int GetEncoderClsid(const QString& mimeType, QByteArray& format);
