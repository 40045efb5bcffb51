#include "result_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>

#include "report/decimal_separator.h"
#include "report/notation_append.h"
#include "report/number_notation.h"
#include "report/report_errors.h"

namespace velmora {

namespace {

// Longest name accepted: the Windows path limit of 260 bytes less the
// terminating zero, so that a report name works on both platforms.
constexpr std::size_t MaxFileNameLength = 259;

// Buffered bytes are handed to the file once they pass this size, and at close.
constexpr std::size_t FlushSize = 64 * 1024;

// Room for one line written in place: 16 notations with their gaps, and
// the CR LF.
constexpr std::size_t MaxLineSize = 16 * (kMaxNotationSize + 2) + 2;

// Unit factors for the millimetre report, applied in extended precision.
constexpr long double MmPerCm = 10.0L;    // lengths and speeds
constexpr long double Mm2PerCm2 = 100.0L;  // flow rate per unit width
constexpr long double CmPerMm = 0.1L;      // gradients, Pa/cm to Pa/mm

const char* const LineEnd = "\r\n";

enum class TOpenMode { Rewrite, Append };

// Throws the I/O failure for the current errno.
[[noreturn]] void ThrowInOutError() { throw EInOutError(InOutErrorCode(errno)); }

// One phase's hold on the result file: opened by name, locked against other
// writers, written line by line through a buffer, closed. The destructor
// closes a file that a failure left open, so no descriptor outlives a phase.
class TReportFile {
public:
    TReportFile() = default;
    TReportFile(const TReportFile&) = delete;
    TReportFile& operator=(const TReportFile&) = delete;
    ~TReportFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    // False when the file cannot be opened for this phase; nothing of an
    // existing file is changed then.
    bool Open(const std::string& name, TOpenMode mode) {
        if (name.empty() || name.size() > MaxFileNameLength || name.find('\0') != std::string::npos) {
            return false;
        }
        // O_NONBLOCK keeps a FIFO without a reader from hanging the open; it
        // is cleared again before anything is written.
        const int common = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
        bool created = false;
        if (mode == TOpenMode::Rewrite) {
            // Create exclusively first, to tell a file made here from one that
            // was already there and may be read-only. Nothing is truncated yet:
            // the read-only test and the lock come first.
            fd_ = ::open(name.c_str(), common | O_CREAT | O_EXCL, 0666);
            created = fd_ >= 0;
            if (fd_ < 0 && errno == EEXIST) fd_ = ::open(name.c_str(), common | O_CREAT, 0666);
        } else {
            fd_ = ::open(name.c_str(), common | O_APPEND);
        }
        if (fd_ < 0) return false;

        struct stat info {};
        if (::fstat(fd_, &info) != 0) return Release();
        // A file that nobody may write is read-only, also for a process that
        // could override the permission bits.
        if (!created && (info.st_mode & 0222) == 0) return Release();
        // Advisory only: keeps other cooperating writers out while this phase
        // writes. Devices are shared by everyone and are not locked.
        if (S_ISREG(info.st_mode) && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) return Release();
        if (mode == TOpenMode::Rewrite && S_ISREG(info.st_mode) && info.st_size > 0 && ::ftruncate(fd_, 0) != 0) {
            return Release();
        }
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) return Release();
        return true;
    }

    // Adds the line and its CR LF; a failure to write shows up here, once a
    // line is complete, or at Close.
    void WriteLine(const std::string& line) {
        const std::size_t size = line.size() + 2;
        if (size > BufferSize - used_) {
            Flush();
            if (size > BufferSize) {  // longer than the buffer: written as it is
                WriteAll(line.data(), line.size());
                WriteAll(LineEnd, 2);
                return;
            }
        }
        std::memcpy(buffer_.get() + used_, line.data(), line.size());
        std::memcpy(buffer_.get() + used_ + line.size(), LineEnd, 2);
        used_ += size;
        if (used_ >= FlushSize) Flush();
    }

