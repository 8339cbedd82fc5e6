// libcurl, bound at the first call (base/LazyBinding.h): only games that
// fetch over the network load it, with the TLS, Kerberos, LDAP and SSH
// libraries it brings along.
#include "base/LazyBinding.h"

#ifndef CORV_SONAME_CURL
#define CORV_SONAME_CURL "libcurl.so"
#endif

CORV_LAZY_LIBRARY(curl, CORV_SONAME_CURL);
CORV_LAZY_FUNCTION(curl, curl_easy_cleanup);
CORV_LAZY_FUNCTION(curl, curl_easy_escape);
CORV_LAZY_FUNCTION(curl, curl_easy_getinfo);
CORV_LAZY_FUNCTION(curl, curl_easy_init);
CORV_LAZY_FUNCTION(curl, curl_easy_option_by_id);
CORV_LAZY_FUNCTION(curl, curl_easy_option_next);
CORV_LAZY_FUNCTION(curl, curl_easy_perform);
CORV_LAZY_FUNCTION(curl, curl_easy_setopt);
CORV_LAZY_FUNCTION(curl, curl_easy_strerror);
CORV_LAZY_FUNCTION(curl, curl_easy_unescape);
CORV_LAZY_FUNCTION(curl, curl_free);
CORV_LAZY_FUNCTION(curl, curl_global_init);
CORV_LAZY_FUNCTION(curl, curl_multi_add_handle);
CORV_LAZY_FUNCTION(curl, curl_multi_info_read);
CORV_LAZY_FUNCTION(curl, curl_multi_init);
CORV_LAZY_FUNCTION(curl, curl_multi_perform);
CORV_LAZY_FUNCTION(curl, curl_multi_remove_handle);
CORV_LAZY_FUNCTION(curl, curl_slist_append);
CORV_LAZY_FUNCTION(curl, curl_slist_free_all);
CORV_LAZY_FUNCTION(curl, curl_version);
