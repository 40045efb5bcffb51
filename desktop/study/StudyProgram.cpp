#include "desktop/study/StudyProgram.h"

#include <QApplication>
#include <QFileInfo>
#include <QSettings>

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
    const QString last = QSettings().value("study/lastCase").toString();
    if (!request.caseFile.isEmpty()) {
        window->OpenCase(request.caseFile);
    } else if (!last.isEmpty() && QFileInfo::exists(last)) {
        QString ignored;  // a last case that no longer reads leaves the default
        window->OpenCase(last, &ignored);
    }
    window->show();
    return application.exec();
}

study::Case CaseOfReport(const TResultReport& report) {
    // Lengths in the report's unit, speeds in that unit per second, Pa s.
    const double metre = report.Unit == LengthUnit::Millimetre ? 1e-3 : 1e-2;
    study::Case c;
    c.blade.shape = study::GapShape::Plane;
    c.blade.length = report.Conditions.L.Value * metre;
    c.blade.exit_gap = report.Conditions.H0.Value * metre;
    c.blade.inlet_gap = report.Conditions.H1.Value * metre;
    c.blade.angle.reset();
    c.liquid.model = study::LiquidModel::Newtonian;
    c.liquid.viscosity = report.Conditions.Mu.Value;
    c.process.speed = report.Conditions.U.Value * metre;
    c.process.inlet_pressure = 0;
    c.process.mode = study::Mode::Gap;
    return c;
}

StudyWindow* OpenStudyWindow(const study::Case& c) {
    auto* window = new StudyWindow(c);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace velmora::desktop
