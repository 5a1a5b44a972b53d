#pragma once
// libcurl, loaded when the first mail is sent: a program that sends none never maps it and
// the TLS, Kerberos, LDAP and SSH libraries it brings.
#include <curl/curl.h>

namespace platform::mail {

struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL *(*easy_init)();
    CURLcode (*easy_setopt)(CURL *curl, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL *curl);
    CURLcode (*easy_getinfo)(CURL *curl, CURLINFO info, ...);
    void (*easy_cleanup)(CURL *curl);
    curl_slist *(*slist_append)(curl_slist *list, const char *text);
    void (*slist_free_all)(curl_slist *list);
};

// The versioned library, initialised once; nullptr when it cannot be loaded.
const CurlLibrary *curlLibrary();

// The file name the library is loaded by (the runtime package's, not the development link).
inline constexpr const char *kCurlSoname = "libcurl.so.4";

} // namespace platform::mail
