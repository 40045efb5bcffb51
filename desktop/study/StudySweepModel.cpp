#include "desktop/study/StudySweepModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <limits>

#include "desktop/study/StudyResultQuantities.h"
#include "desktop/study/StudySweepCsv.h"

namespace velmora::desktop {

std::string SweepNote(const study::SweepItem& item) {
    if (!item.result) return item.error;
    std::string note;
    for (const std::string& w : item.result->warnings) note += (note.empty() ? "" : "; ") + w;
    return note;
}

void SweepBatch::Add(const study::SweepItem& item, std::uint64_t csvAt, std::uint32_t csvLength) {
    Add(item, csvAt, csvLength, SweepNote(item));
}

void SweepBatch::Add(const study::SweepItem& item, std::uint64_t csvAt, std::uint32_t csvLength, std::string note) {
    SweepCase c;
    c.index = item.index;
    for (std::size_t a = 0; a < item.varied.size() && a < 2; ++a) c.varied[a] = item.varied[a];
    c.csvAt = csvAt;
    c.csvLength = csvLength;
    if (item.result) {
        if (!item.result->warnings.empty()) c.flags |= SweepCase::kWarned;
        if (!item.result->backflow.empty()) c.flags |= SweepCase::kBackflow;
    } else {
        c.flags |= SweepCase::kFailed;
    }
    for (const ResultQuantity& result : ResultQuantities()) {
        const std::optional<double> v = item.result ? result.value(*item.result) : std::nullopt;
        values.push_back(v ? *v : std::numeric_limits<double>::quiet_NaN());
    }
    cases.push_back(c);
    notes.push_back(std::move(note));
}

StudySweepModel::StudySweepModel(QObject* parent)
    : QAbstractTableModel(parent), results_(ResultQuantities().size()) {}

std::size_t StudySweepModel::BytesPerCase() { return sizeof(SweepCase) + ResultQuantities().size() * sizeof(double); }

void StudySweepModel::Reset(const std::vector<study::SweepAxis>& axes, std::shared_ptr<SweepSpool> spool) {
    beginResetModel();
    axes_ = axes;
    spool_ = std::move(spool);
    cases_ = {};
    arrivals_ = {};
    values_ = {};
    notes_ = QStringList{QString()};
    noteIds_.clear();
    failed_ = 0;
    endResetModel();
}

void StudySweepModel::Append(SweepBatch&& batch) {
    if (batch.Empty()) return;
    // Rows stay in index order: the batch sorted, then inserted run by run
    // where each run belongs (cases arrive nearly in order: mostly one run
    // at the end).
    std::vector<std::size_t> order(batch.cases.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return batch.cases[a].index < batch.cases[b].index; });
    for (std::size_t i : order) {
        SweepCase& c = batch.cases[i];
        if (!batch.notes[i].empty()) {
            const QString text = QString::fromStdString(batch.notes[i]);
            auto found = noteIds_.find(text);
            if (found == noteIds_.end()) {
                found = noteIds_.insert(text, std::uint32_t(notes_.size()));
                notes_.push_back(text);
            }
            c.note = *found;
        }
        if (c.flags & SweepCase::kFailed) ++failed_;
        arrivals_.push_back(c.index);
    }
    const auto before = [](const SweepCase& c, std::size_t index) { return c.index < index; };
    for (std::size_t k = 0; k < order.size();) {
        const std::size_t at =
            std::size_t(std::lower_bound(cases_.begin(), cases_.end(), batch.cases[order[k]].index, before) - cases_.begin());
        std::size_t end = k + 1;
        while (end < order.size() && (at == cases_.size() || batch.cases[order[end]].index < cases_[at].index)) ++end;
        beginInsertRows({}, int(at), int(at + (end - k)) - 1);
        std::vector<SweepCase> run;
        std::vector<double> runValues;
        run.reserve(end - k);
        runValues.reserve((end - k) * results_);
        for (std::size_t j = k; j < end; ++j) {
            run.push_back(batch.cases[order[j]]);
            const auto from = batch.values.begin() + std::ptrdiff_t(order[j] * results_);
            runValues.insert(runValues.end(), from, from + std::ptrdiff_t(results_));
        }
        cases_.insert(cases_.begin() + std::ptrdiff_t(at), run.begin(), run.end());
        values_.insert(values_.begin() + std::ptrdiff_t(at * results_), runValues.begin(), runValues.end());
        endInsertRows();
        k = end;
    }
}

void StudySweepModel::SetColumns(const QStringList& headers, const std::vector<double>& toShown) {
    headers_ = headers;
    toShown_ = toShown;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (!cases_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

std::size_t StudySweepModel::RowOfArrival(std::size_t k) const {
    const std::size_t index = arrivals_[k];
    return std::size_t(std::lower_bound(cases_.begin(), cases_.end(), index,
                                        [](const SweepCase& c, std::size_t i) { return c.index < i; }) -
                       cases_.begin());
}

void StudySweepModel::WriteCsv(const std::function<void(const std::string&)>& write) const {
    if (!spool_) return;
    write(spool_->Header());
    for (const SweepCase& c : cases_) write(spool_->Read(c.csvAt, c.csvLength));
}

int StudySweepModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cases_.size()); }

int StudySweepModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || axes_.empty() ? 0 : int(axes_.size() + results_ + 1);
}

QVariant StudySweepModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const std::size_t row = std::size_t(index.row()), column = std::size_t(index.column());
    const SweepCase& c = cases_[row];
    const std::size_t axes = axes_.size();
    if (role == Qt::ForegroundRole && (c.flags & SweepCase::kFailed)) return QBrush(QColor(170, 0, 0));
    if (role == Qt::ToolTipRole) return Note(row);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const double divisor = column < toShown_.size() ? toShown_[column] : 1.0;
    if (column < axes) return c.varied[column] / divisor;
    if (column < axes + results_) {
        const double v = Value(row, column - axes);
        if (std::isnan(v)) return {};
        return v / divisor;
    }
    if (c.flags & SweepCase::kFailed) return "Failed: " + Note(row);
    return Note(row);
}

QVariant StudySweepModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return section < headers_.size() ? headers_[section] : QVariant();
}

}  // namespace velmora::desktop
