// Makes the predictive-text word list data/texting/English.dic from a system word list:
//   zk_dictgen [word list] [output]
// (defaults /usr/share/dict/british-english, from the Debian package wbritish that ./setup.sh
// installs, and data/texting/English.dic). The word list is UTF-8, one word a line.
//
// The output is what the dictionary reads: words of 1 to 18 characters, each character one byte
// 0x21..0xFF (Latin-1), one word a line. Proper names and possessives ("Aaron", "dog's") are left
// out, as a pupil typing on a keypad wants the ordinary words; "I" and its contractions stay.
// Shorter words come first, alphabetically within a length: the dictionary offers the words of the
// first fifth before the others, and the short words are the common ones. A few words chosen by
// hand are left out; they are named by the FNV-1a hash of their bytes. The output is
// deterministic, so running the program again on the same list reproduces the file byte for byte.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxWordLength = 18;
constexpr size_t kMaxFileBytes = 2000000;

// The Latin-1 form of a UTF-8 word, or false when it has a character outside U+0021..U+00FF.
bool ToLatin1(const std::string& utf8, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x21 && byte <= 0x7E) {
            out += char(byte);
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if ((next & 0xC0) != 0x80)
                return false;
            const unsigned code = ((byte & 0x1Fu) << 6) | (next & 0x3Fu);
            if (code < 0xA1) // no-break space and the C1 controls are not letters of a word
                return false;
            out += char(code);
            ++i;
        } else {
            return false;
        }
    }
    return !out.empty();
}

// Words kept out of the list, by the 32-bit FNV-1a hash of their bytes.
constexpr uint32_t kLeftOut[] = {0xc7314d62, 0xa39c51c3};

uint32_t Fnv1a(const std::string& word) {
    uint32_t hash = 2166136261u;
    for (char c : word)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

bool IsUpper(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

bool Wanted(const std::string& word) {
    if (word.size() > kMaxWordLength)
        return false;
    if (word.size() >= 2 && word.compare(word.size() - 2, 2, "'s") == 0)
        return false;
    if (std::find(std::begin(kLeftOut), std::end(kLeftOut), Fnv1a(word)) != std::end(kLeftOut))
        return false;
    if (word == "I" || word.rfind("I'", 0) == 0)
        return true;
    return std::none_of(word.begin(), word.end(),
                        [](char c) { return IsUpper(static_cast<unsigned char>(c)); });
}

} // namespace

int main(int argc, char** argv) {
    const std::string input = argc > 1 ? argv[1] : "/usr/share/dict/british-english";
    const std::string output = argc > 2 ? argv[2] : "data/texting/English.dic";

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "zk_dictgen: cannot read " << input << " (./setup.sh installs wbritish)\n";
        return 1;
    }
    std::set<std::string> unique;
    std::string line, word;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (ToLatin1(line, word) && Wanted(word))
            unique.insert(word);
    }
    std::vector<std::string> words(unique.begin(), unique.end());
    std::stable_sort(words.begin(), words.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });

    std::string bytes;
    size_t written = 0;
    for (const std::string& w : words) {
        if (bytes.size() + w.size() + 1 > kMaxFileBytes)
            break;
        bytes += w;
        bytes += '\n';
        ++written;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::cerr << "zk_dictgen: cannot write " << output << "\n";
        return 1;
    }
    std::cout << output << ": " << written << " words, " << bytes.size() << " bytes\n";
    return 0;
}
