#include "kernel.h"

#include <cstdlib>
#include <stdexcept>

namespace velmora {

namespace {

TKernel ProcessKernel() {
    static const TKernel kernel = [] {
        const char* name = std::getenv("VELMORA_KERNEL");
        const std::optional<TKernel> chosen = name ? KernelFromName(name) : std::nullopt;
        return chosen && KernelRuns(*chosen) ? *chosen : BestKernel();
    }();
    return kernel;
}

}  // namespace

const char* KernelName(TKernel kernel) {
    switch (kernel) {
        case TKernel::General: return "general";
        case TKernel::Scalar: return "scalar";
        case TKernel::Avx2: return "avx2";
        case TKernel::Avx512: return "avx512";
    }
    return "general";
}

std::optional<TKernel> KernelFromName(std::string_view name) {
    for (const TKernel k : {TKernel::General, TKernel::Scalar, TKernel::Avx2, TKernel::Avx512}) {
        if (name == KernelName(k)) return k;
    }
    return std::nullopt;
}

bool KernelRuns(TKernel kernel) {
    switch (kernel) {
        case TKernel::General:
        case TKernel::Scalar: return true;
        case TKernel::Avx2: {
            static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
            return has;
        }
        case TKernel::Avx512: {
            static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
            return has;
        }
    }
    return false;
}

std::vector<TKernel> RunnableKernels() {
    std::vector<TKernel> kernels;
    for (const TKernel k : {TKernel::General, TKernel::Scalar, TKernel::Avx2, TKernel::Avx512}) {
        if (KernelRuns(k)) kernels.push_back(k);
    }
    return kernels;
}

TKernel BestKernel() { return RunnableKernels().back(); }

TKernel ActiveKernel() { return ProcessKernel(); }

}  // namespace velmora
