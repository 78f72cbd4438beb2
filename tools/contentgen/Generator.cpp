/*
 * Collects the jobs of the content tables, runs them on several threads, then writes the manifests
 * and sums up the outcome. The workers share one Context, which gathers errors and written paths,
 * and draw job numbers from one atomic counter. The report is filled only after the threads are
 * joined and the manifests written, so nothing is still changing when it is read.
 */
#include "Generator.hpp"

#include "Manifest.hpp"
#include "content/Content.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace contentgen {

std::vector<Job> Generator::allJobs() {
    std::vector<Job> jobs;
    content::addFontJobs(jobs);
    content::addAchievementJobs(jobs);
    content::addEditorArtJobs(jobs);
    content::addUiSoundJobs(jobs);
    content::addMusicJobs(jobs);
    content::addSongJobs(jobs);
    content::addMenuTextJobs(jobs);
    content::addHudJobs(jobs);
    content::addStageJobs(jobs);
    content::addCharacterJobs(jobs);
    content::addTitleJobs(jobs);
    content::addPlayfieldJobs(jobs);
    content::addCountdownJobs(jobs);
    content::addPopupJobs(jobs);
    content::addDialogueJobs(jobs);
    content::addStoryMenuJobs(jobs);
    content::addMainMenuJobs(jobs);
    content::addCreditsJobs(jobs);
    content::addModsMenuJobs(jobs);
    content::addGameOverJobs(jobs);
    content::addFreeplayArtJobs(jobs);
    content::addNoteColorArtJobs(jobs);
    content::addOptionsArtJobs(jobs);
    content::addChartEditorJobs(jobs);
    return jobs;
}

Generator::Report Generator::run(const Options& opt) {
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    Report report;
    Context ctx(opt.sourceRoot, opt.outRoot);
    std::vector<Job> jobs = allJobs();
    // Longest jobs (song audio) were added last: start them first.
    std::reverse(jobs.begin(), jobs.end());

    // Sized before any thread starts, so a worker writes just the slot of the job it took and no
    // element moves under another thread.
    std::vector<double> seconds(jobs.size(), 0.0);
    std::vector<char> okay(jobs.size(), 0);
    std::atomic<std::size_t> next{0};
    // hardware_concurrency() may return 0 when the core count is unknown, hence the floor of 1.
    int threads =
        opt.threads > 0 ? opt.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min<int>(threads, static_cast<int>(jobs.size()));
    auto worker = [&] {
        // The fetch and increment are one atomic step, so no two workers get the same job; a
        // worker stops at the first number past the end.
        for (std::size_t i; (i = next++) < jobs.size();) {
            auto t0 = clock::now();
            bool ok = false;
            try {
                ok = jobs[i].run(ctx);
            } catch (const std::exception& e) {
                // An exception leaving a thread would end the process. A throwing job is reported
                // twice: its message here, then the "failed" line below.
                ctx.fail(jobs[i].name + ": " + e.what());
            }
            if (!ok) ctx.fail(jobs[i].name + " failed");
            okay[i] = ok;
            seconds[i] = std::chrono::duration<double>(clock::now() - t0).count();
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads means 3 started here.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (auto& t : pool)
        t.join();

    std::string why;
    if (!Manifest::writeAll({opt.sourceRoot, opt.outRoot}, opt.outRoot, &why)) ctx.fail(why);

    report.written = ctx.written();
    // Jobs finish in an order that varies from run to run; sorting gives a stable list.
    std::sort(report.written.begin(), report.written.end());
    report.errors = ctx.errors();
    for (std::size_t i = 0; i < jobs.size(); ++i)
        report.jobSeconds.emplace_back(jobs[i].name, seconds[i]);
    report.seconds = std::chrono::duration<double>(clock::now() - start).count();
    report.ok = report.errors.empty();
    if (!opt.quiet) {
        std::printf("contentgen: %zu files in %.2f s (%d threads)\n", report.written.size(), report.seconds,
                    threads);
        for (const auto& e : report.errors)
            std::fprintf(stderr, "contentgen: error: %s\n", e.c_str());
    }
    return report;
}

bool Generator::composeCharts(const std::filesystem::path& sourceRoot, std::string* error) {
    return content::composeSongCharts(sourceRoot, error);
}

} // namespace contentgen
