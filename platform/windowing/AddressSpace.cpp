#include "platform/windowing/AddressSpace.h"

#include "platform/windowing/Catalogue.h"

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
    // TRANSLATORS: %1 is a number of mebibytes; the text follows another, after a space.
    return FillIn(Tr(" (the address space is limited to %1 MiB)"), {std::to_string(limit >> 20)});
}
