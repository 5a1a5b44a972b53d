# The mail transport: libcurl for SMTP and the system resolver for mail exchangers.
find_package(CURL REQUIRED)
target_link_libraries(${dir}_core PUBLIC CURL::libcurl resolv)
