#pragma once
// The ways into the study window: `velmora --study [CASE.toml]`, and the
// result viewer's "Study these conditions", which carries a report's
// conditions over.
#include <QStringList>
#include <optional>

#include "report/result_reader.h"
#include "solver/operating_condition.h"
#include "study/study_case.h"

class QApplication;
class QWidget;

namespace velmora::desktop {

class StudyWindow;

// Whether the command line asks for the study window, and the case file it names (may be empty).
struct StudyRequest {
    bool wanted = false;
    QString caseFile;
};
StudyRequest StudyRequestOf(const QStringList& arguments);

// Shows the study window for the request (the named case file, else the
// last case, else the default) and runs the event loop until it closes.
int RunStudyProgram(QApplication& application, const StudyRequest& request);

// The calculator's five conditions of a report as a study case: a plane
// blade, a Newtonian liquid, fixed gaps, no inlet pressure.
study::Case CaseOfReport(const TResultReport& report);
// The same from a run's own conditions (cm, cm/s, Pa.s), unrounded.
study::Case CaseOfConditions(const TOperatingCondition& c);

// Opens a study window of its own for `c` (it does not keep the program running).
StudyWindow* OpenStudyWindow(const study::Case& c);

}  // namespace velmora::desktop
