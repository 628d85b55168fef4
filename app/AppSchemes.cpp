// The application's built-in colour schemes and their gallery pictures.

#include "app/ZephkoraApp.h"

#include "platform/Paths.h"
#include "wall/WallSchemePreview.h"

// Builds the schemes with a painter that works from the application folder, and cuts the library's
// gallery strip into one picture per scheme.
void CZephkoraApp::BuildSchemes() {
    CWallSchemePreview painter(GetAppFolder());
    m_schemes.BuildSchemes(&painter);
}

QList<QImage> CZephkoraApp::GetSchemePictures() const {
    QList<QImage> pictures;
    const QImage& strip = m_schemes.GetGalleryStrip();
    if (strip.isNull())
        return pictures;
    // Scheme i starts i cell widths from the left: the third begins at 2 * kCellWidth.
    for (int i = 0; i < m_schemes.GetSchemeCount(); ++i)
        pictures << strip.copy(i * CSchemeLibrary::kCellWidth, 0, CSchemeLibrary::kCellWidth,
                               CSchemeLibrary::kCellHeight);
    return pictures;
}
