#include "session/Dictionary.h"

#include "platform/Paths.h"
#include "services/AppServices.h"
#include "services/Log.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

constexpr int kBlockBytes = 32768;

bool ReadWordFile(const QString& path, QStringList& words) {
    // A named pipe or a device would never end; only a regular file is a word list.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > CDictionary::kMaxFileBytes)
        return false;

    words.clear();
    QString word;
    qsizetype length = 0; // of the current word, counted on past the longest kept
    const auto endWord = [&] {
        if (length >= 1 && length <= CDictionary::kMaxWordLength)
            words.append(word);
        word.clear();
        length = 0;
    };
    // The size was checked before reading; a file that grows meanwhile is still read only up to
    // the limit.
    qint64 left = CDictionary::kMaxFileBytes;
    while (left > 0) {
        const QByteArray block = file.read(qMin<qint64>(kBlockBytes, left));
        if (block.isEmpty())
            break;
        left -= block.size();
        for (const char byte : block) {
            const auto value = static_cast<unsigned char>(byte);
            if (value <= 0x20) {
                endWord();
            } else {
                if (++length <= CDictionary::kMaxWordLength)
                    word += QChar(char16_t(value));
            }
        }
    }
    endWord();
    return true;
}

void SwitchPredictiveOff() {
    CAppServices::Instance().SetPredictiveTextOn(false);
}

} // namespace

struct CDictionary::Index {
    QStringList words;
    QStringList keySequences;
    std::vector<std::unique_ptr<QStringList>> lists;
    QHash<QString, QStringList*> map;
};

CDictionary::CDictionary() = default;

