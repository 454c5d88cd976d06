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
// A bus that does not answer at once must not hold up the sound.
constexpr int kBusTimeoutMs = 500;

bool SetRoundRobin(int priority) {
    const sched_param parameter{.sched_priority = priority};
    // A program this one starts does not inherit the priority.
    return sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &parameter) == 0;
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

bool AskRealtimeKitOn(GDBusConnection* bus, int priority) {
    // rtkit grants real time only to a process that a runaway real-time thread cannot stall:
    // one whose RLIMIT_RTTIME is no longer than rtkit's own bound.
    GVariant* maxTime = RealtimeKitProperty(bus, "RTTimeUSecMax");
    if (maxTime == nullptr) {
        return false;
    }
    const auto bound = static_cast<rlim_t>(std::max<gint64>(g_variant_get_int64(maxTime), 1));
    g_variant_unref(maxTime);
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
    if (GVariant* maxPriority = RealtimeKitProperty(bus, "MaxRealtimePriority")) {
        priority = std::min(priority, g_variant_get_int32(maxPriority));
        g_variant_unref(maxPriority);
    }
    if (priority < 1) {
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kRealtimeKit, kRealtimeKitPath, kRealtimeKit, "MakeThreadRealtime",
        g_variant_new("(tu)", static_cast<guint64>(gettid()), static_cast<guint32>(priority)),
        nullptr, G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, nullptr);
    if (reply == nullptr) {
        return false;
    }
    g_variant_unref(reply);
    return true;
}

bool AskRealtimeKit(int priority) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    if (bus == nullptr) {
        return false;
    }
    const bool granted = AskRealtimeKitOn(bus, priority);
    g_object_unref(bus);
    return granted;
}

} // namespace

RealtimeRequests SystemRealtimeRequests() {
    return {SetRoundRobin, PriorityLimit, AskRealtimeKit};
}

bool MakeThisThreadRealtime(int priority, const RealtimeRequests& requests) {
    if (requests.setRoundRobin(priority)) {
        return true;
    }
    const int limit = requests.priorityLimit();
    if (limit >= 1 && limit < priority && requests.setRoundRobin(limit)) {
        return true;
    }
    return requests.askRealtimeKit(priority);
}

} // namespace velmo
