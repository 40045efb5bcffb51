#include "cli/sweep_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/cli_options.h"
#include "cli/study_output.h"
#include "files/failure_text.h"
#include "files/write_target.h"

namespace velmora::cli {

using study_io::Json;

namespace {

std::optional<std::size_t> NumberAfter(std::string_view line, std::string_view label, std::size_t& at) {
    if (line.substr(at, label.size()) != label) return std::nullopt;
    at += label.size();
    std::size_t value = 0;
    const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), value);
    if (ec != std::errc()) return std::nullopt;
    at = static_cast<std::size_t>(end - line.data());
    return value;
}

// "3, 7-9, 12" for the sorted `indices`, at most `shown` runs, then "…".
std::string Runs(const std::vector<std::size_t>& indices, std::size_t shown = 10) {
    std::string text;
    std::size_t runs = 0;
    for (std::size_t i = 0; i < indices.size();) {
        std::size_t j = i;
        while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
        if (runs++ == shown) return text + ", …";
        text += (text.empty() ? "" : ", ") + std::to_string(indices[i]) +
                (j > i ? "-" + std::to_string(indices[j]) : "");
        i = j + 1;
    }
    return text;
}

void Fail(const std::string& line) { std::cerr << "velmora-cli: " << line << '\n'; }

}  // namespace

AppendFile::AppendFile(const std::string& name) : name_(name) {
    const TWriteTarget target = CheckWriteTarget(name);
    if (target.Cause != FileOpenCause::None) {
        throw study_io::OutputFileError(name, OpenFailureReason(target.Cause, target.SystemError));
    }
    fd_ = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) throw study_io::OutputFileError(name, OpenFailureReason(OpenCauseOf(errno), errno));
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || IsReadOnlyForAll(st.st_mode)) {
        const bool plain = S_ISREG(st.st_mode);
        ::close(fd_);
        fd_ = -1;
        if (plain) throw study_io::OutputFileError(name, OpenFailureReason(FileOpenCause::ReadOnly, 0));
        throw study_io::OutputFileError(name, "not a plain file");
    }
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool AppendFile::Write(std::string_view bytes) {
    while (error_ == 0 && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return error_ == 0;
}

void AppendFile::Finish() {
    if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ != 0) throw study_io::OutputFileError(name_, WriteFailureReason(error_));
}

std::optional<std::pair<std::size_t, std::size_t>> LineIndex(std::string_view line) {
    std::size_t at = 0;
    const auto index = NumberAfter(line, "{\"index\":", at);
    if (!index) return std::nullopt;
    const auto cases = NumberAfter(line, ",\"cases\":", at);
    if (!cases || *index >= *cases) return std::nullopt;
    return std::pair{*index, *cases};
}

std::shared_ptr<std::vector<bool>> ReadDoneIndices(const std::string& path, const study::SweepPlan& plan,
                                                   study_io::StudySummary* summary) {
    const std::size_t cases = study::SweepCaseCount(plan);
    auto done = std::make_shared<std::vector<bool>>(cases, false);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (!std::filesystem::exists(path)) return done;
        throw SweepLinesError(path + ": cannot be read");
    }
    std::string line;
    std::size_t number = 0;
    std::uintmax_t whole = 0;  // bytes up to the end of the last whole line
    while (std::getline(in, line)) {
        ++number;
        if (in.eof()) break;  // no line feed: cut off below
        whole += line.size() + 1;
        const auto at = LineIndex(line);
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (!at) throw SweepLinesError(where + "not a line of a sweep (it starts with no index and case count)");
        if (at->second != cases) {
            throw SweepLinesError(where + "a line of a sweep of " + std::to_string(at->second) + " cases; this one has " +
                                  std::to_string(cases));
        }
        if (at->first % plan.shard_count != plan.shard_index) {
            throw SweepLinesError(where + "case " + std::to_string(at->first) + " is not of shard " +
                                  std::to_string(plan.shard_index) + "/" + std::to_string(plan.shard_count));
        }
        if (summary && !(*done)[at->first]) {
            summary->Add((at->first - plan.shard_index) / plan.shard_count, Json::parse(line));
        }
        (*done)[at->first] = true;
    }
    in.close();
    if (std::filesystem::file_size(path) != whole) std::filesystem::resize_file(path, whole);
    return done;
}

