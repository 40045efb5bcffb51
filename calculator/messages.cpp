/*
 * Looks up and shapes the texts shown for failures. ErrorDisplayText finds the exception's type,
 * takes the matching table text and ends it through WithFullStop. InOutFailureReason is a separate
 * path that gives an English reason and uses neither the tables nor the full stop.
 */
#include "messages.h"

#include <cerrno>
#include <cstring>

#include "report/report_errors.h"

namespace velmora {

// The folder is cut first, so a dot in a folder name does not count: "/opt/v1.2/VELMORA.bin" gives
// "Velmora". A name that starts with a dot gives an empty title, which the loop from 1 handles.
std::string ApplicationTitle(const std::string& programPath) {
    const std::size_t slash = programPath.find_last_of('/');
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
    }
    return name;
}

std::string WithFullStop(const std::string& message) {
    // Without the unsigned casts, UTF-8 bytes would be negative where char is signed and Japanese
    // texts would lose their stop. A text ending in "." or ")" is left as it is, since ")" is 41
    // and "." is 46.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        return message + ".";
    }
    return message;
}

namespace {

struct TCalculationMessage {
    SolverErrorKind Kind;
    const char* Text;
};

constexpr TCalculationMessage CalculationMessages[] = {
    {SolverErrorKind::ZeroDivide, "0 による浮動小数点数除算"},
    {SolverErrorKind::InvalidOp, "不正な浮動小数点数演算命令"},
    {SolverErrorKind::Overflow, "浮動小数点数のオーバーフロー"},
    {SolverErrorKind::GridTooLarge,
     "The blade width is too large: it gives more than 1,000,000 grid intervals of 0.001 cm (a blade wider "
     "than 10 m), which cannot be calculated."},
    {SolverErrorKind::GridNegative,
     "The blade width is negative: it gives a negative number of grid intervals, which cannot be calculated."},
    {SolverErrorKind::NotConverged,
     "The calculation does not converge for these operating conditions: the inlet pressure did not change "
     "sign within 1000 passes. Check that the gaps, the film speed and the viscosity are positive."},
    {SolverErrorKind::Cancelled, CancelledMessage},
};

struct TInOutMessage {
    int Code;
    const char* Text;
};

constexpr TInOutMessage InOutMessages[] = {
    {2, "ファイルが見つかりません"},
    {3, "ファイル名の指定が間違っています"},
    {4, "オープンしたファイルが多すぎます"},
    {5, "ファイルへのアクセスが拒否されました"},
    {100, "ファイルの末尾以降を読み込みました"},
    {101, "ディスクがいっぱいです"},
    {106, "入力値が数値ではありません"},
};

// Starts with the quote that closes the one ConvertErrorMessage opens.
const char* ConvertErrorSuffix = "' は浮動小数点数ではありません";

}  // namespace

std::string CalculationErrorMessage(SolverErrorKind kind) {
    for (const TCalculationMessage& m : CalculationMessages) {
        if (m.Kind == kind) return m.Text;
    }
    // A kind without a table entry gives an empty text, which WithFullStop keeps empty.
    return "";
}

std::string InOutErrorMessage(int code) {
    for (const TInOutMessage& m : InOutMessages) {
        if (m.Code == code) return m.Text;
    }
    // Code 27, for example, has no entry and gives "I/O エラー (27)"; the closing bracket means no
    // full stop follows.
    return "I/O エラー (" + std::to_string(code) + ")";
}

std::string ConvertErrorMessage(const std::string& text) { return "'" + text + ConvertErrorSuffix; }

std::string ErrorDisplayText(const std::exception& failure) {
    if (const auto* e = dynamic_cast<const ECalculationError*>(&failure)) {
        return WithFullStop(CalculationErrorMessage(e->Kind()));
    }
    if (const auto* e = dynamic_cast<const EInOutError*>(&failure)) return WithFullStop(InOutErrorMessage(e->Code()));
    if (const auto* e = dynamic_cast<const EConvertError*>(&failure)) {
        return WithFullStop(ConvertErrorMessage(e->Text()));
    }
    return WithFullStop(failure.what());
}

// The most specific knowledge wins: a replaced file outranks the errno, and the errno outranks the
// code. The code decides only when systemError is 0.
std::string InOutFailureReason(int code, int systemError, bool replaced) {
    if (replaced) return "the file was removed or replaced while the run wrote it";
    if (systemError != 0) return WriteFailureReason(systemError);
    switch (code) {
        case 101: return "the disk is full";
        case 27: return "the file size limit was reached (see ulimit -f)";
        case 5: return "access was denied";
        case 2: return "the file was not found";
        default: return "the file could not be written";
    }
}

}  // namespace velmora
