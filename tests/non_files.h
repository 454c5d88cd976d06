// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmo::test {

// What can stand where a file is expected, and would block or mislead a program that opens it
// as one.
enum class NonFile { Fifo, DeviceLink, Directory, DirectoryLink, Socket };

inline const char* NonFileName(NonFile kind) {
    switch (kind) {
    case NonFile::Fifo:
        return "Fifo";
    case NonFile::DeviceLink:
        return "DeviceLink";
    case NonFile::Directory:
        return "Directory";
    case NonFile::DirectoryLink:
        return "DirectoryLink";
    case NonFile::Socket:
        return "Socket";
    }
    return "?";
}

// Makes one at path (its folder exists, the name is free).
inline void MakeNonFile(NonFile kind, const std::filesystem::path& path) {
    switch (kind) {
    case NonFile::Fifo:
        if (::mkfifo(path.c_str(), 0644) != 0) {
            throw std::runtime_error("mkfifo " + path.string());
        }
        return;
    case NonFile::DeviceLink:
        std::filesystem::create_symlink("/dev/zero", path);
        return;
    case NonFile::Directory:
        std::filesystem::create_directory(path);
        return;
    case NonFile::DirectoryLink:
        std::filesystem::create_directory_symlink("/tmp", path);
        return;
    case NonFile::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.string().size() >= sizeof address.sun_path) {
            throw std::runtime_error("socket path too long: " + path.string());
        }
        std::strcpy(address.sun_path, path.c_str());
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            socket >= 0 &&
            ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (socket >= 0) {
            ::close(socket); // the socket's name stays in the folder
        }
        if (!bound) {
            throw std::runtime_error("bind " + path.string());
        }
        return;
    }
    }
}

inline constexpr NonFile kNonFiles[] = {NonFile::Fifo, NonFile::DeviceLink, NonFile::Directory,
                                        NonFile::DirectoryLink, NonFile::Socket};

} // namespace velmo::test