    // Room for MaxLineSize characters at the end of the buffer, for a line
    // to be written in place and then handed over by EndLine.
    char* BeginLine() { return buffer_.get() + used_; }

    // Keeps what was written from BeginLine's start up to `end` (at most
    // MaxLineSize - 2 characters), then CR LF.
    void EndLine(char* end) {
        std::memcpy(end, LineEnd, 2);
        used_ = static_cast<std::size_t>(end + 2 - buffer_.get());
        if (used_ >= FlushSize) Flush();
    }

    void Close() {
        Flush();
        const int fd = fd_;
        fd_ = -1;  // the descriptor is gone even when close reports a failure
        // An interrupted close has still released the file on Linux.
        if (::close(fd) != 0 && errno != EINTR) ThrowInOutError();
    }

private:
    bool Release() {
        ::close(fd_);
        fd_ = -1;
        return false;
    }

    void Flush() {
        WriteAll(buffer_.get(), used_);
        used_ = 0;
    }

    void WriteAll(const char* data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                ThrowInOutError();
            }
            // A regular file that takes no byte at all has run out of space.
            if (n == 0) throw EInOutError(InOutErrorCode(ENOSPC));
            done += static_cast<std::size_t>(n);
        }
    }

    // Below FlushSize after every line, so a line of MaxLineSize still fits.
    static constexpr std::size_t BufferSize = FlushSize + MaxLineSize;

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_{new char[BufferSize]};
    std::size_t used_ = 0;
};

// The product of a stored value and a unit factor, in extended precision.
long double Scaled(double stored, long double factor) { return static_cast<long double>(stored) * factor; }

// The same product rounded to double, for PadFixed.
double ScaledToDouble(double stored, long double factor) { return static_cast<double>(Scaled(stored, factor)); }

// A stored value times ten rounded to double: the same as ScaledToDouble(v,
// MmPerCm). The exact product of a 53-bit significand and ten (four bits)
// has at most 57 bits and the extended range holds it, so the extended
// product is exact and rounding it to double (overflow and subnormals
// included) is the one rounding that the double product makes.
double TimesTen(double stored) { return stored * 10.0; }

// Two blanks before a zero or positive field, one before a negative one, so
// that the minus sign takes the place of a blank.
char* PutSignGap(char* out, double value) {
    std::memcpy(out, "  ", 2);
    return out + (value < 0 ? 1 : 2);
}

char* PutBlanks(char* out, int n) {
    std::memcpy(out, "  ", 2);
    return out + n;
}

// Writes the row of grid index i at out, which has room for MaxLineSize
// characters; returns the end of the row.
char* PutTableRow(char* out, TLengthUnit unit, const TSolutionTables& t, std::size_t i, char separator) {
    const bool mm = unit == luMm;
    const TReportLayout& layout = ReportLayout(unit);
    // Lengths and speeds in millimetres: the stored value times ten.
    auto length = [mm](double stored) { return mm ? TimesTen(stored) : stored; };
    out = PutPadFixed(out, layout.X.Precision, layout.X.Digits, length(t.X[i]), separator);
    out = PutSignGap(out, t.P[i]);
    out = PutExponentNotation(out, t.P[i], ExponentFormat.Precision, ExponentFormat.Digits, separator);
    out = PutSignGap(out, t.PRatio[i]);
    out = PutFixedNotation(out, t.PRatio[i], layout.PRatio.Precision, layout.PRatio.Digits, separator);
    // The gap goes by the stored gradient; scaling keeps the sign.
    out = PutSignGap(out, t.DPdx[i]);
    if (mm) {
        out = PutExponentNotation(out, Scaled(t.DPdx[i], CmPerMm), ExponentFormat.Precision, ExponentFormat.Digits,
                                  separator);
    } else {
        out = PutExponentNotation(out, t.DPdx[i], ExponentFormat.Precision, ExponentFormat.Digits, separator);
    }
    out = PutBlanks(out, 2);
    out = PutPadFixed(out, layout.H.Precision, layout.H.Digits, length(t.H[i]), separator);
    out = PutBlanks(out, 2);
    for (const double v : t.V[i]) {
        out = PutBlanks(PutPadFixed(out, layout.V.Precision, layout.V.Digits, length(v), separator), 1);
    }
    return out;
}

