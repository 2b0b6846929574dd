#include "platform/windowing/AddressSpace.h"

#include "platform/windowing/Catalogue.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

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

std::optional<std::size_t> AddressSpaceLeft() {
    const rlim_t limit = AddressSpaceLimit();
    if (limit == RLIM_INFINITY)
        return std::nullopt;
    // The first field of statm: the pages the process has mapped, which
    // is what the limit counts.
    std::size_t pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const std::size_t used = pages * std::size_t(sysconf(_SC_PAGESIZE));
    return used < limit ? std::size_t(limit) - used : 0;
}
