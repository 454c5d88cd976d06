// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string_view>

namespace velmo {

// Standard output for a command-line program that must tell when what it printed was lost
// (a full disk, a closed terminal): the stream writes to a file descriptor and keeps the error
// of the first write that failed, after which it drops the rest.
class CheckedOutput {
public:
    explicit CheckedOutput(int fileDescriptor);
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    std::ostream& Stream() { return stream_; }

    // Flushes and answers the program's exit status: status when everything was written,
    // otherwise at least 1, with a message on err that begins with program and ": ". A broken
    // pipe is no error: the reader has stopped reading on purpose (`| head`).
    int Finish(int status, std::string_view program, std::ostream& err);

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int fileDescriptor);
        int Error() const { return error_; }

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        bool Drain();

        int fileDescriptor_;
        int error_ = 0;
        std::array<char, 1 << 16> bytes_;
    };

    Buffer buffer_;
    std::ostream stream_;
};

} // namespace velmo
