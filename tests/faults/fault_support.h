#pragma once
// Helpers of the fault tests: open descriptors, snapshots of a folder tree, a
// lock held by another process, a small file system that fills up, and
// velmora-cli as a process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell_quote.h"
#include "temp_dir.h"

namespace velmora::testing {

namespace fs = std::filesystem;

// Every open descriptor of this process with what it refers to.
inline std::vector<std::string> OpenDescriptors() {
    std::vector<std::string> fds;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(entry.path(), ec);
        fds.push_back(entry.path().filename().string() + " -> " + target.string());
    }
    return fds;
}

// Path (relative to the root) and bytes of every file, and every folder, of a tree.
using TTreeSnapshot = std::map<std::string, std::string>;

inline TTreeSnapshot Snapshot(const fs::path& root) {
    TTreeSnapshot tree;
    if (!fs::exists(root)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_symlink()) {
            tree[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        } else if (entry.is_directory()) {
            tree[name] = "<folder>";
        } else {
            tree[name] = ReadBytes(entry.path());
        }
    }
    return tree;
}

// Every entry of `before` but those in `exempt` is unchanged in `after`, and
// `after` has no entry that `before` lacks except those in `exempt`.
inline void ExpectOthersUnchanged(const TTreeSnapshot& before, const TTreeSnapshot& after,
                                  const std::set<std::string>& exempt) {
    for (const auto& [name, bytes] : before) {
        if (exempt.count(name)) continue;
        const auto it = after.find(name);
        if (it == after.end()) {
            ADD_FAILURE() << name << " has disappeared";
        } else if (it->second != bytes) {
            ADD_FAILURE() << name << " has changed";
        }
    }
    for (const auto& [name, bytes] : after) {
        if (!before.count(name) && !exempt.count(name)) ADD_FAILURE() << name << " has appeared";
    }
}

// An exclusive flock on a file, taken without waiting by a child process and
// held until destruction; Held() tells whether the child got it.
class ChildProcessLock {
public:
    explicit ChildProcessLock(const fs::path& file) {
        int locked[2], release[2];
        if (::pipe(locked) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(locked[0]);
            ::close(release[1]);
            const int fd = ::open(file.c_str(), O_RDONLY);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'L' : 'E';
            (void)!::write(locked[1], &ok, 1);
            char c;
            (void)!::read(release[0], &c, 1);  // returns when the parent closes its end
            ::_exit(0);
        }
        ::close(locked[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = 0;
        (void)!::read(locked[0], &ok, 1);
        ::close(locked[0]);
        held_ = ok == 'L';
    }
    ~ChildProcessLock() {
        ::close(release_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    ChildProcessLock(const ChildProcessLock&) = delete;
    ChildProcessLock& operator=(const ChildProcessLock&) = delete;

    bool Held() const { return held_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// A tmpfs of a given size mounted on a fresh folder, when this process may
// mount (root with CAP_SYS_ADMIN); Why() tells why not otherwise.
class SmallFileSystem {
public:
    explicit SmallFileSystem(std::size_t bytes) {
        std::string pattern = (fs::temp_directory_path() / "velmora-fs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            why_ = std::strerror(errno);
            return;
        }
        root_ = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", root_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) != 0) {
            why_ = std::string("mount of a tmpfs refused: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const fs::path& Root() const { return root_; }

    // Writes `name` until the file system has no byte left; returns the size written.
    std::size_t FillUp(const std::string& name) const {
        const int fd = ::open((root_ / name).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return 0;
        const std::string block(4096, 'f');
        std::size_t total = 0;
        for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
            for (;;) {
                const ssize_t n = ::write(fd, block.data(), chunk);
                if (n <= 0) break;
                total += static_cast<std::size_t>(n);
            }
        }
        ::close(fd);
        return total;
    }

private:
    fs::path root_;
    bool mounted_ = false;
    std::string why_;
};

// A file size limit (RLIMIT_FSIZE) for this process while it lives; SIGXFSZ
// is ignored meanwhile, so that a write beyond it fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    void (*previous_)(int) = SIG_DFL;
};

// velmora-cli run as a process in the current folder.
struct TCliResult {
    int status = -1;  // exit status; -1 when it did not exit normally (killed by the time-out)
    std::string out;
    std::string err;
    double seconds = 0;
};

// Runs velmora-cli with the arguments; the run is killed after `timeoutSeconds`.
// `shellPrefix` runs in the same shell first (a ulimit, say).
inline TCliResult RunCli(const std::vector<std::string>& args, int timeoutSeconds = 60,
                         const std::string& shellPrefix = "") {
    std::string cmd = shellPrefix + "LC_ALL=C timeout -s KILL " + std::to_string(timeoutSeconds) + " " + ShellQuote(VELMORA_CLI_PATH);
    for (const std::string& a : args) {
        cmd += ' ';
        cmd += ShellQuote(a);
    }
    const fs::path errFile = fs::temp_directory_path() / ("velmora-cli-err-" + std::to_string(::getpid()));
    cmd += " 2>" + ShellQuote(errFile.string());
    TCliResult r;
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (pipe == nullptr) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int raw = ::pclose(pipe);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(raw) && WEXITSTATUS(raw) != 137 && WEXITSTATUS(raw) != 124 ? WEXITSTATUS(raw) : -1;
    r.err = ReadBytes(errFile);
    fs::remove(errFile);
    return r;
}

}  // namespace velmora::testing
