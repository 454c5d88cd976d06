// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/media_device.h"
#include "session/prompter.h"

#include <cstdio>
#include <optional>
#include <string>

// What a benchmarked window needs besides itself: a device and a user who always goes ahead.

namespace velmo {

// A device that never plays; no benchmarked command touches it.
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
    void Seek(std::uint64_t) override {}
    PackedTime Length() override { return 0; }
    PackedTime Position() override { return 0; }
    void SetVolume(double) override {}
    double Volume() const override { return 1.0; }

private:
    std::string name_;
};

// Answers as a user who goes ahead: Yes, a title, a selection and an order.
class AgreeingPrompter : public Prompter {
public:
    bool ConfirmYesNo(const std::string&) override { return true; }
    BatchAnswer ConfirmForBatch(const std::string&) override { return BatchAnswer::YesToAll; }
    void ShowMessage(const std::string&) override {}
    void ShowError(const std::string& message) override {
        std::fprintf(stderr, "error: %s\n", message.c_str());
    }
    std::optional<std::string> InputQuery(const std::string&, const std::string&,
                                          const std::string&) override {
        return "ベンチ Album";
    }
    std::optional<TMidiProp> EditItemProperties(const TMidiProp&) override { return std::nullopt; }
    std::optional<TSelection> SelectRecords() override { return selection; }
    std::optional<TSortChoice> ChooseSortOrder() override { return order; }

    TSelection selection;
    TSortChoice order;
};

} // namespace velmo
