// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the calendar against a bare Qt window, side by side in one run.
//
//   startup_bench GODNIK BARE_WINDOW [RUNS]
//
// Needs an X display (run it under `xvfb-run -a`).  The two programs start
// in turns, RUNS times each (at least 7).  For each start it measures the
// time from fork to the MapNotify of the program's first top-level window
// (matched by _NET_WM_PID) and the resident memory one second later, then
// ends the program.  It prints both medians and the ratios calendar / bare.
#include <xcb/xcb.h>

#include "XcbWindows.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double mapMs = 0;
    double rssMiB = 0;
};

using xwin::Atom;
using xwin::Median;
using xwin::WindowPid;

double ResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // kB
    return 0;
}

// Starts `program`, waits for its window to map, reads its memory a second
// later and ends it.  Nothing on failure (no window within 20 s).
// The one connection stays open for the whole run, so the X server never
// sees its last client leave (Xvfb would reset then).
std::optional<Sample> Measure(xcb_connection_t* c, xcb_atom_t pidAtom, const char* program)
{
    while (xcb_generic_event_t* stale = xcb_poll_for_event(c))
        std::free(stale);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The programs' own chatter would drown the figures.
        if (FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), STDOUT_FILENO);
            dup2(fileno(null), STDERR_FILENO);
        }
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }

    std::optional<Sample> sample;
    const auto deadline = start + std::chrono::seconds(20);
    while (!sample && Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const auto mapped = Clock::now();
            if (!map->override_redirect && WindowPid(c, map->window, pidAtom) == static_cast<uint32_t>(pid)) {
                sample = Sample{std::chrono::duration<double, std::milli>(mapped - start).count(), 0};
            }
        }
        std::free(event);
    }
    if (sample) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sample->rssMiB = ResidentMiB(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return sample;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GODNIK BARE_WINDOW [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = std::max(7, argc > 3 ? std::atoi(argv[3]) : 9);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_bench: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    xcb_flush(c);

    std::vector<double> mapMs[2], rss[2];
    // One start of each first, unmeasured: it warms the file cache for both.
    for (int p = 0; p < 2; ++p)
        Measure(c, pidAtom, argv[1 + p]);
    for (int run = 0; run < runs; ++run) {
        // Interleaved, and the order swaps every run, so a slow phase of the
        // machine weighs on both programs alike.
        for (int k = 0; k < 2; ++k) {
            const int p = (run + k) % 2;
            const std::optional<Sample> s = Measure(c, pidAtom, argv[1 + p]);
            if (!s) {
                std::fprintf(stderr, "startup_bench: %s showed no window\n", argv[1 + p]);
                return 1;
            }
            mapMs[p].push_back(s->mapMs);
            rss[p].push_back(s->rssMiB);
        }
    }
    const double map0 = Median(mapMs[0]), map1 = Median(mapMs[1]);
    const double rss0 = Median(rss[0]), rss1 = Median(rss[1]);
    std::printf("runs each:           %d\n", runs);
    std::printf("time to map, median: calendar %.1f ms, bare window %.1f ms, ratio %.2f\n", map0, map1,
                map0 / map1);
    std::printf("resident after 1 s:  calendar %.1f MiB, bare window %.1f MiB, ratio %.2f\n", rss0, rss1,
                rss0 / rss1);
    xcb_disconnect(c);
    return 0;
}
