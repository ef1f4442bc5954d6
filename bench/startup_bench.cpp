// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the calendar against a bare Qt window, side by side in one run.
//
//   startup_bench GODNIK BARE_WINDOW [RUNS]
//
// Needs an X display without a window manager (run it under `xvfb-run -a`).
// The calendar runs from two copies in a temporary folder: one beside an
// empty notes folder, one beside 36,500 notes (a century of daily notes).
// The bare window (bench/bare_window) is given the calendar's own size,
// read from the calendar's first window.  The three programs start in
// turns, RUNS times each (at least 7).  For each start it measures the time
// from fork to the MapNotify of the program's first top-level window
// (matched by _NET_WM_PID) and to the window's first damage (its first
// paint, XDamage), and the resident memory one second later, then ends the
// program.  It prints the medians and the ratios calendar / bare window and
// with notes / without.
//
// With valgrind on PATH, each program also runs once under callgrind, ended
// at its first paint: the instructions it ran to get there.  Unlike the
// times, that figure does not move with the machine's load.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "BenchFiles.h"
#include "XcbWindows.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using xwin::Atom;
using xwin::Median;
using xwin::WindowPid;

struct Sample {
    double mapMs = 0;
    double paintMs = 0;
    double rssMiB = 0;
    int width = 0, height = 0;  // of the first window
};

double ResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // kB
    return 0;
}

double MsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// ---------------------------------------------------------------- files

// 36,500 notes: every day but 29 February of the hundred years before
// `lastYear`, each a heading and a line (ASCII, the same in Windows-1251).
bool WriteCentury(const std::string& folder, int lastYear)
{
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int y = lastYear - 99; y <= lastYear; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= days[m - 1]; ++d) {
                const std::string date = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
                if (!WriteFile(folder + "/" + date + ".txt", "Note " + date + "\r\nLecture, room 305.\r\n"))
                    return false;
            }
    return true;
}

// ---------------------------------------------------------------- the X side

class Display {
public:
    bool Open()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "startup_bench: no X display\n");
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::optional<uint8_t> damage = xwin::DamageNotifyEvent(c_);
        if (!damage) {
            std::fprintf(stderr, "startup_bench: the X server lacks DAMAGE\n");
            return false;
        }
        damageEvent_ = *damage;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = Atom(c_, "_NET_WM_PID");
        xcb_flush(c_);
        return true;
    }
    ~Display()
    {
        if (c_)
            xcb_disconnect(c_);
    }

    // Starts `argv` with `env` added and waits up to `limitS` seconds for
    // its first window's map and first paint; nothing if they do not come.
    // The one connection stays open for the whole run, so the X server never
    // sees its last client leave (Xvfb would reset then).  The program is
    // left running; `pid` names it.
    std::optional<Sample> Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                int limitS, pid_t& pid)
    {
        Drain();
        const auto start = Clock::now();
        pid = xwin::StartQuietly(argv, env);

        Sample s;
        xcb_window_t window = 0;
        std::map<xcb_window_t, Clock::time_point> firstDamage;
        const auto deadline = start + std::chrono::seconds(limitS);
        while (Clock::now() < deadline) {
            xcb_generic_event_t* e = xcb_poll_for_event(c_);
            if (!e) {
                if (waitpid(pid, nullptr, WNOHANG) == pid)
                    return std::nullopt;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            const auto now = Clock::now();
            const uint8_t type = e->response_type & 0x7f;
            if (type == damageEvent_) {
                const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
                firstDamage.emplace(d->drawable, now);
            } else if (type == XCB_CREATE_NOTIFY) {
                // Watched from its creation, before the program can draw in it.
                const auto* cn = reinterpret_cast<const xcb_create_notify_event_t*>(e);
                if (cn->parent == root_ && !cn->override_redirect)
                    Watch(cn->window);
            } else if (type == XCB_MAP_NOTIFY && !window) {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(e);
                if (!map->override_redirect && WindowPid(c_, map->window, pidAtom_) == static_cast<uint32_t>(pid)) {
                    window = map->window;
                    s.mapMs = MsBetween(start, now);
                }
            }
            std::free(e);
            if (window && firstDamage.count(window)) {
                s.paintMs = std::max(s.mapMs, MsBetween(start, firstDamage[window]));
                if (auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr)) {
                    s.width = g->width, s.height = g->height;
                    std::free(g);
                }
                return s;
            }
        }
        return std::nullopt;
    }

private:
    void Drain()
    {
        xcb_flush(c_);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
                const auto* cn = reinterpret_cast<const xcb_create_notify_event_t*>(e);
                if (cn->parent == root_ && !cn->override_redirect)
                    Watch(cn->window);
            }
            std::free(e);
        }
    }

    void Watch(xcb_window_t window)
    {
        const xcb_damage_damage_t damage = xcb_generate_id(c_);
        xcb_damage_create(c_, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c_);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
    uint8_t damageEvent_ = 0;
};

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// ---------------------------------------------------------------- the run

struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> mapMs, paintMs, rss;
    double instructions = 0;
};

