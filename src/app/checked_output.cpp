// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/checked_output.h"

#include "store/file_descriptor.h"

#include <cerrno>
#include <cstring>
#include <span>

namespace velmo {

// Collects output in a fixed array and writes it to the descriptor when the array is full or
// flushed. The first error sticks: later drains write nothing but still empty the array, so
// printing can go on and Finish reports the original cause.
CheckedOutput::Buffer::Buffer(int fileDescriptor) : fileDescriptor_(fileDescriptor) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool CheckedOutput::Buffer::Drain() {
    if (error_ == 0) {
        error_ = WriteAll(fileDescriptor_, std::as_bytes(std::span(pbase(), pptr())));
    }
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return error_ == 0;
}

CheckedOutput::Buffer::int_type CheckedOutput::Buffer::overflow(int_type c) {
    if (!Drain()) {
        return traits_type::eof();
    }
    // An eof argument only asks for a drain. A real character always fits, as Drain has just
    // emptied the array.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int CheckedOutput::Buffer::sync() {
    return Drain() ? 0 : -1;
}

CheckedOutput::CheckedOutput(int fileDescriptor) : buffer_(fileDescriptor), stream_(&buffer_) {}

int CheckedOutput::Finish(int status, std::string_view program, std::ostream& err) {
    stream_.flush();
    const int error = buffer_.Error();
    if (error == 0 || error == EPIPE) {
        return status;
    }
    err << program
        << ": 標準出力に書き込めません / cannot write to standard output: " << std::strerror(error)
        << '\n';
    // A failing status such as 2 is kept; only 0 becomes 1.
    return status != 0 ? status : 1;
}

} // namespace velmo
