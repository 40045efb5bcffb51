#include "cases/profiles_csv.h"

#include "cases/units.h"

namespace velmora::study_io {

std::string ProfilesCsv(const study::Profiles& p) {
    std::string out = "x [m],y [m],y/h,h [m],p [Pa],u [m/s],psi [m2/s]\n";
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        for (std::size_t k = 0; k < p.y_fraction.size(); ++k) {
            const double y = p.y_fraction[k] * p.h[i];
            out += ShortestText(p.x[i]) + ',' + ShortestText(y) + ',' + ShortestText(p.y_fraction[k]) + ',' +
                   ShortestText(p.h[i]) + ',' + ShortestText(p.p[i]) + ',' + ShortestText(p.u[i][k]) + ',' +
                   ShortestText(p.psi[i][k]) + '\n';
        }
    }
    return out;
}

}  // namespace velmora::study_io
