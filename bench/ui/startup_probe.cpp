// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the window over the data folder given as the first argument, as the velmo program does,
// and reports on standard output the monotonic time of the window's first frame, then, once the
// SoundFont has had time to load, the resident memory. With --close it then asks the window to
// close, as the close box does, reports the time of that request and lets the program end as
// velmo does; --sort-and-close first orders the records by title, as a user might have, so the
// library's lists are no longer in the order their items were made in. Without either it leaves
// without the close request, so the library is not saved.
// Run by the window benchmark.

#include "library/ordering.h"
#include "session/library_session.h"
#include "ui/application/window_application.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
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
    const bool sort = argc == 3 && std::strcmp(argv[2], "--sort-and-close") == 0;
    const bool close = sort || (argc == 3 && std::strcmp(argv[2], "--close") == 0);
    if (argc != 2 && !close) {
        std::fprintf(stderr, "usage: velmo_startup_probe DATA_FOLDER [--close|--sort-and-close]\n");
        return 2;
    }
    QApplication application(argc, argv);
    velmo::SetUpApplication();
    velmo::WindowApplication window(argv[1]);
    FirstFrame firstFrame;
    window.Window().installEventFilter(&firstFrame);
    window.Window().show();
    QTimer::singleShot(3000, [&window, close, sort] {
        std::printf("rss_kb %lld\nhwm_kb %lld\n", StatusKilobytes("VmRSS"),
                    StatusKilobytes("VmHWM"));
        if (!close) {
            std::fflush(stdout);
            QCoreApplication::exit(0);
            return;
        }
        if (sort) {
            velmo::SortMidiData(window.Window().Session().Content(), 2, true);
            window.Window().RefreshMidiList();
        }
        std::printf("close_request_ns %lld\n", MonotonicNanoseconds());
        std::fflush(stdout);
        window.Window().close();
    });
    return application.exec();
}
