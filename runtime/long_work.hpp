#pragma once
// Long loops of an action (bootstrap replicates, Monte-Carlo tests): the
// replicates run on the worker threads while the action's own thread reports
// how far they have come through the front end, which keeps the window
// painting and lets the user stop the loop.
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "runtime/matrix.hpp"
#include "runtime/parallel.hpp"

namespace rt {

// Thrown out of a loop the user stopped, once every worker has stopped. An
// action that lets it pass has changed nothing it had not changed before the
// loop; the dispatcher ends the action quietly (no error text).
class WorkStopped : public std::runtime_error {
public:
    explicit WorkStopped(const std::string& what);
};

// Long work the action's own thread does and reports between its steps (a
// wait for another program's write, a picture drawn), and what a loop of
// parallel_for_reporting tells: the front end hears what runs once the work
// starts, how far it has come at most every report_interval, and that the
// work ended, on every path out.
class ReportedWork {
public:
    // Reports no more often than this, which keeps the window painting.
    static constexpr std::chrono::milliseconds report_interval{100};

    // `stopped` is what WorkStopped says when the user stops the work.
    ReportedWork(std::string what, std::int64_t total, std::string stopped);
    ~ReportedWork();
    ReportedWork(const ReportedWork&) = delete;
    ReportedWork& operator=(const ReportedWork&) = delete;

    // The front end hears what runs, unless it has.
    void start();
    // How far the work has come (steps, or the seconds of a wait without
    // steps), told to the front end once report_interval has passed since
    // the last report, or since start(). Work not started yet starts here
    // once it has lasted report_interval since it was made (work that ends
    // sooner tells the front end nothing), and reports at once. Throws
    // WorkStopped when the user asked to stop.
    void progress(std::int64_t done);

private:
    std::string what_, stopped_;
    std::int64_t total_;
    bool started_ = false;
    std::chrono::steady_clock::time_point made_, reported_{};
};

// "<what>: <done> of <total>", the counts with thousands separators
// ("Bootstrap F: 1,200 of 2,500"); work without a count (a wait, total 0)
// is `what` alone.
std::string progress_text(const std::string& what, std::int64_t done, std::int64_t total);

// parallel_for over [0, count) in blocks of `grain` (same blocks, same
// results), run on the workers while the calling thread tells the front end,
// several times a second, how many of the `count` indices are done
// (FrontEnd::work_progress). When the front end answers that the user asked
// to stop, the blocks not yet started are skipped and WorkStopped is thrown
// once the running ones end. A body must not touch graphics objects or the
// console; an exception of a body is rethrown as parallel_for does. An error
// of the front end's report stops the loop the same way and is rethrown in
// place of WorkStopped. When no thread can be started for the loop, it runs
// from the calling thread, which reports between the blocks it runs itself.
void parallel_for_reporting(const std::string& what, Index count, Index grain,
                            const std::function<void(Index, Index)>& body);

namespace detail {
// The pause between the reports of a ReportedWork (and before the first one
// of work not started), report_interval unless a test sets another for as
// long as the object lives: zero reports at every call of progress(), so
// that a test can stop work at any report without waiting.
std::chrono::milliseconds report_pause();
class ReportPauseForTests {
public:
    explicit ReportPauseForTests(std::chrono::milliseconds pause);
    ~ReportPauseForTests();
    ReportPauseForTests(const ReportPauseForTests&) = delete;
    ReportPauseForTests& operator=(const ReportPauseForTests&) = delete;

private:
    std::chrono::milliseconds before_;
};

// parallel_for_reporting with the loop's own thread started by `start`.
void parallel_for_reporting(const std::string& what, Index count, Index grain,
                            const std::function<void(Index, Index)>& body, const ThreadStart& start);
}  // namespace detail

}  // namespace rt
