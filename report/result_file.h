#pragma once
// The result file: condition block, table heading, rows and summary, written
// in three phases through one descriptor that the run opens in phase 1 and
// holds, locked, until phase 3 has closed it.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "files/file_open_cause.h"
#include "report/report_layout.h"
#include "solver/operating_condition.h"
#include "solver/solution_tables.h"

namespace velmora {

// The run state the writer reads and sets.
struct TReportState {
    std::string ResultFileName;  // as typed; relative names resolve against the current directory
    velmora::LengthUnit LengthUnit = velmora::LengthUnit::Millimetre;
    bool FileOk = false;  // true when the last WriteConditions created the file
};

// One run's hold on the result file. Open creates the file or empties an
// existing one and takes an exclusive flock and an exclusive open-file-
// description lock on it, so that programs using either kind of lock, and a
// second run, are kept out until Close. The destructor closes a file that a
// failure left open, without the checks of Close.
class TResultFile {
public:
    TResultFile();
    ~TResultFile();
    TResultFile(const TResultFile&) = delete;
    TResultFile& operator=(const TResultFile&) = delete;

    // FileOpenCause::None when the file is open, empty and locked; otherwise
    // why not, and nothing of an existing file has changed. Names follow the
    // rules of CheckWriteTarget; a read-only file is refused.
    FileOpenCause Open(const std::string& name);
    // The errno behind the last failed Open, 0 when there is none.
    int SystemError() const { return systemError_; }
    bool IsOpen() const { return fd_ >= 0; }

    // Adds the line and its CR LF; a failed write throws EInOutError once
    // a line is complete, or at Flush or Close.
    void WriteLine(const std::string& line);
    // Room for a table row of 16 notations with their gaps, written in
    // place and then handed over by EndLine, which adds CR LF.
    char* BeginLine();
    void EndLine(char* end);
    // Hands every buffered byte to the file.
    void Flush();
    // Flushes, checks that the name still leads to this file (its device and
    // inode) and closes it. A file removed or replaced since Open throws
    // EFileReplaced; a failed write or close throws EInOutError.
    void Close();

private:
    void WriteAll(const char* data, std::size_t size);
    FileOpenCause Refuse(FileOpenCause cause, int error);

    int fd_ = -1;
    int folder_ = -1;          // the folder the name was found in, for the check at Close
    std::string leaf_;         // the name's last part within that folder
    dev_t device_ = 0;
    ino_t inode_ = 0;
    int systemError_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

// Phase 1: opens `file` by report.ResultFileName and writes the condition
// block. When the file cannot be opened: FileOk false, nothing written, and
// the cause returned. Otherwise FileOk true once the block has reached the
// file; a failed write throws EInOutError and leaves FileOk as it was.
FileOpenCause WriteConditions(TReportState& report, TResultFile& file, const TOperatingCondition& condition);

// Phase 2: the three heading lines, handed to the file at the end.
void WriteTableHeader(const TReportState& report, TResultFile& file);

// Phase 3: N + 1 table rows and the summary, then TResultFile::Close.
void WriteResults(const TReportState& report, TResultFile& file, const TSolutionTables& tables,
                  const TSolveResult& result);

// Right-aligned fixed-point field of `width` characters (never cut).
std::string PadFixed(std::uint8_t width, std::uint8_t digits, double value);

}  // namespace velmora
