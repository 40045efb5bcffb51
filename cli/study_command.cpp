#include "cli/study_command.h"

#include <algorithm>
#include <charconv>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <CLI/CLI.hpp>

#include "cases/case_file.h"
#include "cases/profiles_csv.h"
#include "cases/result_json.h"
#include "cases/shown_text.h"
#include "cases/study_summary.h"
#include "cases/units.h"
#include "cli/cli_options.h"
#include "cli/study_output.h"
#include "cli/sweep_csv.h"
#include "cli/sweep_lines.h"
#include "study/case_keys.h"

namespace velmora::cli {

namespace {

using namespace velmora::cases;

struct StudyOptions {
    std::string casePath;
    std::vector<std::string> sets, sweeps;
    std::string json, csv, profiles, shard, summary, resume;
    unsigned threads = 0;
    bool help = false;
};

struct MergeOptions {
    std::vector<std::string> files;
    std::string json, summary;
    bool chosen = false;  // `study merge` was given
};

struct UsageError {
    std::string message;
};

void Fail(const std::string& line) { std::cerr << "velmora-cli: " << line << '\n'; }

std::optional<long long> WholeNumber(const std::string& text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::pair<std::size_t, std::size_t> ParseShard(const std::string& text) {
    const std::size_t slash = text.find('/');
    const auto k = WholeNumber(text.substr(0, slash));
    const auto n = slash == std::string::npos ? std::nullopt : WholeNumber(text.substr(slash + 1));
    if (!k || !n || *n < 1 || *k < 0 || *k >= *n) {
        throw UsageError{"--shard: '" + cases::ShownText(text) + "' is not K/N with 0 <= K < N"};
    }
    return {static_cast<std::size_t>(*k), static_cast<std::size_t>(*n)};
}

// --set key=value and --sweep key=from:to:count[:log] on top of the case.
void ApplyOptions(CaseFile& file, const StudyOptions& o) {
    for (const std::string& s : o.sets) {
        const std::size_t eq = s.find('=');
        if (eq == std::string::npos) throw UsageError{"--set: '" + cases::ShownText(s) + "' is not key=value"};
        const std::string key = s.substr(0, eq);
        ApplySetting(file, key, s.substr(eq + 1), {"--set", 0});
        for (const std::string& sweep : o.sweeps) {
            if (sweep.substr(0, sweep.find('=')) == key) {
                throw UsageError{"--set: " + cases::ShownText(key) + " is also varied by --sweep"};
            }
        }
        // A value set on the command line holds for every case: the case
        // file's axis of that key goes, and the user is told.
        const auto axis = std::find_if(file.axes.begin(), file.axes.end(),
                                       [&](const study::SweepAxis& a) { return a.key == key; });
        if (axis != file.axes.end() && o.sweeps.empty()) {
            file.axes.erase(axis);
            file.origins.erase("sweep." + key);
            std::cerr << "velmora-cli: study: note: --set " << cases::ShownText(key)
                      << " replaces the case file's sweep of it" << (file.axes.empty() ? "; one case is solved" : "")
                      << '\n';
        }
    }
    // Sweeps on the command line replace the case file's.
    if (!o.sweeps.empty()) file.axes.clear();
    for (const std::string& s : o.sweeps) {
        const std::size_t eq = s.find('=');
        std::vector<std::string> parts;
        for (std::size_t at = eq + 1; eq != std::string::npos;) {
            const std::size_t colon = s.find(':', at);
            parts.push_back(s.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
            if (colon == std::string::npos) break;
            at = colon + 1;
        }
        const bool log = parts.size() == 4 && parts[3] == "log";
        const auto count = parts.size() >= 3 ? WholeNumber(parts[2]) : std::nullopt;
        if (eq == std::string::npos || parts.size() < 3 || parts.size() > 4 || (parts.size() == 4 && !log) ||
            !count) {
            throw UsageError{"--sweep: '" + cases::ShownText(s) + "' is not key=from:to:count or key=from:to:count:log"};
        }
        AddSweepRange(file, s.substr(0, eq), parts[0], parts[1], *count, log, {"--sweep", 0});
    }
}

// The cases at the ends of every axis: a sweep whose ends the engine
// refuses is a mistake in the case, reported before anything is written.
// Up to four axes every corner of the grid is tried; past that, each axis's
// ends alone (2^d cases would be too many). A sample has no ends: a draw
// the engine refuses is that case's error.
void CheckEnds(const CaseFile& file) {
    std::vector<study::Case> ends{file.base};
    const bool corners = file.axes.size() <= 4;
    for (const study::SweepAxis& axis : file.axes) {
        std::vector<study::Case> next = corners ? std::vector<study::Case>{} : ends;
        for (const study::Case& c : corners ? ends : std::vector<study::Case>{file.base}) {
            for (const double v : {axis.front(), axis.back()}) {
                next.push_back(c);
                study::SetQuantity(next.back(), axis.key, v);
            }
        }
        ends = std::move(next);
    }
    // Solved side by side: a loaded blade of a shear-thinning liquid is not quick.
    std::vector<std::future<void>> solving;
    for (const study::Case& c : ends) solving.push_back(std::async(std::launch::async, [c] { study::Solve(c); }));
    for (std::future<void>& f : solving) {
        try {
            f.get();
        } catch (const study::StudyError& e) {
            if (e.kind() == study::StudyError::Kind::InvalidInput) throw Refusal(file, e);
        } catch (const std::exception&) {
            // Not a mistake in the case: the sweep reports the case it cannot solve.
        }
    }
}

// Puts every file in place, or says why one cannot be; a file whose write
// failed is named with the system's reason for that write.
int Finish(std::vector<OutputFile*> files) {
    int status = ExitOk;
    for (OutputFile* f : files) {
        if (f == nullptr) continue;
        try {
            f->Finish();
        } catch (const cases::OutputFileError& e) {
            Fail(std::string("study: ") + e.what());
            status = ExitFailure;
        }
    }
    return status;
}

// The files named by --json, --csv and --profiles, opened (and so
// replaced) only once the case is known to be sound.
struct Outputs {
    std::optional<OutputFile> json, csv, profiles;
    bool Open(const StudyOptions& o) {
        try {
            if (!o.json.empty()) json.emplace(o.json);
            if (!o.csv.empty()) csv.emplace(o.csv);
            if (!o.profiles.empty()) profiles.emplace(o.profiles);
        } catch (const cases::OutputFileError& e) {
            Fail(std::string("study: ") + e.what());
            return false;
        }
        return true;
    }
};

OutputFile* Of(std::optional<OutputFile>& f) { return f ? &*f : nullptr; }

int RunSingle(const CaseFile& file, const StudyOptions& o) {
    study::Result result;
    try {
        result = study::Solve(file.base);
    } catch (const study::StudyError& e) {
        if (e.kind() == study::StudyError::Kind::InvalidInput) {
            Fail(Refusal(file, e).what());
            return ExitUsage;
        }
        Fail(std::string("study: ") + e.what());
        return ExitFailure;
    }
    Outputs out;
    if (!out.Open(o)) return ExitFailure;
    const Json j = ResultJson(result);
    if (out.json) out.json->Write(j.dump(2, ' ', false, Json::error_handler_t::replace) + '\n');
    if (out.csv) {
        const Row row = FlatRow(j, {});
        out.csv->Write(CsvHeader(row.names) + CsvLine(row));
    }
    if (out.profiles) out.profiles->Write(ProfilesCsv(study::ComputeProfiles(result)));
    return Finish({Of(out.json), Of(out.csv), Of(out.profiles)});
}

int RunSweep(const CaseFile& file, const StudyOptions& o) {
    study::SweepPlan plan;
    plan.base = file.base;
    plan.axes = file.axes;
    plan.sample = file.sample;
    std::tie(plan.shard_index, plan.shard_count) = o.shard.empty() ? std::pair<std::size_t, std::size_t>{0, 1}
                                                                   : ParseShard(o.shard);
    plan.threads = o.threads;
    const std::size_t total = study::SweepCaseCount(plan);
    std::size_t mine =
        plan.shard_index < total ? (total - plan.shard_index + plan.shard_count - 1) / plan.shard_count : 0;
    std::optional<StudySummary> summary;
    if (!o.summary.empty()) summary.emplace(CaseJson(plan.base), mine);
    // The file to resume is opened (and so checked for writing) before it is read.
    std::optional<AppendFile> resumed;
    try {
        if (!o.resume.empty()) resumed.emplace(o.resume);
    } catch (const cases::OutputFileError& e) {
        Fail(std::string("study: ") + e.what());
        return ExitFailure;
    }
    // Its format is its name's: CSV rows for a .csv file, JSON Lines otherwise.
    ResumedFile resumedFile;
    if (resumed) {
        resumedFile.file = &*resumed;
        resumedFile.csv = IsCsvName(o.resume);
        try {
            if (resumedFile.csv) {
                const CsvResume read = ReadDoneCsvRows(o.resume, plan, SweepColumns(plan), summary ? &*summary : nullptr);
                resumedFile.has_header = read.has_header;
                resumedFile.done = read.done;
            } else {
                resumedFile.done = ReadDoneIndices(o.resume, plan, summary ? &*summary : nullptr);
            }
        } catch (const std::exception& e) {
            Fail(std::string("study: --resume: ") + e.what());
            return ExitUsage;
        }
        mine -= static_cast<std::size_t>(std::count(resumedFile.done->begin(), resumedFile.done->end(), true));
    }
    Outputs out;
    if (!out.Open(o)) return ExitFailure;
    if (resumedFile.done) {
        const auto skipped = resumedFile.done;
        plan.skip = [skipped](std::size_t index) { return (*skipped)[index]; };
    }
    SweepWriter writer(plan, Of(out.json), Of(out.csv), resumedFile);
    ProgressBar progress(mine);
    // A failed write ends the sweep: the cases still to come have nowhere to go.
    // A case's texts and its numbers for the summary are made on the worker
    // that solved it; under the sweep's lock they are only written and counted.
    const std::vector<std::string> keys = study::VariedKeys(plan);
    study::Sweep(
        plan,
        [&](const study::SweepItem& item) {
            writer.Add(item);
            if (summary && item.result) summary->Count(false, item.result->warnings);
            if (summary && !item.result) summary->Count(true, {});
            progress.Step();
        },
        [&] { return writer.write_failed(); },
        [&](study::SweepItem& item) {
            writer.Prepare(item);
            if (!summary) return;
            Json line;
            if (item.result) {
                line = ResultJson(*item.result);
            } else {
                study::Case c = plan.base;
                for (std::size_t k = 0; k < keys.size(); ++k) study::SetQuantity(c, keys[k], item.varied[k]);
                line = FailedCaseJson(c, item.error);
            }
            summary->Record((item.index - plan.shard_index) / plan.shard_count, line);
        });
    writer.Flush();
    progress.Done();
    int status = Finish({Of(out.json), Of(out.csv)});
    if (resumed) {
        try {
            resumed->Finish();
        } catch (const cases::OutputFileError& e) {
            Fail(std::string("study: ") + e.what());
            status = ExitFailure;
        }
    }
    if (status != ExitOk) return status;
    if (summary) {
        try {
            cases::WriteWholeFile(o.summary, summary->ToJson().dump(2) + '\n');
        } catch (const cases::OutputFileError& e) {
            Fail(std::string("study: ") + e.what());
            return ExitFailure;
        }
    }
    if (writer.failed() > 0) {
        Fail("study: " + std::to_string(writer.failed()) + " of " + std::to_string(mine) +
             " cases could not be solved (the first: " + writer.first_error() + ")");
        return ExitFailure;
    }
    return status;
}

}  // namespace

// "Case keys:" and one line a key, from the table of case keys.
std::string CaseKeysText() {
    std::string text = "\nCase keys (the sections and keys of a case file, and KEY of --set and --sweep):\n";
    for (const study::CaseKey& k : study::CaseKeys()) {
        std::string line = "  " + std::string(k.key);
        line.resize(std::max<std::size_t>(line.size() + 1, 27), ' ');
        line += std::string(k.label);
        if (!k.symbol.empty() && k.kind != study::KeyKind::Choice && k.kind != study::KeyKind::TablePath)
            line += " " + std::string(k.symbol);
        switch (k.kind) {
        case study::KeyKind::Quantity: line += " (" + AcceptedUnits(k.dimension) + ")"; break;
        case study::KeyKind::Number: line += " (a number)"; break;
        case study::KeyKind::TablePath: line += " (a CSV file)"; break;
        case study::KeyKind::Choice:
            line += ":";
            for (std::string_view c : k.choices)
                if (!c.empty()) line += " " + std::string(c);
            break;
        }
        text += line + "\n";
    }
    return text;
}

std::string StudyUsageText() {
    return R"(Usage: velmora-cli study [CASE.toml] [OPTION]...
       velmora-cli study merge FILE... [--json OUT] [--summary FILE]
Solves a blade-coating case, or a sweep of cases, with the study engine:
any gap shape, Newtonian, power-law or Carreau-Yasuda liquid, fixed gap,
loaded blade or target coat weight. Without CASE.toml the case is the
calculator's default conditions (40 mm plane blade, gaps 1 and 5 mm,
40 mm/s, 50 Pa s).

  --set KEY=VALUE          set one quantity of the case, with its unit:
                           --set process.speed='1200 m/min' (a key the
                           case file's [sweep] varies is then not varied)
  --sweep KEY=FROM:TO:COUNT[:log]
                           vary a quantity (any number of them; these replace
                           the case file's [sweep]):
                           --sweep 'process.speed=100 m/min:2000 m/min:40:log'
  --json FILE|-            results as JSON in SI units: one object for a
                           case, one object a line for a sweep (default -
                           when neither --csv nor --profiles is given)
  --csv FILE|-             one row a case, the varied keys first
  --profiles FILE          p(x), h(x), u(x, y) and psi(x, y) of a single case
  --shard K/N              only the cases whose index is K modulo N
  --summary FILE|-         mean, standard deviation, percentiles and warning
                           shares of every figure of a sweep or [sample], JSON
  --resume FILE            a sweep's file cut short: solve only the cases it
                           lacks and append them (instead of --json or --csv);
                           CSV rows when FILE ends in .csv, else JSON Lines
  --threads N              worker threads of a sweep (default: all cores)
  --help                   show this help and exit

study merge writes the JSON Lines of a sweep's shards as one file in order of
index (default: standard output), and names any index missing or given twice.

Exit status:
  0  every case was solved and written
  1  a case could not be solved, or a file cannot be written (a sweep
     stops at the first failed write)
  2  usage error, or a mistake in the case (file, line and key named), or
     an output that names an input or another output; nothing is written
)" + CaseKeysText();
}

namespace {

int RunStudy(StudyOptions o) {
    if (o.help) {
        std::cout << StudyUsageText();
        return ExitOk;
    }
    CaseFile file;
    try {
        file = o.casePath.empty() ? DefaultCase() : ReadCaseFile(o.casePath);
        ApplyOptions(file, o);
        CheckComplete(file);
        if (!o.shard.empty()) ParseShard(o.shard);
        const bool study = !file.axes.empty() || file.sample;
        if (!o.sweeps.empty() && file.sample) throw UsageError{"--sweep: the case file has a [sample]"};
        if (!o.profiles.empty() && study) throw UsageError{"--profiles: only for a single case, not a sweep"};
        if (!o.shard.empty() && !study) throw UsageError{"--shard: only for a sweep"};
        if (!o.summary.empty() && !study) throw UsageError{"--summary: only for a sweep or a sample"};
        if (!o.resume.empty() && !study) throw UsageError{"--resume: only for a sweep or a sample"};
        if (!o.resume.empty() && (!o.json.empty() || !o.csv.empty()))
            throw UsageError{"--resume: appends to its own file; give no --json or --csv with it"};
        const std::string clash = cases::RunFileClash(
            {{"the case file", o.casePath}, {"the gap table", file.table_file.string()}},
            {{"--json", o.json}, {"--csv", o.csv}, {"--profiles", o.profiles}, {"--summary", o.summary},
             {"--resume", o.resume}});
        if (!clash.empty()) throw UsageError{clash};
        if (!file.axes.empty()) CheckEnds(file);
    } catch (const CaseError& e) {
        Fail(e.what());
        return ExitUsage;
    } catch (const UsageError& e) {
        Fail("study: " + e.message);
        return ExitUsage;
    }
    if (o.json.empty() && o.csv.empty() && o.profiles.empty() && o.resume.empty()) o.json = "-";
    return file.axes.empty() && !file.sample ? RunSingle(file, o) : RunSweep(file, o);
}

}  // namespace

TSubcommand StudySubcommand() {
    return {"study", "solve case files and sweeps with the study engine",
            [](CLI::App& app) -> std::function<int()> {
                const auto o = std::make_shared<StudyOptions>();
                app.set_help_flag();
                app.add_flag("--help,-h", o->help);
                app.add_option("CASE", o->casePath);
                app.add_option("--set", o->sets)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
                app.add_option("--sweep", o->sweeps)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
                app.add_option("--json", o->json);
                app.add_option("--csv", o->csv);
                app.add_option("--profiles", o->profiles);
                app.add_option("--shard", o->shard);
                app.add_option("--threads", o->threads)->check(CLI::Range(1u, 1024u));
                app.add_option("--summary", o->summary);
                app.add_option("--resume", o->resume);
                const auto merge = std::make_shared<MergeOptions>();
                CLI::App* m = app.add_subcommand("merge", "merge the JSON Lines of a sweep's shards by index");
                m->add_option("FILE", merge->files)->required();
                m->add_option("--json", merge->json);
                m->add_option("--summary", merge->summary);
                // The parser is gone by the time the command runs: only the options' values are kept.
                m->callback([merge] { merge->chosen = true; });
                return [o, merge] { return merge->chosen ? RunMerge(merge->files, merge->json, merge->summary) : RunStudy(*o); };
            }};
}

}  // namespace velmora::cli