std::string Fixed(long double value, const TNumberFormat& format) {
    return FixedNotation(value, format.Precision, format.Digits);
}

}  // namespace

std::string PadFixed(std::uint8_t width, std::uint8_t digits, double value) {
    std::string text = FixedNotation(value, width, digits);
    if (text.size() >= 3 && text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

void WriteConditions(TReportState& report, const TOperatingCondition& c, IScreen& screen) {
    TReportFile file;
    if (!file.Open(report.ResultFileName, TOpenMode::Rewrite)) {
        report.FileOk = false;
        screen.ShowMessage(CannotOpenMessage);
        return;
    }
    const TReportLayout& layout = ReportLayout(report.LengthUnit);
    // Lengths and the speed are scaled to millimetres in extended precision;
    // the viscosity is in Pa.s in both units.
    const long double factor = report.LengthUnit == luMm ? MmPerCm : 1.0L;
    const std::array<long double, ConditionLineCount> values{Scaled(c.L, factor), Scaled(c.H0, factor),
                                                             Scaled(c.H1, factor), Scaled(c.U, factor), c.Mu};
    file.WriteLine("");
    file.WriteLine(ConditionHeading);
    for (int k = 0; k < ConditionLineCount; ++k) {
        file.WriteLine(layout.Conditions[k].Label + Fixed(values[k], layout.Conditions[k].Format));
    }
    file.WriteLine("");
    // A failed write throws before this point and leaves FileOk as it was.
    file.Close();
    report.FileOk = true;
}

void WriteTableHeader(const TReportState& report, IScreen& screen) {
    TReportFile file;
    if (!file.Open(report.ResultFileName, TOpenMode::Append)) {
        screen.ShowMessage(CannotOpenMessage);
        return;
    }
    const TReportLayout& layout = ReportLayout(report.LengthUnit);
    file.WriteLine(ResultsHeading);
    file.WriteLine(layout.ColumnNames);
    file.WriteLine(layout.ColumnUnits);
    file.Close();
}

void WriteResults(const TReportState& report, const TSolutionTables& tables, const TSolveResult& result,
                  IScreen& screen) {
    TReportFile file;
    if (!file.Open(report.ResultFileName, TOpenMode::Append)) {
        screen.ShowMessage(CannotOpenMessage);
        return;
    }
    const TLengthUnit unit = report.LengthUnit;
    // One separator for the whole table, read once.
    const char separator = DecimalSeparator();
    for (std::int32_t i = 0; i <= tables.N; ++i) {
        char* const row = file.BeginLine();
        file.EndLine(PutTableRow(row, unit, tables, static_cast<std::size_t>(i), separator));
    }

    const TReportLayout& layout = ReportLayout(unit);
    const bool mm = unit == luMm;
    const long double length = mm ? MmPerCm : 1.0L;
    const long double area = mm ? Mm2PerCm2 : 1.0L;
    file.WriteLine("");
    file.WriteLine(layout.QLabel + Fixed(Scaled(result.Q, area), layout.Q));
    file.WriteLine(layout.HpLabel + Fixed(Scaled(result.Hp, length), layout.Hp));
    file.WriteLine(HpRatioLabel + Fixed(result.HpRatio, HpRatioFormat));
    file.WriteLine(PmaxLabel + ExponentNotation(result.Pmax, ExponentFormat.Precision, ExponentFormat.Digits) +
                   AtXText +
                   PadFixed(layout.XPmax.Precision, layout.XPmax.Digits, ScaledToDouble(result.XPmax, length)) +
                   layout.XPmaxUnit);
    file.Close();
}

}  // namespace velmora
