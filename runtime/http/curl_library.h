#pragma once
// libcurl, with the thirty-odd libraries it needs, is loaded on the first request rather than at
// start: most runs never talk to the network, and every library loaded at start costs each run
// its relocations. The library is the one the game is built against (libcurl.so.4, found as the
// dynamic loader finds any library); its functions keep the types of curl/curl.h.
#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // Loaded and initialised once, on the main thread; null when it cannot be, with the reason
    // in `error`. It stays loaded for the process.
    static const CurlLibrary* get(std::string& error);
};

}  // namespace engine
