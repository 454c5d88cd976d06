// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_run.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace velmo::test {

namespace {

// Starts a program in a child process with its output redirected, gathers what it prints and
// reports how it ended. RunProgram makes the pipes and forks; the child goes into RunChild, which
// never returns, while the parent closes its write ends, drains the pipes in ReadUntilClosed and
// only then waits for the child. If execv fails, the child ends with status 127 through _exit, so
// that the copied test process runs no exit handlers.
[[noreturn]] void RunChild(const std::string& path, const std::vector<std::string>& args,
                           const ProgramOptions& options, int out, int err) {
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Set either way: a test runner may pass on an ignored SIGPIPE.
    std::signal(SIGPIPE, options.ignoreBrokenPipeSignal ? SIG_IGN : SIG_DFL);
    for (const std::string& name : options.unsetVariables) {
        unsetenv(name.c_str());
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
}

// Reads the pipes until the program has closed them, so that none fills up and blocks it.
void ReadUntilClosed(std::vector<std::pair<int, std::string*>> pipes) {
    std::vector<pollfd> waiting;
    for (const auto& [fd, text] : pipes) {
        waiting.push_back({fd, POLLIN, 0});
    }
    std::size_t open = pipes.size();
    while (open > 0) {
        if (poll(waiting.data(), waiting.size(), -1) < 0) {
            continue;
        }
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (waiting[i].fd < 0 || waiting[i].revents == 0) {
                continue;
            }
            char bytes[4096];
            const ssize_t count = read(waiting[i].fd, bytes, sizeof bytes);
            if (count > 0) {
                pipes[i].second->append(bytes, static_cast<std::size_t>(count));
            } else {
                close(waiting[i].fd);
                // The entry keeps its place with descriptor -1, which poll skips, so that
                // waiting[i] and pipes[i] stay paired.
                waiting[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const ProgramOptions& options) {
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the program from inheriting the pipe ends; the copies that dup2 makes as
    // its standard output and error do not carry the flag and stay open.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    int childOut = outPipe[1];
    if (options.output == Output::DevFull) {
        childOut = open("/dev/full", O_WRONLY | O_CLOEXEC);
    }
    if (options.output != Output::Captured) {
        // Closed before the program starts: with ClosedPipe nobody will ever read, so every
        // write meets a broken pipe.
        close(outPipe[0]);
    }
    const pid_t child = fork();
    if (child == 0) {
        RunChild(path, args, options, childOut, errPipe[1]);
    }
    // Must come before reading: while the parent still holds a write end, the pipe never reports
    // its end and ReadUntilClosed would wait forever.
    close(outPipe[1]);
    close(errPipe[1]);
    if (childOut != outPipe[1]) {
        close(childOut);
    }
    ProgramRun run;
    std::vector<std::pair<int, std::string*>> pipes{{errPipe[0], &run.err}};
    if (options.output == Output::Captured) {
        pipes.push_back({outPipe[0], &run.out});
    }
    // Reading comes before waitpid because a program that prints more than a pipe holds cannot end
    // until someone reads.
    ReadUntilClosed(std::move(pipes));
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

} // namespace velmo::test
