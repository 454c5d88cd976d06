// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace velmo {

// The main of a benchmark of windows: offscreen unless told otherwise, inside a QApplication;
// atEnd runs before the application goes, while windows may still be freed.
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& registerAll,
                               const std::function<void()>& atEnd = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd) {
        atEnd();
    }
    return 0;
}

} // namespace velmo
