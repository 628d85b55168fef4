#include "ui/RemoteTextBrowser.h"

#include "platform/SafePageDocument.h"
#include "services/Log.h"
#include "services/TextHelpers.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {
// How often the blocks that came whole are written into the document while the page is read.
constexpr int kWriteWaitingMs = 100;
} // namespace

CRemoteTextBrowser::CRemoteTextBrowser(QWidget* parent) : QTextBrowser(parent) {
    m_writeWaiting.setSingleShot(true);
    m_writeWaiting.setInterval(kWriteWaitingMs);
    connect(&m_writeWaiting, &QTimer::timeout, this, [this] { WriteWaitingBlocks(true); });
    m_reader.onBlock = [this](const SafeBlock& block, bool continues) { TakePart(block, continues); };
    m_reader.onEnd = [this](PageReadingEnd end) { ReadingEnded(end); };
}

CRemoteTextBrowser::~CRemoteTextBrowser() = default;

QVariant CRemoteTextBrowser::loadResource(int type, const QUrl&) {
    // A picture the browser gives nothing for would be read from the named path by the document
    // itself, so every picture gets a blank pixel, and every style sheet nothing.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString();
    return QVariant();
}

void CRemoteTextBrowser::TakePart(const SafeBlock& part, bool continues) {
    if (continues && m_hasOpen) {
        AppendSafeRuns(m_open.runs, part.runs);
        return;
    }
    // A block of its own: the one before it is whole.
    if (m_hasOpen)
        m_waiting.append(std::move(m_open));
    m_open = part;
    m_hasOpen = true;
    if (m_waiting.isEmpty())
        return;
    // The first words show at once, what follows a few times a second.
    if (m_writer->IsEmpty())
        WriteWaitingBlocks(true);
    else if (!m_writeWaiting.isActive())
        m_writeWaiting.start();
}

void CRemoteTextBrowser::WriteWaitingBlocks(bool more) {
    m_writeWaiting.stop();
    if (m_waiting.isEmpty())
        return;
    const bool first = m_writer->IsEmpty();
    m_writer->Append(m_waiting, more && m_hasOpen ? &m_open : nullptr);
    m_waiting.clear();
    // The page shows from its top: the browser's cursor went along with the text put in.
    if (first)
        moveCursor(QTextCursor::Start);
}

void CRemoteTextBrowser::ShowPage(const QString& html, const QUrl& base) {
    ShowPage(OutsidePage{html.toUtf8()}, base);
}

void CRemoteTextBrowser::ShowPage(const OutsidePage& page, const QUrl& base) {
    m_reader.Stop();
    m_writeWaiting.stop();
    m_waiting.clear();
    m_open = SafeBlock();
    m_hasOpen = false;
    m_cut = false;
    m_writer = std::make_unique<SafePageDocumentWriter>(*document());
    const QString program = m_program.isEmpty() ? PageReaderProgram() : m_program;
    if (!m_reader.Read(program, page, base, m_limits))
        ReadingEnded(PageReadingEnd::NotStarted);
}

void CRemoteTextBrowser::ReadingEnded(PageReadingEnd end) {
    // The last block is whole with the reading; it and what is said below it are written with the
    // blocks still waiting, in the last change of the document.
    if (m_hasOpen)
        m_waiting.append(std::move(m_open));
    m_open = SafeBlock();
    m_hasOpen = false;
    switch (end) {
    case PageReadingEnd::Whole:
        break;
    case PageReadingEnd::NotStarted: {
        const QString reader = m_program.isEmpty() ? PageReaderProgram() : m_program;
        AppendToLog(QStringLiteral("The page reader %1 could not be started").arg(reader));
        m_waiting.append(SafePageDocumentWriter::NoteBlock(GetText(kTextNoPageReader)));
        m_cut = true;
        break;
    }
    case PageReadingEnd::Failed:
        AppendToLog(QStringLiteral("The page reader failed; the page is shown as far as it was read"));
        [[fallthrough]];
    case PageReadingEnd::Cut:
    case PageReadingEnd::OutOfTime:
        // A page read only in part says so: its text ends in an ellipsis, and a line below it says
        // that the page goes on.
        if (!m_waiting.isEmpty())
            m_waiting.back().runs.append(SafePageCutMark());
        m_waiting.append(SafePageDocumentWriter::NoteBlock(GetText(kTextPageCut)));
        m_cut = true;
        break;
    }
    WriteWaitingBlocks(false);
    emit pageRead();
}
