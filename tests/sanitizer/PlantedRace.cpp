// Races on the program's own data through Qt's copies, planted for ThreadSanitizer to find with
// tests/support/tsan.supp in force. The file names only races inside Qt's and the system's own
// code, so a copy Qt makes of what one of our threads is writing must still be reported: a line
// that hid every copy a Qt library makes would hide these too. Built and run by CTest in a
// ThreadSanitizer build (tests/support/CheckPlantedRace.cmake reads the report).
//
//   tsan_planted_race bytes    a thread writes a buffer while another copies it into a QByteArray
//   tsan_planted_race image    a thread writes an image's pixels while another copies the image
//   tsan_planted_race ordered  both copies again, made after the writing thread has ended: the
//                              program's own order, which must give no report

#include <QByteArray>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr int kBytes = 4096;

// Writes every byte of the buffer, as our code fills a block it is about to hand on.
void Fill(char* bytes, int count, char value) {
    for (int i = 0; i < count; ++i)
        bytes[i] = char(value + i);
}

qsizetype CopyAsByteArray(const char* bytes, int count) {
    return QByteArray(bytes, count).size();
}

qsizetype CopyOfImage(const QImage& image) {
    return image.copy(QRect(0, 0, image.width(), image.height() / 2)).sizeInBytes();
}

// The writer and the copy on two threads that nothing orders: each is the other's race.
int Planted(bool bytes) {
    char buffer[kBytes] = {};
    QImage image(64, 16, QImage::Format_ARGB32);
    image.fill(0);
    // Its own pixels before either thread starts: the copy only reads them.
    char* pixels = reinterpret_cast<char*>(image.bits());
    const int pixelBytes = int(image.sizeInBytes());
    qsizetype copied = 0;
    std::thread writer([&] { bytes ? Fill(buffer, kBytes, 1) : Fill(pixels, pixelBytes, 1); });
    std::thread copier([&] { copied = bytes ? CopyAsByteArray(buffer, kBytes) : CopyOfImage(image); });
    writer.join();
    copier.join();
    return copied > 0 ? 0 : 1;
}

// The same copies after the writer has been joined: ordered, no race.
int Ordered() {
    char buffer[kBytes] = {};
    QImage image(64, 16, QImage::Format_ARGB32);
    image.fill(0);
    char* pixels = reinterpret_cast<char*>(image.bits());
    const int pixelBytes = int(image.sizeInBytes());
    std::thread writer([&] {
        Fill(buffer, kBytes, 1);
        Fill(pixels, pixelBytes, 1);
    });
    writer.join();
    qsizetype copied = 0;
    std::thread copier([&] { copied = CopyAsByteArray(buffer, kBytes) + CopyOfImage(image); });
    copier.join();
    return copied > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const char* what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "bytes") == 0)
        return Planted(true);
    if (std::strcmp(what, "image") == 0)
        return Planted(false);
    if (std::strcmp(what, "ordered") == 0)
        return Ordered();
    std::fprintf(stderr, "usage: %s bytes|image|ordered\n", argv[0]);
    return 2;
}
