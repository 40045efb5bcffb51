#include "run_command.h"

#include "report/result_file.h"
#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"

namespace velmora {

void RunCalculation(TAppState& state, TLengthUnit unit, const TConditionTexts& texts, const std::string& fileName,
                    IScreen& screen) {
    state.Report.LengthUnit = unit;

    ReadConditions(state, texts, screen);
    if (!state.InputOk) return;

    state.Report.ResultFileName = fileName;

    WriteConditions(state.Report, state.Solver.Condition, screen);
    if (!state.Report.FileOk) return;

    WriteTableHeader(state.Report, screen);

    SetGridCount(state.Solver);
    SearchExitGradient(state.Solver);
    ComputeProfiles(state.Solver);

    WriteResults(state.Report, state.Solver.Tables, state.Solver.Result, screen);

    screen.ShowCompletionDialog();
    screen.RefreshFileList();
}

}  // namespace velmora
