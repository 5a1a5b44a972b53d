// Stands in for a program the launcher starts: writes its arguments, one a line, to its own
// path + ".args", then ends with the exit code that STANDIN_EXIT names (0 when unset).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char **argv)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 99;
    const std::string record = std::string(self, static_cast<size_t>(n)) + ".args";
    FILE *out = std::fopen(record.c_str(), "w");
    if (!out)
        return 98;
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    const char *code = std::getenv("STANDIN_EXIT");
    return code ? std::atoi(code) : 0;
}
