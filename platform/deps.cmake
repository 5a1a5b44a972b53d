# The mail transport: libcurl's headers only (the library is loaded on the first mail, see
# mail/CurlLibrary) and the system resolver for mail exchangers.
find_package(CURL REQUIRED)
target_include_directories(${dir}_core PUBLIC ${CURL_INCLUDE_DIRS})
target_link_libraries(${dir}_core PUBLIC resolv ${CMAKE_DL_LIBS})
