// contentgen: draws, synthesises and packs the game's media into assets/ and writes the
// library manifests into manifest/.
//
//   contentgen --source <repo> [--out <root>] [--threads N] [--timings] [--quiet]
//   contentgen --source <repo> --compose-charts     (rewrites the demo charts in the source tree)
#include "Generator.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    contentgen::Generator::Options opt;
    bool compose = false, timings = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "contentgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--source")
            opt.sourceRoot = value();
        else if (a == "--out")
            opt.outRoot = value();
        else if (a == "--threads")
            opt.threads = std::atoi(value().c_str());
        else if (a == "--compose-charts")
            compose = true;
        else if (a == "--timings")
            timings = true;
        else if (a == "--quiet")
            opt.quiet = true;
        else {
            std::fprintf(stderr, "usage: contentgen --source <repo> [--out <root>] [--threads N] [--timings] "
                                 "[--quiet] [--compose-charts]\n");
            return 2;
        }
    }
    if (opt.sourceRoot.empty()) opt.sourceRoot = ".";
    if (opt.outRoot.empty()) opt.outRoot = opt.sourceRoot;

    if (compose) {
        std::string why;
        if (!contentgen::Generator::composeCharts(opt.sourceRoot, &why)) {
            std::fprintf(stderr, "contentgen: %s\n", why.c_str());
            return 1;
        }
        return 0;
    }
    auto report = contentgen::Generator::run(opt);
    if (timings)
        for (const auto& [name, s] : report.jobSeconds)
            std::printf("  %-40s %6.3f s\n", name.c_str(), s);
    return report.ok ? 0 : 1;
}
