// The main window with a library of 100,000 records and 1,000 albums: the time from process start
// to the first frame and the resident memory (through velmo_startup_probe), and the rebuild of
// the record list into the real view.

#include "large_library.h"
#include "playback/media_device.h"
#include "ui/main_window.h"
#include "ui/prompter.h"
#include "ui/record_list_widget.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace velmo {
namespace {

constexpr int kRecords = 100000;
constexpr int kAlbums = 1000;
constexpr int kEntriesPerAlbum = 10;

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

const QTemporaryDir& LargeLibraryFolder() {
    static const QTemporaryDir folder;
    static const bool written = [] {
        WriteLargeLibrary(folder.path().toStdString(), kRecords, kAlbums, kEntriesPerAlbum);
        return true;
    }();
    (void)written;
    return folder;
}

// A device that never plays; the rebuild does not touch it.
class SilentDevice : public MediaDevice {
public:
    void SetFileName(const std::string& path) override { name_ = path; }
    const std::string& FileName() const override { return name_; }
    void Open() override {}
    void Close() override {}
    bool IsOpen() const override { return false; }
    void SetNotify(bool) override {}
    void SetTimeFormat(TimeFormat) override {}
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    void SeekToStart() override {}
    PackedTime Length() override { return 0; }
    PackedTime Position() override { return 0; }

private:
    std::string name_;
};

class SilentPrompter : public Prompter {
public:
    bool ConfirmYesNo(const std::string&) override { return false; }
    void ShowMessage(const std::string&) override {}
    void ShowError(const std::string& message) override {
        std::fprintf(stderr, "error: %s\n", message.c_str());
    }
    std::optional<std::string> InputQuery(const std::string&, const std::string&,
                                          const std::string&) override {
        return std::nullopt;
    }
    std::optional<TMidiProp> EditItemProperties(const TMidiProp&) override { return std::nullopt; }
    std::optional<TSelection> SelectRecords() override { return std::nullopt; }
    std::optional<TSortChoice> ChooseSortOrder() override { return std::nullopt; }
};

void BM_StartToFirstFrame(benchmark::State& state) {
    const QString folder = LargeLibraryFolder().path();
    double rssKb = 0;
    double hwmKb = 0;
    for (auto _ : state) {
        QProcess probe;
        const long long started = MonotonicNanoseconds();
        probe.start(QStringLiteral(VELMO_STARTUP_PROBE), {folder});
        long long firstFrame = 0;
        while (probe.waitForReadyRead(10000) || probe.canReadLine()) {
            while (probe.canReadLine()) {
                const QList<QByteArray> words = probe.readLine().trimmed().split(' ');
                if (words.size() != 2) {
                    continue;
                }
                if (words[0] == "first_frame_ns") {
                    firstFrame = words[1].toLongLong();
                } else if (words[0] == "rss_kb") {
                    rssKb = words[1].toDouble();
                } else if (words[0] == "hwm_kb") {
                    hwmKb = words[1].toDouble();
                }
            }
            if (probe.state() == QProcess::NotRunning) {
                break;
            }
        }
        probe.waitForFinished(10000);
        if (firstFrame == 0) {
            state.SkipWithError("the probe reported no first frame");
            return;
        }
        state.SetIterationTime(static_cast<double>(firstFrame - started) / 1e9);
    }
    state.counters["rss_MB"] = rssKb / 1024.0;
    state.counters["peak_rss_MB"] = hwmKb / 1024.0;
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefreshMidiListIntoView(benchmark::State& state) {
    SilentDevice device;
    SilentPrompter prompter;
    MainWindow window(prompter, device, LargeLibraryFolder().path().toStdString());
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.RefreshMidiList();
        // The view lays its entries out and paints them before the rebuild counts as done.
        QCoreApplication::processEvents();
        window.recordList->viewport()->repaint();
    }
    state.counters["entries"] = window.recordList->model()->rowCount();
}
BENCHMARK(BM_RefreshMidiListIntoView)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmo

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
