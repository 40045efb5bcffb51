#pragma once
// The cases of a sweep as a table model, kept compact so that its memory
// follows the cases it holds: per case its index, the varied values, the
// results the window shows (NaN where not computed), flags and a note (the
// warnings or the error; each distinct text stored once). Cases arrive in
// batches from the sweep's thread (see StudySweepRunner); columns are the
// varied quantities, every result of ResultQuantities(), then the note.
#include <QAbstractTableModel>
#include <QIODevice>
#include <QHash>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "study/study.h"

namespace velmora::desktop {

class SweepSpool;

struct SweepCase {
    enum Flag : std::uint8_t { kFailed = 1, kWarned = 2, kBackflow = 4 };
    std::size_t index = 0;
    double varied[2] = {0, 0};
    std::uint32_t note = 0;   // into the model's notes; 0: none
    std::uint8_t flags = 0;
    std::uint64_t csvAt = 0;  // the case's CSV line in the sweep's spool
    std::uint32_t csvLength = 0;
};

// A case's note: its warnings joined by "; ", or why it failed; empty for none.
std::string SweepNote(const study::SweepItem& item);

// Cases packed on the sweep's thread, waiting for the window's.
struct SweepBatch {
    std::vector<SweepCase> cases;
    std::vector<double> values;      // ResultQuantities().size() a case
    std::vector<std::string> notes;  // a case's note text, empty for none
    void Add(const study::SweepItem& item, std::uint64_t csvAt, std::uint32_t csvLength);
    // With the case's note made beforehand (SweepNote), as on a sweep's worker thread.
    void Add(const study::SweepItem& item, std::uint64_t csvAt, std::uint32_t csvLength, std::string note);
    bool Empty() const { return cases.empty(); }
};

class StudySweepModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StudySweepModel(QObject* parent = nullptr);

    // Empties the model for a sweep over `axes` whose CSV lines go to `spool`.
    void Reset(const std::vector<study::SweepAxis>& axes, std::shared_ptr<SweepSpool> spool);
    // Adds the batch's cases; the rows stay in index order.
    void Append(SweepBatch&& batch);
    // Column headers and the divisor of each number column (SI to shown unit).
    void SetColumns(const QStringList& headers, const std::vector<double>& toShown);

    std::size_t Count() const { return cases_.size(); }
    std::size_t Failed() const { return failed_; }
    const SweepCase& Case(std::size_t row) const { return cases_[row]; }
    // Result `r` of ResultQuantities() of `row`, SI; NaN when not computed.
    double Value(std::size_t row, std::size_t r) const { return values_[row * results_ + r]; }
    QString Note(std::size_t row) const { return notes_[cases_[row].note]; }
    // The cases in the order they arrived (rows move as earlier cases are
    // put before them): the k-th arrived case's row.
    std::size_t Arrived() const { return arrivals_.size(); }
    std::size_t RowOfArrival(std::size_t k) const;
    const std::vector<study::SweepAxis>& Axes() const { return axes_; }
    // The CSV table of the cases held, in index order, handed to `write`
    // piece by piece. Throws std::runtime_error when the spool cannot be
    // read back (and what `write` throws).
    void WriteCsv(const std::function<void(const std::string&)>& write) const;
    // Bytes held for each case (for the estimate before a large sweep).
    static std::size_t BytesPerCase();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<study::SweepAxis> axes_;
    std::size_t results_;
    std::vector<SweepCase> cases_;
    std::vector<std::size_t> arrivals_;  // sweep indices
    std::vector<double> values_;
    QStringList notes_{QString()};
    QHash<QString, std::uint32_t> noteIds_;
    QStringList headers_;
    std::vector<double> toShown_;
    std::size_t failed_ = 0;
    std::shared_ptr<SweepSpool> spool_;
};

}  // namespace velmora::desktop
