// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace velmo {

// A file-system call that the operating system refused; carries the system's error code.
class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(int errorCode)
        : std::runtime_error("I/O ｴﾗｰ " + std::to_string(errorCode)), errorCode_(errorCode) {}
    // With a message that says what could not be done and why, and the same in English for
    // velmo-tool, which gives both.
    EInOutError(int errorCode, const std::string& message, std::string english = {})
        : std::runtime_error(message), errorCode_(errorCode), english_(std::move(english)) {}

    int ErrorCode() const { return errorCode_; }
    const std::string& English() const { return english_; }

private:
    int errorCode_;
    std::string english_;
};

} // namespace velmo
