/*
 * Pins the loaded libraries whose names match a short list, and hands LeakSanitizer suppressions
 * for the same names. The array and the suppression text each spell out the six names, so they
 * must be changed together.
 */
#include "tests/support/GraphicsDriverLoaded.h"

#include <dlfcn.h>
#include <link.h>
#include <string>

namespace {

constexpr const char* kGraphicsDriverLibraries[] = {"_dri.so",     "libgallium",  "libLLVM",
                                                    "libGLX_mesa", "libEGL_mesa", "libglapi"};

} // namespace

// Read by the leak checker at start-up; the game's own leaks are still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libGLX_mesa\nleak:libEGL_mesa\nleak:libglapi\n";
}

namespace testsupport {

void keepGraphicsDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            for (const char* library : kGraphicsDriverLibraries) {
                if (name.find(library) != std::string::npos) {
                    // RTLD_NOLOAD loads nothing new and only finds the copy already in memory;
                    // RTLD_NODELETE then keeps it there through later dlclose calls.
                    dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                }
            }
            return 0;
        },
        nullptr);
}

} // namespace testsupport
