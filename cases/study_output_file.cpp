#include "cases/study_output_file.h"

#include "files/failure_text.h"
#include "files/file_identity.h"

namespace velmora::study_io {

namespace {

std::string Reason(const TWriteTarget& t) {
    return t.Cause == FileOpenCause::Other ? WriteFailureReason(t.SystemError)
                                           : OpenFailureReason(t.Cause, t.SystemError);
}

}  // namespace

OutputFile::OutputFile(const std::string& name) : name_(name) {
    if (name == "-") {
        file_.OpenStandardOutput();
        return;
    }
    const TWriteTarget opened = file_.Open(name);
    if (opened.Cause != FileOpenCause::None) throw OutputFileError(name, Reason(opened));
}

bool OutputFile::Write(std::string_view bytes) { return file_.Write(bytes); }

bool OutputFile::Flush() { return file_.Flush(); }

void OutputFile::Finish() {
    const TWriteTarget done = file_.Commit();
    if (done.Cause != FileOpenCause::None) throw OutputFileError(name_ == "-" ? "standard output" : name_, Reason(done));
}

std::string OutputFile::FailureReason() const { return WriteFailureReason(file_.Error()); }

void WriteWholeFile(const std::string& name, std::string_view bytes) {
    OutputFile file(name);
    file.Write(bytes);
    file.Finish();
}

std::string RunFileClash(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
    std::vector<std::pair<const RunFile*, TFileIdentity>> seen;
    for (const RunFile& in : inputs) {
        if (!in.name.empty()) seen.emplace_back(&in, IdentityOf(in.name));
    }
    const std::size_t inputCount = seen.size();
    const RunFile* standardOutput = nullptr;
    for (const RunFile& out : outputs) {
        if (out.name.empty()) continue;
        if (out.name == "-") {
            if (standardOutput != nullptr) {
                return out.role + ": standard output is already taken by " + standardOutput->role +
                       " (one format at most goes to '-')";
            }
            standardOutput = &out;
            continue;
        }
        const TFileIdentity id = IdentityOf(out.name);
        if (id.path == "/dev/null") continue;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (!SameFile(id, seen[i].second)) continue;
            const RunFile& other = *seen[i].first;
            const std::string named = other.name == out.name ? "" : " ('" + other.name + "')";
            return out.role + ": '" + out.name + "' is " +
                   (i < inputCount ? other.role + " of this run" : "also the " + other.role + " output") + named;
        }
        seen.emplace_back(&out, id);
    }
    return "";
}

}  // namespace velmora::study_io
