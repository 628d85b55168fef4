#pragma once
// The predictive-text dictionary. A handset keypad sends one digit per letter, so a typed word
// arrives as a sequence of keypad digits; the dictionary turns such a sequence back into the words
// that fit it. It reads a word list (a ".dic" file of the data folder's "texting" folder: words of
// bytes 0x21..0xFF read as Latin-1, separated by any byte up to 0x20), works out the key sequence of
// every word and answers the words of a typed sequence, the words near the top of the file first.
// The application owns one dictionary for the whole program; handset text entry asks it for words.
// The keypad digit of every character (services/KeypadDigits.h) is what its words are keyed by.

#include "services/KeypadDigits.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CDictionary {
public:
    // The largest word file read, in bytes; a longer file is refused whole.
    static constexpr qint64 kMaxFileBytes = 2000000;
    // Words longer than this are skipped when a file is read.
    static constexpr int kMaxWordLength = 18;

    // Lookup's answers.
    static constexpr int kNoWord = 0;
    static constexpr int kWord = 1;
    // The candidates of the sequence started again at the first word.
    static constexpr int kWrapped = 2;

    CDictionary();
    ~CDictionary();
    CDictionary(const CDictionary&) = delete;
    CDictionary& operator=(const CDictionary&) = delete;

    // Loads the word list the settings name (CAppServices: predictive text on, dictionary name),
    // replacing whatever was loaded before. The name is used only when it is a plain file title
    // of the texting folder ("English" or "English.dic"); predictive text is switched off in the
    // settings when it is off already, the name is unusable or the file gives no word. Logs
    // "Dictionary disabled", "Dictionary empty" or "Dictionary loaded" / "Dictionary initialised".
    void Initialise();
    // As Initialise, but the word list is read when it is first needed: the first question (Lookup,
    // the word count, the words, IsLoaded) reads it, and its log lines and the switch of predictive
    // text follow then. Most lessons use no handset text entry; they never pay for the words.
    void InitialiseWhenNeeded();
    // Reads the words of one file into the word list (no key sequences). False when the file
    // cannot be opened or is larger than kMaxFileBytes; the word list is then left as it was.
    bool LoadWordFile(const QString& path);

    // The word for the typed key sequence. candidate is the caller's index among the words of the
    // exact sequence; direction 0 asks for the first answer (a word near the top of the file that
    // starts with the keys wins), +1 and -1 step through the exact words (and the English plurals)
    // and move candidate. The answer always has the sequence's length. Returns kNoWord, kWord or
    // kWrapped.
    int Lookup(const QString& sequence, QString& word, int& candidate, int direction) const;

    int GetWordCount() const;
    bool IsEnglish() const { return m_english; }
    // True once a load succeeded (it stays true).
    bool IsLoaded() const;
    // The dictionary name of the last Initialise.
    const QString& GetName() const { return m_name; }
    const QStringList& GetWords() const;
    // True while the word list named by InitialiseWhenNeeded waits to be read.
    bool IsPending() const;

    // A dictionary name is used only when it is a plain file title: not empty, no path separator,
    // no "..", no control character.
    static bool IsSafeName(const QString& name);
    // The data folder's "texting" folder, without a trailing separator.
    static QString TextingFolder();

private:
    struct Index;
    // Checks the settings and the name: false when predictive text ends up off, else the path of
    // the word list to read.
    bool Begin(QString& path);
    // Puts a finished load in place and writes what it gave to the log.
    void TakeIndex(std::unique_ptr<Index> index);
    // Reads a word file and works out every word's key sequence; empty when the file gives no word.
    static std::unique_ptr<Index> ReadIndex(const QString& path);
    // Reads the word list that waits (a question of the dictionary needs its words).
    void FinishLoad() const;
    // Clears the words, the key sequences and the map, freeing the word lists.
    void Clear();
    // Steps candidate through a list of exact words as Lookup does.
    static int PickCandidate(const QStringList& list, int& candidate, int direction, QString& word);

    int32_t m_wordCount = 0;
    bool m_english = true;
    bool m_loaded = false;
    QStringList m_words;
    QStringList m_keySequences;
    // Key sequence -> every word of that sequence, in file order. The lists are owned here.
    std::vector<std::unique_ptr<QStringList>> m_wordLists;
    QHash<QString, QStringList*> m_map;
    QString m_name;

    // The word list that waits to be read, empty when none waits.
    mutable std::mutex m_loadMutex;
    QString m_pendingPath;
};
