/*
 * Keeps the state common to all result sets: name, kind, display mode, thumbnail and changed flag.
 * The thumbnail is held both as JPEG bytes and as a decoded image, with a separate flag saying
 * whether it counts as present. Taking a page fills both forms, while a set holding only the bytes
 * decodes them when first drawn. A change is passed on to the class list reached through the list
 * that holds the set.
 */
#include "results/RecordSet.h"

#include "platform/Clock.h"
#include "results/Class.h"
#include "results/ResultSetList.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <QBuffer>
#include <QPainter>

CRecordSet::CRecordSet() {
    // Named with its class because a derived Reset cannot run while the base is being built.
    CRecordSet::Reset(QString());
}

CRecordSet::CRecordSet(const QString& name) {
    CRecordSet::Reset(name);
}

CRecordSet::~CRecordSet() = default;

// During base construction the base SupportsDisplay answers, so the mode is Text whatever the
// derived kind supports. Score is the fallback and is not tested.
ResultDisplay CRecordSet::ChooseDefaultDisplay() {
    m_displayMode = SupportsDisplay(ResultDisplay::Text)     ? ResultDisplay::Text
                    : SupportsDisplay(ResultDisplay::Number) ? ResultDisplay::Number
                                                             : ResultDisplay::Score;
    return m_displayMode;
}

void CRecordSet::Reset(const QString& name) {
    ChooseDefaultDisplay();
    m_confidential = 0;
    m_name = name;
    m_wallKind = WizardKind::None;
    m_created = Clock::Instance().LocalTime();
    m_gameType = GameType::None;
    // The picture itself is kept: only its presence is forgotten.
    m_picturePresent = 0;
    m_storedPictureFlag = 0;
    m_changed = 0;
    m_pupilCount = 0;
}

// Drops the picture in both forms, unlike Reset, but leaves the name, kind and creation time
// alone.
void CRecordSet::Clear() {
    m_picturePresent = 0;
    m_storedPictureFlag = 0;
    m_picture = QImage();
    m_pictureJpeg.clear();
}

void CRecordSet::SetSource(CWall* wall, GameType gameType, const CRecordingSession*) {
    m_wallKind = wall ? wall->GetType() : WizardKind::None;
    m_gameType = gameType;
}

const QImage& CRecordSet::GetPicture() {
    // Decodes once and keeps the result. Clearing bytes that fail stops each later draw from
    // trying them again.
    if (m_picture.isNull() && !m_pictureJpeg.isEmpty() && !m_picture.loadFromData(m_pictureJpeg, "JPEG"))
        m_pictureJpeg.clear(); // bytes that do not decode leave the set without a thumbnail
    return m_picture;
}

void CRecordSet::DrawThumbnail(QPainter& dc) {
    if (!HasPicture())
        return;
    const QImage& picture = GetPicture();
    // The present flag can be set while the bytes do not decode, so the image is tested as well.
    if (!picture.isNull())
        dc.drawImage(QRect(0, 0, kThumbnailWidth, kThumbnailHeight), picture);
}

void CRecordSet::SetPictureFromView(CWall* page, const CWallDrawContext& context) {
    if (!page) {
        m_picturePresent = 0;
        m_storedPictureFlag = 0;
        return;
    }
    // The page as it stands, without the overview's frame and number.
    m_picture =
        page->RenderPicture(kThumbnailWidth, kThumbnailHeight, context).convertToFormat(QImage::Format_RGB32);
    // Kept as the JPEG the class record stores.
    m_pictureJpeg.clear();
    QBuffer buffer(&m_pictureJpeg);
    buffer.open(QIODevice::WriteOnly);
    // The image in memory stays as rendered, so drawing it needs no decoding; only the bytes carry
    // the loss of JPEG quality 80.
    m_picture.save(&buffer, "JPEG", 80);
    m_picturePresent = 1;
}

void CRecordSet::SetChanged(bool changed) {
    // Clearing the flag leaves the class list's own flag as it is.
    m_changed = changed ? 1 : 0;
    if (CClass* pupils = GetClassList(); changed && pupils)
        pupils->SetChanged();
}

CClass* CRecordSet::GetClassList() const {
    return m_list ? m_list->GetClassList() : nullptr;
}

int GetChartGridStep(int largestCount) {
    // Each test relies on the smaller counts having returned already: 7 gives 10, 24 gives 5 and
    // 50 gives 1. Zero or less gives 100, so the step is at least 1.
    if (largestCount < 1)
        return 100;
    if (largestCount == 1)
        return 50;
    if (largestCount <= 4)
        return 20;
    if (largestCount <= 9)
        return 10;
    if (largestCount <= 24)
        return 5;
    if (largestCount <= 49)
        return 2;
    return 1;
}
