#include "solution_tables.h"

namespace velmora {

TSolutionTables::TSolutionTables() { EnsureCapacity(MaxGridPoints); }

void TSolutionTables::EnsureCapacity(std::size_t points) {
    if (points <= X.size()) return;
    X.resize(points, 0.0);
    H.resize(points, 0.0);
    P.resize(points, 0.0);
    DPdx.resize(points, 0.0);
    PRatio.resize(points, 0.0);
    V.resize(points, TVelocityProfile{});
}

}  // namespace velmora
