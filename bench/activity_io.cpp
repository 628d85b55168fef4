// Saving and opening a large activity: 100 walls of 40 x 40 tiles with 50 MB of pictures. The
// archive stream is written and read in memory (media and sounds through the document's temporary
// folder), then packed and unpacked by the zip container; zlib's own deflate and inflate of the
// same stream bytes stand beside them for comparison.

#include "document/ActivityStream.h"
#include "document/Compress.h"
#include "platform/framework/MessageBox.h"
#include "wall/SketchArea.h"
#include "wall/Wall.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <zlib.h>

namespace {

constexpr int kWalls = 100;
constexpr int kGrid = 40;

// One noisy PNG per wall: about 500 KB each, 50 MB in all.
QString MakePicture(const QString& folder, int n, std::mt19937& random) {
    QImage image(410, 410, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(int(random() & 0xFF), int(random() & 0xFF), int(random() & 0xFF));
    }
    const QString path = folder + QStringLiteral("picture%1.png").arg(n);
    image.save(path, "PNG", 0);
    return path;
}

struct LargeActivity {
    LargeActivity() : host(dir.path() + "/source/"), readHost(dir.path() + "/read/") {
        QDir().mkpath(host.TempFolder());
        QDir().mkpath(readHost.TempFolder());
        std::mt19937 random(7);
        content.title = "Large activity";
        content.activityId = "1";
        content.wizard.kind = 1;
        for (int w = 0; w < kWalls; ++w) {
            auto wall = std::make_unique<CWall>(host.TempFolder());
            wall->m_columns = kGrid;
            wall->m_rows = kGrid;
            wall->m_background.Load(MakePicture(host.TempFolder(), w, random), CwImage::AspectFill);
            for (int c = 0; c < kGrid; ++c)
                for (int r = 0; r < kGrid; ++r) {
                    tile* t = wall->AddTile(c, r, 1, 1);
                    t->m_faceText = QStringLiteral("word %1").arg(c * kGrid + r);
                    t->m_markedText = QStringLiteral("answer %1").arg(r);
                }
            content.pages.push_back(std::move(wall));
        }
        stream = Write();
    }

    QByteArray Write() {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        WriteActivity(ar, content, host);
        return bytes;
    }

    QTemporaryDir dir;
    ActivityStreamHost host;
    ActivityStreamHost readHost;
    ActivityContent content;
    QByteArray stream;
};

LargeActivity& Activity() {
    static LargeActivity activity;
    return activity;
}

void BM_WriteActivity(benchmark::State& state) {
    LargeActivity& a = Activity();
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Write());
    state.SetBytesProcessed(int64_t(state.iterations()) * a.stream.size());
}

void BM_ReadActivity(benchmark::State& state) {
    LargeActivity& a = Activity();
    for (auto _ : state) {
        QBuffer buffer(&a.stream);
        buffer.open(QIODevice::ReadOnly);
        CArchive ar(&buffer, CArchive::load);
        ActivityContent content;
        if (ReadActivity(ar, content, a.readHost) != ActivityLoadResult::Read)
            state.SkipWithError("the activity did not read back");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * a.stream.size());
}

void BM_PackWithZipContainer(benchmark::State& state) {
    LargeActivity& a = Activity();
    for (auto _ : state) {
        QBuffer source(&a.stream);
        source.open(QIODevice::ReadOnly);
        QByteArray zip;
        QBuffer target(&zip);
        target.open(QIODevice::ReadWrite);
        if (!MyCompress().CompressStream(source, target))
            state.SkipWithError("packing failed");
        benchmark::DoNotOptimize(zip.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * a.stream.size());
}

void BM_UnpackWithZipContainer(benchmark::State& state) {
    LargeActivity& a = Activity();
    QBuffer source(&a.stream);
    source.open(QIODevice::ReadOnly);
    QByteArray zip;
    QBuffer packed(&zip);
    packed.open(QIODevice::ReadWrite);
    MyCompress().CompressStream(source, packed);
    for (auto _ : state) {
        packed.seek(0);
        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::WriteOnly);
        if (!MyCompress().DecompressStream(packed, target))
            state.SkipWithError("unpacking failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * a.stream.size());
}

void BM_ZlibDeflate(benchmark::State& state) {
    LargeActivity& a = Activity();
    std::vector<Bytef> out(compressBound(uLong(a.stream.size())));
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        compress2(out.data(), &length, reinterpret_cast<const Bytef*>(a.stream.constData()),
                  uLong(a.stream.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * a.stream.size());
}

void BM_ZlibInflate(benchmark::State& state) {
    LargeActivity& a = Activity();
    std::vector<Bytef> packed(compressBound(uLong(a.stream.size())));
    uLongf packedLength = uLongf(packed.size());
    compress2(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(a.stream.constData()),
              uLong(a.stream.size()), Z_DEFAULT_COMPRESSION);
    std::vector<Bytef> out(size_t(a.stream.size()));
    for (auto _ : state) {
        uLongf length = uLongf(out.size());
        uncompress(out.data(), &length, packed.data(), packedLength);
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * a.stream.size());
}

BENCHMARK(BM_WriteActivity)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadActivity)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PackWithZipContainer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnpackWithZipContainer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetMessageBoxHandler([](const QString&, UINT) { return IDOK; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
