#pragma once

#include "plat/Png.h"
#include "plat/Surface.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The zorvetta program (or another program taking its headless arguments) as a child process,
// headless, writing its frames into a folder of its own (or, with headless false, a desktop run);
// its standard output and error go to a log file next to it.
class ClientProcess {
public:
    ClientProcess() = default;
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;
    ~ClientProcess() { kill(); }

    // Starts the program with the arguments; extra is added to the environment ("NAME=value").
    bool start(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
               const std::filesystem::path& frames, const std::filesystem::path& log)
    {
        useFrames(frames);
        return spawn(arguments, extra, log);
    }
    // The two halves of start: the frames folder made afresh and empty, then the program started
    // writing into it.
    void useFrames(const std::filesystem::path& frames)
    {
        framesDir = frames;
        std::filesystem::remove_all(frames);
        std::filesystem::create_directories(frames);
    }
    bool spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
               const std::filesystem::path& log)
    {
        std::vector<std::string> args{program};
        if (headless)
            args.insert(args.end(), {"--headless", "--frames", framesDir.string()});
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env(extra);
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            pid = -1;
        return pid > 0;
    }

    // Sends the signal; false when the process does not run.
    bool signal(int number) { return pid > 0 && ::kill(pid, number) == 0; }
    // SIGKILL, and waits for the end; nothing when it is not running.
    void kill()
    {
        if (pid <= 0)
            return;
        (void)::kill(pid, SIGKILL);
        int status = 0;
        (void)::waitpid(pid, &status, 0);
        pid = -1;
    }
    // Whether the process still runs (an ended one is reaped).
    bool running()
    {
        if (pid <= 0)
            return false;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            exitStatus = status;
            pid = -1;
            return false;
        }
        return true;
    }
    // Waits up to the time for the program to end by itself; its exit code, or nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!WIFEXITED(exitStatus))
            return std::nullopt;
        return WEXITSTATUS(exitStatus);
    }

    // The frame files written so far, oldest first.
    std::vector<std::filesystem::path> frameFiles() const
    {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(framesDir, ec))
            if (entry.path().extension() == ".png")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // The picture of a frame file; nothing when it does not decode (yet).
    static std::optional<plat::Surface> readFrame(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        plat::PngDecoded decoded = plat::decodePng(bytes);
        if (!decoded.ok())
            return std::nullopt;
        return std::move(decoded.picture);
    }
    // The newest frame that decodes (the writer may be in the middle of the newest file).
    std::optional<plat::Surface> newestFrame() const
    {
        const std::vector<std::filesystem::path> files = frameFiles();
        for (auto file = files.rbegin(); file != files.rend(); ++file)
            if (auto frame = readFrame(*file))
                return frame;
        return std::nullopt;
    }

    // Polls the newest frame until seen() holds for it or the time is up.
    template <typename Seen>
    bool waitForFrame(Seen seen, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto frame = newestFrame(); frame && seen(*frame))
                return true;
            if (!running())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The process id while it runs, else -1.
    pid_t processId() const { return pid; }

    std::filesystem::path framesDir;
    std::string program = ZORVETTA_PROGRAM;
    bool headless = true;

private:
    pid_t pid = -1;
    int exitStatus = 0;
};
