// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/realtime_scheduling.h"

#include <algorithm>
#include <cstdint>
#include <gio/gio.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace velmo {

namespace {

constexpr const char* kRealtimeKit = "org.freedesktop.RealtimeKit1";
constexpr const char* kRealtimeKitPath = "/org/freedesktop/RealtimeKit1";
// A bus or an rtkit that does not answer at once is not waited for long: the sound plays
// without real time meanwhile.
constexpr int kBusTimeoutMs = 500;

bool SetRoundRobin(pid_t thread, int priority) {
    const sched_param parameter{.sched_priority = priority};
    // A program this one starts does not inherit the priority.
    return sched_setscheduler(thread, SCHED_RR | SCHED_RESET_ON_FORK, &parameter) == 0;
}

int PriorityLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) != 0) {
        return 0;
    }
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 99));
}

// One of rtkit's properties, or nothing when the bus or rtkit does not answer.
GVariant* RealtimeKitProperty(GDBusConnection* bus, const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kRealtimeKit, kRealtimeKitPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kRealtimeKit, name), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
        kBusTimeoutMs, nullptr, nullptr);
    if (reply == nullptr) {
        return nullptr;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

bool AskRealtimeKitOn(GDBusConnection* bus, pid_t thread, int priority) {
    if (GVariant* maxPriority = RealtimeKitProperty(bus, "MaxRealtimePriority")) {
        priority = std::min(priority, g_variant_get_int32(maxPriority));
        g_variant_unref(maxPriority);
    }
    GVariant* maxTime = priority >= 1 ? RealtimeKitProperty(bus, "RTTimeUSecMax") : nullptr;
    if (maxTime == nullptr) {
        return false;
    }
    const auto bound = static_cast<rlim_t>(std::max<gint64>(g_variant_get_int64(maxTime), 1));
    g_variant_unref(maxTime);
    // rtkit grants real time only to a process that a runaway real-time thread cannot stall:
    // one whose hard RLIMIT_RTTIME is no longer than rtkit's own bound. So the limit is set, for
    // the whole process since it is one, but only here, when rtkit is about to be asked; it
    // bounds real-time threads only, which this one is the only one of.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) {
        return false;
    }
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > bound) {
        limit = {bound, bound};
        if (setrlimit(RLIMIT_RTTIME, &limit) != 0) {
            return false;
        }
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kRealtimeKit, kRealtimeKitPath, kRealtimeKit, "MakeThreadRealtime",
        g_variant_new("(tu)", static_cast<guint64>(thread), static_cast<guint32>(priority)),
        nullptr, G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, nullptr);
    if (reply == nullptr) {
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// The system bus, or nothing when it cannot be reached within the bus's time: g_bus_get_sync
// would wait for as long as a stuck bus takes.
GDBusConnection* SystemBusWithin(int milliseconds) {
    struct Connecting {
        GDBusConnection* bus = nullptr;
        bool done = false;
        bool timedOut = false;
    };
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    // Left behind, never freed, when the bus does not answer in time: the answer may still come,
    // though nothing will run the context that would deliver it.
    auto* connecting = new Connecting;
    g_bus_get(
        G_BUS_TYPE_SYSTEM, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* waiting = static_cast<Connecting*>(data);
            waiting->bus = g_bus_get_finish(result, nullptr);
            waiting->done = true;
        },
        connecting);
    GSource* timeout = g_timeout_source_new(static_cast<guint>(milliseconds));
    g_source_set_callback(
        timeout,
        [](gpointer data) {
            static_cast<Connecting*>(data)->timedOut = true;
            return G_SOURCE_REMOVE;
        },
        connecting, nullptr);
    g_source_attach(timeout, context);
    while (!connecting->done && !connecting->timedOut) {
        g_main_context_iteration(context, TRUE);
    }
    g_source_destroy(timeout);
    g_source_unref(timeout);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    if (!connecting->done) {
        return nullptr;
    }
    GDBusConnection* bus = connecting->bus;
    delete connecting;
    return bus;
}

bool AskRealtimeKit(pid_t thread, int priority) {
    GDBusConnection* bus = SystemBusWithin(kBusTimeoutMs);
    if (bus == nullptr) {
        return false;
    }
    const bool granted = AskRealtimeKitOn(bus, thread, priority);
    g_object_unref(bus);
    return granted;
}

} // namespace

RealtimeRequests SystemRealtimeRequests() {
    return {SetRoundRobin, PriorityLimit, AskRealtimeKit};
}

bool RealtimeScheduling::Raise(pid_t thread, int priority) {
    if (requests_.setRoundRobin(thread, priority)) {
        return true;
    }
    const int limit = requests_.priorityLimit();
    if (limit >= 1 && limit < priority && requests_.setRoundRobin(thread, limit)) {
        return true;
    }
    if (realtimeKitRefused_) {
        return false;
    }
    const bool granted = requests_.askRealtimeKit(thread, priority);
    realtimeKitRefused_ = !granted;
    return granted;
}

RealtimeScheduling& ProcessRealtimeScheduling() {
    static RealtimeScheduling scheduling;
    return scheduling;
}

} // namespace velmo
