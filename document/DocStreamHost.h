#pragma once
// The activity document's side of the activity stream: its temporary folder and transfer buffer,
// its media collection (prepared copies of every picture) and its activity id. The sounds are
// compacted by the document before the stream is written, so the stream's own call does nothing.

#include "document/ActivityStream.h"

class CZephkoraDoc;

class CDocStreamHost : public ActivityStreamHost {
public:
    CDocStreamHost(CZephkoraDoc& document, const QString& tempFolder)
        : ActivityStreamHost(tempFolder), m_document(document) {}

    int CollectMedia(ActivityContent& content) override;
    void CompactSounds(ActivityContent&) override {}
    QString MakeActivityId() override;
    // A document shown in a window says what became of the file; one read for its words alone
    // (with no template) keeps what it read without opening anything.
    QString PartReadNote(bool pagesKept) const override;
    // A preset of the document's hosts (the application's, through its main window).
    const CScheme* RandomScheme() const override;

    // The stream's plain id maker, for the document's own.
    QString NewActivityId() { return ActivityStreamHost::MakeActivityId(); }

private:
    CZephkoraDoc& m_document;
};
