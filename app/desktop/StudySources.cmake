# The study window's sources, part of the desktop library.
find_package(Qt6 REQUIRED COMPONENTS Concurrent)
target_sources(velmora_desktop PRIVATE
    StudyCaseFile.cpp
    StudyChartSupport.cpp
    StudyCompare.cpp
    StudyExport.cpp
    StudyGapPicture.cpp
    StudyInputPanel.cpp
    StudyNumberText.cpp
    StudyPressureChart.cpp
    StudyProgram.cpp
    StudyQuantities.cpp
    StudyQuantityField.cpp
    StudyResultPanel.cpp
    StudyResultQuantities.cpp
    StudySolveRunner.cpp
    StudySweepCsv.cpp
    StudySweepModel.cpp
    StudySweepRunner.cpp
    StudySweepSetup.cpp
    StudySweepView.cpp
    StudyUnits.cpp
    StudyVelocityPanel.cpp
    StudyWindow.cpp
)
target_link_libraries(velmora_desktop PUBLIC velmora_study_io velmora_study Qt6::Concurrent)
