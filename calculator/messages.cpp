#include "messages.h"

#include <cerrno>
#include <cstring>

#include "report/report_errors.h"

namespace velmora {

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

const char* ConvertErrorSuffix = "' は浮動小数点数ではありません";

}  // namespace

std::string CalculationErrorMessage(SolverErrorKind kind) {
    for (const TCalculationMessage& m : CalculationMessages) {
        if (m.Kind == kind) return m.Text;
    }
    return "";
}

std::string InOutErrorMessage(int code) {
    for (const TInOutMessage& m : InOutMessages) {
        if (m.Code == code) return m.Text;
    }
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

namespace {

const char* OpenCauseText(FileOpenCause cause, int systemError) {
    switch (cause) {
        case FileOpenCause::None: return "no failure";
        case FileOpenCause::InvalidName: return "the name is empty or not valid";
        case FileOpenCause::NameTooLong: return "the name is too long";
        case FileOpenCause::NoSuchFolder: return "no such folder";
        case FileOpenCause::IsFolder: return "the name is that of a folder";
        case FileOpenCause::PermissionDenied: return "permission denied";
        case FileOpenCause::ReadOnly:
            return systemError == EROFS ? "the file system is read-only" : "the file is read-only";
        case FileOpenCause::Locked: return "locked by another program";
        case FileOpenCause::SymlinkRefused:
            return "a symlink refused: it leads nowhere, or it belongs to another user in a shared folder";
        case FileOpenCause::Other: break;
    }
    return "the system refused it";
}

}  // namespace

std::string OpenFailureReason(FileOpenCause cause, int systemError) {
    std::string text = OpenCauseText(cause, systemError);
    if (systemError != 0) text.append(": ").append(std::strerror(systemError));
    return text;
}

std::string InOutFailureReason(int code, int systemError, bool replaced) {
    if (replaced) return "the file was removed or replaced while the run wrote it";
    switch (systemError) {
        case ENOSPC: return "the disk is full";
        case EDQUOT: return "the disk quota is used up";
        case EFBIG: return "the file size limit was reached (see ulimit -f)";
        case EPIPE: return "the program reading the output has closed it";
        case EIO: return "the device reported an input/output error";
        case 0: break;
        default: return std::string("the system reported: ") + std::strerror(systemError);
    }
    switch (code) {
        case 101: return "the disk is full";
        case 27: return "the file size limit was reached (see ulimit -f)";
        case 5: return "access was denied";
        case 2: return "the file was not found";
        default: return "the file could not be written";
    }
}

}  // namespace velmora
