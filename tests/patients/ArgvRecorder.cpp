// Stands in for the program when the patient database opens a file in a new instance: writes
// the arguments it was given, one a line, to the file named by PELORA_ARGV_RECORD.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    const char *record = std::getenv("PELORA_ARGV_RECORD");
    if (!record)
        return 2;
    // Written beside and renamed, so a reader never sees half of it.
    const std::string partial = std::string(record) + ".part";
    FILE *f = std::fopen(partial.c_str(), "w");
    if (!f)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    return std::rename(partial.c_str(), record) == 0 ? 0 : 1;
}