bool CDictionary::IsSafeName(const QString& name) {
    if (name.isEmpty() || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QString CDictionary::TextingFolder() {
    return GetAppFolder() + QStringLiteral("/texting");
}

void CDictionary::Clear() {
    m_wordCount = 0;
    m_words.clear();
    m_keySequences.clear();
    m_map.clear();
    m_wordLists.clear();
}

CDictionary::~CDictionary() = default;

void CDictionary::Initialise() {
    QString path;
    if (Begin(path))
        TakeIndex(ReadIndex(path));
}

void CDictionary::InitialiseWhenNeeded() {
    QString path;
    if (Begin(path)) {
        std::lock_guard lock(m_loadMutex);
        m_pendingPath = path;
    }
}

bool CDictionary::Begin(QString& path) {
    {
        std::lock_guard lock(m_loadMutex);
        m_pendingPath.clear();
    }
    // The character-to-key table is made before any word list is read.
    KeypadDigitOf(QChar());
    m_name = CAppServices::Instance().GetDictionaryName();
    // Whatever was loaded belongs to the previous settings.
    Clear();

    if (IsSafeName(m_name)) {
        path = TextingFolder() + u'/' + m_name;
        if (!path.endsWith(QStringLiteral(".dic")))
            path += QStringLiteral(".dic");
    }
    // The name comes from the settings file: only a word list actually in the texting folder is
    // opened, never a path the name could point elsewhere with.
    if (!CAppServices::Instance().IsPredictiveTextOn() || path.isEmpty() || !QFileInfo(path).isFile()) {
        SwitchPredictiveOff();
        AppendToLog(QStringLiteral("Dictionary disabled"));
        return false;
    }

    AppendToLog(QStringLiteral("Starting dictionary"));
    m_english = m_name.startsWith(QStringLiteral("eng"));
    return true;
}

std::unique_ptr<CDictionary::Index> CDictionary::ReadIndex(const QString& path) {
    auto index = std::make_unique<Index>();
    if (!ReadWordFile(path, index->words) || index->words.isEmpty())
        return index;
    index->map.reserve(index->words.size() + 1);
    index->keySequences.reserve(index->words.size());
    for (const QString& word : std::as_const(index->words)) {
        const QString keys = WordToKeypadDigits(word);
        index->keySequences.append(keys);
        if (QStringList* list = index->map.value(keys)) {
            list->append(word);
        } else {
            index->lists.push_back(std::make_unique<QStringList>(QStringList{word}));
            index->map.insert(keys, index->lists.back().get());
        }
    }
    return index;
}

void CDictionary::TakeIndex(std::unique_ptr<Index> index) {
    if (!index || index->words.isEmpty()) {
        SwitchPredictiveOff();
        AppendToLog(QStringLiteral("Dictionary empty"));
        return;
    }
    AppendToLog(QStringLiteral("Dictionary loaded"));
    m_words = std::move(index->words);
    m_keySequences = std::move(index->keySequences);
    m_wordLists = std::move(index->lists);
    m_map = std::move(index->map);
    AppendToLog(QStringLiteral("Dictionary initialised"));
    m_wordCount = int32_t(m_words.size());
    m_loaded = true;
}

void CDictionary::FinishLoad() const {
    std::lock_guard lock(m_loadMutex);
    if (m_pendingPath.isEmpty())
        return;
    auto* self = const_cast<CDictionary*>(this);
    // Reading the words completes the dictionary the caller asks; it changes no answer given.
    self->TakeIndex(ReadIndex(std::exchange(self->m_pendingPath, QString())));
}

bool CDictionary::IsPending() const {
    std::lock_guard lock(m_loadMutex);
    return !m_pendingPath.isEmpty();
}

int CDictionary::GetWordCount() const {
    FinishLoad();
    return m_wordCount;
}

bool CDictionary::IsLoaded() const {
    FinishLoad();
    return m_loaded;
}

const QStringList& CDictionary::GetWords() const {
    FinishLoad();
    return m_words;
}

bool CDictionary::LoadWordFile(const QString& path) {
    QStringList words;
    if (!ReadWordFile(path, words))
        return false;
    m_words = std::move(words);
    return true;
}

int CDictionary::PickCandidate(const QStringList& list, int& candidate, int direction, QString& word) {
    candidate += direction;
    if (candidate < 0)
        candidate = int(list.size()) - 1;
    if (candidate >= list.size()) {
        candidate = 0;
        word = list.first();
        return kWrapped;
    }
    word = list.at(candidate);
    return kWord;
}

int CDictionary::Lookup(const QString& sequence, QString& word, int& candidate, int direction) const {
    FinishLoad();
    const qsizetype count = m_keySequences.size();
    const qsizetype length = sequence.size();
    if (count == 0 || length == 0)
        return kNoWord;
    const qsizetype leading = count / 5;

    // A word near the top of the file (the common words) that merely starts with the keys wins the
    // first answer over a later exact word.
    if (direction == 0) {
        for (qsizetype i = 0; i < leading; ++i) {
            const QString& keys = m_keySequences.at(i);
            if (keys.size() > length && keys.startsWith(sequence)) {
                word = m_words.at(i).left(length);
                return kWord;
            }
            if (keys == sequence) {
                word = m_words.at(i);
                return kWord;
            }
        }
    }

    if (const QStringList* list = m_map.value(sequence))
        return PickCandidate(*list, candidate, direction, word);

    if (m_english) {
        // 7 is the key of "s" and 3 that of "e": a plural the word list leaves out is made from its
        // singular, unless the "s" would follow another key-7 letter.
        const auto digitBefore = [&](qsizetype fromEnd) { return sequence.at(length - fromEnd); };
        struct Plural {
            bool applies;
            qsizetype baseLength;
            const char* ending;
        };
        const Plural plurals[] = {
            {length >= 2 && sequence.endsWith(u'7') && digitBefore(2) != u'7', length - 1, "s"},
            {length >= 4 && sequence.endsWith(QStringLiteral("773")) && digitBefore(4) != u'7', length - 1,
             "e"},
            {length >= 5 && sequence.endsWith(QStringLiteral("7737")) && digitBefore(5) != u'7', length - 2,
             "es"},
        };
        for (const Plural& plural : plurals) {
            if (!plural.applies)
                continue;
            if (const QStringList* list = m_map.value(sequence.left(plural.baseLength))) {
                const int result = PickCandidate(*list, candidate, direction, word);
                word += QLatin1String(plural.ending);
                return result;
            }
        }
    }

    for (qsizetype j = leading; j < count; ++j) {
        const QString& keys = m_keySequences.at(j);
        if (keys.size() > length && keys.startsWith(sequence)) {
            word = m_words.at(j).left(length);
            return kWord;
        }
    }
    return kNoWord;
}
