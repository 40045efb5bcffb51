#include "result_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

const char* const CannotOpenMessage = "File can not open!";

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
    if (mm) {
        out = PutPadFixed(out, 6, 2, TimesTen(t.X[i]), separator);
    } else {
        out = PutPadFixed(out, 6, 3, t.X[i], separator);
    }
    out = PutSignGap(out, t.P[i]);
    out = PutExponentNotation(out, t.P[i], 3, 2, separator);
    out = PutSignGap(out, t.PRatio[i]);
    out = PutFixedNotation(out, t.PRatio[i], 6, mm ? 3 : 4, separator);
    // The gap goes by the stored gradient; scaling keeps the sign.
    out = PutSignGap(out, t.DPdx[i]);
    if (mm) {
        out = PutExponentNotation(out, Scaled(t.DPdx[i], CmPerMm), 3, 2, separator);
    } else {
        out = PutExponentNotation(out, t.DPdx[i], 3, 2, separator);
    }
    out = PutBlanks(out, 2);
    if (mm) {
        out = PutPadFixed(out, 6, 2, TimesTen(t.H[i]), separator);
    } else {
        out = PutPadFixed(out, 4, 3, t.H[i], separator);
    }
    out = PutBlanks(out, 2);
    const TVelocityProfile& v = t.V[i];
    if (mm) {
        for (const double x : v) out = PutBlanks(PutPadFixed(out, 5, 1, TimesTen(x), separator), 1);
    } else {
        for (const double x : v) out = PutBlanks(PutPadFixed(out, 5, 2, x, separator), 1);
    }
    return out;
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
    file.WriteLine("");
    file.WriteLine("[OPERATING CONDITION]");
    if (report.LengthUnit == luMm) {
        file.WriteLine("  Blade Width L (mm)             = " + FixedNotation(Scaled(c.L, MmPerCm), 7, 2));
        file.WriteLine("  Minimum Gap H0 (mm)            = " + FixedNotation(Scaled(c.H0, MmPerCm), 7, 3));
        file.WriteLine("  Maximum Gap H1 (mm)            = " + FixedNotation(Scaled(c.H1, MmPerCm), 6, 2));
        file.WriteLine("  Base Film Speed Uf (mm/s)      = " + FixedNotation(Scaled(c.U, MmPerCm), 9, 1));
    } else {
        file.WriteLine("  Blade Width L (cm)             = " + FixedNotation(c.L, 7, 3));
        file.WriteLine("  Minimum Gap H0 (cm)            = " + FixedNotation(c.H0, 7, 4));
        file.WriteLine("  Maximum Gap H1 (cm)            = " + FixedNotation(c.H1, 6, 3));
        file.WriteLine("  Base Film Speed Uf (cm/s)      = " + FixedNotation(c.U, 8, 2));
    }
    // The mu is the Shift_JIS pair 0x83 0xCA, which makes the label 35 bytes
    // like the others.
    file.WriteLine("  Viscosity \x83\xCA(Pa.s)             = " + FixedNotation(c.Mu, 7, 2));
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
    file.WriteLine("[SIMULATION RESULTS]");
    if (report.LengthUnit == luMm) {
        file.WriteLine(
            "   X      P       P/Pmax   dP/dx      H      V0    V1    V2    V3    V4    V5    V6    V7    V8    V9"
            "   V10");
        file.WriteLine(
            "  (mm)   (Pa)      (-)    (Pa/mm)    (mm)   "
            "<----------------------------(mm/s)----------------------------> ");
    } else {
        file.WriteLine(
            "   X       P     P/Pmax   dP/dx      H      V0    V1    V2    V3    V4    V5    V6    V7    V8    V9"
            "   V10");
        file.WriteLine(
            "  (cm)    (Pa)    (-)    (Pa/cm)    (cm)  "
            "<-----------------------------(cm/s)----------------------------> ");
    }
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

    const std::string pmax = "Maximum Pressure Pmax (Pa)            =  " + ExponentNotation(result.Pmax, 3, 2);
    file.WriteLine("");
    if (unit == luMm) {
        file.WriteLine("Flow Rate Q (mm3/s.mm)                =  " + FixedNotation(Scaled(result.Q, Mm2PerCm2), 10, 3));
        file.WriteLine("Coating Thickness of Product Hp (mm)  =  " + FixedNotation(Scaled(result.Hp, MmPerCm), 7, 4));
        file.WriteLine("Coating Thickness Ratio Hp/H0         =  " + FixedNotation(result.HpRatio, 6, 3));
        file.WriteLine(pmax + "  (at x = " + PadFixed(7, 2, ScaledToDouble(result.XPmax, MmPerCm)) + " mm)");
    } else {
        file.WriteLine("Flow Rate Q (cm3/s.cm)                =  " + FixedNotation(result.Q, 10, 5));
        file.WriteLine("Coating Thickness of Product Hp (cm)  =  " + FixedNotation(result.Hp, 7, 5));
        file.WriteLine("Coating Thickness Ratio Hp/H0         =  " + FixedNotation(result.HpRatio, 6, 3));
        file.WriteLine(pmax + "  (at x = " + PadFixed(7, 3, result.XPmax) + " cm)");
    }
    file.Close();
}

}  // namespace velmora
