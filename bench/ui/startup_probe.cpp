// Starts the window over the data folder given as the only argument, as the velmo program does,
// and reports on standard output the monotonic time of the window's first frame, then, once the
// SoundFont has had time to load, the resident memory. Run by the window benchmark.

#include "ui/main_window.h"
#include "ui/window_application.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A field of /proc/self/status in kB, such as VmRSS or VmHWM.
long long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoll(line.substr(field.size() + 1));
        }
    }
    return -1;
}

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The frame is complete once this paint pass, children included, has been flushed.
            QTimer::singleShot(0, [] {
                std::printf("first_frame_ns %lld\n", MonotonicNanoseconds());
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmo_startup_probe DATA_FOLDER\n");
        return 2;
    }
    QApplication application(argc, argv);
    velmo::SetUpApplication();
    velmo::WindowApplication window(argv[1]);
    FirstFrame firstFrame;
    window.Window().installEventFilter(&firstFrame);
    window.Window().show();
    QTimer::singleShot(3000, [] {
        std::printf("rss_kb %lld\nhwm_kb %lld\n", StatusKilobytes("VmRSS"),
                    StatusKilobytes("VmHWM"));
        std::fflush(stdout);
        // Leaves without the close request, so the library is not saved again.
        QCoreApplication::exit(0);
    });
    return application.exec();
}