int RunMerge(const std::vector<std::string>& files, const std::string& out, const std::string& summaryPath) {
    // First pass: where every line is (24 bytes a line), checked and sorted.
    struct Place {
        std::size_t index;
        std::uint32_t file;
        std::uint32_t length;
        std::uint64_t offset;
    };
    std::vector<Place> places;
    std::optional<std::size_t> cases;
    for (std::uint32_t f = 0; f < files.size(); ++f) {
        std::ifstream in(files[f], std::ios::binary);
        if (!in) {
            Fail("study merge: " + files[f] + ": cannot be read");
            return ExitUsage;
        }
        std::string line;
        std::uint64_t offset = 0;
        for (std::size_t number = 1; std::getline(in, line); ++number) {
            const auto at = LineIndex(line);
            const std::string where = "study merge: " + files[f] + ":" + std::to_string(number) + ": ";
            if (!at || in.eof()) {
                Fail(where + (at ? "the last line is cut short" : "not a line of a sweep (it starts with no index and case count)"));
                return ExitFailure;
            }
            if (cases && *cases != at->second) {
                Fail(where + "a line of a sweep of " + std::to_string(at->second) + " cases, the lines before are of " +
                     std::to_string(*cases));
                return ExitFailure;
            }
            cases = at->second;
            places.push_back({at->first, f, static_cast<std::uint32_t>(line.size() + 1), offset});
            offset += line.size() + 1;
        }
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.index < b.index; });
    std::vector<std::size_t> missing, twice;
    std::size_t expected = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0 && places[i].index == places[i - 1].index) {
            if (twice.empty() || twice.back() != places[i].index) twice.push_back(places[i].index);
            continue;
        }
        for (; expected < places[i].index; ++expected) missing.push_back(expected);
        expected = places[i].index + 1;
    }
    for (; cases && expected < *cases; ++expected) missing.push_back(expected);
    if (!cases) {
        Fail("study merge: the files hold no cases");
        return ExitFailure;
    }
    if (!missing.empty() || !twice.empty()) {
        if (!missing.empty()) {
            Fail("study merge: " + std::to_string(missing.size()) + " of " + std::to_string(*cases) +
                 " cases missing: " + Runs(missing));
        }
        if (!twice.empty()) {
            Fail("study merge: " + std::to_string(twice.size()) + " cases given more than once: " + Runs(twice));
        }
        return ExitFailure;
    }
    // Second pass: the lines in order of index.
    std::optional<OutputFile> target;
    std::optional<study_io::StudySummary> summary;
    try {
        target.emplace(out.empty() ? "-" : out);
    } catch (const study_io::OutputFileError& e) {
        Fail(std::string("study merge: ") + e.what());
        return ExitFailure;
    }
    std::vector<std::ifstream> in;
    for (const std::string& f : files) in.emplace_back(f, std::ios::binary);
    std::string line, block;
    for (const Place& p : places) {
        line.resize(p.length);
        in[p.file].seekg(static_cast<std::streamoff>(p.offset));
        in[p.file].read(line.data(), p.length);
        block += line;
        if (!summaryPath.empty()) {
            const Json j = Json::parse(std::string_view(line).substr(0, line.size() - 1));
            if (!summary) summary.emplace(j.value("inputs", Json::object()), *cases);
            summary->Add(p.index, j);
        }
        if (block.size() >= (1u << 16)) {
            if (target->Write(block)) target->Flush();
            block.clear();
        }
    }
    target->Write(block);
    try {
        target->Finish();
    } catch (const study_io::OutputFileError& e) {
        Fail(std::string("study merge: ") + e.what());
        return ExitFailure;
    }
    if (summary) {
        try {
            study_io::WriteWholeFile(summaryPath, summary->ToJson().dump(2) + '\n');
        } catch (const study_io::OutputFileError& e) {
            Fail(std::string("study merge: ") + e.what());
            return ExitFailure;
        }
    }
    return ExitOk;
}

}  // namespace velmora::cli
