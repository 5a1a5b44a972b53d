/*
 * Loads libcurl at run time and fills a table of function pointers that callers use in place of
 * linked symbols. The first request does the loading under a once-flag, and later requests get the
 * same result without another try, a failure included.
 */
#include "platform/mail/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::mail {

namespace {

// Gives the symbol the type of the pointer it fills; false when the library has no such name.
template <typename F> bool resolve(void *handle, const char *name, F &f)
{
    f = reinterpret_cast<F>(dlsym(handle, name));
    return f != nullptr;
}

const CurlLibrary *load()
{
    // Kept loaded for the life of the process: libcurl's global state cannot be torn down safely.
    void *handle = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static CurlLibrary library;
    CurlLibrary &l = library;
    const bool complete = resolve(handle, "curl_global_init", l.global_init) && resolve(handle, "curl_easy_init", l.easy_init)
        && resolve(handle, "curl_easy_setopt", l.easy_setopt) && resolve(handle, "curl_easy_perform", l.easy_perform)
        && resolve(handle, "curl_easy_getinfo", l.easy_getinfo) && resolve(handle, "curl_easy_cleanup", l.easy_cleanup)
        && resolve(handle, "curl_slist_append", l.slist_append) && resolve(handle, "curl_slist_free_all", l.slist_free_all);
    // The order matters: global_init is called only after every pointer was found, as a missing
    // one would be null.
    if (!complete || l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        dlclose(handle);
        return nullptr;
    }
    return &library;
}

} // namespace

const CurlLibrary *curlLibrary()
{
    static std::once_flag once;
    static const CurlLibrary *library = nullptr;
    std::call_once(once, [] { library = load(); });
    return library;
}

} // namespace platform::mail
