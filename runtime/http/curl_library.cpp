/*
 * Opens libcurl while the program runs, fills a table with its functions and initialises it. The
 * first call to CurlLibrary::get does all of this in the constructor of a static object. Later
 * calls give the same table or the same error again, so a failed load is not retried.
 */
#include "runtime/http/curl_library.h"

#include <dlfcn.h>

namespace engine {
namespace {

// Looks up one function and casts it to the type of its slot. The first missing name is the one
// kept in `error`; the lookups after it still run.
template <class F> void bind(void* handle, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(::dlsym(handle, name));
    if (!out && error.empty()) error = std::string("cannot load the HTTP library: libcurl.so.4 has no ") + name;
}

// The library for the life of the process, cleaned up at its end.
class Loaded {
public:
    Loaded() {
        // RTLD_NOW resolves the library's own symbols here, so a gap shows as a load error and not
        // in the middle of a request. RTLD_LOCAL keeps its symbols from serving libraries loaded
        // later.
        void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            error = std::string("cannot load the HTTP library: ") + (why ? why : "libcurl.so.4");
            return;
        }
        bind(handle, "curl_global_init", lib.global_init, error);
        bind(handle, "curl_global_cleanup", lib.global_cleanup, error);
        bind(handle, "curl_easy_init", lib.easy_init, error);
        bind(handle, "curl_easy_setopt", lib.easy_setopt, error);
        bind(handle, "curl_easy_getinfo", lib.easy_getinfo, error);
        bind(handle, "curl_easy_strerror", lib.easy_strerror, error);
        bind(handle, "curl_easy_cleanup", lib.easy_cleanup, error);
        bind(handle, "curl_multi_init", lib.multi_init, error);
        bind(handle, "curl_multi_add_handle", lib.multi_add_handle, error);
        bind(handle, "curl_multi_remove_handle", lib.multi_remove_handle, error);
        bind(handle, "curl_multi_perform", lib.multi_perform, error);
        bind(handle, "curl_multi_poll", lib.multi_poll, error);
        bind(handle, "curl_multi_info_read", lib.multi_info_read, error);
        bind(handle, "curl_multi_cleanup", lib.multi_cleanup, error);
        bind(handle, "curl_slist_append", lib.slist_append, error);
        bind(handle, "curl_slist_free_all", lib.slist_free_all, error);
        // The empty-error test must come first, since global_init may be null after a failed
        // lookup.
        if (error.empty() && lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) error = "cannot initialise the HTTP library";
        initialised_ = error.empty();
    }
    ~Loaded() {
        // Cleanup pairs with a global_init that succeeded. The library is not closed, so the
        // function pointers stay valid.
        if (initialised_) lib.global_cleanup();
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    CurlLibrary lib{};
    std::string error;  // empty when loaded

private:
    bool initialised_ = false;
};

}  // namespace

const CurlLibrary* CurlLibrary::get(std::string& error) {
    static const Loaded loaded;
    error = loaded.error;
    // The table belongs to the static object, so the caller must not free it.
    return loaded.error.empty() ? &loaded.lib : nullptr;
}

}  // namespace engine
