/*
 * Builds a pale yellow strip once, in its constructor, and from then on only reacts to its button.
 * The click goes through the shared command router, so the bar needs no knowledge of who performs
 * the update.
 */
#include "ui/CaptionBar.h"

#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "ui/FrameIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kTextOldFirmware = 1873;
constexpr int kTextGo = 1874;
} // namespace

CCaptionBar::CCaptionBar(QWidget* parent)
    : QFrame(parent), m_picture(new QLabel(this)), m_text(new QLabel(this)), m_go(new QPushButton(this)) {
    setObjectName(QStringLiteral("8627"));
    setFrameShape(QFrame::StyledPanel);
    // Without this a child widget leaves its background to the parent and the Window colour set
    // below would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 225));
    setPalette(palette);

    m_picture->setPixmap(CaptionBarPicture());
    m_text->setText(GetText(kTextOldFirmware));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_text->setWordWrap(true);
    m_go->setText(GetText(kTextGo));
    connect(m_go, &QPushButton::clicked, this,
            [] { CCommandRouter::Instance().Execute(ID_FIRMWARE_UPDATE); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_picture);
    // The stretch of 1 gives all spare width to the wrapped text.
    layout->addWidget(m_text, 1);
    layout->addWidget(m_go);
}

QString CCaptionBar::Text() const {
    return m_text->text();
}
