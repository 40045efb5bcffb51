#include "desktop/study/StudyProgram.h"
#include "desktop/common/ProgramSettings.h"

#include <QApplication>
#include <QFileInfo>

#include "desktop/study/StudyWindow.h"

namespace velmora::desktop {

StudyRequest StudyRequestOf(const QStringList& arguments) {
    StudyRequest request;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] != "--study") continue;
        request.wanted = true;
        if (i + 1 < arguments.size() && !arguments[i + 1].startsWith("--")) request.caseFile = arguments[i + 1];
    }
    return request;
}

int RunStudyProgram(QApplication& application, const StudyRequest& request) {
    auto* window = new StudyWindow;
    const QString last = ProgramSettings().value("study/lastCase").toString();
    if (!request.caseFile.isEmpty()) {
        window->OpenCase(request.caseFile);
    } else if (!last.isEmpty() && QFileInfo::exists(last)) {
        QString ignored;  // a last case that no longer reads leaves the default
        window->OpenCase(last, &ignored);
    }
    window->show();
    return application.exec();
}

namespace {

// The calculator's plane blade as a study case: lengths and the speed in a
// unit of `metre` metres (per second), the viscosity in Pa s.
study::Case PlaneCase(double L, double H0, double H1, double U, double mu, double metre) {
    study::Case c;
    c.blade.shape = study::GapShape::Plane;
    c.blade.length = L * metre;
    c.blade.exit_gap = H0 * metre;
    c.blade.inlet_gap = H1 * metre;
    c.blade.angle.reset();
    c.liquid.model = study::LiquidModel::Newtonian;
    c.liquid.viscosity = mu;
    c.process.speed = U * metre;
    c.process.inlet_pressure = 0;
    c.process.mode = study::Mode::Gap;
    return c;
}

}  // namespace

study::Case CaseOfReport(const TResultReport& report) {
    const TReportConditions& r = report.Conditions;
    return PlaneCase(r.L.Value, r.H0.Value, r.H1.Value, r.U.Value, r.Mu.Value,
                     report.Unit == LengthUnit::Millimetre ? 1e-3 : 1e-2);
}

study::Case CaseOfConditions(const TOperatingCondition& c) { return PlaneCase(c.L, c.H0, c.H1, c.U, c.Mu, 1e-2); }

StudyWindow* OpenStudyWindow(const study::Case& c) {
    auto* window = new StudyWindow(c);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace velmora::desktop