// One start, measured; false when no window was painted.
bool Measure(Display& x, Program& p, const std::vector<std::string>& env, Sample* out = nullptr)
{
    pid_t pid = 0;
    const std::optional<Sample> s = x.Start(p.argv, env, 20, pid);
    if (s) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        p.mapMs.push_back(s->mapMs);
        p.paintMs.push_back(s->paintMs);
        p.rss.push_back(ResidentMiB(pid));
        if (out)
            *out = *s;
    }
    Stop(pid);
    return s.has_value();
}

// The instructions `p` runs from its start to its first paint, under
// callgrind; 0 when it cannot tell.
double Instructions(Display& x, const Program& p, const std::vector<std::string>& env, const std::string& scratch)
{
    const std::string log = scratch + "/callgrind.log";
    std::vector<std::string> argv = {"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                     "--log-file=" + log};
    argv.insert(argv.end(), p.argv.begin(), p.argv.end());
    pid_t pid = 0;
    const std::optional<Sample> s = x.Start(argv, env, 300, pid);
    // Ended at once: the count is what it took to the first paint.
    Stop(pid);
    if (!s)
        return 0;
    std::ifstream in(log);
    std::string line;
    double collected = 0;
    while (std::getline(in, line))
        if (const size_t at = line.find("Collected :"); at != std::string::npos) {
            std::string digits;
            for (const char c : line.substr(at))
                if (c >= '0' && c <= '9')
                    digits += c;
            collected = std::strtod(digits.c_str(), nullptr);
        }
    ::unlink(log.c_str());
    return collected;
}

bool HasValgrind()
{
    return std::system("valgrind --version > /dev/null 2>&1") == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GODNIK BARE_WINDOW [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = std::max(7, argc > 3 ? std::atoi(argv[3]) : 9);
    Display x;
    if (!x.Open())
        return 2;

    // A scratch world: the two copies, the notes, a HOME of its own.
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("startup_bench: mkdtemp");
        return 2;
    }
    const std::string root = pattern;
    const std::string home = root + "/home";
    for (const std::string& d : {root + "/none", root + "/notes", home, home + "/.config", root + "/run"})
        ::mkdir(d.c_str(), 0700);
    const std::time_t now = std::time(nullptr);
    const int year = std::localtime(&now)->tm_year + 1900;
    std::printf("writing 36,500 notes...\n");
    std::fflush(stdout);
    if (!CopyFile(argv[1], root + "/none/godnik") || !CopyFile(argv[1], root + "/notes/godnik") ||
        !WriteCentury(root + "/notes/NOTEs", year)) {
        std::fprintf(stderr, "startup_bench: cannot set up %s\n", root.c_str());
        RemoveTree(root);
        return 2;
    }
    const std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                          "XDG_RUNTIME_DIR=" + root + "/run"};

    Program calendar{"calendar", {root + "/none/godnik"}, {}, {}, {}, 0};
    Program notes{"calendar, 36,500 notes", {root + "/notes/godnik"}, {}, {}, {}, 0};
    Program bare{"bare window", {argv[2]}, {}, {}, {}, 0};

    // One start of each first, unmeasured: it warms the file cache, and the
    // calendar's window gives the bare window its size.
    Sample first;
    if (!Measure(x, calendar, env, &first) || !Measure(x, notes, env)) {
        std::fprintf(stderr, "startup_bench: %s showed no window\n", argv[1]);
        RemoveTree(root);
        return 1;
    }
    bare.argv.push_back(std::to_string(first.width));
    bare.argv.push_back(std::to_string(first.height));
    Measure(x, bare, env);
    Program* programs[] = {&calendar, &notes, &bare};
    for (Program* p : programs)
        p->mapMs.clear(), p->paintMs.clear(), p->rss.clear();

    for (int run = 0; run < runs; ++run) {
        // Interleaved, and the order turns every run, so a slow phase of the
        // machine weighs on all three alike.
        for (int k = 0; k < 3; ++k) {
            Program& p = *programs[(run + k) % 3];
            if (!Measure(x, p, env)) {
                std::fprintf(stderr, "startup_bench: %s showed no window\n", p.argv[0].c_str());
                RemoveTree(root);
                return 1;
            }
        }
    }
    const bool counted = HasValgrind();
    if (counted)
        for (Program* p : programs)
            p->instructions = Instructions(x, *p, env, root);
    RemoveTree(root);

    std::printf("runs each:              %d, window %dx%d\n", runs, first.width, first.height);
    const auto line = [](const char* what, const char* unit, double a, double n, double b) {
        std::printf("%-23s calendar %.1f %s, with 36,500 notes %.1f %s, bare window %.1f %s;\n"
                    "%-23s ratio to bare %.2f, notes ratio %.2f\n",
                    what, a, unit, n, unit, b, unit, "", a / b, n / a);
    };
    line("to first paint, median:", "ms", Median(calendar.paintMs), Median(notes.paintMs), Median(bare.paintMs));
    line("to map, median:", "ms", Median(calendar.mapMs), Median(notes.mapMs), Median(bare.mapMs));
    line("resident after 1 s:", "MiB", Median(calendar.rss), Median(notes.rss), Median(bare.rss));
    if (counted && calendar.instructions > 0 && notes.instructions > 0 && bare.instructions > 0)
        line("instructions to paint:", "M", calendar.instructions / 1e6, notes.instructions / 1e6,
             bare.instructions / 1e6);
    else
        std::printf("instructions to paint:  not counted (valgrind %s)\n", counted ? "gave no count" : "not found");
    return 0;
}
