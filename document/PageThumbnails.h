#pragma once
// The page overview's thumbnails drawn on the walls' shared threads, one page to a thread, so that
// the window keeps answering while a long activity's overview is made. Each finished thumbnail is
// handed back on the thread that asked for it, as soon as it is ready, to be shown at once.
//
// A page being drawn here belongs to its worker: the owner stops the drawing (Stop) before it
// changes, draws or drops one of the pages it asked for.

#include "wall/WallDrawContext.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

class CWall;

class CPageThumbnails {
public:
    // Called on the asking thread with each finished thumbnail (framed, not numbered).
    using Ready = std::function<void(CWall* wall, const QImage& framed)>;

    explicit CPageThumbnails(Ready ready);
    ~CPageThumbnails();
    CPageThumbnails(const CPageThumbnails&) = delete;
    CPageThumbnails& operator=(const CPageThumbnails&) = delete;

    // Asks for a width x height thumbnail of wall, drawn in the context. One not yet begun takes
    // the new size and context; one being drawn is left to finish at its own.
    void Request(CWall* wall, int width, int height, const CWallDrawContext& context);
    // Whether a thumbnail of wall is asked for and not yet handed back.
    bool IsBusy(const CWall* wall) const;
    bool IsBusy() const;
    // Waits for every thumbnail asked for and hands them back.
    void Finish();
    // Drops the thumbnails not yet begun, waits for those being drawn and hands back all that
    // are finished. Afterwards no worker touches any page.
    void Stop();

private:
    struct Shared;
    class Receiver;
    // A worker's loop: takes the next thumbnail asked for until none is left.
    static void Run(Shared& shared);
    // Hands every finished thumbnail back (m_ready) and forgets it.
    void HandBack();

    std::shared_ptr<Shared> m_shared;
    Ready m_ready;
    std::unique_ptr<Receiver> m_receiver; // on the asking thread: where the workers' news arrives
};
