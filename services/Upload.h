#pragma once
// One activity upload to the web service: the record that a save queues, and the three requests
// (enquiry, file, thumbnail) that a worker thread runs for it. The worker reports only through
// the reporter (whose calls post to the user-interface thread) and stops within a second when it
// is cancelled.

#include "platform/Http.h"

#include <QString>
#include <atomic>
#include <functional>

struct UploadInfo {
    QString m_file;  // the temporary copy of the activity
    QString m_words; // key words, each followed by a space
    QString m_title;
    QString m_notes;
    QString m_activityId;
    QString m_thumbnail; // empty when none was made
    QString m_target;    // age range, lower case
    QString m_subject;   // lower case
    QString m_md5;       // 32 upper-case hex digits
    int m_wizardKind = 0;
    // The account, read on the user-interface thread when the record was made.
    QString m_user;
    QString m_password;
};

struct UploadEnvironment {
    QString base; // the service's base address, ending in "/"
    QString language;
    QString install;
    int release = 0;
};

class UploadReporter {
public:
    virtual ~UploadReporter() = default;
    virtual void Log(const QString& text) = 0;
    virtual void Total(qint64 bytes) = 0;
    virtual void Progress(qint64 bytes) = 0;
    // A request that brought no usable answer (no connection, no answer in time, an answer too
    // long to read), for the message box that says so in words.
    virtual void InternetError(const HttpResult& result) = 0;
};

// Codes of an ended upload: 0 done, 2 copy unreadable, 3 copy too big, 4 no http address, 5 copy
// unreadable for the submit, 6 thumbnail unreadable, 7 thumbnail too big, 8 connection failure,
// 9 declined by the service or a status other than 200, 10 cancelled.
int RunUpload(const UploadInfo& info, const UploadEnvironment& environment, const std::atomic_bool& cancel,
              UploadReporter& reporter);

constexpr qint64 kMaxUploadFile = 25000000;
constexpr qint64 kMaxUploadThumbnail = 30000;
