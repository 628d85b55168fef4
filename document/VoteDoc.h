#pragma once
// The common base of the documents that can take part in a handset session (activity, analysis,
// class register): the hosts the template that made it handed over, among them the link to the
// application's session engine, and the operations that the session engine, the main window and
// the result sets call on whichever document is concerned.

#include "document/DocHosts.h"
#include "platform/framework/Document.h"

class CSession;
class CRecordSet;

class CVoteDoc : public CDocument {
public:
    // Takes part in the hosts' session engine, if any.
    explicit CVoteDoc(const CDocHosts& hosts);
    ~CVoteDoc() override;

    // What the document was made with: the main window's hosts (or a test's), the numbering of
    // new names and the application's parts.
    const CDocHosts& Hosts() const { return m_hosts; }

    // Logs the kind of document, lets the main window forget its view, and closes.
    void OnCloseDocument() override;

    virtual void OnRecordSetDeleted(CRecordSet* set) {}
    virtual bool IsResultsDocument() const { return true; }
    // True when the session engine has no owning document or this document owns it.
    virtual bool IsVoting() const;
    virtual bool IsActivityDoc() const { return false; }
    virtual bool IsRegistrationDoc() const { return false; }
    virtual bool IsAnalysisDoc() const { return false; }
    virtual bool StopGame(int flag) { return false; }
    // One tick of the handset session's poll for this document.
    virtual void OnSessionTick() {}
    // The connected receiver brings the handsets up to date for this document.
    virtual void UpdateReceiver() {}

    // The application's session engine (not owned; null without one).
    CSession* m_pSession = nullptr;

private:
    const CDocHosts m_hosts;
};
