#include "platform/windowing/AddressSpace.h"

#include <sys/resource.h>

namespace {

rlim_t AddressSpaceLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return RLIM_INFINITY;
    return limit.rlim_cur;
}

}  // namespace

bool AddressSpaceLimited() { return AddressSpaceLimit() != RLIM_INFINITY; }

std::string AddressSpaceNote() {
    const rlim_t limit = AddressSpaceLimit();
    if (limit == RLIM_INFINITY)
        return "";
    return " (the address space is limited to " + std::to_string(limit >> 20) + " MiB)";
}
