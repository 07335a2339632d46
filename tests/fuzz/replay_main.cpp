// Feeds every file of the given files and folders (folders searched
// recursively, files in name order) to the fuzz target's entry point once,
// so the seed corpus and every kept crash run as a test in the normal build.
// A missing folder counts as empty: a target may have no kept crashes yet.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputFiles(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (std::filesystem::is_regular_file(root, error)) {
        files.push_back(root);
    } else if (std::filesystem::is_directory(root, error)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            // Notes kept beside the inputs are not inputs.
            if (entry.is_regular_file() && entry.path().extension() != ".md")
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        for (const auto& path : inputFiles(argv[i])) {
            std::ifstream stream(path, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
            if (!stream.good() && !stream.eof()) {
                std::fprintf(stderr, "cannot read %s\n", path.c_str());
                return 1;
            }
            // Printed before the run, so a crash names its input.
            std::fprintf(stderr, "%s\n", path.c_str());
            std::fflush(stderr);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
    }
    std::printf("%zu inputs replayed\n", count);
    return count > 0 ? 0 : 1;
}
