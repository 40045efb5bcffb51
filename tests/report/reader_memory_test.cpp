// The reader on the widest blade's report (10 m, 1,000,001 rows, 112 MB):
// under 2 s of processor time and at most twice the file's size in memory,
// measured on a process that does nothing else.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "calculator/run_command.h"
#include "temp_dir.h"

namespace velmora {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

TEST(ReaderMemory, WidestReportReadsFastInLittleMoreThanItsSize) {
    if (Sanitized) GTEST_SKIP() << "the sanitizers' own memory and time would be measured";
    testing::TempDir dir;
    // The report is written by a child, so that this process stays small:
    // a process's peak memory carries over into the programs it starts.
    const pid_t writer = ::fork();
    if (writer == 0) {
        TAppState state;
        TConditionTexts texts;
        texts.L = "10000";
        ::_exit(RunCalculation(state, LengthUnit::Millimetre, texts, "wide.txt").Result == RunResult::Accepted ? 0 : 1);
    }
    int written = 0;
    ASSERT_EQ(::waitpid(writer, &written, 0), writer);
    ASSERT_TRUE(WIFEXITED(written) && WEXITSTATUS(written) == 0);
    const auto size = std::filesystem::file_size("wide.txt");
    ASSERT_GT(size, 100u * 1000 * 1000);

    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("probe.out", "w", stdout);
        ::execl(VELMORA_READ_PROBE, VELMORA_READ_PROBE, "wide.txt", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
    // Processor time, not the wall clock, so that a loaded machine running
    // other tests beside it does not count.
    const auto secondsOf = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    const double seconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(testing::ReadBytes("probe.out"), "1000001\n");
    const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    EXPECT_LE(peakBytes, 2.0 * static_cast<double>(size)) << "peak " << peakBytes / 1e6 << " MB";
    EXPECT_LT(seconds, 2.0);
}

}  // namespace
}  // namespace velmora
